/* Edge counting: Dev1/ctr0 counts the rising edges at its input upwards from
   an initial count of 100 (the simulated input has 1000 edges a second). The
   count is read on demand twice, half a second apart; a read gives the count
   that the channel's CICount property reports at that moment. */
#include <stdio.h>

#include <windows.h>

#include "example_errors.h"
#include "vqcbind.h"

int main(void) {
    TaskHandle task = NULL;
    uInt32 count = 0, property = 0;
    int i;

    if (failed(OrvelCreateTask("", &task), task)) return 1;
    if (failed(OrvelCreateCICountEdgesChan(task, "Dev1/ctr0", "", Orvel_Val_Rising, 100, Orvel_Val_CountUp), task))
        return 1;
    if (failed(OrvelStartTask(task), task)) return 1;
    for (i = 0; i < 2; ++i) {
        if (i) Sleep(500);
        if (failed(OrvelReadCounterScalarU32(task, 10.0, &count, NULL), task)) return 1;
        if (failed(OrvelGetCICount(task, "", &property), task)) return 1;
        printf("Dev1/ctr0 count %u (CICount %u)\n", (unsigned)count, (unsigned)property);
    }
    if (failed(OrvelStopTask(task), task)) return 1;
    if (failed(OrvelClearTask(task), NULL)) return 1;
    return 0;
}
