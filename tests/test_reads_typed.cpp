// Raw, binary, digital, counter and counter pulse reads on simulated devices,
// on the manual clock: every value and its place in the caller's arrays, the
// zero-fill rules, the checks in order, the one-channel refusal of the
// reader, the pair buffer's allocation and release, and the capture records.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tap_expect.h"
#include "case_names.h"
#include "tap_records.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// The outputs are preset to this before a call, so that a test can tell an output that was left
// alone (still 77) from one that was set to 0 or to a count. The sample counts expected here stay
// far below 77.
constexpr int32 kUntouched = 77;
// The rate is both the tasks' timing and an input of the expected edge counts, so the two must use
// this one constant. At 1000 Hz a clock step of 0.010 s acquires 10 samples.
constexpr float64 kRate = 1000.0;

// The digital kinds are separate because a port channel carries 8 lines in one sample value, while
// a line channel carries a single bit.
enum tKind { kAnalog, kDigitalPorts, kDigitalLines, kCounterEdges, kCounterPulses };

// Edge-counting channel c of startTask counts up from 1000(c + 1): its count
// at sample j, and the same as a float64 read gives it.
uInt32 edgeCount(uInt32 c, uInt64 j) { return vqsimCounterCount(1000u * (c + 1), 0, vqsimCounterEdges(j, kRate)); }
// A float64 element is compared by its bit pattern, so that it fits the same uInt64 comparison as
// the integer elements. The conversion from uInt32 is exact, so no tolerance is needed.
uInt64 edgeCountBits(uInt32 c, uInt64 j) {
    const float64 v = float64(edgeCount(c, j));
    uInt64 b;
    // Copying the bytes keeps the pattern, while a cast would convert the value back: 1000.0 has
    // the bits 0x408F400000000000, not 1000.
    memcpy(&b, &v, 8);
    return b;
}

// The base fixture supplies task_ without channels. startTask numbers the physical channels from
// 0, so for its tasks the place of a channel in the task equals its physical number; tests that
// need the two to differ create their channels themselves.
class TypedRead : public tTaskTest<> {
protected:
    // channels of the kind (ports of 8 lines, or single lines), finite at
    // 1000 Hz for 100 samples on the manual clock, started, 10 ms acquired.
    void startTask(tKind kind, int32 channels) {
        for (int32 c = 0; c < channels; ++c) {
            char physical[32];
            switch (kind) {
            case kAnalog:
                snprintf(physical, sizeof physical, "Dev1/ai%d", c);
                // ASSERT_EQ returns without a value when it fails, which is why this helper has to
                // return void and cannot hand back a code.
                ASSERT_EQ(OrvelCreateAIVoltageChan(task_, physical, "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                                   Orvel_Val_Volts, nullptr),
                          0);
                break;
            // One port per channel: channel c is all of port c, read as one value whose bit n is
            // line n.
            case kDigitalPorts:
                snprintf(physical, sizeof physical, "Dev1/port%d", c);
                ASSERT_EQ(OrvelCreateDIChan(task_, physical, "", Orvel_Val_ChanForAllLines), 0);
                break;
            // All line channels lie on port 0 and the channel number is the line number, so a
            // count above 8 would leave the port.
            case kDigitalLines:
                snprintf(physical, sizeof physical, "Dev1/port0/line%d", c);
                ASSERT_EQ(OrvelCreateDIChan(task_, physical, "", Orvel_Val_ChanPerLine), 0);
                break;
            // Each counter gets its own initial count, 1000, 2000, 3000 and so on, so that swapped
            // channels show up as wrong values. edgeCount uses the same formula and has to change
            // with this one.
            case kCounterEdges:
                snprintf(physical, sizeof physical, "Dev1/ctr%d", c);
                ASSERT_EQ(OrvelCreateCICountEdgesChan(task_, physical, "", Orvel_Val_Rising, 1000u * uInt32(c + 1),
                                                      Orvel_Val_CountUp),
                          0);
                break;
            case kCounterPulses:
                snprintf(physical, sizeof physical, "Dev1/ctr%d", c);
                // The frequency, time and ticks reads of kPulseCases all run on this one channel
                // type, so the channel's units do not tie it to one form of the read.
                ASSERT_EQ(OrvelCreateCIPulseChanFreq(task_, physical, "", 1.0, 1000.0, Orvel_Val_Hz), 0);
                break;
            }
        }
        ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_FINITE, kRate, 100), 0);
        // The manual clock is chosen before the start, so that samples arrive only through
        // vqsimTaskStepClock. This makes the number of available samples exact and lets the reads
        // use a timeout of 0.0.
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
        ASSERT_EQ(OrvelStartTask(task_), 0);
        // This acquires 0.010 s * 1000 Hz = 10 of the 100 finite samples. The other 90 are there
        // for tests that step the clock further.
        ASSERT_EQ(vqsimTaskStepClock(task_, 0.010), 0);
    }
    // Gives the element index of sample j of channel c. With 3 channels and 4 samples read,
    // channel 2's sample 1 is at 1 * 3 + 2 = 5 interleaved and at 2 * 4 + 1 = 9 by channel. The
    // argument read is the samples per channel actually read, not the room in the array, because
    // the channel groups follow each other without gaps.
    static size_t at(bool interleaved, uInt32 channels, uInt32 read, uInt32 c, uInt32 j) {
        return interleaved ? size_t(j) * channels + c : size_t(c) * read + j;
    }
};

// ---- Element reads: every family, both layouts ----
// One read of 4 samples per channel into an array of 12 (sentinel 0x5A bytes
// beforehand); expected(c, j) is the element the channel's sample j gives.
struct tElementCase {
    const char* name;
    tKind kind;
    int32 channels;
    // Some read forms have no such parameter and their lambdas drop it, so this is what is asked
    // for and not always what comes out; the next field states the result. The row "counter f64
    // groups by channel" gives the scan layout here and still expects channel groups.
    bool32 fillMode;
    bool interleaved;  // the layout the elements must be in
    // This is visible only in rows with fewer than 3 channels, since 3 channels of 4 samples fill
    // all 12 elements.
    bool zeroFills;    // the elements beyond the read are 0, not the sentinel
    // Bytes per element, at most 8, because an element is compared as a uInt64.
    uInt32 elementSize;
    // Reads 4 samples per channel into 12 elements; returns the code.
    std::function<int32(TaskHandle, bool32, void*, int32*)> read;
    // The element's bits widened with zeros. Signed codes must pass through the unsigned type of
    // the element's width first: a code of -1 has to give 0xFFFF for a 2-byte element, whereas
    // direct widening would set all 64 bits and never match.
    std::function<uInt64(uInt32, uInt64)> expected;
};
// gtest finds this overload through the argument's namespace, so it has to stay beside the type.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const tElementCase& c, std::ostream* os) { *os << c.name; }


// The rows vary the channel count on purpose. With 3 channels the read fills the array; with 2 it
// fills 8 of the 12 elements and the rest shows whether the read zero-fills. In the row with one
// channel both layouts give the same indexes, so its interleaved value makes no difference.
const tElementCase kElementCases[] = {
    {"binary i16 by channel", kAnalog, 3, Orvel_Val_GroupByChannel, false, false, 2,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadBinaryI16(t, 4, 0.0, f, (int16*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(uInt16(vqsimRawCode(c, j))); }},
    {"binary u16 by scan", kAnalog, 3, Orvel_Val_GroupByScanNumber, true, false, 2,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadBinaryU16(t, 4, 0.0, f, (uInt16*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(uInt16(vqsimRawCode(c, j))); }},
    {"binary i32 by scan", kAnalog, 2, Orvel_Val_GroupByScanNumber, true, false, 4,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadBinaryI32(t, 4, 0.0, f, (int32*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(uInt32(int32(vqsimRawCode(c, j)))); }},
    {"binary u32 by channel", kAnalog, 2, Orvel_Val_GroupByChannel, false, false, 4,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadBinaryU32(t, 4, 0.0, f, (uInt32*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(uInt32(int32(vqsimRawCode(c, j)))); }},
    {"digital u8 by channel", kDigitalPorts, 2, Orvel_Val_GroupByChannel, false, true, 1,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadDigitalU8(t, 4, 0.0, f, (uInt8*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(uInt8(vqsimDigitalValue(c, j, 8))); }},
    {"digital u16 by scan", kDigitalPorts, 3, Orvel_Val_GroupByScanNumber, true, true, 2,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadDigitalU16(t, 4, 0.0, f, (uInt16*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(vqsimDigitalValue(c, j, 8)); }},
    {"digital u32 of single lines by channel", kDigitalLines, 3, Orvel_Val_GroupByChannel, false, true, 4,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadDigitalU32(t, 4, 0.0, f, (uInt32*)a, 12, r, nullptr); },
     // channel c is line c of port 0
     [](uInt32 c, uInt64 j) { return uInt64(vqsimDigitalChannelValue(0, c, j, 1)); }},
    {"counter u32 ex by channel", kCounterEdges, 2, Orvel_Val_GroupByChannel, false, false, 4,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadCounterU32Ex(t, 4, 0.0, f, (uInt32*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(edgeCount(c, j)); }},
    {"counter u32 of one channel", kCounterEdges, 1, Orvel_Val_GroupByChannel, true, false, 4,
     [](TaskHandle t, bool32, void* a, int32* r) { return OrvelReadCounterU32(t, 4, 0.0, (uInt32*)a, 12, r, nullptr); },
     [](uInt32 c, uInt64 j) { return uInt64(edgeCount(c, j)); }},
    {"counter f64 groups by channel", kCounterEdges, 3, Orvel_Val_GroupByScanNumber, false, false, 8,
     [](TaskHandle t, bool32, void* a, int32* r) { return OrvelReadCounterF64(t, 4, 0.0, (float64*)a, 12, r, nullptr); },
     edgeCountBits},
    {"counter f64 ex by scan", kCounterEdges, 2, Orvel_Val_GroupByScanNumber, true, false, 8,
     [](TaskHandle t, bool32 f, void* a, int32* r) { return OrvelReadCounterF64Ex(t, 4, 0.0, f, (float64*)a, 12, r, nullptr); },
     edgeCountBits},
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one TypedRead already has.
class ElementReads : public TypedRead, public ::testing::WithParamInterface<tElementCase> {};

// Takes 8 of the 10 acquired samples in two reads, which checks both the layout and that the read
// position moves on by the 4 samples per channel just read.
TEST_P(ElementReads, EveryValueInItsPlace) {
    const tElementCase& c = GetParam();
    startTask(c.kind, c.channels);
    // Kept as bytes so that one test body serves elements of 1, 2, 4 and 8 bytes. It is not
    // refilled between the two reads: both cover the same elements, so the sentinel beyond them
    // must survive both.
    std::vector<uInt8> array(12 * c.elementSize, 0x5A);
    int32 read = kUntouched;
    // Two reads: the second continues at sample 4.
    for (uInt64 first : {uInt64(0), uInt64(4)}) {
        ASSERT_EQ(c.read(task_, c.fillMode, array.data(), &read), 0);
        ASSERT_EQ(read, 4);
        for (uInt32 ch = 0; ch < uInt32(c.channels); ++ch)
            for (uInt32 j = 0; j < 4; ++j) {
                // It must start at 0, because the copy sets only elementSize bytes. On a
                // little-endian machine those are the low bytes, which gives the zero-widened
                // value that expected returns.
                uInt64 got = 0;
                memcpy(&got, &array[at(c.interleaved, c.channels, 4, ch, j) * c.elementSize], c.elementSize);
                EXPECT_EQ(got, c.expected(ch, first + j)) << "channel " << ch << " sample " << first + j;
            }
        // Checks the bytes after the last element read. For 2 channels of 4-byte elements the read
        // ends at byte 2 * 4 * 4 = 32 of 48.
        for (size_t i = size_t(c.channels) * 4 * c.elementSize; i < array.size(); ++i)
            ASSERT_EQ(array[i], c.zeroFills ? 0 : 0x5A) << "byte " << i;
    }
}

// Every row of the table becomes a test here, so a new case needs only a new row. gtest wants the
// generated test names to be unique, so the rows' names have to differ.
INSTANTIATE_TEST_SUITE_P(Cases, ElementReads, ::testing::ValuesIn(kElementCases), caseName<tElementCase>);

// ---- The signal belongs to the physical channel ----
// Channels read what their physical channel carries, in any order and in any
// task: ai5 before ai3, a counter and a line of their own numbers.
TEST_F(TypedRead, EachPhysicalChannelReadsItsOwnSignal) {
    // The order in this list decides the order in the array: ai5 comes first although its number
    // is higher. startTask would not do here, since with it the place and the physical number are
    // always equal.
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai5,Dev1/ai3", "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                       Orvel_Val_Volts, nullptr),
              0);
    ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_FINITE, kRate, 100), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.010), 0);
    int16 codes[8] = {};
    int32 read = kUntouched;
    // 2 channels of 4 samples fill the 8 elements exactly: codes[0] to codes[3] are ai5's and
    // codes[4] to codes[7] are ai3's.
    ASSERT_EQ(OrvelReadBinaryI16(task_, 4, 0.0, Orvel_Val_GroupByChannel, codes, 8, &read, nullptr), 0);
    ASSERT_EQ(read, 4);
    for (uInt32 j = 0; j < 4; ++j) {
        EXPECT_EQ(codes[j], vqsimRawCode(5, j)) << "ai5 sample " << j;
        EXPECT_EQ(codes[4 + j], vqsimRawCode(3, j)) << "ai3 sample " << j;
    }

    // Each entry is the only channel of its task, so its place is 0 while its physical number is
    // not. A signal chosen by place would therefore give the wrong values.
    const struct {
        const char* name;
        std::function<int32(TaskHandle)> create;
        std::function<int32(TaskHandle, uInt32&)> read;
        std::function<uInt32(uInt64)> expected;
    } others[] = {
        // A counter counts from its initial count in its direction, whatever its place.
        {"Dev1/ctr2",
         [](TaskHandle t) { return OrvelCreateCICountEdgesChan(t, "Dev1/ctr2", "", Orvel_Val_Rising, 1, Orvel_Val_CountDown); },
         [](TaskHandle t, uInt32& v) { int32 r; return OrvelReadCounterU32(t, 1, 0.0, &v, 1, &r, nullptr); },
         [](uInt64 j) { return vqsimCounterCount(1, 1, vqsimCounterEdges(j, kRate)); }},
        {"Dev1/port2/line5",
         [](TaskHandle t) { return OrvelCreateDIChan(t, "Dev1/port2/line5", "", Orvel_Val_ChanPerLine); },
         [](TaskHandle t, uInt32& v) { int32 r; return OrvelReadDigitalU32(t, 1, 0.0, Orvel_Val_GroupByChannel, &v, 1, &r, nullptr); },
         [](uInt64 j) { return vqsimDigitalChannelValue(2, 5, j, 1); }},
    };
    // The entries get tasks of their own while the analog task_ is still there, so the signals are
    // also checked with more than one task in existence.
    for (const auto& o : others) {
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        ASSERT_EQ(o.create(task), 0) << o.name;
        ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_FINITE, kRate, 100), 0);
        ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
        ASSERT_EQ(OrvelStartTask(task), 0);
        ASSERT_EQ(vqsimTaskStepClock(task, 0.010), 0);
        // Each call takes one sample, so the loop variable is also the read position: the calls
        // return samples 0, 1 and 2 in turn.
        for (uInt64 j = 0; j < 3; ++j) {
            uInt32 value = 0;
            EXPECT_EQ(o.read(task, value), 0) << o.name;
            EXPECT_EQ(value, o.expected(j)) << o.name << " sample " << j;
        }
        // This task is local to the loop and not the fixture's task_, so it has to be cleared
        // here.
        OrvelClearTask(task);
    }
}

// ---- Digital lines ----
TEST_F(TypedRead, LineReadGivesOneBytePerLineOfTheWidestChannel) {
    // A port of 8 lines and a single line: 8 bytes a sample, the line's 7 beyond it 0.
    ASSERT_EQ(OrvelCreateDIChan(task_, "Dev1/port0", "", Orvel_Val_ChanForAllLines), 0);
    ASSERT_EQ(OrvelCreateDIChan(task_, "Dev1/port1/line3", "", Orvel_Val_ChanPerLine), 0);
    ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_FINITE, kRate, 100), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    // 50 samples are acquired. The two reads of 3 and the Auto read of 6 use 12, so the later
    // limits come from the array's size and not from a lack of samples.
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.050), 0);
    // Both layouts are read from the same running task, the scan layout first, so it gets samples
    // 0 to 2 and the channel layout gets samples 3 to 5.
    for (bool32 fillMode : {Orvel_Val_GroupByScanNumber, Orvel_Val_GroupByChannel}) {
        std::vector<uInt8> array(100, 0x5A);
        int32 read = kUntouched, bytes = kUntouched;
        ASSERT_EQ(OrvelReadDigitalLines(task_, 3, 0.0, fillMode, array.data(), 100, &read, &bytes, nullptr), 0);
        ASSERT_EQ(read, 3);
        ASSERT_EQ(bytes, 8);
        const uInt64 first = fillMode == Orvel_Val_GroupByScanNumber ? 0 : 3;
        const bool interleaved = fillMode == Orvel_Val_GroupByScanNumber;
        for (uInt32 c = 0; c < 2; ++c)
            for (uInt32 j = 0; j < 3; ++j) {
                const uInt32 lines = c == 0 ? 8 : 1;
                // port0 from its line 0, then line 3 of port1
                const uInt32 value = c == 0 ? vqsimDigitalChannelValue(0, 0, first + j, lines)
                                            : vqsimDigitalChannelValue(1, 3, first + j, lines);
                // at() counts whole samples here, and each sample takes 8 bytes whatever the
                // channel's own width. Channel 1's sample 0 starts at byte 1 * 8 = 8 by scan and
                // at byte 3 * 8 = 24 by channel.
                const uInt8* sample = &array[at(interleaved, 2, 3, c, j) * 8];
                // Each byte holds one line as 0 or 1, with the lowest bit of the value in the
                // first byte. The single-line channel uses only byte 0 of its 8.
                for (uInt32 line = 0; line < 8; ++line)
                    EXPECT_EQ(sample[line], line < lines ? (value >> line) & 1 : 0)
                        << "channel " << c << " sample " << j << " line " << line;
            }
        // 2 channels * 3 samples * 8 bytes = 48 bytes are data. The remaining 52 must have been
        // cleared from 0x5A to 0.
        for (size_t i = 48; i < array.size(); ++i) ASSERT_EQ(array[i], 0) << i;
    }
    std::vector<uInt8> array(100, 0x5A);
    int32 read = kUntouched, bytes = kUntouched;
    // Auto is capped at 100 / 8 / 2 = 6 samples per channel.
    EXPECT_EQ(OrvelReadDigitalLines(task_, Orvel_Val_Auto, 0.0, 0, array.data(), 100, &read, &bytes, nullptr), 0);
    // 6 samples take 6 * 2 * 8 = 96 of the 100 bytes; a seventh would need 112.
    EXPECT_EQ(read, 6);
    // An explicit count that does not fit: numBytesPerSamp is still given.
    read = bytes = kUntouched;
    // 7 samples need 112 bytes and the array has 100. The call fails with samples still waiting,
    // so it is the size check that stops it.
    EXPECT_EQ(OrvelReadDigitalLines(task_, 7, 0.0, 0, array.data(), 100, &read, &bytes, nullptr),
              OrvelErrorReadArrayTooSmall);
    // The count is set to 0 here, unlike OrvelReadRaw, which leaves its outputs as they were after
    // the same error.
    EXPECT_EQ(read, 0);
    EXPECT_EQ(bytes, 8);
    // The array still held the 96 data bytes of the Auto read, so this shows that a failed call
    // clears old data as well.
    for (uInt8 b : array) ASSERT_EQ(b, 0);
}

// ---- Raw reads ----
// The raw array holds scans whole scans of 3 channels' codes from sample
// first on, then zeros up to its end.
void expectRawScans(const std::vector<uInt8>& array, uInt32 scans, uInt32 first) {
    // Raw data has no fill mode and is always interleaved by scan. The channel count of 3 and the
    // code size of 2 bytes are fixed here, so this helper suits only tasks started with three
    // analog channels.
    for (uInt32 j = 0; j < scans; ++j)
        for (uInt32 c = 0; c < 3; ++c) {
            int16 code;
            // The code is copied out of the byte array instead of being read through a cast
            // pointer. Scan 2 of channel 1 starts at byte (2 * 3 + 1) * 2 = 14.
            memcpy(&code, &array[(j * 3 + c) * 2], 2);
            EXPECT_EQ(code, vqsimRawCode(c, first + j)) << "scan " << j << " channel " << c;
        }
    for (size_t i = size_t(scans) * 6; i < array.size(); ++i) ASSERT_EQ(array[i], 0) << i;
}

TEST_F(TypedRead, RawReadGivesWholeScansOfEveryChannel) {
    startTask(kAnalog, 3);
    // 40 is deliberately not a multiple of the 6 bytes of a scan: six scans end at byte 36, and
    // the last 4 bytes show the zero-fill.
    std::vector<uInt8> array(40, 0x5A);
    int32 read = kUntouched, bytes = kUntouched;
    // 6 bytes a scan: Auto takes 40 / 6 = 6 of the 10 acquired.
    ASSERT_EQ(OrvelReadRaw(task_, Orvel_Val_Auto, 0.0, array.data(), 40, &read, &bytes, nullptr), 0);
    ASSERT_EQ(read, 6);
    ASSERT_EQ(bytes, 6);
    expectRawScans(array, 6, 0);
    // An explicit count whose bytes do not fit: zero-filled, outputs untouched.
    std::fill(array.begin(), array.end(), 0x5A);
    read = bytes = kUntouched;
    // 7 scans need 42 bytes. Only 4 samples are left at this point as well, so the expected code
    // also shows that the size is checked before the samples are waited for.
    EXPECT_EQ(OrvelReadRaw(task_, 7, 0.0, array.data(), 40, &read, &bytes, nullptr), OrvelErrorReadArrayTooSmall);
    EXPECT_EQ(read, kUntouched);
    EXPECT_EQ(bytes, kUntouched);
    for (uInt8 b : array) ASSERT_EQ(b, 0);
}

// A read that stops short (fewer samples left than asked): the scans it read,
// then zeros up to the end of the array, whatever the array held before.
TEST_F(TypedRead, RawReadThatStopsShortClearsWhatItDidNotRead) {
    startTask(kAnalog, 3);
    std::vector<uInt8> array(40, 0x5A);
    int32 read = kUntouched, bytes = kUntouched;
    // Uses up samples 0 to 5, so that the next read of the same size can get only samples 6 to 9.
    ASSERT_EQ(OrvelReadRaw(task_, 6, 0.0, array.data(), 40, &read, &bytes, nullptr), 0);
    std::fill(array.begin(), array.end(), 0x5A);
    // 4 of the 10 acquired samples are left; 6 are asked for.
    EXPECT_NE(OrvelReadRaw(task_, 6, 0.0, array.data(), 40, &read, &bytes, nullptr), 0);
    // The count is given although the call returned an error, and it tells the caller how many
    // scans at the start of the array are valid.
    ASSERT_EQ(read, 4);
    EXPECT_EQ(bytes, 6);
    // 4 scans from sample 6 on take 24 bytes, so bytes 24 to 39 have to be 0 and not the 0x5A put
    // back before the call.
    expectRawScans(array, 4, 6);
}

// The task has no channels and was never started, so every call here would fail in any case. The
// code returned shows which check comes first: the reserved and the null array errors both come
// before OrvelErrorTaskLacksObject.
TEST_F(TypedRead, RawReadClearsTheArrayEvenWhenItFailsEarly) {
    std::vector<uInt8> array(16, 0x5A);
    int32 read = kUntouched, bytes = kUntouched;
    bool32 reserved = 0;
    EXPECT_EQ(OrvelReadRaw(task_, 2, 0.0, array.data(), 16, &read, &bytes, &reserved), OrvelErrorReservedNotNull);
    for (uInt8 b : array) ASSERT_EQ(b, 0);
    std::fill(array.begin(), array.end(), 0x5A);
    EXPECT_EQ(OrvelReadRaw(task_, 2, 0.0, array.data(), 16, &read, &bytes, nullptr), OrvelErrorTaskLacksObject);
    for (uInt8 b : array) ASSERT_EQ(b, 0);
    EXPECT_EQ(OrvelReadRaw(task_, 2, 0.0, nullptr, 16, &read, &bytes, nullptr), OrvelErrorNullArray);
    // Checked once for all three calls, since none of them may write either output.
    EXPECT_EQ(read, kUntouched);
    EXPECT_EQ(bytes, kUntouched);
}

// ---- Checks and zero-fill of the array forms ----
struct tArrayCheckCase {
    const char* name;
    bool reserved;
    bool nullArray;
    // Counts below Orvel_Val_Auto, which is -1, are invalid; hence the -2 in the table.
    int32 numSampsPerChan;
    // The size told to the read, in elements. The real array always has 12, so with 9 the test can
    // see whether the zero-fill stops at the stated size.
    uInt32 arraySize;
    int32 code;
};
void PrintTo(const tArrayCheckCase& c, std::ostream* os) { *os << c.name; }

// Each row breaks just one rule, so its code cannot come from another check. In the last row 2
// channels * 5 samples need 10 elements and 9 are offered.
const tArrayCheckCase kArrayChecks[] = {
    {"reserved", true, false, 4, 12, OrvelErrorReservedNotNull},
    {"null array", false, true, 4, 12, OrvelErrorNullArray},
    {"count below auto", false, false, -2, 12, OrvelErrorInvalidNumSampsPerChan},
    {"array too small", false, false, 5, 9, OrvelErrorReadArrayTooSmall},
};

class ArrayChecks : public TypedRead, public ::testing::WithParamInterface<tArrayCheckCase> {};

// The digital reads zero-fill the whole array also after a failed check; the
// binary and counter reads leave it as it was. sampsPerChanRead is 0.
TEST_P(ArrayChecks, DigitalReadsZeroFillOthersLeaveTheArray) {
    const tArrayCheckCase& c = GetParam();
    // One form stands for each family of reads. All three take uInt32 elements, so one array and
    // one function type serve them; the last parameter is the reserved pointer.
    struct tForm {
        tKind kind;
        bool zeroFills;
        std::function<int32(TaskHandle, int32, uInt32*, uInt32, int32*, bool32*)> read;
    };
    const tForm forms[] = {
        {kDigitalPorts, true, [](TaskHandle t, int32 n, uInt32* a, uInt32 s, int32* r, bool32* x) { return OrvelReadDigitalU32(t, n, 0.0, 0, a, s, r, x); }},
        {kCounterEdges, false, [](TaskHandle t, int32 n, uInt32* a, uInt32 s, int32* r, bool32* x) { return OrvelReadCounterU32Ex(t, n, 0.0, 0, a, s, r, x); }},
        {kAnalog, false, [](TaskHandle t, int32 n, uInt32* a, uInt32 s, int32* r, bool32* x) { return OrvelReadBinaryU32(t, n, 0.0, 0, a, s, r, x); }},
    };
    for (const tForm& f : forms) {
        // The loop runs the same assertions three times, and the trace adds the kind's number to a
        // failure so that the form can be told.
        SCOPED_TRACE(f.kind);
        // Each form needs channels of another type, so the task is replaced for every pass. The
        // new handle goes into task_ because startTask works on that member.
        if (task_) OrvelClearTask(task_);
        ASSERT_EQ(OrvelCreateTask("", &task_), 0);
        startTask(f.kind, 2);
        std::vector<uInt32> array(12, 0xA5A5A5A5u);
        int32 read = kUntouched;
        bool32 reserved = 0;
        EXPECT_EQ(f.read(task_, c.numSampsPerChan, c.nullArray ? nullptr : array.data(), c.arraySize, &read,
                         c.reserved ? &reserved : nullptr),
                  c.code);
        // The count becomes 0 after each of the failed checks, also after the reserved and the
        // null array ones, in all three families.
        EXPECT_EQ(read, 0);
        // Zeros are expected only up to the stated size: in the "array too small" row elements 0
        // to 8 are 0 and 9 to 11 keep the sentinel. In the null row the read never saw this array,
        // so it must be unchanged.
        for (size_t i = 0; i < array.size(); ++i)
            ASSERT_EQ(array[i], f.zeroFills && !c.nullArray && i < c.arraySize ? 0u : 0xA5A5A5A5u) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ArrayChecks, ::testing::ValuesIn(kArrayChecks), caseName<tArrayCheckCase>);

TEST_F(TypedRead, CounterU32ChecksItsArrayAgainstOneChannel) {
    startTask(kCounterEdges, 1);
    std::vector<uInt32> array(10, 0);
    int32 read = kUntouched;
    // OrvelReadCounterU32 has room for one channel, so the count is compared with the array size
    // directly: 25 samples against 10 elements.
    EXPECT_EQ(OrvelReadCounterU32(task_, 25, 0.0, array.data(), 10, &read, nullptr), OrvelErrorReadArrayTooSmall);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(OrvelReadCounterU32(task_, 5, 0.0, nullptr, 10, &read, nullptr), OrvelErrorNullArray);
    // Auto is capped at the array: 10 of the 10 acquired.
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.015), 0);
    // By now 10 + 15 = 25 samples are acquired, so the array is the limit. The values start at
    // sample 0, which shows that the failed calls above took no samples.
    EXPECT_EQ(OrvelReadCounterU32(task_, Orvel_Val_Auto, 0.0, array.data(), 10, &read, nullptr), 0);
    EXPECT_EQ(read, 10);
    for (uInt32 j = 0; j < 10; ++j) EXPECT_EQ(array[j], edgeCount(0, j));
}

// The reader refuses a strategy with room for one channel on a task with
// several channels of the kind before it writes anything; a true array read
// of one sample per channel is not refused.
TEST_F(TypedRead, OneChannelReadsAreRefusedOnSeveralChannels) {
    startTask(kCounterEdges, 2);
    std::vector<uInt32> array(8, 0xA5A5A5A5u);
    int32 read = kUntouched;
    // A count of 1 is refused like a count of 4: what counts is the read's form and the number of
    // channels, not how many samples are asked for.
    for (int32 count : {1, 4}) {
        EXPECT_EQ(OrvelReadCounterU32(task_, count, 0.0, array.data(), 8, &read, nullptr),
                  kVQFrameErrorScalarReadManyChannels);
        EXPECT_EQ(read, 0);
        for (uInt32 v : array) ASSERT_EQ(v, 0xA5A5A5A5u);
    }
    uInt32 value = 9;
    EXPECT_EQ(OrvelReadCounterScalarU32(task_, 0.0, &value, nullptr), kVQFrameErrorScalarReadManyChannels);
    // The preset 9 must survive, because the refusal comes before the value is written.
    EXPECT_EQ(value, 9u);
    float64 f = 9.0;
    EXPECT_EQ(OrvelReadCounterScalarF64(task_, 0.0, &f, nullptr), kVQFrameErrorScalarReadManyChannels);
    // The array form accepts the same task and still starts at sample 0, so the refused reads did
    // not move the read position.
    EXPECT_EQ(OrvelReadCounterU32Ex(task_, 1, 0.0, 0, array.data(), 8, &read, nullptr), 0);
    EXPECT_EQ(read, 1);
    // With one sample per channel both layouts put channel c at element c.
    EXPECT_EQ(array[0], edgeCount(0, 0));
    EXPECT_EQ(array[1], edgeCount(1, 0));
}

// ---- Scalar reads ----
TEST_F(TypedRead, ScalarReadsTakeOneSampleEach) {
    startTask(kCounterEdges, 1);
    uInt32 count = 0;
    float64 value = 0.0;
    ASSERT_EQ(OrvelReadCounterScalarU32(task_, 0.0, &count, nullptr), 0);
    EXPECT_EQ(count, edgeCount(0, 0));
    // The uInt32 and the float64 read share the task's read position, so this one gets sample 1.
    ASSERT_EQ(OrvelReadCounterScalarF64(task_, 0.0, &value, nullptr), 0);
    EXPECT_EQ(value, float64(edgeCount(0, 1)));
    bool32 reserved = 0;
    count = 9;
    EXPECT_EQ(OrvelReadCounterScalarU32(task_, 0.0, &count, &reserved), OrvelErrorReservedNotNull);
    EXPECT_EQ(count, 9u);  // the counter scalar read does not clear its value
}

// The digital scalar read clears its output before it checks the reserved pointer, so a caller's
// old value is lost even when the call fails. The counter scalar reads keep it.
TEST_F(TypedRead, DigitalScalarReadClearsItsValueFirst) {
    startTask(kDigitalPorts, 1);
    uInt32 value = 9;
    ASSERT_EQ(OrvelReadDigitalScalarU32(task_, 0.0, &value, nullptr), 0);
    EXPECT_EQ(value, vqsimDigitalValue(0, 0, 8));
    bool32 reserved = 0;
    value = 9;
    EXPECT_EQ(OrvelReadDigitalScalarU32(task_, 0.0, &value, &reserved), OrvelErrorReservedNotNull);
    EXPECT_EQ(value, 0u);
    // The scalar forms report a NULL value pointer with the same code as the array forms.
    EXPECT_EQ(OrvelReadDigitalScalarU32(task_, 0.0, nullptr, nullptr), OrvelErrorNullArray);
}

// ---- Counter pulse reads ----
struct tPulseCase {
    const char* name;
    // Reads count samples per channel into two arrays of size elements.
    std::function<int32(TaskHandle, int32, bool32, void*, void*, uInt32, int32*, bool32*)> read;
    // Takes one pair and writes it through two pointers. They are void pointers so that the
    // float64 and the uInt32 forms share one type.
    std::function<int32(TaskHandle, void*, void*, bool32*)> scalar;
    // Applies to both arrays of a case: 8 for the float64 forms and 4 for the ticks.
    uInt32 elementSize;
    // The expected bits for channel c and sample j, in the order of the two arrays: first goes
    // with the first array and second with the other.
    std::function<uInt64(uInt32, uInt64)> first, second;
};
void PrintTo(const tPulseCase& c, std::ostream* os) { *os << c.name; }

// Makes float64 results comparable as integers. The match is exact to the last bit, so the read
// must pass on the simulated value without any arithmetic of its own.
uInt64 bits(float64 v) {
    uInt64 b;
    memcpy(&b, &v, 8);
    return b;
}

// In the lambdas l is the layout, s is the size of each array in elements and x is the reserved
// pointer. The order of a and b is also the order of the two expected functions, so the two must
// be kept in step.
const tPulseCase kPulseCases[] = {
    {"frequency",
     [](TaskHandle t, int32 n, bool32 l, void* a, void* b, uInt32 s, int32* r, bool32* x) { return OrvelReadCtrFreq(t, n, 0.0, l, (float64*)a, (float64*)b, s, r, x); },
     [](TaskHandle t, void* a, void* b, bool32* x) { return OrvelReadCtrFreqScalar(t, 0.0, (float64*)a, (float64*)b, x); },
     8, [](uInt32 c, uInt64 j) { return bits(vqsimPulseFrequency(c, j)); },
     [](uInt32 c, uInt64 j) { return bits(vqsimPulseDutyCycle(c, j)); }},
    {"time",
     [](TaskHandle t, int32 n, bool32 l, void* a, void* b, uInt32 s, int32* r, bool32* x) { return OrvelReadCtrTime(t, n, 0.0, l, (float64*)a, (float64*)b, s, r, x); },
     [](TaskHandle t, void* a, void* b, bool32* x) { return OrvelReadCtrTimeScalar(t, 0.0, (float64*)a, (float64*)b, x); },
     8, [](uInt32 c, uInt64 j) { return bits(vqsimPulseHighTime(c, j)); },
     [](uInt32 c, uInt64 j) { return bits(vqsimPulseLowTime(c, j)); }},
    {"ticks",
     [](TaskHandle t, int32 n, bool32 l, void* a, void* b, uInt32 s, int32* r, bool32* x) { return OrvelReadCtrTicks(t, n, 0.0, l, (uInt32*)a, (uInt32*)b, s, r, x); },
     [](TaskHandle t, void* a, void* b, bool32* x) { return OrvelReadCtrTicksScalar(t, 0.0, (uInt32*)a, (uInt32*)b, x); },
     4, [](uInt32 c, uInt64 j) { return uInt64(vqsimPulseHighTicks(c, j)); },
     [](uInt32 c, uInt64 j) { return uInt64(vqsimPulseLowTicks(c, j)); }},
};

class PulseReads : public TypedRead, public ::testing::WithParamInterface<tPulseCase> {
protected:
    // The index counts elements, not bytes. The result is widened with zeros, so the 4-byte ticks
    // can be compared with the same uInt64 values as the rest.
    uInt64 element(const std::vector<uInt8>& array, size_t i) const {
        uInt64 v = 0;
        memcpy(&v, &array[i * GetParam().elementSize], GetParam().elementSize);
        return v;
    }
};

TEST_P(PulseReads, SplitEveryPairIntoTheTwoArraysInTheLayout) {
    const tPulseCase& c = GetParam();
    startTask(kCounterPulses, 2);
    // Taken after startTask, so that what the task itself allocates is not counted against the
    // reads.
    const int64 liveBefore = vqsimLiveAllocations();
    uInt64 first = 0;
    for (bool32 layout : {Orvel_Val_GroupByChannel, Orvel_Val_GroupByScanNumber}) {
        // 7 elements for 2 channels leave one over: 3 samples per channel use elements 0 to 5, and
        // element 6 shows the zero-fill.
        std::vector<uInt8> a(7 * c.elementSize, 0x5A), b(7 * c.elementSize, 0x5A);
        int32 read = kUntouched;
        // Auto: 7 / 2 = 3 samples per channel.
        ASSERT_EQ(c.read(task_, Orvel_Val_Auto, layout, a.data(), b.data(), 7, &read, nullptr), 0);
        ASSERT_EQ(read, 3);
        const bool interleaved = layout == Orvel_Val_GroupByScanNumber;
        for (uInt32 ch = 0; ch < 2; ++ch)
            for (uInt32 j = 0; j < 3; ++j) {
                EXPECT_EQ(element(a, at(interleaved, 2, 3, ch, j)), c.first(ch, first + j)) << ch << " " << j;
                EXPECT_EQ(element(b, at(interleaved, 2, 3, ch, j)), c.second(ch, first + j)) << ch << " " << j;
            }
        EXPECT_EQ(element(a, 6), 0u);  // zero-filled beyond the read
        EXPECT_EQ(element(b, 6), 0u);
        // The second pass reads on from where the first stopped, so its samples are 3 to 5;
        // together the passes use 6 of the 10 acquired.
        first += 3;
    }
    EXPECT_EQ(vqsimLiveAllocations(), liveBefore);  // the pair buffer was freed
}

TEST_P(PulseReads, ChecksInOrderAndTheirZeroFill) {
    const tPulseCase& c = GetParam();
    // The arrays are shared by the calls below, so their order matters: the sentinel in a must
    // outlast the first call before a later one clears it.
    std::vector<uInt8> a(4 * c.elementSize, 0x5A), b(4 * c.elementSize, 0x5A);
    auto zero = [](const std::vector<uInt8>& v) {
        for (uInt8 x : v)
            if (x) return false;
        return true;
    };
    int32 read = kUntouched;
    // A NULL second array: nothing is zeroed.
    EXPECT_EQ(c.read(task_, 2, 0, a.data(), nullptr, 4, &read, nullptr), OrvelErrorNullArray);
    // The first array was valid but is not cleared, because both pointers are checked before
    // anything is written.
    EXPECT_FALSE(zero(a));
    // Both NULL with a count of 0: no array check fires; the missing reader does.
    EXPECT_EQ(c.read(task_, 0, 0, nullptr, nullptr, 4, &read, nullptr), OrvelErrorTaskLacksObject);
    // A task without counter channels: the arrays are zeroed first.
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    EXPECT_EQ(c.read(task_, 2, 0, a.data(), b.data(), 4, &read, nullptr), OrvelErrorNoCounterChannels);
    // The zero-fill comes after the pointer checks and before the search for counter channels, so
    // this failure clears both arrays.
    EXPECT_TRUE(zero(a));
    EXPECT_TRUE(zero(b));
    // None of the failing calls wrote the count. The pulse reads differ here from the binary,
    // digital and counter array reads, which set it to 0.
    EXPECT_EQ(read, kUntouched);
    // The scalar forms: the first pointer is position 3, the second 4.
    uInt64 x = 0, y = 0;
    // A uInt64 is large enough for either element type, so the same two variables serve all the
    // cases.
    EXPECT_EQ(c.scalar(task_, &x, nullptr, nullptr), OrvelErrorNullArray);
    EXPECT_EQ(c.scalar(task_, nullptr, &y, nullptr), OrvelErrorNullArray);
}

TEST_P(PulseReads, AFailedReadCopiesNothingAndFreesTheBuffer) {
    const tPulseCase& c = GetParam();
    startTask(kCounterPulses, 1);
    std::vector<uInt8> a(40 * c.elementSize, 0x5A), b(40 * c.elementSize, 0x5A);
    int32 read = kUntouched;
    // 10 acquired, 20 asked, no time to wait: a timeout after the reader filled
    // part of the pair buffer; the caller's arrays stay zero. The first call
    // leaves the thread's last-error record; the second is measured.
    EXPECT_EQ(c.read(task_, 20, 0, a.data(), b.data(), 40, &read, nullptr), kVQFrameErrorReadTimeout);
    // Measured only after one failure, because the last-error record that the first one leaves
    // stays allocated and would look like a leak.
    const int64 liveBefore = vqsimLiveAllocations();
    // The first read used up its 10 samples. These 10 more are again short of the 20 asked for, so
    // the second call times out in the same way.
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.010), 0);
    EXPECT_EQ(c.read(task_, 20, 0, a.data(), b.data(), 40, &read, nullptr), kVQFrameErrorReadTimeout);
    EXPECT_EQ(read, kUntouched);
    // The bits of both arrays are joined, so a nonzero element in either of them fails the check.
    for (size_t i = 0; i < 40; ++i) ASSERT_EQ(element(a, i) | element(b, i), 0u) << i;
    EXPECT_EQ(vqsimLiveAllocations(), liveBefore);
}

// The pair buffer is the one allocation that a count of 1 makes beyond a count
// of 0; failing it gives -224707, and no allocation is left behind.
TEST_P(PulseReads, ThePairBufferIsAllocatedOnlyForPairsAndAlwaysFreed) {
    const tPulseCase& c = GetParam();
    startTask(kCounterPulses, 1);
    // Acquires the rest of the 100 finite samples at once. Each pass of the loop below may use up
    // samples, and a read that ran short would give a timeout in place of the allocation error.
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.100), 0);
    std::vector<uInt8> a(4 * c.elementSize), b(4 * c.elementSize);
    int32 read = kUntouched;
    // Returns how many allocations one successful read makes. The success is checked because a
    // failing call may allocate an error record and spoil the difference. A lambda that returns a
    // value cannot use ASSERT_EQ, hence EXPECT_EQ.
    auto allocationsOf = [&](int32 count) {
        const int64 before = vqsimAllocationCount();
        EXPECT_EQ(c.read(task_, count, 0, a.data(), b.data(), 4, &read, nullptr), 0);
        EXPECT_EQ(read, count);
        return vqsimAllocationCount() - before;
    };
    // A count of 0 is a successful call without pairs, so it measures what the call allocates
    // apart from the pair buffer.
    const int64 withoutPairs = allocationsOf(0);
    const int64 withPairs = allocationsOf(1);
    EXPECT_EQ(withPairs, withoutPairs + 1);
    // Fail each allocation of the call in turn: every one is reported, the
    // pair buffer's as -224707, and nothing is left allocated.
    EXPECT_EQ(c.read(task_, 0, 0, a.data(), b.data(), 4, &read, nullptr), 0);
    // Gathered over the whole loop, so the test does not depend on which of the call's allocations
    // is the pair buffer.
    bool pairBufferFailed = false;
    // A successful call makes withPairs allocations, so this range lets each of them fail once.
    for (int64 nth = 1; nth <= withPairs; ++nth) {
        // Provokes one failure before the measurement, so that the error record already exists
        // when the live allocations are counted; otherwise the next failure could create it and
        // change the count.
        vqsimFailAllocation(1);  // warm the last-error record for a failure
        c.read(task_, 1, 0, a.data(), b.data(), 4, &read, nullptr);
        vqsimFailAllocation(0);
        // Counted with the failure switched off again and before it is set for the nth allocation,
        // so that the difference belongs to the one call under test.
        const int64 live = vqsimLiveAllocations();
        vqsimFailAllocation(nth);
        const int32 code = c.read(task_, 1, 0, a.data(), b.data(), 4, &read, nullptr);
        vqsimFailAllocation(0);
        EXPECT_LT(code, 0) << nth;
        pairBufferFailed = pairBufferFailed || code == OrvelErrorPairBufferAllocation;
        // Checked for every position: a failure after some allocations have succeeded has to
        // release those too.
        EXPECT_EQ(vqsimLiveAllocations(), live) << nth;
    }
    EXPECT_TRUE(pairBufferFailed);
}

TEST_P(PulseReads, ScalarReadTakesOnePair) {
    const tPulseCase& c = GetParam();
    startTask(kCounterPulses, 1);
    // Both start at 0 because the ticks form writes only 4 of the 8 bytes, and the others must be
    // 0 to match the widened expected value.
    uInt64 x = 0, y = 0;
    ASSERT_EQ(c.scalar(task_, &x, &y, nullptr), 0);
    EXPECT_EQ(x, c.first(0, 0));
    EXPECT_EQ(y, c.second(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, PulseReads, ::testing::ValuesIn(kPulseCases), caseName<tPulseCase>);

// ---- Capture ----
class TypedReadCapture : public TypedRead {};

TEST_F(TypedReadCapture, UnsignedBinaryReadIsCapturedTwice) {
    startTask(kAnalog, 1);
    uInt16 array[4];
    int32 read = 0;
    // Earlier calls are dropped before the capture starts, so that the read under test is call 0.
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelReadBinaryU16(task_, 4, 0.0, 0, array, 4, &read, nullptr), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 2);
    // Calls are numbered by when they begin: the unsigned read comes first although the signed
    // read it makes inside ends before it.
    tTapCallCopy outer = tapCall(0), inner = tapCall(1);
    EXPECT_STREQ(outer.fields.functionName, "OrvelReadBinaryU16");
    EXPECT_STREQ(inner.fields.functionName, "OrvelReadBinaryI16");
    // The 8 parameters are task, count, timeout, fill mode, array, size, samples-read pointer and
    // reserved; the 4 returns are array, samples read, reserved and the function's result.
    // arrayReadCall builds the same list.
    EXPECT_EQ(outer.fields.endParamsCount, 8);
    EXPECT_EQ(outer.fields.endReturnsCount, 4);
    // Both calls worked on the same memory, so their records hold the same 8 bytes and differ only
    // in the type code, 6 for the unsigned and 8 for the signed elements.
    std::vector<uInt8> bytes(reinterpret_cast<uInt8*>(array), reinterpret_cast<uInt8*>(array + 4));
    expectTapRecordNamed(outer, "readArray", VQSIM_TAP_RETURN, 6, bytes);
    expectTapRecordNamed(inner, "readArray", VQSIM_TAP_RETURN, 8, bytes);
    expectTapRecordNamed(outer, "*sampsPerChanRead", VQSIM_TAP_RETURN, 75, tapBytes(int32(4)));
}

// Makes four calls in one capture and examines them afterwards by their index, so the order of the
// calls below fixes the numbers given to tapCall.
TEST_F(TypedReadCapture, EachFormRecordsItsOwnShape) {
    startTask(kCounterPulses, 1);
    float64 f[2], d[2];
    uInt32 u[2];
    int32 read = 0, bytes = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelReadCtrFreq(task_, 2, 0.0, 0, f, d, 2, &read, nullptr), 0);
    // The frequency read took samples 0 and 1, so this one gets sample 2, and that is the sample
    // the low ticks are compared with further down.
    ASSERT_EQ(OrvelReadCtrTicksScalar(task_, 0.0, &u[0], &u[1], nullptr), 0);
    // A count of 0 takes no sample, which lets this read and the lines read after it succeed on a
    // task of pulse channels; only the shape of their records matters.
    ASSERT_EQ(OrvelReadCounterU32(task_, 0, 0.0, u, 2, &read, nullptr), 0);
    ASSERT_EQ(OrvelReadDigitalLines(task_, 0, 0.0, 0, nullptr, 0, &read, &bytes, nullptr), 0);
    vqsimTapSetCapture(0);
    tTapCallCopy freq = tapCall(0);
    EXPECT_STREQ(freq.fields.functionName, "OrvelReadCtrFreq");
    // One more parameter and one more return than the other array reads have, because of the
    // second array.
    EXPECT_EQ(freq.fields.endParamsCount, 9);
    EXPECT_EQ(freq.fields.endReturnsCount, 5);
    expectTapRecordNamed(freq, "dataLayout", VQSIM_TAP_PARAM, 79, tapText("Orvel_Val_GroupByChannel"));
    std::vector<uInt8> fb(reinterpret_cast<uInt8*>(f), reinterpret_cast<uInt8*>(f + 2));
    expectTapRecordNamed(freq, "readArrayFrequency", VQSIM_TAP_RETURN, 20, fb);
    tTapCallCopy ticks = tapCall(1);
    EXPECT_STREQ(ticks.fields.functionName, "OrvelReadCtrTicksScalar");
    EXPECT_EQ(ticks.fields.endParamsCount, 5);
    EXPECT_EQ(ticks.fields.endReturnsCount, 4);
    // The parameter record holds the pointer itself, while the record whose name starts with an
    // asterisk holds the value it pointed to after the call.
    expectTapRecordNamed(ticks, "highTicks", VQSIM_TAP_PARAM, 82, tapBytes(static_cast<void*>(&u[0])));
    expectTapRecordNamed(ticks, "*lowTicks", VQSIM_TAP_RETURN, 71, tapBytes(vqsimPulseLowTicks(0, 2)));
    tTapCallCopy counter = tapCall(2);
    // This form has no fill mode, so it has 7 parameters where the Ex form has 8; the search for
    // "fillMode" below must find nothing.
    EXPECT_EQ(counter.fields.endParamsCount, 7);
    expectTapRecordNamed(counter, "arraySizeInSamps", VQSIM_TAP_PARAM, 75, tapBytes(int32(2)));
    EXPECT_EQ(findTapRecord(counter, "fillMode", VQSIM_TAP_PARAM), nullptr);
    tTapCallCopy lines = tapCall(3);
    EXPECT_EQ(lines.fields.endParamsCount, 9);
    EXPECT_EQ(lines.fields.endReturnsCount, 5);
    expectTapRecordNamed(lines, "*numBytesPerSamp", VQSIM_TAP_RETURN, 75, tapBytes(int32(0)));
    // A NULL array is recorded with the pointer code 93 in place of the element code 10 that this
    // read otherwise uses.
    expectTapRecordNamed(lines, "readArray", VQSIM_TAP_RETURN, 93, kTapNull8);
}


// ---- Every read's whole call, record by record ----
// The parameter records of a read (capture type codes and names of the
// capture protocol), then its output records and the function-return record.
std::vector<uInt8> pointerBytes(const void* pointer) { return tapBytes(pointer); }
// Copies the array's memory as it is at the time of the call, so it must be called after the read
// whose result it describes.
template <class T>
std::vector<uInt8> elementBytes(const T* array, size_t count) {
    const uInt8* first = reinterpret_cast<const uInt8*>(array);
    return std::vector<uInt8>(first, first + count * sizeof(T));
}
// Auto is expected as its constant's name with code 79, and any other count as a number with code
// 75.
tExpectRecord countParam(int32 numSampsPerChan) {
    return numSampsPerChan == Orvel_Val_Auto ? expectParam("numSampsPerChan", 79, tapText("Orvel_Val_Auto"))
                                             : expectParam("numSampsPerChan", 75, tapBytes(numSampsPerChan));
}
// The two known layouts are expected by name. Any other value falls through to a plain number with
// code 21, as with the fill mode 7 in the case of an invalid task.
tExpectRecord layoutParam(const char* name, bool32 layout) {
    if (layout == Orvel_Val_GroupByChannel) return expectParam(name, 79, tapText("Orvel_Val_GroupByChannel"));
    if (layout == Orvel_Val_GroupByScanNumber) return expectParam(name, 79, tapText("Orvel_Val_GroupByScanNumber"));
    return expectParam(name, 21, tapBytes(layout));
}
// An output through a pointer: its value with code, or the NULL pointer (93).
template <class T>
tExpectRecord valueOutput(const char* name, const T* pointer, int32 code) {
    // The type T sets how many bytes are expected, so the pointer's type has to agree with the
    // code given.
    return pointer ? expectOutput(name, code, tapBytes(*pointer)) : expectOutput(name, 93, pointerBytes(nullptr));
}
// The count is the array's stated size and not the samples read, so the elements beyond the read
// are compared as well.
template <class T>
tExpectRecord arrayOutput(const char* name, const T* array, size_t count, int32 code) {
    return array ? expectOutput(name, code, elementBytes(array, count)) : expectOutput(name, 93, pointerBytes(nullptr));
}

// An array read of the shape of OrvelReadAnalogF64.
struct tArrayReadShape {
    const char* function;
    // False for the counter reads without a fill mode; their expected call then has no such record
    // and one parameter fewer.
    bool fillModeRecorded;
    // Serves for the parameter record and the output record alike. The raw read uses two different
    // codes there, so it cannot be described by this struct.
    int32 arrayCode;
    int32 sizeCode;
};
// Builds the expected call from the caller's own variables. The array and the count are read here,
// so this has to run after the read, with the result that the read returned.
template <class T>
tExpectCall arrayReadCall(const tArrayReadShape& s, TaskHandle task, int32 n, float64 timeout, bool32 fillMode,
                          const T* array, uInt32 size, const int32* read, const bool32* reserved, int32 result) {
    tExpectCall c{s.function, 0, {expectParam("taskHandle", 93, pointerBytes(task)), countParam(n),
                                  expectParam("timeout", 81, tapBytes(timeout))}};
    if (s.fillModeRecorded) c.records.push_back(layoutParam("fillMode", fillMode));
    c.records.push_back(expectParam("readArray", s.arrayCode, pointerBytes(array)));
    c.records.push_back(expectParam("arraySizeInSamps", s.sizeCode, tapBytes(size)));
    c.records.push_back(expectParam("sampsPerChanRead", 86, pointerBytes(read)));
    c.records.push_back(expectParam("reserved", 22, pointerBytes(reserved)));
    // Set only now, because the number of parameters depends on the fill mode: 8 with it and 7
    // without. The records added after this point are the outputs.
    c.params = uInt32(c.records.size());
    c.records.push_back(arrayOutput("readArray", array, size, s.arrayCode));
    c.records.push_back(valueOutput("*sampsPerChanRead", read, 75));
    c.records.push_back(valueOutput("*reserved", reserved, 21));
    c.records.push_back(expectRetval(result));
    return c;
}
// The pointer parameter and the value behind it have different codes, so both are passed in: 92
// and 81 for the float64 reads, 82 and 71 for the uInt32 ones.
template <class T>
tExpectCall scalarReadCall(const char* function, TaskHandle task, float64 timeout, const T* value, int32 pointerCode,
                           int32 valueCode, const bool32* reserved, int32 result) {
    return {function, 4,
            {expectParam("taskHandle", 93, pointerBytes(task)), expectParam("timeout", 81, tapBytes(timeout)),
             expectParam("value", pointerCode, pointerBytes(value)), expectParam("reserved", 22, pointerBytes(reserved)),
             valueOutput("*value", value, valueCode), valueOutput("*reserved", reserved, 21), expectRetval(result)}};
}
// The names of the two arrays differ from one read to the next, so they are passed in; each name
// is used for the parameter and again for the output.
template <class T>
tExpectCall pulseArrayReadCall(const char* function, const char* first, const char* second, int32 arrayCode,
                               TaskHandle task, int32 n, float64 timeout, bool32 layout, const T* a, const T* b,
                               uInt32 size, const int32* read, const bool32* reserved, int32 result) {
    return {function, 9,
            {expectParam("taskHandle", 93, pointerBytes(task)), countParam(n),
             expectParam("timeout", 81, tapBytes(timeout)), layoutParam("dataLayout", layout),
             expectParam(first, arrayCode, pointerBytes(a)), expectParam(second, arrayCode, pointerBytes(b)),
             expectParam("arraySizeInSamps", 71, tapBytes(size)), expectParam("sampsPerChanRead", 86, pointerBytes(read)),
             expectParam("reserved", 22, pointerBytes(reserved)), arrayOutput(first, a, size, arrayCode),
             arrayOutput(second, b, size, arrayCode), valueOutput("*sampsPerChanRead", read, 75),
             valueOutput("*reserved", reserved, 21), expectRetval(result)}};
}
// The output names are passed separately because they are the parameter names with a leading
// asterisk. There are 5 parameters, followed by 3 outputs and the result.
template <class T>
tExpectCall pulseScalarReadCall(const char* function, const char* first, const char* second, const char* firstOutput,
                                const char* secondOutput, int32 pointerCode, int32 valueCode, TaskHandle task,
                                float64 timeout, const T* a, const T* b, const bool32* reserved, int32 result) {
    return {function, 5,
            {expectParam("taskHandle", 93, pointerBytes(task)), expectParam("timeout", 81, tapBytes(timeout)),
             expectParam(first, pointerCode, pointerBytes(a)), expectParam(second, pointerCode, pointerBytes(b)),
             expectParam("reserved", 22, pointerBytes(reserved)), valueOutput(firstOutput, a, valueCode),
             valueOutput(secondOutput, b, valueCode), valueOutput("*reserved", reserved, 21), expectRetval(result)}};
}

const tArrayReadShape kAnalogF64Shape{"OrvelReadAnalogF64", true, 20, 71};
const tArrayReadShape kBinaryI16Shape{"OrvelReadBinaryI16", true, 8, 71};
const tArrayReadShape kBinaryU16Shape{"OrvelReadBinaryU16", true, 6, 71};
const tArrayReadShape kBinaryI32Shape{"OrvelReadBinaryI32", true, 4, 71};
const tArrayReadShape kBinaryU32Shape{"OrvelReadBinaryU32", true, 2, 71};
const tArrayReadShape kDigitalU8Shape{"OrvelReadDigitalU8", true, 10, 71};
const tArrayReadShape kDigitalU16Shape{"OrvelReadDigitalU16", true, 6, 71};
const tArrayReadShape kDigitalU32Shape{"OrvelReadDigitalU32", true, 2, 71};
const tArrayReadShape kCounterF64Shape{"OrvelReadCounterF64", false, 20, 71};
const tArrayReadShape kCounterF64ExShape{"OrvelReadCounterF64Ex", true, 20, 71};
// The two uInt32 counter reads expect the array size with code 75, where the other shapes here use
// 71.
const tArrayReadShape kCounterU32Shape{"OrvelReadCounterU32", false, 2, 75};
const tArrayReadShape kCounterU32ExShape{"OrvelReadCounterU32Ex", true, 2, 75};

// One read export called with capture on: run makes the call on the started
// task and gives back the calls it must have recorded, in order.
struct tWholeReadCase {
    const char* name;
    tKind kind;
    // It must make the read first and build the expected calls from the variables afterwards,
    // since the builders look at the contents of the arrays.
    std::function<std::vector<tExpectCall>(TaskHandle)> run;
};
void PrintTo(const tWholeReadCase& c, std::ostream* os) { *os << c.name; }

// Its address goes into the expected records as well as its value. The test resets it before each
// case, because all the cases share it.
int32 gRead = kUntouched;  // the caller's samples-read variable of every case
// This handle did not come from OrvelCreateTask. The cases that use it check that a call on an
// invalid task is recorded with all its parameters and outputs.
const TaskHandle kNoTask = reinterpret_cast<TaskHandle>(0x1234);

// The result of each read is put into the expected function-return record and not compared with 0,
// so failing calls can be listed beside successful ones.
const tWholeReadCase kWholeReadCases[] = {
    {"analog f64", kAnalog, [](TaskHandle t) {
         // Static storage starts at zero. The read asks for 2 samples of one channel, but all 4
         // elements are compared, so the unread ones need a defined value too.
         static float64 a[4];
         const int32 r = OrvelReadAnalogF64(t, 2, 0.0, Orvel_Val_GroupByChannel, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kAnalogF64Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"analog f64 of an invalid task", kAnalog, [](TaskHandle) {
         static float64 a[4] = {1, 2, 3, 4};
         // Auto and the unknown fill mode 7 take the two special paths of the expected parameters:
         // Auto by name, the 7 as a plain number.
         const int32 r = OrvelReadAnalogF64(kNoTask, Orvel_Val_Auto, 1.5, 7, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kAnalogF64Shape, kNoTask, -1, 1.5, 7, a, 4, &gRead, nullptr, r)};
     }},
    {"waveform, recorded as the analog read", kAnalog, [](TaskHandle t) {
         static float64 a[4];
         static int64 t0[1], dt[1];
         // The start-time and interval arrays have no place in the expected records. The
         // samples-read pointer is NULL here, so its output is expected as a NULL pointer.
         const int32 r = OrvelInternalReadAnalogWaveform(t, 2, 0.0, 1, t0, dt, 1, a, 4, nullptr, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kAnalogF64Shape, t, 2, 0.0, 1, a, 4, nullptr, nullptr, r)};
     }},
    {"analog scalar f64", kAnalog, [](TaskHandle t) {
         static float64 v;
         const int32 r = OrvelReadAnalogScalarF64(t, 0.0, &v, nullptr);
         return std::vector<tExpectCall>{scalarReadCall("OrvelReadAnalogScalarF64", t, 0.0, &v, 92, 81, nullptr, r)};
     }},
    {"raw", kAnalog, [](TaskHandle t) {
         static uInt8 a[16];
         static int32 bytes;
         // 2 scans of one channel take 4 of the 16 bytes; the read clears the rest, and all 16 are
         // in the expected output. The array's parameter code is 93 and its output code 10, so
         // this call is written out by hand.
         const int32 r = OrvelReadRaw(t, 2, 0.0, a, 16, &gRead, &bytes, nullptr);
         return std::vector<tExpectCall>{tExpectCall{
             "OrvelReadRaw", 8,
             {expectParam("taskHandle", 93, pointerBytes(t)), countParam(2), expectParam("timeout", 81, tapBytes(0.0)),
              expectParam("readArray", 93, pointerBytes(a)), expectParam("arraySizeInBytes", 71, tapBytes(uInt32(16))),
              expectParam("sampsRead", 86, pointerBytes(&gRead)), expectParam("numBytesPerSamp", 86, pointerBytes(&bytes)),
              expectParam("reserved", 22, pointerBytes(nullptr)), arrayOutput("readArray", a, 16, 10),
              valueOutput("*sampsRead", &gRead, 75), valueOutput("*numBytesPerSamp", &bytes, 75),
              valueOutput("*reserved", static_cast<bool32*>(nullptr), 21), expectRetval(r)}}};
     }},
    {"binary i16", kAnalog, [](TaskHandle t) {
         static int16 a[4];
         const int32 r = OrvelReadBinaryI16(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kBinaryI16Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"binary u16, around the signed read", kAnalog, [](TaskHandle t) {
         static uInt16 a[4];
         const int32 r = OrvelReadBinaryU16(t, 2, 0.0, 1, a, 4, &gRead, nullptr);
         // The inner signed read gets the same address, so its expected records are built from the
         // same memory seen as int16. The outer call is listed first, as the capture numbers it.
         const int16* s = reinterpret_cast<const int16*>(a);
         return std::vector<tExpectCall>{arrayReadCall(kBinaryU16Shape, t, 2, 0.0, 1, a, 4, &gRead, nullptr, r),
                                         arrayReadCall(kBinaryI16Shape, t, 2, 0.0, 1, s, 4, &gRead, nullptr, r)};
     }},
    {"binary i32", kAnalog, [](TaskHandle t) {
         static int32 a[4];
         const int32 r = OrvelReadBinaryI32(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kBinaryI32Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"binary u32, around the signed read", kAnalog, [](TaskHandle t) {
         static uInt32 a[4];
         const int32 r = OrvelReadBinaryU32(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         const int32* s = reinterpret_cast<const int32*>(a);
         return std::vector<tExpectCall>{arrayReadCall(kBinaryU32Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r),
                                         arrayReadCall(kBinaryI32Shape, t, 2, 0.0, 0, s, 4, &gRead, nullptr, r)};
     }},
    {"digital u8", kDigitalPorts, [](TaskHandle t) {
         static uInt8 a[4];
         const int32 r = OrvelReadDigitalU8(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kDigitalU8Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"digital u8 of an invalid task", kDigitalPorts, [](TaskHandle) {
         static uInt8 a[4] = {9, 9, 9, 9};
         const int32 r = OrvelReadDigitalU8(kNoTask, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kDigitalU8Shape, kNoTask, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"digital u16", kDigitalPorts, [](TaskHandle t) {
         static uInt16 a[4];
         const int32 r = OrvelReadDigitalU16(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kDigitalU16Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"digital u32", kDigitalPorts, [](TaskHandle t) {
         static uInt32 a[4];
         const int32 r = OrvelReadDigitalU32(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kDigitalU32Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"digital lines", kDigitalPorts, [](TaskHandle t) {
         static uInt8 a[32];
         static int32 bytes;
         // 2 samples of an 8-line port take 16 of the 32 bytes. The extra numBytesPerSamp
         // parameter is why this call has 9 parameters and a list of its own.
         const int32 r = OrvelReadDigitalLines(t, 2, 0.0, 0, a, 32, &gRead, &bytes, nullptr);
         return std::vector<tExpectCall>{tExpectCall{
             "OrvelReadDigitalLines", 9,
             {expectParam("taskHandle", 93, pointerBytes(t)), countParam(2), expectParam("timeout", 81, tapBytes(0.0)),
              layoutParam("fillMode", 0), expectParam("readArray", 10, pointerBytes(a)),
              expectParam("arraySizeInBytes", 71, tapBytes(uInt32(32))),
              expectParam("sampsPerChanRead", 86, pointerBytes(&gRead)),
              expectParam("numBytesPerSamp", 86, pointerBytes(&bytes)), expectParam("reserved", 22, pointerBytes(nullptr)),
              arrayOutput("readArray", a, 32, 10), valueOutput("*sampsPerChanRead", &gRead, 75),
              valueOutput("*numBytesPerSamp", &bytes, 75), valueOutput("*reserved", static_cast<bool32*>(nullptr), 21),
              expectRetval(r)}}};
     }},
    {"digital scalar u32", kDigitalPorts, [](TaskHandle t) {
         static uInt32 v;
         const int32 r = OrvelReadDigitalScalarU32(t, 0.0, &v, nullptr);
         return std::vector<tExpectCall>{scalarReadCall("OrvelReadDigitalScalarU32", t, 0.0, &v, 82, 71, nullptr, r)};
     }},
    {"counter f64", kCounterEdges, [](TaskHandle t) {
         static float64 a[4];
         const int32 r = OrvelReadCounterF64(t, 2, 0.0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kCounterF64Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"counter f64 ex", kCounterEdges, [](TaskHandle t) {
         static float64 a[4];
         const int32 r = OrvelReadCounterF64Ex(t, 2, 0.0, 1, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kCounterF64ExShape, t, 2, 0.0, 1, a, 4, &gRead, nullptr, r)};
     }},
    {"counter scalar f64", kCounterEdges, [](TaskHandle t) {
         static float64 v;
         const int32 r = OrvelReadCounterScalarF64(t, 0.0, &v, nullptr);
         return std::vector<tExpectCall>{scalarReadCall("OrvelReadCounterScalarF64", t, 0.0, &v, 92, 81, nullptr, r)};
     }},
    {"counter u32", kCounterEdges, [](TaskHandle t) {
         static uInt32 a[4];
         const int32 r = OrvelReadCounterU32(t, 2, 0.0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kCounterU32Shape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"counter u32 ex", kCounterEdges, [](TaskHandle t) {
         static uInt32 a[4];
         const int32 r = OrvelReadCounterU32Ex(t, 2, 0.0, 0, a, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{arrayReadCall(kCounterU32ExShape, t, 2, 0.0, 0, a, 4, &gRead, nullptr, r)};
     }},
    {"counter scalar u32", kCounterEdges, [](TaskHandle t) {
         static uInt32 v;
         const int32 r = OrvelReadCounterScalarU32(t, 0.0, &v, nullptr);
         return std::vector<tExpectCall>{scalarReadCall("OrvelReadCounterScalarU32", t, 0.0, &v, 82, 71, nullptr, r)};
     }},
    {"pulse frequency", kCounterPulses, [](TaskHandle t) {
         static float64 f[4], d[4];
         const int32 r = OrvelReadCtrFreq(t, 2, 0.0, 0, f, d, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{pulseArrayReadCall("OrvelReadCtrFreq", "readArrayFrequency",
                                                            "readArrayDutyCycle", 20, t, 2, 0.0, 0, f, d, 4, &gRead,
                                                            nullptr, r)};
     }},
    {"pulse time", kCounterPulses, [](TaskHandle t) {
         static float64 h[4], l[4];
         // Auto is passed by name and given to the builder as -1, the same value, so the count is
         // expected as text.
         const int32 r = OrvelReadCtrTime(t, Orvel_Val_Auto, 0.0, 1, h, l, 4, &gRead, nullptr);
         return std::vector<tExpectCall>{pulseArrayReadCall("OrvelReadCtrTime", "readArrayHighTime", "readArrayLowTime",
                                                            20, t, -1, 0.0, 1, h, l, 4, &gRead, nullptr, r)};
     }},
    {"pulse ticks with a NULL second array", kCounterPulses, [](TaskHandle t) {
         static uInt32 h[4];
         const int32 r = OrvelReadCtrTicks(t, 2, 0.0, 0, h, nullptr, 4, &gRead, nullptr);
         // The cast gives the NULL pointer an element type; a bare nullptr would leave the
         // template parameter T without a match. The first array is still expected as an output,
         // the second as a NULL pointer.
         return std::vector<tExpectCall>{pulseArrayReadCall("OrvelReadCtrTicks", "readArrayHighTicks",
                                                            "readArrayLowTicks", 2, t, 2, 0.0, 0, h,
                                                            static_cast<uInt32*>(nullptr), 4, &gRead, nullptr, r)};
     }},
    {"pulse frequency scalar", kCounterPulses, [](TaskHandle t) {
         static float64 f, d;
         const int32 r = OrvelReadCtrFreqScalar(t, 0.0, &f, &d, nullptr);
         return std::vector<tExpectCall>{
             pulseScalarReadCall("OrvelReadCtrFreqScalar", "frequency", "dutyCycle", "*frequency", "*dutyCycle", 92, 81, t, 0.0, &f,
                                 &d, nullptr, r)};
     }},
    {"pulse time scalar", kCounterPulses, [](TaskHandle t) {
         static float64 h, l;
         const int32 r = OrvelReadCtrTimeScalar(t, 0.0, &h, &l, nullptr);
         return std::vector<tExpectCall>{
             pulseScalarReadCall("OrvelReadCtrTimeScalar", "highTime", "lowTime", "*highTime", "*lowTime", 92, 81, t, 0.0, &h,
                                 &l, nullptr, r)};
     }},
    {"pulse ticks scalar", kCounterPulses, [](TaskHandle t) {
         static uInt32 h, l;
         const int32 r = OrvelReadCtrTicksScalar(t, 0.0, &h, &l, nullptr);
         return std::vector<tExpectCall>{
             pulseScalarReadCall("OrvelReadCtrTicksScalar", "highTicks", "lowTicks", "*highTicks", "*lowTicks", 82, 71, t, 0.0, &h,
                                 &l, nullptr, r)};
     }},
};

class WholeReadRecords : public TypedRead, public ::testing::WithParamInterface<tWholeReadCase> {};

TEST_P(WholeReadRecords, MatchTheCaptureProtocolRecordByRecord) {
    const tWholeReadCase& c = GetParam();
    // One channel only, because several of the recorded reads have room for just one. The capture
    // is still off, so the calls that create and start the task are not among the records.
    startTask(c.kind, 1);
    gRead = kUntouched;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    // Makes the captured read and returns what it must have recorded. Only the read itself may go
    // through the capture here, since any further captured call would be one more than expected.
    const std::vector<tExpectCall> expected = c.run(task_);
    // Switched off before the comparison, so that nothing done while checking can add to the
    // records.
    vqsimTapSetCapture(0);
    expectCapturedCalls(expected);
}
INSTANTIATE_TEST_SUITE_P(Every, WholeReadRecords, ::testing::ValuesIn(kWholeReadCases), caseName<tWholeReadCase>);

}  // namespace
