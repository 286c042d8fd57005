// Sixteen threads creating, configuring, starting, reading, getting and
// setting, stopping and clearing tasks while others clear them; and every
// allocation of the main road and of one road per family failing in turn.
//
// The stress is bounded by its number of operations, not by time. A progress
// watchdog ends the process when no thread has moved on for a minute (a hang
// or a deadlock) and says where each thread was; nothing is timed.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "case_names.h"
#include "config_store.h"
#include "extended_error.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

// The live allocations once the thread's last-error record holds the same
// failure as at every other count, so that counts compare.
int64 settledLiveAllocations() {
    OrvelClearTask(reinterpret_cast<TaskHandle>(uintptr_t(0x10)));
    vqsimEventsFlush();
    return vqsimLiveAllocations();
}

// ---- The thread stress ----

constexpr int32 kThreads = 16;
constexpr int32 kRounds = 60;  // per thread
constexpr int32 kSlots = 32;   // tasks shared between the threads

// What a callback knows of its task; kept to the end of the test, so that a
// late callback finds it.
struct tTaskRecord {
    std::atomic<TaskHandle> task{nullptr};
    std::atomic<bool> cleared{false};
};

std::atomic<int64> gLateCallbacks{0};
std::atomic<int64> gCallbacks{0};
std::atomic<int64> gProgress{0};
std::atomic<int32> gStep[kThreads];

int32 onDone(TaskHandle, int32, void* data) {
    ++gCallbacks;
    if (static_cast<tTaskRecord*>(data)->cleared.load()) ++gLateCallbacks;
    return 0;
}

int32 onEveryN(TaskHandle task, int32, uInt32, void* data) {
    ++gCallbacks;
    if (static_cast<tTaskRecord*>(data)->cleared.load()) ++gLateCallbacks;
    // A callback may read from inside.
    float64 samples[16];
    int32 read = 0;
    OrvelReadAnalogF64(task, Orvel_Val_Auto, 0.0, Orvel_Val_GroupByChannel, samples, 16, &read, nullptr);
    return 0;
}

struct tStress {
    tTaskRecord* records = nullptr;  // kThreads * kRounds, one per task made
    std::atomic<tTaskRecord*> slots[kSlots];
    std::atomic<int64> operations{0};
};

// Clears the task of a record once, whoever gets it first.
void clearRecord(tTaskRecord* record, std::atomic<int64>& operations) {
    TaskHandle task = record->task.exchange(nullptr);
    if (!task) return;
    const int32 code = OrvelClearTask(task);
    ++operations;
    // Another thread's clear of the same handle may have come first: then
    // this one is refused, never a crash.
    if (code == 0) record->cleared.store(true);
}

DWORD WINAPI stressThread(void* context) {
    auto* args = static_cast<std::pair<tStress*, int32>*>(context);
    tStress& s = *args->first;
    const int32 self = args->second;
    uInt32 seed = 2654435761u * uInt32(self + 1);
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto op = [&](int32 step) {
        gStep[self].store(step);
        ++s.operations;
        ++gProgress;
    };
    for (int32 round = 0; round < kRounds; ++round) {
        tTaskRecord* record = &s.records[self * kRounds + round];
        TaskHandle task = nullptr;
        op(1);
        if (OrvelCreateTask("", &task) != 0) continue;
        record->task.store(task);
        op(2);
        OrvelCreateAIVoltageChan(task, (next() & 1) ? "Dev1/ai0" : "Dev1/ai1:2", "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                 Orvel_Val_Volts, nullptr);
        op(3);
        OrvelCfgSampClkTiming(task, "", 10000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 40);
        op(4);
        OrvelRegisterDoneEvent(task, 0, onDone, record);
        op(5);
        OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 10, 0, onEveryN, record);
        // The task joins the shared slots, where other threads may clear it.
        tTaskRecord* old = s.slots[next() % kSlots].exchange(record);
        if (old) clearRecord(old, s.operations);
        op(6);
        OrvelStartTask(task);
        float64 samples[64];
        int32 read = 0;
        op(7);
        OrvelReadAnalogF64(task, Orvel_Val_Auto, 0.0, Orvel_Val_GroupByScanNumber, samples, 64, &read, nullptr);
        float64 max = 0.0;
        op(8);
        OrvelGetAIMax(task, "", &max);
        op(9);
        OrvelSetAIMax(task, "", 5.0);
        char source[64];
        op(10);
        OrvelGetSampClkSrc(task, source, sizeof source);
        op(11);
        if (next() & 1) OrvelStopTask(task);
        // Somebody else's task: cleared here, or its handle used after another thread cleared it.
        if (tTaskRecord* other = s.slots[next() % kSlots].load()) {
            TaskHandle theirs = other->task.load();
            op(12);
            if (theirs) OrvelIsTaskDone(theirs, reinterpret_cast<bool32*>(&max));
            if (next() % 3 == 0) {
                op(13);
                tTaskRecord* taken = s.slots[next() % kSlots].exchange(nullptr);
                if (taken) clearRecord(taken, s.operations);
            }
        }
        // Its own task, when no other thread took it.
        if (next() % 4 == 0) {
            op(14);
            clearRecord(record, s.operations);
        }
    }
    gStep[self].store(0);
    return 0;
}

DWORD WINAPI progressWatchdog(void* done) {
    int64 seen = -1;
    int32 still = 0;
    while (!static_cast<std::atomic<bool>*>(done)->load()) {
        Sleep(1000);
        const int64 now = gProgress.load();
        still = now == seen ? still + 1 : 0;
        seen = now;
        if (still >= 60) {
            fprintf(stdout, "\nstress: no thread moved on for a minute; steps:");
            for (int32 t = 0; t < kThreads; ++t) fprintf(stdout, " %d", gStep[t].load());
            fprintf(stdout, "\n");
            fflush(stdout);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
    return 0;
}

// One stress: every thread's rounds, then every task still alive cleared.
// Returns the operations made.
int64 runStress(std::vector<tTaskRecord>& records) {
    tStress s;
    records = std::vector<tTaskRecord>(kThreads * kRounds);
    s.records = records.data();
    // A cleared task's memory stays reserved while the stress runs, so that no
    // new task gets a cleared handle and each handle names one task.
    vqsimKeepTaskAddresses(1);
    for (auto& slot : s.slots) slot.store(nullptr);
    std::atomic<bool> done{false};
    HANDLE watchdog = CreateThread(nullptr, 0, progressWatchdog, &done, 0, nullptr);
    std::vector<std::pair<tStress*, int32>> args;
    for (int32 t = 0; t < kThreads; ++t) args.push_back({&s, t});
    std::vector<HANDLE> threads;
    for (int32 t = 0; t < kThreads; ++t) threads.push_back(CreateThread(nullptr, 0, stressThread, &args[t], 0, nullptr));
    for (HANDLE h : threads) {
        WaitForSingleObject(h, INFINITE);  // the watchdog ends a hang
        CloseHandle(h);
    }
    for (tTaskRecord& r : records) clearRecord(&r, s.operations);
    vqsimEventsFlush();
    done.store(true);
    WaitForSingleObject(watchdog, INFINITE);
    CloseHandle(watchdog);
    vqsimKeepTaskAddresses(0);
    return s.operations.load();
}

// Two stresses: the first may leave what the process keeps for good (the
// capacity its tables grew to); the second must leave nothing more, no task
// and no callback after its task was cleared.
TEST(ThreadStress, TasksMadeAndClearedByManyThreadsLeaveNothingBehind) {
    vqsimTapSetCapture(0);
    vqsimClearInjections();
    // The records live to the end: a late callback still finds its own.
    std::vector<tTaskRecord> first, second;
    const int32 tasksBefore = vqsimLiveTaskCount();
    const int64 allocationsBefore = settledLiveAllocations();
    int64 operations = runStress(first);
    EXPECT_EQ(vqsimLiveTaskCount(), tasksBefore);
    const int64 allocationsAfterFirst = settledLiveAllocations();
    operations += runStress(second);
    EXPECT_EQ(vqsimLiveTaskCount(), tasksBefore);
    EXPECT_EQ(settledLiveAllocations(), allocationsAfterFirst);
    EXPECT_EQ(gLateCallbacks.load(), 0);
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);
    // The library goes on working.
    TaskHandle task = nullptr;
    EXPECT_EQ(OrvelCreateTask("", &task), 0);
    EXPECT_EQ(OrvelClearTask(task), 0);
    printf("stress: %d threads, %lld operations, %lld callbacks, %lld late; live allocations %lld before, %lld "
           "after the first stress, %lld after the second\n",
           kThreads, static_cast<long long>(operations), static_cast<long long>(gCallbacks.load()),
           static_cast<long long>(gLateCallbacks.load()), static_cast<long long>(allocationsBefore),
           static_cast<long long>(allocationsAfterFirst), static_cast<long long>(settledLiveAllocations()));
    RecordProperty("operations", int(operations));
}

// ---- The allocation-failure sweep ----

// A road: calls from start to end that give up at the first failure and
// return its code; whatever it made is gone after undo, also after a failure.
struct tRoad {
    const char* name;
    int32 (*run)();
};

// The steps the last road took, the failing one included.
int32 gLastStep = 0;

// Stops at the first failing step; the tasks it made are cleared at the end.
class tSteps {
public:
    ~tSteps() {
        vqsimFailAllocation(0);  // the undo itself must not fail
        for (TaskHandle t : tasks_) OrvelClearTask(t);
        for (CalHandle c : sessions_) OrvelCloseExtCal(c, Orvel_Val_Action_Cancel);
    }
    bool ok() const { return code_ >= 0; }
    tSteps& step(int32 code) {
        if (code_ >= 0) {
            ++steps_;
            code_ = code < 0 ? code : code_;
        }
        return *this;
    }
    TaskHandle* task() {
        tasks_.push_back(nullptr);
        return &tasks_.back();
    }
    // A task with a voltage channel on physical, made as the road's first steps.
    TaskHandle* voltageTask(const char* name, const char* physical) {
        TaskHandle* t = task();
        if (step(OrvelCreateTask(name, t)).ok())
            step(OrvelCreateAIVoltageChan(*t, physical, "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                          nullptr));
        return t;
    }
    CalHandle* session() {
        sessions_.push_back(0);
        return &sessions_.back();
    }
    int32 code() const {
        gLastStep = steps_;
        return code_;
    }

private:
    int32 code_ = 0;
    int32 steps_ = 0;
    std::vector<TaskHandle> tasks_;
    std::vector<CalHandle> sessions_;
};

// Create, add a channel, time it, start, read, stop, clear: what nearly every program does.
int32 mainRoad() {
    tSteps s;
    TaskHandle* t = s.voltageTask("main", "Dev1/ai0:1");
    if (s.ok()) s.step(OrvelCfgSampClkTiming(*t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100));
    if (s.ok()) s.step(vqsimTaskManualClock(*t, 1));
    if (s.ok()) s.step(OrvelStartTask(*t));
    if (s.ok()) s.step(vqsimTaskStepClock(*t, 0.05));
    float64 samples[200];
    int32 read = 0;
    if (s.ok())
        s.step(OrvelReadAnalogF64(*t, 50, 0.0, Orvel_Val_GroupByChannel, samples, 200, &read, nullptr));
    if (s.ok()) s.step(OrvelStopTask(*t));
    if (s.ok()) {
        s.step(OrvelClearTask(*t));
        *t = nullptr;
    }
    return s.code();
}

int32 propertyRoad() {
    tSteps s;
    TaskHandle* t = s.voltageTask("", "Dev1/ai0");
    float64 value = 0;
    char text[256];
    uInt32 number = 0;
    if (s.ok()) s.step(OrvelSetAIMax(*t, "", 5.0));
    if (s.ok()) s.step(OrvelGetAIMax(*t, "", &value));
    if (s.ok()) s.step(OrvelResetAIMax(*t, ""));
    if (s.ok()) s.step(OrvelCfgSampClkTiming(*t, "/Dev1/PFI0", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10));
    if (s.ok()) s.step(OrvelGetSampClkSrc(*t, text, sizeof text));
    if (s.ok()) s.step(OrvelGetAIRosetteStrainGageStrainChans(*t, "", text, sizeof text));
    if (s.ok()) s.step(OrvelGetTaskNumChans(*t, &number));
    if (s.ok()) s.step(OrvelGetSysDevNames(text, sizeof text));
    return s.code();
}

int32 quietDone(TaskHandle, int32, void*) { return 0; }
int32 quietEveryN(TaskHandle, int32, uInt32, void*) { return 0; }

int32 eventRoad() {
    tSteps s;
    TaskHandle* t = s.voltageTask("", "Dev1/ai0");
    if (s.ok()) s.step(OrvelCfgSampClkTiming(*t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 20));
    if (s.ok()) s.step(vqsimTaskManualClock(*t, 1));
    if (s.ok()) s.step(OrvelRegisterDoneEvent(*t, 0, quietDone, nullptr));
    if (s.ok()) s.step(OrvelRegisterEveryNSamplesEvent(*t, Orvel_Val_Acquired_Into_Buffer, 10, 0, quietEveryN, nullptr));
    if (s.ok()) s.step(OrvelStartTask(*t));
    if (s.ok()) s.step(vqsimTaskStepClock(*t, 0.05));
    if (s.ok()) s.step(OrvelWaitUntilTaskDone(*t, 0.0));
    // Cleared with its events registered: the thread's callback window, made
    // by the first registration, stays for the next one (it is the thread's,
    // not a leak of a failed run).
    return s.code();
}

int32 savedRoad() {
    tSteps s;
    TaskHandle* t = s.voltageTask("", "Dev1/ai0");
    if (s.ok()) s.step(OrvelSetAIMax(*t, "", 5.0));
    if (s.ok()) s.step(OrvelSaveTask(*t, "swept", "", Orvel_Val_Save_Overwrite));
    TaskHandle* loaded = s.task();
    if (s.ok()) s.step(OrvelLoadTask("swept", loaded));
    float64 value = 0;
    if (s.ok()) s.step(OrvelGetAIMax(*loaded, "", &value));
    if (s.ok()) s.step(OrvelDeleteSavedTask("swept"));
    return s.code();
}

int32 deviceRoad() {
    tSteps s;
    int32 types[64];
    char names[256];
    s.step(OrvelResetDevice("Dev1"));
    if (s.ok()) s.step(OrvelSelfTestDevice("Dev1"));
    if (s.ok()) s.step(OrvelGetDevAISupportedMeasTypes("Dev1", types, 64));
    if (s.ok()) s.step(OrvelGetDevAccessoryProductTypes("Dev1", names, sizeof names));
    return s.code();
}

int32 calibrationRoad() {
    tSteps s;
    uInt32 year = 0, month = 0, day = 0, hour = 0, minute = 0;
    s.step(OrvelSelfCal("Dev1"));
    if (s.ok()) s.step(OrvelGetSelfCalLastDateAndTime("Dev1", &year, &month, &day, &hour, &minute));
    CalHandle* session = s.session();
    if (s.ok()) s.step(OrvelInitExtCal("Dev1", "", session));
    if (s.ok()) {
        s.step(OrvelCloseExtCal(*session, Orvel_Val_Action_Cancel));
        *session = 0;
    }
    return s.code();
}

const tRoad kRoads[] = {
    {"MainRoad", mainRoad},       {"Properties", propertyRoad},        {"Events", eventRoad},
    {"SavedConfiguration", savedRoad}, {"DeviceOperations", deviceRoad}, {"Calibration", calibrationRoad},
};

// With VQ_SWEEP_STACKS set, each run that succeeded although an allocation
// failed prints that allocation's call stack as module+offset, innermost
// first, so that the site that absorbed the failure can be looked up.
void printAbsorbingStack(const char* road, int64 n) {
    if (!getenv("VQ_SWEEP_STACKS")) return;
    void* frames[16];
    const int32 count = vqsimFailedAllocationStack(frames, 16);
    printf("absorbed %s %lld:", road, static_cast<long long>(n));
    for (int32 i = 0; i < count; ++i) {
        HMODULE module = nullptr;
        char path[MAX_PATH] = "?";
        if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                               static_cast<LPCSTR>(frames[i]), &module))
            GetModuleFileNameA(module, path, sizeof path);
        const char* file = strrchr(path, '\\');
        printf(" %s+0x%llx", file ? file + 1 : path,
               static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frames[i]) -
                                               reinterpret_cast<uintptr_t>(module)));
    }
    printf("\n");
}

class AllocationSweep : public ::testing::TestWithParam<tRoad> {
protected:
    void SetUp() override {
        vqsimTapSetCapture(0);
        vqsimClearInjections();
    }
    void TearDown() override { vqsimFailAllocation(0); }
    tTestConfigStore store_;
};

// Every allocation of the road fails once in turn: each run ends cleanly
// (success or a negative code with its text), leaves no allocation behind,
// and the process then still creates and clears a task.
TEST_P(AllocationSweep, EveryAllocationOfTheRoadFailsCleanlyInTurn) {
    const tRoad& road = GetParam();
    ASSERT_EQ(road.run(), 0) << extendedErrorText();
    // What stays for the process once (the thread's error record) is made by a first failure.
    vqsimFailAllocation(1);
    road.run();
    vqsimFailAllocation(0);
    const int64 live = settledLiveAllocations();
    const int64 start = vqsimAllocationCount();
    ASSERT_EQ(road.run(), 0);
    const int64 allocations = vqsimAllocationCount() - start;
    ASSERT_GT(allocations, 0);
    ASSERT_EQ(settledLiveAllocations(), live);
    int64 failures = 0;
    for (int64 n = 1; n <= allocations; ++n) {
        vqsimFailAllocation(n);
        const int32 code = road.run();
        vqsimFailAllocation(0);
        if (code < 0) {
            ++failures;
            EXPECT_FALSE(extendedErrorText().empty()) << road.name << " allocation " << n;
        } else {
            printAbsorbingStack(road.name, n);
        }
        EXPECT_LE(code, 0) << road.name << " allocation " << n;
        ASSERT_EQ(settledLiveAllocations(), live)
            << road.name << " allocation " << n << " left memory behind; step " << gLastStep << " gave " << code;
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0) << road.name << " allocation " << n;
        ASSERT_EQ(OrvelClearTask(task), 0);
    }
    printf("sweep %s: %lld allocation points, %lld runs failed\n", road.name, static_cast<long long>(allocations),
           static_cast<long long>(failures));
    RecordProperty("allocations", int(allocations));
}

INSTANTIATE_TEST_SUITE_P(Roads, AllocationSweep, ::testing::ValuesIn(kRoads), caseName<tRoad>);

}  // namespace
