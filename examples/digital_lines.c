/* Digital lines on demand: four lines of Dev1/port0 written as one channel
   (the write starts its task), then the eight lines of Dev1/port1 read, one
   byte per line, from a started task. */
#include <stdio.h>

#include "example_errors.h"
#include "vqcbind.h"

int main(void) {
    const uInt8 out[4] = {1, 0, 1, 1}; /* line0 on, line1 off, line2 and line3 on */
    uInt8 in[8];
    TaskHandle task = NULL;
    int32 samples = 0, bytesPerSample = 0;
    int i;

    if (failed(OrvelCreateTask("", &task), task)) return 1;
    if (failed(OrvelCreateDOChan(task, "Dev1/port0/line0:3", "", Orvel_Val_ChanForAllLines), task)) return 1;
    if (failed(OrvelWriteDigitalLines(task, 1, 1, 10.0, Orvel_Val_GroupByChannel, out, &samples, NULL), task))
        return 1;
    printf("Dev1/port0/line0:3 set to 1 0 1 1\n");
    if (failed(OrvelClearTask(task), NULL)) return 1;

    if (failed(OrvelCreateTask("", &task), task)) return 1;
    if (failed(OrvelCreateDIChan(task, "Dev1/port1/line0:7", "", Orvel_Val_ChanForAllLines), task)) return 1;
    if (failed(OrvelStartTask(task), task)) return 1;
    if (failed(OrvelReadDigitalLines(task, 1, 10.0, Orvel_Val_GroupByChannel, in, sizeof in, &samples, &bytesPerSample,
                                     NULL),
               task))
        return 1;
    printf("Dev1/port1/line0:7 read");
    for (i = 0; i < bytesPerSample && i < 8; ++i) printf(" %d", in[i] ? 1 : 0);
    printf("\n");
    if (failed(OrvelClearTask(task), NULL)) return 1;
    return 0;
}
