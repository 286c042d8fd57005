// The triggers that hold a running task's sample clock: the pause trigger
// (analog level, analog window, digital level, digital pattern), whose
// condition is judged on the signal at its source, and the arm-start trigger,
// until whose arrival the start trigger cannot come. While held, an
// acquisition acquires and a generation generates nothing; every count of
// the run (samples, clock ticks, the finite end) follows the clocked time.
// The signal at the pause source and the arm-start trigger come from test
// control. The reference trigger has no condition in the simulation: with
// automatic triggering on, it triggers by itself, which RefTrigAutoTriggered reports.
// The start also measures the synchronisation pulse (SyncPulseSyncTime,
// SyncPulseResetTime, SyncPulseTerm) and names the terminals the pause and
// arm-start triggers arrive on (PauseTrigTerm, ArmStartTerm), which read 0
// and "" until a start.
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqsim.h"

#include <math.h>

namespace nVQTASKSVC100 {

namespace {

// Trigger types and conditions (the framework's enumeration values).
constexpr int32 kTypeDigEdge = 10150, kTypeNone = 10230, kTypeAnlgLvl = 12163, kTypeAnlgWin = 12149, kTypeDigLvl = 12164,
                kTypeDigPattern = 12150;
// The terminal of a trigger that is not configured.
const nVQATTR200::tWideString kNoTerminal;
constexpr int32 kHigh = 12132, kAboveLvl = 12165, kBelowLvl = 12166, kInsideWin = 12167, kPatternMatches = 12145;

// The trigger master's attribute id as the start made the task's objects,
// found without allocating; NULL when it has none.
template <class T, class S = nVQATTR200::tAttributeSerializationStrategy>
const T* triggerRef(tTaskRecord& r, uInt32 id) {
    const nVQATTR200::tAttributeBase* a = dynamic_cast<nVQATTR200::tAttributeBase*>(triggerMasterAttribute(r, id));
    const nVQATTR200::tAttribute<T, S>* typed = a ? dynamic_cast<const nVQATTR200::tAttribute<T, S>*>(a) : nullptr;
    return typed ? &typed->coercedValue : nullptr;
}

// A number-valued trigger attribute, or the fallback.
template <class T>
T triggerValue(tTaskRecord& r, uInt32 id, T fallback) {
    const T* value = triggerRef<T>(r, id);
    return value ? *value : fallback;
}

// Whether the pause trigger's condition holds for the signal at its source:
// a level (non-zero is high), a voltage, or the pattern lines' states as the
// bits of the value (line i of the source is bit i).
bool pauseConditionHolds(tTaskRecord& r) {
    const float64 in = r.pauseInput;
    switch (triggerValue<int32>(r, nVQATTRID::kPauseTrigType, kTypeNone)) {
    case kTypeDigLvl:
        return (in != 0.0) == (triggerValue<int32>(r, nVQATTRID::kDigLvlPauseTrigWhen, kHigh) == kHigh);
    case kTypeAnlgLvl: {
        const float64 level = triggerValue<float64>(r, nVQATTRID::kAnlgLvlPauseTrigLvl, 0.0);
        const int32 when = triggerValue<int32>(r, nVQATTRID::kAnlgLvlPauseTrigWhen, kAboveLvl);
        return when == kAboveLvl ? in > level : when == kBelowLvl && in < level;
    }
    case kTypeAnlgWin: {
        const float64 top = triggerValue<float64>(r, nVQATTRID::kAnlgWinPauseTrigTop, 0.0),
                      bottom = triggerValue<float64>(r, nVQATTRID::kAnlgWinPauseTrigBtm, 0.0);
        const bool inside = in >= bottom && in <= top;
        return (triggerValue<int32>(r, nVQATTRID::kAnlgWinPauseTrigWhen, kInsideWin) == kInsideWin) == inside;
    }
    case kTypeDigPattern: {
        const nVQATTR200::tWideString* pattern =
            triggerRef<nVQATTR200::tWideString>(r, nVQATTRID::kDigPatternPauseTrigPattern);
        const uInt64 lines = in > 0.0 && in < 1.8e19 ? uInt64(in) : 0;
        bool matches = true;
        for (size_t i = 0; pattern && i < pattern->size() && i < 64; ++i) {
            const wchar_t c = pattern->c_str()[i];
            const bool high = (lines >> i) & 1;
            if ((c == L'1' && !high) || (c == L'0' && high)) matches = false;
        }
        return (triggerValue<int32>(r, nVQATTRID::kDigPatternPauseTrigWhen, kPatternMatches) == kPatternMatches) ==
               matches;
    }
    default:
        return false;
    }
}

// With the state lock held: holds or releases the clock at reading now.
void updateHold(tTaskRecord& r, float64 now) {
    const bool hold = r.state == kTaskRunning && (r.armPending || pauseConditionHolds(r));
    if (hold == r.held) return;
    if (hold) {
        r.heldSince = now;
    } else {
        r.heldTotal += now - r.heldSince;
    }
    r.held = hold;
    WakeAllConditionVariable(&r.changed);
}

template <class Body>
int32 onTask(void* handle, Body body) {
    int32 code;
    {
        tStateLock lock;
        tTaskRecord* r = findLiveTask(static_cast<tTask*>(handle));
        code = !r ? int32(kVQFrameErrorInvalidTask) : body(*r);
    }
    if (code == 0) countTaskEvents();
    return code;
}

// The trigger timestamps and the first sample's timestamp of a run, as the
// triggers fire: the start trigger and the first sample at the start (or,
// with an arm-start trigger, when it fires), the reference trigger after the
// pretrigger samples.

int32 stampTime(tTaskRecord& r, uInt32 id, float64 clockReading, tAttributeChanges& changes) {
    static const tArgument kStamp = {"timestamp", kArgTime, 0, nullptr};
    const tMKTimeAbsolute t = absoluteTimeAt(r, clockReading);
    tArgValue v;
    v.i64 = t.seconds;
    v.u64 = t.fraction;
    return configureTimingAttribute(r, id, kStamp, v, changes);
}

int32 stampStart(tTaskRecord& r, float64 clockReading, tAttributeChanges& changes) {
    int32 code = stampTime(r, nVQATTRID::kStartTrigTimestampVal, clockReading, changes);
    if (!code) code = stampTime(r, nVQATTRID::kFirstSampTimestampVal, clockReading, changes);
    if (!code && triggerValue<int32>(r, nVQATTRID::kRefTrigType, kTypeNone) != kTypeNone && r.timing.rate > 0.0)
        code = stampTime(
            r, nVQATTRID::kRefTrigTimestampVal,
            clockReading + float64(triggerValue<uInt32>(r, nVQATTRID::kRefTrigPretrigSamples, 0)) / r.timing.rate,
            changes);
    return code;
}

// What a start measures of the synchronisation pulse: the pulse arrives on
// its source terminal; the sync time is the minimum delay to start and the
// reset time the reset delay, each lengthened to whole periods of the master
// timebase, the clock that samples the pulse.
int32 measureSyncPulse(tTaskRecord& r, tAttributeChanges& changes) {
    const float64 rate = triggerValue<float64>(r, nVQATTRID::kMasterTimebaseRate, 20e6);
    const float64 period = rate > 0.0 && isfinite(rate) ? 1.0 / rate : 0.0;
    const auto wholePeriods = [period](float64 t) {
        if (!(t > 0.0) || !isfinite(t)) return 0.0;
        return period > 0.0 ? ceil(t / period - 1e-9) * period : t;
    };
    static const tArgument kTime = {"syncTime", kArgF64, 0, nullptr};
    static const tArgument kTerm = {"syncPulseTerm", kArgString, 0, nullptr};
    const nVQATTR200::tWideString* source = triggerRef<nVQATTR200::tWideString>(r, nVQATTRID::kSyncPulseSrc);
    const float64 syncTime = wholePeriods(triggerValue<float64>(r, nVQATTRID::kSyncPulseMinDelayToStart, 0.0));
    const float64 resetTime = wholePeriods(triggerValue<float64>(r, nVQATTRID::kSyncPulseResetDelay, 0.0));
    int32 code = configureTimingAttribute(r, nVQATTRID::kSyncPulseSyncTime, kTime, argF64(syncTime), changes);
    if (!code) code = configureTimingAttribute(r, nVQATTRID::kSyncPulseResetTime, kTime, argF64(resetTime), changes);
    if (!code)
        code = configureTimingAttribute(r, nVQATTRID::kSyncPulseTerm, kTerm, argText(source ? *source : kNoTerminal),
                                        changes);
    return code;
}

// The terminals the pause and arm-start triggers arrive on: the sources of
// the configured triggers (a digital pattern's first line), "" for none.
int32 nameTriggerTerminals(tTaskRecord& r, tAttributeChanges& changes) {
    using nVQATTR200::tWideString;
    typedef nVQATTR200::tChannelNameAttributeSerializationStrategy tChannelName;
    const tWideString* pause = nullptr;
    const tWideString* arm = nullptr;
    switch (triggerValue<int32>(r, nVQATTRID::kPauseTrigType, kTypeNone)) {
    case kTypeDigLvl: pause = triggerRef<tWideString>(r, nVQATTRID::kDigLvlPauseTrigSrc); break;
    case kTypeAnlgLvl: pause = triggerRef<tWideString, tChannelName>(r, nVQATTRID::kAnlgLvlPauseTrigSrc); break;
    case kTypeAnlgWin: pause = triggerRef<tWideString, tChannelName>(r, nVQATTRID::kAnlgWinPauseTrigSrc); break;
    case kTypeDigPattern: {
        const nVQSTRING100::tWideStringVector* lines =
            triggerRef<nVQSTRING100::tWideStringVector>(r, nVQATTRID::kDigPatternPauseTrigSrc);
        if (lines && !lines->empty()) pause = &(*lines)[0];
        break;
    }
    default: break;
    }
    if (triggerValue<int32>(r, nVQATTRID::kArmStartTrigType, kTypeNone) == kTypeDigEdge)
        arm = triggerRef<tWideString>(r, nVQATTRID::kDigEdgeArmStartTrigSrc);
    static const tArgument kTerm = {"triggerTerm", kArgString, 0, nullptr};
    int32 code =
        configureTimingAttribute(r, nVQATTRID::kPauseTrigTerm, kTerm, argText(pause ? *pause : kNoTerminal), changes);
    if (!code)
        code = configureTimingAttribute(r, nVQATTRID::kArmStartTerm, kTerm, argText(arm ? *arm : kNoTerminal), changes);
    return code;
}

}  // namespace

float64 clockedTime(const tTaskRecord& r, float64 now) {
    const float64 t = now - r.startTime - r.heldTotal - (r.held ? now - r.heldSince : 0.0);
    return t > 0.0 ? t : 0.0;
}

int32 prepareStartTriggers(tTaskRecord& r, tAttributeChanges& changes) {
    if (!makeTaskObjects(r)) return kVQFrameErrorOutOfMemory;
    int32 code = 0;
    if (triggerValue<int32>(r, nVQATTRID::kArmStartTrigType, kTypeNone) == kTypeNone)
        code = stampStart(r, r.startTime, changes);
    // RefTrigAutoTriggered: a configured reference trigger with automatic triggering on.
    const bool automatic = triggerValue<int32>(r, nVQATTRID::kRefTrigType, kTypeNone) != kTypeNone &&
                           triggerValue<uInt32>(r, nVQATTRID::kRefTrigAutoTrigEnable, 0) != 0;
    static const tArgument kFlag = {"autoTriggered", kArgU32, 0, nullptr};
    if (!code)
        code = configureTimingAttribute(r, nVQATTRID::kRefTrigAutoTriggered, kFlag, argInt(automatic ? 1 : 0), changes);
    if (!code) code = measureSyncPulse(r, changes);
    if (!code) code = nameTriggerTerminals(r, changes);
    return code;
}

void startTriggers(tTaskRecord& r) {
    r.held = false;
    r.heldTotal = 0.0;
    r.armPending = triggerValue<int32>(r, nVQATTRID::kArmStartTrigType, kTypeNone) != kTypeNone;
    updateHold(r, r.startTime);
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimTaskSetPauseInput(void* task, float64 value) {
    return onTask(task, [value](tTaskRecord& r) {
        if (!isfinite(value)) return int32(kVQFrameErrorInvalidTriggerValue);
        r.pauseInput = value;
        updateHold(r, taskClockNow(r));
        return 0;
    });
}

int32 vqsimTaskFireArmStartTrigger(void* task) {
    return onTask(task, [](tTaskRecord& r) {
        if (r.state != kTaskRunning || !r.armPending) return int32(kVQFrameErrorIllegalStateChange);
        const float64 now = taskClockNow(r);
        tAttributeChanges changes;
        int32 code = stampTime(r, nVQATTRID::kArmStartTrigTimestampVal, now, changes);
        if (!code) code = stampStart(r, now, changes);
        if (code) return code;  // the trigger has not come: the run still waits for it
        changes.commit();
        r.armPending = false;
        updateHold(r, now);
        return 0;
    });
}
}
