// Timing and trigger configuration: the generic configuration that every
// configuration function calls (the functions, their arguments and the
// attributes they set are generated from codegen/timing/configurations.tsv),
// the checks they name beyond their argument types, and test control.
//
// Each task holds three groups: its sample timing, its start trigger and its
// reference trigger. A configuration replaces the group's earlier one; the
// sample timing also goes to the task's acquisition timing (setTaskTiming),
// and every configuration sets the group's type and its arguments on the
// task's timing objects (trigger attributes on the trigger masters only).
// Stored arguments live in CRT memory and change only under the state lock.
#include "device_facts.h"
#include "timing_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_saved_internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>

namespace nVQTASKSVC100 {

struct tGroupSettings {
    const tTimingConfig* config = nullptr;  // NULL: never configured
    std::vector<tStoredArg> args;
};

struct tTaskTimingSettings {
    tGroupSettings groups[kGroupCount];
};

namespace {

const int32 kDefaultType[kGroupCount] = {kVal_OnDemand, kVal_None, kVal_None};
// The timing attribute that holds each group's type.
const uInt32 kTypeAttribute[kGroupCount] = {nVQATTRID::kSampTimingType, nVQATTRID::kStartTrigType, nVQATTRID::kRefTrigType};

bool isFinite(float64 v) { return isfinite(v) != 0; }

bool sameAsTaskChannel(tTaskRecord& r, const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    for (const auto& channel : r.task.channelListCache.getChannelListForInitialization())
        if (sameNameW(channel, name)) return true;
    return false;
}

// A refusal of argument i: its position and the value given as text.
tRefusal refusedText(int32 code, const tArgument* args, size_t i, const nVQSTRING100::tCaseInsensitiveBasicString& text) {
    return tRefusal(code).position(argumentPosition(args[i], i)).text(kReportValueGiven, text.c_str(), text.size());
}
// A refusal of argument i, a name that names nothing: its position, the
// name given and the valid names of those kinds.
tRefusal refusedName(int32 code, const tArgument* args, size_t i, const nVQSTRING100::tCaseInsensitiveBasicString& text,
                     uInt32 kinds) {
    return unknownName(code, text, kinds).position(argumentPosition(args[i], i));
}
tRefusal refusedNumber(int32 code, const tArgument* args, size_t i, float64 value) {
    return tRefusal(code).position(argumentPosition(args[i], i)).number(kReportValueGiven, value);
}

// An analog trigger source: a terminal, an analog-input physical channel or a channel of the task.
constexpr uInt32 kAnalogSources = kNamesAI | kNamesTerminals;
bool analogSource(tTaskRecord& r, const nVQSTRING100::tCaseInsensitiveBasicString& source) {
    if (source.empty()) return false;
    if (terminalExists(source) || sameAsTaskChannel(r, source)) return true;
    std::vector<tPhysicalChannel> found;
    return resolvePhysicalChannel(source, false, found) && found.size() == 1 && found[0].kind == kPhysAI;
}

// Digital lines (ports give their lines) of argument i; none is an error
// unless allowNone. Adds their number to lines.
tRefusal checkLines(const tArgument* args, size_t i, const nVQSTRING100::tWideStringVector& entries, size_t& lines,
                    bool allowNone) {
    if (entries.empty() && !allowNone)
        return unknownName(kVQFrameErrorUnknownPhysicalChannel, L"", 0, kNamesLines).position(argumentPosition(args[i], i));
    for (const auto& entry : entries) {
        std::vector<tPhysicalChannel> found;
        if (!resolvePhysicalChannel(entry, true, found) || found.empty())
            return refusedName(kVQFrameErrorUnknownPhysicalChannel, args, i, entry, kNamesPorts | kNamesLines);
        for (const tPhysicalChannel& p : found)
            if (p.kind != kPhysLine) return refusedText(kVQFrameErrorPhysicalChannelWrongKind, args, i, entry);
        lines += found.size();
    }
    return tRefusal();
}


// The advance trigger's source: the terminal check of the other digital-edge
// triggers (an empty source names no terminal either).
struct tAdvanceSourceCoercer final : nVQATTR200::iCoercer<nVQATTR200::tWideString> {
    void coerce(nVQATTR200::tWideString& candidate, nVQATTR200::tAttributeID, void*,
                nVQSTATUS100::tStatus2& status) override {
        if (candidate.allocationFailed()) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        bool exists = false;
        try {
            exists = !candidate.empty() && terminalExists(candidate);
        } catch (...) {
            return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        }
        if (!exists)
            VQFRAME_REFUSE(status, unknownTerminal(candidate).property(nVQATTRID::kDigEdgeAdvTrigSrc));
    }
};
tAdvanceSourceCoercer gAdvanceSourceCoercer;

// The advance trigger's edge: a member of tEdge, as the other triggers' edges.
struct tAdvanceEdgeCoercer final : nVQATTR200::iCoercer<int32> {
    void coerce(int32& candidate, nVQATTR200::tAttributeID, void*, nVQSTATUS100::tStatus2& status) override {
        if (!validEnum(kEnum_tEdge, candidate))
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidEnumValue)
                                       .integer(kReportValueGiven, candidate)
                                       .members(kEnum_tEdge.values, kEnum_tEdge.count)
                                       .property(nVQATTRID::kDigEdgeAdvTrigEdge));
    }
};
tAdvanceEdgeCoercer gAdvanceEdgeCoercer;
}  // namespace

tRefusal checkDigitalEdge(tTaskRecord&, const tArgument* args, const tArgValue* v) {
    // The argument types saw that a source given exists.
    return v[0].text->empty() ? refusedName(kVQFrameErrorUnknownTerminal, args, 0, *v[0].text, kNamesTerminals) : tRefusal();
}

tRefusal checkAnalogEdge(tTaskRecord& r, const tArgument* args, const tArgValue* v) {
    if (!analogSource(r, *v[0].text)) return refusedName(kVQFrameErrorUnknownTerminal, args, 0, *v[0].text, kAnalogSources);
    return isFinite(v[2].f64) ? tRefusal() : refusedNumber(kVQFrameErrorInvalidTriggerValue, args, 2, v[2].f64);
}

tRefusal checkAnalogWindow(tTaskRecord& r, const tArgument* args, const tArgValue* v) {
    if (!analogSource(r, *v[0].text)) return refusedName(kVQFrameErrorUnknownTerminal, args, 0, *v[0].text, kAnalogSources);
    const float64 top = v[2].f64, bottom = v[3].f64;
    if (!isFinite(top)) return refusedNumber(kVQFrameErrorInvalidTriggerValue, args, 2, top);
    if (!isFinite(bottom) || top < bottom)
        return refusedNumber(kVQFrameErrorInvalidTriggerValue, args, 3, bottom).number(kReportMaximum, top);
    return tRefusal();
}

tRefusal checkAnalogMultiEdge(tTaskRecord& r, const tArgument* args, const tArgValue* v) {
    nVQSTRING100::tWideStringVector sources;
    if (int32 code = expandListW(v[0].text->c_str(), v[0].text->size(), sources))
        return refusedText(code, args, 0, *v[0].text);
    if (sources.empty()) return refusedName(kVQFrameErrorUnknownTerminal, args, 0, *v[0].text, kAnalogSources);
    for (const auto& source : sources)
        if (!analogSource(r, source)) return refusedName(kVQFrameErrorUnknownTerminal, args, 0, source, kAnalogSources);
    for (size_t i : {size_t(1), size_t(2)})
        if (v[i].count != sources.size())
            return tRefusal(kVQFrameErrorTriggerSourceCount)
                .position(argumentPosition(args[i], i))
                .count(kReportValueGiven, v[i].count)
                .integer(kReportChannelCount, int64(sources.size()));
    for (size_t i = 0; i < v[2].count; ++i)
        if (!isFinite(v[2].f64s[i]))
            return refusedNumber(kVQFrameErrorInvalidTriggerValue, args, 2, v[2].f64s[i]).integer(kReportIndex, int64(i));
    return tRefusal();
}

tRefusal checkChangeDetection(tTaskRecord&, const tArgument* args, const tArgValue* v) {
    size_t lines = 0;
    if (tRefusal refused = checkLines(args, 0, *v[0].texts, lines, true)) return refused;
    return checkLines(args, 1, *v[1].texts, lines, true);
}

tRefusal checkTerminalList(tTaskRecord&, const tArgument* args, const tArgValue* v) {
    for (const auto& terminal : *v[3].texts)
        if (!terminalExists(terminal)) return refusedName(kVQFrameErrorUnknownTerminal, args, 3, terminal, kNamesTerminals);
    return tRefusal();
}

tRefusal checkDigitalPattern(tTaskRecord&, const tArgument* args, const tArgValue* v) {
    size_t lines = 0;
    if (tRefusal refused = checkLines(args, 0, *v[0].texts, lines, false)) return refused;
    const nVQSTRING100::tCaseInsensitiveBasicString& pattern = *v[1].text;
    bool valid = pattern.size() == lines;
    for (size_t i = 0; valid && i < pattern.size(); ++i) {
        const wchar_t c = pattern.c_str()[i];
        valid = c == L'0' || c == L'1' || c == L'X' || c == L'x';
    }
    if (!valid) return refusedText(kVQFrameErrorInvalidPattern, args, 1, pattern).integer(kReportChannelCount, int64(lines));
    return tRefusal();
}

namespace {

bool anyAllocationFailed(const tTimingConfig& config, const tArgValue* values) {
    for (size_t i = 0; i < config.argCount; ++i) {
        if (values[i].text && values[i].text->allocationFailed()) return true;
        if (values[i].texts) {
            if (values[i].texts->allocationFailed()) return true;
            for (const auto& entry : *values[i].texts)
                if (entry.allocationFailed()) return true;
        }
    }
    return false;
}

// The acquisition timing of a sample-timing configuration.
tTaskTiming acquisitionTiming(const tTimingConfig& config, const tArgValue* values) {
    tTaskTiming timing;
    timing.mode = values[config.modeArg].i64 == kVal_FiniteSamps ? kTimingFinite : kTimingContinuous;
    timing.sampsPerChan = values[config.sampsArg].u64;
    timing.rate = config.rateArg >= 0 ? values[config.rateArg].f64 : 0.0;
    return timing;
}

// The sample timing against the task's devices: the rate within each
// device's limits for its channels there, a finite task's samples per
// channel above 0 and within what each device counts. The positions are
// those of the rate and the count among the configuration's arguments (0 at
// verification: none reported).
tRefusal checkTimingAgainstDevices(const tTaskRecord& r, const tTaskTiming& timing, uInt32 ratePosition,
                                   uInt32 sampsPosition) {
    std::vector<tTaskDeviceUse> uses;
    taskDeviceUses(r, uses);
    auto refusal = [](int32 code, uInt32 position) {
        tRefusal made(code);
        if (position) made.position(position);
        return made;
    };
    if (timing.mode == kTimingFinite) {
        if (timing.sampsPerChan == 0)
            return refusal(kVQFrameErrorFiniteSampleCount, sampsPosition).count(kReportValueGiven, 0);
        for (const tTaskDeviceUse& use : uses)
            if (timing.sampsPerChan > use.device->maxSampsPerChan)
                return refusal(kVQFrameErrorFiniteSampleCount, sampsPosition)
                    .count(kReportValueGiven, timing.sampsPerChan)
                    .count(kReportMaximum, use.device->maxSampsPerChan)
                    .text(kReportDevice, use.device->name, wcslen(use.device->name));
    }
    if (timing.mode == kTimingOnDemand || !(timing.rate > 0.0)) return tRefusal();
    for (const tTaskDeviceUse& use : uses) {
        float64 lowest = 0.0, highest = 0.0;
        deviceRateLimits(*use.device, use.rateKind, use.channels, lowest, highest);
        const bool high = timing.rate > highest;
        if (!high && timing.rate >= lowest) continue;
        return refusal(high ? kVQFrameErrorRateAboveMaximum : kVQFrameErrorRateBelowMinimum, ratePosition)
            .number(kReportValueGiven, timing.rate)
            .number(high ? kReportMaximum : kReportMinimum, high ? highest : lowest)
            .text(kReportDevice, use.device->name, wcslen(use.device->name))
            .integer(kReportChannelCount, use.channels);
    }
    return tRefusal();
}

// A trigger against the task's devices: each device of a channel must offer
// the kind (analog, digital or time). None for a trigger that is off.
tRefusal checkTriggerAgainstDevices(const tTaskRecord& r, int32 group, int32 type) {
    if (group == kGroupSampleTiming || type == kVal_None) return tRefusal();
    std::vector<tTaskDeviceUse> uses;
    taskDeviceUses(r, uses);
    for (const tTaskDeviceUse& use : uses) {
        const tDeviceIdentity& offers = use.device->identity;
        const bool has = type == kVal_Time                                       ? offers.timeTriggers
                         : type == kVal_DigEdge || type == kVal_DigPattern ? offers.digitalTriggers
                                                                                 : offers.analogTriggers;
        if (!has)
            return tRefusal(kVQFrameErrorTriggerNotSupported)
                .text(kReportDevice, use.device->name, wcslen(use.device->name))
                .property(kTypeAttribute[group])
                .integer(kReportValueGiven, type);
    }
    return tRefusal();
}

// The rate the task's sample clock makes of a requested rate: that of the
// first device's timebase; unchanged for a task whose channels name no device.
float64 taskClockRate(const tTaskRecord& r, float64 rate) {
    std::vector<tTaskDeviceUse> uses;
    taskDeviceUses(r, uses);
    return uses.empty() || !(rate > 0.0) ? rate : coercedClockRate(*uses.front().device, rate);
}

}  // namespace

// Checks, then stores one configuration, all or nothing; the caller has
// entered the operation.
void configure(const tTimingConfig& config, tTask* task, const tArgValue* values, nVQSTATUS100::tStatus2& status) {
    if (anyAllocationFailed(config, values)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    tRefusal refusal = checkArguments(config.args, config.argCount, values);
    if (!refusal && config.rateArg >= 0) {
        const float64 rate = values[config.rateArg].f64;
        if (!(rate > 0.0 && isFinite(rate)))
            refusal = tRefusal(kVQFrameErrorInvalidRate)
                          .position(argumentPosition(config.args[config.rateArg], size_t(config.rateArg)))
                          .number(kReportValueGiven, rate);
    }
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    if (!refusal && r->state == kTaskRunning) refusal = tRefusal(kVQFrameErrorIllegalStateChange);
    if (!refusal && !taskChannelCount(*r) && r->task.channelListCache.getChannelListForInitialization().empty() &&
        !startsWithoutChannels(*r))
        refusal = tRefusal(kVQFrameErrorTimingWithoutChannels);
    tTaskTiming timing = r->timing;
    tAttributeChanges changes;
    std::vector<tStoredArg> args;
    int32 code = 0;
    try {
        if (!refusal && config.check) refusal = config.check(*r, config.args, values);
        if (!refusal) refusal = checkTriggerAgainstDevices(*r, config.group, config.type);
        if (!refusal && config.group == kGroupSampleTiming) {
            timing = acquisitionTiming(config, values);
            const uInt32 ratePosition =
                config.rateArg >= 0 ? argumentPosition(config.args[config.rateArg], size_t(config.rateArg)) : 0;
            refusal = checkTimingAgainstDevices(*r, timing, ratePosition,
                                                argumentPosition(config.args[config.sampsArg], size_t(config.sampsArg)));
            timing.rate = taskClockRate(*r, timing.rate);
        }
        if (refusal) {
            VQFRAME_REFUSE(status, refusal);
            return;
        }
        // The timing objects: the group's type, then each argument's
        // attribute; a sample clock reports the rate it makes.
        static const tArgument kTypeArgument = {"type", kArgEnum, 0, nullptr};
        code = configureTimingAttribute(*r, kTypeAttribute[config.group], kTypeArgument, argInt(config.type), changes);
        for (size_t i = 0; !code && i < config.argCount; ++i)
            code = configureTimingAttribute(*r, config.attributeIDs[i], config.args[i], values[i], changes);
        if (!code && config.rateArg >= 0)
            code = configureTimingCoerced(*r, config.attributeIDs[config.rateArg], timing.rate, changes);
        if (!code) storeArguments(config.args, config.argCount, values, args);
        if (!code && !r->timingSettings) r->timingSettings = new tTaskTimingSettings();
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code) {
        VQFRAME_RAISE(status, code);
        return;
    }
    // Nothing from here on can fail.
    changes.commit();
    tGroupSettings& group = r->timingSettings->groups[config.group];
    group.config = &config;
    group.args.swap(args);
    if (config.group == kGroupSampleTiming) r->timing = timing;
    r->state = kTaskUnverified;
    r->attributesVerified = false;
}

namespace {

template <class T>
T coercedInSet(const tChannelAttributes* set, uInt32 id, T fallback) {
    const auto* a = nVQOBJRT100::classCast<nVQATTR200::tAttribute<T>>(attributeInSet(set, id));
    return a ? a->coercedValue : fallback;
}

// Whether a sample timing type runs on a clock of the task's own, at the
// rate its configuration function takes.
bool typeHasClockRate(int32 type) {
    for (size_t i = 0; i < kTimingConfigCount; ++i)
        if (kTimingConfigs[i]->group == kGroupSampleTiming && kTimingConfigs[i]->type == type)
            return kTimingConfigs[i]->rateArg >= 0;
    return false;
}

}  // namespace

tRefusal commitSampleTiming(tTaskRecord& r, tChannelAttributes* set, nVQATTR200::tAttributeBase& changed) {
    if (r.state == kTaskRunning) return tRefusal(kVQFrameErrorIllegalStateChange);
    if (changed.attributeID == nVQATTRID::kSampClkRate) {
        auto* rate = nVQOBJRT100::classCast<nVQATTR200::tAttribute<float64>>(&changed);
        if (!rate) return tRefusal();  // the catalogue makes it a float64
        const float64 requested = rate->requestedValue;
        if (!(requested > 0.0 && isFinite(requested)))
            return tRefusal(kVQFrameErrorInvalidRate).number(kReportValueGiven, requested).property(nVQATTRID::kSampClkRate);
        // A rate the devices cannot make stays as given, for verification to refuse.
        tTaskTiming asked;
        asked.mode = kTimingContinuous;
        asked.rate = requested;
        rate->coercedValue = checkTimingAgainstDevices(r, asked, 0, 0) ? requested : taskClockRate(r, requested);
    }
    // The run timing of the object's sample timing, as acquisitionTiming
    // makes it of a configuration's arguments.
    tTaskTiming timing;
    const int32 type = coercedInSet<int32>(set, nVQATTRID::kSampTimingType, kVal_OnDemand);
    if (type != kVal_OnDemand) {
        timing.mode = coercedInSet<int32>(set, nVQATTRID::kSampQuantSampMode, 0) == kVal_FiniteSamps ? kTimingFinite
                                                                                                    : kTimingContinuous;
        timing.sampsPerChan = coercedInSet<uInt64>(set, nVQATTRID::kSampQuantSampPerChan, 0);
        timing.rate = typeHasClockRate(type) ? coercedInSet<float64>(set, nVQATTRID::kSampClkRate, 0.0) : 0.0;
    }
    r.timing = timing;
    r.state = kTaskUnverified;
    r.attributesVerified = false;
    return tRefusal();
}

tRefusal verifyTaskTiming(tTaskRecord& record) {
    try {
        // A channel added since the triggers were configured may lack them.
        for (int32 g = 0; record.timingSettings && g < kGroupCount; ++g)
            if (const tTimingConfig* config = record.timingSettings->groups[g].config)
                if (tRefusal refused = checkTriggerAgainstDevices(record, g, config->type)) return refused;
        return checkTimingAgainstDevices(record, record.timing, 0, 0);
    } catch (...) {
        return tRefusal(kVQFrameErrorOutOfMemory);
    }
}

// ---- Saved configurations ----
static_assert(kGroupCount == kSavedTimingGroups, "one saved group per timing group");

void saveTimingGroups(const tTaskRecord& record, tSavedTimingGroup (&out)[kSavedTimingGroups]) {
    for (int32 g = 0; record.timingSettings && g < kGroupCount; ++g) {
        const tGroupSettings& group = record.timingSettings->groups[g];
        if (!group.config) continue;
        out[g].function = group.config->function;
        saveArguments(group.args, out[g].args);
    }
}

// The timing objects are restored apart; this gives each group its
// configuration again, checked as the configuration function checks it.
int32 restoreTimingGroups(tTaskRecord& record, const tSavedTimingGroup (&groups)[kSavedTimingGroups]) {
    for (int32 g = 0; g < kGroupCount; ++g) {
        if (groups[g].function.empty()) continue;
        const tTimingConfig* config = nullptr;
        for (size_t i = 0; i < kTimingConfigCount; ++i)
            if (groups[g].function == kTimingConfigs[i]->function && kTimingConfigs[i]->group == g)
                config = kTimingConfigs[i];
        if (!config) return kVQFrameErrorInvalidConfigText;
        tArgumentValues values;
        int32 code = values.decode(config->args, config->argCount, groups[g].args);
        if (!code) code = checkArguments(config->args, config->argCount, values.values()).code();
        if (!code && config->check) code = config->check(record, config->args, values.values()).code();
        if (code) return code;
        if (!record.timingSettings) record.timingSettings = new tTaskTimingSettings();
        tGroupSettings& group = record.timingSettings->groups[g];
        storeArguments(config->args, config->argCount, values.values(), group.args);
        group.config = config;
    }
    return 0;
}

void destroyTaskTimingSettings(tTaskRecord& record) {
    delete record.timingSettings;
    record.timingSettings = nullptr;
}

void guardAdvanceTrigger(tChannelAttributes* timingObject) {
    typedef nVQATTR200::tAttribute<nVQATTR200::tWideString> tText;
    typedef nVQATTR200::tAttribute<int32> tNumber;
    if (tText* source = nVQOBJRT100::classCast<tText>(attributeInSet(timingObject, nVQATTRID::kDigEdgeAdvTrigSrc)))
        source->coercer = &gAdvanceSourceCoercer;
    if (tNumber* edge = nVQOBJRT100::classCast<tNumber>(attributeInSet(timingObject, nVQATTRID::kDigEdgeAdvTrigEdge)))
        edge->coercer = &gAdvanceEdgeCoercer;
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

template <class Body>
int32 onGroup(void* task, int32 group, Body body) {
    if (group < 0 || group >= kGroupCount) return -1;
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    static const tGroupSettings kNeverConfigured;
    return body(*r, r->timingSettings ? r->timingSettings->groups[group] : kNeverConfigured);
}

}  // namespace

extern "C" {

int32 vqsimTaskTimingInfo(void* task, int32 group, vqsimTimingInfo* out) {
    return onGroup(task, group, [&](const tTaskRecord& r, const tGroupSettings& g) {
        memset(out, 0, sizeof(*out));
        if (g.config) strncpy(out->function, g.config->function, sizeof(out->function) - 1);
        out->type = g.config ? g.config->type : kDefaultType[group];
        out->argCount = int32(g.args.size());
        out->mode = r.timing.mode;
        out->rate = r.timing.rate;
        out->sampsPerChan = r.timing.sampsPerChan;
        return 0;
    });
}

int32 vqsimTaskTimingArg(void* task, int32 group, const char* argName, vqsimChannelArg* out) {
    return onGroup(task, group, [&](const tTaskRecord&, const tGroupSettings& g) {
        for (const tStoredArg& a : g.args) {
            if (argName && strcmp(a.argument->name, argName) == 0) {
                fillArg(a, out);
                return 0;
            }
        }
        return -1;
    });
}
}
