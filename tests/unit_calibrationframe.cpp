// The calibration frame's own rules: a size query closes its capture record
// without outputs or "retval"; the string step makes every string before it
// converts the first and filters each whatever the status; a secret is
// converted like any string; display names fall back to the empty name.
#include <gtest/gtest.h>

#include <string>

#include "calibrationFrame.h"
#include "journal.h"
#include "main.h"
#include "statusprobe.h"
#include "tap_records.h"

using namespace nVQCBIND100;
using namespace nVQTEST;

namespace {

class CalibrationFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mkMain(2), 0); }
    void TearDown() override {
        vqsimFailAllocation(0);
        mkMain(5);
        mkMain(3);
    }
};

std::wstring text(const tCaseInsensitiveBasicString& s) { return std::wstring(s.c_str(), s.size()); }

}  // namespace

TEST_F(CalibrationFrame, ASizeQueryIsClosedWithoutOutputsOrResult) {
    struct tCase {
        const char* what;
        bool sizeQuery;
        int32 result;
        uInt32 records;  // parameter, output and function-return records
    } const cases[] = {{"a size query", true, 12, 1}, {"a call", false, 0, 3}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        vqsimTapClear();
        vqsimTapSetCapture(1);
        const uInt32 bufferSize = 0;
        const int32 result = calibrationFrame(
            "OrvelWorker", tFrameSite::none(),
            [&](tCapture& capture) { capture.paramScalar("bufferSize", bufferSize, kTapUInt32Arg); },
            [&](tCall& call) {
                if (c.sizeQuery) call.answerSize(12);
            },
            [&](tCapture& capture, tCall&) { capture.returnScalar("adjustmentPoints", uInt64(0), kTapValue8); });
        vqsimTapSetCapture(0);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(vqsimTapCallCount(), 1);
        const tTapCallCopy call = tapCall(0);
        EXPECT_EQ(call.fields.endParamsCount, 1);
        EXPECT_EQ(call.fields.endReturnsCount, int32(c.records) - 1);
        EXPECT_EQ(call.records.size(), c.records);
    }
}

// The strings are made in their own room, so making them cannot fail: with
// every allocation failing, strings with nothing to convert are made
// without an error; the first conversion then fails with -50352 (its
// buffer), and the strings after it are not converted.
TEST_F(CalibrationFrame, EveryStringIsMadeBeforeTheFirstIsConverted) {
    tAllocationFailureGuard guard;
    struct tCase {
        const char* texts[2];
        int32 code;
    } const cases[] = {{{nullptr, nullptr}, 0}, {{"Dev1", "secret"}, kErrorOutOfMemory}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        vqsimJournalClear();
        vqsimJournalEnable(1);
        vqsimFailAllocationsFrom(1);
        tCalStrings<2> strings({{c.texts[0]}, {c.texts[1], tCalText::secret}}, status);
        vqsimFailAllocation(0);
        vqsimJournalEnable(0);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_FALSE(strings[0].allocationFailed() || strings[1].allocationFailed()) << "made in their own room";
        EXPECT_TRUE(strings[0].empty());
        EXPECT_TRUE(strings[1].empty());  // never converted
        // The filter runs for each string whatever the status (and returns at once).
        int32 filters = 0;
        for (const std::string& name : frameworkJournal()) filters += name == "filterWhiteSpaceW";
        EXPECT_EQ(filters, 2);
    }
}

TEST_F(CalibrationFrame, StringsAreConvertedAndFilteredInTurn) {
    struct tCase {
        const char* what;
        tCalArgument argument;
        const wchar_t* expected;
    } const cases[] = {
        {"a name", {" Dev1 "}, L"Dev1"},
        {"NULL", {nullptr}, L""},
        {"empty", {""}, L""},
        {"a secret", {"  open sesame ", tCalText::secret}, L"open sesame"},
        {"a long secret", {"a secret longer than the first buffer \xE9", tCalText::secret},
         L"a secret longer than the first buffer \xE9"},
        {"a NULL secret", {nullptr, tCalText::secret}, L""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        tCalStrings<1> strings({c.argument}, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(text(strings[0]), c.expected);
    }
    // Nothing is converted after an earlier failure.
    tStatus2 failed;
    preset(failed, -200999);
    tCalStrings<1> skipped({{"Dev1", tCalText::secret}}, failed);
    EXPECT_TRUE(skipped[0].empty());
    EXPECT_EQ(failed.getCode(), -200999);
}

TEST(CalibrationDisplayNames, AValueWithoutARowHasTheEmptyName) {
    const tDisplayName rows[] = {{10045, "CouplingAC"}, {10050, "CouplingDC"}};
    EXPECT_STREQ(displayName(rows, 10050), "CouplingDC");
    EXPECT_STREQ(displayName(rows, 10045), "CouplingAC");
    EXPECT_STREQ(displayName(rows, 0), "");
}
