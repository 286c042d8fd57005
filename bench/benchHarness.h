// A small benchmark harness. A measurement runs its body in rounds that each
// last a fixed time (tens of milliseconds, however fast the body is), repeats
// the rounds and reports the minimum and median time per call, and the number
// of instructions and locked instructions one call executes (counted by
// single-stepping a call and decoding each instruction it runs). Two variants
// measured in one run are compared by the ratio of their medians, with the
// absolute times and the counts beside it: the instruction counts, unlike the
// times, are the same on every machine.
#pragma once
#include <windows.h>
#include <intrin.h>

#include <algorithm>
#include <array>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

constexpr double kRoundNs = 20e6;  // one round of a single-thread measurement
// A round runs in this many slices. Bodies measured together take turns slice
// by slice (about a millisecond each), so that each of their rounds spans the
// same stretch of time: a machine that turns slower or faster within a run
// then falls on the same rounds of each body, and their medians come from
// the same state of the machine.
constexpr int kSlices = 20;

struct tResult {
    const char* name;
    double minNs;
    double medianNs;
    double locked;  // locked instructions per call; negative when not counted
    // Instructions per call, counted in the same stepping (with the bench
    // loop's own three or so); negative when not counted. Unlike the times,
    // this does not move with the machine or its load.
    double instructions = -1;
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

// The handler, installed once for every kind of body.
inline bool handlerInstalled() {
    static PVOID handler = AddVectoredExceptionHandler(1, &onStep);
    return handler != nullptr;
}

}  // namespace nStep

// The locked instructions and all instructions of one call of body (the mean
// of a few calls, after warm calls); the counts include the loop and the two
// calls that end the stepping.
struct tStepped {
    double locked = -1;
    double instructions = -1;
};
template <class Body>
tStepped stepPerCall(Body& body, int calls = 4) {
    body();
    body();
    if (!nStep::handlerInstalled()) return {};
    nStep::gSteps = 0;
    nStep::gLocked = 0;
    nStep::gReachedStop = 0;
    nStep::gOn = 1;
    // The trap flag only after the stores above: the compiler may otherwise
    // move them past it, and the first step then ends the stepping.
    __asm__ __volatile__("" ::: "memory");
    __writeeflags(__readeflags() | 0x100);
    for (int i = 0; i < calls; ++i) body();
    nStep::stop();
    if (nStep::gSteps >= nStep::kMaxSteps || !nStep::gReachedStop) return {};
    return {double(nStep::gLocked) / calls, double(nStep::gSteps) / calls};
}
template <class Body>
double lockedPerCall(Body& body, int calls = 4) {
    return stepPerCall(body, calls).locked;
}

// When set (VQ_BENCH_ONLY), only the measurements whose names hold this text run.
inline const char* only() {
    static const char* text = getenv("VQ_BENCH_ONLY");
    return text && *text ? text : nullptr;
}

// One body timed in rounds of about kRoundNs each; the calls per round are
// found first from a warm-up.
template <class Body>
struct tTimer {
    explicit tTimer(Body b) : body(std::move(b)) {}
    Body body;
    const char* name = "";
    bool enabled = true;
    // Calls stepped to count the locked instructions (a long call takes
    // seconds to step: one is enough, as the count does not vary); 0 when
    // they are not counted.
    int lockedCalls = 4;
    long long batch = 1;
    std::vector<double> perCall;
    double roundNs = 0;  // the current round's slices so far
    long long roundCalls = 0;

    void calibrate() {
        if (!enabled) return;
        for (;;) {  // warm up and find how many calls fill a round
            const double start = nowNs();
            for (long long i = 0; i < batch; ++i) body();
            const double elapsed = nowNs() - start;
            if (elapsed >= kRoundNs / 8) {
                batch = (long long)(double(batch) * kRoundNs / elapsed) + 1;
                return;
            }
            batch *= 2;
        }
    }
    // One slice of the current round.
    void slice() {
        if (!enabled) return;
        const long long calls = batch / kSlices + 1;
        const double start = nowNs();
        for (long long i = 0; i < calls; ++i) body();
        roundNs += nowNs() - start;
        roundCalls += calls;
    }
    // Ends the current round, its time per call kept.
    void endRound() {
        if (!enabled) return;
        perCall.push_back(roundNs / double(roundCalls));
        roundNs = 0;
        roundCalls = 0;
    }
    void round() {
        for (int s = 0; s < kSlices; ++s) slice();
        endRound();
    }
    tResult finish(bool countLocked) {
        if (!enabled) return {name, 0, 0, -1};
        std::sort(perCall.begin(), perCall.end());
        const tStepped stepped = countLocked && lockedCalls > 0 ? stepPerCall(body, lockedCalls) : tStepped{};
        tResult result = {name, perCall.front(), perCall[perCall.size() / 2], stepped.locked, stepped.instructions};
        printf("%-52s min %10.1f ns  median %10.1f ns", name, result.minNs, result.medianNs);
        if (result.locked >= 0) printf("  locked %5.1f/call", result.locked);
        if (result.instructions >= 0) printf("  instructions %8.0f/call", result.instructions);
        printf("\n");
        return result;
    }
};

template <class Body>
tTimer<std::decay_t<Body>> timer(const char* name, Body&& body, int lockedCalls = 4) {
    tTimer<std::decay_t<Body>> t(std::forward<Body>(body));
    t.name = name;
    t.enabled = !only() || strstr(name, only());
    t.lockedCalls = lockedCalls;
    return t;
}

// Times `body` (called with no arguments) in `rounds` rounds.
template <class Body>
tResult measure(const char* name, Body&& body, int rounds = 15, bool countLocked = true) {
    auto t = timer(name, std::forward<Body>(body));
    t.calibrate();
    for (int r = 0; r < rounds; ++r) t.round();
    return t.finish(countLocked);
}

// Times several bodies (timers from timer()) in alternating rounds, one slice
// of each in turn, so that a change in the machine's load while they run
// falls on each of them alike; the results in the order given.
template <class... Timers>
std::array<tResult, sizeof...(Timers)> measureAlternating(int rounds, Timers&&... timers) {
    (timers.calibrate(), ...);
    for (int r = 0; r < rounds; ++r) {
        for (int s = 0; s < kSlices; ++s) (timers.slice(), ...);
        (timers.endRound(), ...);
    }
    return {timers.finish(true)...};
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
    if (a.instructions >= 0 && b.instructions >= 0)
        printf("; instructions %.0f / %.0f = %.2f", a.instructions, b.instructions, a.instructions / b.instructions);
    printf(")\n");
    return ratio;
}

inline void ratio(const char* what, double value) { printf("%s: %.2f\n", what, value); }

// ---- Threads ----
constexpr DWORD kThreadRoundMs = 25;  // one round of a thread measurement
constexpr int kThreadRounds = 41;

inline double threadCpuNs(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& f) { return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime); };
    return (ticks(kernel) + ticks(user)) * 100.0;
}

// What one round of `threads` threads gave: their calls, its wall time and
// the CPU time they used.
struct tRound {
    long long calls;
    double wallNs;
    double cpuNs;
};

// `threads` threads call body(thread) over and over for kThreadRoundMs,
// started together; each counts its calls in a cache line of its own.
template <class Body>
tRound threadRound(int threads, Body& body) {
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
    tRound round = {0, nowNs() - start, 0.0};
    for (int t = 0; t < threads; ++t) {
        round.calls += workers[t].calls;
        round.cpuNs += workers[t].cpuNs;
        CloseHandle(handles[t]);
    }
    CloseHandle(go);
    return round;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The rounds of one body at one thread count: calls per second in each
// round, and the calls and CPU time of all rounds together (thread times
// are counted in coarse ticks: summed over the rounds they err less).
struct tRounds {
    std::vector<double> perSecond;
    long long calls = 0;
    double cpuNs = 0;
    void add(const tRound& r) {
        perSecond.push_back(double(r.calls) * 1e9 / r.wallNs);
        calls += r.calls;
        cpuNs += r.cpuNs;
    }
    double medianPerSecond() const { return median(perSecond); }
    double perCpuSecond() const { return cpuNs > 0 ? double(calls) * 1e9 / cpuNs : 0.0; }
};

// One body measured on one thread and on many, round by round.
template <class Body>
struct tThreadTimer {
    explicit tThreadTimer(Body b) : body(std::move(b)) {}
    Body body;
    const char* name = "";
    tRounds one, many;

    void warm(int threads) {
        for (int t = 0; t < threads; ++t)
            for (int i = 0; i < 1000; ++i) body(t);  // every thread's own state
    }
    void round(int threads) {
        one.add(threadRound(1, body));
        many.add(threadRound(threads, body));
    }
    // Prints and returns how much `threads` threads gain over one: the ratio
    // of the median throughputs, with the calls per CPU-second of each.
    double finish(int threads) {
        const double onePerSecond = one.medianPerSecond(), manyPerSecond = many.medianPerSecond();
        const double gain = manyPerSecond / onePerSecond;
        // Calls per CPU-second of many threads over one: 1 when the threads cost
        // each other nothing, whatever share of the processors they were given.
        const double perCpu = one.perCpuSecond() > 0 ? many.perCpuSecond() / one.perCpuSecond() : 0.0;
        printf("%-44s 1 thread %11.0f/s (%11.0f/CPU-s)  %d threads %11.0f/s (%11.0f/CPU-s)  scaling %.2f  per CPU-s "
               "%.2f\n",
               name, onePerSecond, one.perCpuSecond(), threads, manyPerSecond, many.perCpuSecond(), gain, perCpu);
        return gain;
    }
};

template <class Body>
tThreadTimer<std::decay_t<Body>> threadTimer(const char* name, Body&& body) {
    tThreadTimer<std::decay_t<Body>> t(std::forward<Body>(body));
    t.name = name;
    return t;
}

// The scaling of several bodies (timers from threadTimer()) from one thread
// to `threads`, in alternating rounds: each round runs one thread and then
// `threads` threads of each body in turn, so that a change in the machine's
// load falls on each of them alike; the gains in the order given.
template <class... Timers>
std::array<double, sizeof...(Timers)> scalingAlternating(int threads, Timers&&... timers) {
    (timers.warm(threads), ...);
    // One round of each, not counted: the first threads of a measurement
    // start on a machine that the work before them left in another state.
    (threadRound(1, timers.body), ...);
    (threadRound(threads, timers.body), ...);
    for (int r = 0; r < kThreadRounds; ++r) (timers.round(threads), ...);
    return {timers.finish(threads)...};
}

// How a body scales against another (the empty export) measured in the same
// alternating rounds: the median over the rounds of the ratio of the two
// bodies' gains in that round, so that each ratio compares moments of the
// machine's load a few hundred milliseconds apart; and the same over the
// calls per CPU-second of all rounds (1 when a body's threads cost each other
// no more than the other body's, whatever share of the processors they had).
struct tRelativeScaling {
    double scaling;
    double perCpuSecond;
};
template <class A, class B>
tRelativeScaling relativeScaling(const tThreadTimer<A>& body, const tThreadTimer<B>& other) {
    std::vector<double> ratios;
    for (size_t r = 0; r < body.one.perSecond.size() && r < other.one.perSecond.size(); ++r)
        ratios.push_back((body.many.perSecond[r] / body.one.perSecond[r]) /
                         (other.many.perSecond[r] / other.one.perSecond[r]));
    const double bodyCpu = body.one.perCpuSecond() > 0 ? body.many.perCpuSecond() / body.one.perCpuSecond() : 0.0;
    const double otherCpu = other.one.perCpuSecond() > 0 ? other.many.perCpuSecond() / other.one.perCpuSecond() : 0.0;
    return {median(ratios), otherCpu > 0 ? bodyCpu / otherCpu : 0.0};
}

// The scaling of one body.
template <class Body>
double scaling(const char* name, int threads, Body body) {
    return scalingAlternating(threads, threadTimer(name, body))[0];
}

}  // namespace bench
