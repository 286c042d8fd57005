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

// Destroys a callback window of the calling thread, dropping the events still
// queued for it and releasing the marks of its queued release messages.
void destroyEventWindow(void* window);
// At unload: the callback windows other threads still have get the default
// window procedure, and the events queued for them are dropped.
void detachEventWindowsAtUnload();

}  // namespace nVQCBIND100
