// The timing and trigger configuration functions on a task of two devices
// (Dev1/ai0 and Dev2/ai0: two timing objects, the first the trigger master):
// each setting is read back through the typed timing helpers with the
// task-wide (empty) name list, sample timing lands on every timing object and
// trigger settings on the trigger master only; a refused configuration
// leaves the timing objects as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main.h"
#include "timingAttributes.h"
#include "vqcbind.h"
#include "vqframe_channels.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

// How a setting is read back: the typed helper of its attribute's class.
enum tRead { kI32, kObservableI32, kU32, kU64, kF64, kObservableF64, kString, kChannelName, kStringList };

struct tSetting {
    uInt32 id;
    tRead read;
    float64 number;        // numeric settings
    const wchar_t* text;   // string settings; a list joined by ","
};

struct tConfigCase {
    const char* name;
    std::function<int32(void*)> configure;
    std::vector<tSetting> settings;
};

const tWideStringList& taskWide() { return nVQTASKSVC100::tConstCache::emptyListW; }

std::wstring wide(const tCaseInsensitiveBasicString& s) { return std::wstring(s.c_str(), s.size()); }

// The value of a setting as the helpers give it: a number, or a text.
struct tValue {
    float64 number = -1.0;
    std::wstring text;
};

tValue readBack(void* handle, const tSetting& s, tStatus2& status) {
    tTask* task = static_cast<tTask*>(handle);
    tValue v;
    switch (s.read) {
    case kI32:
    case kObservableI32: {
        int32 value = -1;
        if (s.read == kI32) getTimingAttributeI32(task, taskWide(), s.id, &value, status);
        else getTimingAttributeObservableI32(task, taskWide(), s.id, &value, status);
        v.number = value;
        break;
    }
    case kU32: {
        uInt32 value = 0;
        getTimingAttributeU32(task, taskWide(), s.id, &value, status);
        v.number = value;
        break;
    }
    case kU64: {
        uInt64 value = 0;
        getTimingAttributeU64(task, taskWide(), s.id, &value, status);
        v.number = float64(value);
        break;
    }
    case kF64:
    case kObservableF64:
        if (s.read == kF64) getTimingAttributeF64(task, taskWide(), s.id, &v.number, status);
        else getTimingAttributeObservableF64(task, taskWide(), s.id, &v.number, status);
        break;
    case kString:
    case kChannelName: {
        tCaseInsensitiveBasicString value;
        if (s.read == kString) getTimingAttributeString(task, taskWide(), s.id, value, status);
        else getTimingAttributeObservableChannelName(task, taskWide(), s.id, value, status);
        v.text = wide(value);
        break;
    }
    case kStringList: {
        tWideStringVector value;
        getTimingAttributeStringList(task, taskWide(), s.id, value, status);
        for (size_t i = 0; i < value.size(); ++i) v.text += (i ? L"," : L"") + wide(value[i]);
        break;
    }
    }
    return v;
}

std::vector<tConfigCase> configCases() {
    return {
        {"sample clock",
         [](void* t) { return OrvelCfgSampClkTiming(t, " /Dev1/PFI0 ", 2500.0, Orvel_Val_Falling, Orvel_Val_ContSamps, 4321); },
         {{0x1347, kI32, Orvel_Val_SampClk, nullptr},
          {0x1852, kString, 0, L"/Dev1/PFI0"},
          {0x1344, kF64, 2500.0, nullptr},
          {0x1301, kI32, Orvel_Val_Falling, nullptr},
          {0x1300, kI32, Orvel_Val_ContSamps, nullptr},
          {0x1310, kU64, 4321, nullptr}}},
        {"burst handshaking exporting its clock",
         [](void* t) {
             return OrvelCfgBurstHandshakingTimingExportClock(t, Orvel_Val_FiniteSamps, 100, 1.0e5,
                                                              "/Dev1/PFI4, /Dev1/PFI5", Orvel_Val_ActiveLow,
                                                              Orvel_Val_Low, Orvel_Val_ActiveLow);
         },
         {{0x1347, kI32, Orvel_Val_BurstHandshake, nullptr},
          {0x1344, kF64, 1.0e5, nullptr},
          {0x1663, kStringList, 0, L"/Dev1/PFI4,/Dev1/PFI5"},
          {0x22BD, kI32, Orvel_Val_ActiveLow, nullptr},
          {0x1380, kI32, Orvel_Val_Low, nullptr},
          {0x22B9, kI32, Orvel_Val_ActiveLow, nullptr}}},
        {"digital-edge start trigger",
         [](void* t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI1", Orvel_Val_Falling); },
         {{0x1393, kObservableI32, Orvel_Val_DigEdge, nullptr},
          {0x1407, kString, 0, L"/Dev1/PFI1"},
          {0x1404, kI32, Orvel_Val_Falling, nullptr}}},
        {"analog-edge reference trigger",
         [](void* t) { return OrvelCfgAnlgEdgeRefTrig(t, "Dev1/ai0", Orvel_Val_FallingSlope, 1.5, 50); },
         {{0x1419, kObservableI32, Orvel_Val_AnlgEdge, nullptr},
          {0x1424, kChannelName, 0, L"Dev1/ai0"},
          {0x1423, kI32, Orvel_Val_FallingSlope, nullptr},
          {0x1422, kObservableF64, 1.5, nullptr},
          {0x1445, kU32, 50, nullptr}}},
        {"start trigger configured, then disabled",
         [](void* t) {
             int32 code = OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI1", Orvel_Val_Rising);
             return code ? code : OrvelDisableStartTrig(t);
         },
         {{0x1393, kObservableI32, Orvel_Val_None, nullptr}, {0x1407, kString, 0, L"/Dev1/PFI1"}}},
    };
}

class TimingConfiguration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        int32 code = 0;
        task = vqsimCreateTask("configured", &code);
        ASSERT_EQ(code, 0);
        tStatus2 status;
        tWideStringList made;
        nVQTASKSVC100::MAPICreateAIVoltageChan(
            static_cast<tTask*>(task), L"Dev1/ai0,Dev2/ai0", L"",
            nVQATTRDEF100::tTerminalConfiguration(Orvel_Val_Cfg_Default), -5.0, 5.0,
            nVQATTRDEF100::tVoltageUnits(Orvel_Val_Volts), L"", made, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_EQ(vqsimTaskTimingObjectCount(task), 2);
    }
    void TearDown() override {
        OrvelClearTask(task);
        mkMain(5);
        mkMain(3);
    }
    vqsimAttributeInfo info(int32 object, uInt32 id) const {
        vqsimAttributeInfo out{};
        EXPECT_EQ(vqsimChannelAttributeInfo(task, VQSIM_TIMING_OBJECT(object), id, &out), 0);
        return out;
    }
    void* task = nullptr;
};

}  // namespace

TEST_F(TimingConfiguration, SettingsReadBackAndLandOnTheirTimingObjects) {
    for (const tConfigCase& c : configCases()) {
        SCOPED_TRACE(c.name);
        tStatus2 verify;
        nVQTASKSVC100::verifyAttributes(static_cast<tTask*>(task), verify);
        ASSERT_EQ(c.configure(task), 0);
        EXPECT_EQ(vqsimTaskAttributesVerified(task), 0);
        for (const tSetting& s : c.settings) {
            SCOPED_TRACE(::testing::Message() << std::hex << "0x" << s.id);
            tStatus2 status;
            const tValue v = readBack(task, s, status);
            EXPECT_EQ(status.getCode(), 0);
            if (s.text) EXPECT_EQ(v.text, s.text);
            else EXPECT_EQ(v.number, s.number);
            // Set on the trigger master; on the other object only when a get
            // of it reads the clock masters.
            EXPECT_EQ(info(0, s.id).state, 1);
            EXPECT_EQ(info(1, s.id).state == 1, !isTriggerTimingAttribute(int32(s.id)));
        }
    }
}

// A rate of 0 or below, an unknown terminal or an unknown sample mode is
// refused by the framework and the timing objects keep their defaults.
TEST_F(TimingConfiguration, ARefusedConfigurationLeavesTheTimingObjects) {
    struct tCase {
        const char* name;
        std::function<int32(void*)> configure;
        uInt32 id;
    };
    const tCase cases[] = {
        {"rate 0", [](void* t) { return OrvelCfgSampClkTiming(t, "", 0.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10); },
         0x1344},
        {"negative rate",
         [](void* t) { return OrvelCfgSampClkTiming(t, "", -5.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10); }, 0x1310},
        {"unknown terminal",
         [](void* t) { return OrvelCfgSampClkTiming(t, "/Dev1/PFI99", 10.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10); },
         0x1852},
        {"unknown sample mode", [](void* t) { return OrvelCfgImplicitTiming(t, 4711, 10); }, 0x1300},
        {"unknown trigger terminal", [](void* t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI99", Orvel_Val_Rising); },
         0x1407},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.configure(task), 0);
        const uInt32 type = c.id == 0x1407 ? 0x1393 : 0x1347;
        for (uInt32 id : {c.id, type})
            for (int32 object : {0, 1}) EXPECT_NE(info(object, id).state, 1) << std::hex << id << " on " << object;
    }
}
