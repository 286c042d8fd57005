// The task and device operations through the library: what each captures,
// what the framework receives and does, the sample-clock wait and the
// timestamps on the task's manual clock, and the buffer configuration
// functions, which forward to the buffer-size setters.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "journal.h"
#include "tap_expect.h"
#include "vqcbind.h"
#include "vqframe.h"
#include "vqsim.h"

namespace {

// The bytes expected in a record for a NULL pointer or handle. Eight of them, so the expectations
// hold for a build with 64-bit pointers.
const std::vector<uInt8> kNull8(8, 0);
// Expected timestamps add the clock reading to this: a task started at reading 4.0 has its start
// event at kClockEpochSeconds + 4.
const int64 kClockEpochSeconds = 3660681600LL;  // the stand-in's clock reading 0: 2020-01-01 UTC

// Returns a copy of the counters and strings as they stand now, so a test must call it again after
// further operations. It uses EXPECT because Google Test's ASSERT macros work only in functions
// that return void.
vqsimTaskOperations operationsOf(TaskHandle task) {
    vqsimTaskOperations ops{};
    EXPECT_EQ(vqsimTaskOperationsGet(task, &ops), 0);
    return ops;
}

std::string extendedErrorInfo() {
    char text[1024];
    EXPECT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
    return text;
}

// Each test gets a stopped task with one channel, continuous timing at 10 ticks a second and a
// clock that moves only when the test steps it. Ticks, timeouts and timestamps therefore follow
// from the steps alone, not from how fast the machine runs.
class TaskOperations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("operations", &task_), 0);
        ASSERT_EQ(vqsimTaskAddChannel(task_, "Dev1/ai0"), 0);
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
        ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_CONTINUOUS, 10.0, 0), 0);  // a tick each 0.1 s
    }
    void TearDown() override {
        // This comes first, so that a status injected by a test can reach neither the clear below
        // nor the next test.
        vqsimClearInjections();
        // A negative state means there is no task to clear, and clearing it anyway would add a
        // second failure to the test's own.
        if (vqsimTaskState(task_) >= 0) {
            EXPECT_EQ(OrvelClearTask(task_), 0);
        }
    }
    // Starts the task at manual clock reading at.
    void startAt(float64 at) {
        // The step is an amount added to the clock, so the reading becomes at only while the clock
        // still stands at 0: call this once, before any other step. It has to precede the start,
        // whose events take the reading of that moment. A failed ASSERT leaves only this helper;
        // the calling test goes on.
        ASSERT_EQ(vqsimTaskStepClock(task_, at), 0);
        ASSERT_EQ(OrvelStartTask(task_), 0);
    }
    TaskHandle task_ = nullptr;
};

}  // namespace

TEST_F(TaskOperations, EachFunctionCapturesItsParametersOutputsAndResult) {
    const std::vector<uInt8> task = tapBytes(task_);
    // Neither 0 nor 1, so that a flag the library writes can be told from one it left alone.
    bool32 late = 7;
    OrvelAbsoluteTime stamp{};
    // Not NULL to begin with, so the handle written by the scan list case is seen to replace it.
    TaskHandle scanTask = reinterpret_cast<TaskHandle>(1);
    // A timeout of 0 only looks and returns, so no case can block.
    const float64 timeout = 0.0;
    // One call and the records it must leave. The expectation is a function because some values
    // exist only after the call, such as the new handle that the scan list case finds in scanTask.
    struct tCase {
        const char* what;
        std::function<void()> run;
        std::function<std::vector<tExpectCall>()> expected;  // made after the run
    };
    // The cases share the fixture's task, which is never started here; several of the expected
    // codes, such as -200471, depend on that. Each expected call gives the function's name, its
    // number of parameters and then its records: the parameters, the outputs, the result. The
    // number counts parameters only, so a call with 3 of them can leave 5 records.
    std::vector<tCase> cases = {
        {"export by signal name, NULL terminal", [&] { OrvelExportSignal(task_, Orvel_Val_SampleClock, nullptr); },
         [&] {
             // A signal that has a name is recorded as that name under code 79. The NULL terminal
             // is recorded as a pointer, code 93, and the export still succeeds.
             return std::vector<tExpectCall>{{"OrvelExportSignal", 3,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("signalID", 79, tapText("Orvel_Val_SampleClock")),
                                               expectParam("outputTerminal", 93, kNull8), expectRetval(0)}}};
         }},
        {"export of an unnamed signal number", [&] { OrvelExportSignal(task_, 5, "/Dev1/PFI3"); },
         [&] {
             // No signal name belongs to 5, so the record holds the number itself under code 75.
             // The call is captured in full although it is refused.
             return std::vector<tExpectCall>{{"OrvelExportSignal", 3,
                                              {expectParam("taskHandle", 93, task), expectParam("signalID", 75, tapBytes(5)),
                                               expectParam("outputTerminal", 79, tapText("/Dev1/PFI3")),
                                               expectRetval(-200485)}}};
         }},
        {"software trigger by name", [&] { OrvelSendSoftwareTrigger(task_, Orvel_Val_StartTrigger); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelSendSoftwareTrigger", 2,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("triggerID", 79, tapText("Orvel_Val_StartTrigger")),
                                               expectRetval(-200471)}}};  // the task is not running
         }},
        {"reset", [&] { OrvelResetDevice("Dev1"); },
         [&] {
             return std::vector<tExpectCall>{
                 {"OrvelResetDevice", 1, {expectParam("deviceName", 79, tapText("Dev1")), expectRetval(0)}}};
         }},
        {"self-test of no device", [&] { OrvelSelfTestDevice(nullptr); },
         [&] {
             // A NULL name gets the same code as a device that does not exist.
             return std::vector<tExpectCall>{
                 {"OrvelSelfTestDevice", 1, {expectParam("deviceName", 93, kNull8), expectRetval(-200473)}}};
         }},
        {"sample-clock wait, late flag written", [&] { OrvelWaitForNextSampleClock(task_, timeout, &late); },
         [&] {
             // The flag takes two records: under code 22 the address the caller passed, and under
             // code 21 the value found there after the call. That value is 0 although the call
             // failed, so the flag is written on failure too.
             return std::vector<tExpectCall>{{"OrvelWaitForNextSampleClock", 3,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("timeout", 81, tapBytes(timeout)),
                                               expectParam("isLate", 22, tapBytes(&late)),
                                               expectOutput("*isLate", 21, tapBytes(bool32(0))),
                                               expectRetval(-200471)}}};
         }},
        {"sample-clock wait, NULL late flag", [&] { OrvelWaitForNextSampleClock(task_, timeout, nullptr); },
         [&] {
             // With no flag to read back there is no output record, which leaves four records
             // instead of five.
             return std::vector<tExpectCall>{{"OrvelWaitForNextSampleClock", 3,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("timeout", 81, tapBytes(timeout)),
                                               expectParam("isLate", 22, kNull8), expectRetval(-200471)}}};
         }},
        {"timestamp of a named event, given second",
         [&] { OrvelWaitForValidTimestamp(task_, Orvel_Val_ArmStartTrigger, timeout, &stamp); },
         [&] {
             // The records do not follow the argument order: the timestamp is the last argument
             // but the second record. The event's name also goes without the Orvel_Val_ prefix
             // that the signal and trigger names keep.
             return std::vector<tExpectCall>{{"OrvelWaitForValidTimestamp", 4,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("timestamp", 109, tapBytes(&stamp)),
                                               expectParam("timestampEvent", 79, tapText("ArmStartTrigger")),
                                               expectParam("timeout", 81, tapBytes(timeout)),
                                               expectOutput("timestamp", 108, std::vector<uInt8>(16, 0)),
                                               expectRetval(-200472)}}};  // the task never started
         }},
        {"timestamp of an unnamed event into NULL",
         [&] { OrvelWaitForValidTimestamp(task_, Orvel_Val_SampleClock, timeout, nullptr); },
         [&] {
             // An event without a name is recorded as empty text, not as its number as a signal
             // is. This event alone would be refused with -200485, so -200604 shows that the NULL
             // timestamp is noticed first.
             return std::vector<tExpectCall>{{"OrvelWaitForValidTimestamp", 4,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("timestamp", 109, kNull8),
                                               expectParam("timestampEvent", 79, {}),
                                               expectParam("timeout", 81, tapBytes(timeout)),
                                               expectRetval(-200604)}}};
         }},
        {"logging",
         [&] { OrvelConfigureLogging(task_, "C:\\log.tdms", Orvel_Val_Log, nullptr, Orvel_Val_CreateOrReplace); },
         [&] {
             // The mode and the operation are each recorded as a pair under code 103: a number
             // that differs between the two enumerations, then the value passed.
             return std::vector<tExpectCall>{{"OrvelConfigureLogging", 5,
                                              {expectParam("taskHandle", 93, task),
                                               expectParam("filePath", 79, tapText("C:\\log.tdms")),
                                               expectParam("loggingMode", 103, tapEnumPair(0x2ec5, Orvel_Val_Log)),
                                               expectParam("groupName", 93, kNull8),
                                               expectParam("operation", 103, tapEnumPair(0x2ec7, Orvel_Val_CreateOrReplace)),
                                               expectRetval(0)}}};
         }},
        {"new logging file", [&] { OrvelStartNewFile(task_, ""); },
         [&] {
             return std::vector<tExpectCall>{{"OrvelStartNewFile", 2,
                                              {expectParam("taskHandle", 93, task), expectParam("filePath", 79, {}),
                                               expectRetval(-200493)}}};
         }},
        {"scan list", [&] { OrvelSwitchCreateScanList("Switch1/ch0->com0", &scanTask); },
         [&] {
             // The handle's address is recorded as the parameter and the new handle as the output.
             // Reading scanTask here works only because this function runs after the call.
             return std::vector<tExpectCall>{{"OrvelSwitchCreateScanList", 2,
                                              {expectParam("scanList", 79, tapText("Switch1/ch0->com0")),
                                               expectParam("taskHandle", 93, tapBytes(&scanTask)),
                                               expectOutput("*taskHandle", 51, tapBytes(scanTask)), expectRetval(0)}}};
         }},
        {"scan list into NULL", [&] { OrvelSwitchCreateScanList("Switch1/ch0->com0", nullptr); },
         [&] {
             // Unlike the late flag and the timestamp, a NULL handle pointer still leaves an
             // output record, with code 93 and zero bytes.
             return std::vector<tExpectCall>{{"OrvelSwitchCreateScanList", 2,
                                              {expectParam("scanList", 79, tapText("Switch1/ch0->com0")),
                                               expectParam("taskHandle", 93, kNull8),
                                               expectOutput("*taskHandle", 93, kNull8), expectRetval(-200604)}}};
         }},
        {"input buffer: its own call, then the setter's", [&] { OrvelCfgInputBuffer(task_, 1000); },
         [&] {
             // One call by the user gives two captured calls, the outer one first. The same count
             // appears as numSampsPerChan under code 71 and then as data under code 1.
             return std::vector<tExpectCall>{
                 {"OrvelCfgInputBuffer", 2,
                  {expectParam("taskHandle", 93, task), expectParam("numSampsPerChan", 71, tapBytes(uInt32(1000))),
                   expectRetval(0)}},
                 {"OrvelSetBufInputBufSize", 2,
                  {expectParam("taskHandle", 93, task), expectParam("data", 1, tapBytes(uInt32(1000))),
                   expectRetval(0)}}};
         }},
        {"output buffer", [&] { OrvelCfgOutputBuffer(nullptr, 5); },
         [&] {
             // The NULL handle is passed on to the setter, and its -200470 comes back as the
             // forwarder's own result.
             return std::vector<tExpectCall>{
                 {"OrvelCfgOutputBuffer", 2,
                  {expectParam("taskHandle", 93, kNull8), expectParam("numSampsPerChan", 71, tapBytes(uInt32(5))),
                   expectRetval(-200470)}},
                 {"OrvelSetBufOutputBufSize", 2,
                  {expectParam("taskHandle", 93, kNull8), expectParam("data", 1, tapBytes(uInt32(5))),
                   expectRetval(-200470)}}};
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        expectCapturedCallsOf(c.run, c.expected);
    }
    // The buffer setters stand inside their forwarders' calls: the capture
    // order above shows it; the forwarders took no lock, or the setter would wait.
    EXPECT_EQ(late, 0u);
    // The scan list case made this task, and the fixture knows nothing of it.
    EXPECT_EQ(OrvelClearTask(scanTask), 0);
}

TEST_F(TaskOperations, TheTimestampRecordHoldsSixteenBytesOfOneByteElements) {
    OrvelAbsoluteTime stamp{};
    startAt(2.5);
    // Capture starts only after the task has been started, so the wait is captured call 0.
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_StartTrigger, 0.0, &stamp), 0);
    vqsimTapSetCapture(0);
    tTapCallCopy call = tapCall(0);
    // Four parameters, the output and the result, which puts the timestamp's output record at
    // index 4.
    ASSERT_EQ(call.records.size(), 6u);
    const tTapRecordCopy& out = call.records[4];
    EXPECT_STREQ(out.fields.name, "timestamp");
    EXPECT_EQ(out.fields.elementSize, 1u);
    EXPECT_EQ(out.fields.totalSize, 16u);
    EXPECT_EQ(out.bytes, tapBytes(stamp));
    // 2.5 s after the clock's reading 0: the fraction first.
    EXPECT_EQ(stamp.seconds, kClockEpochSeconds + 2);
    // The fraction counts units of 2^-64 s, so half a second is 2^63.
    EXPECT_EQ(stamp.fraction, uInt64(1) << 63);
}

TEST_F(TaskOperations, TimestampsOfTheStartEventsComeFromTheStartAndTheOthersTimeOut) {
    // Values other than zero, so that the zero time is seen to be written and not merely left
    // over.
    OrvelAbsoluteTime stamp{123, 456};
    // Before the start no event has happened: the wait times out and the
    // caller gets the zero time the framework left.
    EXPECT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_StartTrigger, 0.0, &stamp), -200472);
    EXPECT_EQ(stamp.seconds, 0);
    EXPECT_EQ(stamp.fraction, 0u);
    startAt(4.0);
    // The clock now reads 5.0, past the first tick at 4.1. The start event must still report 4,
    // the reading at the start and not the present one.
    ASSERT_EQ(vqsimTaskStepClock(task_, 1.0), 0);
    EXPECT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_ArmStartTrigger, 0.0, &stamp), 0);
    EXPECT_EQ(stamp.seconds, kClockEpochSeconds + 4);
    EXPECT_EQ(stamp.fraction, 0u);
    EXPECT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_FirstSample, 0.0, &stamp), 0);  // one tick after
    EXPECT_EQ(stamp.seconds, kClockEpochSeconds + 4);
    // Dividing by 2^64 turns the fraction into seconds. The tick is at 4.0 + 0.1, and 0.1 has no
    // exact binary form, hence the tolerance.
    EXPECT_NEAR(double(stamp.fraction) / 18446744073709551616.0, 0.1, 1e-12);
    // No reference trigger is simulated; an event outside the enumeration is refused.
    EXPECT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_RefTrigger, 0.0, &stamp), -200472);
    // The two codes keep apart an event that has not happened, -200472, and a value that is no
    // timestamp event, -200485.
    EXPECT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_SampleClock, 0.0, &stamp), -200485);
    EXPECT_EQ(OrvelWaitForValidTimestamp(reinterpret_cast<TaskHandle>(8), Orvel_Val_StartTrigger, 0.0, &stamp),
              -200470);
    // A NULL timestamp: the framework is not asked.
    vqsimJournalClear();
    // Cleared and switched on just before the call, so a journal entry could come only from the
    // call below.
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelWaitForValidTimestamp(task_, Orvel_Val_StartTrigger, 0.0, nullptr), -200604);
    EXPECT_FALSE(frameworkJournalHas("MAPIWaitForValidTimestamp"));
}

TEST_F(TaskOperations, TheSampleClockWaitReusesItsInterfaceAndReportsMissedTicks) {
    startAt(0.0);
    vqsimJournalClear();
    vqsimJournalEnable(1);
    // Both start with values the wait must not leave behind: success gives 0 in each.
    bool32 late = 7;
    int32 waited = 1;
    // A timeout of -1 waits without limit, and only this test moves the clock, so the wait needs a
    // thread of its own while the step is made here.
    std::thread waiter([&] { waited = OrvelWaitForNextSampleClock(task_, -1.0, &late); });
    while (vqsimTaskWaiters(task_) != 1) Sleep(1);  // the wait is in place; no wall time decides anything
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.1), 0);  // the next tick
    // The join must come before waited and late are read, since the other thread writes both.
    waiter.join();
    EXPECT_EQ(waited, 0);
    EXPECT_EQ(late, 0u);

    // Three ticks pass before the next wait: it returns at once, late.
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.3), 0);
    // The clock went from 0.1 to 0.4, over the ticks at 0.2, 0.3 and 0.4. A timeout of 0 is enough
    // because those ticks have already passed.
    EXPECT_EQ(OrvelWaitForNextSampleClock(task_, 0.0, &late), 0);
    EXPECT_EQ(late, 1u);
    // No tick has passed since: the wait that only looks times out, not late.
    EXPECT_EQ(OrvelWaitForNextSampleClock(task_, 0.0, &late), -200472);
    EXPECT_EQ(late, 0u);

    // Counts how often the wait interface was made. The journal was switched on before the first
    // of the three waits, so no creation by a wait can be missed.
    int32 made = 0;
    for (const std::string& name : frameworkJournal())
        made += name == "tTask::initializeWaitForNextSampleClockExperttInterface";
    EXPECT_EQ(made, 1);  // the first wait made it; the others reused it
    EXPECT_EQ(operationsOf(task_).hasWaitInterface, 1);
}

TEST_F(TaskOperations, TheSampleClockWaitFailsWithoutAClockOrATaskAndWritesTheFlagAnyway) {
    bool32 late = 7;
    // An invalid handle: the lock fails, nothing is waited for, the flag is 0.
    EXPECT_EQ(OrvelWaitForNextSampleClock(reinterpret_cast<TaskHandle>(8), 1.0, &late), -200470);
    EXPECT_EQ(late, 0u);
    EXPECT_EQ(OrvelWaitForNextSampleClock(task_, 0.0, &late), -200471);  // not running
    // On-demand timing has no sample clock, so even a running task has nothing to wait for and the
    // call fails with -200490 instead of timing out.
    ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_ON_DEMAND, 0.0, 0), 0);
    startAt(0.0);
    // Set again because the calls above left 0, which would pass the check below without any
    // write.
    late = 7;
    EXPECT_EQ(OrvelWaitForNextSampleClock(task_, 0.0, &late), -200490);
    EXPECT_EQ(late, 0u);
    // An abort wakes a wait that holds the task's lock.
    ASSERT_EQ(OrvelStopTask(task_), 0);
    // Back to a sample clock, so that the next wait blocks instead of failing at once.
    ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_CONTINUOUS, 10.0, 0), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    int32 waited = 0;
    // No flag is asked for, and the clock is not stepped again, so nothing but the abort can end
    // this wait.
    std::thread waiter([&] { waited = OrvelWaitForNextSampleClock(task_, -1.0, nullptr); });
    while (vqsimTaskWaiters(task_) != 1) Sleep(1);
    // The abort is made while the waiting thread holds the task's lock. If it had to take that
    // lock first, neither call would ever return.
    EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Abort), 0);
    waiter.join();
    EXPECT_EQ(waited, -200479);
}

// An exported signal's output terminals: what the export operation routes
// reads back through the signal's property, and a terminal that no device has
// is refused by either route and leaves the list as it was.
TEST_F(TaskOperations, ExportedSignalsReadBackThroughTheirOutputTerminalProperties) {
    TaskHandle task = nullptr;  // a task whose channel is on a device: it has timing objects
    ASSERT_EQ(OrvelCreateTask("exports", &task), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    // The three getters share this signature, so one loop can check each signal against the
    // property that belongs to it.
    typedef int32 (*tGetList)(TaskHandle, char*, uInt32);
    struct tCase {
        int32 signal;
        tGetList get;
    } cases[] = {
        {Orvel_Val_SampleClock, OrvelGetExportedSampClkOutputTerm},
        {Orvel_Val_StartTrigger, OrvelGetExportedStartTrigOutputTerm},
        {Orvel_Val_CounterOutputEvent, OrvelGetExportedCtrOutEventOutputTerm},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.signal);
        // Starts with text that no getter should return, so a getter that writes nothing is
        // noticed.
        char text[64] = "x";
        // The blanks around the name are dropped before it is stored, as the text read back shows.
        ASSERT_EQ(OrvelExportSignal(task, c.signal, " /Dev1/PFI2 "), 0);
        EXPECT_EQ(c.get(task, text, sizeof text), 0);
        EXPECT_STREQ(text, "/Dev1/PFI2");
        // Dev1 exists but has no such terminal. The refused export must not clear or replace the
        // PFI2 that was set before it.
        EXPECT_EQ(OrvelExportSignal(task, c.signal, "/Dev1/PFI99"), -200474);
        EXPECT_EQ(c.get(task, text, sizeof text), 0);
        EXPECT_STREQ(text, "/Dev1/PFI2");
        ASSERT_EQ(OrvelExportSignal(task, c.signal, ""), 0);  // nothing exported
        EXPECT_EQ(c.get(task, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
    }
    // Set through the property: every name must be a terminal; a refusal keeps the list.
    ASSERT_EQ(OrvelSetExportedSampClkOutputTerm(task, "/Dev1/PFI0:1"), 0);
    // The first name is a good terminal and the second is not. The whole list is refused, so PFI3
    // must not turn up when the property is read below.
    EXPECT_EQ(OrvelSetExportedSampClkOutputTerm(task, "/Dev1/PFI3, /Dev1/NoSuchTerminal"), -200474);
    EXPECT_EQ(OrvelSetExportedHshkEventOutputTerm(task, "/NoSuchDevice/PFI0"), -200474);
    char text[64] = "";
    EXPECT_EQ(OrvelGetExportedSampClkOutputTerm(task, text, sizeof text), 0);
    // The range PFI0:1 reads back as its single terminals, joined by a comma and a blank.
    EXPECT_STREQ(text, "/Dev1/PFI0, /Dev1/PFI1");
    EXPECT_EQ(OrvelClearTask(task), 0);
}

TEST_F(TaskOperations, SignalsTriggersAndLoggingReachTheFrameworkWithTheirStringsFiltered) {
    EXPECT_EQ(OrvelExportSignal(task_, Orvel_Val_StartTrigger, nullptr), 0);
    EXPECT_EQ(operationsOf(task_).exportedTerminal, std::string());  // NULL: the empty terminal
    EXPECT_EQ(OrvelExportSignal(task_, Orvel_Val_SampleClock, "  /Dev1/PFI3 "), 0);
    vqsimTaskOperations ops = operationsOf(task_);
    EXPECT_EQ(ops.exportedSignal, Orvel_Val_SampleClock);
    EXPECT_STREQ(ops.exportedTerminal, "/Dev1/PFI3");
    // The export with the NULL terminal and the one to PFI3 both count.
    EXPECT_EQ(ops.exportCount, 2);
    EXPECT_EQ(OrvelExportSignal(task_, Orvel_Val_SampleClock, "/Dev1/PFI99"), -200474);

    // Paths and group names keep their inner blanks.
    EXPECT_EQ(OrvelConfigureLogging(task_, " C:\\My Files\\run one.tdms ", Orvel_Val_LogAndRead, " group one ",
                                    Orvel_Val_OpenOrCreate),
              0);
    // Read again, since the copy taken earlier does not follow the logging calls.
    ops = operationsOf(task_);
    EXPECT_STREQ(ops.loggingFilePath, "C:\\My Files\\run one.tdms");
    EXPECT_STREQ(ops.loggingGroupName, "group one");
    EXPECT_EQ(ops.loggingMode, Orvel_Val_LogAndRead);
    EXPECT_EQ(ops.loggingOperation, Orvel_Val_OpenOrCreate);
    // The mode decides here: the same path, group and operation are accepted with Orvel_Val_Off
    // near the end of this test.
    EXPECT_EQ(OrvelConfigureLogging(task_, "", Orvel_Val_Log, "", Orvel_Val_Open), -200493);
    // 1 is not one of the logging modes, so it is refused as a bad value.
    EXPECT_EQ(OrvelConfigureLogging(task_, "a.tdms", 1, "", Orvel_Val_Open), -200485);

    // A software trigger needs a running task; on a stopped one it gives -200471.
    startAt(0.0);
    EXPECT_EQ(OrvelSendSoftwareTrigger(task_, Orvel_Val_ReferenceTrigger), 0);
    // A signal number that is no trigger is refused and not counted: the count below stays at 1
    // and the last trigger stays the reference trigger.
    EXPECT_EQ(OrvelSendSoftwareTrigger(task_, Orvel_Val_SampleClock), -200485);
    // Allowed while the task runs, unlike a change of the logging configuration. The new path
    // loses its leading blank and replaces the path set before the start.
    EXPECT_EQ(OrvelStartNewFile(task_, " D:\\next file.tdms"), 0);
    ops = operationsOf(task_);
    EXPECT_EQ(ops.softwareTriggerCount, 1);
    EXPECT_EQ(ops.lastSoftwareTrigger, Orvel_Val_ReferenceTrigger);
    EXPECT_STREQ(ops.loggingFilePath, "D:\\next file.tdms");
    EXPECT_EQ(ops.newFileCount, 1);
    EXPECT_EQ(OrvelConfigureLogging(task_, "x.tdms", Orvel_Val_Off, "", Orvel_Val_Open), -200471);  // running

    // Logging takes no task lock; the failures are recorded with the task.
    EXPECT_EQ(OrvelStopTask(task_), 0);
    EXPECT_EQ(OrvelConfigureLogging(task_, "", Orvel_Val_Off, "", Orvel_Val_Open), 0);
    // The task is stopped and its logging is off, so there is no file to follow with a new one.
    EXPECT_EQ(OrvelStartNewFile(task_, "x.tdms"), -200494);
    EXPECT_NE(extendedErrorInfo().find("Task Name: operations"), std::string::npos);
}

TEST_F(TaskOperations, DeviceOperationsWorkOnTheCatalogueAndRecordNoName) {
    // The counts belong to the devices and not to this test's task, and other tests reset Dev1
    // too, so the checks compare with the values read here. The second argument selects resets
    // with 0 and self-tests with 1.
    const int32 resets = vqsimDeviceOperationCount("Dev1", 0);
    const int32 tests = vqsimDeviceOperationCount("Switch1", 1);
    // The name is found without regard to case or to the blanks around it, and the reset is
    // counted for Dev1.
    EXPECT_EQ(OrvelResetDevice(" dev1 "), 0);
    EXPECT_EQ(OrvelSelfTestDevice("Switch1"), 0);
    EXPECT_EQ(vqsimDeviceOperationCount("Dev1", 0), resets + 1);
    EXPECT_EQ(vqsimDeviceOperationCount("Switch1", 1), tests + 1);
    EXPECT_EQ(OrvelResetDevice("Dev9"), -200473);
    // These calls have no task, so the error text must not name one, not even the fixture's.
    EXPECT_EQ(extendedErrorInfo().find("Task Name"), std::string::npos);
    // A failure the framework reports comes back unchanged.
    vqsimInjectStatus("MAPIDeviceSelfTest", -200480);
    EXPECT_EQ(OrvelSelfTestDevice("Dev1"), -200480);
}

TEST_F(TaskOperations, AScanListMakesATaskThatStartsAndAFailureRecordsTheList) {
    TaskHandle scan = nullptr;
    // Three connections: the semicolon separates entries and the ampersand joins two connections
    // in one entry. The second end may name its switch or leave it out, as both forms are accepted
    // here.
    ASSERT_EQ(OrvelSwitchCreateScanList(" Switch1/ch0->com0; Switch1/ch7->Switch1/com0 & Switch1/ch2->com0", &scan), 0);
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(operationsOf(scan).scanListConnections, 3);
    EXPECT_EQ(OrvelStartTask(scan), 0);  // a scan list task has no channels and still starts
    EXPECT_EQ(vqsimTaskState(scan), VQSIM_TASK_RUNNING);
    EXPECT_EQ(OrvelClearTask(scan), 0);

    // Not NULL, so that the failing call is seen to write NULL into it.
    TaskHandle failed = reinterpret_cast<TaskHandle>(1);
    // The switch is known, as ch7 above shows, but it has no ch8.
    EXPECT_EQ(OrvelSwitchCreateScanList("Switch1/ch8->com0", &failed), -200480);
    EXPECT_EQ(failed, nullptr);
    // No task was made that could give its name, so the list itself stands as the task name in the
    // error text.
    EXPECT_NE(extendedErrorInfo().find("Task Name: Switch1/ch8->com0"), std::string::npos);
    EXPECT_EQ(OrvelSwitchCreateScanList("", &failed), -200487);
    // Dev1 is a known device but not a switch, and it gets the same code as a device that does not
    // exist.
    EXPECT_EQ(OrvelSwitchCreateScanList("Dev1/ch0->com0", &failed), -200473);
}

// A scan list task's switch is its device: its break and repeat modes are
// kept there, set, read back and reset, as the task's devices list it.
TEST_F(TaskOperations, AScanListTaskKeepsItsBreakAndRepeatModes) {
    TaskHandle scan = nullptr;
    ASSERT_EQ(OrvelSwitchCreateScanList("Switch1/ch0->com0; Switch1/ch1->com0", &scan), 0);
    char devices[64] = "";
    EXPECT_EQ(OrvelGetTaskDevices(scan, devices, sizeof devices), 0);
    EXPECT_STREQ(devices, "Switch1");
    // The two modes have the same three kinds of function, so one sequence of get, set and reset
    // checks both.
    struct tCase {
        const char* what;
        int32 (*get)(TaskHandle, int32*);
        int32 (*set)(TaskHandle, int32);
        int32 (*reset)(TaskHandle);
    } const cases[] = {
        {"break mode", OrvelGetSwitchScanBreakMode, OrvelSetSwitchScanBreakMode, OrvelResetSwitchScanBreakMode},
        {"repeat mode", OrvelGetSwitchScanRepeatMode, OrvelSetSwitchScanRepeatMode, OrvelResetSwitchScanRepeatMode},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // -1 marks a value that was not written; the check after the first read relies on it.
        int32 initial = -1, value = -1;
        ASSERT_EQ(c.get(scan, &initial), 0);
        EXPECT_NE(initial, -1);
        // One more than the initial value is sure to differ from it, so the test need not know the
        // default. The reset must then bring back exactly the value read at first.
        EXPECT_EQ(c.set(scan, initial + 1), 0);
        EXPECT_EQ(c.get(scan, &value), 0);
        EXPECT_EQ(value, initial + 1);
        EXPECT_EQ(c.reset(scan), 0);
        EXPECT_EQ(c.get(scan, &value), 0);
        EXPECT_EQ(value, initial);
    }
    EXPECT_EQ(OrvelStartTask(scan), 0);
    EXPECT_EQ(OrvelClearTask(scan), 0);
}

TEST_F(TaskOperations, TheBufferFunctionsSetTheSizesThroughTheSetters) {
    EXPECT_EQ(OrvelCfgInputBuffer(task_, 4000), 0);
    // This is one above the largest signed 32-bit number. It has to arrive as 2147483648 in the
    // 64-bit size; widened as a signed value it would become 0xFFFFFFFF80000000.
    EXPECT_EQ(OrvelCfgOutputBuffer(task_, 0x80000000u), 0);
    nVQSTATUS100::tStatus2 status;
    uInt64 input = 0, output = 0;
    // The sizes are read from the framework's task itself, not through the library, so they show
    // what the setters really stored. The cast works because the handle is the task's address.
    nVQTASKSVC100::get186C(static_cast<nVQTASKSVC100::tTask*>(task_), input, status);
    nVQTASKSVC100::get186D(static_cast<nVQTASKSVC100::tTask*>(task_), output, status);
    EXPECT_EQ(input, 4000u);
    EXPECT_EQ(output, 0x80000000u);
    // The sizes are set and checked before the start, because from here on a change is refused.
    startAt(0.0);
    EXPECT_EQ(OrvelCfgInputBuffer(task_, 10), -200471);  // the framework refuses while it runs
    // The failure is recorded with the task's name, unlike those of the device operations.
    EXPECT_NE(extendedErrorInfo().find("Task Name: operations"), std::string::npos);
}
