// Package event log and event log. Both keep their entries in memory for the
// test-control interface; the event log also writes each message to stderr.
#include "vqplat.h"
#include "vqlazylock.h"
#include "vqsim.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

struct tPackageEvent {
    int32 event;
    char library[64];
};

const int kMaxEntries = 256;

// The log is used from DllMain of other modules, before any static
// constructor order could be relied on.
tLazyCriticalSection gLogLock;
CRITICAL_SECTION* logLock() { return gLogLock.get(); }

tPackageEvent gPackage[kMaxEntries];
int32 gPackageCount = 0;
char gLog[kMaxEntries][512];
int32 gLogCount = 0;

void copyBounded(char* out, uInt32 size, const char* text) {
    if (!out || size == 0) return;
    size_t n = strlen(text);
    if (n >= size) n = size - 1;
    memcpy(out, text, n);
    out[n] = 0;
}

}  // namespace

extern "C" {

void pkgModulePackageEventLog(int32 event, const char* libraryName, const char*, const char*, tPackageEventEntry) {
    EnterCriticalSection(logLock());
    if (gPackageCount < kMaxEntries) {
        gPackage[gPackageCount].event = event;
        copyBounded(gPackage[gPackageCount].library, sizeof gPackage[0].library, libraryName ? libraryName : "");
        ++gPackageCount;
    }
    LeaveCriticalSection(logLock());
}

void _palLogEvent(const char* component, const char* location, int32 level, const char*, const char* format, ...) {
    char message[400];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format ? format : "", args);
    va_end(args);
    char line[512];
    snprintf(line, sizeof line, "%s|%s|%d|%s", component ? component : "", location ? location : "", level, message);
    EnterCriticalSection(logLock());
    if (gLogCount < kMaxEntries) {
        copyBounded(gLog[gLogCount], sizeof gLog[0], line);
        ++gLogCount;
    }
    LeaveCriticalSection(logLock());
    fprintf(stderr, "%s", line);
}

int32 vqsimPackageEventCount(void) { return gPackageCount; }

int32 vqsimPackageEventGet(int32 index, int32* event, char* libraryName, uInt32 size) {
    EnterCriticalSection(logLock());
    int32 rc = -1;
    if (index >= 0 && index < gPackageCount) {
        if (event) *event = gPackage[index].event;
        copyBounded(libraryName, size, gPackage[index].library);
        rc = 0;
    }
    LeaveCriticalSection(logLock());
    return rc;
}

void vqsimPackageEventClear(void) {
    EnterCriticalSection(logLock());
    gPackageCount = 0;
    LeaveCriticalSection(logLock());
}

int32 vqsimLogEventCount(void) { return gLogCount; }

int32 vqsimLogEventGet(int32 index, char* buffer, uInt32 size) {
    EnterCriticalSection(logLock());
    int32 rc = -1;
    if (index >= 0 && index < gLogCount) {
        copyBounded(buffer, size, gLog[index]);
        rc = 0;
    }
    LeaveCriticalSection(logLock());
    return rc;
}

void vqsimLogEventClear(void) {
    EnterCriticalSection(logLock());
    gLogCount = 0;
    LeaveCriticalSection(logLock());
}

}
