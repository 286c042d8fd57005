// vqsimReset puts each part of the simulation back as a new process has it:
// for each part, a change that a later test would see, and what it reads
// before the change, after it and after the reset.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "case_names.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

// A task with a voltage channel, left for the reset to clear.
TaskHandle leftTask() {
    TaskHandle task = nullptr;
    OrvelCreateTask("", &task);
    OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts, nullptr);
    return task;
}

std::string number(long long n) { return std::to_string(n); }

// The code of creating and clearing a task, and the name it got.
std::string createdTask() {
    TaskHandle task = nullptr;
    const int32 code = OrvelCreateTask("", &task);
    char name[64] = "";
    OrvelGetTaskName(task, name, sizeof name);
    OrvelClearTask(task);
    return number(code) + " " + name;
}

std::string calibrationCounts() {
    vqsimCalDevice d{};
    vqsimCalDeviceGet("Dev1", &d);
    return number(d.selfCalibrations) + " " + number(d.selfCalSeconds) + " " + number(vqsimCalOpenSessions()) + " " +
           number(vqsimCalCallCount());
}

int32 quietDone(TaskHandle, int32, void*) { return 0; }

struct tPart {
    const char* name;
    void (*change)();
    std::string (*read)();
};

const tPart kParts[] = {
    {"live tasks and their events",
     [] { OrvelRegisterDoneEvent(leftTask(), 0, quietDone, nullptr); },
     [] { return number(vqsimLiveTaskCount()) + " " + number(vqsimEventRegistrationCount()); }},
    {"automatic task names", [] { leftTask(), leftTask(); }, createdTask},
    {"injected statuses", [] { vqsimInjectStatus("MAPICreateTask", -200088); }, createdTask},
    {"allocation failures", [] { vqsimFailAllocationsFrom(1); }, createdTask},
    {"the journal",
     [] {
         vqsimJournalEnable(1);
         createdTask();
     },
     [] {
         createdTask();
         return number(vqsimJournalCount());
     }},
    {"capture",
     [] {
         vqsimTapSetCapture(1);
         createdTask();
     },
     [] {
         createdTask();
         return number(vqsimTapCallCount());
     }},
    {"calibration, its sessions and its clock",
     [] {
         vqsimCalClock(1, VQSIM_CAL_FIRST_SELF_CAL + 3600);
         OrvelSelfCal("Dev1");
         CalHandle session = 0;
         OrvelInitExtCal("Dev1", "", &session);
     },
     calibrationCounts},
    {"capabilities", [] { vqsimCapabilityFail("Dev1", 0x2990, -200473); },
     [] {
         float64 ranges[16];
         return number(OrvelGetDevAIVoltageRngs("Dev1", ranges, 16));
     }},
    {"device properties", [] { OrvelSetDevJolentLegacyCompatibility("Dev1", 1); },
     [] {
         bool32 value = 7;
         OrvelGetDevJolentLegacyCompatibility("Dev1", &value);
         return number(value);
     }},
    {"device reset counts", [] { OrvelResetDevice("Dev1"); },
     [] { return number(vqsimDeviceOperationCount("Dev1", 0)); }},
    {"routes", [] { OrvelConnectTerms("/Dev1/PFI0", "/Dev1/PFI1", 0); },
     [] { return number(vqsimRouteCount()); }},
    {"switch relays and settings",
     [] {
         OrvelSwitchConnect("Switch1/ch0", "Switch1/com0", 1);
         OrvelSetSwitchDevSettlingTime("Switch1", 0.25);
     },
     [] {
         int32 position = -1;
         uInt32 closes = 0;
         float64 settling = -1.0;
         OrvelSwitchGetSingleRelayPos("Switch1/kr0", &position);
         OrvelSwitchGetSingleRelayCount("Switch1/kr0", &closes);
         OrvelGetSwitchDevSettlingTime("Switch1", &settling);
         return number(position) + " " + number(closes) + " " + std::to_string(settling);
     }},
    {"chassis synchronisation", [] { OrvelAddTrelmSyncConnection("Chassis1/Sync2->Chassis3/Sync0"); },
     [] { return number(vqsimTrelmSyncConfiguredCount()); }},
    {"network devices",
     [] {
         char added[64];
         OrvelAddNetworkDevice("10.0.0.9", "LeftRemote", 0, 1.0, added, sizeof added);
     },
     [] {
         char names[512] = "";
         OrvelGetSysDevNames(names, sizeof names);
         return std::string(names);
     }},
    {"custom scales", [] { OrvelCreateLinScale("left scale", 2.0, 0.0, Orvel_Val_Volts, "g"); },
     [] { return number(vqsimScaleCount()); }},
    {"the configuration store's directory",
     [] {
         char temp[MAX_PATH];
         GetTempPathA(MAX_PATH, temp);
         vqsimConfigStoreSetDirectory((std::string(temp) + "vqcfg-left").c_str());
     },
     [] {
         char path[MAX_PATH] = "";
         vqsimConfigStorePath(path, sizeof path);
         return std::string(path);
     }},
};

class SimulationReset : public ::testing::TestWithParam<tPart> {};

TEST_P(SimulationReset, PutsThePartBackAsANewProcessHasIt) {
    const tPart& part = GetParam();
    const std::string fresh = part.read();
    part.change();
    EXPECT_NE(part.read(), fresh) << "the change shows";
    vqsimReset();
    // Again, read only after the reset (a read may use up what it reads, an injection).
    part.change();
    vqsimReset();
    EXPECT_EQ(part.read(), fresh);
}

INSTANTIATE_TEST_SUITE_P(Parts, SimulationReset, ::testing::ValuesIn(kParts), caseName<tPart>);

}  // namespace
