// Watchdog tasks inside the library: the abort's release message goes to the
// window of the thread that owns the task's synchronous callbacks, and the
// refusals of the expiration-state functions carry the argument position and
// their raise sites.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <thread>
#include <vector>

#include "callback_window.h"
#include "eventRegistries.h"
#include "last_error.h"
#include "libraryState.h"
#include "main.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

void* const kCallback = reinterpret_cast<void*>(0xCA11);

// How many release messages for task the window's queue held (all are dispatched).
int releaseMessagesFor(HWND window, void* task) {
    int count = 0;
    for (const tQueued& queued : pump(window))
        count += queued.message == kReleaseClearedTaskMessage && queued.wParam == reinterpret_cast<WPARAM>(task);
    return count;
}

class WatchdogUnit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateWatchdogTimerTaskEx("Dev1", "unit watchdog", &task_, 1.0), 0);
    }
    void TearDown() override {
        eraseSyncCallbackRecord(task_);
        if (vqsimTaskState(task_) >= 0) OrvelClearTask(task_);
        releaseClearedTask(task_);
        mkMain(5);
        mkMain(3);
    }
    TaskHandle task_ = nullptr;
};

}  // namespace

TEST_F(WatchdogUnit, TheAbortFromAnotherThreadReleasesOnTheOwnersWindow) {
    HANDLE registered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE aborted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    int atOwner = -1;
    bool markedBeforePump = false, markedAfterPump = true;
    std::thread owner([&] {
        HWND window = makeCallbackWindow();
        addSyncCallback(task_, 12521, kCallback);
        SetEvent(registered);
        WaitForSingleObject(aborted, INFINITE);
        markedBeforePump = isTaskCleared(task_);
        atOwner = releaseMessagesFor(window, task_);
        markedAfterPump = isTaskCleared(task_);
        eraseSyncCallbackRecord(task_);
        destroyThreadCallbackWindow();
    });
    WaitForSingleObject(registered, INFINITE);
    HWND mine = makeCallbackWindow();  // the calling thread has a window of its own too

    // Task control refuses the foreign thread; the watchdog abort goes through.
    EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Abort), -200979);
    EXPECT_FALSE(isTaskCleared(task_));
    EXPECT_EQ(OrvelControlWatchdogTask(task_, Orvel_Val_Task_Abort), 0);
    EXPECT_TRUE(isTaskCleared(task_));
    EXPECT_EQ(releaseMessagesFor(mine, task_), 0);  // nothing came to the calling thread
    SetEvent(aborted);
    owner.join();
    EXPECT_TRUE(markedBeforePump);
    EXPECT_EQ(atOwner, 1);
    EXPECT_FALSE(markedAfterPump);  // the owner's loop let the task's events through again
    destroyThreadCallbackWindow();
    CloseHandle(registered);
    CloseHandle(aborted);
}

TEST_F(WatchdogUnit, WithoutSynchronousCallbacksTheAbortPostsNothingAndTheStartReleases) {
    HWND mine = makeCallbackWindow();
    EXPECT_EQ(OrvelControlWatchdogTask(task_, Orvel_Val_Task_Abort), 0);
    EXPECT_TRUE(isTaskCleared(task_));
    EXPECT_EQ(releaseMessagesFor(mine, task_), 0);
    EXPECT_EQ(OrvelStartTask(task_), 0);
    EXPECT_FALSE(isTaskCleared(task_));
    destroyThreadCallbackWindow();
}

TEST_F(WatchdogUnit, NullArgumentsReportTheHighestPositionAtTheirRaiseSite) {
    const float64 values[] = {1.0};
    const int32 states[] = {Orvel_Val_Low};
    struct tCase {
        const char* what;
        std::function<int32()> run;
        int32 position;
        uInt32 line;
    };
    const std::vector<tCase> cases = {
        {"AO channels", [&] { return OrvelCfgWatchdogAOExpirStates(task_, nullptr, values, states, 1); }, 2, 746},
        {"AO states", [&] { return OrvelCfgWatchdogAOExpirStates(task_, "Dev1/ao0", nullptr, states, 1); }, 3, 746},
        {"AO states and types",
         [&] { return OrvelCfgWatchdogAOExpirStates(task_, "Dev1/ao0", nullptr, nullptr, 1); }, 4, 746},
        {"AO all", [&] { return OrvelCfgWatchdogAOExpirStates(task_, nullptr, nullptr, nullptr, 1); }, 4, 746},
        {"CO channels and states", [&] { return OrvelCfgWatchdogCOExpirStates(task_, nullptr, nullptr, 1); }, 3, 831},
        {"DO channels", [&] { return OrvelCfgWatchdogDOExpirStates(task_, nullptr, states, 1); }, 2, 910},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), -200230);
        tLastErrorRecord* record = lastErrorRecord();
        ASSERT_NE(record, nullptr);
        int32 position = 0;
        EXPECT_TRUE(nVQTEST::reportItem(record->status, 101, position));
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(nVQTEST::sourceOf(record->status), "ctask");
        EXPECT_EQ(nVQTEST::lineOf(record->status), c.line);
        EXPECT_EQ(lastErrorTaskName(), L"unit watchdog");
    }
    const struct {
        std::function<int32()> run;
        uInt32 line;
    } counts[] = {
        {[&] { return OrvelCfgWatchdogAOExpirStates(task_, "Dev1/ao0:1", values, states, 1); }, 760},
        {[&] { return OrvelCfgWatchdogCOExpirStates(task_, "Dev1/ctr0:1", states, 1); }, 845},
        {[&] { return OrvelCfgWatchdogDOExpirStates(task_, "", states, 1); }, 924},
    };
    for (const auto& c : counts) {
        EXPECT_EQ(c.run(), -200672);
        EXPECT_EQ(nVQTEST::lineOf(lastErrorRecord()->status), c.line);
    }
}
