// The channel-creation frame: one sequence that every channel creator runs
// inside the export frame. The creators themselves are generated from
// codegen/channels/creators.tsv; each gives its capture records, its
// conversion steps and the framework call:
//
//     return createChannelFrame(kCreator, taskHandle, inputs,
//         [&](tCapture& capture) { ... parameter records ... },
//         [&](tCreateArgs& frame, tStatus2& status) {
//             nVQTASKSVC100::MAPICreateAIVoltageChan(frame.task, frame.text(0), frame.text(1), ..., frame.list, status);
//         });
//
// The conversion steps are the argument conversion's (argumentConversion.h),
// which the configuration functions share.
#pragma once
#include "argumentConversion.h"
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_channels.h"

#include <type_traits>

namespace nVQCBIND100 {

struct tCreatorSite {
    const char* exportName;
    const char* resultName;  // "retval" or "error"
    const tConversionStep* steps;  // the creator's order: the name before the physical channel for some
    size_t stepCount;
    int32 filteredSlot;          // the string slot filtered of white space after the steps, or -1
    uInt32 terminalPropertyID;   // the single-terminal rule's property, with kConvertTerminal
    uInt32 refreshLines[2];      // source lines of the refresh's -50352 (string, list flag); 0: code alone
};

// What the framework call receives: the converted arguments and the task's
// channel list that the call fills.
struct tCreateArgs : tConvertedArgs {
    tCreateArgs(tTask* t, tWideStringList& channels) : tConvertedArgs(t), list(channels) {}
    tWideStringList& list;
};

typedef void (*tCreateThunk)(void* create, tCreateArgs& args, tStatus2& status);

// The creation after a successful lock: the caller's strings and arrays
// converted in the creator's order, the white-space filter of one string, the
// framework call filling the task's channel list, and the task's channel
// string made again from that list.
void runChannelCreation(const tCreatorSite& site, const tConversionInputs& inputs, tTask* task, tStatus2& status,
                        tCreateThunk thunk, void* create);

template <class Params, class Create>
int32 createChannelFrame(const tCreatorSite& site, void* taskHandle, const tConversionInputs& inputs,
                         Params&& params, Create&& create) {
    const tFrameSite frame = tFrameSite::locked(taskHandle).reportedAs(site.resultName);
    return exportFrame(site.exportName, frame, params, [&](tCall& call) {
        if (!call.ok()) return;  // the lock failed: nothing but the records
        runChannelCreation(
            site, inputs, call.task(), call.status,
            [](void* fn, tCreateArgs& args, tStatus2& status) {
                (*static_cast<std::remove_reference_t<Create>*>(fn))(args, status);
            },
            &create);
    });
}

}  // namespace nVQCBIND100
