// Event registration when memory or the callback window fails: nothing is
// left half registered, and the framework is not called without an action.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "eventRegistries.h"
#include "journal.h"
#include "libraryState.h"
#include "main.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

int32 onDone(TaskHandle, int32, void*) { return 0; }

bool journalHas(const std::vector<std::string>& journal, const char* operation) {
    for (const std::string& name : journal)
        if (name == operation) return true;
    return false;
}

class EventFailures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("failing events", &task_), 0);
    }
    void TearDown() override {
        vqsimFailAllocation(0);
        OrvelClearTask(task_);
        mkMain(5);
        mkMain(3);
    }
    TaskHandle task_ = nullptr;
};

}  // namespace

TEST_F(EventFailures, EachFailedAllocationFailsCleanlyWithOutOfMemory) {
    // A first failure makes this thread's last-error record, which stays.
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, 3, 1, 0, nullptr, nullptr), -200077);
    const int64 live = vqsimLiveAllocations();
    bool succeeded = false;
    for (int64 nth = 1; nth < 20 && !succeeded; ++nth) {
        SCOPED_TRACE(nth);
        vqsimJournalClear();
        vqsimJournalEnable(1);
        vqsimFailAllocation(nth);
        const int32 result = OrvelRegisterSignalEvent(task_, Orvel_Val_StartTrigger,
                                                      Orvel_Val_SynchronousEventCallbacks, onDone, nullptr);
        vqsimFailAllocation(0);
        vqsimJournalEnable(0);
        const std::vector<std::string> journal = frameworkJournal();
        if (result == 0) {
            succeeded = true;
            EXPECT_EQ(syncCallbackOwner(task_), 1);
            ASSERT_EQ(OrvelRegisterSignalEvent(task_, Orvel_Val_StartTrigger, 0, nullptr, nullptr), 0);
            continue;
        }
        // The window that could not be kept, or memory of the registration.
        EXPECT_TRUE(result == -50352 || result == -224703) << result;
        if (!journalHas(journal, "registerSignalEvent")) {
            EXPECT_EQ(result == -224703, !threadCallbackWindow());
        }
        // Nothing is left registered: the framework refused it or it was undone.
        EXPECT_EQ(vqsimEventRegistrationCount(), 0);
        EXPECT_EQ(syncCallbackOwner(task_), 0);
        removeSyncCallback(task_, Orvel_Val_StartTrigger);  // a failed registration may keep its window
    }
    EXPECT_TRUE(succeeded);
    // The same failure again, so that the last-error record holds what it held at the start.
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task_, 3, 1, 0, nullptr, nullptr), -200077);
    EXPECT_EQ(vqsimLiveAllocations(), live);
}

TEST_F(EventFailures, ASynchronousRegistrationWithoutWindowFailsAndTheNextOneRetries) {
    unregisterEventWindowClass();  // windows of the class cannot be made
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, onDone, nullptr), -224703);
    EXPECT_FALSE(frameworkJournalHas("registerDoneStatusEvent"));
    EXPECT_EQ(syncCallbackOwner(task_), 0);
    // Direct delivery needs no window.
    EXPECT_EQ(OrvelRegisterDoneEvent(task_, 0, onDone, nullptr), 0);
    vqsimJournalEnable(0);
    ASSERT_EQ(registerEventWindowClass(), 1);
    EXPECT_EQ(OrvelRegisterDoneEvent(task_, Orvel_Val_SynchronousEventCallbacks, onDone, nullptr), 0);
    EXPECT_NE(threadCallbackWindow(), nullptr);
    EXPECT_EQ(syncCallbackOwner(task_), 1);
}
