// Writes on simulated devices, read back through the writer's output record:
// every element in its channel and place for each export family and layout,
// the bits of the unsigned binary forms, the checks in each family's order and
// the samples written after each failure, the auto-start flag and the write
// timeout, one-value writes, raw bytes, bounded buffers that make a write wait
// on the task clock, and capture.
#include <gtest/gtest.h>
#include <windows.h>

#include <math.h>
#include <string.h>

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

constexpr int32 kUntouched = 77;
constexpr int32 kErrorAttributeMissing = -200452;  // the writer has no timeout attribute
constexpr int32 kFormatF64 = 2, kFormatU8 = 3, kFormatU32 = 4, kFormatI16 = 5, kFormatI32 = 6, kFormatU16 = 12,
                kFormatLines = 17;

// ---- The export families ----
typedef int32 (*tWriteCall)(TaskHandle, int32, bool32, float64, bool32, const void*, int32*, bool32*);

template <class T, int32 (*F)(TaskHandle, int32, bool32, float64, bool32, const T*, int32*, bool32*)>
int32 arrayCall(TaskHandle task, int32 n, bool32 autoStart, float64 timeout, bool32 layout, const void* array,
                int32* written, bool32* reserved) {
    return F(task, n, autoStart, timeout, layout, static_cast<const T*>(array), written, reserved);
}
int32 rawCall(TaskHandle task, int32 n, bool32 autoStart, float64 timeout, bool32, const void* array,
              int32* written, bool32* reserved) {
    return OrvelWriteRaw(task, n, autoStart, timeout, array, written, reserved);
}

// Element k of a caller array: for unsigned types the largest values first,
// so the unsigned binary forms show their bits reaching the signed write.
template <class T>
T element(size_t k) {
    return T(T(~T(0)) - T(k * 4099u));
}
template <>
float64 element<float64>(size_t k) {
    return 0.25 * float64(k) - 1.5;
}
template <>
int16 element<int16>(size_t k) {
    return int16(-32768 + int32(k) * 5000);
}
template <>
int32 element<int32>(size_t k) {
    return int32(-2147483647 - 1 + int64(k) * 100000007);
}

// What the output record holds for an element: the element read by the type
// of the write's format (Stored), or the line state.
template <class T, class Stored>
vqsimOutputSample stored(const uInt8* p, int32 format) {
    T value;
    memcpy(&value, p, sizeof value);
    vqsimOutputSample s{format, 0, 0.0};
    if (format == kFormatF64)
        s.number = float64(value);
    else if (format == kFormatLines)
        s.integer = value ? 1 : 0;
    else
        s.integer = int64(Stored(value));
    return s;
}

struct tFamily {
    const char* name;
    bool digital;
    tWriteCall write;
    int32 format;  // in the output record
    size_t elementSize;
    void (*fill)(std::vector<uInt8>&, size_t count);
    vqsimOutputSample (*expect)(const uInt8*, int32 format);
    bool countAfterFailure;  // samples written stored also after a failed write
    bool argumentsFirst;     // checks the writer after the arguments
    bool layoutOnly;         // by channel for layout 0 also with one sample
    bool raw;
};

template <class T>
void fillWith(std::vector<uInt8>& bytes, size_t count) {
    bytes.resize(count * sizeof(T));
    for (size_t k = 0; k < count; ++k) {
        T value = element<T>(k);
        memcpy(&bytes[k * sizeof(T)], &value, sizeof(T));
    }
}
void fillLines(std::vector<uInt8>& bytes, size_t count) {
    bytes.resize(count);
    for (size_t k = 0; k < count; ++k) bytes[k] = uInt8(k % 3);  // 0 off, 1 and 2 on
}

const tFamily kFamilies[] = {
    {"AnalogF64", false, arrayCall<float64, OrvelWriteAnalogF64>, kFormatF64, 8, fillWith<float64>,
     stored<float64, float64>, false, false, false, false},
    {"BinaryI16", false, arrayCall<int16, OrvelWriteBinaryI16>, kFormatI16, 2, fillWith<int16>, stored<int16, int16>,
     true, false, false, false},
    {"BinaryU16", false, arrayCall<uInt16, OrvelWriteBinaryU16>, kFormatI16, 2, fillWith<uInt16>,
     stored<uInt16, int16>, true, false, false, false},
    {"BinaryI32", false, arrayCall<int32, OrvelWriteBinaryI32>, kFormatI32, 4, fillWith<int32>, stored<int32, int32>,
     true, false, false, false},
    {"BinaryU32", false, arrayCall<uInt32, OrvelWriteBinaryU32>, kFormatI32, 4, fillWith<uInt32>,
     stored<uInt32, int32>, true, false, false, false},
    {"DigitalU8", true, arrayCall<uInt8, OrvelWriteDigitalU8>, kFormatU8, 1, fillWith<uInt8>, stored<uInt8, uInt8>,
     false, false, false, false},
    {"DigitalU16", true, arrayCall<uInt16, OrvelWriteDigitalU16>, kFormatU16, 2, fillWith<uInt16>,
     stored<uInt16, uInt16>, false, false, false, false},
    {"DigitalU32", true, arrayCall<uInt32, OrvelWriteDigitalU32>, kFormatU32, 4, fillWith<uInt32>,
     stored<uInt32, uInt32>, false, false, false, false},
    {"DigitalLines", true, arrayCall<uInt8, OrvelWriteDigitalLines>, kFormatLines, 1, fillLines,
     stored<uInt8, uInt8>, false, true, true, false},
    {"Raw", false, rawCall, 0, 2, fillWith<int16>, nullptr, true, true, false, true},  // last: no layout
};
const tFamily* const kLayoutFamiliesEnd = kFamilies + sizeof kFamilies / sizeof kFamilies[0] - 1;
void PrintTo(const tFamily& f, std::ostream* os) { *os << f.name; }

class Write : public tTaskTest<> {
protected:
    // channels output channels: Dev1/ao0.. or one channel per line of Dev1/port0.
    void addChannels(bool digital, int32 channels) {
        for (int32 c = 0; c < channels; ++c) {
            char physical[32];
            snprintf(physical, sizeof physical, digital ? "Dev1/port0/line%d" : "Dev1/ao%d", c);
            ASSERT_EQ(digital ? OrvelCreateDOChan(task_, physical, "", Orvel_Val_ChanPerLine)
                              : OrvelCreateAOVoltageChan(task_, physical, "", -10.0, 10.0, Orvel_Val_Volts, nullptr),
                      0);
        }
    }
    std::vector<vqsimOutputSample> output(bool digital, int32 index) {
        const int32 kind = digital ? 2 : 1;
        std::vector<vqsimOutputSample> samples(size_t(vqsimWriterOutput(task_, kind, index, nullptr, 0)));
        vqsimWriterOutput(task_, kind, index, samples.data(), int32(samples.size()));
        return samples;
    }
    vqsimWriterInfo info() {
        vqsimWriterInfo i{};
        EXPECT_EQ(vqsimWriterGetInfo(task_, &i), 0);
        return i;
    }
};

void expectSample(const vqsimOutputSample& got, const vqsimOutputSample& want) {
    EXPECT_EQ(got.format, want.format);
    EXPECT_EQ(got.integer, want.integer);
    EXPECT_EQ(got.number, want.number);
}

// ---- Layouts ----
struct tLayoutCase {
    const char* name;
    int32 channels;
    int32 numSampsPerChan;
    bool32 dataLayout;
};
void PrintTo(const tLayoutCase& c, std::ostream* os) { *os << c.name; }
const tLayoutCase kLayoutCases[] = {
    {"by channel", 2, 3, Orvel_Val_GroupByChannel},
    {"by scan", 2, 3, Orvel_Val_GroupByScanNumber},
    {"other layouts act as by scan", 2, 3, 5},
    {"one sample by channel", 2, 1, Orvel_Val_GroupByChannel},
    {"one channel", 1, 4, Orvel_Val_GroupByChannel},
};

class WriteLayout : public Write, public ::testing::WithParamInterface<std::tuple<tFamily, tLayoutCase>> {};

TEST_P(WriteLayout, PutsEveryElementInItsChannelsRecord) {
    const tFamily& f = std::get<0>(GetParam());
    const tLayoutCase& c = std::get<1>(GetParam());
    addChannels(f.digital, c.channels);
    const size_t n = size_t(c.numSampsPerChan), chans = size_t(c.channels);
    std::vector<uInt8> bytes;
    f.fill(bytes, n * chans);
    int32 written = kUntouched;
    ASSERT_EQ(f.write(task_, c.numSampsPerChan, 0, 1.0, c.dataLayout, bytes.data(), &written, nullptr), 0);
    EXPECT_EQ(written, c.numSampsPerChan);
    const bool byChannel = c.dataLayout == Orvel_Val_GroupByChannel && (f.layoutOnly || n != 1);
    for (size_t ch = 0; ch < chans; ++ch) {
        std::vector<vqsimOutputSample> samples = output(f.digital, int32(ch));
        ASSERT_EQ(samples.size(), n) << "channel " << ch;
        for (size_t j = 0; j < n; ++j) {
            const size_t at = byChannel ? ch * n + j : j * chans + ch;
            SCOPED_TRACE("channel " + std::to_string(ch) + " sample " + std::to_string(j));
            expectSample(samples[j], f.expect(&bytes[at * f.elementSize], f.format));
        }
    }
    // The strategy chosen shows in the distance between one channel's samples.
    EXPECT_EQ(info().lastDistance, uInt32(byChannel ? f.elementSize : f.elementSize * chans));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteLayout, ::testing::Combine(::testing::ValuesIn(kFamilies, kLayoutFamiliesEnd),
                                                                   ::testing::ValuesIn(kLayoutCases)),
                         [](const ::testing::TestParamInfo<WriteLayout::ParamType>& info) {
                             return testNameOf(std::get<0>(info.param).name) + "_" +
                                    testNameOf(std::get<1>(info.param).name);
                         });

TEST_F(Write, UnsignedBinaryFormsHandTheSameBits) {
    addChannels(false, 1);
    const uInt16 u16[] = {65535, 32768, 1};
    const uInt32 u32[] = {4294967295u, 2147483648u};
    ASSERT_EQ(OrvelWriteBinaryU16(task_, 3, 0, 1.0, 0, u16, nullptr, nullptr), 0);
    ASSERT_EQ(OrvelWriteBinaryU32(task_, 2, 0, 1.0, 0, u32, nullptr, nullptr), 0);
    std::vector<vqsimOutputSample> s = output(false, 0);
    ASSERT_EQ(s.size(), 5u);
    const int64 want[] = {-1, -32768, 1, -1, -2147483647 - 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(s[i].integer, want[i]) << i;
    EXPECT_EQ(s[0].format, kFormatI16);
    EXPECT_EQ(s[3].format, kFormatI32);
}

TEST_F(Write, RawBytesArriveUnchanged) {
    addChannels(false, 2);
    const uInt8 bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xFE, 0xFF};
    int32 written = kUntouched;
    ASSERT_EQ(OrvelWriteRaw(task_, 3, 0, 1.0, bytes, &written, nullptr), 0);
    EXPECT_EQ(written, 3);
    uInt8 back[16] = {};
    ASSERT_EQ(vqsimWriterRawBytes(task_, back, sizeof back), 12);
    EXPECT_EQ(memcmp(back, bytes, 12), 0);
    EXPECT_EQ(info().samplesWritten, 3u);
}

// ---- Checks, in each family's order ----
struct tCheckCase {
    const char* name;
    bool withWriter;
    bool reserved;
    bool nullArray;
    int32 count;
    int32 writerFirstCode;     // families that check the writer first
    int32 argumentsFirstCode;  // OrvelWriteDigitalLines and OrvelWriteRaw
    int32 written;             // kUntouched: the output is not written
};
void PrintTo(const tCheckCase& c, std::ostream* os) { *os << c.name; }
const tCheckCase kCheckCases[] = {
    {"no writer and reserved", false, true, false, 2, OrvelErrorTaskLacksObject, OrvelErrorReservedNotNull,
     kUntouched},
    {"no writer and a null array", false, false, true, 2, OrvelErrorTaskLacksObject, OrvelErrorNullArray,
     kUntouched},
    {"no writer", false, false, false, 2, OrvelErrorTaskLacksObject, OrvelErrorTaskLacksObject, kUntouched},
    {"reserved before the array", true, true, true, 2, OrvelErrorReservedNotNull, OrvelErrorReservedNotNull,
     kUntouched},
    {"null array before the count", true, false, true, -1, OrvelErrorNullArray, OrvelErrorNullArray, kUntouched},
    {"negative count", true, false, false, -1, OrvelErrorNegativeSampsToWrite, OrvelErrorNegativeSampsToWrite,
     kUntouched},
    {"a count of 0 with a null array writes nothing", true, false, true, 0, 0, 0, 0},
};

class WriteChecks : public Write, public ::testing::WithParamInterface<std::tuple<tFamily, tCheckCase>> {};

TEST_P(WriteChecks, FailInOrderBeforeAnythingIsWritten) {
    const tFamily& f = std::get<0>(GetParam());
    const tCheckCase& c = std::get<1>(GetParam());
    if (c.withWriter) addChannels(f.digital, 1);
    std::vector<uInt8> bytes;
    f.fill(bytes, 4);
    bool32 reserved = 0;
    int32 written = kUntouched;
    vqsimJournalClear();
    vqsimJournalEnable(1);
    const int32 code = f.write(task_, c.count, 0, 1.0, 0, c.nullArray ? nullptr : bytes.data(), &written,
                               c.reserved ? &reserved : nullptr);
    vqsimJournalEnable(0);
    EXPECT_EQ(code, f.argumentsFirst ? c.argumentsFirstCode : c.writerFirstCode);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(frameworkJournalHas(f.raw ? "iWriter::writeRaw" : "iWriter::write"), code == 0);
    if (c.withWriter) {
        EXPECT_EQ(output(f.digital, 0).size(), 0u);
    }
    if (code < 0) {
        char text[512] = {};
        EXPECT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
        EXPECT_STRNE(text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteChecks, ::testing::Combine(::testing::ValuesIn(kFamilies), ::testing::ValuesIn(kCheckCases)),
                         [](const ::testing::TestParamInfo<WriteChecks::ParamType>& info) {
                             return testNameOf(std::get<0>(info.param).name) + "_" +
                                    testNameOf(std::get<1>(info.param).name);
                         });

TEST_F(Write, AnInvalidTaskWritesNoOutput) {
    int dummy = 0;
    const float64 value = 1.0;
    int32 written = kUntouched;
    EXPECT_EQ(OrvelWriteAnalogF64(TaskHandle(&dummy), 1, 0, 1.0, 0, &value, &written, nullptr),
              kVQFrameErrorInvalidTask);
    EXPECT_EQ(OrvelWriteRaw(TaskHandle(&dummy), 1, 0, 1.0, &value, &written, nullptr), kVQFrameErrorInvalidTask);
    EXPECT_EQ(written, kUntouched);
}

// ---- Samples written after a failure past the checks ----
class WriteFailures : public Write, public ::testing::WithParamInterface<tFamily> {};

TEST_P(WriteFailures, StoreTheCountByTheFamilysRule) {
    const tFamily& f = GetParam();
    addChannels(f.digital, 1);
    ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_CONTINUOUS, 1000.0, 0), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(vqsimWriterSetBufferLimit(task_, 2), 0);
    std::vector<uInt8> bytes;
    f.fill(bytes, 5);
    // The buffer takes 2 of 5 samples of the task that is not running; the write times out.
    int32 written = kUntouched;
    EXPECT_EQ(f.write(task_, 5, 0, 0.0, 0, bytes.data(), &written, nullptr), kVQFrameErrorWriteTimeout);
    EXPECT_EQ(written, f.countAfterFailure ? 2 : kUntouched);
    EXPECT_EQ(info().samplesWritten, 2u);
    // A missing timeout attribute fails prepareWrite; the write then does nothing.
    ASSERT_EQ(vqsimWriteAttributeMode(task_, 0x1461, VQSIM_WRITE_ATTR_MISSING, 0), 0);
    written = kUntouched;
    EXPECT_EQ(f.write(task_, 1, 0, 3.0, 0, bytes.data(), &written, nullptr), kErrorAttributeMissing);
    EXPECT_EQ(written, f.countAfterFailure ? 0 : kUntouched);
    EXPECT_EQ(info().samplesWritten, 2u);
}

INSTANTIATE_TEST_SUITE_P(Families, WriteFailures, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<tFamily>& info) { return testNameOf(info.param.name); });

// ---- prepareWrite: auto-start and timeout ----
size_t journalCount(const char* operation) {
    size_t n = 0;
    for (const std::string& name : frameworkJournal()) n += name == operation;
    return n;
}

TEST_F(Write, AutoStartStoresOneAndStartsAnIdleTask) {
    addChannels(false, 1);
    ASSERT_EQ(vqsimWriteAttributeMode(task_, VQSIM_WRITE_AUTO_START, VQSIM_WRITE_ATTR_COMMITTAL, 0), 0);
    const float64 value = 2.5;
    ASSERT_EQ(OrvelWriteAnalogF64(task_, 1, 7, 1.0, 0, &value, nullptr, nullptr), 0);
    vqsimWriteAttribute a{};
    ASSERT_EQ(vqsimWriteAttributeGet(task_, VQSIM_WRITE_AUTO_START, &a), 0);
    EXPECT_EQ(a.value, 1.0);
    EXPECT_EQ(a.state, 1);
    EXPECT_EQ(a.commits, 1u);
    EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_RUNNING);
    // The same flag again leaves the attribute alone.
    ASSERT_EQ(OrvelWriteAnalogScalarF64(task_, 1, 1.0, value, nullptr), 0);
    ASSERT_EQ(vqsimWriteAttributeGet(task_, VQSIM_WRITE_AUTO_START, &a), 0);
    EXPECT_EQ(a.commits, 1u);
    // 0 stops starting: a stopped task stays stopped.
    ASSERT_EQ(OrvelStopTask(task_), 0);
    ASSERT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 1.0, value, nullptr), 0);
    EXPECT_NE(vqsimTaskState(task_), VQSIM_TASK_RUNNING);
    EXPECT_EQ(output(false, 0).size(), 3u);
}

struct tAutoStartCase {
    const char* name;
    int32 mode;
    int32 commitCode;
    int32 code;
    size_t samples;  // in the output record afterwards
    float64 value;   // of the attribute afterwards
    int32 state;
};
void PrintTo(const tAutoStartCase& c, std::ostream* os) { *os << c.name; }
const tAutoStartCase kAutoStartCases[] = {
    {"without a committal strategy", VQSIM_WRITE_ATTR_NORMAL, 0, 0, 1, 1.0, 1},
    {"a task without the attribute", VQSIM_WRITE_ATTR_MISSING, 0, 0, 1, 0.0, 0},
    {"a locked owner refuses", VQSIM_WRITE_ATTR_LOCKED, 0, -200557, 0, 0.0, 0},
    {"a refused commit is put back", VQSIM_WRITE_ATTR_COMMITTAL, -200999, -200999, 0, 0.0, 0},
};

class WriteAutoStart : public Write, public ::testing::WithParamInterface<tAutoStartCase> {};

TEST_P(WriteAutoStart, AppliesTheFlagOrFailsTheWrite) {
    const tAutoStartCase& c = GetParam();
    addChannels(true, 1);
    ASSERT_EQ(vqsimWriteAttributeMode(task_, VQSIM_WRITE_AUTO_START, c.mode, c.commitCode), 0);
    EXPECT_EQ(OrvelWriteDigitalScalarU32(task_, 1, 1.0, 0x5A, nullptr), c.code);
    EXPECT_EQ(output(true, 0).size(), c.samples);
    vqsimWriteAttribute a{};
    ASSERT_EQ(vqsimWriteAttributeGet(task_, VQSIM_WRITE_AUTO_START, &a), 0);
    EXPECT_EQ(a.value, c.value);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(vqsimTaskState(task_) == VQSIM_TASK_RUNNING, c.mode != VQSIM_WRITE_ATTR_MISSING && c.code == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteAutoStart, ::testing::ValuesIn(kAutoStartCases),
                         [](const ::testing::TestParamInfo<tAutoStartCase>& info) {
                             return testNameOf(info.param.name);
                         });

TEST_F(Write, TheTimeoutIsStoredOnlyWhenItChanges) {
    addChannels(false, 1);
    const float64 value = 1.0;
    vqsimJournalClear();
    vqsimJournalEnable(1);
    for (float64 timeout : {2.0, 2.0, 3.0, 3.0, 3.0})
        ASSERT_EQ(OrvelWriteAnalogF64(task_, 1, 0, timeout, 0, &value, nullptr, nullptr), 0);
    EXPECT_EQ(journalCount("iWriter::getAttributePtr"), 2u);
    EXPECT_EQ(journalCount("setAttributeStateNotVerified"), 2u);
    vqsimWriteAttribute a{};
    ASSERT_EQ(vqsimWriteAttributeGet(task_, 0x1461, &a), 0);
    EXPECT_EQ(a.value, 3.0);
    EXPECT_EQ(a.state, 1);
}

TEST_F(Write, ARefusedTimeoutIsTriedAgainOnEveryWrite) {
    addChannels(false, 1);
    const float64 value = 1.0;
    int32 written = kUntouched;
    vqsimJournalClear();
    vqsimJournalEnable(1);
    for (float64 timeout : {-2.0, double(NAN), double(NAN)})
        EXPECT_EQ(OrvelWriteAnalogF64(task_, 1, 0, timeout, 0, &value, &written, nullptr),
                  kVQFrameErrorInvalidTimeout);
    EXPECT_EQ(journalCount("iWriter::getAttributePtr"), 3u);
    EXPECT_EQ(written, kUntouched);
    EXPECT_EQ(output(false, 0).size(), 0u);
    EXPECT_EQ(OrvelWriteAnalogF64(task_, 1, 0, 0.0, 0, &value, &written, nullptr), 0);
    EXPECT_EQ(written, 1);
}

TEST_F(Write, ATimeoutAttributeOfAnotherClassFails) {
    addChannels(false, 1);
    ASSERT_EQ(vqsimWriteAttributeMode(task_, 0x1461, VQSIM_WRITE_ATTR_WRONG_CLASS, 0), 0);
    const float64 value = 1.0;
    EXPECT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 1.0, value, nullptr), -89000);
    ASSERT_EQ(vqsimWriteAttributeMode(task_, 0x1461, VQSIM_WRITE_ATTR_NORMAL, 0), 0);
    EXPECT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 1.0, value, nullptr), 0);  // the cache kept no value
}

// ---- One-value writes ----
TEST_F(Write, ScalarWritesTakeOneValue) {
    addChannels(false, 1);
    ASSERT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 1.0, -3.25, nullptr), 0);
    std::vector<vqsimOutputSample> s = output(false, 0);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].number, -3.25);
    TaskHandle port = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &port), 0);
    ASSERT_EQ(OrvelCreateDOChan(port, "Dev1/port1", "", Orvel_Val_ChanForAllLines), 0);
    ASSERT_EQ(OrvelWriteDigitalScalarU32(port, 0, 1.0, 0xA5u, nullptr), 0);
    vqsimOutputSample d{};
    ASSERT_EQ(vqsimWriterOutput(port, 2, 0, &d, 1), 1);
    EXPECT_EQ(d.format, kFormatU32);
    EXPECT_EQ(d.integer, 0xA5);
    OrvelClearTask(port);
}

TEST_F(Write, AScalarWriteOfSeveralChannelsIsRefusedBeforeItReads) {
    for (bool digital : {false, true}) {
        TearDown();
        SetUp();
        addChannels(digital, 2);
        const int32 code = digital ? OrvelWriteDigitalScalarU32(task_, 1, 1.0, 1, nullptr)
                                   : OrvelWriteAnalogScalarF64(task_, 1, 1.0, 1.0, nullptr);
        EXPECT_EQ(code, kVQFrameErrorScalarWriteManyChannels);
        EXPECT_EQ(output(digital, 0).size(), 0u);
        EXPECT_EQ(output(digital, 1).size(), 0u);
        EXPECT_EQ(info().lastDistance, 0u);  // no scaler was called
        EXPECT_NE(vqsimTaskState(task_), VQSIM_TASK_RUNNING);
    }
}

TEST_F(Write, ScalarChecksTakeTheWriterFirst) {
    bool32 reserved = 0;
    EXPECT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 1.0, 1.0, &reserved), OrvelErrorTaskLacksObject);
    EXPECT_EQ(OrvelWriteDigitalScalarU32(task_, 0, 1.0, 1, &reserved), OrvelErrorTaskLacksObject);
    addChannels(false, 1);
    EXPECT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 1.0, 1.0, &reserved), OrvelErrorReservedNotNull);
    EXPECT_EQ(output(false, 0).size(), 0u);
}

// ---- Bounded buffers on the task clock ----
void waitForBlockedWrite(TaskHandle task) {
    while (vqsimTaskWaiters(task) != 1) Sleep(1);
}

class WriteBuffer : public Write {
protected:
    void startBounded(uInt64 limit) {
        addChannels(false, 1);
        ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_CONTINUOUS, 1000.0, 0), 0);
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
        ASSERT_EQ(vqsimWriterSetBufferLimit(task_, limit), 0);
        ASSERT_EQ(OrvelStartTask(task_), 0);
    }
    void step(float64 seconds) { ASSERT_EQ(vqsimTaskStepClock(task_, seconds), 0); }
};

TEST_F(WriteBuffer, AWriteWaitsForRoomAsTheTaskGenerates) {
    startBounded(10);
    std::vector<int16> data(30);
    for (size_t i = 0; i < data.size(); ++i) data[i] = int16(i * 3 - 40);
    int32 written = kUntouched, code = 1;
    std::thread writer([&] { code = OrvelWriteBinaryI16(task_, 30, 0, 1.0, 0, data.data(), &written, nullptr); });
    waitForBlockedWrite(task_);
    EXPECT_EQ(output(false, 0).size(), 10u);
    step(0.010);
    waitForBlockedWrite(task_);
    step(0.010);
    writer.join();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(written, 30);
    std::vector<vqsimOutputSample> s = output(false, 0);
    ASSERT_EQ(s.size(), 30u);
    for (size_t i = 0; i < 30; ++i) EXPECT_EQ(s[i].integer, data[i]) << i;
}

TEST_F(WriteBuffer, AWriteTimesOutOnTheTaskClockWithWhatFit) {
    startBounded(10);
    std::vector<int16> data(40, 5);
    int32 written = kUntouched, code = 1;
    std::thread writer([&] { code = OrvelWriteBinaryI16(task_, 40, 0, 0.015, 0, data.data(), &written, nullptr); });
    waitForBlockedWrite(task_);
    step(0.010);
    waitForBlockedWrite(task_);
    step(0.010);
    writer.join();
    EXPECT_EQ(code, kVQFrameErrorWriteTimeout);
    EXPECT_EQ(written, 30);
}

TEST_F(WriteBuffer, AnAbortEndsABlockedWrite) {
    startBounded(4);
    std::vector<float64> data(8, 1.0);
    int32 written = kUntouched, code = 1;
    std::thread writer([&] {
        code = OrvelWriteAnalogF64(task_, 8, 0, Orvel_Val_WaitInfinitely, 0, data.data(), &written, nullptr);
    });
    waitForBlockedWrite(task_);
    EXPECT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Abort), 0);
    writer.join();
    EXPECT_EQ(code, kVQFrameErrorTaskAborted);
    EXPECT_EQ(written, kUntouched);  // analog writes report only on success
    EXPECT_EQ(info().samplesWritten, 4u);
}

// ---- Capture ----
class WriteCapture : public Write {};

TEST_F(WriteCapture, UnsignedWritesNestTheSignedRecord) {
    addChannels(false, 1);
    const uInt16 data[2] = {65535, 7};
    int32 written = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelWriteBinaryU16(task_, 2, 0, 1.0, 0, data, &written, nullptr), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 2);
    const std::vector<uInt8> bytes(reinterpret_cast<const uInt8*>(data), reinterpret_cast<const uInt8*>(data + 2));
    const char* names[2] = {"OrvelWriteBinaryU16", "OrvelWriteBinaryI16"};
    const int32 codes[2] = {6, 8};
    for (int32 i = 0; i < 2; ++i) {
        tTapCallCopy call = tapCall(i);
        EXPECT_STREQ(call.fields.functionName, names[i]);
        EXPECT_EQ(call.fields.endParamsCount, 9);
        EXPECT_EQ(call.fields.endReturnsCount, 3);
        expectTapRecordNamed(call, "writeArray", VQSIM_TAP_PARAM, codes[i], bytes, 1);
        expectTapRecordNamed(call, "dataLayout", VQSIM_TAP_PARAM, 79, tapText("Orvel_Val_GroupByChannel"));
        expectTapRecordNamed(call, "*sampsPerChanWritten", VQSIM_TAP_RETURN, 75, tapBytes(int32(2)));
        expectTapRecordNamed(call, "retval", VQSIM_TAP_FUNC_RETURN, 75, tapBytes(int32(0)));
    }
}

TEST_F(WriteCapture, ArrayScalarAndRawRecords) {
    addChannels(false, 1);
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelWriteAnalogF64(task_, 0, 1, 2.5, 5, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(OrvelWriteAnalogScalarF64(task_, 0, 2.5, 0.5, nullptr), 0);
    const int16 raw = 3;
    ASSERT_EQ(OrvelWriteRaw(task_, 1, 0, 2.5, &raw, nullptr, nullptr), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 3);
    const std::vector<uInt8> null = tapBytes(static_cast<void*>(nullptr));
    tTapCallCopy array = tapCall(0);
    EXPECT_EQ(array.fields.endParamsCount, 9);
    expectTapRecordNamed(array, "dataLayout", VQSIM_TAP_PARAM, 21, tapBytes(uInt32(5)));
    expectTapRecordNamed(array, "autoStart", VQSIM_TAP_PARAM, 21, tapBytes(uInt32(1)));
    expectTapRecordNamed(array, "timeout", VQSIM_TAP_PARAM, 81, tapBytes(2.5));
    expectTapRecordNamed(array, "writeArray", VQSIM_TAP_PARAM, 20, null);
    expectTapRecordNamed(array, "writeArray", VQSIM_TAP_PARAM, 93, null, 1);
    expectTapRecordNamed(array, "*sampsPerChanWritten", VQSIM_TAP_RETURN, 93, null);
    tTapCallCopy scalar = tapCall(1);
    EXPECT_STREQ(scalar.fields.functionName, "OrvelWriteAnalogScalarF64");
    EXPECT_EQ(scalar.fields.endParamsCount, 5);
    EXPECT_EQ(scalar.fields.endReturnsCount, 2);
    expectTapRecordNamed(scalar, "value", VQSIM_TAP_PARAM, 81, tapBytes(0.5));
    EXPECT_EQ(findTapRecord(scalar, "*sampsPerChanWritten", VQSIM_TAP_RETURN), nullptr);
    tTapCallCopy rawCall = tapCall(2);
    EXPECT_STREQ(rawCall.fields.functionName, "OrvelWriteRaw");
    EXPECT_EQ(rawCall.fields.endParamsCount, 7);
    EXPECT_EQ(rawCall.fields.endReturnsCount, 3);
    expectTapRecordNamed(rawCall, "writeArray", VQSIM_TAP_PARAM, 93, tapBytes(static_cast<const void*>(&raw)));
    EXPECT_EQ(findTapRecord(rawCall, "writeArray", VQSIM_TAP_PARAM, 1), nullptr);
}

TEST_F(WriteCapture, DigitalScalarValueIsAUInt32Argument) {
    addChannels(true, 1);
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelWriteDigitalScalarU32(task_, 0, 1.0, 9u, nullptr), 0);
    vqsimTapSetCapture(0);
    expectTapRecordNamed(tapCall(0), "value", VQSIM_TAP_PARAM, 71, tapBytes(uInt32(9)));
}

}  // namespace
