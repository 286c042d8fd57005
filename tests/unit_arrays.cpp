// Caller arrays and name lists: copies of vectors into caller arrays with the
// size query, caller arrays into vectors, and names joined with ", ".
#include <gtest/gtest.h>

#include "cutility.h"
#include "statusprobe.h"
#include "vqsim.h"

#include <string.h>

#include <string>
#include <vector>

using namespace nVQCBIND100;
using namespace nVQTEST;

namespace {

// The named copy routines by element type: vector element, caller element.
template <class Vector, class Array>
struct tRoutines;
// The primary template is declared but not defined, so a pair of element types without a
// specialization fails to compile instead of picking a routine by accident.
template <>
struct tRoutines<float64, float64> {
    static uInt32 copyOut(const tVector<float64>& v, float64* a, uInt32 n, tStatus2& s) {
        return copyF64VectorToCallerArray(v, a, n, s);
    }
    static void copyIn(const float64* a, uInt32 n, tVector<float64>& v, tStatus2& s) {
        callerF64ArrayToVector(a, n, v, s);
    }
};
template <>
struct tRoutines<int32, int32> {
    static uInt32 copyOut(const tVector<int32>& v, int32* a, uInt32 n, tStatus2& s) {
        return copyI32VectorToCallerArray(v, a, n, s);
    }
    static void copyIn(const int32* a, uInt32 n, tVector<int32>& v, tStatus2& s) { callerI32ArrayToVector(a, n, v, s); }
};
template <>
struct tRoutines<uInt32, uInt32> {  // a uInt32 property through the 4-byte routine
    static uInt32 copyOut(const tVector<uInt32>& v, uInt32* a, uInt32 n, tStatus2& s) {
        // The same routine is called with uInt32 elements here, with int32 elements above, and
        // with an int32 vector and a uInt32 array further down, so its signature has to keep
        // accepting these pairs.
        return copyI32VectorToCallerArray(v, a, n, s);
    }
};
template <>
struct tRoutines<uInt8, uInt8> {
    static uInt32 copyOut(const tVector<uInt8>& v, uInt8* a, uInt32 n, tStatus2& s) {
        return copyU8VectorToCallerArray(v, a, n, s);
    }
};

template <class T>
class CopyOut : public ::testing::Test {};
using tElementTypes = ::testing::Types<float64, int32, uInt32, uInt8>;
// The typed test below is built once per listed type, and its table has 11 rows, which makes 44
// checked calls. A type added to the list needs its own tRoutines specialization. The typed suites
// are registered as CopyOut/0 to CopyOut/3, so the plain CopyOut tests further down form a
// separate suite.
TYPED_TEST_SUITE(CopyOut, tElementTypes);

// One row of the table. The result is the element count for a size query and 0 for a copy, whether
// it succeeds or fails, so success has to be read from the code and not from the result.
struct tCopyOutCase {
    size_t elements;  // in the vector: 1, 2, 3, ...
    bool nullArray;
    uInt32 size;
    int32 presetCode;
    uInt32 result;
    int32 code;
    size_t copied;  // leading array elements that receive the vector's values
};

}  // namespace

TYPED_TEST(CopyOut, SizeQueryCopyOrTooSmallWithoutPartialCopy) {
    using T = TypeParam;
    // The rows fix the order of the decisions. The size query comes first and answers 3 even with
    // -1 preset. Then an error already held stays: -1 remains -1 with a size of 2. Last comes the
    // size check, whose -200234 replaces a preset warning of 200026.
    const tCopyOutCase cases[] = {
        {3, true, 5, 0, 3, 0, 0},            // NULL array: the count, whatever the size
        {3, false, 0, 0, 3, 0, 0},           // size 0: the count
        {3, true, 0, -1, 3, -1, 0},          // the query does not look at the status
        {0, true, 0, 0, 0, 0, 0},            // an empty vector answers 0
        {0, false, 4, 0, 0, 0, 0},
        {3, false, 3, 0, 0, 0, 3},           // exactly the count
        {3, false, 5, 0, 0, 0, 3},           // the rest keeps what it held
        {3, false, 5, 200026, 0, 200026, 3},
        {3, false, 2, 0, 0, -200234, 0},     // too small: untouched
        {3, false, 2, 200026, 0, -200234, 0},
        {3, false, 2, -1, 0, -1, 0},
    };
    for (const tCopyOutCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        tVector<T> vector;
        for (size_t i = 0; i < c.elements; ++i) ASSERT_TRUE(vector.push_back(T(i + 1)));
        // The array has one element more than the largest size passed, 5, so a write past the
        // caller's size would show at index 5.
        T array[6];
        // The filler 99 fits in a uInt8 and differs from the vector's values 1 to 3, so an
        // untouched element can be told from a copied one in all four types.
        for (T& value : array) value = T(99);
        tStatus2 status;
        preset(status, c.presetCode);
        uInt32 result = tRoutines<T, T>::copyOut(vector, c.nullArray ? nullptr : array, c.size, status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(status.code, c.code);
        // The whole array is checked, not just the copied part. For three elements and a size of
        // 5, indexes 0 to 2 hold 1, 2, 3 and indexes 3 to 5 still hold 99.
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(array[i], i < c.copied ? T(i + 1) : T(99)) << "element " << i;
    }
}

TEST(CopyOut, TooSmallIsRecordedAtItsSource) {
    tVector<float64> vector;
    vector.push_back(1.5);
    vector.push_back(2.5);
    vector.push_back(3.5);
    // Two places for three elements make the copy fail, so that the recorded origin of the error
    // can be examined.
    float64 array[2] = {0, 0};
    tStatus2 status;
    EXPECT_EQ(copyF64VectorToCallerArray(vector, array, 2, status), 0u);
    EXPECT_EQ(status.code, -200234);
    EXPECT_EQ(sourceOf(status), "vqconvutils/nCConvert");
    EXPECT_EQ(lineOf(status), 35u);
}

TEST(CopyOut, SignedValuesReachAnUnsignedArrayUnchanged) {
    tVector<int32> vector;
    vector.push_back(-1);
    vector.push_back(10150);
    uInt32 array[2] = {0, 0};
    tStatus2 status;
    EXPECT_EQ(copyI32VectorToCallerArray(vector, array, 2, status), 0u);
    // The bits are kept and not the number: -1 as a 32-bit pattern is 0xFFFFFFFF. The copy neither
    // clamps nor refuses a negative value.
    EXPECT_EQ(array[0], 0xFFFFFFFFu);
    EXPECT_EQ(array[1], 10150u);
}

// ---- Caller arrays into vectors ----

TEST(CopyIn, ReplacesTheVectorsContentsInOrder) {
    const float64 values[] = {0.5, -2.0, 1e300};
    tVector<float64> vector;
    // The element put in beforehand separates replacing from appending: an appending routine would
    // leave four elements with 7.0 in front.
    vector.push_back(7.0);
    tStatus2 status;
    callerF64ArrayToVector(values, 3, vector, status);
    EXPECT_EQ(status.code, 0);
    ASSERT_EQ(vector.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(vector[i], values[i]);

    // The vector still holds three elements from the call above, so finding it empty shows that a
    // count of 0 clears it.
    callerF64ArrayToVector(values, 0, vector, status);  // a count of 0: empty, no error
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(vector.empty());

    const int32 slopes[] = {10280, 10171};
    tVector<int32> integers;
    callerI32ArrayToVector(slopes, 2, integers, status);
    ASSERT_EQ(integers.size(), 2u);
    EXPECT_EQ(integers[1], 10171);
}

TEST(CopyIn, NullArrayFailsWithPositionOneAndKeepsTheVector) {
    struct tCase {
        uInt32 count;
        int32 presetCode;
        int32 code;
    };
    // A NULL array is an error even for a count of 0, unlike a valid array with that count. The
    // new error replaces the warning 200026, but an error already held, -1, is kept.
    const tCase cases[] = {{0, 0, -200230}, {4, 0, -200230}, {4, 200026, -200230}, {4, -1, -1}};
    for (const tCase& c : cases) {
        tVector<int32> vector;
        vector.push_back(5);
        tStatus2 status;
        preset(status, c.presetCode);
        // The cast gives the null pointer an element type, which a bare nullptr does not carry.
        callerI32ArrayToVector(static_cast<const int32*>(nullptr), c.count, vector, status);
        EXPECT_EQ(status.code, c.code);
        // With -1 preset the status keeps the earlier error, so the routine's own source and line
        // are expected only in the other rows.
        if (c.presetCode >= 0) {
            EXPECT_EQ(sourceOf(status), "vqconvutils/nCConvert");
            EXPECT_EQ(lineOf(status), 56u);
        }
        ASSERT_EQ(vector.size(), 1u);
        EXPECT_EQ(vector[0], 5);
    }
}

TEST(CopyIn, StorageThatCannotBeAllocatedIsReported) {
    tAllocationFailureGuard guard;
    const float64 values[] = {1, 2, 3};
    tVector<float64> vector;
    tStatus2 status;
    // The argument 1 makes the first allocation from here on fail, and 0 switches the failure off
    // again before the results are examined.
    vqsimFailAllocation(1);
    callerF64ArrayToVector(values, 3, vector, status);
    vqsimFailAllocation(0);
    EXPECT_EQ(status.code, -50352);
    EXPECT_TRUE(vector.empty());
}

// ---- Name lists ----

namespace {

tWideStringVector names(std::initializer_list<const wchar_t*> list) {
    tWideStringVector out;
    for (const wchar_t* name : list) out.push_back(tCaseInsensitiveBasicString(name));
    return out;
}

}  // namespace

struct tJoinCase {
    std::vector<const wchar_t*> names;
    bool nullBuffer;
    uInt32 size;
    int32 presetCode;
    int32 result;
    bool sizeQuery;
    int32 code;
    const char* buffer;
};

// Three names of 8 characters and two separators of 2 make 28 characters, and the NUL makes 29.
// That is the answer to the query, and the reason why a size of 28 is refused with nothing
// written.
TEST(NameList, JoinsWithCommaAndSpace) {
    const char* untouched = "##################";
    // The separate sizeQuery flag is needed because a result of 0 is ambiguous: a list with one
    // empty name answers the query with 0 and sets the flag, while an empty list returns 0 and
    // leaves it false. The expected text with \xE2 is split in two literals because the following
    // "c" would otherwise be read as another hex digit.
    const std::vector<tJoinCase> cases = {
        {{L"Dev1/ai0", L"Dev1/ai1", L"Dev1/ai2"}, false, 31, 0, 0, false, 0, "Dev1/ai0, Dev1/ai1, Dev1/ai2"},
        {{L"Dev1/ai0", L"Dev1/ai1", L"Dev1/ai2"}, true, 0, 0, 29, true, 0, untouched},
        {{L"Dev1/ai0", L"Dev1/ai1", L"Dev1/ai2"}, false, 0, 0, 29, true, 0, untouched},
        {{L"Dev1/ai0", L"Dev1/ai1", L"Dev1/ai2"}, false, 28, 0, 0, false, -200228, untouched},
        {{L"a", L"", L"b"}, false, 31, 0, 0, false, 0, "a, , b"},  // an empty name keeps its separator
        {{L""}, false, 31, 0, 0, false, 0, ""},
        {{L""}, true, 0, 0, 0, true, 0, untouched},
        {{L"T\u00E2che1"}, false, 31, 0, 0, false, 0, "T\xE2" "che1"},
        {{}, false, 31, 0, 0, false, 0, ""},        // empty list: a NUL, no size query
        {{}, true, 0, 0, 0, false, 0, untouched},
        {{}, false, 0, 0, 0, false, 0, untouched},
        {{L"ai0"}, true, 0, 200026, 4, true, 200026, untouched},  // a warning still answers the query
        {{L"ai0"}, true, 0, -1, 0, false, -1, untouched},
    };
    for (const tJoinCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases.data()));
        tWideStringVector list;
        for (const wchar_t* name : c.names) list.push_back(tCaseInsensitiveBasicString(name));
        char buffer[32];
        // The sizes passed are at most 31, so the last of the 32 bytes stays 0 and the string
        // comparison below finds an end even if the routine wrote no NUL.
        memset(buffer, 0, sizeof buffer);
        strcpy(buffer, untouched);
        tStatus2 status;
        preset(status, c.presetCode);
        bool sizeQuery = false;
        int32 result = copyStringListToCallerString(list, c.nullBuffer ? nullptr : buffer, c.size, sizeQuery, status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(sizeQuery, c.sizeQuery);
        EXPECT_EQ(status.code, c.code);
        EXPECT_STREQ(buffer, c.buffer);
    }
}

TEST(NameList, AcceptsTheFrameworksList) {
    tWideStringList list;
    list.push_back(tCaseInsensitiveBasicString(L"Task A"));
    list.push_back(tCaseInsensitiveBasicString(L"Task B"));
    // The joined text has 6 + 2 + 6 = 14 characters and needs 15 bytes with its NUL, so 16 are
    // enough.
    char buffer[16];
    bool sizeQuery = false;
    tStatus2 status;
    EXPECT_EQ(copyStringListToCallerString(list, buffer, sizeof buffer, sizeQuery, status), 0);
    EXPECT_STREQ(buffer, "Task A, Task B");
}

TEST(NameList, AJoinThatCannotBeAllocatedIsReportedAndNothingWritten) {
    tAllocationFailureGuard guard;
    tWideStringVector list = names({L"Dev1/ai0", L"Dev1/ai1"});
    // The count is taken after the list is built, so the list's own storage is on both sides of
    // the final comparison and a difference comes from the failed joins.
    int64 live = vqsimLiveAllocations();
    for (int64 failing : {1, 2}) {  // the joined string's first storage, its growth to the whole text
        SCOPED_TRACE(failing);
        char buffer[32] = "untouched";
        bool sizeQuery = false;
        tStatus2 status;
        vqsimFailAllocation(failing);
        int32 result = copyStringListToCallerString(list, buffer, sizeof buffer, sizeQuery, status);
        vqsimFailAllocation(0);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(sizeQuery);
        EXPECT_EQ(status.code, -50352);
        EXPECT_STREQ(buffer, "untouched");
    }
    EXPECT_EQ(vqsimLiveAllocations(), live);
}
