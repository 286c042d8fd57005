// The typed timing, task-level, reader, line and channel-count helpers on a
// task of two analog-input channels on two devices (Dev1/ai0 and Dev2/ai0):
// two timing objects, two device attribute sets.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "name_list.h"
#include "statusprobe.h"
#include "taskAttributes.h"
#include "timingAttributes.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"
#include "vqcbind_properties_tests.h"
#include "vqframe_channels.h"

using namespace nVQCBIND100;
using namespace nVQTEST;

namespace {

constexpr int32 kRefused = -200077;

const tWideStringList& taskWide() { return nVQTASKSVC100::tConstCache::emptyListW; }

class TwoDeviceTask : public ::testing::Test {
protected:
    void SetUp() override {
        int32 code = 0;
        task = static_cast<tTask*>(vqsimCreateTask("taskattributes", &code));
        ASSERT_EQ(code, 0);
        tStatus2 status;
        tWideStringList made;
        nVQTASKSVC100::MAPICreateAIVoltageChan(
            task, L"Dev1/ai0,Dev2/ai0", L"", nVQATTRDEF100::tTerminalConfiguration(Orvel_Val_Cfg_Default), -5.0,
            5.0, nVQATTRDEF100::tVoltageUnits(Orvel_Val_Volts), L"", made, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_EQ(vqsimTaskTimingObjectCount(task), 2);
    }
    void TearDown() override {
        vqsimClearInjections();
        tStatus2 status;
        nVQTASKSVC100::MAPIDestroyTask(task, nullptr, status);
    }
    vqsimAttributeInfo info(int32 where, uInt32 id) {
        vqsimAttributeInfo out;
        EXPECT_EQ(vqsimChannelAttributeInfo(task, where, id, &out), 0);
        return out;
    }
    tTask* task = nullptr;
};

TEST(TriggerTimingAttributes, MembershipAtRangeEndsAndOutside) {
    struct tCase {
        int32 id;
        int32 expected;
    };
    const tCase cases[] = {{0x1393, 1}, {0x0584, 1}, {0x0585, 1}, {0x2F7F, 1}, {0x314A, 1}, {0x2223, 1},
                           {0x2231, 1}, {0x1663, 0}, {0x186B, 0}, {0x0586, 0}, {0x2232, 0}, {0x314B, 0},
                           {0, 0},      {-1, 0},     {0x7FFFFFFF, 0}};
    for (const tCase& c : cases) EXPECT_EQ(isTriggerTimingAttribute(c.id), c.expected) << std::hex << c.id;
    int32 members = 0;
    for (int32 id = 0; id <= 0x4000; ++id) members += isTriggerTimingAttribute(id);
    EXPECT_EQ(members, 228);
}

// A timing row's placement (which timing objects the configuration functions
// set) agrees with the timing objects its gets read.
TEST(TriggerTimingAttributes, TimingRowsArePlacedWhereTheirGetsRead) {
    for (const nVQPROPTEST::tPropertyRow& row : nVQPROPTEST::kPropertyRows) {
        if (row.reach != nVQPROPTEST::tReach::kTiming) continue;
        const std::string placement = row.carriers;
        EXPECT_TRUE(placement == "*" || placement == "trigger") << row.name;
        EXPECT_EQ(placement == "trigger", isTriggerTimingAttribute(int32(row.id)) == 1) << row.name;
    }
}

TEST_F(TwoDeviceTask, TimingGetRefusesDisagreeingObjectsWhateverTheNames) {
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_TIMING_OBJECT(0), nVQATTRID::kSampClkRate, 1000.0, nullptr), 0);
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_TIMING_OBJECT(1), nVQATTRID::kSampClkRate, 2000.0, nullptr), 0);
    for (const tWideStringList& list : {names({}), names({L"Dev1", L"dev2"})}) {
        tStatus2 status;
        float64 value = -1.0;
        getTimingAttributeF64(task, list, nVQATTRID::kSampClkRate, &value, status);
        EXPECT_EQ(status.getCode(), kErrorTimingValuesDiffer);
        EXPECT_EQ(propertyOf(status), nVQATTRID::kSampClkRate);
        EXPECT_EQ(lineOf(status), 1463u);
        EXPECT_EQ(value, -1.0);
    }
    // One device alone: no comparison.
    tStatus2 status;
    float64 value = -1.0;
    getTimingAttributeF64(task, names({L"Dev2"}), nVQATTRID::kSampClkRate, &value, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(value, 2000.0);
}

TEST_F(TwoDeviceTask, TriggerGetsReadOnlyTheTriggerMaster) {
    // Timing object 1 disagrees, but only object 0 is the trigger master.
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_TIMING_OBJECT(1), nVQATTRID::kStartTrigType, 12147.0, nullptr), 0);
    tStatus2 status;
    int32 type = 0;
    getTimingAttributeObservableI32(task, taskWide(), nVQATTRID::kStartTrigType, &type, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(type, Orvel_Val_None);
    // Made a trigger master too, it disagrees.
    ASSERT_EQ(vqsimTaskTimingObjectMasters(task, 1, 1, 1), 0);
    getTimingAttributeObservableI32(task, taskWide(), nVQATTRID::kStartTrigType, &type, status);
    EXPECT_EQ(status.getCode(), kErrorTimingValuesDiffer);
    EXPECT_EQ(lineOf(status), 1941u);
}

// On an attribute without committal strategy (the sample timing's own have one).
TEST_F(TwoDeviceTask, TimingSetMarksAfterEachChangedObjectAndResetMarksAlways) {
    const float64 rate = 5000.0;
    tStatus2 status;
    setTimingAttributeF64(task, taskWide(), nVQATTRID::kAIConvRate, &rate, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 2);
    EXPECT_EQ(info(VQSIM_TIMING_OBJECT(1), nVQATTRID::kAIConvRate).coercedValue.number, 5000.0);
    setTimingAttributeF64(task, taskWide(), nVQATTRID::kAIConvRate, &rate, status);  // already held: left alone
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 2);
    resetTimingAttributeF64(task, taskWide(), nVQATTRID::kAIConvRate, status);
    resetTimingAttributeF64(task, taskWide(), nVQATTRID::kAIConvRate, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 6);
    EXPECT_EQ(info(VQSIM_TIMING_OBJECT(0), nVQATTRID::kAIConvRate).coercedValue.number, 1000.0);

    // A failing commit on the second object: the first stays changed and marked.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task, VQSIM_TIMING_OBJECT(1), nVQATTRID::kSampClkSrc, 1, 1, kRefused), 0);
    tStatus2 failed;
    setTimingAttributeString(task, taskWide(), nVQATTRID::kSampClkSrc, tCaseInsensitiveBasicString(L"/Dev1/PFI0"), failed);
    EXPECT_EQ(failed.getCode(), kRefused);
    EXPECT_EQ(std::string(info(VQSIM_TIMING_OBJECT(0), nVQATTRID::kSampClkSrc).coercedValue.text), "/Dev1/PFI0");
    EXPECT_EQ(std::string(info(VQSIM_TIMING_OBJECT(1), nVQATTRID::kSampClkSrc).coercedValue.text), "");
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 7);
}

TEST_F(TwoDeviceTask, ObservableGetAndResetRefuseThePlainClassButTheSetUsesIt) {
    const uInt32 plain = 0x1365;  // the advance trigger type is of the plain class
    tStatus2 get;
    int32 value = 7;
    getTimingAttributeObservableI32(task, taskWide(), plain, &value, get);
    EXPECT_EQ(get.getCode(), kErrorWrongAttributeType);
    EXPECT_EQ(value, 7);
    tStatus2 set;
    const int32 digEdge = Orvel_Val_DigEdge;
    setTimingAttributeObservableI32(task, taskWide(), plain, &digEdge, set);
    EXPECT_EQ(set.getCode(), 0);
    EXPECT_EQ(info(VQSIM_TIMING_OBJECT(0), plain).coercedValue.integer, Orvel_Val_DigEdge);
    tStatus2 reset;
    resetTimingAttributeObservableI32(task, taskWide(), plain, reset);
    EXPECT_EQ(reset.getCode(), kErrorWrongAttributeType);
}

TEST_F(TwoDeviceTask, TimingGetRefusesAnEmptyListAndUnknownDevices) {
    vqsimAttributeListEmptyOnce();
    tStatus2 status;
    float64 value = -1.0;
    getTimingAttributeF64(task, taskWide(), nVQATTRID::kSampClkRate, &value, status);
    EXPECT_EQ(status.getCode(), kErrorAttributeNotFound);
    EXPECT_EQ(propertyOf(status), nVQATTRID::kSampClkRate);
    EXPECT_EQ(value, -1.0);
    tStatus2 unknown;
    getTimingAttributeF64(task, names({L"Dev7"}), nVQATTRID::kSampClkRate, &value, unknown);
    EXPECT_EQ(unknown.getCode(), kVQFrameErrorUnknownDevice);
}

TEST_F(TwoDeviceTask, DeviceGetLeavesTheFirstValueAfterADisagreement) {
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_DEVICE_OBJECT(0), nVQATTRID::kReadWaitMode, 12523.0, nullptr), 0);
    tStatus2 status;
    int32 mode = -1;
    getTaskAttributeI32(task, nVQATTRID::kReadWaitMode, &mode, status);
    EXPECT_EQ(status.getCode(), kErrorDeviceValuesDiffer);
    EXPECT_EQ(propertyOf(status), nVQATTRID::kReadWaitMode);
    EXPECT_EQ(lineOf(status), 954u);
    EXPECT_EQ(mode, 12523);

    // NaN on both devices differs; lists differing only in case agree.
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_DEVICE_OBJECT(0), nVQATTRID::kReadSleepTime, NAN, nullptr), 0);
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_DEVICE_OBJECT(1), nVQATTRID::kReadSleepTime, NAN, nullptr), 0);
    tStatus2 nan;
    float64 sleep = 0.0;
    getTaskAttributeF64(task, nVQATTRID::kReadSleepTime, &sleep, nan);
    EXPECT_EQ(nan.getCode(), kErrorDeviceValuesDiffer);
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_DEVICE_OBJECT(0), nVQATTRID::kReadOpenChans, 0.0, "Dev1/ai0"), 0);
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_DEVICE_OBJECT(1), nVQATTRID::kReadOpenChans, 0.0, "DEV1/AI0"), 0);
    tStatus2 lists;
    tWideStringVector open;
    getTaskAttributeString(task, nVQATTRID::kReadOpenChans, open, lists);
    EXPECT_EQ(lists.getCode(), 0);
    ASSERT_EQ(open.size(), 1u);
}

TEST_F(TwoDeviceTask, DeviceGetOfAnAttributeNoDeviceHoldsWritesNothing) {
    tStatus2 status;
    int32 value = -1;
    getTaskAttributeI32(task, 0x7777, &value, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(value, -1);
    setTaskAttributeI32(task, 0x7777, &value, status);
    resetTaskAttributeI32(task, 0x7777, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 0);
}

TEST_F(TwoDeviceTask, DeviceSetStopsAtTheFailingDeviceAndStillMarks) {
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task, VQSIM_DEVICE_OBJECT(1), nVQATTRID::kReadSleepTime, 1, 1, kRefused), 0);
    const float64 sleep = 0.25;
    tStatus2 status;
    setTaskAttributeF64(task, nVQATTRID::kReadSleepTime, &sleep, status);
    EXPECT_EQ(status.getCode(), kRefused);
    EXPECT_EQ(info(VQSIM_DEVICE_OBJECT(0), nVQATTRID::kReadSleepTime).coercedValue.number, 0.25);
    EXPECT_EQ(info(VQSIM_DEVICE_OBJECT(1), nVQATTRID::kReadSleepTime).coercedValue.number, 0.001);  // restored
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task, VQSIM_DEVICE_OBJECT(0), nVQATTRID::kReadWaitMode), 0);
    tStatus2 wrong;
    resetTaskAttributeI32(task, nVQATTRID::kReadWaitMode, wrong);
    EXPECT_EQ(wrong.getCode(), kErrorWrongAttributeType);
}

TEST_F(TwoDeviceTask, LineSetNamesTheFailingLine) {
    const tWideStringList lines = names({L"Dev1/port0/line0:2"});
    const int32 high = 10192;
    tStatus2 first;
    setDeviceMultiAttributeI32(task, lines, nVQATTRID::kWatchdogDOExpirState, &high, first);  // makes the three lines' objects
    ASSERT_EQ(first.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task, VQSIM_LINE_OBJECT(2), nVQATTRID::kWatchdogDOExpirState, 1, 1, kRefused), 0);
    const int32 low = 10214;
    tStatus2 status;
    setDeviceMultiAttributeI32(task, lines, nVQATTRID::kWatchdogDOExpirState, &low, status);
    EXPECT_EQ(status.getCode(), kRefused);
    tCaseInsensitiveBasicString text;
    ASSERT_TRUE(reportItem(status, 0, text));
    EXPECT_NE(std::wstring(text.c_str(), text.size()).find(L"Dev1/port0/line2"), std::wstring::npos);
    EXPECT_EQ(info(VQSIM_LINE_OBJECT(1), nVQATTRID::kWatchdogDOExpirState).coercedValue.integer, low);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);  // marked with the call's status, which holds the failure
    tStatus2 reset;
    resetDeviceMultiAttributeI32(task, names({L"Dev1/port0/line0"}), nVQATTRID::kWatchdogDOExpirState, reset);
    EXPECT_EQ(reset.getCode(), 0);
    EXPECT_EQ(info(VQSIM_LINE_OBJECT(0), nVQATTRID::kWatchdogDOExpirState).state, 0);
    tStatus2 foreign;
    resetDeviceMultiAttributeF64(task, names({L"Dev3/ao0"}), 0x305F, foreign);
    EXPECT_NE(foreign.getCode(), 0);
}

TEST_F(TwoDeviceTask, ReaderResetsAndChannelCounts) {
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_READER_OBJECT, nVQATTRID::kReadReadAllAvailSamp, 1.0, nullptr), 0);
    task->cachedReadSettings.readAllAvailSamp = 1;
    tStatus2 status;
    resetReadAllAvailSampAttribute(task, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(task->cachedReadSettings.readAllAvailSamp, 0u);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);
    // A commit that changes nothing: no mark.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task, VQSIM_READER_OBJECT, 0x2FC3, 1, 0, 0), 0);
    resetReadAttributeU64(task, 0x2FC3, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);
    tStatus2 missing;
    resetReadAttributeU64(task, 0x7777, missing);
    EXPECT_EQ(missing.getCode(), kErrorWrongAttributeType);

    uInt32 count = 99;
    countReadChannels(task, &count, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(count, 2u);
    tStatus2 noWriter;
    count = 99;
    countWriteChannels(task, &count, noWriter);
    EXPECT_EQ(noWriter.getCode(), kErrorTaskLacksObject);
    EXPECT_EQ(count, 0u);
}

}  // namespace
