// The typed channel attribute helpers: one get, set and reset over the value
// type, and the named helpers that instantiate them.
#include "channelAttributes.h"

namespace nVQCBIND100 {

using nVQATTR200::iAttribute;
using nVQATTR200::tAttributeList;
using nVQATTR200::tAttributeTransactionList;
using nVQOBJRT100::classCast;

namespace {

// The transaction status starts as the call's status right after the
// transaction began (when that is not zero); it ends the transaction and
// joins the call's status by the merge rule.
// The attribute and transaction lists of one channel call, with room for a
// few channels in the call's own frame: a call allocates only when its list
// must grow beyond that (and -50352 stays for when it cannot).
class tCallLists {
public:
    tCallLists() = default;
    tCallLists(const tCallLists&) = delete;
    tCallLists& operator=(const tCallLists&) = delete;

private:
    static const size_t kInPlace = 16;
    alignas(nVQATTR200::iAttribute*) unsigned char listRoom_[kInPlace * sizeof(nVQATTR200::iAttribute*)];
    alignas(nVQATTR200::iAttributeTransaction*) unsigned char
        transactionRoom_[kInPlace * sizeof(nVQATTR200::iAttributeTransaction*)];
    tAttributeList ownList_{listRoom_, kInPlace};
    tAttributeTransactionList ownTransactions_{transactionRoom_, kInPlace};

public:
    tAttributeList* const list = &ownList_;
    tAttributeTransactionList* const transactions = &ownTransactions_;
};

class tTransaction {
public:
    __attribute__((always_inline)) tTransaction(tTask* task, const tWideStringList& names, tAttributeID id,
                                                tCallLists& lists, const tRaiseSite& listSite, tStatus2& status)
        : id_(id), status_(status), transactions_(*lists.transactions) {
        tAttributeList& list = *lists.list;
        prepareList(list, listSite, status);
        nVQTASKSVC100::getChannelAttributeList(task, id, names, list, transactions_, status);
        nVQTASKSVC100::beginAttributeTransaction(transactions_, id, status);
        if (status.getCode() != 0) own_._assign(status);
    }
    __attribute__((always_inline)) ~tTransaction() {
        nVQTASKSVC100::endAttributeTransaction(transactions_, id_, own_);
        if (status_.admits(own_.getCode())) status_._assign(own_);
    }
    tTransaction(const tTransaction&) = delete;
    tTransaction& operator=(const tTransaction&) = delete;

private:
    tAttributeID id_;
    tStatus2& status_;
    tStatus2 own_;
    tAttributeTransactionList& transactions_;
};

// Attaches the error context of the attribute at index to the call's failure
// (out of the set's way: only a failed set comes here).
__attribute__((noinline, cold)) void offerErrorContext(tTask* task, const tWideStringList& names, tAttributeID id, uInt32 index,
                       const tRaiseSite& site, tStatus2& status) {
    attachErrorContext(
        site,
        [&](tCaseInsensitiveBasicString& context, tStatus2& own) {
            nVQTASKSVC100::getChannelAttributeErrorContext(task, id, names, index, context, own);
        },
        status);
}

// Marks the task's attributes not verified when anything changed.
void markChanged(tTask* task, uInt32 changed, tStatus2& status) {
    if (changed) nVQTASKSVC100::setAttributeStateNotVerified(task, status);
}

}  // namespace

// A list that the framework returned empty without an error: the time
// helpers raise -89000 alone, the others -200452 with the identifier.
template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
void tChannelHelper<T, S, kObservable, kEmpty>::refuseEmptyList(tAttributeID id, const tRaiseSite& site,
                                                                tStatus2& status) {
    if (kEmpty == kEmptyListWrongType)
        raiseCode(status, kErrorWrongAttributeType);
    else
        raiseWithPropertyId(id, site, status);
}

template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
void tChannelHelper<T, S, kObservable, kEmpty>::get(tTask* task, const tWideStringList& names, tAttributeID id,
                                                    T& value, tStatus2& status) {
    // An observable attribute is also of the plain class.
    tCallLists lists;
    getAgreedValue<T, S, tStep::kPolicy>(
        task, sites.getList,
        [&](tAttributeList& list, tStatus2& s) { nVQTASKSVC100::getChannelAttributeList(task, id, names, list, s); },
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
        value, *lists.list, status);
}

template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
void tChannelHelper<T, S, kObservable, kEmpty>::set(tTask* task, const tWideStringList& names, tAttributeID id,
                                            const T& value, tStatus2& status) {
    tCallLists lists;
    tAttributeList& list = *lists.list;
    tTransaction transaction(task, names, id, lists, sites.setList, status);
    if (status.isFatal()) return;
    if (list.empty()) return refuseEmptyList(id, sites.getEmpty, status);
    uInt32 changed = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!kObservable && status.isFatal()) break;
        bool castFailed = false;
        changed += tStep::set(list[i], value, castFailed, status);
        if (castFailed && !kObservable) continue;  // no error context for a plain attribute of another class
        if (status.isFatal()) offerErrorContext(task, names, id, uInt32(i), sites.setContext, status);
    }
    markChanged(task, changed, status);
}

template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
void tChannelHelper<T, S, kObservable, kEmpty>::reset(tTask* task, const tWideStringList& names, tAttributeID id,
                                              tStatus2& status) {
    tCallLists lists;
    tAttributeList& list = *lists.list;
    tTransaction transaction(task, names, id, lists, sites.resetList, status);
    if (status.isFatal()) return;
    if (list.empty()) return refuseEmptyList(id, sites.getEmpty, status);
    uInt32 changed = 0;
    for (size_t i = 0; i < list.size() && status.isNotFatal(); ++i) {
        bool castFailed = false;
        changed += tStep::reset(list[i], castFailed, status);
        if (castFailed) break;
    }
    markChanged(task, changed, status);
}

namespace {

typedef tAttributeSerializationStrategy tPlainS;
typedef tCaseInsensitiveBasicString tString;

template <class T, bool kObservable = false>
using tNumberHelper = tChannelHelper<T, tPlainS, kObservable>;

}  // namespace

#define VQ_NUMBER_HELPERS(suffix, T)                                                                           \
    void getChannelAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, T* v, tStatus2& s) { \
        getThroughPointer<tNumberHelper<T>>(t, n, id, v, s);                                                                          \
    }                                                                                                          \
    void setChannelAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, const T* v,          \
                                     tStatus2& s) {                                                            \
        setThroughPointer<tNumberHelper<T>>(t, n, id, v, s);                                                                          \
    }                                                                                                          \
    void resetChannelAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, tStatus2& s) {     \
        tChannelHelper<T, tPlainS, false>::reset(t, n, id, s);                                                 \
    }
VQ_NUMBER_HELPERS(U32, uInt32)
VQ_NUMBER_HELPERS(I32, int32)
VQ_NUMBER_HELPERS(I64, int64)
VQ_NUMBER_HELPERS(U64, uInt64)
VQ_NUMBER_HELPERS(F64, float64)
#undef VQ_NUMBER_HELPERS

#define VQ_VALUE_HELPERS(suffix, T, S)                                                                         \
    void getChannelAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, T& v, tStatus2& s) { \
        tChannelHelper<T, S, false>::get(t, n, id, v, s);                                                      \
    }                                                                                                          \
    void setChannelAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, const T& v,          \
                                     tStatus2& s) {                                                            \
        tChannelHelper<T, S, false>::set(t, n, id, v, s);                                                      \
    }                                                                                                          \
    void resetChannelAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, tStatus2& s) {     \
        tChannelHelper<T, S, false>::reset(t, n, id, s);                                                       \
    }
VQ_VALUE_HELPERS(String, tString, tPlainS)
VQ_VALUE_HELPERS(ScaleName, tString, tScaleNameAttributeSerializationStrategy)
VQ_VALUE_HELPERS(F64Vector, tVector<float64>, tPlainS)
#undef VQ_VALUE_HELPERS

void getChannelAttributeStringList(tTask* t, const tWideStringList& n, tAttributeID id, tWideStringVector& v,
                                   tStatus2& s) {
    tChannelHelper<tWideStringVector, tPlainS, false>::get(t, n, id, v, s);
}

void getChannelAttributeObservableI32(tTask* t, const tWideStringList& n, tAttributeID id, int32* v, tStatus2& s) {
    getThroughPointer<tNumberHelper<int32, true>>(t, n, id, v, s);
}
void setChannelAttributeObservableI32(tTask* t, const tWideStringList& n, tAttributeID id, const int32* v,
                                      tStatus2& s) {
    setThroughPointer<tNumberHelper<int32, true>>(t, n, id, v, s);
}
void resetChannelAttributeObservableI32(tTask* t, const tWideStringList& n, tAttributeID id, tStatus2& s) {
    tChannelHelper<int32, tPlainS, true>::reset(t, n, id, s);
}
void getChannelAttributeChannelName(tTask* t, const tWideStringList& n, tAttributeID id, tString& v, tStatus2& s) {
    tChannelHelper<tString, tChannelNameAttributeSerializationStrategy, true>::get(t, n, id, v, s);
}

void getChannelTimeAttribute(tTask* t, const tWideStringList& n, tAttributeID id, tMKTimeAbsolute& v, tStatus2& s) {
    tChannelHelper<tMKTimeAbsolute, tPlainS, false, kEmptyListWrongType>::get(t, n, id, v, s);
}
void setChannelTimeAttribute(tTask* t, const tWideStringList& n, tAttributeID id, const tMKTimeAbsolute& v,
                             tStatus2& s) {
    tChannelHelper<tMKTimeAbsolute, tPlainS, false, kEmptyListWrongType>::set(t, n, id, v, s);
}

}  // namespace nVQCBIND100
