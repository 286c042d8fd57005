// Cost of one uncontended generated property accessor on a one-channel task,
// capture off: OrvelGetAIMax, and OrvelSetAIMax with a value that changes at
// every call, against the floor export (the least a get must do: capture
// check, handle table, task lock, every channel, attribute index, agreed
// value) and the bare export (one interlocked pair).
#include "benchHarness.h"
#include "benchBaseline.h"
#include "vqcbind.h"
#include "vqsim.h"

constexpr int kRounds = 21;

int main() {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("bench properties", &task) != 0) return 1;
    if (OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr) != 0)
        return 1;
    void* floorTask = benchFloorCreateTask(0x1780, 5.0);
    if (!floorTask) return 1;
    vqsimTapSetCapture(0);
    float64 value = 0;
    int failures = 0;
    int flip = 0;
    // In alternating rounds, so that the machine's load falls on each alike.
    const auto results = bench::measureAlternating(
        kRounds, bench::timer("OrvelGetAIMax (locked, capture off)", [&] {
            if (OrvelGetAIMax(task, "", &value) != 0) ++failures;
        }),
        bench::timer("OrvelSetAIMax, a changing value", [&] {
            if (OrvelSetAIMax(task, "", (flip ^= 1) ? 4.0 : 4.5) != 0) ++failures;
        }),
        bench::timer("floor export (the least a get does)", [&] {
            if (benchFloorGet(floorTask, "", 0x17DD, &value) != 0) ++failures;
        }),
        bench::timer("bare export (interlocked inc + dec)", [&] { benchBareCall(task); }));
    const bench::tResult &get = results[0], &set = results[1], &floor = results[2], &bare = results[3];
    bench::compare(get, floor);
    bench::compare(set, floor);
    bench::compare(floor, bare);
    bench::compare(get, bare);
    OrvelClearTask(task);
    if (failures) {
        printf("%d calls failed\n", failures);
        return 1;
    }
    return 0;
}
