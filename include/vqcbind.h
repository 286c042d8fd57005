/*
 * vqcbind.h - C programming interface of the data-acquisition driver (vqcbindu.dll).
 *
 * Every function returns a signed 32-bit status code: negative for an error,
 * positive for a warning, zero for success (a size query returns the size
 * needed instead). After a failure, OrvelGetExtendedErrorInfo describes the
 * calling thread's last failed call.
 */
#ifndef VQCBIND_H
#define VQCBIND_H

#include <stddef.h>

#ifndef ORVEL_SCALAR_TYPES_DEFINED
#define ORVEL_SCALAR_TYPES_DEFINED
typedef signed char int8;
typedef unsigned char uInt8;
typedef signed short int16;
typedef unsigned short uInt16;
typedef signed int int32;
typedef unsigned int uInt32;
typedef float float32;
typedef double float64;
typedef signed long long int64;
typedef unsigned long long uInt64;
typedef uInt32 bool32;
#endif

typedef void* TaskHandle;
typedef uInt32 CalHandle;

/* Exports are listed in the export definition file made from this header:
   every function declared with ORVEL_API is exported under its own name. */
#if defined(VQCBIND_BUILD)
#define ORVEL_API
#else
#define ORVEL_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes that callers test for ---- */
#define OrvelSuccess 0
#define OrvelErrorOutOfMemory (-50352)
#define OrvelErrorNullOutputPointer (-200604)
#define OrvelErrorNullArray (-200230)
#define OrvelErrorBufferTooSmallForString (-200228)
#define OrvelErrorArrayTooSmall (-200234)
#define OrvelWarningStringTruncated 200026

/* ---- Buffer properties ---- */
/* Input and output buffer sizes of a task, in samples per channel. */
ORVEL_API int32 OrvelSetBufInputBufSize(TaskHandle taskHandle, uInt32 data);
ORVEL_API int32 OrvelSetBufOutputBufSize(TaskHandle taskHandle, uInt32 data);

/* ---- Channel creation ---- */
/* Removes the channels that failed creations left in the task ("" names them all). */
ORVEL_API int32 OrvelInternalDisableChannel(TaskHandle taskHandle, const char channelNames[]);
/* The creators and the values of their enumerated arguments (generated). */
#include "vqcbind_channels.h"

#ifdef __cplusplus
}
#endif

#endif /* VQCBIND_H */
