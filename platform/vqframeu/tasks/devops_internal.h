// Inner working of the task and device operations and the watchdog tasks,
// shared by devops.cpp and watchdog.cpp.
#pragma once
#include "switch_model.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_devops.h"

#include <string>
#include <vector>

namespace nVQTASKSVC100 {

// One expiration state of a watchdog task: what the channel is driven to
// when it expires. The states live in the line attributes of the task; this
// is one on its way there, or as test control reads it back.
struct tWatchdogEntry {
    std::wstring channel;  // canonical physical channel
    int32 ioKind = 0;      // tIoKind: kIoDO, kIoAO or kIoCO
    float64 state = 0.0;   // the level, the analog value or the counter state
    int32 outputType = 0;  // analog outputs: tWatchdogAOExpirState
};

// Brings the has-expired attribute of a watchdog task up to date before it is read.
struct tExpiryRetrieval final : nVQATTR200::iRetrievalStrategy {
    tTask* task = nullptr;
    void retrieve(nVQATTR200::tAttributeBase& attribute, nVQSTATUS100::tStatus2& status) override;
};

// A watchdog task. Its timeout and its expired flag are the task-level
// attributes of its device, its expiration states the line attributes.
struct tWatchdog {
    std::wstring device;
    float64 countdownFrom = 0.0; // clock reading of the last reset or clear
    float64 countdownRun = -1.0; // the start time the reset belongs to; another start restarts the countdown
    tExpiryRetrieval expiry;
};

struct tTaskOperations {
    int32 exportedSignal = 0;
    std::wstring exportedTerminal;
    int32 exportCount = 0;
    int32 softwareTriggerCount = 0;
    int32 lastSoftwareTrigger = 0;
    int32 loggingMode;
    int32 loggingOperation;
    std::wstring loggingFilePath;
    std::wstring loggingGroupName;
    int32 newFileCount = 0;
    int32 scanListConnections = -1;  // a switch scan list task: its connections
    std::wstring scanList;           // its list, as made (empty for one loaded from a saved task)
    std::vector<tSwitchConnection> scanConnected;  // what its run has connected on the switch
    tWatchdog* watchdog = nullptr;   // a watchdog task
    tTaskOperations();
    ~tTaskOperations();
};

// With the state lock held: a scan list task's run connects the first step of
// its list on the switch (0 or the switch's code, and the task does not
// start); the end of the run, an abort or the task's end disconnects it.
int32 scanEnterRun(tTaskRecord& record);
void scanLeaveRun(tTaskRecord& record);

// With the state lock held: the task's operation state, made on first use; NULL when it cannot be allocated.
tTaskOperations* operationsOf(tTaskRecord& record);
// With the state lock held: the watchdog of a live task, or NULL with kVQFrameErrorNotWatchdogTask raised.
tWatchdog* requireWatchdog(tTaskRecord& record, nVQSTATUS100::tStatus2& status);
// With the state lock held: latches the watchdog's expiration when it ran for
// its timeout since its countdown began.
void updateExpiration(tTaskRecord& record, tWatchdog& watchdog);

// Runs check, which gives 0 or a framework code; a standard container that
// cannot allocate gives kVQFrameErrorOutOfMemory.
template <class Check>
int32 codeOf(Check check) {
    try {
        return check();
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
}

// Makes a task for a watchdog or a scan list once its arguments passed their
// check (a non-zero checkCode is raised instead): MAPICreateTask outside the
// state lock, then attach on its record under the state lock; a failed attach
// (false) destroys the task again and raises kVQFrameErrorOutOfMemory.
bool createSpecialTask(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& name, int32 checkCode,
                       bool (*attach)(tTaskRecord& record, void* context), void* context,
                       nVQSTATUS100::tStatus2& status);

// Resolves a list of physical channel names (ranges expanded, ports to their
// lines) of one device and one kind; no refusal, or the refusal (a name that
// is no channel of the device lists the device's channels of the kind).
tRefusal resolveChannelsOf(const std::wstring& device, const nVQSTRING100::tCaseInsensitiveBasicString& list,
                           int32 kind, std::vector<std::wstring>& out);


}  // namespace nVQTASKSVC100
