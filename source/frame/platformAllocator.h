// A standard-library allocator over the platform allocator, for the few
// library containers that use standard containers. It throws std::bad_alloc on
// failure; callers catch it at the insertion and leave the entry out.
#pragma once
#include <stddef.h>

#include <new>

#include "vqplat.h"

namespace nVQCBIND100 {

template <class T>
struct tPlatformAllocator {
    typedef T value_type;
    tPlatformAllocator() = default;
    template <class U>
    tPlatformAllocator(const tPlatformAllocator<U>&) {}
    T* allocate(size_t n) {
        void* memory = _memNewUsingCRT(n * sizeof(T), 0, nullptr);
        if (!memory) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* p, size_t) { _memDelete(p); }
    template <class U>
    bool operator==(const tPlatformAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const tPlatformAllocator<U>&) const {
        return false;
    }
};

}  // namespace nVQCBIND100
