// The framework's string and container types: allocation failure is a flag, never an exception.
#include <gtest/gtest.h>

#include "vqsim.h"
#include "vqstring.h"

using nVQSTRING100::tCaseInsensitiveBasicString;
using nVQSTRING100::tVector;

TEST(Containers, StringAssignAppendAndFailureFlag) {
    tCaseInsensitiveBasicString s(L"ai0");
    EXPECT_EQ(s.size(), 3u);
    s.append(L",ai1");
    EXPECT_STREQ(s.c_str(), L"ai0,ai1");
    vqsimFailAllocation(1);
    tCaseInsensitiveBasicString failed;
    vqsimFailAllocation(0);
    EXPECT_TRUE(failed.allocationFailed());
    EXPECT_TRUE(failed.empty());
    EXPECT_STREQ(failed.c_str(), L"");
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
