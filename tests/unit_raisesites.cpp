// The raise sites whose file, line and code the system fixes
// (codegen/raisesites.tsv): a set of them, each made to raise through the
// export or helper that raises it, and the report it leaves (the thread's
// last error, or the status of a helper) held against the site's row:
// component, file and code, and the line, which the case also states as the
// system fixes it, so that a row whose line drifts fails here too. A rule's
// line is the one its row of the other table gives (a superseded function's,
// a property's get).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <windows.h>

#include "channelAttributes.h"
#include "cutility.h"
#include "last_error.h"
#include "main.h"
#include "nATTRDEFEnumMapping.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqcbind_handwritten_tests.h"
#include "vqcbind_properties_tests.h"
#include "vqcbind_raise_sites_tests.h"
#include "vqsim.h"

using namespace nVQCBIND100;
using namespace nVQRAISETEST;

namespace {

struct tReport {
    int32 code;
    std::string component, file;
    uInt32 line;
};

tReport reportOf(const tStatus2& status) {
    const nVQSTATUS100::iStatus2Implementation* impl = status.impl;
    return {status.getCode(), impl ? impl->getComponent() : "", impl ? impl->getSourceFile() : "",
            impl ? impl->getLine() : 0};
}

// The report of the calling thread's last failed call.
tReport lastReport() {
    tLastErrorRecord* record = lastErrorRecord();
    return record ? reportOf(record->status) : tReport{0, "", "", 0};
}

const tRaiseSiteRow* rowOf(const char* site) {
    for (const tRaiseSiteRow& row : kRaiseSiteRows)
        if (strcmp(row.site, site) == 0) return &row;
    return nullptr;
}

// The line a superseded function's row of the hand-written table gives.
uInt32 supersededLine(const char* name) {
    for (const nVQHANDTEST::tExportRow& row : nVQHANDTEST::kExportRows)
        if (strcmp(row.name, name) == 0) return row.line;
    return 0;
}

// The -200604 line a property row gives its get.
uInt32 propertyGetLine(const char* get) {
    for (const nVQPROPTEST::tPropertyRow& row : nVQPROPTEST::kPropertyRows)
        if (row.exports[0] && strcmp(row.exports[0], get) == 0) return row.line;
    return 0;
}

struct tSiteCase {
    const char* site;
    uInt32 line;  // the line the system fixes for it
    // Makes the site raise; returns its report.
    std::function<tReport()> raise;
    // A rule's line: the row of the other table that gives it.
    std::function<uInt32()> ruleLine = nullptr;
};

class RaiseSites : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("sites", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCreateTask("", &empty), 0);
    }
    void TearDown() override {
        OrvelClearTask(empty);
        OrvelClearTask(task);
        mkMain(5);
        mkMain(3);
    }

    void expectRows(const std::vector<tSiteCase>& cases) {
        for (const tSiteCase& c : cases) {
            SCOPED_TRACE(c.site);
            const tRaiseSiteRow* row = rowOf(c.site);
            ASSERT_NE(row, nullptr) << "no row";
            const tReport report = c.raise();
            EXPECT_EQ(report.code, row->code);
            EXPECT_EQ(report.component, row->component);
            EXPECT_EQ(report.file, row->file);
            EXPECT_EQ(report.line, c.line);
            if (*row->rule) {
                ASSERT_TRUE(c.ruleLine) << "a rule's case names the row that gives its line";
                EXPECT_EQ(c.ruleLine(), c.line) << "the line of the row of " << row->rule;
            } else {
                EXPECT_EQ(row->line, c.line) << "the table's line";
            }
        }
    }

    // An export's failure: its result is its report's code.
    template <class Call>
    static std::function<tReport()> byExport(Call call) {
        return [call] {
            const int32 result = call();
            tReport report = lastReport();
            EXPECT_EQ(result, report.code);
            return report;
        };
    }
    // A helper's failure, into a status of its own.
    template <class Call>
    static std::function<tReport()> byHelper(Call call) {
        return [call] {
            tStatus2 status;
            call(status);
            return reportOf(status);
        };
    }

    // A site that a failed allocation reaches: each allocation of the call
    // fails in turn until one leaves the report of the site's row (at most
    // 64); the last report otherwise.
    template <class Call>
    static std::function<tReport()> byFailedAllocation(const char* site, Call call) {
        return [site, call] {
            nVQTEST::tAllocationFailureGuard guard;
            const tRaiseSiteRow* row = rowOf(site);
            tReport report{0, "", "", 0};
            for (int64 nth = 1; row && nth <= 64; ++nth) {
                vqsimFailAllocation(nth);
                report = call();
                vqsimFailAllocation(0);
                if (report.file == row->file && report.line == row->line) break;
            }
            return report;
        };
    }

    TaskHandle task = nullptr;
    TaskHandle empty = nullptr;
};

TEST_F(RaiseSites, ExportsRaiseTheirRowsSites) {
    char text[2] = "";
    int32 i32 = 0;
    uInt32 u32 = 0;
    const char* noName = nullptr;
    expectRows({
        {"NullTaskHandlePointer", 120, byExport([] { return OrvelCreateTask("", nullptr); })},
        {"NullIsTaskDone", 523, byExport([&] { return OrvelIsTaskDone(task, nullptr); })},
        {"NullTimestamp", 1398,
         byExport([&] { return OrvelWaitForValidTimestamp(task, Orvel_Val_StartTrigger, 1.0, nullptr); })},
        {"NullINIArgument", 262, byExport([&] { return OrvelGetTaskAsINI(nullptr, &task, nullptr, 0); })},
        {"NullBitStream", 612,
         byExport([] { return OrvelWriteToTEDSFromArray("Dev1/ai0", nullptr, 4, Orvel_Val_DoNotWrite); })},
        {"DOExpirStatesNullArray", 910,
         byExport([&] { return OrvelCfgWatchdogDOExpirStates(task, "Dev1/port0/line0", nullptr, 1); })},
        {"NullReversePolyArray", 337, byExport([] {
             float64 reverse[2];
             return OrvelCalculateReversePolyCoeff(nullptr, 2, -1.0, 1.0, 10, -1, reverse);
         })},
        {"NullRelayPos", 469, byExport([] { return OrvelSwitchGetSingleRelayPos("Switch1/k0", nullptr); })},
        {"NullRelayCount", 513, byExport([] { return OrvelSwitchGetSingleRelayCount("Switch1/k0", nullptr); })},
        {"EnumerationTaskChannelIndex", 58,
         byExport([&] { return OrvelGetNthTaskChannel(task, 0, text, sizeof text); })},
        {"EnumerationDeviceIndex", 201, byExport([&] { return OrvelGetNthTaskDevice(task, 9, text, sizeof text); })},
        {"CallerStringTooSmall", 200, byExport([&] { return OrvelGetNthTaskChannel(task, 1, text, sizeof text); })},
        {"GetLogicFamilyNull", 829, byExport([] { return OrvelGetDigitalLogicFamilyPowerUpState("Dev1", nullptr); })},
        {"PowerUpGetNullState", 135,
         byExport([&] { return OrvelGetDigitalPowerUpStates("Dev1", "Dev1/port0/line0", nullptr, noName); })},
        {"EveryNInvalidType", 990,
         byExport([&] {
             return OrvelRegisterEveryNSamplesEvent(
                 task, 3, 1, 0, [](TaskHandle, int32, uInt32, void*) -> int32 { return 0; }, nullptr);
         })},
        {"EveryNInvalidTypeUnregister", 1015,
         byExport([&] { return OrvelRegisterEveryNSamplesEvent(task, 3, 1, 0, nullptr, nullptr); })},
        {"GetResponseMode", 709, byExport([&] { return OrvelGetSampClkTimingResponseMode(task, &i32); })},
        {"ResetResponseMode", 765, byExport([&] { return OrvelResetSampClkTimingResponseMode(task); })},
        {"TimingTimeNullData", 865, byExport([&] { return OrvelGetArmStartTrigTrigWhen(task, nullptr); })},
        {"DefaultChannelNullValue", 38,
         byExport([&] { return OrvelInternalGetChanAttributeDefaultI32(task, "", 0x1094, nullptr); })},
        {"DefaultTimingNullValue", 116,
         byExport([&] { return OrvelInternalGetTimingAttributeDefaultF64(task, 0x1344, nullptr); })},
        {"NoReader", 32, byExport([&] { return OrvelGetReadNumChans(empty, &u32); })},
        {"SetResponseMode", 738, byExport([&] { return OrvelSetSampClkTimingResponseMode(task, 0); })},
        {"EnumerationReadChannelIndex", 127,
         byExport([&] { return OrvelGetNthTaskReadChannel(task, 0, text, sizeof text); })},
        {"EnumerationReadChannelsNoReader", 120,
         byExport([&] { return OrvelGetNthTaskReadChannel(empty, 1, text, sizeof text); })},
        {"NullCreateFromINIArgument", 276, byExport([] {
             TaskHandle made = nullptr;
             return OrvelCreateTaskFromINI(nullptr, L"t", &made);
         })},
        {"DOExpirStatesCount", 924, byExport([&] {
             const int32 states[1] = {Orvel_Val_High};
             return OrvelCfgWatchdogDOExpirStates(task, "Dev1/port0/line0:1", states, 1);
         })},
        {"PullUpPullDownGetNullState", 288,
         byExport([&] { return OrvelGetDigitalPullUpPullDownStates("Dev1", "Dev1/port0/line0", nullptr, noName); })},
        {"AnalogGetNullState", 667,
         byExport([&] { return OrvelGetAnalogPowerUpStates("Dev1", "Dev1/ao0", nullptr, 0, noName); })},
        {"SetAnalogWithOutputTypeNull", 370,
         byExport([] { return OrvelSetAnalogPowerUpStatesWithOutputType("Dev1/ao0", nullptr, nullptr, 1); })},
        {"GetAnalogWithOutputTypeNull", 562,
         byExport([&] { return OrvelGetAnalogPowerUpStatesWithOutputType("Dev1/ao0", nullptr, nullptr, &u32); })},
        {"Superseded", 52, byExport([] { return OrvelAdjustPobuOffsetCal(0); }),
         [] { return supersededLine("OrvelAdjustPobuOffsetCal"); }},
        {"Superseded", 47, byExport([] { return OrvelAdjustPobuGainCal(0); }),
         [] { return supersededLine("OrvelAdjustPobuGainCal"); }},
        {"AccessorNullOutput", 13522, byExport([&] { return OrvelGetAIIsTEDS(task, "", nullptr); }),
         [] { return propertyGetLine("OrvelGetAIIsTEDS"); }},
    });
}

// Each group's get of an identifier without a row.
TEST_F(RaiseSites, EachGenericGetRaisesItsGroupsSite) {
    int32 v = 0;
    expectRows({
        {"UnknownBufferAttributeInGet", 243, byExport([&] { return OrvelGetBufferAttribute(task, 0, &v); })},
        {"UnknownCalInfoAttributeInGet", 298, byExport([&] { return OrvelGetCalInfoAttribute("Dev1", 0, &v); })},
        {"UnknownChanAttributeInGet", 1412, byExport([&] { return OrvelGetChanAttribute(task, "", 0, &v); })},
        {"UnknownDeviceAttributeInGet", 1640, byExport([&] { return OrvelGetDeviceAttribute("Dev1", 0, &v); })},
        {"UnknownExportedSignalAttributeInGet", 1780,
         byExport([&] { return OrvelGetExportedSignalAttribute(task, 0, &v); })},
        {"UnknownPersistedChanAttributeInGet", 1826,
         byExport([&] { return OrvelGetPersistedChanAttribute("c", 0, &v); })},
        {"UnknownPersistedScaleAttributeInGet", 1872,
         byExport([&] { return OrvelGetPersistedScaleAttribute("s", 0, &v); })},
        {"UnknownPersistedTaskAttributeInGet", 1918,
         byExport([&] { return OrvelGetPersistedTaskAttribute("t", 0, &v); })},
        {"UnknownPhysicalChanAttributeInGet", 2034,
         byExport([&] { return OrvelGetPhysicalChanAttribute("Dev1/ai0", 0, &v); })},
        {"UnknownReadAttributeInGet", 2166, byExport([&] { return OrvelGetReadAttribute(task, 0, &v); })},
        {"UnknownRealTimeAttributeInGet", 2216, byExport([&] { return OrvelGetRealTimeAttribute(task, 0, &v); })},
        {"UnknownScaleAttributeInGet", 2284, byExport([&] { return OrvelGetScaleAttribute("s", 0, &v); })},
        {"UnknownSwitchChanAttributeInGet", 2354,
         byExport([&] { return OrvelGetSwitchChanAttribute("Switch1/ch0", 0, &v); })},
        {"UnknownSwitchDeviceAttributeInGet", 2415,
         byExport([&] { return OrvelGetSwitchDeviceAttribute("Switch1", 0, &v); })},
        {"UnknownSwitchScanAttributeInGet", 2461, byExport([&] { return OrvelGetSwitchScanAttribute(task, 0, &v); })},
        {"UnknownSystemInfoAttributeInGet", 2512, byExport([&] { return OrvelGetSystemInfoAttribute(0, &v); })},
        {"UnknownTaskAttributeInGet", 2564, byExport([&] { return OrvelGetTaskAttribute(task, 0, &v); })},
        {"UnknownTimingAttributeInGet", 2726, byExport([&] { return OrvelGetTimingAttribute(task, 0, &v); })},
        {"UnknownTrigAttributeInGet", 3066, byExport([&] { return OrvelGetTrigAttribute(task, 0, &v); })},
        {"UnknownWatchdogAttributeInGet", 3126,
         byExport([&] { return OrvelGetWatchdogAttribute(task, "Dev1/port0/line0", 0, &v); })},
        {"UnknownWriteAttributeInGet", 3220, byExport([&] { return OrvelGetWriteAttribute(task, -1, &v); })},
    });
}

// The power-up states' refusals of a later group, and of a channel type.
TEST_F(RaiseSites, PowerUpStatesRaiseTheirRowsSites) {
    int32 state = 0;
    float64 level = 0;
    const char* noName = nullptr;
    float64* noLevel = nullptr;
    int32* noState = nullptr;
    expectRows({
        {"PullUpPullDownGetNullLaterState", 308, byExport([&] {
             return OrvelGetDigitalPullUpPullDownStates("Dev1", "Dev1/port0/line0", &state, "Dev1/port0/line1",
                                                        noState, noName);
         })},
        {"AnalogGetNullLaterState", 699, byExport([&] {
             return OrvelGetAnalogPowerUpStates("Dev1", "Dev1/ao0", &level, 0, "Dev1/ao1", noLevel, 0, noName);
         })},
        {"AnalogGetChannelType", 687,
         byExport([&] { return OrvelGetAnalogPowerUpStates("Dev1", "Dev1/ao0", &level, 7, noName); })},
        {"AnalogGetLaterChannelType", 721, byExport([&] {
             return OrvelGetAnalogPowerUpStates("Dev1", "Dev1/ao0", &level, 0, "Dev1/ao1", &level, 7, noName);
         })},
        {"AnalogSetChannelType", 464,
         byExport([&] { return OrvelSetAnalogPowerUpStates("Dev1", "Dev1/ao0", 0.0, 7, noName); })},
        {"AnalogSetLaterChannelType", 494, byExport([&] {
             return OrvelSetAnalogPowerUpStates("Dev1", "Dev1/ao0", 0.0, 0, "Dev1/ao1", 0.0, 7, noName);
         })},
        {"GetAnalogWithOutputTypeTooMany", 605, byExport([&] {
             float64 levels[1] = {0};
             int32 types[1] = {0};
             uInt32 room = 1;
             return OrvelGetAnalogPowerUpStatesWithOutputType("Dev1/ao0:1", levels, types, &room);
         })},
    });
}

// The list and name allocations of the timing helpers, the introspection and
// the output types, each made to fail.
TEST_F(RaiseSites, FailedAllocationsReachTheirRowsSites) {
    ASSERT_EQ(OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    float64 f64 = 0;
    int32 i32 = 0;
    char text[256] = "";
    auto lastOf = [](int32) { return lastReport(); };
    expectRows({
        {"TimingGetList", 1398,
         byFailedAllocation("TimingGetList", [&] { return lastOf(OrvelGetSampClkRate(task, &f64)); })},
        {"TimingSetList", 1732,
         byFailedAllocation("TimingSetList", [&] { return lastOf(OrvelSetSampClkRate(task, 500.0)); })},
        {"TimingResetList", 1787,
         byFailedAllocation("TimingResetList", [&] { return lastOf(OrvelResetSampClkRate(task)); })},
        {"ObservableTimingGetList", 1885,
         byFailedAllocation("ObservableTimingGetList", [&] { return lastOf(OrvelGetStartTrigType(task, &i32)); })},
        {"ObservableTimingSetList", 1967,
         byFailedAllocation("ObservableTimingSetList",
                            [&] { return lastOf(OrvelSetStartTrigType(task, Orvel_Val_None)); })},
        {"ObservableTimingResetList", 2026,
         byFailedAllocation("ObservableTimingResetList", [&] { return lastOf(OrvelResetStartTrigType(task)); })},
        {"DefaultChannelList", 320, byFailedAllocation("DefaultChannelList", [&] {
             return lastOf(OrvelInternalGetChanAttributeDefaultF64(task, "", 0x17DD, &f64));
         })},
        {"RangeChannelList", 400, byFailedAllocation("RangeChannelList", [&] {
             return lastOf(OrvelInternalGetChanAttributeRangeF64(task, "", 0x17DD, text, sizeof text));
         })},
        {"DefaultTimingList", 1583, byFailedAllocation("DefaultTimingList", [&] {
             return lastOf(OrvelInternalGetTimingAttributeDefaultF64(task, 0x1344, &f64));
         })},
        {"RangeTimingList", 1666, byFailedAllocation("RangeTimingList", [&] {
             return lastOf(OrvelInternalGetTimingAttributeRangeF64(task, 0x1344, text, sizeof text));
         })},
        {"OutputTypeNames", 87, byFailedAllocation("OutputTypeNames", [] {
             tStatus2 status;
             mapPowerUpOutputType(99, status);
             return reportOf(status);
         })},
    });
}

// Synchronous callbacks of a task that another thread owns.
TEST_F(RaiseSites, EventsOfAnotherThreadsTaskRaiseTheirRowsSites) {
    HANDLE registered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE tried = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const auto onDone = [](TaskHandle, int32, void*) -> int32 { return 0; };
    std::thread owner([&] {
        EXPECT_EQ(OrvelRegisterDoneEvent(task, Orvel_Val_SynchronousEventCallbacks, onDone, nullptr), 0);
        SetEvent(registered);
        WaitForSingleObject(tried, INFINITE);
        EXPECT_EQ(OrvelRegisterDoneEvent(task, Orvel_Val_SynchronousEventCallbacks, nullptr, nullptr), 0);
    });
    WaitForSingleObject(registered, INFINITE);
    const uInt32 sync = Orvel_Val_SynchronousEventCallbacks;
    expectRows({
        {"EveryNForeignOwner", 932, byExport([&] {
             return OrvelRegisterEveryNSamplesEvent(
                 task, Orvel_Val_Acquired_Into_Buffer, 10, sync,
                 [](TaskHandle, int32, uInt32, void*) -> int32 { return 0; }, nullptr);
         })},
        {"DoneForeignOwner", 1056, byExport([&] { return OrvelRegisterDoneEvent(task, sync, onDone, nullptr); })},
        {"SignalForeignOwner", 1135, byExport([&] {
             return OrvelRegisterSignalEvent(
                 task, Orvel_Val_SampleClock, sync, [](TaskHandle, int32, void*) -> int32 { return 0; }, nullptr);
         })},
    });
    SetEvent(tried);
    owner.join();
    CloseHandle(registered);
    CloseHandle(tried);
}

// The defaults two channels disagree on, by the names given, and the range
// requests that reach no single range.
TEST_F(RaiseSites, IntrospectionRaisesItsRowsSites) {
    constexpr uInt32 kProbe = 0x7F01;  // an attribute that test control adds to both channels
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai1", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    for (int32 channel : {0, 1}) {
        vqsimChannelAttributeRemove(task, channel, kProbe);
        ASSERT_EQ(vqsimAttributeAdd(task, channel, kProbe, VQSIM_ATTR_F64), 0);
        ASSERT_EQ(vqsimAttributeSetDefault(task, channel, kProbe, 5.0 + channel, nullptr), 0);
    }
    ASSERT_EQ(vqsimAttributeSetRange(task, 0, kProbe, 1, -10.0, 10.0, nullptr), 0);
    float64 value = 0;
    char text[8] = "";
    expectRows({
        {"DefaultChannelDifferNoName", 363,
         byExport([&] { return OrvelInternalGetChanAttributeDefaultF64(task, "", kProbe, &value); })},
        {"DefaultChannelDifferOneName", 369,
         byExport([&] { return OrvelInternalGetChanAttributeDefaultF64(task, "Dev1/ai0:1", kProbe, &value); })},
        {"DefaultChannelDifferSeveralNames", 375,
         byExport([&] { return OrvelInternalGetChanAttributeDefaultF64(task, "Dev1/ai0, Dev1/ai1", kProbe, &value); })},
        {"RangeChannelSeveralObjects", 430, byExport([&] {
             return OrvelInternalGetChanAttributeRangeF64(task, "Dev1/ai0:1", kProbe, text, sizeof text);
         })},
        {"RangeChannelNoRange", 419,
         byExport([&] { return OrvelInternalGetChanAttributeRangeF64(task, "Dev1/ai1", kProbe, text, sizeof text); })},
    });
}

TEST_F(RaiseSites, HelpersRaiseTheirRowsSites) {
    const tWideStringList noChannels;
    expectRows({
        {"NullCallerArray", 56, byHelper([](tStatus2& s) { raiseNullCallerArray(s); })},
        {"CallerArrayTooSmall", 35, byHelper([](tStatus2& s) {
             const int32 values[3] = {1, 2, 3};
             int32 out[1];
             copyElementsToCallerArray(values, 3, sizeof(int32), out, 1, s);
         })},
        {"CallerStringTruncated", 228, byHelper([](tStatus2& s) {
             char out[2];
             bool sizeQuery = false;
             copyToCallerBuffer(tCaseInsensitiveBasicString(L"longer"), out, sizeof out, sizeQuery, s);
         })},
        {"StringAttributeValue", 445, byHelper([](tStatus2& s) {
             tCaseInsensitiveBasicString failed;
             failed.setAllocationFailed();
             checkAllocation(failed, s, nRaiseSite::kStringAttributeValue);
         })},
        {"StringListAttributeList", 515, byHelper([](tStatus2& s) {
             tWideStringList list;
             list.setAllocationFailed();
             checkListAllocation(list, s);
         })},
        {"HelperNullValue", 0,
         byHelper([&](tStatus2& s) { getChannelAttributeU32(nullptr, noChannels, 0x1234, nullptr, s); })},
        {"OutputTypeUnknownFramework", 57, byHelper([](tStatus2& s) { unmapPowerUpOutputType(999, s); })},
        {"OutputTypeUnknownConstant", 94, byHelper([](tStatus2& s) { mapPowerUpOutputType(99, s); })},
        {"MultipleTerminals", 43, byHelper([](tStatus2& s) {
             tCaseInsensitiveBasicString output;
             requireSingleTerminal(0x1234, "/Dev1/PFI0, /Dev1/PFI1", output, s);
         })},
    });
}

// Every case names a row, and the rows name what the cases rely on.
TEST(RaiseSiteRows, EachSiteIsARowOnceWithAFileAndTheLibrarysComponent) {
    size_t rules = 0;
    for (size_t i = 0; i < sizeof kRaiseSiteRows / sizeof kRaiseSiteRows[0]; ++i) {
        const tRaiseSiteRow& row = kRaiseSiteRows[i];
        SCOPED_TRACE(row.site);
        EXPECT_STREQ(row.component, "vqcbindu");
        EXPECT_GT(strlen(row.file), 0u);
        EXPECT_EQ(rowOf(row.site), &row);
        if (*row.rule) {
            ++rules;
            EXPECT_EQ(row.line, 0u);
        }
    }
    EXPECT_GE(rules, 6u);
}

}  // namespace
