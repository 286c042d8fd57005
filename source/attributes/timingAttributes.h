// The typed timing and trigger attribute helpers: get, set and reset one
// attribute, by its identifier, on the timing objects of a task. The caller
// holds the task's lock and passes the framework's empty list for a
// task-wide property, or device names for a per-device one.
//   get:   reads the trigger-master list for a trigger attribute
//          (isTriggerTimingAttribute), the clock-master list otherwise;
//          every object must hold the same value (-200708, item 43); the
//          value is written only when the status holds no error at the end.
//          A list that comes back empty without an error is refused
//          (-200452, item 43; -89000 for an absolute time) and nothing is
//          written.
//   set:   stores the value into every timing object's attribute (left
//          alone: already set to the value without committal strategy),
//          marking the task not verified after each attribute that changed.
//   reset: returns every attribute to its default, then commits, marking
//          as the set does.
// No transaction, no error context. Observable gets and resets accept the
// observable class only; observable sets fall back to the plain class.
#pragma once
#include "attributeWalk.h"

namespace nVQCBIND100 {

using nVQATTRDEF100::tAttributeID;
using nVQTASKSVC100::tTask;

// 1 when a get of the attribute reads the trigger-master timing objects, else 0.
int32 isTriggerTimingAttribute(int32 id);

#define VQ_TIMING_HELPERS(suffix, GetArg, SetArg)                                                              \
    void getTimingAttribute##suffix(tTask* task, const tWideStringList& names, tAttributeID id, GetArg value, \
                                    tStatus2& status);                                                         \
    void setTimingAttribute##suffix(tTask* task, const tWideStringList& names, tAttributeID id, SetArg value, \
                                    tStatus2& status);                                                         \
    void resetTimingAttribute##suffix(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
VQ_TIMING_HELPERS(I32, int32*, const int32*)
VQ_TIMING_HELPERS(U32, uInt32*, const uInt32*)
VQ_TIMING_HELPERS(U64, uInt64*, const uInt64*)
VQ_TIMING_HELPERS(F64, float64*, const float64*)
VQ_TIMING_HELPERS(String, tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&)
VQ_TIMING_HELPERS(StringList, tWideStringVector&, const tWideStringVector&)
VQ_TIMING_HELPERS(I32Vector, tVector<int32>&, const tVector<int32>&)
VQ_TIMING_HELPERS(F64Vector, tVector<float64>&, const tVector<float64>&)
VQ_TIMING_HELPERS(ObservableI32, int32*, const int32*)
VQ_TIMING_HELPERS(ObservableF64, float64*, const float64*)
VQ_TIMING_HELPERS(ObservableString, tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&)
VQ_TIMING_HELPERS(ObservableChannelName, tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&)
// The 16-byte absolute time (the trigger times and timestamps).
VQ_TIMING_HELPERS(AbsTime, tMKTimeAbsolute&, const tMKTimeAbsolute&)
#undef VQ_TIMING_HELPERS

// ---- The one implementation ----
template <class T, class S, bool kObservable>
struct tTimingHelper {
    static void get(tTask* task, const tWideStringList& names, tAttributeID id, T& value, tStatus2& status);
    static void set(tTask* task, const tWideStringList& names, tAttributeID id, const T& value, tStatus2& status);
    static void reset(tTask* task, const tWideStringList& names, tAttributeID id, tStatus2& status);
};

}  // namespace nVQCBIND100
