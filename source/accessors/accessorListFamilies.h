// The families of the property accessors (propertyAccessors.h) over a name
// list: the typed channel and timing helpers, the single-terminal rule, the
// int64 retry, terminal lists and the watchdog per-line attributes. Each takes
// the task and the names its address hands over.
#pragma once
#include "accessorValueKinds.h"

namespace nVQCBIND100 {
namespace nAccessor {

// ---- Families over a name list: target (task, names) ----
// The typed channel helpers take the channel list, the typed timing helpers
// the framework's empty list (task-wide) or device names; both have the same
// forms, so each family below is written once over the helper's name
// (ChannelAttribute or TimingAttribute) and the value's suffix.
#define VQ_LIST_SCALAR_FAMILY(Family, C, Helper)                                                              \
    struct Family {                                                                                            \
        static void get(tTask* t, const tWideStringList& n, const tSite& s, C* d, tStatus2& st) {              \
            get##Helper(t, n, s.id, d, st);                                                                    \
        }                                                                                                      \
        static void set(tTask* t, const tWideStringList& n, const tSite& s, C v, tStatus2& st) {               \
            set##Helper(t, n, s.id, &v, st);                                                                   \
        }                                                                                                      \
        static void reset(tTask* t, const tWideStringList& n, const tSite& s, tStatus2& st) {                  \
            reset##Helper(t, n, s.id, st);                                                                     \
        }                                                                                                      \
    };

// bool32 through the uInt32 helpers, without retry.
#define VQ_LIST_BOOL_FAMILY(Family, Helper)                                                                   \
    struct Family {                                                                                            \
        static void get(tTask* t, const tWideStringList& n, const tSite& s, bool32* d, tStatus2& st) {         \
            getBool(d, [&](uInt32& local) { get##Helper##U32(t, n, s.id, &local, st); });                      \
        }                                                                                                      \
        static void set(tTask* t, const tWideStringList& n, const tSite& s, bool32 v, tStatus2& st) {          \
            uInt32 value = boolValue(v);                                                                       \
            set##Helper##U32(t, n, s.id, &value, st);                                                          \
        }                                                                                                      \
        static void reset(tTask* t, const tWideStringList& n, const tSite& s, tStatus2& st) {                  \
            reset##Helper##U32(t, n, s.id, st);                                                                \
        }                                                                                                      \
    };

// uInt32 with the uInt64 retry.
#define VQ_LIST_U32_FAMILY(Family, Helper)                                                                    \
    struct Family {                                                                                            \
        static void get(tTask* t, const tWideStringList& n, const tSite& s, uInt32* d, tStatus2& st) {         \
            get##Helper##U32(t, n, s.id, d, st);                                                               \
            retryOnWrongClass(st, [&] {                                                                        \
                getNarrowedU64(d, st, [&](uInt64& local) { get##Helper##U64(t, n, s.id, &local, st); });       \
            });                                                                                                \
        }                                                                                                      \
        static void set(tTask* t, const tWideStringList& n, const tSite& s, uInt32 v, tStatus2& st) {          \
            set##Helper##U32(t, n, s.id, &v, st);                                                              \
            retryOnWrongClass(st, [&] {                                                                        \
                uInt64 wide = v;                                                                               \
                set##Helper##U64(t, n, s.id, &wide, st);                                                       \
            });                                                                                                \
        }                                                                                                      \
        static void reset(tTask* t, const tWideStringList& n, const tSite& s, tStatus2& st) {                  \
            reset##Helper##U32(t, n, s.id, st);                                                                \
            retryOnWrongClass(st, [&] { reset##Helper##U64(t, n, s.id, st); });                                \
        }                                                                                                      \
    };

// Values handed by reference: strings (plain, scale name, channel name and
// the observable ones differ only in the helper) and vectors.
#define VQ_LIST_VALUE_FAMILY(Family, V, Helper)                                                               \
    struct Family {                                                                                            \
        static void get(tTask* t, const tWideStringList& n, const tSite& s, V& v, tStatus2& st) {              \
            get##Helper(t, n, s.id, v, st);                                                                    \
        }                                                                                                      \
        static void set(tTask* t, const tWideStringList& n, const tSite& s, const V& v, tStatus2& st) {        \
            set##Helper(t, n, s.id, v, st);                                                                    \
        }                                                                                                      \
        static void reset(tTask* t, const tWideStringList& n, const tSite& s, tStatus2& st) {                  \
            reset##Helper(t, n, s.id, st);                                                                     \
        }                                                                                                      \
    };
#define VQ_LIST_STRING_FAMILY(Family, Helper) VQ_LIST_VALUE_FAMILY(Family, tCaseInsensitiveBasicString, Helper)

VQ_LIST_SCALAR_FAMILY(tChanF64, float64, ChannelAttributeF64)
VQ_LIST_SCALAR_FAMILY(tChanI32, int32, ChannelAttributeI32)
VQ_LIST_SCALAR_FAMILY(tChanObservableI32, int32, ChannelAttributeObservableI32)
VQ_LIST_BOOL_FAMILY(tChanB32, ChannelAttribute)
VQ_LIST_U32_FAMILY(tChanU32, ChannelAttribute)
VQ_LIST_STRING_FAMILY(tChanString, ChannelAttributeString)
VQ_LIST_STRING_FAMILY(tChanScaleName, ChannelAttributeScaleName)
VQ_LIST_VALUE_FAMILY(tChanF64Vector, tVector<float64>, ChannelAttributeF64Vector)

VQ_LIST_SCALAR_FAMILY(tTimingF64, float64, TimingAttributeF64)
VQ_LIST_SCALAR_FAMILY(tTimingI32, int32, TimingAttributeI32)
VQ_LIST_SCALAR_FAMILY(tTimingU64, uInt64, TimingAttributeU64)
VQ_LIST_SCALAR_FAMILY(tTimingObservableI32, int32, TimingAttributeObservableI32)
VQ_LIST_SCALAR_FAMILY(tTimingObservableF64, float64, TimingAttributeObservableF64)
VQ_LIST_BOOL_FAMILY(tTimingB32, TimingAttribute)
VQ_LIST_U32_FAMILY(tTimingU32, TimingAttribute)
VQ_LIST_STRING_FAMILY(tTimingString, TimingAttributeString)
VQ_LIST_STRING_FAMILY(tTimingObservableString, TimingAttributeObservableString)
VQ_LIST_STRING_FAMILY(tTimingObservableChannelName, TimingAttributeObservableChannelName)
VQ_LIST_VALUE_FAMILY(tTimingI32Vector, tVector<int32>, TimingAttributeI32Vector)
VQ_LIST_VALUE_FAMILY(tTimingF64Vector, tVector<float64>, TimingAttributeF64Vector)
#undef VQ_LIST_SCALAR_FAMILY
#undef VQ_LIST_BOOL_FAMILY
#undef VQ_LIST_U32_FAMILY
#undef VQ_LIST_STRING_FAMILY
#undef VQ_LIST_VALUE_FAMILY

// A string that names one terminal or source: two or more entries raise
// -200098 (items 43 and 49) at the accessor's own site and nothing is set;
// otherwise the whole filtered string goes to the family's set.
template <class Family>
struct tSingleTerminal : Family {
    static void set(tTask* t, const tWideStringList& n, const tSite& s, const tCaseInsensitiveBasicString& v,
                    tStatus2& st) {
        if (isSingleTerminal(int32(s.id), v, nRaiseSite::kAccessorMultipleTerminals.file, s.line, st))
            Family::set(t, n, s, v, st);
    }
};

// int32 with the int64 retry.
struct tChanI32I64 {
    static void get(tTask* t, const tWideStringList& n, const tSite& s, int32* d, tStatus2& st) {
        getChannelAttributeI32(t, n, s.id, d, st);
        retryOnWrongClass(st, [&] {
            getNarrowedI64(d, s, st, [&](int64& local) { getChannelAttributeI64(t, n, s.id, &local, st); });
        });
    }
    static void set(tTask* t, const tWideStringList& n, const tSite& s, int32 v, tStatus2& st) {
        setChannelAttributeI32(t, n, s.id, &v, st);
        retryOnWrongClass(st, [&] {
            int64 wide = v;
            setChannelAttributeI64(t, n, s.id, &wide, st);
        });
    }
    static void reset(tTask* t, const tWideStringList& n, const tSite& s, tStatus2& st) {
        resetChannelAttributeI32(t, n, s.id, st);
        retryOnWrongClass(st, [&] { resetChannelAttributeI64(t, n, s.id, st); });
    }
};

struct tChanChannelName {  // get only
    static void get(tTask* t, const tWideStringList& n, const tSite& s, tCaseInsensitiveBasicString& v,
                    tStatus2& st) {
        getChannelAttributeChannelName(t, n, s.id, v, st);
    }
};
struct tChanStringList {  // get only
    static void get(tTask* t, const tWideStringList& n, const tSite& s, tWideStringVector& v, tStatus2& st) {
        getChannelAttributeStringList(t, n, s.id, v, st);
    }
};

// ---- Terminal lists and per-line values ----
// Names of terminals or physical channels held as a list: got joined by the
// framework (cpVectorToStringWc) and copied out as one string; set from the
// filtered string with colon ranges expanded, any number of names passed on
// (no single-terminal rule).
struct tTimingTerminalList {
    static void get(tTask* t, const tWideStringList& n, const tSite& s, tCaseInsensitiveBasicString& v,
                    tStatus2& st) {
        tWideStringVector names;
        getTimingAttributeStringList(t, n, s.id, names, st);
        nVQTASKSVC100::cpVectorToStringWc(names, v, st);
    }
    static void set(tTask* t, const tWideStringList& n, const tSite& s, const tCaseInsensitiveBasicString& v,
                    tStatus2& st) {
        tWideStringVector names;
        nVQTASKSVC100::parseColonSyntaxStringToVectorW(v, names, st);
        setTimingAttributeStringList(t, n, s.id, names, st);
    }
    static void reset(tTask* t, const tWideStringList& n, const tSite& s, tStatus2& st) {
        resetTimingAttributeStringList(t, n, s.id, st);
    }
};

// The watchdog per-line attributes. get: the task's attributes verified, then
// the one attribute the framework gives for the listed lines; NULL or another
// class is -89000 (the code alone); its coerced value after the retrieval
// strategy is written, also when that strategy failed. set, reset: every
// listed line's attribute, in order (taskAttributes.h).
template <class T, auto Set, auto Reset>
struct tLineValue {
    static void get(tTask* t, const tWideStringList& lines, const tSite& s, T* d, tStatus2& st) {
        nVQTASKSVC100::verifyAttributes(t, st);
        nVQATTR200::iAttribute* attribute = nVQTASKSVC100::getDeviceMultiAttributePtr(t, lines, s.id, st);
        if (st.isFatal()) return;
        typedef tAttributeStep<T, tAttributeSerializationStrategy, kCastPlain> tStep;
        if (typename tStep::tPlain* typed = tStep::castForRead(attribute, st)) *d = readAttributeValue(*typed, st);
    }
    static void set(tTask* t, const tWideStringList& lines, const tSite& s, T v, tStatus2& st) {
        Set(t, lines, s.id, &v, st);
    }
    static void reset(tTask* t, const tWideStringList& lines, const tSite& s, tStatus2& st) {
        Reset(t, lines, s.id, st);
    }
};
typedef tLineValue<int32, setDeviceMultiAttributeI32, resetDeviceMultiAttributeI32> tLineI32;
typedef tLineValue<float64, setDeviceMultiAttributeF64, resetDeviceMultiAttributeF64> tLineF64;

}  // namespace nAccessor
}  // namespace nVQCBIND100
