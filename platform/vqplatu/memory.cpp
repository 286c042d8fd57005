// The platform allocator: malloc underneath, with a per-thread cache of freed
// blocks up to 64 KiB, a live-block count, allocation-failure injection and a
// watch over freed blocks for tests.
//
// Every block has a head of 16 bytes before it that holds its size class. A
// thread keeps the blocks it frees (a few of each class: 16-byte steps up to
// 512 bytes, then powers of two up to 64 KiB) and hands them out again before
// it asks malloc, and counts the blocks it makes and frees in counts of its
// own (only the thread writes them; test control sums every thread's), so
// that an allocation writes nothing shared with other threads.
// While test control has an allocation set to fail, allocations are numbered
// by one process-wide count instead, as the nth allocation is the nth
// whichever thread makes it.
#include "counts.h"
#include "vqplat.h"
#include "vqsim.h"
#include "vqthreadslot.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <atomic>
#include <new>

namespace {

constexpr size_t kHead = 16;            // keeps the block 16-byte aligned, as malloc's are
constexpr size_t kGrain = 16;           // small class c holds blocks of c * kGrain bytes
constexpr uInt32 kSmallClasses = 33;    // classes 1 to 32: up to 512 bytes; 0: not cached
constexpr uInt32 kLargeClasses = 7;     // then 1 KiB, 2 KiB, ... 64 KiB
constexpr uInt32 kClasses = kSmallClasses + kLargeClasses;
constexpr size_t kLargest = size_t(1024) << (kLargeClasses - 1);
constexpr uInt32 kCachedPerSmallClass = 32;  // free blocks a thread keeps of each class
constexpr uInt32 kCachedPerLargeClass = 2;

// The class of a block of size bytes (at least 1), 0 for one too large to cache.
inline uInt32 classOf(size_t size) {
    if (size <= kSmallClasses * kGrain - kGrain) return uInt32((size + kGrain - 1) / kGrain);
    if (size > kLargest) return 0;
    uInt32 c = kSmallClasses;
    for (size_t bytes = 1024; bytes < size; bytes *= 2) ++c;
    return c;
}
inline size_t bytesOf(uInt32 c) { return c < kSmallClasses ? c * kGrain : size_t(1024) << (c - kSmallClasses); }
inline uInt32 cachedPerClass(uInt32 c) { return c < kSmallClasses ? kCachedPerSmallClass : kCachedPerLargeClass; }

struct alignas(16) tHead {
    uInt32 sizeClass;
    uInt32 unused[3];
};
static_assert(sizeof(tHead) == kHead, "the head keeps the block aligned");

// One thread's cache and counts, in cache lines of its own.
struct alignas(128) tThreadHeap {
    std::atomic<int64> made{0};  // allocations this thread asked for
    std::atomic<int64> live{0};  // blocks it made minus blocks it freed (below 0 when it frees others')
    std::atomic<int64> syncs{0};  // synchronisation objects it opened minus those it closed
    void* freeBlocks[kClasses] = {};  // each free block holds the next in its first bytes
    uInt32 freeCount[kClasses] = {};
    void* block = nullptr;  // the system heap block it was placed in
    tThreadHeap* next = nullptr;
    tThreadHeap* previous = nullptr;
};

// A thread's slot value once its cache was given back at its end: from then
// on (the other modules' ends may still free blocks) it takes the shared way.
tThreadHeap* const kEnded = reinterpret_cast<tThreadHeap*>(uintptr_t(1));

// Read at every allocation, written only by test control and at load.
struct alignas(128) tReadMostly {
    DWORD slot = TLS_OUT_OF_INDEXES;
    volatile int64 failAt = 0;    // numbered allocation that fails (0: none armed)
    volatile int32 failFrom = 0;  // when set, every allocation from failAt on fails
};
tReadMostly gShared;

// Written by threads without a cache of their own, by threads that end, and
// while an allocation is armed to fail.
struct alignas(128) tOtherCounts {
    std::atomic<int64> made{0};
    std::atomic<int64> live{0};
    std::atomic<int64> syncs{0};
    std::atomic<int64> numbered{0};  // allocations since the failure was armed
};
tOtherCounts gOther;

nVQThreadSlot::tThreadBlocks<tThreadHeap> gHeaps;  // every live thread's cache

// The watch over freed blocks: its pattern (CRT memory, not counted as live)
// and the blocks that held it. One atomic flag keeps the free path cheap.
std::atomic<bool> gWatching{false};
SRWLOCK gWatchLock = SRWLOCK_INIT;
unsigned char* gPattern = nullptr;
size_t gPatternSize = 0;
std::atomic<int64> gHolding{0};

// The call stack of the last allocation made to fail, for tests that ask
// which site absorbed it.
void* gFailedFrames[16];
volatile int32 gFailedFrameCount = 0;

// Out of line, as are the other rare ways, so that the common ways save no
// registers.
__attribute__((noinline)) tThreadHeap* makeThreadHeap() {
    return gShared.slot == TLS_OUT_OF_INDEXES ? nullptr : gHeaps.make(gShared.slot);
}

// The calling thread's cache, made at its first allocation; NULL when it has
// none (no slot, none could be made, or the thread is ending).
inline tThreadHeap* threadHeap() {
    tThreadHeap* h = static_cast<tThreadHeap*>(nVQThreadSlot::value(gShared.slot));
    if (h == kEnded) return nullptr;
    return h ? h : makeThreadHeap();
}

// Adds change to a count of h (only h's thread writes it), or to the shared one.
inline void count(tThreadHeap* h, std::atomic<int64> tThreadHeap::*own, std::atomic<int64>& shared, int64 change) {
    if (h) {
        std::atomic<int64>& c = h->*own;
        c.store(c.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    } else {
        shared.fetch_add(change);
    }
}

inline tHead* headOf(void* block) { return static_cast<tHead*>(block) - 1; }

// A block of at least size bytes: a free one of its class when the thread has
// one, else a new one from malloc.
void* takeBlock(tThreadHeap* h, size_t size) {
    if (size == 0) size = 1;
    if (size > SIZE_MAX - kHead) return nullptr;
    const uInt32 c = classOf(size);
    if (c && h) {
        if (void* b = h->freeBlocks[c]) {
            h->freeBlocks[c] = *static_cast<void**>(b);
            --h->freeCount[c];
            return b;
        }
    }
    tHead* head = static_cast<tHead*>(malloc(kHead + (c ? bytesOf(c) : size)));
    if (!head) return nullptr;
    head->sizeClass = c;
    return head + 1;
}

void giveBlock(tThreadHeap* h, void* block) {
    tHead* head = headOf(block);
    const uInt32 c = head->sizeClass;
    if (h && c != 0 && h->freeCount[c] < cachedPerClass(c)) {
        *static_cast<void**>(block) = h->freeBlocks[c];
        h->freeBlocks[c] = block;
        ++h->freeCount[c];
        return;
    }
    free(head);
}

void freeCachedBlocks(tThreadHeap* h) {
    for (uInt32 c = 1; c < kClasses; ++c) {
        while (void* b = h->freeBlocks[c]) {
            h->freeBlocks[c] = *static_cast<void**>(b);
            free(headOf(b));
        }
        h->freeCount[c] = 0;
    }
}

// The calling thread ends: its cache goes back to malloc, its counts to the
// shared ones, and what it frees from now on takes the shared way.
void threadEnds() {
    if (gShared.slot == TLS_OUT_OF_INDEXES) return;
    tThreadHeap* h = static_cast<tThreadHeap*>(nVQThreadSlot::value(gShared.slot));
    TlsSetValue(gShared.slot, kEnded);
    if (!h || h == kEnded) return;
    AcquireSRWLockExclusive(&gHeaps.lock);
    gHeaps.unlinkLocked(h);
    gOther.made.fetch_add(h->made.load(std::memory_order_relaxed));
    gOther.live.fetch_add(h->live.load(std::memory_order_relaxed));
    gOther.syncs.fetch_add(h->syncs.load(std::memory_order_relaxed));
    ReleaseSRWLockExclusive(&gHeaps.lock);
    freeCachedBlocks(h);
    gHeaps.destroy(h);
}

// The library is unloaded: every thread's cache and the slot are given back.
void platformUnloads() {
    AcquireSRWLockExclusive(&gHeaps.lock);
    while (tThreadHeap* h = gHeaps.first) {
        gHeaps.first = h->next;
        freeCachedBlocks(h);
        gHeaps.destroy(h);
    }
    ReleaseSRWLockExclusive(&gHeaps.lock);
    if (gShared.slot != TLS_OUT_OF_INDEXES) TlsFree(gShared.slot);
    gShared.slot = TLS_OUT_OF_INDEXES;
}

// One count over every thread, live and ended.
int64 sumOfEveryThread(std::atomic<int64> tThreadHeap::*own, const std::atomic<int64>& shared) {
    AcquireSRWLockShared(&gHeaps.lock);
    int64 total = shared.load();
    for (const tThreadHeap* h = gHeaps.first; h; h = h->next) total += (h->*own).load(std::memory_order_relaxed);
    ReleaseSRWLockShared(&gHeaps.lock);
    return total;
}

bool holds(const unsigned char* block, size_t size, const unsigned char* pattern, size_t n) {
    for (size_t i = 0; n <= size && i + n <= size; ++i)
        if (memcmp(block + i, pattern, n) == 0) return true;
    return false;
}

__attribute__((noinline)) void inspectFreed(void* block) {
    const tHead* head = headOf(block);
    const size_t size = head->sizeClass ? bytesOf(head->sizeClass) : _msize(const_cast<tHead*>(head)) - kHead;
    AcquireSRWLockShared(&gWatchLock);
    if (gPattern && holds(static_cast<const unsigned char*>(block), size, gPattern, gPatternSize))
        gHolding.fetch_add(1);
    ReleaseSRWLockShared(&gWatchLock);
}
}  // namespace

void countSyncObjects(int64 change) { count(threadHeap(), &tThreadHeap::syncs, gOther.syncs, change); }

extern "C" {

void* _memNewUsingCRT(size_t size, uInt32, void*) {
    tThreadHeap* h = threadHeap();
    count(h, &tThreadHeap::made, gOther.made, 1);
    if (__atomic_load_n(&gShared.failAt, __ATOMIC_ACQUIRE) != 0) {
        const int64 n = gOther.numbered.fetch_add(1) + 1;
        const int64 failAt = __atomic_load_n(&gShared.failAt, __ATOMIC_ACQUIRE);
        if (failAt != 0 && (n == failAt || (gShared.failFrom && n > failAt))) {
            if (n == failAt)
                __atomic_store_n(&gFailedFrameCount, int32(RtlCaptureStackBackTrace(1, 16, gFailedFrames, nullptr)),
                                 __ATOMIC_RELEASE);
            return nullptr;
        }
    }
    void* p = takeBlock(h, size);
    if (p) count(h, &tThreadHeap::live, gOther.live, 1);
    return p;
}

void _memDelete(void* block) {
    if (!block) return;
    if (gWatching.load(std::memory_order_relaxed)) inspectFreed(block);
    tThreadHeap* h = threadHeap();
    count(h, &tThreadHeap::live, gOther.live, -1);
    giveBlock(h, block);
}

void* _memNewUncounted(size_t size) { return takeBlock(threadHeap(), size); }

void _memDeleteUncounted(void* block) {
    if (block) giveBlock(threadHeap(), block);
}

void vqsimFailAllocation(int64 nth) {
    if (nth > 0) __atomic_store_n(&gFailedFrameCount, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&gShared.failFrom, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&gShared.failAt, 0, __ATOMIC_RELEASE);
    if (nth > 0) {
        gOther.numbered.store(0);
        __atomic_store_n(&gShared.failAt, nth, __ATOMIC_RELEASE);
    }
}

void vqsimFailAllocationsFrom(int64 nth) {
    vqsimFailAllocation(nth);
    __atomic_store_n(&gShared.failFrom, nth > 0 ? 1 : 0, __ATOMIC_RELEASE);
}

int32 vqsimFailedAllocationStack(void** frames, int32 size) {
    int32 n = __atomic_load_n(&gFailedFrameCount, __ATOMIC_ACQUIRE);
    if (n > size) n = size;
    for (int32 i = 0; i < n; ++i) frames[i] = gFailedFrames[i];
    return n;
}

int64 vqsimLiveAllocations(void) { return sumOfEveryThread(&tThreadHeap::live, gOther.live); }
int64 vqsimAllocationCount(void) { return sumOfEveryThread(&tThreadHeap::made, gOther.made); }
int64 vqsimLiveSyncObjects(void) { return sumOfEveryThread(&tThreadHeap::syncs, gOther.syncs); }

void vqsimWatchFreedBlocks(const void* pattern, uInt32 size) {
    AcquireSRWLockExclusive(&gWatchLock);
    free(gPattern);
    gPattern = nullptr;
    gPatternSize = 0;
    if (pattern && size) {
        gPattern = static_cast<unsigned char*>(malloc(size));
        if (gPattern) {
            memcpy(gPattern, pattern, size);
            gPatternSize = size;
        }
    }
    gHolding.store(0);
    gWatching.store(gPattern != nullptr);
    ReleaseSRWLockExclusive(&gWatchLock);
}

int64 vqsimFreedBlocksHolding(void) { return gHolding.load(); }

// The slot is taken when the platform library is loaded, before any module
// that uses it runs; without one every thread takes the shared way.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) gShared.slot = TlsAlloc();
    if (reason == DLL_THREAD_DETACH) threadEnds();
    // At the process's end (reserved not NULL) other threads' caches are left
    // to the system, as they may still be allocating.
    if (reason == DLL_PROCESS_DETACH && !reserved) platformUnloads();
    return TRUE;
}
}
