// The baseline of the frame benchmark: an exported function that does one
// interlocked increment and decrement, as the uncontended task lock does.
#include <windows.h>

static volatile LONG gCount = 0;

extern "C" __declspec(dllexport) int benchBareCall(void* task) {
    InterlockedIncrement(&gCount);
    InterlockedDecrement(&gCount);
    return task ? 0 : -1;
}
