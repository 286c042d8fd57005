// How calls scale across threads that each work on their own task: eight
// threads against one, for a property get and a property set (a changing
// value) in several heap layouts (0 to 4 spacer tasks made before each
// thread's task, so that the tasks' blocks have other neighbours), for a
// small read and for a small read of an input wired back to an analog output
// (its level is looked up in the output's task at each read); each against
// the scaling of an empty exported function (for the get and the set,
// measured on the same threads in the same rounds, taking turns, with the
// floor export beside them: what the machine's processors give the least a
// get must do, when eight of them work at once).
#include <algorithm>
#include <vector>

#include "benchHarness.h"
#include "benchBaseline.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

constexpr int kThreads = 8;
constexpr int32 kReadSamples = 10;
volatile LONG gFailures = 0;

void check(int32 code) {
    if (code != 0) InterlockedIncrement(&gFailures);
}

TaskHandle makeChannelTask() {
    TaskHandle task = nullptr;
    check(OrvelCreateTask("", &task));
    check(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr));
    return task;
}

// A continuous acquisition that has acquired far more than the benchmark reads.
void startAcquiring(TaskHandle task) {
    check(vqsimTaskSetTiming(task, VQSIM_TIMING_CONTINUOUS, 1000.0, 0));
    check(vqsimTaskManualClock(task, 1));
    check(OrvelStartTask(task));
    check(vqsimTaskStepClock(task, 1e9));
}

// Each thread's flip of the set value, in a cache line of its own.
struct alignas(128) tFlip {
    int value = 0;
};

}  // namespace

int main() {
    vqsimTapSetCapture(0);
    static char handles[kThreads];
    auto emptyCall = [&](int t) { benchEmptyCall(&handles[t]); };
    std::vector<void*> floorTasks;
    for (int t = 0; t < kThreads; ++t) floorTasks.push_back(benchFloorCreateTask(0x1780, 5.0));
    auto floorCall = [&](int t) {
        float64 value = 0;
        check(benchFloorGet(floorTasks[t], "", 0x17DD, &value));
    };
    double empty = 0;

    double worstGet = 1e9, worstSet = 1e9, worstGetCpu = 1e9, worstSetCpu = 1e9, worstFloor = 1e9;
    for (int spacers = 0; spacers <= 4; ++spacers) {
        std::vector<TaskHandle> tasks, spacing;
        for (int t = 0; t < kThreads; ++t) {
            for (int s = 0; s < spacers; ++s) spacing.push_back(makeChannelTask());
            tasks.push_back(makeChannelTask());
        }
        std::vector<tFlip> flips(kThreads);
        char getName[96], setName[96];
        snprintf(getName, sizeof getName, "OrvelGetAIMax, a task per thread, %d spacers", spacers);
        snprintf(setName, sizeof setName, "OrvelSetAIMax, a task per thread, %d spacers", spacers);
        // The empty export in the same rounds as the get and the set, so that
        // each layout's figures come from the same moments of the machine's load.
        auto emptyTimer = bench::threadTimer("empty export", emptyCall);
        auto floorTimer = bench::threadTimer("floor export, a task per thread", floorCall);
        auto getTimer = bench::threadTimer(getName, [&](int t) {
            float64 value = 0;
            check(OrvelGetAIMax(tasks[t], "", &value));
        });
        auto setTimer = bench::threadTimer(setName, [&](int t) {
            check(OrvelSetAIMax(tasks[t], "", (flips[t].value ^= 1) ? 4.0 : 4.5));
        });
        empty = bench::scalingAlternating(kThreads, emptyTimer, floorTimer, getTimer, setTimer)[0];
        const bench::tRelativeScaling get = bench::relativeScaling(getTimer, emptyTimer);
        const bench::tRelativeScaling set = bench::relativeScaling(setTimer, emptyTimer);
        const bench::tRelativeScaling floor = bench::relativeScaling(floorTimer, emptyTimer);
        printf("  layout %d: get scaling / empty export scaling %.2f (per CPU-s %.2f), set scaling / empty export "
               "scaling %.2f (per CPU-s %.2f); floor export scaling / empty export scaling %.2f\n",
               spacers, get.scaling, get.perCpuSecond, set.scaling, set.perCpuSecond, floor.scaling);
        worstFloor = std::min(worstFloor, floor.scaling);
        worstGet = std::min(worstGet, get.scaling);
        worstSet = std::min(worstSet, set.scaling);
        worstGetCpu = std::min(worstGetCpu, get.perCpuSecond);
        worstSetCpu = std::min(worstSetCpu, set.perCpuSecond);
        for (TaskHandle task : tasks) check(OrvelClearTask(task));
        for (TaskHandle task : spacing) check(OrvelClearTask(task));
    }

    // Reads need their task running, and a device's sample timing engine and
    // physical channels go to one running task at a time: eight tasks read on
    // their own only when eight can start.
    std::vector<TaskHandle> tasks(kThreads);
    bool started = true;
    for (int t = 0; t < kThreads; ++t) {
        tasks[t] = makeChannelTask();
        started = started && vqsimTaskSetTiming(tasks[t], VQSIM_TIMING_CONTINUOUS, 1000.0, 0) == 0 &&
                  vqsimTaskManualClock(tasks[t], 1) == 0 && OrvelStartTask(tasks[t]) == 0 &&
                  vqsimTaskStepClock(tasks[t], 1e9) == 0;
    }
    // Dev1/ai15 reads back the level Dev1/ao1 drives: one output task, and a
    // loop-back input task per thread.
    TaskHandle output = nullptr;
    std::vector<TaskHandle> loopback(kThreads, nullptr);
    check(OrvelCreateTask("", &output));
    check(OrvelCreateAOVoltageChan(output, "Dev1/ao1", "", -10.0, 10.0, Orvel_Val_Volts, nullptr));
    check(OrvelWriteAnalogScalarF64(output, 1, 1.0, 2.5, nullptr));
    for (int t = 0; t < kThreads && started; ++t) {
        check(OrvelCreateTask("", &loopback[t]));
        check(OrvelCreateAIVoltageChan(loopback[t], "Dev1/ai15", "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                       Orvel_Val_Volts, nullptr));
        startAcquiring(loopback[t]);
    }
    auto smallRead = [&](TaskHandle task) {
        float64 data[kReadSamples];
        int32 got = 0;
        check(OrvelReadAnalogF64(task, kReadSamples, 10.0, Orvel_Val_GroupByChannel, data, kReadSamples, &got,
                                 nullptr));
        if (got != kReadSamples) InterlockedIncrement(&gFailures);
    };
    double read = 0, looped = 0;
    if (started) {
        read = bench::scaling("OrvelReadAnalogF64 1 x 10, a task per thread", kThreads,
                              [&](int t) { smallRead(tasks[t]); });
        looped = bench::scaling("OrvelReadAnalogF64 1 x 10 of a loop-back input", kThreads,
                                [&](int t) { smallRead(loopback[t]); });
    } else {
        printf("small reads not measured: %d tasks cannot acquire on the devices at once\n", kThreads);
    }
    bench::ratio("get scaling / empty export scaling, worst layout", worstGet);
    bench::ratio("set scaling / empty export scaling, worst layout", worstSet);
    bench::ratio("get scaling / empty export scaling per CPU-second, worst layout", worstGetCpu);
    bench::ratio("set scaling / empty export scaling per CPU-second, worst layout", worstSetCpu);
    bench::ratio("floor export scaling / empty export scaling, worst layout", worstFloor);
    if (started) {
        bench::ratio("small read scaling / empty export scaling", read / empty);
        bench::ratio("loop-back small read scaling / empty export scaling", looped / empty);
    }
    for (TaskHandle task : tasks) check(OrvelClearTask(task));
    for (TaskHandle task : loopback)
        if (task) check(OrvelClearTask(task));
    check(OrvelClearTask(output));
    if (gFailures) {
        printf("%ld calls failed\n", long(gFailures));
        return 1;
    }
    return 0;
}
