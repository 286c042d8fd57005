// What the tests of callbacks racing clears, stops and aborts share: the
// calling thread's message pump, a manual-reset event, a task whose signal
// events fire on demand, a small random generator, and a watchdog that ends
// the process when the run stops moving (a deadlock), so that it fails
// instead of hanging.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <atomic>
#include <functional>
#include <thread>

#include "vqcbind.h"
#include "vqsim.h"

namespace callback_race {

// Dispatches what is queued for the calling thread's windows.
inline void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

struct tEvent {
    tEvent() : handle(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~tEvent() { CloseHandle(handle); }
    tEvent(const tEvent&) = delete;
    tEvent& operator=(const tEvent&) = delete;
    void set() { SetEvent(handle); }
    void wait() { WaitForSingleObject(handle, INFINITE); }
    HANDLE handle;
};

// A task on the manual clock whose signal events fire on demand.
inline TaskHandle signalTask(const char* name) {
    TaskHandle task = nullptr;
    EXPECT_EQ(OrvelCreateTask(name, &task), 0);
    EXPECT_EQ(vqsimTaskAddChannel(task, "Dev1/ai0"), 0);
    EXPECT_EQ(vqsimTaskManualClock(task, 1), 0);
    return task;
}

inline uInt32 nextRandom(uInt32& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Ends the process when progress() has not moved for stallLimitMs; what it
// says names the run and gives the last progress seen.
class tWatchdog {
public:
    tWatchdog(const char* run, std::function<int64()> progress, DWORD stallLimitMs = 120000)
        : run_(run), progress_(std::move(progress)), limit_(stallLimitMs), thread_([this] { watch(); }) {}
    ~tWatchdog() {
        done_.store(true);
        thread_.join();
    }
    tWatchdog(const tWatchdog&) = delete;
    tWatchdog& operator=(const tWatchdog&) = delete;

private:
    void watch() {
        int64 last = -1;
        DWORD stalled = 0;
        while (!done_.load()) {
            Sleep(100);
            const int64 now = progress_();
            stalled = now == last ? stalled + 100 : 0;
            last = now;
            if (stalled >= limit_) {
                fprintf(stderr, "%s: no progress for %lu ms after %lld calls and callbacks: deadlock\n", run_,
                        static_cast<unsigned long>(limit_), static_cast<long long>(now));
                fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
        }
    }
    const char* run_;
    std::function<int64()> progress_;
    DWORD limit_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace callback_race
