// What a channel reads back of itself: the kind of every channel, its
// description as given, and the counts and states of a running counter task,
// which follow the task's manual clock (vqsim.h describes the simulated
// pulses and edges).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vqcbind.h"
#include "vqsim.h"

namespace {

class ChannelReadBacks : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OrvelCreateTask("", &task_), 0); }
    void TearDown() override { OrvelClearTask(task_); }
    // Starts the task on its manual clock.
    void start() {
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
        ASSERT_EQ(OrvelStartTask(task_), 0);
    }
    TaskHandle task_ = nullptr;
};

TEST_F(ChannelReadBacks, ChanTypeIsTheKindOfEveryChannel) {
    struct tCase {
        int32 (*create)(TaskHandle);
        int32 type;
    } const cases[] = {
        {[](TaskHandle t) {
             return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, nullptr);
         },
         Orvel_Val_AI},
        {[](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao0", "", -1, 1, Orvel_Val_Volts, nullptr); },
         Orvel_Val_AO},
        {[](TaskHandle t) { return OrvelCreateDIChan(t, "Dev1/port0/line0", "", Orvel_Val_ChanPerLine); }, Orvel_Val_DI},
        {[](TaskHandle t) { return OrvelCreateDOChan(t, "Dev1/port1", "", Orvel_Val_ChanForAllLines); }, Orvel_Val_DO},
        {[](TaskHandle t) {
             return OrvelCreateCICountEdgesChan(t, "Dev1/ctr0", "", Orvel_Val_Rising, 0, Orvel_Val_CountUp);
         },
         Orvel_Val_CI},
        {[](TaskHandle t) {
             return OrvelCreateCOPulseChanTime(t, "Dev1/ctr1", "", Orvel_Val_Seconds, Orvel_Val_Low, 0, 0.01, 0.01);
         },
         Orvel_Val_CO},
    };
    for (const tCase& c : cases) {
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        ASSERT_EQ(c.create(t), 0);
        int32 type = 0;
        EXPECT_EQ(OrvelGetChanType(t, "", &type), 0);
        EXPECT_EQ(type, c.type);
        OrvelClearTask(t);
    }
    // And a counter output says which pulses it makes.
    ASSERT_EQ(OrvelCreateCOPulseChanTicks(task_, "Dev1/ctr0", "", "/Dev1/20MHzTimebase", Orvel_Val_High, 0, 10, 10), 0);
    int32 type = 0;
    EXPECT_EQ(OrvelGetCOOutputType(task_, "", &type), 0);
    EXPECT_EQ(type, Orvel_Val_PulseTicks);
}

TEST_F(ChannelReadBacks, ADescriptionKeepsItsInnerBlanks) {
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, nullptr), 0);
    ASSERT_EQ(OrvelSetChanDescr(task_, "", "  pressure  at the  inlet "), 0);
    char text[64] = "";
    EXPECT_EQ(OrvelGetChanDescr(task_, "", text, sizeof text), 0);
    EXPECT_STREQ(text, "pressure  at the  inlet");
}

// A finite pulse train of 3 pulses at 10 Hz, duty cycle 0.25 (25 ms high),
// after an initial delay of 50 ms, idle low; read at each clock reading.
TEST_F(ChannelReadBacks, ACounterOutputsCountStateAndDoneFollowTheClock) {
    ASSERT_EQ(OrvelCreateCOPulseChanFreq(task_, "Dev1/ctr0", "", Orvel_Val_Hz, Orvel_Val_Low, 0.05, 10.0, 0.25), 0);
    ASSERT_EQ(OrvelCfgImplicitTiming(task_, Orvel_Val_FiniteSamps, 3), 0);
    struct tStep {
        float64 at;  // seconds since the start
        uInt32 count;
        int32 state;
        bool32 done;
    } const steps[] = {
        {0.0, 0, Orvel_Val_Low, 0},    {0.06, 0, Orvel_Val_High, 0}, {0.08, 1, Orvel_Val_Low, 0},
        {0.16, 1, Orvel_Val_High, 0},  {0.2, 2, Orvel_Val_Low, 0},   {0.36, 3, Orvel_Val_Low, 1},
        {10.0, 3, Orvel_Val_Low, 1},
    };
    auto expectNow = [&](const tStep& s) {
        uInt32 count = 99;
        int32 state = 0;
        bool32 done = 7;
        EXPECT_EQ(OrvelGetCOCount(task_, "", &count), 0);
        EXPECT_EQ(OrvelGetCOOutputState(task_, "", &state), 0);
        EXPECT_EQ(OrvelGetCOPulseDone(task_, "", &done), 0);
        EXPECT_EQ(count, s.count) << s.at;
        EXPECT_EQ(state, s.state) << s.at;
        EXPECT_EQ(done, s.done) << s.at;
    };
    expectNow(steps[0]);  // before the start: at rest
    start();
    float64 now = 0.0;
    for (const tStep& s : steps) {
        ASSERT_EQ(vqsimTaskStepClock(task_, s.at - now), 0);
        now = s.at;
        expectNow(s);
    }
    ASSERT_EQ(OrvelStopTask(task_), 0);
    expectNow(steps[0]);
}

// A counter input counting down from 5 passes its terminal count after the
// sixth edge; one counting up from near the top of its 32 bits rolls over.
TEST_F(ChannelReadBacks, ACounterInputsCountAndTerminalCountFollowTheClock) {
    struct tCase {
        int32 direction;
        uInt32 initial;
        float64 seconds;  // of edges at VQSIM_COUNTER_INPUT_EDGE_RATE
        uInt32 count;
        bool32 reached;
    } const cases[] = {
        {Orvel_Val_CountUp, 0, 0.0, 0, 0},
        {Orvel_Val_CountUp, 0, 0.5, uInt32(0.5 * VQSIM_COUNTER_INPUT_EDGE_RATE), 0},
        {Orvel_Val_CountDown, 5, 5.0 / VQSIM_COUNTER_INPUT_EDGE_RATE, 0, 0},
        {Orvel_Val_CountDown, 5, 6.0 / VQSIM_COUNTER_INPUT_EDGE_RATE, 4294967295u, 1},
        {Orvel_Val_CountUp, 4294967290u, 5.0 / VQSIM_COUNTER_INPUT_EDGE_RATE, 4294967295u, 0},
        {Orvel_Val_CountUp, 4294967290u, 8.0 / VQSIM_COUNTER_INPUT_EDGE_RATE, 2, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.initial) + " after " + std::to_string(c.seconds));
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        ASSERT_EQ(OrvelCreateCICountEdgesChan(t, "Dev1/ctr2", "", Orvel_Val_Rising, c.initial, c.direction), 0);
        ASSERT_EQ(vqsimTaskManualClock(t, 1), 0);
        ASSERT_EQ(OrvelStartTask(t), 0);
        ASSERT_EQ(vqsimTaskStepClock(t, c.seconds), 0);
        uInt32 count = 99;
        bool32 reached = 7;
        EXPECT_EQ(OrvelGetCICount(t, "", &count), 0);
        EXPECT_EQ(OrvelGetCITCReached(t, "", &reached), 0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(reached, c.reached);
        // A read gives the count the property reports: the one counter.
        uInt32 read = 99;
        float64 value = 99.0;
        EXPECT_EQ(OrvelReadCounterScalarU32(t, 0.0, &read, nullptr), 0);
        EXPECT_EQ(read, c.count);
        EXPECT_EQ(OrvelReadCounterScalarF64(t, 0.0, &value, nullptr), 0);
        EXPECT_EQ(value, float64(c.count));
        OrvelClearTask(t);
    }
}

// With a sample clock, sample j is the count CICount reports j / rate seconds
// into the run, from the initial count in the counting direction.
TEST_F(ChannelReadBacks, ATimedCounterReadGivesTheCountAtEachSample) {
    for (int32 direction : {Orvel_Val_CountUp, Orvel_Val_CountDown}) {
        SCOPED_TRACE(direction);
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        ASSERT_EQ(OrvelCreateCICountEdgesChan(t, "Dev1/ctr1", "", Orvel_Val_Rising, 500, direction), 0);
        ASSERT_EQ(OrvelCfgSampClkTiming(t, "/Dev1/PFI0", 400.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 8), 0);
        ASSERT_EQ(vqsimTaskManualClock(t, 1), 0);
        ASSERT_EQ(OrvelStartTask(t), 0);
        std::vector<uInt32> expected;
        for (int32 j = 0; j < 8; ++j) {
            uInt32 count = 0;
            ASSERT_EQ(OrvelGetCICount(t, "", &count), 0);
            expected.push_back(count);
            ASSERT_EQ(vqsimTaskStepClock(t, 1.0 / 400.0), 0);
        }
        EXPECT_EQ(expected[1], direction == Orvel_Val_CountUp ? 502u : 498u);  // 2.5 edges at 1000 a second
        std::vector<uInt32> samples(8, 0);
        int32 read = 0;
        ASSERT_EQ(OrvelReadCounterU32(t, 8, 0.0, samples.data(), 8, &read, nullptr), 0);
        EXPECT_EQ(read, 8);
        EXPECT_EQ(samples, expected);
        OrvelClearTask(t);
    }
}

}  // namespace
