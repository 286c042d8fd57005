#include "eventRegistries.h"

#include "cevents.h"

#include <windows.h>

#include <algorithm>

#include "libraryState.h"

namespace nVQCBIND100 {

const int32 kSyncCallbackEvents[kSyncCallbackSlotCount] = {12521, 12580, 12581, 12530, 12487, 12511, 12494};

namespace {

int slotOf(int32 eventId) {
    for (int i = 0; i < kSyncCallbackSlotCount; ++i)
        if (kSyncCallbackEvents[i] == eventId) return i;
    return -1;
}

tTaskKey keyOf(void* task) { return reinterpret_cast<tTaskKey>(task); }

class tLockHolder {
public:
    explicit tLockHolder(tRegistryLock& lock) : lock_(lock) { lock_.acquire(); }
    ~tLockHolder() { lock_.release(); }
    tLockHolder(const tLockHolder&) = delete;
    tLockHolder& operator=(const tLockHolder&) = delete;

private:
    tRegistryLock& lock_;
};

}  // namespace

tRegistryLock::tRegistryLock() {
    tSyncOpenParams params = {1, 0, 0, 0, nullptr};
    handle_ = syncOpen(&params);
}

tRegistryLock::~tRegistryLock() { syncClose(handle_); }

void tRegistryLock::acquire() { syncAcquire(handle_, 0xFFFFFFFFu, 0); }

void tRegistryLock::release() { syncRelease(handle_, 0); }

bool tClearedTaskSet::mark(tTaskKey task) {
    tLockHolder hold(lock_);
    try {
        keys_.insert(task);
    } catch (const std::bad_alloc&) {
        return false;  // the caller fails before the framework acts unmarked
    }
    return true;
}

void tClearedTaskSet::release(tTaskKey task) {
    tLockHolder hold(lock_);
    keys_.erase(task);
}

bool tClearedTaskSet::contains(tTaskKey task) {
    tLockHolder hold(lock_);
    return keys_.count(task) != 0;
}

bool tClearedTaskSet::notePosted(uintptr_t window, tTaskKey task) {
    tLockHolder hold(lock_);
    try {
        ++posted_[tPostedKey(window, task)].queued;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void tClearedTaskSet::unnotePosted(uintptr_t window, tTaskKey task) {
    tLockHolder hold(lock_);
    auto found = posted_.find(tPostedKey(window, task));
    if (found == posted_.end()) return;
    tPosted& posted = found->second;
    if (posted.stale > --posted.queued) posted.stale = posted.queued;
    if (posted.queued == 0) posted_.erase(found);
}

void tClearedTaskSet::releaseByMessage(uintptr_t window, tTaskKey task) {
    tLockHolder hold(lock_);
    auto found = posted_.find(tPostedKey(window, task));
    if (found != posted_.end()) {
        tPosted& posted = found->second;
        const bool stale = posted.stale > 0;
        if (stale) --posted.stale;
        if (--posted.queued == 0) posted_.erase(found);
        if (stale) return;
    }
    keys_.erase(task);
}

void tClearedTaskSet::forgetPosted(tTaskKey task) {
    tLockHolder hold(lock_);
    for (auto& entry : posted_)
        if (entry.first.second == task) entry.second.stale = entry.second.queued;
}

uInt32 tSyncCallbackRegistry::getCallbackThread(tTaskKey task) {
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    return found == records_.end() ? 0 : found->second.ownerThread;
}

bool tSyncCallbackRegistry::threadHasCallbacks(uInt32 threadId) {
    tLockHolder hold(lock_);
    for (const auto& entry : records_)
        if (entry.second.ownerThread == threadId) return true;
    return false;
}

bool tSyncCallbackRegistry::add(tTaskKey task, int32 eventId, void* callback) {
    int slot = slotOf(eventId);
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    const bool created = found == records_.end();
    try {
        if (created) {
            // A registration makes its thread's window before it adds its callback.
            tSyncCallbackRecord record = {static_cast<uInt32>(GetCurrentThreadId()), {}, threadCallbackWindow(), {}};
            found = records_.emplace(task, std::move(record)).first;
        }
        if (slot >= 0) {
            found->second.callbacks[slot] = callback;
        } else {
            auto& others = found->second.otherEvents;
            if (std::find(others.begin(), others.end(), eventId) == others.end()) others.push_back(eventId);
        }
    } catch (const std::bad_alloc&) {
        if (created && found != records_.end()) records_.erase(found);
        return false;
    }
    return true;
}

void* tSyncCallbackRegistry::getCallbackWindow(tTaskKey task) {
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    return found == records_.end() ? nullptr : found->second.ownerWindow;
}

void tSyncCallbackRegistry::removeSlot(tTaskKey task, int32 eventId) {
    int slot = slotOf(eventId);
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    if (found == records_.end()) return;
    tSyncCallbackRecord& record = found->second;
    if (slot >= 0) {
        record.callbacks[slot] = nullptr;
    } else {
        record.otherEvents.erase(std::remove(record.otherEvents.begin(), record.otherEvents.end(), eventId),
                                 record.otherEvents.end());
    }
    if (!record.otherEvents.empty()) return;
    for (void* callback : record.callbacks)
        if (callback) return;
    records_.erase(found);
}

bool tSyncCallbackRegistry::eraseOneOwnedBy(uInt32 threadId, tTaskKey& task) {
    tLockHolder hold(lock_);
    for (auto entry = records_.begin(); entry != records_.end(); ++entry) {
        if (entry->second.ownerThread == threadId) {
            task = entry->first;
            records_.erase(entry);
            return true;
        }
    }
    return false;
}

void tSyncCallbackRegistry::erase(tTaskKey task) {
    tLockHolder hold(lock_);
    records_.erase(task);
}

bool markTaskCleared(void* task) {
    return !task || clearedTasks().mark(keyOf(task));
}

void releaseClearedTask(void* task) { clearedTasks().release(keyOf(task)); }

bool isTaskCleared(void* task) { return clearedTasks().contains(keyOf(task)); }

uInt32 getCallbackThread(void* task) { return syncCallbacks().getCallbackThread(keyOf(task)); }

int32 syncCallbackOwner(void* task) {
    if (!task) return 0;
    uInt32 owner = getCallbackThread(task);
    if (owner == 0) return 0;
    return owner == GetCurrentThreadId() ? 1 : -1;
}

bool threadHasCallbacks(uInt32 threadId) { return syncCallbacks().threadHasCallbacks(threadId); }

bool addSyncCallback(void* task, int32 eventId, void* callback) {
    return syncCallbacks().add(keyOf(task), eventId, callback);
}

void removeSyncCallback(void* task, int32 eventId) {
    syncCallbacks().removeSlot(keyOf(task), eventId);
    if (!threadHasCallbacks(GetCurrentThreadId())) destroyThreadCallbackWindow();
}

namespace {
// Posts the release message to window; a task whose message cannot be posted
// (or noted) is released at once. Without a window the message would become
// a thread message in the application's own loop, reaching no window
// procedure: a message that cannot be posted would leave the task muted
// until its next start.
bool postReleaseTo(void* task, void* window) {
    const uintptr_t windowKey = reinterpret_cast<uintptr_t>(window);
    if (window && clearedTasks().notePosted(windowKey, keyOf(task))) {
        if (postToCallbackWindow(window, kReleaseClearedTaskMessage, reinterpret_cast<uintptr_t>(task), 0)) return true;
        clearedTasks().unnotePosted(windowKey, keyOf(task));
    }
    releaseClearedTask(task);
    return false;
}
}  // namespace

bool postReleaseClearedTask(void* task) {
    if (!task || getCallbackThread(task) == 0) return false;
    return postReleaseTo(task, threadCallbackWindow());
}

void releaseClearedTaskByMessage(void* window, void* task) {
    clearedTasks().releaseByMessage(reinterpret_cast<uintptr_t>(window), keyOf(task));
}

void forgetReleaseMessagesOf(void* task) { clearedTasks().forgetPosted(keyOf(task)); }

void eraseSyncCallbackRecord(void* task) {
    if (task) syncCallbacks().erase(keyOf(task));
}

bool postReleaseClearedTaskToOwner(void* task) {
    if (!task || getCallbackThread(task) == 0) return false;
    // The owner's window lives while the owner holds records (its records are
    // erased when the owner thread ends).
    return postReleaseTo(task, syncCallbacks().getCallbackWindow(keyOf(task)));
}

void releaseThreadSyncCallbacks() {
    const uInt32 self = GetCurrentThreadId();
    tTaskKey task;
    // One record at a time, so that no mark is released under the registry lock.
    while (syncCallbacks().eraseOneOwnedBy(self, task)) releaseClearedTask(reinterpret_cast<void*>(task));
}

}  // namespace nVQCBIND100
