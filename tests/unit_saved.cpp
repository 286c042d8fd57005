// The failures of the saved-configuration, text-form and TEDS functions as
// the thread's last-error record holds them: the refused NULL arguments with
// their positions, the INI buffer that is too small, and the names recorded.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config_store.h"
#include "journal.h"
#include "last_error.h"
#include "main.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

// The library started as its DLL would be, and stopped again.
class SavedRulings : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so no case calls the API after a
    // failed start. TearDown still runs then.
    void SetUp() override { ASSERT_EQ(mkMain(2), 0); }
    void TearDown() override {
        mkMain(5);
        mkMain(3);
    }
};

// Returns 0xFFFFFFFF when there is no record or reportItem stores nothing, so a missing item
// cannot pass for one of the small positions or sizes compared with it.
uInt32 itemOf(uInt32 key) {
    nVQCBIND100::tLastErrorRecord* record = lastErrorRecord();
    uInt32 value = 0xFFFFFFFF;
    if (record) nVQTEST::reportItem<uInt32>(record->status, key, value);
    return value;
}

TEST_F(SavedRulings, NullArgumentsOfTheINIFunctionsAndTheTEDSImageAreRefusedWithTheirPosition) {
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("ini rulings", &task), 0);
    wchar_t buffer[64];
    // A recognisable non-null value: if a refused call stored even a null handle here, the
    // comparison after the loop would show it.
    TaskHandle out = reinterpret_cast<TaskHandle>(1);
    // The row "first of several" passes three NULLs and expects position 1, which fixes the order
    // of the checks: the lowest position is reported.
    struct {
        const char* what;
        std::function<int32()> call;
        uInt32 position;
    } cases[] = {
        {"INI text", [&] { return OrvelCreateTaskFromINI(nullptr, L"", &out); }, 1},
        {"INI name", [&] { return OrvelCreateTaskFromINI(L"[Task]\nName=a\n", nullptr, &out); }, 2},
        {"INI handle pointer", [&] { return OrvelCreateTaskFromINI(L"[Task]\nName=a\n", L"", nullptr); }, 3},
        {"first of several", [&] { return OrvelCreateTaskFromINI(nullptr, nullptr, nullptr); }, 1},
        {"save-as name", [&] { return OrvelGetTaskAsINI(nullptr, &task, buffer, 64); }, 1},
        {"task pointer", [&] { return OrvelGetTaskAsINI(L"", nullptr, buffer, 64); }, 2},
        {"TEDS image", [&] { return OrvelWriteToTEDSFromArray("Dev2/ai0", nullptr, 4, Orvel_Val_DoNotWrite); }, 2},
    };
    vqsimJournalEnable(1);
    for (const auto& c : cases) {
        // Emptied for each case, so the operations examined below belong to this call alone.
        vqsimJournalClear();
        EXPECT_EQ(c.call(), -200230) << c.what;
        EXPECT_EQ(itemOf(101), c.position) << c.what;
        EXPECT_EQ(nVQTEST::sourceOf(lastErrorRecord()->status), "ctask") << c.what;
        for (const std::string& operation : frameworkJournal())  // refused before the framework acts
            EXPECT_NE(operation.rfind("MAPI", 0), 0u) << c.what << ": " << operation;
        // Empty even for the save-as case, which hands over a valid task: the refusal comes before
        // any task name is recorded.
        EXPECT_EQ(lastErrorTaskName(), L"") << c.what;
    }
    vqsimJournalEnable(0);
    EXPECT_EQ(out, reinterpret_cast<TaskHandle>(1));  // untouched
    EXPECT_EQ(OrvelClearTask(task), 0);
}

TEST_F(SavedRulings, TooSmallINIBufferReportsTheSizeNeededAndTheSizeGiven) {
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("ini size", &task), 0);
    // With a NULL buffer and size 0 the call returns the size it needs instead of failing.
    const int32 needed = OrvelGetTaskAsINI(L"", &task, nullptr, 0);
    // Keeps needed - 1 at 2 or more, so the next call is refused for a buffer that is too small
    // and not for one of size 0.
    ASSERT_GT(needed, 2);
    wchar_t buffer[512];
    EXPECT_EQ(OrvelGetTaskAsINI(L"", &task, buffer, uInt32(needed - 1)), -200228);
    int32 neededItem = 0;
    // The two sizes are read with different types: the needed one under key 99 as int32, the given
    // one under key 12 as uInt32 through itemOf.
    ASSERT_TRUE(nVQTEST::reportItem<int32>(lastErrorRecord()->status, 99, neededItem));
    EXPECT_EQ(neededItem, needed);
    EXPECT_EQ(itemOf(12), uInt32(needed - 1));
    EXPECT_EQ(nVQTEST::lineOf(lastErrorRecord()->status), 254u);
    EXPECT_EQ(OrvelClearTask(task), 0);
}

TEST_F(SavedRulings, FailuresRecordTheTaskNameTheGivenNameOrNone) {
    tTestConfigStore store;
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("recorded task", &task), 0);
    struct {
        const char* what;
        std::function<int32()> call;
        // Compared exactly: the blanks around " never saved " must survive, and L"" stands for
        // calls that record no name.
        const wchar_t* name;
    } cases[] = {
        {"delete a task", [] { return OrvelDeleteSavedTask(" never saved "); }, L" never saved "},
        {"save a channel", [&] { return OrvelSaveGlobalChan(task, "nothing", "", "", 0); }, L"recorded task"},
        {"save to text", [&] { return OrvelInternalSaveTaskToString(task, "", 9, nullptr, 0); }, L"recorded task"},
        {"delete a channel", [] { return OrvelDeleteSavedGlobalChan("never saved"); }, L""},
        {"save a scale", [] { return OrvelSaveScale("never saved", "", "", 0); }, L""},
        {"configure TEDS", [] { return OrvelConfigureTEDS("Dev1/ai0", "x.ted"); }, L""},
    };
    for (const auto& c : cases) {
        // Any error will do here, since the subject is the recorded name and not the code.
        EXPECT_LT(c.call(), 0) << c.what;
        EXPECT_EQ(lastErrorTaskName(), c.name) << c.what;
    }
    EXPECT_EQ(OrvelClearTask(task), 0);
}

}  // namespace
