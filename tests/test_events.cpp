// Event callbacks through the library: direct delivery on the framework's
// firing thread, synchronous delivery through the registering thread's own
// message loop, dropping around stop and clear, callbacks that stop, clear or
// unregister from inside, ownership, capture records, and a stress run under
// Wine's heap checking.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

// What the callbacks saw; written on the thread that runs them.
struct tSeen {
    std::atomic<int32> calls{0};
    std::atomic<int32> lastValue{0};   // event type, signal identifier or done status
    std::atomic<uInt32> lastN{0};
    std::atomic<DWORD> thread{0};
    std::atomic<bool> afterClear{false};  // a call came after its task was cleared
    TaskHandle task = nullptr;
    bool cleared = false;
    char extended[512] = "";
    int32 extendedResult = 1;
    // What the callback does from inside, once.
    enum tInside { kNothing, kStop, kClear, kUnregister } inside = kNothing;
};

void note(tSeen* seen, TaskHandle task, int32 value) {
    if (seen->cleared) seen->afterClear = true;
    seen->task = task;
    seen->lastValue = value;
    seen->thread = GetCurrentThreadId();
    seen->calls.fetch_add(1);
    tSeen::tInside inside = seen->inside;
    seen->inside = tSeen::kNothing;
    if (inside == tSeen::kStop) OrvelStopTask(task);
    if (inside == tSeen::kUnregister) OrvelRegisterEveryNSamplesEvent(task, 1, 1, 0, nullptr, nullptr);
    if (inside == tSeen::kClear) {
        seen->cleared = true;
        OrvelClearTask(task);
    }
}

int32 onEveryN(TaskHandle task, int32 type, uInt32 n, void* data) {
    static_cast<tSeen*>(data)->lastN = n;
    note(static_cast<tSeen*>(data), task, type);
    return 0;
}
int32 onDone(TaskHandle task, int32 status, void* data) {
    tSeen* seen = static_cast<tSeen*>(data);
    seen->extendedResult = OrvelGetExtendedErrorInfo(seen->extended, sizeof seen->extended);
    note(seen, task, status);
    return 0;
}
int32 onSignal(TaskHandle task, int32 signal, void* data) {
    note(static_cast<tSeen*>(data), task, signal);
    return 0;
}

// Dispatches what is queued for the calling thread; the framework has posted
// everything once vqsimEventsFlush returned.
int32 pumpMessages() {
    int32 dispatched = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
        ++dispatched;
    }
    return dispatched;
}

// How many callback windows (message-only) the calling thread has.
int32 threadWindowCount() {
    int32 count = 0;
    for (HWND w = nullptr; (w = FindWindowExA(HWND_MESSAGE, w, "ORVELCAPIWNDCLASS", "ORVELCAPILIBRARY"));)
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) ++count;
    return count;
}

TaskHandle makeTask(const char* name, int32 timing = VQSIM_TIMING_CONTINUOUS, uInt64 samples = 0) {
    TaskHandle task = nullptr;
    EXPECT_EQ(OrvelCreateTask(name, &task), 0);
    EXPECT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
    EXPECT_EQ(vqsimTaskManualClock(task, 1), 0);
    EXPECT_EQ(vqsimTaskSetTiming(task, timing, 10.0, samples), 0);  // 10 samples per second
    return task;
}

class Events : public ::testing::Test {
protected:
    void SetUp() override { task_ = makeTask("events under test"); }
    void TearDown() override {
        vqsimClearInjections();
        if (vqsimTaskState(task_) >= 0) {
            EXPECT_EQ(OrvelClearTask(task_), 0);
        }
        EXPECT_EQ(vqsimEventsFlush(), 0);
        pumpMessages();
    }
    // Steps the task's clock and waits until the framework fired what it made due.
    void step(float64 seconds, TaskHandle task = nullptr) {
        ASSERT_EQ(vqsimTaskStepClock(task ? task : task_, seconds), 0);
        ASSERT_EQ(vqsimEventsFlush(), 0);
    }
    TaskHandle task_ = nullptr;
    tSeen seen_;
};

}  // namespace

TEST_F(Events, DirectEveryNSamplesRunsOnTheFiringThreadOncePerBlock) {
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, Orvel_Val_Acquired_Into_Buffer, 3, 0, onEveryN, &seen_), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    step(0.5);  // 5 samples: one block of 3
    EXPECT_EQ(seen_.calls, 1);
    step(1.3);  // 18 samples: five more blocks in one firing
    EXPECT_EQ(seen_.calls, 6);
    EXPECT_EQ(seen_.lastValue, Orvel_Val_Acquired_Into_Buffer);
    EXPECT_EQ(seen_.lastN, 3u);
    EXPECT_EQ(seen_.task, task_);
    EXPECT_NE(seen_.thread, GetCurrentThreadId());
    EXPECT_EQ(pumpMessages(), 0);  // nothing went through a window
}

TEST_F(Events, TransferredFromBufferCountsLikeAcquiredAndTypesAreKeptApart) {
    tSeen other;
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, Orvel_Val_Transferred_From_Buffer, 5, 0, onEveryN, &seen_), 0);
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, Orvel_Val_Acquired_Into_Buffer, 10, 0, onEveryN, &other), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    step(2.0);
    EXPECT_EQ(seen_.calls, 4);
    EXPECT_EQ(seen_.lastValue, Orvel_Val_Transferred_From_Buffer);
    EXPECT_EQ(other.calls, 2);
    // Unregistering one type leaves the other.
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, Orvel_Val_Acquired_Into_Buffer, 0, 0, nullptr, nullptr), 0);
    step(1.0);
    EXPECT_EQ(seen_.calls, 6);
    EXPECT_EQ(other.calls, 2);
}

TEST_F(Events, UnknownEveryNSamplesTypeIsRefusedWithoutWindowOrFramework) {
    std::thread fresh([&] {
        EXPECT_EQ(OrvelRegisterEveryNSamplesEvent(task_, 3, 1, 0, onEveryN, &seen_), -200077);
        EXPECT_EQ(OrvelRegisterEveryNSamplesEvent(task_, 3, 1, 0, nullptr, nullptr), -200077);
        EXPECT_EQ(threadWindowCount(), 0);
        // A registration with a callback makes the window even for direct delivery.
        EXPECT_EQ(OrvelRegisterDoneEvent(task_, 0, onDone, &seen_), 0);
        EXPECT_EQ(threadWindowCount(), 1);
    });
    fresh.join();
    EXPECT_EQ(vqsimEventRegistrationCount(), 1);
}

TEST_F(Events, DoneEventRecordsAnErrorInTheRunningThreadsLastErrorFirst) {
    struct tCase {
        const char* what;
        uInt32 options;
        int32 injected;
    };
    const tCase cases[] = {
        {"direct, error", 0, -200279},
        {"synchronous, error", Orvel_Val_SynchronousEventCallbacks, -200279},
        {"synchronous, warning", Orvel_Val_SynchronousEventCallbacks, 200010},
        {"direct, success", 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle task = makeTask("finite done task", VQSIM_TIMING_FINITE, 10);
        tSeen seen;
        ASSERT_EQ(OrvelRegisterDoneEvent(task, c.options, onDone, &seen), 0);
        ASSERT_EQ(vqsimInjectDoneStatus(task, c.injected), 0);
        ASSERT_EQ(OrvelStartTask(task), 0);
        step(0.9, task);
        pumpMessages();
        EXPECT_EQ(seen.calls, 0);  // not done yet
        char before[512] = "";
        const int32 beforeResult = OrvelGetExtendedErrorInfo(before, sizeof before);
        step(0.1, task);
        pumpMessages();
        ASSERT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.lastValue, c.injected);
        const bool synchronous = c.options != 0;
        EXPECT_EQ(seen.thread == GetCurrentThreadId(), synchronous);
        if (c.injected < 0) {
            EXPECT_EQ(seen.extendedResult, 0);
            EXPECT_NE(std::string(seen.extended).find("finite done task"), std::string::npos) << seen.extended;
        } else if (synchronous) {
            // A warning leaves this thread's record as it was.
            EXPECT_EQ(seen.extendedResult, beforeResult);
            EXPECT_STREQ(seen.extended, before);
        }
        step(5.0, task);  // one done per run
        pumpMessages();
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(OrvelClearTask(task), 0);
    }
}

TEST_F(Events, SignalEventsFireOnDemandAndUnregisterTheTasksSignal) {
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, 0, onSignal, &seen_), 0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 3), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(seen_.calls, 3);
    EXPECT_EQ(seen_.lastValue, Orvel_Val_SampleClock);
    // Unregistering through another identifier still ends the task's signal event.
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_StartTrigger, 0, nullptr, nullptr), 0);
    EXPECT_NE(vqsimFireSignalEvent(task_, 1), 0);
    EXPECT_EQ(vqsimEventRegistrationCount(), 0);
}

TEST_F(Events, SynchronousCallbacksRunInTheRegisteringThreadsMessageLoop) {
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, Orvel_Val_Acquired_Into_Buffer, 2, Orvel_Val_SynchronousEventCallbacks,
                                              onEveryN, &seen_),
              0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    step(1.0);
    EXPECT_EQ(seen_.calls, 0);  // queued, not run
    // The application's own loop: GetMessage and DispatchMessage.
    MSG message;
    while (seen_.calls < 5 && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    EXPECT_EQ(seen_.calls, 5);
    EXPECT_EQ(seen_.thread, GetCurrentThreadId());
}

TEST_F(Events, StopDropsQueuedSynchronousEventsAndTheReleaseLetsLaterOnesThrough) {
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_CounterOutputEvent, Orvel_Val_SynchronousEventCallbacks,
                                       onSignal, &seen_),
              0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 2), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    ASSERT_EQ(OrvelStopTask(task_), 0);
    EXPECT_EQ(pumpMessages(), 3);  // two events and the release
    EXPECT_EQ(seen_.calls, 0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 1), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    pumpMessages();
    EXPECT_EQ(seen_.calls, 1);
}

TEST_F(Events, StopWithOnlyDirectCallbacksMutesTheTaskUntilItsNextStart) {
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, 0, onSignal, &seen_), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(OrvelStopTask(task_), 0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 1), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(seen_.calls, 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 1), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(seen_.calls, 1);
}

TEST_F(Events, CallbacksMayStopUnregisterOrClearFromInsideTheFiringThread) {
    const tSeen::tInside insides[] = {tSeen::kStop, tSeen::kUnregister, tSeen::kClear};
    for (tSeen::tInside inside : insides) {
        SCOPED_TRACE(int(inside));
        TaskHandle task = makeTask("reentered task");
        tSeen seen;
        seen.inside = inside;
        ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 1, 0, onEveryN, &seen), 0);
        ASSERT_EQ(OrvelStartTask(task), 0);
        step(0.5, task);  // five blocks in one firing: a stop or clear ends the rest
        EXPECT_EQ(seen.calls, inside == tSeen::kUnregister ? 5 : 1);
        if (inside != tSeen::kClear) step(0.5, task);
        EXPECT_EQ(seen.calls, inside == tSeen::kUnregister ? 5 : 1);
        EXPECT_FALSE(seen.afterClear);
        if (inside != tSeen::kClear) {
            EXPECT_EQ(OrvelStartTask(task) == 0, inside == tSeen::kStop);
            EXPECT_EQ(OrvelClearTask(task), 0);
        }
        EXPECT_EQ(vqsimTaskState(task) < 0, true);
    }
    EXPECT_EQ(vqsimEventRegistrationCount(), 0);
}

TEST_F(Events, AQueuedEventOfAnUnregisteredActionIsDroppedWithoutLeak) {
    // The first registration makes this thread's window and the framework's threads.
    ASSERT_EQ(OrvelRegisterDoneEvent(task_, 0, onDone, &seen_), 0);
    ASSERT_EQ(OrvelRegisterDoneEvent(task_, 0, nullptr, nullptr), 0);
    const int64 before = vqsimLiveAllocations();
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks, onSignal,
                                       &seen_),
              0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 4), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    // A direct registration replaces (and so deletes) the action while its
    // four messages wait; they are dispatched and dropped.
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, 0, onSignal, &seen_), 0);
    EXPECT_EQ(pumpMessages(), 4);
    EXPECT_EQ(seen_.calls, 0);
    // Queued once more, then unregistered: the window goes and takes them along.
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks, onSignal,
                                       &seen_),
              0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 2), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, 0, nullptr, nullptr), 0);
    EXPECT_EQ(pumpMessages(), 0);
    EXPECT_EQ(seen_.calls, 0);
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

TEST_F(Events, SynchronousCallbacksOfATaskBelongToOneThread) {
    ASSERT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, onDone, &seen_), 0);
    std::thread other([&] {
        EXPECT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, Orvel_Val_SynchronousEventCallbacks, onSignal,
                                           &seen_),
                  -200990);
        EXPECT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, nullptr, nullptr), -200990);
        EXPECT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, 0, onSignal, &seen_), 0);
        EXPECT_EQ(OrvelStopTask(task_), -200979);
    });
    other.join();
}

TEST_F(Events, UnregisteringOneSynchronousEventKeepsTheOwnerOfAnother) {
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_StartTrigger, Orvel_Val_SynchronousEventCallbacks, onSignal,
                                       &seen_),
              0);
    ASSERT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, onDone, &seen_), 0);
    ASSERT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, nullptr, nullptr), 0);
    std::thread other([&] { EXPECT_EQ(OrvelStopTask(task_), -200979); });
    other.join();
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_StartTrigger, Orvel_Val_SynchronousEventCallbacks, nullptr,
                                       nullptr),
              0);
    std::thread again([&] { EXPECT_EQ(OrvelStopTask(task_), 0); });
    again.join();
}

TEST_F(Events, ATaskWhoseOwningThreadEndedCanBeStoppedAndClearedElsewhere) {
    std::thread owner([&] {
        EXPECT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, onDone, &seen_), 0);
        EXPECT_EQ(OrvelStartTask(task_), 0);
        EXPECT_EQ(OrvelStopTask(task_), 0);  // its release message dies with the thread
    });
    owner.join();
    EXPECT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_SampleClock, 0, onSignal, &seen_), 0);
    ASSERT_EQ(vqsimFireSignalEvent(task_, 1), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(seen_.calls, 1);  // the mark went with the owner
    EXPECT_EQ(OrvelStopTask(task_), 0);
    EXPECT_EQ(OrvelClearTask(task_), 0);
}

class EventCapture : public tTapCaptureTest {};

TEST_F(EventCapture, EachRegistrationCapturesItsParametersAndTheCallbackDataPointer) {
    TaskHandle task = makeTask("captured events");
    int marker = 0;
    vqsimTapClear();
    EXPECT_EQ(OrvelRegisterEveryNSamplesEvent(task, 2, 7, 0, onEveryN, &marker), 0);
    EXPECT_EQ(OrvelRegisterDoneEvent(task, 1, nullptr, nullptr), 0);
    EXPECT_EQ(OrvelRegisterSignalEvent(task, 4242, 0, onSignal, nullptr), -200522);  // the framework refuses it
    EXPECT_EQ(OrvelRegisterSignalEvent(task, Orvel_Val_StartTrigger, 0, nullptr, nullptr), 0);
    struct tWant {
        const char* name;
        int32 code;
        std::vector<uInt8> bytes;
    };
    const std::vector<uInt8> taskBytes = tapBytes(task), nullBytes(8, 0);
    const std::vector<std::vector<tWant>> expected = {
        {{"task", 93, taskBytes}, {"everyNsamplesEventType", 79, tapText("Orvel_Val_Transferred_From_Buffer")},
         {"nSamples", 71, tapBytes(uInt32(7))}, {"options", 71, tapBytes(uInt32(0))},
         {"callbackFunction", 82, tapBytes(&onEveryN)}, {"callbackData", 93, tapBytes(&marker)},
         {"*callbackData", 93, tapBytes(&marker)}, {"retval", 75, tapBytes(int32(0))}},
        {{"task", 93, taskBytes}, {"options", 71, tapBytes(uInt32(1))}, {"callbackFunction", 82, nullBytes},
         {"callbackData", 93, nullBytes}, {"*callbackData", 93, nullBytes}, {"retval", 75, tapBytes(int32(0))}},
        {{"task", 93, taskBytes}, {"signalID", 75, tapBytes(int32(4242))}, {"options", 71, tapBytes(uInt32(0))},
         {"callbackFunction", 82, tapBytes(&onSignal)}, {"callbackData", 93, nullBytes},
         {"*callbackData", 93, nullBytes}, {"retval", 75, tapBytes(int32(-200522))}},
        {{"task", 93, taskBytes}, {"signalID", 79, tapText("Orvel_Val_StartTrigger")},
         {"options", 71, tapBytes(uInt32(0))}, {"callbackFunction", 82, nullBytes}, {"callbackData", 93, nullBytes},
         {"*callbackData", 93, nullBytes}, {"retval", 75, tapBytes(int32(0))}},
    };
    const char* const functions[] = {"OrvelRegisterEveryNSamplesEvent", "OrvelRegisterDoneEvent",
                                     "OrvelRegisterSignalEvent", "OrvelRegisterSignalEvent"};
    ASSERT_EQ(vqsimTapCallCount(), 4);
    for (int32 c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        tTapCallCopy call = tapCall(c);
        EXPECT_STREQ(call.fields.functionName, functions[c]);
        EXPECT_EQ(call.fields.endParamsCount, int32(expected[c].size()) - 2);
        ASSERT_EQ(call.records.size(), expected[c].size());
        for (size_t i = 0; i < call.records.size(); ++i) {
            SCOPED_TRACE(expected[c][i].name);
            EXPECT_STREQ(call.records[i].fields.name, expected[c][i].name);
            EXPECT_EQ(call.records[i].fields.typeCode, expected[c][i].code);
            EXPECT_EQ(call.records[i].bytes, expected[c][i].bytes);
        }
    }
    vqsimTapSetCapture(0);
    EXPECT_EQ(OrvelClearTask(task), 0);
}

// ---- Stress: several threads register, fire, stop and clear while their
// synchronous messages are queued. The parent runs it again in a child
// process under Wine's heap checking.

namespace {

const char kStressChild[] = "VQ_EVENTS_STRESS_CHILD";

struct tStressTask {
    tSeen seen;
    std::atomic<bool> cleared{false};
};

std::atomic<int32> gCallsAfterClear{0};

int32 onStress(TaskHandle, int32, void* data) {
    if (static_cast<tStressTask*>(data)->cleared.load()) gCallsAfterClear.fetch_add(1);
    static_cast<tStressTask*>(data)->seen.calls.fetch_add(1);
    return 0;
}
int32 onStressEveryN(TaskHandle task, int32 type, uInt32, void* data) { return onStress(task, type, data); }

void stressThread(int32 index, std::vector<std::unique_ptr<tStressTask>>& keep) {
    for (int32 round = 0; round < 60; ++round) {
        keep.push_back(std::make_unique<tStressTask>());
        tStressTask* state = keep.back().get();
        TaskHandle task = makeTask(nullptr, VQSIM_TIMING_FINITE, 8);
        const uInt32 sync = (round + index) % 2 ? Orvel_Val_SynchronousEventCallbacks : 0;
        EXPECT_EQ(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 1, sync, onStressEveryN, state), 0);
        EXPECT_EQ(OrvelRegisterDoneEvent(task, Orvel_Val_SynchronousEventCallbacks, onStress, state), 0);
        EXPECT_EQ(OrvelRegisterSignalEvent(task, Orvel_Val_SampleClock, 0, onStress, state), 0);
        EXPECT_EQ(OrvelStartTask(task), 0);
        vqsimTaskStepClock(task, 0.4);
        vqsimFireSignalEvent(task, 3);
        MSG message;
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        vqsimTaskStepClock(task, 0.6);  // done: queued behind the rest
        if (round % 3 == 0) {
            EXPECT_EQ(OrvelStopTask(task), 0);
        }
        if (round % 4 == 1) {
            EXPECT_EQ(OrvelRegisterDoneEvent(task, Orvel_Val_SynchronousEventCallbacks, nullptr, nullptr), 0);
        }
        EXPECT_EQ(OrvelClearTask(task), 0);
        state->cleared = true;
        pumpMessages();  // every queued event of the cleared task is dropped
    }
}

}  // namespace

VQ_CHILD_TEST(EventStressChild, ThreadsRegisterFireStopAndClear, kStressChild) {
    {  // the framework's threads and queue are made once, before counting
        TaskHandle warm = makeTask("warm-up");
        ASSERT_EQ(OrvelRegisterDoneEvent(warm, 0, onDone, nullptr), 0);
        ASSERT_EQ(OrvelClearTask(warm), 0);
        ASSERT_EQ(vqsimEventsFlush(), 0);
        pumpMessages();
    }
    const int64 start = vqsimLiveAllocations();
    std::vector<std::unique_ptr<tStressTask>> keep[4];
    {
        std::vector<std::thread> threads;
        for (int32 i = 0; i < 4; ++i) threads.emplace_back(stressThread, i, std::ref(keep[i]));
        for (std::thread& thread : threads) thread.join();
    }
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(gCallsAfterClear.load(), 0);
    EXPECT_EQ(vqsimEventRegistrationCount(), 0);
    EXPECT_EQ(vqsimLiveTaskCount(), 0);
    EXPECT_EQ(vqsimLiveAllocations(), start);
    int32 calls = 0;
    for (auto& list : keep)
        for (auto& state : list) calls += state->seen.calls;
    EXPECT_GT(calls, 0);
}

TEST(EventStress, UnderHeapChecking) {
    EXPECT_EQ(runSelfAsChild("EventStressChild.*", {{"WINEDEBUG", "warn+heap"}, {kStressChild, "1"}}), 0u);
}
