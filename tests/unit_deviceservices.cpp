// The device services outside any task, through the exports and the
// stand-in's models: terminal routes, the switch, network devices, power-up
// states and chassis synchronisation; with the report items and raise sites
// of the library's own refusals.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "last_error.h"
#include "main.h"
#include "nATTRDEFEnumMapping.h"
#include "statusprobe.h"
#include "tap_expect.h"
#include "vqcbind.h"
#include "vqsim.h"

using namespace nVQCBIND100;

namespace {

const std::vector<uInt8> kNull8(8, 0);

// Error codes of the stand-in (platform/include/vqframe_errors.h).
enum : int32 {
    kUnknownDevice = -200473,
    kUnknownTerminal = -200474,
    kUnknownPhysicalChannel = -200480,
    kDestinationDriven = -200900,
    kRouteNotFound = -200901,
    kNoSwitchPath = -200903,
    kSwitchPathInUse = -200904,
    kSwitchNotConnected = -200905,
    kNotASwitch = -200908,
    kNetworkDeviceReserved = -200910,
    kPowerUpCountMismatch = -200913,
    kUnknownChassis = -200916,
};

std::string text(const std::vector<char>& buffer) { return std::string(buffer.data()); }

std::string sysDevNames() {
    const int32 size = OrvelGetSysDevNames(nullptr, 0);
    std::vector<char> names(size_t(size > 0 ? size : 1), '\0');
    EXPECT_EQ(OrvelGetSysDevNames(names.data(), uInt32(names.size())), 0);
    return text(names);
}

template <class T = int32>
T reportInt(uInt32 key) {
    T value = T(-1);
    tLastErrorRecord* record = lastErrorRecord();
    EXPECT_TRUE(record && nVQTEST::reportItem(record->status, key, value)) << "item " << key;
    return value;
}

void expectRaise(const char* source, uInt32 line) {
    tLastErrorRecord* record = lastErrorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(nVQTEST::sourceOf(record->status), source);
    EXPECT_EQ(nVQTEST::lineOf(record->status), line);
}

class DeviceServices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
    }
    void TearDown() override {
        mkMain(5);
        mkMain(3);
    }
};

}  // namespace

// ---- Terminal routes ----
TEST_F(DeviceServices, RoutesAreRefusedToUnknownTerminalsTwiceDrivenDestinationsAndMissingRoutes) {
    struct tCase {
        const char* what;
        std::function<int32()> run;
        int32 code;
        int32 routes;  // after the call
    };
    const std::vector<tCase> cases = {
        {"a route", [] { return OrvelConnectTerms("/Dev1/PFI0", "/Dev1/PFI1", 0); }, 0, 1},
        {"to an unknown terminal", [] { return OrvelConnectTerms("/Dev1/PFI0", "/Dev1/PFI99", 0); }, kUnknownTerminal,
         1},
        {"from no terminal", [] { return OrvelConnectTerms(nullptr, "/Dev1/PFI2", 0); }, kUnknownTerminal, 1},
        {"to a driven destination, written otherwise",
         [] { return OrvelConnectTerms(" /Dev1/PFI2 ", "dev1/pfi1 ", -7); }, kDestinationDriven, 1},
        {"disconnecting a route that does not exist", [] { return OrvelDisconnectTerms("/Dev1/PFI2", "/Dev1/PFI1"); },
         kRouteNotFound, 1},
        {"disconnecting the route", [] { return OrvelDisconnectTerms("Dev1/PFI0", "/Dev1/PFI1"); }, 0, 0},
        {"disconnecting it again", [] { return OrvelDisconnectTerms("/Dev1/PFI0", "/Dev1/PFI1"); }, kRouteNotFound, 0},
        {"a route again", [] { return OrvelConnectTerms("/Dev1/PFI3", "/Dev1/PFI1", 0); }, 0, 1},
        {"tristating its destination ends it", [] { return OrvelTristateOutputTerm("/Dev1/PFI1"); }, 0, 0},
        {"tristating an unknown terminal", [] { return OrvelTristateOutputTerm("/Dev1/PFI77"); }, kUnknownTerminal, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.code);
        EXPECT_EQ(vqsimRouteCount(), c.routes);
        if (c.code < 0) {
            tLastErrorRecord* record = lastErrorRecord();
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->status.getCode(), c.code);
            EXPECT_EQ(lastErrorTaskName(), L"");
        }
    }
}

TEST_F(DeviceServices, AnExportedSignalCannotDriveATerminalThatARouteDrives) {
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("routes", &task), 0);  // a channel on a device: the task has timing objects
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    ASSERT_EQ(OrvelConnectTerms("/Dev1/PFI4", "/Dev1/PFI5", 0), 0);
    EXPECT_EQ(OrvelSetExportedSampClkOutputTerm(task, "/Dev1/PFI5"), kDestinationDriven);
    EXPECT_EQ(OrvelExportSignal(task, Orvel_Val_SampleClock, "/Dev1/PFI5"), kDestinationDriven);
    EXPECT_EQ(OrvelExportSignal(task, Orvel_Val_SampleClock, "/Dev1/PFI6"), 0);
    ASSERT_EQ(OrvelDisconnectTerms("/Dev1/PFI4", "/Dev1/PFI5"), 0);
    EXPECT_EQ(OrvelSetExportedSampClkOutputTerm(task, "/Dev1/PFI5"), 0);
    EXPECT_EQ(OrvelClearTask(task), 0);
}

TEST_F(DeviceServices, RoutingCapturesNullAndEmptyTerminalsApart) {
    const int32 modifiers = -3;
    expectParamsAndRetval("OrvelConnectTerms", [&] { return OrvelConnectTerms(nullptr, "", modifiers); },
                          {{"sourceTerminal", 93, kNull8},
                           {"destinationTerminal", 79, {}},
                           {"signalModifiers", 75, tapBytes(modifiers)}});
    expectParamsAndRetval("OrvelTristateOutputTerm", [] { return OrvelTristateOutputTerm("/Dev1/PFI0"); },
                          {{"outputTerminal", 79, tapText("/Dev1/PFI0")}});
}

// ---- The switch ----
TEST_F(DeviceServices, AConnectionClosesItsRelayAndEachCloseCounts) {
    int32 position = 0;
    uInt32 count = 99;
    struct tStep {
        const char* what;
        std::function<int32()> run;
        int32 code;
        int32 kr0;        // position of Switch1/kr0 afterwards
        uInt32 kr0Count;  // its close count
    };
    const std::vector<tStep> steps = {
        {"connect ch0 to com0", [] { return OrvelSwitchConnect("Switch1/ch0", "Switch1/com0", 1); }, 0,
         Orvel_Val_Closed, 1},
        {"connect it again", [] { return OrvelSwitchConnect("Switch1/ch0", "com0", 1); }, -200906, Orvel_Val_Closed, 1},
        {"a second channel on the common", [] { return OrvelSwitchConnect(" Switch1/ch1 ", "com0", 1); },
         kSwitchPathInUse, Orvel_Val_Closed, 1},
        {"no path between two channels", [] { return OrvelSwitchConnect("Switch1/ch1", "Switch1/ch2", 1); },
         kNoSwitchPath, Orvel_Val_Closed, 1},
        {"an unknown channel", [] { return OrvelSwitchConnect("Switch1/ch8", "com0", 1); }, kUnknownPhysicalChannel,
         Orvel_Val_Closed, 1},
        {"disconnect", [] { return OrvelSwitchDisconnect("Switch1/ch0", "Switch1/com0", 1); }, 0, Orvel_Val_Open, 1},
        {"disconnect again", [] { return OrvelSwitchDisconnect("Switch1/ch0", "Switch1/com0", 1); },
         kSwitchNotConnected, Orvel_Val_Open, 1},
        {"close the relay", [] { return OrvelSwitchCloseRelays("Switch1/kr0", 0); }, 0, Orvel_Val_Closed, 2},
        {"open it", [] { return OrvelSwitchOpenRelays("Switch1/kr0", 1); }, 0, Orvel_Val_Open, 2},
        {"a list", [] { return OrvelSwitchConnectMulti("Switch1/ch0->com0; Switch1/ch2->Switch1/com0", 1); },
         kSwitchPathInUse, Orvel_Val_Open, 2},  // one common for both: all or nothing
        {"connect ch0 in a list", [] { return OrvelSwitchConnectMulti("Switch1/ch0->com0", 1); }, 0,
         Orvel_Val_Closed, 3},
        {"disconnect all", [] { return OrvelSwitchDisconnectAll("Switch1", 1); }, 0, Orvel_Val_Open, 3},
    };
    for (const tStep& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.run(), s.code);
        EXPECT_EQ(OrvelSwitchGetSingleRelayPos("Switch1/kr0", &position), 0);
        EXPECT_EQ(position, s.kr0);
        EXPECT_EQ(OrvelSwitchGetSingleRelayCount(" Switch1/kr0 ", &count), 0);
        EXPECT_EQ(count, s.kr0Count);
    }
}

TEST_F(DeviceServices, TheSwitchPropertiesReadTheModel) {
    uInt32 number = 0;
    bool32 settled = 7;
    std::vector<char> buffer(256);
    EXPECT_EQ(OrvelGetSwitchDevNumRelays("Switch1", &number), 0);
    EXPECT_EQ(number, 8u);
    EXPECT_EQ(OrvelGetSwitchDevNumSwitchChans("Switch1", &number), 0);
    EXPECT_EQ(number, 9u);
    EXPECT_EQ(OrvelGetSwitchDevTopology("Switch1", buffer.data(), uInt32(buffer.size())), 0);
    EXPECT_EQ(text(buffer), "Mux8x1");
    EXPECT_EQ(OrvelGetSwitchDevRelayList("Switch1", buffer.data(), uInt32(buffer.size())), 0);
    EXPECT_EQ(text(buffer).substr(0, 25), "Switch1/kr0, Switch1/kr1,");

    // An operation that does not wait leaves the relays unsettled until a wait.
    ASSERT_EQ(OrvelSwitchConnect("Switch1/ch3", "Switch1/com0", 0), 0);
    EXPECT_EQ(OrvelGetSwitchDevSettled("Switch1", &settled), 0);
    EXPECT_EQ(settled, 0);
    ASSERT_EQ(OrvelSwitchWaitForSettling("Switch1"), 0);
    EXPECT_EQ(OrvelGetSwitchDevSettled("Switch1", &settled), 0);
    EXPECT_EQ(settled, 1);

    // A new topology: more channels, the relays open, other paths.
    ASSERT_EQ(OrvelSwitchSetTopologyAndReset("Switch1", "Independent"), 0);
    EXPECT_EQ(OrvelGetSwitchDevNumSwitchChans("Switch1", &number), 0);
    EXPECT_EQ(number, 16u);
    int32 position = 0;
    EXPECT_EQ(OrvelSwitchGetSingleRelayPos("Switch1/kr3", &position), 0);
    EXPECT_EQ(position, Orvel_Val_Open);
    EXPECT_EQ(OrvelSwitchConnect("Switch1/ch3", "Switch1/com0", 1), kNoSwitchPath);
    EXPECT_EQ(OrvelSwitchConnect("Switch1/ch3", "Switch1/com3", 1), 0);
    TaskHandle scan = nullptr;
    EXPECT_EQ(OrvelSwitchCreateScanList("Switch1/ch1->com0", &scan), kNoSwitchPath);  // scan lists see it too
    ASSERT_EQ(OrvelSwitchCreateScanList("Switch1/ch1->com1; Switch1/ch2->com2", &scan), 0);
    EXPECT_EQ(OrvelClearTask(scan), 0);
    EXPECT_EQ(OrvelSwitchSetTopologyAndReset("Switch1", "Star"), -200907);
    EXPECT_EQ(OrvelSwitchSetTopologyAndReset("Dev1", "Mux8x1"), -200908);
}

TEST_F(DeviceServices, AScanListRunConnectsItsFirstStepOnTheSwitch) {
    TaskHandle scan = nullptr;
    ASSERT_EQ(OrvelSwitchCreateScanList("Switch1/ch4->com0 ; Switch1/ch5->com0", &scan), 0);
    int32 positions[2] = {0, 0};
    const auto relays = [&] {
        EXPECT_EQ(OrvelSwitchGetMultiRelayPos("Switch1/kr4, Switch1/kr5", positions, 2, nullptr), 0);
        return std::vector<int32>(positions, positions + 2);
    };
    EXPECT_EQ(relays(), (std::vector<int32>{Orvel_Val_Open, Orvel_Val_Open}));
    ASSERT_EQ(OrvelStartTask(scan), 0);
    EXPECT_EQ(relays(), (std::vector<int32>{Orvel_Val_Closed, Orvel_Val_Open}));
    EXPECT_EQ(OrvelSwitchConnect("Switch1/ch6", "com0", 1), kSwitchPathInUse);  // the scan holds the common
    ASSERT_EQ(OrvelStopTask(scan), 0);
    EXPECT_EQ(relays(), (std::vector<int32>{Orvel_Val_Open, Orvel_Val_Open}));

    // A step whose channel is taken keeps the scan from starting; clearing a running scan frees the switch.
    ASSERT_EQ(OrvelSwitchConnect("Switch1/ch6", "com0", 1), 0);
    EXPECT_EQ(OrvelStartTask(scan), kSwitchPathInUse);
    EXPECT_EQ(vqsimTaskState(scan), VQSIM_TASK_VERIFIED);
    ASSERT_EQ(OrvelSwitchDisconnectAll("Switch1", 1), 0);
    ASSERT_EQ(OrvelStartTask(scan), 0);
    ASSERT_EQ(OrvelClearTask(scan), 0);
    EXPECT_EQ(relays(), (std::vector<int32>{Orvel_Val_Open, Orvel_Val_Open}));
}

TEST_F(DeviceServices, SwitchChannelPropertiesAnswerForTheChannelsOfTheTopology) {
    float64 voltage = -1.0;
    int32 usage = 0;
    bool32 sharing = 9;
    EXPECT_EQ(OrvelGetSwitchChanMaxACVoltage(" Switch1/ch0 ", &voltage), 0);
    EXPECT_EQ(voltage, 125.0);
    EXPECT_EQ(OrvelSetSwitchChanUsage("Switch1/com0", Orvel_Val_Endpoint), 0);
    EXPECT_EQ(OrvelGetSwitchChanUsage("switch1/COM0", &usage), 0);
    EXPECT_EQ(usage, Orvel_Val_Endpoint);
    EXPECT_EQ(OrvelSetSwitchChanAnlgBusSharingEnable("Switch1/ch1", 5), 0);
    EXPECT_EQ(OrvelGetSwitchChanAnlgBusSharingEnable("Switch1/ch1", &sharing), 0);
    EXPECT_EQ(sharing, 1);
    // A name that is no switch channel: the channel rows refuse it, and its preset stays.
    EXPECT_EQ(OrvelGetSwitchChanMaxACVoltage("Switch1/com1", &voltage), kUnknownPhysicalChannel);
    EXPECT_EQ(voltage, 0.0);
    EXPECT_EQ(OrvelGetSwitchChanUsage("Dev1", &usage), kUnknownPhysicalChannel);
    EXPECT_EQ(usage, -1);
    EXPECT_EQ(OrvelGetSwitchChanAnlgBusSharingEnable(nullptr, &sharing), kUnknownPhysicalChannel);
    EXPECT_EQ(sharing, 0);
    // A device that is no switch lacks the switch device rows; a name that is no device names none.
    uInt32 relays = 3;
    EXPECT_EQ(OrvelGetSwitchDevNumRelays("Dev1", &relays), kNotASwitch);
    EXPECT_EQ(OrvelGetSwitchDevNumRelays("Dev9", &relays), kUnknownDevice);
}

TEST_F(DeviceServices, FindPathAnswersTheSizeWritesItsStatusAndRefusesAShortBuffer) {
    const std::string expected = "Switch1/ch2->Switch1/com0";
    const int32 needed = int32(expected.size()) + 1;
    int32 pathStatus = -5;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    EXPECT_EQ(OrvelSwitchFindPath("Switch1/ch2", "com0", nullptr, 0, &pathStatus), needed);
    vqsimTapSetCapture(0);
    EXPECT_EQ(pathStatus, Orvel_Val_PathAvailable);
    tTapCallCopy call = tapCall(0);
    ASSERT_EQ(call.records.size(), 8u);
    EXPECT_STREQ(call.records[7].fields.name, "size");

    std::vector<char> path(size_t(needed), 'x');
    EXPECT_EQ(OrvelSwitchFindPath("Switch1/ch2", "com0", path.data(), uInt32(needed), nullptr), 0);
    EXPECT_EQ(text(path), expected);
    std::vector<char> shorter(size_t(needed - 1), 'x');
    pathStatus = -5;
    EXPECT_EQ(OrvelSwitchFindPath("Switch1/ch2", "com0", shorter.data(), uInt32(needed - 1), &pathStatus), -200228);
    EXPECT_EQ(pathStatus, Orvel_Val_PathAvailable);  // written before the copy
    EXPECT_EQ(std::string(shorter.begin(), shorter.end()), std::string(size_t(needed - 1), 'x'));
    EXPECT_EQ(reportInt(99), needed);

    ASSERT_EQ(OrvelSwitchConnect("Switch1/ch1", "com0", 1), 0);
    EXPECT_EQ(OrvelSwitchFindPath("Switch1/ch2", "com0", path.data(), uInt32(needed), &pathStatus), 0);
    EXPECT_EQ(pathStatus, Orvel_Val_PathExistsButNotAvailable);
    // The path status is defined also when the framework is never reached.
    pathStatus = -5;
    EXPECT_EQ(OrvelSwitchFindPath("Switch1/ch99", "com0", path.data(), uInt32(needed), &pathStatus),
              kUnknownPhysicalChannel);
    EXPECT_EQ(pathStatus, 0);
}

TEST_F(DeviceServices, MultiRelayQueriesCountFirstAndLeaveAShortArrayUntouched) {
    ASSERT_EQ(OrvelSwitchCloseRelays("Switch1/kr1, Switch1/kr2", 1), 0);
    ASSERT_EQ(OrvelSwitchOpenRelays("Switch1/kr1", 1), 0);
    ASSERT_EQ(OrvelSwitchCloseRelays("Switch1/kr1", 1), 0);
    const char* const list = "Switch1/kr0, Switch1/kr1, Switch1/kr2";
    uInt32 counts[3] = {7, 7, 7};
    uInt32 read = 0;
    EXPECT_EQ(OrvelSwitchGetMultiRelayCount(list, counts, 2, &read), -200234);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(counts[0], 7u);
    EXPECT_EQ(reportInt<uInt32>(12), 2u);
    EXPECT_EQ(OrvelSwitchGetMultiRelayCount(list, counts, 3, &read), 0);
    EXPECT_EQ(std::vector<uInt32>(counts, counts + 3), (std::vector<uInt32>{0, 2, 1}));
    int32 positions[4] = {0, 0, 0, 42};
    read = 0;
    EXPECT_EQ(OrvelSwitchGetMultiRelayPos(list, nullptr, 0, &read), 3);  // a size query
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(OrvelSwitchGetMultiRelayPos(list, positions, 4, nullptr), 0);
    EXPECT_EQ(std::vector<int32>(positions, positions + 4),
              (std::vector<int32>{Orvel_Val_Open, Orvel_Val_Closed, Orvel_Val_Closed, 42}));
    read = 9;
    EXPECT_EQ(OrvelSwitchGetMultiRelayPos("Switch1/kr8", positions, 4, &read), -200902);
    EXPECT_EQ(read, 9u);  // a framework failure writes nothing

    EXPECT_EQ(OrvelSwitchGetSingleRelayPos("Switch1/kr0", nullptr), -200604);
    expectRaise("cimmediateswitching", 469);
    EXPECT_EQ(OrvelSwitchGetSingleRelayCount("Switch1/kr0", nullptr), -200604);
    expectRaise("cimmediateswitching", 513);
}

// ---- Network devices ----
TEST_F(DeviceServices, ANetworkDeviceIsADeviceFromItsAddUntilItsDelete) {
    const std::string before = sysDevNames();
    char name[64] = "untouched";
    EXPECT_EQ(OrvelAddNetworkDevice("127.0.0.5", "Remote1", 1, 10.0, nullptr, 64), 1025);
    EXPECT_EQ(OrvelAddNetworkDevice("127.0.0.5", "Remote1", 1, 10.0, name, 0), 1025);
    EXPECT_EQ(sysDevNames(), before);  // a size query adds nothing

    EXPECT_EQ(OrvelAddNetworkDevice(" 10.0.0.5 ", " Remote1 ", 2, 10.0, name, sizeof name), 0);
    EXPECT_STREQ(name, "Remote1");
    EXPECT_EQ(sysDevNames(), before + ", Remote1");
    uInt32 interval = 0;
    EXPECT_EQ(OrvelGetExtCalRecommendedInterval("Remote1", &interval), 0);
    EXPECT_EQ(vqsimNetworkDeviceReservation("Remote1"), 1);

    // A name that does not fit: the device stays added.
    char small[4] = "abc";
    EXPECT_EQ(OrvelAddNetworkDevice("127.0.0.6", "", 0, -1.0, small, sizeof small), -200228);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(sysDevNames(), before + ", Remote1, NetDev1");

    ASSERT_EQ(vqsimNetworkDeviceReserveElsewhere("NetDev1"), 0);
    EXPECT_EQ(OrvelReserveNetworkDevice("NetDev1", 0), kNetworkDeviceReserved);
    EXPECT_EQ(OrvelUnreserveNetworkDevice("NetDev1"), kNetworkDeviceReserved);
    EXPECT_EQ(OrvelReserveNetworkDevice("netdev1", -1), 0);  // overridden
    EXPECT_EQ(vqsimNetworkDeviceReservation("NetDev1"), 1);
    EXPECT_EQ(OrvelUnreserveNetworkDevice("NetDev1"), 0);
    EXPECT_EQ(vqsimNetworkDeviceReservation("NetDev1"), 0);

    EXPECT_EQ(OrvelDeleteNetworkDevice("Remote1"), 0);
    EXPECT_EQ(OrvelGetExtCalRecommendedInterval("Remote1", &interval), kUnknownDevice);
    EXPECT_EQ(OrvelDeleteNetworkDevice("Remote1"), -200909);
    EXPECT_EQ(OrvelAddNetworkDevice("127.0.0.7", "Dev1", 0, 1.0, name, sizeof name), -200475);  // a name in use
    EXPECT_EQ(sysDevNames(), before + ", NetDev1");
}

// ---- Power-up states ----
TEST_F(DeviceServices, DigitalPowerUpStatesGoInGroupsUntilTheFirstNullName) {
    ASSERT_EQ(OrvelSetDigitalPowerUpStates("Dev1", "port0/line0:1", Orvel_Val_High, "Dev1/port1/line2", Orvel_Val_Low,
                                           nullptr),
              0);
    int32 a = 0, b = 0, c = 0;
    EXPECT_EQ(OrvelGetDigitalPowerUpStates(" Dev1 ", "port0/line1", &a, "Dev1/port1/line2", &b, "port2/line0", &c,
                                           nullptr),
              0);
    EXPECT_EQ(std::vector<int32>({a, b, c}), (std::vector<int32>{Orvel_Val_High, Orvel_Val_Low, Orvel_Val_Tristate}));

    // A NULL address of the second group: argument 5, and nothing is written.
    a = 11;
    EXPECT_EQ(OrvelGetDigitalPowerUpStates("Dev1", "port0/line1", &a, "port0/line0", nullptr, nullptr), -200230);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(reportInt(101), 5);
    expectRaise("cpowerupstates", 155);
    // A failed framework call writes nothing back either.
    vqsimInjectStatus("MAPIGetSubsetPowerUpStatesDigital", kUnknownDevice);
    EXPECT_EQ(OrvelGetDigitalPowerUpStates("Dev1", "port0/line1", &a, nullptr), kUnknownDevice);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(OrvelGetDigitalPullUpPullDownStates("Dev1", "port0/line1", nullptr, nullptr), -200230);
    EXPECT_EQ(reportInt(101), 3);
    expectRaise("cpowerupstates", 288);

    // The twin with a slot array of its own: one group, then the NULL name.
    const uInt64 slots[] = {uInt64(uintptr_t("port2/line3")), uInt64(uInt32(Orvel_Val_PullUp)), 0};
    EXPECT_EQ(__OrvelSetDigitalPullUpPullDownStatesFromParmInfo("Dev1", "port2/line2", Orvel_Val_PullDown, slots), 0);
    int32 pull2 = 0, pull3 = 0;
    EXPECT_EQ(OrvelGetDigitalPullUpPullDownStates("Dev1", "port2/line2", &pull2, "port2/line3", &pull3, nullptr), 0);
    EXPECT_EQ(pull2, Orvel_Val_PullDown);
    EXPECT_EQ(pull3, Orvel_Val_PullUp);
    EXPECT_EQ(OrvelSetDigitalPowerUpStates("Dev1", "port0/line0", Orvel_Val_PullUp, nullptr), -200915);
    EXPECT_EQ(OrvelSetDigitalPowerUpStates("Dev1", "ai0", Orvel_Val_High, nullptr), -200914);
}

TEST_F(DeviceServices, AnalogPowerUpStatesSortByChannelTypeAndTheOutputTypeFormTakesHighImpedance) {
    ASSERT_EQ(OrvelSetAnalogPowerUpStates("Dev1", "ao0", 2.5, Orvel_Val_ChannelVoltage, "ao1", 0.01,
                                          Orvel_Val_ChannelCurrent, nullptr),
              0);
    float64 v = 0.0, i = 0.0;
    EXPECT_EQ(OrvelGetAnalogPowerUpStates("Dev1", "ao1", &i, Orvel_Val_ChannelCurrent, "ao0", &v,
                                          Orvel_Val_ChannelVoltage, nullptr),
              0);
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(i, 0.01);
    EXPECT_EQ(OrvelSetAnalogPowerUpStates("Dev1", "ao0", 1.0, Orvel_Val_ChannelVoltage, "ao1", 0.0,
                                          Orvel_Val_ChannelHighImpedance, nullptr),
              -201054);
    EXPECT_EQ(reportInt(101), 7);
    EXPECT_EQ(reportInt(24), Orvel_Val_ChannelHighImpedance);
    expectRaise("cpowerupstates", 494);

    const float64 states[] = {0.0, -1.5};
    const int32 types[] = {Orvel_Val_ChannelHighImpedance, Orvel_Val_ChannelVoltage};
    ASSERT_EQ(OrvelSetAnalogPowerUpStatesWithOutputType("Dev1/ao0:1", states, types, 2), 0);
    EXPECT_EQ(OrvelSetAnalogPowerUpStatesWithOutputType("Dev1/ao0:1", states, types, 1), kPowerUpCountMismatch);
    float64 gotStates[2] = {9, 9};
    int32 gotTypes[2] = {9, 9};
    uInt32 size = 2;
    EXPECT_EQ(OrvelGetAnalogPowerUpStatesWithOutputType("Dev1/ao0:1", gotStates, gotTypes, &size), 0);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(std::vector<int32>(gotTypes, gotTypes + 2), std::vector<int32>(types, types + 2));
    EXPECT_EQ(gotStates[1], -1.5);
    size = 1;
    gotTypes[0] = 9;
    EXPECT_EQ(OrvelGetAnalogPowerUpStatesWithOutputType("Dev1/ao0:1", gotStates, gotTypes, &size), -200071);
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(gotTypes[0], 9);
    EXPECT_EQ(reportInt<uInt32>(45), 2u);
    EXPECT_EQ(OrvelGetAnalogPowerUpStatesWithOutputType("Dev1/ao0", nullptr, nullptr, nullptr), -200230);
    EXPECT_EQ(reportInt(101), 4);
    expectRaise("cpowerupstates", 562);
}

TEST_F(DeviceServices, AResetDrivesTheOutputsToThePowerUpStatesThatOutliveTasks) {
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("power-up", &task), 0);
    ASSERT_EQ(OrvelSetDigitalPowerUpStates("Dev1", "port1/line4", Orvel_Val_High, nullptr), 0);
    ASSERT_EQ(OrvelSetAnalogPowerUpStates("Dev1", "ao1", -3.25, Orvel_Val_ChannelVoltage, nullptr), 0);
    ASSERT_EQ(OrvelSetDigitalLogicFamilyPowerUpState("Dev1", Orvel_Val_3point3V), 0);
    ASSERT_EQ(OrvelClearTask(task), 0);
    ASSERT_EQ(OrvelCreateTask("power-up again", &task), 0);
    ASSERT_EQ(OrvelClearTask(task), 0);

    ASSERT_EQ(OrvelResetDevice("Dev1"), 0);
    float64 level = 0.0;
    EXPECT_EQ(vqsimDeviceOutputLevel("Dev1/port1/line4", &level), 0);
    EXPECT_EQ(level, float64(Orvel_Val_High));
    EXPECT_EQ(vqsimDeviceOutputLevel("Dev1/port1/line5", &level), 0);
    EXPECT_EQ(level, float64(Orvel_Val_Tristate));
    EXPECT_EQ(vqsimDeviceOutputLevel("Dev1/ao1", &level), 0);
    EXPECT_EQ(level, -3.25);
    int32 family = 0;
    EXPECT_EQ(OrvelGetDigitalLogicFamilyPowerUpState("Dev1", &family), 0);
    EXPECT_EQ(family, Orvel_Val_3point3V);
    EXPECT_EQ(OrvelGetDigitalLogicFamilyPowerUpState("Dev1", nullptr), -200230);
    expectRaise("cpowerupstates", 829);
}

// ---- Chassis synchronisation ----
TEST_F(DeviceServices, ASearchKeepsItsResultOnItsThreadAndAlwaysClosesItsSession) {
    char ports[128];
    EXPECT_EQ(OrvelGetAutoConfiguredTrelmSyncConnections(ports, sizeof ports), -50352);  // no search yet
    ASSERT_EQ(vqsimTrelmSyncCable("Chassis1/Sync0", "Chassis2/Sync1", 1), 0);
    ASSERT_EQ(OrvelAutoConfigureTrelmSyncConnections("Chassis1, Chassis2", 5.0), 0);
    EXPECT_EQ(vqsimTrelmSyncOpenSessions(), 0);
    const std::string result = "Chassis1/Sync0->Chassis2/Sync1";
    EXPECT_EQ(OrvelGetAutoConfiguredTrelmSyncConnections(nullptr, 0), int32(result.size()) + 1);
    EXPECT_EQ(OrvelGetAutoConfiguredTrelmSyncConnections(ports, sizeof ports), 0);
    EXPECT_EQ(std::string(ports), result);
    EXPECT_EQ(OrvelGetAutoConfiguredTrelmSyncConnections(ports, uInt32(result.size())), 200026);  // cut
    EXPECT_EQ(std::string(ports), result.substr(0, result.size() - 1));

    // Another thread has no result of its own.
    int32 other = 0;
    std::thread([&] {
        other = OrvelGetAutoConfiguredTrelmSyncConnections(ports, sizeof ports);
        tStatus2 detach;  // without DllMain here, as the thread's detach would
        tlsManager().releaseThreadRecords(detach);
    }).join();
    EXPECT_EQ(other, -50352);

    // A failed search closes its session and keeps the thread's result.
    vqsimInjectStatus("doTrelmSyncAutoConfig", -200472);
    EXPECT_EQ(OrvelAutoConfigureTrelmSyncConnections("Chassis1, Chassis2", 5.0), -200472);
    EXPECT_EQ(vqsimTrelmSyncOpenSessions(), 0);
    EXPECT_EQ(OrvelGetAutoConfiguredTrelmSyncConnections(ports, sizeof ports), 0);
    EXPECT_EQ(std::string(ports), result);
    EXPECT_EQ(OrvelAutoConfigureTrelmSyncConnections("Chassis9", 5.0), kUnknownChassis);
    EXPECT_EQ(vqsimTrelmSyncOpenSessions(), 0);
    vqsimInjectStatus("closeTrelmSyncSession", -200471);
    EXPECT_EQ(OrvelAutoConfigureTrelmSyncConnections("Chassis1", 5.0), -200471);  // the close's own failure
}

TEST_F(DeviceServices, DisconnectedPortsAreTheConfiguredOnesWhoseCableIsGone) {
    bool32 disconnected = 7;
    ASSERT_EQ(OrvelAddTrelmSyncConnection("Chassis1/Sync2->Chassis3/Sync0"), 0);
    EXPECT_EQ(vqsimTrelmSyncConfiguredCount(), 1);
    EXPECT_EQ(OrvelAreConfiguredTrelmSyncPortsDisconnected("Chassis1,Chassis3", -1.0, &disconnected), 0);
    EXPECT_EQ(disconnected, 1);
    char ports[64] = "";
    EXPECT_EQ(OrvelGetDisconnectedTrelmSyncPorts(ports, sizeof ports), 0);
    EXPECT_EQ(std::string(ports), "Chassis1/Sync2, Chassis3/Sync0");
    ASSERT_EQ(vqsimTrelmSyncCable("Chassis3/Sync0", "Chassis1/Sync2", 1), 0);
    EXPECT_EQ(OrvelAreConfiguredTrelmSyncPortsDisconnected("Chassis1,Chassis3", 1.0, nullptr), 0);
    EXPECT_EQ(OrvelGetDisconnectedTrelmSyncPorts(nullptr, 0), 0);  // an empty result
    EXPECT_EQ(OrvelGetDisconnectedTrelmSyncPorts(ports, 1), 0);
    EXPECT_STREQ(ports, "");
    EXPECT_EQ(OrvelRemoveTrelmSyncConnection("Chassis1/Sync2->Chassis3/Sync0"), 0);
    EXPECT_EQ(OrvelRemoveTrelmSyncConnection("Chassis1/Sync2->Chassis3/Sync0"), -200918);
    EXPECT_EQ(vqsimTrelmSyncConfiguredCount(), 0);
}

// ---- The output-type table ----
TEST_F(DeviceServices, TheOutputTypeTableTranslatesBothWaysAndNamesTheAcceptedConstants) {
    struct tCase {
        int32 constant;
        int32 outputType;
    };
    const tCase rows[] = {{Orvel_Val_ChannelVoltage, 10322}, {Orvel_Val_ChannelCurrent, 10134},
                          {Orvel_Val_ChannelHighImpedance, 12527}};
    for (const tCase& row : rows) {
        tStatus2 status;
        EXPECT_EQ(mapPowerUpOutputType(row.constant, status), row.outputType);
        EXPECT_EQ(unmapPowerUpOutputType(row.outputType, status), row.constant);
        EXPECT_EQ(status.getCode(), 0);
    }
    tStatus2 refused;
    EXPECT_EQ(mapPowerUpOutputType(3, refused), -1);
    EXPECT_EQ(refused.getCode(), -201054);
    EXPECT_EQ(nVQTEST::sourceOf(refused), "nATTRDEFEnumMapping");
    EXPECT_EQ(nVQTEST::lineOf(refused), 94u);
    int32 given = 0;
    EXPECT_TRUE(nVQTEST::reportItem(refused, 24, given));
    EXPECT_EQ(given, 3);
    const nVQSTATUS100::tStatus2Description* description =
        dynamic_cast<const nVQSTATUS100::tStatus2Description*>(refused.impl->getDescription());
    ASSERT_NE(description, nullptr);
    const auto* names = nVQOBJRT100::classCast<nVQSTATUS100::tIntrinsicTypeReportable<tCaseInsensitiveBasicString>>(
        description->findReportItem(19));
    ASSERT_NE(names, nullptr);
    std::vector<std::wstring> listed;
    for (const tCaseInsensitiveBasicString& n : names->getValues()) listed.emplace_back(n.data(), n.size());
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Orvel_Val_ChannelVoltage", L"Orvel_Val_ChannelCurrent",
                                                 L"Orvel_Val_ChannelHighImpedance"}));

    // A listed constant maps also after an error and raises nothing; an unlisted one then raises nothing either.
    EXPECT_EQ(mapPowerUpOutputType(Orvel_Val_ChannelHighImpedance, refused), 12527);
    EXPECT_EQ(mapPowerUpOutputType(7, refused), -1);
    EXPECT_EQ(refused.getCode(), -201054);
    tStatus2 reverse;
    EXPECT_EQ(unmapPowerUpOutputType(0, reverse), -1);
    EXPECT_EQ(reverse.getCode(), -50150);
    EXPECT_EQ(nVQTEST::lineOf(reverse), 57u);
}
