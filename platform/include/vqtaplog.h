/* Call-capture library (VqTapLog.dll): the records an exported function sends
   about one call. The library loads this DLL on first use and finds the
   functions by name, so nothing here is linked by the library itself.

   Order of one call: VqTapGetCookie, VqTapSetParamElementSize_generic for
   each parameter record, VqTapEndParams, VqTapSetReturnElementSize_generic
   for each output record, VqTapSetFuncReturnElementSize_generic, then
   VqTapEndReturns, which clears the caller's cookie. A record copies exactly
   totalSize bytes from data at once; data may be NULL only with totalSize 0.
   None of these functions can fail the caller's call. */
#ifndef VQTAPLOG_H
#define VQTAPLOG_H
#include "vqtypes.h"

/* The environment variable naming the text file of the users' trace. When it
   is set (non-empty) at load time, capture is on for the whole process. */
#define VQTAP_LOG_VARIABLE "VQTAP_LOG"
/* Set to 1, the trace also gives each record's type code and sizes
   ("(type 79, size 1/8)") after its value. */
#define VQTAP_LOG_TYPES_VARIABLE "VQTAP_LOG_TYPES"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the record of one call; the first three arguments are always 5, 0, 1.
   Returns the call's cookie, never 0. */
VQTAPLOG_API uInt64 VqTapGetCookie(int32 version, int32 reserved, int32 flags, const char* functionName);

/* One parameter record. */
VQTAPLOG_API void VqTapSetParamElementSize_generic(uInt64 cookie, uInt32 index, const void* data, uInt32 elementSize,
                                                   uInt64 totalSize, const char* name, int32 typeCode);
/* End of the parameter records; count is the number of indexes used. */
VQTAPLOG_API void VqTapEndParams(uInt64 cookie, uInt32 count);

/* One output record. */
VQTAPLOG_API void VqTapSetReturnElementSize_generic(uInt64 cookie, uInt32 index, const void* data, uInt32 elementSize,
                                                    uInt64 totalSize, const char* name, int32 typeCode);
/* The function-return record; successFlag is 1 or 0. */
VQTAPLOG_API void VqTapSetFuncReturnElementSize_generic(uInt64 cookie, uInt32 index, const void* data,
                                                        uInt32 elementSize, uInt64 totalSize, const char* name,
                                                        int32 typeCode, int32 successFlag);
/* End of the return records; sets *cookieAddress to 0. */
VQTAPLOG_API void VqTapEndReturns(uInt64* cookieAddress, uInt32 count);

/* For the simulated framework, not the library: a line of its own in the
   users' trace (an event delivered to its action), with the time and the
   thread. Nothing happens when no trace file is open. */
VQTAPLOG_API void VqTapTraceNote(const char* text);

#ifdef __cplusplus
}
#endif

#endif
