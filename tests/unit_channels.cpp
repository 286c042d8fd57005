// Internals of channel creation: the single-terminal rule and the framework's
// string helpers it relies on.
#include <gtest/gtest.h>

#include <string>

#include "ccreatechannel.h"
#include "main.h"
#include "statusprobe.h"
#include "vqframe_strings.h"

using namespace nVQCBIND100;

namespace {

class SingleTerminal : public ::testing::Test {
protected:
    // Each test of this fixture runs between mkMain(2), which has to succeed, and mkMain(5)
    // followed by mkMain(3). The FrameworkStrings tests below do without it.
    void SetUp() override { ASSERT_EQ(mkMain(2), 0); }
    void TearDown() override {
        mkMain(5);
        mkMain(3);
    }
};

std::wstring text(const tCaseInsensitiveBasicString& s) { return std::wstring(s.c_str(), s.size()); }

// Gives the status's description as text with entries such as 49=2, or an empty string when the
// status has no details or no description.
std::string items(const tStatus2& status) {
    char buffer[256] = {0};
    if (status.impl && status.impl->getDescription()) status.impl->getDescription()->toString(buffer, sizeof(buffer));
    return buffer;
}

}  // namespace

TEST_F(SingleTerminal, OneOrNoTerminalPassesFiltered) {
    struct tCase {
        const char* terminal;
        const wchar_t* output;
    };
    // Null, empty and blank input all pass as no terminal. Blanks around a name are removed, but
    // the one inside My Terminal belongs to the name and stays.
    const tCase cases[] = {{nullptr, L""}, {"", L""}, {"   ", L""}, {" /Dev1/PFI3 ", L"/Dev1/PFI3"},
                           {"/Dev1/My Terminal", L"/Dev1/My Terminal"}};
    for (const tCase& c : cases) {
        tStatus2 status;
        tCaseInsensitiveBasicString output;
        requireSingleTerminal(0x143, c.terminal, output, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(text(output), c.output);
    }
}

TEST_F(SingleTerminal, TwoOrMoreEntriesAreRefusedWithThePropertyAndTheCount) {
    struct tCase {
        int32 property;
        const char* terminal;
        const char* count;
    };
    // The count is taken after ranges are expanded: two names separated by a comma give 2, while
    // the single entry PFI0:3 gives 4 and is refused too.
    const tCase cases[] = {{0x143, "/Dev1/PFI0, /Dev1/PFI1", "49=2"}, {0x339, "/Dev1/PFI0:3", "49=4"}};
    for (const tCase& c : cases) {
        tStatus2 status;
        tCaseInsensitiveBasicString output;
        requireSingleTerminal(c.property, c.terminal, output, status);
        EXPECT_EQ(status.getCode(), -200098);
        EXPECT_EQ(nVQTEST::sourceOf(status), "cutility");
        EXPECT_EQ(nVQTEST::lineOf(status), 43u);
        EXPECT_NE(items(status).find(c.count), std::string::npos) << items(status);
        EXPECT_NE(items(status).find("43="), std::string::npos) << items(status);
        EXPECT_TRUE(output.empty());
    }
}

TEST_F(SingleTerminal, AHeldErrorWinsAndNothingIsConverted) {
    tStatus2 status;
    // The input alone would give -200098, so keeping -1234 shows that an earlier error is not
    // overwritten.
    nVQTEST::preset(status, -1234);
    tCaseInsensitiveBasicString output;
    requireSingleTerminal(0x143, "/Dev1/PFI0, /Dev1/PFI1", output, status);
    EXPECT_EQ(status.getCode(), -1234);
    EXPECT_TRUE(output.empty());
}

TEST(FrameworkStrings, FilterKeepsWhiteSpaceInsideEntries) {
    struct tCase {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Blanks go only at the ends and next to commas. The empty entry in a,,b is kept, since
    // filtering does not drop entries.
    const tCase cases[] = {{L" ai0 , ai1 ", L"ai0,ai1"}, {L" C:\\My Files\\a.ted ", L"C:\\My Files\\a.ted"},
                           {L"a,,b", L"a,,b"}, {L"", L""}};
    for (const tCase& c : cases) {
        tStatus2 status;
        tCaseInsensitiveBasicString s(c.in);
        nVQTASKSVC100::filterWhiteSpaceW(s, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(text(s), c.out);
    }
}

TEST(FrameworkStrings, SplitExpandsRangesBothWays) {
    tStatus2 status;
    tWideStringVector entries;
    // The range 3:1 counts down, the blank entry is dropped, and line6:7 varies only the last
    // number: 3 + 1 + 2 makes six entries.
    nVQTASKSVC100::cpStringWcToVector(tCaseInsensitiveBasicString(L"Dev1/ai3:1, x, ,Dev1/port0/line6:7"), entries,
                                      status);
    ASSERT_EQ(status.getCode(), 0);
    const wchar_t* expected[] = {L"Dev1/ai3", L"Dev1/ai2", L"Dev1/ai1", L"x", L"Dev1/port0/line6", L"Dev1/port0/line7"};
    ASSERT_EQ(entries.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(text(entries[i]), expected[i]);

    const wchar_t* malformed[] = {L"Dev1/ai:3", L"Dev1/ai0:x", L"Dev1/ai0:100000"};
    for (const wchar_t* m : malformed) {
        tStatus2 failed;
        // The vector still holds the six entries from above on the first pass, so finding it empty
        // shows that a failed split clears its output.
        nVQTASKSVC100::cpStringWcToVector(tCaseInsensitiveBasicString(m), entries, failed);
        EXPECT_EQ(failed.getCode(), kVQFrameErrorInvalidListString);
        EXPECT_TRUE(entries.empty());
    }
}
