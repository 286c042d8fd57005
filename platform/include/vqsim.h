/* Test-control interface of the stand-in libraries. Tests, benchmarks and the
   stand-ins themselves use it; the library never does. Each function is
   exported by the stand-in that owns the state it controls. */
#pragma once
#include "vqtypes.h"

extern "C" {

/* ---- vqplatu.dll: allocator ---- */
/* Makes the nth allocation from now on fail (1 = the next one); 0 disables. */
VQPLAT_API void vqsimFailAllocation(int64 nth);
/* Makes every allocation fail from the nth on (until vqsimFailAllocation(0)). */
VQPLAT_API void vqsimFailAllocationsFrom(int64 nth);
/* Number of blocks allocated and not yet freed. */
VQPLAT_API int64 vqsimLiveAllocations(void);
/* Number of allocations that were made (successful or failed) since start. */
VQPLAT_API int64 vqsimAllocationCount(void);

/* ---- vqplatu.dll: package event log and event log ---- */
/* Package events logged through pkgModulePackageEventLog, oldest first. */
VQPLAT_API int32 vqsimPackageEventCount(void);
/* Fills *event and copies the library name; returns 0, or -1 for a bad index. */
VQPLAT_API int32 vqsimPackageEventGet(int32 index, int32* event, char* libraryName, uInt32 size);
VQPLAT_API void vqsimPackageEventClear(void);
/* Messages logged through _palLogEvent, formatted as "component|location|level|message". */
VQPLAT_API int32 vqsimLogEventCount(void);
VQPLAT_API int32 vqsimLogEventGet(int32 index, char* buffer, uInt32 size);
VQPLAT_API void vqsimLogEventClear(void);
}

extern "C" {
/* ---- vqstatusu.dll: checks and trace ---- */
/* The check and trace journal, oldest first. Entries:
     "evalCheck|<level>|<component>|<version>|<line>|<file>"
     "notificationAction|<level>|<component>|<version>|<line>|<file>|<expression>"
     "continuationAction|<level>|<component>|<version>|<line>|<file>"
     "trace|<component>|<version>|<line>|<file>|<category>|<trace type>|<text>"  (one per endl) */
VQSTATUS_API int32 vqsimTraceJournalCount(void);
/* Copies entry index (cut to size - 1); returns 0, or -1 for a bad index. */
VQSTATUS_API int32 vqsimTraceJournalGet(int32 index, char* buffer, uInt32 size);
VQSTATUS_API void vqsimTraceJournalClear(void);
/* What evalCheck answers from now on (non-zero: act on the check; the default). */
VQSTATUS_API void vqsimSetEvalCheckResult(int32 actOn);
}
