// The stand-in's timing and trigger configuration, shared by timing.cpp (the
// generic configuration, the checks, saving and test control) and the
// configuration functions generated from codegen/timing/configurations.tsv.
#pragma once
#include "vqframe_enums_internal.h"
#include "vqframe_timing.h"
#include "vqsim.h"

namespace nVQTASKSVC100 {

enum tTimingGroup : int32 {
    kGroupSampleTiming = VQSIM_GROUP_SAMPLE_TIMING,
    kGroupStartTrigger = VQSIM_GROUP_START_TRIGGER,
    kGroupRefTrigger = VQSIM_GROUP_REF_TRIGGER,
    kGroupCount = 3,
};

// The checks of one function beyond its argument types: none, or the refusal
// with the value that was wrong and its argument's position (args are the
// function's arguments, values their values).
typedef tRefusal (*tConfigCheck)(tTaskRecord& record, const tArgument* args, const tArgValue* values);

// One configuration function: its group, the timing or trigger type it sets,
// its arguments and the checks beyond their types.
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

// Every configuration function (generated with them).
extern const tTimingConfig* const kTimingConfigs[];
extern const size_t kTimingConfigCount;

// The checks the configuration functions name.
tRefusal checkDigitalEdge(tTaskRecord& record, const tArgument* args, const tArgValue* values);
tRefusal checkAnalogEdge(tTaskRecord& record, const tArgument* args, const tArgValue* values);
tRefusal checkAnalogWindow(tTaskRecord& record, const tArgument* args, const tArgValue* values);
tRefusal checkAnalogMultiEdge(tTaskRecord& record, const tArgument* args, const tArgValue* values);
tRefusal checkChangeDetection(tTaskRecord& record, const tArgument* args, const tArgValue* values);
tRefusal checkTerminalList(tTaskRecord& record, const tArgument* args, const tArgValue* values);
tRefusal checkDigitalPattern(tTaskRecord& record, const tArgument* args, const tArgValue* values);

// Checks, then stores one configuration, all or nothing; the caller has
// entered the operation.
void configure(const tTimingConfig& config, tTask* task, const tArgValue* values, nVQSTATUS100::tStatus2& status);

inline tArgValue argTime(const tMKTimeAbsolute& when) {
    tArgValue a;
    a.i64 = when.seconds;
    a.u64 = when.fraction;
    return a;
}

}  // namespace nVQTASKSVC100
