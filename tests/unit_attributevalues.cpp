// Attribute values: the plain set, the set with commit and restore, the reset
// and the observable set and reset, once across every value type.
#include <gtest/gtest.h>

#include <math.h>

#include "attributeValues.h"
#include "statusprobe.h"

using namespace nVQCBIND100;
using namespace nVQTEST;
using nVQATTR200::iAttributeOwner;
using nVQATTR200::iCoercer;
using nVQATTR200::iCommittalStrategy;
using nVQATTR200::iObserver;

namespace {

constexpr uInt32 kID = 0x1234;
// The code is negative and therefore an error. The commit, coercer and observer doubles below
// raise it when a test wants them to refuse.
constexpr int32 kRefused = -200077;

// Distinct sample values of each type: n = 0, 1, 2 (2 is the default).
template <class T>
T sample(int n) {
    // The choice is made at compile time because the branches do not compile for each other's
    // types: a number has no push_back. The numbers are 1, 2 and 3, so no sample is zero.
    if constexpr (std::is_arithmetic<T>::value) {
        return T(n + 1);
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        // Shifting by 62 gives 0, 2^62 and 2^63, which all fit in 64 bits. The second field is the
        // same in the three samples, so a comparison that looked at that field alone would take
        // them for equal.
        return tMKTimeAbsolute{uInt64(n) << 62, 3000000000LL};
    } else if constexpr (std::is_same<T, tCaseInsensitiveBasicString>::value) {
        // The first is longer than a string's own room, so that its copy allocates.
        static const wchar_t* const words[] = {L"alpha channel of the first device", L"beta", L"default"};
        return tCaseInsensitiveBasicString(words[n]);
    } else if constexpr (std::is_same<T, tWideStringVector>::value) {
        // The samples are "a", then "a", "b", then "a", "b", "b". Each is the beginning of the
        // next, so they are told apart by their length.
        T v;
        for (int i = 0; i <= n; ++i) v.push_back(tCaseInsensitiveBasicString(i ? L"b" : L"a"));
        return v;
    } else {
        T v;
        // The element type is taken from indexing the vector, without its reference, so one branch
        // serves the float64 and the int32 vectors. Sample 1 is {1, 2}, which differs from sample
        // 0, {1}, in length alone.
        for (int i = 0; i <= n; ++i) v.push_back(typename std::remove_reference<decltype(v[0])>::type(i + 1));
        return v;
    }
}

struct tOwner : iAttributeOwner {
    uInt32 locked = 0;
    uInt32 isLocked(tStatus2&) const override { return locked; }
};

// Stands in for the commit step. A test sets what it raises and returns: an error makes it return
// 0, while a warning or no code passes the result through. The call count shows whether the commit
// ran at all.
struct tCommit : iCommittalStrategy {
    int32 code = 0;
    uInt32 result = 1;
    int calls = 0;
    uInt32 commit(tAttributeBase&, tStatus2& status) override {
        ++calls;
        if (code) raise(status, code, "commit", 1);
        return code < 0 ? 0 : result;
    }
};

// Checks that the attribute passes on its ID and the context pointer stored beside the coercer. It
// changes float64 values above 10 only, so the samples 1 to 3 come through as they are.
template <class T>
struct tCoercer : iCoercer<T> {
    int32 code = 0;
    int calls = 0;
    void coerce(T& candidate, nVQATTRDEF100::tAttributeID id, void* context, tStatus2& status) override {
        ++calls;
        EXPECT_EQ(id, kID);
        EXPECT_EQ(context, reinterpret_cast<void*>(this));
        if (code) raise(status, code, "coerce", 1);
        if constexpr (std::is_same<T, float64>::value) {
            if (candidate > 10.0) candidate = 10.0;
        }
    }
};

template <class T, class S>
struct tObserver : iObserver<T, S> {
    int32 code = 0;
    int calls = 0;
    T before{};
    void notify(const tAttributeObservable<T, S>& snapshot, tAttributeObservable<T, S>&, tStatus2& status) override {
        ++calls;
        // The snapshot holds the attribute as it was before the change. Its requested value is
        // copied here, since the test looks at it after the call has ended.
        before = snapshot.requestedValue;
        if (code) raise(status, code, "observer", 1);
    }
};

template <class A>
class AttributeValues : public ::testing::Test {
protected:
    typedef typename A::tValue T;
    typedef typename A::tSerialization S;
    typedef tValueRules<T> tRules;

    // Connects the attribute to the owner, coercer and observer that live beside it in the
    // fixture. The committal strategy is left out on purpose of the common setup: a test that
    // needs commits assigns it itself.
    void SetUp() override {
        attribute.owner = &owner;
        attribute.defaultValue = sample<T>(2);
        attribute.coercer = &coercer;
        attribute.coercerContext = &coercer;
        attribute.observer = &observer;
    }
    // The fields that a refused or failed change must leave as they were.
    void expectFields(uInt32 state, uInt32 flag, const T& requested, const T& coerced) {
        EXPECT_EQ(attribute.state, state);
        EXPECT_EQ(attribute.auxiliaryFlag, flag);
        EXPECT_TRUE(tRules::equal(attribute.requestedValue, requested));
        EXPECT_TRUE(tRules::equal(attribute.coercedValue, coerced));
    }
    // The operations on the fixture's attribute with sample n.
    uInt32 set(int n, tStatus2& status) { return setAttributeValue<T, S>(attribute, sample<T>(n), status); }
    uInt32 commitSet(int n, tStatus2& status) { return commitAttributeValue<T, S>(attribute, sample<T>(n), status); }
    uInt32 reset(tStatus2& status) { return resetAttributeValue<T, S>(attribute, status); }
    // The reset runs first, as an argument, and its result is handed to the commit step. Both work
    // on the same status, so the commit step sees an error raised by the reset.
    uInt32 resetAndCommit(tStatus2& status) { return commitAfterReset<T, S>(attribute, reset(status), status); }
    uInt32 observableSet(int n, tStatus2& status) {
        return setObservableAttributeValue<T, S>(attribute, sample<T>(n), status);
    }
    uInt32 observableReset(tStatus2& status) { return resetObservableAttributeValue<T, S>(attribute, status); }
    // Brings a new attribute to state 1 with sample 0. The flag is then set to 7 by hand, so that
    // a later check can tell a flag that was kept, 7, from one that was cleared, 0.
    void setFirst() {
        tStatus2 status;
        ASSERT_EQ(set(0, status), 1u);
        ASSERT_EQ(status.getCode(), 0);
        attribute.auxiliaryFlag = 7;
    }

    tAttributeObservable<T, S> attribute{kID};
    tOwner owner;
    tCommit commit;
    tCoercer<T> coercer;
    tObserver<T, S> observer;
};

typedef ::testing::Types<tU32Attribute, tI32Attribute, tI64Attribute, tU64Attribute, tF64Attribute, tStringAttribute,
                         tChannelNameAttribute, tScaleNameAttribute, tStringListAttribute, tF64VectorAttribute,
                         tI32VectorAttribute, tTimeAttribute>
    tAttributeTypes;
// Each typed test below runs for all twelve attribute types. A type added to the list needs a
// fitting branch in sample(), whose last branch takes whatever remains for a vector of numbers.
TYPED_TEST_SUITE(AttributeValues, tAttributeTypes);

TYPED_TEST(AttributeValues, PlainSetStoresOnceAndResetReturnsToTheDefault) {
    typedef typename TestFixture::T T;
    // A new attribute is in state 3, a set leads to 1 and a reset to 0. The members are reached
    // through this-> because they belong to a base class that depends on the type parameter.
    EXPECT_EQ(this->attribute.state, 3u);
    this->setFirst();
    this->expectFields(1, 7, sample<T>(0), sample<T>(0));
    EXPECT_EQ(this->coercer.calls, 1);

    tStatus2 status;
    EXPECT_EQ(this->set(0, status), 0u);  // unchanged: nothing runs
    EXPECT_EQ(this->coercer.calls, 1);
    EXPECT_EQ(this->attribute.auxiliaryFlag, 7u);

    EXPECT_EQ(this->reset(status), 1u);
    this->expectFields(0, 0, sample<T>(2), sample<T>(2));
    EXPECT_EQ(this->reset(status), 1u);  // already the default: still 1

    // Sample 2 is already the value in force after the reset, yet the set returns 1. The rule that
    // skips an unchanged value does not apply in state 0.
    EXPECT_EQ(this->set(2, status), 1u);  // state 0: stored
    EXPECT_EQ(this->attribute.state, 1u);
    EXPECT_EQ(status.getCode(), 0);

    preset(status, -1);  // an error already held: nothing happens
    EXPECT_EQ(this->set(1, status), 0u);
    EXPECT_EQ(this->reset(status), 0u);
    EXPECT_EQ(this->observableSet(1, status), 0u);
    this->expectFields(1, 0, sample<T>(2), sample<T>(2));
    EXPECT_EQ(this->observer.calls, 0);
}

// Without a coercer the value is stored as requested and as in force, with
// every other step of the set: the lock check, the unchanged rule, state 1
// and the auxiliary flag cleared.
TYPED_TEST(AttributeValues, PlainSetWithoutCoercerStoresTheValueAsRequestedAndInForce) {
    typedef typename TestFixture::T T;
    this->setFirst();
    // The coercer is removed after setFirst, so its call count has to stay at 1 to the end of the
    // test.
    this->attribute.coercer = nullptr;
    tStatus2 status;
    EXPECT_EQ(this->set(0, status), 0u);  // unchanged
    this->expectFields(1, 7, sample<T>(0), sample<T>(0));
    this->owner.locked = 1;
    EXPECT_EQ(this->set(1, status), 0u);
    EXPECT_EQ(status.getCode(), kErrorAttributeLocked);
    this->expectFields(1, 7, sample<T>(0), sample<T>(0));
    this->owner.locked = 0;
    // Without this the locked error would still be held, and the reset below would return 0
    // without doing anything.
    status.clear();
    EXPECT_EQ(this->reset(status), 1u);
    // The reset has cleared the flag, so it is set again. Otherwise the final 0 would not show
    // that the set clears it too.
    this->attribute.auxiliaryFlag = 7;
    EXPECT_EQ(this->set(1, status), 1u);  // state 0: stored
    EXPECT_EQ(status.getCode(), 0);
    this->expectFields(1, 0, sample<T>(1), sample<T>(1));
    EXPECT_EQ(this->coercer.calls, 1);  // setFirst's only
}

TYPED_TEST(AttributeValues, LockedOwnerRefusesAPlainSetEvenOfTheSameValueButNotAReset) {
    typedef typename TestFixture::T T;
    this->setFirst();
    this->owner.locked = 1;
    // Sample 0 is the value already stored. That it is refused as well shows that the lock is
    // examined before the rule for unchanged values.
    for (int n : {0, 1}) {
        tStatus2 status;
        EXPECT_EQ(this->set(n, status), 0u);
        EXPECT_EQ(status.getCode(), kErrorAttributeLocked);
        nVQSTATUS100::tPropertyID property;
        // The error's report carries the attribute's ID as item 43, so the caller can see which
        // attribute was refused.
        EXPECT_TRUE(reportItem(status, 43, property));
        EXPECT_EQ(property.value, kID);
    }
    this->expectFields(1, 7, sample<T>(0), sample<T>(0));

    tStatus2 status;
    EXPECT_EQ(this->reset(status), 1u);
    EXPECT_EQ(status.getCode(), 0);

    // The owner is still locked here. Assigning the strategy is the one thing that changed, so it
    // is what lets the set through.
    this->attribute.committalStrategy = &this->commit;  // with a committal strategy the set proceeds
    EXPECT_EQ(this->commitSet(1, status), 1u);
    EXPECT_EQ(status.getCode(), 0);
    this->expectFields(1, 0, sample<T>(1), sample<T>(1));
}

TYPED_TEST(AttributeValues, FailedCommitPutsStateFlagAndValuesBack) {
    typedef typename TestFixture::T T;
    this->setFirst();
    this->attribute.committalStrategy = &this->commit;
    this->commit.code = kRefused;
    tStatus2 status;
    // The set would have stored sample 1 and cleared the flag. After the refused commit, sample 0,
    // state 1 and the flag 7 must all be back.
    EXPECT_EQ(this->commitSet(1, status), 0u);
    EXPECT_EQ(status.getCode(), kRefused);
    EXPECT_EQ(this->commit.calls, 1);
    this->expectFields(1, 7, sample<T>(0), sample<T>(0));

    // A refusing coercer: the commit does nothing and the values stay.
    this->commit.code = 0;
    this->coercer.code = kRefused;
    // A second status is needed because the first still holds the error of the refused commit, and
    // a set does nothing on a status in error.
    tStatus2 coerced;
    EXPECT_EQ(this->commitSet(1, coerced), 0u);
    EXPECT_EQ(coerced.getCode(), kRefused);
    this->expectFields(1, 7, sample<T>(0), sample<T>(0));
}

TYPED_TEST(AttributeValues, CommitRunsForAnUnchangedValueAndAfterAReset) {
    this->setFirst();
    this->attribute.committalStrategy = &this->commit;
    // The strategy's own result is what the caller gets, here 0 and below 5, and not the 0 or 1 of
    // the set or reset before it.
    this->commit.result = 0;
    tStatus2 status;
    EXPECT_EQ(this->commitSet(0, status), 0u);
    EXPECT_EQ(this->commit.calls, 1);
    // The unchanged value itself is left alone: not coerced again, the flag kept.
    EXPECT_EQ(this->coercer.calls, 1);
    this->expectFields(1, 7, sample<typename TestFixture::T>(0), sample<typename TestFixture::T>(0));
    this->commit.result = 5;
    EXPECT_EQ(this->commitSet(0, status), 5u);
    EXPECT_EQ(this->resetAndCommit(status), 5u);
    EXPECT_EQ(this->commit.calls, 3);

    this->commit.code = kRefused;  // a failed commit after a reset restores nothing
    EXPECT_EQ(this->resetAndCommit(status), 0u);
    EXPECT_EQ(status.getCode(), kRefused);
    EXPECT_EQ(this->attribute.state, 0u);
}

TYPED_TEST(AttributeValues, RefusedObservableChangeRestoresEveryFieldAndDoesNotCommit) {
    typedef typename TestFixture::T T;
    this->setFirst();
    this->attribute.committalStrategy = &this->commit;
    this->observer.code = kRefused;
    // Set and reset are refused in turn on the same attribute. The second round can expect the
    // same fields because the first has put them all back.
    for (bool reset : {false, true}) {
        tStatus2 status;
        uInt32 result = reset ? this->observableReset(status)
                              : this->observableSet(1, status);
        EXPECT_EQ(result, 0u);
        EXPECT_EQ(status.getCode(), kRefused);
        this->expectFields(1, 7, sample<T>(0), sample<T>(0));
        EXPECT_TRUE(tValueRules<T>::equal(this->observer.before, sample<T>(0)));
    }
    EXPECT_EQ(this->commit.calls, 0);
    EXPECT_EQ(this->attribute.coercer, &this->coercer);  // the coercer is not part of the snapshot

    this->observer.code = 0;  // accepted: committed, and an unchanged value is told too
    this->commit.result = 4;
    tStatus2 status;
    EXPECT_EQ(this->observableSet(0, status), 4u);
    // The count is 3: the refused set, the refused reset and this accepted set of an unchanged
    // value.
    EXPECT_EQ(this->observer.calls, 3);
    EXPECT_EQ(this->commit.calls, 1);
    EXPECT_EQ(this->observableReset(status), 4u);
    this->expectFields(0, 0, sample<T>(2), sample<T>(2));
}

TEST(AttributeValueRules, ComparisonsOfTheTypes) {
    const float64 nan = NAN;
    EXPECT_FALSE(tValueRules<float64>::equal(nan, nan));
    EXPECT_TRUE(tValueRules<float64>::equal(0.0, -0.0));
    EXPECT_TRUE(tValueRules<tCaseInsensitiveBasicString>::equal(L"Volts", L"vOLTS"));
    EXPECT_FALSE(tValueRules<tCaseInsensitiveBasicString>::equal(L"Volt", L"Volts"));
    EXPECT_FALSE(tValueRules<tVector<float64>>::equal(sample<tVector<float64>>(0), sample<tVector<float64>>(1)));
    tWideStringVector upper;
    upper.push_back(L"A");
    EXPECT_TRUE(tValueRules<tWideStringVector>::equal(upper, sample<tWideStringVector>(0)));
    EXPECT_FALSE(tValueRules<tMKTimeAbsolute>::equal(tMKTimeAbsolute{1, 5}, tMKTimeAbsolute{0, 5}));
    EXPECT_FALSE(tValueRules<tMKTimeAbsolute>::equal(tMKTimeAbsolute{1, 5}, tMKTimeAbsolute{1, 6}));
}

// NaN does not equal itself, so setting it twice counts as a change both times. Text is compared
// without regard to case, so "VOLTS" after "volts" is no change and the first spelling stays.
TEST(AttributeValueRules, NaNIsStoredAgainAndACaseVariantIsNot) {
    tF64Attribute f64(kID);
    tStatus2 status;
    EXPECT_EQ(setAttributeValueF64NoCommit(f64, NAN, status), 1u);
    EXPECT_EQ(setAttributeValueF64NoCommit(f64, NAN, status), 1u);
    tStringAttribute text(kID);
    EXPECT_EQ(setAttributeValueString(text, L"volts", status), 1u);
    EXPECT_EQ(setAttributeValueString(text, L"VOLTS", status), 0u);
    EXPECT_EQ(std::wstring(text.coercedValue.c_str()), L"volts");
    EXPECT_EQ(status.getCode(), 0);
}

TEST(AttributeValueRules, CoercerClampsTheValueInForceOnly) {
    tAttribute<float64> attribute(kID);
    tCoercer<float64> clamp;
    attribute.coercer = &clamp;
    attribute.coercerContext = &clamp;
    tStatus2 status;
    EXPECT_EQ(setAttributeValueF64(attribute, 12.0, status), 1u);
    // The requested 12.0 is kept as given, while reading yields the clamped 10.0. The two fields
    // therefore differ whenever a coercer alters a value.
    EXPECT_EQ(attribute.requestedValue, 12.0);
    EXPECT_EQ(readAttributeValue(attribute, status), 10.0);
}

// A value whose candidate cannot be allocated: -50352 at the type's line, nothing changed.
template <class A>
void expectCandidateFailure(uInt32 line) {
    typedef typename A::tValue T;
    typedef typename A::tSerialization S;
    SCOPED_TRACE(line);
    A attribute(kID);
    // The value is made before the failure is armed, so the first allocation that can fail is the
    // one for the candidate inside the set.
    T value = sample<T>(0);
    tStatus2 status;
    {
        tAllocationFailureGuard guard;
        vqsimFailAllocation(1);  // the candidate's storage
        const uInt32 changed = setAttributeValue<T, S>(attribute, value, status);
        EXPECT_EQ(changed, 0u);
    }
    EXPECT_EQ(status.getCode(), kErrorOutOfMemory);
    EXPECT_EQ(sourceOf(status), "vqattr/tAttribute");
    EXPECT_EQ(lineOf(status), line);
    EXPECT_EQ(attribute.state, 3u);
}

TEST(AttributeValueRules, FailedCandidateCopyRaisesAtTheLineOfTheType) {
    // Each number is the line the status must report for that type. The types share one set
    // routine but raise the error at different lines.
    expectCandidateFailure<tStringAttribute>(445);
    expectCandidateFailure<tChannelNameAttribute>(454);
    expectCandidateFailure<tScaleNameAttribute>(463);
    expectCandidateFailure<tI32VectorAttribute>(471);
    expectCandidateFailure<tF64VectorAttribute>(503);
    expectCandidateFailure<tStringListAttribute>(515);
}

// The cast follows the class relation one way: an observable attribute passes as a plain one of
// the same value type, but a plain one is not observable. Attributes of int32 and uInt32 are
// unrelated apart from their common base.
TEST(AttributeValueRules, ClassIdentitiesDifferPerInstantiation) {
    tAttribute<int32> i32;
    tAttribute<uInt32> u32;
    tAttributeObservable<int32> observable;
    EXPECT_EQ(nVQOBJRT100::classCast<tAttribute<uInt32>>(&i32), nullptr);
    EXPECT_EQ(nVQOBJRT100::classCast<tAttribute<int32>>(&u32), nullptr);
    EXPECT_EQ(nVQOBJRT100::classCast<tAttributeObservable<int32>>(&i32), nullptr);
    EXPECT_EQ(nVQOBJRT100::classCast<tAttribute<int32>>(&observable), &observable);
    EXPECT_NE(tStringAttribute::classObject(), tScaleNameAttribute::classObject());
    EXPECT_NE(nVQOBJRT100::classCast<tAttributeBase>(&u32), nullptr);
}

}  // namespace
