// The typed channel attribute helpers: get, set and reset one attribute, by
// its identifier, on the channels a channel name list addresses. One
// implementation over the value type; the named helpers below are its
// instantiations.
//
// The caller holds the task's lock and has turned the channel string into
// the name list (empty: every channel). The helpers lock, capture and
// convert nothing and report through the status only.
//   get:   every addressed channel must hold the same value (-200657,
//          -200658, -200659 by the number of names passed otherwise); the
//          value is written only when the status holds no error at the end.
//   set:   stores the value into every channel's attribute inside an
//          attribute transaction (left alone: an attribute already set to
//          the value without committal strategy); a failure gets the failing
//          channel's error context.
//   reset: returns every channel's attribute to its default, then commits.
// Sets and resets mark the task's attributes not verified when anything
// may have changed. An attribute list that comes back empty without an error
// is refused by a get (-200452, item 43) and nothing is written; the time
// helpers (the channel calibration dates) refuse it in a get and in a set
// with -89000.
#pragma once
#include "attributeWalk.h"

namespace nVQCBIND100 {

using nVQATTRDEF100::tAttributeID;
using nVQTASKSVC100::tTask;

// The raise sites of a helper family: the get's list allocation, empty list
// and the three disagreement codes (no name, one name, several names); the
// set's list allocation and error-context allocation; the reset's list
// allocation.
struct tHelperSites {
    const tRaiseSite &getList, &getEmpty, &differNoName, &differOneName, &differSeveralNames, &setList, &setContext,
        &resetList;
};
constexpr tHelperSites kPlainHelperSites = {
    nRaiseSite::kChannelGetList,      nRaiseSite::kChannelGetEmpty,  nRaiseSite::kChannelDifferNoName,
    nRaiseSite::kChannelDifferOneName, nRaiseSite::kChannelDifferSeveralNames, nRaiseSite::kChannelSetList,
    nRaiseSite::kChannelSetContext,   nRaiseSite::kChannelResetList};
constexpr tHelperSites kObservableHelperSites = {
    nRaiseSite::kObservableChannelGetList,      nRaiseSite::kObservableChannelGetEmpty,
    nRaiseSite::kObservableChannelDifferNoName, nRaiseSite::kObservableChannelDifferOneName,
    nRaiseSite::kObservableChannelDifferSeveralNames, nRaiseSite::kObservableChannelSetList,
    nRaiseSite::kObservableChannelSetContext,   nRaiseSite::kObservableChannelResetList};

// ---- Numbers (their get and set are inline below) ----
void resetChannelAttributeU32(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void resetChannelAttributeI32(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void resetChannelAttributeI64(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void resetChannelAttributeU64(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void resetChannelAttributeF64(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);

// ---- Strings, scale names, channel names, lists and vectors ----
void getChannelAttributeString(tTask* task, const tWideStringList& names, tAttributeID id,
                               tCaseInsensitiveBasicString& value, tStatus2& status);
void setChannelAttributeString(tTask* task, const tWideStringList& names, tAttributeID id,
                               const tCaseInsensitiveBasicString& value, tStatus2& status);
void resetChannelAttributeString(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeScaleName(tTask* task, const tWideStringList& names, tAttributeID id,
                                  tCaseInsensitiveBasicString& value, tStatus2& status);
void setChannelAttributeScaleName(tTask* task, const tWideStringList& names, tAttributeID id,
                                  const tCaseInsensitiveBasicString& value, tStatus2& status);
void resetChannelAttributeScaleName(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeF64Vector(tTask* task, const tWideStringList& names, tAttributeID id,
                                  tVector<float64>& value, tStatus2& status);
void setChannelAttributeF64Vector(tTask* task, const tWideStringList& names, tAttributeID id,
                                  const tVector<float64>& value, tStatus2& status);
void resetChannelAttributeF64Vector(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeStringList(tTask* task, const tWideStringList& names, tAttributeID id,
                                   tWideStringVector& value, tStatus2& status);

// ---- Observable attributes (the plain class is accepted as well; the
// int32 get and set are inline below) ----
void resetChannelAttributeObservableI32(tTask* task, const tWideStringList& names, tAttributeID id,
                                        tStatus2& status);
void getChannelAttributeChannelName(tTask* task, const tWideStringList& names, tAttributeID id,
                                    tCaseInsensitiveBasicString& value, tStatus2& status);

// ---- Absolute time ----
void getChannelTimeAttribute(tTask* task, const tWideStringList& names, tAttributeID id, tMKTimeAbsolute& value,
                             tStatus2& status);
void setChannelTimeAttribute(tTask* task, const tWideStringList& names, tAttributeID id,
                             const tMKTimeAbsolute& value, tStatus2& status);

// ---- The one implementation ----
// What a helper does with an attribute list that comes back empty without an error.
enum tEmptyListRule {
    kEmptyListNotFound,   // a get, a set and a reset refuse it (-200452, item 43)
    kEmptyListWrongType,  // they refuse it with -89000, the code alone
};

// kObservable: the attribute is tried first as tAttributeObservable<T, S>
// (set and reset then use the observable operations), else as tAttribute<T, S>.
template <class T, class S, bool kObservable, tEmptyListRule kEmpty = kEmptyListNotFound>
struct tChannelHelper {
    typedef tAttributeStep<T, S, kObservable ? kCastObservableOrPlain : kCastPlain> tStep;
    static constexpr const tHelperSites& sites = kObservable ? kObservableHelperSites : kPlainHelperSites;

    static void get(tTask* task, const tWideStringList& names, tAttributeID id, T& value, tStatus2& status);
    static void set(tTask* task, const tWideStringList& names, tAttributeID id, const T& value, tStatus2& status);
    static void reset(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);

private:
    static void refuseEmptyList(tAttributeID id, const tRaiseSite& site, tStatus2& status);
};

namespace nChannelCall {

// The lists of one channel call have room for a few channels in the call's
// own frame: a call allocates only when its list must grow beyond that (and
// -50352 stays for when it cannot).
constexpr size_t kListsInPlace = 16;

// A list of the call's frame with its room: its destructor runs only when
// the list grew out of the room (a list still in its room holds pointers
// only and owns no storage).
template <class List, class Element>
class tRoomList {
public:
    tRoomList() : list(room_, kListsInPlace) {}
    ~tRoomList() {
        if (static_cast<const void*>(list.data()) != static_cast<const void*>(room_)) list.~List();
    }
    tRoomList(const tRoomList&) = delete;
    tRoomList& operator=(const tRoomList&) = delete;

    union {
        List list;
    };

private:
    alignas(Element) unsigned char room_[kListsInPlace * sizeof(Element)];
};

// The attribute list of a get.
typedef tRoomList<nVQATTR200::tAttributeList, nVQATTR200::iAttribute*> tCallList;

// The attribute and transaction lists of a set or a reset, and the status
// of its transaction (tTransaction).
class tCallLists {
public:
    tCallLists() : transactionStatus() {}
    ~tCallLists() {}
    tCallLists(const tCallLists&) = delete;
    tCallLists& operator=(const tCallLists&) = delete;

private:
    tCallList ownList_;
    tRoomList<nVQATTR200::tAttributeTransactionList, nVQATTR200::iAttributeTransaction*> ownTransactions_;

public:
    // Functions, not pointer members, so that making the lists stores no
    // pointers to themselves.
    nVQATTR200::tAttributeList& list() { return ownList_.list; }
    nVQATTR200::tAttributeTransactionList& transactions() { return ownTransactions_.list; }
    // Here and not in the transaction: the framework gets its address, so
    // that the transaction's own fields stay in registers. The transaction
    // releases it as it ends (a status it never used holds nothing).
    union {
        tStatus2 transactionStatus;
    };
};

// The transaction status starts as the call's status right after the
// transaction began (when that is not zero); it ends the transaction and
// joins the call's status by the merge rule.
class tTransaction {
public:
    __attribute__((always_inline)) tTransaction(tTask* task, const tWideStringList& names, tAttributeID id,
                                                tCallLists& lists, const tRaiseSite& listSite, tStatus2& status)
        : id_(id), status_(status), own_(lists.transactionStatus), transactions_(lists.transactions()) {
        nVQATTR200::tAttributeList& list = lists.list();
        prepareList(list, listSite, status);
        nVQTASKSVC100::getChannelAttributeList(task, id, names, list, transactions_, status);
        nVQTASKSVC100::beginAttributeTransaction(transactions_, id, status);
        if (status.getCode() != 0) own_._assign(status);
    }
    __attribute__((always_inline)) ~tTransaction() {
        // A call status still 0 was 0 right after the transaction began, so
        // the transaction's own status is 0 as well: the transaction ends on
        // the call's status itself, which is what joining its own into it
        // would leave.
        if (__builtin_expect(status_.getCode() == 0, 1)) {
            nVQTASKSVC100::endAttributeTransaction(transactions_, id_, status_);
            return;
        }
        nVQTASKSVC100::endAttributeTransaction(transactions_, id_, own_);
        if (status_.admits(own_.getCode())) status_._assign(own_);
        own_.~tStatus2();
    }
    tTransaction(const tTransaction&) = delete;
    tTransaction& operator=(const tTransaction&) = delete;

private:
    tAttributeID id_;
    tStatus2& status_;
    tStatus2& own_;  // the lists' transactionStatus, 0 until the transaction begins
    nVQATTR200::tAttributeTransactionList& transactions_;
};

// Attaches the error context of the attribute at index to the call's failure
// (out of the set's way: only a failed set comes here).
__attribute__((noinline, cold)) inline void offerErrorContext(tTask* task, const tWideStringList& names, tAttributeID id, uInt32 index,
                       const tRaiseSite& site, tStatus2& status) {
    attachErrorContext(
        site,
        [&](tCaseInsensitiveBasicString& context, tStatus2& own) {
            nVQTASKSVC100::getChannelAttributeErrorContext(task, id, names, index, context, own);
        },
        status);
}

// Marks the task's attributes not verified when anything changed.
inline void markChanged(tTask* task, uInt32 changed, tStatus2& status) {
    if (changed) nVQTASKSVC100::setAttributeStateNotVerified(task, status);
}

}  // namespace nChannelCall

// A list that the framework returned empty without an error: the time
// helpers raise -89000 alone, the others -200452 with the identifier.
template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
inline void tChannelHelper<T, S, kObservable, kEmpty>::refuseEmptyList(tAttributeID id, const tRaiseSite& site,
                                                                tStatus2& status) {
    if (kEmpty == kEmptyListWrongType)
        raiseCode(status, kErrorWrongAttributeType);
    else
        raiseWithPropertyId(id, site, status);
}

template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
__attribute__((always_inline)) inline void tChannelHelper<T, S, kObservable, kEmpty>::get(tTask* task, const tWideStringList& names, tAttributeID id,
                                                    T& value, tStatus2& status) {
    // An observable attribute is also of the plain class.
    nChannelCall::tCallList call;
    getAgreedValue<T, S, tStep::kPolicy>(
        task, sites.getList,
        [&](nVQATTR200::tAttributeList& list, tStatus2& s) { nVQTASKSVC100::getChannelAttributeList(task, id, names, list, s); },
        [&](tStatus2& s) { refuseEmptyList(id, sites.getEmpty, s); },
        [&](tStatus2& s) {
            // The site (its code and line) by the number of names passed.
            const size_t count = names.size();
            raiseWithPropertyId(id,
                                count == 0   ? sites.differNoName
                                : count == 1 ? sites.differOneName
                                             : sites.differSeveralNames,
                                s);
        },
        value, call.list, status);
}

template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
__attribute__((always_inline)) inline void tChannelHelper<T, S, kObservable, kEmpty>::set(tTask* task, const tWideStringList& names, tAttributeID id,
                                            const T& value, tStatus2& status) {
    nChannelCall::tCallLists lists;
    nVQATTR200::tAttributeList& list = lists.list();
    nChannelCall::tTransaction transaction(task, names, id, lists, sites.setList, status);
    if (status.isFatal()) return;
    uInt32 changed = 0;
    // The list is walked while the status holds no error (an observable
    // attribute to its end); the status was seen free of errors above, and a
    // plain walk stops at the first. setOne answers whether the walk goes on.
    const auto setOne = [&](size_t i) {
        bool castFailed = false;
        changed |= tStep::template set<!kObservable>(list[i], value, castFailed, status);
        if (status.isNotFatal()) return true;
        // No error context for a plain attribute of another class.
        if (kObservable || !castFailed)
            nChannelCall::offerErrorContext(task, names, id, uInt32(i), sites.setContext, status);
        return kObservable;
    };
    // The attribute of a task's one channel is set without the walk's count
    // (and is no empty list).
    if (__builtin_expect(list.begin() + 1 == list.end(), 1)) {
        setOne(0);
    } else {
        if (list.empty()) return refuseEmptyList(id, sites.getEmpty, status);
        for (size_t i = 0; i < list.size() && setOne(i); ++i) {
        }
    }
    nChannelCall::markChanged(task, changed, status);
}


// ---- The numeric gets and sets, inline in the accessors that use them ----
template <class T, bool kObservable = false>
using tNumberHelper = tChannelHelper<T, tAttributeSerializationStrategy, kObservable>;

#define VQ_NUMBER_HELPERS(suffix, T, kObservable)                                                              \
    __attribute__((always_inline)) inline void getChannelAttribute##suffix(                                    \
        tTask* t, const tWideStringList& n, tAttributeID id, T* v, tStatus2& s) {                              \
        getThroughPointer<tNumberHelper<T, kObservable>>(t, n, id, v, s);                                      \
    }                                                                                                          \
    __attribute__((always_inline)) inline void setChannelAttribute##suffix(                                    \
        tTask* t, const tWideStringList& n, tAttributeID id, const T* v, tStatus2& s) {                        \
        setThroughPointer<tNumberHelper<T, kObservable>>(t, n, id, v, s);                                      \
    }
VQ_NUMBER_HELPERS(U32, uInt32, false)
VQ_NUMBER_HELPERS(I32, int32, false)
VQ_NUMBER_HELPERS(I64, int64, false)
VQ_NUMBER_HELPERS(U64, uInt64, false)
VQ_NUMBER_HELPERS(F64, float64, false)
VQ_NUMBER_HELPERS(ObservableI32, int32, true)
#undef VQ_NUMBER_HELPERS

}  // namespace nVQCBIND100
