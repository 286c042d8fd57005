// The main of dll_tests and unit_tests, with the listener that isolates their
// tests from each other (isolation.h).
#include "isolation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "vqcbind.h"
#include "vqsim.h"

namespace {

int32 quietDone(TaskHandle, int32, void*) { return 0; }

// The main thread without a callback window (the library makes it at the
// thread's first synchronous registration and destroys it when the thread's
// last one is unregistered, not when a task is cleared) and with a last-error
// record that holds one known failure.
void settleByKnownFailure() {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("", &task) == 0) {
        OrvelRegisterDoneEvent(task, 0, quietDone, nullptr);
        OrvelRegisterDoneEvent(task, 0, nullptr, nullptr);
        OrvelClearTask(task);
    }
    OrvelClearTask(reinterpret_cast<TaskHandle>(uintptr_t(0x10)));
}

void (*gSettle)() = settleByKnownFailure;

// A process whose calls are traced to a file (a child that a test reads the
// trace of) makes no calls of its own: its live allocations are not compared.
bool traced() {
    char first[2];
    return GetEnvironmentVariableA("VQTAP_LOG", first, sizeof first) > 0;
}

// The live allocations and synchronisation objects once the thread's own
// state is settled and the firing thread has fired what was queued.
struct tLive {
    int64 allocations = 0;
    int64 syncObjects = 0;
};
tLive settledLive() {
    if (traced()) return {};
    gSettle();
    vqsimEventsFlush();
    return {vqsimLiveAllocations(), vqsimLiveSyncObjects()};
}

const char kStoreVariable[] = "VQFRAME_CONFIG_DIR";

class tIsolationListener : public ::testing::EmptyTestEventListener {
public:
    // The environment's configuration store, for this process alone and
    // emptied after each test: a test that saves without a store of its own
    // shares it with no other process and no later test. A store that the
    // environment names already (a child process's, its parent's) is left as
    // it is.
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        char named[MAX_PATH];
        const DWORD n = GetEnvironmentVariableA(kStoreVariable, named, sizeof named);
        if (n > 0 && n < sizeof named) {
            store_ = named;
        } else {
            char temp[MAX_PATH];
            GetTempPathA(MAX_PATH, temp);
            store_ = std::string(temp) + "vqcfg-" + std::to_string(GetCurrentProcessId()) + "-process";
            CreateDirectoryA(store_.c_str(), nullptr);
            ownStore_ = true;
        }
        resetSimulation();
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        resetSimulation();
        if (ownStore_) RemoveDirectoryA(store_.c_str());
    }

    void OnTestStart(const ::testing::TestInfo&) override { live_ = settledLive(); }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        std::string left;
        auto note = [&left](long long count, const char* what) {
            if (count == 0) return;
            left += (left.empty() ? "" : ", ") + std::to_string(count) + " " + what;
        };
        // What the test armed must not touch the clearing below.
        vqsimSetControlHook(nullptr, nullptr);
        vqsimFailAllocation(0);
        vqsimClearInjections();
        note(vqsimEventRegistrationCount(), "event registration(s)");
        note(vqsimCalOpenSessions(), "open calibration session(s)");
        note(clearLiveTasks(), "live task(s)");
        vqsimEventsFlush();
        note(dispatchQueuedMessages(), "queued window message(s)");
        resetSimulation();
        const tLive live = settledLive();
        note(live.allocations - live_.allocations, "live allocation(s) more than at its start");
        note(live.syncObjects - live_.syncObjects, "synchronisation object(s) more than at its start");
        if (!left.empty())
            ADD_FAILURE() << test.test_suite_name() << "." << test.name() << " left " << left
                          << " behind (now cleared)";
    }

private:
    void resetSimulation() {
        SetEnvironmentVariableA(kStoreVariable, store_.c_str());
        vqsimReset();
        if (ownStore_) vqsimConfigStoreReset();
    }
    // Clears the live tasks through the library; answers how many there were.
    static int32 clearLiveTasks() {
        const int32 count = vqsimLiveTasks(nullptr, 0);
        std::vector<void*> tasks(size_t(count > 0 ? count : 0));
        const int32 copied = vqsimLiveTasks(tasks.data(), count);
        for (int32 i = 0; i < copied && i < count; ++i) OrvelClearTask(static_cast<TaskHandle>(tasks[size_t(i)]));
        return count;
    }
    // Dispatches what is queued for the main thread's windows (the library
    // drops the callbacks of cleared tasks and gives back their deliveries).
    static int32 dispatchQueuedMessages() {
        int32 count = 0;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ++count;
            DispatchMessageA(&message);
        }
        return count;
    }

    std::string store_;
    bool ownStore_ = false;
    tLive live_;
};

}  // namespace

void nVQTEST::setThreadStateSettler(void (*settle)()) { gSettle = settle ? settle : settleByKnownFailure; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after the result printer: a test end reaches it first, so that
    // what it adds is printed with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new tIsolationListener);
    return RUN_ALL_TESTS();
}
