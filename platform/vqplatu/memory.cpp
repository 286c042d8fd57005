// The platform allocator: malloc underneath, with a live-block count,
// allocation-failure injection and a watch over freed blocks for tests.
#include "vqplat.h"
#include "vqsim.h"

#include <malloc.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include <atomic>

namespace {
volatile int64 gLive = 0;
volatile int64 gCount = 0;
volatile int64 gFailAt = 0;     // allocation number that fails (0: none)
volatile int32 gFailFrom = 0;   // when set, every allocation from gFailAt on fails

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

bool holds(const unsigned char* block, size_t size, const unsigned char* pattern, size_t n) {
    for (size_t i = 0; n <= size && i + n <= size; ++i)
        if (memcmp(block + i, pattern, n) == 0) return true;
    return false;
}

void inspectFreed(void* block) {
    AcquireSRWLockShared(&gWatchLock);
    if (gPattern && holds(static_cast<const unsigned char*>(block), _msize(block), gPattern, gPatternSize))
        gHolding.fetch_add(1);
    ReleaseSRWLockShared(&gWatchLock);
}
}  // namespace

extern "C" {

void* _memNewUsingCRT(size_t size, uInt32, void*) {
    int64 n = __atomic_add_fetch(&gCount, 1, __ATOMIC_ACQ_REL);
    int64 failAt = __atomic_load_n(&gFailAt, __ATOMIC_ACQUIRE);
    if (failAt != 0 && (n == failAt || (gFailFrom && n > failAt))) {
        if (n == failAt)
            __atomic_store_n(&gFailedFrameCount, int32(RtlCaptureStackBackTrace(1, 16, gFailedFrames, nullptr)),
                             __ATOMIC_RELEASE);
        return nullptr;
    }
    void* p = malloc(size ? size : 1);
    if (p) __atomic_add_fetch(&gLive, 1, __ATOMIC_ACQ_REL);
    return p;
}

void _memDelete(void* block) {
    if (!block) return;
    if (gWatching.load(std::memory_order_relaxed)) inspectFreed(block);
    __atomic_sub_fetch(&gLive, 1, __ATOMIC_ACQ_REL);
    free(block);
}

void vqsimFailAllocation(int64 nth) {
    if (nth > 0) __atomic_store_n(&gFailedFrameCount, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&gFailFrom, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&gFailAt, nth > 0 ? __atomic_load_n(&gCount, __ATOMIC_ACQUIRE) + nth : 0, __ATOMIC_RELEASE);
}

void vqsimFailAllocationsFrom(int64 nth) {
    vqsimFailAllocation(nth);
    __atomic_store_n(&gFailFrom, nth > 0 ? 1 : 0, __ATOMIC_RELEASE);
}

int32 vqsimFailedAllocationStack(void** frames, int32 size) {
    int32 n = __atomic_load_n(&gFailedFrameCount, __ATOMIC_ACQUIRE);
    if (n > size) n = size;
    for (int32 i = 0; i < n; ++i) frames[i] = gFailedFrames[i];
    return n;
}

int64 vqsimLiveAllocations(void) { return __atomic_load_n(&gLive, __ATOMIC_ACQUIRE); }
int64 vqsimAllocationCount(void) { return __atomic_load_n(&gCount, __ATOMIC_ACQUIRE); }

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
}
