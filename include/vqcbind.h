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

/* ---- Saved configurations and task text forms ---- */
/* Bits of the options of the save functions. */
#define Orvel_Val_Save_Overwrite 1
#define Orvel_Val_Save_AllowInteractiveEditing 2
#define Orvel_Val_Save_AllowInteractiveDeletion 4
/* Saves a task, a channel of a task (as a global channel) or a saved scale in
   the configuration store; an empty saveAs saves under the item's own name. */
ORVEL_API int32 OrvelSaveTask(TaskHandle taskHandle, const char saveAs[], const char author[], uInt32 options);
ORVEL_API int32 OrvelSaveGlobalChan(TaskHandle taskHandle, const char channelName[], const char saveAs[],
                                    const char author[], uInt32 options);
ORVEL_API int32 OrvelSaveScale(const char scaleName[], const char saveAs[], const char author[], uInt32 options);
ORVEL_API int32 OrvelDeleteSavedTask(const char taskName[]);
ORVEL_API int32 OrvelDeleteSavedGlobalChan(const char channelName[]);
ORVEL_API int32 OrvelDeleteSavedScale(const char scaleName[]);
/* Text forms of a task: the text itself, its format (0: INI text) and the
   name of the task (empty: the name in the text; for the save: the task's own). */
ORVEL_API int32 OrvelInternalCreateTaskFromString(const char text[], uInt32 format, const char taskName[],
                                                  TaskHandle* taskHandle);
/* Returns the size needed (narrow characters and the NUL) when buffer is NULL or bufferSize 0. */
ORVEL_API int32 OrvelInternalSaveTaskToString(TaskHandle taskHandle, const char saveAs[], uInt32 format,
                                              char buffer[], uInt32 bufferSize);
ORVEL_API int32 OrvelCreateTaskFromINI(const wchar_t text[], const wchar_t taskName[], TaskHandle* taskHandle);
/* Returns the size needed in wide characters with the NUL when buffer is NULL or bufferSize 0. */
ORVEL_API int32 OrvelGetTaskAsINI(const wchar_t saveAs[], TaskHandle* taskHandle, wchar_t buffer[],
                                  uInt32 bufferSize);

/* ---- TEDS ---- */
/* basicTEDSOptions of the TEDS writes. */
#define Orvel_Val_WriteToEEPROM 15400
#define Orvel_Val_WriteToPROM 15401
#define Orvel_Val_DoNotWrite 15402
ORVEL_API int32 OrvelConfigureTEDS(const char physicalChannel[], const char filePath[]);
ORVEL_API int32 OrvelClearTEDS(const char physicalChannel[]);
ORVEL_API int32 OrvelWriteToTEDSFromArray(const char physicalChannel[], const uInt8 bitStream[], uInt32 arraySize,
                                          int32 basicTEDSOptions);
ORVEL_API int32 OrvelWriteToTEDSFromFile(const char physicalChannel[], const char filePath[],
                                         int32 basicTEDSOptions);

/* ---- Channel creation ---- */
/* Removes the channels that failed creations left in the task ("" names them all). */
ORVEL_API int32 OrvelInternalDisableChannel(TaskHandle taskHandle, const char channelNames[]);
/* The creators and the values of their enumerated arguments (generated). */
#include "vqcbind_channels.h"

#ifdef __cplusplus
}
#endif

#endif /* VQCBIND_H */
