// Measurement framework (vqframeu.dll): tasks, their lock wrappers, channel
// lists and the task-level entry points.
//
// Every function takes the call's status last, returns at once (doing
// nothing) when the status already holds an error, reports every failure in
// the status and never throws. Failure codes: vqframe_errors.h.
#pragma once
#include "vqframe_errors.h"
#include "vqplat.h"
#include "vqstatus.h"
#include "vqstring.h"

#include <atomic>

namespace nVQATTR200 {
struct tAttributeSerializationStrategy;
template <class T, class S>
class tAttribute;  // the typed attribute objects (vqframe_attr.h)
}  // namespace nVQATTR200

namespace nVQTASKSVC100 {

class iReader;         // the task's reading side; NULL for a task that acquires nothing
class iWriter;         // the task's generating side; NULL for a task that generates nothing
class iTaskRegistrar;  // callers pass NULL ("no task registrar")
class iWaitForNextSampleClockExpert;  // vqframe_devops.h

// Constant containers shared by every caller.
class VQFRAME_API tConstCache {
public:
    static const nVQSTRING100::tWideStringList emptyListW;
};

// Turns channel strings into channel lists for one task. Used only while the
// caller holds the task's lock.
class VQFRAME_API tChannelListCache {
public:
    tChannelListCache() = default;
    tChannelListCache(const tChannelListCache&) = delete;
    tChannelListCache& operator=(const tChannelListCache&) = delete;

    // The names of a comma-separated channel string, white space around each
    // name removed and empty entries dropped; "" gives the empty list. The list
    // stays valid until the next call on this cache. On an error (also one held
    // on entry) the shared empty list is returned.
    const nVQSTRING100::tWideStringList& getChannelList(const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                        nVQSTATUS100::tStatus2& status);
    // The task's own channel list, which a channel creator appends to.
    nVQSTRING100::tWideStringList& getChannelListForInitialization() { return taskChannels_; }
    // Stores the task's channel string and makes the task's channel list from it.
    void initializeChannelString(const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                 nVQSTATUS100::tStatus2& status);
    // The task's channel string as last stored.
    const nVQSTRING100::tCaseInsensitiveBasicString& getChannelString() const { return taskChannelString_; }

private:
    // getChannelList's whole way: the frame, the last query, a new split.
    __attribute__((noinline)) const nVQSTRING100::tWideStringList& listOf(
        const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status);
    __attribute__((noinline)) const nVQSTRING100::tWideStringList& splitAnew(
        const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status);

    nVQSTRING100::tCaseInsensitiveBasicString taskChannelString_;
    nVQSTRING100::tWideStringList taskChannels_;
    nVQSTRING100::tCaseInsensitiveBasicString lastQuery_;  // the string that lastList_ was parsed from
    nVQSTRING100::tWideStringList lastList_;
    bool lastValid_ = false;
};

// The settings that the library caches in the task to skip redundant stores.
// The timeouts start as NaN, which equals no value, so the first read or write
// always stores its timeout in the attribute.
struct tCachedReadSettings {
    float64 timeout;
    uInt32 readAllAvailSamp;
};
struct tCachedWriteSettings {
    float64 timeout;
};

// A framework synchronisation object: a counting semaphore that starts at 0.
// Any thread may release it.
class tSyncObject {
public:
    // Waits up to waitMs milliseconds (0xFFFFFFFF: no limit); 0 when acquired,
    // 1 on timeout, -1 on failure. flags: 0.
    int32 acquire(uInt32 waitMs, uInt32 flags) { return syncAcquire(handle, waitMs, flags); }
    void release(uInt32 flags) { syncRelease(handle, flags); }
    tSyncHandle handle = nullptr;
};

// One per task. The library locks with the counts itself: lock = raise
// lockCount, wait on waitObject when the raised count is above 1; unlock =
// lower lockCount, release waitObject once when the lowered count is above 0,
// then lower useCount (the use that getTaskMutex counted). The framework frees
// the wrapper (and its task) only after the task was cleared and useCount is 0.
// A wrapper's use count: raised by getTaskMutex for its caller and lowered
// by the caller when its call ends. Both are the framework's own code: a
// caller's use may be held by what the framework keeps for the caller's
// call instead of the atomic count, and its lowering ends that.
class tUseCount {
public:
    VQFRAME_API int32 load() const;
    int32 fetch_add(int32 n) { return count.fetch_add(n); }
    VQFRAME_API int32 fetch_sub(int32 n);

    std::atomic<int32> count{0};
};

class tMutexWrapper {
public:
    tUseCount useCount;
    std::atomic<int32> lockCount{0};
    tSyncObject waitObject;
};

// The framework's task. The library uses the public members below under the
// task's lock; everything else goes through the framework functions.
class tTask {
public:
    iReader* reader = nullptr;
    iWriter* writer = nullptr;
    nVQSTRING100::tCaseInsensitiveBasicString scratchChannelString;
    tChannelListCache channelListCache;
    tCachedReadSettings cachedReadSettings{__builtin_nan(""), 0};
    tCachedWriteSettings cachedWriteSettings{__builtin_nan("")};
    // The task's interface for waiting on its next sample clock: NULL until
    // the framework makes it (initializeWaitForNextSampleClockExperttInterface);
    // the task owns it.
    iWaitForNextSampleClockExpert* waitForNextSampleClockInterface = nullptr;
    VQFRAME_API void initializeWaitForNextSampleClockExperttInterface(nVQSTATUS100::tStatus2& status);
    // The auto-start flag of the task's writes (0 or 1), a uInt32 attribute;
    // NULL when the task has none.
    nVQATTR200::tAttribute<uInt32, nVQATTR200::tAttributeSerializationStrategy>* writeAutoStart = nullptr;

    // Fixed for the task's life.
    const nVQSTRING100::tCaseInsensitiveBasicString& getName() const { return name_; }

    tTask(const tTask&) = delete;
    tTask& operator=(const tTask&) = delete;

private:
    friend struct tTaskRecord;  // the framework's own task state
    tTask() = default;
    ~tTask() = default;
    nVQSTRING100::tCaseInsensitiveBasicString name_;
};

class VQFRAME_API tTaskSyncManager {
public:
    static tTaskSyncManager& getInstance();
    // The task's wrapper with one use counted for the caller; NULL and
    // kVQFrameErrorInvalidTask for a handle that names no live task.
    tMutexWrapper* getTaskMutex(tTask* task, nVQSTATUS100::tStatus2& status);
    // Gives back one use of a wrapper from getTaskMutex (the same as the
    // library's atomic decrement of useCount; frees a cleared task's last use).
    void releaseTaskMutex(tMutexWrapper* wrapper);
    // Replaces name with the task's name; a handle that names no task leaves
    // name unchanged and raises kVQFrameErrorInvalidTask.
    void getTaskName(tTask* task, nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status);

private:
    tTaskSyncManager() = default;
};

// Control actions of MAPIControl130.
enum tTaskControlAction : int32 {
    kTaskControlStart = 0,
    kTaskControlStop = 1,
    kTaskControlVerify = 2,
    kTaskControlCommit = 3,
    kTaskControlReserve = 4,
    kTaskControlUnreserve = 5,
    kTaskControlAbort = 6,
};

// Creates a task and writes its handle (NULL on failure). An empty name gets
// the first free automatic name "_unnamedTask<N>" (N = 0, 1, ...); names are
// unique, compared case-insensitively (kVQFrameErrorNameInUse). The two
// further strings and the registrar are not used.
VQFRAME_API void MAPICreateTask(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                const nVQSTRING100::tCaseInsensitiveBasicString& reserved1,
                                const nVQSTRING100::tCaseInsensitiveBasicString& reserved2,
                                iTaskRegistrar* registrar, nVQSTATUS100::tStatus2& status);
// Creates a task from the saved task of that name (kVQFrameErrorSavedItemNotFound).
VQFRAME_API void MAPILoadTask(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                              nVQSTATUS100::tStatus2& status);
// Adds saved global channels (a comma-separated list) to a task that is not
// running; the task becomes unverified.
VQFRAME_API void MAPIAddChannelsToTask(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channelNames,
                                       nVQSTATUS100::tStatus2& status);
// Aborts and destroys the task; wakes every wait on it with kVQFrameErrorInvalidTask.
VQFRAME_API void MAPIDestroyTask(tTask* task, iTaskRegistrar* registrar, nVQSTATUS100::tStatus2& status);
// Moves the task through its states (tTaskControlAction); detail is not used.
VQFRAME_API void MAPIControl130(tTask* task, int32 action, uInt32& detail, nVQSTATUS100::tStatus2& status);
// Stops a running task at once and leaves it verified; wakes waits with kVQFrameErrorTaskAborted.
VQFRAME_API void MAPIAbort(tTask* task, nVQSTATUS100::tStatus2& status);
// Waits until the task is done; timeout in seconds of the task's clock, -1
// waits without limit, 0 only looks (kVQFrameErrorTimeout).
VQFRAME_API void MAPIWaitUntilDone(tTask* task, float64 timeout, nVQSTATUS100::tStatus2& status);
// done = 1 when the task is not running or its finite acquisition has ended.
VQFRAME_API void MAPIIsTaskDone(tTask* task, uInt32 reserved, uInt32& done, nVQSTATUS100::tStatus2& status);


}  // namespace nVQTASKSVC100

// The per-property functions get<ID>, set<ID> and reset<ID> (the input and
// output buffer sizes 0x186C and 0x186D among them), generated from the
// property tables.
#include "vqframe_properties.h"
