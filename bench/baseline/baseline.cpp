// The baseline of the frame benchmark: an exported function that does one
// interlocked increment and decrement, as the uncontended task lock does.
#include <windows.h>

static volatile LONG gCount = 0;

extern "C" __declspec(dllexport) int benchBareCall(void* task) {
    InterlockedIncrement(&gCount);
    InterlockedDecrement(&gCount);
    return task ? 0 : -1;
}

// The baseline of the scaling benchmark: an exported function that touches
// nothing shared, so threads never wait for each other in it.
extern "C" __declspec(dllexport) int benchEmptyCall(void* task) { return task ? 0 : -1; }
