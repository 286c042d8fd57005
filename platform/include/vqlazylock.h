// A critical section that is made on first use, for stand-in state that other
// modules reach from their static constructors or DllMain, before any
// constructor order could be relied on. Declare it at namespace scope (it is
// zero-initialised before any code runs).
#pragma once
#include <windows.h>

struct tLazyCriticalSection {
    CRITICAL_SECTION cs;
    volatile LONG state;  // 0 new, 1 initialising, 2 ready

    CRITICAL_SECTION* get() {
        if (InterlockedCompareExchange(&state, 1, 0) == 0) {
            InitializeCriticalSection(&cs);
            InterlockedExchange(&state, 2);
        }
        while (state != 2) Sleep(0);
        return &cs;
    }
    void enter() { EnterCriticalSection(get()); }
    void leave() { LeaveCriticalSection(get()); }
};
