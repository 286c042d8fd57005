// An analog output is observable: Dev1/ai14 and Dev1/ai15 are wired to
// Dev1/ao0 and Dev1/ao1 and read the level the output drives when the read
// starts (0 V while it drives none), in every task.
#include <gtest/gtest.h>

#include "vqcbind.h"
#include "vqsim.h"

namespace {

// Half a code of a channel of -10 V to 10 V.
const float64 kHalfCode = 10.0 / 65535.0;

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("", &output_), 0);
        ASSERT_EQ(OrvelCreateAOVoltageChan(output_, "Dev1/ao0", "", -10.0, 10.0, Orvel_Val_Volts, nullptr), 0);
        ASSERT_EQ(OrvelCreateTask("", &input_), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(input_, "Dev1/ai15,Dev1/ai14", "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                           Orvel_Val_Volts, nullptr),
                  0);
        ASSERT_EQ(OrvelStartTask(input_), 0);
    }
    void TearDown() override {
        OrvelClearTask(input_);
        OrvelClearTask(output_);
    }
    // Reads two samples of both channels; ai15 first, as the task holds them.
    void read(float64& ai15, float64& ai14) {
        float64 data[4] = {};
        int32 read = 0;
        ASSERT_EQ(OrvelReadAnalogF64(input_, 2, 1.0, Orvel_Val_GroupByChannel, data, 4, &read, nullptr), 0);
        ASSERT_EQ(read, 2);
        EXPECT_EQ(data[0], data[1]) << "a loop-back input holds its level through a read";
        EXPECT_EQ(data[2], data[3]);
        ai15 = data[0];
        ai14 = data[2];
    }
    TaskHandle output_ = nullptr, input_ = nullptr;
};

TEST_F(Loopback, AnInputReadsTheLevelItsOutputDrives) {
    float64 ai15 = 99.0, ai14 = 99.0;
    read(ai15, ai14);
    EXPECT_NEAR(ai14, 0.0, kHalfCode) << "ao0 before any write";
    EXPECT_NEAR(ai15, 0.0, kHalfCode) << "ao1 in no task";
    for (float64 level : {2.5, -7.25, 10.0, -10.0}) {
        ASSERT_EQ(OrvelWriteAnalogScalarF64(output_, 1, 1.0, level, nullptr), 0);
        read(ai15, ai14);
        EXPECT_NEAR(ai14, level, kHalfCode) << level;
        EXPECT_NEAR(ai15, 0.0, kHalfCode) << level;
    }
}

// The level goes through the input's 16-bit code, as the device section of
// the README says: 2.5 V reads code 40959 of the 65536 over -10 V to 10 V.
TEST_F(Loopback, TheLevelIsReadThroughTheInputsCode) {
    ASSERT_EQ(OrvelWriteAnalogScalarF64(output_, 1, 1.0, 2.5, nullptr), 0);
    float64 ai15 = 99.0, ai14 = 99.0;
    read(ai15, ai14);
    EXPECT_EQ(ai14, -10.0 + 20.0 / 65535.0 * 40959.0);
    EXPECT_NE(ai14, 2.5);
}

// A timed generation: the input reads the last sample generated so far.
TEST_F(Loopback, ATimedGenerationIsReadAsItRuns) {
    const float64 wave[4] = {1.0, 2.0, 3.0, 4.0};
    int32 written = 0;
    ASSERT_EQ(vqsimTaskSetTiming(output_, VQSIM_TIMING_FINITE, 10.0, 4), 0);
    ASSERT_EQ(vqsimTaskManualClock(output_, 1), 0);
    ASSERT_EQ(OrvelWriteAnalogF64(output_, 4, 0, 1.0, Orvel_Val_GroupByChannel, wave, &written, nullptr), 0);
    ASSERT_EQ(OrvelStartTask(output_), 0);
    ASSERT_EQ(vqsimTaskStepClock(output_, 0.25), 0);  // floor(0.25 s x 10 S/s): samples 0 and 1 generated
    float64 ai15 = 99.0, ai14 = 99.0;
    read(ai15, ai14);
    EXPECT_NEAR(ai14, 2.0, kHalfCode);
}

}  // namespace
