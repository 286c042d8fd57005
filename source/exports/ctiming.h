// The timing and trigger configuration frame: one sequence that every
// configuration function runs inside the locked export frame. The functions
// themselves are generated from codegen/timing/configurations.tsv; each gives
// its capture records, its conversion steps and the framework call:
//
//     return configurationFrame(kSite, taskHandle, inputs,
//         [&](tCapture& capture) { ... parameter records ... },
//         [&](tConvertedArgs& frame, tStatus2& status) {
//             nVQTASKSVC100::MAPICfgSampClkTiming(frame.task, frame.text(0), rate, ..., status);
//         });
//
// The conversions are the argument conversion's (argumentConversion.h), which
// the channel creators share; they run in parameter order, also after a
// failure, so a failed call leaves the task's settings as they were.
// Enumerated arguments pass unchanged.
#pragma once
#include "argumentConversion.h"
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_timing.h"

namespace nVQCBIND100 {

struct tConfigSite {
    const char* exportName;
    const tConversionStep* steps;  // in parameter order
    size_t stepCount;
    uInt32 terminalPropertyID;  // the single-terminal rule's property, with kConvertTerminal
};

// The caller's absolute time, its 16 bytes unchanged.
tMKTimeAbsolute frameworkTime(const OrvelAbsoluteTime& timestamp);

template <class Params, class Configure>
int32 configurationFrame(const tConfigSite& site, void* taskHandle, const tConversionInputs& inputs, Params&& params,
                         Configure&& configure) {
    return exportFrame(
        site.exportName, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            params(capture);
        },
        [&](tCall& call) {
            tConvertedArgs args(call.task());
            convertArguments(site.steps, site.stepCount, site.terminalPropertyID, inputs, args, call.status);
            configure(args, call.status);
        });
}

}  // namespace nVQCBIND100
