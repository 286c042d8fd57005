// Task events: registrations, the sample counts that drive every-N-samples
// and done events, and the firing thread.
//
// Counting runs where the clock moves: on the thread that steps a manual
// clock, starts a task or fires a hook, and on a clock thread for tasks on the
// process clock. It queues fires; one firing thread of the process takes them
// and calls the actions without holding any framework lock. A queued fire
// holds a reference to its registration, so an action that is unregistered
// (or whose task is destroyed) while its fire waits stays alive until the
// firing thread is done with it; a fire whose registration was removed is
// skipped, and so is a fire counted in a run that has since been stopped or
// aborted. A destroy, a stop and an abort return once the firing thread is no
// longer firing an event of their task, so none of its run fires after them.
#include "simulation_reset.h"
#include "task_internal.h"
#include "vqframe_events.h"
#include "vqsim.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <atomic>
#include <deque>
#include <new>
#include <vector>

namespace nVQTASKSVC100 {

iDoneEventAction::~iDoneEventAction() {}
iEveryNSamplesEventAction::~iEveryNSamplesEventAction() {}
iSignalEventAction::~iSignalEventAction() {}

enum tKind { kKindDone, kKindEveryN, kKindSignal };

struct tRegistration {
    tTask* task;
    int32 eventID;  // tEventID
    tKind kind;
    uInt32 nSamples;
    void* action;  // of the kind's interface
    std::atomic<int32> refs{1};
    std::atomic<bool> removed{false};
    uInt32 runSeen = 0;      // the task's run the counts below belong to
    uInt64 blocksFired = 0;  // every N samples: blocks of N queued in that run
    bool doneFired = false;
    tRegistration* next = nullptr;
};

namespace {

// Under the state lock.
tRegistration* gRegistrations = nullptr;
struct tInjectedDone {
    tTask* task;
    int32 code;
};
std::vector<tInjectedDone>* gInjectedDone = nullptr;  // CRT memory, as other test control

void deleteAction(tRegistration* reg) {
    switch (reg->kind) {
    case kKindDone:
        delete static_cast<iDoneEventAction*>(reg->action);
        break;
    case kKindEveryN:
        delete static_cast<iEveryNSamplesEventAction*>(reg->action);
        break;
    case kKindSignal:
        delete static_cast<iSignalEventAction*>(reg->action);
        break;
    }
}

// Without any framework lock: the last reference deletes the action.
void releaseRegistration(tRegistration* reg) {
    if (reg->refs.fetch_sub(1) != 1) return;
    deleteAction(reg);
    reg->~tRegistration();
    _memDelete(reg);
}

// Under the state lock: unlinks the registrations that match and hands them
// to dropped, to be released after the lock is given back.
template <class Match>
void unlinkRegistrations(Match match, std::vector<tRegistration*>& dropped) {
    tRegistration** link = &gRegistrations;
    while (*link) {
        tRegistration* reg = *link;
        if (match(*reg)) {
            *link = reg->next;
            reg->removed.store(true);
            dropped.push_back(reg);
        } else {
            link = &reg->next;
        }
    }
}

void releaseAll(const std::vector<tRegistration*>& dropped) {
    for (tRegistration* reg : dropped) releaseRegistration(reg);
}

// ---- The firing thread and its queue ----
struct tFire {
    tRegistration* reg;  // one reference held
    uInt64 count;
    int32 code;  // done events: the status the task ended with
    uInt32 run;  // the run it was counted in; kAnyRun for a fire on demand
};
constexpr uInt32 kAnyRun = 0xFFFFFFFFu;

// Whether the fire's run still runs: a stop or an abort since it was counted
// drops it. A task that is gone is looked up without raising anything.
bool runGoesOn(const tFire& fire) {
    if (fire.run == kAnyRun) return true;
    tStateLock lock;
    const tTaskRecord* r = findLiveTask(fire.reg->task);
    return r && r->state == kTaskRunning && r->runCount == fire.run;
}

SRWLOCK gQueueLock = SRWLOCK_INIT;
CONDITION_VARIABLE gQueueChanged = CONDITION_VARIABLE_INIT;
std::deque<tFire>* gQueue = nullptr;
bool gFiring = false;
tTask* gFiringTask = nullptr;  // the task of the fire in progress
DWORD gFiringThreadId = 0;
HANDLE gFiringThread = nullptr;
HANDLE gClockThread = nullptr;
CONDITION_VARIABLE gClockWake = CONDITION_VARIABLE_INIT;  // with the state lock
// Test control: both threads end (under the queue lock and the state lock).
bool gThreadsEnd = false;

// Notes a delivery in the users' trace when the capture library is loaded
// (the library loads it while capture is on); without it, nothing.
void traceDelivery(const tRegistration& reg, const tFire& fire) {
    HMODULE tap = GetModuleHandleA("VqTapLog.dll");
    if (!tap) return;
    auto note = reinterpret_cast<void (*)(const char*)>(reinterpret_cast<void*>(GetProcAddress(tap, "VqTapTraceNote")));
    if (!note) return;
    char text[160];
    const unsigned long long task = (unsigned long long)(uintptr_t)reg.task;
    switch (reg.kind) {
    case kKindDone:
        snprintf(text, sizeof text, "done event of task 0x%016llX delivered, status %d", task, (int)fire.code);
        break;
    case kKindEveryN:
        snprintf(text, sizeof text, "every-N-samples event of task 0x%016llX delivered, %llu %s of %u samples", task,
                 (unsigned long long)fire.count, fire.count == 1 ? "block" : "blocks", (unsigned)reg.nSamples);
        break;
    default:
        snprintf(text, sizeof text, "signal event %d of task 0x%016llX delivered", (int)reg.eventID, task);
        break;
    }
    note(text);
}

void fireOne(const tFire& fire) {
    tRegistration* reg = fire.reg;
    if (reg->removed.load() || !runGoesOn(fire)) return;
    traceDelivery(*reg, fire);
    uInt64 count = fire.count;
    switch (reg->kind) {
    case kKindDone: {
        iDoneEventAction* action = static_cast<iDoneEventAction*>(reg->action);
        if (fire.code == 0) {
            action->fire();
        } else {
            nVQSTATUS100::tStatus2 status;
            frameRaise(status, fire.code, "vqtasksvc/events", __LINE__);
            action->fire(status);
        }
        break;
    }
    case kKindEveryN:
        static_cast<iEveryNSamplesEventAction*>(reg->action)->fire(count);
        break;
    case kKindSignal:
        static_cast<iSignalEventAction*>(reg->action)->fire(count);
        break;
    }
}

DWORD WINAPI firingThread(void*) {
    AcquireSRWLockExclusive(&gQueueLock);
    for (;;) {
        while (gQueue->empty() && !gThreadsEnd) SleepConditionVariableSRW(&gQueueChanged, &gQueueLock, INFINITE, 0);
        if (gQueue->empty()) break;
        tFire fire = gQueue->front();
        gQueue->pop_front();
        gFiring = true;
        gFiringTask = fire.reg->task;
        ReleaseSRWLockExclusive(&gQueueLock);
        fireOne(fire);
        releaseRegistration(fire.reg);
        AcquireSRWLockExclusive(&gQueueLock);
        gFiring = false;
        gFiringTask = nullptr;
        WakeAllConditionVariable(&gQueueChanged);
    }
    ReleaseSRWLockExclusive(&gQueueLock);
    return 0;
}

// Under the state lock (the queue lock is taken after it, never before).
void queueFire(tRegistration* reg, uInt64 count, int32 code, uInt32 run) {
    reg->refs.fetch_add(1);
    AcquireSRWLockExclusive(&gQueueLock);
    bool queued = false;
    try {
        gQueue->push_back(tFire{reg, count, code, run});
        queued = true;
    } catch (...) {  // a full queue loses the fire
    }
    WakeAllConditionVariable(&gQueueChanged);
    ReleaseSRWLockExclusive(&gQueueLock);
    if (!queued) reg->refs.fetch_sub(1);  // the registry still holds one
}

int32 takeInjectedDone(tTask* task) {
    if (!gInjectedDone) return 0;
    for (size_t i = 0; i < gInjectedDone->size(); ++i) {
        if ((*gInjectedDone)[i].task == task) {
            int32 code = (*gInjectedDone)[i].code;
            gInjectedDone->erase(gInjectedDone->begin() + long(i));
            return code;
        }
    }
    return 0;
}

// Samples per channel acquired (or transferred) so far in the task's run.
uInt64 samplesSoFar(const tTaskRecord& r) {
    if (r.state != kTaskRunning || r.timing.mode == kTimingOnDemand || !(r.timing.rate > 0.0)) return 0;
    float64 x = clockedTime(r, taskClockNow(r)) * r.timing.rate;
    if (!(x > 0.0)) return 0;
    // A relative tolerance keeps exact steps (0.1 s at 10 Hz) exact.
    float64 whole = floor(x + 1e-9 * (x > 1.0 ? x : 1.0));
    uInt64 samples = whole >= 1.8e19 ? ~uInt64(0) : uInt64(whole);
    if (r.timing.mode == kTimingFinite && samples > r.timing.sampsPerChan) samples = r.timing.sampsPerChan;
    return samples;
}

bool finiteRunEnded(const tTaskRecord& r) {
    return r.state == kTaskRunning && r.timing.mode == kTimingFinite && samplesSoFar(r) >= r.timing.sampsPerChan;
}

// Starts the count of a new run when the task was started again.
void followRun(tRegistration& reg, const tTaskRecord& r) {
    if (reg.runSeen == r.runCount) return;
    reg.runSeen = r.runCount;
    reg.blocksFired = 0;
    reg.doneFired = false;
}

// Under the state lock: queues the fires that the clocks have made due, the
// every-N-samples ones before the done ones. True when a running task on the
// process clock has events (the clock thread then keeps counting).
bool countEvents() {
    bool processClockInUse = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (tRegistration* reg = gRegistrations; reg; reg = reg->next) {
            if ((reg->kind == kKindDone) != (pass == 1) || reg->kind == kKindSignal) continue;
            tTaskRecord* r = findLiveTask(reg->task);
            if (!r) continue;
            followRun(*reg, *r);
            if (r->state != kTaskRunning) continue;
            if (!r->manualClock) processClockInUse = true;
            if (reg->kind == kKindEveryN) {
                uInt64 blocks = samplesSoFar(*r) / reg->nSamples;
                if (blocks > reg->blocksFired) {
                    queueFire(reg, blocks - reg->blocksFired, 0, r->runCount);
                    reg->blocksFired = blocks;
                }
            } else if (!reg->doneFired && finiteRunEnded(*r)) {
                reg->doneFired = true;
                queueFire(reg, 1, takeInjectedDone(reg->task), r->runCount);
            }
        }
    }
    return processClockInUse;
}

DWORD WINAPI clockThread(void*) {
    tStateLock lock;
    while (!gThreadsEnd) {
        DWORD wait = countEvents() ? 10 : INFINITE;
        sleepWithStateLock(&gClockWake, wait);
    }
    return 0;
}

// Under the state lock: the queue and both threads, made on first use.
bool ensureThreads() {
    if (gFiringThread && gClockThread) return true;
    if (!gQueue) {
        AcquireSRWLockExclusive(&gQueueLock);
        gQueue = new (std::nothrow) std::deque<tFire>();
        ReleaseSRWLockExclusive(&gQueueLock);
        if (!gQueue) return false;
    }
    if (!gFiringThread) gFiringThread = CreateThread(nullptr, 0, firingThread, nullptr, 0, &gFiringThreadId);
    if (!gClockThread) gClockThread = CreateThread(nullptr, 0, clockThread, nullptr, 0, nullptr);
    return gFiringThread && gClockThread;
}

bool knownSignal(int32 signalID) {
    static const int32 kSignals[] = {12484, 12536, 12486, 12487, 12488, 12491,
                                     12492, 12494, 12511, 12512, 12530};
    for (int32 s : kSignals)
        if (s == signalID) return true;
    return false;
}

void registerEvent(const char* operation, tTask* task, int32 eventID, tKind kind, uInt32 nSamples, void* action,
                   nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return;
    if (!action) {
        VQFRAME_RAISE(status, kVQFrameErrorNoEventAction);
        return;
    }
    if (kind == kKindEveryN && nSamples == 0) {
        VQFRAME_RAISE(status, kVQFrameErrorInvalidEventSampleCount);
        return;
    }
    void* memory = _memNewUsingCRT(sizeof(tRegistration), 0, nullptr);
    if (!memory) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    tRegistration* reg = new (memory) tRegistration();
    reg->task = task;
    reg->eventID = eventID;
    reg->kind = kind;
    reg->nSamples = nSamples;
    reg->action = nullptr;  // the caller keeps the action until the registration stands
    std::vector<tRegistration*> dropped;
    // Once linked, the registration is the registry's: a destroy on another
    // thread may unlink and free it as soon as the lock is given back, so
    // whether it was linked is known from here, not read from it afterwards.
    bool linked = false;
    {
        tStateLock lock;
        tTaskRecord* r = requireLiveTask(task, status);
        if (r && !ensureThreads()) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        if (status.isNotFatal()) {
            try {
                unlinkRegistrations([&](const tRegistration& other) { return other.task == task && other.eventID == eventID; },
                                    dropped);
            } catch (...) {
                VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            }
        }
        if (status.isNotFatal()) {
            reg->action = action;
            // Counting starts from now: samples of the run before the registration fire nothing.
            reg->runSeen = r->runCount;
            reg->blocksFired = kind == kKindEveryN ? samplesSoFar(*r) / nSamples : 0;
            reg->doneFired = finiteRunEnded(*r);
            reg->next = gRegistrations;
            gRegistrations = reg;
            linked = true;
        }
    }
    releaseAll(dropped);
    if (!linked) {
        reg->~tRegistration();
        _memDelete(reg);
    }
}

}  // namespace

void registerEveryNSamplesAcqIntoBufferEvent(tTask* task, uInt32 nSamples, iEveryNSamplesEventAction* action, uInt8,
                                             nVQSTATUS100::tStatus2& status) {
    registerEvent("registerEveryNSamplesAcqIntoBufferEvent", task, kEventEveryNSamplesAcquired, kKindEveryN, nSamples,
                  action, status);
}

void registerEveryNSamplesTransferredFromBufferEvent(tTask* task, uInt32 nSamples, iEveryNSamplesEventAction* action,
                                                     uInt8, nVQSTATUS100::tStatus2& status) {
    registerEvent("registerEveryNSamplesTransferredFromBufferEvent", task, kEventEveryNSamplesTransferred, kKindEveryN,
                  nSamples, action, status);
}

void registerDoneStatusEvent(tTask* task, iDoneEventAction* action, uInt8, nVQSTATUS100::tStatus2& status) {
    registerEvent("registerDoneStatusEvent", task, kEventDone, kKindDone, 0, action, status);
}

void registerSignalEvent(tTask* task, int32 signalID, iSignalEventAction* action, uInt8,
                         nVQSTATUS100::tStatus2& status) {
    if (status.isNotFatal() && !knownSignal(signalID)) {
        if (frameEnter("registerSignalEvent", status))
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorUnknownSignal).integer(kReportValueGiven, signalID));
        return;
    }
    registerEvent("registerSignalEvent", task, kEventSignal, kKindSignal, 0, action, status);
}

void unregisterEvent(tTask* task, int32 eventID, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("unregisterEvent", status)) return;
    if (eventID != kEventSignal && eventID != kEventDone && eventID != kEventEveryNSamplesAcquired &&
        eventID != kEventEveryNSamplesTransferred) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorUnknownEvent).integer(kReportValueGiven, eventID));
        return;
    }
    std::vector<tRegistration*> dropped;
    {
        tStateLock lock;
        if (!requireLiveTask(task, status)) return;
        try {
            unlinkRegistrations([&](const tRegistration& reg) { return reg.task == task && reg.eventID == eventID; },
                                dropped);
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        }
    }
    releaseAll(dropped);
}

// ---- Hooks of the task core ----
void countTaskEvents() {
    tStateLock lock;
    if (!gRegistrations) return;
    countEvents();
    WakeAllConditionVariable(&gClockWake);
}

void unlinkTaskEvents(tTask* task, std::vector<tRegistration*>& dropped) {
    if (gInjectedDone)
        for (size_t i = gInjectedDone->size(); i-- > 0;)
            if ((*gInjectedDone)[i].task == task) gInjectedDone->erase(gInjectedDone->begin() + long(i));
    try {
        unlinkRegistrations([&](const tRegistration& reg) { return reg.task == task; }, dropped);
    } catch (...) {
        // Unlinking only fails to note an entry: leave the rest to a later destroy.
    }
}

void releaseTaskEvents(tTask* task, const std::vector<tRegistration*>& dropped) {
    releaseAll(dropped);
    // A destroyed task's action runs no more once the destroy returned.
    waitForFiringOf(task);
}

void waitForFiringOf(tTask* task) {
    // Not when the request comes from inside the firing: it would wait on itself.
    if (GetCurrentThreadId() == gFiringThreadId) return;
    AcquireSRWLockExclusive(&gQueueLock);
    while (gFiring && gFiringTask == task) SleepConditionVariableSRW(&gQueueChanged, &gQueueLock, INFINITE, 0);
    ReleaseSRWLockExclusive(&gQueueLock);
}

void resetEvents() {
    HANDLE threads[2];
    {
        tStateLock lock;
        if (gInjectedDone) gInjectedDone->clear();
        AcquireSRWLockExclusive(&gQueueLock);
        gThreadsEnd = true;
        WakeAllConditionVariable(&gQueueChanged);
        ReleaseSRWLockExclusive(&gQueueLock);
        WakeAllConditionVariable(&gClockWake);
        threads[0] = gFiringThread;
        threads[1] = gClockThread;
    }
    // The firing thread fires what is queued first. Ending them ends the
    // library's state of those threads too, as in a process that made none.
    for (HANDLE thread : threads) {
        if (!thread) continue;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    tStateLock lock;
    AcquireSRWLockExclusive(&gQueueLock);
    gThreadsEnd = false;
    gFiringThread = gClockThread = nullptr;
    gFiringThreadId = 0;
    ReleaseSRWLockExclusive(&gQueueLock);
}

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimFireSignalEvent(void* handle, uInt64 count) {
    tStateLock lock;
    if (!findLiveTask(static_cast<tTask*>(handle))) return kVQFrameErrorInvalidTask;
    for (tRegistration* reg = gRegistrations; reg; reg = reg->next) {
        if (reg->task == handle && reg->kind == kKindSignal) {
            queueFire(reg, count, 0, kAnyRun);
            return 0;
        }
    }
    return kVQFrameErrorUnknownEvent;
}

int32 vqsimInjectDoneStatus(void* handle, int32 code) {
    tStateLock lock;
    if (!findLiveTask(static_cast<tTask*>(handle))) return kVQFrameErrorInvalidTask;
    if (!gInjectedDone) gInjectedDone = new (std::nothrow) std::vector<tInjectedDone>();
    if (!gInjectedDone) return kVQFrameErrorOutOfMemory;
    try {
        for (tInjectedDone& entry : *gInjectedDone) {
            if (entry.task == handle) {
                entry.code = code;
                return 0;
            }
        }
        gInjectedDone->push_back(tInjectedDone{static_cast<tTask*>(handle), code});
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

int32 vqsimEventsFlush(void) {
    if (GetCurrentThreadId() == gFiringThreadId) return kVQFrameErrorIllegalStateChange;  // would wait on itself
    AcquireSRWLockExclusive(&gQueueLock);
    int32 result = 0;
    while (gQueue && (!gQueue->empty() || gFiring)) {
        if (!SleepConditionVariableSRW(&gQueueChanged, &gQueueLock, 60000, 0)) {
            result = kVQFrameErrorTimeout;
            break;
        }
    }
    ReleaseSRWLockExclusive(&gQueueLock);
    return result;
}

int32 vqsimEventRegistrationCount(void) {
    tStateLock lock;
    int32 n = 0;
    for (tRegistration* reg = gRegistrations; reg; reg = reg->next) ++n;
    return n;
}
}
