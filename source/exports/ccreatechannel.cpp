// The channel-creation frame shared by every channel creator, the undo of
// failed creations, and the single-terminal rule of the tick-based counter
// creators.
#include "ccreatechannel.h"

#include <new>

namespace nVQCBIND100 {
namespace {

constexpr const char* kCreateChannelSource = "ccreatechannel";
constexpr const char* kUtilitySource = "cutility";

// Wide strings made one at a time, in the order of the creator's steps, so an
// allocation failure is seen where the creator makes that string.
class tWideSlots {
public:
    tWideSlots() = default;
    tWideSlots(const tWideSlots&) = delete;
    tWideSlots& operator=(const tWideSlots&) = delete;
    ~tWideSlots() {
        for (size_t i = 0; i < kMaxCreationStrings; ++i)
            if (made_[i]) at(i).~tCaseInsensitiveBasicString();
    }
    // Makes the empty string of a slot; false when its storage could not be allocated.
    bool make(size_t slot) {
        if (!made_[slot]) {
            new (storage_[slot]) tCaseInsensitiveBasicString();
            made_[slot] = true;
        }
        return !at(slot).allocationFailed();
    }
    tCaseInsensitiveBasicString& at(size_t slot) {
        return *std::launder(reinterpret_cast<tCaseInsensitiveBasicString*>(storage_[slot]));
    }
    tCaseInsensitiveBasicString* slots() { return &at(0); }

private:
    alignas(tCaseInsensitiveBasicString) unsigned char storage_[kMaxCreationStrings][sizeof(tCaseInsensitiveBasicString)];
    bool made_[kMaxCreationStrings] = {};
};

void raiseOutOfMemory(tStatus2& status, uInt32 line) {
    if (status.isFatal()) return;
    if (line)
        raise(status, kErrorOutOfMemory, kCreateChannelSource, line);
    else
        raiseCode(status, kErrorOutOfMemory);
}

// After the framework call: the task's channel string made again from the
// list the call filled, its failure merged into the status.
void refreshChannelString(const tCreatorSite& site, tTask* task, const tWideStringList& list,
                          tStatus2& status) {
    tCaseInsensitiveBasicString joined;
    if (joined.allocationFailed()) raiseOutOfMemory(status, site.refreshLines[0]);
    tStatus2 refresh;
    if (list.allocationFailed()) raiseOutOfMemory(refresh, site.refreshLines[1]);
    nVQTASKSVC100::cpListToStringW(list, joined, refresh);
    if (refresh.isNotFatal()) task->channelListCache.initializeChannelString(joined, refresh);
    if (status.admits(refresh.getCode())) status._assign(refresh);
    refresh.clear();
}

}  // namespace

void runChannelCreation(const tCreatorSite& site, const tCreationInputs& inputs, tTask* task, tStatus2& status,
                        tCreateThunk thunk, void* create) {
    tWideSlots wide;
    tVector<float64> f64s[2];
    tVector<int32> i32s;
    for (size_t i = 0; i < site.stepCount; ++i) {
        const tCreationStep& step = site.steps[i];
        switch (step.kind) {
        case kStepString:
            if (!wide.make(step.slot) && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
            if (status.isNotFatal()) cStringToWideString(inputs.strings[step.slot], wide.at(step.slot), status);
            break;
        case kStepTerminal:
            if (!wide.make(step.slot) && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
            if (status.isNotFatal())
                requireSingleTerminal(int32(site.terminalPropertyID), inputs.strings[step.slot], wide.at(step.slot),
                                      status);
            break;
        case kStepF64Array:
            if (status.isNotFatal())
                callerF64ArrayToVector(inputs.f64Arrays[step.slot], inputs.f64Counts[step.slot], f64s[step.slot],
                                       status);
            break;
        case kStepI32Array:
            if (status.isNotFatal()) callerI32ArrayToVector(inputs.i32Array, inputs.i32Count, i32s, status);
            break;
        }
    }
    if (site.filteredSlot >= 0) nVQTASKSVC100::filterWhiteSpaceW(wide.at(size_t(site.filteredSlot)), status);
    tWideStringList& list = task->channelListCache.getChannelListForInitialization();
    tCreateArgs args{task, wide.slots(), f64s, i32s, list};
    thunk(create, args, status);
    refreshChannelString(site, task, list, status);
}

void requireSingleTerminal(int32 propertyID, const char* terminal, tCaseInsensitiveBasicString& output,
                           tStatus2& status) {
    cStringToWideString(terminal, output, status);
    nVQTASKSVC100::filterWhiteSpaceW(output, status);
    if (!isSingleTerminal(propertyID, output, kUtilitySource, 43, status)) output.clear();
}

bool isSingleTerminal(int32 propertyID, const tCaseInsensitiveBasicString& filtered, const char* source,
                      uInt32 line, tStatus2& status) {
    tWideStringVector entries;
    nVQTASKSVC100::cpStringWcToVector(filtered, entries, status);
    if (status.isFatal() || entries.size() < 2) return true;
    tStatus2 temporary;
    nVQSTATUS100::tStatus2Description description(temporary);
    nVQSTATUS100::tPropertyIDReportable identifier(nVQSTATUS100::tPropertyID(propertyID), temporary);
    description.addReportItem(kKeyPropertyID, identifier, temporary);
    nVQSTATUS100::tIntrinsicTypeReportable<uInt32> count(uInt32(entries.size()), temporary);
    description.addReportItem(kKeyEntriesGiven, count, temporary);
    if (temporary.isFatal()) {
        if (status.isNotFatal()) status._assign(temporary);
        return false;
    }
    raise(status, kErrorMultipleTerminals, source, line, &description);
    return false;
}

}  // namespace nVQCBIND100

using namespace nVQCBIND100;

extern "C" {

int32 OrvelInternalDisableChannel(TaskHandle taskHandle, const char channelNames[]) {
    // No capture records at all: the frame's capture never starts.
    return exportFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), [&](tCall& call) {
        if (!call.ok()) return;
        tCaseInsensitiveBasicString names;
        if (names.allocationFailed()) raiseCode(call.status, kErrorOutOfMemory);
        if (call.ok()) cStringToWideString(channelNames, names, call.status);
        nVQTASKSVC100::MAPIRollbackFailedChannelCreations(call.task(), names, call.status);
    });
}
}
