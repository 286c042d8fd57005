// How calls scale across threads that each work on their own task: eight
// threads against one, for a property get, for a small read and for a small
// read of an input wired back to an analog output (its level is looked up in
// the output's task at each read), each set against the scaling of an empty
// exported function measured in the same run.
#include <vector>

#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

extern "C" __declspec(dllimport) int benchEmptyCall(void* task);

namespace {

constexpr int kThreads = 8;
constexpr int32 kReadSamples = 10;

}  // namespace

int main() {
    std::vector<TaskHandle> tasks(kThreads, nullptr);
    for (int t = 0; t < kThreads; ++t) {
        if (OrvelCreateTask("", &tasks[t]) != 0) return 1;
        if (OrvelCreateAIVoltageChan(tasks[t], "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts,
                                     nullptr) != 0)
            return 1;
        // A continuous acquisition that has acquired far more than the benchmark reads.
        if (vqsimTaskSetTiming(tasks[t], VQSIM_TIMING_CONTINUOUS, 1000.0, 0) != 0 ||
            vqsimTaskManualClock(tasks[t], 1) != 0 || OrvelStartTask(tasks[t]) != 0 ||
            vqsimTaskStepClock(tasks[t], 1e9) != 0)
            return 1;
    }
    // Dev1/ai15 reads back the level Dev1/ao1 drives: one output task, and a
    // loop-back input task per thread.
    TaskHandle output = nullptr;
    std::vector<TaskHandle> loopback(kThreads, nullptr);
    if (OrvelCreateTask("", &output) != 0 ||
        OrvelCreateAOVoltageChan(output, "Dev1/ao1", "", -10.0, 10.0, Orvel_Val_Volts, nullptr) != 0 ||
        OrvelWriteAnalogScalarF64(output, 1, 1.0, 2.5, nullptr) != 0)
        return 1;
    for (int t = 0; t < kThreads; ++t) {
        if (OrvelCreateTask("", &loopback[t]) != 0 ||
            OrvelCreateAIVoltageChan(loopback[t], "Dev1/ai15", "", Orvel_Val_Cfg_Default, -10.0, 10.0,
                                     Orvel_Val_Volts, nullptr) != 0 ||
            vqsimTaskSetTiming(loopback[t], VQSIM_TIMING_CONTINUOUS, 1000.0, 0) != 0 ||
            vqsimTaskManualClock(loopback[t], 1) != 0 || OrvelStartTask(loopback[t]) != 0 ||
            vqsimTaskStepClock(loopback[t], 1e9) != 0)
            return 1;
    }
    vqsimTapSetCapture(0);
    volatile LONG failures = 0;

    const double empty = bench::scaling("empty export", kThreads, [&](int t) { benchEmptyCall(tasks[t]); }, 2000000);
    const double get = bench::scaling("OrvelGetAIMax, a task per thread", kThreads,
                                      [&](int t) {
                                          float64 value = 0;
                                          if (OrvelGetAIMax(tasks[t], "", &value) != 0)
                                              InterlockedIncrement(&failures);
                                      },
                                      20000);
    const double read = bench::scaling("OrvelReadAnalogF64 1 x 10, a task per thread", kThreads,
                                       [&](int t) {
                                           float64 data[kReadSamples];
                                           int32 got = 0;
                                           if (OrvelReadAnalogF64(tasks[t], kReadSamples, 10.0,
                                                                  Orvel_Val_GroupByChannel, data, kReadSamples, &got,
                                                                  nullptr) != 0 ||
                                               got != kReadSamples)
                                               InterlockedIncrement(&failures);
                                       },
                                       10000);
    const double looped = bench::scaling("OrvelReadAnalogF64 1 x 10 of a loop-back input", kThreads,
                                         [&](int t) {
                                             float64 data[kReadSamples];
                                             int32 got = 0;
                                             if (OrvelReadAnalogF64(loopback[t], kReadSamples, 10.0,
                                                                    Orvel_Val_GroupByChannel, data, kReadSamples,
                                                                    &got, nullptr) != 0 ||
                                                 got != kReadSamples)
                                                 InterlockedIncrement(&failures);
                                         },
                                         10000);
    bench::ratio("get scaling / empty export scaling", get / empty);
    bench::ratio("small read scaling / empty export scaling", read / empty);
    bench::ratio("loop-back small read scaling / empty export scaling", looped / empty);
    for (TaskHandle task : tasks) OrvelClearTask(task);
    for (TaskHandle task : loopback) OrvelClearTask(task);
    OrvelClearTask(output);
    if (failures) {
        printf("%ld calls failed\n", long(failures));
        return 1;
    }
    return 0;
}
