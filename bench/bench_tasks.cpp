// What tasks cost: create + one AI channel + clear against a bare exported
// function (one interlocked pair); a property get on the oldest of 1,000 live
// tasks against the same get on a lone task; and creating (and clearing) a
// named and an automatically named task with 1,000 live tasks against with one.
#include <vector>

#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

#include "benchBaseline.h"

namespace {

constexpr int kLive = 1000;
int gFailures = 0;

void check(int32 code) {
    if (code != 0) ++gFailures;
}

TaskHandle makeTask(const char* name) {
    TaskHandle task = nullptr;
    check(OrvelCreateTask(name, &task));
    check(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr));
    return task;
}

}  // namespace

int main() {
    vqsimTapSetCapture(0);
    const int repeats = 15;
    // In alternating rounds, so that the machine's load falls on each alike.
    const auto lifecycle = bench::measureAlternating(
        repeats, bench::timer("create + AI channel + clear", [] { check(OrvelClearTask(makeTask(""))); }),
        bench::timer("bare export (interlocked inc + dec)", [] { benchBareCall(nullptr); }));
    bench::compare(lifecycle[0], lifecycle[1]);

    // The oldest task is the first one made; the others come after it.
    TaskHandle oldest = makeTask("bench oldest");
    float64 value = 0;
    auto get = [&] { check(OrvelGetAIMax(oldest, "", &value)); };
    auto createNamed = [] {
        TaskHandle task = nullptr;
        check(OrvelCreateTask("bench named", &task));
        check(OrvelClearTask(task));
    };
    auto createUnnamed = [] {
        TaskHandle task = nullptr;
        check(OrvelCreateTask("", &task));
        check(OrvelClearTask(task));
    };
    // Each measurement with the oldest task alone alternates, round by round,
    // with the same one with 999 more live tasks, made after the oldest
    // before each of its rounds and cleared after it: the machine's state can
    // change for seconds at a time, and then falls on both alike.
    std::vector<TaskHandle> others;
    auto makeOthers = [&] {
        for (int i = 1; i < kLive; ++i) {
            TaskHandle task = nullptr;
            check(OrvelCreateTask("", &task));  // automatically named, as the unnamed creation must skip them
            others.push_back(task);
        }
    };
    auto clearOthers = [&] {
        for (TaskHandle task : others) check(OrvelClearTask(task));
        others.clear();
    };
    auto loneAgainstMany = [&](int rounds, auto lone, auto many) {
        lone.calibrate();
        makeOthers();
        many.calibrate();
        clearOthers();
        for (int r = 0; r < rounds; ++r) {
            lone.round();
            makeOthers();
            many.round();
            clearOthers();
        }
        const bench::tResult loneResult = lone.finish(true);
        makeOthers();
        bench::compare(many.finish(true), loneResult);
        clearOthers();
    };
    loneAgainstMany(repeats, bench::timer("OrvelGetAIMax, 1 live task", get),
                    bench::timer("OrvelGetAIMax on the oldest, 1000 live tasks", get));
    loneAgainstMany(9, bench::timer("create + clear named, 1 live task", createNamed),
                    bench::timer("create + clear named, 1000 live tasks", createNamed));
    loneAgainstMany(9, bench::timer("create + clear unnamed, 1 live task", createUnnamed),
                    bench::timer("create + clear unnamed, 1000 live tasks", createUnnamed));

    check(OrvelClearTask(oldest));
    if (gFailures) {
        printf("%d calls failed\n", gFailures);
        return 1;
    }
    return 0;
}
