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
#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tuple>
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

// What one round of `threads` threads gave one body: its calls, the wall
// time it ran and the CPU time its threads used in it.
struct tRound {
    long long calls;
    double wallNs;
    double cpuNs;
};

// A thread of a phased round (phasedRound).
template <class... Bodies>
struct alignas(128) tPhasedWorker {
    static constexpr size_t kBodies = sizeof...(Bodies);
    std::tuple<Bodies*...> bodies;
    int index;
    volatile LONG* ready;
    volatile LONG* phase;  // the phase: its body is phase % kBodies; -1: stop
    HANDLE go;
    long long calls[kBodies];
    double cpuNs;

    template <size_t... I>
    void batch(size_t body, std::index_sequence<I...>) {
        ((body == I ? (void)batchOf(*std::get<I>(bodies)) : (void)0), ...);
    }
    template <class Body>
    void batchOf(Body& b) {
        for (int i = 0; i < 64; ++i) b(index);
    }
    static DWORD WINAPI run(void* p) {
        tPhasedWorker* w = static_cast<tPhasedWorker*>(p);
        InterlockedIncrement(w->ready);
        WaitForSingleObject(w->go, INFINITE);
        const double cpuStart = threadCpuNs(GetCurrentThread());
        long long calls[kBodies] = {};
        for (LONG phase; (phase = *w->phase) >= 0;) {
            const size_t body = size_t(phase) % kBodies;
            w->batch(body, std::index_sequence_for<Bodies...>());
            calls[body] += 64;
        }
        w->cpuNs = threadCpuNs(GetCurrentThread()) - cpuStart;
        for (size_t b = 0; b < kBodies; ++b) w->calls[b] = calls[b];
        return 0;
    }
};

// One round of `threads` threads over several bodies: the same threads call
// each body in turn, in phases of about a millisecond (kSlices phases of
// each body in a round of about kThreadRoundMs each), all of them in the same
// phase at once; each counts its calls of each body in a cache line of its
// own. So each body runs on the same processors as the others, in the same
// moments of the machine's load, and a round's figures of two bodies compare
// like with like. A thread's CPU time is read at the start and the end of the
// round (it is counted in coarse ticks) and shared among the bodies by the
// wall time of their phases, which alternate too fast for the share of the
// processors that the threads are given to differ between them.
template <class... Bodies>
std::array<tRound, sizeof...(Bodies)> phasedRound(int threads, Bodies&... bodies) {
    constexpr size_t kBodies = sizeof...(Bodies);
    using tWorker = tPhasedWorker<Bodies...>;
    volatile LONG ready = 0, phase = 0;
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::vector<tWorker> workers(threads);
    std::vector<HANDLE> handles(threads);
    for (int t = 0; t < threads; ++t) {
        workers[t] = tWorker{{&bodies...}, t, &ready, &phase, go, {}, 0.0};
        handles[t] = CreateThread(nullptr, 0, &tWorker::run, &workers[t], 0, nullptr);
    }
    while (ready < threads) Sleep(0);
    std::array<tRound, kBodies> rounds{};
    // The system's timer at a millisecond, so that a phase's sleep lasts
    // about that long (Windows otherwise wakes a sleeper at its coarser tick).
    static const bool timerFine = timeBeginPeriod(1) == TIMERR_NOERROR;
    (void)timerFine;
    SetEvent(go);
    const DWORD phaseMs = kThreadRoundMs / kSlices > 0 ? kThreadRoundMs / kSlices : 1;
    double at = nowNs();
    for (int p = 0; p < kSlices * int(kBodies); ++p) {
        InterlockedExchange(&phase, p);
        Sleep(phaseMs);
        const double now = nowNs();
        rounds[size_t(p) % kBodies].wallNs += now - at;
        at = now;
    }
    InterlockedExchange(&phase, -1);
    WaitForMultipleObjects(DWORD(threads), handles.data(), TRUE, INFINITE);
    double wallNs = 0, cpuNs = 0;
    for (const tRound& r : rounds) wallNs += r.wallNs;
    for (int t = 0; t < threads; ++t) {
        for (size_t b = 0; b < kBodies; ++b) rounds[b].calls += workers[t].calls[b];
        cpuNs += workers[t].cpuNs;
        CloseHandle(handles[t]);
    }
    for (tRound& r : rounds) r.cpuNs = cpuNs * r.wallNs / wallNs;
    CloseHandle(go);
    return rounds;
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
// to `threads`: each round runs one thread and then `threads` threads over
// all of the bodies at once (phasedRound), so that a change in the machine's
// load or in where the threads run falls on each of them alike; the gains in
// the order given.
template <size_t... I, class... Timers>
void addPhasedRounds(int threads, std::index_sequence<I...>, Timers&... timers) {
    const auto one = phasedRound(1, timers.body...);
    const auto many = phasedRound(threads, timers.body...);
    (timers.one.add(one[I]), ...);
    (timers.many.add(many[I]), ...);
}
template <class... Timers>
std::array<double, sizeof...(Timers)> scalingAlternating(int threads, Timers&&... timers) {
    (timers.warm(threads), ...);
    // One round, not counted: the first threads of a measurement start on a
    // machine that the work before them left in another state.
    phasedRound(1, timers.body...);
    phasedRound(threads, timers.body...);
    for (int r = 0; r < kThreadRounds; ++r) addPhasedRounds(threads, std::index_sequence_for<Timers...>(), timers...);
    return {timers.finish(threads)...};
}

// How a body scales against another (the empty export) measured in the same
// rounds: the median over the rounds of the ratio of the two bodies' gains
// in that round, so that each ratio compares the same threads in the same
// moments of the machine's load; and the same over the calls per CPU-second
// of all rounds (1 when a body's threads cost each other no more than the
// other body's, whatever share of the processors they had). The two bodies
// share their threads' CPU time by the time of their phases (phasedRound),
// so this one differs from the first only by its sums over all rounds.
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

}  // namespace bench
