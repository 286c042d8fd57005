// The platform allocator: each thread keeps its freed small blocks and counts
// its own blocks, and test control still sees one process: the live and made
// counts over every thread (ended ones too), the nth allocation of any thread
// made to fail, and the freed-block watch over blocks that go back to a cache.
#include <gtest/gtest.h>

#include "vqplat.h"
#include "vqsim.h"

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs f on a thread of its own, to its end.
template <class F>
void onAnotherThread(F f) {
    std::thread thread(f);
    thread.join();
}

}  // namespace

TEST(PlatformAllocator, CountsBlocksOfEveryThreadWhereverTheyAreFreed) {
    const int64 live = vqsimLiveAllocations();
    const int64 made = vqsimAllocationCount();
    std::vector<void*> blocks;
    // Made on a thread that ends before they are freed here; sizes of the
    // cached classes and above them.
    onAnotherThread([&] {
        for (size_t size : {1u, 16u, 17u, 100u, 512u, 513u, 5000u}) blocks.push_back(_memNewUsingCRT(size, 0, nullptr));
    });
    for (void* b : blocks) ASSERT_NE(b, nullptr);
    EXPECT_EQ(vqsimLiveAllocations(), live + 7);
    EXPECT_EQ(vqsimAllocationCount(), made + 7);
    for (void* b : blocks) _memDelete(b);
    EXPECT_EQ(vqsimLiveAllocations(), live);

    // Made here, freed on a thread that then ends.
    void* here = _memNewUsingCRT(40, 0, nullptr);
    ASSERT_NE(here, nullptr);
    onAnotherThread([&] { _memDelete(here); });
    EXPECT_EQ(vqsimLiveAllocations(), live);
    EXPECT_EQ(vqsimAllocationCount(), made + 8);
}

TEST(PlatformAllocator, BlocksAreWholeAndAlignedWhetherNewOrHandedOutAgain) {
    // Small classes, the powers of two above them and a size beyond the largest cached.
    for (size_t size : {1u, 8u, 15u, 16u, 24u, 100u, 500u, 512u, 513u, 1024u, 1025u, 4096u, 65536u, 65537u}) {
        SCOPED_TRACE(size);
        for (int round = 0; round < 2; ++round) {  // the second round gets the blocks the first gave back
            std::vector<unsigned char*> blocks;
            for (int i = 0; i < 40; ++i) {
                unsigned char* b = static_cast<unsigned char*>(_memNewUsingCRT(size, 0, nullptr));
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(uintptr_t(b) % 16, 0u);
                memset(b, 0xA0 + i, size);
                blocks.push_back(b);
            }
            for (int i = 0; i < 40; ++i)
                for (size_t k = 0; k < size; ++k) ASSERT_EQ(blocks[i][k], 0xA0 + i) << "block " << i << " byte " << k;
            for (unsigned char* b : blocks) _memDelete(b);
        }
    }
}

TEST(PlatformAllocator, ASizeTooLargeForAnyBlockIsRefused) {
    const int64 live = vqsimLiveAllocations();
    for (size_t size : {SIZE_MAX, SIZE_MAX - 8, SIZE_MAX - 16}) EXPECT_EQ(_memNewUsingCRT(size, 0, nullptr), nullptr);
    EXPECT_EQ(vqsimLiveAllocations(), live);
}

// The nth allocation fails whichever thread makes it, also a small one that
// a cache could have served, and one after the failure succeeds again.
TEST(PlatformAllocator, TheNthAllocationOfAnyThreadFails) {
    void* warm = _memNewUsingCRT(32, 0, nullptr);  // a free block of the class in this thread's cache
    _memDelete(warm);
    // The thread is started before the failure is armed: only its one
    // allocation falls after.
    std::atomic<bool> go{false};
    void* first = nullptr;
    std::thread other([&] {
        while (!go) std::this_thread::yield();
        first = _memNewUsingCRT(32, 0, nullptr);
    });
    vqsimFailAllocation(2);
    go = true;
    other.join();
    void* second = _memNewUsingCRT(32, 0, nullptr);
    void* third = _memNewUsingCRT(32, 0, nullptr);
    vqsimFailAllocation(0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    _memDelete(first);
    _memDelete(third);

    vqsimFailAllocationsFrom(1);
    void* none = _memNewUsingCRT(32, 0, nullptr);
    void* neither = _memNewUsingCRT(32, 0, nullptr);
    vqsimFailAllocation(0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(neither, nullptr);
}

TEST(PlatformAllocator, TheFreedBlockWatchSeesBlocksThatGoBackToTheCache) {
    const char secret[] = "a secret of 24 bytes....";
    vqsimWatchFreedBlocks(secret, sizeof secret - 1);
    for (size_t size : {24u, 64u, 2000u, 100000u}) {
        char* b = static_cast<char*>(_memNewUsingCRT(size, 0, nullptr));
        ASSERT_NE(b, nullptr);
        memset(b, 0, size);
        memcpy(b + size - (sizeof secret - 1), secret, sizeof secret - 1);  // at the block's very end
        _memDelete(b);
    }
    EXPECT_EQ(vqsimFreedBlocksHolding(), 4);
    vqsimWatchFreedBlocks(nullptr, 0);
}

// The stand-ins' own blocks share the cache but are neither counted nor
// made to fail.
TEST(PlatformAllocator, UncountedBlocksAreNotLiveAndNeverMadeToFail) {
    const int64 live = vqsimLiveAllocations();
    vqsimFailAllocationsFrom(1);
    void* b = _memNewUncounted(48);
    vqsimFailAllocation(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(vqsimLiveAllocations(), live);
    _memDeleteUncounted(b);
    EXPECT_EQ(vqsimLiveAllocations(), live);
}
