// Throughput of OrvelReadAnalogF64 on a large block (8 channels x 100,000
// samples already acquired on the manual clock), by channel and by scan, and
// of the raw int16 read of the same block, each against memcpy of its own
// output bytes, timed in alternating rounds of one run; and the cost of a
// one-channel read of one sample against the bare export, alternating too.
#include <string.h>

#include <vector>

#include "benchHarness.h"
#include "benchBaseline.h"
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
    std::vector<int16> raw(kValues), rawSource(kValues, 1);
    // memcpy of a whole array into another of the same size.
    auto copyOf = [](auto& to, auto& from) {
        return [&to, &from] {
            memcpy(to.data(), from.data(), to.size() * sizeof(to[0]));
            from[0] = to[1];  // keeps the copy from being dropped
        };
    };
    // In alternating rounds, so that the machine's load falls on each alike;
    // a read's locked instructions are counted on one stepped call.
    const int rounds = 15;
    const auto results = bench::measureAlternating(
        rounds,
        bench::timer("OrvelReadAnalogF64 8 x 100000, by channel", [&] { readAs(Orvel_Val_GroupByChannel); }, 1),
        bench::timer("OrvelReadAnalogF64 8 x 100000, by scan", [&] { readAs(Orvel_Val_GroupByScanNumber); }, 1),
        bench::timer(
            "OrvelReadBinaryI16 8 x 100000, by channel",
            [&] {
                int32 read = 0;
                if (OrvelReadBinaryI16(task, kSamples, 10.0, Orvel_Val_GroupByChannel, raw.data(), uInt32(kValues),
                                       &read, nullptr) != 0 ||
                    read != kSamples)
                    ++failures;
            },
            1),
        bench::timer(
            "OrvelReadRaw 8 x 100000",
            [&] {
                int32 read = 0, bytes = 0;
                if (OrvelReadRaw(task, kSamples, 10.0, raw.data(), uInt32(kValues * sizeof(int16)), &read, &bytes,
                                 nullptr) != 0 ||
                    read != kSamples)
                    ++failures;
            },
            1),
        // A copy has no locked instruction; stepping its string moves would take minutes.
        bench::timer("memcpy of 8 x 100000 int16 (1.6 MB)", copyOf(raw, rawSource), 0),
        bench::timer("memcpy of 8 x 100000 float64 (6.4 MB)", copyOf(array, source), 0));
    const bench::tResult &byChannel = results[0], &byScan = results[1], &rawI16 = results[2], &rawRead = results[3],
                         &rawCopy = results[4], &copy = results[5];
    printRate(byChannel);
    printRate(byScan);
    printRate(copy);
    bench::compare(byChannel, copy);
    bench::compare(byScan, copy);
    bench::compare(rawRead, rawCopy);
    bench::compare(rawI16, rawCopy);
    bench::compare(rawI16, byChannel);
    OrvelClearTask(task);

    // One channel, one sample per read.
    TaskHandle small = nullptr;
    if (OrvelCreateTask("bench small read", &small) != 0 ||
        OrvelCreateAIVoltageChan(small, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                 nullptr) != 0 ||
        vqsimTaskSetTiming(small, VQSIM_TIMING_CONTINUOUS, 1000.0, 0) != 0 || vqsimTaskManualClock(small, 1) != 0 ||
        OrvelStartTask(small) != 0 || vqsimTaskStepClock(small, 1e9) != 0)
        return 1;
    const auto small1x1 = bench::measureAlternating(
        rounds,
        bench::timer("OrvelReadAnalogF64 1 x 1",
                     [&] {
                         float64 sample = 0;
                         int32 read = 0;
                         if (OrvelReadAnalogF64(small, 1, 10.0, Orvel_Val_GroupByChannel, &sample, 1, &read,
                                                nullptr) != 0 ||
                             read != 1)
                             ++failures;
                     }),
        bench::timer("bare export beside the 1 x 1 read (interlocked inc + dec)", [&] { benchBareCall(small); }));
    bench::compare(small1x1[0], small1x1[1]);
    OrvelClearTask(small);
    if (failures) {
        printf("%d reads failed\n", failures);
        return 1;
    }
    return 0;
}
