// Inner working of the framework's task core, shared by the framework's own
// sources (never by the library).
#pragma once
#include "vqframe.h"
#include "vqframe_attr.h"
#include "vqframe_property_store.h"
#include "vqframe_write.h"

#include <windows.h>

#include <stdio.h>
#include <wchar.h>

#include <atomic>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace nVQTASKSVC100 {

// ---- Entry of every framework operation ----
// Journals the call (when the journal is on), returns false when the status
// already holds an error, then applies a status injected for this operation:
// an injected error is raised and the call must return (false); an injected
// warning is raised and the call goes on (true).
// The journal switch and the number of injected statuses waiting (taskops.cpp).
// Defined here (inline), so that each source reaches them directly instead
// of through a pointer per variable: every framework call looks at them.
// gFrameWatched is whether either is on (written with them, under the
// simulation's lock), so that a call looks at one flag.
inline std::atomic<bool> gJournalOn{false};
inline std::atomic<int32> gInjectionCount{0};
// The switches that keep getTaskMutex off its common way, in one word that
// it reads at once (callSwitchesOff): frameWatched; emptyListOnce, test
// control's next attribute list empty without error; clearedPending, a
// cleared task still held waits for the sweep (tasks.cpp, read without the
// state lock); whole, the whole state lock is held or wanted (tasks.cpp).
struct alignas(4) tCallSwitches {
    std::atomic<bool> frameWatched{false};
    std::atomic<bool> emptyListOnce{false};
    std::atomic<bool> clearedPending{false};
    std::atomic<bool> whole{false};
};
inline tCallSwitches gCallSwitches;
inline std::atomic<bool>& gFrameWatched = gCallSwitches.frameWatched;
inline std::atomic<bool>& gEmptyListOnce = gCallSwitches.emptyListOnce;
// The looks of the common ways at a word that decides their way: one
// compare (or test) on memory, where a relaxed load would take a register
// and an instruction of its own (a plain load on this machine, so only the
// compiler is kept from dropping or merging the look).
namespace nWordLook {
template <class T>
inline uInt64 bitsOf(T v) {
    if constexpr (std::is_pointer<T>::value)
        return uInt64(reinterpret_cast<uintptr_t>(v));
    else
        return uInt64(v);
}
}  // namespace nWordLook
// Whether word holds value.
template <class T, class V>
inline bool wordHolds(const std::atomic<T>& word, V value) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8, "a byte, a word of 32 or 64 bits");
    const uInt64 v = nWordLook::bitsOf(T(value));
    bool equal;
    if constexpr (sizeof(T) == 1)
        __asm__ volatile("cmpb %b2, %1" : "=@ccz"(equal) : "m"(word), "iq"(uInt8(v)));
    else if constexpr (sizeof(T) == 4)
        __asm__ volatile("cmpl %k2, %1" : "=@ccz"(equal) : "m"(word), "ir"(uInt32(v)));
    else
        __asm__ volatile("cmpq %2, %1" : "=@ccz"(equal) : "m"(word), "er"(v));
    return equal;
}
// Whether a signed count of 32 bits is above 0.
inline bool countAboveZero(const std::atomic<int32>& count) {
    bool above;
    __asm__ volatile("cmpl $0, %1" : "=@ccg"(above) : "m"(count));
    return above;
}
// Whether a word of 32 bits has no bit set outside kMask.
template <uInt32 kMask>
inline bool noBitOutside(const int32& word) {
    bool none;
    __asm__ volatile("testl %2, %1" : "=@ccz"(none) : "m"(word), "i"(~kMask));
    return none;
}

// Whether every switch is off, in one look, an acquire one: nothing after
// it is read before it.
inline bool callSwitchesOff() {
    static_assert(sizeof(tCallSwitches) == 4, "the switches are one word");
    bool off;
    __asm__ volatile("cmpl $0, %1" : "=@ccz"(off) : "m"(gCallSwitches) : "memory");
    return off;
}
bool frameEnterWatched(const char* operation, nVQSTATUS100::tStatus2& status);
inline bool frameEnter(const char* operation, nVQSTATUS100::tStatus2& status) {
    if (__builtin_expect(gFrameWatched.load(std::memory_order_relaxed), 0)) return frameEnterWatched(operation, status);
    return status.isNotFatal();
}
// Raises code by the merge rule with the component "vqframeu".
void frameRaise(nVQSTATUS100::tStatus2& status, int32 code, const char* file, uInt32 line);
#define VQFRAME_RAISE(status, code) ::nVQTASKSVC100::frameRaise((status), (code), __FILE__, __LINE__)

// ---- Refusals: a code with the report items that say what was wrong ----
// Report item keys of the framework's refusals, beside the shared ones
// (19 valid values, 24 value given, 43 property, 51 channel count,
// 101 argument position, 212 index).
enum tReportKey : uInt32 {
    kReportValidValues = 19,
    kReportValueGiven = 24,
    kReportProperty = 43,
    kReportChannelCount = 51,
    kReportArgumentPosition = 101,
    kReportIndex = 212,
    kReportChannelName = 520,
    kReportMaximum = 521,
    kReportMinimum = 522,
    kReportDevice = 523,
    kReportResource = 530,     // a device's resource: a physical channel or a timing engine
    kReportHoldingTask = 531,  // the task that holds it
    kReportSamplesRequested = 48,
    kReportValidNames = 524,  // the names that would be right, up to kMostNamesListed
    kReportSamplesAvailable = 525,
    kReportNameInUse = 526,
    kReportFilePath = 532,   // the configuration store's file
    kReportLine = 533,       // its line
    kReportCause = 534,      // what is wrong there
    kReportSavedName = 535,  // the saved entry
};
constexpr size_t kMostNamesListed = 16;
// A refusal is built on the stack (no heap): its items are copied into a
// status description only when it is raised. Numbers of a physical quantity
// (float64) are reported as their shortest exact decimal text.
class tRefusal {
public:
    // Only the items below count_ are ever read, and add() fills each field
    // of an item it hands out: a refusal leaves the rest of its room as it
    // is, and a copy takes only the items in use (a refusal is returned by
    // value on every channel made, and its room is 1.8 KB).
    tRefusal() {}
    explicit tRefusal(int32 code) : code_(code) {}
    tRefusal(const tRefusal& other) : code_(other.code_), count_(other.count_) {
        for (size_t i = 0; i < count_; ++i) items_[i] = other.items_[i];
    }
    tRefusal& operator=(const tRefusal& other) {
        code_ = other.code_;
        count_ = other.count_;
        for (size_t i = 0; i < count_; ++i) items_[i] = other.items_[i];
        return *this;
    }
    int32 code() const { return code_; }
    explicit operator bool() const { return code_ != 0; }

    tRefusal& integer(uInt32 key, int64 value);      // an int64 item
    tRefusal& position(uInt32 argument);             // 101: the 1-based argument position (int32)
    tRefusal& property(uInt32 id);                   // 43: a property identifier
    tRefusal& number(uInt32 key, float64 value);     // a text item with the value's decimal form
    tRefusal& count(uInt32 key, uInt64 value);       // a text item with the count's decimal form
    tRefusal& text(uInt32 key, const wchar_t* text, size_t n);
    // A text of any length, which must live until the refusal is raised.
    tRefusal& longText(uInt32 key, const wchar_t* text);
    tRefusal& members(const int32* values, size_t n);  // 19: the valid values (int32 list)
    // A text item of names joined by ", ": the first ones, as many as the
    // item holds and at most kMostNamesListed, then how many more there are
    // ("Dev1/ai0, Dev1/ai1 and 30 more"); "(none)" for no name. nameAt(i)
    // gives name i as a (pointer, length) pair.
    template <class NameAt>
    tRefusal& names(uInt32 key, size_t count, NameAt&& nameAt) {
        wchar_t text[sizeof(tItem::text) / sizeof(wchar_t)];
        const size_t room = sizeof text / sizeof text[0];
        size_t used = 0, listed = 0;
        wchar_t more[40];
        for (; listed < count && listed < kMostNamesListed; ++listed) {
            const std::pair<const wchar_t*, size_t> name = nameAt(listed);
            // Room for this name, its separator and the count of those after it.
            const size_t after =
                listed + 1 < count ? size_t(swprintf(more, 40, L" and %llu more", (unsigned long long)count)) : 0;
            if (used + (listed ? 2 : 0) + name.second + after + 1 > room) break;
            if (listed) {
                text[used++] = L',';
                text[used++] = L' ';
            }
            wmemcpy(text + used, name.first, name.second);
            used += name.second;
        }
        if (listed < count) {
            const int n = swprintf(more, 40, listed ? L" and %llu more" : L"%llu more",
                                   (unsigned long long)(count - listed));
            for (int i = 0; i < n && used + 1 < room; ++i) text[used++] = more[i];
        }
        if (count == 0)
            for (const wchar_t* none = L"(none)"; *none; ++none) text[used++] = *none;
        return this->text(key, text, used);
    }

    tRefusal& names(uInt32 key, const std::vector<std::wstring>& all) {
        return names(key, all.size(), [&](size_t i) { return std::make_pair(all[i].c_str(), all[i].size()); });
    }

    struct tItem {
        uInt32 key;
        int32 kind;
        int64 integer;
        wchar_t text[128];
        const int32* list;
        size_t listCount;
        const wchar_t* longText;
    };
    size_t count() const { return count_; }
    const tItem& item(size_t i) const { return items_[i]; }

private:
    tItem* add(uInt32 key, int32 kind);
    int32 code_ = 0;
    size_t count_ = 0;
    tItem items_[6];
};
// Raises the refusal's code by the merge rule with its items; a description
// that cannot be built raises the allocation failure instead.
// Adds the names of the devices of the kinds asked (measurement devices,
// switches or both) as the refusal's valid names.
enum tDeviceKinds : uInt32 { kMeasurementDevices = 1, kSwitchDevices = 2, kAnyDevices = 3 };
tRefusal& withDeviceNames(tRefusal& refusal, uInt32 kinds);
void frameRaiseRefusal(nVQSTATUS100::tStatus2& status, const tRefusal& refusal, const char* file, uInt32 line);
#define VQFRAME_REFUSE(status, refusal) ::nVQTASKSVC100::frameRaiseRefusal((status), (refusal), __FILE__, __LINE__)

// ---- Names ----
// A unit of a name in upper case, as the system's case-insensitive ordinal
// comparison takes it (an ASCII letter without a call).
wchar_t upperUnit(wchar_t c);
inline wchar_t upperUnitOf(wchar_t c) {
    if (__builtin_expect(c < 0x80, 1)) return c >= L'a' && c <= L'z' ? wchar_t(c - (L'a' - L'A')) : c;
    return upperUnit(c);
}
bool sameNameW(const wchar_t* a, size_t na, const wchar_t* b, size_t nb);  // case-insensitive
inline bool sameNameW(const nVQSTRING100::tCaseInsensitiveBasicString& a,
                      const nVQSTRING100::tCaseInsensitiveBasicString& b) {
    return sameNameW(a.c_str(), a.size(), b.c_str(), b.size());
}
// The decimal digits of number, written to out; their count.
constexpr size_t kDecimalDigits = 10;
size_t decimalText(uInt32 number, wchar_t (&out)[kDecimalDigits]);
// How a report names a property: its identifier, and its name where a row
// has it ("0x17DE (AIMin)"), always NUL-terminated.
constexpr size_t kPropertyTextSize = 80;
void propertyText(uInt32 id, wchar_t (&out)[kPropertyTextSize]);
// Appends the names of a comma-separated list (white space around names
// removed, empty entries dropped) to out; false when an allocation failed.
bool splitNameListW(const wchar_t* text, size_t n, nVQSTRING100::tWideStringList& out);

// ---- Task state ----
enum tTaskState : int32 {
    kTaskUnverified = 0,
    kTaskVerified = 1,
    kTaskReserved = 2,
    kTaskCommitted = 3,
    kTaskRunning = 4,
};
enum tSampleTimingMode : int32 {
    kTimingOnDemand = 0,  // no sample clock: every operation completes at once
    kTimingFinite = 1,    // sampsPerChan samples at rate, then done
    kTimingContinuous = 2,
};
struct tTaskTiming {
    int32 mode = kTimingOnDemand;
    float64 rate = 0.0;       // samples per second per channel
    uInt64 sampsPerChan = 0;  // finite mode
};

struct tTaskChannels;  // the task's channels, reader and writer (channels.cpp)
struct tChannelAttributes;  // a channel's attribute set (attribute_set.h)
// An attribute set without attributes (channels.cpp), where nothing is found.
extern tChannelAttributes gNoAttributes;
struct tTaskOperations;  // logging, sample-clock wait, watchdog and scan list state (devops.cpp)
struct tTaskTimingSettings;  // the task's timing and trigger configuration (timing.cpp)
struct tTaskAttributeObjects;  // timing, device, line and reader attribute objects (timingobjects.cpp)

// The task's write auto-start flag (generation.cpp): a uInt32 attribute that
// holds its default 0 until a write sets it. It is its own owner and its own
// committal strategy, which test control can lock, attach or make refuse.
struct tAutoStart final : nVQATTR200::iAttributeOwner, nVQATTR200::iCommittalStrategy {
    tAutoStart() {
        attribute.owner = this;
        attribute.state = nVQATTR200::kAttributeStateDefault;
    }
    tAutoStart(const tAutoStart&) = delete;
    tAutoStart& operator=(const tAutoStart&) = delete;
    uInt32 isLocked(nVQSTATUS100::tStatus2&) const override { return locked ? 1 : 0; }
    uInt32 commit(nVQATTR200::tAttributeBase& attribute, nVQSTATUS100::tStatus2& status) override;

    nVQATTR200::tAttribute<uInt32> attribute;
    bool locked = false;
    int32 commitCode = 0;  // raised by each commit when not 0
    uInt32 commits = 0;
};

// The default of the read and write timeouts, in seconds.
constexpr float64 kDefaultStreamTimeout = 10.0;

// The reader's or writer's timeout: a float64 attribute whose committal
// strategy (this) refuses a value that is neither 0 or more nor -1
// (kVQFrameErrorInvalidTimeout) and puts a value it takes in force; the commit
// answers 1 when that differs from the value in force before. It lives with
// the task, so finding it allocates nothing; the reader's and writer's
// attribute sets hold it too.
struct tStreamTimeout final : nVQATTR200::iCommittalStrategy {
    explicit tStreamTimeout(uInt32 id) : attribute(id) {
        attribute.defaultValue = attribute.requestedValue = attribute.coercedValue = kDefaultStreamTimeout;
        attribute.committalStrategy = this;
    }
    tStreamTimeout(const tStreamTimeout&) = delete;
    tStreamTimeout& operator=(const tStreamTimeout&) = delete;
    uInt32 commit(nVQATTR200::tAttributeBase& attribute, nVQSTATUS100::tStatus2& status) override;

    nVQATTR200::tAttribute<float64> attribute;
    float64 inForce = kDefaultStreamTimeout;  // what the reads or writes wait for
};

// The lock over one task's own state: free and taken with one atomic
// operation each way; a thread waits on its word's address only while
// another holds it.
class tTaskMutex {
public:
    void lock() {
        int32 free = 0;
        if (state_.compare_exchange_strong(free, 1, std::memory_order_acquire)) return;
        while (state_.exchange(2, std::memory_order_acquire) != 0) {
            int32 held = 2;
            WaitOnAddress(&state_, &held, sizeof held, INFINITE);
        }
    }
    void unlock() {
        if (state_.exchange(0, std::memory_order_release) == 2) WakeByAddressSingle(&state_);
    }

private:
    std::atomic<int32> state_{0};  // 0 free, 1 held, 2 held and maybe waited for
};

// Records are placed at the start of a line of this size (tasks.cpp).
constexpr size_t kTaskRecordLine = 128;

struct tTaskRecord {
    tTaskRecord() { task.writeAutoStart = &autoStart.attribute; }
    void* block = nullptr;  // the platform allocator's block the record was placed in
    tTask task;
    tMutexWrapper wrapper;
    tTaskRecord* next = nullptr;  // in the live list or in the list of cleared tasks
    tTaskRecord* previous = nullptr;  // in the live list (NULL for its first record)
    uInt64 nameKey = 0;  // the hash of its name, while live: its key in the live tasks by name
    tTaskMutex taskLock;  // the task's own state, with the state lock shared (tTaskLock)
    std::atomic<bool> dead{false};  // cleared; freed once wrapper.useCount is 0
    int32 state = kTaskUnverified;
    int32 stateBeforeStart = kTaskUnverified;
    tTaskTiming timing;
    bool manualClock = false;
    float64 manualNow = 0.0;  // seconds on the manual clock
    float64 startTime = 0.0;  // clock reading at the last start
    // Sample clock held (triggerhold.cpp): paused by the pause trigger, or
    // waiting for the arm-start trigger; the seconds of this run it was held.
    bool held = false;
    bool armPending = false;   // the arm-start trigger has not arrived in this run
    float64 heldSince = 0.0;
    float64 heldTotal = 0.0;
    float64 pauseInput = 0.0;  // test control: the signal at the pause trigger's source
    uInt32 abortCount = 0;    // raised by every abort, so waits can tell
    uInt32 runCount = 0;      // raised by every start, so event counts can tell
    int32 waiters = 0;        // threads waiting inside MAPIWaitUntilDone or a read
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;  // state, clock or life changed
    uInt64 inputBufferSize = 0;   // set by the user, or sized from the timing when the task is committed
    bool inputBufferSet = false;  // the user set it (a reset gives it back to the timing)
    uInt64 outputBufferSize = 0;
    std::vector<std::pair<uInt32, uInt64>> properties;  // the other task properties held as uInt64
    std::vector<std::pair<uInt32, std::wstring>> conditions;  // test control: condition list id, channel or device
    tTaskChannels* channels = nullptr;  // NULL until the first channel is created
    // The attribute set of the task's only channel, gNoAttributes for none or
    // several or a channel without a set (updateSides, after every change of
    // the channels): the list of a call on a task of one channel reads it
    // from the record at once, without a test of its own.
    tChannelAttributes* soleAttributes = &gNoAttributes;
    tTaskOperations* operations = nullptr;  // devops.cpp: NULL until a task or device operation needs it
    tTaskTimingSettings* timingSettings = nullptr;  // NULL until the first timing or trigger configuration
    uInt64 samplesRead = 0;             // per channel since the last start (acquisition.cpp)
    uInt64 acquiredAtStop = 0;          // per channel by the last stop (acquisition.cpp)
    std::atomic<bool> attributesVerified{false};  // verifyAttributes since the last setAttributeStateNotVerified
    std::atomic<uInt32> notVerifiedMarks{0};  // setAttributeStateNotVerified calls that marked the task
    tTaskAttributeObjects* attributeObjects = nullptr;  // NULL until first asked for
    tAutoStart autoStart;               // task.writeAutoStart points to its attribute unless test control removed it
    tStreamTimeout readTimeout{kAttributeReadTimeout};    // the reader's timeout attribute
    tStreamTimeout writeTimeout{kAttributeWriteTimeout};  // the writer's timeout attribute

    nVQSTRING100::tCaseInsensitiveBasicString& name() { return task.name_; }
};

// The record a task handle lies in (a handle is the task inside its record).
inline tTaskRecord* recordOfHandle(const tTask* task) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t kTaskAt = offsetof(tTaskRecord, task);
#pragma GCC diagnostic pop
    return reinterpret_cast<tTaskRecord*>(reinterpret_cast<char*>(const_cast<tTask*>(task)) - kTaskAt);
}

// The uInt64 field of the record that holds a task row (kTaskRecordFields), or NULL.
inline uInt64* recordField(tTaskRecord& r, tTaskRecordField field) {
    if (field == kRecordInputBufferSize) return &r.inputBufferSize;
    if (field == kRecordOutputBufferSize) return &r.outputBufferSize;
    return nullptr;
}

// The one lock over every task record, the registry and the saved store.
class tStateLock {
public:
    tStateLock();
    ~tStateLock();
    tStateLock(const tStateLock&) = delete;
    tStateLock& operator=(const tStateLock&) = delete;
};
// The state lock taken and given back without a scope, and a sleep on a
// condition with it held (it is let go while the sleep lasts).
void lockState();
void unlockState();
BOOL sleepWithStateLock(CONDITION_VARIABLE* changed, DWORD ms);

// The state lock shared and the live record of a handle, without the task's
// own lock: for what only reads the record's fixed parts or writes an atomic
// field of it. The record is NULL (and kVQFrameErrorInvalidTask raised) for
// a handle that names no live task.
class tTaskLookup {
public:
    tTaskLookup(const tTask* task, nVQSTATUS100::tStatus2& status);
    ~tTaskLookup();
    tTaskLookup(const tTaskLookup&) = delete;
    tTaskLookup& operator=(const tTaskLookup&) = delete;
    tTaskRecord* record() const { return record_; }

protected:
    // A record the caller holds a use of (live or cleared, never freed meanwhile).
    explicit tTaskLookup(tTaskRecord& record);
    tTaskRecord* record_ = nullptr;

private:
    void* stripe_;  // what its entry of the state lock's shared side counted in (tasks.cpp)
};

// The lock over one live task's own state: the state lock shared, so that
// nothing that holds the state lock runs meanwhile, and the task's own lock,
// so that calls on different tasks run side by side. What it guards: the
// task's record and what hangs from it; anything shared between tasks needs
// the state lock, or is atomic. Nothing taken under it may take the state
// lock. The record is NULL (and kVQFrameErrorInvalidTask raised) for a
// handle that names no live task.
class tTaskLock : public tTaskLookup {
public:
    tTaskLock(const tTask* task, nVQSTATUS100::tStatus2& status);
    explicit tTaskLock(tTaskRecord& record);
    ~tTaskLock();
};

// The absolute time of a task clock reading: on the manual clock its fixed
// epoch plus the reading (acquisition.cpp).
tMKTimeAbsolute absoluteTimeAt(const tTaskRecord& r, float64 clockReading);

// With the state lock held: the reader's channels to read, when a read was
// narrowed to a non-empty list of them (timingobjects.cpp); false otherwise.
bool readerChannelsToRead(tTaskRecord& r, nVQSTRING100::tWideStringVector& names);

// With the state lock held: the live record of a handle, or NULL (never
// dereferences the handle).
tTaskRecord* findLiveTask(const tTask* task);

// Test control: runs body on the live record of handle under the state lock;
// returns its code, or invalid task.
template <class Body>
int32 simOnTask(void* handle, Body body) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(handle));
    if (!r) return kVQFrameErrorInvalidTask;
    return body(*r);
}
// With the state lock held: the newest live task (the others follow by next), or NULL.
tTaskRecord* firstLiveTask();
// With the state lock held: the live record, or NULL and kVQFrameErrorInvalidTask raised.
tTaskRecord* requireLiveTask(const tTask* task, nVQSTATUS100::tStatus2& status);
// With the state lock held: the record of a live task that is not running, or
// NULL and kVQFrameErrorIllegalStateChange raised for a running one.
tTaskRecord* requireStoppedTask(const tTask* task, nVQSTATUS100::tStatus2& status);
// The task's clock reading in seconds (the manual clock or the process's monotonic clock).
float64 taskClockNow(const tTaskRecord& record);
// The seconds of the run up to clock reading now in which the sample clock
// ran: the time since the start less the time it was held (triggerhold.cpp).
float64 clockedTime(const tTaskRecord& record, float64 now);
// With the state lock held, at a start (triggerhold.cpp): the changes the
// start makes to the task's attributes (the start stamps unless the run
// waits for an arm-start trigger, the reference trigger's automatic
// triggering, the sync pulse's measurements, the trigger terminals); 0 or
// -50352, when nothing may be committed. Then, once the start cannot fail:
// whether the run waits for the arm-start trigger and whether it starts paused.
class tAttributeChanges;
int32 prepareStartTriggers(tTaskRecord& record, tAttributeChanges& changes);
void startTriggers(tTaskRecord& record);

// With the state lock held: waits on the task's clock until ready(now, when)
// gives 1, or a negative code, which is raised; ready sets when to the clock
// reading at which it will be ready, when it knows it. timeout in seconds of
// the task's clock, -1 without limit, 0 only looks (kVQFrameErrorTimeout). A
// clear (kVQFrameErrorInvalidTask) or an abort (kVQFrameErrorTaskAborted) ends
// the wait. The state lock is let go while the wait sleeps; the record stays.
template <class Ready>
void waitOnTaskClock(tTaskRecord* r, float64 timeout, nVQSTATUS100::tStatus2& status, Ready ready) {
    if (!(timeout >= 0.0 || timeout == -1.0)) {  // NaN and negative values other than -1
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidTimeout).number(kReportValueGiven, timeout));
        return;
    }
    const float64 forever = __builtin_huge_val();
    r->wrapper.useCount.count.fetch_add(1);  // keeps the record while the lock is let go
    ++r->waiters;
    const uInt32 aborts = r->abortCount;
    const float64 deadline = timeout == -1.0 ? forever : taskClockNow(*r) + timeout;
    for (;;) {
        if (r->dead) {
            VQFRAME_RAISE(status, kVQFrameErrorInvalidTask);
            break;
        }
        if (r->abortCount != aborts) {
            VQFRAME_RAISE(status, kVQFrameErrorTaskAborted);
            break;
        }
        const float64 now = taskClockNow(*r);
        float64 when = forever;
        const int32 code = ready(now, deadline, when);
        if (code < 0) VQFRAME_RAISE(status, code);
        if (code != 0) break;
        if (now >= deadline) {
            VQFRAME_RAISE(status, kVQFrameErrorTimeout);
            break;
        }
        DWORD ms = INFINITE;
        if (!r->manualClock) {
            const float64 until = (when < deadline ? when : deadline) - now;
            if (until < 1e6) ms = DWORD(until * 1000.0) + 2;
        }
        sleepWithStateLock(&r->changed, ms);
    }
    --r->waiters;
    r->wrapper.useCount.count.fetch_sub(1);
}
// Sets the task's sample timing (not while it runs).
void setTaskTiming(tTask* task, const tTaskTiming& timing, nVQSTATUS100::tStatus2& status);

// ---- Channels (channels.cpp) ----
// With the state lock held: the number of channels of the task.
uInt32 taskChannelCount(const tTaskRecord& record);
// With the state lock held: the task's channel names in task order, and the
// names of the devices they use in order of first use; false when an
// allocation failed.
bool taskChannelNames(const tTaskRecord& record, nVQSTRING100::tWideStringList& names);
bool taskDeviceNames(const tTaskRecord& record, nVQSTRING100::tWideStringList& names);
// Frees the task's channels, reader and writer; called when the record is freed.
void destroyTaskChannels(tTaskRecord& record);

// ---- Task and device operations (devops.cpp) ----
// Frees the task's operation state and wait interface; called when the record is freed.
void destroyTaskOperations(tTaskRecord& record);
// Whether the task starts without channels (a watchdog or switch scan list task).
bool startsWithoutChannels(const tTaskRecord& record);
// The device of a watchdog task (its timing, device and line attributes live there), or NULL.
const std::wstring* watchdogDevice(const tTaskRecord& record);
// With the state lock held: the switches a scan-list task's list names, in
// order of first use (its scan settings live on their device objects); none
// for another task. False when an allocation failed.
bool scanListDevices(const tTaskRecord& record, std::vector<std::wstring>& out);

// ---- Events (events.cpp), called without the state lock ----
// Queues the events that the task clocks have made due (after a start, a
// clock step or a clock switch).
void countTaskEvents();
// Drops (and deletes the actions of) every event registration of a destroyed
// task: with the state lock held, takes them out of the lists (and the task's
// injected done statuses away); after the lock, deletes their actions and
// waits for a firing of the task.
struct tRegistration;
void unlinkTaskEvents(tTask* task, std::vector<tRegistration*>& dropped);
void releaseTaskEvents(tTask* task, const std::vector<tRegistration*>& dropped);
// Returns once the firing thread is not firing an event of the task (at once
// on the firing thread itself): after a stop or an abort, what it fires of the
// task's run has been fired.
void waitForFiringOf(tTask* task);

// ---- Timing and triggers (timing.cpp) ----
// Frees the task's timing and trigger configuration; called when the record is freed.
void destroyTaskTimingSettings(tTaskRecord& record);
// Frees the task's timing, device, line and reader attribute objects (timingobjects.cpp).
void destroyTaskAttributeObjects(tTaskRecord& record);

// ---- Saved configurations: vqframe_saved_internal.h ----
// Narrow text in the ANSI code page (NULL and "" give "") and UTF-8 bytes as
// wide text; false when the text cannot be converted.
bool ansiToWide(const char* text, std::wstring& out);
bool utf8ToWide(const char* bytes, size_t size, std::wstring& out);

}  // namespace nVQTASKSVC100
