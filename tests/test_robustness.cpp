// Faults found by calling the library from outside as a careful user and an
// attacker would: negative sizes, failing gets that touched the caller's
// buffer, empty attribute lists, marks left on bogus handles, allocation
// failures reported as something else, and stand-in checks that were missing.
#include <gtest/gtest.h>
#include <windows.h>

#include <limits.h>
#include <math.h>
#include <string.h>

#include <fstream>

#include <string>
#include <vector>

#include "case_names.h"
#include "config_store.h"
#include "extended_error.h"
#include "kernel_handles.h"
#include "tap_records.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// A caller's array in reserved memory whose first byte past the end is a
// no-access page: a write beyond it faults at once instead of passing unseen.
template <class T>
class tGuardedArray {
public:
    explicit tGuardedArray(size_t count) : count_(count) {
        const size_t page = 4096;
        const size_t bytes = ((count * sizeof(T) + page - 1) / page + 1) * page;
        base_ = static_cast<uInt8*>(VirtualAlloc(nullptr, bytes + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + bytes, page, PAGE_NOACCESS, &old);
        data_ = reinterpret_cast<T*>(base_ + bytes - count * sizeof(T));
        memset(base_, 0x5A, bytes);
    }
    ~tGuardedArray() { VirtualFree(base_, 0, MEM_RELEASE); }
    tGuardedArray(const tGuardedArray&) = delete;
    tGuardedArray& operator=(const tGuardedArray&) = delete;
    T* data() { return data_; }
    bool untouched() const {
        const uInt8* p = reinterpret_cast<const uInt8*>(data_);
        for (size_t i = 0; i < count_ * sizeof(T); ++i)
            if (p[i] != 0x5A) return false;
        return true;
    }

private:
    size_t count_;
    uInt8* base_ = nullptr;
    T* data_ = nullptr;
};

class Robustness : public tTaskTest<> {
protected:
    void addVoltageChannel(const char* physical = "Dev1/ai0") {
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, physical, "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
    }
};

// ---- Negative sizes ----

// A negative signed array size is too small: nothing is read into the array,
// and the capture records no element of it (with capture on, the size taken
// as huge would read gigabytes of the caller's memory).
struct tNegativeSizeCase {
    const char* name;
    int32 numSampsPerChan;
    int32 arraySize;
};
const tNegativeSizeCase kNegativeSizes[] = {
    {"FiveIntoMinusOne", 5, -1},
    {"AutoIntoMinusOne", Orvel_Val_Auto, -1},
    {"FiveIntoMostNegative", 5, INT_MIN},
    {"AutoIntoMostNegative", Orvel_Val_Auto, INT_MIN},
};
class NegativeCounterSize : public tTaskTest<::testing::TestWithParam<tNegativeSizeCase>> {
protected:
};

TEST_P(NegativeCounterSize, IsRefusedAsTooSmallAndNothingIsWritten) {
    const tNegativeSizeCase& c = GetParam();
    ASSERT_EQ(OrvelCreateCICountEdgesChan(task_, "Dev1/ctr0", "", Orvel_Val_Rising, 0, Orvel_Val_CountUp), 0);
    ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_FINITE, 1000.0, 100), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.050), 0);
    tGuardedArray<uInt32> array(0);
    int32 read = 77;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    EXPECT_EQ(OrvelReadCounterU32(task_, c.numSampsPerChan, 0.0, array.data(), c.arraySize, &read, nullptr),
              OrvelErrorReadArrayTooSmall);
    vqsimTapSetCapture(0);
    EXPECT_EQ(read, 0);
    tTapCallCopy call = tapCall(0);
    bool found = false;
    for (const tTapRecordCopy& r : call.records) {
        if (r.fields.kind != VQSIM_TAP_RETURN || strcmp(r.fields.name, "readArray") != 0) continue;
        found = true;
        EXPECT_EQ(r.fields.totalSize, 0u);
    }
    EXPECT_TRUE(found);
    // The samples are all still there for a read that fits.
    std::vector<uInt32> fits(50, 0);
    EXPECT_EQ(OrvelReadCounterU32(task_, Orvel_Val_Auto, 0.0, fits.data(), 50, &read, nullptr), 0);
    EXPECT_EQ(read, 50);
}

INSTANTIATE_TEST_SUITE_P(Cases, NegativeCounterSize, ::testing::ValuesIn(kNegativeSizes),
                         caseName<tNegativeSizeCase>);

// ---- A failing get writes nothing ----

// A failing string-list get leaves the caller's buffer as it was: an unknown
// channel, a channel without the property, a handle that names no task, and
// each allocation failing in turn.
TEST_F(Robustness, AFailingStringListGetWritesNothingIntoTheBuffer) {
    // More channels than a call's own list has room for, so the get allocates.
    addVoltageChannel("Dev1/ai0:15");
    addVoltageChannel("Dev2/ai0");
    struct tCase {
        const char* name;
        TaskHandle task;
        const char* channel;
    };
    const tCase cases[] = {
        {"unknown channel", task_, "nosuch"},
        {"no task", reinterpret_cast<TaskHandle>(uintptr_t(0x5000)), ""},
    };
    for (const tCase& c : cases) {
        char buffer[32];
        memset(buffer, 'Z', sizeof buffer);
        EXPECT_LT(OrvelGetAIRosetteStrainGageStrainChans(c.task, c.channel, buffer, sizeof buffer), 0) << c.name;
        for (char b : buffer) ASSERT_EQ(b, 'Z') << c.name;
    }
    int64 failed = 0;
    for (int64 n = 1; n < 200; ++n) {
        char buffer[32];
        memset(buffer, 'Z', sizeof buffer);
        vqsimFailAllocation(n);
        const int32 code = OrvelGetAIRosetteStrainGageStrainChans(task_, "", buffer, sizeof buffer);
        vqsimFailAllocation(0);
        if (code == 0) break;  // past the get's allocations: the (empty) list is written
        ASSERT_EQ(code, OrvelErrorOutOfMemory);
        ++failed;
        for (char b : buffer) ASSERT_EQ(b, 'Z') << "allocation " << n;
    }
    EXPECT_GT(failed, 0);
}

// A string get that wrote nothing records only the buffer's pointer, never
// the old contents as if they were the answer.
TEST_F(Robustness, AStringGetThatWroteNothingCapturesOnlyThePointer) {
    addVoltageChannel();
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "/Dev1/PFI0", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    struct tCase {
        const char* name;
        TaskHandle task;
        uInt32 size;
    };
    const tCase cases[] = {
        {"invalid handle", reinterpret_cast<TaskHandle>(uintptr_t(0x5000)), 32},
        {"buffer too small", task_, 4},
    };
    for (const tCase& c : cases) {
        char buffer[32];
        strcpy(buffer, "stale text");
        vqsimTapClear();
        vqsimTapSetCapture(1);
        const int32 code = OrvelGetSampClkSrc(c.task, buffer, c.size);
        vqsimTapSetCapture(0);
        EXPECT_LT(code, 0) << c.name;
        tTapCallCopy call = tapCall(0);
        bool found = false;
        for (const tTapRecordCopy& r : call.records) {
            if (r.fields.kind != VQSIM_TAP_RETURN || strcmp(r.fields.name, "data") != 0) continue;
            found = true;
            EXPECT_EQ(r.fields.typeCode, 89) << c.name;
            EXPECT_EQ(r.text().find("stale"), std::string::npos) << c.name;
        }
        EXPECT_TRUE(found) << c.name;
    }
}

// ---- Empty attribute lists ----

// A set or reset over a list that the framework returns empty without an
// error is refused with -200452 naming the property, and changes nothing.
TEST_F(Robustness, ASetOverAnEmptyAttributeListIsRefusedWithTheProperty) {
    addVoltageChannel();
    ASSERT_EQ(OrvelSetAIMax(task_, "", 5.0), 0);
    vqsimAttributeListEmptyOnce();
    EXPECT_EQ(OrvelSetAIMax(task_, "", 2.0), -200452);
    EXPECT_NE(extendedErrorText().find("Property: 0x17DD"), std::string::npos) << extendedErrorText();
    vqsimAttributeListEmptyOnce();
    EXPECT_EQ(OrvelResetAIMax(task_, ""), -200452);
    float64 value = 0;
    EXPECT_EQ(OrvelGetAIMax(task_, "", &value), 0);
    EXPECT_EQ(value, 5.0);
}

// ---- Marks on handles that name no task ----

TEST_F(Robustness, StopClearAndUnreserveOfBogusHandlesLeaveNoAllocation) {
    struct tCase {
        const char* name;
        int32 (*call)(TaskHandle);
    };
    const tCase cases[] = {
        {"stop", [](TaskHandle t) { return OrvelStopTask(t); }},
        {"clear", [](TaskHandle t) { return OrvelClearTask(t); }},
        {"unreserve", [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Unreserve); }},
        {"abort", [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Abort); }},
    };
    for (const tCase& c : cases) {
        // The first call makes what stays for the process (the thread's error record).
        c.call(reinterpret_cast<TaskHandle>(uintptr_t(0x10000)));
        const int64 before = vqsimLiveAllocations();
        for (uintptr_t k = 1; k <= 2000; ++k)
            ASSERT_EQ(c.call(reinterpret_cast<TaskHandle>(0x10000 + k * 64)), kVQFrameErrorInvalidTask) << c.name;
        EXPECT_EQ(vqsimLiveAllocations(), before) << c.name;
    }
}

// ---- Allocation failures reported as such ----

TEST_F(Robustness, AnAllocationFailureInTheSampleClockSourceGetIsReportedAsOne) {
    // Two devices: two timing objects, whose values the get compares.
    addVoltageChannel();
    addVoltageChannel("Dev2/ai0");
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "/Dev1/PFI0", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    int64 n = 1;
    for (; n < 500; ++n) {
        char buffer[256] = "";
        vqsimFailAllocation(n);
        const int32 code = OrvelGetSampClkSrc(task_, buffer, sizeof buffer);
        vqsimFailAllocation(0);
        if (code == 0) {
            EXPECT_STREQ(buffer, "/Dev1/PFI0");
            break;
        }
        ASSERT_EQ(code, OrvelErrorOutOfMemory) << "allocation " << n << ": " << extendedErrorText();
    }
    EXPECT_LT(n, 500);
}

// A start that runs out of memory part way fails with -50352 and leaves the
// task as it was; a start that succeeds has done all of its work: the run
// waits for its arm-start trigger, and the sync pulse and trigger terminals
// are named. Before, the trigger reads could fail unseen, and the start
// succeeded with the arm-start trigger ignored and the terminals unnamed.
TEST_F(Robustness, AStartThatRunsOutOfMemoryFailsWholeOrSucceedsWhole) {
    addVoltageChannel();
    ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(OrvelSetArmStartTrigType(task_, Orvel_Val_DigEdge), 0);
    ASSERT_EQ(OrvelSetDigEdgeArmStartTrigSrc(task_, "/Dev1/PFI1"), 0);
    ASSERT_EQ(OrvelSetSyncPulseSrc(task_, "/Dev1/PFI2"), 0);
    const int64 before = vqsimAllocationCount();
    ASSERT_EQ(OrvelStartTask(task_), 0);
    const int64 allocations = vqsimAllocationCount() - before;
    ASSERT_EQ(OrvelStopTask(task_), 0);
    ASSERT_GT(allocations, 0);
    int64 failures = 0;
    for (int64 n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        vqsimFailAllocation(n);
        const int32 code = OrvelStartTask(task_);
        vqsimFailAllocation(0);
        if (code != 0) {
            ++failures;
            ASSERT_EQ(code, OrvelErrorOutOfMemory) << extendedErrorText();
            EXPECT_EQ(vqsimTaskFireArmStartTrigger(task_), -200471);  // not running
            ASSERT_EQ(OrvelStartTask(task_), 0);
        }
        char sync[32] = "", arm[32] = "";
        EXPECT_EQ(OrvelGetSyncPulseTerm(task_, sync, sizeof sync), 0);
        EXPECT_EQ(OrvelGetArmStartTerm(task_, arm, sizeof arm), 0);
        EXPECT_STREQ(sync, "/Dev1/PFI2");
        EXPECT_STREQ(arm, "/Dev1/PFI1");
        // The arm-start trigger holds the clock until it is fired; a firing
        // that runs out of memory has not come, and the run still waits.
        float64 samples[16];
        int32 read = -1;
        ASSERT_EQ(vqsimTaskStepClock(task_, 0.01), 0);
        EXPECT_EQ(OrvelReadAnalogF64(task_, -1, 0.0, Orvel_Val_GroupByChannel, samples, 16, &read, nullptr), 0);
        EXPECT_EQ(read, 0);
        int32 fired = OrvelErrorOutOfMemory;
        for (int64 k = 1; fired == OrvelErrorOutOfMemory && k < 100; ++k) {
            vqsimFailAllocation(k);
            fired = vqsimTaskFireArmStartTrigger(task_);
            vqsimFailAllocation(0);
        }
        EXPECT_EQ(fired, 0);
        ASSERT_EQ(OrvelStopTask(task_), 0);
    }
    EXPECT_GT(failures, 0);
}

// Loading a saved task that reads all available samples keeps that setting
// or fails: it never loads with the setting lost to a failed allocation.
TEST_F(Robustness, ALoadThatRunsOutOfMemoryNeverLosesReadAllAvailableSamples) {
    tTestConfigStore store;
    addVoltageChannel();
    ASSERT_EQ(OrvelSetReadReadAllAvailSamp(task_, 1), 0);
    ASSERT_EQ(OrvelSaveTask(task_, "all available", "", Orvel_Val_Save_Overwrite), 0);
    TaskHandle loaded = nullptr;
    const int64 before = vqsimAllocationCount();
    ASSERT_EQ(OrvelLoadTask("all available", &loaded), 0);
    const int64 allocations = vqsimAllocationCount() - before;
    ASSERT_EQ(OrvelClearTask(loaded), 0);
    int64 loads = 0;
    for (int64 n = 1; n <= allocations; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        loaded = nullptr;
        vqsimFailAllocation(n);
        const int32 code = OrvelLoadTask("all available", &loaded);
        vqsimFailAllocation(0);
        if (code == 0) {
            ++loads;
            bool32 all = 0;
            EXPECT_EQ(OrvelGetReadReadAllAvailSamp(loaded, &all), 0);
            EXPECT_EQ(all, 1);
        } else {
            EXPECT_LT(code, 0);
        }
        if (loaded) {
            ASSERT_EQ(OrvelClearTask(loaded), 0);
        }
    }
    // The load allocates, so the sweep failed something. Every failure fails
    // the load now (none is absorbed by design); a load that went on would
    // have to keep the setting, as checked above.
    EXPECT_GT(allocations, 0);
    EXPECT_EQ(loads, 0);
}

// The framework catches an allocation failure in output generation and
// reports it in the status: nothing is thrown through the library.
TEST_F(Robustness, AnOutputGenerationAllocationFailureIsReportedNotThrown) {
    ASSERT_EQ(OrvelCreateDOChan(task_, "Dev1/port0", "", Orvel_Val_ChanForAllLines), 0);
    const size_t count = size_t(INT_MAX);
    // Reserved and committed, but only the pages the framework reads come into being.
    uInt8* samples = static_cast<uInt8*>(VirtualAlloc(nullptr, count, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(samples, nullptr);
    int32 written = -1;
    EXPECT_EQ(OrvelWriteDigitalU8(task_, INT_MAX, 0, 0.0, Orvel_Val_GroupByChannel, samples, &written, nullptr),
              OrvelErrorOutOfMemory)
        << extendedErrorText();
    VirtualFree(samples, 0, MEM_RELEASE);
    // The task still writes.
    const uInt8 few[4] = {1, 2, 3, 4};
    EXPECT_EQ(OrvelWriteDigitalU8(task_, 4, 0, 0.0, Orvel_Val_GroupByChannel, few, &written, nullptr), 0);
    EXPECT_EQ(written, 4);
}

// ---- Stand-in checks ----

// The advance trigger refuses what the start and reference triggers refuse,
// with the same code.
TEST_F(Robustness, TheDigitalEdgeAdvanceTriggerRefusesWhatTheStartTriggerRefuses) {
    addVoltageChannel();
    struct tCase {
        const char* source;
        int32 edge;
    };
    const tCase cases[] = {
        {"", Orvel_Val_Rising}, {"/Dev1/NoSuchTerminal", Orvel_Val_Rising}, {"/Dev1/PFI0", 0},
        {"/Dev1/PFI0", 12345}, {"/Dev1/PFI0", -1},
    };
    for (const tCase& c : cases) {
        const int32 start = OrvelCfgDigEdgeStartTrig(task_, c.source, c.edge);
        const int32 advance = OrvelCfgDigEdgeAdvTrig(task_, c.source, c.edge);
        EXPECT_LT(start, 0) << c.source << " " << c.edge;
        EXPECT_EQ(advance, start) << c.source << " " << c.edge;
    }
    EXPECT_EQ(OrvelCfgDigEdgeAdvTrig(task_, "/Dev1/PFI1", Orvel_Val_Falling), 0);
    char source[64] = "";
    EXPECT_EQ(OrvelGetDigEdgeAdvTrigSrc(task_, source, sizeof source), 0);
    EXPECT_STREQ(source, "/Dev1/PFI1");
}

// Name-addressed getters answer only for names that name a device or one
// physical channel, never for the text before the slash.
TEST_F(Robustness, NameAddressedArrayGettersRefuseNamesThatNameNothing) {
    struct tCase {
        const char* name;
        int32 (*get)(const char*);
        const char* good;
        const char* bad;
    };
    const tCase cases[] = {
        {"measurement types", [](const char* n) { int32 a[64]; return OrvelGetDevAISupportedMeasTypes(n, a, 64); },
         "Dev1", "Dev1/zzz"},
        {"measurement types of a range",
         [](const char* n) { int32 a[64]; return OrvelGetDevAISupportedMeasTypes(n, a, 64); }, "Dev1",
         "Dev1/ai0:65535"},
        {"accessory numbers", [](const char* n) { uInt32 a[64]; return OrvelGetDevAccessoryProductNums(n, a, 64); },
         "Dev1", "Dev1/zzz"},
        {"bit stream", [](const char* n) { uInt8 a[64]; return OrvelGetPhysicalChanTEDSBitStream(n, a, 64); },
         "Dev2/ai0", "Dev1/ai0:65535"},
        {"bit stream of nothing", [](const char* n) { uInt8 a[64]; return OrvelGetPhysicalChanTEDSBitStream(n, a, 64); },
         "Dev2/ai0", "Dev1/zzz"},
    };
    for (const tCase& c : cases) {
        EXPECT_GE(c.get(c.good), 0) << c.name;
        EXPECT_LT(c.get(c.bad), 0) << c.name;
    }
}

// A wait for a timestamp that cannot come (the task never started) fails at
// once, also with an infinite timeout. The watchdog only ends a hang.
TEST_F(Robustness, AnInfiniteTimestampWaitOnATaskThatNeverStartedFailsAtOnce) {
    addVoltageChannel();
    struct tWait {
        TaskHandle task;
        int32 code;
    } wait{task_, 1};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            tWait* w = static_cast<tWait*>(p);
            OrvelAbsoluteTime stamp{};
            w->code = OrvelWaitForValidTimestamp(w->task, Orvel_Val_StartTrigger, Orvel_Val_WaitInfinitely, &stamp);
            return 0;
        },
        &wait, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    if (WaitForSingleObject(thread, 120000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the wait did not return";
        OrvelClearTask(task_);  // wakes the wait
        task_ = nullptr;
        WaitForSingleObject(thread, INFINITE);
    }
    CloseHandle(thread);
    EXPECT_LT(wait.code, 0);
}

// A reverse polynomial over more points than any table needs is refused
// instead of computed point by point.
TEST_F(Robustness, AReversePolynomialOverTwoBillionPointsIsRefused) {
    const float64 forward[] = {0.0, 2.0, 0.5};
    float64 reverse[4] = {7, 7, 7, 7};
    EXPECT_LT(OrvelCalculateReversePolyCoeff(forward, 3, 0.0, 10.0, INT_MAX, 3, reverse), 0);
    for (float64 r : reverse) EXPECT_EQ(r, 7.0);
    EXPECT_EQ(OrvelCalculateReversePolyCoeff(forward, 3, 0.0, 10.0, 1000, 3, reverse), 0);
}

// ---- Kernel handles ----

// The work that opens files and named locks (saving, loading and deleting a
// task in the store; a data sheet read from a file, a file that is missing
// and one written from a file), done again and again, holds no more kernel
// handles than after its first time (which may keep the store's named lock).
TEST(KernelHandles, RepeatedFileWorkHoldsNoMoreThanItsFirstTime) {
    tTestConfigStore store;
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const std::string sheet = std::string(temp) + "vq handles " + std::to_string(GetCurrentProcessId()) + ".ted";
    {
        std::ofstream out(sheet, std::ios::binary);
        out.write("VQTEDS\1sensor", 13);
    }
    const std::string missing = sheet + ".missing";
    auto work = [&] {
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        EXPECT_EQ(OrvelSaveTask(task, "handles", "", Orvel_Val_Save_Overwrite), 0);
        EXPECT_EQ(OrvelClearTask(task), 0);
        TaskHandle loaded = nullptr;
        EXPECT_EQ(OrvelLoadTask("handles", &loaded), 0);
        EXPECT_EQ(OrvelClearTask(loaded), 0);
        EXPECT_EQ(OrvelDeleteSavedTask("handles"), 0);
        EXPECT_LT(OrvelLoadTask("handles", &loaded), 0);
        EXPECT_EQ(OrvelConfigureTEDS("Dev2/ai0", sheet.c_str()), 0);
        EXPECT_LT(OrvelConfigureTEDS("Dev2/ai0", missing.c_str()), 0);
        EXPECT_EQ(OrvelWriteToTEDSFromFile("Dev2/ai0", sheet.c_str(), Orvel_Val_DoNotWrite), 0);
        EXPECT_EQ(OrvelClearTEDS("Dev2/ai0"), 0);
    };
    work();
    const int64 first = processKernelHandles();
    for (int i = 0; i < 20 && !HasFailure(); ++i) work();
    EXPECT_LE(processKernelHandles(), first);
    DeleteFileA(sheet.c_str());
}

}  // namespace
