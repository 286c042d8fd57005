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
/* The text of a status code; a NULL buffer or a size of 0 returns the size needed. A
   buffer too small for the text gets it cut and the warning OrvelWarningStringTruncated. */
ORVEL_API int32 OrvelGetErrorString(int32 errorCode, char errorString[], uInt32 bufferSize);
/* The same in a status-string language (1 French, 2 German, 3 Japanese, 4 Korean,
   5 simplified Chinese; any other value the default). */
ORVEL_API int32 OrvelInternalGetLocalizedErrorString(int32 language, int32 errorCode, char buffer[], uInt32 bufferSize);
/* The full text of the calling thread's last failed call, with its report (what was
   wrong, and what would be right where that is known) and the task's name. Only
   failures are recorded: a call that returns a warning (a positive code) leaves the
   last failure's text as it was, so after a warning this still describes the failure
   before it. */
ORVEL_API int32 OrvelGetExtendedErrorInfo(char errorString[], uInt32 bufferSize);
/* The calling thread's last failed status as JSON; language 0xFFFFFFFF shows numbers for texts. */
ORVEL_API int32 OrvelInternalGetLastErrorDescription(int32 kind, int32 language, char buffer[], uInt32 bufferSize);

/* ---- Task enumeration ---- */
/* The index-th (from 1) channel of the task, channel it reads, or device it
   uses; a NULL buffer or a size of 0 returns the size the name needs. */
ORVEL_API int32 OrvelGetNthTaskChannel(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize);
ORVEL_API int32 OrvelGetNthTaskReadChannel(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize);
ORVEL_API int32 OrvelGetNthTaskDevice(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize);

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
/* The property accessors: OrvelGet, OrvelSet and OrvelReset followed by a
   property name, generated from the property tables. */
#include "vqcbind_properties.h"
/* ---- Custom scales ---- */
/* Units of the values before scaling (preScaledUnits) and the kinds of scale
   are Orvel_Val_ constants of the channel section. */

/* Creates a named custom scale, or replaces the scale of that name (names are
   compared case-insensitively). Coefficients have the constant term first. */
/* scaled = slope * prescaled + yIntercept. */
ORVEL_API int32 OrvelCreateLinScale(const char name[], float64 slope, float64 yIntercept, int32 preScaledUnits,
                                    const char scaledUnits[]);
/* Maps [prescaledMin, prescaledMax] onto [scaledMin, scaledMax]. */
ORVEL_API int32 OrvelCreateMapScale(const char name[], float64 prescaledMin, float64 prescaledMax, float64 scaledMin,
                                    float64 scaledMax, int32 preScaledUnits, const char scaledUnits[]);
ORVEL_API int32 OrvelCreatePolynomialScale(const char name[], const float64 forwardCoeffs[], uInt32 numForwardCoeffsIn,
                                           const float64 reverseCoeffs[], uInt32 numReverseCoeffsIn,
                                           int32 preScaledUnits, const char scaledUnits[]);
ORVEL_API int32 OrvelCreateTableScale(const char name[], const float64 prescaledVals[], uInt32 numPrescaledValsIn,
                                      const float64 scaledVals[], uInt32 numScaledValsIn, int32 preScaledUnits,
                                      const char scaledUnits[]);
/* Fits the reverse of a forward polynomial over [minValX, maxValX] by least
   squares on numPointsToCompute points; reverseCoeffs receives
   reversePolyOrder + 1 coefficients, and nothing on failure. */
ORVEL_API int32 OrvelCalculateReversePolyCoeff(const float64 forwardCoeffs[], uInt32 numForwardCoeffsIn, float64 minValX,
                                               float64 maxValX, int32 numPointsToCompute, int32 reversePolyOrder,
                                               float64 reverseCoeffs[]);

/* ---- Event callbacks ---- */
/* everyNsamplesEventType of OrvelRegisterEveryNSamplesEvent. */
#define Orvel_Val_Acquired_Into_Buffer 1
#define Orvel_Val_Transferred_From_Buffer 2
/* options bit: deliver on the registering thread, through its message loop
   (GetMessage/DispatchMessage); clear: on the driver's own thread. */
#define Orvel_Val_SynchronousEventCallbacks (1 << 0)
/* Signal identifiers of OrvelRegisterSignalEvent (Orvel_Val_SampleClock,
   Orvel_Val_StartTrigger, ...): the tSignal members of vqcbind_channels.h. */

/* Callback functions; their result is ignored. status of a done event is the
   error or warning the task ended with, or 0. */
typedef int32 (*OrvelEveryNSamplesEventCallbackPtr)(TaskHandle taskHandle, int32 everyNsamplesEventType,
                                                    uInt32 nSamples, void* callbackData);
typedef int32 (*OrvelDoneEventCallbackPtr)(TaskHandle taskHandle, int32 status, void* callbackData);
typedef int32 (*OrvelSignalEventCallbackPtr)(TaskHandle taskHandle, int32 signalID, void* callbackData);

/* Register a callback, replacing the one registered before; a NULL
   callbackFunction unregisters. A task's synchronous callbacks all belong to
   the thread that registered the first of them. */
ORVEL_API int32 OrvelRegisterEveryNSamplesEvent(TaskHandle task, int32 everyNsamplesEventType, uInt32 nSamples,
                                                uInt32 options, OrvelEveryNSamplesEventCallbackPtr callbackFunction,
                                                void* callbackData);
ORVEL_API int32 OrvelRegisterDoneEvent(TaskHandle task, uInt32 options, OrvelDoneEventCallbackPtr callbackFunction,
                                       void* callbackData);
ORVEL_API int32 OrvelRegisterSignalEvent(TaskHandle task, int32 signalID, uInt32 options,
                                         OrvelSignalEventCallbackPtr callbackFunction, void* callbackData);

/* ---- Timing and trigger configuration ---- */
/* An absolute time: whole seconds since 1904-01-01 00:00:00 UTC (the floor of
   the time) and the fraction of a second in units of 2^-64 s. */
#ifndef ORVEL_ABSOLUTE_TIME_DEFINED
#define ORVEL_ABSOLUTE_TIME_DEFINED
typedef struct OrvelAbsoluteTime {
    uInt64 fraction;
    int64 seconds;
} OrvelAbsoluteTime;
#endif

/* The sample timing functions (OrvelCfg...Timing) and the start and
   reference trigger functions (OrvelCfg...StartTrig, OrvelCfg...RefTrig,
   OrvelDisableStartTrig, OrvelDisableRefTrig), generated from the
   configuration table, each with the Orvel_Val_ constants of its enumerated
   arguments. */
#include "vqcbind_timing.h"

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

/* ---- Task and device operations ---- */
/* Timestamps are OrvelAbsoluteTime (timing section above). */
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

/* ---- Device services: terminal routing, switches, network devices, power-up
   states, chassis synchronisation. None of these takes a task. ---- */
/* Routes one terminal to another ("/Dev1/PFI0", "/Dev1/PFI1") outside any
   task; a destination that a route drives already is refused, and so is
   disconnecting a route that does not exist. signalModifiers is handed on. */
ORVEL_API int32 OrvelConnectTerms(const char sourceTerminal[], const char destinationTerminal[], int32 signalModifiers);
ORVEL_API int32 OrvelDisconnectTerms(const char sourceTerminal[], const char destinationTerminal[]);
/* Puts an output terminal into the high-impedance state: a route to it ends. */
ORVEL_API int32 OrvelTristateOutputTerm(const char outputTerminal[]);

/* Switches: channels "Switch1/ch0" .. "Switch1/ch7" and "Switch1/com0",
   relays "Switch1/kr0" .. "Switch1/kr7" (topology "Mux8x1"; "Independent"
   has com0 .. com7). A connection list: "Switch1/ch0->com0, Switch1/ch1->com0";
   a relay list: "Switch1/kr0, Switch1/kr1". A non-zero waitForSettling waits
   until the relays have settled. Relay positions are Orvel_Val_Open and
   Orvel_Val_Closed; path states Orvel_Val_PathAvailable,
   Orvel_Val_PathExistsButNotAvailable and Orvel_Val_PathUnsupported. */
ORVEL_API int32 OrvelSwitchSetTopologyAndReset(const char deviceName[], const char newTopology[]);
ORVEL_API int32 OrvelSwitchConnect(const char switchChannel1[], const char switchChannel2[], bool32 waitForSettling);
ORVEL_API int32 OrvelSwitchDisconnect(const char switchChannel1[], const char switchChannel2[], bool32 waitForSettling);
/* A NULL path or a pathBufferSize of 0 returns the size the path needs. */
ORVEL_API int32 OrvelSwitchFindPath(const char switchChannel1[], const char switchChannel2[], char path[],
                                    uInt32 pathBufferSize, int32* pathStatus);
ORVEL_API int32 OrvelSwitchConnectMulti(const char connectionList[], bool32 waitForSettling);
ORVEL_API int32 OrvelSwitchDisconnectMulti(const char connectionList[], bool32 waitForSettling);
ORVEL_API int32 OrvelSwitchOpenRelays(const char relayList[], bool32 waitForSettling);
ORVEL_API int32 OrvelSwitchCloseRelays(const char relayList[], bool32 waitForSettling);
ORVEL_API int32 OrvelSwitchWaitForSettling(const char deviceName[]);
ORVEL_API int32 OrvelSwitchGetSingleRelayPos(const char relayName[], int32* relayPos);
/* How often the relay has closed. */
ORVEL_API int32 OrvelSwitchGetSingleRelayCount(const char relayName[], uInt32* count);
/* A NULL array or a size of 0 returns the number of relays in the list. */
ORVEL_API int32 OrvelSwitchGetMultiRelayPos(const char relayList[], int32 relayPos[], uInt32 relayPosArraySize,
                                            uInt32* numRelayPossRead);
ORVEL_API int32 OrvelSwitchGetMultiRelayCount(const char relayList[], uInt32 count[], uInt32 countArraySize,
                                              uInt32* numRelayCountsRead);
ORVEL_API int32 OrvelSwitchDisconnectAll(const char deviceName[], bool32 waitForSettling);

/* Network devices. A NULL deviceNameOut or a size of 0 adds nothing and
   returns the size a name may need (1025). When the name then does not fit,
   -200228 comes back with the device added. */
ORVEL_API int32 OrvelAddNetworkDevice(const char IPAddress[], const char deviceName[], bool32 attemptReservation,
                                      float64 timeout, char deviceNameOut[], uInt32 deviceNameOutBufferSize);
ORVEL_API int32 OrvelReserveNetworkDevice(const char deviceName[], bool32 overrideReservation);
ORVEL_API int32 OrvelUnreserveNetworkDevice(const char deviceName[]);
ORVEL_API int32 OrvelDeleteNetworkDevice(const char deviceName[]);

/* Power-up states, stored in the device and what a device reset drives its
   outputs to. The variadic functions take further groups after the first:
   (channel names, state) for the digital Set, (channel name, int32* state)
   for the digital Get, (channel names, float64 state, int32 channel type)
   for the analog Set and (channel name, float64* state, int32 channel type)
   for the analog Get. The list ends at the first group whose channel name is
   NULL: always end it with a NULL name. Their __...FromParmInfo twins take the
   fixed part and parmInfo, the address of the first variable-argument slot:
   the further groups as an array of 8-byte slots, one per value (an int32 in
   the low 4 bytes of its slot, a float64 as its 8 bytes, a pointer as
   itself), ended by a NULL name slot, as described with the generic
   attribute functions below.
   Digital states: Orvel_Val_High, Orvel_Val_Low, Orvel_Val_Tristate;
   pull-up/pull-down states: Orvel_Val_PullUp, Orvel_Val_PullDown,
   Orvel_Val_Tristate; logic families: Orvel_Val_5V, Orvel_Val_2point5V,
   Orvel_Val_3point3V. */
#define Orvel_Val_ChannelVoltage 0
#define Orvel_Val_ChannelCurrent 1
#define Orvel_Val_ChannelHighImpedance 2
ORVEL_API int32 OrvelSetDigitalPowerUpStates(const char deviceName[], const char channelNames[], int32 state, ...);
ORVEL_API int32 __OrvelSetDigitalPowerUpStatesFromParmInfo(const char deviceName[], const char channelNames[],
                                                           int32 state, const void* parmInfo);
ORVEL_API int32 OrvelGetDigitalPowerUpStates(const char deviceName[], const char channelName[], int32* state, ...);
ORVEL_API int32 __OrvelGetDigitalPowerUpStatesFromParmInfo(const char deviceName[], const char channelName[],
                                                           int32* state, const void* parmInfo);
ORVEL_API int32 OrvelSetDigitalPullUpPullDownStates(const char deviceName[], const char channelNames[], int32 state,
                                                    ...);
ORVEL_API int32 __OrvelSetDigitalPullUpPullDownStatesFromParmInfo(const char deviceName[], const char channelNames[],
                                                                  int32 state, const void* parmInfo);
ORVEL_API int32 OrvelGetDigitalPullUpPullDownStates(const char deviceName[], const char channelName[], int32* state,
                                                    ...);
ORVEL_API int32 __OrvelGetDigitalPullUpPullDownStatesFromParmInfo(const char deviceName[], const char channelName[],
                                                                  int32* state, const void* parmInfo);
/* channelType: Orvel_Val_ChannelVoltage or Orvel_Val_ChannelCurrent. */
ORVEL_API int32 OrvelSetAnalogPowerUpStates(const char deviceName[], const char channelNames[], float64 state,
                                            int32 channelType, ...);
ORVEL_API int32 __OrvelSetAnalogPowerUpStatesFromParmInfo(const char deviceName[], const char channelNames[],
                                                          float64 state, int32 channelType, const void* parmInfo);
ORVEL_API int32 OrvelGetAnalogPowerUpStates(const char deviceName[], const char channelName[], float64* state,
                                            int32 channelType, ...);
ORVEL_API int32 __OrvelGetAnalogPowerUpStatesFromParmInfo(const char deviceName[], const char channelName[],
                                                          float64* state, int32 channelType, const void* parmInfo);
/* One state and one channel type (any of the three Orvel_Val_Channel...) per
   physical channel that physChanNames gives ("Dev1/ao0:1"). */
ORVEL_API int32 OrvelSetAnalogPowerUpStatesWithOutputType(const char physChanNames[], const float64 state[],
                                                          const int32 channelType[], uInt32 arraySize);
ORVEL_API int32 __OrvelSetAnalogPowerUpStatesWithOutputType(const char physChanNames[], const float64 state[],
                                                            const int32 channelType[], uInt32 arraySize);
/* *arraySizePtr: the room of both arrays; receives the number of channels. */
ORVEL_API int32 OrvelGetAnalogPowerUpStatesWithOutputType(const char channelNames[], float64 state[],
                                                          int32 channelType[], uInt32* arraySizePtr);
ORVEL_API int32 __OrvelGetAnalogPowerUpStatesWithOutputType(const char channelNames[], float64 state[],
                                                            int32 channelType[], uInt32* arraySizePtr);
ORVEL_API int32 OrvelSetDigitalLogicFamilyPowerUpState(const char deviceName[], int32 logicFamily);
ORVEL_API int32 OrvelGetDigitalLogicFamilyPowerUpState(const char deviceName[], int32* logicFamily);

/* Chassis synchronisation. The searches keep their result on the calling
   thread until a Get of the same kind fetches it (a thread without a result
   gets -50352); a result longer than the buffer is cut, with the warning
   200026. Chassis names and port lists are handed on as given. */
ORVEL_API int32 OrvelAutoConfigureTrelmSyncConnections(const char chassisNames[], float64 timeout);
ORVEL_API int32 OrvelGetAutoConfiguredTrelmSyncConnections(char portList[], uInt32 portListSize);
ORVEL_API int32 OrvelAreConfiguredTrelmSyncPortsDisconnected(const char chassisNames[], float64 timeout,
                                                             bool32* portsDisconnected);
ORVEL_API int32 OrvelGetDisconnectedTrelmSyncPorts(char portList[], uInt32 portListSize);
ORVEL_API int32 OrvelAddTrelmSyncConnection(const char portList[]);
ORVEL_API int32 OrvelRemoveTrelmSyncConnection(const char portList[]);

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
/* The same with parmInfo, the address of the first variable-argument slot:
   the further pairs as an array of 8-byte slots (the lines pointer, then the
   state in the low 4 bytes of the next slot), ended by a NULL lines slot;
   NULL for no further pair. */
ORVEL_API int32 __OrvelCreateWatchdogTimerTaskFromParmInfo(const char deviceName[], const char taskName[],
                                                           TaskHandle* taskHandle, float64 timeout,
                                                           const char lines[], int32 expState, const void* parmInfo);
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

/* ---- Advance trigger ---- */
ORVEL_API int32 OrvelDisableAdvTrig(TaskHandle taskHandle);
ORVEL_API int32 OrvelCfgDigEdgeAdvTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerEdge);

#define OrvelErrorNoCounterChannels (-201395)
#define OrvelErrorPairBufferAllocation (-224707)

/* ---- Raw, binary, digital and counter reads ----
   The array reads take the arguments of OrvelReadAnalogF64; the scalar reads
   those of OrvelReadAnalogScalarF64. */
/* Raw samples as the device delivers them: whole scans of every channel,
   *numBytesPerSamp bytes each; the array is cleared first. */
ORVEL_API int32 OrvelReadRaw(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, void* readArray,
                             uInt32 arraySizeInBytes, int32* sampsRead, int32* numBytesPerSamp, bool32* reserved);
/* Unscaled analog samples. */
ORVEL_API int32 OrvelReadBinaryI16(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                   int16 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                   bool32* reserved);
ORVEL_API int32 OrvelReadBinaryU16(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                   uInt16 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                   bool32* reserved);
ORVEL_API int32 OrvelReadBinaryI32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                   int32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                   bool32* reserved);
ORVEL_API int32 OrvelReadBinaryU32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                   uInt32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                   bool32* reserved);
/* Digital port values; the array is cleared first. */
ORVEL_API int32 OrvelReadDigitalU8(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                   uInt8 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                   bool32* reserved);
ORVEL_API int32 OrvelReadDigitalU16(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                    uInt16 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                    bool32* reserved);
ORVEL_API int32 OrvelReadDigitalU32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                    uInt32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                    bool32* reserved);
/* One byte per digital line; *numBytesPerSamp bytes make one channel's sample. */
ORVEL_API int32 OrvelReadDigitalLines(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                                      bool32 fillMode, uInt8 readArray[], uInt32 arraySizeInBytes,
                                      int32* sampsPerChanRead, int32* numBytesPerSamp, bool32* reserved);
ORVEL_API int32 OrvelReadDigitalScalarU32(TaskHandle taskHandle, float64 timeout, uInt32* value, bool32* reserved);
/* Counter values; the forms without fillMode group by channel. OrvelReadCounterU32
   has room for one channel (a task with several counter channels is refused). */
ORVEL_API int32 OrvelReadCounterF64(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                                    float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                    bool32* reserved);
ORVEL_API int32 OrvelReadCounterF64Ex(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                                      bool32 fillMode, float64 readArray[], uInt32 arraySizeInSamps,
                                      int32* sampsPerChanRead, bool32* reserved);
ORVEL_API int32 OrvelReadCounterScalarF64(TaskHandle taskHandle, float64 timeout, float64* value, bool32* reserved);
ORVEL_API int32 OrvelReadCounterU32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                                    uInt32 readArray[], int32 arraySizeInSamps, int32* sampsPerChanRead,
                                    bool32* reserved);
ORVEL_API int32 OrvelReadCounterU32Ex(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                                      bool32 fillMode, uInt32 readArray[], uInt32 arraySizeInSamps,
                                      int32* sampsPerChanRead, bool32* reserved);
ORVEL_API int32 OrvelReadCounterScalarU32(TaskHandle taskHandle, float64 timeout, uInt32* value, bool32* reserved);
/* Counter pulse measurements into two parallel arrays of arraySizeInSamps
   elements each (dataLayout as fillMode), or two values. */
ORVEL_API int32 OrvelReadCtrFreq(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                                 float64 readArrayFrequency[], float64 readArrayDutyCycle[],
                                 uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved);
ORVEL_API int32 OrvelReadCtrTime(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                                 float64 readArrayHighTime[], float64 readArrayLowTime[], uInt32 arraySizeInSamps,
                                 int32* sampsPerChanRead, bool32* reserved);
ORVEL_API int32 OrvelReadCtrTicks(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                                  uInt32 readArrayHighTicks[], uInt32 readArrayLowTicks[], uInt32 arraySizeInSamps,
                                  int32* sampsPerChanRead, bool32* reserved);
ORVEL_API int32 OrvelReadCtrFreqScalar(TaskHandle taskHandle, float64 timeout, float64* frequency,
                                       float64* dutyCycle, bool32* reserved);
ORVEL_API int32 OrvelReadCtrTimeScalar(TaskHandle taskHandle, float64 timeout, float64* highTime, float64* lowTime,
                                       bool32* reserved);
ORVEL_API int32 OrvelReadCtrTicksScalar(TaskHandle taskHandle, float64 timeout, uInt32* highTicks,
                                        uInt32* lowTicks, bool32* reserved);

/* ---- Writing ---- */
/* A write's sample count is negative. */
#define OrvelErrorNegativeSampsToWrite (-200622)

/* Writes numSampsPerChan samples of every analog output channel from
   writeArray (dataLayout: Orvel_Val_GroupByChannel or
   Orvel_Val_GroupByScanNumber), waiting up to timeout seconds for room in the
   buffer; autoStart starts a task that is not running. reserved must be NULL.
   *sampsPerChanWritten (may be NULL) gets the samples per channel written. */
ORVEL_API int32 OrvelWriteAnalogF64(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                    bool32 dataLayout, const float64 writeArray[], int32* sampsPerChanWritten,
                                    bool32* reserved);
/* Writes one sample to a task's one analog output channel. */
ORVEL_API int32 OrvelWriteAnalogScalarF64(TaskHandle taskHandle, bool32 autoStart, float64 timeout, float64 value,
                                          bool32* reserved);
/* Writes numSamps samples of raw data, handed to the device unconverted. */
ORVEL_API int32 OrvelWriteRaw(TaskHandle taskHandle, int32 numSamps, bool32 autoStart, float64 timeout,
                              const void* writeArray, int32* sampsPerChanWritten, bool32* reserved);
/* Unscaled integer samples to analog output channels; the unsigned forms
   write the same bits as the signed ones. */
ORVEL_API int32 OrvelWriteBinaryI16(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                    bool32 dataLayout, const int16 writeArray[], int32* sampsPerChanWritten,
                                    bool32* reserved);
ORVEL_API int32 OrvelWriteBinaryU16(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                    bool32 dataLayout, const uInt16 writeArray[], int32* sampsPerChanWritten,
                                    bool32* reserved);
ORVEL_API int32 OrvelWriteBinaryI32(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                    bool32 dataLayout, const int32 writeArray[], int32* sampsPerChanWritten,
                                    bool32* reserved);
ORVEL_API int32 OrvelWriteBinaryU32(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                    bool32 dataLayout, const uInt32 writeArray[], int32* sampsPerChanWritten,
                                    bool32* reserved);
/* Port states to digital output channels, or one byte per line (non-zero: on). */
ORVEL_API int32 OrvelWriteDigitalU8(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                    bool32 dataLayout, const uInt8 writeArray[], int32* sampsPerChanWritten,
                                    bool32* reserved);
ORVEL_API int32 OrvelWriteDigitalU16(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart,
                                     float64 timeout, bool32 dataLayout, const uInt16 writeArray[],
                                     int32* sampsPerChanWritten, bool32* reserved);
ORVEL_API int32 OrvelWriteDigitalU32(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart,
                                     float64 timeout, bool32 dataLayout, const uInt32 writeArray[],
                                     int32* sampsPerChanWritten, bool32* reserved);
ORVEL_API int32 OrvelWriteDigitalLines(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart,
                                       float64 timeout, bool32 dataLayout, const uInt8 writeArray[],
                                       int32* sampsPerChanWritten, bool32* reserved);
/* Writes one port state to a task's one digital output channel. */
ORVEL_API int32 OrvelWriteDigitalScalarU32(TaskHandle taskHandle, bool32 autoStart, float64 timeout, uInt32 value,
                                           bool32* reserved);

/* ---- Counter pulse writes ----
   The array forms join element i of both arrays into pulse i; each array holds
   counter channels times numSampsPerChan elements in the layout dataLayout
   names. The scalar forms write one pulse to a task's one counter output
   channel. */
ORVEL_API int32 OrvelWriteCtrFreq(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                  bool32 dataLayout, const float64 frequency[], const float64 dutyCycle[],
                                  int32* numSampsPerChanWritten, bool32* reserved);
ORVEL_API int32 OrvelWriteCtrTime(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                  bool32 dataLayout, const float64 highTime[], const float64 lowTime[],
                                  int32* numSampsPerChanWritten, bool32* reserved);
ORVEL_API int32 OrvelWriteCtrTicks(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                                   bool32 dataLayout, const uInt32 highTicks[], const uInt32 lowTicks[],
                                   int32* numSampsPerChanWritten, bool32* reserved);
ORVEL_API int32 OrvelWriteCtrFreqScalar(TaskHandle taskHandle, bool32 autoStart, float64 timeout, float64 frequency,
                                        float64 dutyCycle, bool32* reserved);
ORVEL_API int32 OrvelWriteCtrTimeScalar(TaskHandle taskHandle, bool32 autoStart, float64 timeout, float64 highTime,
                                        float64 lowTime, bool32* reserved);
ORVEL_API int32 OrvelWriteCtrTicksScalar(TaskHandle taskHandle, bool32 autoStart, float64 timeout, uInt32 highTicks,
                                         uInt32 lowTicks, bool32* reserved);

/* ---- Calibration ----
   Device names, passwords and the channel strings of the task-level
   calibrations have their white space removed; a password is never recorded
   by the call capture. The session runs from OrvelInitExtCal, which hands back
   its handle, through the adjustments that take the handle, to
   OrvelCloseExtCal with Orvel_Val_Action_Commit or Orvel_Val_Action_Cancel. */
ORVEL_API int32 OrvelSelfCal(const char deviceName[]);
/* calHandle must not be NULL. */
ORVEL_API int32 OrvelInitExtCal(const char deviceName[], const char password[], CalHandle* calHandle);
ORVEL_API int32 OrvelCloseExtCal(CalHandle calHandle, int32 action);
ORVEL_API int32 OrvelRestoreLastExtCalConst(const char deviceName[]);
ORVEL_API int32 OrvelChangeExtCalPassword(const char deviceName[], const char password[], const char newPassword[]);
ORVEL_API int32 OrvelDeviceSupportsCal(const char deviceName[], bool32* calSupported);
/* The local date and time of the last calibration; a NULL field is left out. */
ORVEL_API int32 OrvelGetSelfCalLastDateAndTime(const char deviceName[], uInt32* year, uInt32* month, uInt32* day,
                                               uInt32* hour, uInt32* minute);
ORVEL_API int32 OrvelGetExtCalLastDateAndTime(const char deviceName[], uInt32* year, uInt32* month, uInt32* day,
                                              uInt32* hour, uInt32* minute);

/* Calibrations on the channels of a task that channel names (NULL or "": every
   channel); skipUnsupportedChannels passes over the channels that cannot run
   the calibration instead of failing. The shunt arguments take
   Orvel_Val_R1 .. Orvel_Val_R4 (location), Orvel_Val_ShuntCalA,
   Orvel_Val_ShuntCalB, Orvel_Val_ShuntCalAandB (select) and Orvel_Val_Default,
   Orvel_Val_BuiltIn, Orvel_Val_UserProvided (source). */
ORVEL_API int32 OrvelPerformBridgeOffsetNullingCal(TaskHandle taskHandle, const char channel[]);
ORVEL_API int32 OrvelPerformBridgeOffsetNullingCalEx(TaskHandle taskHandle, const char channel[],
                                                     bool32 skipUnsupportedChannels);
ORVEL_API int32 OrvelPerformThrmcplLeadOffsetNullingCal(TaskHandle taskHandle, const char channel[],
                                                        bool32 skipUnsupportedChannels);
ORVEL_API int32 OrvelPerformStrainShuntCal(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                           int32 shuntResistorLocation, bool32 skipUnsupportedChannels);
ORVEL_API int32 OrvelPerformStrainShuntCalEx(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                             int32 shuntResistorLocation, int32 shuntResistorSelect,
                                             int32 shuntResistorSource, bool32 skipUnsupportedChannels);
ORVEL_API int32 OrvelPerformBridgeShuntCal(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                           int32 shuntResistorLocation, float64 bridgeResistance,
                                           bool32 skipUnsupportedChannels);
ORVEL_API int32 OrvelPerformBridgeShuntCalEx(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                             int32 shuntResistorLocation, int32 shuntResistorSelect,
                                             int32 shuntResistorSource, float64 bridgeResistance,
                                             bool32 skipUnsupportedChannels);

/* The calibration date and expiration date of analog-input channels, in local
   time (the channel string is taken as given). The channels named must agree. */
ORVEL_API int32 OrvelGetAIChanCalCalDate(TaskHandle taskHandle, const char channelName[], uInt32* year, uInt32* month,
                                         uInt32* day, uInt32* hour, uInt32* minute);
ORVEL_API int32 OrvelSetAIChanCalCalDate(TaskHandle taskHandle, const char channelName[], uInt32 year, uInt32 month,
                                         uInt32 day, uInt32 hour, uInt32 minute);
ORVEL_API int32 OrvelGetAIChanCalExpDate(TaskHandle taskHandle, const char channelName[], uInt32* year, uInt32* month,
                                         uInt32* day, uInt32* hour, uInt32* minute);
ORVEL_API int32 OrvelSetAIChanCalExpDate(TaskHandle taskHandle, const char channelName[], uInt32 year, uInt32 month,
                                         uInt32 day, uInt32 hour, uInt32 minute);

/* Adjustments inside an external-calibration session. */
ORVEL_API int32 OrvelHarvikCalAdjust(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelJolentCalAdjust(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelBrannicCalAdjust(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelGravoBaseboardCalAdjust(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelPilrowCalAdjust(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelWendricCalAdjust(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelAdjustRendakTimebaseCal(CalHandle calHandle, float64 referenceFrequency);
/* Further names of OrvelJolentCalAdjust: the export definition file maps each
   line marked "alias of" to the function it names. */
ORVEL_API int32 OrvelAdjustTefuCal(CalHandle calHandle, float64 referenceVoltage); /* alias of OrvelJolentCalAdjust */
ORVEL_API int32 OrvelAdjustMiduCal(CalHandle calHandle, float64 referenceVoltage); /* alias of OrvelJolentCalAdjust */

/* Adjustments of the dynamic-signal, Pellow, Talvo, Modra and conditioning-module
   families written by hand; the per-model ones are in vqcbind_calibration.h. */
ORVEL_API int32 OrvelAdjustUlmatAICal(CalHandle calHandle, float64 referenceVoltage);
ORVEL_API int32 OrvelAdjustUlmatAICalEx(CalHandle calHandle, float64 referenceVoltage, bool32 inputsShorted);
ORVEL_API int32 OrvelAdjustUlmatAICalWithGainAndCoupling(CalHandle calHandle, int32 coupling, float64 gain, float64 referenceVoltage);
ORVEL_API int32 OrvelAdjustUlmatAOCal(CalHandle calHandle, uInt32 channel, float64 requestedLowVoltage, float64 actualLowVoltage, float64 requestedHighVoltage, float64 actualHighVoltage, float64 gainSetting);
ORVEL_API int32 OrvelAdjustUlmatTimebaseCal(CalHandle calHandle, float64 referenceFrequency);
ORVEL_API int32 OrvelSetupUlmatAOTimebaseCal(CalHandle calHandle, float64* expectedFrequency);
ORVEL_API int32 OrvelAdjustUlmatAOTimebaseCal(CalHandle calHandle, float64 measuredFrequency, bool32* calComplete);
ORVEL_API int32 OrvelUlmatSetCalTemp(CalHandle calHandle, float64 temperature);
ORVEL_API int32 OrvelAdjustRovuCal(CalHandle calHandle, const char channelName[], float64 gain, float64 offset);
ORVEL_API int32 OrvelSetupKoviCal(CalHandle calHandle, const char channelNames[], int32 usageType, float64 gain, float64 outputVoltage);
ORVEL_API int32 OrvelAdjustKoviCal(CalHandle calHandle, const char channelNames[], float64 referenceVoltage);
ORVEL_API int32 OrvelGetKoviAdjustPoints(CalHandle calHandle, int32 usageType, float64 gain, float64 adjustmentPoints[], uInt32 bufferSize);
ORVEL_API int32 OrvelSetupPozuCal(CalHandle calHandle, const char channelNames[], int32 usageType);
ORVEL_API int32 OrvelSetupKibuCal(CalHandle calHandle, const char channel[], float64 excitationVoltage);
ORVEL_API int32 OrvelAdjustKibuCal(CalHandle calHandle, float64 referenceVoltage, float64 referenceExcitation, int32 shuntLocation);
ORVEL_API int32 OrvelSetupRafuCal(CalHandle calHandle, const char channel[], int32 usageType, float64 rangeMax, float64 rangeMin, float64 excitationVoltage);
ORVEL_API int32 OrvelSetupKifoCal(CalHandle calHandle, const char channel[], int32 outputType, float64 outputValue);
ORVEL_API int32 OrvelAdjustKifoCal(CalHandle calHandle, const char channel[], float64 refVal);
ORVEL_API int32 OrvelGetKifoCalAdjustPoints(CalHandle calHandle, int32 outputType, float64 adjustmentPoints[], uInt32 bufferSize);
ORVEL_API int32 OrvelAdjustSufoCal(CalHandle calHandle, const char channel[], float64 referenceVoltage);
ORVEL_API int32 OrvelAdjustMufoCal(CalHandle calHandle, const char channel[], const float64 refValues[], int32 numRefValues);
ORVEL_API int32 OrvelConnectPellowCalAccChans(CalHandle calHandle, const char channelNames[], const char connection[]);
ORVEL_API int32 OrvelDisconnectPellowCalAccChans(CalHandle calHandle);
ORVEL_API int32 OrvelGetPossiblePellowCalAccConnections(const char deviceName[], const char channelNames[], char connections[], uInt32 connectionsBufferSize);
ORVEL_API int32 OrvelSetPellowCalAccBridgeOutput(CalHandle calHandle, float64 voltsPerVolt);
ORVEL_API int32 OrvelTalvoSetCalTemp(CalHandle calHandle, float64 temperature);
ORVEL_API int32 OrvelModraSetCalTemp(CalHandle calHandle, float64 temperature);
ORVEL_API int32 OrvelSetupNozuCal(CalHandle calHandle, const char channelNames[], float64 rangeMin, float64 rangeMax, int32 usageType);
ORVEL_API int32 OrvelSetupPifoCal(CalHandle calHandle, const char channelNames[], float64 rangeMin, float64 rangeMax, int32 usageType, int32 bridgeConfig);
ORVEL_API int32 OrvelAdjustKafoCal(CalHandle calHandle, const char channelNames[], float64 lowPassFreq, bool32 trackHoldEnabled, float64 inputVal);
ORVEL_API int32 OrvelAdjustPudiCal(CalHandle calHandle, const char channelNames[], float64 gain, float64 inputVal);
ORVEL_API int32 OrvelAdjustLufiCal(CalHandle calHandle, const char channelNames[], float64 gain, float64 inputVal);
ORVEL_API int32 OrvelAdjustBoziCal(CalHandle calHandle, const char channelNames[], float64 gain, float64 inputVal);

/* ---- Hand-written properties and services ----
   The calibration enable of the signal-conditioning chassis channels (0 or 1)
   and the sample-clock timing response mode, which no device supports
   (-200197). The other hand-written accessors (the task's name, the channels
   to read, the global-channel flag, the capability masks, the trigger times
   and timestamps) are declared with the generated accessors. */
ORVEL_API int32 OrvelGetFelkorCalEnable(TaskHandle taskHandle, const char channel[], bool32* data);
ORVEL_API int32 OrvelSetFelkorCalEnable(TaskHandle taskHandle, const char channel[], bool32 data);
ORVEL_API int32 OrvelGetSampClkTimingResponseMode(TaskHandle taskHandle, int32* data);
ORVEL_API int32 OrvelSetSampClkTimingResponseMode(TaskHandle taskHandle, int32 data);
ORVEL_API int32 OrvelResetSampClkTimingResponseMode(TaskHandle taskHandle);
/* Attribute introspection: the default and the range (JSON text) of a
   channel, timing or trigger attribute, without reading or changing it; the
   Trig names are second names of the Timing functions. Superseded functions:
   they fail with -209823 naming themselves, whatever their arguments;
   OrvelIsReadOrWriteLate answers 0. */
#include "vqcbind_handwritten.h"

/* ---- Generic attribute functions ----
   Get, set or reset any property of a group by its attribute identifier
   (Orvel_Attr_... values); the call goes to that property's own accessor
   export, which captures, locks and records its failure, and its result is
   returned unchanged. An identifier without a row in the group gives -200233,
   a set of a read-only row -200231, a reset of a row without a reset -200236.

   The types of the variable arguments are the caller's responsibility and
   cannot be checked: a get passes the address of a variable of the property's
   type and, for a string or array property, its size (uInt32) as the first
   variable argument; a set passes one value of the property's type (int32,
   uInt32, bool32, uInt64, float64, const char*, a 16-byte OrvelAbsoluteTime),
   or, for an array, the pointer and then the uInt32 element count.

   Each variadic function has a twin, __...FromParmInfo, that takes the same
   fixed arguments and, for the variable part, parmInfo: the address of the
   first variable-argument slot. On 64-bit Windows every variable argument
   takes one 8-byte slot, in order: an integer in the low bytes of its slot, a
   float64 as its 8 bytes, a pointer as itself, and an OrvelAbsoluteTime (16
   bytes) as the address of the caller's copy. A direct caller builds the
   slots itself and passes the array, not the address of a pointer to it:
       uInt64 slots[] = {sizeof buffer};
       __OrvelGetChanAttributeFromParmInfo(task, "", attribute, buffer, slots);
   A va_list started after the last fixed argument is that same address, so a
   variadic function of the caller's own may pass its va_list as it is. The
   twins of the Buffer, SwitchChan and SwitchScan gets have no variable part. */
/* Gets a Buffer property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetBufferAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetBufferAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value);
/* Gets a CalInfo property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetCalInfoAttribute(const char deviceName[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetCalInfoAttributeFromParmInfo(const char deviceName[], int32 attribute, void* value, const void* parmInfo);
/* Gets a Chan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetChanAttribute(TaskHandle taskHandle, const char channel[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetChanAttributeFromParmInfo(TaskHandle taskHandle, const char channel[], int32 attribute, void* value, const void* parmInfo);
/* Gets a Device property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetDeviceAttribute(const char device[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetDeviceAttributeFromParmInfo(const char device[], int32 attribute, void* value, const void* parmInfo);
/* Gets a ExportedSignal property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetExportedSignalAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetExportedSignalAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Gets a PersistedChan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetPersistedChanAttribute(const char channel[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetPersistedChanAttributeFromParmInfo(const char channel[], int32 attribute, void* value, const void* parmInfo);
/* Gets a PersistedScale property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetPersistedScaleAttribute(const char scaleName[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetPersistedScaleAttributeFromParmInfo(const char scaleName[], int32 attribute, void* value, const void* parmInfo);
/* Gets a PersistedTask property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetPersistedTaskAttribute(const char taskName[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetPersistedTaskAttributeFromParmInfo(const char taskName[], int32 attribute, void* value, const void* parmInfo);
/* Gets a PhysicalChan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetPhysicalChanAttribute(const char physicalChannel[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetPhysicalChanAttributeFromParmInfo(const char physicalChannel[], int32 attribute, void* value, const void* parmInfo);
/* Gets a Read property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetReadAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetReadAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Gets a RealTime property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetRealTimeAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetRealTimeAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Gets a Scale property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetScaleAttribute(const char scaleName[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetScaleAttributeFromParmInfo(const char scaleName[], int32 attribute, void* value, const void* parmInfo);
/* Gets a SwitchChan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetSwitchChanAttribute(const char switchChannelName[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetSwitchChanAttributeFromParmInfo(const char switchChannelName[], int32 attribute, void* value);
/* Gets a SwitchDevice property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetSwitchDeviceAttribute(const char deviceName[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetSwitchDeviceAttributeFromParmInfo(const char deviceName[], int32 attribute, void* value, const void* parmInfo);
/* Gets a SwitchScan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetSwitchScanAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetSwitchScanAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value);
/* Gets a SystemInfo property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetSystemInfoAttribute(int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetSystemInfoAttributeFromParmInfo(int32 attribute, void* value, const void* parmInfo);
/* Gets a Task property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetTaskAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetTaskAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Gets a Timing property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetTimingAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetTimingAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Gets a Trig property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetTrigAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetTrigAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Gets a Watchdog property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetWatchdogAttribute(TaskHandle taskHandle, const char lines[], int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetWatchdogAttributeFromParmInfo(TaskHandle taskHandle, const char lines[], int32 attribute, void* value, const void* parmInfo);
/* Gets a Write property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelGetWriteAttribute(TaskHandle taskHandle, int32 attribute, void* value, ...);
ORVEL_API int32 __OrvelGetWriteAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, void* value, const void* parmInfo);
/* Sets a Buffer property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetBufferAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetBufferAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a CalInfo property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetCalInfoAttribute(const char deviceName[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetCalInfoAttributeFromParmInfo(const char deviceName[], int32 attribute, const void* parmInfo);
/* Sets a Chan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetChanAttribute(TaskHandle taskHandle, const char channel[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetChanAttributeFromParmInfo(TaskHandle taskHandle, const char channel[], int32 attribute, const void* parmInfo);
/* Sets a ExportedSignal property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetExportedSignalAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetExportedSignalAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a Read property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetReadAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetReadAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a RealTime property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetRealTimeAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetRealTimeAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a Scale property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetScaleAttribute(const char scaleName[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetScaleAttributeFromParmInfo(const char scaleName[], int32 attribute, const void* parmInfo);
/* Sets a SwitchChan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetSwitchChanAttribute(const char switchChannelName[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetSwitchChanAttributeFromParmInfo(const char switchChannelName[], int32 attribute, const void* parmInfo);
/* Sets a SwitchDevice property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetSwitchDeviceAttribute(const char deviceName[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetSwitchDeviceAttributeFromParmInfo(const char deviceName[], int32 attribute, const void* parmInfo);
/* Sets a SwitchScan property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetSwitchScanAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetSwitchScanAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a Timing property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetTimingAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetTimingAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a Trig property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetTrigAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetTrigAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
/* Sets a Watchdog property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetWatchdogAttribute(TaskHandle taskHandle, const char lines[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetWatchdogAttributeFromParmInfo(TaskHandle taskHandle, const char lines[], int32 attribute, const void* parmInfo);
/* Sets a Write property; variable argument types are the caller's responsibility. */
ORVEL_API int32 OrvelSetWriteAttribute(TaskHandle taskHandle, int32 attribute, ...);
ORVEL_API int32 __OrvelSetWriteAttributeFromParmInfo(TaskHandle taskHandle, int32 attribute, const void* parmInfo);
ORVEL_API int32 OrvelResetBufferAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetChanAttribute(TaskHandle taskHandle, const char channel[], int32 attribute);
ORVEL_API int32 OrvelResetExportedSignalAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetReadAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetRealTimeAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetSwitchScanAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetTimingAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetTrigAttribute(TaskHandle taskHandle, int32 attribute);
ORVEL_API int32 OrvelResetWatchdogAttribute(TaskHandle taskHandle, const char lines[], int32 attribute);
ORVEL_API int32 OrvelResetWriteAttribute(TaskHandle taskHandle, int32 attribute);
/* Per-device timing: a per-device property for the devices deviceNames names
   (NULL or "" the whole task); any other timing property only with a blank
   deviceNames, through the timing group. Variable argument types are the
   caller's responsibility; the twins take parmInfo, the address of the first
   variable-argument slot, as the generic attribute functions' twins do. */
ORVEL_API int32 OrvelGetTimingAttributeEx(TaskHandle taskHandle, const char deviceNames[], int32 attribute,
                                          void* value, ...);
ORVEL_API int32 __OrvelGetTimingAttributeExFromParmInfo(TaskHandle taskHandle, const char deviceNames[],
                                                        int32 attribute, void* value, const void* parmInfo);
ORVEL_API int32 OrvelSetTimingAttributeEx(TaskHandle taskHandle, const char deviceNames[], int32 attribute, ...);
ORVEL_API int32 __OrvelSetTimingAttributeExFromParmInfo(TaskHandle taskHandle, const char deviceNames[],
                                                        int32 attribute, const void* parmInfo);
ORVEL_API int32 OrvelResetTimingAttributeEx(TaskHandle taskHandle, const char deviceNames[], int32 attribute);

#ifdef __cplusplus
}
#endif

/* The per-model calibration adjustments (generated). */
#include "vqcbind_calibration.h"

#endif /* VQCBIND_H */
