// The generated property accessors: every row of the property tables
// round-trips through the stand-in (get, set, reset, presets on a rejected
// handle), then each family's behaviour once.
#include <gtest/gtest.h>

#include <windows.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "config_store.h"
#include "journal.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqcbind_channels_tests.h"
#include "vqcbind_properties_tests.h"
#include "vqframe.h"
#include "vqframe_capabilities.h"
#include "vqsim.h"

using namespace nVQPROPTEST;

namespace {

typedef int32 (*tGetF64)(TaskHandle, const char*, float64*);
typedef int32 (*tSetF64)(TaskHandle, const char*, float64);
typedef int32 (*tGetI32)(TaskHandle, const char*, int32*);
typedef int32 (*tSetI32)(TaskHandle, const char*, int32);
typedef int32 (*tReset)(TaskHandle, const char*);
typedef int32 (*tGetText)(TaskHandle, const char*, char*, uInt32);
typedef int32 (*tSetText)(TaskHandle, const char*, const char*);
typedef int32 (*tGetArray)(TaskHandle, const char*, float64*, uInt32);
typedef int32 (*tSetArray)(TaskHandle, const char*, const float64*, uInt32);
typedef int32 (*tTaskGetU32)(TaskHandle, uInt32*);
typedef int32 (*tTaskSetU32)(TaskHandle, uInt32);
typedef int32 (*tTaskReset)(TaskHandle);
typedef int32 (*tTaskGetText)(TaskHandle, char*, uInt32);
typedef int32 (*tTaskSetText)(TaskHandle, const char*);
typedef int32 (*tNameGetF64)(const char*, float64*);
typedef int32 (*tNameGetU32)(const char*, uInt32*);
typedef int32 (*tNameSetU32)(const char*, uInt32);
typedef int32 (*tNameGetArray)(const char*, void*, uInt32);
typedef int32 (*tNameGetText)(const char*, char*, uInt32);

template <class F>
F fn(void* p) {
    return reinterpret_cast<F>(p);
}

const TaskHandle kBadTask = reinterpret_cast<TaskHandle>(0x1234);

// The framework calls of a name made while the journal was on.
int32 journalCount(const char* operation) {
    int32 count = 0;
    for (int32 i = 0; i < vqsimJournalCount(); ++i) {
        char name[128];
        vqsimJournalGet(i, name, sizeof name);
        count += std::string(name) == operation;
    }
    return count;
}

class Properties : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("properties", &task), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                           nullptr),
                  0);
        // The text the channel text rows set, as a scale: a custom scale name must name one.
        ASSERT_EQ(OrvelCreateLinScale("Scale for ai", 2.0, 0.0, Orvel_Val_Volts, "g"), 0);
    }
    void TearDown() override {
        vqsimClearInjections();
        for (const tCarrier& made : carriers) OrvelClearTask(made.task);
        OrvelClearTask(task);
    }
    TaskHandle task = nullptr;

    // A task-level row (timing helpers, task helpers): numbers travel as float64.
    int32 getNumber(const tPropertyRow& row, TaskHandle t, float64& out) {
        std::string type = row.type;
        int32 code;
        if (type == "f64") return reinterpret_cast<int32 (*)(TaskHandle, float64*)>(row.get)(t, &out);
        if (type == "u64") {
            uInt64 v = 7;
            code = reinterpret_cast<int32 (*)(TaskHandle, uInt64*)>(row.get)(t, &v);
            out = float64(v);
        } else if (type == "u32") {
            uInt32 v = 7;
            code = reinterpret_cast<int32 (*)(TaskHandle, uInt32*)>(row.get)(t, &v);
            out = v;
        } else {
            int32 v = 7;
            code = reinterpret_cast<int32 (*)(TaskHandle, int32*)>(row.get)(t, &v);
            out = v;
        }
        return code;
    }
    int32 setNumber(const tPropertyRow& row, float64 value) {
        std::string type = row.type;
        if (type == "f64") return reinterpret_cast<int32 (*)(TaskHandle, float64)>(row.set)(task, value);
        if (type == "u64") return reinterpret_cast<int32 (*)(TaskHandle, uInt64)>(row.set)(task, uInt64(value));
        if (type == "u32") return reinterpret_cast<int32 (*)(TaskHandle, uInt32)>(row.set)(task, uInt32(value));
        return reinterpret_cast<int32 (*)(TaskHandle, int32)>(row.set)(task, int32(value));
    }
    // A framework array got by name: the stand-in holds the row's default elements.
    void nameArrayRoundTrips(const tPropertyRow& row) {
        std::string type = row.type;
        const size_t width = type == "u8a" ? 1 : 4;
        std::vector<uInt8> expected;
        for (const char* p = row.defaultText; *p;) {
            char* end = nullptr;
            long long number = strtoll(p, &end, 0);
            if (end == p) break;
            for (size_t b = 0; b < width; ++b) expected.push_back(uInt8(uInt64(number) >> (8 * b)));
            p = end;
        }
        const uInt32 count = uInt32(expected.size() / width);
        ASSERT_GT(count, 1u);
        const char* name = std::string(row.table) == "physchan" ? " Dev1/ai0 " : " Dev1 ";
        auto get = fn<tNameGetArray>(row.get);
        EXPECT_EQ(get(name, nullptr, 0), int32(count));
        std::vector<uInt8> out((count + 1) * width, 0xA5);
        EXPECT_EQ(get(name, out.data(), 0), int32(count));  // a size of 0 asks too
        EXPECT_EQ(get(name, out.data(), count - 1), -200234);
        EXPECT_EQ(out, std::vector<uInt8>(out.size(), 0xA5));
        EXPECT_EQ(get(name, out.data(), count + 1), 0);
        std::vector<uInt8> held = expected;
        held.insert(held.end(), width, 0xA5);  // the element past the value stays as it was
        EXPECT_EQ(out, held);
        EXPECT_EQ(get("NoSuchDevice", out.data(), count + 1), -200473);
        EXPECT_EQ(get("NoSuchDevice", nullptr, 0), -200473);
    }
    // A timing array row: set, read back (size query, too small, room to spare), reset to empty.
    template <class E>
    void timingArrayRoundTrips(const tPropertyRow& row, const std::vector<E>& values) {
        typedef int32 (*tGet)(TaskHandle, E*, uInt32);
        typedef int32 (*tSet)(TaskHandle, const E*, uInt32);
        const int32 n = int32(values.size());
        EXPECT_EQ(fn<tGet>(row.get)(task, nullptr, 0), 0);  // empty by default
        EXPECT_EQ(fn<tSet>(row.set)(task, values.data(), uInt32(n)), 0);
        EXPECT_EQ(fn<tGet>(row.get)(task, nullptr, 0), n);
        std::vector<E> out(n + 1, E(9));
        EXPECT_EQ(fn<tGet>(row.get)(task, out.data(), 0), n);
        EXPECT_EQ(fn<tGet>(row.get)(task, out.data(), uInt32(n - 1)), -200234);
        EXPECT_EQ(out, std::vector<E>(n + 1, E(9)));
        EXPECT_EQ(fn<tGet>(row.get)(task, out.data(), uInt32(n + 1)), 0);
        std::vector<E> held = values;
        held.push_back(E(9));
        EXPECT_EQ(out, held);
        EXPECT_EQ(fn<tSet>(row.set)(task, nullptr, 0), -200230);
        EXPECT_EQ(fn<tGet>(row.get)(task, nullptr, 0), n);  // the NULL set changed nothing
        EXPECT_EQ(fn<tTaskReset>(row.reset)(task), 0);
        EXPECT_EQ(fn<tGet>(row.get)(task, nullptr, 0), 0);
    }
    // A per-line row over a colon range of lines: every line takes the value; a reset returns one line to the default.
    void lineRowRoundTrips(const tPropertyRow& row) {
        const bool isF64 = std::string(row.type) == "f64";
        auto get = [&](TaskHandle t, const char* lines, float64& out) {
            if (isF64) return fn<tGetF64>(row.get)(t, lines, &out);
            int32 v = 7;
            int32 code = fn<tGetI32>(row.get)(t, lines, &v);
            out = v;
            return code;
        };
        auto set = [&](const char* lines, float64 v) {
            return isF64 ? fn<tSetF64>(row.set)(task, lines, v) : fn<tSetI32>(row.set)(task, lines, int32(v));
        };
        const char* range = std::string(row.name).find("AO") != std::string::npos ? "Dev1/ao0:1" : "Dev1/port0/line0:2";
        const char* first = std::string(range) == "Dev1/ao0:1" ? "Dev1/ao0" : "Dev1/port0/line0";
        float64 value = -99;
        EXPECT_EQ(get(task, first, value), 0);
        EXPECT_EQ(value, row.defaultValue);
        const float64 wanted = isF64 ? 2.5 : row.otherMember;
        EXPECT_EQ(set(range, wanted), 0);
        EXPECT_EQ(get(task, range, value), 0);
        EXPECT_EQ(value, wanted);
        EXPECT_EQ(fn<tReset>(row.reset)(task, first), 0);
        EXPECT_EQ(get(task, first, value), 0);
        EXPECT_EQ(value, row.defaultValue);
        EXPECT_EQ(get(task, range, value), -200500);  // the lines now disagree
        EXPECT_EQ(value, isF64 ? 0.0 : -1);
        EXPECT_EQ(fn<tReset>(row.reset)(task, range), 0);
        // Presets on a handle the lock step rejects, and the NULL check before the lines are looked at.
        EXPECT_LT(get(kBadTask, range, value), 0);
        EXPECT_EQ(value, isF64 ? 0.0 : -1);
        EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle, const char*, void*)>(row.get)(task, "Dev1/nonsense:", nullptr),
                  -200604);
    }
    void taskRowRoundTrips(const tPropertyRow& row) {
        std::string type = row.type;
        if (type == "i32a") return timingArrayRoundTrips<int32>(row, {12137, 12138, 12137});
        if (type == "f64a") return timingArrayRoundTrips<float64>(row, {0.5, -1.25, 3.0});
        if (type == "str" || type == "strlist") {
            char text[64] = "x";
            EXPECT_EQ(fn<tTaskGetText>(row.get)(task, text, sizeof text), 0);
            EXPECT_STREQ(text, "");
            if (!row.set) return;
            EXPECT_EQ(fn<tTaskSetText>(row.set)(task, "  /Dev1/PFI3 "), 0);
            EXPECT_EQ(fn<tTaskGetText>(row.get)(task, nullptr, 0), 11);
            EXPECT_EQ(fn<tTaskGetText>(row.get)(task, text, sizeof text), 0);
            EXPECT_STREQ(text, "/Dev1/PFI3");
            EXPECT_EQ(fn<tTaskReset>(row.reset)(task), 0);
            EXPECT_EQ(fn<tTaskGetText>(row.get)(task, text, sizeof text), 0);
            EXPECT_STREQ(text, "");
            return;
        }
        float64 value = -99;
        EXPECT_EQ(getNumber(row, task, value), 0);
        EXPECT_EQ(value, row.defaultValue);
        if (row.set) {
            float64 wanted = type == "f64" ? row.defaultValue + 1.5 : type == "b32" ? 5 : row.otherMember ? row.otherMember : 4321;
            EXPECT_EQ(setNumber(row, wanted), 0);
            EXPECT_EQ(getNumber(row, task, value), 0);
            // The sample clock makes the nearest rate its 20 MHz timebase divides to.
            const float64 held = row.id == 0x1344 ? 20e6 / floor(20e6 / wanted + 0.5) : wanted;
            EXPECT_EQ(value, type == "b32" ? 1 : held);
            EXPECT_EQ(fn<tTaskReset>(row.reset)(task), 0);
            EXPECT_EQ(getNumber(row, task, value), 0);
            EXPECT_EQ(value, row.defaultValue);
        }
        // Presets on a handle the lock step rejects: a bool32 get leaves the variable alone.
        EXPECT_LT(getNumber(row, kBadTask, value), 0);
        EXPECT_EQ(value, type == "b32" ? 7 : type == "i32" ? -1 : 0);
        EXPECT_EQ(reinterpret_cast<int32 (*)(TaskHandle, void*)>(row.get)(task, nullptr), -200604);
    }

    // ---- Device capabilities, system accessors, framework functions ----
    // The round trip of a framework row; false for a row of a kind it does not know.
    bool frameworkRoundTrips(const tPropertyRow& row) {
        const std::string type = row.type;
        switch (row.address) {
        case tAddress::kSys:
            if (type != "u32" && type != "strlist") return false;
            systemRoundTrips(row);
            return true;
        case tAddress::kChan:
        case tAddress::kChanString:
            if (type != "str") return false;
            channelFrameworkRoundTrips(row);
            return true;
        case tAddress::kTask:
            if (type == "strlist" || ((type == "b32" || type == "u32") && !row.set)) {
                taskAnswerRoundTrips(row);
                return true;
            }
            if (type != "u32") return false;
            taskFrameworkRoundTrips(row);
            return true;
        case tAddress::kName:
            if (namedObjectRoundTrips(row)) return true;
            if (type == "strlist" || type == "str") {
                nameTextRoundTrips(row);
            } else if (type == "f64" || type == "u32" || type == "b32" || type == "i32") {
                nameScalarRoundTrips(row);
            } else if (type == "i32a" || type == "u32a" || type == "u8a") {
                nameArrayRoundTrips(row);
            } else {
                return false;
            }
            return true;
        case tAddress::kDevs:
        case tAddress::kLines:
            return false;
        }
        return false;
    }
    // The name a name row addresses, spelled three ways, and the code of a
    // name that bears none: a switch channel or switch for the switch rows,
    // else a device.
    struct tNameOwner {
        const char* name;
        const char* spaced;
        const char* otherCase;
        int32 unknown;
    };
    static tNameOwner nameOwner(const tPropertyRow& row) {
        const std::string group = row.group;
        if (group == "SwitchChan") return {"Switch1/ch0", " Switch1/ch0 ", "switch1/CH0", -200480};
        if (group == "SwitchDevice") return {"Switch1", " Switch1 ", "switch1", -200473};
        return {"Dev1", " Dev1 ", "dev1", -200473};
    }
    // ---- Rows whose name names a custom scale or a saved entry ----
    // A scale of each type (in the order of their type codes); the scale
    // rows that belong to one type answer on it alone (-200653 on the others).
    static constexpr const char* kScaleNames[] = {"RT Lin", "RT Map", "RT Poly", "RT Table"};
    void makeScalesOfEachType() {
        const float64 forward[] = {0.5, 2.0}, reverse[] = {-0.25, 0.5};
        const float64 prescaled[] = {-10.0, 0.0, 10.0}, scaled[] = {-1.0, 0.0, 4.0};
        ASSERT_EQ(OrvelCreateLinScale("RT Lin", 2.0, 1.0, Orvel_Val_Volts, "g"), 0);
        ASSERT_EQ(OrvelCreateMapScale("RT Map", 0.0, 10.0, -5.0, 5.0, Orvel_Val_Volts, "g"), 0);
        ASSERT_EQ(OrvelCreatePolynomialScale("RT Poly", forward, 2, reverse, 2, Orvel_Val_Volts, "g"), 0);
        ASSERT_EQ(OrvelCreateTableScale("RT Table", prescaled, 3, scaled, 3, Orvel_Val_Volts, "g"), 0);
    }
    bool namedObjectRoundTrips(const tPropertyRow& row) {
        const std::string group = row.group;
        if (group == "Scale") {
            scaleRoundTrips(row);
        } else if (group.compare(0, 9, "Persisted") == 0) {
            savedEntryRoundTrips(row);
        } else {
            return false;
        }
        return true;
    }
    // Each scale row on the scale types it belongs to: a value set (blanks at
    // a text's ends dropped, a wrong enumeration value refused) and read
    // back; a name no scale bears fails with -200652.
    void scaleRoundTrips(const tPropertyRow& row) {
        makeScalesOfEachType();
        const std::string type = row.type;
        std::vector<int32> holders;
        for (int32 i = 0; i < 4; ++i) {
            int32 code;
            if (type == "str") {
                code = fn<tNameGetText>(row.get)(kScaleNames[i], nullptr, 0);
            } else if (type == "f64a") {
                code = fn<int32 (*)(const char*, float64*, uInt32)>(row.get)(kScaleNames[i], nullptr, 0);
            } else {
                float64 v = 0;
                int32 n = 0;
                code = type == "f64" ? fn<tNameGetF64>(row.get)(kScaleNames[i], &v)
                                     : fn<int32 (*)(const char*, int32*)>(row.get)(kScaleNames[i], &n);
            }
            if (code >= 0) {
                holders.push_back(i);
            } else {
                EXPECT_EQ(code, -200653) << kScaleNames[i];
            }
        }
        ASSERT_TRUE(holders.size() == 1 || holders.size() == 4) << holders.size();
        const std::string name = std::string("  ") + kScaleNames[holders[0]] + " ";  // blanks at the ends only
        if (type == "str") {
            auto get = fn<tNameGetText>(row.get);
            expectText(row.id == 0x191B ? "g" : "", [&](char* b, uInt32 n) { return get(name.c_str(), b, n); });
            auto set = fn<int32 (*)(const char*, const char*)>(row.set);
            EXPECT_EQ(set(name.c_str(), "  Volts per g "), 0);
            expectText("Volts per g", [&](char* b, uInt32 n) { return get("rt lin", b, n); });
            EXPECT_EQ(set(name.c_str(), nullptr), 0);
            expectText("", [&](char* b, uInt32 n) { return get(name.c_str(), b, n); });
            EXPECT_EQ(get("No such scale", nullptr, 0), -200652);
        } else if (type == "i32") {
            auto get = fn<int32 (*)(const char*, int32*)>(row.get);
            int32 v = 7;
            EXPECT_EQ(get(name.c_str(), &v), 0);
            EXPECT_EQ(v, row.id == 0x1929 ? Orvel_Val_Linear : Orvel_Val_Volts);
            if (row.id == 0x1929) {
                for (int32 i = 0; i < 4; ++i) {
                    EXPECT_EQ(get(kScaleNames[i], &v), 0);
                    EXPECT_EQ(v, Orvel_Val_Linear + i);
                }
            }
            if (row.set) {
                auto set = fn<int32 (*)(const char*, int32)>(row.set);
                EXPECT_EQ(set(name.c_str(), Orvel_Val_Amps), 0);
                EXPECT_EQ(set(name.c_str(), 3), -200641);  // no member of the units
                EXPECT_EQ(get(name.c_str(), &v), 0);
                EXPECT_EQ(v, Orvel_Val_Amps);
            }
            v = 7;
            EXPECT_EQ(get("No such scale", &v), -200652);
            EXPECT_EQ(v, -1);  // the int32 preset
        } else if (type == "f64") {
            float64 v = 7;
            EXPECT_EQ(fn<tNameGetF64>(row.get)(name.c_str(), &v), 0);
            const float64 changed = v + 1.5;
            EXPECT_EQ(fn<int32 (*)(const char*, float64)>(row.set)(name.c_str(), changed), 0);
            EXPECT_EQ(fn<tNameGetF64>(row.get)(name.c_str(), &v), 0);
            EXPECT_EQ(v, changed);
            EXPECT_EQ(fn<int32 (*)(const char*, float64)>(row.set)(name.c_str(), NAN), -200642);
            v = 7;
            EXPECT_EQ(fn<tNameGetF64>(row.get)("No such scale", &v), -200652);
            EXPECT_EQ(v, 0.0);
        } else {
            auto get = fn<int32 (*)(const char*, float64*, uInt32)>(row.get);
            auto set = fn<int32 (*)(const char*, const float64*, uInt32)>(row.set);
            const float64 values[] = {1.0, 2.5, 3.0};
            EXPECT_EQ(set(name.c_str(), values, 3), 0);
            EXPECT_EQ(set(name.c_str(), nullptr, 0), -200230);  // and nothing changes
            EXPECT_EQ(get(name.c_str(), nullptr, 0), 3);
            float64 out[4] = {9, 9, 9, 9};
            EXPECT_EQ(get(name.c_str(), out, 2), -200234);
            EXPECT_EQ(out[0], 9.0);
            EXPECT_EQ(get(name.c_str(), out, 4), 0);
            EXPECT_EQ(std::vector<float64>(out, out + 4), (std::vector<float64>{1.0, 2.5, 3.0, 9}));
            EXPECT_EQ(get("No such scale", out, 4), -200652);
        }
        vqsimClearScales();
        ASSERT_EQ(OrvelCreateLinScale("Scale for ai", 2.0, 0.0, Orvel_Val_Volts, "g"), 0);
    }
    // The facts a save recorded: its author, and its flags exactly 0 or 1;
    // a name nothing was saved under fails with -200476 (a bool32 leaves 0).
    void savedEntryRoundTrips(const tPropertyRow& row) {
        const std::string group = row.group;
        const uInt32 options = Orvel_Val_Save_Overwrite | Orvel_Val_Save_AllowInteractiveDeletion;
        const char* name = "RT saved";
        if (group == "PersistedTask") {
            ASSERT_EQ(OrvelSaveTask(task, name, "Ann Lee", options), 0);
        } else if (group == "PersistedChan") {
            ASSERT_EQ(OrvelSaveGlobalChan(task, "Dev1/ai1", name, "Ann Lee", options), 0);
        } else {
            ASSERT_EQ(OrvelSaveScale("Scale for ai", name, "Ann Lee", options), 0);
        }
        if (std::string(row.type) == "str") {
            auto get = fn<tNameGetText>(row.get);
            expectText("Ann Lee", [&](char* b, uInt32 n) { return get(" rt saved ", b, n); });
            EXPECT_EQ(get("RT unsaved", nullptr, 0), -200476);
        } else {
            auto get = fn<tNameGetU32>(row.get);
            uInt32 v = 7;
            EXPECT_EQ(get(" rt saved ", &v), 0);
            EXPECT_EQ(v, strstr(row.name, "Deletion") ? 1u : 0u);
            v = 7;
            EXPECT_EQ(get("RT unsaved", &v), -200476);
            EXPECT_EQ(v, 0u);
            EXPECT_EQ(get(name, nullptr), -200604);
        }
        vqsimConfigStoreReset();  // the system rows list what the store holds
    }
    // A device's text or name list: its default; a text set (blanks around it dropped) and put back.
    void nameTextRoundTrips(const tPropertyRow& row) {
        const tNameOwner owner = nameOwner(row);
        auto get = fn<tNameGetText>(row.get);
        const std::string initial = std::string(row.type) == "strlist" ? joinedDefault(row) : row.defaultText;
        expectText(initial, [&](char* b, uInt32 n) { return get(owner.spaced, b, n); });
        EXPECT_EQ(get("NoSuchDevice", nullptr, 0), owner.unknown);
        if (!row.set) return;
        auto set = reinterpret_cast<int32 (*)(const char*, const char*)>(row.set);
        EXPECT_EQ(set(owner.name, "  checked by hand "), 0);
        expectText("checked by hand", [&](char* b, uInt32 n) { return get(owner.otherCase, b, n); });
        EXPECT_EQ(set(owner.name, row.defaultText), 0);
        expectText(initial, [&](char* b, uInt32 n) { return get(owner.name, b, n); });
    }
    void nameScalarRoundTrips(const tPropertyRow& row) {
        const tNameOwner owner = nameOwner(row);
        const std::string type = row.type;
        float64 got;
        if (type == "f64") {
            EXPECT_EQ(fn<tNameGetF64>(row.get)(owner.spaced, &got), 0);
        } else if (type == "i32") {
            typedef int32 (*tNameGetI32)(const char*, int32*);
            typedef int32 (*tNameSetI32)(const char*, int32);
            int32 v = 7;
            EXPECT_EQ(fn<tNameGetI32>(row.get)(owner.name, &v), 0);
            got = v;
            if (row.set) {
                EXPECT_EQ(fn<tNameSetI32>(row.set)(owner.name, -12), 0);
                EXPECT_EQ(fn<tNameGetI32>(row.get)(owner.otherCase, &v), 0);
                EXPECT_EQ(v, -12);
                EXPECT_EQ(fn<tNameSetI32>(row.set)(owner.name, int32(row.defaultValue)), 0);
            }
            v = 7;
            EXPECT_EQ(fn<tNameGetI32>(row.get)("NoSuchDevice", &v), owner.unknown);
            EXPECT_EQ(v, -1);  // the preset
        } else {
            uInt32 v = 7;
            EXPECT_EQ(fn<tNameGetU32>(row.get)(owner.name, &v), 0);
            got = v;
            if (row.set) {
                // A bool32 set stores exactly 0 or 1.
                EXPECT_EQ(fn<tNameSetU32>(row.set)(owner.name, 12), 0);
                EXPECT_EQ(fn<tNameGetU32>(row.get)(owner.otherCase, &v), 0);
                EXPECT_EQ(v, type == "b32" ? 1u : 12u);
                EXPECT_EQ(fn<tNameSetU32>(row.set)(owner.name, uInt32(row.defaultValue)), 0);
            }
            v = 7;
            EXPECT_EQ(fn<tNameGetU32>(row.get)("NoSuchDevice", &v), owner.unknown);
            EXPECT_EQ(v, 0u);  // the preset, or a bool32 failure's 0
        }
        EXPECT_EQ(got, row.defaultValue);
    }
    // What the task itself answers (its channels, devices, completion, the
    // conditions raised on it): got twice alike; a rejected handle fails.
    void taskAnswerRoundTrips(const tPropertyRow& row) {
        if (std::string(row.type) == "strlist") {
            auto get = fn<tTaskGetText>(row.get);
            int32 size = get(task, nullptr, 0);
            ASSERT_GE(size, 0);
            std::vector<char> first(size_t(size) + 1, 'x');
            EXPECT_EQ(get(task, first.data(), uInt32(first.size())), 0);
            expectText(std::string(first.data()), [&](char* b, uInt32 n) { return get(task, b, n); });
            EXPECT_LT(get(kBadTask, nullptr, 0), 0);
            return;
        }
        uInt32 v = 7, again = 7;
        EXPECT_EQ(fn<tTaskGetU32>(row.get)(task, &v), 0);
        EXPECT_EQ(fn<tTaskGetU32>(row.get)(task, &again), 0);
        EXPECT_EQ(v, again);
        if (std::string(row.type) == "b32") {
            EXPECT_LE(v, 1u);
        }
        v = 7;
        EXPECT_LT(fn<tTaskGetU32>(row.get)(kBadTask, &v), 0);
        EXPECT_EQ(v, std::string(row.type) == "b32" ? 7u : 0u);  // a bool32 get has no preset
    }
    // A task's framework uInt32 (the buffer sizes).
    void taskFrameworkRoundTrips(const tPropertyRow& row) {
        uInt32 v = 7;
        EXPECT_EQ(fn<tTaskGetU32>(row.get)(task, &v), 0);
        EXPECT_EQ(v, uInt32(row.defaultValue));
        if (row.set) {
            EXPECT_EQ(fn<tTaskSetU32>(row.set)(task, 4321), 0);
            EXPECT_EQ(fn<tTaskGetU32>(row.get)(task, &v), 0);
            EXPECT_EQ(v, 4321u);
            EXPECT_EQ(fn<tTaskReset>(row.reset)(task), 0);
            EXPECT_EQ(fn<tTaskGetU32>(row.get)(task, &v), 0);
            EXPECT_EQ(v, uInt32(row.defaultValue));
        }
        v = 7;
        EXPECT_LT(fn<tTaskGetU32>(row.get)(kBadTask, &v), 0);
        EXPECT_EQ(v, 0u);
    }
    // A text got twice: its size, then into a buffer that just holds it.
    template <class Get>
    void expectText(const std::string& expected, Get&& get) {
        EXPECT_EQ(get(nullptr, 0), expected.empty() ? 0 : int32(expected.size() + 1));
        std::vector<char> buffer(expected.size() + 1, 'x');
        EXPECT_EQ(get(buffer.data(), uInt32(buffer.size())), 0);
        EXPECT_EQ(std::string(buffer.data()), expected);
    }
    // A string list's default ("a,b") as the caller gets it ("a, b").
    static std::string joinedDefault(const tPropertyRow& row) {
        std::string joined;
        for (const char* p = row.defaultText; *p; ++p) joined += *p == ',' ? std::string(", ") : std::string(1, *p);
        return joined;
    }
    static std::vector<float64> defaultElements(const tPropertyRow& row) {
        std::vector<float64> elements;
        for (const char* p = row.defaultText; *p;) {
            char* end = nullptr;
            float64 v = strtod(p, &end);
            if (end == p) break;
            elements.push_back(v);
            p = end;
        }
        return elements;
    }
    // The first of the names a capability can be asked of that carries it
    // (blanks around it and another case address the same one).
    const char* capabilityOwner(const tPropertyRow& row) {
        static const char* const device[] = {" Dev1 ", "DEV2"};
        static const char* const physical[] = {" Dev1/ai0 ", "dev2/AI0", "Dev1/ao0", "Dev1/port0"};
        const bool isDevice = std::string(row.table) == "device";
        for (const char* name : isDevice ? std::vector<const char*>(device, device + 2)
                                         : std::vector<const char*>(physical, physical + 4)) {
            nVQSTATUS100::tStatus2 status;
            nVQVALUE100::tValue<uInt32> probe(status);
            nVQSTRING100::tCaseInsensitiveBasicString wide;
            std::string trimmed(name);
            trimmed.erase(0, trimmed.find_first_not_of(' '));
            trimmed.erase(trimmed.find_last_not_of(' ') + 1);
            wide.assign(std::wstring(trimmed.begin(), trimmed.end()).c_str(), trimmed.size());
            nVQTASKSVC100::getDeviceCapabilitiesAttribute(wide, row.id, probe, status);
            if (status.getCode() != -200452) return name;
        }
        ADD_FAILURE() << "no name carries " << row.name;
        return "Dev1";
    }
    void capabilityRoundTrips(const tPropertyRow& row) {
        std::string type = row.type;
        const char* name = capabilityOwner(row);
        if (type == "f64a" || type == "i32a") {
            const std::vector<float64> expected = defaultElements(row);
            const uInt32 count = uInt32(expected.size());
            ASSERT_GT(count, 1u);
            EXPECT_EQ(fn<tNameGetArray>(row.get)(name, nullptr, 0), int32(count));
            std::vector<float64> got(count + 1, 99);
            if (type == "f64a") {
                EXPECT_EQ(fn<tNameGetArray>(row.get)(name, got.data(), count + 1), 0);
            } else {
                std::vector<int32> ints(count + 1, 99);
                EXPECT_EQ(fn<tNameGetArray>(row.get)(name, ints.data(), count + 1), 0);
                got.assign(ints.begin(), ints.end());
            }
            std::vector<float64> held = expected;
            held.push_back(99);  // the place past the value stays as it was
            EXPECT_EQ(got, held);
            return;
        }
        if (type == "strlist") {
            auto get = fn<tNameGetText>(row.get);
            expectText(joinedDefault(row), [&](char* b, uInt32 n) { return get(name, b, n); });
            return;
        }
        auto get = [&](float64& out) {
            if (type == "f64") return fn<tNameGetF64>(row.get)(name, &out);
            int32 v = 7;  // int32, uInt32 and bool32 alike
            int32 code = reinterpret_cast<int32 (*)(const char*, int32*)>(row.get)(name, &v);
            out = type == "i32" ? float64(v) : float64(uInt32(v));
            return code;
        };
        float64 value = -99;
        EXPECT_EQ(get(value), 0);
        EXPECT_EQ(value, type == "b32" ? (row.defaultValue != 0 ? 1 : 0) : row.defaultValue);
        EXPECT_EQ(reinterpret_cast<int32 (*)(const char*, void*)>(row.get)(name, nullptr), -200604);
        if (!row.set) return;
        const float64 wanted = type == "f64" ? row.defaultValue + 1.5 : type == "b32" ? 5 : row.defaultValue + 1;
        EXPECT_EQ(type == "f64" ? reinterpret_cast<int32 (*)(const char*, float64)>(row.set)(name, wanted)
                                : reinterpret_cast<int32 (*)(const char*, int32)>(row.set)(name, int32(wanted)),
                  0);
        EXPECT_EQ(get(value), 0);
        EXPECT_EQ(value, type == "b32" ? 1 : wanted);
        EXPECT_EQ(reinterpret_cast<int32 (*)(const char*)>(row.reset)(name), 0);
        EXPECT_EQ(get(value), 0);
        EXPECT_EQ(value, row.defaultValue);
    }
    void systemRoundTrips(const tPropertyRow& row) {
        if (std::string(row.type) == "strlist") {
            auto get = reinterpret_cast<int32 (*)(char*, uInt32)>(row.get);
            expectText(joinedDefault(row), get);
            return;
        }
        uInt32 v = 7;
        EXPECT_EQ(reinterpret_cast<int32 (*)(uInt32*)>(row.get)(&v), 0);
        EXPECT_EQ(v, uInt32(row.defaultValue));
        EXPECT_EQ(reinterpret_cast<int32 (*)(uInt32*)>(row.get)(nullptr), -200604);
    }
    // ---- Channel rows ----
    // The task whose two channels carry a channel row: the fixture's voltage
    // channels Dev1/ai0 and Dev1/ai1; two analog-output or digital line
    // channels of an "ao", "di" or "do" kind; or two channels (Dev1/ai0:1, or
    // the counters Dev1/ctr0:1 of a "ci" or "co" kind) of the first creator of the
    // row's first kind whose measurement holds its word ("ai:<Word>", "ci:<Word>").
    static bool voltageChannelsCarry(const tPropertyRow& row) {
        const std::string kinds = std::string(",") + row.carriers + ",";
        if (kinds == ",*," || kinds.find(",ai,") != std::string::npos) return true;
        for (size_t at = kinds.find(",ai:"); at != std::string::npos; at = kinds.find(",ai:", at + 1)) {
            const size_t end = kinds.find(',', at + 1);
            if (std::string("AIVoltage").find(kinds.substr(at + 4, end - at - 4)) != std::string::npos) return true;
        }
        return false;
    }
    TaskHandle carrierTask(const tPropertyRow& row) {
        if (voltageChannelsCarry(row)) return task;
        const std::string first = std::string(row.carriers).substr(0, std::string(row.carriers).find(','));
        const size_t colon = first.find(':');
        const std::string io = first.substr(0, colon);
        const std::string word = colon == std::string::npos ? "" : first.substr(colon + 1);
        for (const tCarrier& made : carriers)
            if (made.kind == first) return made.task;
        // Analog-output and digital rows: two channels of that kind, made with the rows' defaults.
        struct tOutputOrDigital {
            const char* kind;
            int32 (*create)(TaskHandle);
            const char* channels[2];
        } static const others[] = {
            {"ao", [](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao0:1", "", -10.0, 10.0, Orvel_Val_Volts, nullptr); },
             {"Dev1/ao0", "Dev1/ao1"}},
            {"di", [](TaskHandle t) { return OrvelCreateDIChan(t, "Dev1/port0/line0:1", "", Orvel_Val_ChanPerLine); },
             {"Dev1/port0/line0", "Dev1/port0/line1"}},
            {"do", [](TaskHandle t) { return OrvelCreateDOChan(t, "Dev1/port0/line0:1", "", Orvel_Val_ChanPerLine); },
             {"Dev1/port0/line0", "Dev1/port0/line1"}},
        };
        for (const tOutputOrDigital& o : others) {
            if (first != o.kind) continue;
            TaskHandle t = nullptr;
            EXPECT_EQ(OrvelCreateTask("", &t), 0);
            EXPECT_EQ(o.create(t), 0) << first;
            carriers.push_back(tCarrier{first, t, {o.channels[0], o.channels[1]}});
            return t;
        }
        const bool counter = io == "ci" || io == "co";
        for (const tCreatorTestCase& c : creatorTestCases()) {
            std::string measurement = std::string(c.framework).substr(strlen("MAPICreate"));
            measurement = measurement.substr(0, measurement.rfind("Chan"));
            if (std::string(c.io) != io || measurement.find(word) == std::string::npos) continue;
            TaskHandle t = nullptr;
            EXPECT_EQ(OrvelCreateTask("", &t), 0);
            EXPECT_EQ(c.call(t, tCreatorTestInputs{counter ? "Dev1/ctr0:1" : "Dev1/ai0:1", "", ""}), 0) << c.exportName;
            carriers.push_back(counter ? tCarrier{first, t, {"Dev1/ctr0", "Dev1/ctr1"}}
                                       : tCarrier{first, t, {"Dev1/ai0", "Dev1/ai1"}});
            return t;
        }
        ADD_FAILURE() << "no creator makes a channel of " << first;
        return task;
    }
    // The name of the first (0) or second (1) channel of a carrying task.
    const char* channelOf(TaskHandle t, int i) const {
        for (const tCarrier& made : carriers)
            if (made.task == t) return made.channels[i];
        return i ? "Dev1/ai1" : "Dev1/ai0";
    }
    // A row that the fixture's voltage channels do not carry is missing there.
    void missingOnVoltageChannels(const tPropertyRow& row) {
        std::string type = row.type;
        int32 code;
        if (type == "str") {
            code = fn<tGetText>(row.get)(task, "", nullptr, 0);
        } else if (type == "f64a") {
            code = fn<tGetArray>(row.get)(task, "", nullptr, 0);
        } else {
            float64 v = 0;  // room for every scalar type
            code = reinterpret_cast<int32 (*)(TaskHandle, const char*, void*)>(row.get)(task, "", &v);
        }
        EXPECT_EQ(code, -200452) << "carriers " << row.carriers;
    }
    struct tCarrier {
        std::string kind;  // "ai:Bridge", "ci:Encoder", ...
        TaskHandle task;
        const char* channels[2];
    };
    std::vector<tCarrier> carriers;  // tasks of carrierTask, by kind
    // ---- Channel rows: the carrying task's channels are channelOf(task, 0) and channelOf(task, 1) ----
    void channelScalarRoundTrips(const tPropertyRow& row, TaskHandle task) {
        const std::string type = row.type;
        bool isF64 = type == "f64";
        // An enumeration takes another member; a plain number the next one.
        float64 wanted = isF64 ? row.defaultValue + 1.5
                         : type == "b32" ? 5
                         : row.otherMember != 0 ? row.otherMember
                                                : row.defaultValue + 1;
        float64 expected = type == "b32" ? 1 : wanted;
        auto get = [&](const char* channel, float64& out) {
            if (isF64) return fn<tGetF64>(row.get)(task, channel, &out);
            int32 v = 0;
            int32 code = fn<tGetI32>(row.get)(task, channel, &v);
            out = type == "u32" ? float64(uInt32(v)) : float64(v);
            return code;
        };
        float64 value = -99;
        if (!row.set) {
            EXPECT_EQ(get("", value), 0);
            EXPECT_EQ(value, row.defaultValue);
        } else {
            EXPECT_EQ(isF64 ? fn<tSetF64>(row.set)(task, "", wanted) : fn<tSetI32>(row.set)(task, "", int32(wanted)),
                      0);
            EXPECT_EQ(get(nullptr, value), 0);
            EXPECT_EQ(value, expected);
        }
        if (row.reset) {
            EXPECT_EQ(fn<tReset>(row.reset)(task, channelOf(task, 0)), 0);
            EXPECT_EQ(fn<tReset>(row.reset)(task, channelOf(task, 1)), 0);
            // The creation's minVal and maxVal, and the range they chose, stay defaults apart.
            if (row.id != 0x17DD && row.id != 0x17DE && row.id != 0x1815 && row.id != 0x1816) {
                EXPECT_EQ(get("", value), 0);
                EXPECT_EQ(value, row.defaultValue);
            }
        }
        // Presets on a handle the lock step rejects.
        if (isF64) {
            float64 v = 7;
            EXPECT_LT(fn<tGetF64>(row.get)(kBadTask, "", &v), 0);
            EXPECT_EQ(v, 0.0);
        } else {
            int32 v = 7;
            EXPECT_LT(fn<tGetI32>(row.get)(kBadTask, "", &v), 0);
            // uInt32 gets and the int32 gets with the int64 fallback preset 0.
            const int32 preset = type == "u32" || row.preset == tPreset::kZero ? 0 : -1;
            EXPECT_EQ(v, type == "b32" || row.preset == tPreset::kNone ? 7 : preset);
            EXPECT_EQ(fn<tGetI32>(row.get)(task, "", nullptr), -200604);
        }
    }
    void channelArrayRoundTrips(const tPropertyRow& row, TaskHandle task) {
        if (!row.set) {  // got only: the channels' value (a default given), fitting its size, not one less
            auto get = fn<tGetArray>(row.get);
            const std::vector<float64> defaults = defaultElements(row);
            const int32 n = get(task, "", nullptr, 0);
            if (!defaults.empty()) {
                EXPECT_EQ(n, int32(defaults.size()));
            }
            ASSERT_GE(n, 0);
            std::vector<float64> out(size_t(n) + 1, 9.0);
            if (n > 1) {  // one element short (a size of 0 would ask the size)
                EXPECT_EQ(get(task, channelOf(task, 0), out.data(), uInt32(n - 1)), -200234);
                EXPECT_EQ(out, std::vector<float64>(size_t(n) + 1, 9.0));
            }
            EXPECT_EQ(get(task, nullptr, out.data(), uInt32(out.size())), 0);
            if (!defaults.empty()) {
                EXPECT_EQ(std::vector<float64>(out.begin(), out.end() - 1), defaults);
            }
            EXPECT_EQ(out.back(), 9.0);
            return;
        }
        const float64 values[] = {1.0, 2.5, -3.0};
        EXPECT_EQ(fn<tSetArray>(row.set)(task, "", values, 3), 0);
        EXPECT_EQ(fn<tGetArray>(row.get)(task, "", nullptr, 0), 3);
        float64 out[4] = {9, 9, 9, 9};
        EXPECT_EQ(fn<tGetArray>(row.get)(task, "", out, 4), 0);
        EXPECT_EQ(std::vector<float64>(out, out + 4), (std::vector<float64>{1.0, 2.5, -3.0, 9}));
        EXPECT_EQ(fn<tReset>(row.reset)(task, ""), 0);
        EXPECT_EQ(fn<tGetArray>(row.get)(task, "", nullptr, 0), 0);
    }
    // A text or name list of the channels: its default (one channel, both),
    // a set value without the blanks around it, two names (a terminal row
    // refuses them and keeps its value, a plain text takes them whole), the
    // reset's default.
    void channelTextRoundTrips(const tPropertyRow& row, TaskHandle task) {
        auto get = fn<tGetText>(row.get);
        const std::string initial = std::string(row.type) == "strlist" ? joinedDefault(row) : row.defaultText;
        for (const char* channel : {channelOf(task, 0), "", static_cast<const char*>(nullptr)}) {
            SCOPED_TRACE(channel ? channel : "NULL");
            expectText(initial, [&](char* b, uInt32 n) { return get(task, channel, b, n); });
        }
        EXPECT_LT(get(kBadTask, "", nullptr, 0), 0);
        if (!row.set) return;
        auto set = fn<tSetText>(row.set);
        EXPECT_EQ(set(task, "", "  Scale for ai "), 0);
        expectText("Scale for ai", [&](char* b, uInt32 n) { return get(task, channelOf(task, 1), b, n); });
        if (row.rule != tRule::kScaleName) {  // a scale name names one existing scale
            const bool single = row.rule == tRule::kSingleTerminal;
            EXPECT_EQ(set(task, "", " /Dev1/PFI0 , /Dev1/PFI1 "), single ? -200098 : 0);
            if (single) {
                char text[512] = {}, property[128];
                ASSERT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
                snprintf(property, sizeof property, "Property: 0x%X (%s)\n", unsigned(row.id), row.name);
                EXPECT_NE(std::string(text).find(property), std::string::npos) << text;
                EXPECT_NE(std::string(text).find("Entries Given: 2\n"), std::string::npos) << text;
            }
            expectText(single ? "Scale for ai" : "/Dev1/PFI0,/Dev1/PFI1",
                       [&](char* b, uInt32 n) { return get(task, channelOf(task, 0), b, n); });
        }
        EXPECT_EQ(fn<tReset>(row.reset)(task, ""), 0);
        expectText(initial, [&](char* b, uInt32 n) { return get(task, "", b, n); });
    }
    bool channelRoundTrips(const tPropertyRow& row) {
        const std::string type = row.type;
        if (row.address != tAddress::kChan) return false;
        TaskHandle carrying = carrierTask(row);
        if (carrying != task) missingOnVoltageChannels(row);
        if (type == "f64" || type == "i32" || type == "b32" || type == "u32") {
            channelScalarRoundTrips(row, carrying);
        } else if (type == "f64a") {
            channelArrayRoundTrips(row, carrying);
        } else if (type == "str" || type == "strlist") {
            channelTextRoundTrips(row, carrying);
        } else {
            return false;
        }
        return true;
    }
    // The round trip of a row by the model's kinds; false for a row of a kind none knows.
    bool roundTrips(const tPropertyRow& row) {
        switch (row.reach) {
        case tReach::kChannel:
            return channelRoundTrips(row);
        case tReach::kTiming:
        case tReach::kDevice:  // a devs row through its twins
            if (row.address != tAddress::kTask && row.address != tAddress::kDevs) return false;
            taskRowRoundTrips(row);
            return true;
        case tReach::kLine:
            lineRowRoundTrips(row);
            return true;
        case tReach::kCapability:
            capabilityRoundTrips(row);
            return true;
        case tReach::kFramework:
            return frameworkRoundTrips(row);
        case tReach::kReader:
        case tReach::kWriter:
            return true;  // on a reader's or writer's task: test_stream_properties.cpp
        }
        return false;
    }
    // The task's channels are Dev1/ai0 and Dev1/ai1.
    void channelFrameworkRoundTrips(const tPropertyRow& row) {
        auto get = fn<tGetText>(row.get);
        auto text = [&](const char* channel, const std::string& expected) {
            SCOPED_TRACE(channel ? channel : "NULL");
            expectText(expected, [&](char* b, uInt32 n) { return get(task, channel, b, n); });
        };
        if (row.id != 0x18F5) {  // a text the channels hold at its default
            text(" Dev1/ai1 ", row.defaultText);
            text(nullptr, row.defaultText);
            EXPECT_EQ(get(kBadTask, "", nullptr, 0), -200470);
            return;
        }
        text("Dev1/ai1", "Dev1/ai1");
        text("", "Dev1/ai0,Dev1/ai1");
        auto set = fn<tSetText>(row.set);
        EXPECT_EQ(set(task, "Dev1/ai1", "  dev1/AI7 "), 0);
        text("Dev1/ai1", "Dev1/ai7");
        EXPECT_EQ(set(task, "Dev1/ai1", "Dev1/ai0"), -200482);  // Dev1/ai0 is in use
        EXPECT_EQ(set(task, "Dev1/ai1", "Dev1/ai1"), 0);
        text(nullptr, "Dev1/ai0,Dev1/ai1");
    }
};

// Each row: set a value other than the default, read it back, reset, read the default back;
// a get on a rejected handle leaves the row's preset (or nothing). A row of a
// kind that no round trip knows fails.
TEST_F(Properties, EveryRowRoundTripsThroughTheStandIn) {
    tTestConfigStore store;  // the saved-entry rows save their entries in a store of this test's own
    for (const tPropertyRow& row : kPropertyRows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(roundTrips(row)) << row.table << ": no round trip for the " << row.type << " row " << row.name;
    }
}

// Every operation of every row is exported by the DLL under its name (a devs
// row's under the Ex name and the name without the suffix).
TEST_F(Properties, EveryRowHasItsExportsInTheLibrary) {
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    for (const tPropertyRow& row : kPropertyRows) {
        SCOPED_TRACE(row.name);
        for (int op = 0; op < 3; ++op) {
            const char* name = row.exports[op];
            if (!name) continue;
            EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
            const char* twin = row.twins[op];
            if (twin) {
                EXPECT_NE(GetProcAddress(library, twin), nullptr) << twin;
            }
        }
    }
}

// The failure presets: a wrong attribute class (-89000) leaves -1, or nothing for a row marked no preset.
TEST_F(Properties, WrongClassLeavesThePresetOrNothing) {
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task, 0, 0x1094), 0);
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task, 0, 0x17E2), 0);
    int32 units = 77, rms = 77;
    EXPECT_EQ(OrvelGetAIVoltageUnits(task, "Dev1/ai0", &units), -89000);
    EXPECT_EQ(units, 77);
    EXPECT_EQ(OrvelGetAIVoltageACRMSUnits(task, "Dev1/ai0", &rms), -89000);
    EXPECT_EQ(rms, -1);
}

TEST_F(Properties, DifferingValuesByTheNumberOfNames) {
    ASSERT_EQ(OrvelSetAIMax(task, "Dev1/ai0", 4.0), 0);
    ASSERT_EQ(OrvelSetAIMax(task, "Dev1/ai1", 3.0), 0);
    float64 v = 9;
    EXPECT_EQ(OrvelGetAIMax(task, "", &v), -200658);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(OrvelGetAIMax(task, "Dev1/ai0, Dev1/ai1", &v), -200657);
    EXPECT_EQ(OrvelGetAIMax(task, "Dev1/ai1", &v), 0);
    EXPECT_EQ(v, 3.0);
    ASSERT_EQ(OrvelSetAIStrainGageForceReadFromChan(task, "Dev1/ai0", 1), 0);
    bool32 flag = 7;
    EXPECT_EQ(OrvelGetAIStrainGageForceReadFromChan(task, nullptr, &flag), -200658);
    EXPECT_EQ(flag, 0u);
}

TEST_F(Properties, StringGetsAnswerSizeQueriesAndRefuseSmallBuffers) {
    ASSERT_EQ(OrvelSetAICustomScaleName(task, "", nullptr), 0);
    EXPECT_EQ(OrvelGetAICustomScaleName(task, "", nullptr, 0), 0);  // empty value: 0
    EXPECT_EQ(OrvelSetCalUserDefinedInfo(" Dev1 ", "  my lab  notes "), 0);
    EXPECT_EQ(OrvelGetCalUserDefinedInfo("Dev1", nullptr, 0), 14);
    char small[13];
    memset(small, 'x', sizeof small);
    EXPECT_EQ(OrvelGetCalUserDefinedInfo("Dev1", small, sizeof small), -200228);
    EXPECT_EQ(small[0], 'x');
    char info[512];
    ASSERT_EQ(OrvelGetExtendedErrorInfo(info, sizeof info), 0);
    EXPECT_NE(std::string(info).find("Required Size: 14\nSpecified Size: 13\n"), std::string::npos) << info;
    char buffer[14];
    EXPECT_EQ(OrvelGetCalUserDefinedInfo("Dev1", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "my lab  notes");  // inner blanks kept
    EXPECT_EQ(OrvelSetCalUserDefinedInfo("Dev1", nullptr), 0);
    EXPECT_EQ(OrvelGetCalUserDefinedInfo("Dev1", nullptr, 0), 0);
}

TEST_F(Properties, Float64VectorsRefuseSmallArraysAndNullSets) {
    const float64 values[] = {1, 2, 3};
    ASSERT_EQ(OrvelSetAIBridgePolyForwardCoeff(task, "", values, 3), 0);
    float64 out[2] = {9, 9};
    EXPECT_EQ(OrvelGetAIBridgePolyForwardCoeff(task, "", out, 2), -200234);
    EXPECT_EQ(out[0], 9.0);
    EXPECT_EQ(OrvelSetAIBridgePolyForwardCoeff(task, "", nullptr, 0), -200230);
    EXPECT_EQ(OrvelGetAIBridgePolyForwardCoeff(task, "", nullptr, 5), 3);
}

// The framework holds buffer sizes as uInt64: a size above 32 bits is narrowed with -50175.
TEST_F(Properties, BufferSizesAreNarrowedAndWidenedWithoutSign) {
    nVQSTATUS100::tStatus2 status;
    nVQTASKSVC100::set186C(static_cast<nVQTASKSVC100::tTask*>(task), 0xFFFFFFFFull + 17, status);
    ASSERT_EQ(status.getCode(), 0);
    uInt32 v = 0;
    EXPECT_EQ(OrvelGetBufInputBufSize(task, &v), -50175);
    EXPECT_EQ(v, 16u);
    EXPECT_EQ(OrvelSetBufInputBufSize(task, 4294967295u), 0);
    uInt64 held = 0;
    nVQTASKSVC100::get186C(static_cast<nVQTASKSVC100::tTask*>(task), held, status);
    EXPECT_EQ(held, 4294967295ull);
    EXPECT_EQ(OrvelGetBufInputBufSize(task, nullptr), -200604);
}

TEST_F(Properties, CaptureRecordsOfAScalarGetAndAnEnumerationSet) {
    vqsimTapClear();
    vqsimTapSetCapture(1);
    float64 v = 0;
    ASSERT_EQ(OrvelGetAIMax(task, "Dev1/ai0", &v), 0);
    ASSERT_EQ(OrvelSetAITempUnits(task, "Dev1/ai0", Orvel_Val_DegF), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 2);
    tTapCallCopy get = tapCall(0);
    EXPECT_STREQ(get.fields.functionName, "OrvelGetAIMax");
    ASSERT_EQ(get.records.size(), 5u);
    EXPECT_EQ(get.fields.endParamsCount, 3);
    EXPECT_EQ(get.records[0].fields.typeCode, 93);
    EXPECT_EQ(get.records[1].text(), "Dev1/ai0");
    EXPECT_EQ(get.records[2].fields.typeCode, 91);
    EXPECT_STREQ(get.records[3].fields.name, "*data");
    EXPECT_EQ(get.records[3].fields.typeCode, 19);
    EXPECT_STREQ(get.records[4].fields.name, "retval");
    tTapCallCopy set = tapCall(1);
    ASSERT_EQ(set.records.size(), 4u);
    EXPECT_EQ(set.records[2].fields.typeCode, 103);
    int32 pair[2] = {0x1033, Orvel_Val_DegF};
    EXPECT_EQ(set.records[2].bytes, std::vector<uInt8>(reinterpret_cast<uInt8*>(pair), reinterpret_cast<uInt8*>(pair) + 8));
}

// A uInt32 timing property the framework holds as uInt64: narrowed with
// -50175 above 32 bits, widened without sign on a set; a failure other than
// -89000 is not retried.
TEST_F(Properties, TimingUInt32RetriesAsUInt64) {
    const int32 where = VQSIM_TIMING_OBJECT(0);
    ASSERT_EQ(vqsimChannelAttributeRemove(task, where, 0x18EB), 0);  // the catalogue's uInt32 makes way for a uInt64
    ASSERT_EQ(vqsimAttributeAdd(task, where, 0x18EB, VQSIM_ATTR_U64), 0);
    struct tCase {
        float64 held;
        uInt32 stored;
        int32 result;
    } const cases[] = {{4294967295.0 + 3, 2, -50175}, {4294967295.0, 4294967295u, 0}, {7, 7, 0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.held);
        ASSERT_EQ(vqsimAttributeSetValue(task, where, 0x18EB, c.held, nullptr), 0);
        uInt32 v = 99;
        EXPECT_EQ(OrvelGetSampClkTimebaseDiv(task, &v), c.result);
        EXPECT_EQ(v, c.stored);
    }
    EXPECT_EQ(OrvelSetSampClkTimebaseDiv(task, 4294967295u), 0);
    vqsimAttributeInfo info{};
    ASSERT_EQ(vqsimChannelAttributeInfo(task, where, 0x18EB, &info), 0);
    EXPECT_EQ(info.kind, VQSIM_ATTR_U64);
    EXPECT_EQ(info.requestedValue.unsignedInteger, 4294967295ull);
    EXPECT_EQ(OrvelResetSampClkTimebaseDiv(task), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(task, where, 0x18EB, &info), 0);
    EXPECT_EQ(info.state, 0);

    vqsimJournalClear();
    vqsimJournalEnable(1);
    vqsimInjectStatus("getClockMasterTimingAttributePtrList", -200088);
    uInt32 v = 99;
    EXPECT_EQ(OrvelGetSampClkTimebaseDiv(task, &v), -200088);
    vqsimJournalEnable(0);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(journalCount("getClockMasterTimingAttributePtrList"), 1);
}

// Channel properties the framework may hold in 64 bits: an int32 held as
// int64 stores its low 32 bits in every case, with -50175 outside
// -2147483647..2147483647 (so -2147483648 too); a uInt32 held as uInt64 is
// narrowed the same way above 0xFFFFFFFF. Sets widen with and without sign.
TEST_F(Properties, ChannelPropertiesFallBackToSixtyFourBits) {
    struct tCase {
        float64 held;
        int32 stored;
        int32 result;
    } const signedCases[] = {{-5, -5, 0},
                             {2147483647.0, 2147483647, 0},
                             {-2147483647.0, -2147483647, 0},
                             {-2147483648.0, int32(0x80000000u), -50175},
                             {2147483648.0, int32(0x80000000u), -50175},
                             {4294967297.0, 1, -50175}};
    // The potentiometers are a bridge channel's: this voltage channel is given one, held as int64.
    ASSERT_EQ(vqsimAttributeAdd(task, 0, 0x17F1, VQSIM_ATTR_I64), 0);
    for (const tCase& c : signedCases) {
        SCOPED_TRACE(c.held);
        ASSERT_EQ(vqsimAttributeSetValue(task, 0, 0x17F1, c.held, nullptr), 0);
        int32 v = 99;
        EXPECT_EQ(OrvelGetAIBridgeBalanceCoarsePot(task, "Dev1/ai0", &v), c.result);
        EXPECT_EQ(v, c.stored);
    }
    vqsimAttributeInfo info{};
    EXPECT_EQ(OrvelSetAIBridgeBalanceCoarsePot(task, "Dev1/ai0", -1), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(task, 0, 0x17F1, &info), 0);
    EXPECT_EQ(info.kind, VQSIM_ATTR_I64);
    EXPECT_EQ(info.requestedValue.integer, -1);

    ASSERT_EQ(vqsimChannelAttributeRemove(task, 0, 0x1886), 0);  // the catalogue's uInt32 makes way for a uInt64
    ASSERT_EQ(vqsimAttributeAdd(task, 0, 0x1886, VQSIM_ATTR_U64), 0);
    ASSERT_EQ(vqsimAttributeSetValue(task, 0, 0x1886, 4294967295.0 + 3, nullptr), 0);
    uInt32 divisor = 99;
    EXPECT_EQ(OrvelGetAILowpassSwitchCapExtClkDiv(task, "Dev1/ai0", &divisor), -50175);
    EXPECT_EQ(divisor, 2u);
    EXPECT_EQ(OrvelSetAILowpassSwitchCapExtClkDiv(task, "Dev1/ai0", 4294967295u), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(task, 0, 0x1886, &info), 0);
    EXPECT_EQ(info.requestedValue.unsignedInteger, 4294967295ull);
    EXPECT_EQ(OrvelResetAILowpassSwitchCapExtClkDiv(task, "Dev1/ai0"), 0);
    ASSERT_EQ(vqsimChannelAttributeInfo(task, 0, 0x1886, &info), 0);
    EXPECT_EQ(info.state, 0);

    // Only exactly -89000 retries: another failure is the answer.
    vqsimJournalClear();
    vqsimJournalEnable(1);
    vqsimInjectStatus("getChannelAttributeList", -200088);
    divisor = 99;
    EXPECT_EQ(OrvelGetAILowpassSwitchCapExtClkDiv(task, "Dev1/ai0", &divisor), -200088);
    vqsimJournalEnable(0);
    EXPECT_EQ(divisor, 0u);
    EXPECT_EQ(journalCount("getChannelAttributeList"), 1);
}

// The status with which a channel set's or reset's attribute transaction
// ends joins the call's status by the merge rule: a warning of the end is the
// call's answer when the call had none, and the first error is kept (a
// transaction that could not begin ends without being asked). An injected
// error of the end fails it before it closes anything, leaving the
// transactions open for the tests after this one, so the end only warns here.
TEST_F(Properties, TheEndOfAChannelTransactionJoinsTheCallsStatus) {
    struct tCase {
        const char* what;
        const char* beginInjection;
        int32 beginCode;
        int32 endCode;
        int32 result;
        bool reset;
    } const cases[] = {
        {"a set whose end warns", nullptr, 0, 4321, 4321, false},
        {"a reset whose end warns", nullptr, 0, 4321, 4321, true},
        {"a set whose begin failed", "beginAttributeTransaction", -200077, 4321, -200077, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        vqsimClearInjections();
        if (c.beginInjection) vqsimInjectStatus(c.beginInjection, c.beginCode);
        vqsimInjectStatus("endAttributeTransaction", c.endCode);
        EXPECT_EQ(c.reset ? OrvelResetAIMax(task, "") : OrvelSetAIMax(task, "", 4.0), c.result);
    }
    vqsimClearInjections();
    EXPECT_EQ(OrvelSetAIMax(task, "", 4.5), 0);
    EXPECT_EQ(vqsimOpenAttributeTransactions(), 0);
}

// A single-terminal set refuses two or more names and changes nothing; one
// name (or none) is set filtered.
TEST_F(Properties, SingleTerminalSetsTakeOneName) {
    struct tCase {
        const char* given;
        int32 result;
        const char* held;
    } const cases[] = {
        {"/Dev1/PFI0, /Dev1/PFI1", -200098, "/Dev1/PFI5"},
        {"/Dev1/PFI0:2", -200098, "/Dev1/PFI5"},
        {"  /Dev1/PFI3  ", 0, "/Dev1/PFI3"},
        {nullptr, 0, ""},
    };
    struct tProperty {
        int32 (*set)(TaskHandle, const char*);
        int32 (*get)(TaskHandle, char*, uInt32);
    } const properties[] = {{OrvelSetSampClkSrc, OrvelGetSampClkSrc},
                            {OrvelSetDigEdgeStartTrigSrc, OrvelGetDigEdgeStartTrigSrc}};
    for (const tProperty& p : properties) {
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.given ? c.given : "NULL");
            ASSERT_EQ(p.set(task, "/Dev1/PFI5"), 0);
            EXPECT_EQ(p.set(task, c.given), c.result);
            char text[32] = "x";
            EXPECT_EQ(p.get(task, text, sizeof text), 0);
            EXPECT_STREQ(text, c.held);
        }
    }
}

// A task-level string list comes out joined with ", ".
TEST_F(Properties, StringListsAreJoinedWithCommaBlank) {
    ASSERT_EQ(vqsimAttributeSetValue(task, VQSIM_DEVICE_OBJECT(0), 0x3101, 0, "Dev1/ai0,Dev1/ai1"), 0);
    EXPECT_EQ(OrvelGetReadOpenChans(task, nullptr, 0), 19);
    char text[19];
    memset(text, 'x', sizeof text);
    EXPECT_EQ(OrvelGetReadOpenChans(task, text, 18), -200228);
    EXPECT_EQ(text[0], 'x');
    EXPECT_EQ(OrvelGetReadOpenChans(task, text, sizeof text), 0);
    EXPECT_STREQ(text, "Dev1/ai0, Dev1/ai1");
}

// Name-addressed accessors never ask for a task's lock; task accessors do.
TEST_F(Properties, NameAddressedAccessorsTakeNoLock) {
    auto asksForLock = [](auto&& call) {
        vqsimJournalClear();
        vqsimJournalEnable(1);
        EXPECT_EQ(call(), 0);
        vqsimJournalEnable(0);
        return journalCount("getTaskMutex") > 0;
    };
    float64 v = 0;
    EXPECT_FALSE(asksForLock([&] { return OrvelGetSelfCalLastTemp("Dev1", &v); }));
    EXPECT_FALSE(asksForLock([&] { return OrvelSetCalUserDefinedInfo("Dev1", "notes"); }));
    EXPECT_TRUE(asksForLock([&] { return OrvelGetSampClkRate(task, &v); }));
}

// The capture records of the string and array shapes, with all their bytes.
TEST_F(Properties, CaptureRecordsOfStringAndArrayShapes) {
    const int32 P = VQSIM_TAP_PARAM, R = VQSIM_TAP_RETURN, F = VQSIM_TAP_FUNC_RETURN;
    const float64 values[] = {1.0, 2.5, -3.0};
    float64 out[3] = {};
    char text[16];
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelSetSampClkSrc(task, "/Dev1/PFI3"), 0);
    ASSERT_EQ(OrvelGetSampClkSrc(task, nullptr, 0), 11);
    ASSERT_EQ(OrvelGetSampClkSrc(task, text, sizeof text), 0);
    ASSERT_EQ(OrvelSetAIBridgePolyForwardCoeff(task, "Dev1/ai0", values, 3), 0);
    ASSERT_EQ(OrvelGetAIBridgePolyForwardCoeff(task, "Dev1/ai0", out, 3), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 5);
    const std::vector<uInt8> ok = tapBytes(int32(0));
    expectTapRecords(tapCall(0), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "data", 79, 1, 10, tapText("/Dev1/PFI3"), 0},
                                  {F, 0, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(1), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "data", 93, 8, 8, kTapNull8, 0},
                                  {P, 2, "bufferSize", 71, 4, 4, tapBytes(uInt32(0)), 0},
                                  {F, 0, "size", 75, 4, 4, tapBytes(int32(11)), 1}});
    expectTapRecords(tapCall(2), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "data", 89, 8, 8, tapBytes(&text[0]), 0},
                                  {P, 2, "bufferSize", 71, 4, 4, tapBytes(uInt32(16)), 0},
                                  {R, 0, "data", 79, 1, 10, tapText("/Dev1/PFI3"), 0},
                                  {F, 1, "retval", 75, 4, 4, ok, 1}});
    std::vector<uInt8> array(reinterpret_cast<const uInt8*>(values), reinterpret_cast<const uInt8*>(values) + 24);
    expectTapRecords(tapCall(3), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "channel", 79, 1, 8, tapText("Dev1/ai0"), 0},
                                  {P, 2, "data", 20, 8, 8, tapBytes(&values[0]), 0},
                                  {P, 3, "data", 20, 8, 24, array, 0},
                                  {P, 4, "arraySizeInElements", 71, 4, 4, tapBytes(uInt32(3)), 0},
                                  {F, 0, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(4), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "channel", 79, 1, 8, tapText("Dev1/ai0"), 0},
                                  {P, 2, "data", 20, 8, 8, tapBytes(&out[0]), 0},
                                  {P, 3, "arraySizeInElements", 71, 4, 4, tapBytes(uInt32(3)), 0},
                                  {R, 0, "data", 20, 8, 24, array, 0},
                                  {F, 1, "retval", 75, 4, 4, ok, 1}});
}

// A per-device timing property: the Ex export addresses the named devices;
// its twin passes the empty device-name string and is captured under the Ex name.
TEST_F(Properties, PerDeviceTimingPropertiesAndTheirTwins) {
    EXPECT_EQ(OrvelSetAIConvTimebaseDivEx(task, " Dev1 ", 12), 0);
    uInt32 v = 0;
    EXPECT_EQ(OrvelGetAIConvTimebaseDivEx(task, "Dev1", &v), 0);
    EXPECT_EQ(v, 12u);
    vqsimTapClear();
    vqsimTapSetCapture(1);
    v = 0;
    EXPECT_EQ(OrvelGetAIConvTimebaseDiv(task, &v), 0);
    vqsimTapSetCapture(0);
    EXPECT_EQ(v, 12u);
    ASSERT_EQ(vqsimTapCallCount(), 1);
    tTapCallCopy call = tapCall(0);
    EXPECT_STREQ(call.fields.functionName, "OrvelGetAIConvTimebaseDivEx");
    ASSERT_GE(call.records.size(), 2u);
    EXPECT_STREQ(call.records[1].fields.name, "deviceNames");
    EXPECT_EQ(call.records[1].fields.totalSize, 0u);
    EXPECT_EQ(OrvelResetAIConvTimebaseDiv(task), 0);
    EXPECT_EQ(OrvelGetAIConvTimebaseDivEx(task, "Dev1", &v), 0);
    EXPECT_EQ(v, 0u);
    EXPECT_LT(OrvelGetAIConvTimebaseDivEx(task, "NoSuchDevice", &v), 0);
}

// ==== Device capabilities, system accessors, channel framework functions ====

// A capability array or list that the device or physical channel lacks (or
// does not support) is empty: 0 for a size query and for a copy, the caller's
// array untouched; any other failure is returned.
TEST_F(Properties, CapabilityArraysADeviceLacksAreEmpty) {
    struct tCase {
        const char* name;
        uInt32 id;
        int32 failure;  // made by test control, 0: the name lacks the capability
        int32 result;
    } const cases[] = {
        {"Dev1/ai0", 0x2991, 0, 0},            // DevAICurrentRngs: a device's, not a channel's
        {"Dev1", 0x3107, 0, 0},                // AIDigFltrTypes: Dev2 only
        {"Dev1", 0x2990, -200197, 0},          // DevAIVoltageRngs, not supported
        {"Dev1", 0x2990, -89000, -89000},      // another type: no empty array
        {"Dev1", 0x2990, -200473, -200473},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.failure));
        vqsimCapabilitiesReset();
        if (c.failure) {
            ASSERT_EQ(vqsimCapabilityFail(c.name, c.id, c.failure), 0);
        }
        float64 f64s[2] = {9, 9};
        int32 i32s[2] = {9, 9};
        const bool isF64 = c.id != 0x3107;
        auto get = [&](bool query) {
            if (isF64) return c.id == 0x2991 ? OrvelGetDevAICurrentRngs(c.name, query ? nullptr : f64s, query ? 0 : 2)
                                             : OrvelGetDevAIVoltageRngs(c.name, query ? nullptr : f64s, query ? 0 : 2);
            return OrvelGetAIDigFltrTypes(c.name, query ? nullptr : i32s, query ? 0 : 2);
        };
        EXPECT_EQ(get(true), c.result);
        EXPECT_EQ(get(false), c.result);
        EXPECT_EQ(f64s[0], 9.0);
        EXPECT_EQ(i32s[0], 9);
    }
    // The input sources of a physical channel that has none: "" and 0.
    char text[8] = "x";
    EXPECT_EQ(OrvelGetPhysicalChanAIInputSrcs("Dev1/ao0", nullptr, 0), 0);
    EXPECT_EQ(OrvelGetPhysicalChanAIInputSrcs("Dev1/ao0", text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // A per-property array keeps the framework's failure.
    EXPECT_EQ(OrvelGetDevAISupportedMeasTypes("NoSuchDevice", nullptr, 0), -200473);
}

// A bool32 capability stores exactly 0 or 1, and 0 after any failure.
TEST_F(Properties, BoolCapabilitiesAreZeroOrOne) {
    nVQSTATUS100::tStatus2 status;
    nVQVALUE100::tValue<uInt32> five(5u, status);
    nVQTASKSVC100::setDeviceCapabilitiesAttribute(L"Dev2/ai3", 0x316D, five, status);  // PowerControlEnable
    ASSERT_EQ(status.getCode(), 0);
    bool32 v = 7;
    EXPECT_EQ(OrvelGetPhysicalChanAIPowerControlEnable("Dev2/ai3", &v), 0);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(OrvelSetPhysicalChanAIPowerControlEnable("Dev2/ai3", 0), 0);
    EXPECT_EQ(OrvelGetPhysicalChanAIPowerControlEnable("Dev2/ai3", &v), 0);
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(OrvelSetPhysicalChanAIPowerControlEnable("Dev2/ai3", 9), 0);
    nVQVALUE100::tValue<uInt32> held(status);
    nVQTASKSVC100::getDeviceCapabilitiesAttribute(L"Dev2/ai3", 0x316D, held, status);
    EXPECT_EQ(held.getValue(), 1u);  // the set passed 1
    struct tCase {
        const char* name;
        int32 failure;
        int32 result;
        int32 (*get)(const char*, bool32*);
        uInt32 id;
    } const cases[] = {{"Dev2", 0, 0, OrvelGetDevTimeTrigSupported, 0x301F},  // every device answers it
                       {"Dev2", 0, -200452, OrvelGetDevAOSampClkSupported, 0x2996},  // Dev2 has no outputs
                       {"NoSuchDevice", 0, -200473, OrvelGetDevTimeTrigSupported, 0x301F},
                       {"Dev1", -200197, -200197, OrvelGetDevTimeTrigSupported, 0x301F}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failure) {
            ASSERT_EQ(vqsimCapabilityFail(c.name, c.id, c.failure), 0);
        }
        v = 7;
        EXPECT_EQ(c.get(c.name, &v), c.result);
        EXPECT_EQ(v, 0u);
    }
}

// A uInt32 capability held as uInt64: asked again in a uInt64 holder after
// exactly -89000 (which leaves no trace), narrowed with -50175 (code only);
// any other failure is not retried and leaves 0.
TEST_F(Properties, UInt32CapabilitiesRetryAsUInt64) {
    struct tCase {
        uInt64 held;
        int32 failure;
        int32 result;
        uInt32 stored;
        int32 asks;
    } const cases[] = {
        {7, 0, 0, 7, 2},
        {4294967295ull, 0, 0, 4294967295u, 2},
        {(1ull << 32) + 5, 0, -50175, 5, 2},
        {(1ull << 32), 0, -50175, 0, 2},
        {0, -200197, -200197, 0, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.held);
        vqsimCapabilitiesReset();
        if (c.failure) {
            ASSERT_EQ(vqsimCapabilityFail("Dev1/port1", 0x29A4, c.failure), 0);
        } else {
            ASSERT_EQ(vqsimCapabilityHoldU64("Dev1/port1", 0x29A4, c.held), 0);
        }
        vqsimJournalClear();
        vqsimJournalEnable(1);
        uInt32 v = 99;
        EXPECT_EQ(OrvelGetPhysicalChanDIPortWidth("Dev1/port1", &v), c.result);
        vqsimJournalEnable(0);
        EXPECT_EQ(v, c.stored);
        EXPECT_EQ(journalCount("getDeviceCapabilitiesAttribute"), c.asks);
        if (c.result == 0) continue;
        char text[512] = {};
        ASSERT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
        EXPECT_EQ(std::string(text).find("89000"), std::string::npos) << text;
    }
}

// A scalar capability the name lacks returns the framework's code; the
// variable keeps the preset (-1 for int32, 0 otherwise).
TEST_F(Properties, ScalarCapabilitiesReturnTheMissingCode) {
    float64 rate = 9;
    EXPECT_EQ(OrvelGetDevAIMinRate("Dev1/ai0", &rate), -200452);  // a device's, not a channel's
    EXPECT_EQ(rate, 0.0);
    uInt32 sources = 9;
    EXPECT_EQ(OrvelGetDevAINumSyncPulseSrcs("Dev2", &sources), -200452);
    EXPECT_EQ(sources, 0u);
    int32 type = 9;
    EXPECT_EQ(OrvelGetPhysicalChanAIPowerControlType("Dev1/ai0", &type), -200452);  // Dev2's inputs only
    EXPECT_EQ(type, -1);
    EXPECT_EQ(OrvelSetPhysicalChanAIPowerControlType("Dev1/ai0", 3), -200452);
    EXPECT_EQ(OrvelResetPhysicalChanAIPowerControlVoltage("Dev1/ao0"), -200452);
}

// Names are filtered: blanks around a name address the same device or physical channel.
TEST_F(Properties, BlanksAroundANameAddressTheSameOne) {
    ASSERT_EQ(OrvelSetPhysicalChanAIPowerControlVoltage("  Dev2/ai1 ", 3.5), 0);
    float64 v = 0;
    EXPECT_EQ(OrvelGetPhysicalChanAIPowerControlVoltage("dev2/ai1", &v), 0);
    EXPECT_EQ(v, 3.5);
    EXPECT_EQ(OrvelGetPhysicalChanAIPowerControlVoltage("Dev2/ai0", &v), 0);
    EXPECT_EQ(v, 12.0);  // the others keep the default
    uInt32 engines = 0;
    EXPECT_EQ(OrvelGetDevAINumSampTimingEngines("\tDev1  ", &engines), 0);
    EXPECT_EQ(engines, 1u);
}

// Device, capability and system gets take no task lock: they run while
// another thread holds one.
TEST_F(Properties, NameAndSystemGetsRunWhileAnotherThreadHoldsATaskLock) {
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct tHolder {
        TaskHandle task;
        HANDLE held, release;
    } holder{task, held, release};
    // The holder locks the task as the library does and keeps it until released.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            tHolder& h = *static_cast<tHolder*>(p);
            nVQSTATUS100::tStatus2 status;
            nVQTASKSVC100::tMutexWrapper* w = nVQTASKSVC100::tTaskSyncManager::getInstance().getTaskMutex(
                static_cast<nVQTASKSVC100::tTask*>(h.task), status);
            if (!w) return 1;
            w->lockCount.fetch_add(1);
            SetEvent(h.held);
            WaitForSingleObject(h.release, INFINITE);
            if (w->lockCount.fetch_sub(1) - 1 > 0) w->waitObject.release(0);
            nVQTASKSVC100::tTaskSyncManager::getInstance().releaseTaskMutex(w);
            return 0;
        },
        &holder, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(held, INFINITE);
    float64 temp = 0, rate = 0;
    uInt32 major = 0;
    char names[32];
    EXPECT_EQ(OrvelGetSelfCalLastTemp("Dev1", &temp), 0);
    EXPECT_EQ(OrvelGetDevAIMaxSingleChanRate("Dev1", &rate), 0);
    EXPECT_EQ(OrvelGetSysOrvelMajorVersion(&major), 0);
    EXPECT_EQ(OrvelGetSysDevNames(names, sizeof names), 0);
    SetEvent(release);
    WaitForSingleObject(thread, INFINITE);
    DWORD exitCode = 9;
    GetExitCodeThread(thread, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(thread);
    CloseHandle(held);
    CloseHandle(release);
    EXPECT_EQ(rate, 250000.0);
    EXPECT_STREQ(names, "Dev1, Dev2, Switch1");
}

// The physical channel name is set for one terminal: two or more names are
// refused with -200098 (items 43 and 49) and the framework is not asked.
TEST_F(Properties, PhysicalChanNameTakesOneName) {
    struct tCase {
        const char* given;
        const char* count;
    } const cases[] = {{"Dev1/ai5, Dev1/ai6", "2"}, {"Dev1/ai5:7", "3"}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.given);
        vqsimJournalClear();
        vqsimJournalEnable(1);
        EXPECT_EQ(OrvelSetPhysicalChanName(task, "Dev1/ai0", c.given), -200098);
        vqsimJournalEnable(0);
        EXPECT_EQ(journalCount("set18F5"), 0);
        char text[512] = {};
        ASSERT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
        EXPECT_NE(std::string(text).find("Property: 0x18F5"), std::string::npos) << text;
        EXPECT_NE(std::string(text).find(std::string("Entries Given: ") + c.count + "\n"), std::string::npos) << text;
        char name[32] = {};
        EXPECT_EQ(OrvelGetPhysicalChanName(task, "Dev1/ai0", name, sizeof name), 0);
        EXPECT_STREQ(name, "Dev1/ai0");
    }
    // One name, blanks and all, reaches the framework filtered.
    EXPECT_EQ(OrvelSetPhysicalChanName(task, "Dev1/ai0", " Dev1/ai9 "), 0);
    char name[32] = {};
    EXPECT_EQ(OrvelGetPhysicalChanName(task, "Dev1/ai0", name, sizeof name), 0);
    EXPECT_STREQ(name, "Dev1/ai9");
    EXPECT_EQ(OrvelSetPhysicalChanName(task, "Dev1/ai0", nullptr), -200480);  // "" names no physical channel
}

// AITEDSUnits hands the framework the filtered channel string itself: no channel list is made.
TEST_F(Properties, TEDSUnitsTakeTheChannelStringItself) {
    vqsimJournalClear();
    vqsimJournalEnable(1);
    char units[16] = {};
    EXPECT_EQ(OrvelGetAITEDSUnits(task, " Dev1/ai0 ", units, sizeof units), 0);
    vqsimJournalEnable(0);
    EXPECT_STREQ(units, "Volts");
    EXPECT_EQ(journalCount("getChannelList"), 0);
    EXPECT_EQ(journalCount("get21E0"), 1);
    EXPECT_EQ(OrvelGetAITEDSUnits(task, "Dev1/ai8", units, sizeof units), -200488);
}

// The capture records of a name-addressed get, a capability set and a system get.
TEST_F(Properties, CaptureRecordsOfNameAndSystemAccessors) {
    const int32 P = VQSIM_TAP_PARAM, R = VQSIM_TAP_RETURN, F = VQSIM_TAP_FUNC_RETURN;
    float64 rate = 0;
    uInt32 major = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelGetDevAIMinRate("Dev1", &rate), 0);
    ASSERT_EQ(OrvelSetPhysicalChanAIPowerControlEnable("Dev2/ai0", 1), 0);
    ASSERT_EQ(OrvelGetSysOrvelMajorVersion(&major), 0);
    ASSERT_EQ(OrvelGetSysDevNames(nullptr, 0), 20);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 4);
    const std::vector<uInt8> ok = tapBytes(int32(0));
    EXPECT_STREQ(tapCall(0).fields.functionName, "OrvelGetDevAIMinRate");
    expectTapRecords(tapCall(0), {{P, 0, "device", 79, 1, 4, tapText("Dev1"), 0},
                                  {P, 1, "data", 91, 8, 8, tapBytes(&rate), 0},
                                  {R, 0, "*data", 19, 8, 8, tapBytes(0.1), 0},
                                  {F, 1, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(1), {{P, 0, "physicalChannel", 79, 1, 8, tapText("Dev2/ai0"), 0},
                                  {P, 1, "data", 21, 4, 4, tapBytes(uInt32(1)), 0},
                                  {F, 0, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(2), {{P, 0, "data", 82, 8, 8, tapBytes(&major), 0},
                                  {R, 0, "*data", 1, 4, 4, tapBytes(uInt32(21)), 0},
                                  {F, 1, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(3), {{P, 0, "data", 93, 8, 8, kTapNull8, 0},
                                  {P, 1, "bufferSize", 71, 4, 4, tapBytes(uInt32(0)), 0},
                                  {F, 0, "size", 75, 4, 4, tapBytes(int32(20)), 1}});
}

// ---- Timing vectors, terminal lists and the watchdog per-line properties ----

// The timing arrays of a task on two devices: a get reads the trigger
// masters, which must hold the same elements (-200708, the caller's array
// untouched); a clock-master-only object that differs does not matter.
TEST_F(Properties, TimingArraysOfTriggerMastersMustAgree) {
    TaskHandle two = nullptr;
    ASSERT_EQ(OrvelCreateTask("two devices", &two), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(two, "Dev1/ai0, Dev2/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0,
                                       Orvel_Val_Volts, nullptr),
              0);
    ASSERT_EQ(vqsimTaskTimingObjectCount(two), 2);
    const float64 levels[] = {0.5, 1.5};
    ASSERT_EQ(OrvelSetAnlgMultiEdgeStartTrigLvls(two, levels, 2), 0);  // every timing object
    ASSERT_EQ(vqsimAttributeSetValue(two, VQSIM_TIMING_OBJECT(1), 0x3123, 7.0, nullptr), 0);  // {7}
    float64 out[3] = {9, 9, 9};
    EXPECT_EQ(OrvelGetAnlgMultiEdgeStartTrigLvls(two, out, 3), 0);  // the second object is no trigger master
    EXPECT_EQ(std::vector<float64>(out, out + 3), (std::vector<float64>{0.5, 1.5, 9}));
    ASSERT_EQ(vqsimTaskTimingObjectMasters(two, 1, 1, 1), 0);
    out[0] = out[1] = 9;
    EXPECT_EQ(OrvelGetAnlgMultiEdgeStartTrigLvls(two, out, 3), -200708);
    EXPECT_EQ(std::vector<float64>(out, out + 3), (std::vector<float64>{9, 9, 9}));
    EXPECT_EQ(OrvelGetAnlgMultiEdgeStartTrigLvls(two, nullptr, 0), -200708);  // no size for disagreeing objects
    OrvelClearTask(two);
}

// A terminal list is set as a list (colon ranges expanded, any number of
// names: no -200098) and got joined; a buffer one byte short is refused and
// left as it was.
TEST_F(Properties, TerminalListsArePassedOnWholeAndGotJoined) {
    ASSERT_EQ(OrvelSetChangeDetectDIRisingEdgePhysicalChans(task, " Dev1/port0/line0:2 , Dev1/port1/line4 "), 0);
    const std::string joined = "Dev1/port0/line0, Dev1/port0/line1, Dev1/port0/line2, Dev1/port1/line4";
    const int32 size = int32(joined.size()) + 1;
    EXPECT_EQ(OrvelGetChangeDetectDIRisingEdgePhysicalChans(task, nullptr, 0), size);
    std::vector<char> text(size_t(size), 'x');
    EXPECT_EQ(OrvelGetChangeDetectDIRisingEdgePhysicalChans(task, text.data(), uInt32(size - 1)), -200228);
    EXPECT_EQ(text, std::vector<char>(size_t(size), 'x'));
    EXPECT_EQ(OrvelGetChangeDetectDIRisingEdgePhysicalChans(task, text.data(), uInt32(size)), 0);
    EXPECT_EQ(std::string(text.data()), joined);
    // The falling-edge list is an attribute of its own; NULL sets the empty list.
    EXPECT_EQ(OrvelGetChangeDetectDIFallingEdgePhysicalChans(task, nullptr, 0), 0);
    ASSERT_EQ(OrvelSetDigPatternStartTrigSrc(task, "Dev1/port0/line3:0"), 0);  // counting down
    char pattern[80];
    EXPECT_EQ(OrvelGetDigPatternStartTrigSrc(task, pattern, sizeof pattern), 0);
    EXPECT_STREQ(pattern, "Dev1/port0/line3, Dev1/port0/line2, Dev1/port0/line1, Dev1/port0/line0");
    EXPECT_EQ(OrvelSetDigPatternStartTrigSrc(task, nullptr), 0);
    EXPECT_EQ(OrvelGetDigPatternStartTrigSrc(task, nullptr, 0), 0);
    // The analog trigger sources are one filtered string, however many channels they name.
    EXPECT_EQ(OrvelSetAnlgMultiEdgeStartTrigSrcs(task, " Dev1/ai0 , Dev1/ai1 "), 0);
    EXPECT_EQ(OrvelGetAnlgMultiEdgeStartTrigSrcs(task, pattern, sizeof pattern), 0);
    EXPECT_STREQ(pattern, "Dev1/ai0,Dev1/ai1");
}

// Per-line properties: lines named with colon ranges, the value of every
// named line; lines the framework cannot resolve, or none at all.
TEST_F(Properties, PerLinePropertiesAddressTheNamedLines) {
    ASSERT_EQ(OrvelSetWatchdogDOExpirState(task, "Dev1/port0/line0:2", Orvel_Val_High), 0);
    int32 state = 7;
    EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, " Dev1/port0/line1 ", &state), 0);
    EXPECT_EQ(state, Orvel_Val_High);
    struct tCase {
        const char* lines;
        int32 result;
    } const unknown[] = {
        {"Dev1/port0/line99", -200480},  // no such line
        {"Dev2/ai0", -200473},           // a line of a device the task does not use
        {"Dev1/port0/line0:", -200487},  // a range without its end
    };
    for (const tCase& c : unknown) {
        SCOPED_TRACE(c.lines);
        state = 7;
        EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, c.lines, &state), c.result);
        EXPECT_EQ(state, -1);
        EXPECT_EQ(OrvelSetWatchdogDOExpirState(task, c.lines, Orvel_Val_Low), c.result);
        EXPECT_EQ(OrvelResetWatchdogDOExpirState(task, c.lines), c.result);
    }
    EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, "Dev1/port0/line0:2", &state), 0);
    EXPECT_EQ(state, Orvel_Val_High);  // nothing changed
    // No line: the framework gives no attribute, so a get is -89000 and a set changes nothing.
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        state = 7;
        EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, none, &state), -89000);
        EXPECT_EQ(state, -1);
        EXPECT_EQ(OrvelSetWatchdogDOExpirState(task, none, Orvel_Val_Low), 0);
    }
    // The coerced value is what a get reports.
    ASSERT_EQ(vqsimChannelAttributeSetCoercer(task, VQSIM_LINE_OBJECT(0), 0x21A7, 1, 5.0, 0), 0);
    ASSERT_EQ(OrvelSetWatchdogDOExpirState(task, "Dev1/port0/line0", 12), 0);
    EXPECT_EQ(OrvelGetWatchdogDOExpirState(task, "Dev1/port0/line0", &state), 0);
    EXPECT_EQ(state, 5);
    // A set stops at a line of another class: the lines before it keep the new value, the ones after it the old.
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task, VQSIM_LINE_OBJECT(1), 0x305F), 0);
    ASSERT_EQ(OrvelSetWatchdogAOExpirState(task, "Dev1/port0/line0:2", 2.5), -89000);
    float64 level = 9;
    EXPECT_EQ(OrvelGetWatchdogAOExpirState(task, "Dev1/port0/line0", &level), 0);
    EXPECT_EQ(level, 2.5);
    EXPECT_EQ(OrvelGetWatchdogAOExpirState(task, "Dev1/port0/line2", &level), 0);
    EXPECT_EQ(level, 0.0);
    EXPECT_EQ(OrvelGetWatchdogAOExpirState(task, "Dev1/port0/line1", &level), -89000);
    EXPECT_EQ(level, 0.0);
}

// The capture records of a per-line get and set and of an int32 array set,
// with all their bytes.
TEST_F(Properties, CaptureRecordsOfPerLineAndInt32ArrayShapes) {
    const int32 P = VQSIM_TAP_PARAM, R = VQSIM_TAP_RETURN, F = VQSIM_TAP_FUNC_RETURN;
    const int32 slopes[] = {12137, 12138, 12137};
    int32 state = 0;
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelSetWatchdogCOExpirState(task, "Dev1/port0/line0", Orvel_Val_Low), 0);
    ASSERT_EQ(OrvelGetWatchdogCOExpirState(task, "Dev1/port0/line0", &state), 0);
    ASSERT_EQ(OrvelGetWatchdogCOExpirState(task, nullptr, nullptr), -200604);
    ASSERT_EQ(OrvelSetAnlgMultiEdgeRefTrigSlopes(task, slopes, 3), 0);
    ASSERT_EQ(OrvelSetAnlgMultiEdgeRefTrigSlopes(task, nullptr, 0), -200230);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 5);
    const std::vector<uInt8> ok = tapBytes(int32(0));
    expectTapRecords(tapCall(0), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "lines", 79, 1, 16, tapText("Dev1/port0/line0"), 0},
                                  {P, 2, "data", 103, 4, 8, tapEnumPair(0x3060, Orvel_Val_Low), 0},
                                  {F, 0, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(1), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "lines", 79, 1, 16, tapText("Dev1/port0/line0"), 0},
                                  {P, 2, "data", 86, 8, 8, tapBytes(&state), 0},
                                  {R, 0, "*data", 103, 4, 8, tapEnumPair(0x3060, Orvel_Val_Low), 0},
                                  {F, 1, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(2), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "lines", 93, 8, 8, kTapNull8, 0},
                                  {P, 2, "data", 86, 8, 8, kTapNull8, 0},
                                  {F, 0, "retval", 75, 4, 4, tapBytes(int32(-200604)), 0}});
    std::vector<uInt8> array(reinterpret_cast<const uInt8*>(slopes), reinterpret_cast<const uInt8*>(slopes) + 12);
    expectTapRecords(tapCall(3), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "data", 102, 8, 8, tapBytes(&slopes[0]), 0},
                                  {P, 2, "data", 102, 4, 12, array, 0},
                                  {P, 3, "arraySizeInElements", 71, 4, 4, tapBytes(uInt32(3)), 0},
                                  {F, 0, "retval", 75, 4, 4, ok, 1}});
    expectTapRecords(tapCall(4), {{P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
                                  {P, 1, "data", 102, 8, 8, kTapNull8, 0},
                                  {P, 2, "data", 93, 8, 8, kTapNull8, 0},
                                  {P, 3, "arraySizeInElements", 71, 4, 4, tapBytes(uInt32(0)), 0},
                                  {F, 0, "retval", 75, 4, 4, tapBytes(int32(-200230)), 0}});
}

// A per-device string: the single-terminal rule on the value, after the
// device names are parsed (their error wins); the twin addresses every device.
TEST_F(Properties, PerDeviceStringsParseTheDevicesFirst) {
    EXPECT_EQ(OrvelSetAIConvSrcEx(task, "Dev1:", "/Dev1/PFI0, /Dev1/PFI1"), -200487);
    EXPECT_EQ(OrvelSetAIConvSrcEx(task, "Dev1", "/Dev1/PFI0, /Dev1/PFI1"), -200098);
    EXPECT_EQ(OrvelSetAIConvSrcEx(task, " Dev1 ", " /Dev1/PFI4 "), 0);
    char text[16] = "x";
    EXPECT_EQ(OrvelGetAIConvSrc(task, nullptr, 0), 11);
    EXPECT_EQ(OrvelGetAIConvSrc(task, text, sizeof text), 0);
    EXPECT_STREQ(text, "/Dev1/PFI4");
    EXPECT_EQ(OrvelGetAIConvSrcEx(task, "Dev2", text, sizeof text), -200473);  // not a device of the task
    EXPECT_EQ(OrvelResetAIConvSrcEx(task, nullptr), 0);
    EXPECT_EQ(OrvelGetAIConvSrcEx(task, "Dev1", nullptr, 0), 0);
}

// The advance-trigger configuration goes through the generated setters; the
// settings can be read back and reset.
TEST_F(Properties, AdvanceTriggerSettersAreTheGeneratedAccessors) {
    ASSERT_EQ(OrvelCfgDigEdgeAdvTrig(task, " /Dev1/PFI2 ", Orvel_Val_Falling), 0);
    int32 value = 0;
    EXPECT_EQ(OrvelGetAdvTrigType(task, &value), 0);
    EXPECT_EQ(value, Orvel_Val_DigEdge);
    EXPECT_EQ(OrvelGetDigEdgeAdvTrigEdge(task, &value), 0);
    EXPECT_EQ(value, Orvel_Val_Falling);
    char source[16];
    EXPECT_EQ(OrvelGetDigEdgeAdvTrigSrc(task, source, sizeof source), 0);
    EXPECT_STREQ(source, "/Dev1/PFI2");
    EXPECT_EQ(OrvelDisableAdvTrig(task), 0);
    EXPECT_EQ(OrvelGetAdvTrigType(task, &value), 0);
    EXPECT_EQ(value, Orvel_Val_None);
    EXPECT_EQ(OrvelResetDigEdgeAdvTrigSrc(task), 0);
    EXPECT_EQ(OrvelGetDigEdgeAdvTrigSrc(task, nullptr, 0), 0);
}

// A NaN agrees with no value, itself included: two channels given the same
// coefficients with a NaN disagree, and setting them again is a change.
TEST_F(Properties, ANaNCoefficientAgreesWithNothing) {
    const float64 coefficients[] = {1.0, NAN};
    ASSERT_EQ(OrvelSetAIDigFltrCoeff(task, "", coefficients, 2), 0);
    float64 out[2] = {9, 9};
    EXPECT_EQ(OrvelGetAIDigFltrCoeff(task, "Dev1/ai0", out, 2), 0);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_TRUE(isnan(out[1]));
    out[0] = 9;
    EXPECT_EQ(OrvelGetAIDigFltrCoeff(task, "", out, 2), -200658);
    EXPECT_EQ(out[0], 9.0);
    const int32 marks = vqsimTaskNotVerifiedMarks(task);
    ASSERT_EQ(OrvelSetAIDigFltrCoeff(task, "Dev1/ai0", coefficients, 2), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), marks + 1);
}

// The channel's range is the one its minimum and maximum chose, also after a
// reset, and the device scaling coefficients are the polynomial from the raw
// codes the reader delivers to the values it scales them to.
TEST_F(Properties, RangeAndScalingCoefficientsDescribeTheReadersScaling) {
    float64 low = 0, high = 0;
    ASSERT_EQ(OrvelSetAIRngHigh(task, "", 7.5), 0);
    ASSERT_EQ(OrvelResetAIRngHigh(task, ""), 0);
    EXPECT_EQ(OrvelGetAIRngLow(task, "Dev1/ai0", &low), 0);
    EXPECT_EQ(OrvelGetAIRngHigh(task, "Dev1/ai1", &high), 0);
    EXPECT_EQ(low, -5.0);
    EXPECT_EQ(high, 5.0);
    float64 c[3] = {9, 9, 9};
    ASSERT_EQ(OrvelGetAIDevScalingCoeff(task, "", nullptr, 0), 2);
    ASSERT_EQ(OrvelGetAIDevScalingCoeff(task, "", c, 3), 0);
    EXPECT_EQ(c[2], 9.0);

    ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_FINITE, 1000.0, 8), 0);
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    ASSERT_EQ(vqsimTaskStepClock(task, 0.008), 0);
    float64 values[16];
    int32 read = 0;
    ASSERT_EQ(OrvelReadAnalogF64(task, 8, 0.0, Orvel_Val_GroupByChannel, values, 16, &read, nullptr), 0);
    ASSERT_EQ(read, 8);
    for (uInt32 channel = 0; channel < 2; ++channel)
        for (uInt32 j = 0; j < 8; ++j)
            EXPECT_NEAR(values[channel * 8 + j], c[0] + c[1] * vqsimRawCode(channel, j), 1e-12)
                << channel << " " << j;
}

// A channel's calibration information is valid once the values its scale
// type needs are set: a table of pre-scaled and scaled values of one length
// (at least two), or both polynomials; the accessors themselves compare nothing.
TEST_F(Properties, CalibrationInfoIsValidOnceTheScaleTypesValuesAreSet) {
    static const float64 two[] = {0.0, 1.0}, three[] = {0.0, 2.0, 4.0};
    struct tStep {
        const char* what;
        int32 (*step)(TaskHandle);
        bool32 valid;
    } const steps[] = {
        {"nothing set", [](TaskHandle) { return 0; }, 0},
        {"pre-scaled values", [](TaskHandle t) { return OrvelSetAIChanCalTablePreScaledVals(t, "", two, 2); }, 0},
        {"as many scaled values", [](TaskHandle t) { return OrvelSetAIChanCalTableScaledVals(t, "", two, 2); }, 1},
        {"scaled values of another length",
         [](TaskHandle t) { return OrvelSetAIChanCalTableScaledVals(t, "", three, 3); }, 0},
        {"the table mended", [](TaskHandle t) { return OrvelSetAIChanCalTablePreScaledVals(t, "", three, 3); }, 1},
        {"a polynomial scale", [](TaskHandle t) { return OrvelSetAIChanCalScaleType(t, "", Orvel_Val_Polynomial); }, 0},
        {"its forward coefficients", [](TaskHandle t) { return OrvelSetAIChanCalPolyForwardCoeff(t, "", two, 2); }, 0},
        {"and reverse ones", [](TaskHandle t) { return OrvelSetAIChanCalPolyReverseCoeff(t, "", two, 2); }, 1},
        {"the scale type reset to a table", [](TaskHandle t) { return OrvelResetAIChanCalScaleType(t, ""); }, 1},
        {"the table reset", [](TaskHandle t) { return OrvelResetAIChanCalTableScaledVals(t, "Dev1/ai1"); }, 0},
    };
    for (const tStep& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.step(task), 0);
        bool32 valid = 7;
        EXPECT_EQ(OrvelGetAIChanCalHasValidCalInfo(task, "Dev1/ai1", &valid), 0);
        EXPECT_EQ(valid, s.valid);
    }
    bool32 valid = 7;  // the channels now disagree
    EXPECT_EQ(OrvelGetAIChanCalHasValidCalInfo(task, "", &valid), -200658);
    EXPECT_EQ(valid, 0u);
}

// A channel made from TEDS data says so; the others do not. Cfg_Default
// leaves the terminal configuration at the device's default.
TEST_F(Properties, TEDSChannelsAndDefaultConfigurationsAreTheFrameworksChoice) {
    vqsimClearTEDS();
    ASSERT_EQ(vqsimStoreTEDS("Dev2/ai0", "accelerometer 100 mV/g"), 0);
    TaskHandle teds = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &teds), 0);
    ASSERT_EQ(OrvelCreateTEDSAIVoltageChan(teds, "Dev2/ai0", "", Orvel_Val_RSE, -1.0, 1.0, Orvel_Val_Volts, ""), 0);
    bool32 isTEDS = 7;
    EXPECT_EQ(OrvelGetAIIsTEDS(teds, "", &isTEDS), 0);
    EXPECT_EQ(isTEDS, 1u);
    EXPECT_EQ(OrvelGetAIIsTEDS(task, "", &isTEDS), 0);
    EXPECT_EQ(isTEDS, 0u);
    int32 config = 0;
    EXPECT_EQ(OrvelGetAITermCfg(teds, "", &config), 0);
    EXPECT_EQ(config, Orvel_Val_RSE);
    EXPECT_EQ(OrvelGetAITermCfg(task, "", &config), 0);  // made with Cfg_Default
    EXPECT_EQ(config, Orvel_Val_Diff);
    OrvelClearTask(teds);
    vqsimClearTEDS();
}

// ---- Counter-input channels ----

// A terminal name set through the channel helpers names one terminal: two or
// more are refused with -200098, which reports the row's own identifier (item
// 43) and the number of names (item 49), and no channel changes; one name is
// set whole, as the white-space filter leaves it; no name sets the empty name.
TEST_F(Properties, ChannelTerminalSettersTakeOneNameAndReportTheirOwnIdentifier) {
    struct tCase {
        const char* given;
        int32 result;
        const char* count;  // item 49 of the refusal
        const char* held;
    } const cases[] = {
        {"/Dev1/PFI0, /Dev1/PFI1", -200098, "2", "/Dev1/PFI5"},
        {"/Dev1/PFI0:2", -200098, "3", "/Dev1/PFI5"},
        {"  /Dev1/PFI3  ", 0, nullptr, "/Dev1/PFI3"},
        {"", 0, nullptr, ""},
        {nullptr, 0, nullptr, ""},
    };
    int32 rows = 0;
    for (const tPropertyRow& row : kPropertyRows) {
        if (row.reach != tReach::kChannel || row.rule != tRule::kSingleTerminal) continue;
        SCOPED_TRACE(row.name);
        ++rows;
        TaskHandle carrying = carrierTask(row);
        auto set = fn<tSetText>(row.set);
        auto get = fn<tGetText>(row.get);
        char property[128];
        snprintf(property, sizeof property, "Property: 0x%X (%s)\n", unsigned(row.id), row.name);
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.given ? c.given : "NULL");
            ASSERT_EQ(set(carrying, "", "/Dev1/PFI5"), 0);
            EXPECT_EQ(set(carrying, "", c.given), c.result);
            if (c.count) {
                char info[512] = {};
                ASSERT_EQ(OrvelGetExtendedErrorInfo(info, sizeof info), 0);
                EXPECT_NE(std::string(info).find(property), std::string::npos) << info;
                EXPECT_NE(std::string(info).find(std::string("Entries Given: ") + c.count + "\n"), std::string::npos)
                    << info;
            }
            for (int i = 0; i < 2; ++i) {
                expectText(c.held, [&](char* b, uInt32 n) { return get(carrying, channelOf(carrying, i), b, n); });
            }
        }
        EXPECT_EQ(fn<tReset>(row.reset)(carrying, ""), 0);
    }
    EXPECT_GT(rows, 0);
}

// A counter-input channel holds the settings its creation was given, by the
// rows of its own measurement; a row of another measurement is missing on it
// (the angular encoder's pulses per revolution is not the angular velocity's).
TEST_F(Properties, CounterChannelsHoldTheSettingsTheirCreationWasGiven) {
    struct tHeld {
        const char* name;
        float64 value;  // or the code of a row missing on the channel
    };
    struct tCase {
        const char* what;
        int32 (*create)(TaskHandle);
        std::vector<tHeld> held;
        std::vector<const char*> missing;
    } const cases[] = {
        {"angular encoder",
         [](TaskHandle t) {
             return OrvelCreateCIAngEncoderChan(t, "Dev1/ctr0", "", Orvel_Val_X2, 1, 0.5, Orvel_Val_ALowBLow,
                                                Orvel_Val_Radians, 2048, 45.0, "");
         },
         {{"CIEncoderDecodingType", Orvel_Val_X2},
          {"CIEncoderZIndexEnable", 1},
          {"CIEncoderZIndexVal", 0.5},
          {"CIEncoderZIndexPhase", Orvel_Val_ALowBLow},
          {"CIAngEncoderUnits", Orvel_Val_Radians},
          {"CIAngEncoderPulsesPerRev", 2048},
          {"CIAngEncoderInitialAngle", 45.0},
          {"CIEncoderZInputDigSyncEnable", 0}},
         {"CILinEncoderDistPerPulse", "CIVelocityAngEncoderPulsesPerRev", "CIVelocityEncoderAInputTerm"}},
        {"linear encoder",
         [](TaskHandle t) {
             return OrvelCreateCILinEncoderChan(t, "Dev1/ctr0", "", Orvel_Val_TwoPulseCounting, 0, 2.0,
                                                Orvel_Val_AHighBLow, Orvel_Val_Inches, 0.25, 3.5, "");
         },
         {{"CIEncoderDecodingType", Orvel_Val_TwoPulseCounting},
          {"CIEncoderZIndexEnable", 0},
          {"CIEncoderZIndexVal", 2.0},
          {"CIEncoderZIndexPhase", Orvel_Val_AHighBLow},
          {"CILinEncoderUnits", Orvel_Val_Inches},
          {"CILinEncoderDistPerPulse", 0.25},
          {"CILinEncoderInitialPos", 3.5}},
         {"CIAngEncoderPulsesPerRev", "CIVelocityLinEncoderDistPerPulse"}},
        {"angular velocity",
         [](TaskHandle t) {
             return OrvelCreateCIAngVelocityChan(t, "Dev1/ctr0", "", 1.0, 100.0, Orvel_Val_X1,
                                                 Orvel_Val_DegreesPerSecond, 500, "");
         },
         {{"CIVelocityEncoderDecodingType", Orvel_Val_X1},
          {"CIVelocityAngEncoderUnits", Orvel_Val_DegreesPerSecond},
          {"CIVelocityAngEncoderPulsesPerRev", 500},
          {"CIVelocityMeasTime", 0.001},
          {"CIVelocityDiv", 4}},
         {"CIAngEncoderPulsesPerRev", "CIEncoderDecodingType", "CIVelocityLinEncoderUnits", "CIEncoderAInputTerm"}},
        {"linear velocity",
         [](TaskHandle t) {
             return OrvelCreateCILinVelocityChan(t, "Dev1/ctr0", "", 0.5, 5.0, Orvel_Val_X2, Orvel_Val_InchesPerSecond,
                                                 0.125, "");
         },
         {{"CIVelocityEncoderDecodingType", Orvel_Val_X2},
          {"CIVelocityLinEncoderUnits", Orvel_Val_InchesPerSecond},
          {"CIVelocityLinEncoderDistPerPulse", 0.125}},
         {"CILinEncoderDistPerPulse", "CIVelocityAngEncoderPulsesPerRev"}},
        {"duty cycle", [](TaskHandle t) { return OrvelCreateCIDutyCycleChan(t, "Dev1/ctr0", "", 2.0, 1000.0,
                                                                           Orvel_Val_Falling, ""); },
         {{"CIDutyCycleStartingEdge", Orvel_Val_Falling}, {"CIDutyCycleTermCfg", Orvel_Val_RSE}},
         {"CIPulseWidthStartingEdge", "CICountEdgesGateEnable"}},
        {"pulse width",
         [](TaskHandle t) {
             return OrvelCreateCIPulseWidthChan(t, "Dev1/ctr0", "", 1e-6, 0.1, Orvel_Val_Ticks, Orvel_Val_Falling, "");
         },
         {{"CIPulseWidthUnits", Orvel_Val_Ticks}, {"CIPulseWidthStartingEdge", Orvel_Val_Falling}},
         {"CIDutyCycleStartingEdge"}},
        {"two-edge separation",
         [](TaskHandle t) {
             return OrvelCreateCITwoEdgeSepChan(t, "Dev1/ctr0", "", 1e-6, 0.1, Orvel_Val_Seconds, Orvel_Val_Falling,
                                                Orvel_Val_Rising, "");
         },
         {{"CITwoEdgeSepUnits", Orvel_Val_Seconds},
          {"CITwoEdgeSepFirstEdge", Orvel_Val_Falling},
          {"CITwoEdgeSepSecondEdge", Orvel_Val_Rising}},
         {"CIPulseWidthUnits"}},
        {"timestamp",
         [](TaskHandle t) {
             return OrvelCreateCIGPSTimestampChan(t, "Dev1/ctr0", "", Orvel_Val_Seconds, Orvel_Val_PPS, "");
         },
         {{"CITimestampUnits", Orvel_Val_Seconds}, {"CIGPSSyncMethod", Orvel_Val_PPS}, {"CITimestampInitialSeconds", 0}},
         {"CITwoEdgeSepUnits"}},
        {"edge count", [](TaskHandle t) { return OrvelCreateCICountEdgesChan(t, "Dev1/ctr0", "", Orvel_Val_Rising, 0,
                                                                            Orvel_Val_CountUp); },
         {{"CICountEdgesCountResetActiveEdge", Orvel_Val_Rising}, {"CICountEdgesGateWhen", Orvel_Val_Low}},
         {"CIEncoderDecodingType", "CIDutyCycleTerm"}},
    };
    auto rowOf = [](const char* name) -> const tPropertyRow* {
        for (const tPropertyRow& row : kPropertyRows)
            if (strcmp(row.name, name) == 0) return &row;
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    };
    // A scalar row's value (a terminal row: the needed size), as float64.
    auto get = [](const tPropertyRow& row, TaskHandle t, float64& out) {
        const std::string type = row.type;
        if (type == "f64") return fn<tGetF64>(row.get)(t, "Dev1/ctr0", &out);
        if (type == "str") return fn<tGetText>(row.get)(t, "Dev1/ctr0", nullptr, 0);
        int32 v = 0;  // int32, uInt32 and bool32 alike
        const int32 code = fn<tGetI32>(row.get)(t, "Dev1/ctr0", &v);
        out = type == "u32" ? float64(uInt32(v)) : float64(v);
        return code;
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle t = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &t), 0);
        ASSERT_EQ(c.create(t), 0);
        for (const tHeld& h : c.held) {
            SCOPED_TRACE(h.name);
            const tPropertyRow* row = rowOf(h.name);
            if (!row) continue;
            float64 value = -99;
            EXPECT_EQ(get(*row, t, value), 0);
            EXPECT_EQ(value, h.value);
        }
        for (const char* name : c.missing) {
            SCOPED_TRACE(name);
            const tPropertyRow* row = rowOf(name);
            float64 value = 0;
            if (row) {
                EXPECT_EQ(get(*row, t, value), -200452);
            }
        }
        OrvelClearTask(t);
    }
}

// A get whose channel string cannot be converted (here: no memory for its
// narrow copy) still asks the helper, which does nothing after the error: a
// bool32 get stores 0 then, the other shapes keep their presets, and the
// units gets without a preset leave the caller's variable as it was.
TEST_F(Properties, ABool32GetAfterAFailedChannelConversionStoresZero) {
    TaskHandle t = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &t), 0);
    ASSERT_EQ(OrvelCreateCIAngEncoderChan(t, "Dev1/ctr0", "", Orvel_Val_X4, 1, 0.0, Orvel_Val_AHighBHigh,
                                          Orvel_Val_Degrees, 24, 0.0, ""),
              0);
    bool32 enabled = 7;
    int32 phase = 7, units = 7;
    float64 value = 7;
    vqsimFailAllocation(1);
    EXPECT_EQ(OrvelGetCIEncoderZIndexEnable(t, "Dev1/ctr0", &enabled), -50352);
    vqsimFailAllocation(1);
    EXPECT_EQ(OrvelGetCIEncoderZIndexPhase(t, "Dev1/ctr0", &phase), -50352);
    vqsimFailAllocation(1);
    EXPECT_EQ(OrvelGetCIAngEncoderUnits(t, "Dev1/ctr0", &units), -50352);
    vqsimFailAllocation(1);
    EXPECT_EQ(OrvelGetCIEncoderZIndexVal(t, "Dev1/ctr0", &value), -50352);
    vqsimFailAllocation(0);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(phase, -1);
    EXPECT_EQ(units, 7);
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(OrvelGetCIEncoderZIndexEnable(t, "Dev1/ctr0", &enabled), 0);
    EXPECT_EQ(enabled, 1u);
    OrvelClearTask(t);
}

// A bool32 set is captured with the value as the caller passed it and hands
// the framework 1; a framework value other than 0 or 1 is got as 1.
TEST_F(Properties, ABool32SetIsCapturedAsPassedAndHandedOnAsOne) {
    TaskHandle t = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &t), 0);
    ASSERT_EQ(OrvelCreateCIPulseWidthChan(t, "Dev1/ctr0", "", 1e-6, 0.1, Orvel_Val_Seconds, Orvel_Val_Rising, ""), 0);
    vqsimTapClear();
    vqsimTapSetCapture(1);
    ASSERT_EQ(OrvelSetCIPulseWidthDigSyncEnable(t, "Dev1/ctr0", 7), 0);
    vqsimTapSetCapture(0);
    ASSERT_EQ(vqsimTapCallCount(), 1);
    tTapCallCopy set = tapCall(0);
    ASSERT_EQ(set.records.size(), 4u);
    EXPECT_STREQ(set.records[2].fields.name, "data");
    EXPECT_EQ(set.records[2].fields.typeCode, 21);
    const uInt32 passed = 7;
    EXPECT_EQ(set.records[2].bytes, std::vector<uInt8>(reinterpret_cast<const uInt8*>(&passed),
                                                       reinterpret_cast<const uInt8*>(&passed) + 4));
    vqsimAttributeInfo info{};
    ASSERT_EQ(vqsimChannelAttributeInfo(t, 0, 0x220E, &info), 0);
    EXPECT_EQ(info.requestedValue.unsignedInteger, 1u);
    ASSERT_EQ(vqsimAttributeSetValue(t, 0, 0x220E, 5, nullptr), 0);
    bool32 got = 7;
    EXPECT_EQ(OrvelGetCIPulseWidthDigSyncEnable(t, "Dev1/ctr0", &got), 0);
    EXPECT_EQ(got, 1u);
    OrvelClearTask(t);
}

}  // namespace

// A condition raised on channels turns its flag on and lists exactly those
// channels; the other conditions stay off and empty; a task without channels
// answers 0 and an empty list. Read and write sides, one pair each way of pairing.
TEST_F(Properties, ConditionsRaisedOnChannelsAreFlaggedAndListed) {
    struct tCase {
        const char* what;
        int32 (*flag)(TaskHandle, bool32*);
        int32 (*list)(TaskHandle, char*, uInt32);
        uInt32 listId;
    };
    const tCase cases[] = {
        {"overloaded", OrvelGetReadOverloadedChansExist, OrvelGetReadOverloadedChans, 0x2175},
        {"PLL unlocked", OrvelGetReadPLLUnlockedChansExist, OrvelGetReadPLLUnlockedChans, 0x3119},
        {"accessories", OrvelGetReadAccessoryInsertionOrRemovalDetected, OrvelGetReadDevsWithInsertedOrRemovedAccessories,
         0x2F71},
        {"write overtemperature", OrvelGetWriteOvertemperatureChansExist, OrvelGetWriteOvertemperatureChans, 0x3083},
        // Held by the task's devices among their task-level attributes.
        {"open", OrvelGetReadOpenChansExist, OrvelGetReadOpenChans, 0x3101},
        {"write accessories", OrvelGetWriteAccessoryInsertionOrRemovalDetected,
         OrvelGetWriteDevsWithInsertedOrRemovedAccessories, 0x3054},
    };
    auto text = [](const tCase& c, TaskHandle t) {
        char buffer[128] = "x";
        EXPECT_EQ(c.list(t, buffer, sizeof buffer), 0);
        return std::string(buffer);
    };
    TaskHandle empty = nullptr;
    ASSERT_EQ(OrvelCreateTask("no channels", &empty), 0);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool32 on = 7;
        for (TaskHandle t : {task, empty}) {
            EXPECT_EQ(c.flag(t, &on), 0);
            EXPECT_EQ(on, 0u);
            EXPECT_EQ(c.list(t, nullptr, 0), 0);  // an empty list asks no size
            EXPECT_EQ(text(c, t), "");
        }
        ASSERT_EQ(vqsimTaskRaiseCondition(task, c.listId, "Dev1/ai1"), 0);
        ASSERT_EQ(vqsimTaskRaiseCondition(task, c.listId, "Dev1/ai0"), 0);
        EXPECT_EQ(c.flag(task, &on), 0);
        EXPECT_EQ(on, 1u);
        EXPECT_EQ(c.list(task, nullptr, 0), int32(sizeof "Dev1/ai1, Dev1/ai0"));
        EXPECT_EQ(text(c, task), "Dev1/ai1, Dev1/ai0");
        for (const tCase& other : cases) {
            if (&other == &c) continue;
            EXPECT_EQ(other.flag(task, &on), 0);
            EXPECT_EQ(on, 0u) << other.what;
        }
        ASSERT_EQ(vqsimTaskClearConditions(task), 0);
    }
    EXPECT_LT(vqsimTaskRaiseCondition(task, 0x2174, "Dev1/ai0"), 0);  // a flag, not a list
    OrvelClearTask(empty);
}

// The task's own channels, devices, counts and completion.
TEST_F(Properties, TaskInformationFollowsTheTask) {
    char buffer[64] = "";
    uInt32 count = 7;
    EXPECT_EQ(OrvelGetTaskChannels(task, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Dev1/ai0, Dev1/ai1");
    EXPECT_EQ(OrvelGetTaskNumChans(task, &count), 0);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(OrvelCreateAIVoltageChan(task, "Dev2/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    EXPECT_EQ(OrvelGetTaskDevices(task, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Dev1, Dev2");
    EXPECT_EQ(OrvelGetTaskNumDevices(task, &count), 0);
    EXPECT_EQ(count, 2u);
    // Completion is the task's own done answer (a task never started is done).
    bool32 complete = 7, done = 7;
    EXPECT_EQ(OrvelGetTaskComplete(task, &complete), 0);
    EXPECT_EQ(OrvelIsTaskDone(task, &done), 0);
    EXPECT_EQ(complete, done);
}

// A start measures the synchronisation pulse: nothing before it, then the
// configured delays in whole periods of the master timebase, and the pulse's
// source terminal.
TEST_F(Properties, AStartMeasuresTheSyncPulse) {
    ASSERT_EQ(OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
    float64 sync = -1.0, reset = -1.0;
    char term[32] = "x";
    EXPECT_EQ(OrvelGetSyncPulseSyncTime(task, &sync), 0);
    EXPECT_EQ(OrvelGetSyncPulseResetTime(task, &reset), 0);
    EXPECT_EQ(OrvelGetSyncPulseTerm(task, term, sizeof term), 0);
    EXPECT_EQ(sync, 0.0);
    EXPECT_EQ(reset, 0.0);
    EXPECT_STREQ(term, "");

    ASSERT_EQ(OrvelSetMasterTimebaseRate(task, 10e6), 0);  // periods of 100 ns
    ASSERT_EQ(OrvelSetSyncPulseMinDelayToStart(task, 1.25e-6), 0);
    ASSERT_EQ(OrvelSetSyncPulseResetDelay(task, 2e-7), 0);
    ASSERT_EQ(OrvelSetSyncPulseSrc(task, " /Dev1/PFI2 "), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    EXPECT_EQ(OrvelGetSyncPulseSyncTime(task, &sync), 0);
    EXPECT_EQ(OrvelGetSyncPulseResetTime(task, &reset), 0);
    EXPECT_EQ(OrvelGetSyncPulseTerm(task, term, sizeof term), 0);
    EXPECT_NEAR(sync, 1.3e-6, 1e-15);  // 13 periods
    EXPECT_NEAR(reset, 2e-7, 1e-15);   // 2 periods exactly
    EXPECT_STREQ(term, "/Dev1/PFI2");
    ASSERT_EQ(OrvelStopTask(task), 0);
}

// ---- Triggers that hold the sample clock ----
// While a pause trigger's condition holds for the signal at its source, a
// running task on the manual clock acquires nothing; an arm-start trigger
// holds the clock until it is fired. The conditions are those the properties set.
TEST_F(Properties, PauseAndArmStartTriggersHoldTheSampleClock) {
    struct tCase {
        const char* what;
        int32 (*configure)(TaskHandle);
        float64 holds, releases;  // signals at the pause source
        const char* term;         // the terminal the trigger arrives on, PauseTrigTerm
    } const cases[] = {
        {"digital level, pause while high",
         [](TaskHandle t) {
             return OrvelSetPauseTrigType(t, Orvel_Val_DigLvl) | OrvelSetDigLvlPauseTrigSrc(t, "/Dev1/PFI0") |
                    OrvelSetDigLvlPauseTrigWhen(t, Orvel_Val_High);
         },
         1.0, 0.0, "/Dev1/PFI0"},
        {"analog level, pause above 2 V",
         [](TaskHandle t) {
             return OrvelSetPauseTrigType(t, Orvel_Val_AnlgLvl) | OrvelSetAnlgLvlPauseTrigSrc(t, "Dev1/ai0") |
                    OrvelSetAnlgLvlPauseTrigLvl(t, 2.0) | OrvelSetAnlgLvlPauseTrigWhen(t, Orvel_Val_AboveLvl);
         },
         3.0, 1.0, "Dev1/ai0"},
        {"analog window, pause outside -2 V to 2 V",
         [](TaskHandle t) {
             return OrvelSetPauseTrigType(t, Orvel_Val_AnlgWin) | OrvelSetAnlgWinPauseTrigSrc(t, "Dev1/ai0") |
                    OrvelSetAnlgWinPauseTrigTop(t, 2.0) | OrvelSetAnlgWinPauseTrigBtm(t, -2.0) |
                    OrvelSetAnlgWinPauseTrigWhen(t, Orvel_Val_OutsideWin);
         },
         5.0, 0.0, "Dev1/ai0"},
        {"digital pattern, pause while line0 high and line1 low",
         [](TaskHandle t) {
             return OrvelSetPauseTrigType(t, Orvel_Val_DigPattern) |
                    OrvelSetDigPatternPauseTrigSrc(t, "Dev1/port0/line0:1") | OrvelSetDigPatternPauseTrigPattern(t, "10") |
                    OrvelSetDigPatternPauseTrigWhen(t, Orvel_Val_PatternMatches);
         },
         1.0, 3.0, "Dev1/port0/line0"},
    };
    auto available = [](TaskHandle t) {  // the samples per channel acquired since the last look
        float64 values[64];
        int32 read = -1;
        EXPECT_EQ(OrvelReadAnalogF64(t, -1, 0.0, Orvel_Val_GroupByChannel, values, 64, &read, nullptr), 0);
        return uInt32(read);
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.configure(task), 0);
        ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
        ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_CONTINUOUS, 10.0, 0), 0);
        ASSERT_EQ(vqsimTaskSetPauseInput(task, c.releases), 0);
        ASSERT_EQ(OrvelStartTask(task), 0);
        char term[32] = "";
        EXPECT_EQ(OrvelGetPauseTrigTerm(task, term, sizeof term), 0);
        EXPECT_STREQ(term, c.term);
        ASSERT_EQ(vqsimTaskStepClock(task, 0.5), 0);
        EXPECT_EQ(available(task), 5u);
        ASSERT_EQ(vqsimTaskSetPauseInput(task, c.holds), 0);
        ASSERT_EQ(vqsimTaskStepClock(task, 1.0), 0);
        EXPECT_EQ(available(task), 0u);  // paused
        ASSERT_EQ(vqsimTaskSetPauseInput(task, c.releases), 0);
        ASSERT_EQ(vqsimTaskStepClock(task, 0.3), 0);
        EXPECT_EQ(available(task), 3u);
        ASSERT_EQ(OrvelStopTask(task), 0);
        // A start while the condition holds starts paused.
        ASSERT_EQ(vqsimTaskSetPauseInput(task, c.holds), 0);
        ASSERT_EQ(OrvelStartTask(task), 0);
        ASSERT_EQ(vqsimTaskStepClock(task, 0.4), 0);
        EXPECT_EQ(available(task), 0u);
        ASSERT_EQ(OrvelStopTask(task), 0);
        ASSERT_EQ(OrvelResetPauseTrigType(task), 0);
    }

    // The arm-start trigger: nothing is acquired before it arrives.
    ASSERT_EQ(vqsimTaskFireArmStartTrigger(task), -200471);  // not running
    ASSERT_EQ(OrvelSetArmStartTrigType(task, Orvel_Val_DigEdge), 0);
    ASSERT_EQ(OrvelSetDigEdgeArmStartTrigSrc(task, "/Dev1/PFI1"), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    char term[32] = "";
    EXPECT_EQ(OrvelGetArmStartTerm(task, term, sizeof term), 0);
    EXPECT_STREQ(term, "/Dev1/PFI1");
    ASSERT_EQ(vqsimTaskStepClock(task, 1.0), 0);
    EXPECT_EQ(available(task), 0u);
    ASSERT_EQ(vqsimTaskFireArmStartTrigger(task), 0);
    EXPECT_EQ(vqsimTaskFireArmStartTrigger(task), -200471);  // it has arrived
    ASSERT_EQ(vqsimTaskStepClock(task, 0.4), 0);
    EXPECT_EQ(available(task), 4u);
    ASSERT_EQ(OrvelStopTask(task), 0);
    ASSERT_EQ(OrvelResetArmStartTrigType(task), 0);

    // A reference trigger with automatic triggering: the simulation has no
    // reference condition, so it triggers by itself.
    bool32 automatic = 7;
    ASSERT_EQ(OrvelSetRefTrigType(task, Orvel_Val_DigEdge), 0);
    for (bool32 enable : {1, 0}) {
        ASSERT_EQ(OrvelSetRefTrigAutoTrigEnable(task, enable), 0);
        ASSERT_EQ(OrvelStartTask(task), 0);
        EXPECT_EQ(OrvelGetRefTrigAutoTriggered(task, &automatic), 0);
        EXPECT_EQ(automatic, enable);
        ASSERT_EQ(OrvelStopTask(task), 0);
    }
}

// A get and a set on every channel ("") make the framework calls they always
// made, in order, with the journal on; a status injected into the channel
// list call of "" reaches the caller, and the value is left as the preset.
TEST_F(Properties, EveryChannelCallsMakeTheirFrameworkCallsInOrder) {
    float64 value = 0;
    ASSERT_EQ(OrvelSetAIMax(task, "", 4.0), 0);
    // The first get verifies the task the set changed and the first set marks
    // the verified task; the second of each finds the mark as the first left
    // it: the same calls all the same.
    for (int round = 0; round < 2; ++round) {
        vqsimJournalClear();
        vqsimJournalEnable(1);
        EXPECT_EQ(OrvelGetAIMax(task, "", &value), 0);
        vqsimJournalEnable(0);
        EXPECT_EQ(value, 4.0);
        EXPECT_EQ(frameworkJournal(), (std::vector<std::string>{"getTaskMutex", "getChannelList", "verifyAttributes",
                                                        "getChannelAttributeList"}))
            << "get " << round;
    }
    const float64 kChanged[] = {5.0, 4.5};  // a set of the value in force marks nothing
    for (int round = 0; round < 2; ++round) {
        vqsimJournalClear();
        vqsimJournalEnable(1);
        EXPECT_EQ(OrvelSetAIMax(task, "", kChanged[round]), 0);
        vqsimJournalEnable(0);
        EXPECT_EQ(frameworkJournal(), (std::vector<std::string>{"getTaskMutex", "getChannelList",
                                                        "getChannelAttributeList", "beginAttributeTransaction",
                                                        "setAttributeStateNotVerified", "endAttributeTransaction"}))
            << "set " << round;
    }
    vqsimJournalClear();
    vqsimInjectStatus("getChannelList", -200088);
    value = 7;
    EXPECT_EQ(OrvelGetAIMax(task, "", &value), -200088);
    EXPECT_EQ(value, 0.0);
    vqsimInjectStatus("getChannelList", -200088);
    EXPECT_EQ(OrvelSetAIMax(task, "", 3.0), -200088);
    EXPECT_EQ(vqsimTaskAttributesVerified(task), 0);
    EXPECT_EQ(OrvelGetAIMax(task, "", &value), 0);  // nothing watched: the get verifies all the same
    EXPECT_EQ(value, 4.5);
    EXPECT_EQ(vqsimTaskAttributesVerified(task), 1);
}

// A channel whose kind does not carry the attribute fails the get and the set
// of every channel, wherever it stands in the task, and the set changes no
// channel; the channel that carries it, named, answers.
TEST_F(Properties, AChannelWithoutTheAttributeFailsTheCallOfEveryChannelWhereverItStands) {
    TaskHandle first = nullptr;
    ASSERT_EQ(OrvelCreateTask("bridge first", &first), 0);
    for (TaskHandle t : {first, task}) {
        ASSERT_EQ(OrvelCreateAIBridgeChan(t, "Dev1/ai2", "", -0.002, 0.002, Orvel_Val_VoltsPerVolt,
                                          Orvel_Val_FullBridge, Orvel_Val_Internal, 2.5, 350.0, ""),
                  0);
        if (t == first) {
            ASSERT_EQ(OrvelCreateAIVoltageChan(t, "Dev1/ai3", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                               nullptr),
                      0);
        }
        float64 ohms = 0;
        EXPECT_EQ(OrvelGetAIBridgeNomResistance(t, "", &ohms), -200452);
        EXPECT_EQ(OrvelSetAIBridgeNomResistance(t, "", 120.0), -200452);
        EXPECT_EQ(OrvelGetAIBridgeNomResistance(t, "Dev1/ai2", &ohms), 0);
        EXPECT_EQ(ohms, 350.0);
    }
    EXPECT_EQ(OrvelClearTask(first), 0);
}
