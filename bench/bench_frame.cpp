// Cost of one call of an uncontended locked export with capture off (a task
// property set), against the floor export (the least a property get does) and
// a bare exported function that does one interlocked increment and decrement.
#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

#include "benchBaseline.h"

int main() {
    void* task = vqsimCreateTask("bench task", nullptr);
    if (!task) return 1;
    vqsimTapSetCapture(0);
    void* floorTask = benchFloorCreateTask(0x1780, 5.0);
    if (!floorTask) return 1;
    float64 value = 0;
    // In alternating rounds, so that the machine's load falls on each alike.
    const auto results = bench::measureAlternating(
        15, bench::timer("OrvelSetBufInputBufSize (locked, capture off)", [&] { OrvelSetBufInputBufSize(task, 1000); }),
        bench::timer("floor export (the least a get does)", [&] { benchFloorGet(floorTask, "", 0x17DD, &value); }),
        bench::timer("bare export (interlocked inc + dec)", [&] { benchBareCall(task); }));
    bench::compare(results[0], results[1]);
    bench::compare(results[0], results[2]);
    return 0;
}
