// Attribute values: the operations that change a framework attribute's value
// (the plain set, the set with commit and restore, the reset and the
// observable set and reset), written once over the value type, with the
// comparison rules of each type and the rule for reading a value.
//
// Every operation takes the typed attribute, the new value where there is
// one and the call's status, and returns nonzero when something may have
// changed (the caller then marks the task's attributes not verified). None
// locks anything: the caller holds the task's lock.
#pragma once
#include "cutility.h"
#include "status.h"
#include "vqframe_attr.h"

#include <type_traits>
#include <utility>

namespace nVQCBIND100 {

using nVQATTR200::tAttribute;
using nVQATTR200::tAttributeBase;
using nVQATTR200::tAttributeObservable;
using nVQATTR200::tAttributeSerializationStrategy;
using nVQATTR200::tChannelNameAttributeSerializationStrategy;
using nVQATTR200::tScaleNameAttributeSerializationStrategy;

// ---- Value rules by type ----
// equal: when a new value counts as the stored one; failed: whether a value's
// storage could not be allocated; checkAllocation: raises -50352 at the
// type's site for a failed value (S picks the site of a string).
template <class T>
struct tValueRules {  // int32, uInt32, int64, uInt64
    static bool equal(const T& a, const T& b) { return a == b; }
    static bool failed(const T&) { return false; }
    static void clearFailure(T&) {}
    template <class S>
    static void checkAllocation(const T&, tStatus2&) {}
};
template <>
inline bool tValueRules<float64>::equal(const float64& a, const float64& b) {
    return a == b;  // a NaN equals nothing; +0 equals -0
}
template <>
inline bool tValueRules<tMKTimeAbsolute>::equal(const tMKTimeAbsolute& a, const tMKTimeAbsolute& b) {
    return a.seconds == b.seconds && a.fraction == b.fraction;
}

template <class S>
struct tStringSite;
template <> struct tStringSite<tAttributeSerializationStrategy> {
    static constexpr const tRaiseSite& site = nRaiseSite::kStringAttributeValue;
};
template <> struct tStringSite<tChannelNameAttributeSerializationStrategy> {
    static constexpr const tRaiseSite& site = nRaiseSite::kChannelNameAttributeValue;
};
template <> struct tStringSite<tScaleNameAttributeSerializationStrategy> {
    static constexpr const tRaiseSite& site = nRaiseSite::kScaleNameAttributeValue;
};

template <>
struct tValueRules<tCaseInsensitiveBasicString> {
    static bool equal(const tCaseInsensitiveBasicString& a, const tCaseInsensitiveBasicString& b) {
        return compareWideCaseInsensitive(a.begin(), a.end(), b.begin(), b.end()) == 0;
    }
    static bool failed(const tCaseInsensitiveBasicString& v) { return v.allocationFailed(); }
    static void clearFailure(tCaseInsensitiveBasicString& v) { v.setAllocationFailed(false); }
    template <class S>
    static void checkAllocation(const tCaseInsensitiveBasicString& v, tStatus2& status) {
        if (v.allocationFailed()) raise(status, tStringSite<S>::site);
    }
};

template <class Element, const tRaiseSite* kSite>
struct tNumberVectorRules {
    static bool equal(const tVector<Element>& a, const tVector<Element>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!tValueRules<Element>::equal(a[i], b[i])) return false;
        return true;
    }
    static bool failed(const tVector<Element>& v) { return v.allocationFailed(); }
    static void clearFailure(tVector<Element>& v) { v.setAllocationFailed(false); }
    template <class S>
    static void checkAllocation(const tVector<Element>& v, tStatus2& status) {
        if (v.allocationFailed()) raise(status, *kSite);
    }
};
template <>
struct tValueRules<tVector<int32>> : tNumberVectorRules<int32, &nRaiseSite::kInt32VectorAttributeValue> {};
template <>
struct tValueRules<tVector<float64>> : tNumberVectorRules<float64, &nRaiseSite::kFloat64VectorAttributeValue> {};

template <>
struct tValueRules<tWideStringVector> {
    static bool equal(const tWideStringVector& a, const tWideStringVector& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!tValueRules<tCaseInsensitiveBasicString>::equal(a[i], b[i])) return false;
        return true;
    }
    static bool failed(const tWideStringVector& v) {
        if (v.allocationFailed()) return true;
        for (const tCaseInsensitiveBasicString& s : v)
            if (s.allocationFailed()) return true;
        return false;
    }
    static void clearFailure(tWideStringVector& v) { v.setAllocationFailed(false); }
    template <class S>
    static void checkAllocation(const tWideStringVector& v, tStatus2& status) {
        for (const tCaseInsensitiveBasicString& s : v)
            if (s.allocationFailed()) raise(status, nRaiseSite::kStringListAttributeEntry);
        if (v.allocationFailed()) raise(status, nRaiseSite::kStringListAttributeList);
    }
};

// Checks a copy of a value just made: -50352 at the type's line when its
// storage could not be allocated; false then.
template <class T, class S>
bool copyMade(const T& copy, tStatus2& status) {
    if (!tValueRules<T>::failed(copy)) return true;
    tValueRules<T>::template checkAllocation<S>(copy, status);
    return false;
}

// Assigns value into an attribute's field, raising -50352 at the type's line
// when the field's storage could not be allocated.
template <class T, class S>
void assignValue(T& field, const T& value, tStatus2& status) {
    tValueRules<T>::clearFailure(field);
    field = value;
    tValueRules<T>::template checkAllocation<S>(field, status);
}

// ---- Reading ----
// Runs the retrieval strategy where there is one, then answers the value in
// force (the coerced value).
template <class T, class S>
const T& readAttributeValue(tAttribute<T, S>& attribute, tStatus2& status) {
    if (attribute.retrievalStrategy) attribute._invokeRetrievalStrategy(status);
    return attribute.coercedValue;
}

// ---- The operations ----
// Plain set: refuses a locked attribute without committal strategy (-200557,
// even for an unchanged value); leaves an unchanged value alone (state 1 and
// equal to the requested value); otherwise coerces a copy, stores the value
// as requested and the coerced copy as in force, state 1, auxiliary flag 0.
// Inline in the set helpers, which run it for every attribute they change.
// kPreChecked: the caller has just seen the status free of errors and left an
// unchanged value alone (the helpers' pre-check, tAttributeStep::alreadyHolds,
// for an attribute without committal strategy), so neither is looked at again.
template <class T, class S, bool kPreChecked = false>
__attribute__((always_inline)) inline uInt32 setAttributeValue(tAttribute<T, S>& attribute, const T& value,
                                                               tStatus2& status) {
    if (!kPreChecked && status.isFatal()) return 0;
    if (attribute.isOwnerLocked(status) && !attribute.committalStrategy) {
        attribute.setStatusAndDescription(kErrorAttributeLocked, status);
        return 0;
    }
    if (status.isFatal()) return 0;
    if (!kPreChecked && attribute.state == nVQATTR200::kAttributeStateSet &&
        tValueRules<T>::equal(value, attribute.requestedValue))
        return 0;
    // A number or a time without coercer: its copy cannot fail and nothing
    // changes it, so the value is stored as requested and in force at once.
    if (std::is_trivially_copyable<T>::value && !attribute.coercer) {
        attribute.state = nVQATTR200::kAttributeStateSet;
        attribute.auxiliaryFlag = 0;
        attribute.requestedValue = value;
        attribute.coercedValue = value;
        return 1;
    }
    T candidate(value);
    if (!copyMade<T, S>(candidate, status)) return 0;
    if (attribute.coercer) attribute.coercer->coerce(candidate, attribute.attributeID, attribute.coercerContext, status);
    if (status.isFatal()) return 0;
    attribute.state = nVQATTR200::kAttributeStateSet;
    attribute.auxiliaryFlag = 0;
    assignValue<T, S>(attribute.requestedValue, value, status);
    tValueRules<T>::clearFailure(attribute.coercedValue);
    attribute.coercedValue = std::move(candidate);
    tValueRules<T>::template checkAllocation<S>(attribute.coercedValue, status);
    return 1;
}

// Set with commit: the plain set, then the committal strategy; when the
// commit fails, the previous state, auxiliary flag, requested and coerced
// values are put back (moved back from saved copies, which cannot fail) and
// the result is 0. Without committal strategy it is the plain set. An
// unchanged value is still committed.
// Out of line: the helpers that inline the plain set keep its saved copies
// out of their own frames. A number comes by value, so that the caller's
// value need not be in memory for this call.
template <class T>
using tValueIn = typename std::conditional<std::is_arithmetic<T>::value, const T, const T&>::type;
template <class T, class S>
__attribute__((noinline)) uInt32 commitAttributeValue(tAttribute<T, S>& attribute, tValueIn<T> value, tStatus2& status) {
    if (!attribute.committalStrategy) return setAttributeValue(attribute, value, status);
    if (status.isFatal()) return 0;
    const uInt32 savedState = attribute.state;
    const uInt32 savedFlag = attribute.auxiliaryFlag;
    T savedRequested(attribute.requestedValue);
    if (!copyMade<T, S>(savedRequested, status)) return 0;
    T savedCoerced(attribute.coercedValue);
    if (!copyMade<T, S>(savedCoerced, status)) return 0;
    setAttributeValue(attribute, value, status);
    uInt32 changed = attribute._invokeCommittalStrategy(status);
    if (status.isNotFatal()) return changed;
    attribute.state = savedState;
    attribute.auxiliaryFlag = savedFlag;
    attribute.requestedValue = std::move(savedRequested);
    attribute.coercedValue = std::move(savedCoerced);
    return 0;
}

// Reset: state 0, auxiliary flag 0, the default into the requested and the
// coerced value; 1 (also after an allocation failure, which is raised), 0
// when the status held an error. No lock check, no comparison, no commit.
template <class T, class S>
uInt32 resetAttributeValue(tAttribute<T, S>& attribute, tStatus2& status) {
    if (status.isFatal()) return 0;
    attribute.state = nVQATTR200::kAttributeStateDefault;
    attribute.auxiliaryFlag = 0;
    assignValue<T, S>(attribute.requestedValue, attribute.defaultValue, status);
    assignValue<T, S>(attribute.coercedValue, attribute.defaultValue, status);
    return 1;
}

// The commit that follows every reset: the committal strategy's result
// replaces the reset's when there is one and the status holds no error.
// Nothing is restored when it fails.
template <class T, class S>
uInt32 commitAfterReset(tAttribute<T, S>& attribute, uInt32 result, tStatus2& status) {
    if (attribute.committalStrategy && status.isNotFatal()) return attribute._invokeCommittalStrategy(status);
    return result;
}

// Observable set and reset: the change (set or reset) is told to the
// observer (also when nothing was stored); a refused change puts every field
// back from a snapshot taken before (all but the coercer) and the result is
// 0; otherwise the committal strategy runs where there is one and its result
// becomes the result.
template <class T, class S, class Change>
uInt32 changeObservableAttribute(tAttributeObservable<T, S>& attribute, Change change, tStatus2& status) {
    if (status.isFatal()) return 0;
    tAttributeObservable<T, S> snapshot(attribute.getID(status));
    if (tValueRules<T>::failed(snapshot.defaultValue) || tValueRules<T>::failed(snapshot.requestedValue) ||
        tValueRules<T>::failed(snapshot.coercedValue)) {
        raise(status, tStringSite<S>::site);
        return 0;
    }
    if (status.isFatal()) return 0;
    snapshot.copyObservedFieldsFrom(attribute);
    uInt32 result = change(static_cast<tAttribute<T, S>&>(attribute));
    if (attribute.observer && status.isNotFatal()) attribute.observer->notify(snapshot, attribute, status);
    if (status.isFatal()) {
        attribute.takeObservedFieldsFrom(snapshot);
        return 0;
    }
    return commitAfterReset(attribute, result, status);
}

template <class T, class S>
uInt32 setObservableAttributeValue(tAttributeObservable<T, S>& attribute, const T& value, tStatus2& status) {
    return changeObservableAttribute(
        attribute, [&](tAttribute<T, S>& plain) { return setAttributeValue(plain, value, status); }, status);
}

template <class T, class S>
uInt32 resetObservableAttributeValue(tAttributeObservable<T, S>& attribute, tStatus2& status) {
    return changeObservableAttribute(
        attribute, [&](tAttribute<T, S>& plain) { return resetAttributeValue(plain, status); }, status);
}

// ---- The operations by the names their callers use ----
typedef tAttribute<uInt32> tU32Attribute;
typedef tAttribute<int32> tI32Attribute;
typedef tAttribute<uInt64> tU64Attribute;
typedef tAttribute<int64> tI64Attribute;
typedef tAttribute<float64> tF64Attribute;
typedef tAttribute<tCaseInsensitiveBasicString> tStringAttribute;
typedef tAttribute<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy> tChannelNameAttribute;
typedef tAttribute<tCaseInsensitiveBasicString, tScaleNameAttributeSerializationStrategy> tScaleNameAttribute;
typedef tAttribute<tWideStringVector> tStringListAttribute;
typedef tAttribute<tVector<float64>> tF64VectorAttribute;
typedef tAttribute<tVector<int32>> tI32VectorAttribute;
typedef tAttribute<tMKTimeAbsolute> tTimeAttribute;
typedef tAttributeObservable<int32> tObservableI32Attribute;
typedef tAttributeObservable<float64> tObservableF64Attribute;
typedef tAttributeObservable<tCaseInsensitiveBasicString> tObservableStringAttribute;
typedef tAttributeObservable<tCaseInsensitiveBasicString, tChannelNameAttributeSerializationStrategy>
    tObservableChannelNameAttribute;

// int32 and uInt32 (and int64 and uInt64) share one implementation.
uInt32 setAttributeValueU32(tU32Attribute& attribute, const uInt32& value, tStatus2& status);
uInt32 setAttributeValueU32(tI32Attribute& attribute, const int32& value, tStatus2& status);
uInt32 commitAttributeValueU32(tU32Attribute& attribute, const uInt32& value, tStatus2& status);
uInt32 commitAttributeValueU32(tI32Attribute& attribute, const int32& value, tStatus2& status);
uInt32 setAttributeValueU64(tU64Attribute& attribute, const uInt64& value, tStatus2& status);
uInt32 setAttributeValueU64(tI64Attribute& attribute, const int64& value, tStatus2& status);
uInt32 commitAttributeValueU64(tU64Attribute& attribute, const uInt64& value, tStatus2& status);
uInt32 commitAttributeValueU64(tI64Attribute& attribute, const int64& value, tStatus2& status);
uInt32 setAttributeValueF64NoCommit(tF64Attribute& attribute, const float64& value, tStatus2& status);
uInt32 setAttributeValueF64(tF64Attribute& attribute, const float64& value, tStatus2& status);
uInt32 setAttributeValueString(tStringAttribute& attribute, const tCaseInsensitiveBasicString& value,
                               tStatus2& status);
uInt32 setReadAttributeString(tStringAttribute& attribute, const tCaseInsensitiveBasicString& value,
                              tStatus2& status);
uInt32 resetReadAttributeString(tStringAttribute& attribute, tStatus2& status);
uInt32 setAttributeValueChannelName(tChannelNameAttribute& attribute, const tCaseInsensitiveBasicString& value,
                                    tStatus2& status);
uInt32 commitAttributeValueChannelName(tChannelNameAttribute& attribute, const tCaseInsensitiveBasicString& value,
                                       tStatus2& status);
uInt32 resetAttributeValueChannelName(tChannelNameAttribute& attribute, tStatus2& status);
uInt32 setAttributeValueScaleName(tScaleNameAttribute& attribute, const tCaseInsensitiveBasicString& value,
                                  tStatus2& status);
uInt32 commitAttributeValueScaleName(tScaleNameAttribute& attribute, const tCaseInsensitiveBasicString& value,
                                     tStatus2& status);
uInt32 resetAttributeValueScaleName(tScaleNameAttribute& attribute, tStatus2& status);
uInt32 setAttributeValueStringList(tStringListAttribute& attribute, const tWideStringVector& value, tStatus2& status);
uInt32 commitAttributeValueStringList(tStringListAttribute& attribute, const tWideStringVector& value,
                                      tStatus2& status);
uInt32 resetAttributeValueStringList(tStringListAttribute& attribute, tStatus2& status);
uInt32 setAttributeValueF64Vector(tF64VectorAttribute& attribute, const tVector<float64>& value, tStatus2& status);
uInt32 commitAttributeValueF64Vector(tF64VectorAttribute& attribute, const tVector<float64>& value,
                                     tStatus2& status);
uInt32 resetAttributeValueF64Vector(tF64VectorAttribute& attribute, tStatus2& status);
uInt32 setAttributeValueI32Vector(tI32VectorAttribute& attribute, const tVector<int32>& value, tStatus2& status);
uInt32 commitAttributeValueI32Vector(tI32VectorAttribute& attribute, const tVector<int32>& value, tStatus2& status);
uInt32 resetAttributeValueI32Vector(tI32VectorAttribute& attribute, tStatus2& status);
uInt32 setAttributeValueTime(tTimeAttribute& attribute, const tMKTimeAbsolute& value, tStatus2& status);
uInt32 commitAttribute(tTimeAttribute& attribute, const tMKTimeAbsolute& value, tStatus2& status);
uInt32 setObservableAttributeValueI32(tObservableI32Attribute& attribute, const int32& value, tStatus2& status);
uInt32 resetObservableAttributeValueI32(tObservableI32Attribute& attribute, tStatus2& status);
uInt32 setObservableAttributeValueF64(tObservableF64Attribute& attribute, const float64& value, tStatus2& status);
uInt32 resetObservableAttributeValueF64(tObservableF64Attribute& attribute, tStatus2& status);
uInt32 setObservableAttributeValueString(tObservableStringAttribute& attribute,
                                         const tCaseInsensitiveBasicString& value, tStatus2& status);
uInt32 resetObservableAttributeValueString(tObservableStringAttribute& attribute, tStatus2& status);
uInt32 setObservableAttributeValueChannelName(tObservableChannelNameAttribute& attribute,
                                              const tCaseInsensitiveBasicString& value, tStatus2& status);
uInt32 resetObservableAttributeValueChannelName(tObservableChannelNameAttribute& attribute, tStatus2& status);

}  // namespace nVQCBIND100
