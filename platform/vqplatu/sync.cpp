// Synchronisation objects: Win32 semaphores, so that the releasing thread need
// not be the one that acquired.
#include "vqplat.h"

#include <windows.h>

extern "C" {

tSyncHandle syncOpen(const tSyncOpenParams* params) {
    if (!params) return nullptr;
    LONG initial = params->kind == 1 ? 1 : (params->initialCount > 0 ? params->initialCount : 0);
    LONG maximum = params->kind == 1 ? 1 : 0x7FFFFFFF;
    return CreateSemaphoreA(nullptr, initial, maximum, nullptr);
}

void syncClose(tSyncHandle handle) {
    if (handle) CloseHandle(static_cast<HANDLE>(handle));
}

int32 syncAcquire(tSyncHandle handle, uInt32 timeoutMs, uInt32) {
    if (!handle) return -1;
    DWORD r = WaitForSingleObject(static_cast<HANDLE>(handle), timeoutMs);
    if (r == WAIT_OBJECT_0) return 0;
    return r == WAIT_TIMEOUT ? 1 : -1;
}

void syncRelease(tSyncHandle handle, uInt32) {
    if (handle) ReleaseSemaphore(static_cast<HANDLE>(handle), 1, nullptr);
}
}
