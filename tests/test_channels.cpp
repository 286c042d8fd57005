// Channel creation: every creator against its capture records and the channel
// the simulated framework made, the frame's failure paths, the undo of failed
// creations and the single-terminal rule.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "creator_inputs.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqcbind_channels_tests.h"
#include "vqframe.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

constexpr int32 kInvalidTask = kVQFrameErrorInvalidTask;

// Fixture with one ready task in task_ and more from newTask(). Its helpers read back what the
// simulated framework stored for a channel and what the capture library recorded, so a test can
// compare both sides of one call.
class Channels : public ::testing::Test {
protected:
    void SetUp() override {
        // The TEDS creators need stored sensor data. Dev2/ai0 gets some here, while Dev2/ai1 is
        // left without, which the test of TEDS errors relies on.
        ASSERT_EQ(vqsimStoreTEDS("Dev2/ai0", "accelerometer 100 mV/g"), 0);
        task_ = newTask();
        ASSERT_NE(task_, nullptr);
    }
    void TearDown() override {
        // task_ was made through newTask() too, so it is in this list and needs no clearing of its
        // own.
        for (void* task : tasks_) OrvelClearTask(static_cast<TaskHandle>(task));
    }
    // A framework task with an automatic name, cleared at the end of the test.
    void* newTask() {
        void* task = vqsimCreateTask(nullptr, nullptr);
        if (task) tasks_.push_back(task);
        return task;
    }
    // Clearing first makes the next creator call index 0. Capture stays on afterwards, so a test
    // that goes on calling the library keeps adding calls.
    static void capture() {
        vqsimTapClear();
        vqsimTapSetCapture(1);
    }
    // A check with ASSERT is not possible in a function that returns a value, so a failure is
    // reported with EXPECT and the zeroed struct is what the caller starts from.
    vqsimChannelInfo info(int32 index) const {
        vqsimChannelInfo out{};
        EXPECT_EQ(vqsimTaskChannelInfo(task_, index, &out), 0);
        return out;
    }
    vqsimChannelArg arg(int32 index, const char* name) const {
        vqsimChannelArg out{};
        EXPECT_EQ(vqsimTaskChannelArg(task_, index, name, &out), 0) << name;
        return out;
    }
    // Reads the list the task has cached, not the channels themselves, so it also shows whether
    // the cache was kept in step. Each wide character is narrowed on its own, which is enough for
    // the plain ASCII names used here.
    std::string channelString() const {
        const auto& s = static_cast<nVQTASKSVC100::tTask*>(task_)->channelListCache.getChannelString();
        return std::string(s.c_str(), s.c_str() + s.size());
    }
    // Searches the parameter records unless another kind is asked for. The result points into the
    // given call, so that copy must outlive it.
    static const tTapRecordCopy* record(const tTapCallCopy& call, const char* name, int32 kind = VQSIM_TAP_PARAM) {
        return findTapRecord(call, name, kind);
    }
    void* task_ = nullptr;
    std::vector<void*> tasks_;
};

// The bytes of a record for an enumerated argument: the attribute ID followed by the value. Tests
// build one and compare it byte for byte, so the order and sizes of the fields matter.
struct tEnumPair {
    uInt32 attributeID;
    int32 value;
};

// Analog input is matched by its first two letters, because a case such as "ai:teds" carries a
// suffix. Whatever matches none of the tests is taken as a counter output.
int32 ioKindFor(const std::string& io) {
    if (io.compare(0, 2, "ai") == 0) return VQSIM_IO_AI;
    if (io == "ao") return VQSIM_IO_AO;
    if (io == "di") return VQSIM_IO_DI;
    if (io == "do") return VQSIM_IO_DO;
    return io == "ci" ? VQSIM_IO_CI : VQSIM_IO_CO;
}

}  // namespace

// Every creator, with valid arguments: exported by its name, its parameter
// records, its result record, and the channels of the right kind made by its
// framework function.
TEST_F(Channels, EveryCreatorRecordsItsCallAndMakesItsChannel) {
    const auto& cases = creatorTestCases();
    // GetModuleHandleA finds a library that is already loaded and does not load it, so null here
    // means that the test program is not running with vqcbindu.dll.
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    for (const tCreatorTestCase& c : cases) {
        SCOPED_TRACE(c.exportName);
        EXPECT_NE(GetProcAddress(library, c.exportName), nullptr);
        // Each case needs a task of its own: the cases cover different kinds of channel, and a
        // task refuses to mix kinds.
        void* task = newTask();
        ASSERT_NE(task, nullptr);
        const std::string io = c.io;
        tCreatorTestInputs inputs{creatorPhysicalChannel(io), "chan", "/Dev1/PFI0"};
        capture();
        ASSERT_EQ(c.call(task, inputs), 0);
        // Capture goes off before the checks, so their own calls cannot add to the one call
        // expected below. What was kept stays readable.
        vqsimTapSetCapture(0);

        ASSERT_EQ(vqsimTapCallCount(), 1);
        tTapCallCopy call = tapCall(0);
        EXPECT_STREQ(call.fields.functionName, c.exportName);
        EXPECT_EQ(call.fields.endParamsCount, c.endParamsCount);
        EXPECT_EQ(call.fields.endReturnsCount, 1);
        // The extra record is the result, which comes after the parameters and is checked
        // separately through back().
        ASSERT_EQ(call.records.size(), c.records.size() + 1);
        for (size_t i = 0; i < c.records.size(); ++i) {
            const vqsimTapRecord& r = call.records[i].fields;
            EXPECT_EQ(r.kind, VQSIM_TAP_PARAM);
            EXPECT_EQ(r.index, uInt32(i));
            EXPECT_STREQ(r.name, c.records[i].name);
            EXPECT_EQ(r.typeCode, c.records[i].code) << c.records[i].name;
        }
        const vqsimTapRecord& result = call.records.back().fields;
        EXPECT_EQ(result.kind, VQSIM_TAP_FUNC_RETURN);
        EXPECT_STREQ(result.name, c.resultName);
        EXPECT_EQ(result.successFlag, 1);

        // The digital cases make two channels, so the single name "chan" is numbered into "chan0"
        // and "chan1". The other cases make one channel and keep the name as given.
        const bool lines = io == "di" || io == "do";
        ASSERT_EQ(vqsimTaskChannelCount(task), lines ? 2 : 1);
        vqsimChannelInfo first{};
        ASSERT_EQ(vqsimTaskChannelInfo(task, 0, &first), 0);
        EXPECT_STREQ(first.creator, c.framework);
        EXPECT_EQ(first.ioKind, ioKindFor(io));
        EXPECT_STREQ(first.name, lines ? "chan0" : "chan");
        if (io == "ai:teds") {
            EXPECT_STREQ(first.tedsSensor, "accelerometer 100 mV/g");
        }

        const bool input = io.compare(0, 2, "ai") == 0 || io == "di" || io == "ci";
        // Works out which side and kind the channels must be on. For "ao", input is false and the
        // kind is 1, so side 1 must hold one channel and side 0 must answer -1. "di" gives side 0
        // and kind 2, with two channels.
        const int32 kind = io.compare(0, 1, "a") == 0 ? 1 : lines ? 2 : 3;
        EXPECT_EQ(vqsimTaskSideChannels(task, input ? 0 : 1, kind), lines ? 2 : 1);
        EXPECT_EQ(vqsimTaskSideChannels(task, input ? 1 : 0, kind), -1);
        const auto& cached = static_cast<nVQTASKSVC100::tTask*>(task)->channelListCache.getChannelString();
        EXPECT_EQ(std::wstring(cached.c_str(), cached.size()), lines ? L"chan0, chan1" : L"chan");
    }
}

// The default is recorded as the text of its name with type code 79, while another value is
// recorded as a pair of attribute ID and number with type code 103. The framework gets the plain
// number in both cases.
TEST_F(Channels, TerminalConfigurationDefaultIsLoggedByNameAndPassedAsMinusOne) {
    struct tCase {
        int32 terminalConfig;
        int32 code;
        std::vector<uInt8> bytes;
    };
    const tCase cases[] = {
        {Orvel_Val_Cfg_Default, 79, tapText("Orvel_Val_Cfg_Default")},
        {Orvel_Val_Diff, 103, tapBytes(tEnumPair{0x1097, Orvel_Val_Diff})},
    };
    // Serves as the channel's position in task_ and also picks the physical channel: ai0 in the
    // first pass and ai1 in the second, since ai0 is then in use.
    int32 index = 0;
    for (const tCase& c : cases) {
        capture();
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, index ? "Dev1/ai1" : "Dev1/ai0", "", c.terminalConfig, -10.0, 10.0,
                                           Orvel_Val_Volts, nullptr),
                  0);
        tTapCallCopy call = tapCall(0);
        const tTapRecordCopy* r = record(call, "terminalConfig");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->fields.typeCode, c.code);
        // Record positions count from the task at 0, followed by the physical channel and the
        // name, so the terminal configuration is at 3.
        EXPECT_EQ(r->fields.index, 3u);
        EXPECT_EQ(r->bytes, c.bytes);
        const tTapRecordCopy* scale = record(call, "customScaleName");
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->fields.typeCode, 93);  // the NULL pointer's 8 bytes
        EXPECT_EQ(arg(index, "terminalConfig").i64, c.terminalConfig);
        ++index;
    }
    EXPECT_STREQ(info(0).name, "Dev1/ai0");  // no name given: the physical channel's
}

// The named form belongs to the terminal configuration's default. The same number -1 in another
// enumerated argument is recorded as an ordinary pair, and the parameters are recorded before the
// framework gets to refuse the call.
TEST_F(Channels, OtherEnumeratedArgumentsAreLoggedAsPairsAlsoForMinusOne) {
    capture();
    // The framework refuses -1 as an excitation source; the record still shows the pair.
    EXPECT_EQ(OrvelCreateAIPosLVDTChan(task_, "Dev1/ai0", "", -0.1, 0.1, Orvel_Val_Meters, 50.0,
                                       Orvel_Val_mVoltsPerVoltPerMillimeter, -1, 1.0, 2500.0, Orvel_Val_4Wire, ""),
              kVQFrameErrorInvalidEnumValue);
    tTapCallCopy call = tapCall(0);
    const tTapRecordCopy* r = record(call, "voltageExcitSource");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->fields.typeCode, 103);
    EXPECT_EQ(r->bytes, tapBytes(tEnumPair{0x17F4, -1}));
    // A refused call still gets its result record, with a success flag of 0, and leaves no channel
    // in the task.
    EXPECT_EQ(call.records.back().fields.successFlag, 0);
    EXPECT_EQ(vqsimTaskChannelCount(task_), 0);
}

// The caller of this creator gives no terminal configuration, so the one found first among the
// framework's arguments, with the value -1, was put there by the library.
TEST_F(Channels, AnalogOutputVoltageHandsTheFrameworkTheDefaultTerminalConfiguration) {
    // The range "Dev1/ao0:1" stands for two channels, so the one name "out" becomes "out0" and
    // "out1".
    ASSERT_EQ(OrvelCreateAOVoltageChan(task_, "Dev1/ao0:1", "out", -5.0, 5.0, Orvel_Val_Volts, ""), 0);
    ASSERT_EQ(vqsimTaskChannelCount(task_), 2);
    vqsimChannelArg terminal{};
    ASSERT_EQ(vqsimTaskChannelArgAt(task_, 1, 0, &terminal), 0);
    EXPECT_STREQ(terminal.name, "terminalConfig");
    EXPECT_EQ(terminal.i64, -1);
    EXPECT_STREQ(info(0).name, "out0");
    EXPECT_STREQ(info(1).name, "out1");
}

// The caller's order differs from the framework's: the caller gives the initial voltage after the
// gage factor and the lead wire resistance near the end. Their values, 0.5 and 2.0, differ so that
// a swap of the two would show.
TEST_F(Channels, StrainGageHandsLeadWireAndInitialVoltageRightAfterTheBridgeConfiguration) {
    ASSERT_EQ(OrvelCreateAIStrainGageChan(task_, "Dev1/ai0", "", -0.001, 0.002, Orvel_Val_Strain,
                                          Orvel_Val_QuarterBridgeI, Orvel_Val_Internal, 2.5, 2.1, 0.5, 350.0, 0.3,
                                          2.0, ""),
              0);
    const char* expected[] = {"minVal", "maxVal", "units", "strainConfig", "leadWireResistance",
                              "initialBridgeVoltage", "excitSource", "voltageExcitVal", "gageFactor",
                              "nominalGageResistance", "poissonRatio", "customScaleName"};
    // Arguments are read by position here, not by name, because the order in which they reach the
    // framework is what is being tested.
    for (int32 i = 0; i < int32(sizeof(expected) / sizeof(expected[0])); ++i) {
        vqsimChannelArg a{};
        ASSERT_EQ(vqsimTaskChannelArgAt(task_, 0, i, &a), 0);
        EXPECT_STREQ(a.name, expected[i]);
    }
    EXPECT_EQ(arg(0, "leadWireResistance").f64, 2.0);
    EXPECT_EQ(arg(0, "initialBridgeVoltage").f64, 0.5);

    // The TEDS creator takes no bridge configuration, so the framework gets the lead wire
    // resistance at 3, straight after the two limits and the units. The capture records keep the
    // caller's order, with the initial voltage at 8 and the lead wire at 9.
    void* teds = newTask();
    capture();
    ASSERT_EQ(OrvelCreateTEDSAIStrainGageChan(teds, "Dev2/ai0", "", -0.001, 0.002, Orvel_Val_Strain,
                                              Orvel_Val_Internal, 2.5, 0.5, 2.0, ""),
              0);
    tTapCallCopy call = tapCall(0);
    EXPECT_EQ(record(call, "initialBridgeVoltage")->fields.index, 8u);
    EXPECT_EQ(record(call, "leadWireResistance")->fields.index, 9u);
    vqsimChannelArg a{};
    ASSERT_EQ(vqsimTaskChannelArgAt(teds, 0, 3, &a), 0);
    EXPECT_STREQ(a.name, "leadWireResistance");
    EXPECT_EQ(a.f64, 2.0);
    ASSERT_EQ(vqsimTaskChannelArgAt(teds, 0, 4, &a), 0);
    EXPECT_EQ(a.f64, 0.5);
}

// Whether blanks are removed depends on the creator. The plain thermocouple creator drops those
// around the comma and at both ends, while its TEDS twin hands on the very same string unchanged.
TEST_F(Channels, OnlyTheDesignatedStringIsFilteredOfWhiteSpace) {
    const char* cjc = " Dev1/ai5 , Dev1/ai6 ";
    ASSERT_EQ(OrvelCreateAIThrmcplChan(task_, "Dev1/ai0", "", 0.0, 100.0, Orvel_Val_DegC, Orvel_Val_K_Type_TC,
                                       Orvel_Val_Chan, 25.0, cjc),
              0);
    EXPECT_STREQ(arg(0, "cjcChannel").text, "Dev1/ai5,Dev1/ai6");

    ASSERT_EQ(OrvelCreateTEDSAIThrmcplChan(task_, "Dev2/ai0", "", 0.0, 100.0, Orvel_Val_DegC, Orvel_Val_Chan, 25.0,
                                           cjc),
              0);
    EXPECT_STREQ(arg(1, "cjcChannel").text, cjc);

    // The charge creators pass their scale name as converted; the IEPE ones filter it. The
    // framework finds the scale either way: blanks at the ends of a scale name do not count.
    ASSERT_EQ(OrvelCreateLinScale("my scale", 2.0, 0.0, Orvel_Val_Volts, "g"), 0);
    // A second task keeps the channel positions simple: the charge channel is 0 and the
    // acceleration channel is 1. It can also use Dev1/ai0 although task_ already has that channel.
    void* other = newTask();
    ASSERT_EQ(OrvelCreateAIChargeChan(other, "Dev1/ai0", "", Orvel_Val_Diff, -1.0, 1.0, Orvel_Val_PicoCoulombs,
                                      " my scale "),
              0);
    ASSERT_EQ(OrvelCreateAIAccelChan(other, "Dev1/ai1", "", Orvel_Val_Diff, -1.0, 1.0, Orvel_Val_AccelUnit_g, 100.0,
                                     Orvel_Val_mVoltsPerG, Orvel_Val_Internal, 0.004, " my scale "),
              0);
    vqsimChannelArg a{};
    ASSERT_EQ(vqsimTaskChannelArg(other, 0, "customScaleName", &a), 0);
    EXPECT_STREQ(a.text, " my scale ");
    ASSERT_EQ(vqsimTaskChannelArg(other, 1, "customScaleName", &a), 0);
    EXPECT_STREQ(a.text, "my scale");
    // The scale belongs to no task, so clearing the tasks in TearDown would not remove it, and
    // later tests would still find "my scale".
    vqsimClearScales();
}

// One value, Orvel_Val_ChanPerLine, leads to the line function; the other values tried, including
// the unnamed 2 and -1, lead to the port function. The two named values are recorded as text and
// the others as a plain int32.
TEST_F(Channels, LineGroupingChoosesTheFrameworkFunctionAndIsLoggedByName) {
    struct tCase {
        int32 lineGrouping;
        const char* creator;
        int32 code;
        std::vector<uInt8> bytes;
        int32 channels;
    };
    const tCase cases[] = {
        {Orvel_Val_ChanPerLine, "MAPICreateDILineChan", 79, tapText("Orvel_Val_ChanPerLine"), 4},
        {Orvel_Val_ChanForAllLines, "MAPICreateDIPortChan", 79, tapText("Orvel_Val_ChanForAllLines"), 1},
        {2, "MAPICreateDIPortChan", 75, tapBytes(int32(2)), 1},
        {-1, "MAPICreateDIPortChan", 75, tapBytes(int32(-1)), 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.lineGrouping);
        void* task = newTask();
        capture();
        ASSERT_EQ(OrvelCreateDIChan(task, "Dev1/port1/line0:3", "", c.lineGrouping), 0);
        tTapCallCopy call = tapCall(0);
        // Four parameters and the result. The line grouping is the last parameter, hence index 3
        // below.
        ASSERT_EQ(call.records.size(), 5u);
        EXPECT_EQ(call.records[3].fields.typeCode, c.code);
        EXPECT_EQ(call.records[3].bytes, c.bytes);
        EXPECT_STREQ(call.records[4].fields.name, "error");
        ASSERT_EQ(vqsimTaskChannelCount(task), c.channels);
        vqsimChannelInfo first{};
        ASSERT_EQ(vqsimTaskChannelInfo(task, 0, &first), 0);
        EXPECT_STREQ(first.creator, c.creator);
        // Four lines in one channel keep the whole range as their name and count 4 physical
        // channels. With a channel per line, the first one is named after line0 alone and counts
        // 1.
        EXPECT_STREQ(first.name, c.channels == 1 ? "Dev1/port1/line0:3" : "Dev1/port1/line0");
        EXPECT_EQ(first.physicalCount, c.channels == 1 ? 4 : 1);
    }
    ASSERT_EQ(OrvelCreateDOChan(task_, "Dev1/port2", "", Orvel_Val_ChanPerLine), 0);
    // A port named without a line range stands for its lines: Dev1/port2 gives 8 channels, and the
    // output side of the task reports the same 8.
    EXPECT_EQ(vqsimTaskChannelCount(task_), 8);
    EXPECT_STREQ(info(0).creator, "MAPICreateDOLineChan");
    EXPECT_EQ(vqsimTaskSideChannels(task_, 1, 2), 8);
}

// A list with a comma and a range such as "/Dev1/PFI0:2" both name several terminals and are
// refused. A single terminal loses the blanks around it, and a null pointer is passed on as an
// empty string.
TEST_F(Channels, TickCreatorsRefuseMoreThanOneSourceTerminal) {
    struct tCase {
        const char* terminal;
        int32 result;
        // What the framework must have received; null for the cases that fail, since they leave no
        // channel to ask.
        const char* passed;
    };
    const tCase cases[] = {
        {"/Dev1/PFI0, /Dev1/PFI1", -200098, nullptr},
        {"/Dev1/PFI0:2", -200098, nullptr},
        {"  /Dev1/PFI3  ", 0, "/Dev1/PFI3"},
        {"", 0, ""},
        {nullptr, 0, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.terminal ? c.terminal : "NULL");
        void* ci = newTask();
        void* co = newTask();
        capture();
        // The same terminal goes to a counter input and a counter output creator, so capture holds
        // two calls: index 0 for the input and index 1 for the output.
        EXPECT_EQ(OrvelCreateCIPulseChanTicks(ci, "Dev1/ctr0", "", c.terminal, 2.0, 1000.0), c.result);
        EXPECT_EQ(OrvelCreateCOPulseChanTicks(co, "Dev1/ctr1", "", c.terminal, Orvel_Val_Low, 0, -1, 5), c.result);
        for (int32 i = 0; i < 2; ++i) {
            tTapCallCopy call = tapCall(i);
            EXPECT_STREQ(call.records.back().fields.name, "error");
            EXPECT_EQ(call.records.back().fields.successFlag, c.result >= 0 ? 1 : 0);
        }
        // The refusal comes without a channel being added, so a failed case leaves its new task
        // empty.
        EXPECT_EQ(vqsimTaskChannelCount(ci), c.result ? 0 : 1);
        EXPECT_EQ(vqsimTaskChannelCount(co), c.result ? 0 : 1);
        if (c.passed) {
            vqsimChannelArg a{};
            ASSERT_EQ(vqsimTaskChannelArg(ci, 0, "sourceTerminal", &a), 0);
            EXPECT_STREQ(a.text, c.passed);
            EXPECT_EQ(a.attributeID, 0x143u);
            ASSERT_EQ(vqsimTaskChannelArg(co, 0, "lowTicks", &a), 0);
            EXPECT_EQ(a.i64, 4294967295LL);  // the int32 -1 as its uInt32 pattern
        }
    }
}

// Tries an address that is not a task as well as a null pointer. The journal lists the framework
// functions that were reached, and none of their names may contain "MAPICreate".
TEST_F(Channels, InvalidTaskFailsBeforeTheFrameworkIsAsked) {
    int32 notATask = 0;
    // The journal is emptied before it is switched on, so entries left by earlier work cannot fail
    // the search below.
    vqsimJournalClear();
    vqsimJournalEnable(1);
    capture();
    EXPECT_EQ(OrvelCreateAIVoltageChan(&notATask, "Dev1/ai0", "", -1, -1.0, 1.0, Orvel_Val_Volts, ""), kInvalidTask);
    EXPECT_EQ(OrvelCreateCOPulseChanFreq(nullptr, "Dev1/ctr0", "", Orvel_Val_Hz, Orvel_Val_Low, 0.0, 100.0, 0.5),
              kInvalidTask);
    vqsimJournalEnable(0);
    for (int32 i = 0; i < vqsimJournalCount(); ++i) {
        char name[128];
        vqsimJournalGet(i, name, sizeof(name));
        EXPECT_EQ(std::string(name).find("MAPICreate"), std::string::npos) << name;
    }
    tTapCallCopy call = tapCall(0);
    // The task is judged after the parameters have been recorded, so even this failing call
    // reports its full 8 parameters.
    EXPECT_EQ(call.fields.endParamsCount, 8);
    EXPECT_STREQ(call.records.back().fields.name, "retval");
    EXPECT_EQ(call.records.back().fields.successFlag, 0);
    // The name of the result record depends on the creator: "retval" for the analog input one
    // above and "error" for this counter output one.
    EXPECT_STREQ(tapCall(1).records.back().fields.name, "error");
}

// A creation that fails for one of its names adds none of its channels: the
// task's channels, channel string and state are as before the call.
TEST_F(Channels, ACreationThatFailsForOneNameAddsNoneOfItsChannels) {
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai1", "kept", -1, -1.0, 1.0, Orvel_Val_Volts, ""), 0);
    // Verifying moves the task to a state worth watching: if a failed creation touched the task,
    // it could fall back from VERIFIED, which the loop checks after each case.
    ASSERT_EQ(OrvelTaskControl(task_, Orvel_Val_Task_Verify), 0);
    struct tCase {
        const char* physical;
        const char* names;
        int32 result;
    };
    // Each list starts with channels that could be made and then meets its obstacle: a channel
    // that does not exist, one that "kept" already uses, a name already taken, or an analog output
    // among the inputs.
    const tCase cases[] = {
        {"Dev1/ai2, Dev1/ai3, Dev1/ai99, Dev1/ai4", "", kVQFrameErrorUnknownPhysicalChannel},  // the third of four
        {"Dev1/ai2:3, Dev1/ai1", "", kVQFrameErrorPhysicalChannelInUse},
        {"Dev1/ai2:4", "a, b, kept", kVQFrameErrorNameInUse},
        {"Dev1/ai2:4, Dev1/ao0", "", kVQFrameErrorPhysicalChannelWrongKind},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.physical);
        EXPECT_EQ(OrvelCreateAIVoltageChan(task_, c.physical, c.names, -1, -1.0, 1.0, Orvel_Val_Volts, ""), c.result);
        ASSERT_EQ(vqsimTaskChannelCount(task_), 1);
        EXPECT_STREQ(info(0).name, "kept");
        EXPECT_EQ(channelString(), "kept");
        EXPECT_EQ(vqsimTaskState(task_), VQSIM_TASK_VERIFIED);
    }
    // Starting the task and reading from it shows that it still works after the failures, beyond
    // having the right counts and names.
    ASSERT_EQ(OrvelStartTask(task_), 0);
    float64 value = 0.0;
    EXPECT_EQ(OrvelReadAnalogScalarF64(task_, 1.0, &value, nullptr), 0);  // one channel: a one-value read
    EXPECT_EQ(OrvelStopTask(task_), 0);
}

// No creation leaves channels behind, so the undo of failed creations finds
// none: it checks the names and keeps the channels that were made.
TEST_F(Channels, UndoOfFailedCreationsChecksNamesAndKeepsTheChannelsMade) {
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai1", "kept", -1, -1.0, 1.0, Orvel_Val_Volts, ""), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai2:3", "", -1, -1.0, 1.0, Orvel_Val_Volts, ""), 0);
    // Dev1/ai7 was not added to this task, so its name is reported as an error, and the three
    // channels stay as they were.
    EXPECT_EQ(OrvelInternalDisableChannel(task_, "Dev1/ai7"), kVQFrameErrorChannelNotInTask);
    EXPECT_EQ(vqsimTaskChannelCount(task_), 3);

    capture();
    // The list mixes a channel known by its physical name with one known by its given name, in
    // another order than they were made.
    EXPECT_EQ(OrvelInternalDisableChannel(task_, "Dev1/ai3, kept"), 0);
    EXPECT_EQ(vqsimTapCallCount(), 0);  // records nothing
    EXPECT_EQ(vqsimTaskChannelCount(task_), 3);
    // A null list is accepted like one with nothing to undo. The task is still checked, as the
    // call with a null task and an empty list shows at the end.
    EXPECT_EQ(OrvelInternalDisableChannel(task_, nullptr), 0);
    EXPECT_EQ(vqsimTaskChannelCount(task_), 3);
    // The channel string keeps the order of creation, with the range "Dev1/ai2:3" spread out into
    // its two channels.
    EXPECT_EQ(channelString(), "kept, Dev1/ai2, Dev1/ai3");
    EXPECT_EQ(OrvelInternalDisableChannel(nullptr, ""), kInvalidTask);
}

TEST_F(Channels, TheFrameworkJudgesPhysicalChannelsNamesAndKinds) {
    struct tCase {
        const char* physical;
        const char* names;
        int32 result;
        std::vector<std::string> made;
    };
    // A single name for several channels is numbered, so "x" over three gives x0 to x2, while a
    // list of names must match the number of channels. Device names ignore case, and a range may
    // run downwards, as in "dev1/AI2:0".
    const std::vector<tCase> cases = {
        {"Dev1/ai0:2", "x", 0, {"x0", "x1", "x2"}},
        {"dev1/AI2:0", "a, b, c", 0, {"a", "b", "c"}},
        {"Dev1/ai0:2", "a, b", kVQFrameErrorChannelNameCount, {}},
        {"Dev1/ao0", "", kVQFrameErrorPhysicalChannelWrongKind, {}},
        {"Dev1/ai0, Dev1/ai0", "", kVQFrameErrorPhysicalChannelInUse, {}},  // all or nothing
        {"Dev1/ai0:1", "same, same", kVQFrameErrorNameInUse, {}},
        {"", "", kVQFrameErrorUnknownPhysicalChannel, {}},
        {nullptr, nullptr, kVQFrameErrorUnknownPhysicalChannel, {}},
        {"Dev9/ai0", "", kVQFrameErrorUnknownDevice, {}},
        {"Dev1/ai99", "", kVQFrameErrorUnknownPhysicalChannel, {}},
        {"Dev1/ai0:99999", "", kVQFrameErrorInvalidListString, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.physical ? c.physical : "NULL");
        void* task = newTask();
        EXPECT_EQ(OrvelCreateAIVoltageChan(task, c.physical, c.names, -1, -1.0, 1.0, Orvel_Val_Volts, ""), c.result);
        // The failing cases have an empty list in made, so they also check that no channel was
        // left behind. Stopping on a wrong count keeps the loop below from asking for channels
        // that are not there.
        ASSERT_EQ(vqsimTaskChannelCount(task), int32(c.made.size()));
        for (size_t i = 0; i < c.made.size(); ++i) {
            vqsimChannelInfo out{};
            ASSERT_EQ(vqsimTaskChannelInfo(task, int32(i), &out), 0);
            EXPECT_EQ(out.name, c.made[i]);
        }
    }
    // One kind of channel per task; TEDS creators need stored TEDS data.
    ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", -1, -1.0, 1.0, Orvel_Val_Volts, ""), 0);
    // The task already has an analog input channel, so an analog output is refused although the
    // creator's arguments are in order.
    EXPECT_EQ(OrvelCreateAOVoltageChan(task_, "Dev1/ao0", "", -1.0, 1.0, Orvel_Val_Volts, ""),
              kVQFrameErrorMixedChannelKinds);
    // Dev2/ai1 is a channel of the right device but nothing was stored for it in SetUp. The
    // channel on Dev1 tried next is refused as the wrong kind instead.
    EXPECT_EQ(OrvelCreateTEDSAIVoltageChan(task_, "Dev2/ai1", "", -1, -1.0, 1.0, Orvel_Val_Volts, ""),
              kVQFrameErrorNoTEDSData);
    EXPECT_EQ(OrvelCreateTEDSAIVoltageChan(task_, "Dev1/ai1", "", -1, -1.0, 1.0, Orvel_Val_Volts, ""),
              kVQFrameErrorPhysicalChannelWrongKind);
    // Three refused creations in a row have left the first channel alone in the task.
    EXPECT_EQ(vqsimTaskChannelCount(task_), 1);
    EXPECT_EQ(vqsimTaskSideChannels(task_, 0, 1), 1);
}

// A null array is an error even when its count is 0, whereas a real pointer with a count of 0 is
// accepted and gives an empty vector.
TEST_F(Channels, CallerArraysBecomeVectorsAndANullArrayFails) {
    const float64 table[] = {0.0, 1.0, 2.0};
    const float64 physical[] = {0.0, 50.0};
    ASSERT_EQ(OrvelCreateAIForceBridgeTableChan(task_, "Dev1/ai0", "", -100.0, 100.0, Orvel_Val_Newtons,
                                                Orvel_Val_FullBridge, Orvel_Val_Internal, 2.5, 350.0, table, 3,
                                                Orvel_Val_mVoltsPerVolt, physical, 2, Orvel_Val_Newtons, ""),
              0);
    vqsimChannelArg a = arg(0, "electricalValues");
    ASSERT_EQ(a.count, 3);
    EXPECT_EQ(a.values[2], 2.0);
    EXPECT_EQ(arg(0, "physicalValues").count, 2);

    capture();
    EXPECT_EQ(OrvelCreateAIForceBridgeTableChan(task_, "Dev1/ai1", "", -100.0, 100.0, Orvel_Val_Newtons,
                                                Orvel_Val_FullBridge, Orvel_Val_Internal, 2.5, 350.0, nullptr, 0,
                                                Orvel_Val_mVoltsPerVolt, physical, 2, Orvel_Val_Newtons, ""),
              OrvelErrorNullArray);
    tTapCallCopy call = tapCall(0);
    // The null array is refused after the parameters are recorded, so the end count is the full
    // 17. The array takes two records, its pointer at 10 and its contents at 11, so from there on
    // a record's position is no longer the parameter's position.
    EXPECT_EQ(call.fields.endParamsCount, 17);
    EXPECT_EQ(call.records[10].fields.typeCode, 20);  // the pointer
    EXPECT_EQ(call.records[11].fields.typeCode, 93);  // the contents of a NULL array
    EXPECT_EQ(vqsimTaskChannelCount(task_), 1);

    // A polynomial's empty reverse coefficients reach the framework as an empty vector.
    ASSERT_EQ(OrvelCreateAIPressureBridgePolynomialChan(task_, "Dev1/ai2", "", 0.0, 10.0, Orvel_Val_Bar,
                                                        Orvel_Val_FullBridge, Orvel_Val_Internal, 2.5, 350.0, table,
                                                        3, physical, 0, Orvel_Val_mVoltsPerVolt, Orvel_Val_Bar, ""),
              0);
    // Index 1 is right although this is the third creation on the task: the one with the null
    // array failed and added nothing.
    EXPECT_EQ(arg(1, "reverseCoeffs").count, 0);

    void* rosette = newTask();
    const int32 types[] = {Orvel_Val_PrincipalStrain1};
    capture();
    EXPECT_EQ(OrvelCreateAIRosetteStrainGageChan(rosette, "Dev1/ai0", "", -0.001, 0.001, Orvel_Val_DeltaRosette, 0.0,
                                                 nullptr, 1, Orvel_Val_QuarterBridgeI, Orvel_Val_Internal, 2.5, 2.0,
                                                 350.0, 0.3, 0.0),
              OrvelErrorNullArray);
    // The rosette creator records its array as a pointer and a count. Both are kept just as the
    // caller gave them, the null pointer and the 1, though the call fails.
    call = tapCall(0);
    EXPECT_STREQ(call.records[7].fields.name, "data");
    EXPECT_EQ(call.records[7].bytes, tapBytes(static_cast<const void*>(nullptr)));
    EXPECT_STREQ(call.records[8].fields.name, "arraySizeInElements");
    EXPECT_EQ(call.records[8].bytes, tapBytes(uInt32(1)));
    // The same creation with a real pointer and a count of 0 succeeds on the same task and
    // physical channel, which the failed attempt has left free.
    ASSERT_EQ(OrvelCreateAIRosetteStrainGageChan(rosette, "Dev1/ai0", "", -0.001, 0.001, Orvel_Val_DeltaRosette, 0.0,
                                                 types, 0, Orvel_Val_QuarterBridgeI, Orvel_Val_Internal, 2.5, 2.0,
                                                 350.0, 0.3, 0.0),
              0);
    vqsimChannelArg measTypes{};
    ASSERT_EQ(vqsimTaskChannelArg(rosette, 0, "rosetteMeasTypes", &measTypes), 0);
    EXPECT_EQ(measTypes.count, 0);
}

// A creator has two statuses to join: that of the framework's creation and that of refreshing the
// task's channel string. An error beats a warning, and of two errors the first one wins.
TEST_F(Channels, RefreshStatusMergesByTheMergeRule) {
    struct tCase {
        const char* createInjection;
        int32 createCode;
        const char* refreshInjection;
        int32 refreshCode;
        int32 result;
    };
    // Traced through the three cases: 0 and 4321 give the warning 4321; 1234 and -4321 give the
    // error -4321; -1234 and -4321 give -1234, from the creation.
    const tCase cases[] = {
        {nullptr, 0, "initializeChannelString", 4321, 4321},              // create succeeds, refresh warns
        {"MAPICreateAIVoltageChan", 1234, "cpListToStringW", -4321, -4321},  // create warns, refresh fails
        {"MAPICreateAIVoltageChan", -1234, "cpListToStringW", -4321, -1234}, // both fail: the create's error
    };
    // Each case uses the next physical channel, because a channel made in an earlier case still
    // occupies its own in task_.
    int32 n = 0;
    for (const tCase& c : cases) {
        // Forced statuses of the previous case are removed first, so a case without a creation
        // status does not inherit one.
        vqsimClearInjections();
        if (c.createInjection) vqsimInjectStatus(c.createInjection, c.createCode);
        vqsimInjectStatus(c.refreshInjection, c.refreshCode);
        std::string physical = "Dev1/ai" + std::to_string(n++);
        EXPECT_EQ(OrvelCreateAIVoltageChan(task_, physical.c_str(), "", -1, -1.0, 1.0, Orvel_Val_Volts, ""),
                  c.result);
    }
}

// A channel's list defaults read back as the catalogue gives them; a list set
// longer than its default, then shorter, reads back as set; and clearing the
// channels gives back every allocation they made.
TEST(ChannelLists, DefaultsReadBackAndSetListsGrowAndShrinkWithoutALeak) {
    vqsimTapSetCapture(0);
    // The starting count is taken before the tasks exist. The test uses no fixture and clears both
    // tasks itself, because the final comparison must come after that.
    const int64 liveBefore = vqsimLiveAllocations();
    TaskHandle output = nullptr, input = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &output), 0);
    ASSERT_EQ(OrvelCreateTask("", &input), 0);
    ASSERT_EQ(OrvelCreateAOVoltageChan(output, "Dev1/ao0", "", -10.0, 10.0, Orvel_Val_Volts, ""), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(input, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, ""),
              0);

    // Filled with -1.0, so a read that reported success without writing would not pass for the
    // expected defaults.
    float64 coefficients[4] = {-1.0, -1.0, -1.0, -1.0};
    EXPECT_EQ(OrvelGetAODevScalingCoeff(output, "", coefficients, 4), 0);
    EXPECT_EQ(coefficients[0], 0.0);
    EXPECT_EQ(coefficients[1], 3276.8);

    const float64 longer[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    const float64 shorter[] = {7.0};
    // The six values go in first and the single one second, so the second pass has to shrink a
    // list that had already grown. Its first element must then read 7.0, not the 1.0 from before.
    for (const std::vector<float64>& set : {std::vector<float64>(longer, longer + 6),
                                            std::vector<float64>(shorter, shorter + 1)}) {
        ASSERT_EQ(OrvelSetAIBridgePolyForwardCoeff(input, "", set.data(), uInt32(set.size())), 0);
        // The buffer has 8 places, more than either list needs. The places beyond the list that
        // was set are not checked.
        std::vector<float64> got(8, -1.0);
        EXPECT_EQ(OrvelGetAIBridgePolyForwardCoeff(input, "", got.data(), uInt32(got.size())), 0);
        for (size_t i = 0; i < set.size(); ++i) EXPECT_EQ(got[i], set[i]) << i;
    }

    EXPECT_EQ(OrvelClearTask(output), 0);
    EXPECT_EQ(OrvelClearTask(input), 0);
    // Equal counts show that the defaults, the grown list and the shrunk one were given back along
    // with the tasks.
    EXPECT_EQ(vqsimLiveAllocations(), liveBefore);
}

// A creation that runs out of memory from any of its allocations on fails
// with -50352 and keeps nothing of what it had made: the channel is not
// added, or (when only the steps after the framework's creation failed) it
// is added whole; one that reaches none of the failing allocations makes the
// channel as asked.
TEST(ChannelMemory, ACreationThatRunsOutOfMemoryAnywhereKeepsNothingItMade) {
    vqsimTapSetCapture(0);
    // Repeats the creation with n as the first allocation that fails, and those after it failing
    // too. At n = 1 nothing can be allocated; each further try gets one step deeper, until n lies
    // beyond the last allocation and the creation succeeds.
    const auto sweep = [] {
        // refused counts the tries that left no channel. With 41 tries, 40 met a failure and the
        // last succeeded, so refused has to be above 20.
        int64 refused = 0, tried = 0;
        // Starts as a failure so that the loop runs at all. The limit of 2000 ends the loop if the
        // creation never succeeds, and the check for 0 after it then reports that.
        int32 code = OrvelErrorOutOfMemory;
        for (int64 n = 1; code != 0 && n < 2000; ++n, ++tried) {
            TaskHandle task = nullptr;
            ASSERT_EQ(OrvelCreateTask("", &task), 0);
            // Set after the task has been created, so the counting covers the channel's creation
            // and not the task's.
            vqsimFailAllocationsFrom(n);
            code = OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                            "");
            // Memory must work again before the checks and the clearing that follow.
            vqsimFailAllocation(0);
            const int32 channels = vqsimTaskChannelCount(task);
            if (code != 0) {
                EXPECT_EQ(code, OrvelErrorOutOfMemory) << "allocations from " << n;
            }
            if (channels == 0) ++refused;
            // A failing code with a channel present means that a later step ran out of memory. The
            // channel must then be complete, so its maximum is read back and must be the 5.0 that
            // was asked for.
            if (code == 0 || channels != 0) {
                EXPECT_EQ(channels, 1) << "allocations from " << n;
                float64 maximum = 0.0;
                EXPECT_EQ(OrvelGetAIMax(task, "", &maximum), 0) << "allocations from " << n;
                EXPECT_EQ(maximum, 5.0) << "allocations from " << n;
            }
            EXPECT_EQ(OrvelClearTask(task), 0);
        }
        EXPECT_EQ(code, 0);
        // Most of the creation's allocations are the framework's, before its
        // channel is added (the last try allocated nothing that failed).
        EXPECT_GT(refused, (tried - 1) / 2);
    };
    // The thread's error record holds the last failure: the same failure
    // leaves the same record before each count.
    const auto liveAfterTheSameFailure = [] {
        // Produces one fixed failure, with the very first allocation refused, and returns the
        // number of live allocations after its task is cleared. It returns a value, so it reports
        // with EXPECT rather than ASSERT.
        TaskHandle task = nullptr;
        EXPECT_EQ(OrvelCreateTask("", &task), 0);
        vqsimFailAllocationsFrom(1);
        EXPECT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, ""),
                  OrvelErrorOutOfMemory);
        vqsimFailAllocation(0);
        EXPECT_EQ(OrvelClearTask(task), 0);
        return vqsimLiveAllocations();
    };
    // The first sweep comes before the first count, so memory taken once and then held is already
    // in place when counting starts.
    sweep();
    const int64 live = liveAfterTheSameFailure();
    sweep();
    // A whole sweep lies between the two counts, with a failure at each allocation in turn, so
    // anything left behind by one of its tries would raise the second count.
    EXPECT_EQ(liveAfterTheSameFailure(), live);
}
