// The properties of analog-output, digital and counter-input channels beyond
// the every-row round trip (test_properties.cpp): what the read-only rows
// answer for the channel the creation made, the scale-name and plain string
// attribute classes, and the line states and idle behaviour that the
// simulated outputs start and end on.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "vqcbind.h"
#include "vqcbind_channels_tests.h"
#include "vqframe_channels.h"
#include "vqsim.h"

namespace {

class IoChannelProperties : public ::testing::Test {
protected:
    void TearDown() override {
        for (TaskHandle t : tasks) OrvelClearTask(t);
    }
    TaskHandle newTask() {
        TaskHandle t = nullptr;
        EXPECT_EQ(OrvelCreateTask("", &t), 0);
        tasks.push_back(t);
        return t;
    }
    std::vector<TaskHandle> tasks;
};

// A digital channel reports the lines it spans: a port channel all of its
// eight, a line channel one, a range of lines in one channel their count.
TEST_F(IoChannelProperties, DigitalChannelsCountTheLinesTheySpan) {
    struct tCase {
        const char* lines;
        int32 grouping;
        uInt32 count;
    } const cases[] = {{"Dev1/port0", Orvel_Val_ChanForAllLines, 8},
                       {"Dev1/port1/line3", Orvel_Val_ChanPerLine, 1},
                       {"Dev1/port2/line0:2", Orvel_Val_ChanForAllLines, 3},
                       {"Dev1/port2/line4, Dev1/port0/line7", Orvel_Val_ChanForAllLines, 2}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.lines);
        TaskHandle in = newTask(), out = newTask();
        ASSERT_EQ(OrvelCreateDIChan(in, c.lines, "", c.grouping), 0);
        ASSERT_EQ(OrvelCreateDOChan(out, c.lines, "", c.grouping), 0);
        uInt32 n = 99;
        EXPECT_EQ(OrvelGetDINumLines(in, "", &n), 0);
        EXPECT_EQ(n, c.count);
        n = 99;
        EXPECT_EQ(OrvelGetDONumLines(out, "", &n), 0);
        EXPECT_EQ(n, c.count);
    }
    // Channels of different widths in one task disagree.
    TaskHandle both = newTask();
    ASSERT_EQ(OrvelCreateDIChan(both, "Dev1/port0", "", Orvel_Val_ChanForAllLines), 0);
    ASSERT_EQ(OrvelCreateDIChan(both, "Dev1/port1/line0", "", Orvel_Val_ChanForAllLines), 0);
    uInt32 n = 99;
    EXPECT_EQ(OrvelGetDINumLines(both, "", &n), -200658);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(OrvelGetDINumLines(both, "Dev1/port1/line0", &n), 0);
    EXPECT_EQ(n, 1u);
}

// An analog output answers the kind of output it was created for, and its
// resolution; a counter input the measurement it was created for.
TEST_F(IoChannelProperties, ChannelsAnswerWhatTheyWereCreatedFor) {
    struct tOutput {
        const char* what;
        int32 (*create)(TaskHandle);
        int32 type;
    } const outputs[] = {
        {"voltage",
         [](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao0", "", -5.0, 5.0, Orvel_Val_Volts, nullptr); },
         Orvel_Val_Voltage},
        {"current",
         [](TaskHandle t) { return OrvelCreateAOCurrentChan(t, "Dev1/ao1", "", 0.004, 0.02, Orvel_Val_Amps, nullptr); },
         Orvel_Val_Current},
        {"function generator",
         [](TaskHandle t) { return OrvelCreateAOFuncGenChan(t, "Dev1/ao0", "", Orvel_Val_Square, 100.0, 2.0, 0.5); },
         Orvel_Val_FuncGen},
    };
    for (const tOutput& o : outputs) {
        SCOPED_TRACE(o.what);
        TaskHandle t = newTask();
        ASSERT_EQ(o.create(t), 0);
        int32 type = 0;
        EXPECT_EQ(OrvelGetAOOutputType(t, "", &type), 0);
        EXPECT_EQ(type, o.type);
        float64 resolution = 0;
        EXPECT_EQ(OrvelGetAOResolution(t, "", &resolution), 0);
        EXPECT_EQ(resolution, 16.0);
    }

    struct tMeasurement {
        const char* framework;
        int32 type;
    } const measurements[] = {
        {"MAPICreateCIFreqChan", Orvel_Val_Freq},
        {"MAPICreateCIPeriodChan", Orvel_Val_Period},
        {"MAPICreateCICountEdgesChan", Orvel_Val_CountEdges},
        {"MAPICreateCIDutyCycleChan", Orvel_Val_DutyCycle},
        {"MAPICreateCIPulseWidthChan", Orvel_Val_PulseWidth},
        {"MAPICreateCISemiPeriodChan", Orvel_Val_SemiPeriod},
        {"MAPICreateCITwoEdgeSepChan", Orvel_Val_TwoEdgeSep},
        {"MAPICreateCILinEncoderChan", Orvel_Val_Position_LinEncoder},
        {"MAPICreateCIAngEncoderChan", Orvel_Val_Position_AngEncoder},
        {"MAPICreateCILinVelocityChan", Orvel_Val_Velocity_LinEncoder},
        {"MAPICreateCIAngVelocityChan", Orvel_Val_Velocity_AngEncoder},
        {"MAPICreateCIGPSTimestampChan", Orvel_Val_GPS_Timestamp},
        {"MAPICreateCIPulseChanFreq", Orvel_Val_PulseFrequency},
        {"MAPICreateCIPulseChanTime", Orvel_Val_PulseTime},
        {"MAPICreateCIPulseChanTicks", Orvel_Val_PulseTicks},
    };
    int32 counterCreators = 0;
    for (const tCreatorTestCase& c : creatorTestCases()) {
        if (std::string(c.io) != "ci") continue;
        SCOPED_TRACE(c.exportName);
        ++counterCreators;
        const tMeasurement* m = nullptr;
        for (const tMeasurement& candidate : measurements)
            if (std::string(candidate.framework) == c.framework) m = &candidate;
        ASSERT_NE(m, nullptr) << "no measurement for " << c.framework;
        TaskHandle t = newTask();
        ASSERT_EQ(c.call(t, tCreatorTestInputs{"Dev1/ctr1", "", ""}), 0);
        int32 type = 0;
        EXPECT_EQ(OrvelGetCIMeasType(t, "Dev1/ctr1", &type), 0);
        EXPECT_EQ(type, m->type);
    }
    EXPECT_EQ(counterCreators, int32(sizeof measurements / sizeof measurements[0]));
}

// A frequency and a period channel take the measurement time and divisor of
// their creation on their own measurement's attributes; the other
// measurement's keep their defaults.
TEST_F(IoChannelProperties, CounterCreationsSetTheirOwnMeasurementTimeAndDivisor) {
    TaskHandle freq = newTask(), period = newTask();
    ASSERT_EQ(OrvelCreateCIFreqChan(freq, "Dev1/ctr0", "", 2.0, 1000.0, Orvel_Val_Hz, Orvel_Val_Falling,
                                    Orvel_Val_HighFreq2Ctr, 0.25, 16, nullptr),
              0);
    ASSERT_EQ(OrvelCreateCIPeriodChan(period, "Dev1/ctr0", "", 0.001, 0.5, Orvel_Val_Seconds, Orvel_Val_Rising,
                                      Orvel_Val_LargeRng2Ctr, 0.5, 8, nullptr),
              0);
    float64 time = 0;
    uInt32 divisor = 0;
    int32 method = 0;
    EXPECT_EQ(OrvelGetCIFreqMeasTime(freq, "", &time), 0);
    EXPECT_EQ(time, 0.25);
    EXPECT_EQ(OrvelGetCIFreqDiv(freq, "", &divisor), 0);
    EXPECT_EQ(divisor, 16u);
    EXPECT_EQ(OrvelGetCIFreqMeasMeth(freq, "", &method), 0);
    EXPECT_EQ(method, Orvel_Val_HighFreq2Ctr);
    EXPECT_EQ(OrvelGetCIPeriodMeasTime(freq, "", &time), 0);
    EXPECT_EQ(time, 0.001);
    EXPECT_EQ(OrvelGetCIPeriodMeasTime(period, "", &time), 0);
    EXPECT_EQ(time, 0.5);
    EXPECT_EQ(OrvelGetCIPeriodDiv(period, "", &divisor), 0);
    EXPECT_EQ(divisor, 8u);
    EXPECT_EQ(OrvelGetCIFreqDiv(period, "", &divisor), 0);
    EXPECT_EQ(divisor, 4u);
    // A reset returns to the default, as for every creation argument.
    EXPECT_EQ(OrvelResetCIFreqDiv(freq, ""), 0);
    EXPECT_EQ(OrvelGetCIFreqDiv(freq, "", &divisor), 0);
    EXPECT_EQ(divisor, 4u);
}

// A scale-name row works on the scale-name attribute class and a plain
// string row on the string class: each fails with -89000 on an attribute of
// the other class, in every operation.
TEST_F(IoChannelProperties, ScaleNamesAndPlainStringsRefuseEachOthersClass) {
    TaskHandle t = newTask();
    ASSERT_EQ(OrvelCreateAOVoltageChan(t, "Dev1/ao0", "", -10.0, 10.0, Orvel_Val_Volts, nullptr), 0);
    struct tCase {
        const char* what;
        uInt32 id;
        int32 otherClass;
        int32 (*get)(TaskHandle, const char*, char*, uInt32);
        int32 (*set)(TaskHandle, const char*, const char*);
        int32 (*reset)(TaskHandle, const char*);
    } const cases[] = {
        {"scale name on a string attribute", 0x1188, VQSIM_ATTR_STRING, OrvelGetAOCustomScaleName,
         OrvelSetAOCustomScaleName, OrvelResetAOCustomScaleName},
        {"string on a scale-name attribute", 0x2252, VQSIM_ATTR_SCALE_NAME, OrvelGetAODACRefExtSrc,
         OrvelSetAODACRefExtSrc, OrvelResetAODACRefExtSrc},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        char text[16] = "kept";
        EXPECT_EQ(c.get(t, "", text, sizeof text), 0);  // its own class first
        ASSERT_EQ(vqsimChannelAttributeRemove(t, 0, c.id), 0);
        ASSERT_EQ(vqsimAttributeAdd(t, 0, c.id, c.otherClass), 0);
        strcpy(text, "kept");
        EXPECT_EQ(c.get(t, "", text, sizeof text), -89000);
        EXPECT_STREQ(text, "kept");
        EXPECT_EQ(c.get(t, "", nullptr, 0), -89000);  // no size either
        EXPECT_EQ(c.set(t, "", "Scale1"), -89000);
        EXPECT_EQ(c.reset(t, ""), -89000);
    }
}

// ---- The levels the simulated outputs drive ----
// A finite run of three samples at 1 kHz on the task's manual clock, the
// samples written after the timing and before the start: the level before the start, at the
// start, after the first sample, once the run generated all three, and after
// the stop.
struct tLevels {
    vqsimOutputLevel before, atStart, first, complete, stopped;
};
constexpr vqsimOutputLevel kTristated = {0, 0.0};
constexpr vqsimOutputLevel driving(float64 value) { return {1, value}; }

void expectLevel(TaskHandle t, uInt32 kind, const vqsimOutputLevel& expected, const char* when) {
    SCOPED_TRACE(when);
    vqsimOutputLevel level = {7, 7.0};
    ASSERT_EQ(vqsimWriterLevel(t, int32(kind), 0, &level), 0);
    EXPECT_EQ(level.driven, expected.driven);
    if (expected.driven) {
        EXPECT_EQ(level.value, expected.value);
    }
}

void finiteTiming(TaskHandle t) {
    ASSERT_EQ(OrvelCfgSampClkTiming(t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 3), 0);
    ASSERT_EQ(vqsimTaskManualClock(t, 1), 0);
}

void runThreeSamples(TaskHandle t, uInt32 kind, const tLevels& expected) {
    expectLevel(t, kind, expected.before, "before the start");
    ASSERT_EQ(OrvelStartTask(t), 0);
    expectLevel(t, kind, expected.atStart, "at the start");
    ASSERT_EQ(vqsimTaskStepClock(t, 0.0015), 0);
    expectLevel(t, kind, expected.first, "after the first sample");
    ASSERT_EQ(vqsimTaskStepClock(t, 0.01), 0);
    expectLevel(t, kind, expected.complete, "all samples generated");
    ASSERT_EQ(OrvelStopTask(t), 0);
    expectLevel(t, kind, expected.stopped, "stopped");
}

// A digital output drives its start state from the start of a run until its
// first sample, its done state once the run is over and its paused state
// while the pause trigger holds it; NoChange keeps what the lines had. The samples are 0b0101, 0b0011 and 0b1001 on four lines.
TEST_F(IoChannelProperties, DigitalOutputsStartOnTheStartStateAndEndOnTheDoneState) {
    struct tCase {
        const char* what;
        int32 start, done;  // 0: the default (Low, NoChange)
        tLevels levels;
    } const cases[] = {
        {"defaults", 0, 0, {kTristated, driving(0), driving(5), driving(9), driving(9)}},
        {"high, then tristated", Orvel_Val_High, Orvel_Val_Tristate,
         {kTristated, driving(15), driving(5), kTristated, kTristated}},
        {"no change, then low", Orvel_Val_NoChange, Orvel_Val_Low,
         {kTristated, kTristated, driving(5), driving(0), driving(0)}},
    };
    const uInt8 samples[] = {1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 1};  // sample after sample, line after line
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle t = newTask();
        ASSERT_EQ(OrvelCreateDOChan(t, "Dev1/port1/line0:3", "", Orvel_Val_ChanForAllLines), 0);
        if (c.start) {
            ASSERT_EQ(OrvelSetDOLineStatesStartState(t, "", c.start), 0);
        }
        if (c.done) {
            ASSERT_EQ(OrvelSetDOLineStatesDoneState(t, "", c.done), 0);
        }
        finiteTiming(t);
        int32 written = 0;
        ASSERT_EQ(OrvelWriteDigitalLines(t, 3, 0, 10.0, Orvel_Val_GroupByChannel, samples, &written, nullptr), 0);
        ASSERT_EQ(written, 3);
        runThreeSamples(t, nVQTASKSVC100::kChannelKindDigital, c.levels);
    }
    // A second run starts from where the first left the lines (NoChange).
    TaskHandle t = newTask();
    ASSERT_EQ(OrvelCreateDOChan(t, "Dev1/port1/line0:3", "", Orvel_Val_ChanForAllLines), 0);
    ASSERT_EQ(OrvelSetDOLineStatesStartState(t, "", Orvel_Val_NoChange), 0);
    finiteTiming(t);
    ASSERT_EQ(OrvelWriteDigitalLines(t, 3, 0, 10.0, Orvel_Val_GroupByChannel, samples, nullptr, nullptr), 0);
    runThreeSamples(t, nVQTASKSVC100::kChannelKindDigital,
                    {kTristated, kTristated, driving(5), driving(9), driving(9)});
    ASSERT_EQ(OrvelStartTask(t), 0);
    expectLevel(t, nVQTASKSVC100::kChannelKindDigital, driving(9), "the second start");

    // While the pause trigger holds the run the lines take the paused state,
    // and the run's samples again once it lets go (in a task of its own,
    // once the lines are given back).
    ASSERT_EQ(OrvelStopTask(t), 0);
    TaskHandle paused = newTask();
    ASSERT_EQ(OrvelCreateDOChan(paused, "Dev1/port1/line0:3", "", Orvel_Val_ChanForAllLines), 0);
    ASSERT_EQ(OrvelSetDOLineStatesPausedState(paused, "", Orvel_Val_High), 0);
    ASSERT_EQ(OrvelSetPauseTrigType(paused, Orvel_Val_DigLvl), 0);
    ASSERT_EQ(OrvelSetDigLvlPauseTrigSrc(paused, "/Dev1/PFI0"), 0);
    ASSERT_EQ(OrvelSetDigLvlPauseTrigWhen(paused, Orvel_Val_High), 0);
    finiteTiming(paused);
    ASSERT_EQ(OrvelWriteDigitalLines(paused, 3, 0, 10.0, Orvel_Val_GroupByChannel, samples, nullptr, nullptr), 0);
    ASSERT_EQ(OrvelStartTask(paused), 0);
    ASSERT_EQ(vqsimTaskStepClock(paused, 0.0015), 0);
    expectLevel(paused, nVQTASKSVC100::kChannelKindDigital, driving(5), "before the pause");
    ASSERT_EQ(vqsimTaskSetPauseInput(paused, 1.0), 0);
    ASSERT_EQ(vqsimTaskStepClock(paused, 0.01), 0);
    expectLevel(paused, nVQTASKSVC100::kChannelKindDigital, driving(15), "paused");
    ASSERT_EQ(vqsimTaskSetPauseInput(paused, 0.0), 0);
    expectLevel(paused, nVQTASKSVC100::kChannelKindDigital, driving(5), "let go");
    ASSERT_EQ(vqsimTaskStepClock(paused, 0.001), 0);
    expectLevel(paused, nVQTASKSVC100::kChannelKindDigital, driving(3), "the next sample");
}

// An analog output that does not generate drives what its idle behaviour
// says: 0, nothing, or the last value it generated (0 before any). The
// samples are 1.5, -2.0 and 3.25.
TEST_F(IoChannelProperties, AnalogOutputsIdleByTheirIdleBehaviour) {
    struct tCase {
        int32 behaviour;
        tLevels levels;
    } const cases[] = {
        {Orvel_Val_ZeroVolts, {driving(0), driving(0), driving(1.5), driving(0), driving(0)}},
        {Orvel_Val_HighImpedance, {kTristated, kTristated, driving(1.5), kTristated, kTristated}},
        {Orvel_Val_MaintainExistingValue, {driving(0), driving(0), driving(1.5), driving(3.25), driving(3.25)}},
    };
    const float64 samples[] = {1.5, -2.0, 3.25};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        TaskHandle t = newTask();
        ASSERT_EQ(OrvelCreateAOVoltageChan(t, "Dev1/ao0", "", -10.0, 10.0, Orvel_Val_Volts, nullptr), 0);
        ASSERT_EQ(OrvelSetAOIdleOutputBehavior(t, "", c.behaviour), 0);
        int32 behaviour = 0;
        ASSERT_EQ(OrvelGetAOIdleOutputBehavior(t, "Dev1/ao0", &behaviour), 0);
        EXPECT_EQ(behaviour, c.behaviour);
        finiteTiming(t);
        ASSERT_EQ(OrvelWriteAnalogF64(t, 3, 0, 10.0, Orvel_Val_GroupByChannel, samples, nullptr, nullptr), 0);
        runThreeSamples(t, nVQTASKSVC100::kChannelKindAnalog, c.levels);
    }
}

}  // namespace
