// The generic attribute functions: every dispatch record is reachable by its
// identifier through its group and answers exactly as its named accessor
// (code and bytes, get and set and reset), read-only rows and identifiers
// without a row raise their own codes, values of every type pass bit-exact
// through the variable arguments and through a twin's hand-built slots, and
// the per-device timing functions choose between the per-device row, the
// timing group and an unknown identifier.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "main.h"
#include "vqattribute_ids.h"
#include "vqattribute_names.h"
#include "vqcbind.h"
#include "vqcbind_dispatch.h"

using namespace nVQCBIND100::nDispatch;

namespace {

struct tLead {
    TaskHandle task;
    const char* text;
};

// The slots of a variable part, built by hand: 8 bytes each, as the
// variable arguments of a call lie in memory.
struct tSlots {
    alignas(16) unsigned char bytes[4 * 8] = {};
    template <class T>
    void put(int slot, T value) {
        memcpy(bytes + 8 * slot, &value, sizeof value);
    }
};

const char* nameOf(tGroup group) {
    switch (group) {
    case tGroup::kDevice:
    case tGroup::kCalInfo:
    case tGroup::kSwitchDevice: return "Dev1";
    case tGroup::kPhysicalChan: return "Dev1/ai0";
    default: return "absent";
    }
}

bool taskGroup(tGroup g) {
    switch (g) {
    case tGroup::kBuffer:
    case tGroup::kChan:
    case tGroup::kExportedSignal:
    case tGroup::kRead:
    case tGroup::kRealTime:
    case tGroup::kSwitchScan:
    case tGroup::kTask:
    case tGroup::kTiming:
    case tGroup::kTrig:
    case tGroup::kWatchdog:
    case tGroup::kWrite: return true;
    default: return false;
    }
}

constexpr int32 kNoFunction = 1;  // the group has no such generic function

// The group's get twin.
int32 getTwin(tGroup g, const tLead& l, int32 id, void* value, const void* args) {
    switch (g) {
    case tGroup::kBuffer: return __OrvelGetBufferAttributeFromParmInfo(l.task, id, value);
    case tGroup::kCalInfo: return __OrvelGetCalInfoAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kChan: return __OrvelGetChanAttributeFromParmInfo(l.task, l.text, id, value, args);
    case tGroup::kDevice: return __OrvelGetDeviceAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kExportedSignal: return __OrvelGetExportedSignalAttributeFromParmInfo(l.task, id, value, args);
    case tGroup::kPersistedChan: return __OrvelGetPersistedChanAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kPersistedScale: return __OrvelGetPersistedScaleAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kPersistedTask: return __OrvelGetPersistedTaskAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kPhysicalChan: return __OrvelGetPhysicalChanAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kRead: return __OrvelGetReadAttributeFromParmInfo(l.task, id, value, args);
    case tGroup::kRealTime: return __OrvelGetRealTimeAttributeFromParmInfo(l.task, id, value, args);
    case tGroup::kScale: return __OrvelGetScaleAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kSwitchChan: return __OrvelGetSwitchChanAttributeFromParmInfo(l.text, id, value);
    case tGroup::kSwitchDevice: return __OrvelGetSwitchDeviceAttributeFromParmInfo(l.text, id, value, args);
    case tGroup::kSwitchScan: return __OrvelGetSwitchScanAttributeFromParmInfo(l.task, id, value);
    case tGroup::kSystemInfo: return __OrvelGetSystemInfoAttributeFromParmInfo(id, value, args);
    case tGroup::kTask: return __OrvelGetTaskAttributeFromParmInfo(l.task, id, value, args);
    case tGroup::kTiming: return __OrvelGetTimingAttributeFromParmInfo(l.task, id, value, args);
    case tGroup::kTrig: return __OrvelGetTrigAttributeFromParmInfo(l.task, id, value, args);
    case tGroup::kWatchdog: return __OrvelGetWatchdogAttributeFromParmInfo(l.task, l.text, id, value, args);
    case tGroup::kWrite: return __OrvelGetWriteAttributeFromParmInfo(l.task, id, value, args);
    }
    return kNoFunction;
}

int32 setTwin(tGroup g, const tLead& l, int32 id, const void* args) {
    switch (g) {
    case tGroup::kBuffer: return __OrvelSetBufferAttributeFromParmInfo(l.task, id, args);
    case tGroup::kCalInfo: return __OrvelSetCalInfoAttributeFromParmInfo(l.text, id, args);
    case tGroup::kChan: return __OrvelSetChanAttributeFromParmInfo(l.task, l.text, id, args);
    case tGroup::kExportedSignal: return __OrvelSetExportedSignalAttributeFromParmInfo(l.task, id, args);
    case tGroup::kRead: return __OrvelSetReadAttributeFromParmInfo(l.task, id, args);
    case tGroup::kRealTime: return __OrvelSetRealTimeAttributeFromParmInfo(l.task, id, args);
    case tGroup::kScale: return __OrvelSetScaleAttributeFromParmInfo(l.text, id, args);
    case tGroup::kSwitchChan: return __OrvelSetSwitchChanAttributeFromParmInfo(l.text, id, args);
    case tGroup::kSwitchDevice: return __OrvelSetSwitchDeviceAttributeFromParmInfo(l.text, id, args);
    case tGroup::kSwitchScan: return __OrvelSetSwitchScanAttributeFromParmInfo(l.task, id, args);
    case tGroup::kTiming: return __OrvelSetTimingAttributeFromParmInfo(l.task, id, args);
    case tGroup::kTrig: return __OrvelSetTrigAttributeFromParmInfo(l.task, id, args);
    case tGroup::kWatchdog: return __OrvelSetWatchdogAttributeFromParmInfo(l.task, l.text, id, args);
    case tGroup::kWrite: return __OrvelSetWriteAttributeFromParmInfo(l.task, id, args);
    default: return kNoFunction;
    }
}

int32 resetGeneric(tGroup g, const tLead& l, int32 id) {
    switch (g) {
    case tGroup::kBuffer: return OrvelResetBufferAttribute(l.task, id);
    case tGroup::kChan: return OrvelResetChanAttribute(l.task, l.text, id);
    case tGroup::kExportedSignal: return OrvelResetExportedSignalAttribute(l.task, id);
    case tGroup::kRead: return OrvelResetReadAttribute(l.task, id);
    case tGroup::kRealTime: return OrvelResetRealTimeAttribute(l.task, id);
    case tGroup::kSwitchScan: return OrvelResetSwitchScanAttribute(l.task, id);
    case tGroup::kTiming: return OrvelResetTimingAttribute(l.task, id);
    case tGroup::kTrig: return OrvelResetTrigAttribute(l.task, id);
    case tGroup::kWatchdog: return OrvelResetWatchdogAttribute(l.task, l.text, id);
    case tGroup::kWrite: return OrvelResetWriteAttribute(l.task, id);
    default: return kNoFunction;
    }
}

// A direct call of the named accessor: the lead its address takes, then v.
template <class... V>
int32 direct(const tAccessor& a, tAddress address, const tLead& l, V... v) {
    switch (address) {
    case tAddress::kChannel:
    case tAddress::kDeviceList:
    case tAddress::kLineList:
        if (auto f = a.as<int32 (*)(TaskHandle, const char*, V...)>()) return f(l.task, l.text, v...);
        break;
    case tAddress::kTask:
        if (auto f = a.as<int32 (*)(TaskHandle, V...)>()) return f(l.task, v...);
        break;
    case tAddress::kName:
        if (auto f = a.as<int32 (*)(const char*, V...)>()) return f(l.text, v...);
        break;
    case tAddress::kSystem:
        if (auto f = a.as<int32 (*)(V...)>()) return f(v...);
        break;
    }
    ADD_FAILURE() << "no accessor of this signature";
    return kNoFunction;
}

bool sized(tValue v) { return v >= tValue::kString; }

size_t elementSize(tValue v) {
    switch (v) {
    case tValue::kF64:
    case tValue::kU64:
    case tValue::kF64Array: return 8;
    case tValue::kTime: return sizeof(OrvelAbsoluteTime);
    case tValue::kString:
    case tValue::kU8Array: return 1;
    default: return 4;
    }
}

// Direct get into a buffer of `count` elements (a scalar ignores count).
int32 directGet(const tDispatchRecord& r, const tLead& l, void* value, uInt32 count) {
    switch (r.value) {
    case tValue::kF64: return direct(r.get, r.address, l, static_cast<float64*>(value));
    case tValue::kI32: return direct(r.get, r.address, l, static_cast<int32*>(value));
    case tValue::kB32:
    case tValue::kU32: return direct(r.get, r.address, l, static_cast<uInt32*>(value));
    case tValue::kU64: return direct(r.get, r.address, l, static_cast<uInt64*>(value));
    case tValue::kTime: return direct(r.get, r.address, l, static_cast<OrvelAbsoluteTime*>(value));
    case tValue::kString: return direct(r.get, r.address, l, static_cast<char*>(value), count);
    case tValue::kF64Array: return direct(r.get, r.address, l, static_cast<float64*>(value), count);
    case tValue::kI32Array: return direct(r.get, r.address, l, static_cast<int32*>(value), count);
    case tValue::kU32Array: return direct(r.get, r.address, l, static_cast<uInt32*>(value), count);
    case tValue::kU8Array: return direct(r.get, r.address, l, static_cast<uInt8*>(value), count);
    }
    return kNoFunction;
}

int32 directSet(const tDispatchRecord& r, const tLead& l, const void* value, uInt32 count) {
    switch (r.value) {
    case tValue::kF64: return direct(r.set, r.address, l, *static_cast<const float64*>(value));
    case tValue::kI32: return direct(r.set, r.address, l, *static_cast<const int32*>(value));
    case tValue::kB32:
    case tValue::kU32: return direct(r.set, r.address, l, *static_cast<const uInt32*>(value));
    case tValue::kU64: return direct(r.set, r.address, l, *static_cast<const uInt64*>(value));
    case tValue::kTime: return direct(r.set, r.address, l, *static_cast<const OrvelAbsoluteTime*>(value));
    case tValue::kString: return direct(r.set, r.address, l, static_cast<const char*>(value));
    case tValue::kF64Array: return direct(r.set, r.address, l, static_cast<const float64*>(value), count);
    case tValue::kI32Array: return direct(r.set, r.address, l, static_cast<const int32*>(value), count);
    default: ADD_FAILURE() << "a settable array of this type"; return kNoFunction;
    }
}

// The slots of a set: the value by its type, an array's pointer then count.
tSlots setSlots(const tDispatchRecord& r, const void* value, uInt32 count) {
    tSlots s;
    switch (r.value) {
    case tValue::kF64:
    case tValue::kU64: s.put(0, *static_cast<const uInt64*>(value)); break;
    case tValue::kI32:
    case tValue::kB32:
    case tValue::kU32: s.put(0, *static_cast<const uInt32*>(value)); break;
    case tValue::kTime: s.put(0, value); break;  // a 16-byte value travels as the address of its copy
    default:
        s.put(0, value);
        s.put(1, count);
        break;
    }
    return s;
}

class Generic : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkMain(2), 0);
        ASSERT_EQ(OrvelCreateTask("generic", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        ASSERT_EQ(OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), 0);
    }
    void TearDown() override {
        OrvelClearTask(task);
        mkMain(5);
        mkMain(3);
    }
    tLead leadOf(tGroup g) const {
        if (taskGroup(g)) return {task, ""};
        return {nullptr, nameOf(g)};
    }
    TaskHandle task = nullptr;
};

// Every record, through its group's twins with hand-built slots, answers as
// its named accessor: the same code and the same bytes for a get, a set of
// the value read stored bit-exact, the same code for a reset; read-only rows
// raise -200231 in a set and rows without a reset -200236.
TEST_F(Generic, EveryRecordAnswersAsItsAccessor) {
    std::vector<unsigned char> viaGeneric(512), viaAccessor(512);
    for (const tDispatchRecord& r : kDispatchRecords) {
        SCOPED_TRACE(std::string(kGroupNames[int(r.group)]) + " " + r.name);
        const tLead l = leadOf(r.group);
        const int32 id = int32(r.id);
        uInt32 count = 0;
        int32 got = kNoFunction;
        if (r.operations & kGet) {
            if (sized(r.value)) {
                // A size query, then a buffer that holds the value.
                const int32 needed = directGet(r, l, nullptr, 0);
                tSlots zero;
                EXPECT_EQ(getTwin(r.group, l, id, nullptr, zero.bytes), needed);
                // A string's buffer is the whole buffer; an array's is its element count.
                count = r.value == tValue::kString ? uInt32(viaGeneric.size())
                        : needed > 0 && uInt32(needed) * elementSize(r.value) <= viaGeneric.size() ? uInt32(needed)
                                                                                                 : 0;
            }
            memset(viaGeneric.data(), 0xA5, viaGeneric.size());
            memset(viaAccessor.data(), 0xA5, viaAccessor.size());
            got = directGet(r, l, viaAccessor.data(), count);
            tSlots slots;
            slots.put(0, count);
            EXPECT_EQ(getTwin(r.group, l, id, viaGeneric.data(), slots.bytes), got);
            EXPECT_EQ(memcmp(viaGeneric.data(), viaAccessor.data(), viaGeneric.size()), 0);
        }
        if (r.operations & kSet) {
            if (got == 0 && !(sized(r.value) && r.value != tValue::kString && count == 0)) {
                // Set what was read, through the twin, then read it back by name.
                tSlots slots = setSlots(r, viaAccessor.data(), count);
                const int32 set = setTwin(r.group, l, id, slots.bytes);
                EXPECT_EQ(set, directSet(r, l, viaAccessor.data(), count));
                if (set == 0) {
                    memset(viaGeneric.data(), 0x5A, viaGeneric.size());
                    EXPECT_EQ(directGet(r, l, viaGeneric.data(), count), 0);
                    const size_t bytes = r.value == tValue::kString ? strlen((const char*)viaAccessor.data()) + 1
                                         : sized(r.value)               ? count * elementSize(r.value)
                                                                        : elementSize(r.value);
                    EXPECT_EQ(memcmp(viaGeneric.data(), viaAccessor.data(), bytes), 0);
                }
            }
        } else {
            tSlots slots;
            const int32 set = setTwin(r.group, l, id, slots.bytes);
            if (set != kNoFunction) {
                EXPECT_EQ(set, -200231);
            }
        }
        const int32 reset = resetGeneric(r.group, l, id);
        if (reset != kNoFunction) {
            if (r.operations & kReset) {
                EXPECT_EQ(reset, direct(r.reset, r.address, l));
            } else {
                EXPECT_EQ(reset, -200236);
            }
        }
    }
}

// An identifier without a row in the group, foreign ones included: -200233
// in get, set and reset, nothing written, recorded with the task's name.
TEST_F(Generic, IdentifiersWithoutARowAreRefused) {
    const int32 ids[] = {0, -1, 2147483647, 0x186E, int32(0x80000000u)};
    for (tGroup g : {tGroup::kBuffer, tGroup::kChan, tGroup::kTiming, tGroup::kScale, tGroup::kSystemInfo}) {
        for (int32 id : ids) {
            SCOPED_TRACE(std::string(kGroupNames[int(g)]) + " " + std::to_string(id));
            uInt32 value = 77;
            tSlots slots;
            EXPECT_EQ(getTwin(g, leadOf(g), id, &value, slots.bytes), -200233);
            EXPECT_EQ(value, 77u);
            const int32 set = setTwin(g, leadOf(g), id, slots.bytes);
            if (set != kNoFunction) {
                EXPECT_EQ(set, -200233);
            }
            const int32 reset = resetGeneric(g, leadOf(g), id);
            if (reset != kNoFunction) {
                EXPECT_EQ(reset, -200233);
            }
            char text[2048] = "";
            OrvelGetExtendedErrorInfo(text, sizeof text);
            EXPECT_NE(strstr(text, "-200233"), nullptr) << text;
            EXPECT_EQ(strstr(text, "generic") != nullptr, taskGroup(g)) << text;
        }
    }
    // A buffer identifier is foreign to the channel group.
    float64 value = 0;
    EXPECT_EQ(OrvelGetChanAttribute(task, "", 0x186C, &value), -200233);
}

// Values of every type through the variable arguments, read back by name.
TEST_F(Generic, VariadicValuesPassBitExact) {
    const float64 made = 20e6 / 16201.0;  // a rate the 20 MHz timebase makes, kept as it is
    EXPECT_EQ(OrvelSetTimingAttribute(task, 0x1344, made), 0);
    float64 rate = 0;
    EXPECT_EQ(OrvelGetSampClkRate(task, &rate), 0);
    EXPECT_EQ(rate, made);
    rate = 0;
    EXPECT_EQ(OrvelGetTimingAttribute(task, 0x1344, &rate), 0);
    EXPECT_EQ(rate, made);

    const uInt64 many = 0x100000007ULL;  // beyond 32 bits
    EXPECT_EQ(OrvelSetTimingAttribute(task, 0x1310, many), 0);
    uInt64 samples = 0;
    EXPECT_EQ(OrvelGetSampQuantSampPerChan(task, &samples), 0);
    EXPECT_EQ(samples, many);
    samples = 0;
    EXPECT_EQ(OrvelGetTimingAttribute(task, 0x1310, &samples), 0);
    EXPECT_EQ(samples, many);

    EXPECT_EQ(OrvelSetBufferAttribute(task, 0x186C, uInt32(4321)), 0);
    uInt32 size = 0;
    EXPECT_EQ(OrvelGetBufInputBufSize(task, &size), 0);
    EXPECT_EQ(size, 4321u);
    size = 0;
    EXPECT_EQ(OrvelGetBufferAttribute(task, 0x186C, &size), 0);
    EXPECT_EQ(size, 4321u);
    EXPECT_EQ(OrvelResetBufferAttribute(task, 0x186C), 0);
    EXPECT_EQ(OrvelSetBufferAttribute(task, 0x230A, uInt32(1)), -200231);
    EXPECT_EQ(OrvelResetBufferAttribute(task, 0x230A), -200236);

    EXPECT_EQ(OrvelSetChanAttribute(task, "Dev1/ai1", 0x17DD, 4.25), 0);
    float64 max = 0;
    EXPECT_EQ(OrvelGetAIMax(task, "Dev1/ai1", &max), 0);
    EXPECT_EQ(max, 4.25);
    max = 0;
    EXPECT_EQ(OrvelGetChanAttribute(task, "Dev1/ai1", 0x17DD, &max), 0);
    EXPECT_EQ(max, 4.25);

    // A string row: a size query, a buffer too small, a buffer that fits.
    char direct[64] = "", generic[64] = "";
    const int32 needed = OrvelGetAIConvSrcEx(task, "", nullptr, 0);
    EXPECT_EQ(OrvelGetTimingAttribute(task, 0x1502, nullptr, uInt32(0)), needed);
    EXPECT_EQ(OrvelGetAIConvSrcEx(task, "", direct, sizeof direct), 0);
    EXPECT_EQ(OrvelGetTimingAttribute(task, 0x1502, generic, uInt32(sizeof generic)), 0);
    EXPECT_STREQ(generic, direct);
}

// The 16-byte absolute time through the variable arguments and through a
// twin's slot, which holds the address of the caller's copy (a value wider
// than 8 bytes travels by reference in the variable part), read back by name.
TEST_F(Generic, AbsoluteTimesPassBitExact) {
    const OrvelAbsoluteTime odd = {0x0123456789ABCDEFull, -0x0102030405060708ll};  // every byte differs
    OrvelAbsoluteTime got = {};
    EXPECT_EQ(OrvelSetTrigAttribute(task, 0x304D, odd), 0);
    EXPECT_EQ(OrvelGetStartTrigTrigWhen(task, &got), 0);
    EXPECT_EQ(memcmp(&got, &odd, sizeof odd), 0);
    memset(&got, 0, sizeof got);
    EXPECT_EQ(OrvelGetTrigAttribute(task, 0x304D, &got), 0);
    EXPECT_EQ(memcmp(&got, &odd, sizeof odd), 0);

    const OrvelAbsoluteTime other = {~odd.fraction, ~odd.seconds};
    tSlots slots;
    slots.put(0, &other);
    EXPECT_EQ(__OrvelSetTimingAttributeFromParmInfo(task, 0x3137, slots.bytes), 0);
    memset(&got, 0, sizeof got);
    EXPECT_EQ(OrvelGetSyncPulseTimeWhen(task, &got), 0);
    EXPECT_EQ(memcmp(&got, &other, sizeof other), 0);
    memset(&got, 0, sizeof got);
    tSlots none;
    EXPECT_EQ(__OrvelGetTimingAttributeFromParmInfo(task, 0x3137, &got, none.bytes), 0);
    EXPECT_EQ(memcmp(&got, &other, sizeof other), 0);
    EXPECT_EQ(OrvelResetTimingAttribute(task, 0x3137), 0);
    EXPECT_EQ(OrvelGetTimingAttribute(task, 0x3137, &got), 0);
    EXPECT_EQ(got.seconds, 0);
    EXPECT_EQ(got.fraction, 0u);
    // The timestamps are read-only.
    EXPECT_EQ(OrvelSetTrigAttribute(task, 0x314B, odd), -200231);
    EXPECT_EQ(OrvelResetTimingAttribute(task, 0x313A), -200236);
}

// The public Orvel_Attr_ constants reach their rows through the generic
// functions, and the identifiers' names (for reports and the trace) are the
// rows' names.
TEST_F(Generic, AttributeConstantsAndNamesAreTheRows) {
    for (const tDispatchRecord& r : kDispatchRecords) {
        const char* name = nVQATTRID::attributeName(r.id);
        ASSERT_NE(name, nullptr) << r.name;
        EXPECT_STREQ(name, r.name);
    }
    for (uInt32 id : {0u, 0x7F01u, 0xFFFFFFFFu}) EXPECT_EQ(nVQATTRID::attributeName(id), nullptr) << id;

    static_assert(Orvel_Attr_AIMax == nVQATTRID::kAIMax && Orvel_Attr_SampQuantSampMode == nVQATTRID::kSampQuantSampMode,
                  "one identifier for the public and the internal constant");
    ASSERT_EQ(OrvelSetChanAttribute(task, "Dev1/ai1", Orvel_Attr_AIMax, 4.0), 0);
    float64 max = 0;
    ASSERT_EQ(OrvelGetAIMax(task, "Dev1/ai1", &max), 0);
    EXPECT_EQ(max, 4.0);
    int32 mode = 0;
    ASSERT_EQ(OrvelGetTimingAttribute(task, Orvel_Attr_SampQuantSampMode, &mode), 0);
    EXPECT_EQ(mode, Orvel_Val_FiniteSamps);
    char description[64] = "";
    ASSERT_EQ(OrvelSetChanAttribute(task, "Dev1/ai0", Orvel_Attr_ChanDescr, "first"), 0);
    ASSERT_EQ(OrvelGetChanDescr(task, "Dev1/ai0", description, sizeof description), 0);
    EXPECT_STREQ(description, "first");
}

// The generic functions' own refusals name the identifier (report item 43,
// an int32) in the thread's last error, with the property's name where a row
// has it, and the task of a task group.
TEST_F(Generic, RefusalsNameTheIdentifier) {
    struct tRefusal {
        const char* label;
        int32 code;
        int32 id;
        const char* property;  // the name the report gives the identifier, or "" (no row has it)
        bool taskNamed;
        std::function<int32()> call;
    };
    float64 value = 0;
    const tRefusal refusals[] = {
        {"set of a read-only row", -200231, 0x230A, "BufInputOnbrdBufSize", true, [&] { return OrvelSetBufferAttribute(task, 0x230A, uInt32(1)); }},
        {"reset of a read-only row", -200236, 0x22C9, "AIConvMaxRate", true, [&] { return OrvelResetTimingAttributeEx(task, "", 0x22C9); }},
        {"reset of a timestamp", -200236, 0x312F, "RefTrigTimestampVal", true, [&] { return OrvelResetTrigAttribute(task, 0x312F); }},
        {"get of an unknown identifier", -200233, 0x186E, "", true, [&] { return OrvelGetChanAttribute(task, "", 0x186E, &value); }},
        {"set of an unknown identifier", -200233, 0x7F01, "", false, [&] { return OrvelSetScaleAttribute("scale", 0x7F01, 1.0); }},
        {"reset of an unknown identifier", -200233, 0x2987, "DevAOTrigUsage", true, [&] { return OrvelResetReadAttribute(task, 0x2987); }},
    };
    for (const tRefusal& r : refusals) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(r.call(), r.code);
        char text[2048] = "", item[128];
        OrvelGetExtendedErrorInfo(text, sizeof text);
        if (*r.property) snprintf(item, sizeof item, "Property: %d (%s)\n", r.id, r.property);
        else snprintf(item, sizeof item, "Property: %d\n", r.id);
        EXPECT_NE(strstr(text, item), nullptr) << text;
        EXPECT_NE(strstr(text, std::to_string(r.code).c_str()), nullptr) << text;
        EXPECT_EQ(strstr(text, "generic") != nullptr, r.taskNamed) << text;
    }
}

// The per-device functions: the per-device row with the caller's list, the
// timing group for another identifier and a blank list, unknown otherwise.
TEST_F(Generic, PerDeviceTimingChoosesItsRoute) {
    EXPECT_EQ(OrvelSetTimingAttributeEx(task, "Dev1", 0x1848, 50000.0), OrvelSetAIConvRateEx(task, "Dev1", 50000.0));
    float64 a = 1, b = 2;
    EXPECT_EQ(OrvelGetTimingAttributeEx(task, "Dev1", 0x1848, &a), OrvelGetAIConvRateEx(task, "Dev1", &b));
    EXPECT_EQ(a, b);
    EXPECT_EQ(OrvelResetTimingAttributeEx(task, "Dev1", 0x1848), OrvelResetAIConvRateEx(task, "Dev1"));

    for (const char* blank : {static_cast<const char*>(nullptr), "", " \t "}) {
        SCOPED_TRACE(blank ? blank : "NULL");
        EXPECT_EQ(OrvelSetTimingAttributeEx(task, blank, 0x1344, 2500.0), 0);
        float64 rate = 0;
        EXPECT_EQ(OrvelGetSampClkRate(task, &rate), 0);
        EXPECT_EQ(rate, 2500.0);
        rate = 0;
        EXPECT_EQ(OrvelGetTimingAttributeEx(task, blank, 0x1344, &rate), 0);
        EXPECT_EQ(rate, 2500.0);
        EXPECT_EQ(OrvelResetTimingAttributeEx(task, blank, 0x22C8), -200236);  // read-only in the timing group
        EXPECT_EQ(OrvelGetTimingAttributeEx(task, blank, 0x0584, &rate), -200233);
    }
    float64 untouched = 7;
    EXPECT_EQ(OrvelSetTimingAttributeEx(task, "Dev1", 0x1344, 10.0), -200233);
    EXPECT_EQ(OrvelGetTimingAttributeEx(task, " Dev1 ", 0x1344, &untouched), -200233);
    EXPECT_EQ(untouched, 7.0);
    EXPECT_EQ(OrvelResetTimingAttributeEx(task, "Dev1", 0x22C8), -200233);
    char text[2048] = "";
    OrvelGetExtendedErrorInfo(text, sizeof text);
    EXPECT_NE(strstr(text, "generic"), nullptr) << text;

    EXPECT_EQ(OrvelSetTimingAttributeEx(task, "Dev1", 0x22C9, 1.0), -200231);
    EXPECT_EQ(OrvelResetTimingAttributeEx(task, nullptr, 0x22C9), -200236);
    EXPECT_EQ(OrvelGetTimingAttributeEx(task, "Dev1", 0x22C9, &a), OrvelGetAIConvMaxRateEx(task, "Dev1", &b));
    EXPECT_EQ(a, b);

    // A string row's size query reaches the per-device accessor.
    EXPECT_EQ(OrvelGetTimingAttributeEx(task, "Dev1", 0x1502, nullptr, uInt32(0)),
              OrvelGetAIConvSrcEx(task, "Dev1", nullptr, 0));
}

}  // namespace
