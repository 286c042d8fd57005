// Timing and trigger configuration: every export against its capture records
// and the settings the simulated framework stored, the conversions of its
// strings (white space, lists, the single-terminal rule, NULL and empty), its
// arrays and its timestamp, and the failures that leave the settings alone;
// the sample timing set and reset through its properties, which the run follows.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "extended_error.h"
#include "journal.h"
#include "tap_records.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// One parameter record expected from a call. The last two members matter for enumerations alone,
// so entries such as {"rate", 81} leave them out and they stay 0.
struct tExpectedRecord {
    const char* name;
    int32 code;
    uInt32 attributeID = 0;  // enum pairs (code 103) only
    int32 value = 0;
};

// One export with a valid call, the records it should leave, and what the simulator should have
// stored. The call is a plain function pointer, so the lambdas cannot capture; the arrays and the
// timestamp they use are therefore constants at namespace level.
struct tTimingCase {
    const char* exportName;
    int32 (*call)(TaskHandle task);
    std::vector<tExpectedRecord> records;  // after "taskHandle"
    const char* framework;
    int32 group;
    int32 type;
};

// Slopes and levels pair up by index: rising at 0.5 for the first source, falling at -1.5 for the
// second. The entries differ, so swapped or repeated elements show up.
const int32 kSlopes[] = {Orvel_Val_RisingSlope, Orvel_Val_FallingSlope};
const float64 kLevels[] = {0.5, -1.5};
// The fraction has its top bit set and the seconds exceed 2147483647, so a conversion that narrows
// either half would change the value read back.
const OrvelAbsoluteTime kWhen = {0x8000000000000000ull, 3786825600LL};

// Every export with valid arguments.
const std::vector<tTimingCase>& timingCases() {
    // Built once, at the first call, and shared by the tests that walk through every export. The
    // records follow the parameter order of each export. An enumeration is expected with an
    // attribute ID that depends on its parameter: an edge goes with 0x1301 for a sample clock,
    // 0x1404 for a start trigger and 0x1430 for a reference trigger.
    static const std::vector<tTimingCase> cases = {
        {"OrvelCfgSampClkTiming",
         [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "/Dev1/PFI0", 1000.0, Orvel_Val_Falling, Orvel_Val_FiniteSamps, 100); },
         {{"source", 79}, {"rate", 81}, {"activeEdge", 103, 0x1301, Orvel_Val_Falling},
          {"sampleMode", 103, 0x1300, Orvel_Val_FiniteSamps}, {"sampsPerChan", 95}},
         "MAPICfgSampClkTiming", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_SampClk},
        {"OrvelCfgPipelinedSampClkTiming",
         [](TaskHandle t) { return OrvelCfgPipelinedSampClkTiming(t, "", 500.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 10); },
         {{"source", 79}, {"rate", 81}, {"activeEdge", 103, 0x1301, Orvel_Val_Rising},
          {"sampleMode", 103, 0x1300, Orvel_Val_ContSamps}, {"sampsPerChan", 95}},
         "MAPICfgPipelinedSampClkTiming", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_PipelinedSampClk},
        {"OrvelCfgHandshakingTiming",
         [](TaskHandle t) { return OrvelCfgHandshakingTiming(t, Orvel_Val_FiniteSamps, 20); },
         {{"sampleMode", 103, 0x1300, Orvel_Val_FiniteSamps}, {"sampsPerChan", 95}},
         "MAPICfgHandshakingTiming", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_Handshake},
        {"OrvelCfgImplicitTiming",
         [](TaskHandle t) { return OrvelCfgImplicitTiming(t, Orvel_Val_HWTimedSinglePoint, 0); },
         {{"sampleMode", 103, 0x1300, Orvel_Val_HWTimedSinglePoint}, {"sampsPerChan", 95}},
         "MAPICfgImplicitTiming", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_Implicit},
        {"OrvelCfgChangeDetectionTiming",
         [](TaskHandle t) {
             // Two separate lists of lines; the capture records each as the string that was
             // passed, before any range is split.
             return OrvelCfgChangeDetectionTiming(t, "Dev1/port0/line0:1", "Dev1/port0/line2", Orvel_Val_ContSamps, 5);
         },
         {{"risingEdgeChan", 79}, {"fallingEdgeChan", 79}, {"sampleMode", 103, 0x1300, Orvel_Val_ContSamps},
          {"sampsPerChan", 95}},
         "MAPICfgChangeDetectionTiming", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_ChangeDetection},
        {"OrvelCfgBurstHandshakingTimingImportClock",
         [](TaskHandle t) {
             // The rate of 2e6 can be passed because the task's channel is named only and so
             // brings no device limit with it.
             return OrvelCfgBurstHandshakingTimingImportClock(t, Orvel_Val_FiniteSamps, 8, 2e6, "/Dev1/PFI1",
                                                              Orvel_Val_Rising, Orvel_Val_High, Orvel_Val_ActiveLow);
         },
         {{"sampleMode", 103, 0x1300, Orvel_Val_FiniteSamps}, {"sampsPerChan", 95}, {"sampleClkRate", 81},
          {"sampleClkSrc", 79}, {"sampleClkActiveEdge", 103, 0x1301, Orvel_Val_Rising},
          {"pauseWhen", 103, 0x1380, Orvel_Val_High}, {"readyEventActiveLevel", 103, 0x22B9, Orvel_Val_ActiveLow}},
         "MAPICfgBurstHandshakingTimingImportClock", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_BurstHandshake},
        {"OrvelCfgBurstHandshakingTimingExportClock",
         [](TaskHandle t) {
             // The exported clock may go to several terminals, so a list of two is valid here,
             // unlike the source of a digital edge trigger.
             return OrvelCfgBurstHandshakingTimingExportClock(t, Orvel_Val_ContSamps, 8, 1e6, "/Dev1/PFI2, /Dev1/PFI3",
                                                              Orvel_Val_ActiveHigh, Orvel_Val_Low, Orvel_Val_ActiveHigh);
         },
         {{"sampleMode", 103, 0x1300, Orvel_Val_ContSamps}, {"sampsPerChan", 95}, {"sampleClkRate", 81},
          {"sampleClkOutpTerm", 79}, {"sampleClkPulsePolarity", 103, 0x22BD, Orvel_Val_ActiveHigh},
          {"pauseWhen", 103, 0x1380, Orvel_Val_Low}, {"readyEventActiveLevel", 103, 0x22B9, Orvel_Val_ActiveHigh}},
         "MAPICfgBurstHandshakingTimingExportClock", VQSIM_GROUP_SAMPLE_TIMING, Orvel_Val_BurstHandshake},
        {"OrvelDisableStartTrig", [](TaskHandle t) { return OrvelDisableStartTrig(t); }, {}, "MAPIDisableStartTrig",
         VQSIM_GROUP_START_TRIGGER, Orvel_Val_None},
        {"OrvelCfgDigEdgeStartTrig",
         [](TaskHandle t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI4", Orvel_Val_Falling); },
         {{"triggerSource", 79}, {"triggerEdge", 103, 0x1404, Orvel_Val_Falling}}, "MAPICfgDigEdgeStartTrig",
         VQSIM_GROUP_START_TRIGGER, Orvel_Val_DigEdge},
        {"OrvelCfgAnlgEdgeStartTrig",
         [](TaskHandle t) { return OrvelCfgAnlgEdgeStartTrig(t, "Dev1/ai0", Orvel_Val_FallingSlope, 2.5); },
         {{"triggerSource", 79}, {"triggerSlope", 103, 0x1397, Orvel_Val_FallingSlope}, {"triggerLevel", 81}},
         "MAPICfgAnlgEdgeStartTrig", VQSIM_GROUP_START_TRIGGER, Orvel_Val_AnlgEdge},
        {"OrvelCfgAnlgMultiEdgeStartTrig",
         [](TaskHandle t) { return OrvelCfgAnlgMultiEdgeStartTrig(t, "Dev1/ai0, Dev1/ai1", kSlopes, kLevels, 2); },
         {{"triggerSources", 79}, {"triggerSlopeArray", 75}, {"triggerLevelArray", 20}, {"arraySize", 71}},
         "MAPICfgAnlgMultiEdgeStartTrig", VQSIM_GROUP_START_TRIGGER, Orvel_Val_AnlgMultiEdge},
        {"OrvelCfgAnlgWindowStartTrig",
         [](TaskHandle t) { return OrvelCfgAnlgWindowStartTrig(t, "Dev1/ai2", Orvel_Val_LeavingWin, 3.0, -1.0); },
         {{"triggerSource", 79}, {"triggerWhen", 103, 0x1401, Orvel_Val_LeavingWin}, {"windowTop", 81},
          {"windowBottom", 81}},
         "MAPICfgAnlgWindowStartTrig", VQSIM_GROUP_START_TRIGGER, Orvel_Val_AnlgWin},
        {"OrvelCfgTimeStartTrig", [](TaskHandle t) { return OrvelCfgTimeStartTrig(t, kWhen, Orvel_Val_IODeviceTime); },
         {{"timestamp", 108}, {"timescale", 103, 0x3036, Orvel_Val_IODeviceTime}}, "MAPICfgTimeStartTrig",
         VQSIM_GROUP_START_TRIGGER, Orvel_Val_Time},
        {"OrvelCfgDigPatternStartTrig",
         [](TaskHandle t) {
             // The pattern needs one character per line: "10X1" has four for line0 to line3. The
             // reference trigger further down gives eight characters for a whole port.
             return OrvelCfgDigPatternStartTrig(t, "Dev1/port0/line0:3", "10X1", Orvel_Val_PatternDoesNotMatch);
         },
         {{"triggerSource", 79}, {"triggerPattern", 79}, {"triggerWhen", 103, 0x1411, Orvel_Val_PatternDoesNotMatch}},
         "MAPICfgDigPatternStartTrig", VQSIM_GROUP_START_TRIGGER, Orvel_Val_DigPattern},
        {"OrvelDisableRefTrig", [](TaskHandle t) { return OrvelDisableRefTrig(t); }, {}, "MAPIDisableRefTrig",
         VQSIM_GROUP_REF_TRIGGER, Orvel_Val_None},
        {"OrvelCfgDigEdgeRefTrig",
         [](TaskHandle t) { return OrvelCfgDigEdgeRefTrig(t, "/Dev1/PFI5", Orvel_Val_Rising, 10); },
         {{"triggerSource", 79}, {"triggerEdge", 103, 0x1430, Orvel_Val_Rising}, {"pretriggerSamples", 71}},
         "MAPICfgDigEdgeRefTrig", VQSIM_GROUP_REF_TRIGGER, Orvel_Val_DigEdge},
        {"OrvelCfgAnlgEdgeRefTrig",
         [](TaskHandle t) { return OrvelCfgAnlgEdgeRefTrig(t, "Dev1/ai3", Orvel_Val_RisingSlope, -0.5, 20); },
         {{"triggerSource", 79}, {"triggerSlope", 103, 0x1423, Orvel_Val_RisingSlope}, {"triggerLevel", 81},
          {"pretriggerSamples", 71}},
         "MAPICfgAnlgEdgeRefTrig", VQSIM_GROUP_REF_TRIGGER, Orvel_Val_AnlgEdge},
        {"OrvelCfgAnlgWindowRefTrig",
         [](TaskHandle t) { return OrvelCfgAnlgWindowRefTrig(t, "Dev1/ai4", Orvel_Val_EnteringWin, 1.0, 1.0, 30); },
         {{"triggerSource", 79}, {"triggerWhen", 103, 0x1427, Orvel_Val_EnteringWin}, {"windowTop", 81},
          {"windowBottom", 81}, {"pretriggerSamples", 71}},
         "MAPICfgAnlgWindowRefTrig", VQSIM_GROUP_REF_TRIGGER, Orvel_Val_AnlgWin},
        {"OrvelCfgAnlgMultiEdgeRefTrig",
         [](TaskHandle t) { return OrvelCfgAnlgMultiEdgeRefTrig(t, "Dev1/ai0:1", kSlopes, kLevels, 40, 2); },
         {{"triggerSources", 79}, {"triggerSlopeArray", 75}, {"triggerLevelArray", 20}, {"pretriggerSamples", 71},
          {"arraySize", 71}},
         "MAPICfgAnlgMultiEdgeRefTrig", VQSIM_GROUP_REF_TRIGGER, Orvel_Val_AnlgMultiEdge},
        {"OrvelCfgDigPatternRefTrig",
         [](TaskHandle t) { return OrvelCfgDigPatternRefTrig(t, "Dev1/port1", "0000111X", Orvel_Val_PatternMatches, 50); },
         {{"triggerSource", 79}, {"triggerPattern", 79}, {"triggerWhen", 103, 0x1438, Orvel_Val_PatternMatches},
          {"pretriggerSamples", 71}},
         "MAPICfgDigPatternRefTrig", VQSIM_GROUP_REF_TRIGGER, Orvel_Val_DigPattern},
    };
    return cases;
}

// A task with a channel (timing and triggers need one), named only, so that
// no device's limits bound the rates these tests hand over.
void* taskWithChannel() {
    void* task = vqsimCreateTask(nullptr, nullptr);
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void. The
    // caller owns the handle and has to clear it.
    EXPECT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
    return task;
}

class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        // The task starts with one channel and no timing or trigger configured, the state that the
        // test of the disable functions relies on.
        task_ = taskWithChannel();
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        vqsimClearInjections();
        OrvelClearTask(task_);
    }
    // Starts a fresh capture, so that the first call made afterwards is tapCall(0). Tests switch
    // the capture off again before they query or clear anything, which keeps the call count exact.
    static void capture() {
        vqsimTapClear();
        vqsimTapSetCapture(1);
    }
    // Looks among the parameter records alone, so the return record cannot match. The result may
    // be null, and callers check it before reading from it.
    static const tTapRecordCopy* record(const tTapCallCopy& call, const char* name) {
        return findTapRecord(call, name, VQSIM_TAP_PARAM);
    }
    // Reads what the simulator stored for one group: sample timing, start trigger or reference
    // trigger. If the query fails, the test fails and the caller gets a zeroed structure.
    vqsimTimingInfo info(int32 group) const {
        vqsimTimingInfo out{};
        EXPECT_EQ(vqsimTaskTimingInfo(task_, group, &out), 0);
        return out;
    }
    // Finds one stored argument by its parameter name within a group. A later configuration of the
    // same group replaces the earlier one, so the name has to belong to the latest call.
    vqsimChannelArg arg(int32 group, const char* name) const {
        vqsimChannelArg out{};
        EXPECT_EQ(vqsimTaskTimingArg(task_, group, name, &out), 0) << name;
        return out;
    }
    void* task_ = nullptr;
};

// The eight bytes expected in a record of code 103: the attribute ID, then the value. Two 4-byte
// members leave no padding, so the structure can be compared byte by byte with the record.
struct tEnumPair {
    uInt32 attributeID;
    int32 value;
};

// Every export: its parameter records in order with their codes and enum
// pairs, its "retval", and the configuration the framework stored.
TEST_F(Timing, EveryExportRecordsItsCallAndStoresItsConfiguration) {
    // Guards the table itself: a case that gets lost would otherwise go unnoticed, and a new
    // export has to raise this number.
    ASSERT_EQ(timingCases().size(), 20u);
    for (const tTimingCase& c : timingCases()) {
        SCOPED_TRACE(c.exportName);
        // Each case gets its own task, so the stored settings can only come from the call under
        // test. The capture starts after the task exists, which leaves exactly one call to
        // examine.
        void* task = taskWithChannel();
        capture();
        ASSERT_EQ(c.call(task), 0);
        vqsimTapSetCapture(0);

        ASSERT_EQ(vqsimTapCallCount(), 1);
        tTapCallCopy call = tapCall(0);
        EXPECT_STREQ(call.fields.functionName, c.exportName);
        // The table omits the task handle, hence the + 1, and the total of records adds the return
        // value as well. OrvelCfgSampClkTiming lists five records, so six parameters and seven
        // records are expected.
        EXPECT_EQ(call.fields.endParamsCount, int32(c.records.size() + 1));
        EXPECT_EQ(call.fields.endReturnsCount, 1);
        ASSERT_EQ(call.records.size(), c.records.size() + 2);
        EXPECT_STREQ(call.records[0].fields.name, "taskHandle");
        EXPECT_EQ(call.records[0].bytes, tapBytes(task));
        for (size_t i = 0; i < c.records.size(); ++i) {
            // Shifted by one because record 0 is the task handle; the index stored in the record
            // counts the same way.
            const tTapRecordCopy& r = call.records[i + 1];
            SCOPED_TRACE(c.records[i].name);
            EXPECT_EQ(r.fields.index, uInt32(i + 1));
            EXPECT_STREQ(r.fields.name, c.records[i].name);
            EXPECT_EQ(r.fields.typeCode, c.records[i].code);
            // For the other codes only the name, position and code are compared here; the values
            // that arrive are checked in the next test.
            if (c.records[i].code == 103) {
                EXPECT_EQ(r.fields.elementSize, 4u);
                EXPECT_EQ(r.bytes, tapBytes(tEnumPair{c.records[i].attributeID, c.records[i].value}));
            }
        }
        const vqsimTapRecord& result = call.records.back().fields;
        EXPECT_EQ(result.kind, VQSIM_TAP_FUNC_RETURN);
        EXPECT_STREQ(result.name, "retval");
        EXPECT_EQ(result.successFlag, 1);

        vqsimTimingInfo stored{};
        ASSERT_EQ(vqsimTaskTimingInfo(task, c.group, &stored), 0);
        // The function name matters most for the two disable calls: a new task already has
        // triggers of type none, so the type alone would not show that the call arrived.
        EXPECT_STREQ(stored.function, c.framework);
        EXPECT_EQ(stored.type, c.type);
        // Configuring does not verify the task; it is left in the unverified state.
        EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_UNVERIFIED);
        OrvelClearTask(task);
    }
}

// The values the framework receives: enumerations unchanged, strings
// filtered, lists split, arrays copied, the timestamp byte for byte.
TEST_F(Timing, TheFrameworkReceivesTheConvertedArguments) {
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "  /Dev1/PFI7 ", 2500.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 1234), 0);
    vqsimTimingInfo sample = info(VQSIM_GROUP_SAMPLE_TIMING);
    // The simulator reports the mode in its own constants, translated from Orvel_Val_FiniteSamps,
    // whereas the stored arguments below keep the value the caller passed.
    EXPECT_EQ(sample.mode, VQSIM_TIMING_FINITE);
    EXPECT_EQ(sample.rate, 2500.0);
    EXPECT_EQ(sample.sampsPerChan, 1234u);
    EXPECT_STREQ(arg(VQSIM_GROUP_SAMPLE_TIMING, "source").text, "/Dev1/PFI7");
    EXPECT_EQ(arg(VQSIM_GROUP_SAMPLE_TIMING, "activeEdge").i64, Orvel_Val_Rising);
    EXPECT_EQ(arg(VQSIM_GROUP_SAMPLE_TIMING, "activeEdge").attributeID, 0x1301u);

    ASSERT_EQ(OrvelCfgChangeDetectionTiming(task_, " Dev1/port0/line0:2 , Dev1/port1/line7 ", nullptr,
                                            Orvel_Val_ContSamps, 0),
              0);
    EXPECT_EQ(info(VQSIM_GROUP_SAMPLE_TIMING).mode, VQSIM_TIMING_CONTINUOUS);
    vqsimChannelArg rising = arg(VQSIM_GROUP_SAMPLE_TIMING, "risingEdgeChan");
    // line0:2 stands for three lines and the second entry adds one, so four are expected. The
    // blanks around the comma are gone from the joined text.
    EXPECT_EQ(rising.count, 4);
    EXPECT_STREQ(rising.text, "Dev1/port0/line0,Dev1/port0/line1,Dev1/port0/line2,Dev1/port1/line7");
    EXPECT_EQ(arg(VQSIM_GROUP_SAMPLE_TIMING, "fallingEdgeChan").count, 0);  // NULL: the split of ""

    ASSERT_EQ(OrvelCfgBurstHandshakingTimingExportClock(task_, Orvel_Val_FiniteSamps, 4, 1e5, " /Dev1/PFI8:9 ",
                                                        Orvel_Val_ActiveLow, Orvel_Val_High, Orvel_Val_ActiveHigh),
              0);
    EXPECT_EQ(info(VQSIM_GROUP_SAMPLE_TIMING).rate, 1e5);
    // The range 8:9 becomes two terminals, joined by a comma without a blank.
    EXPECT_STREQ(arg(VQSIM_GROUP_SAMPLE_TIMING, "sampleClkOutpTerm").text, "/Dev1/PFI8,/Dev1/PFI9");

    ASSERT_EQ(OrvelCfgAnlgMultiEdgeStartTrig(task_, "Dev1/ai0, Dev1/ai5", kSlopes, kLevels, 2), 0);
    vqsimChannelArg slopes = arg(VQSIM_GROUP_START_TRIGGER, "triggerSlopeArray");
    ASSERT_EQ(slopes.count, 2);
    EXPECT_EQ(slopes.values[0], Orvel_Val_RisingSlope);
    EXPECT_EQ(slopes.values[1], Orvel_Val_FallingSlope);
    vqsimChannelArg levels = arg(VQSIM_GROUP_START_TRIGGER, "triggerLevelArray");
    // The count comes from the array size of 2, and the element at index 1 shows that the second
    // entry was copied too.
    ASSERT_EQ(levels.count, 2);
    EXPECT_EQ(levels.values[1], -1.5);
    // The sources go to the framework as given, white space and all.
    EXPECT_STREQ(arg(VQSIM_GROUP_START_TRIGGER, "triggerSources").text, "Dev1/ai0, Dev1/ai5");

    // This replaces the multi-edge trigger set just above, as the start trigger group holds one
    // configuration at a time.
    ASSERT_EQ(OrvelCfgTimeStartTrig(task_, kWhen, Orvel_Val_HostTime), 0);
    vqsimChannelArg when = arg(VQSIM_GROUP_START_TRIGGER, "timestamp");
    // The two halves come back in separate members: the seconds as the signed value, the fraction
    // as the unsigned one.
    EXPECT_EQ(when.i64, kWhen.seconds);
    EXPECT_EQ(when.u64, kWhen.fraction);

    ASSERT_EQ(OrvelCfgDigPatternRefTrig(task_, " Dev1/port2/line0:1 ", " 1x ", Orvel_Val_PatternMatches, 7), 0);
    // The outer blanks are dropped but the small x stays as typed. It is accepted as a pattern
    // character, and the two characters match the two lines in the source.
    EXPECT_STREQ(arg(VQSIM_GROUP_REF_TRIGGER, "triggerPattern").text, "1x");
    EXPECT_EQ(arg(VQSIM_GROUP_REF_TRIGGER, "triggerSource").count, 2);
    EXPECT_EQ(arg(VQSIM_GROUP_REF_TRIGGER, "pretriggerSamples").i64, 7);
    EXPECT_EQ(arg(VQSIM_GROUP_REF_TRIGGER, "triggerWhen").attributeID, 0x1438u);
}

// A task that was never configured: on-demand timing and no triggers; the
// disable functions bring a trigger back to none.
TEST_F(Timing, DisableReturnsATriggerToNone) {
    // Checked before anything is configured, so these are the types of a new task.
    EXPECT_EQ(info(VQSIM_GROUP_SAMPLE_TIMING).type, Orvel_Val_OnDemand);
    EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_None);
    ASSERT_EQ(OrvelCfgDigEdgeStartTrig(task_, "/Dev1/PFI0", Orvel_Val_Rising), 0);
    // Both triggers are set so that disabling one can be shown to leave the other.
    ASSERT_EQ(OrvelCfgDigEdgeRefTrig(task_, "/Dev1/PFI1", Orvel_Val_Rising, 5), 0);
    EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_DigEdge);
    ASSERT_EQ(OrvelDisableStartTrig(task_), 0);
    EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_None);
    // The arguments of the digital edge are gone as well, not just its type.
    EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).argCount, 0);
    EXPECT_EQ(info(VQSIM_GROUP_REF_TRIGGER).type, Orvel_Val_DigEdge);  // the other trigger stays
    ASSERT_EQ(OrvelDisableRefTrig(task_), 0);
    EXPECT_EQ(info(VQSIM_GROUP_REF_TRIGGER).type, Orvel_Val_None);
}

// NULL and "" sources: the sample clock takes the device's own clock; a
// trigger needs a source, so the framework refuses it. A NULL string is
// recorded as its 8 bytes with code 93, "" as an empty string.
TEST_F(Timing, NullAndEmptySources) {
    // The cast gives both list elements the type const char*, without which the loop could not
    // deduce its list.
    for (const char* source : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(source ? "empty" : "NULL");
        // Each pass starts its own capture, so the three calls have the indices 0, 1 and 2 both
        // times.
        capture();
        EXPECT_EQ(OrvelCfgSampClkTiming(task_, source, 10.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), 0);
        EXPECT_EQ(OrvelCfgDigEdgeStartTrig(task_, source, Orvel_Val_Rising), kVQFrameErrorUnknownTerminal);
        EXPECT_EQ(OrvelCfgAnlgEdgeRefTrig(task_, source, Orvel_Val_RisingSlope, 1.0, 2), kVQFrameErrorUnknownTerminal);
        vqsimTapSetCapture(0);
        // Null and "" end up as the same empty source in the framework; just the capture tells
        // them apart.
        EXPECT_STREQ(arg(VQSIM_GROUP_SAMPLE_TIMING, "source").text, "");
        EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_None);
        ASSERT_EQ(vqsimTapCallCount(), 3);
        for (int32 i = 0; i < 3; ++i) {
            tTapCallCopy call = tapCall(i);
            // Only the first call names its parameter "source"; the two triggers call it
            // "triggerSource".
            const tTapRecordCopy* r = record(call, i == 0 ? "source" : "triggerSource");
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->fields.typeCode, source ? 79 : 93);
            // An empty string is recorded with size 0 and the null pointer with its own 8 bytes.
            EXPECT_EQ(r->fields.totalSize, source ? 0u : 8u);
            // The sample clock call succeeds and the two triggers fail, yet all three leave a
            // complete record with a return value.
            EXPECT_EQ(call.records.back().fields.successFlag, i == 0 ? 1 : 0);
        }
    }
}

// The digital-edge start and reference triggers take one terminal: a list of
// two or more is refused before the framework stores anything, one terminal
// passes filtered.
TEST_F(Timing, DigitalEdgeTriggersTakeOneTerminal) {
    // A null "stored" marks a source that must be refused and leave no trigger behind.
    struct tCase {
        const char* source;
        int32 result;
        const char* stored;
    };
    // The range /Dev1/PFI0:2 counts as three terminals although it contains no comma, so it is
    // refused like the written list.
    const tCase cases[] = {
        {"/Dev1/PFI0, /Dev1/PFI1", -200098, nullptr},
        {"/Dev1/PFI0:2", -200098, nullptr},
        {"  /Dev1/PFI3  ", 0, "/Dev1/PFI3"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.source);
        // A new task per case: with a shared one, a trigger left by an earlier case could hide
        // that a refused call stored something.
        void* task = taskWithChannel();
        EXPECT_EQ(OrvelCfgDigEdgeStartTrig(task, c.source, Orvel_Val_Rising), c.result);
        EXPECT_EQ(OrvelCfgDigEdgeRefTrig(task, c.source, Orvel_Val_Falling, 3), c.result);
        for (int32 group : {VQSIM_GROUP_START_TRIGGER, VQSIM_GROUP_REF_TRIGGER}) {
            vqsimTimingInfo stored{};
            ASSERT_EQ(vqsimTaskTimingInfo(task, group, &stored), 0);
            // Both groups are checked with the same expectation, since the start and the reference
            // trigger were given the same source.
            EXPECT_EQ(stored.type, c.stored ? Orvel_Val_DigEdge : Orvel_Val_None);
            vqsimChannelArg source{};
            if (c.stored) {
                ASSERT_EQ(vqsimTaskTimingArg(task, group, "triggerSource", &source), 0);
                EXPECT_STREQ(source.text, c.stored);
            }
        }
        OrvelClearTask(task);
    }
}

// A refused configuration leaves the settings that were there; the framework
// is still called and says why.
TEST_F(Timing, RefusedConfigurationsLeaveTheSettingsAlone) {
    // The settings that have to survive: 100 S/s with 10 samples, an analog edge as start trigger
    // and no reference trigger.
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 100.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10), 0);
    ASSERT_EQ(OrvelCfgAnlgEdgeStartTrig(task_, "Dev1/ai0", Orvel_Val_RisingSlope, 1.0), 0);
    struct tCase {
        const char* what;
        int32 (*call)(TaskHandle);
        int32 result;
    };
    // A constant that is valid elsewhere is still refused in the wrong place, such as an edge as a
    // sample mode. Counts have to agree: three characters cannot describe four lines, and two
    // slopes cannot serve the three sources of Dev1/ai0:2. A window with its top at -1 and bottom
    // at 1 is refused, while equal limits pass in the table above. A null slope array fails even
    // with size 0.
    const tCase cases[] = {
        {"rate 0", [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "", 0.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 5); },
         kVQFrameErrorInvalidRate},
        {"negative rate",
         [](TaskHandle t) { return OrvelCfgBurstHandshakingTimingImportClock(t, Orvel_Val_FiniteSamps, 5, -1.0, "", Orvel_Val_Rising, Orvel_Val_High, Orvel_Val_ActiveHigh); },
         kVQFrameErrorInvalidRate},
        {"unknown sample mode", [](TaskHandle t) { return OrvelCfgHandshakingTiming(t, -1, 5); },
         kVQFrameErrorInvalidEnumValue},
        {"edge value as a sample mode",
         [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "", 10.0, Orvel_Val_Rising, Orvel_Val_Rising, 5); },
         kVQFrameErrorInvalidEnumValue},
        {"unknown terminal",
         [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "/Dev1/PFI99", 10.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 5); },
         kVQFrameErrorUnknownTerminal},
        {"unknown change-detection line",
         [](TaskHandle t) { return OrvelCfgChangeDetectionTiming(t, "Dev1/port7/line0", "", Orvel_Val_FiniteSamps, 5); },
         kVQFrameErrorUnknownPhysicalChannel},
        {"slope of an edge", [](TaskHandle t) { return OrvelCfgAnlgEdgeStartTrig(t, "Dev1/ai0", Orvel_Val_Rising, 1.0); },
         kVQFrameErrorInvalidEnumValue},
        {"analog source that is no input",
         [](TaskHandle t) { return OrvelCfgAnlgEdgeStartTrig(t, "Dev1/ao0", Orvel_Val_RisingSlope, 1.0); },
         kVQFrameErrorUnknownTerminal},
        {"window upside down",
         [](TaskHandle t) { return OrvelCfgAnlgWindowStartTrig(t, "Dev1/ai0", Orvel_Val_EnteringWin, -1.0, 1.0); },
         kVQFrameErrorInvalidTriggerValue},
        {"fewer slopes than sources",
         [](TaskHandle t) { return OrvelCfgAnlgMultiEdgeStartTrig(t, "Dev1/ai0:2", kSlopes, kLevels, 2); },
         kVQFrameErrorTriggerSourceCount},
        {"pattern too short",
         [](TaskHandle t) { return OrvelCfgDigPatternStartTrig(t, "Dev1/port0/line0:3", "101", Orvel_Val_PatternMatches); },
         kVQFrameErrorInvalidPattern},
        {"pattern of other characters",
         [](TaskHandle t) { return OrvelCfgDigPatternStartTrig(t, "Dev1/port0/line0:1", "1?", Orvel_Val_PatternMatches); },
         kVQFrameErrorInvalidPattern},
        {"unknown timescale", [](TaskHandle t) { return OrvelCfgTimeStartTrig(t, kWhen, 0); },
         kVQFrameErrorInvalidEnumValue},
        {"NULL slope array with size 0",
         [](TaskHandle t) { return OrvelCfgAnlgMultiEdgeStartTrig(t, "Dev1/ai0", nullptr, kLevels, 0); },
         OrvelErrorNullArray},
        {"NULL level array",
         [](TaskHandle t) { return OrvelCfgAnlgMultiEdgeRefTrig(t, "Dev1/ai0", kSlopes, nullptr, 0, 1); },
         OrvelErrorNullArray},
    };
    // All cases run on the same task without setting it up again, so damage done by one of them
    // would also show in those that follow.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(task_), c.result);
        vqsimTimingInfo sample = info(VQSIM_GROUP_SAMPLE_TIMING);
        // The function name is compared too, because the burst, handshaking and change detection
        // cases write to the same group and would leave another name.
        EXPECT_STREQ(sample.function, "MAPICfgSampClkTiming");
        EXPECT_EQ(sample.rate, 100.0);
        EXPECT_EQ(sample.sampsPerChan, 10u);
        EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_AnlgEdge);
        // No case may create a reference trigger, including the one that fails on its null level
        // array.
        EXPECT_EQ(info(VQSIM_GROUP_REF_TRIGGER).type, Orvel_Val_None);
    }
}

// A NULL array fails in the library: the framework is called with the error
// held and returns at once; the level array is not looked at.
TEST_F(Timing, ANullArrayStopsTheConversionsAndTheFrameworkReturnsAtOnce) {
    // Entries from before would count as well, so the journal is emptied before it is switched on.
    vqsimJournalClear();
    vqsimJournalEnable(1);
    // Both arrays are null, but the slope array comes first and its error is the one returned.
    EXPECT_EQ(OrvelCfgAnlgMultiEdgeStartTrig(task_, "Dev1/ai0", nullptr, nullptr, 1), OrvelErrorNullArray);
    vqsimJournalEnable(0);
    EXPECT_TRUE(frameworkJournalHas("MAPICfgAnlgMultiEdgeStartTrig"));
    // The framework was entered, as the journal shows, yet the error it was handed kept it from
    // storing a trigger.
    EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_None);
}

// An analog trigger may name a channel of the task; the framework lists its
// work in the journal, the list split among it.
TEST_F(Timing, AnalogTriggerOnAChannelOfTheTaskAndTheSplitInTheJournal) {
    // The channel gets a name of its own, so the trigger below can refer to it by that name and
    // not by its physical channel.
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai6", "pressure", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    EXPECT_EQ(OrvelCfgAnlgEdgeStartTrig(task_, " Pressure ", Orvel_Val_RisingSlope, 0.0), 0);
    // The name is matched without regard to case, but what is stored is the caller's spelling,
    // trimmed, and not the "pressure" of the channel.
    EXPECT_STREQ(arg(VQSIM_GROUP_START_TRIGGER, "triggerSource").text, "Pressure");

    vqsimJournalClear();
    vqsimJournalEnable(1);
    ASSERT_EQ(OrvelCfgDigPatternStartTrig(task_, "Dev1/port0/line0", "1", Orvel_Val_PatternMatches), 0);
    vqsimJournalEnable(0);
    const std::vector<std::string> journal = frameworkJournal();
    // The lock comes first. The source is then filtered and split into a list, the pattern is only
    // filtered, and the framework call comes last. The whole sequence is compared, so an extra,
    // missing or moved step fails the test.
    const std::vector<std::string> expected = {"getTaskMutex", "filterWhiteSpaceW", "parseColonSyntaxStringToVectorW",
                                               "filterWhiteSpaceW", "MAPICfgDigPatternStartTrig"};
    EXPECT_EQ(journal, expected);
}

// A running task keeps its timing; an invalid handle fails in the lock and
// reaches no configuration.
TEST_F(Timing, RunningTaskAndInvalidHandle) {
    ASSERT_EQ(vqsimTaskAddChannel(task_, "Dev1/ai0"), 0);
    // Continuous sampling keeps the task running while the refused calls are made; a finite one
    // could finish by itself.
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 100.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    EXPECT_EQ(OrvelCfgSampClkTiming(task_, "", 200.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0),
              kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(OrvelCfgDigEdgeStartTrig(task_, "/Dev1/PFI0", Orvel_Val_Rising), kVQFrameErrorIllegalStateChange);
    // The rate of 200 and the trigger were refused, so the settings from before the start are
    // still in place.
    EXPECT_EQ(info(VQSIM_GROUP_SAMPLE_TIMING).rate, 100.0);
    EXPECT_EQ(info(VQSIM_GROUP_START_TRIGGER).type, Orvel_Val_None);
    // Settings can be changed again once the task is stopped.
    ASSERT_EQ(OrvelStopTask(task_), 0);

    // The address of a local integer is a pointer that is not null but belongs to no task, so the
    // handle check has to recognise it and not merely test for null.
    int bogus = 0;
    // Uses the same table as the valid calls, so every export has to check the handle before it
    // touches any setting.
    for (const tTimingCase& c : timingCases()) {
        SCOPED_TRACE(c.exportName);
        vqsimJournalClear();
        vqsimJournalEnable(1);
        EXPECT_EQ(c.call(&bogus), kVQFrameErrorInvalidTask);
        vqsimJournalEnable(0);
        for (const std::string& name : frameworkJournal()) EXPECT_NE(name, "setTaskTiming");
    }
}

// ==== The sample timing through its properties ====

// A set or reset of the sample timing type, mode, count or rate configures
// the task as the configuration function does; an input task at 1000 S/s,
// continuous, on the manual clock.
class TimingProperties : public tTaskTest<> {
protected:
    void SetUp() override {
        // The base class has to go first: the calls below already use task_.
        tTaskTest<>::SetUp();
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10, 10, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
        // With the manual clock the time advances by the steps a test makes, so the sample counts
        // can be compared exactly: 1.0 s at 1000 S/s is 1000 samples.
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    }
    float64 rate() {
        // -1 is never a valid rate, so a getter that returns 0 without writing its result is
        // noticed.
        float64 value = -1.0;
        EXPECT_EQ(OrvelGetSampClkRate(task_, &value), 0);
        return value;
    }
    // Starts the task, steps its clock and answers the samples acquired and whether it is done.
    void run(float64 seconds, uInt64& acquired, bool32& done) {
        // An ASSERT that fails in here leaves only this function, and the caller goes on with the
        // values it put into acquired and done. Both are read before the stop, and the stop is
        // needed because a running task refuses the next configuration.
        ASSERT_EQ(OrvelStartTask(task_), 0);
        ASSERT_EQ(vqsimTaskStepClock(task_, seconds), 0);
        ASSERT_EQ(OrvelGetReadTotalSampPerChanAcquired(task_, &acquired), 0);
        ASSERT_EQ(OrvelIsTaskDone(task_, &done), 0);
        ASSERT_EQ(OrvelStopTask(task_), 0);
    }
};

TEST_F(TimingProperties, ASetOrResetIsReadBackCoercedAndTheRunFollowsIt) {
    // 20e6 / 2999 is about 6668.9, so the nearest whole divisor is 6669, which gives about 2998.95
    // S/s. One second then holds 2998 complete samples. The rate is compared exactly, so it has to
    // come from this same division.
    const float64 k2999 = 20e6 / 6669.0;  // the nearest rate the 20 MHz timebase divides to
    struct tCase {
        const char* what;
        std::function<void(TaskHandle)> change;
        float64 rate;        // SampClkRate after the change
        int32 mode;          // the run timing's mode
        float64 seconds;     // the run's length on the clock
        uInt64 acquired;     // and the samples acquired in it
        bool32 done;         // (an on-demand task is always done)
    };
    // The acquired count is the rate times the seconds, capped by the sample count in finite mode.
    // At 1000 S/s, one second would give 1000 samples, but a finite count of 50 stops it there and
    // the task is done. At 100 S/s, five seconds give 500 of the configured 1000, so that task is
    // not done.
    const tCase cases[] = {
        {"rate 100", [](TaskHandle t) { EXPECT_EQ(OrvelSetSampClkRate(t, 100.0), 0); }, 100.0,
         VQSIM_TIMING_CONTINUOUS, 1.0, 100, 0},
        {"rate 2999, made what the timebase divides to",
         [](TaskHandle t) { EXPECT_EQ(OrvelSetSampClkRate(t, 2999.0), 0); }, k2999, VQSIM_TIMING_CONTINUOUS, 1.0, 2998, 0},
        {"finite, 50 samples",
         [](TaskHandle t) {
             // The two sets work together: the mode turns the count into a limit, and the count
             // then lowers it from the configured 1000 to 50.
             EXPECT_EQ(OrvelSetSampQuantSampMode(t, Orvel_Val_FiniteSamps), 0);
             EXPECT_EQ(OrvelSetSampQuantSampPerChan(t, 50), 0);
         },
         1000.0, VQSIM_TIMING_FINITE, 1.0, 50, 1},
        {"finite at 100 S/s, not yet done",
         [](TaskHandle t) {
             // Only the mode and the rate change; the count of 1000 from the configuration stays
             // and is not reached in this run.
             EXPECT_EQ(OrvelSetSampQuantSampMode(t, Orvel_Val_FiniteSamps), 0);
             EXPECT_EQ(OrvelSetSampClkRate(t, 100.0), 0);
         },
         100.0, VQSIM_TIMING_FINITE, 5.0, 500, 0},
        {"rate reset to its default",
         [](TaskHandle t) {
             // The rate is moved to 100 first, since a reset of the configured 1000 would look
             // like a call that did nothing.
             EXPECT_EQ(OrvelSetSampClkRate(t, 100.0), 0);
             EXPECT_EQ(OrvelResetSampClkRate(t), 0);
         },
         1000.0, VQSIM_TIMING_CONTINUOUS, 1.0, 1000, 0},
        {"mode reset: finite, the default, of the configured 1000",
         [](TaskHandle t) { EXPECT_EQ(OrvelResetSampQuantSampMode(t), 0); }, 1000.0, VQSIM_TIMING_FINITE, 2.0, 1000, 1},
        {"count reset to its default 1000",
         [](TaskHandle t) {
             // The count is likewise set to 50 before the reset. The run lasts two seconds, enough
             // for 2000 samples, and ends at 1000.
             EXPECT_EQ(OrvelSetSampQuantSampMode(t, Orvel_Val_FiniteSamps), 0);
             EXPECT_EQ(OrvelSetSampQuantSampPerChan(t, 50), 0);
             EXPECT_EQ(OrvelResetSampQuantSampPerChan(t), 0);
         },
         1000.0, VQSIM_TIMING_FINITE, 2.0, 1000, 1},
        {"timing type on demand", [](TaskHandle t) { EXPECT_EQ(OrvelSetSampTimingType(t, Orvel_Val_OnDemand), 0); },
         1000.0, VQSIM_TIMING_ON_DEMAND, 1.0, 0, 1},
        {"timing type reset: on demand",
         [](TaskHandle t) { EXPECT_EQ(OrvelResetSampTimingType(t), 0); }, 1000.0, VQSIM_TIMING_ON_DEMAND, 1.0, 0, 1},
        {"timing type back to the sample clock",
         [](TaskHandle t) {
             // The rate is set while the task is on demand. It is kept and takes effect when the
             // sample clock returns, and the continuous mode also survives the detour.
             EXPECT_EQ(OrvelSetSampTimingType(t, Orvel_Val_OnDemand), 0);
             EXPECT_EQ(OrvelSetSampClkRate(t, 200.0), 0);
             EXPECT_EQ(OrvelSetSampTimingType(t, Orvel_Val_SampClk), 0);
         },
         200.0, VQSIM_TIMING_CONTINUOUS, 1.0, 200, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the task back to the same start for each case, including the sample clock that
        // the on-demand cases switched away from.
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
        // Commits the task so that the unverified state found after the change can be put down to
        // the change itself.
        ASSERT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Commit), 0);
        c.change(task_);
        EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_UNVERIFIED);
        // The property still answers a rate when the task is on demand: 1000 in both cases that
        // end that way.
        EXPECT_EQ(rate(), c.rate);
        vqsimTimingInfo timing{};
        ASSERT_EQ(vqsimTaskTimingInfo(task_, VQSIM_GROUP_SAMPLE_TIMING, &timing), 0);
        EXPECT_EQ(timing.mode, c.mode);
        // An on-demand task is not paced by a sample clock, so the rate in its stored timing is
        // not compared.
        if (c.mode != VQSIM_TIMING_ON_DEMAND) {
            EXPECT_EQ(timing.rate, c.rate);
        }
        uInt64 acquired = 0;
        // 2 is neither of the two expected answers, so a value that was never written cannot pass.
        bool32 done = 2;
        run(c.seconds, acquired, done);
        EXPECT_EQ(acquired, c.acquired);
        EXPECT_EQ(done, c.done);
    }
}

// A rate that is not finite or not above 0 is refused at the set and leaves
// the timing as it was; one beyond the device's limits is refused at
// verification and at the start, as a configured one is; nothing changes
// while the task runs.
TEST_F(TimingProperties, RefusedSetsLeaveTheTimingAndTheRunAsTheyWere) {
    // A case fails at one of two points: at the set, when atSet is not 0, or later at
    // verification. When the set is refused, atVerify is not looked at. The report lists texts
    // expected in the error report; an empty list asks for none.
    struct tCase {
        const char* what;
        int32 (*change)(TaskHandle);
        int32 atSet, atVerify;
        std::vector<std::string> report;
    };
    // 1e9 and 0.01 are finite and above 0, so the set accepts them; only verification compares
    // them with the device's range of 0.1 to 250000.
    const tCase cases[] = {
        {"rate 0", [](TaskHandle t) { return OrvelSetSampClkRate(t, 0.0); }, kVQFrameErrorInvalidRate, 0,
         {"Value Given: 0", "Property: 0x1344 (SampClkRate)"}},
        {"rate -5", [](TaskHandle t) { return OrvelSetSampClkRate(t, -5.0); }, kVQFrameErrorInvalidRate, 0,
         {"Value Given: -5"}},
        {"rate NaN", [](TaskHandle t) { return OrvelSetSampClkRate(t, NAN); }, kVQFrameErrorInvalidRate, 0, {}},
        {"rate infinite", [](TaskHandle t) { return OrvelSetSampClkRate(t, INFINITY); }, kVQFrameErrorInvalidRate, 0, {}},
        {"rate 1e9, beyond the device", [](TaskHandle t) { return OrvelSetSampClkRate(t, 1e9); }, 0,
         kVQFrameErrorRateAboveMaximum, {"Value Given: 1000000000", "Maximum Value: 250000", "Device: Dev1"}},
        {"rate 0.01, below the device", [](TaskHandle t) { return OrvelSetSampClkRate(t, 0.01); }, 0,
         kVQFrameErrorRateBelowMinimum, {"Minimum Value: 0.1"}},
        {"finite with no samples",
         [](TaskHandle t) {
             // A count of 0 is accepted while the task is continuous, and so is the change to
             // finite mode. The combination is found at verification, so the status returned here
             // is still 0.
             EXPECT_EQ(OrvelSetSampQuantSampPerChan(t, 0), 0);
             return OrvelSetSampQuantSampMode(t, Orvel_Val_FiniteSamps);
         },
         0, kVQFrameErrorFiniteSampleCount, {"Value Given: 0"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
        EXPECT_EQ(c.change(task_), c.atSet);
        // A refused set must leave a task that runs as configured, whereas an accepted one must
        // leave a task that cannot start.
        if (c.atSet) {
            // The report is checked directly after the failing call, before the rate is read and
            // the task is run.
            expectReport(c.report);
            EXPECT_EQ(rate(), 1000.0);
            uInt64 acquired = 0;
            bool32 done = 2;
            run(1.0, acquired, done);
            EXPECT_EQ(acquired, 1000u);
            // The run was continuous, so the task is not done after its 1000 samples.
            EXPECT_EQ(done, 0u);
        } else {
            EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Verify), c.atVerify);
            expectReport(c.report);
            // Starting without a successful verification gives the same code. The task stays
            // unverified and is not running, so the next case can configure it without a stop.
            EXPECT_EQ(OrvelStartTask(task_), c.atVerify);
            EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_UNVERIFIED);
        }
    }

    // The last case left settings that fail verification, so valid ones are needed before the
    // start.
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    EXPECT_EQ(OrvelSetSampClkRate(task_, 100.0), kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(OrvelSetSampQuantSampMode(task_, Orvel_Val_FiniteSamps), kVQFrameErrorIllegalStateChange);
    EXPECT_EQ(rate(), 1000.0);
    // The clock is stepped after the refused sets: one second still gives 1000 samples, where a
    // rate of 100 that had slipped through would give 100.
    ASSERT_EQ(vqsimTaskStepClock(task_, 1.0), 0);
    uInt64 acquired = 0;
    ASSERT_EQ(OrvelGetReadTotalSampPerChanAcquired(task_, &acquired), 0);
    EXPECT_EQ(acquired, 1000u);
}

}  // namespace
