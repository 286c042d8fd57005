// Process-wide state of the library: the static objects built at load, the
// main program's module handle and the calling thread's callback window.
#pragma once
#include "vqtypes.h"

namespace nVQCBIND100 {

class tTlsManager;

tTlsManager& tlsManager();

// The executable's module handle, taken at process attach (NULL before and after).
void* mainProgramModule();

// The calling thread's hidden callback window, or NULL.
void* threadCallbackWindow();
void setThreadCallbackWindow(void* window);
// Destroys the calling thread's callback window, if it has one, and clears the slot.
void destroyThreadCallbackWindow();

// Registers "ORVELCAPIWNDCLASS" with the main program's module handle; 1 on success, else 0.
int32 registerEventWindowClass();
bool eventWindowClassRegistered();
void unregisterEventWindowClass();

extern const char kEventWindowClassName[];

}  // namespace nVQCBIND100
