// Every status code that the library or a stand-in can return has a text of
// its own: the codes come from the public header and the sources (generated
// table, codegen/gen_raised_codes.py), and each must answer more than the
// text of an unknown code.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "vqcbind.h"
#include "vq_raised_codes.h"

namespace {

std::string errorString(int32 code) {
    char text[2048] = {};
    const int32 result = OrvelGetErrorString(code, text, sizeof text);
    return result < 0 ? "status " + std::to_string(result) : std::string(text);
}

TEST(StatusTexts, EveryCodeNamedOrRaisedHasItsText) {
    const std::string unknown = errorString(-1);
    ASSERT_EQ(unknown.rfind("Explanation could not be found", 0), 0u) << unknown;
    ASSERT_GT(sizeof kRaisedCodes / sizeof kRaisedCodes[0], 0u);
    for (const tRaisedCode& raised : kRaisedCodes) {
        const std::string text = errorString(raised.code);
        EXPECT_NE(text, unknown) << raised.code << " (" << raised.where << ") has no text";
        EXPECT_FALSE(text.empty()) << raised.code << " (" << raised.where << ")";
    }
}

// The codes a caller tests for by name read the texts of what they mean.
TEST(StatusTexts, NamedCodesReadTheirMeaning) {
    const struct {
        int32 code;
        const char* text;
    } cases[] = {
        {OrvelErrorReservedNotNull, "The reserved argument must be NULL."},
        {OrvelErrorNegativeSampsToWrite, "The number of samples to write is below 0."},
        {OrvelErrorNoCounterChannels, "The task has no counter channels."},
        {OrvelErrorPairBufferAllocation, "The platform allocator could not allocate the memory needed."},
        {OrvelWarningStringTruncated, "The text was cut to fit the buffer."},
    };
    for (const auto& c : cases) EXPECT_EQ(errorString(c.code), c.text) << c.code;
}

}  // namespace
