// The export frame: capture records, the task lock, the output preset and the
// recording of failures in the thread's last-error record.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame.h"
#include "main.h"
#include "tTlsManager.h"
#include "last_error.h"
#include "libraryState.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

// A fixed site of the probe export below.
constexpr tRaiseSite kProbeSite = {"probe", 7, kErrorNullOutputPointer};

// The library's attach handling, as the entry point would run it.
class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        task_ = vqsimCreateTask("frame task", nullptr);
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        if (task_) OrvelClearTask(task_);  // its name is free again for the next test of this process
        mkMain(5);
        mkMain(3);
    }
    static tLastErrorRecord* lastError() { return lastErrorRecord(); }
    static std::wstring lastTaskName() { return lastErrorTaskName(); }
    void* task_ = nullptr;
};

void enableCapture() {
    vqsimTapClear();
    vqsimTapSetCapture(1);
}

}  // namespace

TEST_F(Frame, LockedSetterMakesExactlyItsRecords) {
    enableCapture();
    ASSERT_EQ(OrvelSetBufInputBufSize(task_, 5000), 0);
    ASSERT_EQ(vqsimTapCallCount(), 1);
    tTapCallCopy call = tapCall(0);
    EXPECT_STREQ(call.fields.functionName, "OrvelSetBufInputBufSize");
    EXPECT_EQ(call.fields.endParamsCount, 2);
    EXPECT_EQ(call.fields.endReturnsCount, 1);
    ASSERT_EQ(call.records.size(), 3u);

    struct tExpected {
        int32 kind;
        uInt32 index;
        const char* name;
        int32 code;
        uInt32 elementSize;
        std::vector<uInt8> bytes;
        int32 success;
    };
    const tExpected expected[] = {
        {VQSIM_TAP_PARAM, 0, "taskHandle", 93, 8, tapBytes(task_), 0},
        {VQSIM_TAP_PARAM, 1, "data", 1, 4, tapBytes(uInt32(5000)), 0},
        {VQSIM_TAP_FUNC_RETURN, 0, "retval", 75, 4, tapBytes(int32(0)), 1},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const vqsimTapRecord& r = call.records[i].fields;
        EXPECT_EQ(r.kind, expected[i].kind);
        EXPECT_EQ(r.index, expected[i].index);
        EXPECT_STREQ(r.name, expected[i].name);
        EXPECT_EQ(r.typeCode, expected[i].code);
        EXPECT_EQ(r.elementSize, expected[i].elementSize);
        EXPECT_EQ(call.records[i].bytes, expected[i].bytes);
        EXPECT_EQ(r.successFlag, expected[i].success);
    }
}

TEST_F(Frame, NothingIsCapturedWhenCaptureIsOffEvenOnFailure) {
    vqsimTapSetCapture(0);
    EXPECT_EQ(OrvelSetBufInputBufSize(task_, 10), 0);
    EXPECT_LT(OrvelSetBufOutputBufSize(reinterpret_cast<TaskHandle>(0x1234), 10), 0);
    EXPECT_EQ(vqsimTapCallCount(), 0);
}

TEST_F(Frame, InvalidTaskSkipsTheFrameworkAndIsRecorded) {
    enableCapture();
    vqsimJournalEnable(1);
    TaskHandle bogus = reinterpret_cast<TaskHandle>(0x1234);
    int32 code = OrvelSetBufOutputBufSize(bogus, 10);
    EXPECT_EQ(code, kVQFrameErrorInvalidTask);
    // The body's framework call returned at once: journalled, nothing changed.
    tTapCallCopy call = tapCall(0);
    ASSERT_EQ(call.records.size(), 3u);
    EXPECT_EQ(call.records[2].fields.successFlag, 0);
    EXPECT_EQ(call.records[2].bytes, tapBytes(code));
    tLastErrorRecord* record = lastError();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->status.getCode(), code);
    EXPECT_EQ(lastTaskName(), L"");
}

TEST_F(Frame, FailureIsRecordedWithTheTaskNameAndOnlyFailuresReplaceIt) {
    vqsimInjectStatus("set186C", -200077);
    EXPECT_EQ(OrvelSetBufInputBufSize(task_, 10), -200077);
    EXPECT_EQ(lastError()->status.getCode(), -200077);
    EXPECT_EQ(lastTaskName(), L"frame task");

    // A success and a warning leave the record as it was.
    EXPECT_EQ(OrvelSetBufInputBufSize(task_, 10), 0);
    vqsimInjectStatus("set186C", 200010);
    EXPECT_EQ(OrvelSetBufInputBufSize(task_, 10), 200010);
    EXPECT_EQ(lastError()->status.getCode(), -200077);

    // A failure that names neither a task nor a name records an empty name;
    // a given name is recorded as given.
    exportFrame("probe", tFrameSite::none(), [](tCapture&) {},
                [](tCall& call) { raise(call.status, -1, "probe", 1); });
    EXPECT_EQ(lastError()->status.getCode(), -1);
    EXPECT_EQ(lastTaskName(), L"");
    exportFrame("probe", tFrameSite::named("caf\xE9 task"), [](tCapture&) {},
                [](tCall& call) { raise(call.status, -2, "probe", 2); });
    EXPECT_EQ(lastError()->status.getCode(), -2);
    EXPECT_EQ(lastTaskName(), L"caf\u00E9 task");
    ASSERT_NE(lastError()->status.impl, nullptr);
    EXPECT_STREQ(lastError()->status.impl->getSourceFile(), "probe");
}

TEST_F(Frame, ThreadWithoutFailuresGetsNoRecord) {
    EXPECT_EQ(OrvelSetBufInputBufSize(task_, 10), 0);
    EXPECT_EQ(tlsManager().lastErrorRecordCount(), 0u);
}

TEST_F(Frame, NullRequiredOutputIsRefusedAndPresetOtherwise) {
    enableCapture();
    auto getter = [&](uInt32* data) {
        return exportFrame(
            "probeGetter", tFrameSite::locked(task_),
            [&](tCapture& capture) {
                capture.paramTask(task_);
                capture.paramPointer("data", data, kTapUInt32Pointer);
            },
            [&](tCall& call) {
                if (!presetOutput(call, data, 0u, kProbeSite)) return;
                raise(call.status, -200077, "probe", 8);  // the body fails after the preset
            },
            [&](tCapture& capture, tCall&) { capture.returnValue("*data", data, kTapUInt32Value); });
    };
    EXPECT_EQ(getter(nullptr), -200604);
    uInt32 value = 77;
    EXPECT_EQ(getter(&value), -200077);
    EXPECT_EQ(value, 0u);

    tTapCallCopy refused = tapCall(0);
    ASSERT_EQ(refused.records.size(), 3u);  // two params and "retval" only
    EXPECT_STREQ(refused.records[2].fields.name, "retval");
    EXPECT_EQ(refused.records[2].fields.successFlag, 0);
    EXPECT_EQ(refused.fields.endReturnsCount, 1);
    EXPECT_EQ(tapCall(1).fields.endReturnsCount, 2);
}

TEST_F(Frame, ReturnsThatWereNotEndedAreEndedWithCountZero) {
    enableCapture();
    {
        tCapture capture;
        ASSERT_TRUE(capture.start("probeGuard"));
        capture.endParams();
    }
    EXPECT_EQ(tapCall(0).fields.endReturnsCount, 0);
}

// A second call on the same task waits until the first has made its return
// records and unlocked; a call on another task does not wait.
TEST_F(Frame, CallsOnOneTaskAreSerialisedOthersAreNot) {
    void* other = vqsimCreateTask("other task", nullptr);
    ASSERT_NE(other, nullptr);
    std::mutex logLock;
    std::vector<std::string> log;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> hold(logLock);
        log.push_back(what);
    };
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE inside = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    enableCapture();  // so that the return records are made

    std::thread first([&] {
        exportFrame(
            "first", tFrameSite::locked(task_), [](tCapture&) {},
            [&](tCall&) {
                note("first body");
                SetEvent(inside);
                WaitForSingleObject(release, INFINITE);
            },
            [&](tCapture&, tCall&) { note("first returns"); });
    });
    WaitForSingleObject(inside, INFINITE);

    std::thread second([&] {
        exportFrame("second", tFrameSite::locked(task_), [](tCapture&) {}, [&](tCall&) { note("second body"); });
    });
    // Wait until the second call is queued on the lock.
    tStatus2 status;
    nVQTASKSVC100::tMutexWrapper* wrapper =
        nVQTASKSVC100::tTaskSyncManager::getInstance().getTaskMutex(static_cast<tTask*>(task_), status);
    ASSERT_NE(wrapper, nullptr);
    while (wrapper->lockCount.load() < 2) Sleep(1);
    nVQTASKSVC100::tTaskSyncManager::getInstance().releaseTaskMutex(wrapper);

    exportFrame("third", tFrameSite::locked(other), [](tCapture&) {}, [&](tCall&) { note("other task body"); });
    SetEvent(release);
    first.join();
    second.join();
    EXPECT_EQ(log, (std::vector<std::string>{"first body", "other task body", "first returns", "second body"}));
    CloseHandle(release);
    CloseHandle(inside);
    OrvelClearTask(other);
}

// The outputs of a call are recorded while its task is still locked, or, on a
// site made with afterUnlock(), once the lock is released and the failure is
// in the thread's last-error record.
TEST_F(Frame, OutputsAreRecordedWhileLockedOrAfterTheUnlockAsTheSiteSays) {
    struct tCase {
        const char* name;
        bool afterUnlock;
        int32 lockCountSeen;     // the task's lock count while the outputs are recorded
        int32 lastErrorSeen;     // the code in the thread's last-error record then
    };
    const tCase cases[] = {
        {"while locked", false, 1, -1},
        {"after the unlock", true, 0, -2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        exportFrame("earlier", tFrameSite::none(), [](tCapture&) {},
                    [](tCall& call) { raise(call.status, -1, "probe", 1); });
        enableCapture();
        tFrameSite site = tFrameSite::locked(task_);
        if (c.afterUnlock) site = site.afterUnlock();
        int32 lockCount = -99, lastErrorCode = 0;
        const int32 result = exportFrame(
            "probe", site, [](tCapture&) {}, [](tCall& call) { raise(call.status, -2, "probe", 2); },
            [&](tCapture&, tCall&) {
                tStatus2 status;
                nVQTASKSVC100::tMutexWrapper* wrapper =
                    nVQTASKSVC100::tTaskSyncManager::getInstance().getTaskMutex(static_cast<tTask*>(task_), status);
                ASSERT_NE(wrapper, nullptr);
                lockCount = wrapper->lockCount.load();
                nVQTASKSVC100::tTaskSyncManager::getInstance().releaseTaskMutex(wrapper);
                lastErrorCode = lastError()->status.getCode();
            });
        EXPECT_EQ(result, -2);
        EXPECT_EQ(lockCount, c.lockCountSeen);
        EXPECT_EQ(lastErrorCode, c.lastErrorSeen);
        EXPECT_EQ(lastError()->status.getCode(), -2);
        tTapCallCopy call = tapCall(0);
        ASSERT_EQ(call.records.size(), 1u);
        EXPECT_STREQ(call.records[0].fields.name, "retval");
    }
}

// A size answered by the body is the call's result; its function-return
// record is "size" with the success flag 1, whatever the site names it.
TEST_F(Frame, AnsweredSizeIsTheResultAndItsRecordIsNamedSize) {
    struct tCase {
        const char* resultName;
        bool answer;
        int32 raised;  // raised into the status before the answer, or 0
        int32 result;
        const char* recordName;
        int32 success;
    };
    const tCase cases[] = {
        {"retval", true, 0, 12, "size", 1},
        {"error", true, 200010, 12, "size", 1},   // a warning does not hide the size
        {"retval", true, 0, 0, "size", 1},        // the size of an empty text
        {"error", false, -200077, -200077, "error", 0},
        {"retval", false, 0, 0, "retval", 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resultName << " " << c.result);
        enableCapture();
        const int32 result = exportFrame(
            "probe", tFrameSite::locked(task_).reportedAs(c.resultName), [](tCapture&) {},
            [&](tCall& call) {
                if (c.raised) raise(call.status, c.raised, "probe", 3);
                if (c.answer) call.answerSize(c.result);
            });
        EXPECT_EQ(result, c.result);
        tTapCallCopy call = tapCall(0);
        ASSERT_EQ(call.records.size(), 1u);
        EXPECT_STREQ(call.records[0].fields.name, c.recordName);
        EXPECT_EQ(call.records[0].bytes, tapBytes(c.result));
        EXPECT_EQ(call.records[0].fields.successFlag, c.success);
    }
}
