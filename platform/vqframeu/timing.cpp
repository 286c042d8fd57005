// Timing and trigger configuration: one table entry per configuration
// function (its group, the timing or trigger type it sets, its arguments and
// the checks beyond their types), one generic configuration, and test control.
//
// Each task holds three groups: its sample timing, its start trigger and its
// reference trigger. A configuration replaces the group's earlier one; the
// sample timing also goes to the task's acquisition timing (setTaskTiming),
// and every configuration sets the group's type and its arguments on the
// task's timing objects (trigger attributes on the trigger masters only).
// Stored arguments live in CRT memory and change only under the state lock.
#include "device_facts.h"
#include "vqframe_enums_internal.h"
#include "vqframe_saved_internal.h"
#include "vqframe_timing.h"
#include "vqsim.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <new>

namespace nVQTASKSVC100 {

enum tTimingGroup : int32 {
    kGroupSampleTiming = VQSIM_GROUP_SAMPLE_TIMING,
    kGroupStartTrigger = VQSIM_GROUP_START_TRIGGER,
    kGroupRefTrigger = VQSIM_GROUP_REF_TRIGGER,
    kGroupCount = 3,
};

// The checks of one function beyond its argument types; 0 or a framework code.
typedef int32 (*tConfigCheck)(tTaskRecord& record, const tArgValue* values);

struct tTimingConfig {
    const char* function;
    int32 group;
    int32 type;  // the sample timing type or trigger type it sets
    const tArgument* args;
    const uInt32* attributeIDs;  // the timing attribute each argument sets, in argument order
    size_t argCount;
    tConfigCheck check;  // or NULL
    // Sample timing only: the positions of the sample mode, the samples per
    // channel and the rate (-1: none, the task has no clock of its own).
    int32 modeArg, sampsArg, rateArg;
};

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
const uInt32 kTypeAttribute[kGroupCount] = {0x1347, 0x1393, 0x1419};

bool isFinite(float64 v) { return isfinite(v) != 0; }

bool sameAsTaskChannel(tTaskRecord& r, const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    for (const auto& channel : r.task.channelListCache.getChannelListForInitialization())
        if (sameNameW(channel, name)) return true;
    return false;
}

// An analog trigger source: a terminal, an analog-input physical channel or a channel of the task.
int32 checkAnalogSource(tTaskRecord& r, const nVQSTRING100::tCaseInsensitiveBasicString& source) {
    if (source.empty()) return kVQFrameErrorUnknownTerminal;
    if (terminalExists(source) || sameAsTaskChannel(r, source)) return 0;
    std::vector<tPhysicalChannel> found;
    if (resolvePhysicalChannel(source, false, found) && found.size() == 1 && found[0].kind == kPhysAI) return 0;
    return kVQFrameErrorUnknownTerminal;
}

// Digital lines (ports give their lines); none is an error. Adds their number to lines.
int32 checkLines(const nVQSTRING100::tWideStringVector& entries, size_t& lines, bool allowNone) {
    if (entries.empty() && !allowNone) return kVQFrameErrorUnknownPhysicalChannel;
    for (const auto& entry : entries) {
        std::vector<tPhysicalChannel> found;
        if (!resolvePhysicalChannel(entry, true, found) || found.empty()) return kVQFrameErrorUnknownPhysicalChannel;
        for (const tPhysicalChannel& p : found)
            if (p.kind != kPhysLine) return kVQFrameErrorPhysicalChannelWrongKind;
        lines += found.size();
    }
    return 0;
}

int32 checkDigitalEdge(tTaskRecord&, const tArgValue* v) {
    return v[0].text->empty() ? int32(kVQFrameErrorUnknownTerminal) : 0;  // the type check saw that it exists
}

int32 checkAnalogEdge(tTaskRecord& r, const tArgValue* v) {
    if (int32 code = checkAnalogSource(r, *v[0].text)) return code;
    return isFinite(v[2].f64) ? 0 : int32(kVQFrameErrorInvalidTriggerValue);
}

int32 checkAnalogWindow(tTaskRecord& r, const tArgValue* v) {
    if (int32 code = checkAnalogSource(r, *v[0].text)) return code;
    const float64 top = v[2].f64, bottom = v[3].f64;
    return isFinite(top) && isFinite(bottom) && top >= bottom ? 0 : int32(kVQFrameErrorInvalidTriggerValue);
}

int32 checkAnalogMultiEdge(tTaskRecord& r, const tArgValue* v) {
    nVQSTRING100::tWideStringVector sources;
    if (int32 code = expandListW(v[0].text->c_str(), v[0].text->size(), sources)) return code;
    if (sources.empty()) return kVQFrameErrorUnknownTerminal;
    for (const auto& source : sources)
        if (int32 code = checkAnalogSource(r, source)) return code;
    if (v[1].count != sources.size() || v[2].count != sources.size()) return kVQFrameErrorTriggerSourceCount;
    for (size_t i = 0; i < v[2].count; ++i)
        if (!isFinite(v[2].f64s[i])) return kVQFrameErrorInvalidTriggerValue;
    return 0;
}

int32 checkChangeDetection(tTaskRecord&, const tArgValue* v) {
    size_t lines = 0;
    if (int32 code = checkLines(*v[0].texts, lines, true)) return code;
    return checkLines(*v[1].texts, lines, true);
}

int32 checkTerminalList(tTaskRecord&, const tArgValue* v) {
    for (const auto& terminal : *v[3].texts)
        if (!terminalExists(terminal)) return kVQFrameErrorUnknownTerminal;
    return 0;
}

int32 checkDigitalPattern(tTaskRecord&, const tArgValue* v) {
    size_t lines = 0;
    if (int32 code = checkLines(*v[0].texts, lines, false)) return code;
    const nVQSTRING100::tCaseInsensitiveBasicString& pattern = *v[1].text;
    if (pattern.size() != lines) return kVQFrameErrorInvalidPattern;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern.c_str()[i];
        if (c != L'0' && c != L'1' && c != L'X' && c != L'x') return kVQFrameErrorInvalidPattern;
    }
    return 0;
}

// ---- The configuration functions ----
#define VQ_ENUM_ARG(name, id, type) {name, kArgEnum, id, &kEnum_##type}
#define VQ_ARG(name, type) {name, type, 0, nullptr}
#define VQ_SAMPLE_MODE_ARGS VQ_ENUM_ARG("sampleMode", 0x1300, tAcquisitionType), VQ_ARG("sampsPerChan", kArgU64)

const tArgument kSampClkArgs[] = {VQ_ARG("source", kArgTerminal), VQ_ARG("rate", kArgF64),
                                 VQ_ENUM_ARG("activeEdge", 0x1301, tEdge), VQ_SAMPLE_MODE_ARGS};
const tArgument kSampleModeArgs[] = {VQ_SAMPLE_MODE_ARGS};
const tArgument kChangeDetectionArgs[] = {VQ_ARG("risingEdgeChan", kArgStringVector),
                                         VQ_ARG("fallingEdgeChan", kArgStringVector), VQ_SAMPLE_MODE_ARGS};
const tArgument kBurstImportArgs[] = {VQ_SAMPLE_MODE_ARGS,
                                     VQ_ARG("sampleClkRate", kArgF64),
                                     VQ_ARG("sampleClkSrc", kArgTerminal),
                                     VQ_ENUM_ARG("sampleClkActiveEdge", 0x1301, tEdge),
                                     VQ_ENUM_ARG("pauseWhen", 0x1380, tLevel),
                                     VQ_ENUM_ARG("readyEventActiveLevel", 0x22B9, tPolarity)};
const tArgument kBurstExportArgs[] = {VQ_SAMPLE_MODE_ARGS,
                                     VQ_ARG("sampleClkRate", kArgF64),
                                     VQ_ARG("sampleClkOutpTerm", kArgStringVector),
                                     VQ_ENUM_ARG("sampleClkPulsePolarity", 0x22BD, tPolarity),
                                     VQ_ENUM_ARG("pauseWhen", 0x1380, tLevel),
                                     VQ_ENUM_ARG("readyEventActiveLevel", 0x22B9, tPolarity)};
const tArgument kDigEdgeStartArgs[] = {VQ_ARG("triggerSource", kArgTerminal), VQ_ENUM_ARG("triggerEdge", 0x1404, tEdge)};
const tArgument kAnlgEdgeStartArgs[] = {VQ_ARG("triggerSource", kArgString),
                                       VQ_ENUM_ARG("triggerSlope", 0x1397, tSlope), VQ_ARG("triggerLevel", kArgF64)};
const tArgument kAnlgMultiEdgeStartArgs[] = {VQ_ARG("triggerSources", kArgString),
                                            {"triggerSlopeArray", kArgI32Vector, 0x1397, &kEnum_tSlope},
                                            VQ_ARG("triggerLevelArray", kArgF64Vector)};
const tArgument kAnlgWindowStartArgs[] = {VQ_ARG("triggerSource", kArgString),
                                         VQ_ENUM_ARG("triggerWhen", 0x1401, tWindowTriggerCondition1),
                                         VQ_ARG("windowTop", kArgF64), VQ_ARG("windowBottom", kArgF64)};
const tArgument kTimeStartArgs[] = {VQ_ARG("timestamp", kArgTime), VQ_ENUM_ARG("timescale", 0x3036, tTimescale)};
const tArgument kDigPatternStartArgs[] = {VQ_ARG("triggerSource", kArgStringVector), VQ_ARG("triggerPattern", kArgString),
                                         VQ_ENUM_ARG("triggerWhen", 0x1411, tDigitalPatternCondition1)};
const tArgument kDigEdgeRefArgs[] = {VQ_ARG("triggerSource", kArgTerminal), VQ_ENUM_ARG("triggerEdge", 0x1430, tEdge),
                                    VQ_ARG("pretriggerSamples", kArgU32)};
const tArgument kAnlgEdgeRefArgs[] = {VQ_ARG("triggerSource", kArgString), VQ_ENUM_ARG("triggerSlope", 0x1423, tSlope),
                                     VQ_ARG("triggerLevel", kArgF64), VQ_ARG("pretriggerSamples", kArgU32)};
const tArgument kAnlgWindowRefArgs[] = {VQ_ARG("triggerSource", kArgString),
                                       VQ_ENUM_ARG("triggerWhen", 0x1427, tWindowTriggerCondition1),
                                       VQ_ARG("windowTop", kArgF64), VQ_ARG("windowBottom", kArgF64),
                                       VQ_ARG("pretriggerSamples", kArgU32)};
const tArgument kAnlgMultiEdgeRefArgs[] = {VQ_ARG("triggerSources", kArgString),
                                          {"triggerSlopeArray", kArgI32Vector, 0x1423, &kEnum_tSlope},
                                          VQ_ARG("triggerLevelArray", kArgF64Vector),
                                          VQ_ARG("pretriggerSamples", kArgU32)};
const tArgument kDigPatternRefArgs[] = {VQ_ARG("triggerSource", kArgStringVector), VQ_ARG("triggerPattern", kArgString),
                                       VQ_ENUM_ARG("triggerWhen", 0x1438, tDigitalPatternCondition1),
                                       VQ_ARG("pretriggerSamples", kArgU32)};
#undef VQ_SAMPLE_MODE_ARGS
#undef VQ_ARG
#undef VQ_ENUM_ARG

// The timing attributes the arguments set, one per argument.
#define VQ_IDS(table, ...)                             \
    const uInt32 table##IDs[] = {__VA_ARGS__};         \
    static_assert(sizeof(table##IDs) / sizeof(uInt32) == sizeof(table) / sizeof(table[0]), "one per argument");
VQ_IDS(kSampClkArgs, 0x1852, 0x1344, 0x1301, 0x1300, 0x1310)
VQ_IDS(kSampleModeArgs, 0x1300, 0x1310)
VQ_IDS(kChangeDetectionArgs, 0x2195, 0x2196, 0x1300, 0x1310)
VQ_IDS(kBurstImportArgs, 0x1300, 0x1310, 0x1344, 0x1852, 0x1301, 0x1380, 0x22B9)
VQ_IDS(kBurstExportArgs, 0x1300, 0x1310, 0x1344, 0x1663, 0x22BD, 0x1380, 0x22B9)
VQ_IDS(kDigEdgeStartArgs, 0x1407, 0x1404)
VQ_IDS(kAnlgEdgeStartArgs, 0x1398, 0x1397, 0x1396)
VQ_IDS(kAnlgMultiEdgeStartArgs, 0x3121, 0x3122, 0x3123)
VQ_IDS(kAnlgWindowStartArgs, 0x1400, 0x1401, 0x1403, 0x1402)
VQ_IDS(kTimeStartArgs, 0x304D, 0x3036)
VQ_IDS(kDigPatternStartArgs, 0x1410, 0x2186, 0x1411)
VQ_IDS(kDigEdgeRefArgs, 0x1434, 0x1430, 0x1445)
VQ_IDS(kAnlgEdgeRefArgs, 0x1424, 0x1423, 0x1422, 0x1445)
VQ_IDS(kAnlgWindowRefArgs, 0x1426, 0x1427, 0x1429, 0x1428, 0x1445)
VQ_IDS(kAnlgMultiEdgeRefArgs, 0x3126, 0x3127, 0x3128, 0x1445)
VQ_IDS(kDigPatternRefArgs, 0x1437, 0x2187, 0x1438, 0x1445)
#undef VQ_IDS

#define VQ_ARGS(table) table, table##IDs, sizeof(table) / sizeof(table[0])
const tTimingConfig kSampClk = {"MAPICfgSampClkTiming", kGroupSampleTiming, kVal_SampClk, VQ_ARGS(kSampClkArgs),
                                nullptr, 3, 4, 1};
const tTimingConfig kPipelinedSampClk = {"MAPICfgPipelinedSampClkTiming", kGroupSampleTiming, kVal_PipelinedSampClk,
                                         VQ_ARGS(kSampClkArgs), nullptr, 3, 4, 1};
const tTimingConfig kHandshaking = {"MAPICfgHandshakingTiming", kGroupSampleTiming, kVal_Handshake,
                                    VQ_ARGS(kSampleModeArgs), nullptr, 0, 1, -1};
const tTimingConfig kImplicit = {"MAPICfgImplicitTiming", kGroupSampleTiming, kVal_Implicit, VQ_ARGS(kSampleModeArgs),
                                 nullptr, 0, 1, -1};
const tTimingConfig kChangeDetection = {"MAPICfgChangeDetectionTiming", kGroupSampleTiming, kVal_ChangeDetection,
                                        VQ_ARGS(kChangeDetectionArgs), checkChangeDetection, 2, 3, -1};
const tTimingConfig kBurstImport = {"MAPICfgBurstHandshakingTimingImportClock", kGroupSampleTiming,
                                    kVal_BurstHandshake, VQ_ARGS(kBurstImportArgs), nullptr, 0, 1, 2};
const tTimingConfig kBurstExport = {"MAPICfgBurstHandshakingTimingExportClock", kGroupSampleTiming,
                                    kVal_BurstHandshake, VQ_ARGS(kBurstExportArgs), checkTerminalList, 0, 1, 2};
const tTimingConfig kDisableStart = {"MAPIDisableStartTrig", kGroupStartTrigger, kVal_None, nullptr, nullptr, 0, nullptr, -1, -1, -1};
const tTimingConfig kDigEdgeStart = {"MAPICfgDigEdgeStartTrig", kGroupStartTrigger, kVal_DigEdge,
                                     VQ_ARGS(kDigEdgeStartArgs), checkDigitalEdge, -1, -1, -1};
const tTimingConfig kAnlgEdgeStart = {"MAPICfgAnlgEdgeStartTrig", kGroupStartTrigger, kVal_AnlgEdge,
                                      VQ_ARGS(kAnlgEdgeStartArgs), checkAnalogEdge, -1, -1, -1};
const tTimingConfig kAnlgMultiEdgeStart = {"MAPICfgAnlgMultiEdgeStartTrig", kGroupStartTrigger, kVal_AnlgMultiEdge,
                                           VQ_ARGS(kAnlgMultiEdgeStartArgs), checkAnalogMultiEdge, -1, -1, -1};
const tTimingConfig kAnlgWindowStart = {"MAPICfgAnlgWindowStartTrig", kGroupStartTrigger, kVal_AnlgWin,
                                        VQ_ARGS(kAnlgWindowStartArgs), checkAnalogWindow, -1, -1, -1};
const tTimingConfig kTimeStart = {"MAPICfgTimeStartTrig", kGroupStartTrigger, kVal_Time, VQ_ARGS(kTimeStartArgs),
                                  nullptr, -1, -1, -1};
const tTimingConfig kDigPatternStart = {"MAPICfgDigPatternStartTrig", kGroupStartTrigger, kVal_DigPattern,
                                        VQ_ARGS(kDigPatternStartArgs), checkDigitalPattern, -1, -1, -1};
const tTimingConfig kDisableRef = {"MAPIDisableRefTrig", kGroupRefTrigger, kVal_None, nullptr, nullptr, 0, nullptr, -1, -1, -1};
const tTimingConfig kDigEdgeRef = {"MAPICfgDigEdgeRefTrig", kGroupRefTrigger, kVal_DigEdge, VQ_ARGS(kDigEdgeRefArgs),
                                   checkDigitalEdge, -1, -1, -1};
const tTimingConfig kAnlgEdgeRef = {"MAPICfgAnlgEdgeRefTrig", kGroupRefTrigger, kVal_AnlgEdge,
                                    VQ_ARGS(kAnlgEdgeRefArgs), checkAnalogEdge, -1, -1, -1};
const tTimingConfig kAnlgWindowRef = {"MAPICfgAnlgWindowRefTrig", kGroupRefTrigger, kVal_AnlgWin,
                                      VQ_ARGS(kAnlgWindowRefArgs), checkAnalogWindow, -1, -1, -1};
const tTimingConfig kAnlgMultiEdgeRef = {"MAPICfgAnlgMultiEdgeRefTrig", kGroupRefTrigger, kVal_AnlgMultiEdge,
                                         VQ_ARGS(kAnlgMultiEdgeRefArgs), checkAnalogMultiEdge, -1, -1, -1};
const tTimingConfig kDigPatternRef = {"MAPICfgDigPatternRefTrig", kGroupRefTrigger, kVal_DigPattern,
                                      VQ_ARGS(kDigPatternRefArgs), checkDigitalPattern, -1, -1, -1};
#undef VQ_ARGS

const tTimingConfig* const kTimingConfigs[] = {
    &kSampClk,     &kPipelinedSampClk, &kHandshaking,        &kImplicit,        &kChangeDetection, &kBurstImport,
    &kBurstExport, &kDisableStart,     &kDigEdgeStart,       &kAnlgEdgeStart,   &kAnlgMultiEdgeStart,
    &kAnlgWindowStart, &kTimeStart,    &kDigPatternStart,    &kDisableRef,      &kDigEdgeRef,      &kAnlgEdgeRef,
    &kAnlgWindowRef, &kAnlgMultiEdgeRef, &kDigPatternRef,
};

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

// The rate the task's sample clock makes of a requested rate: that of the
// first device's timebase; unchanged for a task whose channels name no device.
float64 taskClockRate(const tTaskRecord& r, float64 rate) {
    std::vector<tTaskDeviceUse> uses;
    taskDeviceUses(r, uses);
    return uses.empty() || !(rate > 0.0) ? rate : coercedClockRate(*uses.front().device, rate);
}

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
        if (!refusal && config.check) refusal = tRefusal(config.check(*r, values));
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

tArgValue argEnum(int32 value) { return argInt(value); }
tArgValue argTime(const tMKTimeAbsolute& when) {
    tArgValue a;
    a.i64 = when.seconds;
    a.u64 = when.fraction;
    return a;
}

}  // namespace

tRefusal verifyTaskTiming(tTaskRecord& record) {
    try {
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
        for (const tTimingConfig* c : kTimingConfigs)
            if (groups[g].function == c->function && c->group == g) config = c;
        if (!config) return kVQFrameErrorInvalidConfigText;
        tArgumentValues values;
        int32 code = values.decode(config->args, config->argCount, groups[g].args);
        if (!code) code = checkArguments(config->args, config->argCount, values.values()).code();
        if (!code && config->check) code = config->check(record, values.values());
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

// Each function: enter, then the generic configuration with its arguments in table order.
#define VQ_CONFIGURE(config, ...)                                  \
    if (!frameEnter(config.function, status)) return;              \
    const tArgValue values[] = {__VA_ARGS__};                      \
    configure(config, task, values, status)

void MAPICfgSampClkTiming(tTask* task, const tTimingText& source, float64 rate, nVQATTRDEF100::tEdge activeEdge,
                          nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                          nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kSampClk, argText(source), argF64(rate), argEnum(activeEdge), argEnum(sampleMode), argU64(sampsPerChan));
}

void MAPICfgPipelinedSampClkTiming(tTask* task, const tTimingText& source, float64 rate,
                                   nVQATTRDEF100::tEdge activeEdge, nVQATTRDEF100::tAcquisitionType sampleMode,
                                   uInt64 sampsPerChan, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kPipelinedSampClk, argText(source), argF64(rate), argEnum(activeEdge), argEnum(sampleMode),
                 argU64(sampsPerChan));
}

void MAPICfgHandshakingTiming(tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                              nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kHandshaking, argEnum(sampleMode), argU64(sampsPerChan));
}

void MAPICfgImplicitTiming(tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                           nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kImplicit, argEnum(sampleMode), argU64(sampsPerChan));
}

void MAPICfgChangeDetectionTiming(tTask* task, const nVQSTRING100::tWideStringVector& risingEdgeChan,
                                  const nVQSTRING100::tWideStringVector& fallingEdgeChan,
                                  nVQATTRDEF100::tAcquisitionType sampleMode, uInt64 sampsPerChan,
                                  nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kChangeDetection, argTexts(risingEdgeChan), argTexts(fallingEdgeChan), argEnum(sampleMode),
                 argU64(sampsPerChan));
}

void MAPICfgBurstHandshakingTimingImportClock(tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode,
                                              uInt64 sampsPerChan, float64 sampleClkRate,
                                              const tTimingText& sampleClkSrc, nVQATTRDEF100::tEdge sampleClkActiveEdge,
                                              nVQATTRDEF100::tLevel pauseWhen,
                                              nVQATTRDEF100::tPolarity readyEventActiveLevel,
                                              nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kBurstImport, argEnum(sampleMode), argU64(sampsPerChan), argF64(sampleClkRate), argText(sampleClkSrc),
                 argEnum(sampleClkActiveEdge), argEnum(pauseWhen), argEnum(readyEventActiveLevel));
}

void MAPICfgBurstHandshakingTimingExportClock(tTask* task, nVQATTRDEF100::tAcquisitionType sampleMode,
                                              uInt64 sampsPerChan, float64 sampleClkRate,
                                              const nVQSTRING100::tWideStringVector& sampleClkOutpTerm,
                                              nVQATTRDEF100::tPolarity sampleClkPulsePolarity,
                                              nVQATTRDEF100::tLevel pauseWhen,
                                              nVQATTRDEF100::tPolarity readyEventActiveLevel,
                                              nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kBurstExport, argEnum(sampleMode), argU64(sampsPerChan), argF64(sampleClkRate),
                 argTexts(sampleClkOutpTerm), argEnum(sampleClkPulsePolarity), argEnum(pauseWhen),
                 argEnum(readyEventActiveLevel));
}

void MAPIDisableStartTrig(tTask* task, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(kDisableStart.function, status)) return;
    configure(kDisableStart, task, nullptr, status);
}

void MAPICfgDigEdgeStartTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tEdge triggerEdge,
                             nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kDigEdgeStart, argText(triggerSource), argEnum(triggerEdge));
}

void MAPICfgAnlgEdgeStartTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tSlope triggerSlope,
                              float64 triggerLevel, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kAnlgEdgeStart, argText(triggerSource), argEnum(triggerSlope), argF64(triggerLevel));
}

void MAPICfgAnlgMultiEdgeStartTrig(tTask* task, const tTimingText& triggerSources,
                                   const nVQSTRING100::tVector<int32>& triggerSlopes,
                                   const nVQSTRING100::tVector<float64>& triggerLevels,
                                   nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kAnlgMultiEdgeStart, argText(triggerSources), argI32s(triggerSlopes), argF64s(triggerLevels));
}

void MAPICfgAnlgWindowStartTrig(tTask* task, const tTimingText& triggerSource,
                                nVQATTRDEF100::tWindowTriggerCondition1 triggerWhen, float64 windowTop,
                                float64 windowBottom, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kAnlgWindowStart, argText(triggerSource), argEnum(triggerWhen), argF64(windowTop),
                 argF64(windowBottom));
}

void MAPICfgTimeStartTrig(tTask* task, tMKTimeAbsolute when, nVQATTRDEF100::tTimescale timescale,
                          nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kTimeStart, argTime(when), argEnum(timescale));
}

void MAPICfgDigPatternStartTrig(tTask* task, const nVQSTRING100::tWideStringVector& triggerSource,
                                const tTimingText& triggerPattern, int32 triggerWhen, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kDigPatternStart, argTexts(triggerSource), argText(triggerPattern), argEnum(triggerWhen));
}

void MAPIDisableRefTrig(tTask* task, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(kDisableRef.function, status)) return;
    configure(kDisableRef, task, nullptr, status);
}

void MAPICfgDigEdgeRefTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tEdge triggerEdge,
                           uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kDigEdgeRef, argText(triggerSource), argEnum(triggerEdge), argInt(pretriggerSamples));
}

void MAPICfgAnlgEdgeRefTrig(tTask* task, const tTimingText& triggerSource, nVQATTRDEF100::tSlope triggerSlope,
                            float64 triggerLevel, uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kAnlgEdgeRef, argText(triggerSource), argEnum(triggerSlope), argF64(triggerLevel),
                 argInt(pretriggerSamples));
}

void MAPICfgAnlgWindowRefTrig(tTask* task, const tTimingText& triggerSource,
                              nVQATTRDEF100::tWindowTriggerCondition1 triggerWhen, float64 windowTop,
                              float64 windowBottom, uInt32 pretriggerSamples, nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kAnlgWindowRef, argText(triggerSource), argEnum(triggerWhen), argF64(windowTop), argF64(windowBottom),
                 argInt(pretriggerSamples));
}

void MAPICfgAnlgMultiEdgeRefTrig(tTask* task, const tTimingText& triggerSources,
                                 const nVQSTRING100::tVector<int32>& triggerSlopes,
                                 const nVQSTRING100::tVector<float64>& triggerLevels, uInt32 pretriggerSamples,
                                 nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kAnlgMultiEdgeRef, argText(triggerSources), argI32s(triggerSlopes), argF64s(triggerLevels),
                 argInt(pretriggerSamples));
}

void MAPICfgDigPatternRefTrig(tTask* task, const nVQSTRING100::tWideStringVector& triggerSource,
                              const tTimingText& triggerPattern, int32 triggerWhen, uInt32 pretriggerSamples,
                              nVQSTATUS100::tStatus2& status) {
    VQ_CONFIGURE(kDigPatternRef, argTexts(triggerSource), argText(triggerPattern), argEnum(triggerWhen),
                 argInt(pretriggerSamples));
}
#undef VQ_CONFIGURE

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
