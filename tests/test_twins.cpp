// Every __...FromParmInfo twin called as a direct caller calls it, with an
// array of 8-byte slots built by hand (uInt64 slots[] = {...}, passed as the
// array), answers exactly as its variadic export given the same values: the
// same code, the same bytes written, the same size answered and the same
// extended error text with its report items; a set through a twin leaves the
// property as the variadic set does. An int32 slot carries noise in its high
// 4 bytes, as a caller's slot may; a 16-byte absolute time is in the variable
// part by the address its slot holds.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "config_store.h"
#include "extended_error.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

constexpr uInt64 kNoise = 0xA5A5A5A500000000ull;  // the high half of a 4-byte value's slot
constexpr uInt32 kRoom = 512;                     // elements of the value buffer a get is given
constexpr uInt8 kFill = 0xA5;

uInt64 slotOf(int32 value) { return kNoise | uInt32(value); }
uInt64 slotOf(const void* pointer) { return uInt64(uintptr_t(pointer)); }
uInt64 slotOf(float64 value) {
    uInt64 bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One value of a set, with the variable arguments it makes in either form.
struct tArg {
    enum tType { kI32, kU32, kU64, kF64, kText, kTime, kF64Array } type;
    int32 i32 = 0;
    uInt32 u32 = 0;
    uInt64 u64 = 0;
    float64 f64 = 0;
    const char* text = nullptr;
    OrvelAbsoluteTime time = {};
    const float64* array = nullptr;
    uInt32 count = 0;

    std::vector<uInt64> slots() const {
        switch (type) {
        case kI32: return {slotOf(i32)};
        case kU32: return {slotOf(int32(u32))};
        case kU64: return {u64};
        case kF64: return {slotOf(f64)};
        case kText: return {slotOf(text)};
        case kTime: return {slotOf(&time)};  // a 16-byte value: the address of the caller's copy
        case kF64Array: return {slotOf(array), slotOf(int32(count))};
        }
        return {};
    }
    std::string label() const {
        switch (type) {
        case kI32: return "int32 " + std::to_string(i32);
        case kU32: return "uInt32 " + std::to_string(u32);
        case kU64: return "uInt64 " + std::to_string(u64);
        case kF64: return "float64 " + std::to_string(f64);
        case kText: return std::string("text \"") + (text ? text : "(NULL)") + "\"";
        case kTime: return "time " + std::to_string(time.seconds);
        case kF64Array: return "float64[" + std::to_string(count) + "]";
        }
        return "";
    }
};
tArg i32Arg(int32 v) { tArg a{tArg::kI32}; a.i32 = v; return a; }
tArg u32Arg(uInt32 v) { tArg a{tArg::kU32}; a.u32 = v; return a; }
tArg u64Arg(uInt64 v) { tArg a{tArg::kU64}; a.u64 = v; return a; }
tArg f64Arg(float64 v) { tArg a{tArg::kF64}; a.f64 = v; return a; }
tArg textArg(const char* v) { tArg a{tArg::kText}; a.text = v; return a; }
tArg timeArg(int64 seconds, uInt64 fraction) { tArg a{tArg::kTime}; a.time = {fraction, seconds}; return a; }
tArg f64ArrayArg(const float64* v, uInt32 n) { tArg a{tArg::kF64Array}; a.array = v; a.count = n; return a; }

typedef std::function<int32(int32 id, const tArg&)> tTypedSet;

// A variadic set called with the value's own C type.
template <class F>
tTypedSet typed(F f) {
    return [f](int32 id, const tArg& a) -> int32 {
        switch (a.type) {
        case tArg::kI32: return f(id, a.i32);
        case tArg::kU32: return f(id, a.u32);
        case tArg::kU64: return f(id, a.u64);
        case tArg::kF64: return f(id, a.f64);
        case tArg::kText: return f(id, a.text);
        case tArg::kTime: return f(id, a.time);
        case tArg::kF64Array: return f(id, a.array, a.count);
        }
        return 1;
    };
}

// What a call left: its code, the value buffer up to its last changed byte,
// and the extended error text of a failure.
std::string seen(int32 code, const uInt8* buffer, size_t size) {
    std::string s = "code " + std::to_string(code);
    if (buffer) {
        size_t end = size;
        while (end > 0 && buffer[end - 1] == kFill) --end;
        s += ", bytes";
        char hex[4];
        for (size_t i = 0; i < end; ++i) {
            snprintf(hex, sizeof hex, " %02x", buffer[i]);
            s += hex;
        }
    }
    if (code < 0) s += ", error: " + extendedErrorText();
    return s;
}

// The code that seen() put first.
int32 codeOf(const std::string& seen) { return int32(strtol(seen.c_str() + strlen("code "), nullptr, 10)); }

// One group's twins and variadic functions, over the object it addresses.
struct tGroupCalls {
    std::function<int32(int32 id, void* value, const uInt64* slots)> getTwin;
    std::function<int32(int32 id, void* value, uInt32 size)> getVariadic;
    std::function<int32(int32 id, const uInt64* slots)> setTwin;  // empty for a group without a set
    tTypedSet setVariadic;
};

class Twins : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("twins", &task_), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
        ASSERT_EQ(OrvelCfgDigEdgeStartTrig(task_, "/Dev1/PFI0", Orvel_Val_Rising), 0);
        ASSERT_EQ(OrvelCreateWatchdogTimerTaskEx("Dev1", "", &watchdog_, 1.0), 0);
        const float64 forward[] = {0.5, 2.0}, reverse[] = {-0.25, 0.5};
        ASSERT_EQ(OrvelCreatePolynomialScale("twinscale", forward, 2, reverse, 2, Orvel_Val_Volts, "g"), 0);
        ASSERT_EQ(OrvelSaveScale("twinscale", "", "Scale Author", 0), 0);
        ASSERT_EQ(OrvelSaveTask(task_, "twinsaved", "Task Author", 0), 0);
        ASSERT_EQ(OrvelSaveGlobalChan(task_, "Dev1/ai0", "twinchan", "Chan Author", 0), 0);
    }
    void TearDown() override {
        if (watchdog_) OrvelClearTask(watchdog_);
        if (task_) OrvelClearTask(task_);
    }

    tGroupCalls group(const std::string& word);

    tTestConfigStore store_;
    TaskHandle task_ = nullptr;
    TaskHandle watchdog_ = nullptr;
};

// The groups by their word: a task group on the test's task (the watchdog
// group on its watchdog task), a named group on an object that exists.
#define TASK_GET(word, task)                                                                                   \
    [this](int32 id, void* v, const uInt64* s) { return __OrvelGet##word##AttributeFromParmInfo(task, id, v, s); }, \
        [this](int32 id, void* v, uInt32 n) { return OrvelGet##word##Attribute(task, id, v, n); }
#define TASK_SET(word, task)                                                                           \
    [this](int32 id, const uInt64* s) { return __OrvelSet##word##AttributeFromParmInfo(task, id, s); }, \
        typed([this](int32 id, auto... v) { return OrvelSet##word##Attribute(task, id, v...); })
#define NAMED_GET(word, name)                                                                                  \
    [](int32 id, void* v, const uInt64* s) { return __OrvelGet##word##AttributeFromParmInfo(name, id, v, s); }, \
        [](int32 id, void* v, uInt32 n) { return OrvelGet##word##Attribute(name, id, v, n); }
#define NAMED_SET(word, name)                                                                          \
    [](int32 id, const uInt64* s) { return __OrvelSet##word##AttributeFromParmInfo(name, id, s); }, \
        typed([](int32 id, auto... v) { return OrvelSet##word##Attribute(name, id, v...); })

tGroupCalls Twins::group(const std::string& word) {
    // The gets of these three have no variable part: their twins take no slots.
    if (word == "Buffer")
        return {[this](int32 id, void* v, const uInt64*) { return __OrvelGetBufferAttributeFromParmInfo(task_, id, v); },
                [this](int32 id, void* v, uInt32 n) { return OrvelGetBufferAttribute(task_, id, v, n); },
                TASK_SET(Buffer, task_)};
    if (word == "SwitchScan")
        return {[this](int32 id, void* v, const uInt64*) { return __OrvelGetSwitchScanAttributeFromParmInfo(task_, id, v); },
                [this](int32 id, void* v, uInt32 n) { return OrvelGetSwitchScanAttribute(task_, id, v, n); },
                TASK_SET(SwitchScan, task_)};
    if (word == "SwitchChan")
        return {[](int32 id, void* v, const uInt64*) { return __OrvelGetSwitchChanAttributeFromParmInfo("Switch1/ch0", id, v); },
                [](int32 id, void* v, uInt32 n) { return OrvelGetSwitchChanAttribute("Switch1/ch0", id, v, n); },
                NAMED_SET(SwitchChan, "Switch1/ch0")};
    if (word == "Chan")
        return {[this](int32 id, void* v, const uInt64* s) {
                    return __OrvelGetChanAttributeFromParmInfo(task_, "Dev1/ai0", id, v, s);
                },
                [this](int32 id, void* v, uInt32 n) { return OrvelGetChanAttribute(task_, "Dev1/ai0", id, v, n); },
                [this](int32 id, const uInt64* s) { return __OrvelSetChanAttributeFromParmInfo(task_, "Dev1/ai0", id, s); },
                typed([this](int32 id, auto... v) { return OrvelSetChanAttribute(task_, "Dev1/ai0", id, v...); })};
    if (word == "Watchdog")
        return {[this](int32 id, void* v, const uInt64* s) {
                    return __OrvelGetWatchdogAttributeFromParmInfo(watchdog_, "", id, v, s);
                },
                [this](int32 id, void* v, uInt32 n) { return OrvelGetWatchdogAttribute(watchdog_, "", id, v, n); },
                [this](int32 id, const uInt64* s) { return __OrvelSetWatchdogAttributeFromParmInfo(watchdog_, "", id, s); },
                typed([this](int32 id, auto... v) { return OrvelSetWatchdogAttribute(watchdog_, "", id, v...); })};
    if (word == "SystemInfo")
        return {[](int32 id, void* v, const uInt64* s) { return __OrvelGetSystemInfoAttributeFromParmInfo(id, v, s); },
                [](int32 id, void* v, uInt32 n) { return OrvelGetSystemInfoAttribute(id, v, n); }, nullptr, nullptr};
    // The per-device timing functions, with a device named and with none.
    for (const char* devices : {"Dev1", ""}) {
        if (word != std::string("TimingEx ") + devices) continue;
        return {[this, devices](int32 id, void* v, const uInt64* s) {
                    return __OrvelGetTimingAttributeExFromParmInfo(task_, devices, id, v, s);
                },
                [this, devices](int32 id, void* v, uInt32 n) { return OrvelGetTimingAttributeEx(task_, devices, id, v, n); },
                [this, devices](int32 id, const uInt64* s) {
                    return __OrvelSetTimingAttributeExFromParmInfo(task_, devices, id, s);
                },
                typed([this, devices](int32 id, auto... v) { return OrvelSetTimingAttributeEx(task_, devices, id, v...); })};
    }
    if (word == "ExportedSignal") return {TASK_GET(ExportedSignal, task_), TASK_SET(ExportedSignal, task_)};
    if (word == "Read") return {TASK_GET(Read, task_), TASK_SET(Read, task_)};
    if (word == "RealTime") return {TASK_GET(RealTime, task_), TASK_SET(RealTime, task_)};
    if (word == "Timing") return {TASK_GET(Timing, task_), TASK_SET(Timing, task_)};
    if (word == "Trig") return {TASK_GET(Trig, task_), TASK_SET(Trig, task_)};
    if (word == "Write") return {TASK_GET(Write, task_), TASK_SET(Write, task_)};
    if (word == "Task") return {TASK_GET(Task, task_), nullptr, nullptr};
    if (word == "CalInfo") return {NAMED_GET(CalInfo, "Dev1"), NAMED_SET(CalInfo, "Dev1")};
    if (word == "Scale") return {NAMED_GET(Scale, "twinscale"), NAMED_SET(Scale, "twinscale")};
    if (word == "SwitchDevice") return {NAMED_GET(SwitchDevice, "Switch1"), NAMED_SET(SwitchDevice, "Switch1")};
    if (word == "Device") return {NAMED_GET(Device, "Dev1"), nullptr, nullptr};
    if (word == "PersistedChan") return {NAMED_GET(PersistedChan, "twinchan"), nullptr, nullptr};
    if (word == "PersistedScale") return {NAMED_GET(PersistedScale, "twinscale"), nullptr, nullptr};
    if (word == "PersistedTask") return {NAMED_GET(PersistedTask, "twinsaved"), nullptr, nullptr};
    if (word == "PhysicalChan") return {NAMED_GET(PhysicalChan, "Dev1/ai0"), nullptr, nullptr};
    ADD_FAILURE() << "no group " << word;
    return {};
}

#undef TASK_GET
#undef TASK_SET
#undef NAMED_GET
#undef NAMED_SET

// Each get twin that takes a variable part, on a row that reads it (a string
// or an array, where the group has one): a size query (NULL value, size 0),
// a value buffer that holds the value, and one too small for it.
TEST_F(Twins, EveryGetTwinAnswersAsItsVariadicGet) {
    struct tCase {
        const char* group;
        int32 id;
        int32 code;  // of the get into a buffer that holds the value
    };
    const tCase cases[] = {
        {"CalInfo", 0x1861, 0},         // CalUserDefinedInfo
        {"Chan", 0x1926, 0},            // ChanDescr
        {"Chan", 0x229F, 0},            // AIChanCalPolyForwardCoeff, an array
        {"Device", 0x631, 0},           // DevProductType
        {"ExportedSignal", 0x584, 0},   // ExportedStartTrigOutputTerm
        {"PersistedChan", 0x22D0, 0},   // PersistedChanAuthor
        {"PersistedScale", 0x22D4, 0},  // PersistedScaleAuthor
        {"PersistedTask", 0x22CC, 0},   // PersistedTaskAuthor
        {"PhysicalChan", 0x2FD7, 0},    // PhysicalChanAISupportedMeasTypes, an array
        {"Read", 0x1823, 0},            // ReadChannelsToRead
        {"RealTime", 0x22ED, 0},        // RealTimeNumOfWarmupIters: the group has no sized row
        {"Scale", 0x1234, 0},           // ScalePolyForwardCoeff, an array
        {"SwitchDevice", 0x193D, 0},    // SwitchDevTopology
        {"SystemInfo", 0x193B, 0},      // SysDevNames
        {"Task", 0x1276, 0},            // TaskName
        {"Timing", 0x1308, 0},          // SampClkTimebaseSrc
        {"Trig", 0x1407, 0},            // DigEdgeStartTrigSrc
        {"Watchdog", 0x21A4, 0},        // DigEdgeWatchdogExpirTrigSrc
        {"Write", 0x29E9, 0},           // WriteOvercurrentChans
        {"TimingEx Dev1", 0x1502, 0},   // AIConvSrcEx, the per-device row
        {"TimingEx ", 0x1308, 0},       // no device: the timing group's row, through the timing twin
    };
    alignas(16) uInt8 viaTwin[kRoom * 8], viaVariadic[kRoom * 8];
    for (const tCase& c : cases) {
        const tGroupCalls calls = group(c.group);
        for (uInt32 room : {0u, kRoom, 1u}) {
            SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.id) + ", room " + std::to_string(room));
            uInt8* twinValue = room ? viaTwin : nullptr;
            uInt8* variadicValue = room ? viaVariadic : nullptr;
            memset(viaTwin, kFill, sizeof viaTwin);
            memset(viaVariadic, kFill, sizeof viaVariadic);
            const uInt64 slots[] = {slotOf(int32(room))};
            const int32 twin = calls.getTwin(c.id, twinValue, slots);
            const std::string byTwin = seen(twin, viaTwin, sizeof viaTwin);
            const int32 variadic = calls.getVariadic(c.id, variadicValue, room);
            EXPECT_EQ(byTwin, seen(variadic, viaVariadic, sizeof viaVariadic));
            EXPECT_NE(variadic, -200233) << "the identifier belongs to the group";
            if (room == kRoom) {
                EXPECT_EQ(variadic, c.code);
            }
        }
    }
}

// Each set twin: a value set through the twin and the same value set through
// the variadic set answer the same and read back the same, for two values
// that read back differently (so that a set that did nothing shows).
TEST_F(Twins, EverySetTwinSetsAsItsVariadicSet) {
    static const float64 coefficients[] = {0.125, 1.5, -0.75}, others[] = {2.0, -1.0};
    struct tCase {
        const char* group;
        int32 id;
        tArg first, second;
        int32 firstCode, secondCode;
    };
    const tCase cases[] = {
        {"Buffer", 0x186C, u32Arg(5000), u32Arg(7000), 0, 0},                          // BufInputBufSize
        {"CalInfo", 0x1861, textArg("bench 3, rack 2"), textArg("lab"), 0, 0},         // CalUserDefinedInfo
        {"Chan", 0x17DD, f64Arg(4.25), f64Arg(3.5), 0, 0},                             // AIMax
        {"Chan", 0x1926, textArg("first channel"), textArg("other"), 0, 0},            // ChanDescr
        {"Chan", 0x229F, f64ArrayArg(coefficients, 3), f64ArrayArg(others, 2), 0, 0},  // an array: pointer, count
        {"ExportedSignal", 0x584, textArg("/Dev1/PFI1"), textArg("/Dev1/PFI2"), 0, 0},  // ExportedStartTrigOutputTerm
        {"ExportedSignal", 0x584, textArg("/Dev1/PFI99"), textArg("/Dev1/PFI2"), -200474, 0},  // a terminal the device lacks
        {"Read", 0x1215, i32Arg(1), i32Arg(0), 0, 0},                                  // ReadReadAllAvailSamp
        {"RealTime", 0x22ED, u32Arg(3), u32Arg(5), 0, 0},                              // RealTimeNumOfWarmupIters
        {"Scale", 0x1234, f64ArrayArg(coefficients, 3), f64ArrayArg(others, 2), 0, 0}, // ScalePolyForwardCoeff
        {"SwitchChan", 0x2F9E, i32Arg(1), i32Arg(0), 0, 0},           // SwitchChanAnlgBusSharingEnable
        {"SwitchDevice", 0x1244, f64Arg(0.25), f64Arg(0.5), 0, 0},    // SwitchDevSettlingTime
        {"SwitchScan", 0x1247, i32Arg(1), i32Arg(2), 0, 0},           // SwitchScanBreakMode
        {"Timing", 0x1344, f64Arg(2500.0), f64Arg(1250.0), 0, 0},     // SampClkRate
        {"Timing", 0x1310, u64Arg(0x100000007ull), u64Arg(300), 0, 0},  // SampQuantSampPerChan, beyond 32 bits
        {"Timing", 0x3137, timeArg(0x0102030405060708ll, 0x1122334455667788ull), timeArg(7, 9), 0, 0},  // SyncPulseTimeWhen
        {"Trig", 0x304D, timeArg(-0x0102030405060708ll, 0x8877665544332211ull), timeArg(3, 1), 0, 0},  // StartTrigTrigWhen
        {"Trig", 0x1407, textArg("/Dev1/PFI3"), textArg("/Dev1/PFI4"), 0, 0},          // DigEdgeStartTrigSrc
        {"Watchdog", 0x21A4, textArg("/Dev1/PFI5"), textArg("/Dev1/PFI6"), 0, 0},      // DigEdgeWatchdogExpirTrigSrc
        {"Write", 0x190D, i32Arg(3), i32Arg(4), -89000, -89000},                       // WriteOffset: not of an AI task
        {"TimingEx Dev1", 0x1848, f64Arg(50000.0), f64Arg(25000.0), 0, 0},             // AIConvRateEx, per device
        {"TimingEx ", 0x1344, f64Arg(2000.0), f64Arg(1500.0), 0, 0},                   // no device: the timing group's row
    };
    alignas(16) uInt8 value[kRoom * 8];
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.id) + ", " + c.first.label());
        const tGroupCalls calls = group(c.group);
        ASSERT_TRUE(calls.setTwin);
        // What a set left: its own answer, then the property read back.
        auto readBack = [&] {
            memset(value, kFill, sizeof value);
            return seen(calls.getVariadic(c.id, value, kRoom), value, sizeof value);
        };
        auto twin = [&](const tArg& a) {
            const std::vector<uInt64> slots = a.slots();
            const std::string answer = seen(calls.setTwin(c.id, slots.data()), nullptr, 0);
            return answer + "; " + readBack();
        };
        auto variadic = [&](const tArg& a) {
            const std::string answer = seen(calls.setVariadic(c.id, a), nullptr, 0);
            return answer + "; " + readBack();
        };
        // What the property holds now, to give it back at the end: a device's
        // or a switch's outlives the test.
        memset(value, kFill, sizeof value);
        const bool restorable = c.first.type != tArg::kF64Array && calls.getVariadic(c.id, value, kRoom) == 0;
        tArg original = c.first;
        const std::string originalText(reinterpret_cast<const char*>(value), strnlen((const char*)value, kRoom));
        memcpy(&original.i32, value, 4);
        memcpy(&original.u32, value, 4);
        memcpy(&original.u64, value, 8);
        memcpy(&original.f64, value, 8);
        memcpy(&original.time, value, sizeof original.time);
        original.text = originalText.c_str();

        // Each value is set from the same state both ways: the second value
        // before either first one, the first before either second one.
        calls.setVariadic(c.id, c.second);
        const std::string firstByTwin = twin(c.first);
        const std::string secondByVariadic = variadic(c.second);
        const std::string firstByVariadic = variadic(c.first);
        const std::string secondByTwin = twin(c.second);
        EXPECT_EQ(firstByTwin, firstByVariadic);
        EXPECT_EQ(secondByTwin, secondByVariadic);
        EXPECT_EQ(codeOf(firstByVariadic), c.firstCode) << firstByVariadic;
        EXPECT_EQ(codeOf(secondByVariadic), c.secondCode) << secondByVariadic;
        if (c.firstCode == 0 && c.secondCode == 0) {
            EXPECT_NE(firstByVariadic, secondByVariadic) << "the two values read back alike";
        }
        if (c.first.type == tArg::kTime) {  // kept as given: all 16 bytes
            const std::string exact = "code 0; " + seen(0, reinterpret_cast<const uInt8*>(&c.first.time), 16);
            EXPECT_EQ(firstByVariadic, exact);
        }
        if (restorable) {
            EXPECT_EQ(calls.setVariadic(c.id, original), 0);
        }
    }
}

// The twins whose variable part is a NULL-ended list of groups: watchdog
// creation and the power-up states, each given its slots by hand and the
// same groups as variable arguments, failures included.
TEST_F(Twins, EveryListTwinTakesItsGroupsAsItsVariadicExport) {
    const char* line1 = "Dev1/port1/line1";
    auto entries = [](int32 code, TaskHandle* made) {
        const TaskHandle task = *made;
        *made = nullptr;
        std::string s = seen(code, nullptr, 0);
        vqsimWatchdogInfo info{};
        if (code == 0 && vqsimWatchdogGetInfo(task, &info) == 0) {
            for (int32 i = 0; i < info.entryCount; ++i) {
                vqsimWatchdogEntry e{};
                vqsimWatchdogGetEntry(task, i, &e);
                s += "; " + std::string(e.channel) + "=" + std::to_string(e.state);
            }
        }
        if (code == 0) OrvelClearTask(task);
        return s;
    };
    // The digital and analog power-up states of the lines and outputs the cases name.
    auto states = [] {
        int32 a = 0, b = 0, pa = 0, pb = 0;
        float64 v = 0, i = 0;
        std::string s = std::to_string(OrvelGetDigitalPowerUpStates("Dev1", "port1/line0", &a, "port1/line1", &b, nullptr));
        s += " " + std::to_string(OrvelGetDigitalPullUpPullDownStates("Dev1", "port2/line0", &pa, "port2/line1", &pb, nullptr));
        s += " " + std::to_string(OrvelGetAnalogPowerUpStates("Dev1", "ao0", &v, Orvel_Val_ChannelVoltage, "ao1", &i,
                                                              Orvel_Val_ChannelCurrent, nullptr));
        return s + ": " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(pa) + " " +
               std::to_string(pb) + " " + std::to_string(v) + " " + std::to_string(i);
    };
    auto baseline = [] {
        OrvelSetDigitalPowerUpStates("Dev1", "port1/line0:1", Orvel_Val_Tristate, nullptr);
        OrvelSetDigitalPullUpPullDownStates("Dev1", "port2/line0:1", Orvel_Val_Tristate, nullptr);
        OrvelSetAnalogPowerUpStates("Dev1", "ao0", 0.0, Orvel_Val_ChannelVoltage, "ao1", 0.0,
                                    Orvel_Val_ChannelCurrent, nullptr);
    };
    int32 a = 0, b = 0;
    float64 v = 0, i = 0;
    auto got = [&](int32 code) {
        const std::string s = seen(code, nullptr, 0) + ": " + std::to_string(a) + " " + std::to_string(b) + " " +
                              std::to_string(v) + " " + std::to_string(i);
        a = b = 0;
        v = i = 0;
        return s;
    };
    auto set = [&](int32 code) { return seen(code, nullptr, 0) + "; " + states(); };
    // The states that the gets read: each line and output its own.
    auto known = [] {
        OrvelSetDigitalPowerUpStates("Dev1", "port1/line0", Orvel_Val_Low, "port1/line1", Orvel_Val_High, nullptr);
        OrvelSetDigitalPullUpPullDownStates("Dev1", "port2/line0", Orvel_Val_PullDown, "port2/line1", Orvel_Val_PullUp,
                                            nullptr);
        OrvelSetAnalogPowerUpStates("Dev1", "ao0", 1.25, Orvel_Val_ChannelVoltage, "ao1", 0.004,
                                    Orvel_Val_ChannelCurrent, nullptr);
    };
    auto nothing = [] {};
    struct tCase {
        const char* label;
        std::function<void()> prepare;  // before each of the two calls
        std::vector<uInt64> slots;
        std::function<std::string(const uInt64* slots)> twin;
        std::function<std::string()> variadic;
        bool taken;  // whether the call succeeds
    };
    TaskHandle made = nullptr;
    // The twin sides that two cases share: only their slots differ.
    auto createByTwin = [&](const uInt64* s) {
        return entries(
            __OrvelCreateWatchdogTimerTaskFromParmInfo("Dev1", "", &made, 1.0, "Dev1/port1/line0", Orvel_Val_Low, s),
            &made);
    };
    auto analogSetByTwin = [&](const uInt64* s) {
        return set(__OrvelSetAnalogPowerUpStatesFromParmInfo("Dev1", "ao0", 2.5, Orvel_Val_ChannelVoltage, s));
    };
    auto digitalGetByTwin = [&](const uInt64* s) {
        return got(__OrvelGetDigitalPowerUpStatesFromParmInfo("Dev1", "port1/line0", &a, s));
    };
    const std::vector<tCase> cases = {
        {"watchdog creation, two more pairs", nothing,
         {slotOf(line1), slotOf(int32(Orvel_Val_High)), slotOf("Dev1/port1/line2"), slotOf(int32(Orvel_Val_Tristate)), 0},
         createByTwin,
         [&] {
             return entries(OrvelCreateWatchdogTimerTask("Dev1", "", &made, 1.0, "Dev1/port1/line0", Orvel_Val_Low,
                                                         line1, Orvel_Val_High, "Dev1/port1/line2", Orvel_Val_Tristate,
                                                         nullptr),
                            &made);
         },
         true},
        {"watchdog creation, a line the device lacks", nothing,
         {slotOf("Dev1/port9/line0"), slotOf(int32(Orvel_Val_High)), 0},
         createByTwin,
         [&] {
             return entries(OrvelCreateWatchdogTimerTask("Dev1", "", &made, 1.0, "Dev1/port1/line0", Orvel_Val_Low,
                                                         "Dev1/port9/line0", Orvel_Val_High, nullptr),
                            &made);
         },
         false},
        {"digital power-up set", baseline,
         {slotOf("port1/line1"), slotOf(int32(Orvel_Val_High)), 0},
         [&](const uInt64* s) {
             return set(__OrvelSetDigitalPowerUpStatesFromParmInfo("Dev1", "port1/line0", Orvel_Val_Low, s));
         },
         [&] {
             return set(OrvelSetDigitalPowerUpStates("Dev1", "port1/line0", Orvel_Val_Low, "port1/line1",
                                                     Orvel_Val_High, nullptr));
         },
         true},
        {"pull-up/pull-down set", baseline,
         {slotOf("port2/line1"), slotOf(int32(Orvel_Val_PullUp)), 0},
         [&](const uInt64* s) {
             return set(__OrvelSetDigitalPullUpPullDownStatesFromParmInfo("Dev1", "port2/line0", Orvel_Val_PullDown, s));
         },
         [&] {
             return set(OrvelSetDigitalPullUpPullDownStates("Dev1", "port2/line0", Orvel_Val_PullDown, "port2/line1",
                                                            Orvel_Val_PullUp, nullptr));
         },
         true},
        {"analog power-up set", baseline,
         {slotOf("ao1"), slotOf(0.015), slotOf(int32(Orvel_Val_ChannelCurrent)), 0},
         analogSetByTwin,
         [&] {
             return set(OrvelSetAnalogPowerUpStates("Dev1", "ao0", 2.5, Orvel_Val_ChannelVoltage, "ao1", 0.015,
                                                    Orvel_Val_ChannelCurrent, nullptr));
         },
         true},
        {"analog power-up set, a channel type it refuses", baseline,
         {slotOf("ao1"), slotOf(0.015), slotOf(int32(Orvel_Val_ChannelHighImpedance)), 0},
         analogSetByTwin,
         [&] {
             return set(OrvelSetAnalogPowerUpStates("Dev1", "ao0", 2.5, Orvel_Val_ChannelVoltage, "ao1", 0.015,
                                                    Orvel_Val_ChannelHighImpedance, nullptr));
         },
         false},
        {"digital power-up get", known,
         {slotOf("port1/line1"), slotOf(&b), 0},
         digitalGetByTwin,
         [&] { return got(OrvelGetDigitalPowerUpStates("Dev1", "port1/line0", &a, "port1/line1", &b, nullptr)); },
         true},
        {"digital power-up get, a NULL address in the second group", known,
         {slotOf("port1/line1"), 0, 0},
         digitalGetByTwin,
         [&] {
             return got(OrvelGetDigitalPowerUpStates("Dev1", "port1/line0", &a, "port1/line1", (int32*)nullptr,
                                                     nullptr));
         },
         false},
        {"pull-up/pull-down get", known,
         {slotOf("port2/line1"), slotOf(&b), 0},
         [&](const uInt64* s) {
             return got(__OrvelGetDigitalPullUpPullDownStatesFromParmInfo("Dev1", "port2/line0", &a, s));
         },
         [&] {
             return got(OrvelGetDigitalPullUpPullDownStates("Dev1", "port2/line0", &a, "port2/line1", &b, nullptr));
         },
         true},
        {"analog power-up get", known,
         {slotOf("ao1"), slotOf(&i), slotOf(int32(Orvel_Val_ChannelCurrent)), 0},
         [&](const uInt64* s) {
             return got(__OrvelGetAnalogPowerUpStatesFromParmInfo("Dev1", "ao0", &v, Orvel_Val_ChannelVoltage, s));
         },
         [&] {
             return got(OrvelGetAnalogPowerUpStates("Dev1", "ao0", &v, Orvel_Val_ChannelVoltage, "ao1", &i,
                                                    Orvel_Val_ChannelCurrent, nullptr));
         },
         true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.label);
        c.prepare();
        const std::string byTwin = c.twin(c.slots.data());
        c.prepare();
        const std::string byVariadic = c.variadic();
        EXPECT_EQ(byTwin, byVariadic);
        EXPECT_EQ(codeOf(byVariadic) == 0, c.taken) << byVariadic;
    }
    baseline();
}

}  // namespace
