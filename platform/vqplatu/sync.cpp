// Synchronisation objects: a lock (kind 1, a semaphore of one unit) and a
// counting semaphore (kind 2) live in user space. The count is one atomic
// word; an acquire that finds it 0 waits on the word's address
// (WaitOnAddress), and a release wakes a waiter only when one is waiting, so
// an uncontended acquire and release never leave user space. Neither is bound
// to a thread: any thread may release it.
#include "counts.h"
#include "vqplat.h"

#include <windows.h>

#include <atomic>
#include <new>

namespace {

struct tSemaphore {
    std::atomic<LONG> count;
    std::atomic<LONG> waiters{0};
    LONG maximum;
};

// Takes one unit when the count is above 0.
bool tryTake(tSemaphore& s) {
    LONG have = s.count.load(std::memory_order_relaxed);
    while (have > 0)
        if (s.count.compare_exchange_weak(have, have - 1, std::memory_order_acquire, std::memory_order_relaxed))
            return true;
    return false;
}

// The wait of an acquire that found the count 0, out of line, so that an
// uncontended acquire saves no registers.
__attribute__((noinline)) int32 acquireWaiting(tSemaphore& s, uInt32 timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        DWORD wait = INFINITE;
        if (timeoutMs != INFINITE) {
            const ULONGLONG spent = GetTickCount64() - start;
            if (spent >= timeoutMs) return tryTake(s) ? 0 : 1;
            wait = DWORD(timeoutMs - spent);
        }
        s.waiters.fetch_add(1, std::memory_order_seq_cst);
        LONG zero = 0;
        // Sleeps only while the count is still 0; a release in between
        // changes the word, and the wait returns at once.
        if (s.count.load(std::memory_order_seq_cst) == 0) WaitOnAddress(&s.count, &zero, sizeof zero, wait);
        s.waiters.fetch_sub(1, std::memory_order_relaxed);
        if (tryTake(s)) return 0;
    }
}

}  // namespace

extern "C" {

tSyncHandle syncOpen(const tSyncOpenParams* params) {
    if (!params) return nullptr;
    LONG initial = params->kind == 1 ? 1 : (params->initialCount > 0 ? params->initialCount : 0);
    LONG maximum = params->kind == 1 ? 1 : 0x7FFFFFFF;
    // Not counted: the allocator's tests count what the callers allocate.
    // The thread's cache of blocks serves it, without the system heap's lock.
    void* block = _memNewUncounted(sizeof(tSemaphore));
    if (!block) return nullptr;
    tSemaphore* s = new (block) tSemaphore;
    s->count.store(initial, std::memory_order_relaxed);
    s->maximum = maximum;
    countSyncObjects(1);
    return s;
}

void syncClose(tSyncHandle handle) {
    if (!handle) return;
    tSemaphore* s = static_cast<tSemaphore*>(handle);
    s->~tSemaphore();
    _memDeleteUncounted(s);
    countSyncObjects(-1);
}

int32 syncAcquire(tSyncHandle handle, uInt32 timeoutMs, uInt32) {
    if (!handle) return -1;
    tSemaphore& s = *static_cast<tSemaphore*>(handle);
    if (tryTake(s)) return 0;
    return acquireWaiting(s, timeoutMs);
}

void syncRelease(tSyncHandle handle, uInt32) {
    if (!handle) return;
    tSemaphore& s = *static_cast<tSemaphore*>(handle);
    LONG have = s.count.load(std::memory_order_relaxed);
    do {
        if (have >= s.maximum) return;  // a full semaphore stays full, as a kernel one refuses
    } while (!s.count.compare_exchange_weak(have, have + 1, std::memory_order_seq_cst, std::memory_order_relaxed));
    if (s.waiters.load(std::memory_order_seq_cst) > 0) WakeByAddressSingle(&s.count);
}
}
