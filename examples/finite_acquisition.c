/* A finite acquisition: two voltage channels of Dev1 sampled by the sample
   clock for 1,000 samples each and read in one call with their waveform
   timing (start time t0 and sample interval dt), then a few samples and each
   channel's minimum, maximum and mean. On any failure the extended error
   text is printed and the program exits with 1. */
#include <stdio.h>
#include <time.h>

#include "example_errors.h"
#include "vqcbind.h"

#define CHANNELS 2
#define SAMPLES 1000

/* t0 counts 100-ns ticks since 0001-01-01 00:00:00 UTC. */
static void printStartTime(int64 t0) {
    const int64 unixEpochTicks = 621355968000000000LL;
    time_t seconds = (time_t)((t0 - unixEpochTicks) / 10000000LL);
    char text[64];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", gmtime(&seconds));
    printf("t0 %s.%07d UTC", text, (int)((t0 - unixEpochTicks) % 10000000LL));
}

int main(void) {
    static float64 data[CHANNELS * SAMPLES];
    int64 t0[CHANNELS], dt[CHANNELS];
    TaskHandle task = NULL;
    float64 rate = 0.0;
    int32 read = 0;
    int c, i;

    if (failed(OrvelCreateTask("", &task), task)) return 1;
    /* Dev1/ai0 and Dev1/ai1, each between -10 V and 10 V. */
    if (failed(OrvelCreateAIVoltageChan(task, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                        NULL),
               task))
        return 1;
    /* Ask for 10 kS/s; the device makes the nearest rate its timebase divides to. */
    if (failed(OrvelCfgSampClkTiming(task, "", 10000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, SAMPLES), task))
        return 1;
    if (failed(OrvelGetSampClkRate(task, &rate), task)) return 1;
    if (failed(OrvelStartTask(task), task)) return 1;
    printf("Acquiring %d samples per channel at %g S/s...\n", SAMPLES, rate);
    if (failed(OrvelInternalReadAnalogWaveform(task, SAMPLES, 10.0, Orvel_Val_GroupByChannel, t0, dt, CHANNELS, data,
                                               CHANNELS * SAMPLES, &read, NULL),
               task))
        return 1;
    printf("Read %d samples per channel.\n", (int)read);

    for (c = 0; c < CHANNELS; ++c) {
        const float64* samples = data + c * read;
        float64 minimum = samples[0], maximum = samples[0], sum = 0.0;
        for (i = 0; i < read; ++i) {
            if (samples[i] < minimum) minimum = samples[i];
            if (samples[i] > maximum) maximum = samples[i];
            sum += samples[i];
        }
        printf("Dev1/ai%d: ", c);
        printStartTime(t0[c]);
        printf(", dt %g s\n          first samples", (double)dt[c] * 1e-7);
        for (i = 0; i < 5 && i < read; ++i) printf(" %.4f", samples[i]);
        printf("\n          min %.4f V, max %.4f V, mean %.4f V\n", minimum, maximum, read ? sum / read : 0.0);
    }
    if (failed(OrvelClearTask(task), NULL)) return 1;
    return 0;
}
