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

/* ---- Error texts ---- */
/* The text of a status code; a NULL buffer or a size of 0 returns the size needed. */
ORVEL_API int32 OrvelGetErrorString(int32 errorCode, char errorString[], uInt32 bufferSize);
/* The same in a status-string language (1 French, 2 German, 3 Japanese, 4 Korean,
   5 simplified Chinese; any other value the default). */
ORVEL_API int32 OrvelInternalGetLocalizedErrorString(int32 language, int32 errorCode, char buffer[], uInt32 bufferSize);
/* The full text of the calling thread's last failed call. */
ORVEL_API int32 OrvelGetExtendedErrorInfo(char errorString[], uInt32 bufferSize);
/* The calling thread's last failed status as JSON; language 0xFFFFFFFF shows numbers for texts. */
ORVEL_API int32 OrvelInternalGetLastErrorDescription(int32 kind, int32 language, char buffer[], uInt32 bufferSize);

/* ---- Buffer properties ---- */
/* Input and output buffer sizes of a task, in samples per channel. */
ORVEL_API int32 OrvelSetBufInputBufSize(TaskHandle taskHandle, uInt32 data);
ORVEL_API int32 OrvelSetBufOutputBufSize(TaskHandle taskHandle, uInt32 data);

/* ---- Task lifecycle and control ---- */
/* Actions of OrvelTaskControl. */
#define Orvel_Val_Task_Start 0
#define Orvel_Val_Task_Stop 1
#define Orvel_Val_Task_Verify 2
#define Orvel_Val_Task_Commit 3
#define Orvel_Val_Task_Reserve 4
#define Orvel_Val_Task_Unreserve 5
#define Orvel_Val_Task_Abort 6
/* Timeout of OrvelWaitUntilTaskDone: wait without limit. */
#define Orvel_Val_WaitInfinitely (-1.0)

/* Creates a task (an empty or NULL name gets a name made up) or loads a saved
   one; *taskHandle is NULL on failure. */
ORVEL_API int32 OrvelCreateTask(const char taskName[], TaskHandle* taskHandle);
ORVEL_API int32 OrvelLoadTask(const char taskName[], TaskHandle* taskHandle);
/* Adds saved (global) channels, a comma-separated list, to a task. */
ORVEL_API int32 OrvelAddGlobalChansToTask(TaskHandle taskHandle, const char channelNames[]);
ORVEL_API int32 OrvelStartTask(TaskHandle taskHandle);
ORVEL_API int32 OrvelStopTask(TaskHandle taskHandle);
/* action: one of Orvel_Val_Task_Start .. Orvel_Val_Task_Abort. */
ORVEL_API int32 OrvelTaskControl(TaskHandle taskHandle, int32 action);
/* timeout in seconds, or Orvel_Val_WaitInfinitely. */
ORVEL_API int32 OrvelWaitUntilTaskDone(TaskHandle taskHandle, float64 timeout);
ORVEL_API int32 OrvelIsTaskDone(TaskHandle taskHandle, bool32* isTaskDone);
/* Stops and destroys the task; the handle must not be used afterwards. */
ORVEL_API int32 OrvelClearTask(TaskHandle taskHandle);

/* ---- Channel creation ---- */
/* Removes the channels that failed creations left in the task ("" names them all). */
ORVEL_API int32 OrvelInternalDisableChannel(TaskHandle taskHandle, const char channelNames[]);
/* The creators and the values of their enumerated arguments (generated). */
#include "vqcbind_channels.h"

/* ---- Reading ---- */
#define OrvelErrorReservedNotNull (-200492)
#define OrvelErrorTaskLacksObject (-200092)
#define OrvelErrorInvalidNumSampsPerChan (-200096)
#define OrvelErrorReadArrayTooSmall (-200229)
/* fillMode: all samples of channel 0, then of channel 1, ...; or scan after scan. */
#define Orvel_Val_GroupByChannel 0
#define Orvel_Val_GroupByScanNumber 1
/* numSampsPerChan: the samples the task has for the read (every remaining
   sample of a finite acquisition, those acquired so far of a continuous one). */
#define Orvel_Val_Auto (-1)

/* Reads up to numSampsPerChan samples of every analog input channel (or
   Orvel_Val_Auto), waiting up to timeout seconds (Orvel_Val_WaitInfinitely:
   no limit); reserved must be NULL. *sampsPerChanRead (may be NULL) gets the
   samples per channel read, also after a short read. */
ORVEL_API int32 OrvelReadAnalogF64(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                   float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                   bool32* reserved);
/* Reads one sample of a task's one analog input channel. */
ORVEL_API int32 OrvelReadAnalogScalarF64(TaskHandle taskHandle, float64 timeout, float64* value, bool32* reserved);
/* OrvelReadAnalogF64 that also gives each channel's start time (100-ns ticks
   since 0001-01-01 00:00:00 UTC) and sample interval (100-ns ticks) in
   t0Array and dtArray, waveformArraySize elements each. */
ORVEL_API int32 OrvelInternalReadAnalogWaveform(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                                                bool32 fillMode, int64 t0Array[], int64 dtArray[],
                                                uInt32 waveformArraySize, float64 readArray[],
                                                uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved);

#ifdef __cplusplus
}
#endif

#endif /* VQCBIND_H */
