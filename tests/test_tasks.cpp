// The task functions through the library: what each captures, which ones
// take the task's lock, and what they ask of the framework.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tap_expect.h"
#include "vqcbind.h"
#include "vqframe.h"
#include "journal.h"
#include "config_store.h"
#include "vqsim.h"

namespace {

std::wstring taskName(TaskHandle task) {
    nVQSTATUS100::tStatus2 status;
    nVQSTRING100::tCaseInsensitiveBasicString name;
    nVQTASKSVC100::tTaskSyncManager::getInstance().getTaskName(static_cast<nVQTASKSVC100::tTask*>(task), name,
                                                               status);
    return std::wstring(name.c_str(), name.size());
}

const std::vector<uInt8> kNull8(8, 0);

class TaskFunctions : public ::testing::Test {
protected:
    void SetUp() override { task_ = startable("tasks under test"); }
    void TearDown() override {
        if (vqsimTaskState(task_) >= 0) {
            EXPECT_EQ(OrvelClearTask(task_), 0);
        }
    }
    // A task with one channel on its manual clock.
    static TaskHandle startable(const char* name, int32 timing = VQSIM_TIMING_CONTINUOUS) {
        TaskHandle task = nullptr;
        EXPECT_EQ(OrvelCreateTask(name, &task), 0);
        EXPECT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
        EXPECT_EQ(vqsimTaskManualClock(task, 1), 0);
        EXPECT_EQ(vqsimTaskSetTiming(task, timing, 10.0, 10), 0);  // finite: done after 1 s
        return task;
    }
    tTestConfigStore store_;  // saved entries of this test only
    TaskHandle task_ = nullptr;
};

}  // namespace

TEST_F(TaskFunctions, EachFunctionCapturesItsParametersOutputsAndResult) {
    TaskHandle created = nullptr, loaded = reinterpret_cast<TaskHandle>(1);
    bool32 done = 7;
    const std::vector<uInt8> task = tapBytes(task_);
    struct tCase {
        const char* what;
        std::function<void()> run;
        std::function<std::vector<tExpectCall>()> expected;  // made after the run
    };
    const char* const actionNames[] = {"Orvel_Val_Task_Start",   "Orvel_Val_Task_Stop",      "Orvel_Val_Task_Verify",
                                       "Orvel_Val_Task_Commit",  "Orvel_Val_Task_Reserve", "Orvel_Val_Task_Unreserve",
                                       "Orvel_Val_Task_Abort"};
    std::vector<tCase> cases = {
        {"create", [&] { OrvelCreateTask("captured", &created); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelCreateTask", 2,
                                        {expectParam("taskName", 79, tapText("captured")),
                                         expectParam("taskHandle", 93, tapBytes(&created)),
                                         expectOutput("*taskHandle", 51, tapBytes(created)), expectRetval(0)}}};
         }},
        {"create with NULL name and handle pointer", [&] { OrvelCreateTask(nullptr, nullptr); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelCreateTask", 2,
                                        {expectParam("taskName", 93, kNull8), expectParam("taskHandle", 93, kNull8),
                                         expectOutput("*taskHandle", 93, kNull8), expectRetval(-200604)}}};
         }},
        {"load of no saved task", [&] { OrvelLoadTask("", &loaded); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelLoadTask", 2,
                                        {expectParam("taskName", 79, {}), expectParam("taskHandle", 93, tapBytes(&loaded)),
                                         expectOutput("*taskHandle", 51, kNull8),
                                         expectRetval(kVQFrameErrorSavedItemNotFound)}}};
         }},
        {"add no channels", [&] { OrvelAddGlobalChansToTask(task_, nullptr); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelAddGlobalChansToTask", 2,
                                        {expectParam("taskHandle", 93, task), expectParam("channelNames", 93, kNull8),
                                         expectRetval(0)}}};
         }},
        {"start: its own record around the control's", [&] { OrvelStartTask(task_); },
         [&] {
             return std::vector<tExpectCall>{
                 {"OrvelStartTask", 1, {expectParam("taskHandle", 93, task), expectRetval(0)}},
                 {"OrvelTaskControl", 2,
                  {expectParam("taskHandle", 93, task), expectParam("action", 79, tapText("Orvel_Val_Task_Start")), expectRetval(0)}}};
         }},
        {"stop", [&] { OrvelStopTask(task_); },
         [&] {
             return std::vector<tExpectCall>{
                 {"OrvelStopTask", 1, {expectParam("taskHandle", 93, task), expectRetval(0)}},
                 {"OrvelTaskControl", 2,
                  {expectParam("taskHandle", 93, task), expectParam("action", 79, tapText("Orvel_Val_Task_Stop")), expectRetval(0)}}};
         }},
        {"unknown action: by number", [&] { OrvelTaskControl(task_, 7); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelTaskControl", 2,
                                        {expectParam("taskHandle", 93, task), expectParam("action", 75, tapBytes(int32(7))),
                                         expectRetval(kVQFrameErrorInvalidControlAction)}}};
         }},
        {"wait without limit: by name", [&] { OrvelWaitUntilTaskDone(task_, Orvel_Val_WaitInfinitely); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelWaitUntilTaskDone", 2,
                                        {expectParam("taskHandle", 93, task),
                                         expectParam("timeout", 79, tapText("Orvel_Val_WaitInfinitely")), expectRetval(0)}}};
         }},
        {"wait of -2: by value", [&] { OrvelWaitUntilTaskDone(task_, -2.0); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelWaitUntilTaskDone", 2,
                                        {expectParam("taskHandle", 93, task), expectParam("timeout", 81, tapBytes(-2.0)),
                                         expectRetval(kVQFrameErrorInvalidTimeout)}}};
         }},
        {"is done", [&] { OrvelIsTaskDone(task_, &done); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelIsTaskDone", 2,
                                        {expectParam("taskHandle", 93, task), expectParam("isTaskDone", 22, tapBytes(&done)),
                                         expectOutput("*isTaskDone", 21, tapBytes(uInt32(1))), expectRetval(0)}}};
         }},
        {"is done with NULL: no output record", [&] { OrvelIsTaskDone(task_, nullptr); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelIsTaskDone", 2,
                                        {expectParam("taskHandle", 93, task), expectParam("isTaskDone", 22, kNull8),
                                         expectRetval(-200604)}}};
         }},
        {"clear", [&] { OrvelClearTask(created); },
         [&] {
             return std::vector<tExpectCall>{
                 {"OrvelClearTask", 1, {expectParam("taskHandle", 93, tapBytes(created)), expectRetval(0)}}};
         }},
    };
    for (int32 action = Orvel_Val_Task_Verify; action <= Orvel_Val_Task_Abort; ++action) {
        const char* name = actionNames[action];
        cases.push_back({name, [this, action] { OrvelTaskControl(task_, action); }, [task, name] {
                             return std::vector<tExpectCall>{
                                 {"OrvelTaskControl", 2,
                                  {expectParam("taskHandle", 93, task), expectParam("action", 79, tapText(name)), expectRetval(0)}}};
                         }});
    }
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectCapturedCallsOf(c.run, c.expected);
    }
}

TEST_F(TaskFunctions, NullHandlePointerIsRefusedBeforeTheFrameworkAndFailuresLeaveNoHandle) {
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelCreateTask("never", nullptr), -200604);
    EXPECT_EQ(OrvelLoadTask("never", nullptr), -200604);
    EXPECT_FALSE(frameworkJournalHas("MAPICreateTask"));
    EXPECT_FALSE(frameworkJournalHas("MAPILoadTask"));

    TaskHandle handle = reinterpret_cast<TaskHandle>(1);
    EXPECT_EQ(OrvelCreateTask(" tasks under test ", &handle), kVQFrameErrorNameInUse);
    EXPECT_EQ(handle, nullptr);
    handle = reinterpret_cast<TaskHandle>(1);
    EXPECT_EQ(OrvelLoadTask("never saved", &handle), kVQFrameErrorSavedItemNotFound);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(TaskFunctions, NamesAreFilteredAndAnEmptyNameGetsOneMadeUp) {
    struct tCase {
        const char* given;
        std::wstring name;  // empty: a made-up name
    };
    const tCase cases[] = {
        {"  spaced  name\t", L"spaced  name"},
        {"caf\xE9", L"caf\u00E9"},
        {"", L""},
        {nullptr, L""},
        {"   ", L""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.given ? c.given : "NULL");
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask(c.given, &task), 0);
        if (c.name.empty()) {
            EXPECT_EQ(taskName(task).rfind(L"_unnamedTask<", 0), 0u);
        } else {
            EXPECT_EQ(taskName(task), c.name);
        }
        EXPECT_EQ(OrvelClearTask(task), 0);
    }
}

TEST_F(TaskFunctions, SavedTasksAndSavedChannelsMakeTasksThatStart) {
    TaskHandle empty = nullptr;
    ASSERT_EQ(OrvelCreateTask("no channels yet", &empty), 0);
    EXPECT_EQ(OrvelStartTask(empty), kVQFrameErrorTaskHasNoChannels);
    ASSERT_EQ(vqsimStoreGlobalChannel("Temperature"), 0);
    EXPECT_EQ(OrvelAddGlobalChansToTask(empty, " Temperature , "), 0);
    EXPECT_EQ(OrvelStartTask(empty), 0);
    EXPECT_EQ(OrvelAddGlobalChansToTask(empty, "Temperature"), kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(OrvelClearTask(empty), 0);

    ASSERT_EQ(vqsimStoreSavedTask("Saved Task", "Dev1/ai0", VQSIM_TIMING_FINITE, 10.0, 10), 0);
    TaskHandle loaded = nullptr;
    ASSERT_EQ(OrvelLoadTask("  saved task ", &loaded), 0);
    EXPECT_EQ(taskName(loaded), L"Saved Task");
    ASSERT_EQ(vqsimTaskManualClock(loaded, 1), 0);
    EXPECT_EQ(OrvelStartTask(loaded), 0);
    bool32 done = 7;
    EXPECT_EQ(OrvelIsTaskDone(loaded, &done), 0);
    EXPECT_EQ(done, 0u);
    ASSERT_EQ(vqsimTaskStepClock(loaded, 1.0), 0);
    EXPECT_EQ(OrvelWaitUntilTaskDone(loaded, 0.0), 0);
    EXPECT_EQ(OrvelIsTaskDone(loaded, &done), 0);
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(OrvelStopTask(loaded), 0);
    EXPECT_EQ(OrvelClearTask(loaded), 0);
}

TEST_F(TaskFunctions, InvalidHandlesReachTheFrameworkWhichRefusesThem) {
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelClearTask(nullptr), kVQFrameErrorInvalidTask);
    EXPECT_TRUE(frameworkJournalHas("MAPIDestroyTask"));
    TaskHandle bogus = reinterpret_cast<TaskHandle>(0x1234);
    bool32 done = 7;
    EXPECT_EQ(OrvelIsTaskDone(bogus, &done), kVQFrameErrorInvalidTask);
    EXPECT_EQ(done, 0u);  // written also when the framework failed
    for (int32 action = Orvel_Val_Task_Start; action <= 7; ++action)
        EXPECT_EQ(OrvelTaskControl(bogus, action), kVQFrameErrorInvalidTask) << action;
    EXPECT_EQ(OrvelWaitUntilTaskDone(bogus, 0.0), kVQFrameErrorInvalidTask);
    EXPECT_EQ(OrvelAddGlobalChansToTask(bogus, "x"), kVQFrameErrorInvalidTask);
    EXPECT_EQ(OrvelClearTask(bogus), kVQFrameErrorInvalidTask);
}

// A wait holds the task's lock until the task is done: a locked call queues
// behind it (a second wait that would time out at once if it ran now), while
// the unlocked calls go through.
TEST_F(TaskFunctions, WaitHoldsTheLockAndLockedCallsQueueBehindIt) {
    TaskHandle finite = startable("finite", VQSIM_TIMING_FINITE);
    ASSERT_EQ(OrvelStartTask(finite), 0);
    int32 first = 1, second = 1;
    std::atomic<bool> secondDone{false};
    std::thread waiter([&] { first = OrvelWaitUntilTaskDone(finite, Orvel_Val_WaitInfinitely); });
    while (vqsimTaskWaiters(finite) != 1) std::this_thread::yield();
    std::thread queued([&] {
        second = OrvelWaitUntilTaskDone(finite, 0.0);
        secondDone = true;
    });
    nVQSTATUS100::tStatus2 status;
    nVQTASKSVC100::tMutexWrapper* wrapper = nVQTASKSVC100::tTaskSyncManager::getInstance().getTaskMutex(
        static_cast<nVQTASKSVC100::tTask*>(finite), status);
    ASSERT_NE(wrapper, nullptr);
    while (wrapper->lockCount.load() < 2 && !secondDone) std::this_thread::yield();
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(vqsimTaskWaiters(finite), 1);

    bool32 done = 7;
    EXPECT_EQ(OrvelIsTaskDone(finite, &done), 0);
    EXPECT_EQ(done, 0u);
    ASSERT_EQ(vqsimTaskStepClock(finite, 1.0), 0);  // the samples are in: the wait ends
    waiter.join();
    queued.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);  // ran after the task was done
    nVQTASKSVC100::tTaskSyncManager::getInstance().releaseTaskMutex(wrapper);
    EXPECT_EQ(OrvelClearTask(finite), 0);
}

// Stop, abort and clear take no lock: each ends a wait that holds it.
TEST_F(TaskFunctions, StopAbortAndClearAreNotBlockedByAWaitHoldingTheLock) {
    struct tCase {
        const char* what;
        std::function<int32(TaskHandle)> request;
        int32 waitResult;
    };
    const tCase cases[] = {
        {"stop", [](TaskHandle t) { return OrvelStopTask(t); }, 0},
        {"abort", [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Abort); }, kVQFrameErrorTaskAborted},
        {"clear", [](TaskHandle t) { return OrvelClearTask(t); }, kVQFrameErrorInvalidTask},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle task = startable("waited on");
        ASSERT_EQ(OrvelStartTask(task), 0);
        int32 waited = 1;
        std::thread waiter([&] { waited = OrvelWaitUntilTaskDone(task, Orvel_Val_WaitInfinitely); });
        while (vqsimTaskWaiters(task) != 1) std::this_thread::yield();
        EXPECT_EQ(c.request(task), 0);
        waiter.join();
        EXPECT_EQ(waited, c.waitResult);
        if (vqsimTaskState(task) >= 0) {
            EXPECT_EQ(OrvelClearTask(task), 0);
        }
    }
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);
}

// Threads that each work on their own tasks (sets and gets on one, gets and
// reads on a running one) while another thread creates and clears tasks,
// named and not, and steps the clocks: every call succeeds and sees its own
// task's values, and the registry ends as it began.
TEST(TaskThreads, CallsOnTheirOwnTasksRunBesideCreateAndClear) {
    const int kThreads = 4, kRounds = 400;
    const int32 liveBefore = vqsimLiveTaskCount();
    std::vector<TaskHandle> running(kThreads, nullptr), idle(kThreads, nullptr);
    // A running task each on a channel of its own (ai<t / 2> of Dev1 or Dev2):
    // the two devices' one analog-input timing engine each clocks one of them,
    // the others read on demand.
    const char* const physical[kThreads] = {"Dev1/ai0", "Dev2/ai0", "Dev1/ai1", "Dev2/ai1"};
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(OrvelCreateTask("", &running[t]), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(running[t], physical[t], "", Orvel_Val_Cfg_Default, -5.0, 5.0,
                                           Orvel_Val_Volts, nullptr),
                  0);
        ASSERT_EQ(OrvelCreateTask("", &idle[t]), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(idle[t], "Dev1/ai2", "", Orvel_Val_Cfg_Default, -5.0, 5.0,
                                           Orvel_Val_Volts, nullptr),
                  0);
        ASSERT_EQ(vqsimTaskSetTiming(running[t], t < 2 ? VQSIM_TIMING_CONTINUOUS : VQSIM_TIMING_ON_DEMAND, 1000.0, 0),
                  0);
        ASSERT_EQ(vqsimTaskManualClock(running[t], 1), 0);
        ASSERT_EQ(OrvelStartTask(running[t]), 0);
    }
    std::atomic<int> failures{0}, working{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            uInt64 sample = 0;
            for (int i = 0; i < kRounds; ++i) {
                const float64 wanted = 1.0 + 0.25 * ((t + i) % 8);
                float64 got = 0, max = 0;
                if (OrvelSetAIMax(idle[t], "", wanted) != 0 || OrvelGetAIMax(idle[t], "", &got) != 0 ||
                    got != wanted || OrvelGetAIMax(running[t], "", &max) != 0 || max != 5.0)
                    ++failures;
                float64 data[2] = {0, 0};
                int32 read = -1;
                const int32 code =
                    OrvelReadAnalogF64(running[t], 2, 0.0, Orvel_Val_GroupByChannel, data, 2, &read, nullptr);
                if (code == 0) {
                    if (read != 2 || data[0] != vqsimAnalogSample(-5.0, 5.0, uInt32(t / 2), sample) ||
                        data[1] != vqsimAnalogSample(-5.0, 5.0, uInt32(t / 2), sample + 1))
                        ++failures;
                    sample += 2;
                } else if (code != -200495) {
                    ++failures;  // a timeout (nothing acquired yet) is the only other outcome
                } else if (read > 0) {
                    sample += uInt64(read);
                }
            }
            --working;
        });
    }
    int made = 0;
    while (working > 0) {
        TaskHandle other = nullptr;
        const std::string name = "beside " + std::to_string(made % 5);
        if (OrvelCreateTask(made % 2 ? name.c_str() : "", &other) != 0 || OrvelClearTask(other) != 0) ++failures;
        ++made;
        for (TaskHandle task : running) vqsimTaskStepClock(task, 0.002);
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(OrvelClearTask(running[t]), 0);
        EXPECT_EQ(OrvelClearTask(idle[t]), 0);
    }
    EXPECT_EQ(vqsimLiveTaskCount(), liveBefore);
}
