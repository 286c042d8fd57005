// The platform allocator: malloc underneath, with a live-block count and
// allocation-failure injection for tests.
#include "vqplat.h"
#include "vqsim.h"

#include <stdlib.h>

namespace {
volatile int64 gLive = 0;
volatile int64 gCount = 0;
volatile int64 gFailAt = 0;     // allocation number that fails (0: none)
volatile int32 gFailFrom = 0;   // when set, every allocation from gFailAt on fails
}  // namespace

extern "C" {

void* _memNewUsingCRT(size_t size, uInt32, void*) {
    int64 n = __atomic_add_fetch(&gCount, 1, __ATOMIC_ACQ_REL);
    int64 failAt = __atomic_load_n(&gFailAt, __ATOMIC_ACQUIRE);
    if (failAt != 0 && (n == failAt || (gFailFrom && n > failAt))) return nullptr;
    void* p = malloc(size ? size : 1);
    if (p) __atomic_add_fetch(&gLive, 1, __ATOMIC_ACQ_REL);
    return p;
}

void _memDelete(void* block) {
    if (!block) return;
    __atomic_sub_fetch(&gLive, 1, __ATOMIC_ACQ_REL);
    free(block);
}

void vqsimFailAllocation(int64 nth) {
    __atomic_store_n(&gFailFrom, 0, __ATOMIC_RELEASE);
    __atomic_store_n(&gFailAt, nth > 0 ? __atomic_load_n(&gCount, __ATOMIC_ACQUIRE) + nth : 0, __ATOMIC_RELEASE);
}

void vqsimFailAllocationsFrom(int64 nth) {
    vqsimFailAllocation(nth);
    __atomic_store_n(&gFailFrom, nth > 0 ? 1 : 0, __ATOMIC_RELEASE);
}

int64 vqsimLiveAllocations(void) { return __atomic_load_n(&gLive, __ATOMIC_ACQUIRE); }
int64 vqsimAllocationCount(void) { return __atomic_load_n(&gCount, __ATOMIC_ACQUIRE); }
}
