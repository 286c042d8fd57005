// The channel-creation frame: one sequence that every channel creator runs
// inside the export frame. The creators themselves are generated from
// codegen/channels/creators.tsv; each gives its capture records, its
// conversion steps and the framework call:
//
//     return createChannelFrame(kCreator, taskHandle, inputs,
//         [&](tCapture& capture) { ... parameter records ... },
//         [&](tCreateArgs& frame, tStatus2& status) {
//             nVQTASKSVC100::MAPICreateAIVoltageChan(frame.task, frame.text[0], frame.text[1], ..., frame.list, status);
//         });
#pragma once
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_channels.h"

#include <type_traits>

namespace nVQCBIND100 {

// One conversion step of the frame, in the creator's order.
enum tCreationStepKind : uInt8 {
    kStepString,    // create the wide string of a slot, then convert it (while no error)
    kStepF64Array,  // copy a float64 array with its count into a vector (while no error)
    kStepI32Array,  // copy the int32 array with its count into a vector (while no error)
    kStepTerminal,  // create the wide string of a slot, then the single-terminal rule (while no error)
};
struct tCreationStep {
    uInt8 kind;
    uInt8 slot;
};

constexpr size_t kMaxCreationStrings = 4;

struct tCreatorSite {
    const char* exportName;
    const char* resultName;  // "retval" or "error"
    const tCreationStep* steps;
    size_t stepCount;
    int32 filteredSlot;          // the string slot filtered of white space, or -1
    uInt32 terminalPropertyID;   // the single-terminal rule's property, with kStepTerminal
    uInt32 refreshLines[2];      // source lines of the refresh's -50352 (string, list flag); 0: code alone
};
// The name the generated creators still use (until the generator writes the new one).
typedef tCreatorSite tCreatorSite;

// The caller's strings (by slot) and arrays.
struct tCreationInputs {
    const char* const* strings = nullptr;
    const float64* f64Arrays[2] = {nullptr, nullptr};
    uInt32 f64Counts[2] = {0, 0};
    const int32* i32Array = nullptr;
    uInt32 i32Count = 0;
};

// What the framework call receives.
struct tCreateArgs {
    tTask* task;
    tCaseInsensitiveBasicString* text;  // by slot
    tVector<float64>* f64s;
    tVector<int32>& i32s;
    tWideStringList& list;
};

typedef void (*tCreateThunk)(void* create, tCreateArgs& args, tStatus2& status);

// The creation after a successful lock: the caller's strings and arrays
// converted in the creator's order, the white-space filter of one string, the
// framework call filling the task's channel list, and the task's channel
// string made again from that list.
void runChannelCreation(const tCreatorSite& site, const tCreationInputs& inputs, tTask* task, tStatus2& status,
                        tCreateThunk thunk, void* create);

template <class Params, class Create>
int32 createChannelFrame(const tCreatorSite& site, void* taskHandle, const tCreationInputs& inputs,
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

// The single-terminal rule: converts terminal into output, filters its white
// space and refuses two or more entries with -200098 (items 43 = propertyID,
// 49 = the number of entries), leaving output empty.
void requireSingleTerminal(int32 propertyID, const char* terminal, tCaseInsensitiveBasicString& output,
                           tStatus2& status);

// The rule on an already filtered string: false, after raising -200098 at
// (source, line) with items 43 and 49, when it names two or more entries;
// true otherwise (also when the status already holds an error).
bool isSingleTerminal(int32 propertyID, const tCaseInsensitiveBasicString& filtered, const char* source,
                      uInt32 line, tStatus2& status);

}  // namespace nVQCBIND100
