// Status merging, the C status record, reportable values, status descriptions
// and the raise forms that carry them.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "cstatusrecord.h"
#include "status.h"
#include "vqsim.h"

using namespace nVQCBIND100;
using nVQOBJRT100::tClass;
using nVQSTATUS100::iReportableTranslator;
using nVQSTATUS100::iReportableTranslatorForEmptyContainers;
using nVQSTATUS100::iReportableTranslatorForI64;
using nVQSTATUS100::iVariantReportable;
using nVQSTATUS100::tIntrinsicTypeReportable;
using nVQSTATUS100::tPropertyIDReportable;
using nVQSTATUS100::tReportableKind;
using nVQSTATUS100::tStatus2Description;
using nVQSTATUS100::tWideString;

namespace {

// Stops allocation failure injection even when an assertion returns early.
struct tAllocationFailure {
    // Counts from here: the nth allocation after construction fails. The object's scope therefore
    // has to enclose just the operation under test.
    explicit tAllocationFailure(int64 nth) { vqsimFailAllocation(nth); }
    ~tAllocationFailure() { vqsimFailAllocation(0); }
};

// Casts unit by unit, which is exact for the ASCII texts used in these tests.
std::string narrow(const tWideString& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) out.push_back(static_cast<char>(s[i]));
    return out;
}

// The fatal assertion leaves only this helper, not the test that called it; a caller that goes on
// to use impl needs to bear that in mind.
void expectSource(const tStatus2& status, int32 code, const char* file, uInt32 line) {
    EXPECT_EQ(status.code, code);
    ASSERT_NE(status.impl, nullptr);
    EXPECT_STREQ(status.impl->getComponent(), "vqcbindu");
    EXPECT_STREQ(status.impl->getSourceFile(), file);
    EXPECT_EQ(status.impl->getLine(), line);
}

// ---------------------------------------------------------------------------
// The merge rule, through every way a code enters a status or a record.

struct tMergeCase {
    int32 current, incoming, expected;
};
// Zero gives way to any code, a warning (positive) only to an error (negative), and an error to
// nothing. Between two warnings or two errors the first one stays, as in 5 <- 7 and -5 <- -7.
const tMergeCase kMergeCases[] = {
    {0, 5, 5},     {0, -5, -5},  {0, 0, 0},    {5, -5, -5},  {5, 7, 5},
    {5, 0, 5},     {-5, 7, -5},  {-5, -7, -5}, {-5, 0, -5},
};

TEST(MergeRule, RaiseRaiseCodeAndRecordAllFollowTheTable) {
    for (const tMergeCase& c : kMergeCases) {
        SCOPED_TRACE(testing::Message() << c.current << " <- " << c.incoming);
        tStatus2 withSource;
        // Sets the code without an implementation, so one found after the raise must come from the
        // raise.
        withSource.setCode(c.current);
        raise(withSource, c.incoming, "ctask", 42);
        EXPECT_EQ(withSource.code, c.expected);
        // No row has an accepted code equal to the current one, so a changed code is the same as
        // an accepted one.
        bool taken = c.expected != c.current;
        EXPECT_EQ(withSource.impl != nullptr, taken);
        if (taken) expectSource(withSource, c.incoming, "ctask", 42);

        tStatus2 codeOnly;
        codeOnly.setCode(c.current);
        raiseCode(codeOnly, c.incoming);
        EXPECT_EQ(codeOnly.code, c.expected);
        // This form carries no source, so no implementation is made even when the code is taken.
        EXPECT_EQ(codeOnly.impl, nullptr);

        tCStatusRecord record;
        prepareCStatusRecord(record);
        record.code = c.current;
        // The return value tells whether the record took the code, which lets callers see that an
        // earlier one was kept.
        EXPECT_EQ(setCStatusRecord(record, c.incoming, "vqcbindu", "main", 1), c.incoming != 0 && taken);
        EXPECT_EQ(record.code, c.expected);
    }
}

TEST(MergeRule, ClearAndAssignShareAndReleaseTheImplementation) {
    // Counted outside the inner block, so that both statuses are destroyed before the final
    // comparison.
    int64 before = vqsimLiveAllocations();
    {
        tStatus2 first;
        raise(first, -200228, "cutility", 10);
        tStatus2 second;
        second._assign(first);
        // The same pointer, not a copy: assigning shares the implementation.
        EXPECT_EQ(second.impl, first.impl);
        // Gives up only the first status's share; the source must still be readable through the
        // second.
        first.clear();
        EXPECT_EQ(first.code, 0);
        EXPECT_EQ(first.impl, nullptr);
        expectSource(second, -200228, "cutility", 10);
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

// ---------------------------------------------------------------------------
// The C status record.

class CStatusRecord : public testing::Test {
protected:
    void SetUp() override {
        // Filled with 0x5A first, so that a member which preparing leaves alone can be told from
        // one it clears.
        memset(&record, 0x5A, sizeof record);
        prepareCStatusRecord(record);
    }
    tCStatusRecord record;
};

TEST_F(CStatusRecord, PreparedRecordIsEmpty) {
    // The size is what later tells setCStatusRecord whether it may write more than the code.
    EXPECT_EQ(record.size, 208u);
    EXPECT_EQ(record.code, 0);
    EXPECT_EQ(record.component[0], 0);
    EXPECT_EQ(record.sourceFile[0], 0);
    EXPECT_EQ(record.line, 0u);
    for (unsigned char b : record.extra) EXPECT_EQ(b, 0);
}

TEST_F(CStatusRecord, LongPathKeepsBothEndsAndLongComponentIsCut) {
    std::string path;
    // The running alphabet makes the head (characters 0 to 48) and the tail (101 to 149) differ,
    // so a cut at the wrong place cannot go unnoticed.
    for (int i = 0; i < 150; ++i) path.push_back(static_cast<char>('A' + i % 26));
    // Preparing has zeroed these bytes, so they are dirtied again to show that storing a code
    // clears them too.
    memset(record.extra, 0x77, sizeof record.extra);
    ASSERT_TRUE(setCStatusRecord(record, -50352, "componentXYZ", path.c_str(), 319));
    EXPECT_STREQ(record.component, "component");
    // 49 characters, two dots and 49 characters make exactly the 100 that fit; the middle 52 of
    // the 150 are lost.
    EXPECT_EQ(std::string(record.sourceFile), path.substr(0, 49) + ".." + path.substr(150 - 49));
    EXPECT_EQ(strlen(record.sourceFile), 100u);
    EXPECT_EQ(record.line, 319u);
    for (unsigned char b : record.extra) EXPECT_EQ(b, 0);
    // Neither preparing nor storing writes to this member; it still has the fill from SetUp.
    for (unsigned char b : record.further) EXPECT_EQ(b, 0x5A);
}

TEST_F(CStatusRecord, PathOfExactly100CharactersIsKeptWhole) {
    std::string path(100, 'p');
    ASSERT_TRUE(setCStatusRecord(record, 17, "vqcbindu", path.c_str(), 5));
    EXPECT_EQ(std::string(record.sourceFile), path);
}

TEST_F(CStatusRecord, SmallRecordReceivesTheCodeOnly) {
    // One byte below the full 208, the largest size still treated as small.
    record.size = 207;
    // Has to follow SetUp, where preparing emptied the component; the surviving 0x5A then proves
    // that it was not written.
    memset(record.component, 0x5A, sizeof record.component);
    ASSERT_TRUE(setCStatusRecord(record, -200228, "vqcbindu", "cutility", 77));
    EXPECT_EQ(record.code, -200228);
    EXPECT_EQ(record.component[0], 0x5A);
    EXPECT_EQ(record.line, 0u);
}

TEST_F(CStatusRecord, BridgeSeedsFromTheStatusAndRaisesWhatTheRoutineLeft) {
    tStatus2 status;
    raise(status, 200026, "cutility", 12);
    // The routine sees the warning and its source already in the record. Its own error replaces
    // the warning by the merge rule, and the status ends with the component and line the routine
    // stored.
    withCStatusRecord(status, [](tCStatusRecord& r) {
        EXPECT_EQ(r.code, 200026);
        EXPECT_STREQ(r.component, "vqcbindu");
        EXPECT_STREQ(r.sourceFile, "cutility");
        EXPECT_EQ(r.line, 12u);
        setCStatusRecord(r, -50175, "nCConvert", "nCConvert", 88);
    });
    EXPECT_EQ(status.code, -50175);
    ASSERT_NE(status.impl, nullptr);
    EXPECT_STREQ(status.impl->getComponent(), "nCConvert");
    EXPECT_EQ(status.impl->getLine(), 88u);

    tStatus2 plain;
    withCStatusRecord(plain, [](tCStatusRecord& r) {
        r.size = 100;
        setCStatusRecord(r, -50352, "x", "y", 3);
    });
    EXPECT_EQ(plain.code, -50352);
    ASSERT_NE(plain.impl, nullptr);
    EXPECT_STREQ(plain.impl->getSourceFile(), "");
    EXPECT_EQ(plain.impl->getLine(), 0u);
}

// ---------------------------------------------------------------------------
// Reportables.

// Records what it is asked and writes recognisable texts.
class tRecordingTranslator : public iReportableTranslator,
                             public iReportableTranslatorForEmptyContainers,
                             public iReportableTranslatorForI64 {
public:
    // The texts and switches are changed by the tests between calls, to lengthen a text or to take
    // an extension away.
    const wchar_t* opening = L"<";
    const wchar_t* emptyText = L"(none)";
    bool hasEmptyExtension = true;
    bool hasI64Extension = true;
    // Together with begunKind shows that a translation announces itself once and with which kind,
    // however many elements follow.
    int begins = 0;
    tReportableKind begunKind = nVQSTATUS100::kReportableAny;

    const wchar_t* getOpeningText(tReportableKind) override { return opening; }
    void begin(tReportableKind kind, tStatus2&) override {
        ++begins;
        begunKind = kind;
    }
    const wchar_t* getSeparator() override { return L"|"; }
    // Each method puts its own letter before the value, so the result shows which one was called:
    // i5 came through int32Text, I5 through int64Text.
    void int32Text(int32 v, tWideString& text) override { put(text, L"i%d", v); }
    void uInt32Text(uInt32 v, tWideString& text) override { put(text, L"u%u", v); }
    void uInt64Text(uInt64 v, tWideString& text) override { put(text, L"U%llu", v); }
    void int64Text(int64 v, tWideString& text) override { put(text, L"I%lld", v); }
    void stringText(const tWideString& v, tWideString& text) override {
        text.append(L"'");
        text.append(v);
        text.append(L"'");
    }
    void propertyIDText(uInt32 id, tWideString& text) override { put(text, L"p%X", id); }
    // A null return means that the translator lacks this optional extension, and the reportable
    // must manage without it.
    iReportableTranslatorForEmptyContainers* getEmptyContainerExtension() override {
        return hasEmptyExtension ? this : nullptr;
    }
    const wchar_t* getEmptyContainerText() override { return emptyText; }
    iReportableTranslatorForI64* getI64Extension() override { return hasI64Extension ? this : nullptr; }

private:
    template <class V>
    static void put(tWideString& text, const wchar_t* format, V v) {
        // The longest result is a letter with a 20-character number, well within 40 units
        // including the terminator.
        wchar_t buffer[40];
        swprintf(buffer, 40, format, v);
        text.append(buffer);
    }
};

template <class R>
std::string translated(const R& reportable, tRecordingTranslator& translator, tStatus2& status) {
    // A new text per call, so results do not run together when a test translates several
    // reportables.
    tWideString text;
    reportable.translate(translator, text, status);
    return narrow(text);
}

template <class T>
nVQSTRING100::tVector<T> vectorOf(std::initializer_list<T> values) {
    nVQSTRING100::tVector<T> v;
    for (const T& x : values) v.push_back(x);
    return v;
}

TEST(Reportable, TranslateEveryType) {
    tStatus2 status;
    tRecordingTranslator t;
    // The opening text comes once, then the elements with the separator between them and none
    // after the last.
    EXPECT_EQ(translated(tIntrinsicTypeReportable<int32>(vectorOf<int32>({-1, 2, 3}), status), t, status),
              "<i-1|i2|i3");
    EXPECT_EQ(t.begins, 1);
    EXPECT_EQ(t.begunKind, nVQSTATUS100::kReportableInt32);
    // Above the int32 maximum of 2147483647, so a conversion through int32 would print a negative
    // number. The next value likewise exceeds the int64 maximum.
    EXPECT_EQ(translated(tIntrinsicTypeReportable<uInt32>(4000000000u, status), t, status), "<u4000000000");
    EXPECT_EQ(translated(tIntrinsicTypeReportable<uInt64>(18000000000000000000ull, status), t, status),
              "<U18000000000000000000");
    EXPECT_EQ(translated(tIntrinsicTypeReportable<int64>(-5000000000ll, status), t, status), "<I-5000000000");
    EXPECT_EQ(translated(tIntrinsicTypeReportable<tWideString>(tWideString(L"Dev1/ai0"), status), t, status),
              "<'Dev1/ai0'");
    // Holds a number as well, but is translated by propertyIDText, hence the p and the hexadecimal
    // digits.
    EXPECT_EQ(translated(tPropertyIDReportable(0x186C, status), t, status), "<p186C");
    EXPECT_EQ(t.begunKind, nVQSTATUS100::kReportablePropertyID);
    EXPECT_EQ(status.code, 0);
}

TEST(Reportable, Int64WithoutExtensionUsesTheLow32BitsAsInt32) {
    tStatus2 status;
    tRecordingTranslator t;
    t.hasI64Extension = false;
    // 0x100000005 loses its upper half and becomes 5; the two negative values fit in 32 bits and
    // come out unchanged.
    EXPECT_EQ(translated(tIntrinsicTypeReportable<int64>(vectorOf<int64>({0x100000005ll, -1, -2147483648ll}), status),
                         t, status),
              "<i5|i-1|i-2147483648");
}

TEST(Reportable, EmptyVectorAsksForTheEmptyContainerExtension) {
    tStatus2 status;
    tRecordingTranslator t;
    nVQSTRING100::tVector<int32> none;
    tIntrinsicTypeReportable<int32> empty(none, status);
    EXPECT_EQ(translated(empty, t, status), "<(none)");
    t.hasEmptyExtension = false;
    // The opening text is still written; without the extension nothing follows it.
    EXPECT_EQ(translated(empty, t, status), "<");
}

TEST(Reportable, NothingHappensWhenTheStatusHoldsAnError) {
    tStatus2 status;
    // Set before construction: the constructor then stores no value, and translate writes not even
    // the opening text.
    status.setCode(-1);
    tIntrinsicTypeReportable<int32> r(7, status);
    EXPECT_TRUE(r.getValues().empty());
    tRecordingTranslator t;
    EXPECT_EQ(translated(r, t, status), "");
    EXPECT_EQ(t.begins, 0);
    EXPECT_EQ(status.code, -1);
}

// An allocation failure in construction or translate is -50352 with the
// reportable's source line. Each case arms the failure (the nth allocation
// from then on) right before the operation that fails.
struct tFailureCase {
    const char* name;
    // Must equal the line recorded by the raise in the reportable's source, so moving that code
    // means changing this number.
    uInt32 line;
    void (*run)(tStatus2& status);
};

template <class T>
void translateFailing(int64 failAt, const nVQSTRING100::tVector<T>& values, const wchar_t* opening,
                      const wchar_t* emptyText, tStatus2& s) {
    // Built before the failure is armed, so the allocations of the constructor are not counted.
    tIntrinsicTypeReportable<T> r(values, s);
    tRecordingTranslator t;
    t.opening = opening;
    t.emptyText = emptyText;
    tWideString text;  // its own room, filled by the opening text of some cases
    vqsimFailAllocation(failAt);
    r.translate(t, text, s);
}

const wchar_t kLong[] = L"a text longer than a string's own room";
static_assert(sizeof kLong / sizeof kLong[0] > tWideString::kInlineUnits, "longer than the room");
// Opening texts that fill the text's own room: alone, so that the element
// grows it, or with the element "i123456", so that the separator grows it.
const std::wstring kFillsTheRoom(tWideString::kInlineUnits - 1, L'<');
// The 7 is the length of the first element, "i123456" or "I123456". A separator case with a first
// value of another length would need another number here, or a different append would fail.
const std::wstring kFillsTheRoomWithAnElement(tWideString::kInlineUnits - 1 - 7, L'<');

// The lambdas capture nothing, as run is a plain function pointer; each brings its reportable to
// the point just before the failing allocation.
const tFailureCase kFailureCases[] = {
    {"one value", 71,
     [](tStatus2& s) {
         vqsimFailAllocation(1);
         tIntrinsicTypeReportable<int32> r(5, s);
     }},
    {"vector copy", 85,
     [](tStatus2& s) {
         // Filled before arming, so that allocation 1 is the one made by the reportable's copy.
         nVQSTRING100::tVector<int32> v = vectorOf<int32>({1});
         vqsimFailAllocation(1);
         tIntrinsicTypeReportable<int32> r(v, s);
     }},
    {"wide string copy", 319,
     [](tStatus2& s) {
         // Its own allocation happens before the arming and does not count towards the 2.
         tWideString text(kLong);
         vqsimFailAllocation(2);  // the vector, then the string
         tIntrinsicTypeReportable<tWideString> r(text, s);
     }},
    // translate: short texts stay in the string's own room, so each case's
    // opening text fills it up to the append that fails (allocation 1)
    {"opening text", 129, [](tStatus2& s) { translateFailing(1, vectorOf<int32>({5}), kLong, L"", s); }},
    {"element text", 136,
     [](tStatus2& s) { translateFailing(1, vectorOf<int32>({5}), kFillsTheRoom.c_str(), L"", s); }},
    {"separator", 141,
     [](tStatus2& s) {
         translateFailing(1, vectorOf<int32>({123456, 1}), kFillsTheRoomWithAnElement.c_str(), L"", s);
     }},
    {"empty-container text", 158, [](tStatus2& s) { translateFailing(1, vectorOf<int32>({}), L"", kLong, s); }},
    {"int64 opening text", 174, [](tStatus2& s) { translateFailing(1, vectorOf<int64>({5}), kLong, L"", s); }},
    {"int64 element text", 195,
     [](tStatus2& s) { translateFailing(1, vectorOf<int64>({5}), kFillsTheRoom.c_str(), L"", s); }},
    {"int64 separator", 200,
     [](tStatus2& s) {
         translateFailing(1, vectorOf<int64>({123456, 1}), kFillsTheRoomWithAnElement.c_str(), L"", s);
     }},
    {"int64 empty-container text", 215,
     [](tStatus2& s) { translateFailing(1, vectorOf<int64>({}), L"", kLong, s); }},
};

TEST(Reportable, AllocationFailuresRaiseOutOfMemoryWithTheirLine) {
    for (const tFailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        int64 before = vqsimLiveAllocations();
        {
            tStatus2 status;
            {
                // Arms nothing with 0. It is here for its destructor, which ends the failure the
                // case armed before expectSource runs.
                tAllocationFailure disarm(0);
                c.run(status);
            }
            expectSource(status, -50352, "tIntrinsicTypeReportable", c.line);
        }
        // The status and its implementation are gone by now, so any difference is memory that the
        // failed operation did not release.
        EXPECT_EQ(vqsimLiveAllocations(), before);
    }
}

TEST(Reportable, IsEqualComparesTypeAndValues) {
    tStatus2 status;
    tIntrinsicTypeReportable<int32> a(vectorOf<int32>({1, 2}), status);
    tIntrinsicTypeReportable<int32> same(vectorOf<int32>({1, 2}), status);
    tIntrinsicTypeReportable<int32> other(vectorOf<int32>({1, 3}), status);
    // Holds the single value 1, the start of {1, 2}, so that a comparison stopping at the shorter
    // length would be caught.
    tIntrinsicTypeReportable<int32> shorter(1, status);
    EXPECT_TRUE(a.isEqual(same, status));
    EXPECT_FALSE(a.isEqual(other, status));
    EXPECT_FALSE(a.isEqual(shorter, status));
    tIntrinsicTypeReportable<tWideString> upper(tWideString(L"Dev1"), status);
    tIntrinsicTypeReportable<tWideString> lower(tWideString(L"dev1"), status);
    tIntrinsicTypeReportable<tWideString> upperToo(tWideString(L"Dev1"), status);
    // Strings are compared with regard to case.
    EXPECT_FALSE(upper.isEqual(lower, status));
    EXPECT_TRUE(upper.isEqual(upperToo, status));
    EXPECT_EQ(status.code, 0);
}

TEST(Reportable, IsEqualAcrossTypesIsFalseAndSetsWrongType) {
    struct {
        // -89000 enters by the merge rule: it replaces no code and the warning 200026, but not the
        // earlier error -1.
        int32 before, after;
    } cases[] = {{0, -89000}, {200026, -89000}, {-1, -1}};
    for (auto c : cases) {
        // Building uses a status of its own, because with the error -1 the constructors would
        // store no values.
        tStatus2 build;
        tIntrinsicTypeReportable<int32> signedFive(5, build);
        tIntrinsicTypeReportable<uInt32> unsignedFive(5u, build);
        tStatus2 status;
        status.setCode(c.before);
        EXPECT_FALSE(signedFive.isEqual(unsignedFive, status));
        EXPECT_EQ(status.code, c.after);
        // The wrong type is noted as a bare code, without a source.
        EXPECT_EQ(status.impl, nullptr);
    }
}

TEST(Reportable, CloneMakesAnEqualInstanceOfTheSameClass) {
    int64 before = vqsimLiveAllocations();
    {
        tStatus2 status;
        tIntrinsicTypeReportable<tWideString> original(tWideString(L"a text longer than seven"), status);
        nVQOBJRT100::iCloneable* cloned = original.clone(status);
        ASSERT_NE(cloned, nullptr);
        // clone returns the general interface, so the reportable one has to be obtained through
        // the class cast.
        const iVariantReportable* copy = nVQOBJRT100::classCast<iVariantReportable>(cloned);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(static_cast<const void*>(copy), static_cast<const void*>(&original));
        EXPECT_EQ(copy->getClass(), original.getClass());
        EXPECT_TRUE(original.isEqual(*copy, status));
        // The clone belongs to the caller; the count at the end would show it if it were not
        // deleted.
        delete cloned;
        EXPECT_EQ(status.code, 0);
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

TEST(Reportable, CloneFailureIsOutOfMemoryWithoutLeak) {
    // With 2 the instance already exists when copying its values fails, so clone has to delete it
    // again before returning null.
    for (int64 failAt : {1, 2}) {  // the instance, then its values
        SCOPED_TRACE(failAt);
        int64 before = vqsimLiveAllocations();
        {
            tStatus2 status;
            tIntrinsicTypeReportable<int32> original(vectorOf<int32>({1, 2, 3}), status);
            nVQOBJRT100::iCloneable* cloned;
            {
                // Its block ends before the expectations, so that they and the destructors run
                // with allocation working again.
                tAllocationFailure failure(failAt);
                cloned = original.clone(status);
            }
            EXPECT_EQ(cloned, nullptr);
            EXPECT_EQ(status.code, -50352);
        }
        EXPECT_EQ(vqsimLiveAllocations(), before);
    }
}

// ---------------------------------------------------------------------------
// Classes by name.

TEST(ClassByName, ReportableClassesAreRegisteredAndMakeEmptyInstances) {
    int32 code = 0;
    // The lookup takes the full name with namespace and template argument, and yields the very
    // object that classObject returns.
    const tClass* cls = tClass::forName("nVQSTATUS100::tIntrinsicTypeReportable<int32>", code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(cls, tIntrinsicTypeReportable<int32>::classObject());
    EXPECT_NE(tIntrinsicTypeReportable<int32>::classObject(), tIntrinsicTypeReportable<uInt32>::classObject());

    int64 before = vqsimLiveAllocations();
    tStatus2 status;
    // An instance made through its class starts without values, and the caller deletes it.
    tIntrinsicTypeReportable<uInt64>* made = newReportableByClass<uInt64>(status);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->getValues().empty());
    delete made;
    EXPECT_EQ(vqsimLiveAllocations(), before);

    EXPECT_EQ(tClass::forName("no such class", code), nullptr);
    // The same variable held 0 after the first lookup, so the failed one must have set it.
    EXPECT_EQ(code, nVQOBJRT100::kErrorClassNotFound);
}

TEST(ClassByName, AnInstanceOfTheWrongTypeIsDeletedAgain) {
    int64 before = vqsimLiveAllocations();
    int32 code = 0;
    // An int64 instance is made before the type can be checked. As it cannot be returned as int32,
    // it must be destroyed, which the live count confirms.
    EXPECT_EQ(nVQOBJRT100::newInstanceAs<tIntrinsicTypeReportable<int32>>(
                  tIntrinsicTypeReportable<int64>::classObject(), code),
              nullptr);
    EXPECT_EQ(code, nVQOBJRT100::kErrorWrongClass);
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

struct tSample : nVQOBJRT100::tObject {};

TEST(ClassByName, RegistrationLastsAsLongAsTheClassImplementation) {
    int32 code = 0;
    {
        // Constructing the object registers the name, and its destruction at the end of the block
        // takes the name out again.
        nVQOBJRT100::tClassImplementation sample("unit_status::tSample", nVQOBJRT100::createInstanceOf<tSample>,
                                                 nVQOBJRT100::destroyInstanceOf<tSample>);
        EXPECT_EQ(tClass::forName("unit_status::tSample", code), &sample);
        // The name is taken, so this one stays unregistered and the first keeps the name. Its null
        // functions do not matter, as no instance is made through it.
        nVQOBJRT100::tClassImplementation duplicate("unit_status::tSample", nullptr, nullptr);
        EXPECT_FALSE(duplicate.isRegistered());
        EXPECT_EQ(tClass::forName("unit_status::tSample", code), &sample);
        nVQOBJRT100::tObject* object = sample.newInstance(code);
        ASSERT_NE(object, nullptr);
        // Returned to the class that made it, which uses the destroy function given at
        // registration.
        sample.deleteInstance(object, code);
        EXPECT_EQ(code, 0);
    }
    // Two objects with this name have been destroyed by now, and the lookup no longer finds
    // either.
    EXPECT_EQ(tClass::forName("unit_status::tSample", code), nullptr);
}

// ---------------------------------------------------------------------------
// Descriptions and the raise forms.

// Compares a report item with an expected reportable (a NULL item fails).
template <class R>
bool itemIs(const tStatus2Description& d, uInt32 key, const R& expected) {
    // A separate status, so that a type mismatch is seen here and does not disturb the status of
    // the test. A wrong type makes isEqual false and sets a code.
    tStatus2 s;
    const iVariantReportable* item = d.findReportItem(key);
    return item && expected.isEqual(*item, s) && s.code == 0;
}

TEST(Description, ReportItemsSurviveTheRaiseInTheImplementation) {
    int64 before = vqsimLiveAllocations();
    {
        tStatus2 status;
        {
            // Lives only in this block: the items checked after it must come from what the status
            // keeps, not from this object.
            nVQGENSTAT_1_0::tGenericStatusDescription description;
            addLongReportItem(description, kKeyNeededSize, 10);
            addULongReportItem(description, kKeyGivenSize, 5u);
            EXPECT_EQ(description.getStatus().code, 0);
            ASSERT_EQ(description.getReportItemCount(), 2u);
            EXPECT_EQ(description.getReportItemKey(0), 99u);
            EXPECT_EQ(description.getReportItemKey(1), 12u);
            raise(status, -200228, "cutility", 201, &description);
        }
        expectSource(status, -200228, "cutility", 201);
        const tStatus2Description* kept =
            nVQOBJRT100::classCast<tStatus2Description>(status.impl->getDescription());
        ASSERT_NE(kept, nullptr);
        tStatus2 s;
        EXPECT_TRUE(itemIs(*kept, 99, tIntrinsicTypeReportable<int32>(10, s)));
        EXPECT_TRUE(itemIs(*kept, 12, tIntrinsicTypeReportable<uInt32>(5u, s)));
        char text[64];
        kept->toString(text, sizeof text);
        EXPECT_STREQ(text, "99=10; 12=5");
        // A size of 5 leaves four characters and the terminator, so "99=10" is cut to "99=1".
        kept->toString(text, 5);
        EXPECT_STREQ(text, "99=1");
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

TEST(Description, AFailedItemStaysInTheOwnStatusAndTheRaiseGoesOn) {
    tStatus2 status;
    {
        nVQGENSTAT_1_0::tGenericStatusDescription description;
        {
            // Ends before the second item is added; that item is refused because of the stored
            // error and not because memory is still failing.
            tAllocationFailure failure(1);
            addLongReportItem(description, kKeyInvalidValue, 3);
        }
        EXPECT_EQ(description.getStatus().code, -50352);
        addLongReportItem(description, kKeyValidValues, 4);  // the own status holds an error: ignored
        EXPECT_EQ(description.getReportItemCount(), 0u);
        // The raise takes its own code, -200077, and not the -50352 that the description holds.
        raise(status, -200077, "cpowerupstates", 30, &description);
    }
    expectSource(status, -200077, "cpowerupstates", 30);
}

TEST(Description, ExternalizedFormReadsBack) {
    tStatus2 status;
    tStatus2Description original;
    // Three kinds of value, a vector of numbers, a string and a property id, so that reading back
    // has to restore the class of each item as well as its contents.
    original.addReportItem(19, tIntrinsicTypeReportable<int32>(vectorOf<int32>({10, 20}), status), status);
    original.addReportItem(130, tIntrinsicTypeReportable<tWideString>(tWideString(L"OrvelOld"), status), status);
    original.addReportItem(43, tPropertyIDReportable(0x186C, status), status);
    nVQOBJRT100::tExternalBytes bytes;
    original.writeExternal(bytes, status);
    ASSERT_EQ(status.code, 0);

    tStatus2Description copy;
    const uInt8* cursor = bytes.data();
    copy.readExternal(cursor, bytes.data() + bytes.size(), status);
    ASSERT_EQ(status.code, 0);
    // The reader moves the cursor, and it must stop exactly at the end for further data to be read
    // after the description.
    EXPECT_EQ(cursor, bytes.data() + bytes.size());
    ASSERT_EQ(copy.getReportItemCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy.getReportItemKey(i), original.getReportItemKey(i));
        EXPECT_TRUE(original.getReportItemValue(i)->isEqual(*copy.getReportItemValue(i), status));
    }

    tStatus2Description cut;
    cursor = bytes.data();
    // One byte short. The status was 0 until here, so the code found afterwards is the reader's
    // own.
    cut.readExternal(cursor, bytes.data() + bytes.size() - 1, status);
    EXPECT_EQ(status.code, nVQSTATUS100::kErrorBadExternalForm);
}

TEST(RaiseWithPropertyId, RaisesWithItem43) {
    tStatus2 status;
    // A warning, which the error raised next must replace.
    status.setCode(200026);
    raiseWithPropertyId(0x186C, -200452, kComponentName, "genericAttributes", 512, status);
    expectSource(status, -200452, "genericAttributes", 512);
    const tStatus2Description* kept = nVQOBJRT100::classCast<tStatus2Description>(status.impl->getDescription());
    ASSERT_NE(kept, nullptr);
    tStatus2 s;
    EXPECT_TRUE(itemIs(*kept, 43, tPropertyIDReportable(0x186C, s)));

    tStatus2 failed;
    // An error already present stays, and no implementation or description is attached to it.
    failed.setCode(-1);
    raiseWithPropertyId(0x186C, -200452, kComponentName, "genericAttributes", 512, failed);
    EXPECT_EQ(failed.code, -1);
    EXPECT_EQ(failed.impl, nullptr);
}

TEST(RaiseWithPropertyId, AFailedDescriptionIsRaisedInsteadOfTheCode) {
    int64 before = vqsimLiveAllocations();
    {
        tStatus2 status;
        {
            tAllocationFailure failure(1);
            raiseWithPropertyId(0x186C, -200452, kComponentName, "genericAttributes", 512, status);
        }
        expectSource(status, -50352, "tIntrinsicTypeReportable", 71);
    }
    EXPECT_EQ(vqsimLiveAllocations(), before);
}

// A description of neither known kind.
class tOtherDescription : public nVQSTATUS100::iStatus2Description {
public:
    void toString(char* buffer, size_t size) const override {
        // A size of 0 leaves no room even for the terminator.
        if (size) buffer[0] = 0;
    }
    nVQOBJRT100::iCloneable* clone(tStatus2&) const override { return nullptr; }
    void writeExternal(nVQOBJRT100::tExternalBytes&, tStatus2&) const override {}
    void readExternal(const uInt8*&, const uInt8*, tStatus2&) override {}
};

TEST(RaiseWithUsageText, AddsTheTextOnlyWhenNoUsageTextIsThere) {
    struct {
        const char* name;
        // Keys 0 and 1 both count as usage text and keep the new one out; key 43 does not.
        int32 present;  // key already present, or -1
        bool added;
    } cases[] = {{"none", -1, true}, {"usage type 0", 0, false}, {"usage type 1", 1, false}, {"key 43", 43, true}};
    const tWideString context(L"while setting the sample rate");
    tStatus2 s;
    const tIntrinsicTypeReportable<tWideString> expected(context, s);
    const tIntrinsicTypeReportable<tWideString> earlier(tWideString(L"earlier"), s);
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2Description plain;
        nVQSTSDESC100::tGenericStatusDescription framework;
        if (c.present >= 0) {
            plain.addReportItem(c.present, earlier, s);
            framework.set(c.present, tWideString(L"earlier"), s);
        }
        raiseWithUsageText(&plain, context);
        raiseWithUsageText(&framework, context);
        // The cast gives both pointers one type, which the braced list needs, so that both kinds
        // of description pass the same checks.
        for (const tStatus2Description* d : {static_cast<const tStatus2Description*>(&plain),
                                             static_cast<const tStatus2Description*>(&framework)}) {
            // Compares the text too: with key 0 present the item exists but still says "earlier",
            // so the result is false as expected.
            EXPECT_EQ(itemIs(*d, 0, expected), c.added);
            // With key 43 present this gives 1 + 1 = 2, with key 0 or 1 it gives 1 + 0 = 1.
            EXPECT_EQ(d->getReportItemCount(), size_t(c.present >= 0) + size_t(c.added));
        }
    }
    tOtherDescription other;
    // Neither this description nor NULL can take an item; the calls just have to return.
    raiseWithUsageText(&other, context);
    raiseWithUsageText(nullptr, context);
    EXPECT_EQ(s.code, 0);
}

TEST(RaiseWithUsageText, FrameworkDescriptionListsUsageTypesAndClasses) {
    tStatus2 s;
    nVQSTSDESC100::tGenericStatusDescription framework;
    framework.addReportItem(43, tPropertyIDReportable(0x1234, s), s);
    raiseWithUsageText(&framework, tWideString(L"context"));
    nVQSTSDESC100::tUsageAndDataTypeVector entries;
    framework.getUsageAndDataTypeVector(entries, s);
    // The entries come in the order of adding: the property id first, then the usage text under
    // key 0.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].usageType, 43u);
    EXPECT_EQ(entries[0].dataType, tPropertyIDReportable::classObject());
    EXPECT_EQ(entries[1].usageType, 0u);
    EXPECT_EQ(entries[1].dataType, tIntrinsicTypeReportable<tWideString>::classObject());

    // a raise keeps a framework description as one
    tStatus2 status;
    raise(status, -200557, "tAttribute", 90, &framework);
    ASSERT_NE(status.impl, nullptr);
    // The cast succeeds only if the description held by the status is still of the framework's
    // class and was not reduced to a plain one.
    EXPECT_NE(nVQOBJRT100::classCast<nVQSTSDESC100::tGenericStatusDescription>(status.impl->getDescription()),
              nullptr);
}

}  // namespace
