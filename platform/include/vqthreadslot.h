// A thread-local slot read the way the system's own lookup reads it: the
// first 64 slots live in the thread's own block (TEB), so a value is one load
// from it, without the call.
#pragma once
#include <intrin.h>
#include <windows.h>

#include <stdint.h>

#include <new>

namespace nVQThreadSlot {

constexpr DWORD kTebSlots = 64;            // the slots that live in the thread's own block
constexpr DWORD kTebSlotsOffset = 0x1480;  // where they start in it

// The value of a slot below kTebSlots: one load, with the block's offset in
// the instruction.
inline void* ownBlockValue(DWORD slot) {
    void* v;
    __asm__ volatile("movq %%gs:%c1(,%2,8), %0" : "=r"(v) : "i"(kTebSlotsOffset), "r"(uintptr_t(slot)));
    return v;
}

// The calling thread's value of slot; NULL when slot is TLS_OUT_OF_INDEXES.
inline void* value(DWORD slot) {
    if (__builtin_expect(slot < kTebSlots, 1)) return ownBlockValue(slot);
    if (slot == TLS_OUT_OF_INDEXES) return nullptr;
    return TlsGetValue(slot);
}
// The calling thread's value of slot when the slot lives in the thread's own
// block (one load, no call); NULL for any other slot.
inline void* valueInOwnBlock(DWORD slot) {
    return __builtin_expect(slot < kTebSlots, 1) ? ownBlockValue(slot) : nullptr;
}

}  // namespace nVQThreadSlot

namespace nVQThreadSlot {

// The blocks that threads keep of their own (one T per thread, found through
// a slot), on the system heap (a thread's block is no allocation of any
// call), each at the start of its own cache lines, linked in a list that
// test control and the owner's sums walk under lock. T has the members
// block, next and previous, and is made with T().
template <class T>
struct tThreadBlocks {
    SRWLOCK lock = SRWLOCK_INIT;
    T* first = nullptr;

    // The calling thread's new block, set in slot and linked in; NULL when
    // none could be made.
    T* make(DWORD slot) {
        const size_t line = alignof(T);
        void* block = HeapAlloc(GetProcessHeap(), 0, sizeof(T) + line);
        if (!block) return nullptr;
        T* t = new (reinterpret_cast<void*>((uintptr_t(block) + line - 1) & ~uintptr_t(line - 1))) T();
        t->block = block;
        if (!TlsSetValue(slot, t)) {
            destroy(t);
            return nullptr;
        }
        AcquireSRWLockExclusive(&lock);
        t->next = first;
        if (first) first->previous = t;
        first = t;
        ReleaseSRWLockExclusive(&lock);
        return t;
    }
    // Takes t out of the list; the lock is held exclusively.
    void unlinkLocked(T* t) {
        if (t->previous)
            t->previous->next = t->next;
        else
            first = t->next;
        if (t->next) t->next->previous = t->previous;
    }
    static void destroy(T* t) {
        void* block = t->block;
        t->~T();
        HeapFree(GetProcessHeap(), 0, block);
    }
};

}  // namespace nVQThreadSlot
