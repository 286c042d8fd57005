// The steps that every family of typed attribute helpers (channel, timing,
// task-level and line attributes) takes on one attribute of a framework list:
// the cast to the helper's class, the read through the retrieval strategy,
// the comparison of further values with a candidate, the set (with its
// pre-check) and the reset; and the one get of the families that walk a
// list (channels, timing objects). The families differ only in the list they
// walk, the disagreement code and when they mark the task not verified.
#pragma once
#include "attributeValues.h"

#include <stddef.h>

namespace nVQCBIND100 {

// Which classes a helper accepts.
enum tCastPolicy {
    kCastPlain,               // tAttribute<T, S> (an observable one is also of it)
    kCastObservableOrPlain,   // tAttributeObservable<T, S> with its operations, else tAttribute<T, S>
    kCastObservableOnly,      // tAttributeObservable<T, S> only
};

template <class T, class S, tCastPolicy kPolicy_>
struct tAttributeStep {
    static constexpr tCastPolicy kPolicy = kPolicy_;
    typedef tAttribute<T, S> tPlain;
    typedef tAttributeObservable<T, S> tObservable;

    // The class cast with the class identity asked for before the attribute's
    // cast is looked up (the asking may call out; the lookup is then not
    // kept across it).
    template <class C>
    static C* castFirstAsking(nVQATTR200::iAttribute* attribute) {
        if (!attribute) return nullptr;
        const nVQOBJRT100::tClass* identity = C::classObject();
        return static_cast<C*>(attribute->___CPPKRLDynamicCast(identity));
    }

    // The attribute as the helper's class for reading; NULL and -89000 (the
    // code alone) for a NULL entry or another class.
    static tPlain* castForRead(nVQATTR200::iAttribute* attribute, tStatus2& status) {
        tPlain* typed = kPolicy == kCastObservableOnly ? nVQOBJRT100::classCast<tObservable>(attribute)
                                                       : nVQOBJRT100::classCast<tPlain>(attribute);
        if (!typed) raiseCode(status, kErrorWrongAttributeType);
        return typed;
    }

    // Walks list[from..] while no difference and no error: cast, read,
    // compare with candidate. True when a value differs from it.
    template <class List>
    static bool anyDiffers(const List& list, size_t from, const T& candidate, tStatus2& status) {
        for (size_t i = from; i < list.size() && status.isNotFatal(); ++i) {
            tPlain* next = castForRead(list[i], status);
            if (!next) return false;
            if (!tValueRules<T>::equal(readAttributeValue(*next, status), candidate)) return true;
        }
        return false;
    }

    // The set's pre-check: an attribute already set to the value, without
    // committal strategy, is left alone.
    static bool alreadyHolds(const tPlain& attribute, const T& value) {
        return attribute.state == nVQATTR200::kAttributeStateSet && !attribute.committalStrategy &&
               tValueRules<T>::equal(attribute.requestedValue, value);
    }

    // Sets one attribute; nonzero when it changed. An observable attribute
    // (kCastObservableOrPlain) takes the observable set whatever the status;
    // otherwise nothing happens while the status holds an error, and a failed
    // cast raises -89000 and sets castFailed. kStatusFree: the caller has
    // seen the status free of errors (a plain walk that stops at the first).
    template <bool kStatusFree = false>
    static uInt32 set(nVQATTR200::iAttribute* attribute, const T& value, bool& castFailed, tStatus2& status) {
        castFailed = false;
        if (kPolicy != kCastPlain) {
            if (tObservable* observable = nVQOBJRT100::classCast<tObservable>(attribute))
                return setObservableAttributeValue(*observable, value, status);
        }
        if (!kStatusFree && status.isFatal()) return 0;
        tPlain* typed = castFirstAsking<tPlain>(attribute);
        if (!typed) {
            castFailed = true;
            raiseCode(status, kErrorWrongAttributeType);
            return 0;
        }
        if (typed->committalStrategy) return commitAttributeValue(*typed, value, status);
        // Without committal strategy the pre-check is the plain set's own
        // unchanged rule, taken before the lock check.
        if (alreadyHolds(*typed, value)) return 0;
        return setAttributeValue<T, S, true>(*typed, value, status);
    }

    // Resets one attribute (the caller checks the status first); nonzero when
    // it changed. An observable attribute takes the observable reset, whose
    // result is final; a plain one the reset, then its commit. A failed cast
    // (kCastObservableOnly: anything not observable) raises -89000 and sets castFailed.
    static uInt32 reset(nVQATTR200::iAttribute* attribute, bool& castFailed, tStatus2& status) {
        castFailed = false;
        if (kPolicy != kCastPlain) {
            if (tObservable* observable = nVQOBJRT100::classCast<tObservable>(attribute))
                return resetObservableAttributeValue(*observable, status);
        }
        tPlain* typed = kPolicy == kCastObservableOnly ? nullptr : nVQOBJRT100::classCast<tPlain>(attribute);
        if (!typed) {
            castFailed = true;
            raiseCode(status, kErrorWrongAttributeType);
            return 0;
        }
        return commitAfterReset(*typed, resetAttributeValue(*typed, status), status);
    }
};

// An empty attribute list whose first node could be allocated; -50352 at
// the family's site (unless the status holds an error) and false otherwise.
inline bool prepareList(nVQATTR200::tAttributeList& list, const tRaiseSite& site, tStatus2& status) {
    if (list.reserve(1)) return true;
    if (status.isNotFatal()) raise(status, site);
    return false;
}

// The get of a family that walks a list: the task's attributes verified, the
// list that fetch(list, status) fills (its allocation failure raised at
// listSite), empty(status) when it comes back empty without an error
// (nothing written); then every attribute of the list must hold the first
// one's value, read through its retrieval strategy, or differ(status) raises
// the family's disagreement code. The value is written only when the status
// holds no error at the end.
// The list is the caller's, empty.
template <class T, class S, tCastPolicy kPolicy, class Fetch, class Empty, class Differ>
__attribute__((always_inline)) inline void getAgreedValue(nVQTASKSVC100::tTask* task, const tRaiseSite& listSite,
                                                          Fetch&& fetch, Empty&& empty, Differ&& differ, T& value,
                                                          nVQATTR200::tAttributeList& list, tStatus2& status) {
    typedef tAttributeStep<T, S, kPolicy> tStep;
    // Whether the list has room is seen before the verification, which does
    // not see the list: a list with room of its own then needs no test. A
    // list without room allocates after the verification, as always.
    const bool hasRoom = !list.full();
    nVQTASKSVC100::verifyAttributes(task, status);
    if (!hasRoom) prepareList(list, listSite, status);
    fetch(list, status);
    if (status.isFatal()) return;
    if (list.empty()) return empty(status);
    typename tStep::tPlain* first = tStep::castForRead(list[0], status);
    if (!first) return;
    T candidate(readAttributeValue(*first, status));
    if (!copyMade<T, S>(candidate, status)) return;
    if (tStep::anyDiffers(list, 1, candidate, status)) differ(status);
    if (status.isNotFatal()) value = std::move(candidate);
}
template <class T, class S, tCastPolicy kPolicy, class Fetch, class Empty, class Differ>
void getAgreedValue(nVQTASKSVC100::tTask* task, const tRaiseSite& listSite, Fetch&& fetch, Empty&& empty,
                    Differ&& differ, T& value, tStatus2& status) {
    nVQATTR200::tAttributeList list;
    getAgreedValue<T, S, kPolicy>(task, listSite, fetch, empty, differ, value, list, status);
}

// Attaches the error context of a failed set to the call's failure: fetch
// (context text, own status) writes a text naming the failing object; an
// allocation failure of the text goes to the own status (at site), which is
// then discarded with the text.
template <class Fetch>
void attachErrorContext(const tRaiseSite& site, Fetch&& fetch, tStatus2& status) {
    tStatus2 own;
    tCaseInsensitiveBasicString context;
    if (context.allocationFailed()) raise(own, site);
    fetch(context, own);
    nVQSTATUS100::iStatus2Description* description = status.impl ? status.impl->getDescription() : nullptr;
    if (description && own.isNotFatal()) raiseWithUsageText(description, context);
}

// The numeric helpers take pointers; a NULL one is refused before anything
// is read. Helper: a family's implementation with get and set over T&.
template <class Helper, class Task, class Names, class T>
__attribute__((always_inline)) inline void getThroughPointer(Task* task, const Names& names, nVQATTRDEF100::tAttributeID id, T* value, tStatus2& status) {
    if (!value) return raise(status, nRaiseSite::kHelperNullValue);
    Helper::get(task, names, id, *value, status);
}
template <class Helper, class Task, class Names, class T>
__attribute__((always_inline)) inline void setThroughPointer(Task* task, const Names& names, nVQATTRDEF100::tAttributeID id, const T* value,
                       tStatus2& status) {
    if (!value) return raise(status, nRaiseSite::kHelperNullValue);
    Helper::set(task, names, id, *value, status);
}

}  // namespace nVQCBIND100
