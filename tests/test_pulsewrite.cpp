// Counter pulse writes on simulated counter outputs, read back through the
// writer's pulse record: every pair joined from element i of both arrays into
// its channel and place for both layouts, the checks in order and the samples
// written after each failure, the pair buffer's allocation and release, the
// one-pulse forms and their capture records.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "journal.h"
#include "tap_records.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

constexpr int32 kUntouched = 77;

// ---- The six writes ----
struct tPulseWrite {
    const char* name;
    int32 format;
    bool ticks;  // uInt32 elements; else float64
    int32 (*create)(TaskHandle task, const char* physical);
    int32 (*array)(TaskHandle, int32 n, bool32 autoStart, bool32 layout, const void* first, const void* second,
                   int32* written, bool32* reserved);
    int32 (*scalar)(TaskHandle, bool32 autoStart, float64 first, float64 second, bool32* reserved);
    const char* arrayName;
    const char* scalarName;
    const char* firstName;
    const char* secondName;
};
void PrintTo(const tPulseWrite& c, std::ostream* os) { *os << c.name; }

const tPulseWrite kWrites[] = {
    {"frequency", 8, false,
     [](TaskHandle t, const char* p) {
         return OrvelCreateCOPulseChanFreq(t, p, "", Orvel_Val_Hz, Orvel_Val_Low, 0.0, 100.0, 0.5);
     },
     [](TaskHandle t, int32 n, bool32 a, bool32 l, const void* f, const void* s, int32* w, bool32* r) {
         return OrvelWriteCtrFreq(t, n, a, 1.0, l, (const float64*)f, (const float64*)s, w, r);
     },
     [](TaskHandle t, bool32 a, float64 f, float64 s, bool32* r) { return OrvelWriteCtrFreqScalar(t, a, 1.0, f, s, r); },
     "OrvelWriteCtrFreq", "OrvelWriteCtrFreqScalar", "frequency", "dutyCycle"},
    {"time", 9, false,
     [](TaskHandle t, const char* p) {
         return OrvelCreateCOPulseChanTime(t, p, "", Orvel_Val_Seconds, Orvel_Val_Low, 0.0, 0.01, 0.01);
     },
     [](TaskHandle t, int32 n, bool32 a, bool32 l, const void* f, const void* s, int32* w, bool32* r) {
         return OrvelWriteCtrTime(t, n, a, 1.0, l, (const float64*)f, (const float64*)s, w, r);
     },
     [](TaskHandle t, bool32 a, float64 f, float64 s, bool32* r) { return OrvelWriteCtrTimeScalar(t, a, 1.0, f, s, r); },
     "OrvelWriteCtrTime", "OrvelWriteCtrTimeScalar", "highTime", "lowTime"},
    {"ticks", 10, true,
     [](TaskHandle t, const char* p) { return OrvelCreateCOPulseChanTicks(t, p, "", "", Orvel_Val_Low, 0, 100, 100); },
     [](TaskHandle t, int32 n, bool32 a, bool32 l, const void* f, const void* s, int32* w, bool32* r) {
         return OrvelWriteCtrTicks(t, n, a, 1.0, l, (const uInt32*)f, (const uInt32*)s, w, r);
     },
     [](TaskHandle t, bool32 a, float64 f, float64 s, bool32* r) {
         return OrvelWriteCtrTicksScalar(t, a, 1.0, uInt32(f), uInt32(s), r);
     },
     "OrvelWriteCtrTicks", "OrvelWriteCtrTicksScalar", "highTicks", "lowTicks"},
};

// Element k of the first or second array: whole numbers for ticks.
float64 value(bool ticks, bool second, size_t k) {
    if (ticks) return second ? 50.0 + 2.0 * float64(k) : 100.0 + float64(k);
    return second ? 0.125 + 0.0625 * float64(k) : 1000.0 + 0.5 * float64(k);
}

// A caller array of count elements of the write's type.
std::vector<uInt8> elements(const tPulseWrite& c, bool second, size_t count) {
    std::vector<uInt8> bytes(count * (c.ticks ? 4 : 8));
    for (size_t k = 0; k < count; ++k) {
        if (c.ticks) {
            const uInt32 v = uInt32(value(true, second, k));
            memcpy(&bytes[k * 4], &v, 4);
        } else {
            const float64 v = value(false, second, k);
            memcpy(&bytes[k * 8], &v, 8);
        }
    }
    return bytes;
}

class PulseWrites : public tTaskTest<::testing::TestWithParam<tPulseWrite>> {
protected:
    // Counter outputs Dev1/ctr<from>, Dev1/ctr<from + 1>, ...
    void addChannels(int32 channels, int32 from = 0) {
        for (int32 ch = from; ch < from + channels; ++ch) {
            char physical[32];
            snprintf(physical, sizeof physical, "Dev1/ctr%d", ch);
            ASSERT_EQ(GetParam().create(task_, physical), 0);
        }
    }
    std::vector<vqsimOutputPulse> pulses(int32 index) {
        std::vector<vqsimOutputPulse> p(size_t(vqsimWriterPulses(task_, index, nullptr, 0)));
        vqsimWriterPulses(task_, index, p.data(), int32(p.size()));
        return p;
    }
    // The recorded pulse against elements k of both arrays.
    void expectPulse(const vqsimOutputPulse& p, size_t k) {
        const tPulseWrite& c = GetParam();
        EXPECT_EQ(p.format, c.format);
        if (c.ticks) {
            EXPECT_EQ(p.firstTicks, uInt32(value(true, false, k))) << k;
            EXPECT_EQ(p.secondTicks, uInt32(value(true, true, k))) << k;
        } else {
            EXPECT_EQ(p.first, value(false, false, k)) << k;
            EXPECT_EQ(p.second, value(false, true, k)) << k;
        }
    }
    vqsimWriterInfo info() {
        vqsimWriterInfo i{};
        EXPECT_EQ(vqsimWriterGetInfo(task_, &i), 0);
        return i;
    }
};

TEST_P(PulseWrites, JoinElementIOfBothArraysIntoPairIInTheLayout) {
    const tPulseWrite& c = GetParam();
    addChannels(2);
    const std::vector<uInt8> first = elements(c, false, 6), second = elements(c, true, 6);
    const int64 liveBefore = vqsimLiveAllocations();
    for (bool32 layout : {Orvel_Val_GroupByChannel, Orvel_Val_GroupByScanNumber}) {
        SCOPED_TRACE(layout);
        ASSERT_EQ(vqsimWriterClearOutput(task_), 0);
        int32 written = kUntouched;
        ASSERT_EQ(c.array(task_, 3, 0, layout, first.data(), second.data(), &written, nullptr), 0);
        EXPECT_EQ(written, 3);
        EXPECT_EQ(info().lastChannelKind, 3);
        EXPECT_EQ(info().lastFormat, c.format);
        for (int32 ch = 0; ch < 2; ++ch) {
            const std::vector<vqsimOutputPulse> p = pulses(ch);
            ASSERT_EQ(p.size(), 3u);
            for (size_t j = 0; j < 3; ++j)
                expectPulse(p[j], layout == Orvel_Val_GroupByScanNumber ? j * 2 + size_t(ch) : size_t(ch) * 3 + j);
        }
    }
    EXPECT_EQ(vqsimLiveAllocations(), liveBefore);  // the pair buffer was freed
    // One sample per channel by channel is one scan: the interleaved layout,
    // pairs of both channels apart.
    const size_t pairSize = c.ticks ? 8 : 16;
    ASSERT_EQ(c.array(task_, 1, 0, Orvel_Val_GroupByChannel, first.data(), second.data(), nullptr, nullptr), 0);
    EXPECT_EQ(info().lastDistance, 2 * pairSize);
    ASSERT_EQ(c.array(task_, 3, 0, Orvel_Val_GroupByChannel, first.data(), second.data(), nullptr, nullptr), 0);
    EXPECT_EQ(info().lastDistance, pairSize);
}

struct tCheckCase {
    const char* name;
    bool counterChannel;  // else an analog output only
    bool withWriter;
    bool nullFirst, nullSecond;
    int32 count;
    bool reserved;
    int32 code;
    int32 written;  // kUntouched: the output is not written
};
const tCheckCase kChecks[] = {
    {"both arrays null: the first wins", true, true, true, true, 2, false, OrvelErrorNullArray, kUntouched},
    {"second array null", true, true, false, true, 2, false, OrvelErrorNullArray, kUntouched},
    {"null array before the count", true, true, false, true, -1, false, OrvelErrorNullArray, kUntouched},
    {"negative count", true, true, false, false, -1, false, OrvelErrorNegativeSampsToWrite, kUntouched},
    {"arrays before the writer", true, false, true, false, 2, false, OrvelErrorNullArray, kUntouched},
    {"no writer", true, false, false, false, 2, false, OrvelErrorTaskLacksObject, kUntouched},
    {"no counter channel", false, true, false, false, 2, false, OrvelErrorNoCounterChannels, kUntouched},
    {"reserved is not checked", true, true, false, false, 2, true, 0, 2},
    {"a count of 0 with null arrays writes nothing", true, true, true, true, 0, false, 0, 0},
};

TEST_P(PulseWrites, ChecksFailInOrderBeforeAnythingIsWritten) {
    const tPulseWrite& c = GetParam();
    const std::vector<uInt8> first = elements(c, false, 2), second = elements(c, true, 2);
    for (const tCheckCase& k : kChecks) {
        SCOPED_TRACE(k.name);
        if (task_) OrvelClearTask(task_);
        ASSERT_EQ(OrvelCreateTask("", &task_), 0);
        if (k.withWriter && k.counterChannel) addChannels(1);
        if (k.withWriter && !k.counterChannel) {
            ASSERT_EQ(OrvelCreateAOVoltageChan(task_, "Dev1/ao0", "", -10.0, 10.0, Orvel_Val_Volts, nullptr), 0);
        }
        bool32 reserved = 1;
        int32 written = kUntouched;
        vqsimJournalClear();
        vqsimJournalEnable(1);
        const int32 code = c.array(task_, k.count, 0, 0, k.nullFirst ? nullptr : first.data(),
                                   k.nullSecond ? nullptr : second.data(), &written, k.reserved ? &reserved : nullptr);
        vqsimJournalEnable(0);
        EXPECT_EQ(code, k.code);
        EXPECT_EQ(written, k.written);
        EXPECT_EQ(frameworkJournalHas("iWriter::write"), code == 0);
        if (k.withWriter && k.counterChannel) {
            EXPECT_EQ(pulses(0).size(), code == 0 ? size_t(k.count) : 0u);
        }
    }
}

// Both failures after the checks: the writer's own error passes through, and
// neither leaves the pair buffer behind nor reports samples written.
TEST_P(PulseWrites, AFailedWriteStoresNoCountAndFreesTheBuffer) {
    const tPulseWrite& c = GetParam();
    addChannels(1);
    const std::vector<uInt8> first = elements(c, false, 2), second = elements(c, true, 2);
    int32 written = kUntouched;
    vqsimInjectStatus("iWriter::write", -200000);
    EXPECT_EQ(c.array(task_, 2, 0, 0, first.data(), second.data(), &written, nullptr), -200000);
    const int64 live = vqsimLiveAllocations();
    vqsimInjectStatus("iWriter::write", -200000);
    EXPECT_EQ(c.array(task_, 2, 0, 0, first.data(), second.data(), &written, nullptr), -200000);
    EXPECT_EQ(written, kUntouched);
    EXPECT_EQ(vqsimLiveAllocations(), live);
    EXPECT_EQ(pulses(0).size(), 0u);
}

// The pair buffer is the one allocation that a count of 1 makes beyond a count
// of 0; failing it gives -224707 before the writer is asked, and no allocation
// is left behind whichever allocation fails.
TEST_P(PulseWrites, ThePairBufferIsAllocatedOnlyForPairsAndAlwaysFreed) {
    const tPulseWrite& c = GetParam();
    addChannels(1);
    const std::vector<uInt8> first = elements(c, false, 1), second = elements(c, true, 1);
    int32 written = kUntouched;
    auto allocationsOf = [&](int32 count) {
        const int64 before = vqsimAllocationCount();
        EXPECT_EQ(c.array(task_, count, 0, 0, first.data(), second.data(), &written, nullptr), 0);
        EXPECT_EQ(written, count);
        return vqsimAllocationCount() - before;
    };
    allocationsOf(0);  // the first call leaves the thread's records
    const int64 withoutPairs = allocationsOf(0);
    const int64 withPairs = allocationsOf(1);
    EXPECT_EQ(withPairs, withoutPairs + 1);
    // No pairs: with every further allocation refused, no -224707.
    vqsimFailAllocationsFrom(1);
    const int32 zeroCode = c.array(task_, 0, 0, 0, nullptr, nullptr, &written, nullptr);
    vqsimFailAllocation(0);
    EXPECT_NE(zeroCode, OrvelErrorPairBufferAllocation);
    if (withoutPairs == 0) {
        EXPECT_EQ(zeroCode, 0);
    }
    bool pairBufferFailed = false;
    for (int64 nth = 1; nth <= withPairs; ++nth) {
        vqsimFailAllocation(1);  // warm the last-error record for a failure
        c.array(task_, 1, 0, 0, first.data(), second.data(), &written, nullptr);
        vqsimFailAllocation(0);
        ASSERT_EQ(vqsimWriterClearOutput(task_), 0);
        const int64 live = vqsimLiveAllocations();
        written = kUntouched;
        vqsimFailAllocation(nth);
        const int32 code = c.array(task_, 1, 0, 0, first.data(), second.data(), &written, nullptr);
        vqsimFailAllocation(0);
        EXPECT_LT(code, 0) << nth;
        EXPECT_EQ(written, kUntouched) << nth;
        if (code == OrvelErrorPairBufferAllocation) {
            pairBufferFailed = true;
            EXPECT_EQ(pulses(0).size(), 0u);
        }
        EXPECT_EQ(vqsimLiveAllocations(), live) << nth;
    }
    EXPECT_TRUE(pairBufferFailed);
}

TEST_P(PulseWrites, ScalarWriteTakesOnePairAndNoReservedCheck) {
    const tPulseWrite& c = GetParam();
    addChannels(1);
    bool32 reserved = 1;
    ASSERT_EQ(c.scalar(task_, 0, value(c.ticks, false, 4), value(c.ticks, true, 4), &reserved), 0);
    const std::vector<vqsimOutputPulse> p = pulses(0);
    ASSERT_EQ(p.size(), 1u);
    expectPulse(p[0], 4);
    EXPECT_EQ(info().lastCount, 1);
    // Two counter outputs: the writer refuses one value before it reads it.
    addChannels(1, 1);
    EXPECT_EQ(c.scalar(task_, 0, 1.0, 1.0, nullptr), kVQFrameErrorScalarWriteManyChannels);
    EXPECT_EQ(pulses(0).size(), 1u);
}

// The one-pulse forms run prepareWrite before their writer check: the
// auto-start flag reaches a task that has no writer, then -200092.
TEST_P(PulseWrites, ScalarWriteAppliesAutoStartBeforeTheWriterCheck) {
    const tPulseWrite& c = GetParam();
    ASSERT_EQ(vqsimWriteAttributeMode(task_, VQSIM_WRITE_AUTO_START, VQSIM_WRITE_ATTR_NORMAL, 0), 0);
    vqsimWriteAttribute before{};
    ASSERT_EQ(vqsimWriteAttributeGet(task_, VQSIM_WRITE_AUTO_START, &before), 0);
    const bool32 flag = before.value == 1.0 ? 0 : 1;
    EXPECT_EQ(c.scalar(task_, flag, 1.0, 1.0, nullptr), OrvelErrorTaskLacksObject);
    vqsimWriteAttribute after{};
    ASSERT_EQ(vqsimWriteAttributeGet(task_, VQSIM_WRITE_AUTO_START, &after), 0);
    EXPECT_EQ(after.value, float64(flag));
}

TEST_P(PulseWrites, CaptureRecordsEveryArgument) {
    const tPulseWrite& c = GetParam();
    addChannels(1);
    const std::vector<uInt8> first = elements(c, false, 2), second = elements(c, true, 2);
    const uInt32 elementCode = c.ticks ? 2 : 20, valueCode = c.ticks ? 71 : 81;
    int32 written = kUntouched;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(c.array(task_, 2, 1, Orvel_Val_GroupByScanNumber, first.data(), nullptr, &written, nullptr),
              OrvelErrorNullArray);
    ASSERT_EQ(c.scalar(task_, 0, value(c.ticks, false, 0), value(c.ticks, true, 0), nullptr), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 2);
    const std::vector<uInt8> null = tapBytes(static_cast<void*>(nullptr));

    const tTapCallCopy array = tapCall(0);
    EXPECT_STREQ(array.fields.functionName, c.arrayName);
    EXPECT_EQ(array.fields.endParamsCount, 11);
    EXPECT_EQ(array.fields.endReturnsCount, 3);
    struct tWant {
        const char* name;
        int32 code;
        std::vector<uInt8> bytes;
    };
    const tWant params[] = {
        {"taskHandle", 93, tapBytes(static_cast<void*>(task_))},
        {"numSampsPerChan", 75, tapBytes(int32(2))},
        {"autoStart", 21, tapBytes(uInt32(1))},
        {"timeout", 81, tapBytes(1.0)},
        {"dataLayout", 79, tapText("Orvel_Val_GroupByScanNumber")},
        {c.firstName, int32(elementCode), tapBytes(static_cast<const void*>(first.data()))},
        {c.firstName, int32(elementCode), first},
        {c.secondName, int32(elementCode), null},
        {c.secondName, 93, null},
        {"numSampsPerChanWritten", 86, tapBytes(static_cast<void*>(&written))},
        {"reserved", 22, null},
    };
    const tWant returns[] = {
        {"*numSampsPerChanWritten", 75, tapBytes(int32(kUntouched))},
        {"*reserved", 93, null},
        {"retval", 75, tapBytes(int32(OrvelErrorNullArray))},
    };
    ASSERT_EQ(array.records.size(), 14u);
    for (size_t i = 0; i < 14; ++i) {
        const tWant& w = i < 11 ? params[i] : returns[i - 11];
        SCOPED_TRACE(i);
        EXPECT_STREQ(array.records[i].fields.name, w.name);
        EXPECT_EQ(array.records[i].fields.typeCode, w.code);
        EXPECT_EQ(array.records[i].bytes, w.bytes);
    }

    const tTapCallCopy scalar = tapCall(1);
    EXPECT_STREQ(scalar.fields.functionName, c.scalarName);
    EXPECT_EQ(scalar.fields.endParamsCount, 6);
    EXPECT_EQ(scalar.fields.endReturnsCount, 2);
    ASSERT_EQ(scalar.records.size(), 8u);
    const std::vector<uInt8> firstValue(first.begin(), first.begin() + (c.ticks ? 4 : 8));
    const std::vector<uInt8> secondValue(second.begin(), second.begin() + (c.ticks ? 4 : 8));
    EXPECT_STREQ(scalar.records[3].fields.name, c.firstName);
    EXPECT_EQ(scalar.records[3].fields.typeCode, int32(valueCode));
    EXPECT_EQ(scalar.records[3].bytes, firstValue);
    EXPECT_STREQ(scalar.records[4].fields.name, c.secondName);
    EXPECT_EQ(scalar.records[4].bytes, secondValue);
    EXPECT_STREQ(scalar.records[5].fields.name, "reserved");
    EXPECT_STREQ(scalar.records[6].fields.name, "*reserved");
    EXPECT_STREQ(scalar.records[7].fields.name, "retval");
}

INSTANTIATE_TEST_SUITE_P(Writes, PulseWrites, ::testing::ValuesIn(kWrites),
                         [](const ::testing::TestParamInfo<tPulseWrite>& info) { return std::string(info.param.name); });

}  // namespace
