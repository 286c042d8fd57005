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

namespace bench {

// Throughput of `threads` threads that each call body(thread) `calls` times,
// started together: calls per second of all threads, the median of `repeats`.
template <class Body>
double throughput(int threads, Body& body, int calls, int repeats = 9) {
    struct tShared {
        Body* body;
        int calls;
        volatile LONG ready;
        HANDLE go;
    };
    struct tWorker {
        tShared* shared;
        int index;
        static DWORD WINAPI run(void* p) {
            tWorker* w = static_cast<tWorker*>(p);
            InterlockedIncrement(&w->shared->ready);
            WaitForSingleObject(w->shared->go, INFINITE);
            for (int i = 0; i < w->shared->calls; ++i) (*w->shared->body)(w->index);
            return 0;
        }
    };
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < calls / 10; ++i) body(t);  // warm up every thread's own state
    std::vector<double> rates;
    for (int r = 0; r < repeats; ++r) {
        tShared shared = {&body, calls, 0, CreateEventA(nullptr, TRUE, FALSE, nullptr)};
        std::vector<tWorker> workers(threads);
        std::vector<HANDLE> handles(threads);
        for (int t = 0; t < threads; ++t) {
            workers[t] = {&shared, t};
            handles[t] = CreateThread(nullptr, 0, &tWorker::run, &workers[t], 0, nullptr);
        }
        while (shared.ready < threads) Sleep(0);
        double start = nowNs();
        SetEvent(shared.go);
        WaitForMultipleObjects(DWORD(threads), handles.data(), TRUE, INFINITE);
        double elapsed = nowNs() - start;
        for (HANDLE h : handles) CloseHandle(h);
        CloseHandle(shared.go);
        rates.push_back(double(threads) * calls * 1e9 / elapsed);
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

// Prints and returns how much `threads` threads gain over one: the ratio of
// their throughputs (medians), measured one after the other.
template <class Body>
double scaling(const char* name, int threads, Body body, int calls) {
    double one = throughput(1, body, calls);
    double many = throughput(threads, body, calls);
    double gain = many / one;
    printf("%-48s 1 thread %10.0f/s  %d threads %10.0f/s  scaling %.2f\n", name, one, threads, many, gain);
    return gain;
}

inline void ratio(const char* what, double value) { printf("%s: %.2f\n", what, value); }

}  // namespace bench
