// Watchdog timer tasks: a task on one device that expires when it runs for
// its timeout without a reset, and then drives its channels to their
// expiration states. The timeout and the expired flag are task-level
// attributes of the device and the expiration states line attributes, so the
// configuration functions and the property accessors work on one state.
// Expiration is worked out from the task's clock whenever the watchdog is
// looked at (its has-expired attribute read, a control, test control), so a
// manual clock step past the timeout expires it.
#include "devops_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_saved_internal.h"
#include "vqsim.h"

#include <new>

using nVQATTR200::tAttribute;

namespace nVQTASKSVC100 {
namespace {

const tArgument kNumberArgument = {"value", kArgF64, 0, nullptr};
const tArgument kIntegerArgument = {"value", kArgI32, 0, nullptr};

bool validTimeout(float64 timeout) { return timeout >= 0.0 || timeout == -1.0; }

// The framework refuses a timeout that is neither seconds nor -1 (never),
// whether it comes with the creation or is set later.
struct tTimeoutCoercer final : nVQATTR200::iCoercer<float64> {
    void coerce(float64& candidate, nVQATTR200::tAttributeID, void*, nVQSTATUS100::tStatus2& status) override {
        if (!validTimeout(candidate))
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidTimeout).number(kReportValueGiven, candidate));
    }
};
tTimeoutCoercer gTimeoutCoercer;

template <class T>
tAttribute<T>* typedAttribute(nVQATTR200::iAttribute* attribute) {
    return nVQOBJRT100::classCast<tAttribute<T>>(attribute);
}

template <class T>
tAttribute<T>* deviceValue(tTaskRecord& r, uInt32 id) {
    return typedAttribute<T>(deviceObjectAttribute(r, id));
}

bool holdsSetValue(const nVQATTR200::tAttributeBase* a) { return a && a->state == nVQATTR200::kAttributeStateSet; }

void holdExpired(tAttribute<uInt32>& expired, bool value) {
    expired.requestedValue = expired.coercedValue = value ? 1 : 0;
    expired.state = nVQATTR200::kAttributeStateSet;
}

// The channels of names (one device, one kind), each with the state that
// stateOf gives for its name index; 0 or a framework code (a channel that
// is none of the device's: with its refusal in detail).
template <class StateOf>
int32 collectEntries(const std::wstring& device, const nVQSTRING100::tWideStringVector& names, int32 physicalKind,
                     int32 ioKind, StateOf stateOf, std::vector<tWatchdogEntry>& entries, tRefusal& detail) {
    for (size_t i = 0; i < names.size(); ++i) {
        tWatchdogEntry entry;
        entry.ioKind = ioKind;
        if (int32 code = stateOf(i, entry)) return code;
        std::vector<std::wstring> channels;
        if (tRefusal refused = resolveChannelsOf(device, names[i], physicalKind, channels)) {
            detail = refused;
            return refused.code();
        }
        for (std::wstring& channel : channels) {
            entry.channel.swap(channel);
            entries.push_back(entry);
        }
    }
    return 0;
}

// With the state lock held: writes the expiration states into the line
// attributes (a later state of a line replaces an earlier one) and marks the
// task not verified. Every line's attributes are made before the first is
// written, so a failure leaves no state half written. 0 or a framework code.
int32 writeEntries(tTaskRecord& r, const std::vector<tWatchdogEntry>& entries) {
    return codeOf([&] {
        std::vector<tChannelAttributes*> sets;
        for (const tWatchdogEntry& e : entries) {
            int32 code = 0;
            tChannelAttributes* set = lineObject(r, e.channel, code);
            if (!set) return code;
            sets.push_back(set);
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            const tWatchdogEntry& e = entries[i];
            int32 code = 0;
            if (e.ioKind == kIoAO) {
                code = assignArgument(sets[i], nVQATTRID::kWatchdogAOExpirState, kNumberArgument, argF64(e.state));
                if (!code)
                    code = assignArgument(sets[i], nVQATTRID::kWatchdogAOOutputType, kIntegerArgument,
                                          argInt(e.outputType));
            } else {
                const uInt32 id =
                    e.ioKind == kIoDO ? nVQATTRID::kWatchdogDOExpirState : nVQATTRID::kWatchdogCOExpirState;
                code = assignArgument(sets[i], id, kIntegerArgument, argInt(int64(e.state)));
            }
            if (code) return code;
        }
        r.state = kTaskUnverified;
        r.attributesVerified = false;
        return int32(0);
    });
}

// With the state lock held: the expiration states the line attributes of the
// task hold, in the order the lines were first named: for each line, each
// kind whose attribute holds a set value.
std::vector<tWatchdogEntry> heldEntries(tTaskRecord& r) {
    std::vector<tWatchdogEntry> entries;
    const std::wstring* line = nullptr;
    for (size_t i = 0; tChannelAttributes* set = lineObjectAt(r, i, line); ++i) {
        tAttribute<int32>* level = typedAttribute<int32>(attributeInSet(set, nVQATTRID::kWatchdogDOExpirState));
        tAttribute<float64>* analog = typedAttribute<float64>(attributeInSet(set, nVQATTRID::kWatchdogAOExpirState));
        tAttribute<int32>* type = typedAttribute<int32>(attributeInSet(set, nVQATTRID::kWatchdogAOOutputType));
        tAttribute<int32>* counter = typedAttribute<int32>(attributeInSet(set, nVQATTRID::kWatchdogCOExpirState));
        if (holdsSetValue(level)) entries.push_back({*line, kIoDO, float64(level->coercedValue), 0});
        if (holdsSetValue(analog) || holdsSetValue(type))
            entries.push_back({*line, kIoAO, analog ? analog->coercedValue : 0.0, type ? type->coercedValue : 0});
        if (holdsSetValue(counter)) entries.push_back({*line, kIoCO, float64(counter->coercedValue), 0});
    }
    return entries;
}

// Configures expiration states of a watchdog task that is not running.
template <class StateOf>
void configure(const char* operation, tTask* task, const nVQSTRING100::tWideStringVector& names, size_t stateCount,
               int32 physicalKind, int32 ioKind, StateOf stateOf, tRefusal& detail,
               nVQSTATUS100::tStatus2& status) {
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
            std::vector<tWatchdogEntry> entries;
            int32 collected = collectEntries(watchdog->device, names, physicalKind, ioKind, stateOf, entries, detail);
            return collected ? collected : writeEntries(*r, entries);
        })) {
        if (code == detail.code())
            VQFRAME_REFUSE(status, detail);
        else
            VQFRAME_RAISE(status, code);
    }
}

// 0 for a member; otherwise the invalid-value code, with its refusal in
// detail: the position of the states' argument (0 for the variadic states
// of a creation, which report none), the value and its index among the states.
int32 memberOr(const tEnumeration& e, int64 value, uInt32 position, size_t index, tRefusal& detail) {
    if (validEnum(e, value)) return 0;
    detail = invalidEnumValue(e, value, position);
    detail.integer(kReportIndex, int64(index));
    return detail.code();
}

struct tWatchdogBuild {
    std::wstring device;
    float64 timeout;
    std::vector<tWatchdogEntry> entries;
};

// With the state lock held: makes the new task a watchdog of build: its
// timeout into its device's attribute (which refuses a bad timeout from then
// on), its expiry worked out when its has-expired attribute is read, and its
// expiration states into the line attributes.
bool attachWatchdog(tTaskRecord& r, void* context) {
    tWatchdogBuild& from = *static_cast<tWatchdogBuild*>(context);
    tWatchdog* watchdog = new (std::nothrow) tWatchdog();
    if (!watchdog) return false;
    watchdog->device.swap(from.device);
    watchdog->expiry.task = &r.task;
    r.operations->watchdog = watchdog;  // from here on the task is on the device
    if (configureDeviceAttribute(r, nVQATTRID::kWatchdogTimeout, kNumberArgument, argF64(from.timeout))) return false;
    tAttribute<float64>* timeout = deviceValue<float64>(r, nVQATTRID::kWatchdogTimeout);
    tAttribute<uInt32>* expired = deviceValue<uInt32>(r, nVQATTRID::kWatchdogHasExpired);
    if (!timeout || !expired) return false;
    timeout->coercer = &gTimeoutCoercer;
    expired->retrievalStrategy = &watchdog->expiry;
    return writeEntries(r, from.entries) == 0;
}

}  // namespace

bool restoreWatchdog(tTaskRecord& record, const std::wstring& device) {
    tWatchdogBuild build;
    build.device = device;
    build.timeout = 10.0;  // a new watchdog's; the saved attributes follow
    return operationsOf(record) && attachWatchdog(record, &build);
}

void clearWatchdogExpiry(tTaskRecord& record) {
    if (tAttribute<uInt32>* expired = deviceValue<uInt32>(record, nVQATTRID::kWatchdogHasExpired))
        expired->requestedValue = expired->coercedValue = 0;
}

tWatchdog* requireWatchdog(tTaskRecord& record, nVQSTATUS100::tStatus2& status) {
    tWatchdog* watchdog = record.operations ? record.operations->watchdog : nullptr;
    if (!watchdog) VQFRAME_RAISE(status, kVQFrameErrorNotWatchdogTask);
    return watchdog;
}

void updateExpiration(tTaskRecord& record, tWatchdog& watchdog) {
    tAttribute<uInt32>* expired = deviceValue<uInt32>(record, nVQATTRID::kWatchdogHasExpired);
    tAttribute<float64>* timeout = deviceValue<float64>(record, nVQATTRID::kWatchdogTimeout);
    if (!expired || !timeout) return;
    const float64 seconds = timeout->coercedValue;
    if (expired->coercedValue || record.state != kTaskRunning || !(seconds >= 0.0)) return;  // -1: never
    const float64 from = watchdog.countdownRun == record.startTime ? watchdog.countdownFrom : record.startTime;
    const float64 at = from + seconds;
    if (taskClockNow(record) >= at - 1e-9 * (at > 1.0 ? at : 1.0)) holdExpired(*expired, true);
}

void tExpiryRetrieval::retrieve(nVQATTR200::tAttributeBase&, nVQSTATUS100::tStatus2& status) {
    if (status.isFatal()) return;
    tStateLock lock;
    tTaskRecord* r = findLiveTask(task);
    if (r && r->operations && r->operations->watchdog) updateExpiration(*r, *r->operations->watchdog);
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
    if (!validTimeout(timeout)) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidTimeout).number(kReportValueGiven, timeout));
        return;
    }
    if (lines.allocationFailed() || states.allocationFailed() || lines.size() != states.size()) {
        VQFRAME_RAISE(status, lines.size() != states.size() ? int32(kVQFrameErrorChannelNameCount)
                                                            : int32(kVQFrameErrorOutOfMemory));
        return;
    }
    tWatchdogBuild build;
    build.timeout = timeout;
    tRefusal detail;
    const int32 code = codeOf([&] {
        if (!findDevice(deviceName, build.device)) return int32(kVQFrameErrorUnknownDevice);
        return collectEntries(
            build.device, lines, kPhysLine, kIoDO,
            [&](size_t i, tWatchdogEntry& entry) {
                entry.state = float64(states[i]);
                return memberOr(kEnum_tLevel, states[i], 0, i, detail);
            },
            build.entries, detail);
    });
    if (code && code == detail.code()) {
        VQFRAME_REFUSE(status, detail);
        return;
    }
    createSpecialTask(taskHandle, taskName, code, attachWatchdog, &build, status);
}

void CfgWatchdogAOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                              const nVQSTRING100::tVector<float64>& expirStates,
                              const nVQSTRING100::tVector<int32>& outputTypes,
                              nVQSTATUS100::tStatus2& status) {
    tRefusal detail;
    configure("CfgWatchdogAOExpirStates", task, channelNames,
              expirStates.size() == outputTypes.size() ? expirStates.size() : size_t(-1), kPhysAO, kIoAO,
              [&](size_t i, tWatchdogEntry& entry) {
                  entry.state = expirStates[i];
                  entry.outputType = outputTypes[i];
                  return memberOr(kEnum_tWatchdogAOExpirState, outputTypes[i], 4, i, detail);
              },
              detail, status);
}

void CfgWatchdogCOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                              const nVQSTRING100::tVector<int32>& expirStates,
                              nVQSTATUS100::tStatus2& status) {
    tRefusal detail;
    configure("CfgWatchdogCOExpirStates", task, channelNames, expirStates.size(), kPhysCounter, kIoCO,
              [&](size_t i, tWatchdogEntry& entry) {
                  entry.state = float64(expirStates[i]);
                  return memberOr(kEnum_tWatchdogCOExpirState, expirStates[i], 3, i, detail);
              },
              detail, status);
}

void CfgWatchdogDOExpirStates(tTask* task, const nVQSTRING100::tWideStringVector& channelNames,
                              const nVQSTRING100::tVector<int32>& expirStates,
                              nVQSTATUS100::tStatus2& status) {
    tRefusal detail;
    configure("CfgWatchdogDOExpirStates", task, channelNames, expirStates.size(), kPhysLine, kIoDO,
              [&](size_t i, tWatchdogEntry& entry) {
                  entry.state = float64(expirStates[i]);
                  return memberOr(kEnum_tLevel, expirStates[i], 3, i, detail);
              },
              detail, status);
}

void WatchdogControl1620(tTask* task, int32 action, uInt32, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("WatchdogControl1620", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    tWatchdog* watchdog = r ? requireWatchdog(*r, status) : nullptr;
    if (!watchdog) return;
    if (action != kWatchdogResetTimer && action != kWatchdogClearExpiration) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidControlAction).integer(kReportValueGiven, action));
        return;
    }
    updateExpiration(*r, *watchdog);
    if (action == kWatchdogResetTimer && r->state != kTaskRunning) {
        VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
        return;
    }
    tAttribute<uInt32>* expired = deviceValue<uInt32>(*r, nVQATTRID::kWatchdogHasExpired);
    if (action == kWatchdogResetTimer && expired && expired->coercedValue) {
        VQFRAME_RAISE(status, kVQFrameErrorWatchdogExpired);
        return;
    }
    if (expired) holdExpired(*expired, false);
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
    return codeOf([&] { return body(*r, *r->operations->watchdog); });
}

}  // namespace

extern "C" {

int32 vqsimWatchdogGetInfo(void* task, vqsimWatchdogInfo* out) {
    if (!out) return kVQFrameErrorNullOutputPointer;
    return simOnWatchdog(task, [&](tTaskRecord& r, tWatchdog& w) {
        *out = vqsimWatchdogInfo{};
        copyNarrow(w.device, out->device, sizeof out->device);
        const tAttribute<float64>* timeout = deviceValue<float64>(r, nVQATTRID::kWatchdogTimeout);
        const tAttribute<uInt32>* expired = deviceValue<uInt32>(r, nVQATTRID::kWatchdogHasExpired);
        out->timeout = timeout ? timeout->coercedValue : 0.0;
        out->expired = expired && expired->coercedValue ? 1 : 0;
        out->entryCount = int32(heldEntries(r).size());
        return int32(0);
    });
}

int32 vqsimWatchdogGetEntry(void* task, int32 index, vqsimWatchdogEntry* out) {
    if (!out) return kVQFrameErrorNullOutputPointer;
    return simOnWatchdog(task, [&](tTaskRecord& r, tWatchdog&) {
        const std::vector<tWatchdogEntry> entries = heldEntries(r);
        if (index < 0 || size_t(index) >= entries.size()) return int32(kVQFrameErrorChannelNotInTask);
        const tWatchdogEntry& e = entries[size_t(index)];
        *out = vqsimWatchdogEntry{};
        copyNarrow(e.channel, out->channel, sizeof out->channel);
        out->ioKind = e.ioKind;
        out->state = e.state;
        out->outputType = e.outputType;
        return int32(0);
    });
}
}
