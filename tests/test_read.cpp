// Analog float64 reads on simulated devices, on the manual clock: every value
// and its place in the caller's array, the Auto count and its cap, short reads
// and their packing, the checks in order, the read timeout, blocked reads
// woken by stop, abort and clear, scalar reads, waveform timing and capture.
#include <gtest/gtest.h>
#include <windows.h>

#include <math.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "journal.h"
#include "tap_records.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

constexpr float64 kSentinel = -12345.0;
constexpr int32 kUntouched = 77;

struct tRange {
    float64 minVal, maxVal;
};
const tRange kRanges[] = {{-10.0, 10.0}, {-5.0, 5.0}, {0.0, 1.0}};

class Read : public tTaskTest<> {
protected:
    // channels analog inputs Dev1/ai0.., their ranges from kRanges; the given
    // timing on the manual clock, started.
    void startTask(int32 channels, int32 mode = VQSIM_TIMING_FINITE, float64 rate = 1000.0, uInt64 samples = 100) {
        for (int32 c = 0; c < channels; ++c) {
            char physical[32];
            snprintf(physical, sizeof physical, "Dev1/ai%d", c);
            ASSERT_EQ(OrvelCreateAIVoltageChan(task_, physical, "", Orvel_Val_Cfg_Default, kRanges[c].minVal,
                                               kRanges[c].maxVal, Orvel_Val_Volts, nullptr),
                      0);
        }
        ASSERT_EQ(vqsimTaskSetTiming(task_, mode, rate, samples), 0);
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
        ASSERT_EQ(OrvelStartTask(task_), 0);
    }
    void step(float64 seconds) { ASSERT_EQ(vqsimTaskStepClock(task_, seconds), 0); }
    static float64 expected(uInt32 channel, uInt64 sample) {
        return vqsimAnalogSample(kRanges[channel].minVal, kRanges[channel].maxVal, channel, sample);
    }
    // Every element of the array: the samples [first, first + read) of each
    // channel in the layout, then the sentinel (not after a packed short read,
    // which leaves what the blocks held behind).
    static void expectLayout(const std::vector<float64>& array, uInt32 channels, uInt32 read, uInt64 first,
                             bool interleaved, bool checkRest = true) {
        for (uInt32 c = 0; c < channels; ++c)
            for (uInt32 j = 0; j < read; ++j) {
                size_t at = interleaved ? size_t(j) * channels + c : size_t(c) * read + j;
                EXPECT_EQ(array[at], expected(c, first + j)) << "channel " << c << " sample " << j;
            }
        for (size_t i = size_t(channels) * read; checkRest && i < array.size(); ++i)
            EXPECT_EQ(array[i], kSentinel) << i;
    }
};

// ---- Values and layouts ----
struct tLayoutCase {
    const char* name;
    int32 channels;
    int32 mode;
    float64 stepSeconds;  // clock advance before the read
    int32 numSampsPerChan;
    bool32 fillMode;
    uInt32 arraySize;
    float64 timeout;
    int32 code;
    int32 read;
    bool interleaved;  // the layout the samples must be in
};
void PrintTo(const tLayoutCase& c, std::ostream* os) { *os << c.name; }

const tLayoutCase kLayoutCases[] = {
    {"by scan", 3, VQSIM_TIMING_FINITE, 0.010, 10, Orvel_Val_GroupByScanNumber, 40, 0.0, 0, 10, true},
    {"by channel", 3, VQSIM_TIMING_FINITE, 0.010, 10, Orvel_Val_GroupByChannel, 40, 0.0, 0, 10, false},
    {"other fill modes act as by scan", 2, VQSIM_TIMING_FINITE, 0.010, 10, 7, 20, 0.0, 0, 10, true},
    {"one sample is by scan", 3, VQSIM_TIMING_FINITE, 0.010, 1, Orvel_Val_GroupByChannel, 3, 0.0, 0, 1, true},
    {"one channel", 1, VQSIM_TIMING_FINITE, 0.010, 10, Orvel_Val_GroupByChannel, 12, 0.0, 0, 10, true},
    {"auto reads what is left of a finite task", 2, VQSIM_TIMING_FINITE, 0.100, Orvel_Val_Auto,
     Orvel_Val_GroupByChannel, 300, 0.0, 0, 100, false},
    {"auto reads what a continuous task acquired", 2, VQSIM_TIMING_CONTINUOUS, 0.025, Orvel_Val_Auto,
     Orvel_Val_GroupByScanNumber, 300, 0.0, 0, 25, true},
    {"auto is capped by the array", 3, VQSIM_TIMING_CONTINUOUS, 0.050, Orvel_Val_Auto, Orvel_Val_GroupByChannel,
     32, 0.0, 0, 10, false},
    {"auto with an array smaller than the channels reads nothing", 3, VQSIM_TIMING_CONTINUOUS, 0.050,
     Orvel_Val_Auto, Orvel_Val_GroupByChannel, 2, 0.0, 0, 0, false},
    {"a count of 0 reads nothing", 2, VQSIM_TIMING_FINITE, 0.010, 0, Orvel_Val_GroupByChannel, 4, 0.0, 0, 0,
     false},
    {"a timeout gives a packed short read", 3, VQSIM_TIMING_FINITE, 0.004, 10, Orvel_Val_GroupByChannel, 30, 0.0,
     kVQFrameErrorReadTimeout, 4, false},
    {"a short read with overlapping blocks", 3, VQSIM_TIMING_FINITE, 0.007, 10, Orvel_Val_GroupByChannel, 30, 0.0,
     kVQFrameErrorReadTimeout, 7, false},
    {"a short read by scan", 2, VQSIM_TIMING_FINITE, 0.004, 10, Orvel_Val_GroupByScanNumber, 20, 0.0,
     kVQFrameErrorReadTimeout, 4, true},
    {"past the end of a finite task", 2, VQSIM_TIMING_FINITE, 1.0, 150, Orvel_Val_GroupByChannel, 300, 5.0,
     kVQFrameErrorAcquisitionEnded, 100, false},
    {"without a sample clock every read is served at once", 2, VQSIM_TIMING_ON_DEMAND, 0.0, 5,
     Orvel_Val_GroupByChannel, 10, 0.0, 0, 5, false},
};


class ReadLayout : public Read, public ::testing::WithParamInterface<tLayoutCase> {};

TEST_P(ReadLayout, PutsEveryValueInItsPlace) {
    const tLayoutCase& c = GetParam();
    startTask(c.channels, c.mode);
    step(c.stepSeconds);
    std::vector<float64> array(c.arraySize, kSentinel);
    int32 read = kUntouched;
    EXPECT_EQ(OrvelReadAnalogF64(task_, c.numSampsPerChan, c.timeout, c.fillMode, array.data(), c.arraySize, &read,
                                 nullptr),
              c.code);
    EXPECT_EQ(read, c.read);
    const bool complete = c.numSampsPerChan == Orvel_Val_Auto || c.read == c.numSampsPerChan;
    expectLayout(array, uInt32(c.channels), uInt32(c.read), 0, c.interleaved, c.interleaved || complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadLayout, ::testing::ValuesIn(kLayoutCases),
                         caseName<tLayoutCase>);

TEST_F(Read, ReadsContinueWhereTheLastEndedAndAStartBeginsAgain) {
    startTask(2, VQSIM_TIMING_CONTINUOUS);
    step(0.030);
    std::vector<float64> array(20, kSentinel);
    int32 read = 0;
    ASSERT_EQ(OrvelReadAnalogF64(task_, 10, 0.0, Orvel_Val_GroupByChannel, array.data(), 20, &read, nullptr), 0);
    ASSERT_EQ(OrvelReadAnalogF64(task_, 10, 0.0, Orvel_Val_GroupByChannel, array.data(), 20, &read, nullptr), 0);
    expectLayout(array, 2, 10, 10, false);
    ASSERT_EQ(OrvelStopTask(task_), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    step(0.010);
    ASSERT_EQ(OrvelReadAnalogF64(task_, 10, 0.0, Orvel_Val_GroupByScanNumber, array.data(), 20, &read, nullptr), 0);
    expectLayout(array, 2, 10, 0, true);
}

TEST_F(Read, LargeReadsCrossRunsAndTheRawCodesWrap) {
    startTask(2, VQSIM_TIMING_FINITE, 100000.0, 20000);
    step(0.2);
    for (bool32 fill : {Orvel_Val_GroupByChannel, Orvel_Val_GroupByScanNumber}) {
        std::vector<float64> array(20000, kSentinel);
        int32 read = 0;
        ASSERT_EQ(OrvelReadAnalogF64(task_, 10000, 0.0, fill, array.data(), 20000, &read, nullptr), 0);
        ASSERT_EQ(read, 10000);
        expectLayout(array, 2, 10000, fill ? 10000 : 0, fill != 0);
    }
}

// ---- Whole reads against the sample functions ----
enum tWholeForm { kF64ByChannel, kF64ByScan, kI16ByChannel, kI16ByScan, kRaw };
const char* const kWholeFormNames[] = {"float64 by channel", "float64 by scan", "int16 by channel", "int16 by scan",
                                       "raw"};
struct tWholeShape {
    uInt32 channels, count;
    bool customFirst;  // channel 0 reads through the custom scale "whole read" of slope 1: -10 V to 10 V
    // 0, or the samples acquired after the first 5: fewer than count, so that
    // the read stops short at its timeout (by channel, its blocks then packed).
    uInt32 acquired = 0;
};

// Reads shape.count samples per channel in the form after 5 were taken
// (so not from a multiple of four or eight); every sample read must equal
// the sample functions' value, and a raw read's array holds zeros after
// the scans it read.
void expectWholeRead(const tWholeShape& shape, tWholeForm form) {
    const uInt32 kSkip = 5, channels = shape.channels, count = shape.count;
    const uInt32 expected = shape.acquired ? shape.acquired : count;
    const int32 code = shape.acquired ? kVQFrameErrorReadTimeout : 0;
    vqsimTapSetCapture(0);
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    std::vector<tRange> ranges;
    for (uInt32 c = 0; c < channels; ++c) {
        const bool custom = c == 0 && shape.customFirst;
        const tRange range = {-1.0 - 0.5 * c, 0.5 + 0.625 * c};
        ranges.push_back(custom ? tRange{-10.0, 10.0} : range);
        char physical[32];
        snprintf(physical, sizeof physical, "Dev1/ai%u", c);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, physical, "", Orvel_Val_Cfg_Default, range.minVal, range.maxVal,
                                           custom ? Orvel_Val_FromCustomScale : Orvel_Val_Volts,
                                           custom ? "whole read" : nullptr),
                  0);
    }
    ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_CONTINUOUS, 1000.0, 0), 0);
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    ASSERT_EQ(vqsimTaskStepClock(task, shape.acquired ? (kSkip + shape.acquired) / 1000.0 : 100.0), 0);
    std::vector<float64> skipped(size_t(kSkip) * channels);
    int32 read = 0;
    ASSERT_EQ(OrvelReadAnalogF64(task, int32(kSkip), 0.0, Orvel_Val_GroupByChannel, skipped.data(),
                                 uInt32(skipped.size()), &read, nullptr),
              0);
    const size_t values = size_t(count) * channels;
    std::vector<float64> f64(values, kSentinel);
    std::vector<int16> i16(values, 0x5A5A);
    const bool byScan = form == kF64ByScan || form == kI16ByScan || form == kRaw;
    const bool32 fill = byScan ? Orvel_Val_GroupByScanNumber : Orvel_Val_GroupByChannel;
    int32 bytes = 0;
    if (form == kF64ByChannel || form == kF64ByScan) {
        ASSERT_EQ(OrvelReadAnalogF64(task, int32(count), 0.0, fill, f64.data(), uInt32(values), &read, nullptr),
                  code);
    } else if (form == kRaw) {
        ASSERT_EQ(OrvelReadRaw(task, int32(count), 0.0, i16.data(), uInt32(values * sizeof(int16)), &read, &bytes,
                               nullptr),
                  code);
        size_t unzeroed = 0;
        for (size_t i = size_t(expected) * channels; i < values; ++i) unzeroed += i16[i] != 0;
        EXPECT_EQ(unzeroed, 0u) << "elements after the scans read";
    } else {
        ASSERT_EQ(OrvelReadBinaryI16(task, int32(count), 0.0, fill, i16.data(), uInt32(values), &read, nullptr),
                  code);
    }
    ASSERT_EQ(read, int32(expected));
    size_t wrong = 0;
    for (uInt32 c = 0; c < channels; ++c)
        for (uInt32 j = 0; j < expected; ++j) {
            const size_t at = byScan ? size_t(j) * channels + c : size_t(c) * expected + j;
            const bool same = form == kF64ByChannel || form == kF64ByScan
                                  ? f64[at] == vqsimAnalogSample(ranges[c].minVal, ranges[c].maxVal, c, kSkip + j)
                                  : i16[at] == vqsimRawCode(c, kSkip + j);
            if (!same && wrong++ == 0) ADD_FAILURE() << "channel " << c << " sample " << kSkip + j;
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(OrvelClearTask(task), 0);
}

// Whole reads in every form that the acquisition writes in blocks (float64
// by channel and by scan, int16 codes, raw scans) for 1, 3, 8, 9 and 14
// channels of differing ranges, over counts that are not a multiple of four
// or eight, within one run and across runs, and one block of more than a
// megabyte, past the point where the codes wrap; with the first channel
// through a custom scale, so that no read is written as whole scans of the
// waveform's values (and a read of it is taken in runs of the cache's size,
// each run the other channels hold written after it); reads that stop short;
// in every register width the processor has.
TEST(WholeRead, EverySampleIsTheSampleFunctionsValue) {
    vqsimTapSetCapture(0);
    ASSERT_EQ(OrvelCreateLinScale("whole read", 1.0, 0.0, Orvel_Val_Volts, "V"), 0);
    const tWholeShape shapes[] = {{1, 1037, false},  {3, 1037, false}, {8, 1037, false},
                                  {9, 1037, false},  {14, 1037, false}, {14, 5001, false},
                                  {8, 65541, false}, {3, 1037, true},  {9, 1037, true},  {9, 5001, true},
                                  {3, 1037, false, 701}, {8, 65541, false, 40001}};
    for (const uInt32 bits : {128u, 256u, 512u}) {
        if (vqsimSampleRegisterBits(bits) != 0) continue;  // a width this processor lacks
        for (const tWholeShape& shape : shapes)
            for (tWholeForm form : {kF64ByChannel, kF64ByScan, kI16ByChannel, kI16ByScan, kRaw}) {
                SCOPED_TRACE(std::string(kWholeFormNames[form]) + ", " + std::to_string(shape.channels) +
                             " channels, " + std::to_string(shape.count) + " samples" +
                             (shape.customFirst ? ", the first on a custom scale" : "") +
                             (shape.acquired ? ", " + std::to_string(shape.acquired) + " acquired" : "") + ", " +
                             std::to_string(bits) + "-bit registers");
                expectWholeRead(shape, form);
            }
    }
    EXPECT_EQ(vqsimSampleRegisterBits(128), 0);  // every x86-64 processor has them
    EXPECT_EQ(vqsimSampleRegisterBits(64), -1);
    EXPECT_EQ(vqsimSampleRegisterBits(0), 0);
    vqsimClearScales();
}

TEST_F(Read, ReadingATaskThatIsNotRunningFails) {
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10, 10, Orvel_Val_Volts, nullptr),
              0);
    float64 value = kSentinel;
    int32 read = kUntouched;
    EXPECT_EQ(OrvelReadAnalogF64(task_, 1, 0.0, 0, &value, 1, &read, nullptr), kVQFrameErrorTaskNotRunning);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(value, kSentinel);
}

// ---- Checks, in order ----
struct tCheckCase {
    const char* name;
    bool validTask;
    bool withChannels;
    bool reserved;
    bool nullArray;
    int32 numSampsPerChan;
    uInt32 arraySize;
    int32 code;
    int32 read;  // kUntouched when the lock failed
};
void PrintTo(const tCheckCase& c, std::ostream* os) { *os << c.name; }

const tCheckCase kCheckCases[] = {
    {"reserved is the first check", true, false, true, true, 5, 0, OrvelErrorReservedNotNull, 0},
    {"null array with a count", true, true, false, true, 5, 10, OrvelErrorNullArray, 0},
    {"null array with auto", true, true, false, true, Orvel_Val_Auto, 10, OrvelErrorNullArray, 0},
    {"null array before the missing reader", true, false, false, true, 5, 10, OrvelErrorNullArray, 0},
    {"no reader", true, false, false, false, 5, 10, OrvelErrorTaskLacksObject, 0},
    {"count below auto", true, true, false, false, -2, 10, OrvelErrorInvalidNumSampsPerChan, 0},
    {"array smaller than channels times samples", true, true, false, false, 6, 11, OrvelErrorReadArrayTooSmall, 0},
    {"invalid task", false, true, false, false, 5, 10, kVQFrameErrorInvalidTask, kUntouched},
};

class ReadChecks : public Read, public ::testing::WithParamInterface<tCheckCase> {};

TEST_P(ReadChecks, FailBeforeAnythingIsRead) {
    const tCheckCase& c = GetParam();
    if (c.withChannels) {
        startTask(2);
        step(0.050);
    }
    std::vector<float64> array(16, kSentinel);
    int32 read = kUntouched;
    bool32 reserved = 0;
    int dummy = 0;
    TaskHandle task = c.validTask ? task_ : TaskHandle(&dummy);
    EXPECT_EQ(OrvelReadAnalogF64(task, c.numSampsPerChan, 1.0, 0, c.nullArray ? nullptr : array.data(), c.arraySize,
                                 &read, c.reserved ? &reserved : nullptr),
              c.code);
    EXPECT_EQ(read, c.read);
    for (float64 v : array) EXPECT_EQ(v, kSentinel);
    char text[512] = {};
    EXPECT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
    EXPECT_STRNE(text, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadChecks, ::testing::ValuesIn(kCheckCases),
                         caseName<tCheckCase>);

TEST_F(Read, ACountOfZeroWithANullArrayIsAccepted) {
    startTask(2);
    int32 read = kUntouched;
    EXPECT_EQ(OrvelReadAnalogF64(task_, 0, 0.0, 0, nullptr, 0, &read, nullptr), 0);
    EXPECT_EQ(read, 0);
}

// ---- Read timeout ----
size_t journalCount(const char* operation) {
    size_t n = 0;
    for (const std::string& name : frameworkJournal()) n += name == operation;
    return n;
}

TEST_F(Read, TheTimeoutIsStoredOnlyWhenItChanges) {
    startTask(1, VQSIM_TIMING_CONTINUOUS);
    step(1.0);
    float64 array[4];
    vqsimJournalClear();
    vqsimJournalEnable(1);
    for (float64 timeout : {2.0, 2.0, 2.0, 3.0, 3.0})
        ASSERT_EQ(OrvelReadAnalogF64(task_, 1, timeout, 0, array, 4, nullptr, nullptr), 0);
    EXPECT_EQ(journalCount("iReader::getAttributePtr"), 2u);
    EXPECT_EQ(journalCount("setAttributeStateNotVerified"), 2u);
}

TEST_F(Read, ARefusedTimeoutFailsTheReadAndIsTriedAgain) {
    startTask(1, VQSIM_TIMING_CONTINUOUS);
    step(1.0);
    float64 array[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    int32 read = kUntouched;
    vqsimJournalClear();
    vqsimJournalEnable(1);
    for (float64 timeout : {-2.0, double(NAN), double(NAN)}) {
        EXPECT_EQ(OrvelReadAnalogF64(task_, 1, timeout, 0, array, 4, &read, nullptr), kVQFrameErrorInvalidTimeout);
        EXPECT_EQ(read, 0);
    }
    EXPECT_EQ(journalCount("iReader::getAttributePtr"), 3u);
    EXPECT_EQ(journalCount("iReader::read"), 3u);  // called with the failed status: it reads nothing
    EXPECT_EQ(array[0], kSentinel);
    EXPECT_EQ(OrvelReadAnalogF64(task_, 1, 0.0, 0, array, 4, &read, nullptr), 0);
    EXPECT_EQ(array[0], expected(0, 0));
}

// A finite task that reads all available samples: an Auto read takes what
// has been acquired at once; otherwise it waits for all the task's samples.
TEST_F(Read, AnAutoReadOfAllAvailableSamplesTakesWhatWasAcquired) {
    startTask(1);
    ASSERT_EQ(OrvelSetReadReadAllAvailSamp(task_, 1), 0);
    step(0.040);
    std::vector<float64> array(100, kSentinel);
    int32 read = kUntouched;
    ASSERT_EQ(OrvelReadAnalogF64(task_, Orvel_Val_Auto, 0.0, Orvel_Val_GroupByChannel, array.data(), 100, &read,
                                 nullptr),
              0);
    ASSERT_EQ(read, 40);
    expectLayout(array, 1, 40, 0, false);
    ASSERT_EQ(OrvelResetReadReadAllAvailSamp(task_), 0);
    step(0.020);
    EXPECT_EQ(OrvelReadAnalogF64(task_, Orvel_Val_Auto, 0.0, Orvel_Val_GroupByChannel, array.data(), 100, &read,
                                 nullptr),
              -200495);  // the 60 samples left are not all there
}

TEST_F(Read, AFailedAutoCountIsTheFrameworksError) {
    startTask(1);
    vqsimInjectStatus("MAPICalculateNumberOfSamplesToRead", -200999);
    float64 array[4];
    int32 read = kUntouched;
    EXPECT_EQ(OrvelReadAnalogF64(task_, Orvel_Val_Auto, 0.0, 0, array, 4, &read, nullptr), -200999);
    EXPECT_EQ(read, 0);
}

// ---- Blocked reads ----
struct tWakeCase {
    const char* name;
    int32 action;  // -1: clear
    int32 code;
};
void PrintTo(const tWakeCase& c, std::ostream* os) { *os << c.name; }
const tWakeCase kWakeCases[] = {
    {"stop", Orvel_Val_Task_Stop, kVQFrameErrorTaskNotRunning},
    {"abort", Orvel_Val_Task_Abort, kVQFrameErrorTaskAborted},
    {"clear", -1, kVQFrameErrorInvalidTask},
};

class ReadWake : public Read, public ::testing::WithParamInterface<tWakeCase> {};

void waitForBlockedRead(TaskHandle task) {
    while (vqsimTaskWaiters(task) != 1) Sleep(1);
}

TEST_P(ReadWake, EndsABlockedReadWithWhatItHad) {
    const tWakeCase& c = GetParam();
    startTask(2);
    step(0.004);  // taken before the read blocks
    std::vector<float64> array(20, kSentinel);
    int32 read = kUntouched, code = 1;
    std::thread reader([&] {
        code = OrvelReadAnalogF64(task_, 10, Orvel_Val_WaitInfinitely, 0, array.data(), 20, &read, nullptr);
    });
    waitForBlockedRead(task_);
    if (c.action < 0) {
        EXPECT_EQ(OrvelClearTask(task_), 0);
        task_ = nullptr;
    } else {
        EXPECT_EQ(OrvelTaskControl(task_, c.action), 0);
    }
    reader.join();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(read, 4);
    expectLayout(array, 2, 4, 0, false, false);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadWake, ::testing::ValuesIn(kWakeCases), caseName<tWakeCase>);

TEST_F(Read, ABlockedReadWaitsOnTheTaskClock) {
    startTask(1, VQSIM_TIMING_CONTINUOUS);
    std::vector<float64> array(1000, kSentinel);
    int32 read = kUntouched, code = 1;
    std::thread reader([&] { code = OrvelReadAnalogF64(task_, 1000, 0.5, 0, array.data(), 1000, &read, nullptr); });
    waitForBlockedRead(task_);
    step(0.25);
    waitForBlockedRead(task_);
    step(0.25);
    reader.join();
    EXPECT_EQ(code, kVQFrameErrorReadTimeout);
    EXPECT_EQ(read, 500);
    for (uInt32 j = 0; j < 500; ++j) ASSERT_EQ(array[j], expected(0, j)) << j;
    EXPECT_EQ(array[500], kSentinel);
}

TEST_F(Read, ABlockedReadCompletesWhenTheSamplesArrive) {
    startTask(2);
    std::vector<float64> array(20, kSentinel);
    int32 read = kUntouched, code = 1;
    std::thread reader([&] {
        code = OrvelReadAnalogF64(task_, 10, Orvel_Val_WaitInfinitely, 1, array.data(), 20, &read, nullptr);
    });
    waitForBlockedRead(task_);
    step(0.010);
    reader.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read, 10);
    expectLayout(array, 2, 10, 0, true);
}

// ---- Scalar reads ----
TEST_F(Read, ScalarReadsTakeOneSampleAfterAnother) {
    startTask(1);
    step(0.002);
    float64 value = kSentinel;
    ASSERT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, &value, nullptr), 0);
    EXPECT_EQ(value, expected(0, 0));
    ASSERT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, &value, nullptr), 0);
    EXPECT_EQ(value, expected(0, 1));
    EXPECT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, &value, nullptr), kVQFrameErrorReadTimeout);
    EXPECT_EQ(value, expected(0, 1));
}

TEST_F(Read, ScalarReadFailures) {
    startTask(2);
    step(0.010);
    float64 value = kSentinel;
    bool32 reserved = 0;
    EXPECT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, &value, nullptr), kVQFrameErrorScalarReadManyChannels);
    EXPECT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, &value, &reserved), OrvelErrorReservedNotNull);
    EXPECT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, nullptr, nullptr), OrvelErrorNullArray);
    EXPECT_EQ(value, kSentinel);
    TaskHandle empty = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &empty), 0);
    EXPECT_EQ(OrvelReadAnalogScalarF64(empty, 0.0, &value, nullptr), OrvelErrorTaskLacksObject);
    OrvelClearTask(empty);
    // The array read of the same task still has every value.
    std::vector<float64> array(20, kSentinel);
    int32 read = 0;
    EXPECT_EQ(OrvelReadAnalogF64(task_, 10, 0.0, 0, array.data(), 20, &read, nullptr), 0);
    expectLayout(array, 2, 10, 0, false);
}

// ---- Waveform timing ----
constexpr int64 kTicksPerSecond = 10000000;
constexpr int64 kTicksAtManualZero = (VQSIM_MANUAL_CLOCK_EPOCH + 60052752000LL) * kTicksPerSecond;

TEST_F(Read, WaveformReadsGiveEachChannelsStartAndInterval) {
    startTask(3);
    step(0.030);
    std::vector<float64> array(30, kSentinel);
    int64 t0[4] = {-1, -1, -1, -1}, dt[4] = {-1, -1, -1, -1};
    int32 read = 0;
    for (int64 first : {0, 10}) {
        ASSERT_EQ(OrvelInternalReadAnalogWaveform(task_, 10, 0.0, 0, t0, dt, 4, array.data(), 30, &read, nullptr), 0);
        expectLayout(array, 3, 10, uInt64(first), false);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(t0[c], kTicksAtManualZero + first * 10000) << c;
            EXPECT_EQ(dt[c], 10000) << c;
        }
        EXPECT_EQ(t0[3], -1);
        EXPECT_EQ(dt[3], -1);
    }
}

// On the system clock a read's start time is the time of day: t0 of a task
// started and read between two readings of the clock lies between them (a
// second's margin for the clocks' resolutions; no wait, no rate).
TEST(WaveformClock, TheStartTimeOfATaskOnTheSystemClockIsNow) {
    constexpr int64 kTicksFrom0001To1601 = 504911232000000000LL;
    auto now = [] {
        FILETIME t;
        GetSystemTimeAsFileTime(&t);
        return int64((uInt64(t.dwHighDateTime) << 32) | t.dwLowDateTime) + kTicksFrom0001To1601;
    };
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    const int64 before = now();
    ASSERT_EQ(OrvelStartTask(task), 0);
    int64 t0 = -1, dt = -1;
    float64 sample = 0.0;
    int32 read = 0;
    ASSERT_EQ(OrvelInternalReadAnalogWaveform(task, 1, 1.0, 0, &t0, &dt, 1, &sample, 1, &read, nullptr), 0);
    const int64 after = now();
    OrvelClearTask(task);
    EXPECT_GE(t0, before - kTicksPerSecond);
    EXPECT_LE(t0, after + kTicksPerSecond);
}

TEST_F(Read, WaveformArraysTooSmallOrMissing) {
    startTask(2);
    step(0.030);
    std::vector<float64> array(20, kSentinel);
    int64 t0[2] = {-1, -1}, dt[2] = {-1, -1};
    int32 read = 0;
    EXPECT_EQ(OrvelInternalReadAnalogWaveform(task_, 10, 0.0, 0, t0, dt, 1, array.data(), 20, &read, nullptr),
              OrvelErrorArrayTooSmall);
    EXPECT_EQ(read, 10);
    expectLayout(array, 2, 10, 0, false);
    EXPECT_EQ(t0[0], kTicksAtManualZero);
    EXPECT_EQ(dt[0], 10000);
    EXPECT_EQ(t0[1], -1);
    EXPECT_EQ(dt[1], -1);
    int64 untouched[2] = {-1, -1};
    EXPECT_EQ(OrvelInternalReadAnalogWaveform(task_, 10, 0.0, 0, untouched, nullptr, 2, array.data(), 20, &read,
                                              nullptr),
              0);
    EXPECT_EQ(OrvelInternalReadAnalogWaveform(task_, 10, 0.0, 0, untouched, dt, 0, array.data(), 20, &read, nullptr),
              0);
    EXPECT_EQ(untouched[0], -1);
    expectLayout(array, 2, 10, 20, false);
}

// ---- Capture ----
class ReadCapture : public Read {};

TEST_F(ReadCapture, ArrayReadRecordsNamedConstantsAndOutputs) {
    startTask(2);
    step(0.010);
    float64 array[20];
    int32 read = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelReadAnalogF64(task_, Orvel_Val_Auto, 1.5, Orvel_Val_GroupByScanNumber, array, 20, &read, nullptr),
              0);
    ASSERT_EQ(OrvelInternalReadAnalogWaveform(task_, 0, 1.5, 5, nullptr, nullptr, 0, array, 20, nullptr, nullptr), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 2);
    tTapCallCopy call = tapCall(0);
    EXPECT_STREQ(call.fields.functionName, "OrvelReadAnalogF64");
    EXPECT_EQ(call.fields.endParamsCount, 8);
    EXPECT_EQ(call.fields.endReturnsCount, 4);
    expectTapRecordNamed(call, "numSampsPerChan", VQSIM_TAP_PARAM, 79, tapText("Orvel_Val_Auto"));
    expectTapRecordNamed(call, "timeout", VQSIM_TAP_PARAM, 81, tapBytes(1.5));
    expectTapRecordNamed(call, "fillMode", VQSIM_TAP_PARAM, 79, tapText("Orvel_Val_GroupByScanNumber"));
    expectTapRecordNamed(call, "arraySizeInSamps", VQSIM_TAP_PARAM, 71, tapBytes(uInt32(20)));
    expectTapRecordNamed(call, "*sampsPerChanRead", VQSIM_TAP_RETURN, 75, tapBytes(int32(10)));
    expectTapRecordNamed(call, "*reserved", VQSIM_TAP_RETURN, 93, tapBytes(static_cast<void*>(nullptr)));
    std::vector<uInt8> arrayBytes(reinterpret_cast<uInt8*>(array), reinterpret_cast<uInt8*>(array + 20));
    expectTapRecordNamed(call, "readArray", VQSIM_TAP_RETURN, 20, arrayBytes);
    // The waveform read is captured as the array read, without its waveform arguments.
    tTapCallCopy waveform = tapCall(1);
    EXPECT_STREQ(waveform.fields.functionName, "OrvelReadAnalogF64");
    EXPECT_EQ(waveform.fields.endParamsCount, 8);
    expectTapRecordNamed(waveform, "numSampsPerChan", VQSIM_TAP_PARAM, 75, tapBytes(int32(0)));
    expectTapRecordNamed(waveform, "fillMode", VQSIM_TAP_PARAM, 21, tapBytes(uInt32(5)));
    expectTapRecordNamed(waveform, "*sampsPerChanRead", VQSIM_TAP_RETURN, 93, tapBytes(static_cast<void*>(nullptr)));
    EXPECT_EQ(findTapRecord(waveform, "t0Array", VQSIM_TAP_PARAM), nullptr);
}

TEST_F(ReadCapture, ScalarReadRecordsItsValue) {
    startTask(1);
    step(0.010);
    float64 value = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelReadAnalogScalarF64(task_, 0.0, &value, nullptr), 0);
    vqsimTapSetCapture(0);
    tTapCallCopy call = tapCall(0);
    EXPECT_STREQ(call.fields.functionName, "OrvelReadAnalogScalarF64");
    EXPECT_EQ(call.fields.endParamsCount, 4);
    EXPECT_EQ(call.fields.endReturnsCount, 3);
    expectTapRecordNamed(call, "*value", VQSIM_TAP_RETURN, 81, tapBytes(expected(0, 0)));
    const tTapRecordCopy* retval = findTapRecord(call, "retval", VQSIM_TAP_FUNC_RETURN);
    ASSERT_NE(retval, nullptr);
    EXPECT_EQ(retval->fields.successFlag, 1);
}

}  // namespace
