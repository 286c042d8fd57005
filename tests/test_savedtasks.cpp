// Saved tasks, global channels and scales come back whole: a task saved and
// loaded (or moved through its text forms) answers every property as the task
// did that was saved, in this process and in the next; a global channel added
// to another task keeps its settings; every kind of custom scale is saved,
// used by name and deleted; a custom scale name that names no scale is
// refused; and a save that stops part way loses nothing already saved.
#include <gtest/gtest.h>
#include <windows.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "config_store.h"
#include "vqcbind.h"
#include "vqcbind_properties_tests.h"
#include "vqframe.h"
#include "vqsim.h"

using namespace nVQPROPTEST;

namespace {

// The property table holds accessors as untyped pointers, so the compiler can't check these casts.
// The function type named at a call must match the accessor's real signature, which readRow() and
// setRow() work out from the row's type and address.
template <class F>
F fn(void* p) {
    return reinterpret_cast<F>(p);
}

// Seventeen significant digits tell any two float64 values apart, so comparing these texts is as
// strict as comparing the numbers. In two ways it serves better: -0 prints differently from 0, and
// a NaN, which is unequal to itself as a number, gives a text that can match. The longest result,
// such as -1.7976931348623157e+308, fits well inside 40 characters.
std::string number(float64 v) {
    char text[40];
    snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Binary mode keeps the line ends as they are in the file, so two reads can be compared byte for
// byte. A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Both of these addresses use accessors that take the task and the value with no name between
// them, so they share one call form below.
bool isTaskRow(const tPropertyRow& row) { return row.address == tAddress::kTask || row.address == tAddress::kDevs; }
bool isChannelRow(const tPropertyRow& row) {
    return row.address == tAddress::kChan || row.address == tAddress::kChanString;
}

// What a task answers for a row: the status code and the value as text.
// Channel rows address every channel of the task; line rows the lines given.
std::string readRow(const tPropertyRow& row, TaskHandle t, const char* lines) {
    // The accessor's signature follows from two facts: the type gives the value argument, and the
    // address says whether a channel or line text comes before it. The code is part of the answer,
    // so a property that one task refuses to read and the other answers counts as a difference
    // too.
    const std::string type = row.type;
    const bool channel = isChannelRow(row), lineRow = row.address == tAddress::kLines, taskRow = isTaskRow(row);
    int32 code = 0;
    std::string value;
    if (type == "str" || type == "strlist") {
        // The zero fill leaves an empty, terminated text if the accessor fails without writing.
        std::vector<char> text(4096, 0);
        code = channel ? fn<int32 (*)(TaskHandle, const char*, char*, uInt32)>(row.get)(t, "", text.data(), 4096)
                               : fn<int32 (*)(TaskHandle, char*, uInt32)>(row.get)(t, text.data(), 4096);
        value = text.data();
    } else if (type == "f64a" || type == "i32a") {
        // All 64 elements go into the answer, and those the accessor doesn't write stay 0. A list
        // that comes back shorter therefore shows up as zeros where values were, without asking
        // for its length.
        std::vector<float64> f(64, 0);
        std::vector<int32> i(64, 0);
        if (type == "f64a") {
            code = channel ? fn<int32 (*)(TaskHandle, const char*, float64*, uInt32)>(row.get)(t, "", f.data(), 64)
                                   : fn<int32 (*)(TaskHandle, float64*, uInt32)>(row.get)(t, f.data(), 64);
        } else {
            // Integer arrays are read through the task form alone, so a channel row of this type
            // would need a branch of its own here and in setRow(). Widening int32 to float64 is
            // exact.
            code = fn<int32 (*)(TaskHandle, int32*, uInt32)>(row.get)(t, i.data(), 64);
            for (size_t k = 0; k < 64; ++k) f[k] = i[k];
        }
        for (float64 v : f) value += number(v) + " ";
    } else if (type == "f64") {
        // The odd starting value shows in the text when an accessor writes nothing. One of the
        // three conditions holds for a row, since they test the same address for different values.
        float64 v = -99;
        if (channel) code = fn<int32 (*)(TaskHandle, const char*, float64*)>(row.get)(t, "", &v);
        if (lineRow) code = fn<int32 (*)(TaskHandle, const char*, float64*)>(row.get)(t, lines, &v);
        if (taskRow) code = fn<int32 (*)(TaskHandle, float64*)>(row.get)(t, &v);
        value = number(v);
    } else if (type == "u64") {
        uInt64 v = 99;
        code = fn<int32 (*)(TaskHandle, uInt64*)>(row.get)(t, &v);
        value = std::to_string(v);
    } else {  // i32, b32, u32
        // The three 32-bit types share one call form. A u32 above 2147483647 prints as a negative
        // number, which does no harm, as both sides of a comparison print it the same way.
        int32 v = -99;
        if (channel) code = fn<int32 (*)(TaskHandle, const char*, int32*)>(row.get)(t, "", &v);
        if (lineRow) code = fn<int32 (*)(TaskHandle, const char*, int32*)>(row.get)(t, lines, &v);
        if (taskRow) code = fn<int32 (*)(TaskHandle, int32*)>(row.get)(t, &v);
        value = std::to_string(v);
    }
    return "code " + std::to_string(code) + " value " + value;
}

// A value other than the default, set through the row's accessor; the code of the set.
int32 setRow(const tPropertyRow& row, TaskHandle t, const char* lines, const char* otherPhysicalChannel) {
    const std::string type = row.type, name = row.name;
    const bool channel = isChannelRow(row), lineRow = row.address == tAddress::kLines;
    if (type == "str" || type == "strlist") {
        // The text has to be one the property can accept. A physical channel must suit the
        // channel's kind, so the caller supplies it; a scale name must name an existing scale, and
        // "saved psi" is the one SetUp() makes. The terminal list has two entries so that the
        // separator between them is carried as well. Conditions are tried from the top, and
        // remaining texts get a single terminal.
        const char* text = name == "PhysicalChanName"           ? otherPhysicalChannel
                           : row.rule == tRule::kScaleName      ? "saved psi"
                           : name == "LoggingFilePath"          ? "C:\\data\\other run.tdms"
                           : row.rule == tRule::kTerminalList   ? "/Dev1/PFI5, /Dev1/PFI6"
                                                                : "/Dev1/PFI3";
        return channel ? fn<int32 (*)(TaskHandle, const char*, const char*)>(row.set)(t, "", text)
                       : fn<int32 (*)(TaskHandle, const char*)>(row.set)(t, text);
    }
    if (type == "f64a") {
        // These fractions are exact in binary, and the negative one and the whole number vary the
        // text forms.
        const float64 values[] = {0.5, -1.25, 3.0};
        return channel ? fn<int32 (*)(TaskHandle, const char*, const float64*, uInt32)>(row.set)(t, "", values, 3)
                       : fn<int32 (*)(TaskHandle, const float64*, uInt32)>(row.set)(t, values, 3);
    }
    if (type == "i32a") {
        const int32 values[] = {12137, 12138, 12137};
        return fn<int32 (*)(TaskHandle, const int32*, uInt32)>(row.set)(t, values, 3);
    }
    // A float64 default of 0 becomes 1.25, a b32 default of 1 becomes 0, and a plain integer
    // default of 100 becomes 103. A row with a nonzero otherMember takes that instead, because
    // default + 3 need not be a value such a property accepts. The float64 and b32 tests come
    // first, so otherMember has no effect on those types.
    const float64 wanted = type == "f64"     ? row.defaultValue + 1.25
                           : type == "b32"   ? (row.defaultValue != 0 ? 0 : 1)
                           : row.otherMember ? row.otherMember
                                             : row.defaultValue + 3;
    if (type == "f64") {
        if (channel) return fn<int32 (*)(TaskHandle, const char*, float64)>(row.set)(t, "", wanted);
        if (lineRow) return fn<int32 (*)(TaskHandle, const char*, float64)>(row.set)(t, lines, wanted);
        return fn<int32 (*)(TaskHandle, float64)>(row.set)(t, wanted);
    }
    // The value passes through float64 on its way here, which is exact for whole numbers up to 2
    // to the 53rd.
    if (type == "u64") return fn<int32 (*)(TaskHandle, uInt64)>(row.set)(t, uInt64(wanted));
    if (channel) return fn<int32 (*)(TaskHandle, const char*, int32)>(row.set)(t, "", int32(wanted));
    if (lineRow) return fn<int32 (*)(TaskHandle, const char*, int32)>(row.set)(t, lines, int32(wanted));
    return fn<int32 (*)(TaskHandle, int32)>(row.set)(t, int32(wanted));
}

// The rows a task answers: the task's own, those of the channel kind it holds
// and, for a watchdog, the per-line rows.
bool rowConcerns(const tPropertyRow& row, const char* kind, bool watchdog) {
    // The kind is looked up as a substring of the row's carriers, and "*" fits any kind. A null
    // kind means a task without channels, such as the watchdog, and rules out the channel rows
    // before the search could touch the null pointer.
    const std::string kinds = row.carriers;
    if (isChannelRow(row)) return kind && (kinds == "*" || kinds.find(kind) != std::string::npos);
    if (row.address == tAddress::kLines) return watchdog;
    return isTaskRow(row);
}

// The channel rows of a channel kind, read over every channel of the task.
std::vector<std::string> readChannelRows(TaskHandle t, const char* kind) {
    // Channel rows don't use the line text, so null is passed for it. Task rows are left out
    // because the task that receives a global channel has timing and triggers of its own.
    std::vector<std::string> out;
    for (const tPropertyRow& row : kPropertyRows)
        if (isChannelRow(row) && rowConcerns(row, kind, false))
            out.push_back(std::string(row.name) + ": " + readRow(row, t, nullptr));
    return out;
}

// Every property the task answers, row by row.
std::vector<std::string> readAll(TaskHandle t, const char* kind, bool watchdog, const char* lines) {
    // Answers follow the order of the property table, so the lists of two tasks read with the same
    // arguments line up index by index. The row name in front makes a failed comparison say which
    // property differs.
    std::vector<std::string> out;
    for (const tPropertyRow& row : kPropertyRows)
        if (rowConcerns(row, kind, watchdog)) out.push_back(std::string(row.name) + ": " + readRow(row, t, lines));
    return out;
}

// Sets every settable row the task answers to a value other than its default;
// the rows whose value then differs from what a fresh task of the same kind answers.
int32 setAll(TaskHandle t, const char* kind, bool watchdog, const char* lines, const char* otherPhysicalChannel) {
    // Callers should read the task again after this instead of assuming the values asked for: a
    // set can be refused or coerced, and a later row can move an earlier one.
    int32 changed = 0;
    for (const tPropertyRow& row : kPropertyRows) {
        if (!row.set || !rowConcerns(row, kind, watchdog)) continue;
        const std::string before = readRow(row, t, lines);
        setRow(row, t, lines, otherPhysicalChannel);  // a row this task refuses keeps its value
        // The comparison is with the answer just before this row's own set, and covers the code as
        // well as the value. The bool adds 0 or 1.
        changed += readRow(row, t, lines) != before;
    }
    return changed;
}

// Two texts line by line: the first line that differs is the one reported.
void expectSameLines(const std::string& actual, const std::string& expected) {
    std::istringstream a(actual), e(expected);
    std::string la, le;
    for (int line = 1; std::getline(e, le); ++line) {
        // When the actual text ends early, the placeholder stands in for the absent line, and the
        // comparison below reports it against the expected one.
        if (!std::getline(a, la)) la = "<none>";
        if (la != le) {
            ADD_FAILURE() << "line " << line << ": " << la << "\n  expected: " << le;
            return;
        }
    }
    // Reached when all expected lines matched. Without it, a text with extra lines at its end
    // would pass.
    if (std::getline(a, la)) ADD_FAILURE() << "a line more: " << la;
}

// The name is written into the text, so to compare two tasks pass the same name for both;
// otherwise their own names would make the texts differ.
std::string iniOf(TaskHandle t, const wchar_t* name) {
    // The first call has no buffer and returns the size needed, terminator included. One spare
    // element is added to that.
    std::vector<wchar_t> text(size_t(OrvelGetTaskAsINI(name, &t, nullptr, 0)) + 1, 0);
    if (OrvelGetTaskAsINI(name, &t, text.data(), uInt32(text.size())) != 0) return "<none>";
    // Dropping two elements removes the terminator and the spare one. For a text of 3 characters
    // the size is 4 and the vector holds 5, so 3 remain.
    return std::string(text.begin(), text.end() - 2);  // ASCII here
}

class SavedTasks : public ::testing::Test {
protected:
    // setRow() and the TEDS case both refer to this scale by name. It is made in the process but
    // not saved, so it doesn't appear in the list that sysScales() returns or in the store file,
    // which some tests compare whole.
    void SetUp() override {
        ASSERT_EQ(OrvelCreateLinScale("saved psi", 2.0, 0.5, Orvel_Val_Volts, "psi"), 0);
    }
    void TearDown() override {
        // A test that arms a write failure and then stops at a failed assertion would otherwise
        // pass that failure on to the next test.
        vqsimConfigStoreFailWrites(0);
        // This runs before the members are destroyed, so tasks are cleared while store_ still
        // exists.
        for (TaskHandle t : tasks_) OrvelClearTask(t);
    }
    // A null handle, as a refused load leaves it, is passed through without being listed. That
    // lets callers wrap a call whether or not it is meant to succeed.
    TaskHandle keep(TaskHandle t) {
        if (t) tasks_.push_back(t);
        return t;
    }
    TaskHandle newTask(const char* name) {
        TaskHandle t = nullptr;
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a handle. Tests that go on to use a loaded handle check it for
        // null themselves.
        EXPECT_EQ(OrvelCreateTask(name, &t), 0);
        return keep(t);
    }
    TaskHandle load(const char* name, int32 expected = 0) {
        TaskHandle t = nullptr;
        EXPECT_EQ(OrvelLoadTask(name, &t), expected) << name;
        return keep(t);
    }

    tTestConfigStore store_;
    // Handles that TearDown() still has to clear. A test that clears one itself must also take it
    // off this list, or it would be cleared twice.
    std::vector<TaskHandle> tasks_;
};

struct tKindCase {
    // Matched against the carriers of the property rows, so it decides which channel properties
    // are set and compared.
    const char* kind;
    // Runs before configure, since some configurations refer to the channel made here: the
    // reference trigger of the first case uses Dev1/ai0.
    std::function<int32(TaskHandle)> create;
    std::function<int32(TaskHandle)> configure;  // timing, triggers, logging, signals
    // Must suit the kind and differ from the channel that create uses, or setting it would change
    // nothing. It is also the trace label and part of the task name, and the tasks of all cases
    // are alive together, so no two entries may share it.
    const char* otherPhysicalChannel;
};

// Other tests use entry 0 by index and count on it being the analog input channel named "volts".
// New cases belong after it.
const tKindCase kKindCases[] = {
    {"ai",
     [](TaskHandle t) {
         return OrvelCreateAIVoltageChan(t, "Dev1/ai0", "volts", Orvel_Val_Diff, -5.0, 5.0, Orvel_Val_Volts, nullptr);
     },
     [](TaskHandle t) {
         // Once a call fails, the rest are skipped and its code is returned, so the assertion in
         // the test shows the first failure and not one that followed from it.
         int32 code = OrvelCfgSampClkTiming(t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 250);
         if (!code) code = OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI0", Orvel_Val_Falling);
         if (!code) code = OrvelCfgAnlgEdgeRefTrig(t, "Dev1/ai0", Orvel_Val_RisingSlope, 1.5, 20);
         if (!code) code = OrvelConfigureLogging(t, "C:\\data\\run.tdms", Orvel_Val_LogAndRead, "group", Orvel_Val_CreateOrReplace);
         if (!code) code = OrvelExportSignal(t, Orvel_Val_StartTrigger, "/Dev1/PFI4");
         return code;
     },
     "Dev1/ai7"},
    {"ai",  // from a TEDS data sheet
     [](TaskHandle t) {
         // The data sheet has to be stored first, because creating the channel reads it from the
         // physical channel.
         int32 code = vqsimStoreTEDS("Dev2/ai1", "pressure 2 mV/V");
         if (!code) code = OrvelCreateTEDSAIVoltageChan(t, "Dev2/ai1", "teds", Orvel_Val_Cfg_Default, 0.0, 2.0,
                                                        Orvel_Val_Volts, "saved psi");
         return code;
     },
     [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "", 100.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 10); },
     "Dev2/ai2"},
    {"ao",
     [](TaskHandle t) { return OrvelCreateAOVoltageChan(t, "Dev1/ao0", "out", -2.0, 2.0, Orvel_Val_Volts, nullptr); },
     [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "/Dev1/PFI1", 500.0, Orvel_Val_Falling, Orvel_Val_ContSamps, 100); },
     "Dev1/ao1"},
    {"di",
     [](TaskHandle t) { return OrvelCreateDIChan(t, "Dev1/port0/line0:3", "din", Orvel_Val_ChanForAllLines); },
     [](TaskHandle t) { return OrvelCfgSampClkTiming(t, "", 200.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 40); },
     "Dev1/port1"},
    {"do",
     [](TaskHandle t) { return OrvelCreateDOChan(t, "Dev1/port2/line5", "dout", Orvel_Val_ChanPerLine); },
     [](TaskHandle t) { return OrvelCfgDigEdgeStartTrig(t, "/Dev1/PFI2", Orvel_Val_Rising); },
     "Dev1/port2/line6"},
    {"ci",
     [](TaskHandle t) {
         return OrvelCreateCIFreqChan(t, "Dev1/ctr0", "freq", 10.0, 1000.0, Orvel_Val_Hz, Orvel_Val_Rising,
                                      Orvel_Val_LowFreq1Ctr, 0.01, 4, nullptr);
     },
     [](TaskHandle t) { return OrvelCfgImplicitTiming(t, Orvel_Val_FiniteSamps, 10); },
     "Dev1/ctr1"},
    {"co",
     [](TaskHandle t) {
         return OrvelCreateCOPulseChanFreq(t, "Dev1/ctr2", "pulse", Orvel_Val_Hz, Orvel_Val_Low, 0.0, 50.0, 0.25);
     },
     [](TaskHandle t) { return OrvelCfgImplicitTiming(t, Orvel_Val_ContSamps, 1000); },
     "Dev1/ctr3"},
};

// One channel of each kind: its creation, its timing and triggers and every
// property set away from its default; saved, loaded and read again.
TEST_F(SavedTasks, EveryPropertyOfALoadedTaskIsTheSavedTasks) {
    for (const tKindCase& c : kKindCases) {
        SCOPED_TRACE(c.otherPhysicalChannel);
        const std::string name = std::string("kind ") + c.otherPhysicalChannel;
        TaskHandle task = newTask(name.c_str());
        ASSERT_EQ(c.create(task), 0);
        ASSERT_EQ(c.configure(task), 0);
        // Read before setAll() so the check below can prove that the settings really moved. If
        // they hadn't, a load that dropped all settings and answered defaults would pass.
        const std::vector<std::string> fresh = readAll(task, c.kind, false, nullptr);
        EXPECT_GT(setAll(task, c.kind, false, nullptr, c.otherPhysicalChannel), 0);
        const std::vector<std::string> before = readAll(task, c.kind, false, nullptr);
        EXPECT_NE(before, fresh);

        // Each round saves under the same name, so from the second round on the save must replace
        // the item that is there.
        ASSERT_EQ(OrvelSaveTask(task, "copy", "tester", Orvel_Val_Save_Overwrite), 0);
        TaskHandle loaded = load("copy");
        ASSERT_NE(loaded, nullptr);
        const std::vector<std::string> after = readAll(loaded, c.kind, false, nullptr);
        // Guards the indexing in the next line. Comparing element by element, not vector by
        // vector, makes a failure name the property concerned.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]);

        // The channel itself, by index, and the rest of the task that no property reads yet.
        char channel[64] = "";
        EXPECT_EQ(OrvelGetNthTaskChannel(loaded, 1, channel, sizeof channel), 0);
        char expected[64] = "";
        EXPECT_EQ(OrvelGetNthTaskChannel(task, 1, expected, sizeof expected), 0);
        EXPECT_STREQ(channel, expected);
        // Both texts are written under the name "copy", so the differing task names don't count as
        // a difference.
        expectSameLines(iniOf(loaded, L"copy"), iniOf(task, L"copy"));
        for (int32 group : {VQSIM_GROUP_SAMPLE_TIMING, VQSIM_GROUP_START_TRIGGER, VQSIM_GROUP_REF_TRIGGER}) {
            vqsimTimingInfo a{}, b{};
            ASSERT_EQ(vqsimTaskTimingInfo(task, group, &a), 0);
            ASSERT_EQ(vqsimTaskTimingInfo(loaded, group, &b), 0);
            EXPECT_STREQ(b.function, a.function);
            EXPECT_EQ(b.type, a.type);
            EXPECT_EQ(b.argCount, a.argCount);
            EXPECT_EQ(b.rate, a.rate);
            EXPECT_EQ(b.sampsPerChan, a.sampsPerChan);
        }
        // This call counts channels from 0, while OrvelGetNthTaskChannel() above counts from 1;
        // both mean the task's first channel.
        vqsimChannelInfo ca{}, cb{};
        ASSERT_EQ(vqsimTaskChannelInfo(task, 0, &ca), 0);
        ASSERT_EQ(vqsimTaskChannelInfo(loaded, 0, &cb), 0);
        EXPECT_STREQ(cb.creator, ca.creator);
        EXPECT_STREQ(cb.physicalChannels, ca.physicalChannels);
        // Matters for the case made from a data sheet: the loaded channel must still know its
        // sensor.
        EXPECT_STREQ(cb.tedsSensor, ca.tedsSensor);
        EXPECT_EQ(cb.argCount, ca.argCount);
        vqsimTaskOperations a{}, b{};
        ASSERT_EQ(vqsimTaskOperationsGet(task, &a), 0);
        ASSERT_EQ(vqsimTaskOperationsGet(loaded, &b), 0);
        EXPECT_EQ(b.loggingMode, a.loggingMode);
        EXPECT_EQ(b.loggingOperation, a.loggingOperation);
        EXPECT_STREQ(b.loggingFilePath, a.loggingFilePath);
        EXPECT_STREQ(b.loggingGroupName, a.loggingGroupName);
        EXPECT_EQ(b.exportedSignal, a.exportedSignal);
        EXPECT_STREQ(b.exportedTerminal, a.exportedTerminal);
        // The next round loads "copy" again, so this one is cleared first. pop_back() removes the
        // right handle because load() was the last call in the round to add one.
        OrvelClearTask(loaded);
        tasks_.pop_back();
    }
}

// The timing objects of a task's devices come back in the order they were
// made, so the loaded task keeps its trigger master.
TEST_F(SavedTasks, TimingObjectsKeepTheirOrder) {
    // Dev2 is used before Dev1, the reverse of their name order, so a save or load that sorted
    // devices by name would be caught.
    TaskHandle task = newTask("two devices");
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev2/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, ""), 0);
    ASSERT_EQ(OrvelSetStartTrigType(task, Orvel_Val_DigEdge), 0);  // Dev2's timing object, the trigger master
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, ""), 0);
    // Makes sure there are two objects whose order can be lost; with one, the comparison below
    // would prove nothing.
    ASSERT_EQ(vqsimTaskTimingObjectCount(task), 2);
    ASSERT_EQ(OrvelSaveTask(task, "two copy", "", 0), 0);
    TaskHandle loaded = load("two copy");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(vqsimTaskTimingObjectCount(loaded), 2);
    int32 type = 0;
    EXPECT_EQ(OrvelGetStartTrigType(loaded, &type), 0);
    EXPECT_EQ(type, Orvel_Val_DigEdge);
    expectSameLines(iniOf(loaded, L"two copy"), iniOf(task, L"two copy"));
}

// Values the text must carry exactly: the shortest float text, the edges of
// float64, separators inside texts and lists, a value in force other than the
// one asked for, an absolute time.
TEST_F(SavedTasks, ValuesThatNeedCareInTheTextComeBackExactly) {
    TaskHandle task = newTask("careful");
    // The channel name contains "=" and ";", which the text form itself uses between keys, values
    // and states. Reading a property by this name after the load shows that the name survived
    // whole.
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "a=b;c", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, ""), 0);
    // The sum is 0.30000000000000004, not 0.3. Text cut to 15 digits would come back as 0.3 and
    // fail the exact comparison below.
    ASSERT_EQ(OrvelSetAIThrmstrA(task, "", 0.1 + 0.2), 0);
    // The smallest positive float64, which a parser that rounds tiny values to zero would lose.
    ASSERT_EQ(OrvelSetAIRTDA(task, "", 4.9e-324), 0);
    ASSERT_EQ(OrvelSetAIRTDB(task, "", -0.0), 0);
    const float64 edges[] = {NAN, HUGE_VAL, -HUGE_VAL, 1.7976931348623157e308, -0.0};
    ASSERT_EQ(OrvelSetAIBridgeTableElectricalVals(task, "", edges, 5), 0);
    ASSERT_EQ(OrvelSetLoggingFilePath(task, "C:\\runs;2024\\a,b\\=c.tdms"), 0);
    ASSERT_EQ(vqsimChannelAttributeSetCoercer(task, 0, 0x1030, 1, 150.0, 0), 0);  // the R0 in force stops at 150
    // 200 is asked for and 150 is in force, and the saved text has to carry both. The coercer was
    // set on this task's channel and not on the loaded one, so the 150 read back below comes from
    // the text.
    ASSERT_EQ(OrvelSetAIRTDR0(task, "", 200.0), 0);
    OrvelAbsoluteTime when;
    // Larger than 2147483647, so it doesn't survive a trip through int32.
    when.seconds = 3786825600;
    // Needs all 64 bits: passed through float64 it would round to 0x8000000000000000, and it is
    // too large for a signed 64-bit number.
    when.fraction = 0x8000000000000001ull;
    ASSERT_EQ(OrvelCfgTimeStartTrig(task, when, Orvel_Val_IODeviceTime), 0);

    ASSERT_EQ(OrvelSaveTask(task, "careful copy", "", 0), 0);
    TaskHandle loaded = load("careful copy");
    ASSERT_NE(loaded, nullptr);
    expectSameLines(iniOf(loaded, L"careful copy"), iniOf(task, L"careful copy"));
    float64 v = 0;
    EXPECT_EQ(OrvelGetAIThrmstrA(loaded, "a=b;c", &v), 0);
    EXPECT_EQ(v, 0.1 + 0.2);
    EXPECT_EQ(OrvelGetAIRTDA(loaded, "", &v), 0);
    EXPECT_EQ(v, 4.9e-324);
    EXPECT_EQ(OrvelGetAIRTDB(loaded, "", &v), 0);
    // -0.0 == 0.0 is true, so the sign has to be tested separately.
    EXPECT_TRUE(v == 0.0 && signbit(v));
    float64 got[5] = {};
    EXPECT_EQ(OrvelGetAIBridgeTableElectricalVals(loaded, "", got, 5), 0);
    EXPECT_TRUE(isnan(got[0]));
    // Compares elements 1 to 3, the two infinities and the largest finite value. Element 0 is NaN
    // and unequal to itself, and element 4 is a negative zero whose sign == ignores; both have
    // their own checks.
    EXPECT_EQ(std::vector<float64>(got + 1, got + 4), std::vector<float64>(edges + 1, edges + 4));
    EXPECT_TRUE(got[4] == 0.0 && signbit(got[4]));
    char path[128] = "";
    EXPECT_EQ(OrvelGetLoggingFilePath(loaded, path, sizeof path), 0);
    EXPECT_STREQ(path, "C:\\runs;2024\\a,b\\=c.tdms");
    EXPECT_EQ(OrvelGetAIRTDR0(loaded, "", &v), 0);
    EXPECT_EQ(v, 150.0);
    vqsimAttributeInfo r0{};
    ASSERT_EQ(vqsimChannelAttributeInfo(loaded, 0, 0x1030, &r0), 0);
    EXPECT_EQ(r0.requestedValue.number, 200.0);
    vqsimChannelArg timestamp{};
    ASSERT_EQ(vqsimTaskTimingArg(loaded, VQSIM_GROUP_START_TRIGGER, "timestamp", &timestamp), 0);
    EXPECT_EQ(timestamp.i64, when.seconds);
    EXPECT_EQ(timestamp.u64, when.fraction);
}

// A text that does not make a task is refused, and no task is made.
TEST_F(SavedTasks, ATextThatDoesNotMakeATaskIsRefusedAndMakesNone) {
    // The cases are built from these three pieces, which together make a valid text, as the end of
    // the test shows. Each case cuts the text short or spoils it at the point its label names.
    const std::string head = "[Task]\nName=bad\n";
    const std::string channel = "Chan0=MAPICreateAIVoltageChan\nChan0.Name=v\nChan0.PhysicalChans=Dev1/ai0\n";
    const std::string args = "Chan0.Arg.terminalConfig=-1\nChan0.Arg.minVal=-1\nChan0.Arg.maxVal=1\n"
                             "Chan0.Arg.units=" + std::to_string(Orvel_Val_Volts) + "\nChan0.Arg.customScaleName=\n";
    // An attribute line holds a state and a value parted by ";": "Chan0.Attr.17DD=1;0.5" is
    // accepted at the end of the test, while "4.5" alone lacks the state and "1;high" has a value
    // that is no number. A Coerced line needs its attribute line before it. The codes differ where
    // the text itself is well formed but names an enumeration member or device that doesn't exist.
    struct {
        const char* what;
        std::string text;
        int32 code;
    } cases[] = {
        {"unknown creation function", head + "Chan0=MAPICreateNoSuchChan\n", kVQFrameErrorInvalidConfigText},
        {"channel index not next", head + "Chan1=MAPICreateAIVoltageChan\n", kVQFrameErrorInvalidConfigText},
        {"channel key before its channel", head + "Chan0.Name=v\n", kVQFrameErrorInvalidConfigText},
        {"channel without physical channels", head + "Chan0=MAPICreateAIVoltageChan\nChan0.Name=v\n",
         kVQFrameErrorInvalidConfigText},
        {"missing arguments", head + channel, kVQFrameErrorInvalidConfigText},
        {"argument that is no number", head + channel + "Chan0.Arg.terminalConfig=-1\nChan0.Arg.minVal=low\n",
         kVQFrameErrorInvalidConfigText},
        {"attribute value of another type", head + channel + args + "Chan0.Attr.17DD=1;high\n",
         kVQFrameErrorInvalidConfigText},
        {"attribute without its state", head + channel + args + "Chan0.Attr.17DD=4.5\n", kVQFrameErrorInvalidConfigText},
        {"coerced value of no attribute read", head + channel + args + "Chan0.Attr.17DD.Coerced=4.5\n",
         kVQFrameErrorInvalidConfigText},
        {"enumeration member unknown", head + channel + "Chan0.Arg.terminalConfig=-1\nChan0.Arg.minVal=-1\n"
                                           "Chan0.Arg.maxVal=1\nChan0.Arg.units=3\nChan0.Arg.customScaleName=\n",
         kVQFrameErrorInvalidEnumValue},
        {"physical channel unknown", head + "Chan0=MAPICreateAIVoltageChan\nChan0.Name=v\nChan0.PhysicalChans=Dev9/ai0\n" + args,
         kVQFrameErrorUnknownPhysicalChannel},
        {"trigger configuration unknown", head + "StartTrigger=MAPICfgSampClkTiming\n", kVQFrameErrorInvalidConfigText},
        {"timing object of no device", head + "TimingObject0=Dev9\n", kVQFrameErrorInvalidConfigText},
    };
    const int32 live = vqsimLiveTaskCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a non-null value, so the check for null proves that a refused call resets the
        // handle instead of leaving it alone.
        TaskHandle made = reinterpret_cast<TaskHandle>(1);
        EXPECT_EQ(OrvelInternalCreateTaskFromString(c.text.c_str(), 0, "", &made), c.code);
        EXPECT_EQ(made, nullptr);
        // A task built in part and then abandoned would raise this count even though no handle
        // came back.
        EXPECT_EQ(vqsimLiveTaskCount(), live);
    }
    TaskHandle made = nullptr;  // and the whole text does make one
    // The creation argument maxVal is 1 and the attribute line says 0.5. Reading 0.5 below shows
    // that attributes are applied after the channel is created and win over its arguments.
    EXPECT_EQ(OrvelInternalCreateTaskFromString((head + channel + args + "Chan0.Attr.17DD=1;0.5\n").c_str(), 0, "", &made), 0);
    keep(made);
    float64 max = 0;
    EXPECT_EQ(OrvelGetAIMax(made, "v", &max), 0);
    EXPECT_EQ(max, 0.5);
}

// ---- Global channels ----
TEST_F(SavedTasks, AGlobalChannelAddedToAnotherTaskKeepsItsSettings) {
    TaskHandle source = newTask("source");
    ASSERT_EQ(kKindCases[0].create(source), 0);
    // Among other settings this moves the channel from Dev1/ai0 to Dev1/ai7, which is why the
    // refusal below needs a task that already uses ai7.
    EXPECT_GT(setAll(source, "ai", false, nullptr, "Dev1/ai7"), 0);
    const std::vector<std::string> expected = readChannelRows(source, "ai");
    ASSERT_EQ(OrvelSaveGlobalChan(source, "volts", "Global Volts", "", 0), 0);

    TaskHandle other = newTask("other");
    // Blanks around the name are ignored.
    ASSERT_EQ(OrvelAddGlobalChansToTask(other, " Global Volts "), 0);
    const std::vector<std::string> got = readChannelRows(other, "ai");
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]);
    char name[64] = "";
    EXPECT_EQ(OrvelGetNthTaskChannel(other, 1, name, sizeof name), 0);
    // The channel takes the name it was saved under, not "volts", its name in the source task.
    EXPECT_STREQ(name, "Global Volts");

    // A task that cannot take the channel is left as it was.
    TaskHandle output = newTask("output");
    ASSERT_EQ(OrvelCreateAOVoltageChan(output, "Dev1/ao0", "", -1, 1, Orvel_Val_Volts, ""), 0);
    TaskHandle sameInput = newTask("same input");
    ASSERT_EQ(OrvelCreateAIVoltageChan(sameInput, "Dev1/ai7", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, ""), 0);
    // One reason for refusal each: the first task already holds "Global Volts" from the add above,
    // the second holds an output channel, and the third already uses the physical channel the
    // global one was moved to.
    struct {
        TaskHandle task;
        int32 code;
    } refusals[] = {
        {other, kVQFrameErrorNameInUse},
        {output, kVQFrameErrorMixedChannelKinds},
        {sameInput, kVQFrameErrorPhysicalChannelInUse},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.code);
        const int32 channels = vqsimTaskChannelCount(r.task);
        // The count alone would miss a changed setting, so the full text is compared as well.
        const std::string before = iniOf(r.task, L"");
        EXPECT_EQ(OrvelAddGlobalChansToTask(r.task, "Global Volts"), r.code);
        EXPECT_EQ(vqsimTaskChannelCount(r.task), channels);
        EXPECT_EQ(iniOf(r.task, L""), before);
    }
}

// ---- Scales ----
struct tScaleCase {
    const char* kind;
    std::function<int32(const char*)> create;
    const char* keys;  // what the store keeps of it
};

// The two polynomials undo each other: forward is 0 + 2x and reverse is 0 + 0.5y, so 3 becomes 6
// and 6 becomes 3 again.
const float64 kForward[] = {0.0, 2.0};
const float64 kReverse[] = {0.0, 0.5};
const float64 kPrescaled[] = {0.0, 1.0, 2.0};
const float64 kScaled[] = {0.0, 10.0, 40.0};
// The keys are searched for as one unbroken text, so their order counts as well as their values.
// Arrays are written with their length first: "3,0,10,40" is three values, 0, 10 and 40.
const tScaleCase kScaleCases[] = {
    {"linear", [](const char* n) { return OrvelCreateLinScale(n, 2.0, 0.5, Orvel_Val_Volts, "psi"); },
     "ScaledUnits=psi\nSlope=2\nYIntercept=0.5\n"},
    {"map", [](const char* n) { return OrvelCreateMapScale(n, 0.0, 10.0, 100.0, 200.0, Orvel_Val_Volts, "kPa"); },
     "ScaledUnits=kPa\nPrescaledMin=0\nPrescaledMax=10\nScaledMin=100\nScaledMax=200\n"},
    {"polynomial",
     [](const char* n) { return OrvelCreatePolynomialScale(n, kForward, 2, kReverse, 2, Orvel_Val_Volts, "N"); },
     "ScaledUnits=N\nForwardCoeffs=2,0,2\nReverseCoeffs=2,0,0.5\n"},
    {"table", [](const char* n) { return OrvelCreateTableScale(n, kPrescaled, 3, kScaled, 3, Orvel_Val_Volts, "m"); },
     "ScaledUnits=m\nPrescaledVals=3,0,1,2\nScaledVals=3,0,10,40\n"},
};

std::string sysScales() {
    char names[512] = "";
    // The failure text can't be taken for an empty list, which one check below expects.
    return OrvelGetSysScales(names, sizeof names) == 0 ? names : "<failed>";
}

TEST_F(SavedTasks, EveryKindOfScaleIsSavedUsedByNameAndDeleted) {
    for (const tScaleCase& c : kScaleCases) {
        SCOPED_TRACE(c.kind);
        const std::string name = std::string("my ") + c.kind;
        ASSERT_EQ(c.create(name.c_str()), 0);
        ASSERT_EQ(OrvelSaveScale(name.c_str(), "", "me", 0), 0);
        // The same save without the overwrite flag is refused, so a saved scale isn't replaced by
        // accident.
        EXPECT_EQ(OrvelSaveScale(name.c_str(), "", "me", 0), kVQFrameErrorNameInUse);
        EXPECT_NE(readFile(store_.file()).find("[Scale]\nName=" + name + "\n"), std::string::npos);
        EXPECT_NE(readFile(store_.file()).find(c.keys), std::string::npos) << readFile(store_.file());
        // Exact equality holds because each round deletes its scale before the next one saves
        // another.
        EXPECT_EQ(sysScales(), name);

        // As the next program finds it: saved, not made.
        vqsimClearScales();
        TaskHandle task = newTask(("uses " + name).c_str());
        ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts,
                                           name.c_str()),
                  0);
        // Setting none and then the name makes the second set a real change, so the property's own
        // scale lookup is tested as well as the one done at creation.
        ASSERT_EQ(OrvelSetAICustomScaleName(task, "", ""), 0);
        ASSERT_EQ(OrvelSetAICustomScaleName(task, "", name.c_str()), 0);
        char held[64] = "";
        EXPECT_EQ(OrvelGetAICustomScaleName(task, "", held, sizeof held), 0);
        EXPECT_EQ(std::string(held), name);

        ASSERT_EQ(OrvelDeleteSavedScale(name.c_str()), 0);
        EXPECT_EQ(sysScales(), "");
        ASSERT_EQ(OrvelSetAICustomScaleName(task, "", ""), 0);  // a set of the value held is no change to refuse
        EXPECT_EQ(OrvelSetAICustomScaleName(task, "", name.c_str()), kVQFrameErrorUnknownScale);
        // Uses ai1 because the task already has ai0; the unknown scale must be the one reason for
        // a refusal.
        EXPECT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai1", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts,
                                           name.c_str()),
                  kVQFrameErrorUnknownScale);
    }
}

TEST_F(SavedTasks, ACustomScaleNameThatNamesNoScaleIsRefusedNamingIt) {
    TaskHandle task = newTask("scales");
    // Returns the details of the last error, so call it straight after the failing call, before
    // another call can replace them.
    auto extended = [] {
        char info[1024] = "";
        OrvelGetExtendedErrorInfo(info, sizeof info);
        return std::string(info);
    };
    // The blanks are part of the request but not of the name reported below, which shows that the
    // name is trimmed before the lookup.
    EXPECT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, " no scale "),
              kVQFrameErrorUnknownScale);
    EXPECT_NE(extended().find("Scale Name: no scale\n"), std::string::npos) << extended();
    EXPECT_EQ(OrvelCreateAOVoltageChan(task, "Dev1/ao0", "", -1, 1, Orvel_Val_Volts, "no scale"), kVQFrameErrorUnknownScale);
    EXPECT_EQ(vqsimTaskChannelCount(task), 0);

    // Made in this program (blanks at the ends do not count), or none at all.
    const char* const accepted[] = {"saved psi", " SAVED PSI ", "", nullptr};
    for (int i = 0; i < 4; ++i) {
        // All four channels go into one task, so they need their own physical channels and names.
        const std::string physical = "Dev1/ai" + std::to_string(i), name = "c" + std::to_string(i);
        EXPECT_EQ(OrvelCreateAIVoltageChan(task, physical.c_str(), name.c_str(), Orvel_Val_Cfg_Default, -1, 1,
                                           Orvel_Val_Volts, accepted[i]),
                  0)
            << name;
    }
    // "c3" was created with a null scale name, so a refused set must leave it with none.
    EXPECT_EQ(OrvelSetAICustomScaleName(task, "c3", "no scale"), kVQFrameErrorUnknownScale);
    EXPECT_NE(extended().find("Scale Name: no scale\n"), std::string::npos) << extended();
    // Starts non-empty, so the empty text below is known to have been written by the call.
    char held[64] = "x";
    EXPECT_EQ(OrvelGetAICustomScaleName(task, "c3", held, sizeof held), 0);
    EXPECT_STREQ(held, "");  // unchanged
    EXPECT_EQ(OrvelSetAICustomScaleName(task, "c3", " saved psi "), 0);
}

TEST_F(SavedTasks, ATaskWhoseScaleIsGoneDoesNotLoad) {
    ASSERT_EQ(OrvelCreateLinScale("passing scale", 3.0, 0.0, Orvel_Val_Volts, "g"), 0);
    TaskHandle task = newTask("scaled");
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts,
                                       "passing scale"),
              0);
    ASSERT_EQ(OrvelSaveTask(task, "scaled copy", "", 0), 0);
    // A channel made with the scale and set to none since needs it no longer.
    TaskHandle unscaled = newTask("unscaled");
    ASSERT_EQ(OrvelCreateAIVoltageChan(unscaled, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts,
                                       "passing scale"),
              0);
    ASSERT_EQ(OrvelSetAICustomScaleName(unscaled, "", ""), 0);
    ASSERT_EQ(OrvelSaveTask(unscaled, "unscaled copy", "", 0), 0);
    // The scale was made but not saved, so after this it exists nowhere.
    vqsimClearScales();
    EXPECT_NE(load("unscaled copy"), nullptr);
    // Counted after the unscaled copy was loaded, because that task stays alive until TearDown().
    const int32 live = vqsimLiveTaskCount();
    load("scaled copy", kVQFrameErrorUnknownScale);
    EXPECT_EQ(vqsimLiveTaskCount(), live);
    ASSERT_EQ(OrvelCreateLinScale("passing scale", 3.0, 0.0, Orvel_Val_Volts, "g"), 0);
    ASSERT_EQ(OrvelSaveScale("passing scale", "", "", 0), 0);
    // With the scale saved and then cleared from the process, the load below has to find it in the
    // store.
    vqsimClearScales();
    EXPECT_NE(load("scaled copy"), nullptr);
}

// ---- Text forms ----
TEST_F(SavedTasks, TheTextFormsCarryWhatTheStoreKeepsAndMakeTheSameTask) {
    TaskHandle task = newTask("texts");
    ASSERT_EQ(kKindCases[0].create(task), 0);
    ASSERT_EQ(kKindCases[0].configure(task), 0);
    setAll(task, "ai", false, nullptr, "Dev1/ai7");
    const std::vector<std::string> expected = readAll(task, "ai", false, nullptr);
    // An empty name saves the task under its own name, and an empty name in iniOf() writes it the
    // same way.
    ASSERT_EQ(OrvelSaveTask(task, "", nullptr, 0), 0);
    const std::string ini = iniOf(task, L"");
    // The whole file can be compared because this task is the one item saved in it.
    expectSameLines(readFile(store_.file()), ini);
    // As with the wide form, a call without a buffer returns the size, terminator included, so the
    // buffer needs no extra room.
    const int32 size = OrvelInternalSaveTaskToString(task, "", 0, nullptr, 0);
    ASSERT_GT(size, 0);
    std::vector<char> narrow(size_t(size), 0);
    ASSERT_EQ(OrvelInternalSaveTaskToString(task, "", 0, narrow.data(), uInt32(size)), 0);
    expectSameLines(narrow.data(), ini);

    struct {
        const char* form;
        std::function<int32(TaskHandle*)> make;
    } forms[] = {
        {"INI", [&](TaskHandle* t) { return OrvelCreateTaskFromINI(std::wstring(ini.begin(), ini.end()).c_str(), L"from ini", t); }},
        {"text", [&](TaskHandle* t) { return OrvelInternalCreateTaskFromString(narrow.data(), 0, "from text", t); }},
    };
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        TaskHandle made = nullptr;
        ASSERT_EQ(f.make(&made), 0);
        keep(made);
        EXPECT_EQ(readAll(made, "ai", false, nullptr), expected);
    }
}

// ---- Watchdog tasks ----
TEST_F(SavedTasks, AWatchdogTaskLoadsAsAWatchdogWithItsStates) {
    // Made by its own creation function and without channels, so the rows compared are those of
    // the task and of its lines.
    TaskHandle dog = nullptr;
    ASSERT_EQ(OrvelCreateWatchdogTimerTask("Dev1", "dog", &dog, 2.5, "Dev1/port0/line0:1", Orvel_Val_High, nullptr), 0);
    keep(dog);
    // The same lines the task was created with. Per-line properties are addressed by this text,
    // both when they are set and when they are read back.
    const char* lines = "Dev1/port0/line0:1";
    EXPECT_GT(setAll(dog, nullptr, true, lines, nullptr), 0);
    const std::vector<std::string> expected = readAll(dog, nullptr, true, lines);
    ASSERT_EQ(OrvelSaveTask(dog, "dog copy", "", 0), 0);
    TaskHandle loaded = load("dog copy");
    ASSERT_NE(loaded, nullptr);
    vqsimTaskOperations ops{};
    ASSERT_EQ(vqsimTaskOperationsGet(loaded, &ops), 0);
    EXPECT_EQ(ops.isWatchdog, 1);
    EXPECT_EQ(readAll(loaded, nullptr, true, lines), expected);
    EXPECT_EQ(OrvelStartTask(loaded), 0);  // a watchdog starts without channels
    EXPECT_EQ(OrvelStopTask(loaded), 0);
}

TEST_F(SavedTasks, AScanListTaskLoadsWithItsConnections) {
    TaskHandle scan = nullptr;
    ASSERT_EQ(OrvelSwitchCreateScanList("Switch1/ch0->com0; Switch1/ch1->com0", &scan), 0);
    keep(scan);
    ASSERT_EQ(OrvelSaveTask(scan, "scan copy", "", 0), 0);
    TaskHandle loaded = load("scan copy");
    ASSERT_NE(loaded, nullptr);
    vqsimTaskOperations a{}, b{};
    ASSERT_EQ(vqsimTaskOperationsGet(scan, &a), 0);
    ASSERT_EQ(vqsimTaskOperationsGet(loaded, &b), 0);
    EXPECT_EQ(b.scanListConnections, a.scanListConnections);
    // A scan list also starts without channels, so this makes sure the loader didn't turn it into
    // the other kind of task that does.
    EXPECT_EQ(b.isWatchdog, 0);
    EXPECT_EQ(OrvelStartTask(loaded), 0);  // a scan list starts without channels
    EXPECT_EQ(OrvelStopTask(loaded), 0);
}

// ---- The store file ----
TEST_F(SavedTasks, ASaveThatStopsPartWayLosesNothingAlreadySaved) {
    TaskHandle task = newTask("kept");
    ASSERT_EQ(kKindCases[0].create(task), 0);
    ASSERT_EQ(OrvelSaveTask(task, "", nullptr, 0), 0);
    const std::string before = readFile(store_.file());
    // Makes one write fail. The scale save at the end of the test succeeds without a reset in
    // between.
    vqsimConfigStoreFailWrites(1);
    EXPECT_EQ(OrvelSaveTask(task, "second", nullptr, 0), kVQFrameErrorConfigStoreAccess);
    EXPECT_EQ(readFile(store_.file()), before);
    // New contents go to a second file beside the store first. That is why a write that stops part
    // way leaves the store itself byte for byte as it was.
    EXPECT_FALSE(readFile(store_.file() + ".new").empty());  // what the stopped write left
    load("second", kVQFrameErrorSavedItemNotFound);
    OrvelClearTask(task);
    // The handle was cleared by hand, so it must leave the list. The refused load above added
    // nothing, so nothing else is lost here.
    tasks_.clear();
    EXPECT_NE(load("kept"), nullptr);
    // The next save writes over what the stopped one left.
    ASSERT_EQ(OrvelSaveScale("saved psi", "", "", 0), 0);
    // The second file is gone once a save completes.
    EXPECT_EQ(GetFileAttributesA((store_.file() + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(readFile(store_.file()).find("[Scale]\nName=saved psi\n"), std::string::npos);
}

// ---- The next program ----
const char kChildMarker[] = "VQ_SAVED_TASKS_CHILD";

// Run by the test below in a program of its own, on the store that the
// environment names: the saved task loads whole and its scale is found.
VQ_CHILD_TEST(SavedTasksChild, LoadsWhatTheParentSaved, kChildMarker) {
    char directory[MAX_PATH] = "";
    // The variable does two jobs: it marks this process as the child, and its value is the
    // directory holding the parent's store and expected text.
    GetEnvironmentVariableA(kChildMarker, directory, MAX_PATH);
    // Nothing has been made in this process yet, so the scale used below can't come from anywhere
    // but the store.
    EXPECT_EQ(vqsimScaleCount(), 0);
    TaskHandle loaded = nullptr;
    ASSERT_EQ(OrvelLoadTask("cross task", &loaded), 0);
    float64 max = 0;
    EXPECT_EQ(OrvelGetAIMax(loaded, "", &max), 0);
    // Set to 7.5 after the channel was created with a maximum of 1, so it shows that a later
    // setting crossed over and not just the creation arguments.
    EXPECT_EQ(max, 7.5);
    expectSameLines(iniOf(loaded, L"cross task"), readFile(std::string(directory) + "\\expected.ini"));
    TaskHandle other = nullptr;
    ASSERT_EQ(OrvelCreateTask("other", &other), 0);
    EXPECT_EQ(OrvelCreateAIVoltageChan(other, "Dev1/ai3", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, "cross psi"), 0);
    // There is no fixture here to clear tasks, so the test does it.
    OrvelClearTask(other);
    OrvelClearTask(loaded);
}

TEST_F(SavedTasks, TheNextProgramLoadsTheTaskAndFindsItsScale) {
    ASSERT_EQ(OrvelCreateMapScale("cross psi", 0.0, 10.0, 100.0, 200.0, Orvel_Val_Volts, "psi"), 0);
    ASSERT_EQ(OrvelSaveScale("cross psi", "", "", 0), 0);
    TaskHandle task = newTask("cross task");
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, "cross psi"), 0);
    ASSERT_EQ(OrvelSetAIMax(task, "", 7.5), 0);
    ASSERT_EQ(OrvelCfgSampClkTiming(task, "", 100.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10), 0);
    ASSERT_EQ(OrvelSaveTask(task, "", nullptr, 0), 0);
    {
        // The braces close the stream, and so flush the file, before the child process opens it.
        std::ofstream out(store_.directory() + "\\expected.ini", std::ios::binary);
        out << iniOf(task, L"cross task");
    }

    const std::string directory = store_.directory();
    // The filter picks the child test alone. An exit code of 0 means its checks passed, since a
    // failed test makes the program return nonzero.
    EXPECT_EQ(runSelfAsChild("SavedTasksChild.*",
                             {{kChildMarker, directory.c_str()},
                              {"VQFRAME_CONFIG_DIR", directory.c_str()}}),  // the documented override
              0u);
    // This test wrote the file, so it removes it too. The EXPECT above doesn't return on failure,
    // so this line is reached even when the child fails.
    DeleteFileA((store_.directory() + "\\expected.ini").c_str());
}

}  // namespace
