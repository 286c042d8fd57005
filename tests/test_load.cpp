// Loading and unloading the library through its entry point: the package
// events, a failed attach and what it leaves behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "vqsim.h"

namespace {

std::vector<int> packageEvents() {
    std::vector<int> events;
    for (int32 i = 0; i < vqsimPackageEventCount(); ++i) {
        int32 event = -1;
        char name[64];
        EXPECT_EQ(vqsimPackageEventGet(i, &event, name, sizeof name), 0);
        EXPECT_STREQ(name, "vqcbindu.dll");
        events.push_back(event);
    }
    return events;
}

std::vector<std::string> logEvents() {
    std::vector<std::string> lines;
    for (int32 i = 0; i < vqsimLogEventCount(); ++i) {
        char text[1024];
        EXPECT_EQ(vqsimLogEventGet(i, text, sizeof text), 0);
        lines.push_back(text);
    }
    return lines;
}

std::string libraryPath() {
    char path[MAX_PATH];
    DWORD n = GetFullPathNameA("vqcbindu.dll", MAX_PATH, path, nullptr);
    return std::string(path, n);
}

std::string attachFailureLine(int32 status) {
    return "mkpkg32u|.\\source\\package\\windows\\tmplW32:84 - |10|DllMain(DLL_PROCESS_ATTACH) of " + libraryPath() +
           " failed with status " + std::to_string(status) + "\n";
}

// Takes every free thread-local slot but `leave`; gives them back on destruction.
class tSlotHog {
public:
    explicit tSlotHog(size_t leave) {
        for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken_.push_back(slot);
        for (size_t i = 0; i < leave && !taken_.empty(); ++i) {
            TlsFree(taken_.back());
            taken_.pop_back();
        }
    }
    ~tSlotHog() {
        for (DWORD slot : taken_) TlsFree(slot);
    }

private:
    std::vector<DWORD> taken_;
};

size_t freeSlotCount() {
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(slot);
    for (DWORD slot : taken) TlsFree(slot);
    return taken.size();
}

}  // namespace

TEST(Load, AttachAndDetachAreLoggedAsPackageEventsInOrder) {
    vqsimPackageEventClear();
    vqsimLogEventClear();
    HMODULE module = LoadLibraryA("vqcbindu.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(packageEvents(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(packageEvents(), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_TRUE(logEvents().empty());
}

TEST(Load, ReloadingGivesBackEverythingItTook) {
    size_t slots = freeSlotCount();
    int64 live = vqsimLiveAllocations();
    for (int i = 0; i < 3; ++i) {
        HMODULE module = LoadLibraryA("vqcbindu.dll");
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(FreeLibrary(module));
    }
    EXPECT_EQ(freeSlotCount(), slots);
    EXPECT_EQ(vqsimLiveAllocations(), live);
}

// The window class is registered under the main program's module handle, so a
// class of that name already registered by the program makes the attach fail.
TEST(Load, FailedWindowClassRegistrationFailsTheLoadAndIsLogged) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ORVELCAPIWNDCLASS";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    size_t slots = freeSlotCount();
    vqsimPackageEventClear();
    vqsimLogEventClear();

    EXPECT_EQ(LoadLibraryA("vqcbindu.dll"), nullptr);

    // Event 0 succeeded and event 2 failed: only event 1's detach step runs.
    std::vector<int> events = packageEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], 0);
    EXPECT_EQ(events[1], 2);
    for (size_t i = 2; i < events.size(); ++i) EXPECT_EQ(events[i], 1);
    EXPECT_EQ(logEvents(), (std::vector<std::string>{attachFailureLine(-224703)}));
    // The slots taken before the failure were given back.
    EXPECT_EQ(freeSlotCount(), slots);
    UnregisterClassA("ORVELCAPIWNDCLASS", GetModuleHandleA(nullptr));

    HMODULE module = LoadLibraryA("vqcbindu.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(Load, RefusedThreadLocalSlotsFailTheLoadWithTheSlotsCode) {
    struct tCase {
        size_t freeSlots;
        int32 status;
    };
    // Slots 1 to 3 refused: -224702; slot 4 refused: -224703.
    for (tCase c : {tCase{0, -224702}, tCase{2, -224702}, tCase{3, -224703}}) {
        SCOPED_TRACE(c.freeSlots);
        vqsimLogEventClear();
        {
            tSlotHog hog(c.freeSlots);
            EXPECT_EQ(LoadLibraryA("vqcbindu.dll"), nullptr);
            EXPECT_EQ(logEvents(), (std::vector<std::string>{attachFailureLine(c.status)}));
            // Repeated failed loads do not use up the slots.
            EXPECT_EQ(LoadLibraryA("vqcbindu.dll"), nullptr);
            EXPECT_EQ(freeSlotCount(), c.freeSlots);
        }
    }
    HMODULE module = LoadLibraryA("vqcbindu.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
}
