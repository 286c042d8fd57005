// Watchdog timer tasks through the library: creation through the variadic
// export and its twin with 0, 1 and many expiration-state pairs, the
// expiration states of the outputs, control, expiration on the task's manual
// clock, and the properties that read and change the same state.
#include <gtest/gtest.h>
#include <windows.h>

#include <math.h>
#include <stdarg.h>

#include <functional>
#include <string>
#include <vector>

#include "journal.h"
#include "tap_expect.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

const std::vector<uInt8> kNull8(8, 0);

struct tEntry {
    std::string channel;
    int32 ioKind;
    float64 state;
    int32 outputType;
};

std::vector<tEntry> entriesOf(TaskHandle task) {
    vqsimWatchdogInfo info{};
    EXPECT_EQ(vqsimWatchdogGetInfo(task, &info), 0);
    std::vector<tEntry> entries;
    for (int32 i = 0; i < info.entryCount; ++i) {
        vqsimWatchdogEntry e{};
        EXPECT_EQ(vqsimWatchdogGetEntry(task, i, &e), 0);
        entries.push_back({e.channel, e.ioKind, e.state, e.outputType});
    }
    return entries;
}

void expectEntries(TaskHandle task, const std::vector<tEntry>& expected) {
    std::vector<tEntry> got = entriesOf(task);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expected[i].channel);
        EXPECT_EQ(got[i].channel, expected[i].channel);
        EXPECT_EQ(got[i].ioKind, expected[i].ioKind);
        EXPECT_EQ(got[i].state, expected[i].state);
        EXPECT_EQ(got[i].outputType, expected[i].outputType);
    }
}

bool expired(TaskHandle task) {
    vqsimWatchdogInfo info{};
    EXPECT_EQ(vqsimWatchdogGetInfo(task, &info), 0);
    return info.expired != 0;
}

// The twin, given the further pairs as this function's own variable arguments.
int32 createThroughTwin(const char* device, const char* name, TaskHandle* task, float64 timeout, const char* lines,
                        int32 state, ...) {
    va_list args;
    va_start(args, state);
    int32 result = __OrvelCreateWatchdogTimerTaskFromParmInfo(device, name, task, timeout, lines, state, args);
    va_end(args);
    return result;
}

typedef std::function<int32(TaskHandle*)> tCreate;

class Watchdog : public ::testing::Test {
protected:
    void TearDown() override {
        for (TaskHandle t : made_)
            if (vqsimTaskState(t) >= 0) {
                EXPECT_EQ(OrvelClearTask(t), 0);
            }
    }
    TaskHandle make(const tCreate& create) {
        TaskHandle task = nullptr;
        EXPECT_EQ(create(&task), 0);
        made_.push_back(task);
        return task;
    }
    std::vector<TaskHandle> made_;
};

}  // namespace

TEST_F(Watchdog, CreationHandsTheFrameworkEveryPairInOrderThroughBothEntries) {
    const std::vector<tEntry> one = {{"Dev1/port0/line0", VQSIM_IO_DO, Orvel_Val_High, 0}};
    const std::vector<tEntry> many = {{"Dev1/port0/line0", VQSIM_IO_DO, Orvel_Val_High, 0},
                                      {"Dev1/port0/line1", VQSIM_IO_DO, Orvel_Val_High, 0},
                                      {"Dev1/port1/line3", VQSIM_IO_DO, Orvel_Val_Low, 0},
                                      {"Dev1/port2/line7", VQSIM_IO_DO, Orvel_Val_Tristate, 0}};
    struct tCase {
        const char* what;
        tCreate create;
        std::vector<tEntry> entries;
    };
    const std::vector<tCase> cases = {
        {"variadic, no pair (NULL lines)",
         [](TaskHandle* t) { return OrvelCreateWatchdogTimerTask("Dev1", "", t, 1.0, nullptr, Orvel_Val_High, nullptr); },
         {}},
        {"twin, no pair",
         [](TaskHandle* t) { return createThroughTwin("Dev1", "", t, 1.0, nullptr, Orvel_Val_High, nullptr); }, {}},
        {"twin without variable arguments",
         [](TaskHandle* t) {
             return __OrvelCreateWatchdogTimerTaskFromParmInfo("Dev1", "", t, 1.0, "", Orvel_Val_Low, nullptr);
         },
         {}},
        {"extended, no states", [](TaskHandle* t) { return OrvelCreateWatchdogTimerTaskEx("Dev1", "", t, 1.0); }, {}},
        {"variadic, one pair",
         [](TaskHandle* t) {
             return OrvelCreateWatchdogTimerTask("Dev1", "", t, 1.0, " Dev1/port0/line0 ", Orvel_Val_High, nullptr);
         },
         one},
        {"twin, one pair",
         [](TaskHandle* t) {
             return createThroughTwin("Dev1", "", t, 1.0, "Dev1/port0/line0", Orvel_Val_High, nullptr);
         },
         one},
        {"variadic, many pairs",
         [](TaskHandle* t) {
             return OrvelCreateWatchdogTimerTask("Dev1", "", t, 1.0, "Dev1/port0/line0:1", Orvel_Val_High,
                                                 "Dev1/port1/line3", Orvel_Val_Low, "", Orvel_Val_Low,
                                                 "Dev1/port2/line7", Orvel_Val_Tristate, nullptr);
         },
         many},
        {"twin, many pairs",
         [](TaskHandle* t) {
             return createThroughTwin("Dev1", "", t, 1.0, "Dev1/port0/line0:1", Orvel_Val_High, "Dev1/port1/line3",
                                      Orvel_Val_Low, "", Orvel_Val_Low, "Dev1/port2/line7", Orvel_Val_Tristate,
                                      nullptr);
         },
         many},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle task = make(c.create);
        expectEntries(task, c.entries);
        vqsimWatchdogInfo info{};
        ASSERT_EQ(vqsimWatchdogGetInfo(task, &info), 0);
        EXPECT_STREQ(info.device, "Dev1");
        EXPECT_EQ(info.timeout, 1.0);
    }
}

TEST_F(Watchdog, CreationCapturesOnlyTheFirstPairAndTheTwinCapturesNothing) {
    TaskHandle task = nullptr;
    const float64 timeout = 0.5;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelCreateWatchdogTimerTask("Dev1", "dog", &task, timeout, "Dev1/port0/line0", Orvel_Val_Low,
                                           "Dev1/port0/line1", Orvel_Val_High, nullptr),
              0);
    made_.push_back(task);
    TaskHandle none = nullptr;
    EXPECT_EQ(createThroughTwin("Dev1", "dog", &none, timeout, nullptr, Orvel_Val_Low, nullptr), -200475);  // the name is in use
    EXPECT_EQ(OrvelCreateWatchdogTimerTaskEx(nullptr, "other", nullptr, timeout), -200604);
    vqsimTapSetCapture(0);
    expectCapturedCalls({
        {"OrvelCreateWatchdogTimerTask", 6,
         {expectParam("deviceName", 79, tapText("Dev1")), expectParam("taskName", 79, tapText("dog")),
          expectParam("taskHandle", 93, tapBytes(&task)), expectParam("timeout", 81, tapBytes(timeout)),
          expectParam("lines", 79, tapText("Dev1/port0/line0")),
          expectParam("expState", 103, tapEnumPair(0x21a7, Orvel_Val_Low)), expectOutput("*taskHandle", 51, tapBytes(task)),
          expectRetval(0)}},
        {"OrvelCreateWatchdogTimerTaskEx", 4,
         {expectParam("deviceName", 93, kNull8), expectParam("taskName", 79, tapText("other")),
          expectParam("taskHandle", 93, kNull8), expectParam("timeout", 81, tapBytes(timeout)),
          expectOutput("*taskHandle", 93, kNull8), expectRetval(-200604)}},
    });
}

TEST_F(Watchdog, CreationFailuresAreTheFrameworksAndRecordTheTaskName) {
    TaskHandle task = reinterpret_cast<TaskHandle>(1);
    struct tCase {
        const char* what;
        std::function<int32()> run;
        int32 code;
    };
    const std::vector<tCase> cases = {
        {"unknown device", [&] { return OrvelCreateWatchdogTimerTaskEx("Dev9", "wd fail", &task, 1.0); }, -200473},
        {"a negative timeout", [&] { return OrvelCreateWatchdogTimerTaskEx("Dev1", "wd fail", &task, -2.0); }, -200478},
        {"a line of another device",
         [&] { return OrvelCreateWatchdogTimerTask("Dev1", "wd fail", &task, 1.0, "Dev2/port0/line0", Orvel_Val_High, nullptr); },
         -200480},
        {"a channel that is no line",
         [&] { return OrvelCreateWatchdogTimerTask("Dev1", "wd fail", &task, 1.0, "Dev1/ao0", Orvel_Val_High, nullptr); },
         -200481},
        {"a state that is no level",
         [&] {
             return OrvelCreateWatchdogTimerTask("Dev1", "wd fail", &task, 1.0, "Dev1/port0/line0", Orvel_Val_High,
                                                 "Dev1/port0/line1", 1, nullptr);
         },
         -200485},
    };
    const int32 live = vqsimLiveTaskCount();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.code);
        EXPECT_EQ(task, nullptr);
        char text[512];
        ASSERT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
        EXPECT_NE(std::string(text).find("Task Name: wd fail"), std::string::npos) << text;
    }
    EXPECT_EQ(vqsimLiveTaskCount(), live);  // nothing half made stays behind
}

TEST_F(Watchdog, ExpirationStatesNeedOneEntryPerExpandedChannel) {
    TaskHandle task = make([](TaskHandle* t) { return OrvelCreateWatchdogTimerTaskEx("Dev1", "", t, 1.0); });
    const int32 levels[] = {Orvel_Val_High, Orvel_Val_Low, Orvel_Val_Tristate, Orvel_Val_NoChange};
    vqsimJournalClear();
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelCfgWatchdogDOExpirStates(task, "Dev1/port0/line0:2, Dev1/port0/line3", levels, 3), -200672);
    EXPECT_FALSE(frameworkJournalHas("CfgWatchdogDOExpirStates"));
    EXPECT_EQ(OrvelCfgWatchdogDOExpirStates(task, "Dev1/port0/line0:2, Dev1/port0/line3", levels, 4), 0);
    EXPECT_TRUE(frameworkJournalHas("parseColonSyntaxStringToVectorW"));

    const float64 values[] = {2.5, 0.004};
    const int32 types[] = {Orvel_Val_Voltage, Orvel_Val_Current};
    EXPECT_EQ(OrvelCfgWatchdogAOExpirStates(task, "Dev1/ao0:1", values, types, 2), 0);
    const int32 counters[] = {Orvel_Val_Low};
    EXPECT_EQ(OrvelCfgWatchdogCOExpirStates(task, "Dev1/ctr2", counters, 1), 0);
    // A later state for a line replaces the earlier one.
    const int32 high[] = {Orvel_Val_High};
    EXPECT_EQ(OrvelCfgWatchdogDOExpirStates(task, "Dev1/port0/line3", high, 1), 0);
    expectEntries(task, {{"Dev1/port0/line0", VQSIM_IO_DO, Orvel_Val_High, 0},
                         {"Dev1/port0/line1", VQSIM_IO_DO, Orvel_Val_Low, 0},
                         {"Dev1/port0/line2", VQSIM_IO_DO, Orvel_Val_Tristate, 0},
                         {"Dev1/port0/line3", VQSIM_IO_DO, Orvel_Val_High, 0},
                         {"Dev1/ao0", VQSIM_IO_AO, 2.5, Orvel_Val_Voltage},
                         {"Dev1/ao1", VQSIM_IO_AO, 0.004, Orvel_Val_Current},
                         {"Dev1/ctr2", VQSIM_IO_CO, Orvel_Val_Low, 0}});

    // The framework's refusals: wrong kinds, members and tasks.
    EXPECT_EQ(OrvelCfgWatchdogCOExpirStates(task, "Dev1/ao0", counters, 1), -200481);
    EXPECT_EQ(OrvelCfgWatchdogCOExpirStates(task, "Dev1/ctr0", levels + 2, 1), -200485);  // tristate is no counter state
    TaskHandle plain = nullptr;
    ASSERT_EQ(OrvelCreateTask("not a watchdog", &plain), 0);
    made_.push_back(plain);
    EXPECT_EQ(OrvelCfgWatchdogDOExpirStates(plain, "Dev1/port0/line0", high, 1), -200491);
    EXPECT_EQ(OrvelControlWatchdogTask(plain, Orvel_Val_ResetTimer), -200491);
    EXPECT_EQ(entriesOf(task).size(), 7u);  // nothing of the refused calls was kept
}

TEST_F(Watchdog, ConfigurationAndControlCaptureTheirCalls) {
    TaskHandle task = make([](TaskHandle* t) { return OrvelCreateWatchdogTimerTaskEx("Dev1", "", t, 1.0); });
    const std::vector<uInt8> handle = tapBytes(task);
    const float64 values[] = {1.0};
    const int32 types[] = {Orvel_Val_Voltage};
    vqsimTapClear();
    vqsimTapSetCapture(1);
    EXPECT_EQ(OrvelCfgWatchdogAOExpirStates(task, "Dev1/ao0", values, types, 1), 0);
    EXPECT_EQ(OrvelCfgWatchdogCOExpirStates(task, nullptr, nullptr, 2), -200230);
    EXPECT_EQ(OrvelCfgWatchdogDOExpirStates(task, "Dev1/port0/line0", types, 2), -200672);
    EXPECT_EQ(OrvelControlWatchdogTask(task, 9), -200477);
    vqsimTapSetCapture(0);
    expectCapturedCalls({
        {"OrvelCfgWatchdogAOExpirStates", 5,
         {expectParam("taskHandle", 93, handle), expectParam("channelNames", 79, tapText("Dev1/ao0")),
          expectParam("expirStateArray", 20, tapBytes(&values[0])),
          expectParam("outputTypeArray", 4, tapBytes(&types[0])), expectParam("arraySize", 58, tapBytes(uInt32(1))),
          expectRetval(0)}},
        {"OrvelCfgWatchdogCOExpirStates", 4,
         {expectParam("taskHandle", 93, handle), expectParam("channelNames", 93, kNull8),
          expectParam("expirStateArray", 4, kNull8), expectParam("arraySize", 58, tapBytes(uInt32(2))),
          expectRetval(-200230)}},
        {"OrvelCfgWatchdogDOExpirStates", 4,
         {expectParam("taskHandle", 93, handle), expectParam("channelNames", 79, tapText("Dev1/port0/line0")),
          expectParam("expirStateArray", 4, tapBytes(&types[0])), expectParam("arraySize", 58, tapBytes(uInt32(2))),
          expectRetval(-200672)}},
        {"OrvelControlWatchdogTask", 2,
         {expectParam("taskHandle", 93, handle), expectParam("action", 75, tapBytes(int32(9))), expectRetval(-200477)}},
    });
}

TEST_F(Watchdog, ItExpiresOnTheTaskClockUntilItsExpirationIsCleared) {
    TaskHandle task = make([](TaskHandle* t) {
        return OrvelCreateWatchdogTimerTask("Dev1", "", t, 0.5, "Dev1/port0/line0", Orvel_Val_Low, nullptr);
    });
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    EXPECT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_ResetTimer), -200471);  // not running yet
    ASSERT_EQ(OrvelStartTask(task), 0);  // a watchdog task has no channels and still starts
    ASSERT_EQ(vqsimTaskStepClock(task, 0.4), 0);
    EXPECT_FALSE(expired(task));
    EXPECT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_ResetTimer), 0);  // the countdown starts again at 0.4
    ASSERT_EQ(vqsimTaskStepClock(task, 0.4), 0);
    EXPECT_FALSE(expired(task));
    ASSERT_EQ(vqsimTaskStepClock(task, 0.1), 0);
    EXPECT_TRUE(expired(task));
    EXPECT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_ResetTimer), kVQFrameErrorWatchdogExpired);
    EXPECT_TRUE(expired(task));
    EXPECT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_ClearExpiration), 0);
    EXPECT_FALSE(expired(task));
    ASSERT_EQ(vqsimTaskStepClock(task, 0.5), 0);
    EXPECT_TRUE(expired(task));
    // The abort stops it; the expiration stays until it is cleared.
    EXPECT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_Task_Abort), 0);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_VERIFIED);
    EXPECT_TRUE(expired(task));
    EXPECT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_ClearExpiration), 0);
    EXPECT_FALSE(expired(task));
    EXPECT_EQ(OrvelControlWatchdogTask(reinterpret_cast<TaskHandle>(8), Orvel_Val_Task_Abort), -200470);

    // A timeout of -1 never expires.
    TaskHandle forever = make([](TaskHandle* t) { return OrvelCreateWatchdogTimerTaskEx("Dev1", "", t, -1.0); });
    ASSERT_EQ(vqsimTaskManualClock(forever, 1), 0);
    ASSERT_EQ(OrvelStartTask(forever), 0);
    ASSERT_EQ(vqsimTaskStepClock(forever, 1e6), 0);
    EXPECT_FALSE(expired(forever));
}

// The watchdog's properties live on its device: the per-line expiration
// states of the lines named (colon ranges expanded) and the expiration
// trigger on the task's timing attributes.
TEST_F(Watchdog, ItsPropertiesLiveOnItsDevice) {
    TaskHandle task = make([](TaskHandle* t) { return OrvelCreateWatchdogTimerTaskEx("Dev1", "", t, 1.0); });
    ASSERT_EQ(OrvelSetWatchdogDOExpirState(task, "Dev1/port0/line0:1", Orvel_Val_Low), 0);
    ASSERT_EQ(OrvelSetWatchdogAOExpirState(task, "Dev1/ao1", 2.5), 0);
    int32 state = 7;
    EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, "Dev1/port0/line1", &state), 0);
    EXPECT_EQ(state, Orvel_Val_Low);
    EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, "Dev1/port0/line2", &state), 0);
    EXPECT_EQ(state, Orvel_Val_NoChange);  // a line not set holds the default
    float64 level = 0;
    EXPECT_EQ(OrvelGetWatchdogAOExpirState(task, "Dev1/ao1", &level), 0);
    EXPECT_EQ(level, 2.5);
    EXPECT_EQ(OrvelGetWatchdogAOOutputType(task, "Dev1/ao1", &state), 0);
    EXPECT_EQ(state, Orvel_Val_Voltage);
    EXPECT_EQ(OrvelResetWatchdogDOExpirState(task, "Dev1/port0/line0:1"), 0);
    EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, "Dev1/port0/line0", &state), 0);
    EXPECT_EQ(state, Orvel_Val_NoChange);

    EXPECT_EQ(OrvelGetWatchdogExpirTrigType(task, &state), 0);
    EXPECT_EQ(state, Orvel_Val_None);
    EXPECT_EQ(OrvelSetDigEdgeWatchdogExpirTrigSrc(task, "/Dev1/PFI0, /Dev1/PFI1"), -200098);
    EXPECT_EQ(OrvelSetDigEdgeWatchdogExpirTrigSrc(task, " /Dev1/PFI3 "), 0);
    char source[16];
    EXPECT_EQ(OrvelGetDigEdgeWatchdogExpirTrigSrc(task, source, sizeof source), 0);
    EXPECT_STREQ(source, "/Dev1/PFI3");
    bool32 onLoss = 7;
    EXPECT_EQ(OrvelSetWatchdogExpirTrigTrigOnNetworkConnLoss(task, 3), 0);
    EXPECT_EQ(OrvelGetWatchdogExpirTrigTrigOnNetworkConnLoss(task, &onLoss), 0);
    EXPECT_EQ(onLoss, 1u);
}

// ---- The watchdog's state is its properties ----
namespace {

// A per-line property's three accessors, with the value as a float64.
struct tLineAccessors {
    std::function<int32(TaskHandle, const char*, float64&)> get;
    std::function<int32(TaskHandle, const char*, float64)> set;
    int32 (*reset)(TaskHandle, const char*);
};

template <class T>
tLineAccessors lineAccessors(int32 (*get)(TaskHandle, const char*, T*), int32 (*set)(TaskHandle, const char*, T),
                             int32 (*reset)(TaskHandle, const char*)) {
    return {[get](TaskHandle task, const char* lines, float64& out) {
                T value = T(-7);
                int32 code = get(task, lines, &value);
                out = float64(value);
                return code;
            },
            [set](TaskHandle task, const char* lines, float64 value) { return set(task, lines, T(value)); }, reset};
}

float64 timeoutOf(TaskHandle task) {
    float64 timeout = -99;
    EXPECT_EQ(OrvelGetWatchdogTimeout(task, &timeout), 0);
    vqsimWatchdogInfo info{};
    EXPECT_EQ(vqsimWatchdogGetInfo(task, &info), 0);
    EXPECT_EQ(info.timeout, timeout);  // the framework's watchdog runs on the same value
    return timeout;
}

bool32 hasExpired(TaskHandle task) {
    bool32 value = 7;
    EXPECT_EQ(OrvelGetWatchdogHasExpired(task, &value), 0);
    EXPECT_EQ(value != 0, expired(task));
    return value;
}

}  // namespace

// What the creation and the configuration functions store, the per-line
// accessors read; what those set or reset, the framework's watchdog holds.
// A configuration marks the verified task not verified.
TEST_F(Watchdog, ExpirationStatesAreThePerLineProperties) {
    TaskHandle task = make([](TaskHandle* t) {
        return OrvelCreateWatchdogTimerTask("Dev1", "", t, 1.0, "Dev1/port0/line0", Orvel_Val_High, nullptr);
    });
    const int32 levels[] = {Orvel_Val_Low, Orvel_Val_Tristate};
    const float64 values[] = {2.5};
    const int32 types[] = {Orvel_Val_Current};
    const int32 counters[] = {Orvel_Val_High};
    ASSERT_EQ(OrvelTaskControl(task, Orvel_Val_Task_Verify), 0);
    ASSERT_EQ(OrvelCfgWatchdogDOExpirStates(task, "Dev1/port1/line2:3", levels, 2), 0);
    EXPECT_EQ(vqsimTaskState(task), VQSIM_TASK_UNVERIFIED);
    ASSERT_EQ(OrvelCfgWatchdogAOExpirStates(task, "Dev1/ao1", values, types, 1), 0);
    ASSERT_EQ(OrvelCfgWatchdogCOExpirStates(task, "Dev1/ctr1", counters, 1), 0);

    const tLineAccessors digital = lineAccessors<int32>(OrvelGetWatchdogDOExpirState, OrvelSetWatchdogDOExpirState,
                                                        OrvelResetWatchdogDOExpirState);
    const tLineAccessors analog = lineAccessors<float64>(OrvelGetWatchdogAOExpirState, OrvelSetWatchdogAOExpirState,
                                                         OrvelResetWatchdogAOExpirState);
    const tLineAccessors outputType = lineAccessors<int32>(
        OrvelGetWatchdogAOOutputType, OrvelSetWatchdogAOOutputType, OrvelResetWatchdogAOOutputType);
    const tLineAccessors counter = lineAccessors<int32>(OrvelGetWatchdogCOExpirState, OrvelSetWatchdogCOExpirState,
                                                        OrvelResetWatchdogCOExpirState);
    struct tCase {
        const char* what;
        const char* line;
        const tLineAccessors& property;
        float64 configured, other, defaultValue;
    };
    const tCase cases[] = {
        {"DO state of the creation", "Dev1/port0/line0", digital, Orvel_Val_High, Orvel_Val_Low, Orvel_Val_NoChange},
        {"DO state of its configuration", "Dev1/port1/line3", digital, Orvel_Val_Tristate, Orvel_Val_High,
         Orvel_Val_NoChange},
        {"AO state", "Dev1/ao1", analog, 2.5, -1.25, 0.0},
        {"AO output type", "Dev1/ao1", outputType, Orvel_Val_Current, Orvel_Val_NoChange, Orvel_Val_Voltage},
        {"CO state", "Dev1/ctr1", counter, Orvel_Val_High, Orvel_Val_Low, Orvel_Val_NoChange},
    };
    float64 value = 0;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.property.get(task, c.line, value), 0);
        EXPECT_EQ(value, c.configured);
        EXPECT_EQ(c.property.set(task, c.line, c.other), 0);
        EXPECT_EQ(c.property.get(task, c.line, value), 0);
        EXPECT_EQ(value, c.other);
    }
    expectEntries(task, {{"Dev1/port0/line0", VQSIM_IO_DO, Orvel_Val_Low, 0},
                         {"Dev1/port1/line2", VQSIM_IO_DO, Orvel_Val_Low, 0},
                         {"Dev1/port1/line3", VQSIM_IO_DO, Orvel_Val_High, 0},
                         {"Dev1/ao1", VQSIM_IO_AO, -1.25, Orvel_Val_NoChange},
                         {"Dev1/ctr1", VQSIM_IO_CO, Orvel_Val_Low, 0}});
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.property.reset(task, c.line), 0);
        EXPECT_EQ(c.property.get(task, c.line, value), 0);
        EXPECT_EQ(value, c.defaultValue);
    }
    // A reset state is no expiration state any more; the line left alone keeps its own.
    expectEntries(task, {{"Dev1/port1/line2", VQSIM_IO_DO, Orvel_Val_Low, 0}});
}

// The timeout is the task-level attribute of the watchdog's device: the
// creation's value is what the accessor reads, a value set through the
// accessor governs the expiry on the task's clock, a reset restores the
// default, and a timeout that the creation would refuse is refused.
TEST_F(Watchdog, TheTimeoutPropertyGovernsTheExpiry) {
    TaskHandle task = make([](TaskHandle* t) { return OrvelCreateWatchdogTimerTaskEx("Dev1", "", t, 0.5); });
    EXPECT_EQ(timeoutOf(task), 0.5);
    const struct {
        float64 timeout;
        int32 code;
        float64 held;
    } sets[] = {{-1.0, 0, -1.0}, {-2.0, -200478, -1.0}, {NAN, -200478, -1.0}, {0.0, 0, 0.0}, {0.25, 0, 0.25}};
    for (const auto& c : sets) {
        SCOPED_TRACE(c.timeout);
        EXPECT_EQ(OrvelSetWatchdogTimeout(task, c.timeout), c.code);
        EXPECT_EQ(timeoutOf(task), c.held);
    }
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    ASSERT_EQ(vqsimTaskStepClock(task, 0.2), 0);
    EXPECT_EQ(hasExpired(task), 0u);
    ASSERT_EQ(vqsimTaskStepClock(task, 0.05), 0);
    EXPECT_EQ(hasExpired(task), 1u);
    ASSERT_EQ(OrvelControlWatchdogTask(task, Orvel_Val_ClearExpiration), 0);  // the countdown starts at 0.25
    EXPECT_EQ(hasExpired(task), 0u);
    // Reset while it runs: the default of 10 s governs from then on.
    ASSERT_EQ(OrvelResetWatchdogTimeout(task), 0);
    EXPECT_EQ(timeoutOf(task), 10.0);
    ASSERT_EQ(vqsimTaskStepClock(task, 9.9), 0);
    EXPECT_EQ(hasExpired(task), 0u);
    ASSERT_EQ(vqsimTaskStepClock(task, 0.1), 0);
    EXPECT_EQ(hasExpired(task), 1u);

    // The expired flag is read only.
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "OrvelSetWatchdogHasExpired")), nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "OrvelResetWatchdogHasExpired")), nullptr);
    EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(library, "OrvelGetWatchdogHasExpired")), nullptr);
}
