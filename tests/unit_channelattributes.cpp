// The typed channel attribute helpers on a task of four analog-input
// channels v0..v3: agreement of gets, sets and resets in transactions, the
// error context, marking not verified, and each family once across its
// value types.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "channelAttributes.h"
#include "journal.h"
#include "name_list.h"
#include "statusprobe.h"
#include "vqcbind.h"
#include "vqframe_channels.h"
#include "vqframe_scales.h"

using namespace nVQCBIND100;
using namespace nVQTEST;

namespace {

// The two codes differ only in sign: the negative one is handed in where a call must fail, the
// positive one where it must warn and still deliver its value.
constexpr int32 kRefused = -200077;
constexpr int32 kWarning = 200077;

// The usage text (item 0) attached to a failed set, as narrow text.
std::string usageTextOf(const tStatus2& status) {
    tCaseInsensitiveBasicString text;
    // A status without that item gives an empty string, so a search for a channel name in it finds
    // nothing and the expectation fails cleanly. The copy below narrows character by character,
    // which is enough for the plain ASCII names searched for.
    if (!reportItem(status, 0, text)) return "";
    return std::string(text.c_str(), text.c_str() + text.size());
}

// Samples of a value type: n = 0, 1.
template <class T>
T sample(int n) {
    if constexpr (std::is_arithmetic<T>::value) {
        // Arithmetic types get 4 and 5, exact in integers and floating point alike, so equality
        // needs no tolerance.
        return T(n + 4);
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        // Both samples share the second member and differ only in the first, 2^60 against 2^61, so
        // a comparison that ignored that member would take them for equal.
        return tMKTimeAbsolute{uInt64(n + 1) << 60, 3600000000LL};
    } else if constexpr (std::is_same<T, tCaseInsensitiveBasicString>::value) {
        // These two texts must match the scale names created in SetUp, because the scale-name
        // family sets them as references to existing scales. Change them in both places together.
        return tCaseInsensitiveBasicString(n ? L"second" : L"first value");
    } else {
        T v;
        // Gives {1} for n = 0 and {1, 2} for n = 1. One is the start of the other, so a comparison
        // that stops at the shorter length would wrongly find them equal.
        for (int i = 0; i <= n; ++i) v.push_back(float64(i + 1));
        return v;
    }
}

// One helper family: its attribute and its get, set and reset (reset may be absent).
#define VQ_FAMILY(Name, Type, ID, GET, SET, RESET)                                                             \
    struct Name {                                                                                              \
        typedef Type T;                                                                                        \
        static constexpr uInt32 id = ID;                                                                       \
        static constexpr bool hasReset = RESET != nullptr;                                                     \
        static void get(tTask* t, const tWideStringList& n, T& v, tStatus2& s) { GET; }                        \
        static void set(tTask* t, const tWideStringList& n, const T& v, tStatus2& s) { SET; }                  \
        static void reset(tTask* t, const tWideStringList& n, tStatus2& s) {                                   \
            auto r = RESET;                                                                                    \
            if (r) r(t, n, id, s);                                                                             \
        }                                                                                                      \
    };
// GET and SET are pasted into static functions whose parameters are t, n, v and s, so the
// arguments here must use those names. Scalar families pass the address of v, while the string,
// vector and time families pass v itself. The time family casts its nullptr to a function pointer
// type: the call r(t, n, id, s) then still compiles, and the null check keeps it from running.
VQ_FAMILY(U32, uInt32, 0x2983, getChannelAttributeU32(t, n, id, &v, s), setChannelAttributeU32(t, n, id, &v, s),
          resetChannelAttributeU32)
VQ_FAMILY(I32, int32, 0x1094, getChannelAttributeI32(t, n, id, &v, s), setChannelAttributeI32(t, n, id, &v, s),
          resetChannelAttributeI32)
VQ_FAMILY(I64, int64, 0x17F1, getChannelAttributeI64(t, n, id, &v, s), setChannelAttributeI64(t, n, id, &v, s),
          resetChannelAttributeI64)
VQ_FAMILY(U64, uInt64, 0x2A8E, getChannelAttributeU64(t, n, id, &v, s), setChannelAttributeU64(t, n, id, &v, s),
          resetChannelAttributeU64)
VQ_FAMILY(F64, float64, 0x17DD, getChannelAttributeF64(t, n, id, &v, s), setChannelAttributeF64(t, n, id, &v, s),
          resetChannelAttributeF64)
VQ_FAMILY(String, tCaseInsensitiveBasicString, 0x1926, getChannelAttributeString(t, n, id, v, s),
          setChannelAttributeString(t, n, id, v, s), resetChannelAttributeString)
VQ_FAMILY(ScaleName, tCaseInsensitiveBasicString, 0x17E0, getChannelAttributeScaleName(t, n, id, v, s),
          setChannelAttributeScaleName(t, n, id, v, s), resetChannelAttributeScaleName)
VQ_FAMILY(F64Vector, tVector<float64>, 0x2F8E, getChannelAttributeF64Vector(t, n, id, v, s),
          setChannelAttributeF64Vector(t, n, id, v, s), resetChannelAttributeF64Vector)
VQ_FAMILY(ObservableI32, int32, 0x1760, getChannelAttributeObservableI32(t, n, id, &v, s),
          setChannelAttributeObservableI32(t, n, id, &v, s), resetChannelAttributeObservableI32)
VQ_FAMILY(Time, tMKTimeAbsolute, 0x229A, getChannelTimeAttribute(t, n, id, v, s),
          setChannelTimeAttribute(t, n, id, v, s), (void (*)(tTask*, const tWideStringList&, tAttributeID, tStatus2&))nullptr)
#undef VQ_FAMILY

class ChannelTask : public ::testing::Test {
protected:
    // Every test starts from a fresh task. The channels have to exist before the extra int64
    // attribute can be added to each of them, and the scales before a test sets a scale name.
    void SetUp() override {
        int32 code = 0;
        task = static_cast<tTask*>(vqsimCreateTask("attributes", &code));
        ASSERT_EQ(code, 0);
        tStatus2 status;
        tWideStringList made;
        // The range ai0:3 with the base name v gives four channels, v0 to v3, at indexes 0 to 3.
        // The limits -5 and 5 and the volts units are read back by later tests, so changing them
        // here changes what those tests expect.
        nVQTASKSVC100::MAPICreateAIVoltageChan(
            task, L"Dev1/ai0:3", L"v", nVQATTRDEF100::tTerminalConfiguration(Orvel_Val_Cfg_Default), -5.0, 5.0,
            nVQATTRDEF100::tVoltageUnits(Orvel_Val_Volts), L"", made, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_EQ(vqsimTaskChannelCount(task), 4);
        // The int64 family's attribute is a bridge channel's potentiometer: each voltage channel is given one.
        for (int32 channel = 0; channel < 4; ++channel)
            ASSERT_EQ(vqsimAttributeAdd(task, channel, 0x17F1, VQSIM_ATTR_I64), 0);
        // A scale-name attribute takes names of scales only: the ones the samples give.
        for (const wchar_t* scale : {L"first value", L"second"}) {
            // This name hides the outer list on purpose of type: creating a scale hands back one
            // string, not a list. The status is the one already used for the channels, and the
            // single check after the loop covers both scales.
            tCaseInsensitiveBasicString made;
            nVQTASKSVC100::MAPICreateLinScale(scale, 2.0, 0.0, Orvel_Val_Volts, L"g", made, status);
        }
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        // Injections are cleared before the task is destroyed, so that a rigged failure of the
        // test cannot act on the clean-up. The count afterwards holds every test to leaving no
        // attribute transaction open, including those whose calls failed.
        vqsimClearInjections();
        tStatus2 status;
        nVQTASKSVC100::MAPIDestroyTask(task, nullptr, status);
        EXPECT_EQ(vqsimOpenAttributeTransactions(), 0);
    }
    // Returns a snapshot by value, so one taken before a call can be compared with one taken after
    // it. It uses EXPECT because a fatal ASSERT can stand only in a function returning void.
    vqsimAttributeInfo info(int32 channel, uInt32 id) {
        vqsimAttributeInfo out;
        EXPECT_EQ(vqsimChannelAttributeInfo(task, channel, id, &out), 0);
        return out;
    }
    // Owned by the fixture: created in SetUp, destroyed in TearDown. Tests borrow it and must not
    // destroy it themselves.
    tTask* task = nullptr;
};

// The parameter only selects the family; all state is in ChannelTask. Because the base depends on
// the parameter, typed tests have to reach members through this->, which is why they copy task
// into a local first.
template <class F>
class ChannelHelpers : public ChannelTask {};
typedef ::testing::Types<U32, I32, I64, U64, F64, String, ScaleName, F64Vector, ObservableI32, Time> tFamilies;
TYPED_TEST_SUITE(ChannelHelpers, tFamilies);

// One set over four channels must leave exactly one mark, so marking goes by call and not by
// channel. The task then counts as not verified until the gets that follow.
TYPED_TEST(ChannelHelpers, SetThenGetAgreesAndMarksTheTaskNotVerified) {
    typedef typename TypeParam::T T;
    tTask* task = this->task;
    tStatus2 status;
    TypeParam::set(task, names({}), sample<T>(0), status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);
    EXPECT_EQ(vqsimTaskAttributesVerified(task), 0);
    // Three ways to name channels: the empty list stands for all of the task's channels, V3 finds
    // v3 without regard to case, and v1:2 is a single name covering two channels. Each value
    // starts as sample 1, so a get that wrote nothing would fail the comparison with sample 0.
    for (const tWideStringList& list : {names({}), names({L"v0", L"V3"}), names({L"v1:2"})}) {
        T value = sample<T>(1);
        TypeParam::get(task, list, value, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_TRUE(tValueRules<T>::equal(value, sample<T>(0)));
    }
    // The set left this at 0 and only gets have run since, so reading an attribute is what brought
    // the task back to verified.
    EXPECT_EQ(vqsimTaskAttributesVerified(task), 1);

    // The same value again, even on a locked channel, is left alone: nothing
    // marked (an observable attribute has no such pre-check).
    if (!std::is_same<TypeParam, ObservableI32>::value) {
        // With v2 locked, an actual write would end in an error, so a zero status shows that the
        // equal value was compared and not written. The observable family runs without the lock,
        // yet its mark count must stay at 1 as well.
        ASSERT_EQ(vqsimChannelLock(task, 2, 1), 0);
    }
    TypeParam::set(task, names({}), sample<T>(0), status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 1);

    if (TypeParam::hasReset) {  // a reset marks always, also of the default on a locked channel
        // The count goes from 1 to 3, one for each reset, although the second finds the attributes
        // already at their defaults. State 0 on the locked v2 shows that the lock does not hold
        // back a reset.
        TypeParam::reset(task, names({}), status);
        TypeParam::reset(task, names({}), status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 3);
        EXPECT_EQ(this->info(2, TypeParam::id).state, 0);
    }
}

TYPED_TEST(ChannelHelpers, DisagreementCodeFollowsTheNumberOfNamesPassed) {
    typedef typename TypeParam::T T;
    tTask* task = this->task;
    tStatus2 set;
    TypeParam::set(task, names({}), sample<T>(0), set);
    // Only v1 now differs from the rest, so every list below that includes v0 and v1 must
    // disagree.
    TypeParam::set(task, names({L"v1"}), sample<T>(1), set);
    ASSERT_EQ(set.getCode(), 0);
    struct tCase {
        tWideStringList list;
        int32 code;
        uInt32 line;
    };
    // The code depends on the names passed, not on the channels they cover. Two names give
    // -200657, no names give -200658, and the one name v0:1 gives -200659 although it covers the
    // same two channels as the first case.
    const tCase cases[] = {{names({L"v0", L"v1"}), -200657, 212},
                           {names({}), -200658, 200},
                           {names({L"v0:1"}), -200659, 206}};
    const bool observable = std::is_same<TypeParam, ObservableI32>::value;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 status;
        T value = sample<T>(1);
        TypeParam::get(task, c.list, value, status);
        EXPECT_EQ(status.getCode(), c.code);
        // The observable get reports from its own place in the same source, 525 lines further on:
        // 212 becomes 737, 200 becomes 725 and 206 becomes 731. These numbers are part of the
        // expected error, so they must follow any change to the reported lines.
        EXPECT_EQ(lineOf(status), observable ? c.line + 525 : c.line);
        EXPECT_EQ(sourceOf(status), "vqtasksvc/genericAttributes");
        EXPECT_EQ(propertyOf(status), TypeParam::id);
        EXPECT_TRUE(tValueRules<T>::equal(value, sample<T>(1)));  // untouched
    }
}

TYPED_TEST(ChannelHelpers, FailureOnTheThirdChannelNamesItAndLeavesTheFourthAlone) {
    typedef typename TypeParam::T T;
    tTask* task = this->task;
    // Only v2 is rigged to refuse. That leaves v0 and v1 to show what happens before a failure,
    // and v3 to show what happens after it.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task, 2, TypeParam::id, 1, 1, kRefused), 0);
    const vqsimAttributeInfo before2 = this->info(2, TypeParam::id), before3 = this->info(3, TypeParam::id);
    tStatus2 status;
    // The journal is cleared and enabled right around the set, so the count below includes nothing
    // from the preparation. It is copied and cleared again before the checks, which keeps later
    // tests from seeing its entries.
    vqsimJournalClear();
    vqsimJournalEnable(1);
    TypeParam::set(task, names({}), sample<T>(1), status);
    vqsimJournalEnable(0);
    const std::vector<std::string> journal = frameworkJournal();
    vqsimJournalClear();
    EXPECT_EQ(status.getCode(), kRefused);
    EXPECT_NE(usageTextOf(status).find("Channel Name: v2"), std::string::npos) << usageTextOf(status);
    // v1 was set before the failure and stays set: a failed call undoes at most the channel that
    // failed, not the ones already done.
    EXPECT_EQ(this->info(1, TypeParam::id).state, 1);
    const vqsimAttributeInfo after2 = this->info(2, TypeParam::id), after3 = this->info(3, TypeParam::id);
    // A failed set with commit is put back; an observable set is not after its commit.
    if (!std::is_same<TypeParam, ObservableI32>::value) {
        // The walk stops at the failure: no context asked for a channel after it.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "getChannelAttributeErrorContext"), 1);
        EXPECT_EQ(after2.state, before2.state);
        EXPECT_EQ(memcmp(&after2.requestedValue, &before2.requestedValue, sizeof before2.requestedValue), 0);
    }
    EXPECT_EQ(after3.state, before3.state);  // never reached
    EXPECT_EQ(memcmp(&after3.requestedValue, &before3.requestedValue, sizeof before3.requestedValue), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 0);     // marking runs with the call's status
    EXPECT_EQ(vqsimOpenAttributeTransactions(), 0);    // ended with its own status
}

TYPED_TEST(ChannelHelpers, WrongClassOrMissingAttributeIs89000) {
    typedef typename TypeParam::T T;
    tTask* task = this->task;
    // Two different faults, one expected code: v1 holds an attribute of another class and v3 has
    // none. In the first list v0 is in order, so the get passes one good channel before it meets
    // the bad one and must still leave value alone.
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task, 1, TypeParam::id), 0);
    ASSERT_EQ(vqsimChannelAttributeRemove(task, 3, TypeParam::id), 0);
    for (const tWideStringList& list : {names({L"v0", L"v1"}), names({L"v3"})}) {
        tStatus2 status;
        T value = sample<T>(1);
        TypeParam::get(task, list, value, status);
        EXPECT_EQ(status.getCode(), kErrorWrongAttributeType);
        EXPECT_EQ(status.impl, nullptr);  // the code alone
        // The set is given the status that already holds the get's error. The comparison after it
        // confirms that the caller's value is still sample 1.
        TypeParam::set(task, list, sample<T>(0), status);
        EXPECT_TRUE(tValueRules<T>::equal(value, sample<T>(1)));
    }
}

// The time helpers (the channel calibration dates) refuse an empty list with
// -89000 in a get and in a set; the others with -200452 naming the property,
// in a get, a set and a reset. Nothing is changed.
TYPED_TEST(ChannelHelpers, EmptyAttributeListIsRefusedByAGetAndChangesNothingInASet) {
    typedef typename TypeParam::T T;
    const bool time = std::is_same<TypeParam, Time>::value;
    tTask* task = this->task;
    vqsimAttributeListEmptyOnce();
    tStatus2 status;
    T value = sample<T>(1);
    TypeParam::get(task, names({L"v0"}), value, status);
    EXPECT_EQ(status.getCode(), time ? kErrorWrongAttributeType : kErrorAttributeNotFound);
    // The time family reports its code alone, so no property is found and the probe yields 0. The
    // other families attach the attribute's id.
    EXPECT_EQ(propertyOf(status), time ? 0u : TypeParam::id);
    EXPECT_TRUE(tValueRules<T>::equal(value, sample<T>(1)));

    vqsimJournalClear();
    vqsimJournalEnable(1);
    // The injection serves one call and the get above has used it up, so it is armed again for the
    // set.
    vqsimAttributeListEmptyOnce();
    tStatus2 set;
    TypeParam::set(task, names({L"v0"}), sample<T>(0), set);
    vqsimJournalEnable(0);
    EXPECT_EQ(set.getCode(), time ? kErrorWrongAttributeType : kErrorAttributeNotFound);
    EXPECT_EQ(propertyOf(set), time ? 0u : TypeParam::id);
    // Even a refused set opens its transaction and closes it again; what it skips is the marking
    // of the task.
    EXPECT_TRUE(frameworkJournalHas("beginAttributeTransaction"));
    EXPECT_TRUE(frameworkJournalHas("endAttributeTransaction"));
    EXPECT_FALSE(frameworkJournalHas("setAttributeStateNotVerified"));
    vqsimJournalClear();
}

TEST_F(ChannelTask, NaNValuesDisagreeAndCaseVariantsAgreeInTheFirstForm) {
    const float64 nan = NAN;
    tStatus2 status;
    setChannelAttributeF64(task, names({}), 0x17DD, &nan, status);
    float64 value = 1.0;
    // NaN is not equal to itself, so two channels both holding NaN count as disagreeing. Two names
    // were passed, hence -200657, and value keeps its 1.0.
    getChannelAttributeF64(task, names({L"v0", L"v1"}), 0x17DD, &value, status);
    EXPECT_EQ(status.getCode(), -200657);
    EXPECT_EQ(value, 1.0);

    tStatus2 text;
    setChannelAttributeString(task, names({L"v0"}), 0x1926, tCaseInsensitiveBasicString(L"Probe"), text);
    setChannelAttributeString(task, names({L"v1"}), 0x1926, tCaseInsensitiveBasicString(L"PROBE"), text);
    tCaseInsensitiveBasicString got;
    // Probe and PROBE agree because text is compared without regard to case. The form delivered is
    // that of the first channel named: the list starts with v1, so PROBE comes back although v0 is
    // the earlier channel.
    getChannelAttributeString(task, names({L"v1", L"v0"}), 0x1926, got, text);
    EXPECT_EQ(text.getCode(), 0);
    EXPECT_EQ(std::wstring(got.c_str()), L"PROBE");

    tStatus2 vectors;
    setChannelAttributeF64Vector(task, names({L"v0"}), 0x2F8E, sample<tVector<float64>>(0), vectors);
    setChannelAttributeF64Vector(task, names({L"v1"}), 0x2F8E, sample<tVector<float64>>(1), vectors);
    tVector<float64> values;
    getChannelAttributeF64Vector(task, names({L"v0", L"v1"}), 0x2F8E, values, vectors);
    EXPECT_EQ(vectors.getCode(), -200657);  // {1} is the start of {1, 2} and still differs
}

TEST_F(ChannelTask, CreationArgumentsAreTheValuesAndAWarningStillDeliversTheValue) {
    tStatus2 status;
    float64 max = 0.0;
    int32 units = 0;
    getChannelAttributeF64(task, names({}), 0x17DD, &max, status);
    getChannelAttributeI32(task, names({}), 0x1094, &units, status);
    EXPECT_EQ(max, 5.0);
    EXPECT_EQ(units, Orvel_Val_Volts);

    // Only v0's minimum gets a retrieval that warns. A positive code must not be treated as a
    // failure: the get still writes -5.0, and it asks for the value just once.
    ASSERT_EQ(vqsimChannelAttributeSetRetrievalStrategy(task, 0, 0x17DE, 1, kWarning), 0);
    float64 min = 0.0;
    getChannelAttributeF64(task, names({L"v0"}), 0x17DE, &min, status);
    EXPECT_EQ(status.getCode(), kWarning);
    EXPECT_EQ(min, -5.0);
    EXPECT_EQ(info(0, 0x17DE).retrievalCalls, 1);
}

TEST_F(ChannelTask, LockedChannelRefusesASetWithItsContext) {
    ASSERT_EQ(vqsimChannelLock(task, 1, 1), 0);
    tStatus2 status;
    const float64 value = 2.0;
    // The range covers v0 to v2 with the lock in the middle. v0 takes 2.0, v1 refuses, and v2
    // keeps the 5.0 from its creation because the walk has stopped. The task is not marked even
    // though v0 has changed.
    setChannelAttributeF64(task, names({L"v0:2"}), 0x17DD, &value, status);
    EXPECT_EQ(status.getCode(), kErrorAttributeLocked);
    EXPECT_NE(usageTextOf(status).find("Channel Name: v1"), std::string::npos);
    EXPECT_EQ(info(0, 0x17DD).coercedValue.number, 2.0);  // changed before the failure, kept
    EXPECT_EQ(info(2, 0x17DD).coercedValue.number, 5.0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task), 0);
}

TEST_F(ChannelTask, ObservableHelpersTakePlainAndObservableAttributes) {
    tStatus2 status;
    const int32 mode = 10101;
    setChannelAttributeObservableI32(task, names({}), 0x1094, &mode, status);  // plain int32 class
    setChannelAttributeObservableI32(task, names({}), 0x1760, &mode, status);  // observable class
    int32 got = 0;
    getChannelAttributeObservableI32(task, names({}), 0x1094, &got, status);
    EXPECT_EQ(got, mode);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(info(0, 0x1760).kind, VQSIM_ATTR_I32 + VQSIM_ATTR_OBSERVABLE);

    ASSERT_EQ(vqsimChannelAttributeSetObserver(task, 1, 0x1760, 1, kRefused), 0);
    // This commit would succeed, so it serves as a counter. Its count staying at 0 while the
    // observer's is 1 shows that the observer is asked first and that its refusal prevents the
    // commit. That is why v1 can go back to 10101 here.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task, 1, 0x1760, 1, 1, 0), 0);
    const int32 other = 10102;
    setChannelAttributeObservableI32(task, names({}), 0x1760, &other, status);
    EXPECT_EQ(status.getCode(), kRefused);
    EXPECT_NE(usageTextOf(status).find("Channel Name: v1"), std::string::npos);
    EXPECT_EQ(info(1, 0x1760).requestedValue.integer, mode);  // refused: back as before, not committed
    EXPECT_EQ(info(1, 0x1760).commitCalls, 0);
    EXPECT_EQ(info(1, 0x1760).observerCalls, 1);

    tStatus2 channelName;
    // Filled beforehand so that the empty result can only come from the get having written it.
    tCaseInsensitiveBasicString cjc(L"unchanged");
    getChannelAttributeChannelName(task, names({}), 0x1034, cjc, channelName);
    EXPECT_EQ(channelName.getCode(), 0);
    EXPECT_TRUE(cjc.empty());
}

// A channel's attributes are copies of its creator's defaults, each the
// channel's own: with values set on the attributes of the first channels, a
// channel made after them has the class, state and values the first had when
// made, and setting its values leaves the others' as they were.
TEST_F(ChannelTask, EveryNewChannelHasItsOwnCopyOfTheDefaults) {
    struct tRow {
        uInt32 id;
        int32 kind;
        float64 number;
        const char* text;
    } const rows[] = {
        {0x1094, VQSIM_ATTR_I32, 10101, nullptr},                                           // a plain int32
        {0x1760, VQSIM_ATTR_I32 + VQSIM_ATTR_OBSERVABLE, 10102, nullptr},                   // an observable int32
        {0x2198, VQSIM_ATTR_STRING, 0, "a source"},                                         // a text
        {0x1034, VQSIM_ATTR_CHANNEL_NAME + VQSIM_ATTR_OBSERVABLE, 0, "v2"},                 // an observable channel name
        {0x22A4, VQSIM_ATTR_STRING, 0, "a description longer than a string's own room"},  // a text on the heap
        {0x2F90, VQSIM_ATTR_F64_VECTOR, 10103, nullptr},                                    // a vector, its elements beside it
    };
    // The counts are compared before the elements, so both arrays are read over the same length.
    // At most 16 elements are compared: with a count of 20, the last four would not be looked at.
    auto same = [](const vqsimAttributeValue& a, const vqsimAttributeValue& b) {
        return a.number == b.number && a.integer == b.integer && a.unsignedInteger == b.unsignedInteger &&
               strcmp(a.text, b.text) == 0 && a.count == b.count &&
               std::equal(a.values, a.values + std::min(a.count, 16), b.values);
    };
    std::vector<vqsimAttributeInfo> fresh;
    for (const tRow& row : rows) {
        // Taken before the loop below changes the first four channels, since this is the state
        // that a new channel must reproduce. Moving it after the sets would compare the new
        // channel with changed values.
        fresh.push_back(info(0, row.id));
        EXPECT_EQ(fresh.back().kind, row.kind) << std::hex << row.id;
        for (int32 channel = 0; channel < 4; ++channel)
            ASSERT_EQ(vqsimAttributeSetValue(task, channel, row.id, row.number, row.text), 0);
    }
    tStatus2 status;
    tWideStringList made;
    nVQTASKSVC100::MAPICreateAIVoltageChan(task, L"Dev1/ai4", L"w", nVQATTRDEF100::tTerminalConfiguration(Orvel_Val_Cfg_Default),
                                           -5.0, 5.0, nVQATTRDEF100::tVoltageUnits(Orvel_Val_Volts), L"", made, status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_EQ(vqsimTaskChannelCount(task), 5);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        SCOPED_TRACE(rows[i].id);
        const vqsimAttributeInfo later = info(4, rows[i].id);
        EXPECT_EQ(later.kind, fresh[i].kind);
        EXPECT_EQ(later.state, fresh[i].state);
        EXPECT_TRUE(same(later.defaultValue, fresh[i].defaultValue));
        EXPECT_TRUE(same(later.requestedValue, fresh[i].requestedValue));
        EXPECT_TRUE(same(later.coercedValue, fresh[i].coercedValue));
        // Read again instead of using fresh, because v0 now holds the row's value. Channel 4 then
        // receives 1.0 or "other", which differ from every row, so storage shared between the two
        // channels would show up in v0.
        const vqsimAttributeInfo before = info(0, rows[i].id);
        ASSERT_EQ(vqsimAttributeSetValue(task, 4, rows[i].id, 1.0, rows[i].text ? "other" : nullptr), 0);
        const vqsimAttributeInfo after = info(0, rows[i].id);
        EXPECT_TRUE(same(after.requestedValue, before.requestedValue));
        EXPECT_TRUE(same(after.coercedValue, before.coercedValue));
    }
}

// The lists of a channel call have room for a few channels in the call's
// own frame: a get, a get of an observable attribute and a reset of the
// task's four channels allocate nothing, so a failing allocator changes
// nothing for them.
TEST_F(ChannelTask, ListsOfAFewChannelsNeedNoAllocation) {
    const std::function<void(tTask*, tStatus2&)> calls[] = {
        [](tTask* t, tStatus2& s) { float64 v; getChannelAttributeF64(t, names({}), 0x17DD, &v, s); },
        [](tTask* t, tStatus2& s) { int32 v; getChannelAttributeObservableI32(t, names({}), 0x1760, &v, s); },
        [](tTask* t, tStatus2& s) { resetChannelAttributeF64(t, names({}), 0x17DD, s); },
    };
    for (const auto& call : calls) {
        tStatus2 status;
        {
            // The status is built before allocations start to fail, and the block ends before the
            // expectation, so only the call itself runs under the guard. The call includes
            // building its empty name list.
            tAllocationFailureGuard guard;
            vqsimFailAllocationsFrom(1);
            call(task, status);
        }
        EXPECT_EQ(status.getCode(), 0);
    }
}

// More channels than the lists of a call have room for: the lists grow out
// of their room, the calls agree as on a few channels, and what the lists
// grew into is given back with them.
TEST_F(ChannelTask, ListsOfManyChannelsGrowAndGiveTheirStorageBack) {
    tStatus2 status;
    tWideStringList made;
    // Twelve channels and four more join the fixture's four, making 20 with the last at index 19.
    // Should the room for lists in place ever reach 20, the assertion below fails and more
    // channels are needed here.
    for (const wchar_t* physical : {L"Dev1/ai4:15", L"Dev2/ai0:3"})
        nVQTASKSVC100::MAPICreateAIVoltageChan(task, physical, L"", nVQATTRDEF100::tTerminalConfiguration(Orvel_Val_Cfg_Default),
                                               -5.0, 5.0, nVQATTRDEF100::tVoltageUnits(Orvel_Val_Volts), L"", made,
                                               status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_GT(vqsimTaskChannelCount(task), int32(nChannelCall::kListsInPlace));
    const tWideStringList all = names({});
    auto calls = [&](float64 number, const wchar_t* text) {
        const tCaseInsensitiveBasicString wide(text);
        setChannelAttributeF64(task, all, 0x17DD, &number, status);
        setChannelAttributeString(task, all, 0x1926, wide, status);
        float64 gotNumber = 0;
        tCaseInsensitiveBasicString gotText;
        getChannelAttributeF64(task, all, 0x17DD, &gotNumber, status);
        getChannelAttributeString(task, all, 0x1926, gotText, status);
        EXPECT_EQ(gotNumber, number);
        EXPECT_TRUE(tValueRules<tCaseInsensitiveBasicString>::equal(gotText, wide));
        resetChannelAttributeF64(task, all, 0x17DD, status);
        // One status passes through all five calls and is checked once at the end. The number is
        // reset but the text is not, which is why channel 19 finally shows state 0 for the one and
        // 1 for the other.
        EXPECT_EQ(status.getCode(), 0);
    };
    // The first round is a warm-up: storage that stays with the attributes after it belongs in the
    // baseline. The second round, with other values, must then leave the number of live
    // allocations exactly where it was.
    calls(4.0, L"first value");
    const int64 live = vqsimLiveAllocations();
    calls(4.5, L"second");
    EXPECT_EQ(vqsimLiveAllocations(), live);
    EXPECT_EQ(this->info(19, 0x17DD).state, 0);
    EXPECT_EQ(this->info(19, 0x1926).state, 1);
}

}  // namespace
