// The framework's string and container types: allocation failure is a flag, never an exception.
#include <gtest/gtest.h>

#include <string>

#include "vqsim.h"
#include "vqstring.h"

using nVQSTRING100::tCaseInsensitiveBasicString;
using nVQSTRING100::tVector;

TEST(Containers, StringAssignAppendAndFailureFlag) {
    tCaseInsensitiveBasicString s(L"ai0");
    EXPECT_EQ(s.size(), 3u);
    s.append(L",ai1");
    EXPECT_STREQ(s.c_str(), L"ai0,ai1");
}

// A text that fits the string's own room takes nothing from the allocator, so
// it cannot fail even when every allocation fails; one unit more needs a
// block, and a string that cannot have it is empty and flagged. A move keeps
// the text and leaves the source empty; growing out of the room keeps it too.
TEST(Containers, StringsFitTheirOwnRoomOrAskTheAllocator) {
    const size_t room = tCaseInsensitiveBasicString::kInlineUnits - 1;  // characters besides the NUL
    const std::wstring fitting(room, L'f'), longer(room + 1, L'l');
    const int64 before = vqsimLiveAllocations();
    {
        vqsimFailAllocationsFrom(1);
        tCaseInsensitiveBasicString empty, fits(fitting.c_str()), failed(longer.c_str());
        tCaseInsensitiveBasicString grown(fitting.c_str());
        EXPECT_FALSE(grown.push_back(L'g'));
        vqsimFailAllocation(0);
        EXPECT_FALSE(empty.allocationFailed());
        EXPECT_STREQ(empty.c_str(), L"");
        EXPECT_FALSE(fits.allocationFailed());
        EXPECT_EQ(fits.c_str(), fitting);
        EXPECT_TRUE(failed.allocationFailed());
        EXPECT_TRUE(failed.empty());
        EXPECT_STREQ(failed.c_str(), L"");
        EXPECT_TRUE(grown.allocationFailed());
        EXPECT_EQ(grown.c_str(), fitting);  // a failed growth leaves the string as it was
        EXPECT_EQ(vqsimLiveAllocations(), before);

        ASSERT_TRUE(grown.push_back(L'g'));
        EXPECT_EQ(grown.c_str(), fitting + L'g');
        EXPECT_EQ(vqsimLiveAllocations(), before + 1);
        for (tCaseInsensitiveBasicString* from : {&fits, &grown}) {
            const std::wstring text = from->c_str();
            tCaseInsensitiveBasicString to(std::move(*from));
            EXPECT_EQ(to.c_str(), text);
            EXPECT_TRUE(from->empty());
            EXPECT_STREQ(from->c_str(), L"");
            *from = std::move(to);
            EXPECT_EQ(from->c_str(), text);
            EXPECT_TRUE(to.empty());
        }
        EXPECT_EQ(vqsimLiveAllocations(), before + 1);
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

TEST(Containers, VectorOfStringsCopiesAndFreesEverything) {
    int64 before = vqsimLiveAllocations();
    {
        tVector<tCaseInsensitiveBasicString> v;
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(v.push_back(tCaseInsensitiveBasicString(L"Dev1/ai0")));
        tVector<tCaseInsensitiveBasicString> copy(v);
        EXPECT_EQ(copy.size(), 20u);
        EXPECT_STREQ(copy[19].c_str(), L"Dev1/ai0");
        vqsimFailAllocationsFrom(1);
        tVector<int32> failing;
        EXPECT_FALSE(failing.push_back(1));
        vqsimFailAllocation(0);
        EXPECT_TRUE(failing.allocationFailed());
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

// A vector started in caller storage allocates nothing until it outgrows it,
// keeps its elements when it moves to the heap, and a move out of it copies,
// since the storage stays with the caller.
TEST(Containers, VectorInCallerStorageAllocatesOnlyToGrow) {
    const int64 before = vqsimLiveAllocations();
    {
        alignas(tCaseInsensitiveBasicString) unsigned char room[2 * sizeof(tCaseInsensitiveBasicString)];
        tVector<tCaseInsensitiveBasicString> v(room, 2);
        ASSERT_TRUE(v.push_back(tCaseInsensitiveBasicString(L"ai0")));
        ASSERT_TRUE(v.push_back(tCaseInsensitiveBasicString(L"ai1")));
        EXPECT_EQ(vqsimLiveAllocations(), before);  // short texts: nothing is allocated
        tVector<tCaseInsensitiveBasicString> moved(std::move(v));
        EXPECT_TRUE(v.empty());
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_STREQ(moved[1].c_str(), L"ai1");
        ASSERT_TRUE(v.push_back(tCaseInsensitiveBasicString(L"ai2")));  // the room is v's again
        ASSERT_TRUE(v.push_back(tCaseInsensitiveBasicString(L"ai3")));
        ASSERT_TRUE(v.push_back(tCaseInsensitiveBasicString(L"ai4")));  // grows onto the heap
        ASSERT_EQ(v.size(), 3u);
        EXPECT_STREQ(v[0].c_str(), L"ai2");
        EXPECT_STREQ(v[2].c_str(), L"ai4");
        vqsimFailAllocationsFrom(1);
        alignas(int32) unsigned char small[sizeof(int32)];
        tVector<int32> full(small, 1);
        EXPECT_TRUE(full.push_back(1));  // fits: nothing to allocate
        EXPECT_FALSE(full.push_back(2));
        vqsimFailAllocation(0);
        EXPECT_TRUE(full.allocationFailed());
        EXPECT_EQ(full.size(), 1u);
        EXPECT_EQ(full[0], 1);
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}
