// Saved configurations through the library: what the save and delete
// functions capture, tasks and global channels saved, loaded and deleted in
// the framework's configuration store file, and tasks through their text and
// INI forms.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config_store.h"
#include "journal.h"
#include "tap_expect.h"
#include "vqcbind.h"
#include "vqframe.h"
#include "vqsim.h"

namespace {

constexpr uInt32 kFormatINI = 0;  // the framework's INI text form

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The task's channel string, as its INI form gives it.
std::wstring channelsOf(TaskHandle task) {
    wchar_t text[1024] = {};
    if (OrvelGetTaskAsINI(L"", &task, text, 1024) != 0) return L"<none>";
    std::wstring ini(text);
    size_t at = ini.find(L"\nChannels=");
    if (at == std::wstring::npos) return L"<none>";
    at += 10;
    return ini.substr(at, ini.find(L'\n', at) - at);
}

class SavedConfigurations : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelCreateTask("source task", &task_), 0);
        ASSERT_EQ(vqsimTaskAddChannel(task_, "Dev1/ai0"), 0);
        ASSERT_EQ(vqsimTaskAddChannel(task_, "Dev1/ai1"), 0);
        ASSERT_EQ(vqsimTaskSetTiming(task_, VQSIM_TIMING_FINITE, 10.0, 10), 0);
    }
    void TearDown() override {
        for (TaskHandle t : tasks_) OrvelClearTask(t);
        OrvelClearTask(task_);
    }
    TaskHandle load(const char* name, int32 expected = 0) {
        TaskHandle loaded = nullptr;
        EXPECT_EQ(OrvelLoadTask(name, &loaded), expected) << name;
        if (loaded) tasks_.push_back(loaded);
        return loaded;
    }
    TaskHandle keep(TaskHandle t) {
        if (t) tasks_.push_back(t);
        return t;
    }
    // A loaded task runs as the saved one did: finite, 10 samples at 10 Hz.
    static void expectFiniteOneSecond(TaskHandle t) {
        ASSERT_EQ(vqsimTaskManualClock(t, 1), 0);
        ASSERT_EQ(OrvelStartTask(t), 0);
        bool32 done = 1;
        EXPECT_EQ(OrvelIsTaskDone(t, &done), 0);
        EXPECT_EQ(done, 0u);
        ASSERT_EQ(vqsimTaskStepClock(t, 1.0), 0);
        EXPECT_EQ(OrvelIsTaskDone(t, &done), 0);
        EXPECT_EQ(done, 1u);
        EXPECT_EQ(OrvelStopTask(t), 0);
    }

    tTestConfigStore store_;
    TaskHandle task_ = nullptr;
    std::vector<TaskHandle> tasks_;
};

TEST_F(SavedConfigurations, SaveAndDeleteFunctionsCaptureTheirArgumentsAndStatus) {
    const uInt32 seven = 7;
    const void* nullPointer = nullptr;
    struct tCase {
        const char* function;
        std::function<int32()> call;
        std::vector<tExpectedParam> params;
    } cases[] = {
        {"OrvelSaveTask", [&] { return OrvelSaveTask(task_, "copy", nullptr, 7); },
         {{"taskHandle", 93, tapBytes(task_)}, {"saveAs", 79, tapText("copy")}, {"author", 93, tapBytes(nullPointer)},
          {"options", 71, tapBytes(seven)}}},
        {"OrvelSaveGlobalChan", [&] { return OrvelSaveGlobalChan(task_, "Dev1/ai0", "", "me", 7); },
         {{"taskHandle", 93, tapBytes(task_)},
          {"channelName", 79, tapText("Dev1/ai0")},
          {"saveAs", 79, {}},
          {"author", 79, tapText("me")},
          {"options", 71, tapBytes(seven)}}},
        {"OrvelSaveScale", [&] { return OrvelSaveScale("psi", "copy", "me", 7); },
         {{"scaleName", 79, tapText("psi")},
          {"saveAs", 79, tapText("copy")},
          {"author", 79, tapText("me")},
          {"options", 71, tapBytes(seven)}}},
        {"OrvelDeleteSavedTask", [] { return OrvelDeleteSavedTask("gone"); }, {{"taskName", 79, tapText("gone")}}},
        {"OrvelDeleteSavedGlobalChan", [] { return OrvelDeleteSavedGlobalChan(nullptr); },
         {{"channelName", 93, tapBytes(nullPointer)}}},
        {"OrvelDeleteSavedScale", [] { return OrvelDeleteSavedScale("psi"); }, {{"scaleName", 79, tapText("psi")}}},
    };
    for (const tCase& c : cases) expectParamsAndRetval(c.function, c.call, c.params);
}

TEST_F(SavedConfigurations, TextFormFunctionsMakeNoCallRecord) {
    vqsimTapClear();
    vqsimTapSetCapture(1);
    char narrow[512];
    wchar_t wide[512];
    TaskHandle made = nullptr;
    EXPECT_GT(OrvelInternalSaveTaskToString(task_, "", kFormatINI, nullptr, 0), 0);
    EXPECT_EQ(OrvelInternalSaveTaskToString(task_, "", kFormatINI, narrow, sizeof narrow), 0);
    EXPECT_EQ(OrvelInternalCreateTaskFromString(narrow, kFormatINI, "from text", &made), 0);
    keep(made);
    EXPECT_EQ(OrvelGetTaskAsINI(L"", &task_, wide, 512), 0);
    EXPECT_EQ(OrvelCreateTaskFromINI(wide, L"from ini", &made), 0);
    keep(made);
    vqsimTapSetCapture(0);
    EXPECT_EQ(vqsimTapCallCount(), 0);
}

TEST_F(SavedConfigurations, SavedTaskIsWrittenToTheStoreFileLoadedAndDeleted) {
    ASSERT_EQ(OrvelSaveTask(task_, "  Saved Copy ", "  Jane  Doe, QA  ", Orvel_Val_Save_AllowInteractiveEditing), 0);
    const std::string file = readFile(store_.file());
    EXPECT_NE(file.find("[Task]\nName=Saved Copy\nAuthor=Jane  Doe, QA\nAllowInteractiveEditing=1\n"
                        "AllowInteractiveDeletion=0\nChannels=Dev1/ai0, Dev1/ai1\nSampleTimingMode=1\n"
                        "SampleRate=10\nSampsPerChan=10\n"),
              std::string::npos)
        << file;

    TaskHandle loaded = load(" saved copy ");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(channelsOf(loaded), L"Dev1/ai0, Dev1/ai1");
    expectFiniteOneSecond(loaded);
    // The loaded task holds the saved name, so a second load collides with it.
    load("Saved Copy", kVQFrameErrorNameInUse);

    EXPECT_EQ(OrvelDeleteSavedTask("SAVED COPY"), 0);
    load("Saved Copy", kVQFrameErrorSavedItemNotFound);
    EXPECT_EQ(OrvelDeleteSavedTask("Saved Copy"), kVQFrameErrorSavedItemNotFound);
}

TEST_F(SavedConfigurations, OptionBitsAboveTheThirdAreIgnoredAndTheFirstOverwrites) {
    struct {
        uInt32 options;
        int32 secondSave;  // saving again under the same name
        const char* flags;
    } cases[] = {
        {7, 0, "AllowInteractiveEditing=1\nAllowInteractiveDeletion=1\n"},
        {8, kVQFrameErrorNameInUse, "AllowInteractiveEditing=0\nAllowInteractiveDeletion=0\n"},
        {4 | 8, kVQFrameErrorNameInUse, "AllowInteractiveEditing=0\nAllowInteractiveDeletion=1\n"},
        {Orvel_Val_Save_Overwrite, 0, "AllowInteractiveEditing=0\nAllowInteractiveDeletion=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        vqsimConfigStoreReset();
        EXPECT_EQ(OrvelSaveTask(task_, "", nullptr, c.options), 0);
        EXPECT_EQ(OrvelSaveTask(task_, "", nullptr, c.options), c.secondSave);
        EXPECT_NE(readFile(store_.file()).find("Name=source task\nAuthor=\n" + std::string(c.flags)),
                  std::string::npos);
        EXPECT_EQ(OrvelSaveGlobalChan(task_, "Dev1/ai0", "Chan", "", c.options), 0);
        EXPECT_EQ(OrvelSaveGlobalChan(task_, "Dev1/ai0", "Chan", "", c.options), c.secondSave);
    }
}

TEST_F(SavedConfigurations, GlobalChannelsAreSavedFromATaskAddedToAnotherAndDeleted) {
    EXPECT_EQ(OrvelSaveGlobalChan(task_, "Dev1/ai9", "Temperature", "", 0), kVQFrameErrorChannelNotInTask);
    ASSERT_EQ(OrvelSaveGlobalChan(task_, " dev1/AI1 ", " Temperature ", "", 0), 0);
    ASSERT_EQ(OrvelSaveGlobalChan(task_, "Dev1/ai0", "", "", 0), 0);  // under its own name

    TaskHandle other = keep(static_cast<TaskHandle>(vqsimCreateTask("other", nullptr)));
    EXPECT_EQ(OrvelAddGlobalChansToTask(other, "temperature, Dev1/ai0"), 0);
    EXPECT_EQ(channelsOf(other), L"temperature, Dev1/ai0");

    EXPECT_EQ(OrvelDeleteSavedGlobalChan(" Temperature "), 0);
    EXPECT_EQ(OrvelDeleteSavedGlobalChan("Temperature"), kVQFrameErrorSavedItemNotFound);
    TaskHandle third = keep(static_cast<TaskHandle>(vqsimCreateTask("third", nullptr)));
    EXPECT_EQ(OrvelAddGlobalChansToTask(third, "Temperature"), kVQFrameErrorSavedItemNotFound);
}

TEST_F(SavedConfigurations, ScalesAreSavedAgainUnderANewNameAndDeleted) {
    // A scale saved by another program, as the store file holds it.
    {
        std::ofstream out(store_.file(), std::ios::binary);
        out << "[Scale]\nName=Psi\nAuthor=lab\nAllowInteractiveEditing=0\nAllowInteractiveDeletion=0\n"
            << "Type=" << Orvel_Val_Linear << "\nPreScaledUnits=" << Orvel_Val_Volts
            << "\nScaledUnits=psi\nSlope=2\nYIntercept=0\n";
    }
    EXPECT_EQ(OrvelSaveScale("unsaved", "copy", "", 0), kVQFrameErrorSavedItemNotFound);
    EXPECT_EQ(OrvelSaveScale(" psi ", "Psi Copy", "me", Orvel_Val_Save_AllowInteractiveDeletion), 0);
    EXPECT_EQ(OrvelSaveScale("psi", "Psi Copy", "me", 0), kVQFrameErrorNameInUse);
    EXPECT_EQ(OrvelSaveScale("psi", "", "new author", 0), 0);  // itself, under its own name
    const std::string file = readFile(store_.file());
    EXPECT_NE(file.find("[Scale]\nName=Psi\nAuthor=new author\n"), std::string::npos) << file;
    EXPECT_NE(file.find("[Scale]\nName=Psi Copy\nAuthor=me\nAllowInteractiveEditing=0\nAllowInteractiveDeletion=1\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(OrvelDeleteSavedScale("psi copy"), 0);
    EXPECT_EQ(OrvelDeleteSavedScale("psi copy"), kVQFrameErrorSavedItemNotFound);
}

TEST_F(SavedConfigurations, TheStoreIsTheFileOfTheDirectoryItIsToldOrTheEnvironments) {
    ASSERT_EQ(OrvelSaveTask(task_, "kept", nullptr, 0), 0);
    tTestConfigStore elsewhere;  // another directory: another store
    load("kept", kVQFrameErrorSavedItemNotFound);

    char path[MAX_PATH];
    ASSERT_EQ(vqsimConfigStoreSetDirectory(nullptr), 0);
    SetEnvironmentVariableA("VQFRAME_CONFIG_DIR", store_.directory().c_str());
    ASSERT_EQ(vqsimConfigStorePath(path, sizeof path), 0);
    EXPECT_EQ(std::string(path), store_.file());
    EXPECT_NE(load("kept"), nullptr);

    SetEnvironmentVariableA("VQFRAME_CONFIG_DIR", nullptr);
    char appData[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableA("APPDATA", appData, sizeof appData), 0u);
    ASSERT_EQ(vqsimConfigStorePath(path, sizeof path), 0);
    EXPECT_EQ(std::string(path), std::string(appData) + "\\VqFrame\\vqconfig.ini");
    ASSERT_EQ(vqsimConfigStoreSetDirectory(elsewhere.directory().c_str()), 0);
}

TEST_F(SavedConfigurations, AStoreFileThatCannotBeReadFailsEveryOperationAndIsLeftAlone) {
    const std::string broken("[Task]\nName=x\nSampleTimingMode=\0fast\n", 37);  // no text: a NUL byte
    {
        std::ofstream out(store_.file(), std::ios::binary);
        out << broken;
    }
    load("x", kVQFrameErrorConfigStoreAccess);
    EXPECT_EQ(OrvelSaveTask(task_, "", nullptr, 0), kVQFrameErrorConfigStoreAccess);
    EXPECT_EQ(OrvelDeleteSavedTask("x"), kVQFrameErrorConfigStoreAccess);
    EXPECT_EQ(OrvelAddGlobalChansToTask(task_, "x"), kVQFrameErrorConfigStoreAccess);
    EXPECT_EQ(readFile(store_.file()), broken);
}

TEST_F(SavedConfigurations, ValuesWithLineBreaksAndBackslashesRoundTrip) {
    ASSERT_EQ(OrvelSaveTask(task_, "odd", "C:\\Users\\me\nsecond line\\n", 0), 0);
    EXPECT_NE(readFile(store_.file()).find("Author=C:\\\\Users\\\\me\\nsecond line\\\\n\n"), std::string::npos);
    EXPECT_NE(load("odd"), nullptr);  // the file still reads
}

TEST_F(SavedConfigurations, TaskRoundTripsThroughItsNarrowTextForm) {
    const int32 size = OrvelInternalSaveTaskToString(task_, "renamed", kFormatINI, nullptr, 0);
    ASSERT_GT(size, 0);
    std::vector<char> text(size_t(size), '#');
    EXPECT_EQ(OrvelInternalSaveTaskToString(task_, "renamed", kFormatINI, text.data(), uInt32(size - 1)), -200228);
    EXPECT_EQ(text[0], '#');
    ASSERT_EQ(OrvelInternalSaveTaskToString(task_, "renamed", kFormatINI, text.data(), uInt32(size)), 0);
    EXPECT_EQ(std::string(text.data()).rfind("[Task]\nName=renamed\n", 0), 0u);
    EXPECT_EQ(OrvelInternalSaveTaskToString(task_, "", 3, text.data(), uInt32(size)), kVQFrameErrorUnsupportedFileFormat);

    TaskHandle made = nullptr;
    ASSERT_EQ(OrvelInternalCreateTaskFromString(text.data(), kFormatINI, "", &made), 0);
    keep(made);
    EXPECT_EQ(channelsOf(made), L"Dev1/ai0, Dev1/ai1");
    expectFiniteOneSecond(made);
    wchar_t name[64];
    TaskHandle renamed = made;
    ASSERT_EQ(OrvelGetTaskAsINI(L"", &renamed, name, 64), -200228);  // the text is longer
    EXPECT_EQ(OrvelGetTaskAsINI(L"", &renamed, nullptr, 0), size);   // the same text: named "renamed"

    for (const char* bad : {"", "Name=x\n", "[Task]\n", "[Task]\nName=a\n[Task]\nName=b\n", "[Chan]\nName=a\n",
                            "[Task]\nName=a\nSampsPerChan=-1\n", "[Task]\nName=a\\q\n"}) {
        TaskHandle none = reinterpret_cast<TaskHandle>(1);
        EXPECT_EQ(OrvelInternalCreateTaskFromString(bad, kFormatINI, "bad", &none), kVQFrameErrorInvalidConfigText)
            << bad;
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_EQ(OrvelInternalCreateTaskFromString(text.data(), 1, "x", &made), kVQFrameErrorUnsupportedFileFormat);
    EXPECT_EQ(OrvelInternalSaveTaskToString(reinterpret_cast<TaskHandle>(0x1234), "", kFormatINI, nullptr, 0),
              kVQFrameErrorInvalidTask);
}

TEST_F(SavedConfigurations, TaskRoundTripsThroughItsINIFormCountedInWideCharacters) {
    const int32 size = OrvelGetTaskAsINI(L"Caf\u00e9 task", &task_, nullptr, 0);
    ASSERT_GT(size, 1);
    std::vector<wchar_t> text(size_t(size), L'#');
    EXPECT_EQ(OrvelGetTaskAsINI(L"Caf\u00e9 task", &task_, text.data(), 0), size);
    EXPECT_EQ(OrvelGetTaskAsINI(L"Caf\u00e9 task", &task_, text.data(), uInt32(size - 1)), -200228);
    EXPECT_EQ(text[0], L'#');
    ASSERT_EQ(OrvelGetTaskAsINI(L"Caf\u00e9 task", &task_, text.data(), uInt32(size)), 0);
    EXPECT_EQ(wcslen(text.data()), size_t(size - 1));
    EXPECT_EQ(std::wstring(text.data()).rfind(L"[Task]\nName=Caf\u00e9 task\n", 0), 0u);

    TaskHandle made = nullptr;
    ASSERT_EQ(OrvelCreateTaskFromINI(text.data(), L"", &made), 0);
    keep(made);
    wchar_t again[512];
    ASSERT_EQ(OrvelGetTaskAsINI(L"", &made, again, 512), 0);
    EXPECT_EQ(std::wstring(again), std::wstring(text.data()));  // the same task, under the name in the text
    expectFiniteOneSecond(made);
}

TEST_F(SavedConfigurations, INIFormWaitsForACallThatHoldsTheTasksLock) {
    nVQSTATUS100::tStatus2 status;
    nVQTASKSVC100::tTaskSyncManager& manager = nVQTASKSVC100::tTaskSyncManager::getInstance();
    nVQTASKSVC100::tMutexWrapper* wrapper = manager.getTaskMutex(static_cast<nVQTASKSVC100::tTask*>(task_), status);
    ASSERT_NE(wrapper, nullptr);
    wrapper->lockCount.fetch_add(1);  // as a locked call holds it

    std::atomic<bool> finished{false};
    wchar_t text[512] = {};
    int32 result = 1;
    std::thread reader([&] {
        result = OrvelGetTaskAsINI(L"", &task_, text, 512);
        finished = true;
    });
    while (wrapper->lockCount.load() < 2) std::this_thread::yield();  // the reader waits for the lock
    EXPECT_FALSE(finished.load());
    ASSERT_EQ(vqsimTaskAddChannel(task_, "Dev1/ai2"), 0);  // a change made while the lock is held
    if (wrapper->lockCount.fetch_sub(1) - 1 > 0) wrapper->waitObject.release(0);
    reader.join();
    manager.releaseTaskMutex(wrapper);
    EXPECT_EQ(result, 0);
    EXPECT_NE(std::wstring(text).find(L"Channels=Dev1/ai0, Dev1/ai1, Dev1/ai2\n"), std::wstring::npos);
}

}  // namespace
