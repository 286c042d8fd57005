/* The examples' error handling: on a failure the calling thread's extended
   error text is printed and the task cleared. */
#ifndef EXAMPLE_ERRORS_H
#define EXAMPLE_ERRORS_H

#include <stdio.h>

#include "vqcbind.h"

/* 1 when code is a failure, after printing its text and clearing task (when
   not NULL); 0 for success and warnings. */
static int failed(int32 code, TaskHandle task) {
    char text[2048];
    if (code >= 0) return 0;
    if (OrvelGetExtendedErrorInfo(text, sizeof text) < 0) snprintf(text, sizeof text, "status %d", (int)code);
    fprintf(stderr, "Error %d: %s\n", (int)code, text);
    if (task) OrvelClearTask(task);
    return 1;
}

#endif
