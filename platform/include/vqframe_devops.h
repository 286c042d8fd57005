// The framework's task and device operations and its watchdog timer tasks:
// signal export, software triggers, device reset and self-test, waits for
// the next sample clock and for valid timestamps, data logging, switch scan
// list tasks, and the creation, configuration and control of watchdog tasks.
//
// Every function takes the status last, returns at once when it already holds
// an error and reports every failure in it. Enumerated arguments are the
// framework's values (nVQATTRDEF100, vqframe_create.h) and are validated here.
#pragma once
#include "vqframe.h"
#include "vqframe_create.h"
#include "vqtime.h"

namespace nVQTASKSVC100 {

// The task's interface for waiting on its next sample clock, made by
// tTask::initializeWaitForNextSampleClockExperttInterface and owned by the task.
class iWaitForNextSampleClockExpert {
public:
    // Waits until the task's next sample clock tick (timeout in seconds of the
    // task's clock, -1 without limit). late becomes 1, and the wait returns at
    // once, when a tick passed since the previous wait returned (the caller
    // missed it); otherwise it stays as given.
    virtual void wait(float64 timeout, uInt32& late, nVQSTATUS100::tStatus2& status) = 0;

protected:
    virtual ~iWaitForNextSampleClockExpert() = default;
};

// ---- Task and device operations ----
// Routes the task's signal (tSignal) to a terminal ("/Dev1/PFI0"; empty: the
// signal's default terminal); not while the task runs.
VQFRAME_API void MAPIExportHWSignalMostSignals(tTask* task, int32 signalID,
                                               const nVQSTRING100::tCaseInsensitiveBasicString& outputTerminal,
                                               nVQSTATUS100::tStatus2& status);
// Sends a software start or reference trigger (tSignal) to a running task.
VQFRAME_API void MAPISendSoftwareTrigger(tTask* task, int32 triggerID, nVQSTATUS100::tStatus2& status);
// Resets or self-tests a device of the catalogue (kVQFrameErrorUnknownDevice).
VQFRAME_API void MAPIDeviceReset(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                 nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIDeviceSelfTest(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                    nVQSTATUS100::tStatus2& status);
// Waits until the event has happened in the task (timeout as above) and
// writes its time; the start, arm-start and first-sample events happen when
// the task starts. The time of clock reading 0 is 2020-01-01 00:00:00 UTC.
VQFRAME_API void MAPIWaitForValidTimestamp(tTask* task, nVQATTRDEF100::tTimestampEvent timestampEvent, float64 timeout,
                                           tMKTimeAbsolute& timestamp, nVQSTATUS100::tStatus2& status);
// Stores the task's logging settings (not while it runs); a mode other than
// Off needs a file path.
VQFRAME_API void MAPIConfigureLogging(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& filePath,
                                      nVQATTRDEF100::tLoggingMode loggingMode,
                                      const nVQSTRING100::tCaseInsensitiveBasicString& groupName,
                                      nVQATTRDEF100::tLoggingOperation operation, nVQSTATUS100::tStatus2& status);
// Continues the task's logging in a new file (logging must be on).
VQFRAME_API void MAPIStartNewFile(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& filePath,
                                  nVQSTATUS100::tStatus2& status);
// Creates a task that runs a switch scan list ("Switch1/ch0->com0; Switch1/ch1->com0")
// and writes its handle; an empty taskName receives the automatic name given.
VQFRAME_API void MAPICreateSwitchScanlist(tTask** taskHandle, nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                          const nVQSTRING100::tCaseInsensitiveBasicString& scanList,
                                          iTaskRegistrar* registrar, nVQSTATUS100::tStatus2& status);

// ---- Watchdog timer tasks ----
// Watchdog control actions of WatchdogControl1620.
enum tWatchdogControlAction : int32 {
    kWatchdogResetTimer = 0,
    kWatchdogClearExpiration = 1,
};

// Creates a watchdog timer task on a device: it expires when it runs for
// timeout seconds (-1: never) without a reset, and then drives each line of
// lines[i] (a list string; empty: none) to states[i]. Writes its handle.
VQFRAME_API void CreateWatchdogTimerTask1620(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                             const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                             iTaskRegistrar* registrar, float64 timeout,
                                             const nVQSTRING100::tWideStringVector& lines,
                                             const nVQSTRING100::tVector<int32>& states,
                                             nVQSTATUS100::tStatus2& status);
// Expiration states of a watchdog task's analog outputs, counter outputs and
// digital lines, one per channel name (not while it runs).
VQFRAME_API void CfgWatchdogAOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                                          const nVQSTRING100::tVector<float64>& expirStates,
                                          const nVQSTRING100::tVector<int32>& outputTypes,
                                          nVQSTATUS100::tStatus2& status);
VQFRAME_API void CfgWatchdogCOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                                          const nVQSTRING100::tVector<int32>& expirStates,
                                          nVQSTATUS100::tStatus2& status);
VQFRAME_API void CfgWatchdogDOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                                          const nVQSTRING100::tVector<int32>& expirStates,
                                          nVQSTATUS100::tStatus2& status);
// Resets the running watchdog's timer or clears its expiration
// (tWatchdogControlAction); reserved is not used.
VQFRAME_API void WatchdogControl1620(tTask* task, int32 action, uInt32 reserved, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
