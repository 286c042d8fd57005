// The channel-creation frame shared by every channel creator and the undo of
// failed creations.
#include "ccreatechannel.h"

namespace nVQCBIND100 {
namespace {

// -50352 at the creator's line of the rule, or the code alone for a creator
// whose row fixes none (0).
void raiseRefreshFailure(tStatus2& status, const tRaiseRule& rule, uInt32 line) {
    if (status.isFatal()) return;
    if (line)
        raiseByRule(status, rule, line);
    else
        raiseCode(status, kErrorOutOfMemory);
}

// After the framework call: the task's channel string made again from the
// list the call filled, its failure merged into the status.
void refreshChannelString(const tCreatorSite& site, tTask* task, const tWideStringList& list,
                          tStatus2& status) {
    tCaseInsensitiveBasicString joined;
    if (joined.allocationFailed()) raiseRefreshFailure(status, nRaiseSite::kCreatorRefreshString, site.refreshLines[0]);
    tStatus2 refresh;
    if (list.allocationFailed()) raiseRefreshFailure(refresh, nRaiseSite::kCreatorRefreshList, site.refreshLines[1]);
    nVQTASKSVC100::cpListToStringW(list, joined, refresh);
    if (refresh.isNotFatal()) task->channelListCache.initializeChannelString(joined, refresh);
    if (status.admits(refresh.getCode())) status._assign(refresh);
    refresh.clear();
}

}  // namespace

void runChannelCreation(const tCreatorSite& site, const tConversionInputs& inputs, tTask* task, tStatus2& status,
                        tCreateThunk thunk, void* create) {
    tWideStringList& list = task->channelListCache.getChannelListForInitialization();
    tCreateArgs args(task, list);
    convertArguments(site.steps, site.stepCount, site.terminalPropertyID, inputs, args, status);
    if (site.filteredSlot >= 0) nVQTASKSVC100::filterWhiteSpaceW(*args.texts[size_t(site.filteredSlot)], status);
    thunk(create, args, status);
    refreshChannelString(site, task, list, status);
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
