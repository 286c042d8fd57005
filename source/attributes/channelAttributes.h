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

// ---- Numbers ----
void getChannelAttributeU32(tTask* task, const tWideStringList& names, tAttributeID id, uInt32* value,
                            tStatus2& status);
void setChannelAttributeU32(tTask* task, const tWideStringList& names, tAttributeID id, const uInt32* value,
                            tStatus2& status);
void resetChannelAttributeU32(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeI32(tTask* task, const tWideStringList& names, tAttributeID id, int32* value,
                            tStatus2& status);
void setChannelAttributeI32(tTask* task, const tWideStringList& names, tAttributeID id, const int32* value,
                            tStatus2& status);
void resetChannelAttributeI32(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeI64(tTask* task, const tWideStringList& names, tAttributeID id, int64* value,
                            tStatus2& status);
void setChannelAttributeI64(tTask* task, const tWideStringList& names, tAttributeID id, const int64* value,
                            tStatus2& status);
void resetChannelAttributeI64(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeU64(tTask* task, const tWideStringList& names, tAttributeID id, uInt64* value,
                            tStatus2& status);
void setChannelAttributeU64(tTask* task, const tWideStringList& names, tAttributeID id, const uInt64* value,
                            tStatus2& status);
void resetChannelAttributeU64(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
void getChannelAttributeF64(tTask* task, const tWideStringList& names, tAttributeID id, float64* value,
                            tStatus2& status);
void setChannelAttributeF64(tTask* task, const tWideStringList& names, tAttributeID id, const float64* value,
                            tStatus2& status);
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

// ---- Observable attributes (the plain class is accepted as well) ----
void getChannelAttributeObservableI32(tTask* task, const tWideStringList& names, tAttributeID id, int32* value,
                                      tStatus2& status);
void setChannelAttributeObservableI32(tTask* task, const tWideStringList& names, tAttributeID id,
                                      const int32* value, tStatus2& status);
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

}  // namespace nVQCBIND100
