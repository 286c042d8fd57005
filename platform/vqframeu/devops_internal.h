// Inner working of the task and device operations and the watchdog tasks,
// shared by devops.cpp and watchdog.cpp.
#pragma once
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_devops.h"

#include <string>
#include <vector>

namespace nVQTASKSVC100 {

// One expiration state of a watchdog task: what the channel is driven to when it expires.
struct tWatchdogEntry {
    std::wstring channel;  // canonical physical channel
    int32 ioKind = 0;      // tIoKind: kIoDO, kIoAO or kIoCO
    float64 state = 0.0;   // the level, the analog value or the counter state
    int32 outputType = 0;  // analog outputs: tWatchdogAOExpirState
};

struct tWatchdog {
    std::wstring device;
    float64 timeout = -1.0;  // seconds of running without a reset; -1 never expires
    std::vector<tWatchdogEntry> entries;
    bool expired = false;        // latched until the expiration is cleared
    float64 countdownFrom = 0.0; // clock reading of the last reset or clear
    float64 countdownRun = -1.0; // the start time the reset belongs to; another start restarts the countdown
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
    tWatchdog* watchdog = nullptr;   // a watchdog task
    tTaskOperations();
    ~tTaskOperations();
};

// With the state lock held: the task's operation state, made on first use; NULL when it cannot be allocated.
tTaskOperations* operationsOf(tTaskRecord& record);
// With the state lock held: the watchdog of a live task, or NULL with kVQFrameErrorNotWatchdogTask raised.
tWatchdog* requireWatchdog(tTaskRecord& record, nVQSTATUS100::tStatus2& status);
// Latches the watchdog's expiration when it ran for its timeout since its countdown began.
void updateExpiration(const tTaskRecord& record, tWatchdog& watchdog);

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
// lines) of one device and one kind; 0 or a framework code.
int32 resolveChannelsOf(const std::wstring& device, const nVQSTRING100::tCaseInsensitiveBasicString& list,
                        int32 kind, std::vector<std::wstring>& out);


}  // namespace nVQTASKSVC100
