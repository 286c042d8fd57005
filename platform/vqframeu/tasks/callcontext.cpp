// What each thread keeps of its own calls (callcontext.h): one block per
// thread, found through a thread-local slot, made at the thread's first call
// and freed when the thread ends.
#include "callcontext.h"

#include <new>

namespace nVQTASKSVC100 {

namespace {

nVQThreadSlot::tThreadBlocks<tThreadState> gStates;  // every live thread's block

// The slot, taken at the first need: loading the framework takes none.
DWORD takeThreadStateSlot() {
    DWORD slot = __atomic_load_n(&gThreadStateSlot, __ATOMIC_ACQUIRE);
    if (slot != TLS_OUT_OF_INDEXES) return slot;
    const DWORD taken = TlsAlloc();
    if (taken == TLS_OUT_OF_INDEXES) return taken;
    if (__atomic_compare_exchange_n(&gThreadStateSlot, &slot, taken, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return taken;
    TlsFree(taken);  // another thread took one first
    return slot;
}

}  // namespace

tThreadState* makeThreadState() {
    const DWORD slot = takeThreadStateSlot();
    return slot == TLS_OUT_OF_INDEXES ? nullptr : gStates.make(slot);
}

void threadEnds() {
    tThreadState* s = existingThreadState();
    if (!s) return;
    AcquireSRWLockExclusive(&gStates.lock);
    gStates.unlinkLocked(s);
    // A use the thread never gave back stays counted, as a counted one would.
    if (const tUseCount* use = s->use.load(std::memory_order_relaxed))
        const_cast<tUseCount*>(use)->count.fetch_add(1);
    ReleaseSRWLockExclusive(&gStates.lock);
    TlsSetValue(gThreadStateSlot, nullptr);
    gStates.destroy(s);
}

void frameworkUnloads() {
    AcquireSRWLockExclusive(&gStates.lock);
    while (tThreadState* s = gStates.first) {
        gStates.first = s->next;
        gStates.destroy(s);
    }
    ReleaseSRWLockExclusive(&gStates.lock);
    if (gThreadStateSlot != TLS_OUT_OF_INDEXES) TlsFree(gThreadStateSlot);
    gThreadStateSlot = TLS_OUT_OF_INDEXES;
}

void waitUntilNoThreadShares() {
    AcquireSRWLockShared(&gStates.lock);
    for (const tThreadState* s = gStates.first; s; s = s->next)
        for (int spins = 0; s->sharing.load() != 0; ++spins)
            if (spins > 64) Sleep(0);
    ReleaseSRWLockShared(&gStates.lock);
}


int32 contextUsesOf(const tUseCount* count) {
    AcquireSRWLockShared(&gStates.lock);
    int32 uses = 0;
    for (const tThreadState* s = gStates.first; s; s = s->next)
        if (s->use.load(std::memory_order_acquire) == count) ++uses;
    ReleaseSRWLockShared(&gStates.lock);
    return uses;
}

void closeContextsOn(const tTaskRecord* record) {
    AcquireSRWLockShared(&gStates.lock);
    for (tThreadState* s = gStates.first; s; s = s->next) {
        const tUseCount* held = &record->wrapper.useCount;
        if (s->use.compare_exchange_strong(held, nullptr)) s->quiet.store(s->notQuiet(), std::memory_order_relaxed);
        if (s->record.load(std::memory_order_relaxed) == record) s->task.store(s->notQuiet(), std::memory_order_relaxed);
    }
    ReleaseSRWLockShared(&gStates.lock);
}

void endQuietContexts(const tTask* task) {
    AcquireSRWLockShared(&gStates.lock);
    for (tThreadState* s = gStates.first; s; s = s->next)
        if (const void* quiet = s->quiet.load(std::memory_order_relaxed);
            quiet != s->notQuiet() && (!task || quiet == task))
            s->quiet.store(s->notQuiet(), std::memory_order_relaxed);
    ReleaseSRWLockShared(&gStates.lock);
}

int32 tUseCount::load() const { return count.load() + contextUsesOf(this); }

namespace {
inline bool closeContextOf(tThreadState* s, const tUseCount* count) {
    if (!s || !wordHolds(s->use, count)) return false;
    // task and record stay as they were: nothing reads them while use is NULL.
    s->quiet.store(s->notQuiet(), std::memory_order_relaxed);
    s->use.store(nullptr, std::memory_order_release);
    return true;
}
// The whole way: the state found through the system's lookup, or any use
// but the context's alone (its parameters where fetch_sub has them, so that
// the common way leaves n where it is).
__attribute__((noinline)) int32 giveBackUses(tUseCount* of, int32 n) {
    if (closeContextOf(existingThreadState(), of) && --n == 0) return of->count.load(std::memory_order_relaxed) + 1;
    return of->count.fetch_sub(n);
}
}  // namespace

// Giving back a use that the thread's call context holds closes the context
// (a plain store: a sweep that still sees it open only keeps the record
// until a later sweep); any other use is taken off the count. The common way
// (one use, the context's, the state in the thread's own block) has no frame
// of its own.
int32 tUseCount::fetch_sub(int32 n) {
    if (__builtin_expect(n == 1, 1) && closeContextOf(threadStateInOwnBlock(), this))
        return count.load(std::memory_order_relaxed) + 1;
    return giveBackUses(this, n);
}

}  // namespace nVQTASKSVC100

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_THREAD_DETACH) nVQTASKSVC100::threadEnds();
    // At the process's end (reserved not NULL) other threads' states are left
    // to the system, as they may still be in a call.
    if (reason == DLL_PROCESS_DETACH && !reserved) nVQTASKSVC100::frameworkUnloads();
    return TRUE;
}
