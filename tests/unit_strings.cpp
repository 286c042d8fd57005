// Strings: conversions in the ANSI code page (1252 under the test set-up), the
// strict and the truncating copy into caller buffers, allocation checks, the
// case-insensitive comparison and the number formatters.
#include <gtest/gtest.h>

#include "cutility.h"
#include "vqcasefold.h"
#include "statusprobe.h"
#include "vqsim.h"

#include <string.h>

#include <string>
#include <vector>

using namespace nVQCBIND100;
using namespace nVQTEST;

// ---- Conversions ----

struct tConversionCase {
    const char* narrow;
    const wchar_t* wide;
};

TEST(StringConversion, RoundTripsInTheAnsiCodePage) {
    const tConversionCase cases[] = {
        {"", L""},
        {"Dev1/ai0", L"Dev1/ai0"},
        {"\xE9t\xE9", L"\u00E9t\u00E9"},          // Latin-1 part of code page 1252
        {"\x80 \x8A \x9F", L"\u20AC \u0160 \u0178"},  // the code page's own 0x80..0x9F
        {"a longer text than the eight units a new string reserves", L"a longer text than the eight units a new string reserves"},
    };
    int64 live = vqsimLiveAllocations();
    for (const tConversionCase& c : cases) {
        SCOPED_TRACE(c.narrow);
        tStatus2 status;
        tCaseInsensitiveBasicString wide(L"old");
        convertToWideString(tNarrowString(c.narrow), wide, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_STREQ(wide.c_str(), c.wide);

        tNarrowString narrow("old");
        convertToNarrowString(tCaseInsensitiveBasicString(c.wide), narrow, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_STREQ(narrow.c_str(), c.narrow);
    }
    EXPECT_EQ(vqsimLiveAllocations(), live);
}

TEST(StringConversion, CStringNullAndEmptyGiveTheEmptyStringWithoutConversion) {
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        tStatus2 status;
        tCaseInsensitiveBasicString wide(L"left over");
        int64 allocations = vqsimAllocationCount();
        cStringToWideString(text, wide, status);
        EXPECT_EQ(vqsimAllocationCount(), allocations);
        EXPECT_EQ(status.code, 0);
        EXPECT_TRUE(wide.empty());
    }
    tStatus2 status;
    tCaseInsensitiveBasicString wide;
    cStringToWideString("Dev1/ai0:3", wide, status);
    EXPECT_STREQ(wide.c_str(), L"Dev1/ai0:3");
}

TEST(StringConversion, NothingIsConvertedWhileTheStatusHoldsAnError) {
    tStatus2 status;
    preset(status, -1);
    tCaseInsensitiveBasicString wide(L"kept");
    cStringToWideString("abc", wide, status);
    convertToWideString(tNarrowString("abc"), wide, status);
    EXPECT_STREQ(wide.c_str(), L"kept");
    tNarrowString narrow("kept");
    convertToNarrowString(tCaseInsensitiveBasicString(L"abc"), narrow, status);
    EXPECT_STREQ(narrow.c_str(), "kept");
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(sourceOf(status), "preset");

    tCStatusRecord record;
    prepareCStatusRecord(record);
    record.code = -5;
    convertNarrowToWide(tNarrowString("abc"), wide, record);
    convertWideToNarrow(tCaseInsensitiveBasicString(L"abc"), narrow, record);
    EXPECT_STREQ(wide.c_str(), L"kept");
    EXPECT_STREQ(narrow.c_str(), "kept");
    EXPECT_EQ(record.code, -5);
}

TEST(StringConversion, AWarningDoesNotStopAConversion) {
    tStatus2 status;
    preset(status, 200026);
    tCaseInsensitiveBasicString wide;
    cStringToWideString("\xE9", wide, status);
    EXPECT_STREQ(wide.c_str(), L"\u00E9");
    EXPECT_EQ(status.code, 200026);
}

// Allocations in order: 1 the narrow copy, 2 the conversion buffer, 3 the
// wide result (the text is longer than either string's own room).
const char kLongList[] = "Dev1/ai0:7,Dev2/ai0:7,Dev3/ai0:7,Dev4/ai0:7";
const wchar_t kLongListW[] = L"Dev1/ai0:7,Dev2/ai0:7,Dev3/ai0:7,Dev4/ai0:7";
static_assert(sizeof kLongList > tNarrowString::kInlineUnits, "longer than a narrow string's own room");

struct tAllocationCase {
    int64 failing;
    bool fromThenOn;
    int32 code;
    const char* source;
    uInt32 line;
};

TEST(StringConversion, AllocationFailuresOfNarrowToWideAreReported) {
    const tAllocationCase cases[] = {
        {1, true, -50352, "", 0},                          // narrow copy: code only
        {2, false, -50352, "vqgenstat/zda/nString", 172},  // conversion buffer
        {3, false, -50352, "vqgenstat/zda/nString", 172},  // the result itself
    };
    tAllocationFailureGuard guard;
    int64 live = vqsimLiveAllocations();
    for (const tAllocationCase& c : cases) {
        SCOPED_TRACE(c.failing);
        {
            tStatus2 status;
            tCaseInsensitiveBasicString wide;
            if (c.fromThenOn)
                vqsimFailAllocationsFrom(c.failing);
            else
                vqsimFailAllocation(c.failing);
            cStringToWideString(kLongList, wide, status);
            vqsimFailAllocation(0);
            EXPECT_EQ(status.code, c.code);
            EXPECT_EQ(sourceOf(status), c.source);
            EXPECT_EQ(lineOf(status), c.line);
            EXPECT_TRUE(wide.empty());
        }
        EXPECT_EQ(vqsimLiveAllocations(), live);
    }
}

TEST(StringConversion, AllocationFailuresOfWideToNarrowAreReported) {
    tAllocationFailureGuard guard;
    for (int64 failing : {1, 2}) {  // 1 the conversion buffer, 2 the result growing
        SCOPED_TRACE(failing);
        tStatus2 status;
        tNarrowString narrow;
        tCaseInsensitiveBasicString wide(kLongListW);
        vqsimFailAllocation(failing);
        convertToNarrowString(wide, narrow, status);
        vqsimFailAllocation(0);
        EXPECT_EQ(status.code, -50352);
        EXPECT_EQ(sourceOf(status), "vqgenstat/zda/nString");
        EXPECT_EQ(lineOf(status), 238u);
        EXPECT_TRUE(narrow.empty());
    }
}

// ---- Caller string buffers ----

struct tCopyCase {
    const wchar_t* text;
    bool nullBuffer;
    uInt32 size;
    int32 presetCode;
    int32 result;
    bool sizeQuery;
    int32 code;
    const char* buffer;  // what the caller's buffer holds afterwards
};

constexpr const char* kUntouched = "#########";

// raiseLine: where the copy records a code of its own (in vqconvutils/nCConvert).
void runCopyCases(const std::vector<tCopyCase>& cases,
                  int32 (*copy)(const tCaseInsensitiveBasicString&, char*, uInt32, bool&, tStatus2&),
                  uInt32 raiseLine) {
    for (const tCopyCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", preset " << c.presetCode << ", text of "
                                          << wcslen(c.text));
        tStatus2 status;
        preset(status, c.presetCode);
        char buffer[10];
        memcpy(buffer, kUntouched, 10);
        bool sizeQuery = false;
        int32 result = copy(tCaseInsensitiveBasicString(c.text), c.nullBuffer ? nullptr : buffer, c.size, sizeQuery,
                            status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(sizeQuery, c.sizeQuery);
        EXPECT_EQ(status.code, c.code);
        if (c.code != c.presetCode) {
            EXPECT_EQ(sourceOf(status), "vqconvutils/nCConvert");
            EXPECT_EQ(lineOf(status), raiseLine);
        }
        EXPECT_STREQ(buffer, c.buffer);
        EXPECT_EQ(buffer[9], 0);  // nothing beyond the size given was written
    }
}

TEST(CallerString, StrictCopyAnswersQueriesCopiesOrFailsWithoutTouchingTheBuffer) {
    runCopyCases(
        {
            {L"", true, 0, 0, 0, true, 0, kUntouched},          // size query of an empty text: 0
            {L"", false, 0, 0, 0, true, 0, kUntouched},
            {L"abc", true, 5, 0, 4, true, 0, kUntouched},       // NULL buffer with a size: a query
            {L"abc", false, 0, 0, 4, true, 0, kUntouched},      // buffer with size 0: a query
            {L"\u00E9\u20AC", true, 0, 0, 3, true, 0, kUntouched},  // the narrow length counts
            {L"abc", false, 4, 0, 0, false, 0, "abc"},          // exactly n + 1
            {L"abc", false, 3, 0, 0, false, -200228, kUntouched},
            {L"abc", false, 1, 0, 0, false, -200228, kUntouched},
            {L"", false, 1, 0, 0, false, 0, ""},
            {L"\u00E9t\u00E9", false, 4, 0, 0, false, 0, "\xE9t\xE9"},
            {L"abc", false, 4, 200026, 0, false, 200026, "abc"},         // a warning stays, the copy is made
            {L"abc", false, 2, 200026, 0, false, -200228, kUntouched},   // an error replaces a warning
            {L"abc", false, 4, -1, 0, false, -1, kUntouched},            // an error: nothing at all
            {L"abc", true, 0, -1, 0, false, -1, kUntouched},
        },
        copyWideToCallerString, 200);
}

TEST(CallerString, TruncatingCopyCutsTheTextAndWarnsOnlyOnSuccess) {
    runCopyCases(
        {
            {L"", true, 0, 0, 0, true, 0, kUntouched},
            {L"abc", true, 0, 0, 4, true, 0, kUntouched},
            {L"abc", false, 0, 0, 4, true, 0, kUntouched},
            {L"abc", false, 4, 0, 0, false, 0, "abc"},
            {L"abc", false, 3, 0, 0, false, 200026, "ab"},
            {L"abc", false, 1, 0, 0, false, 200026, ""},      // only the NUL
            {L"abc", false, 1, 1234, 0, false, 1234, ""},     // an earlier warning stays
            {L"\u00E9t\u00E9", false, 2, 0, 0, false, 200026, "\xE9"},
            {L"abc", false, 5, -1, 0, false, -1, ""},         // an error: nothing converted, the empty text copied
            {L"a text longer than the buffer", false, 10, 0, 0, false, 200026, "a text lo"},
        },
        copyToCallerBuffer, 228);
}

// ---- Allocation checks ----

TEST(AllocationCheck, AFlaggedStringRaisesAtTheCallSite) {
    tCaseInsensitiveBasicString ok(L"fine");
    tCaseInsensitiveBasicString failed;
    failed.setAllocationFailed();

    tStatus2 status;
    checkAllocation(ok, status, nRaiseSite::kStringAttributeValue);
    EXPECT_EQ(status.code, 0);
    checkAllocation(failed, status, nRaiseSite::kScaleNameAttributeValue);
    EXPECT_EQ(status.code, -50352);
    EXPECT_EQ(sourceOf(status), "vqattr/tAttribute");
    EXPECT_EQ(lineOf(status), 463u);

    tStatus2 earlier;
    preset(earlier, -7);
    checkAllocation(failed, earlier, nRaiseSite::kStringAttributeValue);
    EXPECT_EQ(earlier.code, -7);
}

TEST(AllocationCheck, AFlaggedListOrElementRaisesFirstByElement) {
    struct tCase {
        bool elementFailed;
        bool listFailed;
        int32 code;
        uInt32 line;
    };
    const tCase cases[] = {{false, false, 0, 0}, {true, false, -50352, 513}, {false, true, -50352, 515},
                           {true, true, -50352, 513}};
    for (const tCase& c : cases) {
        tWideStringList list;
        list.push_back(tCaseInsensitiveBasicString(L"ai0"));
        list.push_back(tCaseInsensitiveBasicString(L"ai1"));
        if (c.elementFailed) list[1].setAllocationFailed();
        if (c.listFailed) list.setAllocationFailed();
        tStatus2 status;
        checkListAllocation(list, status);
        EXPECT_EQ(status.code, c.code);
        EXPECT_EQ(lineOf(status), c.line);
    }
}

// ---- Comparison ----

namespace {

int32 compare(const std::wstring& a, const std::wstring& b) {
    return compareWideCaseInsensitive(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}

// Reference: fold every unit of both sides first, then compare.
std::vector<uInt16> foldAll(const std::wstring& text) {
    std::vector<uInt16> out;
    for (wchar_t unit : text) {
        uInt16 value = uInt16(unit);
        bool found = false;
        for (const nCaseFold::tFoldRange& range : nCaseFold::kRanges) {
            if (value < range.first || value > range.last) continue;
            const uint16_t* entry = range.entries + size_t(value - range.first) * range.width;
            for (unsigned i = 0; i < range.width && entry[i]; ++i) out.push_back(entry[i]);
            found = true;
        }
        if (!found) out.push_back(value);
    }
    return out;
}

int32 referenceCompare(const std::wstring& a, const std::wstring& b) {
    std::vector<uInt16> fa = foldAll(a), fb = foldAll(b);
    return fa < fb ? -1 : fb < fa ? 1 : 0;
}

}  // namespace

struct tCompareCase {
    const wchar_t* first;
    const wchar_t* second;
    int32 result;
};

TEST(CompareWide, FullCaseFoldingOverTheLatinRangesOnly) {
    const tCompareCase cases[] = {
        {L"", L"", 0},
        {L"", L"a", -1},
        {L"Dev1/AI0", L"dev1/ai0", 0},
        {L"abc", L"abd", -1},
        {L"a", L"B", -1},                 // by folded value, not raw: 'B' counts as 'b'
        {L"[", L"A", -1},                 // '[' lies between 'A' and 'a'
        {L"\uFFFF", L"a", 1},             // unsigned 16-bit order
        {L"STRASSE", L"stra\u00DFe", 0},  // sharp s folds to two letters
        {L"ss", L"\u00DF", 0},
        {L"sS", L"\u00DF", 0},
        {L"\uFB01", L"FI", 0},            // ligature fi
        {L"\uFB03", L"ffi", 0},           // ligature ffi folds to three units
        {L"\uFB00i", L"\uFB03", 0},       // ff + i against ffi
        {L"\uFB05", L"\uFB06", 0},        // both fold to "st"
        {L"\u01C5", L"\u01C6", 0},        // Dz with caron: title case and small
        {L"\u01C4", L"\u01C5", 0},
        {L"\u0130", L"i\u0307", 0},       // capital I with dot above
        {L"\u0130", L"i", 1},
        {L"\u017F", L"S", 0},             // long s
        {L"\u00B5", L"\u03BC", 0},        // micro sign folds to Greek mu
        {L"\u00B5", L"\u039C", 1},        // but Greek capital mu is not folded
        {L"\u0149", L"\u02BCn", 0},       // n preceded by apostrophe
        {L"\u1E9B", L"\u1E60", 0},        // long s with dot above
        {L"\u1E96", L"h\u0331", 0},
        {L"\u0232", L"\u0233", 0},        // last unit of the first range
        {L"\u2160\u216F", L"\u2170\u217F", 0},  // Roman numerals
        {L"\u24B6\u24CF", L"\u24D0\u24E9", 0},  // circled letters
        {L"\uFF21\uFF3A", L"\uFF41\uFF5A", 0},  // full-width letters
        {L"\u03A3", L"\u03C3", -1},       // Greek sigma: exact units
        {L"\u0416", L"\u0436", -1},       // Cyrillic zhe: exact units
        {L"\u1E9E", L"\u00DF", 1},        // capital sharp s lies outside the ranges
        {L"\U0001D400", L"\U0001D41A", -1},  // surrogates stand for themselves
        {L"\xD835", L"\xD835", 0},
        {L"s", L"\u00DF", -1},            // a proper prefix of the folding sorts first
        {L"a", L"a\u00DF", -1},
        {L"f", L"\uFB03", -1},
        {L"ff", L"\uFB03", -1},
        {L"ffi", L"\uFB03x", -1},
        {L"ssa", L"\u00DF", 1},
    };
    for (const tCompareCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(compare(c.first, c.second), c.result);
        EXPECT_EQ(compare(c.second, c.first), -c.result);
        EXPECT_EQ(referenceCompare(c.first, c.second), c.result);
    }
}

TEST(CompareWide, AgreesWithFoldingEverythingFirst) {
    // Units whose foldings overlap each other, so the walk must switch between
    // matching foldings, matching plain units and the full comparison.
    const wchar_t alphabet[] = L"sSf\u00DFFiI\uFB00\uFB01\uFB03\u0130\u0307\u017F\u1E9B\u1E61\u01C4\u01C5\u01C6"
                               L"\u00B5\u03BC";
    const size_t letters = sizeof alphabet / sizeof alphabet[0] - 1;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    auto randomText = [&]() {
        std::wstring text;
        for (unsigned n = next() % 6; n > 0; --n) text += alphabet[next() % letters];
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::wstring a = randomText();
        std::wstring b = next() % 3 ? randomText() : a;
        ASSERT_EQ(compare(a, b), referenceCompare(a, b)) << "pair " << i;
    }
}

// ---- Number formatters ----

TEST(NumberFormat, UnsignedDecimalDigitsAndNul) {
    const uInt64 values[] = {0, 7, 10, 4294967295ull, 4294967296ull, 18446744073709551615ull};
    for (uInt64 value : values) {
        std::string expected = std::to_string(value);
        char buffer[21];
        memset(buffer, '#', sizeof buffer);
        char* end = formatUnsigned64Decimal(buffer, value);
        EXPECT_STREQ(buffer, expected.c_str());
        EXPECT_EQ(end, buffer + expected.size());
        if (value <= 0xFFFFFFFFull) {
            char small[11];
            end = formatUnsignedDecimal(small, uInt32(value));
            EXPECT_STREQ(small, expected.c_str());
            EXPECT_EQ(end, small + expected.size());
        }
    }
}

TEST(NumberFormat, Int32AsWideText) {
    struct tCase {
        int32 value;
        const wchar_t* text;
    };
    const tCase cases[] = {{0, L"0"}, {-1, L"-1"}, {200026, L"200026"}, {-2147483647 - 1, L"-2147483648"},
                           {2147483647, L"2147483647"}};
    for (const tCase& c : cases) {
        tCStatusRecord record;
        prepareCStatusRecord(record);
        tCaseInsensitiveBasicString wide(L"old");
        formatInt32Wide(c.value, wide, record);
        EXPECT_STREQ(wide.c_str(), c.text);
        EXPECT_EQ(record.code, 0);
    }
    tCStatusRecord record;
    prepareCStatusRecord(record);
    record.code = -3;
    tCaseInsensitiveBasicString wide(L"kept");
    formatInt32Wide(5, wide, record);
    EXPECT_STREQ(wide.c_str(), L"kept");
}

// The sizes travel with the failures as report items, for the error texts.
TEST(CallerString, FailuresCarryTheSizesAsReportItems) {
    using nVQTEST::reportItem;
    tStatus2 status;
    bool query = false;
    char buffer[4];
    copyWideToCallerString(tCaseInsensitiveBasicString(L"abcdef"), buffer, 3, query, status);
    ASSERT_EQ(status.code, -200228);
    int32 needed = 0;
    uInt32 given = 0;
    EXPECT_TRUE(reportItem(status, 99, needed));
    EXPECT_TRUE(reportItem(status, 12, given));
    EXPECT_EQ(needed, 7);
    EXPECT_EQ(given, 3u);

    tStatus2 arrayStatus;
    float64 small[2];
    tVector<float64> values;
    for (float64 v : {1.0, 2.0, 3.0}) values.push_back(v);
    copyF64VectorToCallerArray(values, small, 2, arrayStatus);
    ASSERT_EQ(arrayStatus.code, -200234);
    uInt32 elements = 0, arraySize = 0;
    EXPECT_TRUE(reportItem(arrayStatus, 100, elements));
    EXPECT_TRUE(reportItem(arrayStatus, 12, arraySize));
    EXPECT_EQ(elements, 3u);
    EXPECT_EQ(arraySize, 2u);

    tStatus2 nullStatus;
    raiseNullCallerArray(nullStatus);
    ASSERT_EQ(nullStatus.code, -200230);
    uInt32 position = 0;
    EXPECT_TRUE(reportItem(nullStatus, 101, position));
    EXPECT_EQ(position, 1u);
}
