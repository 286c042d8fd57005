// Callbacks racing clears, stops and aborts made by threads other than the
// one that made the task, as a heavy multi-threaded application makes them.
//
// Twelve task threads loop: create a task, an AI voltage channel on a random
// Dev1/ai<n>, a sample clock (10 kS/s finite 200 or 2 kS/s continuous),
// every-10-samples and done callbacks with the task's own context, start,
// three reads, a get and a set of AIMax, stop, clear; every fourth thread
// has its callbacks on its own message loop and pumps it. Four meddlers pick
// a task thread's current task, or a handle they remember from earlier, and
// clear, stop, abort, read, get, unregister or wait on it.
//
// A callback is late when its context's task had a clear that returned 0
// before the callback started, or a stop or abort that returned 0 after the
// task's start (nothing starts a task twice here). Every handle names one
// task at a time: each clear, stop and abort is made under the lock of its
// handle's entry in a table of handles, which names the context of the task
// the handle names, so a remembered handle that now names another task is
// counted for that task. The task thread registers its callbacks and starts
// its task under that lock too, so its context only ever reaches its own task.
//
// The run is bounded by rounds, not by time (VQ_CALLBACK_RACE_ROUNDS sets
// them for long runs); a watchdog ends the process when neither calls nor
// callbacks move for a long while (a deadlock). A loaded machine may let a
// task thread's stop come before the clock has counted a block of its task,
// and Dev1 runs one sample-clocked input task at a time: the task threads go
// on past their rounds, up to kMaxRoundsFactor times as many, until the run
// has had direct and message-loop callbacks and clears by other threads of
// tasks that had started.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "callback_race.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

using namespace callback_race;

constexpr int32 kTaskThreads = 12;
constexpr int32 kMeddlers = 4;
constexpr int32 kDefaultRounds = 150;
constexpr int32 kMaxRoundsFactor = 20;

// One task's life as its callbacks see it.
struct tLife {
    TaskHandle task = nullptr;
    bool synchronous = false;          // its callbacks run on its thread's message loop
    std::atomic<bool> started{false};  // its start returned 0
    std::atomic<bool> cleared{false};  // a clear of its task returned 0
    std::atomic<bool> ended{false};    // a stop or abort of its running task returned 0
};

struct tCounts {
    std::atomic<int64> calls{0};
    std::atomic<int64> callbacks{0};
    std::atomic<int64> loopCallbacks{0};  // of them, through a message loop
    std::atomic<int64> lateAfterClear{0};
    std::atomic<int64> lateAfterEnd{0};  // after a stop or an abort
    std::atomic<int64> lateSynchronous{0};  // of the late ones, through a message loop
    std::atomic<int64> wrongTask{0};
    std::atomic<int64> clears{0};         // clears that returned 0
    std::atomic<int64> foreignClears{0};  // of them, by a meddler
    std::atomic<int64> foreignClearsOfStarted{0};  // of those, of a task whose start returned 0
    std::atomic<int64> foreignEnds{0};    // stops and aborts by a meddler that returned 0 on a running task
    std::atomic<int64> stale{0};          // calls of meddlers through a remembered handle
    std::atomic<int64> unexpected{0};     // a handle given to two tasks at once
};
tCounts gCounts;

// Whether the run has had what it is about: direct and message-loop
// callbacks, and clears by other threads of tasks that had started.
bool exercised() {
    const int64 loop = gCounts.loopCallbacks.load();
    return loop > 0 && gCounts.callbacks.load() > loop && gCounts.foreignClearsOfStarted.load() > 0;
}

int32 counted(int32 code) {
    gCounts.calls.fetch_add(1);
    return code;
}

void onCallback(TaskHandle task, void* data) {
    tLife* life = static_cast<tLife*>(data);
    const bool cleared = life->cleared.load(), ended = life->ended.load();
    if (cleared) {
        gCounts.lateAfterClear.fetch_add(1);
    } else if (ended) {
        gCounts.lateAfterEnd.fetch_add(1);
    }
    if ((cleared || ended) && life->synchronous) gCounts.lateSynchronous.fetch_add(1);
    if (task != life->task) gCounts.wrongTask.fetch_add(1);
    if (life->synchronous) gCounts.loopCallbacks.fetch_add(1);
    gCounts.callbacks.fetch_add(1);
}
int32 onEveryN(TaskHandle task, int32, uInt32, void* data) {
    onCallback(task, data);
    return 0;
}
int32 onDone(TaskHandle task, int32, void* data) {
    onCallback(task, data);
    return 0;
}

// ---- Which context a handle names ----

// A handle's entry lives from just after the create that returned it until a
// clear of it returns 0, both under the entry's lock; every clear is made
// under that lock, and only while the entry is there.
class tHandleTable {
public:
    void add(TaskHandle task, tLife* life) {
        tBucket& b = bucket(task);
        std::lock_guard<std::mutex> hold(b.lock);
        for (auto& entry : b.entries) {
            if (entry.first == task) {  // a handle whose task was never cleared came back
                gCounts.unexpected.fetch_add(1);
                entry.second = life;
                return;
            }
        }
        b.entries.emplace_back(task, life);
    }

    // Runs body(life) under the handle's lock while the handle names a
    // context; body returns whether it cleared the task. False without one.
    template <class Body>
    bool with(TaskHandle task, Body body) {
        tBucket& b = bucket(task);
        std::lock_guard<std::mutex> hold(b.lock);
        for (size_t i = 0; i < b.entries.size(); ++i) {
            if (b.entries[i].first != task) continue;
            if (body(b.entries[i].second)) b.entries.erase(b.entries.begin() + long(i));
            return true;
        }
        return false;
    }

private:
    struct tBucket {
        std::mutex lock;
        std::vector<std::pair<TaskHandle, tLife*>> entries;
    };
    tBucket& bucket(TaskHandle task) { return buckets_[(uintptr_t(task) >> 4) % kBuckets]; }
    static constexpr size_t kBuckets = 61;
    tBucket buckets_[kBuckets];
};

tHandleTable* gHandles = nullptr;

// Clears the task the handle names (when it is expected's, if given),
// flagging its context; true when it was cleared.
bool clearHandle(TaskHandle task, bool foreign, const tLife* expected = nullptr) {
    bool cleared = false;
    gHandles->with(task, [&](tLife* life) {
        if (expected && life != expected) return false;
        if (counted(OrvelClearTask(task)) != 0) return false;
        life->cleared.store(true);
        gCounts.clears.fetch_add(1);
        if (foreign) gCounts.foreignClears.fetch_add(1);
        if (foreign && life->started.load()) gCounts.foreignClearsOfStarted.fetch_add(1);
        cleared = true;
        return true;
    });
    return cleared;
}

// Stops or aborts the task the handle names; a running task's context is
// flagged when it returned 0.
void endHandle(TaskHandle task, bool abort, bool foreign, const tLife* expected = nullptr) {
    gHandles->with(task, [&](tLife* life) {
        if (expected && life != expected) return false;
        const bool running = life->started.load();
        const int32 code = counted(abort ? OrvelTaskControl(task, Orvel_Val_Task_Abort) : OrvelStopTask(task));
        if (code == 0 && running) {
            life->ended.store(true);
            if (foreign) gCounts.foreignEnds.fetch_add(1);
        }
        return false;
    });
}

// ---- Task threads ----

struct tTaskThread {
    int32 index = 0;
    int32 rounds = 0;
    int32 roundsRun = 0;
    std::atomic<TaskHandle> current{nullptr};  // what the meddlers pick
    std::vector<std::unique_ptr<tLife>> lives;

    void run() {
        const bool synchronous = index % 4 == 0;
        const uInt32 options = synchronous ? Orvel_Val_SynchronousEventCallbacks : 0;
        uInt32 state = 0x2545F491u * uInt32(index + 1);
        for (int32 round = 0; round < rounds || (!exercised() && round < rounds * kMaxRoundsFactor); ++round) {
            roundsRun = round + 1;
            const bool finite = (nextRandom(state) & 1) != 0;
            lives.push_back(std::make_unique<tLife>());
            tLife* life = lives.back().get();
            TaskHandle task = nullptr;
            if (counted(OrvelCreateTask("", &task)) != 0) continue;
            life->task = task;
            life->synchronous = synchronous;
            gHandles->add(task, life);
            current.store(task);  // published: meddlers reach it from here on
            char channel[32];
            snprintf(channel, sizeof channel, "Dev1/ai%u", nextRandom(state) % 14);
            counted(OrvelCreateAIVoltageChan(task, channel, "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                             nullptr));
            counted(OrvelCfgSampClkTiming(task, "", finite ? 10000.0 : 2000.0, Orvel_Val_Rising,
                                          finite ? Orvel_Val_FiniteSamps : Orvel_Val_ContSamps, 200));
            // Registered and started only while the handle still names this
            // task (a meddler may have cleared it, and its address come back).
            gHandles->with(task, [&](tLife* named) {
                if (named != life) return false;
                counted(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 10, options, onEveryN,
                                                        life));
                counted(OrvelRegisterDoneEvent(task, options, onDone, life));
                if (counted(OrvelStartTask(task)) == 0) life->started.store(true);
                return false;
            });
            float64 samples[10];
            for (int32 read = 0; read < 3; ++read) {
                int32 got = 0;
                counted(OrvelReadAnalogF64(task, 10, 0.2, Orvel_Val_GroupByChannel, samples, 10, &got, nullptr));
                if (synchronous) pump();
            }
            float64 maxVal = 0.0;
            counted(OrvelGetAIMax(task, "", &maxVal));
            counted(OrvelSetAIMax(task, "", 5.0));
            if (synchronous) pump();
            endHandle(task, false, false, life);
            if (synchronous) {
                // Events queued before the stop are dropped; then, as the
                // task winds down, nothing more comes.
                for (int32 turn = 0; turn < 10; ++turn) {
                    pump();
                    bool32 done = 0;
                    counted(OrvelIsTaskDone(task, &done));
                    SwitchToThread();
                }
                pump();
            }
            clearHandle(task, false, life);
            current.store(nullptr);
            if (synchronous) pump();  // the cleared task's queued events are dropped
        }
    }
};

// ---- The other events of the process ----

// Dev1 runs one sample-clocked input task at a time, so the task threads'
// events come one task at a time. Another task's signal events (they need no
// sample clock) keep the framework's firing thread as busy as the callbacks
// of a process's other tasks would: a task's events wait their turn in its
// queue. Two are outstanding at a time.
struct tBusyEvents {
    std::atomic<int32> outstanding{0};
    static int32 onSignal(TaskHandle, int32, void* data) {
        for (int32 turn = 0; turn < 1000; ++turn) SwitchToThread();
        static_cast<tBusyEvents*>(data)->outstanding.fetch_sub(1);
        return 0;
    }
    void run(const std::atomic<bool>& finished) {
        TaskHandle task = signalTask("busy events");
        EXPECT_EQ(OrvelRegisterSignalEvent(task, Orvel_Val_SampleClock, 0, onSignal, this), 0);
        while (!finished.load()) {
            if (outstanding.load() < 2 && vqsimFireSignalEvent(task, 1) == 0) outstanding.fetch_add(1);
            SwitchToThread();
        }
        EXPECT_EQ(OrvelClearTask(task), 0);
    }
};

// ---- Meddlers ----

void meddler(uInt32 seed, tTaskThread* threads, const std::atomic<bool>& finished) {
    uInt32 state = seed;
    TaskHandle remembered[8] = {};
    float64 samples[16];
    while (!finished.load()) {
        const uInt32 r = nextRandom(state);
        TaskHandle task = threads[r % kTaskThreads].current.load();
        const bool stale = (r >> 4) % 4 == 0;
        if (stale) {
            task = remembered[(r >> 6) % 8];
        } else if (task) {
            remembered[(r >> 6) % 8] = task;
        }
        if (!task) {
            SwitchToThread();
            continue;
        }
        if (stale) gCounts.stale.fetch_add(1);
        int32 got = 0;
        float64 value = 0.0;
        switch ((r >> 9) % 8) {
        case 0:
            clearHandle(task, true);
            break;
        case 1:
            endHandle(task, false, true);
            break;
        case 2:
            endHandle(task, true, true);
            break;
        case 3:
            counted(OrvelReadAnalogF64(task, 5, 0.0, Orvel_Val_GroupByScanNumber, samples, 16, &got, nullptr));
            break;
        case 4:
            counted(OrvelGetAIMax(task, "", &value));
            break;
        case 5:
            // Without the synchronous option: a task's every-N-samples and
            // done callbacks both unregistered so leave it with no owner,
            // which any thread may then stop and clear.
            counted(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 10, 0, nullptr, nullptr));
            break;
        case 6:
            counted(OrvelRegisterDoneEvent(task, 0, nullptr, nullptr));
            break;
        default:
            counted(OrvelWaitUntilTaskDone(task, 0.01));
            break;
        }
    }
}

int32 roundsPerThread() {
    char text[32] = "";
    if (GetEnvironmentVariableA("VQ_CALLBACK_RACE_ROUNDS", text, sizeof text) == 0) return kDefaultRounds;
    const int32 rounds = atoi(text);
    return rounds > 0 ? rounds : kDefaultRounds;
}

void resetCounts() {
    for (std::atomic<int64>* c :
         {&gCounts.calls, &gCounts.callbacks, &gCounts.loopCallbacks, &gCounts.lateAfterClear, &gCounts.lateAfterEnd,
          &gCounts.lateSynchronous, &gCounts.wrongTask, &gCounts.clears, &gCounts.foreignClears,
          &gCounts.foreignClearsOfStarted, &gCounts.foreignEnds, &gCounts.stale, &gCounts.unexpected})
        c->store(0);
}

}  // namespace

TEST(CallbackRace, NoCallbackStartsAfterAnotherThreadClearedStoppedOrAbortedItsTask) {
    const int32 rounds = roundsPerThread();
    for (const bool keepAddresses : {false, true}) {
        SCOPED_TRACE(keepAddresses ? "addresses of cleared tasks kept" : "addresses of cleared tasks come back");
        resetCounts();
        vqsimKeepTaskAddresses(keepAddresses ? 1 : 0);
        std::unique_ptr<tHandleTable> handles(new tHandleTable);
        gHandles = handles.get();
        std::unique_ptr<tTaskThread[]> taskThreads(new tTaskThread[kTaskThreads]);
        {
            tWatchdog watchdog("callback race", [] { return gCounts.calls.load() + gCounts.callbacks.load(); });
            std::atomic<bool> finished{false};
            std::vector<std::thread> meddlers;
            tBusyEvents busy;
            meddlers.emplace_back([&busy, &finished] { busy.run(finished); });
            for (int32 i = 0; i < kMeddlers; ++i)
                meddlers.emplace_back(meddler, 0x9E3779B9u * uInt32(i + 7), taskThreads.get(), std::cref(finished));
            std::vector<std::thread> threads;
            for (int32 i = 0; i < kTaskThreads; ++i) {
                taskThreads[i].index = i;
                taskThreads[i].rounds = rounds;
                threads.emplace_back([&taskThreads, i] { taskThreads[i].run(); });
            }
            for (std::thread& thread : threads) thread.join();
            finished.store(true);
            for (std::thread& thread : meddlers) thread.join();
            // What a refused clear left (a task whose callbacks another
            // thread owned): cleared here, where no thread owns them any more.
            for (int32 i = 0; i < kTaskThreads; ++i)
                for (const auto& life : taskThreads[i].lives)
                    if (life->task) clearHandle(life->task, false);
            EXPECT_EQ(vqsimEventsFlush(), 0);
        }
        vqsimKeepTaskAddresses(0);
        gHandles = nullptr;
        int32 roundsRun = 0;
        for (int32 i = 0; i < kTaskThreads; ++i) roundsRun = std::max(roundsRun, taskThreads[i].roundsRun);
        printf("callback race, %s: up to %d rounds x %d task threads, %lld calls, %lld callbacks (%lld through a "
               "message loop), %lld clears (%lld by other threads, %lld of them of started tasks), %lld stops and "
               "aborts by other threads, %lld calls through remembered handles; late: %lld after a clear, %lld after "
               "a stop or abort (%lld through a message loop); %lld to a wrong task\n",
               keepAddresses ? "addresses kept" : "addresses come back", roundsRun, kTaskThreads,
               static_cast<long long>(gCounts.calls.load()), static_cast<long long>(gCounts.callbacks.load()),
               static_cast<long long>(gCounts.loopCallbacks.load()), static_cast<long long>(gCounts.clears.load()),
               static_cast<long long>(gCounts.foreignClears.load()),
               static_cast<long long>(gCounts.foreignClearsOfStarted.load()),
               static_cast<long long>(gCounts.foreignEnds.load()), static_cast<long long>(gCounts.stale.load()),
               static_cast<long long>(gCounts.lateAfterClear.load()), static_cast<long long>(gCounts.lateAfterEnd.load()),
               static_cast<long long>(gCounts.lateSynchronous.load()), static_cast<long long>(gCounts.wrongTask.load()));
        EXPECT_EQ(gCounts.lateAfterClear.load(), 0);
        EXPECT_EQ(gCounts.lateAfterEnd.load(), 0);
        EXPECT_EQ(gCounts.wrongTask.load(), 0);
        EXPECT_EQ(gCounts.unexpected.load(), 0);
        EXPECT_TRUE(exercised()) << "after " << roundsRun << " rounds";
        EXPECT_EQ(vqsimLiveTaskCount(), 0);
        EXPECT_EQ(vqsimEventRegistrationCount(), 0);
    }
}

// ---- The windows, one at a time ----

namespace {

// A direct callback that holds the firing thread until it is let go, so that
// what is fired after it waits in the framework's queue.
struct tBlocker {
    TaskHandle task = nullptr;
    tEvent entered, letGo;
    tBlocker() {
        task = signalTask("blocking task");
        EXPECT_EQ(OrvelRegisterSignalEvent(task, Orvel_Val_SampleClock, 0, onBlock, this), 0);
    }
    ~tBlocker() { EXPECT_EQ(OrvelClearTask(task), 0); }
    void hold() {
        ASSERT_EQ(vqsimFireSignalEvent(task, 1), 0);
        entered.wait();
    }
    static int32 onBlock(TaskHandle, int32, void* data) {
        tBlocker* blocker = static_cast<tBlocker*>(data);
        blocker->entered.set();
        blocker->letGo.wait();
        return 0;
    }
};

std::atomic<int32> gSeen{0};
int32 countEveryN(TaskHandle, int32, uInt32, void*) {
    ++gSeen;
    return 0;
}
int32 countDone(TaskHandle, int32, void*) {
    ++gSeen;
    return 0;
}
int32 countSignal(TaskHandle, int32, void*) {
    ++gSeen;
    return 0;
}

}  // namespace

// Events the framework counted before a stop, still waiting to be fired when
// the owning thread stops its task and dispatches the stop's release
// message, belong to the stopped run: they never reach a callback, whether
// they were every-N-samples blocks or the done of a run that had ended.
TEST(CallbackRace, EventsCountedBeforeAStopNeverReachAMessageLoopCallbackAfterIt) {
    struct tCase {
        const char* name;
        bool done;
    };
    for (const tCase& c : {tCase{"every N samples", false}, tCase{"done", true}}) {
        SCOPED_TRACE(c.name);
        gSeen = 0;
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 20), 0);
        ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
        const uInt32 options = Orvel_Val_SynchronousEventCallbacks;
        if (c.done) {
            ASSERT_EQ(OrvelRegisterDoneEvent(task, options, countDone, nullptr), 0);
        } else {
            ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 10, options, countEveryN,
                                                      nullptr),
                      0);
        }
        ASSERT_EQ(OrvelStartTask(task), 0);
        {
            tBlocker blocker;
            blocker.hold();
            ASSERT_EQ(vqsimTaskStepClock(task, 0.05), 0);  // the run ends: two blocks and its done, queued
            EXPECT_EQ(OrvelStopTask(task), 0);
            pump();  // the release message: events fired from now on are delivered
            blocker.letGo.set();
            EXPECT_EQ(vqsimEventsFlush(), 0);
            pump();
        }
        EXPECT_EQ(gSeen.load(), 0);
        EXPECT_EQ(OrvelClearTask(task), 0);
        pump();
    }
}

namespace {

// A message-loop callback of a task whose owner record went (unregistered
// from another thread), held on its owner's loop until let go; then it ends
// when the request has returned, or after many turns when the request waits.
struct tHeld {
    TaskHandle task = nullptr;
    tEvent registered, entered, letGo;
    std::atomic<bool> requestReturned{false};
    std::atomic<bool> ended{false};
    std::atomic<int32> calls{0};
};
int32 onHeld(TaskHandle, int32, void* data) {
    tHeld* held = static_cast<tHeld*>(data);
    if (held->calls++ > 0) return 0;
    held->entered.set();
    held->letGo.wait();
    for (int32 turn = 0; turn < 200000 && !held->requestReturned; ++turn) SwitchToThread();
    held->ended = true;
    return 0;
}

// Lets the held callback go once the request is in the framework.
void letGoInTheFramework(const char*, void* task, int32, void* context) {
    tHeld* held = static_cast<tHeld*>(context);
    if (task == held->task) held->letGo.set();
}

}  // namespace

// Any thread may stop, unreserve or abort a task without an owner of its
// synchronous callbacks, also while the thread that registered them is inside
// one of them: the request returns only once that callback has ended, so
// that none of the task's callbacks is still about to start when it returns.
TEST(CallbackRace, AStopUnreserveOrAbortFromAnotherThreadWaitsForTheCallbackRunningThere) {
    for (const int32 action : {Orvel_Val_Task_Stop, Orvel_Val_Task_Unreserve, Orvel_Val_Task_Abort}) {
        SCOPED_TRACE(action);
        tHeld held;
        held.task = signalTask("");
        std::thread owner([&held] {
            EXPECT_EQ(OrvelRegisterSignalEvent(held.task, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks,
                                               onHeld, &held),
                      0);
            held.registered.set();
            MSG message;
            while (!held.ended && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
        });
        held.registered.wait();
        ASSERT_EQ(vqsimFireSignalEvent(held.task, 1), 0);
        held.entered.wait();
        // Unregistered without the synchronous option: the owner's record goes.
        EXPECT_EQ(OrvelRegisterSignalEvent(held.task, Orvel_Val_SampleClock, 0, nullptr, nullptr), 0);
        vqsimSetControlHook(letGoInTheFramework, &held);
        bool endedWhenReturned = false;
        int32 code = 1;
        std::thread requester([&] {
            code = OrvelTaskControl(held.task, action);
            endedWhenReturned = held.ended;
            held.requestReturned = true;
        });
        requester.join();
        vqsimSetControlHook(nullptr, nullptr);
        owner.join();
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(endedWhenReturned);
        EXPECT_EQ(OrvelClearTask(held.task), 0);
    }
}

// A callback that stops, aborts or clears its own task, or another's, returns:
// a request from inside a callback does not wait for the callbacks it would
// otherwise wait for, its own among them.
TEST(CallbackRace, ACallbackEndingItsOwnOrAnotherTaskReturns) {
    struct tEnding {
        TaskHandle target = nullptr;
        int32 action = 0;  // Orvel_Val_Task_Stop or _Abort; -1 clears
        int32 code = 1;
    };
    static auto onEnding = [](TaskHandle, int32, void* data) -> int32 {
        tEnding* ending = static_cast<tEnding*>(data);
        ending->code = ending->action < 0 ? OrvelClearTask(ending->target) : OrvelTaskControl(ending->target, ending->action);
        return 0;
    };
    for (const uInt32 options : {uInt32(0), uInt32(Orvel_Val_SynchronousEventCallbacks)}) {
        for (const bool own : {true, false}) {
            for (const int32 action : {int32(Orvel_Val_Task_Stop), int32(Orvel_Val_Task_Abort), -1}) {
                SCOPED_TRACE(testing::Message() << "options " << options << (own ? ", its own task" : ", another task")
                                                << ", action " << action);
                TaskHandle task = signalTask("");
                TaskHandle other = signalTask("");
                tEnding ending;
                ending.target = own ? task : other;
                ending.action = action;
                ASSERT_EQ(OrvelRegisterSignalEvent(task, Orvel_Val_SampleClock, options, onEnding, &ending), 0);
                ASSERT_EQ(vqsimFireSignalEvent(task, 1), 0);
                EXPECT_EQ(vqsimEventsFlush(), 0);
                pump();
                EXPECT_EQ(ending.code, 0);
                if (!(own && action < 0)) {
                    EXPECT_EQ(OrvelClearTask(task), 0);
                }
                if (own || action >= 0) {
                    EXPECT_EQ(OrvelClearTask(other), 0);
                }
                pump();
            }
        }
    }
}

// A task made at the address of a cleared one that had synchronous callbacks
// is not released by the release messages still queued for the cleared one:
// stopped, it stays muted until it is started again.
TEST(CallbackRace, ReleaseMessagesOfAClearedTaskReleaseNothingOfANewTaskAtItsAddress) {
    gSeen = 0;
    TaskHandle old = signalTask("");
    ASSERT_EQ(OrvelRegisterSignalEvent(old, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks, countSignal,
                                       nullptr),
              0);
    ASSERT_EQ(OrvelStopTask(old), 0);   // a release message queued, not dispatched
    ASSERT_EQ(OrvelClearTask(old), 0);  // and another
    std::vector<TaskHandle> made;
    TaskHandle reused = nullptr;
    for (int32 i = 0; i < 8 && !reused; ++i) {
        made.push_back(signalTask(""));
        if (made.back() == old) reused = made.back();
    }
    if (reused) {
        ASSERT_EQ(OrvelRegisterSignalEvent(reused, Orvel_Val_SampleClock, 0, countSignal, nullptr), 0);
        ASSERT_EQ(OrvelStopTask(reused), 0);
        pump();  // the cleared task's release messages
        ASSERT_EQ(vqsimFireSignalEvent(reused, 1), 0);
        EXPECT_EQ(vqsimEventsFlush(), 0);
        EXPECT_EQ(gSeen.load(), 0);
        ASSERT_EQ(OrvelStartTask(reused), 0);  // the start lets its events through again
        ASSERT_EQ(vqsimFireSignalEvent(reused, 1), 0);
        EXPECT_EQ(vqsimEventsFlush(), 0);
        EXPECT_EQ(gSeen.load(), 1);
    }
    for (TaskHandle task : made) EXPECT_EQ(OrvelClearTask(task), 0);
    pump();
    if (!reused) GTEST_SKIP() << "the allocator did not give the address back";
}
