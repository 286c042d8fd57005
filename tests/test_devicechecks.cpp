// The simulated devices refuse what a real device refuses, through the public
// exports: channel limits against the device's ranges, sample clock rates for
// the channel count, finite sample counts, timing without channels,
// enumeration values with their argument's position, written values outside
// a channel's limits; what they accept is coerced to what they can make (the
// range a channel gets, the rate the timebase makes, the input buffer a
// committed task gets). Every refusal says in its report what was wrong.
#include <gtest/gtest.h>

#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include "extended_error.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {


float64 coerced(void* task, int32 where, uInt32 id) {
    vqsimAttributeInfo info{};
    EXPECT_EQ(vqsimChannelAttributeInfo(task, where, id, &info), 0);
    return info.coercedValue.number;
}

class DeviceChecks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("", &task_), 0);
    }
    void TearDown() override {
        vqsimFailAllocation(0);
        OrvelClearTask(task_);
    }
    int32 aiVoltage(const char* physical, float64 minVal, float64 maxVal, void* task = nullptr) {
        return OrvelCreateAIVoltageChan(task ? task : task_, physical, "", Orvel_Val_Cfg_Default, minVal, maxVal,
                                        Orvel_Val_Volts, nullptr);
    }
    TaskHandle task_ = nullptr;
};

// ==== Channel limits and ranges ====

TEST_F(DeviceChecks, ChannelLimitsOutsideEveryRangeOrInvertedAreRefusedAndAddNoChannel) {
    struct tCase {
        const char* what;
        int32 (*create)(TaskHandle);
        int32 result;
        std::vector<std::string> report;
    };
    const tCase cases[] = {
        {"inverted", [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", Orvel_Val_Cfg_Default, 5.0, -5.0, Orvel_Val_Volts, ""); },
         kVQFrameErrorMinNotBelowMax, {"Channel Name: Dev1/ai0", "Value Given: 5", "Maximum Value: -5", "Property: 0x17DE (AIMin)"}},
        {"empty", [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "v", Orvel_Val_Cfg_Default, 1.0, 1.0, Orvel_Val_Volts, ""); },
         kVQFrameErrorMinNotBelowMax, {"Channel Name: v"}},
        {"beyond every voltage range", [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1000.0, 1000.0, Orvel_Val_Volts, ""); },
         kVQFrameErrorRangeNotCovered,
         {"Channel Name: Dev1/ai0", "Value Given: 1000", "Maximum Value: 10", "Minimum Value: -10", "Device: Dev1",
          "Property: 0x17DD (AIMax)"}},
        {"below the lowest range", [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev2/ai1", "", Orvel_Val_Cfg_Default, -10.5, 1.0, Orvel_Val_Volts, ""); },
         kVQFrameErrorRangeNotCovered, {"Value Given: -10.5", "Minimum Value: -10", "Device: Dev2", "Property: 0x17DE (AIMin)"}},
        {"current beyond the current range", [](TaskHandle t) { return OrvelCreateAICurrentChan(t, "Dev1/ai3", "", Orvel_Val_Cfg_Default, 0.0, 0.05, Orvel_Val_Amps, Orvel_Val_Internal, 249.0, ""); },
         kVQFrameErrorRangeNotCovered, {"Channel Name: Dev1/ai3", "Value Given: 0.05", "Maximum Value: 0.02"}},
        {"output inverted", [](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao0", "out", 10.0, -10.0, Orvel_Val_Volts, ""); },
         kVQFrameErrorMinNotBelowMax, {"Channel Name: out", "Value Given: 10", "Maximum Value: -10", "Property: 0x1187 (AOMin)"}},
        {"output beyond its range", [](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao1", "", -12.0, 12.0, Orvel_Val_Volts, ""); },
         kVQFrameErrorRangeNotCovered, {"Channel Name: Dev1/ao1", "Value Given: 12", "Maximum Value: 10"}},
        {"function generator swinging beyond the range", [](TaskHandle t) { return OrvelCreateAOFuncGenChan(t, "Dev1/ao0", "", Orvel_Val_Sine, 100.0, 8.0, 5.0); },
         kVQFrameErrorRangeNotCovered, {"Value Given: 13", "Maximum Value: 10"}},
        {"counter inverted", [](TaskHandle t) { return OrvelCreateCIFreqChan(t, "Dev1/ctr0", "", 100.0, 10.0, Orvel_Val_Hz, Orvel_Val_Rising, Orvel_Val_LowFreq1Ctr, 0.001, 4, ""); },
         kVQFrameErrorMinNotBelowMax, {"Channel Name: Dev1/ctr0", "Value Given: 100", "Maximum Value: 10"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        EXPECT_EQ(c.create(task), c.result);
        expectReport(c.report);
        EXPECT_EQ(vqsimTaskChannelCount(task), 0);
        EXPECT_EQ(OrvelStartTask(task), kVQFrameErrorTaskHasNoChannels);
        OrvelClearTask(task);
    }
}

// A channel gets the narrowest range of its device that covers its limits;
// limits in engineering units (a sensor, a scale) get the widest.
TEST_F(DeviceChecks, AChannelGetsTheNarrowestRangeThatCoversItsLimits) {
    struct tCase {
        float64 minVal, maxVal, low, high;
    };
    const tCase cases[] = {
        {-10.0, 10.0, -10.0, 10.0}, {-1.0, 1.0, -5.0, 5.0},  {-5.0, 5.0, -5.0, 5.0},
        {0.0, 0.3, -0.5, 0.5},      {-0.5, 0.5, -0.5, 0.5}, {-0.6, 0.1, -5.0, 5.0},
    };
    int32 index = 0;
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.minVal) + " to " + std::to_string(c.maxVal));
        const std::string physical = "Dev1/ai" + std::to_string(index);
        ASSERT_EQ(aiVoltage(physical.c_str(), c.minVal, c.maxVal), 0);
        EXPECT_EQ(coerced(task_, index, nVQATTRID::kAIRngHigh), c.high);
        EXPECT_EQ(coerced(task_, index, nVQATTRID::kAIRngLow), c.low);
        ++index;
    }
    ASSERT_EQ(OrvelCreateAIThrmcplChan(task_, "Dev1/ai10", "", 0.0, 400.0, Orvel_Val_DegC, Orvel_Val_K_Type_TC,
                                       Orvel_Val_BuiltIn, 25.0, ""),
              0);
    EXPECT_EQ(coerced(task_, index, nVQATTRID::kAIRngHigh), 10.0);
    EXPECT_EQ(coerced(task_, index, nVQATTRID::kAIRngLow), -10.0);
}

// Limits changed by their properties are checked when the task is verified
// or started; the channel then gets its range again and reads on its limits.
TEST_F(DeviceChecks, ChangedLimitsAreCheckedAtVerificationAndScaleTheReadings) {
    ASSERT_EQ(aiVoltage("Dev1/ai0", -10.0, 10.0), 0);
    ASSERT_EQ(OrvelSetAIMin(task_, "", 50.0), 0);
    EXPECT_EQ(OrvelStartTask(task_), kVQFrameErrorMinNotBelowMax);
    expectReport({"Channel Name: Dev1/ai0", "Value Given: 50", "Maximum Value: 10"});
    EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Verify), kVQFrameErrorMinNotBelowMax);
    EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Commit), kVQFrameErrorMinNotBelowMax);
    EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_UNVERIFIED);
    ASSERT_EQ(OrvelSetAIMax(task_, "", 60.0), 0);
    EXPECT_EQ(OrvelStartTask(task_), kVQFrameErrorRangeNotCovered);
    expectReport({"Value Given: 60", "Maximum Value: 10"});

    ASSERT_EQ(OrvelSetAIMin(task_, "", -0.25), 0);
    ASSERT_EQ(OrvelSetAIMax(task_, "", 0.5), 0);
    ASSERT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Verify), 0);
    EXPECT_EQ(coerced(task_, 0, nVQATTRID::kAIRngHigh), 0.5);
    EXPECT_EQ(coerced(task_, 0, nVQATTRID::kAIRngLow), -0.5);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    float64 value = 0.0;
    ASSERT_EQ(OrvelReadAnalogScalarF64(task_, 1.0, &value, nullptr), 0);
    EXPECT_EQ(value, vqsimAnalogSample(-0.25, 0.5, 0, 0));
}

// ==== Sample timing ====

TEST_F(DeviceChecks, SampleClockRatesOutsideTheDevicesLimitsAreRefused) {
    struct tCase {
        const char* physical;
        float64 rate;
        int32 result;
        std::vector<std::string> report;
    };
    const tCase cases[] = {
        {"Dev1/ai0", 1e9, kVQFrameErrorRateAboveMaximum,
         {"Argument Position: 3", "Value Given: 1000000000", "Maximum Value: 250000", "Device: Dev1", "Channel Count: 1"}},
        {"Dev1/ai0", 250000.0, 0, {}},
        {"Dev1/ai0:3", 100000.0, kVQFrameErrorRateAboveMaximum, {"Maximum Value: 62500", "Channel Count: 4"}},  // shared
        {"Dev1/ai0:3", 62500.0, 0, {}},
        {"Dev2/ai0:3", 250000.0, 0, {}},  // sampled simultaneously
        {"Dev1/ai0", 0.01, kVQFrameErrorRateBelowMinimum, {"Value Given: 0.01", "Minimum Value: 0.1"}},
        {"Dev1/ao0:1", 2e6, kVQFrameErrorRateAboveMaximum, {"Maximum Value: 1000000"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.physical) + " at " + std::to_string(c.rate));
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        if (std::string(c.physical).find("/ao") != std::string::npos) {
            ASSERT_EQ(OrvelCreateAOVoltageChan(task, c.physical, "", -10.0, 10.0, Orvel_Val_Volts, ""), 0);
        } else {
            ASSERT_EQ(aiVoltage(c.physical, -10.0, 10.0, task), 0);
        }
        EXPECT_EQ(OrvelCfgSampClkTiming(task, "", c.rate, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), c.result);
        expectReport(c.report);
        vqsimTimingInfo timing{};
        ASSERT_EQ(vqsimTaskTimingInfo(task, VQSIM_GROUP_SAMPLE_TIMING, &timing), 0);
        EXPECT_EQ(timing.mode, c.result ? VQSIM_TIMING_ON_DEMAND : VQSIM_TIMING_CONTINUOUS);  // refused: as before
        OrvelClearTask(task);
    }
}

// A rate that fits one channel is refused at verification once the task has
// more channels than it fits.
TEST_F(DeviceChecks, ARateIsCheckedAgainAtVerificationForTheChannelsAddedSince) {
    ASSERT_EQ(aiVoltage("Dev1/ai0", -10.0, 10.0), 0);
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 200000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), 0);
    ASSERT_EQ(aiVoltage("Dev1/ai1", -10.0, 10.0), 0);
    EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Verify), kVQFrameErrorRateAboveMaximum);
    EXPECT_EQ(OrvelStartTask(task_), kVQFrameErrorRateAboveMaximum);
    expectReport({"Value Given: 200000", "Maximum Value: 125000", "Channel Count: 2"});
    EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_UNVERIFIED);
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 125000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), 0);
    EXPECT_EQ(OrvelStartTask(task_), 0);
}

TEST_F(DeviceChecks, FiniteSampleCountsOfZeroOrBeyondTheDevicesCountAreRefused) {
    ASSERT_EQ(aiVoltage("Dev1/ai0", -10.0, 10.0), 0);
    struct tCase {
        int32 mode;
        uInt64 samples;
        int32 result;
        std::vector<std::string> report;
    };
    const tCase cases[] = {
        {Orvel_Val_FiniteSamps, 0, kVQFrameErrorFiniteSampleCount, {"Argument Position: 6", "Value Given: 0"}},
        {Orvel_Val_FiniteSamps, uInt64(-5), kVQFrameErrorFiniteSampleCount,
         {"Value Given: 18446744073709551611", "Maximum Value: 4294967295", "Device: Dev1"}},
        {Orvel_Val_FiniteSamps, 4294967295ull, 0, {}},
        {Orvel_Val_ContSamps, 0, 0, {}},  // continuous: only a buffer size hint
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.samples));
        EXPECT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, c.mode, c.samples), c.result);
        expectReport(c.report);
    }
    EXPECT_EQ(OrvelCfgImplicitTiming(task_, Orvel_Val_FiniteSamps, 0), kVQFrameErrorFiniteSampleCount);
    expectReport({"Argument Position: 3", "Value Given: 0"});
}

TEST_F(DeviceChecks, TimingAndTriggersOfATaskWithoutChannelsAreRefused) {
    EXPECT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0),
              kVQFrameErrorTimingWithoutChannels);
    EXPECT_EQ(OrvelCfgDigEdgeStartTrig(task_, "/Dev1/PFI0", Orvel_Val_Rising), kVQFrameErrorTimingWithoutChannels);
    EXPECT_EQ(OrvelCfgImplicitTiming(task_, Orvel_Val_ContSamps, 0), kVQFrameErrorTimingWithoutChannels);
    vqsimTimingInfo timing{};
    ASSERT_EQ(vqsimTaskTimingInfo(task_, VQSIM_GROUP_SAMPLE_TIMING, &timing), 0);
    EXPECT_STREQ(timing.function, "");
}

// The sample clock is the timebase divided by a whole number: the rate in
// force and the one SampClkRate reports is the nearest it makes.
TEST_F(DeviceChecks, TheSampleClockIsCoercedToWhatTheTimebaseMakes) {
    ASSERT_EQ(aiVoltage("Dev1/ai0", -10.0, 10.0), 0);
    struct tCase {
        float64 requested, made;
    };
    const tCase cases[] = {{1000.0, 1000.0}, {3000.0, 20e6 / 6667.0}, {7.0, 20e6 / 2857143.0}, {250000.0, 250000.0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.requested);
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", c.requested, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), 0);
        float64 rate = 0.0;
        ASSERT_EQ(OrvelGetSampClkRate(task_, &rate), 0);
        EXPECT_EQ(rate, c.made);
        vqsimTimingInfo timing{};
        ASSERT_EQ(vqsimTaskTimingInfo(task_, VQSIM_GROUP_SAMPLE_TIMING, &timing), 0);
        EXPECT_EQ(timing.rate, c.made);
    }
    // The acquisition runs at the rate made: 3 s of a 3000 S/s request.
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 3000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 0), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(vqsimTaskStepClock(task_, 3.0), 0);
    std::vector<float64> samples(10000);
    int32 read = 0;
    ASSERT_EQ(OrvelReadAnalogF64(task_, Orvel_Val_Auto, 0.0, Orvel_Val_GroupByChannel, samples.data(),
                                 uInt32(samples.size()), &read, nullptr),
              0);
    EXPECT_EQ(read, int32(floor(3.0 * 20e6 / 6667.0)));
}

// A committed task gets an input buffer from its timing unless the user sized it.
TEST_F(DeviceChecks, ACommittedTaskGetsAnInputBufferFromItsTiming) {
    ASSERT_EQ(aiVoltage("Dev1/ai0", -10.0, 10.0), 0);
    struct tCase {
        int32 mode;
        float64 rate;
        uInt64 samples;
        uInt32 buffer;
    };
    const tCase cases[] = {
        {Orvel_Val_ContSamps, 2500.0, 0, 10000},     {Orvel_Val_ContSamps, 50.0, 0, 1000},
        {Orvel_Val_ContSamps, 20000.0, 0, 100000},   {Orvel_Val_ContSamps, 2500.0, 50000, 50000},
        {Orvel_Val_FiniteSamps, 2500.0, 500, 500},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.samples));
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", c.rate, Orvel_Val_Rising, c.mode, c.samples), 0);
        ASSERT_EQ(OrvelStartTask(task_), 0);
        uInt32 size = 0;
        ASSERT_EQ(OrvelGetBufInputBufSize(task_, &size), 0);
        EXPECT_EQ(size, c.buffer);
        ASSERT_EQ(OrvelStopTask(task_), 0);
    }
    ASSERT_EQ(OrvelSetBufInputBufSize(task_, 777), 0);
    ASSERT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Commit), 0);
    uInt32 size = 0;
    ASSERT_EQ(OrvelGetBufInputBufSize(task_, &size), 0);
    EXPECT_EQ(size, 777u);
    ASSERT_EQ(OrvelResetBufInputBufSize(task_), 0);
    ASSERT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Commit), 0);
    ASSERT_EQ(OrvelGetBufInputBufSize(task_, &size), 0);
    EXPECT_EQ(size, 500u);
}

// ==== Enumerations ====

TEST_F(DeviceChecks, EnumerationValuesThatAreNoMembersAreRefusedWithTheirPosition) {
    struct tCase {
        const char* what;
        bool timing;  // timing and triggers need a channel
        int32 (*call)(TaskHandle);
        std::vector<std::string> report;
    };
    const tCase cases[] = {
        {"terminal configuration", false, [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", 7, -1.0, 1.0, Orvel_Val_Volts, ""); },
         {"Argument Position: 4", "Value Given: 7", "Property: 0x1097 (AITermCfg)"}},
        {"units", false, [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", Orvel_Val_RSE, -1.0, 1.0, 99, ""); },
         {"Argument Position: 7", "Value Given: 99", "Valid Values: 12005, 12006, 12007"}},
        {"excitation source after a reordered argument", false,
         [](TaskHandle t) { return OrvelCreateAIStrainGageChan(t, "Dev1/ai0", "", -0.001, 0.001, Orvel_Val_Strain, Orvel_Val_QuarterBridgeI, 3, 2.5, 2.0, 0.0, 350.0, 0.3, 0.0, ""); },
         {"Argument Position: 8", "Value Given: 3", "Property: 0x17F4 (AIExcitSrc)"}},
        {"output units", false, [](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao0", "", -1.0, 1.0, Orvel_Val_Amps, ""); },
         {"Argument Position: 6", "Value Given: 12008"}},
        {"rosette measurement type", false, [](TaskHandle t) {
             static const int32 types[] = {Orvel_Val_PrincipalStrain1, 5};
             return OrvelCreateAIRosetteStrainGageChan(t, "Dev1/ai0", "", -0.001, 0.001, Orvel_Val_DeltaRosette, 0.0, types, 2, Orvel_Val_QuarterBridgeI, Orvel_Val_Internal, 2.5, 2.0, 350.0, 0.3, 0.0); },
         {"Argument Position: 8", "Value Given: 5", "Index: 1"}},
        {"active edge", true, [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "", 1000.0, 7, Orvel_Val_ContSamps, 0); },
         {"Argument Position: 4", "Value Given: 7", "Valid Values: 12109, 12110", "Property: 0x1301 (SampClkActiveEdge)"}},
        {"sample mode", true, [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "", 1000.0, Orvel_Val_Rising, 7, 0); },
         {"Argument Position: 5", "Value Given: 7", "Property: 0x1300 (SampQuantSampMode)"}},
        {"trigger slope", true, [](TaskHandle t) { return OrvelCfgAnlgEdgeRefTrig(t, "Dev1/ai0", Orvel_Val_Rising, 1.0, 10); },
         {"Argument Position: 3", "Value Given: 12109"}},
        {"exported signal", false, [](TaskHandle t) { return OrvelExportSignal(t, 1, "/Dev1/PFI0"); },
         {"Argument Position: 2", "Value Given: 1"}},
        {"logging operation", false, [](TaskHandle t) { return OrvelConfigureLogging(t, "C:\\log.tdms", Orvel_Val_Log, "", 3); },
         {"Argument Position: 5", "Value Given: 3"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        if (c.timing) {
            ASSERT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
        }
        const int32 channels = vqsimTaskChannelCount(task);
        EXPECT_EQ(c.call(task), kVQFrameErrorInvalidEnumValue);
        expectReport(c.report);
        EXPECT_EQ(vqsimTaskChannelCount(task), channels);
        OrvelClearTask(task);
    }
}

// ==== Output limits ====

TEST_F(DeviceChecks, WrittenValuesOutsideTheChannelsLimitsAreRefusedAndNothingIsGenerated) {
    ASSERT_EQ(OrvelCreateAOVoltageChan(task_, "Dev1/ao0", "wide", -10.0, 10.0, Orvel_Val_Volts, ""), 0);
    ASSERT_EQ(OrvelCreateAOVoltageChan(task_, "Dev1/ao1", "narrow", -1.0, 1.0, Orvel_Val_Volts, ""), 0);
    std::vector<float64> samples(2 * 100);
    for (int32 j = 0; j < 100; ++j) {
        samples[size_t(j)] = 0.5;                                       // "wide", grouped by channel
        samples[size_t(100 + j)] = 5.0 * sin(2.0 * 3.14159265358979 * j / 100.0);  // a 5 V sine into "narrow"
    }
    int32 written = -1;
    EXPECT_EQ(OrvelWriteAnalogF64(task_, 100, 0, 1.0, Orvel_Val_GroupByChannel, samples.data(), &written, nullptr),
              kVQFrameErrorWriteValueOutsideLimits);
    expectReport({"Index: 4", "Channel Name: narrow", "Maximum Value: 1", "Minimum Value: -1"});
    EXPECT_EQ(vqsimWriterOutput(task_, 1, 0, nullptr, 0), 0);
    EXPECT_EQ(vqsimWriterOutput(task_, 1, 1, nullptr, 0), 0);

    for (int32 j = 0; j < 100; ++j) samples[size_t(100 + j)] = 0.9 * sin(2.0 * 3.14159265358979 * j / 100.0);
    samples[7] = NAN;
    EXPECT_EQ(OrvelWriteAnalogF64(task_, 100, 0, 1.0, Orvel_Val_GroupByChannel, samples.data(), &written, nullptr),
              kVQFrameErrorWriteValueOutsideLimits);
    expectReport({"Index: 7", "Channel Name: wide"});
    samples[7] = 10.0;  // the limits themselves are inside
    ASSERT_EQ(OrvelWriteAnalogF64(task_, 100, 0, 1.0, Orvel_Val_GroupByChannel, samples.data(), &written, nullptr), 0);
    EXPECT_EQ(written, 100);
    EXPECT_EQ(vqsimWriterOutput(task_, 1, 1, nullptr, 0), 100);

    TaskHandle one = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &one), 0);
    ASSERT_EQ(OrvelCreateAOVoltageChan(one, "Dev1/ao0", "", -10.0, 10.0, Orvel_Val_Volts, ""), 0);
    EXPECT_EQ(OrvelWriteAnalogScalarF64(one, 0, 1.0, 12.0, nullptr), kVQFrameErrorWriteValueOutsideLimits);
    expectReport({"Index: 0", "Value Given: 12", "Maximum Value: 10", "Channel Name: Dev1/ao0"});
    EXPECT_EQ(vqsimWriterOutput(one, 1, 0, nullptr, 0), 0);
    EXPECT_EQ(OrvelWriteAnalogScalarF64(one, 0, 1.0, -9.5, nullptr), 0);
    EXPECT_EQ(vqsimWriterOutput(one, 1, 0, nullptr, 0), 1);
    OrvelClearTask(one);
}

// ==== A failed allocation leaves the task as it was ====

// What a task is, as far as its device and timing operations can change it.
struct tTaskPicture {
    int32 channels, timingObjects, state;
    vqsimTimingInfo groups[3];
    float64 sleepTime, clockRate;
    uInt32 buffer;
    bool operator==(const tTaskPicture& o) const {
        for (int32 g = 0; g < 3; ++g)
            if (std::string(groups[g].function) != o.groups[g].function || groups[g].type != o.groups[g].type ||
                groups[g].argCount != o.groups[g].argCount || groups[g].mode != o.groups[g].mode ||
                groups[g].rate != o.groups[g].rate || groups[g].sampsPerChan != o.groups[g].sampsPerChan)
                return false;
        return channels == o.channels && timingObjects == o.timingObjects && state == o.state &&
               sleepTime == o.sleepTime && clockRate == o.clockRate && buffer == o.buffer;
    }
};

// Read through the exports (the per-device and per-timing-object gets fail
// when the devices or timing objects disagree).
tTaskPicture picture(TaskHandle task) {
    tTaskPicture p{};
    p.channels = vqsimTaskChannelCount(task);
    p.timingObjects = vqsimTaskTimingObjectCount(task);
    p.state = vqsimTaskState(task);
    for (int32 g = 0; g < 3; ++g) EXPECT_EQ(vqsimTaskTimingInfo(task, g, &p.groups[g]), 0);
    EXPECT_EQ(OrvelGetReadSleepTime(task, &p.sleepTime), 0);
    EXPECT_EQ(OrvelGetSampClkRate(task, &p.clockRate), 0);
    EXPECT_EQ(OrvelGetBufInputBufSize(task, &p.buffer), 0);
    return p;
}

// A task on two devices (two timing objects), clocked and triggered.
TaskHandle clockedTask() {
    TaskHandle task = nullptr;
    EXPECT_EQ(OrvelCreateTask("", &task), 0);
    EXPECT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0, Dev2/ai0", "", Orvel_Val_Cfg_Default, -1.0, 1.0,
                                       Orvel_Val_Volts, ""),
              0);
    EXPECT_EQ(OrvelCfgSampClkTiming(task, "/Dev1/PFI0", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    EXPECT_EQ(OrvelCfgDigEdgeStartTrig(task, "/Dev1/PFI1", Orvel_Val_Rising), 0);
    return task;
}

TEST_F(DeviceChecks, AFailedAllocationInADeviceOrTimingOperationLeavesTheTaskAsItWas) {
    static const int32 kSlopes[] = {Orvel_Val_RisingSlope, Orvel_Val_FallingSlope};
    static const float64 kLevels[] = {0.5, -0.5};
    struct tCase {
        const char* what;
        int32 (*call)(TaskHandle);
        int32 adds = 0;  // the channels a creation makes
    };
    const tCase cases[] = {
        {"sample clock", [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "/Dev1/PFI2", 2000.0, Orvel_Val_Falling, Orvel_Val_ContSamps, 10); }},
        {"handshaking", [](TaskHandle t) { return OrvelCfgHandshakingTiming(t, Orvel_Val_FiniteSamps, 20); }},
        {"change detection", [](TaskHandle t) { return OrvelCfgChangeDetectionTiming(t, "Dev1/port0/line0:1", "Dev1/port0/line2", Orvel_Val_ContSamps, 5); }},
        {"digital start trigger", [](TaskHandle t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI3", Orvel_Val_Falling); }},
        {"analog reference trigger", [](TaskHandle t) { return OrvelCfgAnlgEdgeRefTrig(t, "Dev1/ai0", Orvel_Val_RisingSlope, 0.25, 10); }},
        {"multi-edge start trigger", [](TaskHandle t) { return OrvelCfgAnlgMultiEdgeStartTrig(t, "Dev1/ai0, Dev2/ai0", kSlopes, kLevels, 2); }},
        {"start trigger off", [](TaskHandle t) { return OrvelDisableStartTrig(t); }},
        {"sample clock rate property", [](TaskHandle t) { return OrvelSetSampClkRate(t, 2000.0); }},
        {"per-device property", [](TaskHandle t) { return OrvelSetReadSleepTime(t, 0.5); }},
        {"per-device property get", [](TaskHandle t) { float64 v; return OrvelGetReadSleepTime(t, &v); }},
        {"signal export", [](TaskHandle t) { return OrvelExportSignal(t, Orvel_Val_StartTrigger, "/Dev1/PFI4"); }},
        {"input buffer", [](TaskHandle t) { return OrvelSetBufInputBufSize(t, 5000); }},
        {"verify", [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Verify); }},
        {"commit", [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Commit); }},
        {"channel creation", [](TaskHandle t) { return OrvelCreateAIVoltageChan(t, "Dev1/ai1:2", "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, ""); }, 2},
    };
    int32 failures = 0;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The allocations the operation makes when nothing fails.
        TaskHandle task = clockedTask();
        const int64 before = vqsimAllocationCount();
        ASSERT_EQ(c.call(task), 0);
        const int64 allocations = vqsimAllocationCount() - before;
        OrvelClearTask(task);
        for (int64 nth = 1; nth <= allocations; ++nth) {
            SCOPED_TRACE(nth);
            task = clockedTask();
            vqsimFailAllocation(1);  // the thread's last-error record exists before the sweep
            EXPECT_EQ(OrvelCfgImplicitTiming(task, Orvel_Val_ContSamps, 0), OrvelErrorOutOfMemory);
            vqsimFailAllocation(0);
            const tTaskPicture was = picture(task);
            EXPECT_EQ(was.timingObjects, 2);  // one per device, also after that failure
            vqsimFailAllocation(nth);
            const int32 code = c.call(task);
            vqsimFailAllocation(0);
            if (code < 0) {
                ++failures;
                EXPECT_EQ(code, OrvelErrorOutOfMemory);
                tTaskPicture now = picture(task);
                // The creator's refresh of the channel string runs after the
                // framework made the channels, and its failure leaves them.
                if (c.adds && now.channels == was.channels + c.adds) now.channels = was.channels;
                EXPECT_TRUE(now == was);
            }
            OrvelClearTask(task);
        }
    }
    EXPECT_GT(failures, 100);
}

// Every refusal of a terminal, a trigger source or value, a pattern, a list,
// a task name, an action or a timeout names in its report what was wrong: the name or value given and,
// where an argument gave it, its position; a property set names the property.
TEST_F(DeviceChecks, TriggerTerminalRouteAndTaskRefusalsNameWhatWasWrong) {
    ASSERT_EQ(aiVoltage("Dev1/ai0:1", -1.0, 1.0), 0);
    const int32 slopes[] = {Orvel_Val_RisingSlope, Orvel_Val_RisingSlope};
    const float64 levels[] = {0.5, 0.5};
    struct tCase {
        const char* what;
        std::function<int32(TaskHandle)> call;
        int32 result;
        std::vector<std::string> report;
    } const cases[] = {
        {"an exported signal to no terminal",
         [](TaskHandle t) { return OrvelSetExportedStartTrigOutputTerm(t, "/Dev1/PFI99"); },
         kVQFrameErrorUnknownTerminal, {"Value Given: /Dev1/PFI99"}},
        {"an analog trigger on no source",
         [](TaskHandle t) { return OrvelCfgAnlgEdgeStartTrig(t, "NoSuchSource", Orvel_Val_RisingSlope, 0.5); },
         kVQFrameErrorUnknownTerminal, {"Value Given: NoSuchSource", "Argument Position: 2"}},
        {"a window whose bottom lies above its top",
         [](TaskHandle t) { return OrvelCfgAnlgWindowStartTrig(t, "Dev1/ai0", Orvel_Val_EnteringWin, 1.0, 2.5); },
         kVQFrameErrorInvalidTriggerValue, {"Value Given: 2.5", "Maximum Value: 1", "Argument Position: 5"}},
        {"slopes for fewer sources than given",
         [&](TaskHandle t) { return OrvelCfgAnlgMultiEdgeStartTrig(t, "Dev1/ai0,Dev1/ai1", slopes, levels, 1); },
         kVQFrameErrorTriggerSourceCount, {"Value Given: 1", "Channel Count: 2"}},
        {"a pattern that does not fit the lines",
         [](TaskHandle t) { return OrvelCfgDigPatternStartTrig(t, "Dev1/port0/line0:1", "1X0", Orvel_Val_PatternMatches); },
         kVQFrameErrorInvalidPattern, {"Value Given: 1X0", "Channel Count: 2", "Argument Position: 3"}},
        {"change detection on an analog input",
         [](TaskHandle t) { return OrvelCfgChangeDetectionTiming(t, "Dev1/port0/line0", "Dev1/ai3", Orvel_Val_ContSamps, 100); },
         kVQFrameErrorPhysicalChannelWrongKind, {"Value Given: Dev1/ai3", "Argument Position: 3"}},
        {"a route to no terminal",
         [](TaskHandle) { return OrvelConnectTerms("/Dev1/PFI0", "/Dev1/PFI77", 0); },
         kVQFrameErrorUnknownTerminal, {"Value Given: /Dev1/PFI77", "Argument Position: 2"}},
        {"a route that was never made",
         [](TaskHandle) { return OrvelDisconnectTerms("/Dev1/PFI0", "/Dev1/PFI1"); },
         kVQFrameErrorRouteNotFound, {"Value Given: /Dev1/PFI1"}},
        {"a tristate of no terminal",
         [](TaskHandle) { return OrvelTristateOutputTerm("/Dev1/PFI16"); },
         kVQFrameErrorUnknownTerminal, {"Value Given: /Dev1/PFI16", "Argument Position: 1"}},
        {"a task name in use",
         [](TaskHandle) {
             TaskHandle first = nullptr, second = nullptr;
             EXPECT_EQ(OrvelCreateTask("named twice", &first), 0);
             const int32 code = OrvelCreateTask("named twice", &second);
             OrvelClearTask(first);
             return code;
         },
         kVQFrameErrorNameInUse, {"Value Given: named twice"}},
        {"a control action that is none",
         [](TaskHandle t) { return OrvelTaskControl(t, 99); },
         kVQFrameErrorInvalidControlAction, {"Value Given: 99", "Argument Position: 2"}},
        {"a wait of less than nothing",
         [](TaskHandle t) { return OrvelWaitUntilTaskDone(t, -2.0); },
         kVQFrameErrorInvalidTimeout, {"Value Given: -2"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(task_), c.result);
        expectReport(c.report);
    }
    // The property whose set was refused is named too.
    EXPECT_EQ(OrvelSetExportedStartTrigOutputTerm(task_, "/Dev1/PFI99"), kVQFrameErrorUnknownTerminal);
    EXPECT_NE(extendedErrorText().find("Property: "), std::string::npos) << extendedErrorText();
}

}  // namespace
