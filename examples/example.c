/* A finite acquisition: two voltage channels on Dev1 sampled at 1 kHz for
   1,000 samples each, read in one call, then a few samples and each channel's
   minimum, maximum and mean. On any failure the extended error text is
   printed and the program exits with 1. */
#include <stdio.h>

#include "vqcbind.h"

#define CHANNELS 2
#define SAMPLES 1000

static int check(int32 code, TaskHandle task) {
    char text[2048];
    if (code >= 0) return 0;
    if (OrvelGetExtendedErrorInfo(text, sizeof text) < 0) snprintf(text, sizeof text, "status %d", (int)code);
    fprintf(stderr, "Error %d: %s\n", (int)code, text);
    if (task) OrvelClearTask(task);
    return 1;
}

int main(void) {
    static float64 data[CHANNELS * SAMPLES];
    TaskHandle task = NULL;
    int32 read = 0;
    int c, i;

    if (check(OrvelCreateTask("", &task), task)) return 1;
    if (check(OrvelCreateAIVoltageChan(task, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                       NULL),
              task))
        return 1;
    if (check(OrvelCfgSampClkTiming(task, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, SAMPLES), task))
        return 1;
    if (check(OrvelStartTask(task), task)) return 1;
    printf("Acquiring %d samples per channel at 1 kHz...\n", SAMPLES);
    if (check(OrvelReadAnalogF64(task, SAMPLES, 10.0, Orvel_Val_GroupByChannel, data, CHANNELS * SAMPLES, &read,
                                 NULL),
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
        printf("Dev1/ai%d: first samples", c);
        for (i = 0; i < 5 && i < read; ++i) printf(" %.4f", samples[i]);
        printf("\n          min %.4f V, max %.4f V, mean %.4f V\n", minimum, maximum, read ? sum / read : 0.0);
    }
    if (check(OrvelClearTask(task), NULL)) return 1;
    return 0;
}
