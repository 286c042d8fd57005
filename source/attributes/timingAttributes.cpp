// The typed timing and trigger attribute helpers: one get, set and reset
// over the value type on the shared attribute steps, the trigger attribute
// table, and the named helpers that instantiate them.
#include "timingAttributes.h"

#include "vqframe_taskattrs.h"

namespace nVQCBIND100 {

using nVQATTR200::tAttributeList;

namespace {

// The identifiers whose gets read the trigger-master timing objects, as
// ranges with both ends included, in ascending order.
struct tIdRange {
    int32 first, last;
};
// The binary search in isTriggerTimingAttribute relies on ranges that are sorted and do not
// overlap. A new identifier must go in at its sorted place or widen a neighbouring range; one
// appended out of order could be missed, and a get would then read the clock-master list.
constexpr tIdRange kTriggerTimingAttributes[] = {
    {0x0584, 0x0585}, {0x0587, 0x0587}, {0x0590, 0x0592}, {0x1350, 0x1350}, {0x1360, 0x1360}, {0x1362, 0x1362},
    {0x1365, 0x1366}, {0x1368, 0x1369}, {0x1370, 0x1371}, {0x1373, 0x1376}, {0x1379, 0x1379}, {0x1380, 0x1381},
    {0x1384, 0x1384}, {0x1386, 0x1386}, {0x1388, 0x1388}, {0x1392, 0x1393}, {0x1395, 0x1398}, {0x1400, 0x1404},
    {0x1407, 0x1407}, {0x1410, 0x1411}, {0x1414, 0x1415}, {0x1417, 0x1417}, {0x1419, 0x1419}, {0x1421, 0x1424},
    {0x1426, 0x1429}, {0x1430, 0x1430}, {0x1434, 0x1434}, {0x1437, 0x1438}, {0x1445, 0x1445}, {0x1448, 0x1449},
    {0x1451, 0x1451}, {0x1483, 0x1484}, {0x1603, 0x1603}, {0x1615, 0x1616}, {0x1645, 0x1648}, {0x174E, 0x174E},
    {0x1855, 0x185B}, {0x18C8, 0x18C8}, {0x18FA, 0x18FA}, {0x18FC, 0x18FC}, {0x1900, 0x1900}, {0x190F, 0x190F},
    {0x1939, 0x193A}, {0x1957, 0x195A}, {0x1976, 0x197B}, {0x216F, 0x2170}, {0x2186, 0x2188}, {0x21C2, 0x21C3},
    {0x2223, 0x2231}, {0x2233, 0x2238}, {0x227B, 0x228A}, {0x2292, 0x2292}, {0x22B7, 0x22B9}, {0x22DC, 0x22E1},
    {0x22F4, 0x22F8}, {0x2AA3, 0x2AAB}, {0x2EC1, 0x2EC2}, {0x2ED7, 0x2EDB}, {0x2EE1, 0x2EF9}, {0x2EFF, 0x2F03},
    {0x2F1E, 0x2F20}, {0x2F7F, 0x2F80}, {0x3036, 0x3036}, {0x311A, 0x312A}, {0x312D, 0x312E}, {0x3130, 0x3130},
    {0x3132, 0x3133}, {0x3135, 0x3135}, {0x314A, 0x314A},
};

// The raise sites of the plain and the observable helpers.
struct tTimingSites {
    // The members are references, so the constexpr objects below can bind only to raise sites with
    // static storage duration. Each helper picks one of the two objects at compile time through
    // kObservable.
    const tRaiseSite &getList, &getEmpty, &differ, &setList, &resetList;
};
constexpr tTimingSites kPlainTimingSites = {nRaiseSite::kTimingGetList, nRaiseSite::kTimingGetEmpty,
                                            nRaiseSite::kTimingDiffer, nRaiseSite::kTimingSetList,
                                            nRaiseSite::kTimingResetList};
constexpr tTimingSites kObservableTimingSites = {
    nRaiseSite::kObservableTimingGetList, nRaiseSite::kObservableTimingGetEmpty, nRaiseSite::kObservableTimingDiffer,
    nRaiseSite::kObservableTimingSetList, nRaiseSite::kObservableTimingResetList};

// Set and reset call this after each attribute and not once after the walk, so a change is already
// marked when a later attribute fails.
void markChanged(tTask* task, uInt32 changed, tStatus2& status) {
    if (changed) nVQTASKSVC100::setAttributeStateNotVerified(task, status);
}

// A list that the framework returned empty without an error is refused with
// -200452 and the identifier; true when refused.
bool refuseEmptyList(const tAttributeList& list, tAttributeID id, const tRaiseSite& site, tStatus2& status) {
    // An error from the framework call is kept and gives false, so only an empty list on a status
    // without error is refused. Without this check a name or property that matches no timing
    // object would pass as a success, because the loops of set and reset would run zero times.
    if (status.isFatal() || !list.empty()) return false;
    raiseWithPropertyId(id, site, status);
    return true;
}

}  // namespace

// Searches the half-open span from low to high, which shrinks on each miss until a range holds the
// identifier or nothing is left. For 0x0586, which lies between the first two ranges, the last
// probes are index 1, where it is below 0x0587 and high becomes 1, and index 0, where it is above
// 0x0585 and low becomes 1. The span is then empty and the result is 0.
int32 isTriggerTimingAttribute(int32 id) {
    size_t low = 0, high = sizeof kTriggerTimingAttributes / sizeof kTriggerTimingAttributes[0];
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (id < kTriggerTimingAttributes[mid].first) high = mid;
        else if (id > kTriggerTimingAttributes[mid].last) low = mid + 1;
        else return 1;
    }
    return 0;
}

// The walk and the comparison are left to getAgreedValue. The callbacks supply what is particular
// to timing attributes: which list to fill, what to raise when it is empty, and what to raise when
// the objects disagree.
template <class T, class S, bool kObservable>
void tTimingHelper<T, S, kObservable>::get(tTask* task, const tWideStringList& names, tAttributeID id, T& value,
                                           tStatus2& status) {
    const tTimingSites& sites = kObservable ? kObservableTimingSites : kPlainTimingSites;
    if (status.isFatal()) return;  // nothing is verified, no list is made
    getAgreedValue<T, S, kObservable ? kCastObservableOnly : kCastPlain>(
        task, sites.getList,
        [&](tAttributeList& list, tStatus2& s) {
            // This choice exists for gets only; set and reset take their objects from
            // getTimingAttributePtrList whatever the identifier. For example, 0x1381 falls in the
            // range 0x1380 to 0x1381 and reads the trigger-master list, while 0x1382 is in no
            // range and reads the clock-master list.
            if (isTriggerTimingAttribute(int32(id)))
                nVQTASKSVC100::getTriggerMasterTimingAttributePtrList(task, names, id, list, s);
            else
                nVQTASKSVC100::getClockMasterTimingAttributePtrList(task, names, id, list, s);
        },
        [&](tStatus2& s) {
            // The absolute times (the trigger times and timestamps) fail as a
            // missing attribute object does.
            if constexpr (std::is_same<T, tMKTimeAbsolute>::value)
                raiseCode(s, kErrorWrongAttributeType);
            else
                raiseWithPropertyId(id, sites.getEmpty, s);
        },
        [&](tStatus2& s) {
            // One code whatever the names.
            raiseWithPropertyId(id, sites.differ, s);
        },
        value, status);
}

// Fetches the attribute from every timing object that the names select and stores the same value
// into each. Nothing is rolled back across objects: those stored before a failure keep the new
// value, and their marks stand.
template <class T, class S, bool kObservable>
void tTimingHelper<T, S, kObservable>::set(tTask* task, const tWideStringList& names, tAttributeID id,
                                           const T& value, tStatus2& status) {
    typedef tAttributeStep<T, S, kObservable ? kCastObservableOrPlain : kCastPlain> tStep;
    tAttributeList list;
    // When the list cannot be prepared, the framework is not asked for attributes and the task
    // stays unchanged.
    if (!prepareList(list, (kObservable ? kObservableTimingSites : kPlainTimingSites).setList, status)) return;
    nVQTASKSVC100::getTimingAttributePtrList(task, names, id, list, status);
    // The getEmpty site serves set and reset as well as get, so an empty list is reported with the
    // same raise site from all three.
    if (refuseEmptyList(list, id, (kObservable ? kObservableTimingSites : kPlainTimingSites).getEmpty, status))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        bool castFailed = false;
        // The step runs first, as an argument, and writes into the same status that markChanged
        // then receives. The mark is therefore made with the outcome of this step already in the
        // status.
        markChanged(task, tStep::set(list[i], value, castFailed, status), status);
    }
}

// Follows the same path as set, but with the reset step, its own list site and, for observable
// attributes, a cast that does not fall back to the plain class.
template <class T, class S, bool kObservable>
void tTimingHelper<T, S, kObservable>::reset(tTask* task, const tWideStringList& names, tAttributeID id,
                                             tStatus2& status) {
    typedef tAttributeStep<T, S, kObservable ? kCastObservableOnly : kCastPlain> tStep;
    tAttributeList list;
    if (!prepareList(list, (kObservable ? kObservableTimingSites : kPlainTimingSites).resetList, status))
        return;
    nVQTASKSVC100::getTimingAttributePtrList(task, names, id, list, status);
    if (refuseEmptyList(list, id, (kObservable ? kObservableTimingSites : kPlainTimingSites).getEmpty, status))
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        // After the first error the remaining rounds do nothing. With three objects where the
        // second fails, the first is already reset and marked if it changed, and the third keeps
        // its value.
        if (status.isFatal()) continue;
        bool castFailed = false;
        markChanged(task, tStep::reset(list[i], castFailed, status), status);
    }
}

namespace {

// The strategy for all the named helpers below except ObservableChannelName, which passes
// tChannelNameAttributeSerializationStrategy instead.
typedef tAttributeSerializationStrategy tPlainS;
typedef tCaseInsensitiveBasicString tString;

// Fixes the strategy to tPlainS, so that getThroughPointer and setThroughPointer can take the
// whole helper as a single type argument.
template <class T, bool kObservable = false>
using tNumberHelper = tTimingHelper<T, tPlainS, kObservable>;

}  // namespace

// Numbers are passed by pointer, so get and set go through the pointer wrappers; the value helpers
// further down take references and call tTimingHelper directly. A reset carries no value and needs
// no wrapper in either group.
#define VQ_NUMBER_HELPERS(suffix, T, kObservable)                                                              \
    void getTimingAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, T* v, tStatus2& s) {  \
        getThroughPointer<tNumberHelper<T, kObservable>>(t, n, id, v, s);                                                             \
    }                                                                                                          \
    void setTimingAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, const T* v,           \
                                    tStatus2& s) {                                                             \
        setThroughPointer<tNumberHelper<T, kObservable>>(t, n, id, v, s);                                                             \
    }                                                                                                          \
    void resetTimingAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, tStatus2& s) {      \
        tTimingHelper<T, tPlainS, kObservable>::reset(t, n, id, s);                                            \
    }
// These lines instantiate the templates, whose bodies exist only in this source file, so a new
// value type needs a line here as well as its declaration in the header. The last argument is more
// than a name: I32 and ObservableI32 share the type int32 but differ in their raise sites and in
// the attribute classes that they accept.
VQ_NUMBER_HELPERS(I32, int32, false)
VQ_NUMBER_HELPERS(U32, uInt32, false)
VQ_NUMBER_HELPERS(U64, uInt64, false)
VQ_NUMBER_HELPERS(F64, float64, false)
VQ_NUMBER_HELPERS(ObservableI32, int32, true)
VQ_NUMBER_HELPERS(ObservableF64, float64, true)
#undef VQ_NUMBER_HELPERS

#define VQ_VALUE_HELPERS(suffix, T, S, kObservable)                                                            \
    void getTimingAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, T& v, tStatus2& s) {  \
        tTimingHelper<T, S, kObservable>::get(t, n, id, v, s);                                                 \
    }                                                                                                          \
    void setTimingAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, const T& v,           \
                                    tStatus2& s) {                                                             \
        tTimingHelper<T, S, kObservable>::set(t, n, id, v, s);                                                 \
    }                                                                                                          \
    void resetTimingAttribute##suffix(tTask* t, const tWideStringList& n, tAttributeID id, tStatus2& s) {      \
        tTimingHelper<T, S, kObservable>::reset(t, n, id, s);                                                  \
    }
VQ_VALUE_HELPERS(String, tString, tPlainS, false)
VQ_VALUE_HELPERS(StringList, tWideStringVector, tPlainS, false)
VQ_VALUE_HELPERS(I32Vector, tVector<int32>, tPlainS, false)
VQ_VALUE_HELPERS(F64Vector, tVector<float64>, tPlainS, false)
VQ_VALUE_HELPERS(ObservableString, tString, tPlainS, true)
VQ_VALUE_HELPERS(ObservableChannelName, tString, tChannelNameAttributeSerializationStrategy, true)
VQ_VALUE_HELPERS(AbsTime, tMKTimeAbsolute, tPlainS, false)
#undef VQ_VALUE_HELPERS

}  // namespace nVQCBIND100
