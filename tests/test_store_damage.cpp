// The configuration store file when it is damaged or shared: a store the
// library wrote and that was then damaged refuses only the damaged entry
// (naming the file, the line and the cause), keeps what it does not know
// across saves, accepts a byte-order mark, refuses a name saved twice until
// it is deleted or saved again; what still refuses the whole store says
// where and why; the store lock is the folder's, its wait ends with a clear
// code, a holder that was killed leaves it to the next, and writers of many
// threads and programs lose no entry.
#include <gtest/gtest.h>
#include <ctype.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "config_store.h"
#include "extended_error.h"
#include "vqcbind.h"
#include "vqframe.h"
#include "vqsim.h"

namespace {

constexpr int32 kBusy = -200765;  // the store lock did not become free in time

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The 1-based number of the line of text that begins at offset at.
int lineAt(const std::string& text, size_t at) {
    int line = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// The section of the file that begins with "[kind]\nName=name\n", or "".
std::string sectionOf(const std::string& file, const std::string& kind, const std::string& name) {
    const std::string head = "[" + kind + "]\nName=" + name + "\n";
    const size_t at = file.find(head);
    if (at == std::string::npos) return std::string();
    const size_t end = file.find("\n[", at + 1);
    return file.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

std::string names(int32 (*get)(char*, uInt32)) {
    char text[4096] = "";
    return get(text, sizeof text) == 0 ? text : "<failed>";
}

class StoreDamage : public ::testing::Test {
protected:
    void SetUp() override {
        // What the library writes: two tasks, a scale and a global channel.
        ASSERT_EQ(OrvelCreateTask("source", &task_), 0);
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5, 5, Orvel_Val_Volts, nullptr), 0);
        ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 100.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 2000), 0);
        ASSERT_EQ(OrvelSaveTask(task_, "torn", "me", 0), 0);
        ASSERT_EQ(OrvelSaveTask(task_, "intact", "me", 0), 0);
        ASSERT_EQ(OrvelCreateLinScale("psi", 2.0, 1.0, Orvel_Val_Volts, "psi"), 0);
        ASSERT_EQ(OrvelSaveScale("psi", "", "me", 0), 0);
        vqsimClearScales();  // read from the store from here on
        ASSERT_EQ(OrvelSaveGlobalChan(task_, "Dev1/ai0", "temperature", "me", 0), 0);
        written_ = readFile(store_.file());
        ASSERT_FALSE(sectionOf(written_, "Task", "torn").empty()) << written_;
    }
    void TearDown() override {
        vqsimConfigStoreHoldLock(0);
        vqsimConfigStoreLockWait(10000);
        vqsimClearScales();
        if (task_) OrvelClearTask(task_);
    }
    // Replaces the section of the entry in the file the library wrote with damaged.
    void damage(const std::string& kind, const std::string& name, const std::string& damaged) {
        const std::string section = sectionOf(written_, kind, name);
        ASSERT_FALSE(section.empty());
        std::string file = written_;
        file.replace(file.find(section), section.size(), damaged);
        writeFile(store_.file(), file);
    }
    // The code of a load of the saved task (the task made is cleared at once).
    static int32 load(const char* name) {
        TaskHandle t = nullptr;
        const int32 code = OrvelLoadTask(name, &t);
        if (t) OrvelClearTask(t);
        return code;
    }
    // The report of the calling thread's last failure holds every part.
    static void expectReport(std::initializer_list<std::string> parts) {
        const std::string text = extendedErrorText();
        for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    }

    tTestConfigStore store_;
    TaskHandle task_ = nullptr;
    std::string written_;
};

// Each damage of a saved task refuses that entry alone, with the line and the
// cause; the others load, the name is still listed and can be deleted, and a
// save in between writes the damaged entry back as it was.
TEST_F(StoreDamage, ADamagedTaskEntryIsRefusedAloneAndKeptAsItWas) {
    const std::string torn = sectionOf(written_, "Task", "torn");
    const auto cut = [&](const std::string& after) {  // the section up to the end of the line that begins so
        const size_t at = torn.find("\n" + after);
        return torn.substr(0, torn.find('\n', at + 1) + 1);
    };
    const auto without = [&](const std::string& prefix) {  // the section without the lines that begin so
        std::string out;
        std::istringstream in(torn);
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, prefix.size(), prefix) != 0) out += line + "\n";
        return out;
    };
    const auto replaced = [&](const std::string& key, const std::string& value) {
        std::string out = torn;
        const size_t at = out.find("\n" + key + "=") + 1;
        out.replace(at, out.find('\n', at) - at, key + "=" + value);
        return out;
    };
    struct {
        const char* what;
        std::string section;
        std::string lineKey;  // the key whose line is reported, or "" for the section's first line
        const char* cause;
    } const cases[] = {
        {"cut after its timing mode", cut("SampleTimingMode="), "", "the key SampleRate= is missing"},
        {"its channel lines gone", without("Chan0"), "", "Channels= names the channel Dev1/ai0, which no Chan lines make"},
        {"a value that is not valid", replaced("SampleTimingMode", "fast"), "SampleTimingMode",
         "the value of SampleTimingMode= is not valid"},
        {"an author that is not UTF-8", replaced("Author", "caf\xE9"), "Author", "the line is not UTF-8 text"},
        {"a line that is no key", torn + "half a line\n", "half a line", "the line is neither a section, a key nor a comment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        damage("Task", "torn", c.section);
        const std::string file = readFile(store_.file());
        const size_t section = file.find(c.section);
        const int line = lineAt(file, c.lineKey.empty() ? section : file.find("\n" + c.lineKey, section) + 1);
        EXPECT_EQ(load("torn"), kVQFrameErrorInvalidConfigText);
        expectReport({"File Path: " + store_.file(), "Line: " + std::to_string(line), std::string("Cause: ") + c.cause,
                      "Saved Item: torn"});
        EXPECT_EQ(load("intact"), 0);
        EXPECT_EQ(names(OrvelGetSysTasks), "torn, intact");
        // A save of another entry keeps the damaged one byte for byte.
        ASSERT_EQ(OrvelSaveTask(task_, "third", "", 0), 0);
        EXPECT_NE(readFile(store_.file()).find(c.section), std::string::npos);
        EXPECT_EQ(load("torn"), kVQFrameErrorInvalidConfigText);
        // The damaged entry is deleted like any other.
        EXPECT_EQ(OrvelDeleteSavedTask("torn"), 0);
        EXPECT_EQ(load("torn"), kVQFrameErrorSavedItemNotFound);
        EXPECT_EQ(names(OrvelGetSysTasks), "intact, third");
    }
}

// A scale without a key every scale of its type writes is refused, not the store.
TEST_F(StoreDamage, AScaleWithoutARequiredKeyIsRefusedAlone) {
    const std::string psi = sectionOf(written_, "Scale", "psi");
    for (const char* key : {"Slope=", "Type=", "ScaledUnits="}) {
        SCOPED_TRACE(key);
        std::string damaged = psi;
        const size_t at = damaged.find(std::string("\n") + key) + 1;
        damaged.erase(at, damaged.find('\n', at) + 1 - at);
        damage("Scale", "psi", damaged);
        float64 slope = -1;
        EXPECT_EQ(OrvelGetScaleLinSlope("psi", &slope), kVQFrameErrorInvalidConfigText);
        expectReport({std::string("Cause: the key ") + key + " is missing", "Saved Item: psi"});
        EXPECT_EQ(names(OrvelGetSysScales), "psi");
        EXPECT_EQ(load("intact"), 0);
        // Saved again over the damaged one, it reads whole.
        ASSERT_EQ(OrvelCreateLinScale("psi", 3.0, 1.0, Orvel_Val_Volts, "psi"), 0);
        ASSERT_EQ(OrvelSaveScale("psi", "", "me", Orvel_Val_Save_Overwrite), 0);
        vqsimClearScales();
        EXPECT_EQ(OrvelGetScaleLinSlope("psi", &slope), 0);
        EXPECT_EQ(slope, 3.0);
    }
}

// A name saved twice: listed once, loaded by neither copy (nothing tells
// which was meant), removed whole by one delete or replaced by one save.
TEST_F(StoreDamage, ANameSavedTwiceIsRefusedUntilDeletedOrSavedAgain) {
    const std::string intact = sectionOf(written_, "Task", "intact");
    std::string other = intact;
    other.replace(other.find("SampsPerChan=2000"), 17, "SampsPerChan=5");
    writeFile(store_.file(), written_ + other);
    const std::string file = readFile(store_.file());
    const std::string lines = std::to_string(lineAt(file, file.find(intact))) + ", " +
                              std::to_string(lineAt(file, file.rfind("[Task]\nName=intact")));
    EXPECT_EQ(names(OrvelGetSysTasks), "torn, intact");
    EXPECT_EQ(load("intact"), kVQFrameErrorInvalidConfigText);
    expectReport({"Cause: the name is saved 2 times, at lines " + lines});
    EXPECT_EQ(load("torn"), 0);
    EXPECT_EQ(OrvelSaveTask(task_, "intact", "", 0), kVQFrameErrorNameInUse);
    EXPECT_EQ(OrvelDeleteSavedTask("intact"), 0);
    EXPECT_EQ(load("intact"), kVQFrameErrorSavedItemNotFound);
    EXPECT_EQ(readFile(store_.file()).find("Name=intact"), std::string::npos);

    writeFile(store_.file(), written_ + other);
    ASSERT_EQ(OrvelSaveTask(task_, "intact", "", Orvel_Val_Save_Overwrite), 0);
    EXPECT_EQ(load("intact"), 0);
    const std::string after = readFile(store_.file());
    EXPECT_EQ(after.find("Name=intact"), after.rfind("Name=intact"));
}

// Keys, comments and sections this build does not know stay through a save
// by this program, and a byte-order mark at the start is read past.
TEST_F(StoreDamage, WhatIsNotUnderstoodIsKeptAndAByteOrderMarkIsAccepted) {
    const std::string intact = sectionOf(written_, "Task", "intact");
    const std::string newer = intact + "FutureSetting=42\nChan0.FutureChannelSetting=a\\\\b\n; a comment\n";
    const std::string gadget = "[Gadget]\nName=g\nWidth=3\n";
    damage("Task", "intact", newer + gadget);
    writeFile(store_.file(), "\xEF\xBB\xBF" + readFile(store_.file()));
    EXPECT_EQ(load("intact"), 0);
    EXPECT_EQ(load("torn"), 0);
    ASSERT_EQ(OrvelSaveTask(task_, "third", "", 0), 0);
    const std::string after = readFile(store_.file());
    const std::string kept = sectionOf(after, "Task", "intact");
    for (const char* line : {"\nFutureSetting=42\n", "\nChan0.FutureChannelSetting=a\\\\b\n", "\n; a comment\n"})
        EXPECT_NE(kept.find(line), std::string::npos) << line << " in\n" << kept;
    EXPECT_NE(after.find(gadget), std::string::npos);
    EXPECT_EQ(load("intact"), 0);
    EXPECT_EQ(names(OrvelGetSysTasks), "torn, intact, third");
}

// What still refuses the whole store names the file, the line and the cause,
// and a refused save leaves the file as it was.
TEST_F(StoreDamage, AFileThatIsNoTextRefusesTheStoreSayingWhereAndWhy) {
    struct {
        const char* what;
        std::string bytes;
        std::string line;
        const char* cause;
    } const cases[] = {
        {"a NUL byte", written_.substr(0, written_.find("\nAuthor")) + std::string("\nAuth\0r=x", 9) +
                           written_.substr(written_.find("\nAuthor") + 1),
         "Line: 3", "the file holds a NUL byte"},
        {"UTF-16 text", std::string("\xFF\xFE[\0T\0", 6), "Line: 1", "the file is UTF-16 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(store_.file(), c.bytes);
        EXPECT_EQ(load("intact"), kVQFrameErrorConfigStoreAccess);
        expectReport({"File Path: " + store_.file(), c.line, std::string("Cause: ") + c.cause});
        EXPECT_EQ(OrvelSaveTask(task_, "third", "", 0), kVQFrameErrorConfigStoreAccess);
        EXPECT_EQ(OrvelDeleteSavedTask("intact"), kVQFrameErrorConfigStoreAccess);
        EXPECT_EQ(readFile(store_.file()), c.bytes);
    }
    // A store file that cannot be read at all: the file and the system's reason.
    DeleteFileA(store_.file().c_str());
    ASSERT_TRUE(CreateDirectoryA(store_.file().c_str(), nullptr));
    EXPECT_EQ(load("intact"), kVQFrameErrorConfigStoreAccess);
    expectReport({"File Path: " + store_.file(), "Cause: the file cannot be read (system error"});
    RemoveDirectoryA(store_.file().c_str());
}

// A save or delete that the store's entries refuse leaves the file as it was,
// byte for byte: the byte-order mark that any write drops is still there.
TEST_F(StoreDamage, ASaveOrDeleteThatTheEntriesRefuseLeavesTheFileAsItWas) {
    const std::string marked = "\xEF\xBB\xBF" + written_;
    struct {
        const char* what;
        std::function<int32()> call;
        int32 code;
    } const cases[] = {
        {"a task saved over its name", [&] { return OrvelSaveTask(task_, "intact", "", 0); }, kVQFrameErrorNameInUse},
        {"a scale saved over its name", [] { return OrvelSaveScale("psi", "", "", 0); }, kVQFrameErrorNameInUse},
        {"a global channel saved over its name",
         [&] { return OrvelSaveGlobalChan(task_, "Dev1/ai0", "temperature", "", 0); }, kVQFrameErrorNameInUse},
        {"a delete of a name never saved", [] { return OrvelDeleteSavedTask("never saved"); },
         kVQFrameErrorSavedItemNotFound},
    };
    ASSERT_EQ(OrvelCreateLinScale("psi", 3.0, 0.0, Orvel_Val_Volts, "psi"), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(store_.file(), marked);
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(readFile(store_.file()), marked);
    }
}

// The lock is the store folder's: held there, calls on that store end after
// the wait with their own code and text, and nothing is written; another
// folder's store goes on meanwhile.
TEST_F(StoreDamage, AHeldLockEndsTheWaitOfItsStoreOnly) {
    vqsimConfigStoreLockWait(0);  // the bounded wait, without waiting for the clock
    ASSERT_EQ(vqsimConfigStoreHoldLock(1), 0);
    EXPECT_EQ(load("intact"), kBusy);
    expectReport({"File Path: " + store_.file(), "Cause: another program held the store lock for the 0 ms"});
    char text[512] = "";
    ASSERT_EQ(OrvelGetErrorString(kBusy, text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("in use by another program"), std::string::npos) << text;
    EXPECT_EQ(OrvelSaveTask(task_, "third", "", 0), kBusy);
    EXPECT_EQ(OrvelDeleteSavedTask("intact"), kBusy);
    EXPECT_EQ(names(OrvelGetSysTasks), "<failed>");
    EXPECT_EQ(readFile(store_.file()), written_);
    // Another folder, its own lock (test control's own store would let the held lock go).
    const std::string elsewhere = store_.directory() + "-elsewhere";
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), nullptr));
    ASSERT_EQ(vqsimConfigStoreSetDirectory(elsewhere.c_str()), 0);
    EXPECT_EQ(OrvelSaveTask(task_, "elsewhere", "", 0), 0);
    EXPECT_EQ(load("elsewhere"), 0);
    DeleteFileA((elsewhere + "\\vqconfig.ini").c_str());
    RemoveDirectoryA(elsewhere.c_str());
    ASSERT_EQ(vqsimConfigStoreSetDirectory(store_.directory().c_str()), 0);
    EXPECT_EQ(load("intact"), kBusy);  // still held here
    // The same folder spelt otherwise (case, separators, a trailing one): the same lock.
    std::string spelt = store_.directory();
    for (char& c : spelt) c = c == '\\' ? '/' : char(toupper((unsigned char)c));
    ASSERT_EQ(vqsimConfigStoreSetDirectory((spelt + "/").c_str()), 0);
    EXPECT_EQ(load("intact"), kBusy);
    ASSERT_EQ(vqsimConfigStoreSetDirectory(store_.directory().c_str()), 0);
    ASSERT_EQ(vqsimConfigStoreHoldLock(0), 0);
    EXPECT_EQ(load("intact"), 0);
}

// A reset of the whole simulation lets a lock that test control holds go and
// waits for the lock as long as at first.
TEST_F(StoreDamage, ASimulationResetLetsAHeldLockGo) {
    vqsimConfigStoreLockWait(0);
    ASSERT_EQ(vqsimConfigStoreHoldLock(1), 0);
    EXPECT_EQ(load("intact"), kBusy);
    vqsimReset();
    task_ = nullptr;  // cleared by the reset
    ASSERT_EQ(vqsimConfigStoreSetDirectory(store_.directory().c_str()), 0);
    EXPECT_EQ(load("intact"), 0);
}

const char kHolderMarker[] = "VQ_STORE_LOCK_HOLDER";

// Run in a program of its own by the test below: takes the store lock and is
// killed while it holds it.
VQ_CHILD_TEST(StoreLockChild, IsKilledHoldingTheLock, kHolderMarker) {
    ASSERT_EQ(vqsimConfigStoreHoldLock(1), 0);
    TerminateProcess(GetCurrentProcess(), 7);
}

TEST_F(StoreDamage, AHolderThatWasKilledLeavesTheLockToTheNext) {
    const std::string dir = store_.directory();
    ASSERT_EQ(runSelfAsChild("StoreLockChild.*", {{kHolderMarker, "1"}, {"VQFRAME_CONFIG_DIR", dir.c_str()}}), 7u);
    vqsimConfigStoreLockWait(0);
    EXPECT_EQ(load("intact"), 0);
    EXPECT_EQ(OrvelSaveTask(task_, "third", "", 0), 0);
    EXPECT_EQ(names(OrvelGetSysTasks), "torn, intact, third");
}

const char kWriterMarker[] = "VQ_STORE_WRITER";

// Run in programs of their own by the test below: saves entries of its own
// names while the others save theirs.
VQ_CHILD_TEST(StoreWriterChild, SavesItsEntries, kWriterMarker) {
    char prefix[64] = "";
    GetEnvironmentVariableA(kWriterMarker, prefix, sizeof prefix);
    TaskHandle t = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &t), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(t, "Dev1/ai1", "", Orvel_Val_Cfg_Default, -1, 1, Orvel_Val_Volts, nullptr), 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(OrvelSaveTask(t, (std::string(prefix) + std::to_string(i)).c_str(), "", 0), 0);
    OrvelClearTask(t);
}

// Threads of this program and another program save at once: every entry is there.
TEST_F(StoreDamage, WritersOfManyThreadsAndProgramsLoseNoEntry) {
    const std::string dir = store_.directory();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < 3; ++k)
        threads.emplace_back([&, k] {
            for (int i = 0; i < 20; ++i)
                if (OrvelSaveTask(task_, ("thread" + std::to_string(k) + "-" + std::to_string(i)).c_str(), "", 0) != 0)
                    ++failures;
        });
    EXPECT_EQ(runSelfAsChild("StoreWriterChild.*", {{kWriterMarker, "child-"}, {"VQFRAME_CONFIG_DIR", dir.c_str()}}), 0u);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string list = names(OrvelGetSysTasks);
    for (int i = 0; i < 20; ++i) {
        for (const std::string prefix : {"thread0-", "thread1-", "thread2-", "child-"})
            EXPECT_NE((", " + list + ",").find(", " + prefix + std::to_string(i) + ","), std::string::npos)
                << prefix << i;
    }
}

}  // namespace
