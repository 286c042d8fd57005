/*
 * Keeps two registries keyed by task: the set of cleared tasks, and one record per task with its
 * callbacks and the thread and window that own them. The registry methods hold the registry's lock
 * while they touch its data; the free functions turn a task pointer into a key and go through the
 * shared registries. The two post functions send a task pointer to a callback window as a release
 * message. A thread's window has to outlive its records, because posts to the owner find it there.
 */
#include "eventRegistries.h"

#include <windows.h>

#include "libraryState.h"

namespace nVQCBIND100 {

// An event's position here is its slot in a record's callbacks: 12521 is slot 0, 12530 slot 3.
const int32 kSyncCallbackEvents[kSyncCallbackSlotCount] = {12521, 12580, 12581, 12530, 12487, 12511, 12494};

namespace {

int slotOf(int32 eventId) {
    for (int i = 0; i < kSyncCallbackSlotCount; ++i)
        if (kSyncCallbackEvents[i] == eventId) return i;
    return -1;
}

// The pointer serves only as a number and is not dereferenced, so a key still works after the task
// is gone.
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

void tClearedTaskSet::mark(tTaskKey task) {
    tLockHolder hold(lock_);
    try {
        keys_.insert(task);
    } catch (const std::bad_alloc&) {
        // the key stays out; nobody is told
    }
}

void tClearedTaskSet::release(tTaskKey task) {
    tLockHolder hold(lock_);
    keys_.erase(task);
}

bool tClearedTaskSet::contains(tTaskKey task) {
    tLockHolder hold(lock_);
    return keys_.count(task) != 0;
}

// 0 means no record; Windows gives no thread the id 0.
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

// The first registration fixes the owner thread and window; a later one from another thread
// changes only the callback slot. An unlisted event id fills no slot but can still create the
// record.
void tSyncCallbackRegistry::add(tTaskKey task, int32 eventId, void* callback) {
    int slot = slotOf(eventId);
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    if (found == records_.end()) {
        // A registration makes its thread's window before it adds its callback.
        tSyncCallbackRecord record = {static_cast<uInt32>(GetCurrentThreadId()), {}, threadCallbackWindow()};
        try {
            found = records_.emplace(task, record).first;
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    if (slot >= 0) found->second.callbacks[slot] = callback;
}

void* tSyncCallbackRegistry::getCallbackWindow(tTaskKey task) {
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    return found == records_.end() ? nullptr : found->second.ownerWindow;
}

// The record goes with its last callback: with 12521 and 12530 registered, removing 12521 keeps it
// and removing 12530 then erases it, after which the task has no owner thread.
void tSyncCallbackRegistry::removeSlot(tTaskKey task, int32 eventId) {
    int slot = slotOf(eventId);
    tLockHolder hold(lock_);
    auto found = records_.find(task);
    if (found == records_.end()) return;
    if (slot >= 0) found->second.callbacks[slot] = nullptr;
    for (void* callback : found->second.callbacks)
        if (callback) return;
    records_.erase(found);
}

void tSyncCallbackRegistry::erase(tTaskKey task) {
    tLockHolder hold(lock_);
    records_.erase(task);
}

void markTaskCleared(void* task) {
    if (task) clearedTasks().mark(keyOf(task));
}

void releaseClearedTask(void* task) { clearedTasks().release(keyOf(task)); }

bool isTaskCleared(void* task) { return clearedTasks().contains(keyOf(task)); }

uInt32 getCallbackThread(void* task) { return syncCallbacks().getCallbackThread(keyOf(task)); }

// Returns 1 on the owner thread, -1 on another thread, and 0 for a NULL task or one without a
// record.
int32 syncCallbackOwner(void* task) {
    if (!task) return 0;
    uInt32 owner = getCallbackThread(task);
    if (owner == 0) return 0;
    return owner == GetCurrentThreadId() ? 1 : -1;
}

bool threadHasCallbacks(uInt32 threadId) { return syncCallbacks().threadHasCallbacks(threadId); }

void addSyncCallback(void* task, int32 eventId, void* callback) { syncCallbacks().add(keyOf(task), eventId, callback); }

void removeSyncCallback(void* task, int32 eventId) {
    syncCallbacks().removeSlot(keyOf(task), eventId);
    // Tests the calling thread, not the task's owner: its window stays as long as it owns a record
    // of any task.
    if (!threadHasCallbacks(GetCurrentThreadId())) destroyThreadCallbackWindow();
}

// Posts to the calling thread's window, even when another thread owns the record;
// postReleaseClearedTaskToOwner takes the window from the record instead.
bool postReleaseClearedTask(void* task) {
    if (!task || getCallbackThread(task) == 0) return false;
    HWND window = static_cast<HWND>(threadCallbackWindow());
    // Without a window the message would become a thread message in the
    // application's own loop; it could reach no window procedure anyway.
    if (!window) return false;
    return PostMessageA(window, kReleaseClearedTaskMessage, reinterpret_cast<WPARAM>(task), 0) != 0;
}

// Call this after postReleaseClearedTaskToOwner, which finds the window in the record erased here.
void eraseSyncCallbackRecord(void* task) {
    if (task) syncCallbacks().erase(keyOf(task));
}

bool postReleaseClearedTaskToOwner(void* task) {
    if (!task) return false;
    // The owner's window lives while the owner holds records; a window that is
    // gone (the owner thread ended) takes no message and the post fails.
    HWND window = static_cast<HWND>(syncCallbacks().getCallbackWindow(keyOf(task)));
    if (!window) return false;
    return PostMessageA(window, kReleaseClearedTaskMessage, reinterpret_cast<WPARAM>(task), 0) != 0;
}

}  // namespace nVQCBIND100
