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

#include <stdarg.h>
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

/* ---- Task enumeration ---- */
/* The index-th (from 1) channel of the task, channel it reads, or device it
   uses; a NULL buffer or a size of 0 returns the size the name needs. */
ORVEL_API int32 OrvelGetNthTaskChannel(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize);
ORVEL_API int32 OrvelGetNthTaskReadChannel(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize);
ORVEL_API int32 OrvelGetNthTaskDevice(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize);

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

/* ---- Task and device operations ---- */
/* A 16-byte absolute time: seconds since 1904-01-01 00:00:00 UTC and the
   fraction of a second in units of 2^-64 s, the fraction first. */
#ifndef ORVEL_ABSOLUTE_TIME_DEFINED
#define ORVEL_ABSOLUTE_TIME_DEFINED
typedef struct OrvelAbsoluteTime {
    uInt64 fraction;
    int64 seconds;
} OrvelAbsoluteTime;
#endif
/* The signals (Orvel_Val_SampleClock, Orvel_Val_StartTrigger, ...), timestamp
   events (Orvel_Val_RefTrigger, Orvel_Val_StartTrigger, Orvel_Val_ArmStartTrigger,
   Orvel_Val_FirstSample), logging modes (Orvel_Val_Off, Orvel_Val_Log,
   Orvel_Val_LogAndRead) and logging operations (Orvel_Val_Open, ...) are in
   vqcbind_channels.h. */

/* Routes the task's signal to a terminal (NULL or "": its default terminal). */
ORVEL_API int32 OrvelExportSignal(TaskHandle taskHandle, int32 signalID, const char outputTerminal[]);
/* triggerID: Orvel_Val_StartTrigger or Orvel_Val_ReferenceTrigger. */
ORVEL_API int32 OrvelSendSoftwareTrigger(TaskHandle taskHandle, int32 triggerID);
ORVEL_API int32 OrvelResetDevice(const char deviceName[]);
ORVEL_API int32 OrvelSelfTestDevice(const char deviceName[]);
/* Waits for the task's next sample clock; *isLate (may be NULL) becomes 1
   when the caller missed a sample clock since its previous wait. */
ORVEL_API int32 OrvelWaitForNextSampleClock(TaskHandle taskHandle, float64 timeout, bool32* isLate);
ORVEL_API int32 OrvelWaitForValidTimestamp(TaskHandle taskHandle, int32 timestampEvent, float64 timeout,
                                           OrvelAbsoluteTime* timestamp);
ORVEL_API int32 OrvelConfigureLogging(TaskHandle taskHandle, const char filePath[], int32 loggingMode,
                                      const char groupName[], int32 operation);
ORVEL_API int32 OrvelStartNewFile(TaskHandle taskHandle, const char filePath[]);
/* Creates a task that runs a switch scan list ("Switch1/ch0->com0; Switch1/ch1->com0"). */
ORVEL_API int32 OrvelSwitchCreateScanList(const char scanList[], TaskHandle* taskHandle);
/* The task's input and output buffer sizes, in samples per channel. */
ORVEL_API int32 OrvelCfgInputBuffer(TaskHandle taskHandle, uInt32 numSampsPerChan);
ORVEL_API int32 OrvelCfgOutputBuffer(TaskHandle taskHandle, uInt32 numSampsPerChan);

/* ---- Watchdog timer tasks ---- */
/* Actions of OrvelControlWatchdogTask (and Orvel_Val_Task_Abort). */
#define Orvel_Val_ResetTimer 0
#define Orvel_Val_ClearExpiration 1
/* Creates a watchdog task that expires after timeout seconds (-1: never)
   without a reset and then drives the lines to their states (Orvel_Val_High,
   Orvel_Val_Low, Orvel_Val_Tristate, Orvel_Val_NoChange): the pair lines,
   expState, then further pairs (const char* lines, int32 state) ended by a
   NULL lines pointer. */
ORVEL_API int32 OrvelCreateWatchdogTimerTask(const char deviceName[], const char taskName[], TaskHandle* taskHandle,
                                             float64 timeout, const char lines[], int32 expState, ...);
/* The same with the further pairs behind a pointer to the variable arguments. */
ORVEL_API int32 __OrvelCreateWatchdogTimerTaskFromParmInfo(const char deviceName[], const char taskName[],
                                                           TaskHandle* taskHandle, float64 timeout,
                                                           const char lines[], int32 expState, va_list* args);
/* A watchdog task without expiration states yet. */
ORVEL_API int32 OrvelCreateWatchdogTimerTaskEx(const char deviceName[], const char taskName[], TaskHandle* taskHandle,
                                               float64 timeout);
/* One state per channel of channelNames (ranges expanded); arraySize is that number. */
ORVEL_API int32 OrvelCfgWatchdogAOExpirStates(TaskHandle taskHandle, const char channelNames[],
                                              const float64 expirStateArray[], const int32 outputTypeArray[],
                                              uInt32 arraySize);
ORVEL_API int32 OrvelCfgWatchdogCOExpirStates(TaskHandle taskHandle, const char channelNames[],
                                              const int32 expirStateArray[], uInt32 arraySize);
ORVEL_API int32 OrvelCfgWatchdogDOExpirStates(TaskHandle taskHandle, const char channelNames[],
                                              const int32 expirStateArray[], uInt32 arraySize);
/* action: Orvel_Val_ResetTimer, Orvel_Val_ClearExpiration or Orvel_Val_Task_Abort. */
ORVEL_API int32 OrvelControlWatchdogTask(TaskHandle taskHandle, int32 action);

#ifdef __cplusplus
}
#endif

#endif /* VQCBIND_H */
