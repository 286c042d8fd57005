// Cost of one uncontended generated property accessor (OrvelGetAIMax and
// OrvelSetAIMax on a one-channel task, capture off) against a bare exported
// function that does one interlocked increment and decrement.
#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

extern "C" __declspec(dllimport) int benchBareCall(void* task);

int main() {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("bench properties", &task) != 0) return 1;
    if (OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr) != 0)
        return 1;
    vqsimTapSetCapture(0);
    float64 value = 0;
    bench::tResult get = bench::measure("OrvelGetAIMax (locked, capture off)", [&] { OrvelGetAIMax(task, "", &value); });
    bench::tResult set = bench::measure("OrvelSetAIMax (locked, capture off)", [&] { OrvelSetAIMax(task, "", 4.0); });
    bench::tResult bare = bench::measure("bare export (interlocked inc + dec)", [&] { benchBareCall(task); });
    bench::compare(get, bare);
    bench::compare(set, bare);
    OrvelClearTask(task);
    return 0;
}
