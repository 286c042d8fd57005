// Watchdog timer tasks: a task on one device that expires when it runs for
// its timeout without a reset, and then drives its channels to their
// expiration states. Expiration is worked out from the task's clock whenever
// the watchdog is looked at, so a manual clock step past the timeout expires it.
#include "devops_internal.h"
#include "vqsim.h"

#include <new>

namespace nVQTASKSVC100 {
namespace {

struct tWatchdogBuild {
    std::wstring device;
    float64 timeout;
    std::vector<tWatchdogEntry> entries;
};

// Puts entry in place of an entry for the same channel, or adds it.
void setEntry(std::vector<tWatchdogEntry>& entries, const tWatchdogEntry& entry) {
    for (tWatchdogEntry& e : entries) {
        if (sameNameW(e.channel.c_str(), e.channel.size(), entry.channel.c_str(), entry.channel.size())) {
            e = entry;
            return;
        }
    }
    entries.push_back(entry);
}

// The channels of names (one device, one kind), each with the state that
// stateOf gives for its name index; 0 or a framework code.
template <class StateOf>
int32 collectEntries(const std::wstring& device, const nVQSTRING100::tWideStringVector& names, int32 physicalKind,
                     int32 ioKind, StateOf stateOf, std::vector<tWatchdogEntry>& entries) {
    for (size_t i = 0; i < names.size(); ++i) {
        tWatchdogEntry entry;
        entry.ioKind = ioKind;
        if (int32 code = stateOf(i, entry)) return code;
        std::vector<std::wstring> channels;
        if (int32 code = resolveChannelsOf(device, names[i], physicalKind, channels)) return code;
        for (std::wstring& channel : channels) {
            entry.channel.swap(channel);
            setEntry(entries, entry);
        }
    }
    return 0;
}

// Configures expiration states of a watchdog task that is not running.
template <class StateOf>
void configure(const char* operation, tTask* task, const nVQSTRING100::tWideStringVector& names, size_t stateCount,
               int32 physicalKind, int32 ioKind, StateOf stateOf, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    tWatchdog* watchdog = r ? requireWatchdog(*r, status) : nullptr;
    if (!watchdog) return;
    if (r->state == kTaskRunning) {
        VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
        return;
    }
    if (names.allocationFailed() || stateCount != names.size()) {
        VQFRAME_RAISE(status, names.allocationFailed() ? int32(kVQFrameErrorOutOfMemory)
                                                       : int32(kVQFrameErrorChannelNameCount));
        return;
    }
    if (int32 code = codeOf([&] {
            std::vector<tWatchdogEntry> entries(watchdog->entries);
            int32 collected = collectEntries(watchdog->device, names, physicalKind, ioKind, stateOf, entries);
            if (!collected) watchdog->entries.swap(entries);
            return collected;
        }))
        VQFRAME_RAISE(status, code);
}

int32 memberOr(const tEnumSpec& e, int64 value) { return validEnum(e, value) ? 0 : kVQFrameErrorInvalidEnumValue; }

}  // namespace

tWatchdog* requireWatchdog(tTaskRecord& record, nVQSTATUS100::tStatus2& status) {
    tWatchdog* watchdog = record.operations ? record.operations->watchdog : nullptr;
    if (!watchdog) VQFRAME_RAISE(status, kVQFrameErrorNotWatchdogTask);
    return watchdog;
}

void updateExpiration(const tTaskRecord& record, tWatchdog& watchdog) {
    if (watchdog.expired || record.state != kTaskRunning || watchdog.timeout < 0.0) return;
    const float64 from = watchdog.countdownRun == record.startTime ? watchdog.countdownFrom : record.startTime;
    const float64 at = from + watchdog.timeout;
    if (taskClockNow(record) >= at - 1e-9 * (at > 1.0 ? at : 1.0)) watchdog.expired = true;
}

void CreateWatchdogTimerTask1620(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                                 const nVQSTRING100::tCaseInsensitiveBasicString& deviceName, iTaskRegistrar*,
                                 float64 timeout, const nVQSTRING100::tWideStringVector& lines,
                                 const nVQSTRING100::tVector<int32>& states,
                                 nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("CreateWatchdogTimerTask1620", status)) return;
    if (!taskHandle) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    *taskHandle = nullptr;
    if (!(timeout >= 0.0 || timeout == -1.0)) {
        VQFRAME_RAISE(status, kVQFrameErrorInvalidTimeout);
        return;
    }
    if (lines.allocationFailed() || states.allocationFailed() || lines.size() != states.size()) {
        VQFRAME_RAISE(status, lines.size() != states.size() ? int32(kVQFrameErrorChannelNameCount)
                                                            : int32(kVQFrameErrorOutOfMemory));
        return;
    }
    tWatchdogBuild build;
    build.timeout = timeout;
    const int32 code = codeOf([&] {
        if (!findDevice(deviceName, build.device)) return int32(kVQFrameErrorUnknownDevice);
        return collectEntries(
            build.device, lines, kPhysLine, kIoDO,
            [&](size_t i, tWatchdogEntry& entry) {
                entry.state = float64(states[i]);
                return memberOr(kEnum_tLevel, states[i]);
            },
            build.entries);
    });
    auto attach = [](tTaskRecord& r, void* context) {
        tWatchdogBuild& from = *static_cast<tWatchdogBuild*>(context);
        tWatchdog* watchdog = new (std::nothrow) tWatchdog();
        if (!watchdog) return false;
        watchdog->device.swap(from.device);
        watchdog->timeout = from.timeout;
        watchdog->entries.swap(from.entries);
        r.operations->watchdog = watchdog;
        return true;
    };
    createSpecialTask(taskHandle, taskName, code, attach, &build, status);
}

void CfgWatchdogAOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                              const nVQSTRING100::tVector<float64>& expirStates,
                              const nVQSTRING100::tVector<int32>& outputTypes,
                              nVQSTATUS100::tStatus2& status) {
    configure("CfgWatchdogAOExpirStates", task, channelNames,
              expirStates.size() == outputTypes.size() ? expirStates.size() : size_t(-1), kPhysAO, kIoAO,
              [&](size_t i, tWatchdogEntry& entry) {
                  entry.state = expirStates[i];
                  entry.outputType = outputTypes[i];
                  return memberOr(kEnum_tWatchdogAOExpirState, outputTypes[i]);
              },
              status);
}

void CfgWatchdogCOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                              const nVQSTRING100::tVector<int32>& expirStates,
                              nVQSTATUS100::tStatus2& status) {
    configure("CfgWatchdogCOExpirStates", task, channelNames, expirStates.size(), kPhysCounter, kIoCO,
              [&](size_t i, tWatchdogEntry& entry) {
                  entry.state = float64(expirStates[i]);
                  return memberOr(kEnum_tWatchdogCOExpirState, expirStates[i]);
              },
              status);
}

void CfgWatchdogDOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                              const nVQSTRING100::tVector<int32>& expirStates,
                              nVQSTATUS100::tStatus2& status) {
    configure("CfgWatchdogDOExpirStates", task, channelNames, expirStates.size(), kPhysLine, kIoDO,
              [&](size_t i, tWatchdogEntry& entry) {
                  entry.state = float64(expirStates[i]);
                  return memberOr(kEnum_tLevel, expirStates[i]);
              },
              status);
}

void WatchdogControl1620(tTask* task, int32 action, uInt32, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("WatchdogControl1620", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    tWatchdog* watchdog = r ? requireWatchdog(*r, status) : nullptr;
    if (!watchdog) return;
    if (action != kWatchdogResetTimer && action != kWatchdogClearExpiration) {
        VQFRAME_RAISE(status, kVQFrameErrorInvalidControlAction);
        return;
    }
    updateExpiration(*r, *watchdog);
    if (action == kWatchdogResetTimer && r->state != kTaskRunning) {
        VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
        return;
    }
    if (action == kWatchdogResetTimer && watchdog->expired) {
        VQFRAME_RAISE(status, kVQFrameErrorWatchdogExpired);
        return;
    }
    watchdog->expired = false;
    watchdog->countdownFrom = taskClockNow(*r);
    watchdog->countdownRun = r->startTime;
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

template <class Body>
int32 simOnWatchdog(void* task, Body body) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    if (!r->operations || !r->operations->watchdog) return kVQFrameErrorNotWatchdogTask;
    updateExpiration(*r, *r->operations->watchdog);
    return body(*r->operations->watchdog);
}

}  // namespace

extern "C" {

int32 vqsimWatchdogGetInfo(void* task, vqsimWatchdogInfo* out) {
    if (!out) return kVQFrameErrorNullOutputPointer;
    return simOnWatchdog(task, [&](tWatchdog& w) {
        *out = vqsimWatchdogInfo{};
        copyNarrow(w.device, out->device, sizeof out->device);
        out->timeout = w.timeout;
        out->expired = w.expired ? 1 : 0;
        out->entryCount = int32(w.entries.size());
        return 0;
    });
}

int32 vqsimWatchdogGetEntry(void* task, int32 index, vqsimWatchdogEntry* out) {
    if (!out) return kVQFrameErrorNullOutputPointer;
    return simOnWatchdog(task, [&](tWatchdog& w) {
        if (index < 0 || size_t(index) >= w.entries.size()) return int32(kVQFrameErrorChannelNotInTask);
        const tWatchdogEntry& e = w.entries[size_t(index)];
        *out = vqsimWatchdogEntry{};
        copyNarrow(e.channel, out->channel, sizeof out->channel);
        out->ioKind = e.ioKind;
        out->state = e.state;
        out->outputType = e.outputType;
        return 0;
    });
}
}
