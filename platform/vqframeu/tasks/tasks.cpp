// Tasks: the registry of live tasks, their lock wrappers and lifetime, the
// state machine, waiting until done, the buffer sizes, and test control.
//
// Lifetime: a task lives in the live list until it is cleared. Clearing
// unlinks it (so every later lookup fails), marks it dead, wakes its waits and
// moves it to the list of cleared tasks. Its memory (task object, wrapper and
// semaphore) is freed by the first sweep that finds its wrapper's use count at
// 0; a dead task gains no new uses, so that count only falls. Sweeps run in
// every create, clear, getTaskMutex and releaseTaskMutex, under the state lock.
#include "callcontext.h"
#include "devops_internal.h"
#include "generation_internal.h"
#include "simulation_reset.h"
#include "task_internal.h"
#include "vqframe_channels_internal.h"
#include "vqframe_property_store.h"
#include "vqframe_saved_internal.h"
#include "vqsim.h"

#include <math.h>
#include <stddef.h>

#include <atomic>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

SRWLOCK gStateLock = SRWLOCK_INIT;
tTaskRecord* gLive = nullptr;     // newest first
tTaskRecord* gCleared = nullptr;  // dead, still held by a use
std::atomic<bool>& gClearedPending = gCallSwitches.clearedPending;  // gCleared is not empty

// The live tasks' handles: open addressing with linear probing in a table of
// a power-of-two size at most half full, so that a lookup is a multiply, a
// mask and a probe or two. A handle is the address of its record's task.
class tHandleSet {
public:
    // The live record whose task the handle is, or NULL; reads only the
    // records' addresses, never what the handle points to.
    tTaskRecord* find(const tTask* task) const {
        if (__builtin_expect(!table_, 0)) return nullptr;
        for (size_t at = home(task);; at = (at + 1) & mask_) {
            tTaskRecord* r = table_[at];
            if (!r) return nullptr;
            if (&r->task == task) return r;
        }
    }
    // False when the table could not grow (nothing changed).
    bool insert(tTaskRecord* r) {
        if (2 * (count_ + 1) > slots_.size() && !grow()) return false;
        place(r);
        ++count_;
        return true;
    }
    void erase(tTaskRecord* r) {
        if (slots_.empty()) return;
        size_t at = home(&r->task);
        while (slots_[at] != r) {
            if (!slots_[at]) return;
            at = (at + 1) & mask_;
        }
        // Backward shift: later entries of the run move up into the hole.
        for (size_t next = (at + 1) & mask_; slots_[next]; next = (next + 1) & mask_) {
            const size_t want = home(&slots_[next]->task);
            const bool between = at <= next ? (want > at && want <= next) : (want > at || want <= next);
            if (!between) {
                slots_[at] = slots_[next];
                at = next;
            }
        }
        slots_[at] = nullptr;
        --count_;
    }
    size_t size() const { return count_; }

private:
    size_t home(const tTask* task) const {
        return size_t((uInt64(uintptr_t(task)) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    void place(tTaskRecord* r) {
        size_t at = home(&r->task);
        while (slots_[at]) at = (at + 1) & mask_;
        slots_[at] = r;
    }
    bool grow() {
        std::vector<tTaskRecord*> old;
        try {
            std::vector<tTaskRecord*> bigger(slots_.empty() ? 64 : slots_.size() * 2, nullptr);
            old.swap(slots_);
            slots_.swap(bigger);
        } catch (...) {
            return false;
        }
        table_ = slots_.data();
        mask_ = slots_.size() - 1;
        for (tTaskRecord* r : old)
            if (r) place(r);
        return true;
    }
    std::vector<tTaskRecord*> slots_;
    // slots_'s entries and its size less one, for the lookups (NULL and 0 while it is empty).
    tTaskRecord* const* table_ = nullptr;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// The live tasks by handle, and by the hash of their case-folded name, so
// that neither a lookup nor a name check walks the live tasks.
tHandleSet gLiveByHandle;
std::unordered_multimap<uInt64, tTaskRecord*> gLiveByName;
// Every automatic name "_unnamedTask<N>" with N below it names a live task.
uInt32 gAutomaticHint = 0;
const wchar_t kAutomaticPrefix[] = L"_unnamedTask<";
const size_t kAutomaticPrefixLength = sizeof kAutomaticPrefix / sizeof kAutomaticPrefix[0] - 1;

const float64 kForever = HUGE_VAL;

// The state lock's shared side: a thread with a state (callcontext.h)
// counts itself in its own sharing count, which only it writes; a thread
// without one counts itself in the stripe of its identifier (each stripe on
// its own cache line). Either waits for gStateLock instead while the whole
// lock is held or wanted (gWhole). The whole lock is gStateLock, gWhole set,
// every stripe and every thread's count empty. The counts and gWhole are
// sequentially consistent: a thread that counted itself then sees gWhole,
// or the whole lock then sees its count. A thread leaves its own count with
// a plain store: nothing has to be ordered after it.
struct alignas(64) tStripe {
    std::atomic<int32> sharers{0};
};
constexpr size_t kStripes = 16;
tStripe gStripes[kStripes];
// In the word of the call switches, which getTaskMutex's common way reads
// at once.
std::atomic<bool>& gWhole = gCallSwitches.whole;

// Test control: the waits below, from every thread.
std::atomic<int64> gWholeLockWaits{0};

// Waits until the whole lock is given back.
__attribute__((noinline)) void waitForTheWholeLock() {
    gWholeLockWaits.fetch_add(1, std::memory_order_relaxed);
    AcquireSRWLockShared(&gStateLock);
    ReleaseSRWLockShared(&gStateLock);
}

// The stripes a thread has entered, a bit each, set at its first entry and
// kept: the whole lock looks only at those. A thread sets its bit before it
// counts itself in the stripe, so the whole lock, which reads the bits after
// it set gWhole, finds the stripe of every sharer that did not see gWhole.
std::atomic<uInt32> gStripesEntered{0};
static_assert(kStripes <= 32, "a bit for each stripe");

__attribute__((noinline)) tStripe* enterStripe() {
    const size_t index = (GetCurrentThreadId() >> 2) % kStripes;
    tStripe* stripe = &gStripes[index];
    const uInt32 bit = uInt32(1) << index;
    if (!(gStripesEntered.load() & bit)) gStripesEntered.fetch_or(bit);
    for (;;) {
        stripe->sharers.fetch_add(1);
        if (gWhole.load() == 0) return stripe;
        stripe->sharers.fetch_sub(1);
        waitForTheWholeLock();
    }
}

// What a shared entry counted in: its thread's state (tagged with bit 0) or a stripe.
inline void* enterShared(tThreadState* s = existingThreadState()) {
    if (!s) return enterStripe();
    for (;;) {
        const int32 held = s->sharing.load(std::memory_order_relaxed);
        countSharing(s, held);  // orders the count before the look at gWhole
        if (gWhole.load() == 0) return reinterpret_cast<void*>(uintptr_t(s) | 1);
        s->sharing.store(held, std::memory_order_release);
        waitForTheWholeLock();
    }
}
inline void leaveShared(void* entry) {
    if (uintptr_t(entry) & 1) {
        tThreadState* s = reinterpret_cast<tThreadState*>(uintptr_t(entry) & ~uintptr_t(1));
        s->sharing.store(s->sharing.load(std::memory_order_relaxed) - 1, std::memory_order_release);
        return;
    }
    static_cast<tStripe*>(entry)->sharers.fetch_sub(1);
}

// With gStateLock held: shuts the shared side and waits until it is empty.
void takeStripes() {
    gWhole.store(1);
    for (uInt32 entered = gStripesEntered.load(); entered; entered &= entered - 1) {
        const tStripe& s = gStripes[__builtin_ctz(entered)];
        for (int spins = 0; s.sharers.load() != 0; ++spins)
            if (spins > 64) Sleep(0);
    }
    waitUntilNoThreadShares();
}
void giveStripes() { gWhole.store(0); }

// The state lock shared, for what only looks up the registry.
class tSharedStateLock {
public:
    explicit tSharedStateLock(tThreadState* s = existingThreadState()) : entry_(enterShared(s)) {}
    ~tSharedStateLock() { leaveShared(entry_); }
    tSharedStateLock(const tSharedStateLock&) = delete;
    tSharedStateLock& operator=(const tSharedStateLock&) = delete;

private:
    void* entry_;
};

// Test control: the memory of freed records, kept while addresses are kept
// (each block's first bytes link to the next).
bool gKeepAddresses = false;
void* gKeptRecords = nullptr;

void freeRecord(tTaskRecord* record) {
    closeContextsOn(record);
    destroyTaskChannels(*record);
    destroyTaskOperations(*record);
    destroyTaskTimingSettings(*record);
    destroyTaskAttributeObjects(*record);
    syncClose(record->wrapper.waitObject.handle);
    void* block = record->block;
    record->~tTaskRecord();
    if (gKeepAddresses) {
        *static_cast<void**>(block) = gKeptRecords;
        gKeptRecords = block;
        return;
    }
    _memDelete(block);
}

void sweepClearedTasks() {
    tTaskRecord** link = &gCleared;
    while (*link) {
        tTaskRecord* record = *link;
        if (record->wrapper.useCount.load() <= 0) {
            *link = record->next;
            freeRecord(record);
        } else {
            link = &record->next;
        }
    }
    gClearedPending.store(gCleared != nullptr);
}

__attribute__((noinline)) void sweepUnderTheWholeLock() {
    tStateLock lock;
    sweepClearedTasks();
}

uInt64 nameHash(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    uInt64 hash = 14695981039346656037ull;  // FNV-1a over the upper-case units
    for (size_t i = 0; i < name.size(); ++i) {
        hash ^= uInt64(upperUnitOf(name[i]));
        hash *= 1099511628211ull;
    }
    return hash;
}

// Whether a live task has the name (of hash nameHash(name)).
bool nameInUse(const nVQSTRING100::tCaseInsensitiveBasicString& name, uInt64 hash) {
    auto range = gLiveByName.equal_range(hash);
    for (auto i = range.first; i != range.second; ++i)
        if (sameNameW(i->second->name(), name)) return true;
    return false;
}

// The number N of an automatic name "_unnamedTask<N>" (in any case, N in
// decimal without leading zeros), or false for any other name.
bool automaticNumber(const nVQSTRING100::tCaseInsensitiveBasicString& name, uInt32& number) {
    const size_t n = name.size();
    if (n < kAutomaticPrefixLength + 2 || name[n - 1] != L'>' ||
        !sameNameW(name.c_str(), kAutomaticPrefixLength, kAutomaticPrefix, kAutomaticPrefixLength))
        return false;
    const size_t first = kAutomaticPrefixLength, end = n - 1;
    if (end - first > 10 || (name[first] == L'0' && end - first > 1)) return false;
    uInt64 value = 0;
    for (size_t i = first; i < end; ++i) {
        if (name[i] < L'0' || name[i] > L'9') return false;
        value = value * 10 + uInt64(name[i] - L'0');
    }
    if (value > 0xFFFFFFFFull) return false;
    number = uInt32(value);
    return true;
}

// The first free automatic name "_unnamedTask<N>", searched from the hint,
// its N and its hash; the hint moves past N once the task is live.
bool makeAutomaticName(nVQSTRING100::tCaseInsensitiveBasicString& name, uInt32& number, uInt64& hash) {
    for (uInt32 n = gAutomaticHint;; ++n) {
        wchar_t digits[12];
        int count = 0;
        uInt32 v = n;
        do {
            digits[count++] = wchar_t(L'0' + v % 10);
            v /= 10;
        } while (v);
        name.clear();
        name.append(kAutomaticPrefix);
        while (count) name.push_back(digits[--count]);
        name.push_back(L'>');
        if (name.allocationFailed()) return false;
        hash = nameHash(name);
        if (!nameInUse(name, hash)) {
            number = n;
            return true;
        }
    }
}

// Puts a record into the live tasks (newest first), its name of hash
// nameHash(r->name()); false when the lookups could not grow.
bool linkLive(tTaskRecord* r, uInt64 hash) {
    if (!gLiveByHandle.insert(r)) return false;
    try {
        gLiveByName.emplace(hash, r);
        r->nameKey = hash;
    } catch (...) {
        gLiveByHandle.erase(r);
        return false;
    }
    r->previous = nullptr;
    r->next = gLive;
    if (gLive) gLive->previous = r;
    gLive = r;
    return true;
}

// Takes a record out of the live tasks; its automatic number is free again.
void unlinkLive(tTaskRecord* r) {
    gLiveByHandle.erase(r);
    auto range = gLiveByName.equal_range(r->nameKey);
    for (auto i = range.first; i != range.second; ++i) {
        if (i->second == r) {
            gLiveByName.erase(i);
            break;
        }
    }
    if (r->previous) {
        r->previous->next = r->next;
    } else {
        gLive = r->next;
    }
    if (r->next) r->next->previous = r->previous;
    r->next = r->previous = nullptr;
    uInt32 number = 0;
    if (automaticNumber(r->name(), number) && number < gAutomaticHint) gAutomaticHint = number;
}

float64 processClockNow() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return float64(now.QuadPart) / float64(frequency.QuadPart);
}

// The clock reading at which the task is done: -infinity when it is not
// running or needs no time, +infinity when it never ends by itself.
float64 doneTime(const tTaskRecord& r) {
    if (r.state != kTaskRunning) return -kForever;
    switch (r.timing.mode) {
    case kTimingFinite:
        if (r.timing.sampsPerChan == 0) return -kForever;
        if (!(r.timing.rate > 0.0) || r.held) return kForever;  // a held clock ends nothing
        return r.startTime + r.heldTotal + float64(r.timing.sampsPerChan) / r.timing.rate;
    case kTimingContinuous:
        return kForever;
    default:
        return -kForever;
    }
}

// Done at clock reading now; a relative tolerance keeps N/R steps exact.
bool doneAt(const tTaskRecord& r, float64 now, float64* when = nullptr) {
    float64 t = doneTime(r);
    if (when) *when = t;
    if (t == kForever) return false;
    if (t == -kForever) return true;
    return now >= t - 1e-9 * (fabs(t) > 1.0 ? fabs(t) : 1.0);
}

void wakeTask(tTaskRecord* r) { WakeAllConditionVariable(&r->changed); }

// Creates a named (or automatically named) live task; the state lock is held.
tTaskRecord* createRecord(const nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status) {
    // The record in cache lines of its own: every call on the task writes
    // its wrapper's counts, which must share no line with another task's
    // blocks. The block is rounded up to whole lines, one more to align in.
    const size_t line = kTaskRecordLine, size = (sizeof(tTaskRecord) + line - 1) & ~(line - 1);
    void* block = _memNewUsingCRT(size + line, 0, nullptr);
    if (!block) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return nullptr;
    }
    void* memory = reinterpret_cast<void*>((uintptr_t(block) + line - 1) & ~uintptr_t(line - 1));
    tTaskRecord* record = new (memory) tTaskRecord();
    record->block = block;
    tSyncOpenParams params = {2, 0, 0, 0, nullptr};
    record->wrapper.waitObject.handle = syncOpen(&params);
    uInt32 automatic = 0;
    uInt64 hash = 0;
    bool named = name.empty() ? makeAutomaticName(record->name(), automatic, hash) : record->name().assign(name);
    if (!record->wrapper.waitObject.handle || !named || record->name().allocationFailed() ||
        record->task.scratchChannelString.allocationFailed()) {
        freeRecord(record);
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return nullptr;
    }
    if (!name.empty()) hash = nameHash(name);
    if (!name.empty() && nameInUse(name, hash)) {
        freeRecord(record);
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorNameInUse).text(kReportValueGiven, name.c_str(), name.size()));
        return nullptr;
    }
    if (!linkLive(record, hash)) {
        freeRecord(record);
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return nullptr;
    }
    if (name.empty()) gAutomaticHint = automatic + 1;
    return record;
}

// The input buffer a committed task gets unless the user sized it: a finite
// task's samples per channel; a continuous one at least a size by its rate
// (1,000 samples per channel up to 100 S/s, 10,000 up to 10 kS/s, 100,000 up
// to 1 MS/s, 1,000,000 above), more when asked for more.
void sizeInputBuffer(tTaskRecord& r) {
    if (!r.task.reader || r.inputBufferSet) return;
    switch (r.timing.mode) {
    case kTimingFinite:
        r.inputBufferSize = r.timing.sampsPerChan;
        return;
    case kTimingContinuous: {
        const float64 rate = r.timing.rate;
        const uInt64 byRate = rate <= 100.0 ? 1000 : rate <= 10000.0 ? 10000 : rate <= 1000000.0 ? 100000 : 1000000;
        r.inputBufferSize = r.timing.sampsPerChan > byRate ? r.timing.sampsPerChan : byRate;
        return;
    }
    default:  // no sample clock: no buffer
        r.inputBufferSize = 0;
        return;
    }
}

// The verification of a start, verify, reserve or commit: the task's
// channels and timing against its devices, and for all but a verify what the
// task reserves (reservations.cpp) against the other tasks; when they pass, each channel
// reports the range it got and a commit or start sizes the input buffer.
bool verifyTask(tTaskRecord* r, int32 action, nVQSTATUS100::tStatus2& status) {
    tRefusal refusal = verifyTaskChannels(*r, false);
    if (!refusal) refusal = verifyTaskTiming(*r);
    if (!refusal && action != kTaskControlVerify) {
        try {
            refusal = reservationRefusal(*r);  // what a reserve, commit or start takes
        } catch (...) {
            refusal = tRefusal(kVQFrameErrorOutOfMemory);
        }
    }
    if (refusal) {
        VQFRAME_REFUSE(status, refusal);
        return false;
    }
    verifyTaskChannels(*r, true);
    if (action == kTaskControlStart || action == kTaskControlCommit) sizeInputBuffer(*r);
    return true;
}

void stopRunning(tTaskRecord* r, int32 newState) {
    r->state = newState;
    wakeTask(r);
}

// The state machine of MAPIControl130; the state lock is held.
void control(tTaskRecord* r, int32 action, nVQSTATUS100::tStatus2& status) {
    const bool running = r->state == kTaskRunning;
    switch (action) {
    case kTaskControlStart:
        if (running) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        if (r->task.channelListCache.getChannelListForInitialization().empty() && !startsWithoutChannels(*r)) {
            VQFRAME_RAISE(status, kVQFrameErrorTaskHasNoChannels);
            return;
        }
        if (!verifyTask(r, action, status)) return;
        if (int32 code = scanEnterRun(*r)) {  // a scan list connects its first step
            VQFRAME_RAISE(status, code);
            return;
        }
        {
            // Everything the start changes is prepared first: when memory runs
            // out, the task stays as it was and the start reports -50352.
            const float64 startTime = r->startTime;
            r->startTime = taskClockNow(*r);
            tAttributeChanges changes;
            int32 code = prepareStartTriggers(*r, changes);
            if (!code && !outputsEnterRun(*r)) code = kVQFrameErrorOutOfMemory;
            if (code) {
                r->startTime = startTime;
                scanLeaveRun(*r);
                VQFRAME_RAISE(status, code);
                return;
            }
            changes.commit();
        }
        r->stateBeforeStart = r->state;
        r->state = kTaskRunning;
        ++r->runCount;
        r->samplesRead = 0;
        startTriggers(*r);
        wakeTask(r);
        return;
    case kTaskControlStop:
        // Back to the state before the start; the start verified the task.
        if (!running) return;
        readerLeavesRun(*r);
        outputsLeaveRun(*r);
        scanLeaveRun(*r);
        stopRunning(r, r->stateBeforeStart > kTaskVerified ? r->stateBeforeStart : kTaskVerified);
        return;
    case kTaskControlVerify:
    case kTaskControlReserve:
    case kTaskControlCommit: {
        if (running) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        int32 target = action == kTaskControlVerify ? kTaskVerified
                       : action == kTaskControlReserve ? kTaskReserved
                                                       : kTaskCommitted;
        if (!verifyTask(r, action, status)) return;
        if (r->state < target) r->state = target;
        return;
    }
    case kTaskControlUnreserve:
        if (running) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        if (r->state > kTaskVerified) r->state = kTaskVerified;
        return;
    case kTaskControlAbort:
        if (running) {
            readerLeavesRun(*r);
            outputsLeaveRun(*r);
            scanLeaveRun(*r);
        }
        ++r->abortCount;
        if (r->state > kTaskVerified) r->state = kTaskVerified;
        wakeTask(r);
        return;
    default:
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidControlAction).position(2).integer(kReportValueGiven, action));
        return;
    }
}

// Shared body of the buffer-size functions: the record under the state lock.
template <class Body>
void withLiveTask(const char* operation, tTask* task, nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    tStateLock lock;
    if (tTaskRecord* r = requireLiveTask(task, status)) body(*r);
}

// The same under the task's own lock, for what touches only the task's record
// (the task property gets and sets), the lock's steps laid out in it.
template <class Body>
__attribute__((flatten)) void withTaskLock(const char* operation, tTask* task,
                                                        nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    tTaskLock lock(task, status);
    if (tTaskRecord* r = lock.record()) body(*r);
}

int32 codeOf(const nVQSTATUS100::tStatus2& status) { return status.getCode(); }

// The test's control hook and its context, taken together.
SRWLOCK gHookLock = SRWLOCK_INIT;
vqsimControlHook gControlHook = nullptr;
void* gControlHookContext = nullptr;

void runControlHook(const char* operation, tTask* task, int32 action) {
    AcquireSRWLockShared(&gHookLock);
    vqsimControlHook hook = gControlHook;
    void* context = gControlHookContext;
    ReleaseSRWLockShared(&gHookLock);
    if (hook) hook(operation, task, action, context);
}

// Appends names to the task's channels (not while it runs); the state lock is held.
void appendChannels(tTaskRecord& r, const nVQSTRING100::tWideStringList& added, nVQSTATUS100::tStatus2& status) {
    nVQSTRING100::tCaseInsensitiveBasicString joined(r.task.channelListCache.getChannelString());
    for (const auto& name : added) {
        if (!joined.empty()) joined.append(L", ");
        joined.append(name);
    }
    if (joined.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    r.task.channelListCache.initializeChannelString(joined, status);
    if (status.isNotFatal() && !added.empty()) r.state = kTaskUnverified;
}

}  // namespace

// ---- Shared with the framework's other sources ----
tStateLock::tStateLock() { lockState(); }
tStateLock::~tStateLock() { unlockState(); }
void lockState() {
    AcquireSRWLockExclusive(&gStateLock);
    takeStripes();
}
void unlockState() {
    giveStripes();
    ReleaseSRWLockExclusive(&gStateLock);
}
BOOL sleepWithStateLock(CONDITION_VARIABLE* changed, DWORD ms) {
    giveStripes();
    const BOOL woken = SleepConditionVariableSRW(changed, &gStateLock, ms, 0);
    takeStripes();
    return woken;
}

// In the call context of the task its record is the live one (held, and
// not marked dead, which happens only under the whole lock): no lookup.
tTaskLookup::tTaskLookup(const tTask* task, nVQSTATUS100::tStatus2& status) : stripe_(enterShared()) {
    record_ = contextRecord(task);
    if (!record_) record_ = requireLiveTask(task, status);
}
tTaskLookup::tTaskLookup(tTaskRecord& record) : record_(&record), stripe_(enterShared()) {}
tTaskLookup::~tTaskLookup() { leaveShared(stripe_); }

tTaskLock::tTaskLock(const tTask* task, nVQSTATUS100::tStatus2& status) : tTaskLookup(task, status) {
    if (record_) record_->taskLock.lock();
}
tTaskLock::tTaskLock(tTaskRecord& record) : tTaskLookup(record) { record_->taskLock.lock(); }
tTaskLock::~tTaskLock() {
    if (record_) record_->taskLock.unlock();
}

tTaskRecord* findLiveTask(const tTask* task) {
    return task ? gLiveByHandle.find(task) : nullptr;
}

tTaskRecord* firstLiveTask() { return gLive; }

tTaskRecord* requireLiveTask(const tTask* task, nVQSTATUS100::tStatus2& status) {
    tTaskRecord* r = findLiveTask(task);
    if (!r) VQFRAME_RAISE(status, kVQFrameErrorInvalidTask);
    return r;
}

tTaskRecord* requireStoppedTask(const tTask* task, nVQSTATUS100::tStatus2& status) {
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r || r->state != kTaskRunning) return r;
    VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
    return nullptr;
}

float64 taskClockNow(const tTaskRecord& record) { return record.manualClock ? record.manualNow : processClockNow(); }

void setTaskTiming(tTask* task, const tTaskTiming& timing, nVQSTATUS100::tStatus2& status) {
    withLiveTask("setTaskTiming", task, status, [&](tTaskRecord& r) {
        if (r.state == kTaskRunning) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        r.timing = timing;
        r.state = kTaskUnverified;
    });
}

// ---- Task synchronisation manager ----
tTaskSyncManager& tTaskSyncManager::getInstance() {
    static tTaskSyncManager instance;
    return instance;
}

// The lookups need the state lock only shared: the registry changes only
// under the whole lock, a use is counted atomically and a name never changes.
// A cleared task still held is swept under the whole lock.
// The caller's use opens its call context (callcontext.h), which the calls
// that follow on the task reuse instead of looking the handle up again.
namespace {
// (The manager first, where getTaskMutex has its parameters: its common way
// reaches this by a jump with them as they are; no clone without the unused
// manager, which would make that way move the others first.)
__attribute__((noinline, noclone)) tMutexWrapper* getTaskMutexFully(tTaskSyncManager*, tTask* task,
                                                                    nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("getTaskMutex", status)) return nullptr;
    if (gClearedPending.load(std::memory_order_relaxed)) sweepUnderTheWholeLock();
    tThreadState* s = threadState();  // made before the lookup, so that the stripe is found once
    tTaskRecord* r;
    {
        tSharedStateLock lock(s);
        r = task ? gLiveByHandle.find(task) : nullptr;
        if (r) takeUse(s, task, r);
    }
    if (!r) {
        VQFRAME_RAISE(status, kVQFrameErrorInvalidTask);
        return nullptr;
    }
    return &r->wrapper;
}

// The common way's lookup of another task than the thread's last, under the
// shared side that it leaves (entered once more than before: only the thread
// writes its count): the wrapper of a live task, its quiet context opened;
// else the whole way. (getTaskMutex's parameters first, as it has them, so
// that it jumps here without moving them.)
__attribute__((noinline, noclone)) tMutexWrapper* openContextLookingUp(tTaskSyncManager*, tTask* task,
                                                                       nVQSTATUS100::tStatus2& status,
                                                                       tThreadState* s) {
    tTaskRecord* r = gLiveByHandle.find(task);
    if (r) openContext(s, task, r, true);
    s->sharing.store(s->sharing.load(std::memory_order_relaxed) - 1, std::memory_order_release);
    return r ? &r->wrapper : getTaskMutexFully(nullptr, task, status);
}
}  // namespace

// The common way: no error, the thread's state in its own block without a
// context open, the whole lock neither held nor wanted, nothing watched and
// nothing cleared waiting (the switches, looked at under the shared side, so
// that a switch turned on meanwhile ends the quiet context it opens), a live
// task: the quiet context opened on it. With no cleared task waiting for the
// sweep the record of the thread's last task is live (a free makes every
// state forget it), so that the same task again needs no lookup.
tMutexWrapper* tTaskSyncManager::getTaskMutex(tTask* task, nVQSTATUS100::tStatus2& status) {
    tThreadState* s = threadStateInOwnBlock();
    if (__builtin_expect(!holdsNoError(status) || !s || !wordHolds(s->use, nullptr), 0))
        return getTaskMutexFully(this, task, status);
    const int32 held = s->sharing.load(std::memory_order_relaxed);
    countSharing(s, held);  // the shared side, as enterShared takes it
    if (__builtin_expect(!callSwitchesOff(), 0)) {
        s->sharing.store(held, std::memory_order_release);
        return getTaskMutexFully(this, task, status);
    }
    if (__builtin_expect(!wordHolds(s->task, task), 0))
        return openContextLookingUp(this, task, status, s);
    tTaskRecord* r = recordOfHandle(task);  // the context's record, without a read of it
    reopenContext(s, task, r);
    s->sharing.store(held, std::memory_order_release);
    return &r->wrapper;
}

void tTaskSyncManager::releaseTaskMutex(tMutexWrapper* wrapper) {
    if (!wrapper) return;
    wrapper->useCount.fetch_sub(1);
    if (!gClearedPending.load()) return;  // seq_cst with the sweep: a use given back after it looked is seen
    tStateLock lock;
    sweepClearedTasks();
}

void tTaskSyncManager::getTaskName(tTask* task, nVQSTRING100::tCaseInsensitiveBasicString& name,
                                   nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("getTaskName", status)) return;
    tSharedStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (r && !name.assign(r->name())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

// ---- Lifecycle ----
void MAPICreateTask(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                    const nVQSTRING100::tCaseInsensitiveBasicString&, const nVQSTRING100::tCaseInsensitiveBasicString&,
                    iTaskRegistrar*, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPICreateTask", status)) return;
    if (!taskHandle) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    *taskHandle = nullptr;
    if (name.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    tStateLock lock;
    if (gCleared) sweepClearedTasks();
    if (tTaskRecord* r = createRecord(name, status)) *taskHandle = &r->task;
}

void MAPILoadTask(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                  nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPILoadTask", status)) return;
    if (!taskHandle) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    *taskHandle = nullptr;
    tSavedTaskConfig saved;
    if (!findSavedTask(name, saved, status)) return;
    tStateLock lock;
    if (tTaskRecord* r = createTaskFromConfig(saved, status)) *taskHandle = &r->task;
}

tTaskRecord* createTaskFromConfig(const tSavedTaskConfig& saved, nVQSTATUS100::tStatus2& status) {
    if (saved.name.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return nullptr;
    }
    if (gCleared) sweepClearedTasks();
    tTaskRecord* r = createRecord(saved.name, status);
    if (!r) return nullptr;
    bool restored = false;
    try {
        restored = restoreTask(*r, saved.task, status);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
    if (!restored || status.isFatal()) {  // undo: the caller gets no half-loaded task
        unlinkLive(r);
        freeRecord(r);
        return nullptr;
    }
    return r;
}

void MAPIAddChannelsToTask(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channelNames,
                           nVQSTATUS100::tStatus2& status) {
    withLiveTask("MAPIAddChannelsToTask", task, status, [&](tTaskRecord& r) {
        if (r.state == kTaskRunning) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        nVQSTRING100::tWideStringList added;
        if (channelNames.allocationFailed() || !splitNameListW(channelNames.c_str(), channelNames.size(), added)) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
        const nVQSTRING100::tWideStringList& have = r.task.channelListCache.getChannelListForInitialization();
        // Each saved channel with its definition becomes a channel of the
        // task under the name it is added by; a saved name alone is listed only.
        std::vector<tSavedChannel> defined;
        std::vector<std::wstring> names;
        try {
            for (size_t i = 0; i < added.size(); ++i) {
                tSavedChannel saved;
                if (!findSavedGlobalChannel(added[i], saved, status)) {
                    if (status.isNotFatal())
                        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorSavedItemNotFound)
                                                   .text(kReportSavedName, added[i].c_str(), added[i].size()));
                    return;
                }
                bool duplicate = false;
                for (const auto& existing : have) duplicate = duplicate || sameNameW(existing, added[i]);
                for (size_t j = 0; j < i; ++j) duplicate = duplicate || sameNameW(added[j], added[i]);
                if (duplicate) {
                    VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorNameInUse).text(kReportChannelName, added[i].c_str(), added[i].size()));
                    return;
                }
                if (saved.creator.empty()) continue;
                defined.push_back(std::move(saved));
                names.emplace_back(added[i].c_str(), added[i].size());
            }
            nVQSTRING100::tCaseInsensitiveBasicString before(r.task.channelListCache.getChannelString());
            if (before.allocationFailed()) {
                VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
                return;
            }
            appendChannels(r, added, status);
            if (status.isFatal()) return;
            bool made = false;
            try {
                made = addSavedChannels(r, defined, &names, status);
            } catch (...) {
                VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            }
            if (!made) {
                nVQSTATUS100::tStatus2 local;  // the channel string as it was
                r.task.channelListCache.initializeChannelString(before, local);
                local.clear();
            }
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        }
    });
}

void MAPIDestroyTask(tTask* task, iTaskRegistrar*, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIDestroyTask", status)) return;
    runControlHook("MAPIDestroyTask", task, -1);
    std::vector<tRegistration*> events;
    {
        tStateLock lock;
        tTaskRecord* r = requireLiveTask(task, status);
        if (!r) return;
        unlinkLive(r);
        r->dead = true;
        endQuietContexts(task);  // a context still open on it takes the whole way, which sees it dead
        r->state = kTaskUnverified;
        wakeTask(r);
        r->next = gCleared;
        gCleared = r;
        sweepClearedTasks();
        unlinkTaskEvents(task, events);
    }
    releaseTaskEvents(task, events);  // deletes the actions without the lock
}

void resetTasks() {
    AcquireSRWLockExclusive(&gHookLock);
    gControlHook = nullptr;
    gControlHookContext = nullptr;
    ReleaseSRWLockExclusive(&gHookLock);
    for (;;) {
        tTask* task = nullptr;
        {
            tStateLock lock;
            if (gLive) task = &gLive->task;
        }
        if (!task) break;
        nVQSTATUS100::tStatus2 status;
        MAPIDestroyTask(task, nullptr, status);
    }
    {
        tStateLock lock;
        if (!gLive) gAutomaticHint = 0;
    }
    vqsimKeepTaskAddresses(0);
}

// ---- Control ----
void MAPIControl130(tTask* task, int32 action, uInt32&, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIControl130", status)) return;
    runControlHook("MAPIControl130", task, action);
    {
        tStateLock lock;
        if (tTaskRecord* r = requireLiveTask(task, status)) control(r, action, status);
    }
    if (action == kTaskControlStart) countTaskEvents();
    // Events of the stopped run that are still queued are dropped; the one
    // being fired, if any, is waited for.
    if (action == kTaskControlStop) waitForFiringOf(task);
}

void MAPIAbort(tTask* task, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIAbort", status)) return;
    runControlHook("MAPIAbort", task, kTaskControlAbort);
    {
        tStateLock lock;
        if (tTaskRecord* r = requireLiveTask(task, status)) control(r, kTaskControlAbort, status);
    }
    waitForFiringOf(task);
}

void MAPIIsTaskDone(tTask* task, uInt32, uInt32& done, nVQSTATUS100::tStatus2& status) {
    withLiveTask("MAPIIsTaskDone", task, status, [&](tTaskRecord& r) { done = doneAt(r, taskClockNow(r)) ? 1 : 0; });
}

void MAPIWaitUntilDone(tTask* task, float64 timeout, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIWaitUntilDone", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    waitOnTaskClock(r, timeout, status, [r](float64 now, float64 deadline, float64& when) -> int32 {
        if (!doneAt(*r, now, &when)) return 0;
        return when > deadline ? int32(kVQFrameErrorTimeout) : 1;
    });
    if (r->dead) sweepClearedTasks();
}

// ---- Task properties held as uInt64 (the buffer sizes) ----
// The input and output buffer sizes have fields of their own, which the
// acquisition uses; any other lives in the record's property list.
namespace {
__attribute__((noinline)) uInt64* listedTaskProperty(tTaskRecord& r, const tPropertyRow& row,
                                                     nVQSTATUS100::tStatus2& status) {
    for (auto& p : r.properties)
        if (p.first == row.id) return &p.second;
    try {
        r.properties.emplace_back(row.id, uInt64(row.number));
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return nullptr;
    }
    return &r.properties.back().second;
}
// A buffer size is a field of the record; any other property is listed.
inline uInt64* taskProperty(tTaskRecord& r, const tPropertyRow& row, nVQSTATUS100::tStatus2& status) {
    if (uInt64* field = recordField(r, row.record)) return field;
    return listedTaskProperty(r, row, status);
}
__attribute__((always_inline)) inline void storeTaskProperty(tTask* task, const tPropertyRow& row, const uInt64* value,
                                                             nVQSTATUS100::tStatus2& status) {
    withTaskLock(row.operation, task, status, [&](tTaskRecord& r) {
        if (r.state == kTaskRunning) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        if (uInt64* field = taskProperty(r, row, status)) {
            *field = value ? *value : uInt64(row.number);
            if (field == &r.inputBufferSize) r.inputBufferSet = value != nullptr;
        }
    });
}
}  // namespace

void propertyGet(tTask* task, const tPropertyRow& row, uInt64& value, nVQSTATUS100::tStatus2& status) {
    withTaskLock(row.operation, task, status, [&](tTaskRecord& r) {
        if (uInt64* field = taskProperty(r, row, status)) value = *field;
    });
}
void propertySet(tTask* task, const tPropertyRow& row, uInt64 value, nVQSTATUS100::tStatus2& status) {
    storeTaskProperty(task, row, &value, status);
}
void propertyReset(tTask* task, const tPropertyRow& row, nVQSTATUS100::tStatus2& status) {
    storeTaskProperty(task, row, nullptr, status);
}

// ---- What the task itself answers ----
namespace {
// Each condition flag and the list whose entries raise it: those the task
// holds, and those its devices hold as task-level attributes (0: a list
// without a flag).
struct tConditionPair {
    uInt32 flag, list;
};
constexpr tConditionPair kConditions[] = {VQ_TASK_CONDITION_ROWS};
constexpr tConditionPair kDeviceConditions[] = {VQ_DEVICE_CONDITION_ROWS};

bool conditionList(uInt32 id) {
    for (const tConditionPair& c : kConditions)
        if (c.list == id) return true;
    return false;
}
uInt32 conditionListOfFlag(uInt32 id) {
    for (const tConditionPair& c : kConditions)
        if (c.flag == id) return c.list;
    return 0;
}
bool hasCondition(const tTaskRecord& r, uInt32 list) {
    for (const auto& c : r.conditions)
        if (c.first == list) return true;
    return false;
}
}  // namespace

void propertyGet(tTask* task, const tPropertyRow& row, uInt32& value, nVQSTATUS100::tStatus2& status) {
    withTaskLock(row.operation, task, status, [&](tTaskRecord& r) {
        nVQSTRING100::tWideStringList names;
        if (row.record == kRecordChannelCount) {
            value = taskChannelCount(r);
        } else if (row.record == kRecordDeviceCount) {
            if (!taskDeviceNames(r, names)) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            value = uInt32(names.size());
        } else if (row.record == kRecordDone) {
            value = doneAt(r, taskClockNow(r)) ? 1 : 0;
        } else if (uInt32 list = conditionListOfFlag(row.id)) {
            value = hasCondition(r, list) ? 1 : 0;
        } else if (uInt64* field = taskProperty(r, row, status)) {
            value = uInt32(*field);
        }
    });
}

void propertyGet(tTask* task, const tTextPropertyRow& row, nVQSTRING100::tWideStringVector& value,
                 nVQSTATUS100::tStatus2& status) {
    withTaskLock(row.operation, task, status, [&](tTaskRecord& r) {
        nVQSTRING100::tWideStringList names;
        bool made = true;
        if (row.record == kRecordChannelNames) {
            made = taskChannelNames(r, names);
        } else if (row.record == kRecordDeviceNames) {
            made = taskDeviceNames(r, names);
        } else if (conditionList(row.id)) {
            for (const auto& c : r.conditions)
                if (c.first == row.id) made = made && names.push_back(nVQSTRING100::tCaseInsensitiveBasicString(
                                                               c.second.c_str(), c.second.size()));
        }
        value = static_cast<const nVQSTRING100::tWideStringVector&>(names);
        bool failed = !made || value.allocationFailed();
        for (const nVQSTRING100::tCaseInsensitiveBasicString& e : value) failed = failed || e.allocationFailed();
        if (failed) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    });
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

// After a clock moved (the state lock given back): the events it made due.
int32 withEventCount(int32 code) {
    if (code == 0) countTaskEvents();
    return code;
}

}  // namespace

extern "C" {

int32 vqsimTaskRaiseCondition(void* task, uInt32 listId, const char* name) {
    const tConditionPair* held = nullptr;
    for (const tConditionPair& c : kDeviceConditions)
        if (c.list == listId) held = &c;
    if (!name || (!held && !conditionList(listId))) return kVQFrameErrorInvalidEnumValue;
    std::wstring wide;
    for (const char* p = name; *p; ++p) wide += wchar_t(static_cast<unsigned char>(*p));
    return simOnTask(task, [&](tTaskRecord& r) -> int32 {
        try {
            if (held) return holdDeviceCondition(r, held->flag, held->list, &wide);
            r.conditions.emplace_back(listId, wide);
        } catch (...) {
            return kVQFrameErrorOutOfMemory;
        }
        return 0;
    });
}

int32 vqsimTaskClearConditions(void* task) {
    return simOnTask(task, [](tTaskRecord& r) {
        r.conditions.clear();
        int32 code = 0;
        try {
            for (const tConditionPair& c : kDeviceConditions)
                if (int32 failed = holdDeviceCondition(r, c.flag, c.list, nullptr)) code = failed;
        } catch (...) {
            code = kVQFrameErrorOutOfMemory;
        }
        return code;
    });
}

void* vqsimCreateTask(const char* name, int32* status) {
    nVQSTRING100::tCaseInsensitiveBasicString wide;
    int n = name && *name ? MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0) : 0;
    if (n > 1) {
        std::wstring text(size_t(n), L'\0');
        MultiByteToWideChar(CP_ACP, 0, name, -1, &text[0], n);
        wide.assign(text.c_str(), size_t(n - 1));
    }
    nVQSTATUS100::tStatus2 local;
    tTask* task = nullptr;
    MAPICreateTask(&task, wide, nVQSTRING100::tCaseInsensitiveBasicString(),
                   nVQSTRING100::tCaseInsensitiveBasicString(), nullptr, local);
    if (status) *status = codeOf(local);
    return task;
}

int32 vqsimLiveTaskCount(void) {
    tStateLock lock;
    return int32(gLiveByHandle.size());
}

int32 vqsimLiveTasks(void** handles, int32 size) {
    tStateLock lock;
    int32 n = 0;
    for (tTaskRecord* r = gLive; r; r = r->next, ++n)
        if (handles && n < size) handles[n] = &r->task;
    return n;
}

int32 vqsimClearedTasksHeld(void) {
    tStateLock lock;
    sweepClearedTasks();
    int32 n = 0;
    for (tTaskRecord* r = gCleared; r; r = r->next) ++n;
    return n;
}

void vqsimHoldStateLock(void (*run)(void* context), void* context) {
    tStateLock lock;
    run(context);
}

void vqsimHoldSharedStateLock(void (*run)(void* context), void* context) {
    tSharedStateLock lock;
    run(context);
}

int64 vqsimStateLockWaits(void) { return gWholeLockWaits.load(std::memory_order_relaxed); }

void vqsimKeepTaskAddresses(int32 on) {
    tStateLock lock;
    gKeepAddresses = on != 0;
    if (gKeepAddresses) return;
    while (void* block = gKeptRecords) {
        gKeptRecords = *static_cast<void**>(block);
        _memDelete(block);
    }
}

int32 vqsimTaskState(void* task) {
    return simOnTask(task, [](tTaskRecord& r) { return r.state; });
}

int32 vqsimTaskWaiters(void* task) {
    return simOnTask(task, [](tTaskRecord& r) { return r.waiters; });
}

int32 vqsimTaskSetTiming(void* task, int32 mode, float64 rate, uInt64 sampsPerChan) {
    tTaskTiming timing;
    timing.mode = mode;
    timing.rate = rate;
    timing.sampsPerChan = sampsPerChan;
    nVQSTATUS100::tStatus2 local;
    setTaskTiming(static_cast<tTask*>(task), timing, local);
    return codeOf(local);
}

int32 vqsimTaskAddChannel(void* task, const char* channelName) {
    nVQSTRING100::tWideStringList added;
    int n = channelName && *channelName ? MultiByteToWideChar(CP_ACP, 0, channelName, -1, nullptr, 0) : 0;
    if (n <= 1) return kVQFrameErrorSavedItemNotFound;
    std::wstring text(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, channelName, -1, &text[0], n);
    if (!added.push_back(nVQSTRING100::tCaseInsensitiveBasicString(text.c_str(), size_t(n - 1))))
        return kVQFrameErrorOutOfMemory;
    return simOnTask(task, [&](tTaskRecord& r) {
        if (r.state == kTaskRunning) return int32(kVQFrameErrorIllegalStateChange);
        nVQSTATUS100::tStatus2 local;
        appendChannels(r, added, local);
        return codeOf(local);
    });
}

void vqsimSetControlHook(vqsimControlHook hook, void* context) {
    AcquireSRWLockExclusive(&gHookLock);
    gControlHook = hook;
    gControlHookContext = context;
    ReleaseSRWLockExclusive(&gHookLock);
}

int32 vqsimTaskManualClock(void* task, int32 on) {
    return withEventCount(simOnTask(task, [on](tTaskRecord& r) {
        bool manual = on != 0;
        if (manual != r.manualClock) {
            float64 elapsed = taskClockNow(r) - r.startTime;
            const float64 heldFor = taskClockNow(r) - r.heldSince;
            r.manualClock = manual;
            if (manual) r.manualNow = 0.0;
            r.startTime = taskClockNow(r) - elapsed;
            r.heldSince = taskClockNow(r) - heldFor;
            wakeTask(&r);
        }
        return 0;
    }));
}

int32 vqsimTaskStepClock(void* task, float64 seconds) {
    return withEventCount(simOnTask(task, [seconds](tTaskRecord& r) {
        if (!r.manualClock) return int32(kVQFrameErrorIllegalStateChange);
        if (!(seconds >= 0.0)) return int32(kVQFrameErrorInvalidTimeout);
        r.manualNow += seconds;
        wakeTask(&r);
        return 0;
    }));
}
}
