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
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "config_store.h"
#include "extended_error.h"
#include "kernel_handles.h"
#include "module_symbols.h"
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

// What a stress may leave: the live allocations and kernel handles, once
// settled. A leak of either grows with every stress.
struct tLeft {
    int64 allocations, handles;
    bool atMost(const tLeft& before) const { return allocations <= before.allocations && handles <= before.handles; }
};
tLeft settledLeft() { return {settledLiveAllocations(), processKernelHandles()}; }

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

// Stresses until one leaves no more than the one before: a stress may leave
// what the process keeps for good (the capacity its tables grew to, which the
// busiest moment of a later stress may still raise once; the firing and
// clock threads, made once), but a leak grows with every stress, so the live
// allocations or the kernel handles never settle. No task and no callback
// after its task was cleared may be left by any of them.
TEST(ThreadStress, TasksMadeAndClearedByManyThreadsLeaveNothingBehind) {
    constexpr int32 kMostStresses = 4;
    vqsimTapSetCapture(0);
    vqsimClearInjections();
    // The records live to the end: a late callback still finds its own.
    std::vector<std::vector<tTaskRecord>> records(kMostStresses);
    const int32 tasksBefore = vqsimLiveTaskCount();
    std::vector<tLeft> left{settledLeft()};
    int64 operations = 0;
    for (int32 stress = 0; stress < kMostStresses; ++stress) {
        operations += runStress(records[stress]);
        EXPECT_EQ(vqsimLiveTaskCount(), tasksBefore);
        left.push_back(settledLeft());
        if (stress > 0 && left.back().atMost(left[left.size() - 2])) break;
    }
    std::string counts;
    for (const tLeft& l : left)
        counts += (counts.empty() ? "" : ", ") + std::to_string(l.allocations) + " / " + std::to_string(l.handles);
    EXPECT_TRUE(left.back().atMost(left[left.size() - 2]))
        << "live allocations / kernel handles before and after each stress: " << counts;
    EXPECT_EQ(gLateCallbacks.load(), 0);
    EXPECT_EQ(vqsimClearedTasksHeld(), 0);
    // The library goes on working.
    TaskHandle task = nullptr;
    EXPECT_EQ(OrvelCreateTask("", &task), 0);
    EXPECT_EQ(OrvelClearTask(task), 0);
    printf("stress: %d threads, %d stresses, %lld operations, %lld callbacks, %lld late; live allocations / kernel "
           "handles before and after each stress: %s\n",
           kThreads, int(left.size() - 1), static_cast<long long>(operations),
           static_cast<long long>(gCallbacks.load()), static_cast<long long>(gLateCallbacks.load()), counts.c_str());
    RecordProperty("operations", int(operations));
}

// ---- The allocation-failure sweep ----

// What one run of a road saw: its code and, in order, what its steps read
// (values, counts, names), and where its steps' allocations fall.
struct tObserved {
    int32 code = 0;
    std::vector<std::string> seen;
    struct tStep {
        const char* name;
        int64 allocationsBefore, allocationsAfter;  // counted from the run's start
    };
    std::vector<tStep> steps;
    std::vector<std::string> failedAt;  // the functions on the failed allocation's call stack, innermost first
    // The step that made the nth allocation of the run, or NULL.
    const char* stepOf(int64 n) const {
        for (const tStep& step : steps)
            if (step.allocationsBefore < n && n <= step.allocationsAfter) return step.name;
        return nullptr;
    }
    int64 allocations() const { return steps.empty() ? 0 : steps.back().allocationsAfter; }
};

// The steps of a road: each runs only while every step before it succeeded;
// what a road read is noted only after the step that read it succeeded. The
// tasks and sessions it made are cleared at the end, with no failure armed.
class tSteps {
public:
    tSteps() : start_(vqsimAllocationCount()) {}
    ~tSteps() { undo(); }
    bool ok() const { return out_.code >= 0; }
    template <class Call>
    tSteps& step(const char* name, Call call) {
        if (!ok()) return *this;
        const int64 before = vqsimAllocationCount() - start_;
        const int32 code = call();
        out_.steps.push_back({name, before, vqsimAllocationCount() - start_});
        if (code < 0 || out_.code == 0) out_.code = code;
        return *this;
    }
    template <class Value>
    void see(const char* what, const Value& value) {
        if (!ok()) return;
        std::ostringstream text;
        text.precision(17);
        text << what << "=" << value;
        out_.seen.push_back(text.str());
    }
    TaskHandle* task() {
        tasks_.push_back(nullptr);
        return &tasks_.back();
    }
    // A task with a voltage channel on physical, made as the road's first steps.
    TaskHandle* voltageTask(const char* name, const char* physical) {
        TaskHandle* t = task();
        step("OrvelCreateTask", [&] { return OrvelCreateTask(name, t); });
        step("OrvelCreateAIVoltageChan", [&] {
            return OrvelCreateAIVoltageChan(*t, physical, "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                            nullptr);
        });
        return t;
    }
    CalHandle* session() {
        sessions_.push_back(0);
        return &sessions_.back();
    }
    tObserved finish() {
        undo();
        return out_;
    }

private:
    void undo() {
        vqsimFailAllocation(0);  // the undo itself must not fail
        for (TaskHandle& t : tasks_) {
            if (t) OrvelClearTask(t);
            t = nullptr;
        }
        for (CalHandle& c : sessions_) {
            if (c) OrvelCloseExtCal(c, Orvel_Val_Action_Cancel);
            c = 0;
        }
    }
    const int64 start_;
    tObserved out_;
    std::deque<TaskHandle> tasks_;  // stable addresses: steps write through them
    std::deque<CalHandle> sessions_;
};

// A road: calls from start to end that give up at the first failure.
struct tRoad {
    const char* name;
    void (*run)(tSteps&);
};

tModuleSymbols gSymbols;

tObserved runRoad(const tRoad& road) {
    tObserved seen;
    {
        tSteps s;
        road.run(s);
        seen = s.finish();
    }
    void* frames[8];
    const int32 count = vqsimFailedAllocationStack(frames, 8);
    for (int32 i = 0; i < count; ++i) seen.failedAt.push_back(gSymbols.nameOf(frames[i]));
    return seen;
}

// Create, add a channel, time it, start, read, stop, clear: what nearly every program does.
void mainRoad(tSteps& s) {
    TaskHandle* t = s.voltageTask("main", "Dev1/ai0:1");
    s.step("OrvelCfgSampClkTiming",
           [&] { return OrvelCfgSampClkTiming(*t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100); });
    s.step("vqsimTaskManualClock", [&] { return vqsimTaskManualClock(*t, 1); });
    s.step("OrvelStartTask", [&] { return OrvelStartTask(*t); });
    s.step("vqsimTaskStepClock", [&] { return vqsimTaskStepClock(*t, 0.05); });
    float64 samples[200] = {};
    int32 read = 0;
    s.step("OrvelReadAnalogF64", [&] {
        return OrvelReadAnalogF64(*t, 50, 0.0, Orvel_Val_GroupByChannel, samples, 200, &read, nullptr);
    });
    s.see("read", read);
    s.see("first", samples[0]);
    s.see("last", samples[2 * 50 - 1]);
    char name[64] = "";
    s.step("OrvelGetTaskName", [&] { return OrvelGetTaskName(*t, name, sizeof name); });
    s.see("TaskName", name);
    s.step("OrvelStopTask", [&] { return OrvelStopTask(*t); });
    s.step("OrvelClearTask", [&] {
        const int32 code = OrvelClearTask(*t);
        *t = nullptr;
        return code;
    });
}

void propertyRoad(tSteps& s) {
    TaskHandle* t = s.voltageTask("", "Dev1/ai0");
    float64 value = 0;
    char text[256] = "";
    uInt32 number = 0;
    s.step("OrvelSetAIMax", [&] { return OrvelSetAIMax(*t, "", 5.0); });
    s.step("OrvelGetAIMax", [&] { return OrvelGetAIMax(*t, "", &value); });
    s.see("AIMax", value);
    s.step("OrvelResetAIMax", [&] { return OrvelResetAIMax(*t, ""); });
    s.step("OrvelSetChanDescr", [&] { return OrvelSetChanDescr(*t, "", "swept channel"); });
    s.step("OrvelGetChanDescr", [&] { return OrvelGetChanDescr(*t, "", text, sizeof text); });
    s.see("ChanDescr", text);
    s.step("OrvelCfgSampClkTiming", [&] {
        return OrvelCfgSampClkTiming(*t, "/Dev1/PFI0", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 10);
    });
    s.step("OrvelGetSampClkSrc", [&] { return OrvelGetSampClkSrc(*t, text, sizeof text); });
    s.see("SampClkSrc", text);
    s.step("OrvelGetAIRosetteStrainGageStrainChans",
           [&] { return OrvelGetAIRosetteStrainGageStrainChans(*t, "", text, sizeof text); });
    s.see("AIRosetteStrainGageStrainChans", text);
    s.step("OrvelGetTaskNumChans", [&] { return OrvelGetTaskNumChans(*t, &number); });
    s.see("TaskNumChans", number);
    s.step("OrvelGetSysDevNames", [&] { return OrvelGetSysDevNames(text, sizeof text); });
    s.see("SysDevNames", text);
    s.step("OrvelGetTaskName", [&] { return OrvelGetTaskName(*t, text, sizeof text); });
    s.see("TaskName", text);
}

struct tEventCounts {
    std::atomic<int32> done{0}, blocks{0};
};
int32 countDone(TaskHandle, int32, void* data) {
    ++static_cast<tEventCounts*>(data)->done;
    return 0;
}
int32 countEveryN(TaskHandle, int32, uInt32, void* data) {
    ++static_cast<tEventCounts*>(data)->blocks;
    return 0;
}

void eventRoad(tSteps& s) {
    static tEventCounts counts;  // a late callback still finds it
    counts.done = 0;
    counts.blocks = 0;
    TaskHandle* t = s.voltageTask("", "Dev1/ai0");
    s.step("OrvelCfgSampClkTiming",
           [&] { return OrvelCfgSampClkTiming(*t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 20); });
    s.step("vqsimTaskManualClock", [&] { return vqsimTaskManualClock(*t, 1); });
    s.step("OrvelRegisterDoneEvent", [&] { return OrvelRegisterDoneEvent(*t, 0, countDone, &counts); });
    s.step("OrvelRegisterEveryNSamplesEvent", [&] {
        return OrvelRegisterEveryNSamplesEvent(*t, Orvel_Val_Acquired_Into_Buffer, 10, 0, countEveryN, &counts);
    });
    s.step("OrvelStartTask", [&] { return OrvelStartTask(*t); });
    s.step("vqsimTaskStepClock", [&] { return vqsimTaskStepClock(*t, 0.05); });
    s.step("OrvelWaitUntilTaskDone", [&] { return OrvelWaitUntilTaskDone(*t, 0.0); });
    s.step("vqsimEventsFlush", [] { return vqsimEventsFlush(); });
    // Synchronous callbacks: delivered through this thread's window.
    s.step("DispatchMessageA", [] {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        return 0;
    });
    s.see("done", counts.done.load());
    s.see("blocks", counts.blocks.load());
    // Cleared with its events registered: the thread's callback window, made
    // by the first registration, stays for the next one (it is the thread's,
    // not a leak of a failed run).
}

void savedRoad(tSteps& s) {
    TaskHandle* t = s.voltageTask("", "Dev1/ai0");
    s.step("OrvelSetAIMax", [&] { return OrvelSetAIMax(*t, "", 5.0); });
    s.step("OrvelSaveTask", [&] { return OrvelSaveTask(*t, "swept", "", Orvel_Val_Save_Overwrite); });
    char path[MAX_PATH] = "";
    s.step("vqsimConfigStorePath", [&] { return vqsimConfigStorePath(path, sizeof path); });
    if (s.ok()) {
        std::ifstream in(path, std::ios::binary);
        s.see("store", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    TaskHandle* loaded = s.task();
    s.step("OrvelLoadTask", [&] { return OrvelLoadTask("swept", loaded); });
    float64 value = 0;
    s.step("OrvelGetAIMax", [&] { return OrvelGetAIMax(*loaded, "", &value); });
    s.see("AIMax", value);
    char text[256] = "";
    s.step("OrvelGetTaskName", [&] { return OrvelGetTaskName(*loaded, text, sizeof text); });
    s.see("TaskName", text);
    s.step("OrvelGetTaskChannels", [&] { return OrvelGetTaskChannels(*loaded, text, sizeof text); });
    s.see("TaskChannels", text);
    s.step("OrvelDeleteSavedTask", [&] { return OrvelDeleteSavedTask("swept"); });
}

void deviceRoad(tSteps& s) {
    int32 types[64] = {};
    char names[256] = "";
    // The resets and self-tests counted for the device by this run.
    int32 resets = 0, selfTests = 0;
    auto count = [](int32 selfTest, int32& into, int32 sign) {
        const int32 n = vqsimDeviceOperationCount("Dev1", selfTest);
        into += sign * n;
        return n < 0 ? n : 0;
    };
    s.step("vqsimDeviceOperationCount", [&] { return count(0, resets, -1); });
    s.step("OrvelResetDevice", [&] { return OrvelResetDevice("Dev1"); });
    s.step("vqsimDeviceOperationCount", [&] { return count(0, resets, 1); });
    s.see("resets", resets);
    s.step("vqsimDeviceOperationCount", [&] { return count(1, selfTests, -1); });
    s.step("OrvelSelfTestDevice", [&] { return OrvelSelfTestDevice("Dev1"); });
    s.step("vqsimDeviceOperationCount", [&] { return count(1, selfTests, 1); });
    s.see("selfTests", selfTests);
    int32 measTypes = 0;
    s.step("OrvelGetDevAISupportedMeasTypes", [&] {
        measTypes = OrvelGetDevAISupportedMeasTypes("Dev1", nullptr, 0);
        return measTypes < 0 ? measTypes : OrvelGetDevAISupportedMeasTypes("Dev1", types, 64);
    });
    s.see("AISupportedMeasTypes", measTypes);
    for (int32 i = 0; i < measTypes && i < 64; ++i) s.see("type", types[i]);
    s.step("OrvelGetDevAccessoryProductTypes", [&] { return OrvelGetDevAccessoryProductTypes("Dev1", names, sizeof names); });
    s.see("AccessoryProductTypes", names);
}

void calibrationRoad(tSteps& s) {
    uInt32 year = 0, month = 0, day = 0, hour = 0, minute = 0;
    vqsimCalClock(1, VQSIM_CAL_FIRST_SELF_CAL + 86400);  // a day after the first self-calibration
    s.step("OrvelSelfCal", [] { return OrvelSelfCal("Dev1"); });
    s.step("OrvelGetSelfCalLastDateAndTime",
           [&] { return OrvelGetSelfCalLastDateAndTime("Dev1", &year, &month, &day, &hour, &minute); });
    s.see("date", std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + " " +
                      std::to_string(hour) + ":" + std::to_string(minute));
    CalHandle* session = s.session();
    s.step("OrvelInitExtCal", [&] { return OrvelInitExtCal("Dev1", "", session); });
    s.see("session", *session != 0);
    s.step("OrvelCloseExtCal", [&] {
        const int32 code = OrvelCloseExtCal(*session, Orvel_Val_Action_Cancel);
        *session = 0;
        return code;
    });
}

const tRoad kRoads[] = {
    {"MainRoad", mainRoad},       {"Properties", propertyRoad},        {"Events", eventRoad},
    {"SavedConfiguration", savedRoad}, {"DeviceOperations", deviceRoad}, {"Calibration", calibrationRoad},
};

// The sites where a failed allocation is absorbed by design, the run then
// succeeding as if nothing failed, by the name of the function that made the
// allocation or called the one that did. Anywhere else a run that succeeds
// under a failed allocation has swallowed the failure. There are none now: a
// new string's room is its own, so making one allocates nothing.
struct tAbsorbingSite {
    const char* function;
    const char* why;
};
const std::vector<tAbsorbingSite> kAbsorbingSites = {};

const tAbsorbingSite* absorbingSite(const tObserved& run) {
    for (size_t i = 0; i < run.failedAt.size() && i < 2; ++i)
        for (const tAbsorbingSite& site : kAbsorbingSites)
            if (run.failedAt[i] == site.function) return &site;
    return nullptr;
}

std::string joined(const std::vector<std::string>& seen) {
    std::string text;
    for (const std::string& s : seen) text += (text.empty() ? "" : "; ") + s;
    return text;
}

// The innermost functions of the failed allocation's call stack, each without
// its parameters.
std::string stackText(const tObserved& run) {
    std::string text;
    for (size_t i = 0; i < run.failedAt.size() && i < 4; ++i)
        text += (text.empty() ? "" : " <- ") + run.failedAt[i].substr(0, run.failedAt[i].find('('));
    return text;
}

class AllocationSweep : public ::testing::TestWithParam<tRoad> {
protected:
    tTestConfigStore store_;
};

// Every allocation of the road's steps fails once in turn: each run fails
// with a negative code and its text, or the failure was absorbed at one of the
// absorbing sites and the run saw exactly what the run without a failure saw;
// none leaves an allocation behind, and the process then still creates and
// clears a task.
TEST_P(AllocationSweep, EveryAllocationOfTheRoadFailsCleanlyInTurn) {
    const tRoad& road = GetParam();
    ASSERT_EQ(runRoad(road).code, 0) << extendedErrorText();
    // What stays for the process once (the thread's error record) is made by a first failure.
    vqsimFailAllocation(1);
    runRoad(road);
    vqsimFailAllocation(0);
    const int64 live = settledLiveAllocations();
    const tObserved unfailed = runRoad(road);
    ASSERT_EQ(unfailed.code, 0);
    const int64 allocations = unfailed.allocations();
    ASSERT_GT(allocations, 0);
    ASSERT_EQ(settledLiveAllocations(), live);
    int64 failures = 0, absorbed = 0;
    for (int64 n = 1; n <= allocations; ++n) {
        vqsimFailAllocation(n);
        const tObserved got = runRoad(road);
        const char* site = got.stepOf(n);
        const std::string where = std::string(road.name) + " allocation " + std::to_string(n) + " in " +
                                  (site ? site : "no step");
        if (got.code < 0) {
            ++failures;
            EXPECT_FALSE(extendedErrorText().empty()) << where;
        } else {
            ++absorbed;
            EXPECT_EQ(got.code, unfailed.code) << where;
            EXPECT_NE(absorbingSite(got), nullptr)
                << where << " succeeded although the allocation of " << stackText(got) << " failed";
            EXPECT_EQ(joined(got.seen), joined(unfailed.seen)) << where << " succeeded but saw otherwise";
        }
        ASSERT_EQ(settledLiveAllocations(), live) << where << " left memory behind; it gave " << got.code;
        TaskHandle task = nullptr;
        ASSERT_EQ(OrvelCreateTask("", &task), 0) << where;
        ASSERT_EQ(OrvelClearTask(task), 0);
    }
    printf("sweep %s: %lld allocation points, %lld runs failed, %lld absorbed\n", road.name,
           static_cast<long long>(allocations), static_cast<long long>(failures), static_cast<long long>(absorbed));
    RecordProperty("allocations", int(allocations));
}

INSTANTIATE_TEST_SUITE_P(Roads, AllocationSweep, ::testing::ValuesIn(kRoads), caseName<tRoad>);

}  // namespace
