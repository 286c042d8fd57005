// The event registries and how task control uses them: marks, callback
// records and their owner thread, the callback window, the release message,
// the order of mark, framework call and release, and the last-error records
// of the task functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "callback_window.h"
#include "eventRegistries.h"
#include "frame.h"
#include "last_error.h"
#include "libraryState.h"
#include "main.h"
#include "tTlsManager.h"
#include "vqcbind.h"
#include "journal.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

void* key(uintptr_t value) { return reinterpret_cast<void*>(value); }

void* const kCallback = key(0xCA11);

class Tasks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("unit task", &task_), 0);
        ASSERT_EQ(vqsimTaskAddChannel(task_, "Dev1/ai0"), 0);
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
        ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_CONTINUOUS, 100.0, 0), 0);
    }
    void TearDown() override {
        vqsimSetControlHook(nullptr, nullptr);
        vqsimClearInjections();
        if (vqsimTaskState(task_) >= 0) OrvelClearTask(task_);
        mkMain(5);
        mkMain(3);
    }
    static tLastErrorRecord* lastError() { return lastErrorRecord(); }
    static std::wstring lastTaskName() { return lastErrorTaskName(); }
    TaskHandle task_ = nullptr;
};

}  // namespace

// ---- The registries ----

TEST_F(Tasks, MarkingTwiceAndReleasingOnceLeavesTheTaskUnmarked) {
    void* t = key(0x1000);
    EXPECT_FALSE(isTaskCleared(t));
    markTaskCleared(t);
    markTaskCleared(t);
    EXPECT_TRUE(isTaskCleared(t));
    EXPECT_FALSE(isTaskCleared(key(0x1001)));
    releaseClearedTask(t);
    EXPECT_FALSE(isTaskCleared(t));
    releaseClearedTask(t);  // not marked: nothing happens

    markTaskCleared(nullptr);  // a NULL task is never marked
    EXPECT_FALSE(isTaskCleared(nullptr));
}

TEST_F(Tasks, SynchronousCallbacksBelongToTheThreadThatRegisteredThem) {
    void* t = key(0x2000);
    auto ownerOnAnotherThread = [t] {
        int32 owner = 9;
        std::thread([&] { owner = syncCallbackOwner(t); }).join();
        return owner;
    };
    EXPECT_EQ(syncCallbackOwner(t), 0);
    EXPECT_EQ(ownerOnAnotherThread(), 0);
    EXPECT_EQ(getCallbackThread(t), 0u);

    uInt32 registering = 0;
    int32 ownerThere = 9;
    std::thread([&] {
        registering = GetCurrentThreadId();
        addSyncCallback(t, 12521, kCallback);
        ownerThere = syncCallbackOwner(t);
    }).join();
    EXPECT_EQ(ownerThere, 1);
    EXPECT_EQ(getCallbackThread(t), registering);
    EXPECT_EQ(syncCallbackOwner(t), -1);
    EXPECT_EQ(ownerOnAnotherThread(), -1);
    EXPECT_TRUE(threadHasCallbacks(registering));
    EXPECT_FALSE(threadHasCallbacks(GetCurrentThreadId()));
    EXPECT_EQ(syncCallbackOwner(nullptr), 0);

    // A later registration from another thread fills a slot; the owner stays.
    addSyncCallback(t, 12580, kCallback);
    EXPECT_EQ(getCallbackThread(t), registering);
    eraseSyncCallbackRecord(t);
    EXPECT_EQ(syncCallbackOwner(t), 0);
    EXPECT_FALSE(threadHasCallbacks(registering));
}

TEST_F(Tasks, RecordEndsWithItsLastEventAlsoForIdentifiersOutsideTheSlots) {
    void* t = key(0x3000);
    addSyncCallback(t, 12521, kCallback);
    addSyncCallback(t, 12494, kCallback);
    removeSyncCallback(t, 12521);
    EXPECT_EQ(syncCallbackOwner(t), 1);
    removeSyncCallback(t, 12491);  // selects no slot: the other slot keeps the record
    EXPECT_EQ(syncCallbackOwner(t), 1);
    removeSyncCallback(t, 12494);
    EXPECT_EQ(syncCallbackOwner(t), 0);

    // A start-trigger signal has no slot: it is tracked all the same, so the
    // removal of another event keeps the record; its own removal ends it.
    addSyncCallback(t, 12491, kCallback);
    EXPECT_EQ(syncCallbackOwner(t), 1);
    EXPECT_EQ(getCallbackThread(t), GetCurrentThreadId());
    addSyncCallback(t, 12580, kCallback);
    removeSyncCallback(t, 12580);
    EXPECT_EQ(syncCallbackOwner(t), 1);
    removeSyncCallback(t, 12491);
    EXPECT_EQ(syncCallbackOwner(t), 0);
}

TEST_F(Tasks, LastRemovalOnAThreadDestroysThatThreadsCallbackWindowOnly) {
    HWND window = makeCallbackWindow();
    void* first = key(0x4000);
    void* second = key(0x4001);
    addSyncCallback(first, 12521, kCallback);
    addSyncCallback(second, 12580, kCallback);
    removeSyncCallback(first, 12521);
    EXPECT_TRUE(IsWindow(window));  // the thread still owns the second record
    EXPECT_EQ(threadCallbackWindow(), window);
    removeSyncCallback(second, 12580);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(threadCallbackWindow(), nullptr);

    // Removing another thread's record here leaves that thread's window alone.
    void* foreign = key(0x4002);
    HANDLE registered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE removed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND foreignWindow = nullptr;
    bool keptThere = false;
    std::thread owner([&] {
        foreignWindow = makeCallbackWindow();
        addSyncCallback(foreign, 12521, kCallback);
        SetEvent(registered);
        WaitForSingleObject(removed, INFINITE);
        keptThere = IsWindow(foreignWindow) && threadCallbackWindow() == foreignWindow;
        destroyThreadCallbackWindow();
    });
    WaitForSingleObject(registered, INFINITE);
    removeSyncCallback(foreign, 12521);
    EXPECT_EQ(syncCallbackOwner(foreign), 0);
    SetEvent(removed);
    owner.join();
    EXPECT_TRUE(keptThere);
    CloseHandle(registered);
    CloseHandle(removed);
}

TEST_F(Tasks, ReleaseMessageGoesOnlyToTheCallingThreadsWindowForATaskWithARecord) {
    void* t = key(0x5000);
    EXPECT_FALSE(postReleaseClearedTask(t));  // no record, no window
    addSyncCallback(t, 12521, kCallback);
    // No window: nothing is posted (a NULL window would make it a thread
    // message), and the mark is released at once instead.
    markTaskCleared(t);
    EXPECT_FALSE(postReleaseClearedTask(t));
    EXPECT_FALSE(isTaskCleared(t));
    MSG stray;
    EXPECT_FALSE(PeekMessageA(&stray, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));

    HWND window = makeCallbackWindow();
    EXPECT_FALSE(postReleaseClearedTask(nullptr));
    EXPECT_TRUE(pump(window).empty());
    markTaskCleared(t);
    EXPECT_TRUE(postReleaseClearedTask(t));
    std::vector<tQueued> seen = pump(window);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, 0xB08u);
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(t));
    EXPECT_EQ(seen[0].lParam, 0);
    EXPECT_FALSE(isTaskCleared(t));  // the window procedure released the mark

    eraseSyncCallbackRecord(t);
    EXPECT_FALSE(postReleaseClearedTask(t));
    EXPECT_TRUE(IsWindow(window));  // erasing a record never touches the window
}

// A window's release messages arrive in the order they were posted: those
// posted for an address before a new task was made there are the earlier
// task's, and release nothing; those posted later release the new task. Each
// window keeps its own count.
TEST_F(Tasks, ReleaseMessagesPostedBeforeANewTaskAtTheAddressReleaseNothingOfIt) {
    void* t = key(0x6000);
    const uintptr_t first = 0x100, second = 0x200;
    tClearedTaskSet& set = clearedTasks();
    ASSERT_TRUE(set.notePosted(first, tTaskKey(uintptr_t(t))));
    ASSERT_TRUE(set.notePosted(first, tTaskKey(uintptr_t(t))));
    ASSERT_TRUE(set.notePosted(second, tTaskKey(uintptr_t(t))));
    forgetReleaseMessagesOf(t);  // a new task at the address
    ASSERT_TRUE(set.notePosted(first, tTaskKey(uintptr_t(t))));
    markTaskCleared(t);
    struct tArrival {
        uintptr_t window;
        bool markedAfter;
    };
    const tArrival arrivals[] = {
        {second, true},  // the earlier task's
        {first, true},   // the earlier task's
        {first, true},   // the earlier task's
        {first, false},  // the new task's
    };
    for (const tArrival& a : arrivals) {
        releaseClearedTaskByMessage(key(a.window), t);
        EXPECT_EQ(isTaskCleared(t), a.markedAfter);
    }
    // Nothing is left noted: a message no one noted releases as before.
    markTaskCleared(t);
    releaseClearedTaskByMessage(key(first), t);
    EXPECT_FALSE(isTaskCleared(t));
}

// ---- Task control and the registries ----

namespace {

struct tHookSeen {
    std::string operation;
    int32 action;
    bool marked;
};

struct tHookLog {
    void* task;
    std::vector<tHookSeen> seen;
};

void noteMark(const char* operation, void* task, int32 action, void* context) {
    auto* log = static_cast<tHookLog*>(context);
    if (task == log->task) log->seen.push_back({operation, action, isTaskCleared(task)});
}

}  // namespace

// Without synchronous callbacks a stop, unreserve or abort leaves the task
// marked until the next start, which releases the mark before the framework
// starts the task; verify, commit and reserve never touch it.
TEST_F(Tasks, EndingRequestsMarkBeforeTheFrameworkActsAndStartReleasesTheMark) {
    struct tStep {
        int32 action;
        bool markedInside;
        bool markedAfter;
        std::vector<std::string> journal;
    };
    const std::vector<std::string> control = {"MAPIControl130"};
    const std::vector<std::string> abort = {"getTaskMutex", "MAPIAbort"};
    // Stop and unreserve, like abort, find the task before they mark it.
    const std::vector<std::string> checkedControl = {"getTaskMutex", "MAPIControl130"};
    const tStep steps[] = {
        {Orvel_Val_Task_Start, false, false, control},
        {Orvel_Val_Task_Stop, true, true, checkedControl},
        {Orvel_Val_Task_Verify, true, true, control},
        {Orvel_Val_Task_Start, false, false, control},
        {Orvel_Val_Task_Abort, true, true, abort},
        {Orvel_Val_Task_Commit, true, true, control},
        {Orvel_Val_Task_Reserve, true, true, control},
        {Orvel_Val_Task_Unreserve, true, true, checkedControl},
        {Orvel_Val_Task_Start, false, false, control},
    };
    tHookLog log{task_, {}};
    vqsimSetControlHook(noteMark, &log);
    vqsimJournalEnable(1);
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.action);
        log.seen.clear();
        vqsimJournalClear();
        EXPECT_EQ(OrvelTaskControl(task_, step.action), 0);
        ASSERT_EQ(log.seen.size(), 1u);
        EXPECT_EQ(log.seen[0].action, step.action);
        EXPECT_EQ(log.seen[0].marked, step.markedInside);
        EXPECT_EQ(isTaskCleared(task_), step.markedAfter);
        EXPECT_EQ(frameworkJournal(), step.journal);
    }

    // A clear marks before the framework destroys the task; with no release
    // message to come, the mark of the destroyed task is then dropped.
    log.seen.clear();
    EXPECT_EQ(OrvelClearTask(task_), 0);
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].operation, "MAPIDestroyTask");
    EXPECT_TRUE(log.seen[0].marked);
    EXPECT_FALSE(isTaskCleared(task_));
}

// A mark that cannot be stored fails the request with -50352 before the
// framework acts: the framework never stops, aborts or destroys the task
// unmarked, whichever allocation fails.
TEST_F(Tasks, AnEndingRequestWhoseMarkCannotBeStoredFailsBeforeTheFrameworkActs) {
    tHookLog log{task_, {}};
    vqsimSetControlHook(noteMark, &log);
    const int32 actions[] = {Orvel_Val_Task_Stop, Orvel_Val_Task_Unreserve, Orvel_Val_Task_Abort};
    int32 refused = 0;
    for (int32 action : actions) {
        for (int64 n = 1; n <= 40; ++n) {
            SCOPED_TRACE(testing::Message() << "action " << action << ", allocation " << n);
            ASSERT_EQ(OrvelStartTask(task_), 0);
            releaseClearedTask(task_);  // the start leaves no mark of its own
            log.seen.clear();
            vqsimFailAllocation(n);
            const int32 code = OrvelTaskControl(task_, action);
            vqsimFailAllocation(0);
            for (const tHookSeen& seen : log.seen) {
                if (seen.action == action) {
                    EXPECT_TRUE(seen.marked);  // never unmarked
                }
            }
            if (code == OrvelErrorOutOfMemory && log.seen.empty()) ++refused;
            OrvelStopTask(task_);
        }
    }
    EXPECT_GT(refused, 0);
}

// With synchronous callbacks the mark stays until the owning thread
// dispatches the release message, which is queued behind the events posted
// before the stop; a restart before that does not release it.
TEST_F(Tasks, WithSynchronousCallbacksTheReleaseMessageUnmarksBehindQueuedEvents) {
    HWND window = makeCallbackWindow();
    addSyncCallback(task_, 12521, kCallback);
    tHookLog log{task_, {}};
    vqsimSetControlHook(noteMark, &log);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    const UINT kQueuedEvent = WM_APP + 1;
    ASSERT_TRUE(PostMessageA(window, kQueuedEvent, 0, 0));
    ASSERT_EQ(OrvelStopTask(task_), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(log.seen.size(), 3u);
    EXPECT_FALSE(log.seen[0].marked);
    EXPECT_TRUE(log.seen[1].marked);  // stop
    EXPECT_TRUE(log.seen[2].marked);  // the restart left the mark to the message
    EXPECT_TRUE(isTaskCleared(task_));

    std::vector<bool> markedBefore;
    std::vector<tQueued> seen = pump(window, task_, &markedBefore);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, kQueuedEvent);
    EXPECT_TRUE(markedBefore[0]);  // an event queued before the stop is dropped
    EXPECT_EQ(seen[1].message, 0xB08u);
    EXPECT_EQ(seen[1].wParam, reinterpret_cast<WPARAM>(task_));
    EXPECT_FALSE(isTaskCleared(task_));

    // A clear erases the record, posts the release and keeps the window.
    EXPECT_EQ(OrvelClearTask(task_), 0);
    EXPECT_EQ(syncCallbackOwner(task_), 0);
    EXPECT_TRUE(isTaskCleared(task_));  // until the message is dispatched
    EXPECT_TRUE(IsWindow(window));
    seen = pump(window);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, 0xB08u);
    EXPECT_FALSE(isTaskCleared(task_));
}

TEST_F(Tasks, AnotherThreadsSynchronousCallbacksRefuseEndingRequestsWithoutMarking) {
    HANDLE registered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE refused = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    int32 startThere = 1, stopThere = 1, clearThere = 1;
    bool markedAfterClear = true;
    std::thread owner([&] {
        addSyncCallback(task_, 12521, kCallback);
        startThere = OrvelStartTask(task_);
        SetEvent(registered);
        WaitForSingleObject(refused, INFINITE);
        stopThere = OrvelStopTask(task_);
        clearThere = OrvelClearTask(task_);
        markedAfterClear = isTaskCleared(task_);  // no window, no release message: dropped
    });
    WaitForSingleObject(registered, INFINITE);
    ASSERT_EQ(startThere, 0);

    vqsimJournalEnable(1);
    for (int32 action : {Orvel_Val_Task_Start, Orvel_Val_Task_Stop, Orvel_Val_Task_Unreserve, Orvel_Val_Task_Abort}) {
        SCOPED_TRACE(action);
        vqsimJournalClear();
        EXPECT_EQ(OrvelTaskControl(task_, action), -200979);
        EXPECT_FALSE(isTaskCleared(task_));
        EXPECT_EQ(frameworkJournal(), std::vector<std::string>{"getTaskName"});  // only the recording of the failure
        EXPECT_EQ(lastError()->status.getCode(), -200979);
        EXPECT_STREQ(lastError()->status.impl->getSourceFile(), "ctask");
        EXPECT_EQ(lastError()->status.impl->getLine(), 394u);
        EXPECT_EQ(lastTaskName(), L"unit task");
    }
    EXPECT_EQ(OrvelStopTask(task_), -200979);
    EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_RUNNING);
    // Verify, commit and reserve never test ownership (the framework refuses them while running).
    for (int32 action : {Orvel_Val_Task_Verify, Orvel_Val_Task_Commit, Orvel_Val_Task_Reserve})
        EXPECT_EQ(OrvelTaskControl(task_, action), kVQFrameErrorIllegalStateChange);

    vqsimJournalClear();
    EXPECT_EQ(OrvelClearTask(task_), -200979);
    EXPECT_TRUE(frameworkJournal().empty());
    EXPECT_EQ(lastError()->status.impl->getLine(), 330u);
    EXPECT_EQ(lastTaskName(), L"");
    EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_RUNNING);
    EXPECT_EQ(syncCallbackOwner(task_), -1);  // record kept
    EXPECT_FALSE(isTaskCleared(task_));

    SetEvent(refused);
    owner.join();
    EXPECT_EQ(stopThere, 0);
    EXPECT_EQ(clearThere, 0);
    EXPECT_FALSE(markedAfterClear);
    EXPECT_EQ(syncCallbackOwner(task_), 0);
    CloseHandle(registered);
    CloseHandle(refused);
}

TEST_F(Tasks, FailuresAreRecordedWithTheGivenNameOrTheTasksName) {
    ASSERT_EQ(OrvelStartTask(task_), 0);
    TaskHandle created = key(1);
    bool32* noOutput = nullptr;
    struct tCase {
        const char* what;
        int32 (*call)(TaskHandle task, TaskHandle* created, bool32* noOutput);
        int32 code;
        const wchar_t* name;
    };
    const tCase cases[] = {
        {"create, name in use after filtering",
         [](TaskHandle, TaskHandle* out, bool32*) { return OrvelCreateTask("  unit task ", out); },
         kVQFrameErrorNameInUse, L"  unit task "},
        {"load of no saved task", [](TaskHandle, TaskHandle* out, bool32*) { return OrvelLoadTask("missing", out); },
         kVQFrameErrorSavedItemNotFound, L"missing"},
        {"unknown action", [](TaskHandle t, TaskHandle*, bool32*) { return OrvelTaskControl(t, 99); },
         kVQFrameErrorInvalidControlAction, L"unit task"},
        {"wait that times out", [](TaskHandle t, TaskHandle*, bool32*) { return OrvelWaitUntilTaskDone(t, 0.0); },
         kVQFrameErrorTimeout, L"unit task"},
        {"NULL done pointer", [](TaskHandle t, TaskHandle*, bool32* none) { return OrvelIsTaskDone(t, none); },
         -200604, L"unit task"},
        {"channels added while running",
         [](TaskHandle t, TaskHandle*, bool32*) { return OrvelAddGlobalChansToTask(t, "Temperature"); },
         kVQFrameErrorIllegalStateChange, L"unit task"},
        {"clear of no task", [](TaskHandle, TaskHandle*, bool32*) { return OrvelClearTask(key(0x1234)); },
         kVQFrameErrorInvalidTask, L""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(task_, &created, noOutput), c.code);
        ASSERT_NE(lastError(), nullptr);
        EXPECT_EQ(lastError()->status.getCode(), c.code);
        EXPECT_EQ(lastTaskName(), c.name);
    }
    EXPECT_EQ(created, nullptr);  // the failed create and load left no stale handle
}

// A task destroyed without its release message may leave a mark and a record
// behind (here made by hand and destroyed past the library); a task created
// later at that address starts with neither.
TEST_F(Tasks, NewTaskAtARecycledAddressStartsWithoutMarkOrRecord) {
    TaskHandle old = nullptr;
    ASSERT_EQ(OrvelCreateTask("recycled", &old), 0);
    markTaskCleared(old);
    addSyncCallback(old, 12521, kCallback);
    tStatus2 status;
    nVQTASKSVC100::MAPIDestroyTask(static_cast<tTask*>(old), nullptr, status);
    ASSERT_EQ(status.getCode(), 0);

    std::vector<TaskHandle> made;
    bool reused = false, markedWhenMade = true;
    int32 ownerWhenMade = 9;
    for (int i = 0; i < 8 && !reused; ++i) {
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        made.push_back(task);
        if (task == old) {
            reused = true;
            markedWhenMade = isTaskCleared(task);
            ownerWhenMade = syncCallbackOwner(task);
        }
    }
    for (TaskHandle task : made) EXPECT_EQ(OrvelClearTask(task), 0);
    if (!reused) GTEST_SKIP() << "the allocator did not give the address back";
    EXPECT_FALSE(markedWhenMade);
    EXPECT_EQ(ownerWhenMade, 0);
}
