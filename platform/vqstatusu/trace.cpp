// Checks and the trace facility. Every check call and every finished trace
// line goes to a journal that tests read back; trace lines also go to the
// debugger output stream.
#include "vqsim.h"
#include "vqstatus.h"

#include "vqlazylock.h"

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace nVQSTATUS100 {
namespace {

const int kMaxEntries = 256;
const size_t kEntrySize = 512;

tLazyCriticalSection gJournalLock;

char gJournal[kMaxEntries][kEntrySize];
int32 gJournalCount = 0;
volatile LONG gEvalCheckResult = 1;

void journal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void journal(const char* format, ...) {
    char entry[kEntrySize];
    va_list args;
    va_start(args, format);
    vsnprintf(entry, sizeof entry, format, args);
    va_end(args);
    gJournalLock.enter();
    if (gJournalCount < kMaxEntries) memcpy(gJournal[gJournalCount++], entry, sizeof entry);
    gJournalLock.leave();
}

const char* text(const char* s) { return s ? s : ""; }

// The line being built on this thread.
thread_local char tLine[kEntrySize];
thread_local size_t tLineLength = 0;

void appendToLine(const char* format, va_list args) {
    if (tLineLength >= sizeof tLine - 1) return;
    int n = vsnprintf(tLine + tLineLength, sizeof tLine - tLineLength, format, args);
    if (n > 0) tLineLength += size_t(n) < sizeof tLine - tLineLength ? size_t(n) : sizeof tLine - 1 - tLineLength;
}

void appendToLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void appendToLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    appendToLine(format, args);
    va_end(args);
}

}  // namespace

bool evalCheck(const char* level, const char* component, uInt32 version, uInt32 line, const char* sourceFile) {
    journal("evalCheck|%s|%s|%u|%u|%s", text(level), text(component), version, line, text(sourceFile));
    return InterlockedCompareExchange(&gEvalCheckResult, 0, 0) != 0;
}

void notificationAction(const char* level, const char* component, uInt32 version, uInt32 line, const char* sourceFile,
                        const char* checkExpression) {
    journal("notificationAction|%s|%s|%u|%u|%s|%s", text(level), text(component), version, line, text(sourceFile),
            text(checkExpression));
}

void continuationAction(const char* level, const char* component, uInt32 version, uInt32 line,
                        const char* sourceFile) {
    journal("continuationAction|%s|%s|%u|%u|%s", text(level), text(component), version, line, text(sourceFile));
}

tTrace* tTrace::getInstance(void*) {
    static tTrace instance;
    return &instance;
}

tTrace& tTrace::putPrefix(const char* component, uInt32 version, uInt32 line, const char* sourceFile,
                          int32 category, int32 traceType) {
    tLineLength = 0;
    tLine[0] = 0;
    appendToLine("trace|%s|%u|%u|%s|%d|%d|", text(component), version, line, text(sourceFile), category, traceType);
    return *this;
}

tTrace& tTrace::putf(const char* format, ...) {
    if (format) {
        va_list args;
        va_start(args, format);
        appendToLine(format, args);
        va_end(args);
    }
    return *this;
}

tTrace& tTrace::endl() {
    tLine[tLineLength] = 0;
    journal("%s", tLine);
    char out[kEntrySize + 1];
    snprintf(out, sizeof out, "%s\n", tLine);
    OutputDebugStringA(out);
    tLineLength = 0;
    tLine[0] = 0;
    return *this;
}

}  // namespace nVQSTATUS100

extern "C" {

int32 vqsimTraceJournalCount(void) {
    nVQSTATUS100::gJournalLock.enter();
    int32 n = nVQSTATUS100::gJournalCount;
    nVQSTATUS100::gJournalLock.leave();
    return n;
}

int32 vqsimTraceJournalGet(int32 index, char* buffer, uInt32 size) {
    int32 rc = -1;
    nVQSTATUS100::gJournalLock.enter();
    if (index >= 0 && index < nVQSTATUS100::gJournalCount) {
        if (buffer && size) {
            size_t n = strnlen(nVQSTATUS100::gJournal[index], nVQSTATUS100::kEntrySize);
            if (n >= size) n = size - 1;
            memcpy(buffer, nVQSTATUS100::gJournal[index], n);
            buffer[n] = 0;
        }
        rc = 0;
    }
    nVQSTATUS100::gJournalLock.leave();
    return rc;
}

void vqsimTraceJournalClear(void) {
    nVQSTATUS100::gJournalLock.enter();
    nVQSTATUS100::gJournalCount = 0;
    nVQSTATUS100::gJournalLock.leave();
}

void vqsimSetEvalCheckResult(int32 actOn) { InterlockedExchange(&nVQSTATUS100::gEvalCheckResult, actOn ? 1 : 0); }
}
