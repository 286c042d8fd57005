// Throughput of OrvelReadAnalogF64 on a large block (8 channels x 100,000
// samples already acquired on the manual clock), by channel and by scan,
// against memcpy of the same number of output bytes in the same run; and the
// raw int16 read of the same block against the float64 one.
#include <string.h>

#include <vector>

#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

constexpr int32 kChannels = 8;
constexpr int32 kSamples = 100000;
constexpr size_t kValues = size_t(kChannels) * kSamples;
constexpr double kBytes = double(kValues * sizeof(float64));

void printRate(const bench::tResult& result) {
    printf("%-48s %8.2f GB/s (median)\n", result.name, kBytes / result.medianNs);
}

}  // namespace

int main() {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("bench read", &task) != 0) return 1;
    if (OrvelCreateAIVoltageChan(task, "Dev1/ai0:7", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                 nullptr) != 0)
        return 1;
    // A continuous acquisition that has acquired far more than the benchmark reads.
    if (vqsimTaskSetTiming(task, VQSIM_TIMING_CONTINUOUS, 1000.0, 0) != 0 || vqsimTaskManualClock(task, 1) != 0 ||
        OrvelStartTask(task) != 0 || vqsimTaskStepClock(task, 1e9) != 0)
        return 1;
    vqsimTapSetCapture(0);

    std::vector<float64> array(kValues), source(kValues, 1.0);
    int32 failures = 0;
    auto readAs = [&](bool32 fillMode) {
        int32 read = 0;
        if (OrvelReadAnalogF64(task, kSamples, 10.0, fillMode, array.data(), uInt32(kValues), &read, nullptr) != 0 ||
            read != kSamples)
            ++failures;
    };
    const int repeats = 15, batch = 4;
    bench::tResult byChannel = bench::measure(
        "OrvelReadAnalogF64 8 x 100000, by channel", [&] { readAs(Orvel_Val_GroupByChannel); }, repeats, batch);
    bench::tResult byScan = bench::measure(
        "OrvelReadAnalogF64 8 x 100000, by scan", [&] { readAs(Orvel_Val_GroupByScanNumber); }, repeats, batch);
    std::vector<int16> raw(kValues);
    bench::tResult rawI16 = bench::measure(
        "OrvelReadBinaryI16 8 x 100000, by channel",
        [&] {
            int32 read = 0;
            if (OrvelReadBinaryI16(task, kSamples, 10.0, Orvel_Val_GroupByChannel, raw.data(), uInt32(kValues), &read,
                                   nullptr) != 0 ||
                read != kSamples)
                ++failures;
        },
        repeats, batch);
    bench::tResult copy = bench::measure(
        "memcpy of the same 6.4 MB",
        [&] {
            memcpy(array.data(), source.data(), kValues * sizeof(float64));
            source[0] = array[1];  // keeps the copy from being dropped
        },
        repeats, batch);
    printRate(byChannel);
    printRate(byScan);
    printRate(copy);
    bench::compare(byChannel, copy);
    bench::compare(byScan, copy);
    bench::compare(rawI16, byChannel);
    OrvelClearTask(task);
    if (failures) {
        printf("%d reads failed\n", failures);
        return 1;
    }
    return 0;
}
