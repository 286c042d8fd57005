// The typed channel attribute helpers: one get, set and reset over the value
// type, and the named helpers that instantiate them.
#include "channelAttributes.h"

namespace nVQCBIND100 {

using nVQATTR200::iAttribute;
using nVQATTR200::tAttributeList;
using nVQATTR200::tAttributeTransactionList;
using nVQOBJRT100::classCast;

// Defined here and not in the header, so a reset over a further value type must be instantiated in
// this file to link. The attributes are walked in list order inside one transaction, and each
// outcome is counted for the final marking.
template <class T, class S, bool kObservable, tEmptyListRule kEmpty>
void tChannelHelper<T, S, kObservable, kEmpty>::reset(tTask* task, const tWideStringList& names, tAttributeID id,
                                              tStatus2& status) {
    // Must be declared before the transaction: locals are destroyed in reverse order, and the
    // transaction's destructor still uses the transaction list and the status kept in here.
    nChannelCall::tCallLists lists;
    tAttributeList& list = lists.list();
    // Fetches both lists and begins the transaction; its destructor ends it on every return below,
    // the early ones included.
    nChannelCall::tTransaction transaction(task, names, id, lists, sites.resetList, status);
    if (status.isFatal()) return;
    // There is no separate site for an empty list in a reset, so the get's is used. The refusal
    // stays out of the transaction's own status: with a call status of 0 at the begin, the
    // transaction ends on 0, not on -200452.
    if (list.empty()) return refuseEmptyList(id, sites.getEmpty, status);
    uInt32 changed = 0;
    // The first error ends the walk. With three channels and a failure at index 1, channel 0 stays
    // reset and channel 2 is not touched.
    for (size_t i = 0; i < list.size() && status.isNotFatal(); ++i) {
        bool castFailed = false;
        changed += tStep::reset(list[i], castFailed, status);
        if (castFailed) break;
    }
    // Reached after a broken-off walk too, since channels before the failing one may have changed.
    // It runs before the transaction ends.
    nChannelCall::markChanged(task, changed, status);
}

namespace {

typedef tAttributeSerializationStrategy tPlainS;
typedef tCaseInsensitiveBasicString tString;

}  // namespace

// Resets only, as the numeric gets and sets are inline in the header. With kObservable false, an
// observable attribute also passes the plain cast and takes the plain reset and commit.
#define VQ_NUMBER_HELPERS(suffix, T)                                                                           \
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
    // The first channel's list is copied and compared with the others; v receives it only if no
    // error arose, so a failed copy leaves v unchanged.
    tChannelHelper<tWideStringVector, tPlainS, false>::get(t, n, id, v, s);
}

void resetChannelAttributeObservableI32(tTask* t, const tWideStringList& n, tAttributeID id, tStatus2& s) {
    tChannelHelper<int32, tPlainS, true>::reset(t, n, id, s);
}
void getChannelAttributeChannelName(tTask* t, const tWideStringList& n, tAttributeID id, tString& v, tStatus2& s) {
    // For a get, true selects only the raise sites: the read casts to the plain class either way.
    tChannelHelper<tString, tChannelNameAttributeSerializationStrategy, true>::get(t, n, id, v, s);
}

void getChannelTimeAttribute(tTask* t, const tWideStringList& n, tAttributeID id, tMKTimeAbsolute& v, tStatus2& s) {
    tChannelHelper<tMKTimeAbsolute, tPlainS, false, kEmptyListWrongType>::get(t, n, id, v, s);
}
void setChannelTimeAttribute(tTask* t, const tWideStringList& n, tAttributeID id, const tMKTimeAbsolute& v,
                             tStatus2& s) {
    // An empty list gives -89000 without the identifier.
    tChannelHelper<tMKTimeAbsolute, tPlainS, false, kEmptyListWrongType>::set(t, n, id, v, s);
}

}  // namespace nVQCBIND100
