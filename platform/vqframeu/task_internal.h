// Inner working of the framework's task core, shared by the framework's own
// sources (never by the library).
#pragma once
#include "vqframe.h"
#include "vqframe_write.h"

#include <windows.h>

namespace nVQTASKSVC100 {

// ---- Entry of every framework operation ----
// Journals the call (when the journal is on), returns false when the status
// already holds an error, then applies a status injected for this operation:
// an injected error is raised and the call must return (false); an injected
// warning is raised and the call goes on (true).
bool frameEnter(const char* operation, nVQSTATUS100::tStatus2& status);
// Raises code by the merge rule with the component "vqframeu".
void frameRaise(nVQSTATUS100::tStatus2& status, int32 code, const char* file, uInt32 line);
#define VQFRAME_RAISE(status, code) ::nVQTASKSVC100::frameRaise((status), (code), __FILE__, __LINE__)

// ---- Names ----
bool sameNameW(const wchar_t* a, size_t na, const wchar_t* b, size_t nb);  // case-insensitive
inline bool sameNameW(const nVQSTRING100::tCaseInsensitiveBasicString& a,
                      const nVQSTRING100::tCaseInsensitiveBasicString& b) {
    return sameNameW(a.c_str(), a.size(), b.c_str(), b.size());
}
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
struct tTaskTimingSettings;  // the task's timing and trigger configuration (timing.cpp)

// The task's write auto-start flag (generation.cpp). Test control can lock
// its owner or give it a committal strategy that may refuse.
class tAutoStartAttribute final : public tWriterAttributeU32 {
public:
    bool isOwnerLocked() const override { return locked; }
    bool hasCommittalStrategy() const override { return committal; }
    uInt32 _invokeCommittalStrategy(nVQSTATUS100::tStatus2& status) override;
    bool locked = false;
    bool committal = false;
    int32 commitCode = 0;  // raised by each commit when not 0
    uInt32 commits = 0;
};

struct tTaskRecord {
    tTaskRecord() { task.writeAutoStart = &autoStart; }
    tTask task;
    tMutexWrapper wrapper;
    tTaskRecord* next = nullptr;  // in the live list or in the list of cleared tasks
    bool dead = false;            // cleared; freed once wrapper.useCount is 0
    int32 state = kTaskUnverified;
    int32 stateBeforeStart = kTaskUnverified;
    tTaskTiming timing;
    bool manualClock = false;
    float64 manualNow = 0.0;  // seconds on the manual clock
    float64 startTime = 0.0;  // clock reading at the last start
    uInt32 abortCount = 0;    // raised by every abort, so waits can tell
    uInt32 runCount = 0;      // raised by every start, so event counts can tell
    int32 waiters = 0;        // threads waiting inside MAPIWaitUntilDone or a read
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;  // state, clock or life changed
    uInt64 inputBufferSize = 0;
    uInt64 outputBufferSize = 0;
    tTaskChannels* channels = nullptr;  // NULL until the first channel is created
    tTaskTimingSettings* timingSettings = nullptr;  // NULL until the first timing or trigger configuration
    uInt64 samplesRead = 0;             // per channel since the last start (acquisition.cpp)
    bool attributesVerified = false;    // verifyAttributes since the last setAttributeStateNotVerified
    uInt32 notVerifiedMarks = 0;        // setAttributeStateNotVerified calls that marked the task
    tAutoStartAttribute autoStart;      // task.writeAutoStart points here unless test control removed it

    nVQSTRING100::tCaseInsensitiveBasicString& name() { return task.name_; }
};

// The one lock over every task record, the registry and the saved store.
class tStateLock {
public:
    tStateLock();
    ~tStateLock();
    tStateLock(const tStateLock&) = delete;
    tStateLock& operator=(const tStateLock&) = delete;
};
SRWLOCK* stateLock();

// With the state lock held: the live record of a handle, or NULL (never
// dereferences the handle).
tTaskRecord* findLiveTask(const tTask* task);
// With the state lock held: the live record, or NULL and kVQFrameErrorInvalidTask raised.
tTaskRecord* requireLiveTask(const tTask* task, nVQSTATUS100::tStatus2& status);
// The task's clock reading in seconds (the manual clock or the process's monotonic clock).
float64 taskClockNow(const tTaskRecord& record);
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

// ---- Events (events.cpp), called without the state lock ----
// Queues the events that the task clocks have made due (after a start, a
// clock step or a clock switch).
void countTaskEvents();
// Drops (and deletes the actions of) every event registration of a destroyed task.
void dropTaskEvents(tTask* task);

// ---- Timing and triggers (timing.cpp) ----
// Frees the task's timing and trigger configuration; called when the record is freed.
void destroyTaskTimingSettings(tTaskRecord& record);

// ---- Saved configurations (fed by test control) ----
// With the state lock held. findSavedTask fills channels and timing.
bool findSavedTask(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                   nVQSTRING100::tCaseInsensitiveBasicString& storedName,
                   nVQSTRING100::tCaseInsensitiveBasicString& channels, tTaskTiming& timing);
bool savedGlobalChannelExists(const nVQSTRING100::tCaseInsensitiveBasicString& name);

}  // namespace nVQTASKSVC100
