/* Edge counting: Dev1/ctr0 counts rising edges from 0 upwards; the count is
   read on demand twice. */
#include <stdio.h>

#include "vqcbind.h"

static int failed(int32 code, TaskHandle task) {
    char text[2048];
    if (code >= 0) return 0;
    if (OrvelGetExtendedErrorInfo(text, sizeof text) < 0) snprintf(text, sizeof text, "status %d", (int)code);
    fprintf(stderr, "Error %d: %s\n", (int)code, text);
    if (task) OrvelClearTask(task);
    return 1;
}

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
