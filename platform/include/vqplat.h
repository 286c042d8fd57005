// Platform library (vqplatu.dll): memory, synchronisation objects, the package
// event log and version values.
#pragma once
#include "vqtypes.h"

extern "C" {
// Memory. Returns NULL on failure, never throws. flags and reserved must be 0/NULL.
VQPLAT_API void* _memNewUsingCRT(size_t size, uInt32 flags, void* reserved);
VQPLAT_API void _memDelete(void* block);
// The blocks of the stand-ins' own operator new: from the same per-thread
// cache, but not counted as live and never made to fail by test control.
VQPLAT_API void* _memNewUncounted(size_t size);
VQPLAT_API void _memDeleteUncounted(void* block);

// Synchronisation objects. kind 1: a lock (initial count 1, at most 1);
// kind 2: a counting semaphore starting at 0. The object is not bound to the
// thread that acquired it, so any thread may release it.
struct tSyncOpenParams {
    int32 kind;
    int32 initialCount;   // unused for kind 1
    int32 reserved1;
    int32 reserved2;
    void* status;          // unused, NULL
};
typedef void* tSyncHandle;
VQPLAT_API tSyncHandle syncOpen(const tSyncOpenParams* params);
VQPLAT_API void syncClose(tSyncHandle handle);
// Waits up to timeoutMs (0xFFFFFFFF: no limit); returns 0 when acquired, 1 on timeout, -1 on failure.
VQPLAT_API int32 syncAcquire(tSyncHandle handle, uInt32 timeoutMs, uInt32 flags);
VQPLAT_API void syncRelease(tSyncHandle handle, uInt32 flags);

// Package event log: records which package events a module went through.
typedef int32 (*tPackageEventEntry)(int32 event);
VQPLAT_API void pkgModulePackageEventLog(int32 event, const char* libraryName, const char* buildText,
                                         const char* entryName, tPackageEventEntry entry);
// Event log: a formatted message with its component and location.
VQPLAT_API void _palLogEvent(const char* component, const char* location, int32 level, const char* text,
                             const char* format, ...);
}

// The version value (tMKVersion) has a header of its own, which the public
// header set carries for the version functions.
#include "vqmkversion.h"
