// What the simulated devices report of themselves through the device
// properties: each device its own identity and lists, and lists that hold
// exactly what the device accepts (the physical channels a creator takes, the
// terminals a trigger takes, the sample modes a timing takes). A name that
// names no device is refused with the framework's own code, also by the
// capability getters, which answer a capability the device lacks with an
// empty success.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "extended_error.h"
#include "vqcbind.h"
#include "vqcbind_properties_tests.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

typedef int32 (*tTextGet)(const char*, char*, uInt32);
typedef int32 (*tI32ArrayGet)(const char*, int32*, uInt32);

std::string text(tTextGet get, const char* device) {
    std::vector<char> buffer(4096, 'x');
    const int32 code = get(device, buffer.data(), uInt32(buffer.size()));
    return code == 0 ? std::string(buffer.data()) : "code " + std::to_string(code);
}

// The entries of a ", "-joined list.
std::vector<std::string> entries(const std::string& list) {
    std::vector<std::string> out;
    for (size_t begin = 0; !list.empty();) {
        const size_t comma = list.find(", ", begin);
        out.push_back(list.substr(begin, comma - begin));
        if (comma == std::string::npos) break;
        begin = comma + 2;
    }
    return out;
}

std::vector<int32> elements(tI32ArrayGet get, const char* device) {
    const int32 n = get(device, nullptr, 0);
    std::vector<int32> out(n > 0 ? size_t(n) : 0);
    if (n > 0) {
        EXPECT_EQ(get(device, out.data(), uInt32(n)), 0);
    }
    return out;
}

// Each device answers its own facts.
TEST(DeviceFacts, EachDeviceReportsItsOwnIdentityPlacementAndLists) {
    struct tTextCase {
        const char* what;
        tTextGet get;
        const char* device;
        const char* expected;
    } const texts[] = {
        {"product type", OrvelGetDevProductType, "Dev1", "SIM-MIO-16"},
        {"product type", OrvelGetDevProductType, "Dev2", "SIM-DSA-4"},
        {"AI channels", OrvelGetDevAIPhysicalChans, "Dev2", "Dev2/ai0, Dev2/ai1, Dev2/ai2, Dev2/ai3"},
        {"AO channels", OrvelGetDevAOPhysicalChans, "Dev1", "Dev1/ao0, Dev1/ao1"},
        {"AO channels", OrvelGetDevAOPhysicalChans, "Dev2", ""},
        {"DI ports", OrvelGetDevDIPorts, "Dev2", ""},
        {"CO channels", OrvelGetDevCOPhysicalChans, "Dev1", "Dev1/ctr0, Dev1/ctr1, Dev1/ctr2, Dev1/ctr3"},
        {"CI channels", OrvelGetDevCIPhysicalChans, "Dev2", ""},
        {"terminals", OrvelGetDevTerminals, "Dev2", ""},
        {"accessories", OrvelGetDevAccessoryProductTypes, "Dev2", ""},
    };
    for (const tTextCase& c : texts) EXPECT_EQ(text(c.get, c.device), c.expected) << c.what << " of " << c.device;

    struct tNumberCase {
        const char* what;
        int32 (*get)(const char*, uInt32*);
        const char* device;
        uInt32 expected;
    } const numbers[] = {
        {"simulated", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevIsSimulated), "Dev2", 1},
        {"category", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevProductCategory), "Dev1",
         Orvel_Val_MultifunctionDAQ},
        {"category", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevProductCategory), "Dev2",
         Orvel_Val_DynamicSignalAcquisition},
        {"bus", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevBusType), "Dev1", Orvel_Val_PCI},
        {"bus", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevBusType), "Dev2", Orvel_Val_PXI},
        {"PXI chassis", OrvelGetDevPXIChassisNum, "Dev2", 1},
        {"PXI slot", OrvelGetDevPXISlotNum, "Dev2", 2},
        {"PCI bus", OrvelGetDevPCIBusNum, "Dev1", 3},
        {"serial number", OrvelGetDevSerialNum, "Dev2", 0x12345679},
        {"hardware TEDS", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevTEDSHWTEDSSupported), "Dev1", 0},
        {"hardware TEDS", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevTEDSHWTEDSSupported), "Dev2", 1},
    };
    for (const tNumberCase& c : numbers) {
        uInt32 v = 77;
        EXPECT_EQ(c.get(c.device, &v), 0) << c.what << " of " << c.device;
        EXPECT_EQ(v, c.expected) << c.what << " of " << c.device;
    }

    // Capabilities: a device without analog outputs or counters lacks them.
    int32 modes[4] = {9, 9, 9, 9};
    EXPECT_EQ(OrvelGetDevAOSampModes("Dev2", nullptr, 0), 0);
    EXPECT_EQ(OrvelGetDevAOSampModes("Dev2", modes, 4), 0);
    EXPECT_EQ(modes[0], 9);
    EXPECT_EQ(elements(OrvelGetDevCOSampModes, "Dev1"), (std::vector<int32>{Orvel_Val_FiniteSamps, Orvel_Val_ContSamps}));
    float64 rate = 7.0;
    EXPECT_EQ(OrvelGetDevAOMaxRate("Dev2", &rate), -200452);
    EXPECT_EQ(rate, 0.0);
    bool32 timeTriggers = 7;
    EXPECT_EQ(OrvelGetDevTimeTrigSupported("Dev1", &timeTriggers), 0);
    EXPECT_EQ(timeTriggers, 1u);
}

// Every physical channel and terminal a device lists is accepted, and the
// next one past each list is refused.
TEST(DeviceFacts, WhatADeviceListsIsWhatItAccepts) {
    struct tCase {
        const char* device;
        tTextGet list;
        const char* beyond;  // the next name, which the device does not have
        int32 (*use)(TaskHandle, const char*);
    } const cases[] = {
        {"Dev1", OrvelGetDevAIPhysicalChans, "Dev1/ai16",
         [](TaskHandle t, const char* name) {
             // The built-in sensor is listed with the inputs and made by its own creator.
             if (std::string(name) == "Dev1/_internalTemp")
                 return OrvelCreateAIDeviceTempChan(t, name, "", Orvel_Val_DegC);
             return OrvelCreateAIVoltageChan(t, name, "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, nullptr);
         }},
        {"Dev2", OrvelGetDevAIPhysicalChans, "Dev2/ai4",
         [](TaskHandle t, const char* name) {
             return OrvelCreateAIVoltageChan(t, name, "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, nullptr);
         }},
        {"Dev1", OrvelGetDevAOPhysicalChans, "Dev1/ao2",
         [](TaskHandle t, const char* name) {
             return OrvelCreateAOVoltageChan(t, name, "", -1.0, 1.0, Orvel_Val_Volts, nullptr);
         }},
        {"Dev1", OrvelGetDevDOLines, "Dev1/port3/line0",
         [](TaskHandle t, const char* name) { return OrvelCreateDOChan(t, name, "", Orvel_Val_ChanPerLine); }},
        {"Dev1", OrvelGetDevCIPhysicalChans, "Dev1/ctr4",
         [](TaskHandle t, const char* name) {
             return OrvelCreateCICountEdgesChan(t, name, "", Orvel_Val_Rising, 0, Orvel_Val_CountUp);
         }},
        {"Dev1", OrvelGetDevTerminals, "/Dev1/PFI16",
         [](TaskHandle t, const char* name) {
             int32 code = OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1.0, 1.0,
                                                   Orvel_Val_Volts, nullptr);
             return code ? code : OrvelCfgDigEdgeStartTrig(t, name, Orvel_Val_Rising);
         }},
    };
    for (const tCase& c : cases) {
        const std::vector<std::string> names = entries(text(c.list, c.device));
        ASSERT_GT(names.size(), 1u) << c.beyond;
        for (const std::string& name : names) {
            TaskHandle t = nullptr;
            ASSERT_EQ(OrvelCreateTask("", &t), 0);
            EXPECT_EQ(c.use(t, name.c_str()), 0) << name;
            OrvelClearTask(t);
        }
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        EXPECT_LT(c.use(t, c.beyond), 0) << c.beyond;
        OrvelClearTask(t);
    }
    // The sample modes an analog-input device lists are the ones its timing takes.
    for (int32 mode : elements(OrvelGetDevAISampModes, "Dev2")) {
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(t, "Dev2/ai0", "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, nullptr), 0);
        EXPECT_EQ(OrvelCfgSampClkTiming(t, "", 1000.0, Orvel_Val_Rising, mode, 100), 0) << mode;
        OrvelClearTask(t);
    }
}

// A switch module is a device of the system: listed, its identity and place
// readable, and refused only for what it lacks (inputs, outputs, counters,
// calibration), as Dev2 is for its outputs.
TEST(DeviceFacts, TheSwitchIsADeviceThatLacksTheMeasurementSubsystems) {
    EXPECT_EQ(text([](const char*, char* b, uInt32 n) { return OrvelGetSysDevNames(b, n); }, ""),
              "Dev1, Dev2, Switch1");
    EXPECT_EQ(text(OrvelGetDevProductType, "Switch1"), "SIM-SWITCH-8");
    EXPECT_EQ(text(OrvelGetDevProductType, " switch1 "), "SIM-SWITCH-8");
    struct tNumberCase {
        const char* what;
        int32 (*get)(const char*, uInt32*);
        uInt32 expected;
    } const numbers[] = {
        {"serial number", OrvelGetDevSerialNum, 0x1234567A},
        {"category", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevProductCategory),
         Orvel_Val_SwitchModule},
        {"bus", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevBusType), Orvel_Val_PXI},
        {"PXI chassis", OrvelGetDevPXIChassisNum, 1},
        {"PXI slot", OrvelGetDevPXISlotNum, 3},
        {"simulated", reinterpret_cast<int32 (*)(const char*, uInt32*)>(OrvelGetDevIsSimulated), 1},
    };
    for (const tNumberCase& c : numbers) {
        uInt32 v = 77;
        EXPECT_EQ(c.get("Switch1", &v), 0) << c.what;
        EXPECT_EQ(v, c.expected) << c.what;
    }
    for (tTextGet list : {OrvelGetDevAIPhysicalChans, OrvelGetDevAOPhysicalChans, OrvelGetDevDILines,
                          OrvelGetDevCIPhysicalChans, OrvelGetDevTerminals})
        EXPECT_EQ(text(list, "Switch1"), "");
    float64 rate = 7.0;
    EXPECT_EQ(OrvelGetDevAIMaxSingleChanRate("Switch1", &rate), kVQFrameErrorAttributeMissing);
    EXPECT_EQ(OrvelGetDevAISampModes("Switch1", nullptr, 0), 0);  // an array capability it lacks is empty
    bool32 supported = 7;
    EXPECT_EQ(OrvelGetDevAnlgTrigSupported("Switch1", &supported), 0);
    EXPECT_EQ(supported, 0u);
    EXPECT_EQ(OrvelSelfCal("Switch1"), kVQFrameErrorCalibrationNotSupported);
    EXPECT_EQ(OrvelSelfCal("Dev1"), 0);
    // Its switch operations stay its own; a measurement device is no switch.
    EXPECT_EQ(OrvelSwitchDisconnectAll("Switch1", 1), 0);
    EXPECT_EQ(OrvelSwitchDisconnectAll("Dev1", 1), kVQFrameErrorNotASwitch);
    TaskHandle t = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &t), 0);
    EXPECT_LT(OrvelCreateAIVoltageChan(t, "Switch1/ch0", "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    OrvelClearTask(t);
}

// What a device's trigger and sampling capabilities say is what its tasks
// take: a kind of trigger the device lacks reads 0 and is refused (at its
// configuration, and at the start of a task that gained a channel of that
// device since); simultaneous sampling gives every channel the multi-channel
// rate, a multiplexed device shares it between the channels of a task.
TEST(DeviceFacts, TriggersAndRatesAreWhatTheCapabilitiesSay) {
    const OrvelAbsoluteTime when = {0, 3786825600ll};
    for (const char* device : {"Dev1", "Dev2"}) {
        SCOPED_TRACE(device);
        bool32 timeTriggers = 7, simultaneous = 7;
        ASSERT_EQ(OrvelGetDevTimeTrigSupported(device, &timeTriggers), 0);
        ASSERT_EQ(OrvelGetDevAISimultaneousSamplingSupported(device, &simultaneous), 0);
        EXPECT_EQ(simultaneous, std::string(device) == "Dev2" ? 1u : 0u);
        const std::string physical = std::string(device) + "/ai0";
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(t, physical.c_str(), "", Orvel_Val_Cfg_Default, -1.0, 1.0,
                                           Orvel_Val_Volts, nullptr),
                  0);
        const int32 code = OrvelCfgTimeStartTrig(t, when, Orvel_Val_HostTime);
        EXPECT_EQ(code, timeTriggers ? 0 : kVQFrameErrorTriggerNotSupported);
        if (!timeTriggers) {
            const std::string info = extendedErrorText();
            EXPECT_NE(info.find(std::string("Device: ") + device + "\n"), std::string::npos) << info;
            EXPECT_EQ(OrvelStartTask(t), 0);  // the refused trigger was not kept
        }
        OrvelClearTask(t);

        // The highest rate of a task of every input of the device.
        float64 multi = 0.0;
        ASSERT_EQ(OrvelGetDevAIMaxMultiChanRate(device, &multi), 0);
        int32 inputs = 0;  // the ai<n> among the device's analog inputs
        for (const std::string& name : entries(text(OrvelGetDevAIPhysicalChans, device)))
            inputs += name.find("/ai") != std::string::npos ? 1 : 0;
        const float64 perChannel = simultaneous ? multi : multi / inputs;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        const std::string all = std::string(device) + "/ai0:" + std::to_string(inputs - 1);
        ASSERT_EQ(OrvelCreateAIVoltageChan(t, all.c_str(), "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        EXPECT_EQ(OrvelCfgSampClkTiming(t, "", perChannel, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
        EXPECT_EQ(OrvelCfgSampClkTiming(t, "", perChannel * 1.01, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000),
                  kVQFrameErrorRateAboveMaximum);
        OrvelClearTask(t);
    }
    // A time trigger configured on Dev1, then a channel of Dev2 added: the start refuses it.
    TaskHandle t = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &t), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(t, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, nullptr),
              0);
    ASSERT_EQ(OrvelCfgTimeStartTrig(t, when, Orvel_Val_HostTime), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(t, "Dev2/ai0", "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, nullptr),
              0);
    EXPECT_EQ(OrvelStartTask(t), kVQFrameErrorTriggerNotSupported);
    EXPECT_EQ(OrvelDisableStartTrig(t), 0);
    EXPECT_EQ(OrvelStartTask(t), 0);
    OrvelClearTask(t);
}

// A name that names no device: the framework's own code from every kind of
// device getter, never the empty success of a capability the device lacks.
TEST(DeviceFacts, AnUnknownDeviceIsRefusedAlsoByTheCapabilityGetters) {
    const int32 unknown = kVQFrameErrorUnknownDevice;
    for (const char* name : {"NoSuchDevice", "Dev9", ""}) {
        SCOPED_TRACE(name);
        float64 ranges[2] = {9, 9};
        EXPECT_EQ(OrvelGetDevAIVoltageRngs(name, nullptr, 0), unknown);  // a size query
        EXPECT_EQ(OrvelGetDevAIVoltageRngs(name, ranges, 2), unknown);
        EXPECT_EQ(ranges[0], 9.0);
        int32 modes[2] = {9, 9};
        EXPECT_EQ(OrvelGetDevCOSampModes(name, nullptr, 0), unknown);
        EXPECT_EQ(OrvelGetDevCOSampModes(name, modes, 2), unknown);
        EXPECT_EQ(modes[0], 9);
        bool32 supported = 7;
        EXPECT_EQ(OrvelGetDevAnlgTrigSupported(name, &supported), unknown);
        EXPECT_EQ(supported, 0u);
        EXPECT_EQ(OrvelGetDevTerminals(name, nullptr, 0), unknown);
    }
}

// Every device property of every device (the built-in ones, and a network
// device once added) read through its export against the device facts: what
// the facts say of it, or the row's default where they say nothing; a
// capability a device lacks is missing (an empty array for an array).
TEST(DeviceFacts, EveryDevicePropertyOfEveryDeviceIsWhatTheFactsSay) {
    vqsimCapabilitiesReset();  // no value held by test control
    char added[64] = "";
    ASSERT_EQ(OrvelAddNetworkDevice("10.0.0.7", "NetDev", 0, 10.0, added, sizeof added), 0);
    const std::string network = added;
    EXPECT_EQ(text([](const char*, char* b, uInt32 n) { return OrvelGetSysDevNames(b, n); }, ""),
              "Dev1, Dev2, Switch1, " + network);
    int32 rows = 0;
    for (const char* device : {"Dev1", "Dev2", "Switch1", network.c_str()}) {
        for (const nVQPROPTEST::tPropertyRow& row : nVQPROPTEST::kPropertyRows) {
            if (std::string(row.group) != "Device" || row.address != nVQPROPTEST::tAddress::kName || !row.get) continue;
            SCOPED_TRACE(std::string(device) + " " + row.name);
            ++rows;
            float64 facts[64] = {};
            char factText[4096] = "";
            const int32 fact = vqsimDeviceFact(device, row.id, facts, 64, factText, sizeof factText);
            ASSERT_NE(fact, kVQFrameErrorUnknownDevice);
            const std::string type = row.type;
            const bool capability = row.reach == nVQPROPTEST::tReach::kCapability;
            // Without a fact: a capability row's default on the devices it names, missing on the others.
            bool carried = !capability;
            const std::string carriers = "," + std::string(row.carriers) + ",";
            carried = carried || carriers.find("," + std::string(device) + ",") != std::string::npos;
            const bool missing = fact == -2 || (fact == -1 && !carried);
            std::vector<float64> expected;
            std::string expectedText;
            if (fact >= 0) {
                expected.assign(facts, facts + (fact < 64 ? fact : 64));
                expectedText = factText;
            } else {
                for (const char* p = row.defaultText; *p;) {
                    char* end = nullptr;
                    const float64 v = strtod(p, &end);
                    if (end == p) break;
                    expected.push_back(v);
                    p = end;
                }
                expectedText = row.defaultText;
                for (size_t at = expectedText.find(','); at != std::string::npos; at = expectedText.find(',', at + 2))
                    expectedText.replace(at, 1, ", ");
                if (type != "str" && type != "strlist" && type.back() != 'a') expected = {row.defaultValue};
            }
            const bool settable = row.set != nullptr;  // another test may have set it: only its answer counts
            if (type == "f64") {
                float64 v = 7.0;
                const int32 code = reinterpret_cast<int32 (*)(const char*, float64*)>(row.get)(device, &v);
                EXPECT_EQ(code, missing ? kVQFrameErrorAttributeMissing : 0);
                if (!missing) {
                    EXPECT_EQ(v, expected.at(0));
                }
            } else if (type == "b32" || type == "u32" || type == "i32") {
                uInt32 v = 7;
                const int32 code = reinterpret_cast<int32 (*)(const char*, uInt32*)>(row.get)(device, &v);
                EXPECT_EQ(code, missing ? kVQFrameErrorAttributeMissing : 0);
                const float64 want = missing ? 0.0 : type == "b32" ? (expected.at(0) != 0.0 ? 1.0 : 0.0) : expected.at(0);
                if (!missing && !settable) {
                    EXPECT_EQ(type == "i32" ? float64(int32(v)) : float64(v), want);
                }
            } else if (type == "str" || type == "strlist") {
                const std::string got = text(reinterpret_cast<tTextGet>(row.get), device);
                EXPECT_EQ(got, expectedText);
            } else if (type == "f64a") {
                typedef int32 (*tGet)(const char*, float64*, uInt32);
                const int32 n = reinterpret_cast<tGet>(row.get)(device, nullptr, 0);
                std::vector<float64> got(n > 0 ? size_t(n) : 0);
                if (n > 0) {
                    EXPECT_EQ(reinterpret_cast<tGet>(row.get)(device, got.data(), uInt32(n)), 0);
                }
                EXPECT_EQ(got, missing ? std::vector<float64>() : expected);
            } else if (type == "i32a" || type == "u32a") {
                typedef int32 (*tGet)(const char*, int32*, uInt32);
                const int32 n = reinterpret_cast<tGet>(row.get)(device, nullptr, 0);
                std::vector<int32> got(n > 0 ? size_t(n) : 0);
                if (n > 0) {
                    EXPECT_EQ(reinterpret_cast<tGet>(row.get)(device, got.data(), uInt32(n)), 0);
                }
                std::vector<int32> want;
                for (float64 v : expected) want.push_back(int32(uInt32(int64(v))));
                EXPECT_EQ(got, missing ? std::vector<int32>() : want);
            } else {
                ADD_FAILURE() << "a device property of type " << type;
            }
        }
    }
    EXPECT_GT(rows, 4 * 80);
    EXPECT_EQ(OrvelDeleteNetworkDevice(network.c_str()), 0);
}

// What each device's capabilities list is what its tasks take: every range
// it lists makes a channel and none beyond the widest; its highest and
// lowest rates are taken and what lies beyond them refused; every sample
// mode it lists is taken; a trigger kind it supports is configured, one it
// lacks refused. A device that lacks a subsystem lists nothing of it.
TEST(DeviceFacts, WhatTheCapabilitiesListIsWhatTasksTake) {
    typedef int32 (*tRanges)(const char*, float64*, uInt32);
    typedef int32 (*tRate)(const char*, float64*);
    typedef std::function<int32(TaskHandle, const std::string&, float64, float64)> tMake;
    const tMake aiVoltage = [](TaskHandle t, const std::string& d, float64 low, float64 high) {
        return OrvelCreateAIVoltageChan(t, (d + "/ai0").c_str(), "", Orvel_Val_Cfg_Default, low, high, Orvel_Val_Volts,
                                        nullptr);
    };
    const tMake aiCurrent = [](TaskHandle t, const std::string& d, float64 low, float64 high) {
        return OrvelCreateAICurrentChan(t, (d + "/ai0").c_str(), "", Orvel_Val_Cfg_Default, low, high, Orvel_Val_Amps,
                                        Orvel_Val_Internal, 249.0, nullptr);
    };
    const tMake aoVoltage = [](TaskHandle t, const std::string& d, float64 low, float64 high) {
        return OrvelCreateAOVoltageChan(t, (d + "/ao0").c_str(), "", low, high, Orvel_Val_Volts, nullptr);
    };
    const tMake aoCurrent = [](TaskHandle t, const std::string& d, float64 low, float64 high) {
        return OrvelCreateAOCurrentChan(t, (d + "/ao0").c_str(), "", low, high, Orvel_Val_Amps, nullptr);
    };
    const tMake di = [](TaskHandle t, const std::string& d, float64, float64) {
        return OrvelCreateDIChan(t, (d + "/port0").c_str(), "", Orvel_Val_ChanForAllLines);
    };
    const tMake doPort = [](TaskHandle t, const std::string& d, float64, float64) {
        return OrvelCreateDOChan(t, (d + "/port0").c_str(), "", Orvel_Val_ChanForAllLines);
    };
    const tMake co = [](TaskHandle t, const std::string& d, float64, float64) {
        return OrvelCreateCOPulseChanFreq(t, (d + "/ctr0").c_str(), "", Orvel_Val_Hz, Orvel_Val_Low, 0.0, 100.0, 0.5);
    };
    const tMake ci = [](TaskHandle t, const std::string& d, float64, float64) {
        return OrvelCreateCICountEdgesChan(t, (d + "/ctr0").c_str(), "", Orvel_Val_Rising, 0, Orvel_Val_CountUp);
    };
    auto task = [](const tMake& make, const std::string& device, float64 low, float64 high, int32& code) {
        TaskHandle t = nullptr;
        EXPECT_EQ(OrvelCreateTask("", &t), 0);
        code = make(t, device, low, high);
        return t;
    };
    for (const char* device : {"Dev1", "Dev2", "Switch1"}) {
        SCOPED_TRACE(device);
        // Ranges.
        const struct {
            const char* what;
            tRanges list;
            tMake make;
        } ranges[] = {{"AI voltage", OrvelGetDevAIVoltageRngs, aiVoltage},
                      {"AI current", OrvelGetDevAICurrentRngs, aiCurrent},
                      {"AO voltage", OrvelGetDevAOVoltageRngs, aoVoltage},
                      {"AO current", OrvelGetDevAOCurrentRngs, aoCurrent}};
        for (const auto& r : ranges) {
            SCOPED_TRACE(r.what);
            const int32 n = r.list(device, nullptr, 0);
            std::vector<float64> pairs(n > 0 ? size_t(n) : 0);
            if (n > 0) {
                ASSERT_EQ(r.list(device, pairs.data(), uInt32(n)), 0);
            }
            float64 widest = 0.0;
            for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
                int32 code = 0;
                OrvelClearTask(task(r.make, device, pairs[i], pairs[i + 1], code));
                EXPECT_EQ(code, 0) << pairs[i] << " to " << pairs[i + 1];
                widest = pairs[i + 1] > widest ? pairs[i + 1] : widest;
            }
            if (widest > 0.0) {
                int32 code = 0;
                OrvelClearTask(task(r.make, device, -widest * 1.5, widest * 1.5, code));
                EXPECT_EQ(code, kVQFrameErrorRangeNotCovered);
            }
        }
        // Rates: the highest and lowest a task of one channel of the kind takes.
        const struct {
            const char* what;
            tRate highest, lowest;
            tMake make;
        } rates[] = {{"AI", OrvelGetDevAIMaxSingleChanRate, OrvelGetDevAIMinRate, aiVoltage},
                     {"AO", OrvelGetDevAOMaxRate, OrvelGetDevAOMinRate, aoVoltage},
                     {"DI", OrvelGetDevDIMaxRate, nullptr, di},
                     {"DO", OrvelGetDevDOMaxRate, nullptr, doPort}};
        for (const auto& r : rates) {
            SCOPED_TRACE(r.what);
            float64 high = 0.0, low = 0.0;
            if (r.highest(device, &high) != 0) continue;  // the device lacks the kind
            if (r.lowest) {
                ASSERT_EQ(r.lowest(device, &low), 0);
            }
            int32 code = 0;
            TaskHandle t = task(r.make, device, -1.0, 1.0, code);
            ASSERT_EQ(code, 0);
            EXPECT_EQ(OrvelCfgSampClkTiming(t, "", high, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
            EXPECT_EQ(OrvelCfgSampClkTiming(t, "", high * 1.01, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000),
                      kVQFrameErrorRateAboveMaximum);
            if (low > 0.0) {
                EXPECT_EQ(OrvelCfgSampClkTiming(t, "", low, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
                EXPECT_EQ(OrvelCfgSampClkTiming(t, "", low * 0.9, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000),
                          kVQFrameErrorRateBelowMinimum);
            }
            OrvelClearTask(t);
        }
        // Sample modes of the outputs and counters.
        const struct {
            const char* what;
            tI32ArrayGet list;
            tMake make;
        } modes[] = {{"AO", OrvelGetDevAOSampModes, aoVoltage},
                     {"CI", OrvelGetDevCISampModes, ci},
                     {"CO", OrvelGetDevCOSampModes, co}};
        for (const auto& m : modes) {
            SCOPED_TRACE(m.what);
            for (int32 mode : elements(m.list, device)) {
                int32 code = 0;
                TaskHandle t = task(m.make, device, -1.0, 1.0, code);
                EXPECT_EQ(code, 0);
                EXPECT_EQ(mode == Orvel_Val_ContSamps || mode == Orvel_Val_FiniteSamps
                              ? OrvelCfgImplicitTiming(t, mode, 100)
                              : OrvelCfgSampClkTiming(t, "", 1000.0, Orvel_Val_Rising, mode, 100),
                          0)
                    << mode;
                OrvelClearTask(t);
            }
        }
        // An analog trigger where the device supports one.
        bool32 analog = 7;
        ASSERT_EQ(OrvelGetDevAnlgTrigSupported(device, &analog), 0);
        int32 code = 0;
        TaskHandle t = task(aiVoltage, device, -1.0, 1.0, code);
        if (code == 0) {
            EXPECT_EQ(OrvelCfgAnlgEdgeStartTrig(t, (std::string(device) + "/ai0").c_str(), Orvel_Val_RisingSlope, 0.5),
                      analog ? 0 : kVQFrameErrorTriggerNotSupported);
        } else {
            EXPECT_EQ(text(OrvelGetDevAIPhysicalChans, device), "");  // no analog inputs to trigger on
        }
        OrvelClearTask(t);
    }
}

}  // namespace
