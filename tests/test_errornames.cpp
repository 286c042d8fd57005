// A refusal of a channel, device or terminal names the one that was wrong in
// the extended error text, so that one bad name in a list can be found, and
// says what would be right: the valid names, the overwrite option of a save,
// the samples a finished acquisition had.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_store.h"
#include "extended_error.h"
#include "task_fixture.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

class ErrorNames : public tTaskTest<> {
protected:
    void SetUp() override {
        tTaskTest<>::SetUp();
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           NULL),
                  0);
    }
};

TEST_F(ErrorNames, TheOffendingNameIsReported) {
    float64 value = 0.0;
    const struct {
        const char* what;
        std::function<int32(TaskHandle)> call;
        int32 code;
        const char* item;
    } cases[] = {
        {"the unknown device in a list of four",
         [](TaskHandle t) {
             return OrvelCreateAIVoltageChan(t, "Dev1/ai2,Dev1/ai3,Dev9/ai3,Dev1/ai4", "", Orvel_Val_Cfg_Default, -5.0,
                                             5.0, Orvel_Val_Volts, NULL);
         },
         -200473, "Value Given: Dev9/ai3"},
        {"an unknown channel of a known device",
         [](TaskHandle t) {
             return OrvelCreateAIVoltageChan(t, "Dev1/xyz", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, NULL);
         },
         -200480, "Value Given: Dev1/xyz"},
        {"a get of a channel not in the task",
         [&](TaskHandle t) { return OrvelGetAIMax(t, "Dev1/ai0,Dev1/ai7", &value); }, -200488,
         "Channel Name: Dev1/ai7"},
        {"a set of a channel not in the task", [](TaskHandle t) { return OrvelSetAIMax(t, "Dev1/ai5", 1.0); }, -200488,
         "Channel Name: Dev1/ai5"},
        {"a device property of an unknown device",
         [&](TaskHandle) { return OrvelGetDevAIMaxSingleChanRate("Dev9", &value); }, -200473, "Device: Dev9"},
        {"a reset of an unknown device", [](TaskHandle) { return OrvelResetDevice("Dev9"); }, -200473, "Device: Dev9"},
        {"a signal exported to an unknown terminal",
         [](TaskHandle t) { return OrvelExportSignal(t, Orvel_Val_StartTrigger, "/Dev1/PFI88"); }, -200474,
         "Value Given: /Dev1/PFI88"},
        {"an unknown trigger terminal",
         [](TaskHandle t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI99", Orvel_Val_Rising); }, -200474,
         "Value Given: /Dev1/PFI99"},
        {"a global channel that no save made", [](TaskHandle t) { return OrvelAddGlobalChansToTask(t, "neverSaved"); },
         -200476, "Saved Item: neverSaved"},
        {"a property of a global channel that no save made",
         [](TaskHandle) {
             char author[32];
             return OrvelGetPersistedChanAuthor("neverSavedEither", author, sizeof author);
         },
         -200476, "Saved Item: neverSavedEither"},
        {"a signal that raises no events",
         [](TaskHandle t) {
             OrvelSignalEventCallbackPtr never = [](TaskHandle, int32, void*) -> int32 { return 0; };
             return OrvelRegisterSignalEvent(t, 99999, 0, never, nullptr);
         },
         -200522,
         "Value Given: 99999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(task_), c.code) << c.what;
        const std::string text = extendedErrorText();
        EXPECT_NE(text.find(c.item), std::string::npos) << c.what << ":\n" << text;
    }
}

// Each refusal below has the items listed, each on a line of its own.
struct tRefusalCase {
    const char* what;
    std::function<int32(TaskHandle)> call;
    int32 code;
    std::vector<std::string> items;
};

void expectRefusals(TaskHandle task, const std::vector<tRefusalCase>& cases) {
    for (const tRefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(task), c.code);
        const std::string text = extendedErrorText();
        for (const std::string& item : c.items) EXPECT_NE(text.find("\n" + item + "\n"), std::string::npos) << item << " in:\n" << text;
    }
}

int32 createVoltage(TaskHandle t, const char* physical) {
    return OrvelCreateAIVoltageChan(t, physical, "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, NULL);
}

// The code of a creation in a task of its own (the fixture's holds analog inputs).
int32 inOwnTask(const std::function<int32(TaskHandle)>& create) {
    TaskHandle own = nullptr;
    if (int32 code = OrvelCreateTask("", &own)) return code;
    const int32 code = create(own);
    OrvelClearTask(own);
    return code;
}

// The code of a configuration of a watchdog task of Dev1's of its own.
int32 inOwnWatchdog(const std::function<int32(TaskHandle)>& configure) {
    TaskHandle dog = nullptr;
    if (int32 code = OrvelCreateWatchdogTimerTaskEx("Dev1", "", &dog, 1.0)) return code;
    const int32 code = configure(dog);
    OrvelClearTask(dog);
    return code;
}

// An unknown device is told from an unknown channel of a known device; each
// lists the names that a creation of its kind takes.
TEST_F(ErrorNames, UnknownDevicesAndChannelsListTheValidNames) {
    float64 value = 0.0;
    expectRefusals(task_, {
        {"an unknown device", [](TaskHandle t) { return createVoltage(t, "Dev3/ai0"); }, -200473,
         {"Value Given: Dev3/ai0", "Device: Dev3", "Valid Names: Dev1, Dev2"}},
        {"an unknown device with the leading slash", [](TaskHandle t) { return createVoltage(t, "/Dev3/ai0"); },
         -200473, {"Device: Dev3"}},
        {"a channel number past the device's", [](TaskHandle t) { return createVoltage(t, "Dev1/ai99"); }, -200480,
         {"Value Given: Dev1/ai99", "Valid Names: Dev1/ai0:15"}},
        {"a misspelt channel", [](TaskHandle t) { return createVoltage(t, "Dev1/ia0"); }, -200480,
         {"Value Given: Dev1/ia0", "Valid Names: Dev1/ai0:15"}},
        {"a name without a device", [](TaskHandle t) { return createVoltage(t, "ai0"); }, -200480,
         {"Value Given: ai0", "Valid Names: Dev1/ai0:15, Dev2/ai0:3"}},
        {"no physical channel at all", [](TaskHandle t) { return createVoltage(t, " , "); }, -200480,
         {"Valid Names: Dev1/ai0:15, Dev2/ai0:3"}},
        {"a switch channel of a device that is no switch",
         [](TaskHandle) { return OrvelSwitchConnect("Dev1/ch0", "Switch1/com0", 1); }, -200473,
         {"Value Given: Dev1/ch0", "Device: Dev1", "Valid Names: Switch1"}},
        {"an output channel past the device's",
         [](TaskHandle) {
             return inOwnTask([](TaskHandle t) {
                 return OrvelCreateAOVoltageChan(t, "Dev1/ao7", "", -1.0, 1.0, Orvel_Val_Volts, NULL);
             });
         },
         -200480, {"Valid Names: Dev1/ao0:1"}},
        {"a digital line past the port's",
         [](TaskHandle) {
             return inOwnTask([](TaskHandle t) { return OrvelCreateDIChan(t, "Dev1/port0/line40", "", Orvel_Val_ChanPerLine); });
         },
         -200480,
         {"Valid Names: Dev1/port0:2, Dev1/port0/line0:7, Dev1/port1/line0:7, Dev1/port2/line0:7"}},
        {"a counter past the device's",
         [](TaskHandle) {
             return inOwnTask([](TaskHandle t) {
                 return OrvelCreateCICountEdgesChan(t, "Dev1/ctr9", "", Orvel_Val_Rising, 0, Orvel_Val_CountUp);
             });
         },
         -200480, {"Valid Names: Dev1/ctr0:3"}},
        {"a device property of an unknown device",
         [&](TaskHandle) { return OrvelGetDevAIMaxSingleChanRate("Dev9", &value); }, -200473,
         {"Device: Dev9", "Valid Names: Dev1, Dev2, Switch1"}},
        {"a get of a channel not in the task",
         [&](TaskHandle t) { return OrvelGetAIMax(t, "Dev1/ai0,Dev1/ai7", &value); }, -200488,
         {"Channel Name: Dev1/ai7", "Valid Names: Dev1/ai0, Dev1/ai1"}},
    });
}

// Outside a creation too, a terminal or physical channel that names nothing
// lists the names of its kind that its device has (every device's when its
// device part names none).
TEST_F(ErrorNames, UnknownTerminalsAndChannelsOutsideACreationListTheValidNames) {
    const std::string dev1Terminals = "/Dev1/PFI0:15, /Dev1/20MHzTimebase, /Dev1/100kHzTimebase";
    const std::string dev1Lines = "Dev1/port0:2, Dev1/port0/line0:7, Dev1/port1/line0:7, Dev1/port2/line0:7";
    int32 value = 0;
    uInt32 id = 0;
    expectRefusals(task_, {
        {"a digital trigger's source", [](TaskHandle t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI99", Orvel_Val_Rising); },
         -200474, {"Value Given: /Dev1/PFI99", "Valid Names: " + dev1Terminals}},
        {"an analog trigger's source",
         [](TaskHandle t) { return OrvelCfgAnlgEdgeStartTrig(t, "Dev1/ai99", Orvel_Val_RisingSlope, 0.0); }, -200474,
         {"Value Given: Dev1/ai99", "Valid Names: Dev1/ai0:15, " + dev1Terminals}},
        {"a line of change detection",
         [](TaskHandle t) {
             return OrvelCfgChangeDetectionTiming(t, "Dev1/port0/line9", "", Orvel_Val_ContSamps, 1000);
         },
         -200480,
         {"Value Given: Dev1/port0/line9",
          "Valid Names: Dev1/port0:2, Dev1/port0/line0:7, Dev1/port1/line0:7, Dev1/port2/line0:7"}},
        {"an exported signal's terminal",
         [](TaskHandle t) { return OrvelExportSignal(t, Orvel_Val_StartTrigger, "/Dev1/PFI88"); }, -200474,
         {"Value Given: /Dev1/PFI88", "Valid Names: " + dev1Terminals}},
        {"a route's destination", [](TaskHandle) { return OrvelConnectTerms("/Dev1/PFI0", "/Dev1/PFI40", 0); },
         -200474, {"Value Given: /Dev1/PFI40", "Valid Names: " + dev1Terminals}},
        {"a terminal of a device without terminals", [](TaskHandle) { return OrvelTristateOutputTerm("/Dev2/PFI0"); },
         -200474, {"Value Given: /Dev2/PFI0", "Valid Names: (none)"}},
        {"a channel's new physical channel",
         [](TaskHandle t) { return OrvelSetPhysicalChanName(t, "Dev1/ai0", "Dev1/ai77"); }, -200480,
         {"Value Given: Dev1/ai77", "Valid Names: Dev1/ai0:15"}},
        {"a TEDS input", [](TaskHandle) { return OrvelConfigureTEDS("Dev2/ai9", "teds.bin"); }, -200480,
         {"Value Given: Dev2/ai9", "Valid Names: Dev2/ai0:3"}},
        {"a physical channel's capability",
         [&](TaskHandle) { return OrvelGetPhysicalChanAITermCfgs("Dev2/ai7", &value); }, -200480,
         {"Value Given: Dev2/ai7", "Valid Names: Dev2/ai0:3"}},
        {"a physical channel of a device with more kinds than the report holds",
         [&](TaskHandle) { return OrvelGetPhysicalChanAITermCfgs("Dev1/ai77", &value); }, -200480,
         {"Valid Names: Dev1/ai0:15, Dev1/ao0:1, Dev1/port0:2, Dev1/port0/line0:7, Dev1/port1/line0:7, "
          "Dev1/port2/line0:7, Dev1/ctr0:3 and 1 more"}},
        {"a physical channel's TEDS property",
         [&](TaskHandle) { return OrvelGetPhysicalChanTEDSMfgID("Dev2/ao0", &id); }, -200480,
         {"Value Given: Dev2/ao0", "Valid Names: Dev2/ai0:3"}},
        {"a switch connection's channel",
         [](TaskHandle) { return OrvelSwitchConnect("Switch1/ch9", "Switch1/com0", 1); }, -200480,
         {"Value Given: Switch1/ch9", "Valid Names: Switch1/ch0:7, Switch1/com0"}},
        {"a switch channel's property", [&](TaskHandle) { return OrvelGetSwitchChanUsage("Switch1/ch42", &value); },
         -200480, {"Value Given: Switch1/ch42", "Valid Names: Switch1/ch0:7, Switch1/com0"}},
        {"a scan list's channel",
         [](TaskHandle) {
             TaskHandle scan = nullptr;
             const int32 code = OrvelSwitchCreateScanList("Switch1/ch0->com0; Switch1/ch9->com0", &scan);
             if (scan) OrvelClearTask(scan);
             return code;
         },
         -200480, {"Value Given: Switch1/ch9", "Valid Names: Switch1/ch0:7, Switch1/com0"}},
        {"a line of a per-line property",
         [&](TaskHandle t) { return OrvelGetWatchdogDOExpirState(t, "Dev1/port0/line0,Dev1/port0/line9", &value); },
         -200480, {"Value Given: Dev1/port0/line9", "Valid Names: " + dev1Lines}},
        {"a watchdog's line",
         [](TaskHandle) {
             TaskHandle dog = nullptr;
             const int32 code = OrvelCreateWatchdogTimerTask("Dev1", "", &dog, 1.0, "Dev1/port3/line0", Orvel_Val_High,
                                                             nullptr);
             if (dog) OrvelClearTask(dog);
             return code;
         },
         -200480, {"Value Given: Dev1/port3/line0", "Valid Names: " + dev1Lines}},
        {"a watchdog's channel on another device than the watchdog's",
         [](TaskHandle) {
             const int32 states[] = {Orvel_Val_Low};
             return inOwnWatchdog([&](TaskHandle dog) { return OrvelCfgWatchdogDOExpirStates(dog, "Dev2/ai0", states, 1); });
         },
         -200480, {"Value Given: Dev2/ai0", "Valid Names: " + dev1Lines}},
        {"a watchdog's counter",
         [](TaskHandle) {
             const int32 states[] = {Orvel_Val_Low};
             return inOwnWatchdog([&](TaskHandle dog) { return OrvelCfgWatchdogCOExpirStates(dog, "Dev1/ctr7", states, 1); });
         },
         -200480, {"Value Given: Dev1/ctr7", "Valid Names: Dev1/ctr0:3"}},
        {"a saved task's physical channel",
         [](TaskHandle) {
             const std::string saved =
                 "[Task]\nName=elsewhere\nChan0=MAPICreateAIVoltageChan\nChan0.Name=v\nChan0.PhysicalChans=Dev1/ai99\n"
                 "Chan0.Arg.terminalConfig=-1\nChan0.Arg.minVal=-1\nChan0.Arg.maxVal=1\nChan0.Arg.units=" +
                 std::to_string(Orvel_Val_Volts) + "\nChan0.Arg.customScaleName=\n";
             TaskHandle made = nullptr;
             const int32 code = OrvelInternalCreateTaskFromString(saved.c_str(), 0, "", &made);
             if (made) OrvelClearTask(made);
             return code;
         },
         -200480, {"Value Given: Dev1/ai99", "Valid Names: Dev1/ai0:15"}},
    });
}

// Short names are listed up to a number, and counted beyond it.
TEST_F(ErrorNames, ManyShortValidNamesAreListedUpToANumber) {
    TaskHandle many = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &many), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(many, "Dev1/ai0:15", "c", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       NULL),
              0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(many, "Dev2/ai0:3", "d", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       NULL),
              0);
    float64 value = 0.0;
    EXPECT_EQ(OrvelGetAIMax(many, "nothing", &value), -200488);
    const std::string text = extendedErrorText();
    OrvelClearTask(many);
    EXPECT_NE(text.find("\nValid Names: c0, c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14, c15 and 4 more\n"),
              std::string::npos)
        << text;
}

// A long list names its first entries, as many as the report's room holds,
// and counts the others.
TEST_F(ErrorNames, ALongListOfValidNamesIsCut) {
    TaskHandle many = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &many), 0);
    ASSERT_EQ(createVoltage(many, "Dev1/ai0:15"), 0);
    float64 value = 0.0;
    EXPECT_EQ(OrvelGetAIMax(many, "nothing", &value), -200488);
    const std::string text = extendedErrorText();
    OrvelClearTask(many);
    const size_t at = text.find("\nValid Names: Dev1/ai0, Dev1/ai1, ");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string names = text.substr(at + 14, text.find('\n', at + 1) - at - 14);
    size_t listed = 1, more = 0;
    for (size_t comma = names.find(", "); comma != std::string::npos; comma = names.find(", ", comma + 1)) ++listed;
    ASSERT_EQ(sscanf(names.c_str() + names.rfind(" and ") + 5, "%zu more", &more), 1) << names;
    EXPECT_EQ(listed + more, 16u) << names;
    EXPECT_LT(listed, 16u) << names;
    EXPECT_LT(names.size(), 128u) << names;
}

// A save over a saved task's name names that name (not the task's) and the
// option that replaces it.
TEST_F(ErrorNames, ASaveOverAnExistingNameNamesItAndTheOverwriteOption) {
    tTestConfigStore store;
    TaskHandle scope = nullptr;
    ASSERT_EQ(OrvelCreateTask("scopeRun", &scope), 0);
    ASSERT_EQ(createVoltage(scope, "Dev1/ai0"), 0);
    ASSERT_EQ(OrvelSaveTask(scope, "myScope", "", 0), 0);
    expectRefusals(scope, {
        {"a second save", [](TaskHandle t) { return OrvelSaveTask(t, "myScope", "", 0); }, -200475,
         {"Name in Use: myScope (a save with Orvel_Val_Save_Overwrite in its options replaces it)",
          "Task Name: scopeRun"}},
    });
    EXPECT_EQ(OrvelSaveTask(scope, "myScope", "", Orvel_Val_Save_Overwrite), 0);
    OrvelClearTask(scope);
}

// A read past the end of a finished finite acquisition says how many samples
// it asked for and how many there were.
TEST_F(ErrorNames, AReadPastAFinishedAcquisitionReportsAskedAndAvailableSamples) {
    TaskHandle finite = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &finite), 0);
    ASSERT_EQ(createVoltage(finite, "Dev1/ai0"), 0);
    ASSERT_EQ(OrvelCfgSampClkTiming(finite, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10), 0);
    ASSERT_EQ(vqsimTaskManualClock(finite, 1), 0);
    ASSERT_EQ(OrvelStartTask(finite), 0);
    ASSERT_EQ(vqsimTaskStepClock(finite, 1.0), 0);
    float64 data[100];
    int32 read = 0;
    expectRefusals(finite, {
        {"more than there were", [&](TaskHandle t) { return OrvelReadAnalogF64(t, 100, 0.0, Orvel_Val_GroupByChannel, data, 100, &read, NULL); },
         -200497, {"Samples Requested: 100", "Samples Available: 10"}},
        {"after the last", [&](TaskHandle t) { return OrvelReadAnalogF64(t, 5, 0.0, Orvel_Val_GroupByChannel, data, 100, &read, NULL); },
         -200497, {"Samples Requested: 5", "Samples Available: 0"}},
    });
    OrvelClearTask(finite);
}

// Warnings are not recorded as the last failure: after a cut error text the
// extended text still describes the failure before it.
TEST_F(ErrorNames, AWarningLeavesTheLastFailuresText) {
    ASSERT_EQ(createVoltage(task_, "Dev3/ai0"), -200473);
    const std::string before = extendedErrorText();
    char small[4];
    EXPECT_EQ(OrvelGetErrorString(-200473, small, sizeof small), OrvelWarningStringTruncated);
    EXPECT_EQ(extendedErrorText(), before);
    EXPECT_NE(before.find("Device: Dev3"), std::string::npos) << before;
}

}  // namespace
