/* Edge counting: Dev1/ctr0 counts rising edges from 0 upwards; the count is
   read on demand twice. */
#include <stdio.h>

#include "example_errors.h"
#include "vqcbind.h"

int main(void) {
    TaskHandle task = NULL;
    uInt32 count = 0;
    int i;

    if (failed(OrvelCreateTask("", &task), task)) return 1;
    if (failed(OrvelCreateCICountEdgesChan(task, "Dev1/ctr0", "", Orvel_Val_Rising, 0, Orvel_Val_CountUp), task))
        return 1;
    if (failed(OrvelStartTask(task), task)) return 1;
    for (i = 0; i < 2; ++i) {
        if (failed(OrvelReadCounterScalarU32(task, 10.0, &count, NULL), task)) return 1;
        printf("Dev1/ctr0 count %u\n", (unsigned)count);
    }
    if (failed(OrvelStopTask(task), task)) return 1;
    if (failed(OrvelClearTask(task), NULL)) return 1;
    return 0;
}
