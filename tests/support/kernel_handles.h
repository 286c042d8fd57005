// The kernel handles this process holds, counted by asking for each handle
// value in turn whether it names an object (values are multiples of 4, and
// Wine gives out the lowest free one first), until 1024 values in a row name
// none. The process's handle count query gives 0 under Wine, and Wine's
// server can crash while it lists every process's handles as others start
// and end.
#pragma once
#include <windows.h>

#include "vqtypes.h"

inline int64 processKernelHandles() {
    int64 count = 0;
    int gap = 0;
    for (ULONG_PTR value = 4; gap < 1024; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return count;
}
