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
/* Number of synchronisation objects opened (syncOpen) and not yet closed. */
VQPLAT_API int64 vqsimLiveSyncObjects(void);
/* Number of allocations that were made (successful or failed) since start. */
VQPLAT_API int64 vqsimAllocationCount(void);
/* Copies up to size return addresses of the call stack of the allocation that
   vqsimFailAllocation last made fail, innermost first; returns how many (0
   when none failed since). */
VQPLAT_API int32 vqsimFailedAllocationStack(void** frames, int32 size);
/* While a pattern is watched, every block freed through the allocator is
   searched for its bytes before it is freed (a secret that must be wiped
   first). NULL or size 0 stops watching. */
VQPLAT_API void vqsimWatchFreedBlocks(const void* pattern, uInt32 size);
/* Freed blocks that held the pattern since the watch began. */
VQPLAT_API int64 vqsimFreedBlocksHolding(void);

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

/* ---- vqframeu.dll: the whole simulation ----
   Puts every stand-in back as a new process has it: clears every live task
   (their events go with them), ends injected statuses, allocation failures
   and the watch over freed blocks, switches capture off and forgets its
   records, empties every journal, closes the calibration sessions, and takes
   the devices (properties, capabilities, calibration and its clock, reset
   and self-test counts, TEDS data, power-up states, network devices, routes,
   switches, chassis cables and connections) and the stores (custom scales;
   the configuration store back in the environment's directory, whose file
   stays as a new process would find it) back to their first state. A
   cleared task still held by a call stays until the call gives it back. */
VQFRAME_API void vqsimReset(void);

/* ---- vqframeu.dll: tasks ---- */
/* Task states reported by vqsimTaskState. */
#define VQSIM_TASK_UNVERIFIED 0
#define VQSIM_TASK_VERIFIED 1
#define VQSIM_TASK_RESERVED 2
#define VQSIM_TASK_COMMITTED 3
#define VQSIM_TASK_RUNNING 4
/* Sample timing modes of vqsimTaskSetTiming and vqsimStoreSavedTask. */
#define VQSIM_TIMING_ON_DEMAND 0
#define VQSIM_TIMING_FINITE 1
#define VQSIM_TIMING_CONTINUOUS 2

/* Creates a task in the framework (name in the ANSI code page; NULL or "" gets
   an automatic name); returns its handle, or NULL with the code in *status
   (status may be NULL). */
VQFRAME_API void* vqsimCreateTask(const char* name, int32* status);
/* Tasks that are alive (created and not cleared). */
VQFRAME_API int32 vqsimLiveTaskCount(void);
/* Copies the handles of up to size live tasks, newest first; returns how many are alive. */
VQFRAME_API int32 vqsimLiveTasks(void** handles, int32 size);
/* Cleared tasks whose memory is still held by a use of their lock wrapper. */
VQFRAME_API int32 vqsimClearedTasksHeld(void);
/* While on, the memory of a cleared task is not given back, so that no new
   task gets the handle of a cleared one (a stale handle stays invalid); off
   gives back what was kept. */
VQFRAME_API void vqsimKeepTaskAddresses(int32 on);
/* Runs run(context) with the framework's whole state lock held, as a thread
   stopped in the middle of a change of the task registry holds it: a call
   that needs the state lock meanwhile waits until run returns. run must call
   nothing of the framework but vqsimStateLockWaits. */
VQFRAME_API void vqsimHoldStateLock(void (*run)(void* context), void* context);
/* Runs run(context) with the shared side of the framework's state lock held,
   as a call that only looks up the registry holds it (a thread that has made
   no call state counts itself in a stripe of the lock): the whole lock waits
   meanwhile until run returns. run must call nothing of the framework. */
VQFRAME_API void vqsimHoldSharedStateLock(void (*run)(void* context), void* context);
/* The times a framework call found the whole state lock held or wanted and
   waited until it was given back, on every thread since the start. */
VQFRAME_API int64 vqsimStateLockWaits(void);
/* The state of a task (VQSIM_TASK_...), or the framework's invalid-task code. */
VQFRAME_API int32 vqsimTaskState(void* task);
/* Threads waiting in the framework's waits on a task (until done, for the next
   sample clock, for a valid timestamp) or in a read of a task, or the invalid-task code. */
VQFRAME_API int32 vqsimTaskWaiters(void* task);
/* Sets a task's sample timing (not while it runs); returns 0 or a framework code. */
VQFRAME_API int32 vqsimTaskSetTiming(void* task, int32 mode, float64 rate, uInt64 sampsPerChan);
/* Puts a task on its manual clock (on != 0) or back on the process clock; the
   time the task has run so far is kept. Returns 0 or a framework code. */
VQFRAME_API int32 vqsimTaskManualClock(void* task, int32 on);
/* Advances a task's manual clock by seconds (>= 0) and wakes its waits. */
VQFRAME_API int32 vqsimTaskStepClock(void* task, float64 seconds);
/* The signal at a task's pause trigger source from now on (kept across runs):
   a digital level (non-zero is high), a voltage, or the states of a digital
   pattern's lines as the bits of the value (line i is bit i). While the pause
   trigger's condition holds for it, the running task's sample clock is held:
   nothing is acquired or generated. Returns 0 or a framework code. */
VQFRAME_API int32 vqsimTaskSetPauseInput(void* task, float64 value);
/* Fires the arm-start trigger of a running task that waits for it (its
   ArmStartTrigType is not None); until then its sample clock is held.
   Returns 0, or the illegal-state-change code when nothing waits for it. */
VQFRAME_API int32 vqsimTaskFireArmStartTrigger(void* task);

/* The next call of the named framework operation (for example "MAPIControl130")
   that does not return early gets code: an error fails the call before it does
   anything, a warning is added and the call goes on. Code 0 cancels. */
VQFRAME_API void vqsimInjectStatus(const char* operation, int32 code);
VQFRAME_API void vqsimClearInjections(void);
/* Journal of framework operations called (also those that returned early). */
VQFRAME_API void vqsimJournalEnable(int32 on);
VQFRAME_API int32 vqsimJournalCount(void);
/* Copies the name of entry index, cut to size - 1; returns 0, or -1 for a bad index. */
VQFRAME_API int32 vqsimJournalGet(int32 index, char* buffer, uInt32 size);
VQFRAME_API void vqsimJournalClear(void);

/* Gives a task one more channel by its name (ANSI code page), as a channel
   creator would: the task becomes unverified. Not while it runs. Returns 0 or
   a framework code. */
VQFRAME_API int32 vqsimTaskAddChannel(void* task, const char* channelName);
/* Raises a condition of a task: name (a channel, or a device for the accessory
   lists) joins the condition list listId (the identifier of the list property,
   e.g. 0x2175 for the overloaded channels), whose flag then reads 1. The open
   channels (0x3101), their details (0x3102) and the write side's devices with
   inserted or removed accessories (0x3054) are held by every device of the
   task among its task-level attributes, as their flags are. */
VQFRAME_API int32 vqsimTaskRaiseCondition(void* task, uInt32 listId, const char* name);
/* Clears every condition raised on the task. */
VQFRAME_API int32 vqsimTaskClearConditions(void* task);
/* A test callback that MAPIControl130, MAPIAbort and MAPIDestroyTask run
   before they act: after the early return on an error status and after an
   injected error, outside every framework lock. operation is the framework
   operation's name; action its control action (MAPIAbort: 6, MAPIDestroyTask:
   -1). NULL removes it. The hook may call into the library and the framework. */
typedef void (*vqsimControlHook)(const char* operation, void* task, int32 action, void* context);
VQFRAME_API void vqsimSetControlHook(vqsimControlHook hook, void* context);

/* Saved configurations for loading, written into the configuration store: a
   task with its channel string and timing, and global channels (names in the
   ANSI code page). A name stored again replaces the earlier entry. Return 0
   or a framework code. vqsimClearSavedConfigurations empties the store, as
   vqsimConfigStoreReset does. */
VQFRAME_API int32 vqsimStoreSavedTask(const char* name, const char* channels, int32 timingMode, float64 rate,
                                      uInt64 sampsPerChan);
VQFRAME_API int32 vqsimStoreGlobalChannel(const char* name);
VQFRAME_API void vqsimClearSavedConfigurations(void);

/* ---- vqframeu.dll: devices and channels ----
   Dev1: multifunction (Dev1/ai0:15, Dev1/ao0:1, Dev1/port0:2 with line0:7,
   Dev1/ctr0:3, terminals /Dev1/PFI0:15, /Dev1/20MHzTimebase,
   /Dev1/100kHzTimebase, built-in temperature sensor Dev1/_internalTemp).
   Dev2: sensor-input module with TEDS-capable inputs Dev2/ai0:3. Their
   ranges, rates and limits: the device facts (platform/vqframeu/devices/device_facts.h). */
typedef struct vqsimChannelInfo {
    char name[256];
    char physicalChannels[512]; /* canonical names joined with "," */
    char creator[64];           /* the creation function, "MAPICreateAIVoltageChan" */
    char measurement[64];
    char tedsSensor[128];       /* the TEDS data it was made from, TEDS creators only */
    int32 ioKind;               /* VQSIM_IO_... */
    int32 physicalCount;
    int32 argCount;
} vqsimChannelInfo;
#define VQSIM_IO_AI 1
#define VQSIM_IO_AO 2
#define VQSIM_IO_DI 3
#define VQSIM_IO_DO 4
#define VQSIM_IO_CI 5
#define VQSIM_IO_CO 6

/* One argument of the creation function as the framework received it. */
typedef struct vqsimChannelArg {
    char name[64];
    int32 type;          /* VQSIM_ARG_... */
    uInt32 attributeID;  /* the channel property it sets, 0 when none */
    float64 f64;         /* VQSIM_ARG_F64 */
    int64 i64;           /* VQSIM_ARG_U32, _I32, _ENUM */
    char text[256];      /* VQSIM_ARG_STRING, _TERMINAL */
    int32 count;         /* VQSIM_ARG_F64_VECTOR, _I32_VECTOR: elements, the first 16 in values;
                            VQSIM_ARG_STRING_VECTOR: entries, joined with "," in text */
    float64 values[16];
    uInt64 u64;          /* VQSIM_ARG_U64; VQSIM_ARG_TIME: the fraction (i64: the seconds) */
} vqsimChannelArg;
#define VQSIM_ARG_F64 1
#define VQSIM_ARG_U32 2
#define VQSIM_ARG_I32 3
#define VQSIM_ARG_ENUM 4
#define VQSIM_ARG_STRING 5
#define VQSIM_ARG_F64_VECTOR 6
#define VQSIM_ARG_I32_VECTOR 7
#define VQSIM_ARG_TERMINAL 8
#define VQSIM_ARG_U64 9
#define VQSIM_ARG_TIME 10
#define VQSIM_ARG_STRING_VECTOR 11

/* The number of channels of a task, or the invalid-task code. */
VQFRAME_API int32 vqsimTaskChannelCount(void* task);
/* Channel index (task order) of a task; 0, or a framework code. */
VQFRAME_API int32 vqsimTaskChannelInfo(void* task, int32 index, vqsimChannelInfo* out);
/* An argument of a channel by its position in the creation function (after
   the task, physical channel and name) or by its name; 0, or a framework code. */
VQFRAME_API int32 vqsimTaskChannelArgAt(void* task, int32 index, int32 argIndex, vqsimChannelArg* out);
VQFRAME_API int32 vqsimTaskChannelArg(void* task, int32 index, const char* argName, vqsimChannelArg* out);
/* The channels of one kind (1 analog, 2 digital, 3 counter) that the task's
   reader (writer 0) or writer (writer 1) counts; -1 when the task has none. */
VQFRAME_API int32 vqsimTaskSideChannels(void* task, int32 writer, int32 channelKind);
/* ---- vqframeu.dll: timing and triggers ----
   A task's sample timing, start trigger and reference trigger, each as the
   last configuration function stored it. */
#define VQSIM_GROUP_SAMPLE_TIMING 0
#define VQSIM_GROUP_START_TRIGGER 1
#define VQSIM_GROUP_REF_TRIGGER 2
typedef struct vqsimTimingInfo {
    char function[64];   /* the framework function that configured the group; "" before any */
    int32 type;          /* the timing or trigger type (Orvel_Val_SampClk, Orvel_Val_DigEdge, ...); before any
                            configuration Orvel_Val_OnDemand (sample timing) or Orvel_Val_None (triggers) */
    int32 argCount;      /* the stored arguments, read with vqsimTaskTimingArg */
    int32 mode;          /* the task's acquisition timing: VQSIM_TIMING_... */
    float64 rate;
    uInt64 sampsPerChan;
} vqsimTimingInfo;
/* 0, the invalid-task code, or -1 for an unknown group. */
VQFRAME_API int32 vqsimTaskTimingInfo(void* task, int32 group, vqsimTimingInfo* out);
/* A stored argument of a group by its name; 0, the invalid-task code, or -1. */
VQFRAME_API int32 vqsimTaskTimingArg(void* task, int32 group, const char* argName, vqsimChannelArg* out);

/* Stores TEDS data (a sensor description) for a TEDS-capable physical
   channel, which the TEDS creators need, as configuring it from a TEDS file
   would; 0, or a framework code. vqsimClearTEDS clears every channel's. */
VQFRAME_API int32 vqsimStoreTEDS(const char* physicalChannel, const char* sensor);
VQFRAME_API void vqsimClearTEDS(void);
}

extern "C" {
/* ---- vqframeu.dll: configuration store ----
   Points the store at a directory (ANSI code page; created on the first
   save); NULL or "" goes back to the environment's: VQFRAME_CONFIG_DIR, else
   %APPDATA%\VqFrame. Returns 0 or a framework code. */
VQFRAME_API int32 vqsimConfigStoreSetDirectory(const char* directory);
/* Copies the path of the store's file (cut to size - 1); 0, or a framework code. */
VQFRAME_API int32 vqsimConfigStorePath(char* buffer, uInt32 size);
/* Empties the store: deletes its file, lets a lock held by
   vqsimConfigStoreHoldLock go, and puts the lock wait and failed writes back. */
VQFRAME_API void vqsimConfigStoreReset(void);
/* The next count writes of the store stop half way through writing the new
   file, as a program that ends there would (its temporary file is left
   behind), and fail with kVQFrameErrorConfigStoreAccess; 0 ends it. */
VQFRAME_API void vqsimConfigStoreFailWrites(int32 count);
/* How long a call waits for the store lock of its folder before it fails
   with kVQFrameErrorConfigStoreBusy, in ms (10,000 until set, and after
   vqsimConfigStoreReset; never without bound). */
VQFRAME_API void vqsimConfigStoreLockWait(uInt32 milliseconds);
/* 1: a thread of this process takes the store lock of the store's folder and
   holds it, as a program stopped while holding it would; 0 lets it go (so
   does vqsimConfigStoreReset). 0, or the code of a lock that could not be
   taken. */
VQFRAME_API int32 vqsimConfigStoreHoldLock(int32 hold);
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

/* ---- vqframeu.dll and VqTapLog.dll: capture ---- */
extern "C" {
/* Switches capture on (non-zero) or off for tests: the framework's capture
   switch, and the capture library's keeping of calls (vqsimTapKeepCalls).
   Capture is also on for the whole process when VQTAP_LOG names a file;
   switching off does not change that. Only calls opened while this switch is
   on are kept for reading back (a call that is only traced to the VQTAP_LOG
   file is forgotten when it ends). */
VQFRAME_API void vqsimTapSetCapture(int32 on);
/* The capture library's part of the switch: keeps the calls opened from now
   on for reading back (non-zero), or stops keeping them. */
VQTAPLOG_API void vqsimTapKeepCalls(int32 on);
/* Number of calls kept (opened with VqTapGetCookie while the switch was on)
   since the last clear. */
VQTAPLOG_API int32 vqsimTapCallCount(void);
/* Forgets every kept call. Records of kept calls still open are then dropped. */
VQTAPLOG_API void vqsimTapClear(void);

/* One captured call. */
typedef struct vqsimTapCall {
    uInt64 cookie;
    char functionName[256];  /* cut to 255 characters */
    int32 recordCount;       /* parameter, return and function-return records, in arrival order */
    int32 endParamsCount;    /* the count given to VqTapEndParams, -1 before it */
    int32 endReturnsCount;   /* the count given to VqTapEndReturns, -1 before it */
} vqsimTapCall;

/* The kinds of record. */
#define VQSIM_TAP_PARAM 0
#define VQSIM_TAP_RETURN 1
#define VQSIM_TAP_FUNC_RETURN 2

/* One record with all its fields. */
typedef struct vqsimTapRecord {
    int32 kind;            /* VQSIM_TAP_PARAM, VQSIM_TAP_RETURN or VQSIM_TAP_FUNC_RETURN */
    uInt32 index;
    uInt64 dataAddress;    /* the data pointer as given */
    uInt32 elementSize;
    uInt64 totalSize;
    char name[128];        /* cut to 127 characters; empty for a NULL name */
    int32 typeCode;
    int32 successFlag;     /* function-return records only, else 0 */
    int32 bytesKept;       /* 1 when all totalSize bytes were copied, 0 when data was NULL or too large */
} vqsimTapRecord;

/* Fills *call for the call at index (0 = oldest); returns 0, or -1 for a bad index. */
VQTAPLOG_API int32 vqsimTapGetCall(int32 call, vqsimTapCall* out);
/* Fills *out for a record of a call and copies up to bytesSize of its bytes to
   bytes (may be NULL); returns 0, or -1 for a bad index. */
VQTAPLOG_API int32 vqsimTapGetRecord(int32 call, int32 record, vqsimTapRecord* out, void* bytes, uInt64 bytesSize);
/* Runs a fresh copy of the trace's clock on given readings instead of the
   processor's counter and the system's time of day (each list in the order
   the clock reads it) and fills times with what it hands out at timeCount
   calls (100 ns since 1601); returns 0, or -1 when the readings run out first
   or an argument is bad. */
VQTAPLOG_API int32 vqsimTapClockTimes(const uInt64* counters, int32 counterCount, const uInt64* systemTimes,
                                      int32 systemCount, uInt64* times, int32 timeCount);
}

/* ---- vqframeu.dll: task and device operations, watchdog tasks ----
   Switch1: a switch device with channels ch0:7 and the common com0, for scan
   lists ("Switch1/ch0->com0; Switch1/ch1->com0"). The time of a task's clock
   reading 0 is 2020-01-01 00:00:00 UTC for the timestamps. */
extern "C" {
/* What the operations stored for a task. */
typedef struct vqsimTaskOperations {
    int32 exportedSignal;        /* the last signal exported, 0 when none */
    char exportedTerminal[256];
    int32 exportCount;
    int32 softwareTriggerCount;
    int32 lastSoftwareTrigger;
    int32 loggingMode;           /* Orvel_Val_Off until logging is configured */
    int32 loggingOperation;
    char loggingFilePath[512];   /* the current logging file */
    char loggingGroupName[256];
    int32 newFileCount;          /* files started with MAPIStartNewFile */
    int32 hasWaitInterface;      /* 1 once the sample-clock wait interface is made */
    int32 scanListConnections;   /* a switch scan list task: its connections, else -1 */
    int32 isWatchdog;
} vqsimTaskOperations;
/* 0, or a framework code (the invalid-task code for a handle that names no task). */
VQFRAME_API int32 vqsimTaskOperationsGet(void* task, vqsimTaskOperations* out);
/* Resets (selfTest 0) or self-tests (1) of a device since the process started,
   or the unknown-device code. */
VQFRAME_API int32 vqsimDeviceOperationCount(const char* device, int32 selfTest);

/* ---- Device services: routes, the switch, network devices, power-up
   states, chassis synchronisation ---- */
/* The routes made between terminals outside any task; forgets them all. */
VQFRAME_API int32 vqsimRouteCount(void);
VQFRAME_API void vqsimRoutesClear(void);
/* A network device's reservation: 0 none, 1 this process, 2 another holder,
   -1 no such device. */
VQFRAME_API int32 vqsimNetworkDeviceReservation(const char* name);
/* Lets another holder reserve an added network device; 0 or a framework code. */
VQFRAME_API int32 vqsimNetworkDeviceReserveElsewhere(const char* name);
VQFRAME_API void vqsimNetworkDevicesClear(void);
/* The level an output drove at the device's last reset ("Dev1/port0/line0":
   a tLevel member; "Dev1/ao0": the analog level); 0 or a framework code:
   -200480 for a name that no reset drove (before the first reset, every
   name). Like every test-control call it returns its code alone, with no
   report to list names in. */
VQFRAME_API int32 vqsimDeviceOutputLevel(const char* physicalChannel, float64* level);
VQFRAME_API void vqsimPowerUpStatesClear(void);
/* Chassis Chassis1 to Chassis3 with ports Sync0 to Sync3: lays (laid 1) or
   pulls (0) a cable between two ports; 0 or a framework code. */
VQFRAME_API int32 vqsimTrelmSyncCable(const char* portA, const char* portB, int32 laid);
/* The synchronisation sessions open now, and the connections configured. */
VQFRAME_API int32 vqsimTrelmSyncOpenSessions(void);
VQFRAME_API int32 vqsimTrelmSyncConfiguredCount(void);

/* A watchdog task as the framework holds it: timeout and expired are its
   device's task-level attributes (0x21A9, 0x21A8), the entries its line
   attributes. expired is worked out from the task's clock when read: it
   latches once the running task went timeout seconds without a reset, until
   the expiration is cleared. */
typedef struct vqsimWatchdogInfo {
    char device[64];
    float64 timeout;
    int32 expired;
    int32 entryCount;
} vqsimWatchdogInfo;
/* One expiration state: for each line attribute set of the task, in the
   order its line was first named (by a configuration or a line accessor),
   the digital, analog and counter states that hold a set value (a reset one
   is gone). */
typedef struct vqsimWatchdogEntry {
    char channel[256];   /* canonical physical channel, "Dev1/port0/line0" */
    int32 ioKind;        /* VQSIM_IO_DO, VQSIM_IO_AO or VQSIM_IO_CO */
    float64 state;       /* the level, analog value or counter state */
    int32 outputType;    /* analog outputs: the output type, else 0 */
} vqsimWatchdogEntry;
/* 0, or a framework code (also for a task that is not a watchdog task). */
VQFRAME_API int32 vqsimWatchdogGetInfo(void* task, vqsimWatchdogInfo* out);
VQFRAME_API int32 vqsimWatchdogGetEntry(void* task, int32 index, vqsimWatchdogEntry* out);
}

/* ---- vqframeu.dll: custom scales ---- */
extern "C" {
/* One scale of the framework's scale store, as test control reads it back. */
typedef struct vqsimScale {
    int32 type;            /* the scale type: Orvel_Val_Linear, _MapRanges, _Polynomial or _Table */
    char name[256];        /* as stored, in the ANSI code page, cut to 255 characters */
    char scaledUnits[256]; /* likewise */
    int32 preScaledUnits;
    float64 values[4];     /* linear: slope, yIntercept; map: prescaledMin, prescaledMax, scaledMin, scaledMax */
    uInt32 firstCount;     /* polynomial: forward coefficients; table: pre-scaled values */
    uInt32 secondCount;    /* polynomial: reverse coefficients; table: scaled values */
} vqsimScale;

/* Number of scales in the store. */
VQFRAME_API int32 vqsimScaleCount(void);
/* Fills *out for the scale of that name (compared case-insensitively) and
   copies up to firstSize and secondSize of its arrays (either may be NULL);
   returns 0, or -1 when no scale has that name. */
VQFRAME_API int32 vqsimGetScale(const char* name, vqsimScale* out, float64* first, uInt32 firstSize, float64* second,
                                uInt32 secondSize);
/* Empties the store. */
VQFRAME_API void vqsimClearScales(void);
}

/* ---- vqframeu.dll: events ---- */
extern "C" {
/* Fires the task's registered signal event count times, from the framework's
   firing thread. Returns 0, the invalid-task code, or the unknown-event code
   when the task has no signal event. */
VQFRAME_API int32 vqsimFireSignalEvent(void* task, uInt64 count);
/* The next done event of the task carries code (an error or a warning). */
VQFRAME_API int32 vqsimInjectDoneStatus(void* task, int32 code);
/* Waits until the firing thread has fired everything queued so far (a clock
   step, a start or a fire hook queues its events before it returns). Returns
   0, or an error when called on the firing thread or after a minute. */
VQFRAME_API int32 vqsimEventsFlush(void);
/* Event registrations the framework holds, over all tasks. */
VQFRAME_API int32 vqsimEventRegistrationCount(void);
}

/* ---- vqframeu.dll: acquisition ----
   A running task has acquired floor((clock - start) x rate) samples per
   channel (a finite task at most its samples per channel; a task without a
   sample clock has every sample at once); reads take them in order, and each
   start begins again at sample 0. Sample j of analog input channel ai<n> of a
   device (n its number on the device, whatever its place in the task; a
   built-in temperature sensor counts as number VQSIM_TEMP_SENSOR_SIGNAL) is
   the raw code vqsimRawCode(n, j), scaled over the channel's
   range (its minimum to its maximum in force: those of its creation or set
   since, -10 to 10 without one); an analog input with a custom scale
   measures vqsimAnalogSample(-10, 10, c, j) and reads what the scale, as it
   is at the read, makes of it. Waveform
   start times: manual clock reading 0 is 2000-01-01 00:00:00 UTC, that is
   VQSIM_MANUAL_CLOCK_EPOCH seconds after 1904-01-01 00:00:00 UTC. */
#define VQSIM_MANUAL_CLOCK_EPOCH 3029529600LL
#define VQSIM_TEMP_SENSOR_SIGNAL 31u
inline int16 vqsimRawCode(uInt32 channel, uInt64 sample) {
    return int16(uInt16(4096u * (channel + 1u) + 7u * sample));
}
inline float64 vqsimAnalogSample(float64 minVal, float64 maxVal, uInt32 channel, uInt64 sample) {
    const float64 gain = (maxVal - minVal) / 65535.0;
    return minVal + gain * float64(int32(vqsimRawCode(channel, sample)) + 32768);
}
extern "C" {
/* The register width in bits (128, 256 or 512) that the reads made from
   now on write the waveform's values and codes with, or 0: the widest the
   processor has, as in a new process. Returns 0, or -1 (nothing changed)
   for another width or one the processor lacks. */
VQFRAME_API int32 vqsimSampleRegisterBits(uInt32 bits);
}

/* ---- vqframeu.dll: channel attributes ----
   A channel's attributes are addressed by the channel's index in task order
   and the attribute identifier. Each function returns 0, or a framework code
   (invalid task, channel not in the task, attribute not supported). */
extern "C" {
/* One value of an attribute: numbers (also a time: integer = seconds,
   unsignedInteger = fraction), text (strings; a string list joined by ","),
   or count elements (vectors, the first 16 in values; a string list's count). */
typedef struct vqsimAttributeValue {
    float64 number;
    int64 integer;
    uInt64 unsignedInteger;
    char text[256];
    int32 count;
    float64 values[16];
} vqsimAttributeValue;
/* Attribute kinds of vqsimAttributeInfo.kind; VQSIM_ATTR_OBSERVABLE is added
   for an observable class, 0 means the attribute object was removed. */
#define VQSIM_ATTR_U32 1
#define VQSIM_ATTR_I32 2
#define VQSIM_ATTR_I64 3
#define VQSIM_ATTR_U64 4
#define VQSIM_ATTR_F64 5
#define VQSIM_ATTR_STRING 6
#define VQSIM_ATTR_SCALE_NAME 7
#define VQSIM_ATTR_CHANNEL_NAME 8
#define VQSIM_ATTR_STRING_LIST 9
#define VQSIM_ATTR_F64_VECTOR 10
#define VQSIM_ATTR_I32_VECTOR 11
#define VQSIM_ATTR_TIME 12
#define VQSIM_ATTR_OBSERVABLE 0x100
typedef struct vqsimAttributeInfo {
    int32 kind;
    int32 state;          /* 0 default, 1 set, 3 new */
    int32 auxiliaryFlag;
    int32 locked;         /* the channel (the attribute's owner) is locked */
    vqsimAttributeValue defaultValue;
    vqsimAttributeValue requestedValue;
    vqsimAttributeValue coercedValue;
    int32 coercerCalls;   /* calls of the strategies test control gave it */
    int32 commitCalls;
    int32 retrievalCalls;
    int32 observerCalls;
} vqsimAttributeInfo;
VQFRAME_API int32 vqsimChannelAttributeInfo(void* task, int32 channel, uInt32 id, vqsimAttributeInfo* out);
/* Committal strategy (on = 0 removes it): each commit raises code when it is
   not 0 and returns result (0 after an error). */
VQFRAME_API int32 vqsimChannelAttributeSetCommittalStrategy(void* task, int32 channel, uInt32 id, int32 on,
                                                           uInt32 result, int32 code);
/* Retrieval strategy (on = 0 removes it): each retrieval raises code when not 0. */
VQFRAME_API int32 vqsimChannelAttributeSetRetrievalStrategy(void* task, int32 channel, uInt32 id, int32 on,
                                                           int32 code);
/* Coercer (on = 0 removes it): a number above limit becomes limit; with code
   not 0 it refuses every value with code instead. */
VQFRAME_API int32 vqsimChannelAttributeSetCoercer(void* task, int32 channel, uInt32 id, int32 on, float64 limit,
                                                 int32 code);
/* Observer of an observable attribute (on = 0 removes it): refuses every
   change with code when not 0. Not supported for a plain attribute. */
VQFRAME_API int32 vqsimChannelAttributeSetObserver(void* task, int32 channel, uInt32 id, int32 on, int32 code);
/* Sets the state and auxiliary flag. */
VQFRAME_API int32 vqsimChannelAttributeSetFlags(void* task, int32 channel, uInt32 id, uInt32 state,
                                               uInt32 auxiliaryFlag);
/* Replaces the attribute with one of the wrong class (uInt32 for an int32
   attribute, int32 for any other), or removes the object (the channel's
   entry in attribute lists is then NULL). */
VQFRAME_API int32 vqsimChannelAttributeReplaceWithWrongClass(void* task, int32 channel, uInt32 id);
VQFRAME_API int32 vqsimChannelAttributeRemove(void* task, int32 channel, uInt32 id);
/* Locks (locked != 0) or unlocks a channel: the owner of its attributes. */
VQFRAME_API int32 vqsimChannelLock(void* task, int32 channel, int32 locked);
/* The next channel attribute list comes back empty without an error. */
VQFRAME_API void vqsimAttributeListEmptyOnce(void);
/* Attribute transactions begun and not yet ended, over every task. */
VQFRAME_API int32 vqsimOpenAttributeTransactions(void);
/* 1 when the task's attributes were verified since they were last marked not
   verified, else 0; the number of those marks. */
VQFRAME_API int32 vqsimTaskAttributesVerified(void* task);
VQFRAME_API int32 vqsimTaskNotVerifiedMarks(void* task);

/* ---- Attribute objects beyond channels ----
   The channel argument of the vqsimChannelAttribute... and vqsimChannelLock
   functions ("where") may also name a task's timing object n (one per device
   of the task, in order of first use), its task-level attribute set of
   device n, the attribute set of the n-th line asked for by a line
   attribute list or a watchdog's expiration states, or its reader's or writer's attributes (made when the
   task first has a reader or writer, and kept). */
#define VQSIM_TIMING_OBJECT(n) (0x10000 + (n))
#define VQSIM_DEVICE_OBJECT(n) (0x20000 + (n))
#define VQSIM_LINE_OBJECT(n) (0x30000 + (n))
#define VQSIM_READER_OBJECT 0x40000
#define VQSIM_WRITER_OBJECT 0x50000
/* The number of the task's timing objects; sets whether timing object index
   is a trigger master and a clock master (the first is both, the others
   clock masters only). */
VQFRAME_API int32 vqsimTaskTimingObjectCount(void* task);
VQFRAME_API int32 vqsimTaskTimingObjectMasters(void* task, int32 index, int32 triggerMaster, int32 clockMaster);
/* Stores number (numbers, a one-element vector) or text (strings; a string
   list separated by ",") as the requested and coerced value, state set. */
VQFRAME_API int32 vqsimAttributeSetValue(void* task, int32 where, uInt32 id, float64 number, const char* text);
/* Adds an attribute of a VQSIM_ATTR_ kind (VQSIM_ATTR_OBSERVABLE added for
   the observable class) holding the kind's empty value, also in place of one
   that vqsimChannelAttributeRemove removed (so as to change its class). */
VQFRAME_API int32 vqsimAttributeAdd(void* task, int32 where, uInt32 id, int32 kind);
/* Stores number or text as the attribute's default value only (its state and
   values stay as they are). */
VQFRAME_API int32 vqsimAttributeSetDefault(void* task, int32 where, uInt32 id, float64 number, const char* text);
/* Gives an int32, uInt32, uInt64, float64 or string attribute a range object:
   mode 1 a range that describes itself (report items 43 the identifier, and
   60 and 61 the minimum and maximum as text, or 19 the accepted text of a
   string), mode 2 a range of the older kind that cannot describe itself, mode
   0 none. */
VQFRAME_API int32 vqsimAttributeSetRange(void* task, int32 where, uInt32 id, int32 mode, float64 minimum,
                                         float64 maximum, const char* accepted);
}

/* The README's table of the simulated devices and what their inputs read,
   written from the device facts (Markdown, UTF-8); copies up to size - 1
   bytes and a NUL, and returns the bytes the text needs with its NUL. */
extern "C" VQFRAME_API int32 vqsimDeviceFactsText(char* buffer, int32 size);
/* What the device facts say of device property id of a device (a network
   device added has the facts of every network device): -1 when they say
   nothing of it (the property row's default stands), -2 when the device
   lacks the capability, else the number of values, up to size of them in
   values (a scalar one; a list its elements; a name list its names, joined
   with ", " in text, as a text property's text, up to textSize - 1 bytes).
   The unknown-device code for a name that names no device. */
extern "C" VQFRAME_API int32 vqsimDeviceFact(const char* device, uInt32 id, float64* values, int32 size, char* text,
                                            int32 textSize);

/* ---- vqframeu.dll: digital and counter input ----
   Every line of port<p> of a device carries one bit of the port's signal
   vqsimDigitalValue(p, j, 32) (line k bit k), whatever the task. Sample j of
   a digital channel whose first line is line k of port p, of `lines` lines (1
   for a line channel), is vqsimDigitalChannelValue(p, k, j, lines); the uInt8
   and uInt16 reads take its low bits, the line read one byte per line (bit i
   of the value in byte i, 0 in the bytes beyond the channel's lines, as wide
   as the widest digital channel). Counter channel ctr<n> gives the count
   below, the float64 value and the three pulse pairs below with channel n. A
   raw read gives each scan as one 16-bit code per channel of the reader in
   task order: the analog raw code, the low 16 bits of the port value or of the
   count. */
inline uInt32 vqsimDigitalValue(uInt32 channel, uInt64 sample, uInt32 lines) {
    const uInt32 value = 37u * (channel + 1u) + 11u * uInt32(sample);
    return lines >= 32 ? value : value & ((1u << lines) - 1u);
}
inline uInt32 vqsimDigitalChannelValue(uInt32 port, uInt32 firstLine, uInt64 sample, uInt32 lines) {
    const uInt32 value = firstLine >= 32 ? 0u : vqsimDigitalValue(port, sample, 32) >> firstLine;
    return lines >= 32 ? value : value & ((1u << lines) - 1u);
}
/* A counter input counts the edges of its input, VQSIM_COUNTER_INPUT_EDGE_RATE
   a second from the start of its run, from its initial count in its count
   direction (down non-zero), modulo 2^32, the size of the simulated counters:
   vqsimCounterCount is the count after edges edges. Sample j of a task whose
   sample clock runs at rate r is taken after vqsimCounterEdges(j, r) edges
   (those of the first j / r seconds); a task without a sample clock reads the
   count at the moment of the read, the one CICount reports then. A float64
   read of an edge-counting channel gives the same count; of another counter
   input (frequency, period, ...) vqsimCounterValue of its channel n. */
#define VQSIM_COUNTER_INPUT_EDGE_RATE 1000.0
inline uInt64 vqsimCounterEdges(uInt64 sample, float64 rate) {
    const float64 edges = float64(sample) / rate * VQSIM_COUNTER_INPUT_EDGE_RATE;
    return edges > 0.0 ? uInt64(edges + 1e-9) : 0u;
}
inline uInt32 vqsimCounterCount(uInt32 initial, int32 down, uInt64 edges) {
    return down ? initial - uInt32(edges) : initial + uInt32(edges);
}
inline float64 vqsimCounterValue(uInt32 channel, uInt64 sample) {
    return 1000.0 * (channel + 1u) + 0.25 * float64(sample);
}
inline float64 vqsimPulseFrequency(uInt32 channel, uInt64 sample) { return 100.0 * (channel + 1u) + float64(sample); }
inline float64 vqsimPulseDutyCycle(uInt32 channel, uInt64 sample) {
    return 0.0625 * (channel + 1u) + 0.001953125 * float64(sample % 16u);
}
inline float64 vqsimPulseHighTime(uInt32 channel, uInt64 sample) { return 0.5 * (channel + 1u) + 0.125 * float64(sample); }
inline float64 vqsimPulseLowTime(uInt32 channel, uInt64 sample) { return 0.25 * (channel + 1u) + 0.0625 * float64(sample); }
inline uInt32 vqsimPulseHighTicks(uInt32 channel, uInt64 sample) { return 100u * (channel + 1u) + uInt32(sample); }
inline uInt32 vqsimPulseLowTicks(uInt32 channel, uInt64 sample) { return 50u * (channel + 1u) + 2u * uInt32(sample); }
/* The read-backs of a counter channel of a running task, worked out from the
   seconds its clock ran since the start (a held clock holds them too; a
   stopped task reads 0, not done, the idle state):
   - a counter output starts its pulses after its initial delay: each pulse is
     its high time (a frequency: the duty cycle of the period; ticks: of the
     counter timebase) in the state opposite the idle state, then its low time
     in the idle state. COCount counts the pulses ended; a finite task makes
     its samples per channel pulses, an on-demand task one, and then its
     COPulseDone is 1.
   - a counter input's CICount is its count (vqsimCounterCount) after the
     edges of the seconds its clock ran; CITCReached is 1 once the count passed
     its terminal count (the largest count upwards, 0 downwards). */

/* ---- vqframeu.dll: generation ----
   A task's writer takes samples through each output channel's scaler into
   the task's output record: per output channel (in task order, counted per
   kind) every sample in the order taken, as the element type of the write's
   data format read it (float64 in number; integers, sign-extended for the
   signed formats, in integer; a digital-lines sample as the mask of its lines,
   line i in bit i). Raw writes keep their bytes unchanged. Without a buffer
   limit every write is taken at once; with one, a task with a sample clock
   holds at most that many samples per channel not yet generated (a running
   task generates floor((clock - start) x rate) of them, a finite one at most
   its samples per channel), and a write waits for room on the task's clock up
   to the write timeout. */
extern "C" {
typedef struct vqsimOutputSample {
    int32 format;      /* the scaled data format of the write */
    int64 integer;
    float64 number;
} vqsimOutputSample;
typedef struct vqsimWriterInfo {
    uInt64 samplesWritten;  /* per channel, over every write and raw write */
    uInt64 writeCalls;      /* writes and raw writes that reached the writer without an error status */
    int32 lastFormat;       /* the data format of the last write (0 before any, and after a raw write) */
    int32 lastChannelKind;
    int64 lastCount;        /* the count the last write was given */
    uInt32 lastDistance;    /* the byte distance between samples the last write's strategy gave channel 0 */
} vqsimWriterInfo;
/* Each returns 0, the invalid-task code, or -1 when the task has no writer. */
VQFRAME_API int32 vqsimWriterGetInfo(void* task, vqsimWriterInfo* out);
/* Copies up to size samples of output channel index of the kind; returns the
   samples the record holds, the invalid-task code, or -1 (no writer, no such channel). */
VQFRAME_API int32 vqsimWriterOutput(void* task, int32 channelKind, int32 index, vqsimOutputSample* out, int32 size);
/* Counter output channels record their pulses apart, each pair in the
   functions' order (frequency then duty cycle, high then low). Copies up to
   size pulses of counter output channel index; returns the pulses the record
   holds, the invalid-task code, or -1 (no writer, no such channel). */
typedef struct vqsimOutputPulse {
    int32 format;                    /* the pair's scaled data format: 8, 9 or 10 */
    float64 first, second;           /* frequency and duty cycle, or high and low time */
    uInt32 firstTicks, secondTicks;  /* high and low ticks */
} vqsimOutputPulse;
VQFRAME_API int32 vqsimWriterPulses(void* task, int32 index, vqsimOutputPulse* out, int32 size);
/* The level an analog or digital output channel drives now. While its task
   runs: the last sample of the run generated so far; before the run's first,
   a digital channel drives its start state (DOLineStatesStartState) and an
   analog channel its idle level; while the pause trigger holds the run, a
   digital channel drives its paused state (DOLineStatesPausedState). Outside a run (never started, stopped,
   aborted, or a finite run that generated all its samples): a digital channel
   drives its done state (DOLineStatesDoneState) once a run ended, its lines
   tristated before any; an analog channel its idle behaviour
   (AOIdleOutputBehavior): 0 for ZeroVolts, nothing for HighImpedance, the last
   level of the run for MaintainExistingValue (0 before any). NoChange keeps
   the level the lines had. Raw writes do not change a level. Returns 0, the
   invalid-task code, or -1 (no writer, no such channel, a counter kind). */
typedef struct vqsimOutputLevel {
    int32 driven;   /* 0: high impedance (tristated lines); 1: value is driven */
    float64 value;  /* the sample as vqsimWriterOutput holds it (number, or integer: a lines mask, line i in bit i) */
} vqsimOutputLevel;
VQFRAME_API int32 vqsimWriterLevel(void* task, int32 channelKind, int32 index, vqsimOutputLevel* out);
/* Copies up to size raw bytes written; returns the bytes held (or a code as above). */
VQFRAME_API int32 vqsimWriterRawBytes(void* task, void* out, int32 size);
/* Empties the output record and the counts of vqsimWriterGetInfo. */
VQFRAME_API int32 vqsimWriterClearOutput(void* task);
/* Samples per channel the output buffer holds (0: no limit, the default). */
VQFRAME_API int32 vqsimWriterSetBufferLimit(void* task, uInt64 sampsPerChan);

/* The write attributes: the writer's timeout (0x1461) and the task's
   auto-start flag (VQSIM_WRITE_AUTO_START). Modes: NORMAL (the timeout with
   its committal strategy; the auto-start flag without one), MISSING (the
   writer answers NULL; the task has no auto-start attribute), WRONG_CLASS
   (timeout only: an attribute of another class), LOCKED (auto-start only: its
   owner refuses sets, no committal strategy), COMMITTAL (auto-start only: a
   committal strategy that raises code when it is not 0). The auto-start
   attribute exists also for a task without a writer. */
#define VQSIM_WRITE_AUTO_START 0u
#define VQSIM_WRITE_ATTR_NORMAL 0
#define VQSIM_WRITE_ATTR_MISSING 1
#define VQSIM_WRITE_ATTR_WRONG_CLASS 2
#define VQSIM_WRITE_ATTR_LOCKED 3
#define VQSIM_WRITE_ATTR_COMMITTAL 4
typedef struct vqsimWriteAttribute {
    float64 value;
    float64 coercedValue;
    int32 state;
    uInt32 commits;  /* committal strategy runs */
} vqsimWriteAttribute;
/* 0, the invalid-task code, or -1 (no writer for the timeout, unknown attribute or mode). */
VQFRAME_API int32 vqsimWriteAttributeMode(void* task, uInt32 attribute, int32 mode, int32 code);
VQFRAME_API int32 vqsimWriteAttributeGet(void* task, uInt32 attribute, vqsimWriteAttribute* out);
}

/* ---- vqframeu.dll: device capabilities ----
   Every device and physical channel carries the capabilities that the
   property tables give it, at their defaults; one that lacks a capability
   answers -200452. Each returns 0, or the framework's code for a name that
   names nothing or lacks the capability. */
extern "C" {
/* Holds the capability as a uInt64 value (a uInt32 holder then gets -89000). */
VQFRAME_API int32 vqsimCapabilityHoldU64(const char* name, uInt32 id, uInt64 value);
/* Holds the capability as the list of count int32 values. */
VQFRAME_API int32 vqsimCapabilityHoldI32List(const char* name, uInt32 id, const int32* values, int32 count);
/* Every get, set and reset of the capability fails with code (0 stops it). */
VQFRAME_API int32 vqsimCapabilityFail(const char* name, uInt32 id, int32 code);
/* Every capability back to its default, without failures. */
VQFRAME_API void vqsimCapabilitiesReset(void);
}

/* ---- vqframeu.dll: calibration ----
   Every device of the catalogue (Dev1, Dev2) can be calibrated. Each starts
   with an empty calibration password (test control or
   OrvelChangeExtCalPassword gives it one), its last self-calibration at
   VQSIM_CAL_FIRST_SELF_CAL and its last external calibration at
   VQSIM_CAL_FIRST_EXT_CAL (seconds since 1904-01-01 00:00:00 UTC), and no
   open session. A calibration is dated by the calibration clock: the system
   time, or a manual reading set by test control; its temperature is the
   device's temperature (its CalDevTemp property). */
#define VQSIM_CAL_FIRST_SELF_CAL 3792124800LL /* 2024-03-01 08:00 UTC */
#define VQSIM_CAL_FIRST_EXT_CAL 3777633000LL  /* 2023-09-15 14:30 UTC */
/* The text recorded for every password argument of a calibration call. */
#define VQSIM_CAL_PASSWORD_MASK "********"
extern "C" {
typedef struct vqsimCalDevice {
    int32 supported;
    uInt32 session;            /* the handle of the open session, 0 when none */
    int32 sessionAdjustments;  /* adjustments made in the open session */
    int64 selfCalSeconds;      /* time of the last self-calibration, seconds since 1904 */
    uInt64 selfCalFraction;
    int64 extCalSeconds;       /* time of the last external calibration */
    uInt64 extCalFraction;
    int32 selfCalibrations;    /* counts since the last vqsimCalReset */
    int32 commits;
    int32 cancels;
    int32 restores;
    int32 passwordChanges;
} vqsimCalDevice;
/* Each returns 0, or the unknown-device code. */
VQFRAME_API int32 vqsimCalDeviceGet(const char* device, vqsimCalDevice* out);
VQFRAME_API int32 vqsimCalDeviceSetPassword(const char* device, const char* password);
VQFRAME_API int32 vqsimCalDeviceSetSupported(const char* device, int32 supported);
/* Sets the time of the last self-calibration (external 0) or external calibration (1). */
VQFRAME_API int32 vqsimCalDeviceSetTime(const char* device, int32 external, int64 seconds, uInt64 fraction);
/* The calibration clock: manual != 0 reads seconds (since 1904) from now on; 0 goes back to the system time. */
VQFRAME_API void vqsimCalClock(int32 manual, int64 seconds);
/* Every device back to its first state (sessions closed, counts, passwords,
   times and calibration temperatures), the clock to the system time, the call record emptied. */
VQFRAME_API void vqsimCalReset(void);
/* Calibration sessions open now, over every device. */
VQFRAME_API int32 vqsimCalOpenSessions(void);

/* The calibration calls the framework received (that did not return early),
   oldest first, with their arguments as received. */
typedef struct vqsimCalCall {
    char operation[64];
    char device[64];         /* the device name (ANSI code page) */
    char password[16];       /* VQSIM_CAL_PASSWORD_MASK when the call takes a password, else "" */
    char newPassword[16];
    char channels[256];      /* the channel string of a task-level calibration or an adjustment */
    char connection[64];     /* the accessory connection of a connect call */
    void* task;
    uInt32 calHandle;
    int32 intCount;
    int64 ints[6];           /* the integer and enumerated arguments, in order */
    int32 numberCount;
    float64 numbers[6];      /* the float64 arguments, in order */
} vqsimCalCall;
VQFRAME_API int32 vqsimCalCallCount(void);
/* 0, or -1 for a bad index. */
VQFRAME_API int32 vqsimCalCallGet(int32 index, vqsimCalCall* out);
/* The adjustment points that every adjustment-point function of a session
   answers (the int32 ones truncated), count of them; none after vqsimCalReset.
   0, or -1 for a negative count or NULL points with a count. */
VQFRAME_API int32 vqsimCalSetAdjustPoints(const float64* points, int32 count);
/* The connections the accessory's connection query answers, one name a line
   ("A\nB"); "" or NULL: none (also after vqsimCalReset). */
VQFRAME_API int32 vqsimCalSetConnections(const char* names);
}

/* The values that the task-level calibrations give channel c (in task order):
   offset nulling the bridge initial voltage (0x17ED) or the thermocouple lead
   offset voltage (0x2FB8), a shunt calibration the gain adjustment (0x193F). */
inline float64 vqsimCalOffset(uInt32 channel) { return 0.0005 * float64(channel + 1u); }
inline float64 vqsimCalGainAdjust(uInt32 channel) { return 1.0 + 0.001 * float64(channel + 1u); }
#define VQSIM_ATTR_BRIDGE_INITIAL_VOLTAGE 0x17EDu
#define VQSIM_ATTR_LEAD_OFFSET_VOLTAGE 0x2FB8u
#define VQSIM_ATTR_SHUNT_GAIN_ADJUST 0x193Fu
/* What the session adjustments write through their output pointers: the
   expected frequency of a timebase setup (a timebase adjustment within 1 Hz of
   it reports completion), the reading and as-found errors of an adjustment
   with error reporting. */
#define VQSIM_CAL_EXPECTED_FREQUENCY 10.0e6
#define VQSIM_CAL_ACTUAL_READING 1.0005
#define VQSIM_CAL_GAIN_ERROR 0.0125
#define VQSIM_CAL_OFFSET_ERROR -0.002
