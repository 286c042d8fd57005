// A small benchmark harness. A measurement runs its body in rounds that each
// last a fixed time (tens of milliseconds, however fast the body is), repeats
// the rounds and reports the minimum and median time per call, and the number
// of locked instructions one call executes (counted by single-stepping a call
// and decoding each instruction it runs). Two variants measured in one run
// are compared by the ratio of their medians, with the absolute times and
// the locked counts beside it.
#pragma once
#include <windows.h>
#include <intrin.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace bench {

constexpr double kRoundNs = 20e6;  // one round of a single-thread measurement

struct tResult {
    const char* name;
    double minNs;
    double medianNs;
    double locked;  // locked instructions per call; negative when not counted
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

// ---- Locked instructions, counted by single-stepping ----
namespace nStep {

inline volatile LONG gOn = 0, gReachedStop = 0;
inline volatile LONG64 gSteps = 0, gLocked = 0;
constexpr LONG64 kMaxSteps = 20000000;

// Whether the instruction at p is a locked read-modify-write: a lock prefix,
// or an exchange with memory (locked without a prefix).
inline bool lockedInstruction(const unsigned char* p) {
    bool lock = false;
    for (int i = 0; i < 15; ++i, ++p) {
        const unsigned char b = *p;
        if (b == 0xF0) {
            lock = true;
            continue;
        }
        if (b == 0x66 || b == 0x67 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x3E || b == 0x26 || b == 0x64 ||
            b == 0x65 || b == 0x36 || (b & 0xF0) == 0x40)
            continue;  // other prefixes and REX
        if (lock) return true;
        return (b == 0x86 || b == 0x87) && (p[1] >> 6) != 3;
    }
    return false;
}

// Ends the stepping; a step at its first instruction shows that the
// stepping followed the calls to their end (a call that passes through the
// system may drop the trap flag, and its count is then not known).
__attribute__((noinline)) inline void stop() { gOn = 0; }

inline LONG CALLBACK onStep(EXCEPTION_POINTERS* e) {
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_SINGLE_STEP) return EXCEPTION_CONTINUE_SEARCH;
    if (!gOn) return EXCEPTION_CONTINUE_EXECUTION;
    if (e->ContextRecord->Rip == DWORD64(&stop)) gReachedStop = 1;
    if (lockedInstruction(reinterpret_cast<const unsigned char*>(e->ContextRecord->Rip))) ++gLocked;
    if (++gSteps < kMaxSteps) e->ContextRecord->EFlags |= 0x100;
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace nStep

// The locked instructions of one call of body (the mean of a few calls, after
// warm calls); the count includes the two calls that end the stepping.
template <class Body>
double lockedPerCall(Body& body, int calls = 4) {
    body();
    body();
    static PVOID handler = AddVectoredExceptionHandler(1, &nStep::onStep);
    if (!handler) return -1;
    nStep::gSteps = 0;
    nStep::gLocked = 0;
    nStep::gReachedStop = 0;
    nStep::gOn = 1;
    __writeeflags(__readeflags() | 0x100);
    for (int i = 0; i < calls; ++i) body();
    nStep::stop();
    if (nStep::gSteps >= nStep::kMaxSteps || !nStep::gReachedStop) return -1;
    return double(nStep::gLocked) / calls;
}

// When set (VQ_BENCH_ONLY), only the measurements whose names hold this text run.
inline const char* only() {
    static const char* text = getenv("VQ_BENCH_ONLY");
    return text && *text ? text : nullptr;
}

// Times `body` (called with no arguments) in `rounds` rounds of about
// kRoundNs each; the calls per round are found first from a warm-up.
template <class Body>
tResult measure(const char* name, Body&& body, int rounds = 15, bool countLocked = true) {
    if (only() && !strstr(name, only())) return {name, 0, 0, -1};
    long long batch = 1;
    for (;;) {  // warm up and find how many calls fill a round
        const double start = nowNs();
        for (long long i = 0; i < batch; ++i) body();
        const double elapsed = nowNs() - start;
        if (elapsed >= kRoundNs / 8) {
            batch = (long long)(double(batch) * kRoundNs / elapsed) + 1;
            break;
        }
        batch *= 2;
    }
    std::vector<double> perCall;
    for (int r = 0; r < rounds; ++r) {
        const double start = nowNs();
        for (long long i = 0; i < batch; ++i) body();
        perCall.push_back((nowNs() - start) / double(batch));
    }
    std::sort(perCall.begin(), perCall.end());
    tResult result = {name, perCall.front(), perCall[perCall.size() / 2], countLocked ? lockedPerCall(body) : -1.0};
    printf("%-52s min %10.1f ns  median %10.1f ns", name, result.minNs, result.medianNs);
    if (result.locked >= 0) printf("  locked %5.1f/call", result.locked);
    printf("\n");
    return result;
}

inline void printLocked(double locked) {
    if (locked >= 0)
        printf("%.1f", locked);
    else
        printf("-");
}

// Prints a / b (the ratio of the medians), with each one's median and locked count.
inline double compare(const tResult& a, const tResult& b) {
    const double ratio = a.medianNs / b.medianNs;
    printf("%s / %s: %.2f (medians; %.1f ns / %.1f ns; locked ", a.name, b.name, ratio, a.medianNs, b.medianNs);
    printLocked(a.locked);
    printf(" / ");
    printLocked(b.locked);
    printf(")\n");
    return ratio;
}

inline void ratio(const char* what, double value) { printf("%s: %.2f\n", what, value); }

// ---- Threads ----
constexpr DWORD kThreadRoundMs = 100;  // one round of a thread measurement
constexpr int kThreadRounds = 5;

// What one round of `threads` threads gave: calls per second of all threads
// together, and calls per CPU-second (their calls over the CPU time they used).
struct tThroughput {
    double perSecond;
    double perCpuSecond;
};

inline double threadCpuNs(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& f) { return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime); };
    return (ticks(kernel) + ticks(user)) * 100.0;
}

// `threads` threads call body(thread) over and over for kThreadRoundMs,
// started together; each counts its calls in a cache line of its own. The
// median of kThreadRounds rounds (by calls per second).
template <class Body>
tThroughput throughput(int threads, Body& body) {
    struct alignas(128) tWorker {
        Body* body;
        int index;
        volatile LONG* ready;
        volatile LONG* stop;
        HANDLE go;
        long long calls;
        double cpuNs;
        static DWORD WINAPI run(void* p) {
            tWorker* w = static_cast<tWorker*>(p);
            Body& b = *w->body;
            const int index = w->index;
            InterlockedIncrement(w->ready);
            WaitForSingleObject(w->go, INFINITE);
            const double cpuStart = threadCpuNs(GetCurrentThread());
            long long calls = 0;
            while (!*w->stop) {
                for (int i = 0; i < 64; ++i) b(index);
                calls += 64;
            }
            w->cpuNs = threadCpuNs(GetCurrentThread()) - cpuStart;
            w->calls = calls;
            return 0;
        }
    };
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < 1000; ++i) body(t);  // warm every thread's own state
    std::vector<tThroughput> rounds;
    for (int r = 0; r < kThreadRounds; ++r) {
        volatile LONG ready = 0, stop = 0;
        HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        std::vector<tWorker> workers(threads);
        std::vector<HANDLE> handles(threads);
        for (int t = 0; t < threads; ++t) {
            workers[t] = tWorker{&body, t, &ready, &stop, go, 0, 0.0};
            handles[t] = CreateThread(nullptr, 0, &tWorker::run, &workers[t], 0, nullptr);
        }
        while (ready < threads) Sleep(0);
        const double start = nowNs();
        SetEvent(go);
        Sleep(kThreadRoundMs);
        InterlockedExchange(&stop, 1);
        WaitForMultipleObjects(DWORD(threads), handles.data(), TRUE, INFINITE);
        const double elapsed = nowNs() - start;
        long long calls = 0;
        double cpu = 0;
        for (int t = 0; t < threads; ++t) {
            calls += workers[t].calls;
            cpu += workers[t].cpuNs;
            CloseHandle(handles[t]);
        }
        CloseHandle(go);
        rounds.push_back({double(calls) * 1e9 / elapsed, cpu > 0 ? double(calls) * 1e9 / cpu : 0.0});
    }
    std::sort(rounds.begin(), rounds.end(),
              [](const tThroughput& a, const tThroughput& b) { return a.perSecond < b.perSecond; });
    return rounds[rounds.size() / 2];
}

// Prints and returns how much `threads` threads gain over one: the ratio of
// their throughputs (medians), measured one after the other, with the calls
// per CPU-second of each.
template <class Body>
double scaling(const char* name, int threads, Body body) {
    const tThroughput one = throughput(1, body);
    const tThroughput many = throughput(threads, body);
    const double gain = many.perSecond / one.perSecond;
    // Calls per CPU-second of many threads over one: 1 when the threads cost
    // each other nothing, whatever share of the processors they were given.
    const double perCpu = one.perCpuSecond > 0 ? many.perCpuSecond / one.perCpuSecond : 0.0;
    printf("%-44s 1 thread %11.0f/s (%11.0f/CPU-s)  %d threads %11.0f/s (%11.0f/CPU-s)  scaling %.2f  per CPU-s %.2f\n",
           name, one.perSecond, one.perCpuSecond, threads, many.perSecond, many.perCpuSecond, gain, perCpu);
    return gain;
}

}  // namespace bench
