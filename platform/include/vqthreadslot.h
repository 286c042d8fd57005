// A thread-local slot read the way the system's own lookup reads it: the
// first 64 slots live in the thread's own block (TEB), so a value is one load
// from it, without the call.
#pragma once
#include <intrin.h>
#include <windows.h>

namespace nVQThreadSlot {

constexpr DWORD kTebSlots = 64;            // the slots that live in the thread's own block
constexpr DWORD kTebSlotsOffset = 0x1480;  // where they start in it

// The calling thread's value of slot; NULL when slot is TLS_OUT_OF_INDEXES.
inline void* value(DWORD slot) {
    if (slot < kTebSlots) return reinterpret_cast<void*>(__readgsqword(kTebSlotsOffset + 8 * slot));
    if (slot == TLS_OUT_OF_INDEXES) return nullptr;
    return TlsGetValue(slot);
}

}  // namespace nVQThreadSlot
