// The two process-wide event registries: the set of tasks whose callbacks are
// dropped (stopped, unreserved, aborted or cleared tasks) and the owners of
// tasks' synchronous callbacks. Each has its own lock; no operation holds both,
// and no lock is held while a window or framework function runs.
#pragma once
#include "vqtypes.h"

#include <stdint.h>

#include <map>
#include <set>
#include <vector>

#include "platformAllocator.h"
#include "vqplat.h"

namespace nVQCBIND100 {

typedef uintptr_t tTaskKey;

// A platform lock (kind 1) taken with an unbounded wait.
class tRegistryLock {
public:
    tRegistryLock();
    ~tRegistryLock();
    tRegistryLock(const tRegistryLock&) = delete;
    tRegistryLock& operator=(const tRegistryLock&) = delete;
    void acquire();
    void release();

private:
    tSyncHandle handle_;
};

class tClearedTaskSet {
public:
    bool mark(tTaskKey task);  // false when the key could not be stored
    void release(tTaskKey task);
    bool contains(tTaskKey task);
    // Release messages: each one posted is noted by its window and task, so
    // that those of an earlier task at an address can be told from those of
    // the task there now (a window's messages arrive in the order posted).
    bool notePosted(uintptr_t window, tTaskKey task);  // false when it could not be noted
    void unnotePosted(uintptr_t window, tTaskKey task);
    // A release message arrived (or was drained): releases the task unless
    // the message belonged to an earlier task at its address.
    void releaseByMessage(uintptr_t window, tTaskKey task);
    // The messages noted for the address so far belong to an earlier task.
    void forgetPosted(tTaskKey task);

private:
    struct tPosted {
        uInt32 queued;  // posted and not yet arrived
        uInt32 stale;   // of them, the first ones to arrive, an earlier task's
    };
    typedef std::pair<uintptr_t, tTaskKey> tPostedKey;
    typedef std::pair<const tPostedKey, tPosted> tPostedEntry;
    std::set<tTaskKey, std::less<tTaskKey>, tPlatformAllocator<tTaskKey>> keys_;
    std::map<tPostedKey, tPosted, std::less<tPostedKey>, tPlatformAllocator<tPostedEntry>> posted_;
    tRegistryLock lock_;
};

// Event identifiers that have a callback slot, in slot order.
constexpr int kSyncCallbackSlotCount = 7;
extern const int32 kSyncCallbackEvents[kSyncCallbackSlotCount];

struct tSyncCallbackRecord {
    uInt32 ownerThread;
    void* callbacks[kSyncCallbackSlotCount];
    void* ownerWindow;  // the owner thread's callback window when the record was made
    // Synchronous registrations of identifiers without a slot (signals such
    // as the start trigger), so that removing one event never ends another.
    std::vector<int32, tPlatformAllocator<int32>> otherEvents;
};

class tSyncCallbackRegistry {
public:
    uInt32 getCallbackThread(tTaskKey task);
    // The owner thread's callback window, NULL when the task has no record.
    void* getCallbackWindow(tTaskKey task);
    bool threadHasCallbacks(uInt32 threadId);
    // False when the record or the identifier could not be stored (nothing changed).
    bool add(tTaskKey task, int32 eventId, void* callback);
    // Empties the event's slot and erases the record when no event is left.
    void removeSlot(tTaskKey task, int32 eventId);
    void erase(tTaskKey task);
    // Erases one record owned by the thread; false when it owns none.
    bool eraseOneOwnedBy(uInt32 threadId, tTaskKey& task);

private:
    typedef std::pair<const tTaskKey, tSyncCallbackRecord> tEntry;
    std::map<tTaskKey, tSyncCallbackRecord, std::less<tTaskKey>, tPlatformAllocator<tEntry>> records_;
    tRegistryLock lock_;
};

// The two static registries, built before the attach handling runs.
tClearedTaskSet& clearedTasks();
tSyncCallbackRegistry& syncCallbacks();

// Internal operations on the registries.
// False when the mark could not be stored (out of memory); a NULL task needs none.
bool markTaskCleared(void* task);
void releaseClearedTask(void* task);
bool isTaskCleared(void* task);
uInt32 getCallbackThread(void* task);
// 0: no record (or NULL task), 1: the calling thread owns it, -1: another thread does.
int32 syncCallbackOwner(void* task);
bool threadHasCallbacks(uInt32 threadId);
// False when the registry could not store it (out of memory).
bool addSyncCallback(void* task, int32 eventId, void* callback);
void removeSyncCallback(void* task, int32 eventId);
// Posts the release message to the calling thread's callback window when the
// task has a callback record; true when a message was posted. A task with a
// record whose message cannot be posted is released at once.
bool postReleaseClearedTask(void* task);
void eraseSyncCallbackRecord(void* task);
// The window procedure's answer to a release message (also for one drained
// from a window being destroyed): releases the mark unless the message was
// posted for an earlier task at the same address.
void releaseClearedTaskByMessage(void* window, void* task);
// A new task at this address: release messages still queued for the address
// belong to an earlier task and release nothing of the new one.
void forgetReleaseMessagesOf(void* task);
// Posts the release message to the window of the thread that owns the task's
// synchronous callbacks, whichever thread calls; true when a message was posted.
bool postReleaseClearedTaskToOwner(void* task);
// At thread detach: erases the records the calling thread owns and releases
// their tasks' marks, so those tasks can be stopped and cleared by others.
void releaseThreadSyncCallbacks();

// Window message that releases a task's mark, posted behind its queued callbacks.
constexpr uInt32 kReleaseClearedTaskMessage = 0xB08;

}  // namespace nVQCBIND100
