// The hand-written accessors and services: the task's name, the channels to
// read with their no-change and verification rules, the global-channel flag,
// the chassis calibration enable, the refused response mode, the capability
// masks folded from the device's lists, the power-up output types, the
// 16-byte trigger times and the timestamps the simulation stamps, attribute
// introspection (defaults, their agreement, ranges as JSON text) and the
// superseded functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "extended_error.h"
#include "journal.h"
#include "tap_expect.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqcbind_handwritten_tests.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// An export found by name as the function type it has.
template <class F>
F as(FARPROC function) {
    F typed;
    static_assert(sizeof typed == sizeof function, "a function pointer");
    memcpy(&typed, &function, sizeof typed);
    return typed;
}

// How the extended error text names report item 43.
std::string propertyItem(uInt32 id) {
    char text[32];
    snprintf(text, sizeof text, "Property: 0x%X", id);
    return text;
}

bool sameTime(const OrvelAbsoluteTime& a, const OrvelAbsoluteTime& b) { return memcmp(&a, &b, sizeof a) == 0; }

// A task of two analog-input channels of Dev1 on a sample clock.
class HandWritten : public tTaskTest<> {
protected:
    void SetUp() override {
        tTaskTest<>::SetUp();
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    }
    // How often the task's settings were marked as needing verification.
    int32 marks() { return vqsimTaskNotVerifiedMarks(task_); }
    std::string channelsToRead() {
        char text[256] = "";
        EXPECT_EQ(OrvelGetReadChannelsToRead(task_, text, sizeof text), 0);
        return text;
    }
};

// ---- Task, read and channel properties ----

TEST_F(HandWritten, TaskNameAnswersSizeQueriesAndRefusesShortBuffers) {
    TaskHandle named = nullptr;
    ASSERT_EQ(OrvelCreateTask("probe", &named), 0);
    struct {
        bool buffer;
        uInt32 size;
        int32 result;
        const char* text;  // the buffer afterwards
    } const cases[] = {
        {false, 0, 6, "#####"}, {true, 0, 6, "#####"}, {true, 5, -200228, "#####"}, {true, 6, 0, "probe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        char text[16] = "#####";
        EXPECT_EQ(OrvelGetTaskName(named, c.buffer ? text : nullptr, c.size), c.result);
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(OrvelClearTask(named), 0);
}

// The string getters record the buffer after the call, then "size" for a
// size query; a NULL output pointer is recorded as the 8 bytes of NULL.
TEST_F(HandWritten, CaptureRecordsOutputsAndSizes) {
    char text[32] = "";
    bool32 global = 0;
    const char* none = nullptr;
    const int32 nameSize = OrvelGetTaskName(task_, nullptr, 0);
    expectCapturedCallsOf(
        [&] {
            OrvelGetTaskName(task_, nullptr, 0);
            OrvelGetReadChannelsToRead(task_, text, sizeof text);
            OrvelGetChanIsGlobal(task_, "Dev1/ai0", &global);
            OrvelGetChanIsGlobal(task_, nullptr, nullptr);
        },
        [&] {
            const uInt32 zero = 0, size = sizeof text;
            tExpectRecord sizeAnswer = {VQSIM_TAP_FUNC_RETURN, "size", 75, tapBytes(nameSize), 1};
            return std::vector<tExpectCall>{
                {"OrvelGetTaskName",
                 3,
                 {expectParam("taskHandle", 93, tapBytes(task_)), expectParam("data", 93, tapBytes(none)),
                  expectParam("bufferSize", 71, tapBytes(zero)), expectOutput("data", 93, tapBytes(none)),
                  sizeAnswer}},
                {"OrvelGetReadChannelsToRead",
                 3,
                 {expectParam("taskHandle", 93, tapBytes(task_)), expectParam("data", 89, tapBytes(&text[0])),
                  expectParam("bufferSize", 71, tapBytes(size)), expectOutput("data", 79, tapText(text)),
                  expectRetval(0)}},
                {"OrvelGetChanIsGlobal",
                 3,
                 {expectParam("taskHandle", 93, tapBytes(task_)), expectParam("channel", 79, tapText("Dev1/ai0")),
                  expectParam("data", 22, tapBytes(&global)), expectOutput("*data", 21, tapBytes(global)),
                  expectRetval(0)}},
                {"OrvelGetChanIsGlobal",
                 3,
                 {expectParam("taskHandle", 93, tapBytes(task_)), expectParam("channel", 93, tapBytes(none)),
                  expectParam("data", 22, tapBytes(none)), expectOutput("*data", 93, tapBytes(none)),
                  expectRetval(0)}}};
        });
}

TEST_F(HandWritten, ChannelsToReadKeepTheTaskVerifiedWhenNothingChanges) {
    EXPECT_EQ(channelsToRead(), "Dev1/ai0, Dev1/ai1");  // none set: every channel
    ASSERT_EQ(OrvelSetReadChannelsToRead(task_, "dev1/AI1"), 0);
    EXPECT_EQ(channelsToRead(), "dev1/AI1");
    // The same names in another letter case: nothing changes, no mark.
    int32 before = marks();
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai1"), 0);
    EXPECT_EQ(channelsToRead(), "dev1/AI1");
    EXPECT_EQ(marks(), before);
    // Another order is stored and marks the task, and a range is expanded.
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai1, Dev1/ai0"), 0);
    EXPECT_EQ(channelsToRead(), "Dev1/ai1, Dev1/ai0");
    EXPECT_EQ(marks(), before + 1);
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai0:1"), 0);
    EXPECT_EQ(channelsToRead(), "Dev1/ai0, Dev1/ai1");
    // NULL stores the empty list, which reads as every channel again.
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai1"), 0);
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, nullptr), 0);
    vqsimAttributeInfo info;
    ASSERT_EQ(vqsimChannelAttributeInfo(task_, VQSIM_READER_OBJECT, 0x1823, &info), 0);
    EXPECT_EQ(info.coercedValue.count, 0);
    EXPECT_EQ(channelsToRead(), "Dev1/ai0, Dev1/ai1");
    // A reset returns to the default and the not-set state.
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai1"), 0);
    EXPECT_EQ(OrvelResetReadChannelsToRead(task_), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(task_, VQSIM_READER_OBJECT, 0x1823, &info), 0);
    EXPECT_EQ(info.state, 0);
    EXPECT_EQ(channelsToRead(), "Dev1/ai0, Dev1/ai1");
}

TEST_F(HandWritten, ChannelsToReadFollowTheCommittalStrategy) {
    // With a committal strategy the same names are committed again; one that
    // applies nothing on a reset leaves the task verified; one that fails
    // restores the names before.
    ASSERT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai1"), 0);
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task_, VQSIM_READER_OBJECT, 0x1823, 1, 0, 0), 0);
    const int32 before = marks();
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai1"), 0);
    vqsimAttributeInfo info;
    ASSERT_EQ(vqsimChannelAttributeInfo(task_, VQSIM_READER_OBJECT, 0x1823, &info), 0);
    EXPECT_EQ(info.commitCalls, 1);
    EXPECT_EQ(OrvelResetReadChannelsToRead(task_), 0);
    EXPECT_EQ(marks(), before);  // the strategy applied nothing, twice
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task_, VQSIM_READER_OBJECT, 0x1823, 1, 1, -200077), 0);
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai0"), -200077);
    EXPECT_EQ(channelsToRead(), "Dev1/ai0, Dev1/ai1");  // the reset list, restored
    // Locked without a committal strategy: refused.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task_, VQSIM_READER_OBJECT, 0x1823, 0, 0, 0), 0);
    ASSERT_EQ(vqsimChannelLock(task_, VQSIM_READER_OBJECT, 1), 0);
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai0"), -200557);
    ASSERT_EQ(vqsimChannelLock(task_, VQSIM_READER_OBJECT, 0), 0);
}

TEST_F(HandWritten, ChannelsToReadNeedAReaderAndANameList) {
    TaskHandle empty = nullptr;
    ASSERT_EQ(OrvelCreateTask("no reader", &empty), 0);
    char text[8] = "#";
    EXPECT_EQ(OrvelGetReadChannelsToRead(empty, text, sizeof text), -200092);
    EXPECT_STREQ(text, "#");
    EXPECT_EQ(OrvelSetReadChannelsToRead(empty, "Dev1/ai0"), -89000);
    EXPECT_EQ(OrvelResetReadChannelsToRead(empty), -89000);
    EXPECT_NE(extendedErrorText().find("no reader"), std::string::npos);
    EXPECT_EQ(OrvelClearTask(empty), 0);
    // An attribute of another class.
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task_, VQSIM_READER_OBJECT, 0x1823), 0);
    EXPECT_EQ(OrvelSetReadChannelsToRead(task_, "Dev1/ai0"), -89000);
    EXPECT_EQ(OrvelResetReadChannelsToRead(task_), -89000);
}

TEST_F(HandWritten, GlobalFlagIsZeroOrOne) {
    ASSERT_EQ(vqsimStoreGlobalChannel("Temperature"), 0);
    TaskHandle global = nullptr;
    ASSERT_EQ(OrvelCreateTask("global", &global), 0);
    ASSERT_EQ(OrvelAddGlobalChansToTask(global, "Temperature"), 0);
    struct {
        TaskHandle* task;
        const char* channel;
        bool32 expected;
    } const cases[] = {{&task_, "Dev1/ai0", 0}, {&task_, "", 0}, {&global, "Temperature", 1}, {&global, nullptr, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel ? c.channel : "NULL");
        bool32 value = 7;
        EXPECT_EQ(OrvelGetChanIsGlobal(*c.task, c.channel, &value), 0);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(OrvelGetChanIsGlobal(*c.task, c.channel, nullptr), 0);  // nothing asked: no error
    }
    EXPECT_EQ(OrvelClearTask(global), 0);
    vqsimClearSavedConfigurations();
}

TEST_F(HandWritten, ChassisCalibrationEnableIsNormalised) {
    struct {
        float64 held;
        bool32 got;
    } const gets[] = {{5, 1}, {1, 1}, {0, 0}};
    for (const auto& c : gets) {
        SCOPED_TRACE(c.held);
        ASSERT_EQ(vqsimAttributeSetValue(task_, 0, 0x22EA, c.held, nullptr), 0);
        bool32 value = 7;
        EXPECT_EQ(OrvelGetFelkorCalEnable(task_, "Dev1/ai0", &value), 0);
        EXPECT_EQ(value, c.got);
    }
    EXPECT_EQ(OrvelGetFelkorCalEnable(task_, "Dev1/ai0", nullptr), 0);
    EXPECT_EQ(OrvelSetFelkorCalEnable(task_, "Dev1/ai0:1", 5), 0);
    for (int32 channel : {0, 1}) {
        vqsimAttributeInfo info;
        ASSERT_EQ(vqsimChannelAttributeInfo(task_, channel, 0x22EA, &info), 0);
        EXPECT_EQ(info.coercedValue.number, 1.0);
    }
    // The channels disagree: the code says how many names were given.
    ASSERT_EQ(vqsimAttributeSetValue(task_, 1, 0x22EA, 0, nullptr), 0);
    bool32 value = 7;
    EXPECT_EQ(OrvelGetFelkorCalEnable(task_, "Dev1/ai0, Dev1/ai1", &value), -200657);
    EXPECT_EQ(OrvelGetFelkorCalEnable(task_, "", &value), -200658);
    EXPECT_EQ(value, 7u);
}

TEST_F(HandWritten, ResponseModeIsRefusedWithoutTouchingAnything) {
    TaskHandle stale = reinterpret_cast<TaskHandle>(0x1234);  // not looked at: no lock is taken
    for (TaskHandle t : {task_, stale}) {
        int32 mode = 42;
        EXPECT_EQ(OrvelGetSampClkTimingResponseMode(t, &mode), -200197);
        EXPECT_EQ(mode, 42);
        EXPECT_EQ(OrvelSetSampClkTimingResponseMode(t, 1), -200197);
        EXPECT_EQ(OrvelResetSampClkTimingResponseMode(t), -200197);
        EXPECT_EQ(extendedErrorText().find("probe"), std::string::npos);
    }
}

// ---- Capability masks ----

struct tMaskCase {
    const char* label;
    int32 (*get)(const char*, int32*);
    const char* name;
    uInt32 id;
    std::vector<int32> list;  // held by the stand-in; empty: its default
    int32 failure;            // the stand-in fails the capability with it, or 0
    int32 result;
    int32 mask;
};

TEST(CapabilityMasks, ListsFoldIntoMasks) {
    const tMaskCase cases[] = {
        {"AI trigger usage", OrvelGetDevAITrigUsage, "Dev1", 0x2986, {12491, 10389}, 0, 0, 24},
        {"CO trigger usage, all bits", OrvelGetDevCOTrigUsage, "Dev1", 0x298B,
         {14641, 10389, 12491, 12490, 12489, 12488, 12488}, 0, 0, 63},
        {"AO terminal configurations: 10078 has no bit", OrvelGetPhysicalChanAOTermCfgs, "Dev1/ao0", 0x29A3,
         {10078, 10083}, 0, 0, 1},
        {"AI terminal configurations", OrvelGetPhysicalChanAITermCfgs, "Dev1/ai0", 0x2342, {10078, 10083}, 0, 0, 3},
        {"couplings, unknown values ignored", OrvelGetDevAICouplings, " Dev1 ", 0x2994, {10229, 1, 10045}, 0, 0,
         33},
        {"couplings by their constants (AC plus HF reject has no bit)", OrvelGetDevAICouplings, "Dev1", 0x2994,
         {Orvel_Val_AC, Orvel_Val_DC, Orvel_Val_GND, Orvel_Val_HFReject, Orvel_Val_LFReject, Orvel_Val_NoiseReject,
          Orvel_Val_ACPlusHFReject},
         0, 0, 63},
        {"not supported", OrvelGetDevDITrigUsage, "Dev1", 0x2988, {}, -200197, 0, 0},
        {"missing", OrvelGetDevAITrigUsage, "Dev1", 0x2986, {}, -200452, 0, 0},
        {"another failure stays", OrvelGetDevAOTrigUsage, "Dev1", 0x2987, {}, -200077, -200077, 0},
        {"a device of no such name", OrvelGetDevAITrigUsage, "NoSuchDevice", 0x2986, {}, 0, -200473, 0},
        {"the default list", OrvelGetDevAITrigUsage, "Dev1", 0x2986, {}, 0, 0, 31},
    };
    for (const tMaskCase& c : cases) {
        SCOPED_TRACE(c.label);
        vqsimCapabilitiesReset();
        std::string held(c.name);  // the getter filters white space; test control does not
        held.erase(0, held.find_first_not_of(' '));
        held.erase(held.find_last_not_of(' ') + 1);
        if (!c.list.empty()) {
            ASSERT_EQ(vqsimCapabilityHoldI32List(held.c_str(), c.id, c.list.data(), int32(c.list.size())), 0);
        }
        if (c.failure) {
            ASSERT_EQ(vqsimCapabilityFail(held.c_str(), c.id, c.failure), 0);
        }
        int32 mask = -7;
        EXPECT_EQ(c.get(c.name, &mask), c.result);
        EXPECT_EQ(mask, c.mask);
    }
    vqsimCapabilitiesReset();
}

TEST(CapabilityMasks, NullDataAsksNothing) {
    vqsimJournalClear();
    vqsimJournalEnable(1);
    for (auto get : {OrvelGetDevAITrigUsage, OrvelGetDevAICouplings, OrvelGetPhysicalChanAITermCfgs,
                     OrvelGetPhysicalChanAOTermCfgs}) {
        EXPECT_EQ(get("NoSuchDevice", nullptr), 0);
    }
    vqsimJournalEnable(0);
    EXPECT_FALSE(frameworkJournalHas("getDeviceCapabilitiesAttribute"));
}

TEST(CapabilityMasks, TheTriggerUsageCaptureNamesItsExport) {
    int32 mask = 0;
    expectCapturedCallsOf([&] { OrvelGetDevDOTrigUsage("Dev1", &mask); },
                          [&] {
                              return std::vector<tExpectCall>{
                                  {"OrvelGetDevDOTrigUsage",
                                   2,
                                   {expectParam("device", 79, tapText("Dev1")),
                                    expectParam("data", 86, tapBytes(&mask)),
                                    expectOutput("*data", 75, tapBytes(mask)), expectRetval(0)}}};
                          });
}

TEST(PowerUpOutputTypes, TranslatedToChannelTypes) {
    vqsimCapabilitiesReset();
    const int32 held[] = {10134, 10322};
    ASSERT_EQ(vqsimCapabilityHoldI32List("Dev1/ao0", 0x304E, held, 2), 0);
    EXPECT_EQ(OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes("Dev1/ao0", nullptr, 0), 2);
    int32 types[3] = {9, 9, 9};
    EXPECT_EQ(OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes("Dev1/ao0", types, 1), -200234);
    EXPECT_EQ(types[0], 9);
    EXPECT_EQ(OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes("Dev1/ao0", types, 3), 0);
    EXPECT_EQ(types[0], Orvel_Val_ChannelCurrent);
    EXPECT_EQ(types[1], Orvel_Val_ChannelVoltage);
    EXPECT_EQ(types[2], 9);
    const int32 strange[] = {12527, 5};
    ASSERT_EQ(vqsimCapabilityHoldI32List("Dev1/ao0", 0x304E, strange, 2), 0);
    EXPECT_EQ(OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes("Dev1/ao0", types, 3), -50150);
    EXPECT_EQ(types[0], Orvel_Val_ChannelCurrent);  // nothing copied out
    ASSERT_EQ(vqsimCapabilityFail("Dev1/ao0", 0x304E, -200197), 0);
    EXPECT_EQ(OrvelGetPhysicalChanAOSupportedPowerUpOutputTypes("Dev1/ao0", nullptr, 0), 0);  // empty, no error
    vqsimCapabilitiesReset();
}

// ---- Trigger times and timestamps ----

const OrvelAbsoluteTime kOddTime = {0x0123456789ABCDEFull, -2};  // every byte differs

struct tTimeRow {
    const char* name;
    int32 (*get)(TaskHandle, OrvelAbsoluteTime*);
    int32 (*set)(TaskHandle, OrvelAbsoluteTime);
    int32 (*reset)(TaskHandle);
    uInt32 id;
};
const tTimeRow kSettableTimes[] = {
    {"StartTrigTrigWhen", OrvelGetStartTrigTrigWhen, OrvelSetStartTrigTrigWhen, OrvelResetStartTrigTrigWhen, 0x304D},
    {"ArmStartTrigTrigWhen", OrvelGetArmStartTrigTrigWhen, OrvelSetArmStartTrigTrigWhen,
     OrvelResetArmStartTrigTrigWhen, 0x3131},
    {"SyncPulseTimeWhen", OrvelGetSyncPulseTimeWhen, OrvelSetSyncPulseTimeWhen, OrvelResetSyncPulseTimeWhen, 0x3137},
};

TEST_F(HandWritten, TimesPassByteForByteAndResetToTheirDefault) {
    // A second device gives the task a second timing object.
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev2/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    for (const tTimeRow& row : kSettableTimes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.set(task_, kOddTime), 0);
        OrvelAbsoluteTime got = {1, 1};
        EXPECT_EQ(row.get(task_, &got), 0);
        EXPECT_TRUE(sameTime(got, kOddTime));
        // The value it holds again: no mark.
        const int32 before = marks();
        EXPECT_EQ(row.set(task_, kOddTime), 0);
        EXPECT_EQ(marks(), before);
        // Objects that disagree: -200708 naming the identifier, and zero.
        ASSERT_EQ(vqsimAttributeSetValue(task_, VQSIM_TIMING_OBJECT(1), row.id, 7, nullptr), 0);
        EXPECT_EQ(row.get(task_, &got), -200708);
        const OrvelAbsoluteTime zero = {0, 0};
        EXPECT_TRUE(sameTime(got, zero));
        EXPECT_NE(extendedErrorText().find(propertyItem(row.id)), std::string::npos) << extendedErrorText();
        // A reset returns every object to its default.
        for (int32 object : {0, 1}) ASSERT_EQ(vqsimAttributeSetDefault(task_, VQSIM_TIMING_OBJECT(object), row.id, 99, nullptr), 0);
        EXPECT_EQ(row.reset(task_), 0);
        EXPECT_EQ(row.get(task_, &got), 0);
        EXPECT_EQ(got.seconds, 99);
        EXPECT_EQ(got.fraction, 0u);
        EXPECT_EQ(row.get(task_, nullptr), -200604);
    }
}

TEST_F(HandWritten, TimeGetsRefuseNullAndStaleHandlesAndEmptyLists) {
    // A list that comes back empty without an error is never read: -89000, and zero.
    ASSERT_EQ(OrvelSetStartTrigTrigWhen(task_, kOddTime), 0);
    vqsimAttributeListEmptyOnce();
    OrvelAbsoluteTime got = kOddTime;
    EXPECT_EQ(OrvelGetStartTrigTrigWhen(task_, &got), -89000);
    EXPECT_EQ(got.seconds, 0);
    EXPECT_EQ(got.fraction, 0u);

    for (auto get : {OrvelGetStartTrigTimestampVal, OrvelGetRefTrigTimestampVal, OrvelGetFirstSampTimestampVal,
                     OrvelGetArmStartTrigTimestampVal, OrvelGetStartTrigTrigWhen}) {
        EXPECT_EQ(get(task_, nullptr), -200604);
        OrvelAbsoluteTime untouched = kOddTime;
        EXPECT_EQ(get(reinterpret_cast<TaskHandle>(0x1234), &untouched), kVQFrameErrorInvalidTask);
        EXPECT_TRUE(sameTime(untouched, kOddTime));  // not locked: not written
    }
}

TEST_F(HandWritten, TimeCaptureRecordsTheSixteenBytes) {
    OrvelAbsoluteTime got = {};
    expectCapturedCallsOf(
        [&] {
            OrvelSetSyncPulseTimeWhen(task_, kOddTime);
            OrvelGetSyncPulseTimeWhen(task_, &got);
        },
        [&] {
            return std::vector<tExpectCall>{
                {"OrvelSetSyncPulseTimeWhen",
                 2,
                 {expectParam("taskHandle", 93, tapBytes(task_)), expectParam("timestamp", 108, tapBytes(kOddTime)),
                  expectRetval(0)}},
                {"OrvelGetSyncPulseTimeWhen",
                 1,
                 {expectParam("taskHandle", 93, tapBytes(task_)), expectOutput("timestamp", 108, tapBytes(kOddTime)),
                  expectRetval(0)}}};
        });
}

// The simulation stamps the start trigger and the first sample at the start,
// the reference trigger after the pretrigger samples, and with an arm-start
// trigger all of them when it fires, on the task's manual clock.
TEST_F(HandWritten, TimestampsFollowTheManualClock) {
    auto stamp = [this](int32 (*get)(TaskHandle, OrvelAbsoluteTime*)) {
        OrvelAbsoluteTime v = {};
        EXPECT_EQ(get(task_, &v), 0);
        return v;
    };
    auto after = [](const OrvelAbsoluteTime& later, const OrvelAbsoluteTime& earlier) {
        const int64 whole = later.seconds - earlier.seconds - (later.fraction < earlier.fraction ? 1 : 0);
        return float64(whole) + float64(later.fraction - earlier.fraction) / 18446744073709551616.0;
    };
    ASSERT_EQ(OrvelCfgDigEdgeRefTrig(task_, "/Dev1/PFI0", Orvel_Val_Rising, 10), 0);
    ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    ASSERT_EQ(vqsimTaskStepClock(task_, 2.0), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    const OrvelAbsoluteTime start = stamp(OrvelGetStartTrigTimestampVal);
    EXPECT_TRUE(sameTime(stamp(OrvelGetFirstSampTimestampVal), start));
    EXPECT_NEAR(after(stamp(OrvelGetRefTrigTimestampVal), start), 10 / 1000.0, 1e-12);
    ASSERT_EQ(OrvelStopTask(task_), 0);

    ASSERT_EQ(OrvelDisableRefTrig(task_), 0);
    ASSERT_EQ(OrvelSetArmStartTrigType(task_, Orvel_Val_DigEdge), 0);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    EXPECT_TRUE(sameTime(stamp(OrvelGetStartTrigTimestampVal), start));  // held: not stamped yet
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.25), 0);
    ASSERT_EQ(vqsimTaskFireArmStartTrigger(task_), 0);
    const OrvelAbsoluteTime armed = stamp(OrvelGetArmStartTrigTimestampVal);
    EXPECT_NEAR(after(armed, start), 0.25, 1e-12);
    EXPECT_TRUE(sameTime(stamp(OrvelGetStartTrigTimestampVal), armed));
    EXPECT_TRUE(sameTime(stamp(OrvelGetFirstSampTimestampVal), armed));
    ASSERT_EQ(OrvelStopTask(task_), 0);
}

// ---- Attribute introspection ----

// The introspection functions of each number type, by the type's stand-in kind.
struct tDefaultRow {
    const char* type;
    int32 kind;  // VQSIM_ATTR_
    int32 (*channel)(TaskHandle, const char*, int32, void*);
    int32 (*timing)(TaskHandle, int32, void*);
    int32 (*channelRange)(TaskHandle, const char*, int32, char*, uInt32);
    float64 preset;
};
template <class T, int32 (*F)(TaskHandle, const char[], int32, T*)>
int32 channelDefault(TaskHandle t, const char* c, int32 id, void* v) {
    return F(t, c, id, static_cast<T*>(v));
}
template <class T, int32 (*F)(TaskHandle, int32, T*)>
int32 timingDefault(TaskHandle t, int32 id, void* v) {
    return F(t, id, static_cast<T*>(v));
}
template <class T>
float64 valueAt(const void* v) {
    return float64(*static_cast<const T*>(v));
}
const tDefaultRow kDefaultRows[] = {
    {"int32", VQSIM_ATTR_I32, channelDefault<int32, OrvelInternalGetChanAttributeDefaultI32>,
     timingDefault<int32, OrvelInternalGetTimingAttributeDefaultI32>, OrvelInternalGetChanAttributeRangeI32, -1},
    {"uInt32", VQSIM_ATTR_U32, channelDefault<uInt32, OrvelInternalGetChanAttributeDefaultU32>,
     timingDefault<uInt32, OrvelInternalGetTimingAttributeDefaultU32>, OrvelInternalGetChanAttributeRangeU32, 0},
    {"uInt64", VQSIM_ATTR_U64, channelDefault<uInt64, OrvelInternalGetChanAttributeDefaultU64>,
     timingDefault<uInt64, OrvelInternalGetTimingAttributeDefaultU64>, OrvelInternalGetChanAttributeRangeU64, 0},
    {"float64", VQSIM_ATTR_F64, channelDefault<float64, OrvelInternalGetChanAttributeDefaultF64>,
     timingDefault<float64, OrvelInternalGetTimingAttributeDefaultF64>, OrvelInternalGetChanAttributeRangeF64, 0},
};
float64 read(const tDefaultRow& row, const void* v) {
    switch (row.kind) {
    case VQSIM_ATTR_I32: return valueAt<int32>(v);
    case VQSIM_ATTR_U32: return valueAt<uInt32>(v);
    case VQSIM_ATTR_U64: return valueAt<uInt64>(v);
    default: return valueAt<float64>(v);
    }
}

constexpr uInt32 kProbe = 0x7F01;  // an attribute that test control adds to both channels

class Introspection : public HandWritten {
protected:
    // Both channels get a kProbe attribute of the kind with these defaults.
    void probe(int32 kind, float64 first, float64 second) {
        for (int32 channel : {0, 1}) {
            vqsimChannelAttributeRemove(task_, channel, kProbe);
            ASSERT_EQ(vqsimAttributeAdd(task_, channel, kProbe, kind), 0);
        }
        ASSERT_EQ(vqsimAttributeSetDefault(task_, 0, kProbe, first, "Volts"), 0);
        ASSERT_EQ(vqsimAttributeSetDefault(task_, 1, kProbe, second, "VOLTS"), 0);
    }
};

TEST_F(Introspection, ChannelDefaultsMustAgree) {
    struct {
        const char* channels;
        float64 second;  // the first is 5
        int32 result;
    } const cases[] = {
        {"Dev1/ai0, Dev1/ai1", 5, 0}, {"Dev1/ai0:1", 5, 0},         {"Dev1/ai0, Dev1/ai1", 6, -200657},
        {"", 6, -200658},             {"Dev1/ai0:1", 6, -200659}, {"Dev1/ai1", 6, 0},
    };
    for (const tDefaultRow& row : kDefaultRows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(row.type) + " " + c.channels + " " + std::to_string(c.second));
            probe(row.kind, 5, c.second);
            alignas(8) unsigned char value[8];
            memset(value, 0xA5, sizeof value);
            EXPECT_EQ(row.channel(task_, c.channels, kProbe, value), c.result);
            const float64 expected = c.result ? row.preset : strcmp(c.channels, "Dev1/ai1") == 0 ? c.second : 5;
            EXPECT_EQ(read(row, value), expected);
            if (c.result) {
                EXPECT_NE(extendedErrorText().find(propertyItem(kProbe)), std::string::npos);
            }
            // Neither the value in force nor the state changed.
            vqsimAttributeInfo info;
            ASSERT_EQ(vqsimChannelAttributeInfo(task_, 0, kProbe, &info), 0);
            EXPECT_EQ(info.state, 0);
        }
        // A NULL pointer is refused before any attribute list is asked for.
        vqsimJournalClear();
        vqsimJournalEnable(1);
        EXPECT_EQ(row.channel(task_, "Dev1/ai0", kProbe, nullptr), -200604);
        EXPECT_EQ(row.timing(task_, 0x1344, nullptr), -200604);
        vqsimJournalEnable(0);
        EXPECT_FALSE(frameworkJournalHas("getChannelAttributeList"));
        EXPECT_FALSE(frameworkJournalHas("getClockMasterTimingAttributePtrList"));
        // A task that cannot be locked: its code, and the preset.
        alignas(8) unsigned char value[8];
        memset(value, 0xA5, sizeof value);
        EXPECT_EQ(row.channel(reinterpret_cast<TaskHandle>(0x1234), "", kProbe, value), kVQFrameErrorInvalidTask);
        EXPECT_EQ(read(row, value), row.preset);
        // An attribute of another type.
        EXPECT_EQ(row.channel(task_, "Dev1/ai0", 0x1926, value), -89000);  // the channel description, a string
        // A list that comes back empty without an error is never indexed.
        vqsimAttributeListEmptyOnce();
        memset(value, 0xA5, sizeof value);
        EXPECT_EQ(row.channel(task_, "Dev1/ai0", kProbe, value), -89000);
        EXPECT_EQ(read(row, value), row.preset);
    }
}

TEST_F(Introspection, NaNDefaultsNeverAgreeAndTextsAgreeAcrossLetterCase) {
    probe(VQSIM_ATTR_F64, NAN, NAN);
    float64 value = 1;
    EXPECT_EQ(OrvelInternalGetChanAttributeDefaultF64(task_, "Dev1/ai0:1", kProbe, &value), -200659);
    probe(VQSIM_ATTR_STRING, 0, 0);
    char text[16] = "#";
    EXPECT_EQ(OrvelInternalGetChanAttributeDefaultString(task_, "Dev1/ai0, Dev1/ai1", kProbe, nullptr, 0), 6);
    EXPECT_EQ(OrvelInternalGetChanAttributeDefaultString(task_, "Dev1/ai0, Dev1/ai1", kProbe, text, 5), -200228);
    EXPECT_STREQ(text, "#");
    EXPECT_EQ(OrvelInternalGetChanAttributeDefaultString(task_, "Dev1/ai1, Dev1/ai0", kProbe, text, sizeof text), 0);
    EXPECT_STREQ(text, "VOLTS");  // the first object's text, in its own letter case
}

TEST_F(Introspection, TimingDefaultsAgreeOverTheTimingObjects) {
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev2/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    for (int32 object : {0, 1})
        ASSERT_EQ(vqsimAttributeSetDefault(task_, VQSIM_TIMING_OBJECT(object), 0x1344, 2500.0, nullptr), 0);
    float64 rate = 0;
    EXPECT_EQ(OrvelInternalGetTimingAttributeDefaultF64(task_, 0x1344, &rate), 0);
    EXPECT_EQ(rate, 2500.0);
    ASSERT_EQ(vqsimAttributeSetDefault(task_, VQSIM_TIMING_OBJECT(1), 0x1344, 10.0, nullptr), 0);
    EXPECT_EQ(OrvelInternalGetTimingAttributeDefaultF64(task_, 0x1344, &rate), -200708);
    EXPECT_EQ(rate, 0.0);
    // A trigger attribute reads the trigger master alone.
    ASSERT_EQ(vqsimAttributeSetDefault(task_, VQSIM_TIMING_OBJECT(1), 0x1419, 10150, nullptr), 0);
    int32 type = 0;
    EXPECT_EQ(OrvelInternalGetTimingAttributeDefaultI32(task_, 0x1419, &type), 0);
    EXPECT_EQ(type, 10230);
    char text[64] = "";
    EXPECT_EQ(OrvelInternalGetTimingAttributeDefaultString(task_, 0x1308, text, sizeof text), 0);  // timebase source
}

TEST_F(Introspection, RangesDescribeThemselvesAsJson) {
    probe(VQSIM_ATTR_F64, 0, 0);
    ASSERT_EQ(vqsimAttributeSetRange(task_, 0, kProbe, 1, -10.0, 10.0, nullptr), 0);
    const int32 needed = OrvelInternalGetChanAttributeRangeF64(task_, "Dev1/ai0", kProbe, nullptr, 0);
    ASSERT_GT(needed, 1);
    std::string json(size_t(needed), '#');
    EXPECT_EQ(OrvelInternalGetChanAttributeRangeF64(task_, "Dev1/ai0", kProbe, &json[0], uInt32(needed - 1)), -200228);
    EXPECT_EQ(json[0], '#');
    EXPECT_EQ(OrvelInternalGetChanAttributeRangeF64(task_, "Dev1/ai0", kProbe, &json[0], uInt32(needed)), 0);
    json.resize(strlen(json.c_str()));
    EXPECT_EQ(int32(json.size()), needed - 1);
    for (const char* part : {"\"key\":43", "\"key\":60", "\"value\":\"-10\"", "\"key\":61", "\"value\":\"10\""})
        EXPECT_NE(json.find(part), std::string::npos) << part << " in " << json;
    // No single object with a range of the describing kind: -50256.
    struct {
        const char* label;
        const char* channels;
        int32 mode;
    } const refusals[] = {{"two objects", "Dev1/ai0:1", 1}, {"no range", "Dev1/ai1", 1}, {"older range", "Dev1/ai0", 2}};
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(vqsimAttributeSetRange(task_, 0, kProbe, c.mode, -10.0, 10.0, nullptr), 0);
        char text[8] = "#";
        EXPECT_EQ(OrvelInternalGetChanAttributeRangeF64(task_, c.channels, kProbe, text, sizeof text), -50256);
        EXPECT_STREQ(text, "#");
    }
    // The type in the name selects the attribute class.
    probe(VQSIM_ATTR_I32, 0, 0);
    ASSERT_EQ(vqsimAttributeSetRange(task_, 0, kProbe, 1, 0, 3, nullptr), 0);
    EXPECT_EQ(OrvelInternalGetChanAttributeRangeF64(task_, "Dev1/ai0", kProbe, nullptr, 0), -89000);
    EXPECT_GT(OrvelInternalGetChanAttributeRangeI32(task_, "Dev1/ai0", kProbe, nullptr, 0), 0);
    // A text range lists its accepted texts.
    probe(VQSIM_ATTR_STRING, 0, 0);
    ASSERT_EQ(vqsimAttributeSetRange(task_, 1, kProbe, 1, 0, 0, "Volts"), 0);
    char text[512] = "";
    EXPECT_EQ(OrvelInternalGetChanAttributeRangeString(task_, "Dev1/ai1", kProbe, text, sizeof text), 0);
    EXPECT_NE(strstr(text, "\"value\":\"Volts\""), nullptr) << text;
}

// Whatever allocation fails, a range request answers the text or -50352,
// and everything it made (lists, strings, the string resource) is freed.
TEST_F(Introspection, RangeRequestsFreeWhatTheyMadeWhenAllocationsFail) {
    probe(VQSIM_ATTR_F64, 0, 0);
    ASSERT_EQ(vqsimAttributeSetRange(task_, 0, kProbe, 1, -10.0, 10.0, nullptr), 0);
    char text[512] = "";
    ASSERT_EQ(OrvelInternalGetChanAttributeRangeF64(task_, "Dev1/ai0", kProbe, text, sizeof text), 0);
    const std::string whole = text;
    // The thread's last-error record keeps a failure's status: the same
    // failure after each request leaves it holding the same.
    char small[1];
    auto sameLastError = [&] { EXPECT_EQ(OrvelGetTaskName(task_, small, sizeof small), -200228); };
    sameLastError();
    const int64 live = vqsimLiveAllocations();
    for (int64 nth = 1; nth <= 40; ++nth) {
        SCOPED_TRACE(nth);
        char out[512] = "#";
        vqsimFailAllocation(nth);
        const int32 result = OrvelInternalGetChanAttributeRangeF64(task_, "Dev1/ai0", kProbe, out, sizeof out);
        vqsimFailAllocation(0);
        EXPECT_TRUE(result == 0 || result == -50352) << result;
        if (result == 0) {
            // Without its string resource the renderer labels items by number.
            std::string unlabelled = whole;
            for (size_t at; (at = unlabelled.find("\"label\":\"2:")) != std::string::npos;)
                unlabelled.replace(at, strlen("\"label\":\"2:"), "\"label\":\"Item ");
            EXPECT_TRUE(out == whole || out == unlabelled) << out;
        } else {
            EXPECT_STREQ(out, "#");
        }
        sameLastError();
        EXPECT_EQ(vqsimLiveAllocations(), live);
    }
}

TEST_F(Introspection, TriggerNamesAreTheTimingFunctions) {
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    size_t aliases = 0;
    for (const nVQHANDTEST::tExportRow& row : nVQHANDTEST::kExportRows) {
        if (strcmp(row.body, "alias") != 0) continue;
        SCOPED_TRACE(row.name);
        ++aliases;
        FARPROC alias = GetProcAddress(library, row.name);
        ASSERT_NE(alias, nullptr);
        EXPECT_EQ(alias, GetProcAddress(library, row.of));
    }
    EXPECT_EQ(aliases, 10u);
    // And they answer alike.
    ASSERT_EQ(vqsimAttributeSetRange(task_, VQSIM_TIMING_OBJECT(0), 0x1344, 1, 1.0, 1e6, nullptr), 0);
    auto trig = as<int32 (*)(TaskHandle, int32, char*, uInt32)>(
        GetProcAddress(library, "OrvelInternalGetTrigAttributeRangeF64"));
    char a[512] = "", b[512] = "";
    EXPECT_EQ(trig(task_, 0x1344, a, sizeof a), 0);
    EXPECT_EQ(OrvelInternalGetTimingAttributeRangeF64(task_, 0x1344, b, sizeof b), 0);
    EXPECT_STREQ(a, b);
}

// ---- Superseded functions ----

TEST(Superseded, FailNamingThemselvesWhateverTheirArguments) {
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    size_t superseded = 0;
    for (const nVQHANDTEST::tExportRow& row : nVQHANDTEST::kExportRows) {
        if (strcmp(row.body, "superseded") != 0) continue;
        SCOPED_TRACE(row.name);
        ++superseded;
        auto function = as<int32 (*)(TaskHandle, void*)>(GetProcAddress(library, row.name));
        ASSERT_NE(function, nullptr);
        const std::string qualified = std::string("nVQCBIND100::") + row.name;
        expectCapturedCallsOf(
            [&] { EXPECT_EQ(function(reinterpret_cast<TaskHandle>(0x1234), nullptr), -209823); },
            [&] { return std::vector<tExpectCall>{{qualified.c_str(), 0, {expectRetval(-209823)}}}; });
        const std::string text = extendedErrorText();
        EXPECT_NE(text.find(qualified), std::string::npos) << text;
        EXPECT_NE(text.find("-209823"), std::string::npos) << text;
    }
    EXPECT_EQ(superseded, 10u);
}

TEST(Superseded, IsReadOrWriteLateAnswersZeroAndLeavesTheLastError) {
    EXPECT_EQ(OrvelGetWriteNextWriteIsLast(nullptr, nullptr), -209823);
    const std::string before = extendedErrorText();
    for (int32 code : {0, -200279, 200000, int32(0x80000000u), 2147483647}) {
        SCOPED_TRACE(code);
        expectCapturedCallsOf([&] { EXPECT_EQ(OrvelIsReadOrWriteLate(code), 0); },
                              [&] {
                                  return std::vector<tExpectCall>{
                                      {"OrvelIsReadOrWriteLate",
                                       1,
                                       {expectParam("errorCode", 75, tapBytes(code)), expectRetval(0)}}};
                              });
        EXPECT_EQ(extendedErrorText(), before);
    }
}

}  // namespace
