// The timing and trigger configuration frame: one sequence that every
// configuration function runs inside the locked export frame. The functions
// themselves are generated from codegen/timing/configurations.tsv; each gives
// its capture records, its conversion steps and the framework call:
//
//     return configurationFrame(kSite, taskHandle, inputs,
//         [&](tCapture& capture) { ... parameter records ... },
//         [&](tConfigArgs& frame, tStatus2& status) {
//             nVQTASKSVC100::MAPICfgSampClkTiming(frame.task, frame.text(0), rate, ..., status);
//         });
//
// The conversions run in parameter order, also after a failure: a string
// conversion does nothing while the status holds an error, and the framework
// function returns at once then, so a failed call leaves the task's settings
// as they were. Enumerated arguments pass unchanged.
#pragma once
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_timing.h"

#include <optional>

namespace nVQCBIND100 {

// One conversion step, in parameter order.
enum tConfigStepKind : uInt8 {
    kConfigFiltered,  // the string's wide form, filtered of white space
    kConfigWide,      // the string's wide form as given
    kConfigList,      // the string's wide form, filtered, split into a list by the framework
    kConfigTerminal,  // the string through the single-terminal rule with the site's property (while no error)
    kConfigI32Array,  // the int32 array with the count into a vector (while no error)
    kConfigF64Array,  // the float64 array with the count into a vector (while no error)
};
struct tConfigStep {
    uInt8 kind;
    uInt8 string;  // the string parameter it converts, by place among the strings
};

constexpr size_t kMaxConfigStrings = 2;

struct tConfigSite {
    const char* exportName;
    const tConfigStep* steps;
    size_t stepCount;
    uInt32 terminalPropertyID;  // the single-terminal rule's property, with kConfigTerminal
};

// The caller's strings (by place) and arrays.
struct tConfigInputs {
    const char* strings[kMaxConfigStrings] = {nullptr, nullptr};
    const int32* i32Array = nullptr;
    const float64* f64Array = nullptr;
    uInt32 arraySize = 0;
};

// What the framework call receives: each string made when its step runs.
struct tConfigArgs {
    explicit tConfigArgs(tTask* t) : task(t) {}
    tTask* task;
    std::optional<tCaseInsensitiveBasicString> texts[kMaxConfigStrings];
    tWideStringVector list[kMaxConfigStrings];
    tVector<int32> i32s;
    tVector<float64> f64s;

    const tCaseInsensitiveBasicString& text(size_t place) const { return *texts[place]; }
};

// The steps of a site, in order, after the lock (also a failed one).
void convertConfigArguments(const tConfigSite& site, const tConfigInputs& inputs, tConfigArgs& args,
                            tStatus2& status);

// The caller's absolute time, its 16 bytes unchanged.
tMKTimeAbsolute frameworkTime(const OrvelAbsoluteTime& timestamp);

template <class Params, class Configure>
int32 configurationFrame(const tConfigSite& site, void* taskHandle, const tConfigInputs& inputs, Params&& params,
                         Configure&& configure) {
    return exportFrame(
        site.exportName, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            params(capture);
        },
        [&](tCall& call) {
            tConfigArgs args(call.task());
            convertConfigArguments(site, inputs, args, call.status);
            configure(args, call.status);
        });
}

}  // namespace nVQCBIND100
