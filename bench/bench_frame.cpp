// Cost of one call of an uncontended locked export with capture off, against a
// bare exported function that does one interlocked increment and decrement.
#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

#include "benchBaseline.h"

int main() {
    void* task = vqsimCreateTask("bench task", nullptr);
    if (!task) return 1;
    vqsimTapSetCapture(0);
    bench::tResult framed = bench::measure("OrvelSetBufInputBufSize (locked, capture off)",
                                           [&] { OrvelSetBufInputBufSize(task, 1000); });
    bench::tResult bare = bench::measure("bare export (interlocked inc + dec)", [&] { benchBareCall(task); });
    bench::compare(framed, bare);
    return 0;
}
