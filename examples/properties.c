/* Properties and error handling: a channel's range read, set and read back,
   the sample clock rate the device makes of a request, a device capability,
   and what the error functions say of a refused call: OrvelGetErrorString
   gives the text of a code, OrvelGetExtendedErrorInfo the full text of the
   calling thread's last failure, naming what was wrong. */
#include <stdio.h>

#include "example_errors.h"
#include "vqcbind.h"

/* Shows what a refused call reports; 1 when it was not refused. */
static int explain(const char* what, int32 code) {
    char text[2048];
    int32 needed;
    printf("%s: status %d\n", what, (int)code);
    if (code >= 0) return 1;
    /* A NULL buffer asks for the size the text needs. */
    needed = OrvelGetErrorString(code, NULL, 0);
    if (OrvelGetErrorString(code, text, sizeof text) < 0) return 1;
    printf("  text (%d bytes): %s\n", (int)needed, text);
    if (OrvelGetExtendedErrorInfo(text, sizeof text) < 0) return 1;
    printf("  extended: %s\n", text);
    return 0;
}

int main(void) {
    TaskHandle task = NULL;
    float64 value = 0.0;
    uInt32 channels = 0;

    if (failed(OrvelCreateTask("", &task), task)) return 1;
    if (failed(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, NULL),
               task))
        return 1;
    if (failed(OrvelGetAIMax(task, "Dev1/ai0", &value), task)) return 1;
    printf("AIMax %g V\n", value);
    if (failed(OrvelSetAIMax(task, "Dev1/ai0", 2.0), task)) return 1;
    if (failed(OrvelGetAIMax(task, "Dev1/ai0", &value), task)) return 1;
    printf("AIMax set to %g V\n", value);
    if (failed(OrvelGetTaskNumChans(task, &channels), task)) return 1;
    printf("TaskNumChans %u\n", (unsigned)channels);
    if (failed(OrvelCfgSampClkTiming(task, "", 3000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100), task)) return 1;
    if (failed(OrvelGetSampClkRate(task, &value), task)) return 1;
    printf("SampClkRate %g S/s for 3000 asked\n", value);
    if (failed(OrvelGetDevAIMaxSingleChanRate("Dev1", &value), task)) return 1;
    printf("DevAIMaxSingleChanRate of Dev1 %g S/s\n", value);

    /* Refused calls: a device that does not exist, and a rate above the device's limit. */
    if (explain("a channel of Dev9", OrvelCreateAIVoltageChan(task, "Dev9/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0,
                                                              Orvel_Val_Volts, NULL)))
        return 1;
    if (explain("a rate of 10 MS/s",
                OrvelCfgSampClkTiming(task, "", 1e7, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 100)))
        return 1;
    if (failed(OrvelClearTask(task), NULL)) return 1;
    return 0;
}
