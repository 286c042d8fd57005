// The framework's own operator new and delete: the platform allocator's
// per-thread cache of small blocks instead of the system heap at each block
// (a task and its channels make several dozen).
#include "vqplat.h"

#include <new>

void* operator new(size_t size) {
    if (void* block = _memNewUncounted(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return _memNewUncounted(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return _memNewUncounted(size); }
void operator delete(void* block) noexcept { _memDeleteUncounted(block); }
void operator delete[](void* block) noexcept { _memDeleteUncounted(block); }
void operator delete(void* block, size_t) noexcept { _memDeleteUncounted(block); }
void operator delete[](void* block, size_t) noexcept { _memDeleteUncounted(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { _memDeleteUncounted(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { _memDeleteUncounted(block); }
