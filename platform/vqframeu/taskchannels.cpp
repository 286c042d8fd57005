// The channel-list cache of a task, the shared empty list, and the store of
// saved tasks and global channels.
#include "task_internal.h"
#include "vqsim.h"

#include <new>
#include <string>
#include <vector>

namespace nVQTASKSVC100 {

const nVQSTRING100::tWideStringList tConstCache::emptyListW;

const nVQSTRING100::tWideStringList& tChannelListCache::getChannelList(
    const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("getChannelList", status)) return tConstCache::emptyListW;
    if (lastValid_ && lastQuery_ == channels) return lastList_;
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

// ---- Saved configurations ----
namespace {

struct tSavedTask {
    std::wstring name;
    std::wstring channels;
    tTaskTiming timing;
};
// CRT memory: test-control data, like the journal.
std::vector<tSavedTask>* gSavedTasks = nullptr;
std::vector<std::wstring>* gGlobalChannels = nullptr;

bool same(const std::wstring& a, const nVQSTRING100::tCaseInsensitiveBasicString& b) {
    return sameNameW(a.c_str(), a.size(), b.c_str(), b.size());
}

bool toWide(const char* text, std::wstring& out) {
    out.clear();
    if (!text || !*text) return true;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) return false;
    out.resize(size_t(n));
    MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
    out.resize(size_t(n - 1));
    return true;
}

}  // namespace

bool findSavedTask(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                   nVQSTRING100::tCaseInsensitiveBasicString& storedName,
                   nVQSTRING100::tCaseInsensitiveBasicString& channels, tTaskTiming& timing) {
    if (!gSavedTasks || name.empty()) return false;
    for (const tSavedTask& saved : *gSavedTasks) {
        if (!same(saved.name, name)) continue;
        storedName.assign(saved.name.c_str(), saved.name.size());
        channels.assign(saved.channels.c_str(), saved.channels.size());
        timing = saved.timing;
        return true;
    }
    return false;
}

bool savedGlobalChannelExists(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    if (!gGlobalChannels) return false;
    for (const std::wstring& saved : *gGlobalChannels)
        if (same(saved, name)) return true;
    return false;
}

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimStoreSavedTask(const char* name, const char* channels, int32 timingMode, float64 rate,
                          uInt64 sampsPerChan) {
    tSavedTask saved;
    if (!toWide(name, saved.name) || saved.name.empty() || !toWide(channels, saved.channels))
        return kVQFrameErrorSavedItemNotFound;
    saved.timing.mode = timingMode;
    saved.timing.rate = rate;
    saved.timing.sampsPerChan = sampsPerChan;
    nVQSTRING100::tCaseInsensitiveBasicString key(saved.name.c_str(), saved.name.size());
    tStateLock lock;
    try {
        if (!gSavedTasks) gSavedTasks = new std::vector<tSavedTask>();
        for (tSavedTask& existing : *gSavedTasks) {
            if (same(existing.name, key)) {
                existing = saved;
                return 0;
            }
        }
        gSavedTasks->push_back(saved);
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

int32 vqsimStoreGlobalChannel(const char* name) {
    std::wstring wide;
    if (!toWide(name, wide) || wide.empty()) return kVQFrameErrorSavedItemNotFound;
    nVQSTRING100::tCaseInsensitiveBasicString key(wide.c_str(), wide.size());
    tStateLock lock;
    try {
        if (!gGlobalChannels) gGlobalChannels = new std::vector<std::wstring>();
        if (!savedGlobalChannelExists(key)) gGlobalChannels->push_back(wide);
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

void vqsimClearSavedConfigurations(void) {
    tStateLock lock;
    if (gSavedTasks) gSavedTasks->clear();
    if (gGlobalChannels) gGlobalChannels->clear();
}
}
