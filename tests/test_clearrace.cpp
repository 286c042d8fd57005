// Clearing tasks while their callbacks fire. Once OrvelClearTask returned 0
// for a task, no callback of that task may start, on any thread, directly or
// through a message loop.
//
// The stress run: twelve threads take tasks through their whole life on the
// process clock (create, channel, sample clock, every-N-samples and done
// callbacks, start, reads, property gets and sets, stop, clear), every fourth
// of them with its callbacks on its own message loop, while four more threads
// clear, stop, abort, read and get on the same tasks at random. The work is
// bounded by rounds, not by time; a watchdog ends the process when neither
// calls nor callbacks have moved for a long while (a deadlock), so that the
// run fails instead of hanging. VQ_CLEAR_RACE_ROUNDS sets the rounds per task
// thread, for long runs.
//
// Then the windows that the stress run finds only rarely, one at a time,
// with the framework's control hook holding the clear where they open.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "callback_race.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

using namespace callback_race;

constexpr int32 kTaskThreads = 12;
constexpr int32 kMeddlers = 4;
constexpr int32 kDefaultRounds = 40;

// One task's life as its callbacks see it.
struct tLife {
    TaskHandle task = nullptr;
    std::atomic<bool> cleared{false};  // set once a clear of this task returned 0
};

struct tCounts {
    std::atomic<int64> calls{0};      // calls into the library
    std::atomic<int64> callbacks{0};  // callbacks started
    std::atomic<int64> late{0};       // callbacks that started after their task's clear returned 0
    std::atomic<int64> wrongTask{0};  // callbacks given another task than their life's
    std::atomic<int64> clears{0};     // clears that returned 0
    std::atomic<int64> meddlerClears{0};
    void reset() {
        calls = 0;
        callbacks = 0;
        late = 0;
        wrongTask = 0;
        clears = 0;
        meddlerClears = 0;
    }
};
tCounts gCounts;

void onCallback(TaskHandle task, void* data) {
    tLife* life = static_cast<tLife*>(data);
    if (life->cleared.load()) gCounts.late.fetch_add(1);
    if (task != life->task) gCounts.wrongTask.fetch_add(1);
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
int32 onSignal(TaskHandle task, int32, void* data) {
    onCallback(task, data);
    return 0;
}

int32 counted(int32 code) {
    gCounts.calls.fetch_add(1);
    return code;
}

// ---- The stress run ----

// How the task threads share their tasks with the meddlers.
struct tScenario {
    const char* name;
    // The framework keeps the addresses of cleared tasks, so a stale handle
    // stays invalid: the meddlers may clear a task while its thread still
    // adds its channel and registers its callbacks. Else a new task may get a
    // cleared task's handle, and a task thread registers under its slot's
    // lock, so that its callbacks reach its own task and no later one.
    bool keepAddresses;
};

// A task thread's current task, shared with the meddlers. Its lock is held
// around every clear together with the flag the clear sets, so that a clear
// that returned 0 flags the life whose task it destroyed and no other.
struct tSlot {
    std::mutex lock;
    tLife* life = nullptr;  // NULL while there is none, and once its task was cleared
};

constexpr int32 kNothingToClear = 1;

// Clears the slot's task while the slot names a life (expected, when not
// NULL): the clear's code, or kNothingToClear.
int32 clearSlot(tSlot& slot, const tLife* expected) {
    std::lock_guard<std::mutex> hold(slot.lock);
    tLife* life = slot.life;
    if (!life || (expected && life != expected)) return kNothingToClear;
    const int32 code = counted(OrvelClearTask(life->task));
    if (code != 0) return code;
    life->cleared.store(true);
    slot.life = nullptr;
    gCounts.clears.fetch_add(1);
    return 0;
}

TaskHandle taskOf(tSlot& slot) {
    std::lock_guard<std::mutex> hold(slot.lock);
    return slot.life ? slot.life->task : nullptr;
}

struct tTaskThread {
    const tScenario* scenario = nullptr;
    int32 index = 0;
    int32 rounds = 0;
    tSlot slot;
    std::vector<std::unique_ptr<tLife>> lives;
    int32 unexpected = 0;  // calls that must succeed and failed
    int32 firstCode = 0;
    const char* firstCall = nullptr;

    // A call that succeeds unless a meddler cleared the task (only possible
    // while the slot names the life).
    void expect(const char* call, int32 code, const tLife* life, bool meddled) {
        if (code == 0) return;
        if (meddled) {
            std::lock_guard<std::mutex> hold(slot.lock);
            if (slot.life != life) return;  // cleared by a meddler
        }
        if (unexpected++ == 0) {
            firstCode = code;
            firstCall = call;
        }
    }

    void publish(tLife* life) {
        std::lock_guard<std::mutex> hold(slot.lock);
        slot.life = life;
    }

    void registerCallbacks(TaskHandle task, uInt32 options, tLife* life, bool meddled) {
        expect("OrvelRegisterEveryNSamplesEvent",
               counted(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 10, options, onEveryN,
                                                       life)),
               life, meddled);
        expect("OrvelRegisterDoneEvent", counted(OrvelRegisterDoneEvent(task, options, onDone, life)), life, meddled);
    }

    // The whole life of a task, round after round. Calls on a task that a
    // meddler may have cleared (or stopped, or aborted) are not checked.
    void run() {
        const bool synchronous = index % 4 == 0;
        const uInt32 options = synchronous ? Orvel_Val_SynchronousEventCallbacks : 0;
        const bool early = scenario->keepAddresses;  // meddlers reach the task from its creation on
        for (int32 round = 0; round < rounds; ++round) {
            const bool finite = (index + round) % 2 == 0;
            lives.push_back(std::make_unique<tLife>());
            tLife* life = lives.back().get();
            TaskHandle task = nullptr;
            const int32 created = counted(OrvelCreateTask("", &task));
            expect("OrvelCreateTask", created, life, false);
            if (created != 0) continue;
            life->task = task;
            if (early) publish(life);
            // Where addresses come back, another thread's stale handle may
            // name this task and start it before its timing is set: only
            // where they are kept do these two calls fail for a clear alone.
            const int32 channel = counted(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0,
                                                                   10.0, Orvel_Val_Volts, nullptr));
            const int32 timing = counted(OrvelCfgSampClkTiming(task, "", finite ? 10000.0 : 2000.0, Orvel_Val_Rising,
                                                               finite ? Orvel_Val_FiniteSamps : Orvel_Val_ContSamps,
                                                               200));
            if (early) {
                expect("OrvelCreateAIVoltageChan", channel, life, true);
                expect("OrvelCfgSampClkTiming", timing, life, true);
            }
            if (early) {
                registerCallbacks(task, options, life, true);
            } else {
                std::lock_guard<std::mutex> hold(slot.lock);
                registerCallbacks(task, options, life, false);
                slot.life = life;
            }
            counted(OrvelStartTask(task));
            float64 samples[32];
            for (int32 read = 0; read < 3; ++read) {
                int32 got = 0;
                counted(OrvelReadAnalogF64(task, 20, 0.05, Orvel_Val_GroupByChannel, samples, 32, &got, nullptr));
                if (synchronous) pump();
            }
            float64 rate = 0.0, maxVal = 0.0;
            uInt32 bufferSize = 0;
            bool32 done = 0;
            counted(OrvelGetSampClkRate(task, &rate));
            counted(OrvelGetAIMax(task, "", &maxVal));
            counted(OrvelSetAIMax(task, "", 10.0));
            counted(OrvelGetBufInputBufSize(task, &bufferSize));
            counted(OrvelIsTaskDone(task, &done));
            if (synchronous) pump();
            counted(OrvelStopTask(task));
            // Unless a meddler cleared it first, this thread's clear succeeds.
            const int32 cleared = clearSlot(slot, life);
            if (cleared != kNothingToClear) expect("OrvelClearTask", cleared, life, false);
            if (synchronous) pump();  // the cleared task's queued events are dropped
        }
    }
};

// A meddler: random calls on random task threads' current tasks. A handle
// read from a slot may name a task that is cleared meanwhile (or another task
// at the same address): the calls answer that, and none is checked.
void meddler(uInt32 seed, tTaskThread* threads, const std::atomic<bool>& finished) {
    uInt32 state = seed;
    float64 samples[16];
    while (!finished.load()) {
        const uInt32 r = nextRandom(state);
        tSlot& slot = threads[r % kTaskThreads].slot;
        const uInt32 what = (r >> 8) % 16;
        if (what == 0) {
            if (clearSlot(slot, nullptr) == 0) gCounts.meddlerClears.fetch_add(1);
            continue;
        }
        TaskHandle task = taskOf(slot);
        if (!task) {
            SwitchToThread();
            continue;
        }
        int32 got = 0;
        uInt32 bufferSize = 0;
        bool32 done = 0;
        switch (what % 6) {
        case 0:
            counted(OrvelStopTask(task));
            break;
        case 1:
            counted(OrvelTaskControl(task, Orvel_Val_Task_Abort));
            break;
        case 2:
            counted(OrvelReadAnalogF64(task, 5, 0.0, Orvel_Val_GroupByScanNumber, samples, 16, &got, nullptr));
            break;
        case 3:
            counted(OrvelGetBufInputBufSize(task, &bufferSize));
            break;
        case 4:
            counted(OrvelIsTaskDone(task, &done));
            break;
        default:
            SwitchToThread();
            break;
        }
    }
}

// Holds every start, stop, abort and destroy a little while after the library
// marked the task and before the framework acts, where the windows of a clear
// open, so that the other threads' calls and fires fall into them more often.
void widenWindows(const char*, void*, int32, void*) {
    for (int32 turn = 0; turn < 20; ++turn) SwitchToThread();
}

int32 roundsPerThread() {
    char text[32] = "";
    if (GetEnvironmentVariableA("VQ_CLEAR_RACE_ROUNDS", text, sizeof text) == 0) return kDefaultRounds;
    const int32 rounds = atoi(text);
    return rounds > 0 ? rounds : kDefaultRounds;
}

}  // namespace

TEST(ClearRace, NoCallbackStartsAfterItsTasksClearReturned) {
    const int32 rounds = roundsPerThread();
    const tScenario scenarios[] = {
        {"registrations race the clears (addresses kept)", true},
        {"addresses of cleared tasks come back", false},
    };
    for (const tScenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        gCounts.reset();
        vqsimKeepTaskAddresses(scenario.keepAddresses ? 1 : 0);
        vqsimSetControlHook(widenWindows, nullptr);
        std::unique_ptr<tTaskThread[]> taskThreads(new tTaskThread[kTaskThreads]);
        {
            tWatchdog watchdog("clear race", [] { return gCounts.calls.load() + gCounts.callbacks.load(); });
            std::atomic<bool> finished{false};
            std::vector<std::thread> meddlers;
            for (int32 i = 0; i < kMeddlers; ++i)
                meddlers.emplace_back(meddler, 0x9E3779B9u * uInt32(i + 1), taskThreads.get(), std::cref(finished));
            std::vector<std::thread> threads;
            for (int32 i = 0; i < kTaskThreads; ++i) {
                tTaskThread& t = taskThreads[i];
                t.scenario = &scenario;
                t.index = i;
                t.rounds = rounds;
                threads.emplace_back([&t] { t.run(); });
            }
            for (std::thread& thread : threads) thread.join();
            finished.store(true);
            for (std::thread& thread : meddlers) thread.join();
            EXPECT_EQ(vqsimEventsFlush(), 0);
        }
        vqsimSetControlHook(nullptr, nullptr);
        vqsimKeepTaskAddresses(0);
        for (int32 i = 0; i < kTaskThreads; ++i) {
            EXPECT_EQ(taskThreads[i].unexpected, 0)
                << "task thread " << i << ": " << taskThreads[i].firstCall << " gave " << taskThreads[i].firstCode;
        }
        printf("clear race, %s: %d rounds x %d task threads, %lld calls, %lld callbacks, %lld clears (%lld by "
               "meddlers), %lld late, %lld to a wrong task\n",
               scenario.name, rounds, kTaskThreads, static_cast<long long>(gCounts.calls.load()),
               static_cast<long long>(gCounts.callbacks.load()), static_cast<long long>(gCounts.clears.load()),
               static_cast<long long>(gCounts.meddlerClears.load()), static_cast<long long>(gCounts.late.load()),
               static_cast<long long>(gCounts.wrongTask.load()));
        EXPECT_EQ(gCounts.late.load(), 0);
        EXPECT_EQ(gCounts.wrongTask.load(), 0);
        EXPECT_GT(gCounts.callbacks.load(), 0);
        EXPECT_EQ(gCounts.clears.load(), int64(kTaskThreads) * rounds);
        EXPECT_EQ(vqsimLiveTaskCount(), 0);
        EXPECT_EQ(vqsimEventRegistrationCount(), 0);
    }
}

// ---- The windows, one at a time ----

namespace {

// A direct callback that holds the firing thread until it is let go, so that
// fires queued behind it wait.
struct tBlocker {
    tEvent entered, letGo;
};
int32 onBlock(TaskHandle, int32, void* data) {
    tBlocker* blocker = static_cast<tBlocker*>(data);
    blocker->entered.set();
    blocker->letGo.wait();
    return 0;
}

// A thread that registers a synchronous signal callback when told to and
// later dispatches its messages.
struct tOwner {
    TaskHandle task = nullptr;
    tLife* life = nullptr;
    tEvent doRegister, registered, doPump, pumped;
    int32 registerCode = 1;
    std::thread thread;
    void start() {
        thread = std::thread([this] {
            doRegister.wait();
            registerCode = OrvelRegisterSignalEvent(task, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks,
                                                    onSignal, life);
            registered.set();
            doPump.wait();
            pump();
            pumped.set();
        });
    }
};

// A thread that registers a synchronous signal callback and runs its message
// loop until done() holds after a dispatch.
class tLoopOwner {
public:
    template <class Done>
    tLoopOwner(TaskHandle task, OrvelSignalEventCallbackPtr callback, void* data, Done done)
        : thread_([this, task, callback, data, done] {
              registerCode_ =
                  OrvelRegisterSignalEvent(task, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks, callback, data);
              registered_.set();
              MSG message;
              while (!done() && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
          }) {
        registered_.wait();
    }
    int32 registerCode() const { return registerCode_; }
    void join() { thread_.join(); }

private:
    int32 registerCode_ = 1;
    tEvent registered_;
    std::thread thread_;
};

// The race of a clear with a registration on another thread and a stop on a
// third: the clear marks the task, then (inside the framework's destroy) the
// stop checks ownership before the owner's record exists, the owner
// registers, and the stop's release, having no window to go to, unmarks the
// task. An event fired then reaches the owner's queue, and another waits
// behind a busy firing thread when the destroy returns.
struct tRegistrationRace {
    TaskHandle task = nullptr;
    TaskHandle blockerTask = nullptr;
    tBlocker* blocker = nullptr;
    tOwner* owner = nullptr;
    bool inDestroy = false;
    int32 stopCode = 1;
};

void raceHook(const char* operation, void* task, int32, void* context) {
    tRegistrationRace* race = static_cast<tRegistrationRace*>(context);
    if (task != race->task) return;
    const std::string name = operation;
    if (name == "MAPIControl130") {
        // The stop, between its ownership test and its release.
        race->owner->doRegister.set();
        race->owner->registered.wait();
        return;
    }
    if (name != "MAPIDestroyTask" || race->inDestroy) return;
    race->inDestroy = true;
    std::thread stopper([race] { race->stopCode = OrvelStopTask(race->task); });
    stopper.join();
    ASSERT_EQ(race->owner->registerCode, 0);
    ASSERT_EQ(vqsimFireSignalEvent(race->task, 1), 0);  // unmarked: posted to the owner
    ASSERT_EQ(vqsimEventsFlush(), 0);
    ASSERT_EQ(vqsimFireSignalEvent(race->blockerTask, 1), 0);
    race->blocker->entered.wait();
    ASSERT_EQ(vqsimFireSignalEvent(race->task, 1), 0);  // waits behind the blocker
}

}  // namespace

TEST(ClearRace, ASynchronousEventQueuedByARegistrationDuringTheClearIsDropped) {
    gCounts.reset();
    tLife life;
    tBlocker blocker;
    tOwner owner;
    tRegistrationRace race;
    race.task = signalTask("raced task");
    race.blockerTask = signalTask("blocking task");
    ASSERT_EQ(OrvelRegisterSignalEvent(race.blockerTask, Orvel_Val_SampleClock, 0, onBlock, &blocker), 0);
    race.blocker = &blocker;
    race.owner = &owner;
    life.task = race.task;
    owner.task = race.task;
    owner.life = &life;
    owner.start();
    vqsimSetControlHook(raceHook, &race);
    const int32 cleared = OrvelClearTask(race.task);
    vqsimSetControlHook(nullptr, nullptr);
    if (cleared == 0) life.cleared = true;
    owner.doPump.set();
    owner.pumped.wait();
    blocker.letGo.set();
    owner.thread.join();
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(race.inDestroy);
    EXPECT_EQ(race.stopCode, 0);
    EXPECT_EQ(gCounts.late.load(), 0);
    EXPECT_EQ(OrvelClearTask(race.blockerTask), 0);
    EXPECT_EQ(vqsimEventRegistrationCount(), 0);
    pump();  // the clear's release of the blocking task's mark
}

namespace {

// A synchronous callback that, once running, waits to be let go, and then
// ends when the clear has returned, or after many turns when the clear waits
// for it.
struct tHeld {
    tLife life;
    tEvent entered, letGo;
    std::atomic<bool> clearReturned{false};
    std::atomic<bool> ended{false};
};
int32 onHeld(TaskHandle task, int32, void* data) {
    tHeld* held = static_cast<tHeld*>(data);
    onCallback(task, &held->life);
    held->entered.set();
    held->letGo.wait();
    int32 turn = 0;
    for (; turn < 200000 && !held->clearReturned; ++turn) SwitchToThread();
    fprintf(stderr, "held: %d turns, returned %d\n", turn, int(held->clearReturned.load()));
    held->ended = true;
    return 0;
}

struct tHeldClear {
    TaskHandle task = nullptr;
    tHeld* held = nullptr;
};
void letGoInDestroy(const char* operation, void* task, int32, void* context) {
    tHeldClear* clear = static_cast<tHeldClear*>(context);
    if (task == clear->task && std::string(operation) == "MAPIDestroyTask") clear->held->letGo.set();
}

}  // namespace

// A task whose synchronous callbacks were unregistered from another thread
// has no owner left, so any thread may clear it, also while the thread that
// registered them is inside one of its callbacks: that clear returns only
// once the callback has ended, as the framework's destroy waits for a fire in
// progress, so that no callback of the task is still about to start.
TEST(ClearRace, AClearFromAnotherThreadWaitsForTheCallbackRunningThere) {
    gCounts.reset();
    tHeld held;
    tHeldClear clear;
    clear.task = signalTask("held task");
    clear.held = &held;
    held.life.task = clear.task;
    tLoopOwner owner(clear.task, onHeld, &held, [&held] { return held.ended.load(); });
    ASSERT_EQ(owner.registerCode(), 0);
    ASSERT_EQ(vqsimFireSignalEvent(clear.task, 1), 0);
    held.entered.wait();
    // Unregistered without the synchronous option: the owner's record goes.
    EXPECT_EQ(OrvelRegisterSignalEvent(clear.task, Orvel_Val_SampleClock, 0, nullptr, nullptr), 0);
    vqsimSetControlHook(letGoInDestroy, &clear);
    bool endedWhenCleared = false;
    int32 cleared = 1;
    std::thread clearer([&] {
        cleared = OrvelClearTask(clear.task);
        endedWhenCleared = held.ended;
        held.clearReturned = true;
    });
    clearer.join();
    vqsimSetControlHook(nullptr, nullptr);
    owner.join();
    EXPECT_EQ(cleared, 0);
    EXPECT_TRUE(endedWhenCleared);
    EXPECT_EQ(gCounts.callbacks.load(), 1);
}

namespace {

// Two callbacks that clear each other's tasks: a direct one on the firing
// thread, and a synchronous one on its owner's loop whose task has no owner
// left (its record went with an unregistration from another thread).
struct tCrossClear {
    TaskHandle direct = nullptr;  // its callback clears the synchronous task
    TaskHandle held = nullptr;    // its callback clears the direct task
    tLife directLife, heldLife;
    tEvent heldEntered, ownerless, directCleared;
    int32 directClearCode = 1;
    std::atomic<int32> heldClearCode{1};
};
int32 onDirectClearing(TaskHandle task, int32, void* data) {
    tCrossClear* cross = static_cast<tCrossClear*>(data);
    onCallback(task, &cross->directLife);
    cross->directClearCode = OrvelClearTask(cross->held);
    cross->directCleared.set();
    return 0;
}
int32 onHeldClearing(TaskHandle task, int32, void* data) {
    tCrossClear* cross = static_cast<tCrossClear*>(data);
    onCallback(task, &cross->heldLife);
    cross->heldEntered.set();
    cross->ownerless.wait();
    cross->directCleared.wait();  // the other clear returned without waiting for this callback
    cross->heldClearCode = OrvelClearTask(cross->direct);
    return 0;
}

}  // namespace

// A clear made from inside a callback does not wait for the callbacks of the
// task it clears that run on other threads: two callbacks clearing each
// other's tasks would each wait for the other.
TEST(ClearRace, CallbacksClearingEachOthersTasksDoNotWaitForEachOther) {
    gCounts.reset();
    tWatchdog watchdog("clear race", [] { return gCounts.calls.load() + gCounts.callbacks.load(); });
    tCrossClear cross;
    cross.direct = signalTask("direct clearing task");
    cross.held = signalTask("held clearing task");
    cross.directLife.task = cross.direct;
    cross.heldLife.task = cross.held;
    ASSERT_EQ(OrvelRegisterSignalEvent(cross.direct, Orvel_Val_SampleClock, 0, onDirectClearing, &cross), 0);
    tLoopOwner owner(cross.held, onHeldClearing, &cross, [&cross] { return cross.heldClearCode.load() != 1; });
    ASSERT_EQ(owner.registerCode(), 0);
    ASSERT_EQ(vqsimFireSignalEvent(cross.held, 1), 0);
    cross.heldEntered.wait();
    EXPECT_EQ(OrvelRegisterSignalEvent(cross.held, Orvel_Val_SampleClock, 0, nullptr, nullptr), 0);
    cross.ownerless.set();
    ASSERT_EQ(vqsimFireSignalEvent(cross.direct, 1), 0);
    owner.join();
    EXPECT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(cross.directClearCode, 0);
    EXPECT_EQ(cross.heldClearCode, 0);
    EXPECT_EQ(gCounts.callbacks.load(), 2);
    EXPECT_EQ(vqsimLiveTaskCount(), 0);
}
