// A small benchmark harness: runs a body in batches, repeats the batches, and
// reports the minimum and median time per call; two variants measured in one
// run are compared by the ratio of their medians.
#pragma once
#include <windows.h>

#include <algorithm>
#include <stdio.h>
#include <vector>

namespace bench {

struct tResult {
    const char* name;
    double minNs;
    double medianNs;
};

inline double nowNs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1e9 / double(frequency.QuadPart);
}

// Times `body` (called with no arguments) `batch` times per repeat.
template <class Body>
tResult measure(const char* name, Body&& body, int repeats = 31, int batch = 100000) {
    for (int i = 0; i < batch; ++i) body();  // warm up
    std::vector<double> perCall;
    for (int r = 0; r < repeats; ++r) {
        double start = nowNs();
        for (int i = 0; i < batch; ++i) body();
        perCall.push_back((nowNs() - start) / batch);
    }
    std::sort(perCall.begin(), perCall.end());
    tResult result = {name, perCall.front(), perCall[perCall.size() / 2]};
    printf("%-48s min %9.1f ns  median %9.1f ns\n", name, result.minNs, result.medianNs);
    return result;
}

inline void compare(const tResult& a, const tResult& b) {
    printf("%s / %s: %.2f (medians)\n", a.name, b.name, a.medianNs / b.medianNs);
}

}  // namespace bench
