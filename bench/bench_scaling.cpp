// How calls scale across threads that each work on their own task: eight
// threads against one, for a property get and a property set (a changing
// value) in several heap layouts (0 to 4 spacer tasks made before each
// thread's task, so that the tasks' blocks have other neighbours); each
// against the scaling of an empty exported function, measured on the same
// threads in the same rounds, taking turns, with the floor export beside
// them: what the machine's processors give the least a get must do, when
// eight of them work at once. (Reads are not measured here: a device's
// sample timing engine and channels go to one running task at a time, and
// the simulated devices are two, so eight tasks cannot acquire at once.)
#include <algorithm>
#include <vector>

#include "benchHarness.h"
#include "benchBaseline.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

constexpr int kThreads = 8;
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
        bench::scalingAlternating(kThreads, emptyTimer, floorTimer, getTimer, setTimer);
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

    bench::ratio("get scaling / empty export scaling, worst layout", worstGet);
    bench::ratio("set scaling / empty export scaling, worst layout", worstSet);
    bench::ratio("get scaling / empty export scaling per CPU-second, worst layout", worstGetCpu);
    bench::ratio("set scaling / empty export scaling per CPU-second, worst layout", worstSetCpu);
    bench::ratio("floor export scaling / empty export scaling, worst layout", worstFloor);
    if (gFailures) {
        printf("%ld calls failed\n", long(gFailures));
        return 1;
    }
    return 0;
}
