// The channel-list cache of a task and the shared empty list.
#include "task_internal.h"

#include <new>

namespace nVQTASKSVC100 {

const nVQSTRING100::tWideStringList tConstCache::emptyListW;

const nVQSTRING100::tWideStringList& tChannelListCache::getChannelList(
    const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status) {
    // "" (every channel) without journal or injection: the empty list, with
    // no comparison or split (and no look at the status: with an error in it
    // the whole way answers the empty list as well).
    if (__builtin_expect(channels.empty() && wordHolds(gFrameWatched, false), 1))
        return tConstCache::emptyListW;
    return listOf(channels, status);
}

const nVQSTRING100::tWideStringList& tChannelListCache::listOf(const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                              nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("getChannelList", status)) return tConstCache::emptyListW;
    if (lastValid_ && lastQuery_.size() == channels.size() && (channels.empty() || lastQuery_ == channels))
        return lastList_;
    return splitAnew(channels, status);
}

// The list of a query that is not the last one, split and kept.
const nVQSTRING100::tWideStringList& tChannelListCache::splitAnew(
    const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status) {
    lastValid_ = false;
    lastList_.clear();
    lastList_.setAllocationFailed(false);
    if (!lastQuery_.assign(channels) || !splitNameListW(channels.c_str(), channels.size(), lastList_)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return tConstCache::emptyListW;
    }
    lastValid_ = true;
    return lastList_;
}

void tChannelListCache::initializeChannelString(const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("initializeChannelString", status)) return;
    lastValid_ = false;
    nVQSTRING100::tWideStringList parsed;
    nVQSTRING100::tCaseInsensitiveBasicString text(channels);
    if (text.allocationFailed() || !splitNameListW(text.c_str(), text.size(), parsed)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    taskChannelString_ = std::move(text);
    taskChannels_ = std::move(parsed);
}

}  // namespace nVQTASKSVC100
