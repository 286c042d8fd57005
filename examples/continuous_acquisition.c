/* A continuous acquisition driven by callbacks: Dev1/ai0 sampled at 10 kS/s
   without end; every 1,000 samples the driver calls everyNSamples, which reads
   them; after five blocks the main thread stops the task. The done callback
   runs when an acquisition ends on its own: a finite one when all its samples
   are acquired, a continuous one only when an error stops it. */
#include <stdio.h>
#include <windows.h>

#include "example_errors.h"
#include "vqcbind.h"

#define BLOCK 1000
#define BLOCKS 5

static HANDLE enoughRead;      /* set by the callback after BLOCKS blocks */
static volatile LONG blocksRead;

/* Runs on a driver thread (no Orvel_Val_SynchronousEventCallbacks). */
static int32 everyNSamples(TaskHandle task, int32 eventType, uInt32 nSamples, void* callbackData) {
    float64 data[BLOCK];
    int32 read = 0;
    (void)eventType;
    (void)callbackData;
    if (OrvelReadAnalogF64(task, (int32)nSamples, 10.0, Orvel_Val_GroupByScanNumber, data, BLOCK, &read, NULL) < 0) {
        SetEvent(enoughRead); /* main reports the error */
        return 0;
    }
    printf("block %ld: %d samples, first %.4f V\n", (long)InterlockedIncrement(&blocksRead), (int)read, data[0]);
    if (blocksRead >= BLOCKS) SetEvent(enoughRead);
    return 0;
}

static int32 done(TaskHandle task, int32 status, void* callbackData) {
    (void)task;
    (void)callbackData;
    printf("the acquisition ended with status %d\n", (int)status);
    return 0;
}

int main(void) {
    TaskHandle task = NULL;
    enoughRead = CreateEventA(NULL, TRUE, FALSE, NULL);
    if (!enoughRead) return 1;

    if (failed(OrvelCreateTask("continuous", &task), task)) return 1;
    if (failed(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts, NULL),
               task))
        return 1;
    /* For a continuous task the last argument sizes the buffer. */
    if (failed(OrvelCfgSampClkTiming(task, "", 10000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 10 * BLOCK), task))
        return 1;
    if (failed(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, BLOCK, 0, everyNSamples, NULL),
               task))
        return 1;
    if (failed(OrvelRegisterDoneEvent(task, 0, done, NULL), task)) return 1;
    if (failed(OrvelStartTask(task), task)) return 1;

    if (WaitForSingleObject(enoughRead, 30000) != WAIT_OBJECT_0 || blocksRead < BLOCKS) {
        fprintf(stderr, "the callbacks did not deliver %d blocks\n", BLOCKS);
        OrvelClearTask(task);
        return 1;
    }
    if (failed(OrvelStopTask(task), task)) return 1;
    printf("stopped after %ld blocks\n", (long)blocksRead);
    if (failed(OrvelClearTask(task), NULL)) return 1;
    CloseHandle(enoughRead);
    return 0;
}
