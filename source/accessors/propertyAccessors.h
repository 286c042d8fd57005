// The property accessor frame: every generated property accessor
// (build/generated/propertyAccessors.cpp) is one call of a template below,
// with its export name, attribute identifier and raise line as immediates:
//
//     int32 OrvelGetAIMax(TaskHandle taskHandle, const char channel[], float64* data) {
//         return scalarGet<tF64, tChanF64>({"OrvelGetAIMax", 0x17DD, 41}, tChannelAddress{taskHandle, channel}, data);
//     }
//
// An accessor is three independent choices:
//   the value kind (tF64, tI32, tB32, tU32, tU64): C type, preset, capture codes;
//   the address (channel, task, name): frame site, leading capture records, and
//     the target handed to the lookup (task and channel list, task, or name);
//   the family: how the value is got, set or reset on that target.
// The frame steps themselves (capture, lock, NULL check and preset, names,
// call, returns, unlock, last error) are exportFrame's and the shapes' below.
#pragma once
#include "ccreatechannel.h"
#include "channelAttributes.h"
#include "streamAttributes.h"
#include "taskAttributes.h"
#include "timingAttributes.h"
#include "cutility.h"
#include "frame.h"
#include "vqframe.h"
#include "vqframe_channels.h"
#include "vqframe_capabilities.h"
#include "vqframe_strings.h"
#include "vqframe_taskattrs.h"
#include "vqcbind.h"

namespace nVQCBIND100 {
namespace nAccessor {

constexpr const char* kAccessorSource = "APIImplementation";

// What every accessor fixes: its export name, attribute and raise line. The
// raise line is the export's own line in "APIImplementation", or the line a
// table row fixes; an int32 get with the int64 fallback may fix a second line
// for its -50175 (0: the raise line).
struct tSite {
    const char* name;
    tAttributeID id;
    uInt32 line;
    uInt32 outOfRangeLine = 0;
    uInt32 rangeLine() const { return outOfRangeLine ? outOfRangeLine : line; }
};

// ---- Value kinds ----
struct tF64 {
    typedef float64 C;
    static constexpr C kPreset = 0.0;
    static void paramGet(tCapture& c, const C* d, uInt32) { c.paramPointer("data", d, kTapFloat64PropertyPointer); }
    static void paramSet(tCapture& c, C v, uInt32) { c.paramScalar("data", v, kTapFloat64Value); }
    static void returnGet(tCapture& c, const C* d, uInt32) { c.returnValue("*data", d, kTapFloat64Value); }
};
struct tI32 {
    typedef int32 C;
    static constexpr C kPreset = -1;
    static void paramGet(tCapture& c, const C* d, uInt32) { c.paramPointer("data", d, kTapInt32Pointer); }
    static void paramSet(tCapture& c, C v, uInt32 id) { c.paramEnum("data", id, v); }
    static void returnGet(tCapture& c, const C* d, uInt32 id) { c.returnEnum("*data", id, d); }
};
struct tB32 {
    typedef bool32 C;
    static void paramGet(tCapture& c, const C* d, uInt32) { c.paramPointer("data", d, kTapBool32Pointer); }
    static void paramSet(tCapture& c, C v, uInt32) { c.paramScalar("data", v, kTapBool32Value); }
    static void returnGet(tCapture& c, const C* d, uInt32) { c.returnValue("*data", d, kTapBool32Value); }
};
struct tU32 {
    typedef uInt32 C;
    static constexpr C kPreset = 0;
    static void paramGet(tCapture& c, const C* d, uInt32) { c.paramPointer("data", d, kTapUInt32Pointer); }
    static void paramSet(tCapture& c, C v, uInt32) { c.paramScalar("data", v, kTapUInt32Value); }
    static void returnGet(tCapture& c, const C* d, uInt32) { c.returnValue("*data", d, kTapUInt32Value); }
};
struct tU64 {
    typedef uInt64 C;
    static constexpr C kPreset = 0;
    static void paramGet(tCapture& c, const C* d, uInt32) { c.paramPointer("data", d, kTapUInt64Pointer); }
    static void paramSet(tCapture& c, C v, uInt32) { c.paramScalar("data", v, kTapUInt64Value); }
    static void returnGet(tCapture& c, const C* d, uInt32) { c.returnValue("*data", d, kTapUInt64Value); }
};

// How a scalar get treats the caller's variable before the lookup.
enum class tPreset { kind, none, zero };  // the kind's preset; nothing; 0 (int64 fallbacks)

// ---- Addresses ----
// The task's scratch string holding names (only under the task's lock):
// NULL and "" leave it empty.
inline const tCaseInsensitiveBasicString& toScratchString(tTask* t, const char* names, tStatus2& status) {
    tCaseInsensitiveBasicString& scratch = t->scratchChannelString;
    if (!names || !*names) {
        scratch.clear();
    } else {
        cStringToWideString(names, scratch, status);
    }
    return scratch;
}

// A task and a channel string: the task's scratch string and channel-list cache.
struct tChannelAddress {
    TaskHandle task;
    const char* channel;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const {
        c.paramTask(task);
        c.paramString("channel", channel);
    }
    template <class F>
    void call(tCall& call, F&& f) const {
        tTask* t = call.task();
        const tCaseInsensitiveBasicString& scratch = toScratchString(t, channel, call.status);
        // Asked also after a failed conversion: the cache returns at once then.
        const tWideStringList& list = t->channelListCache.getChannelList(scratch, call.status);
        f(t, list);
    }
};

// A task alone.
struct tTaskAddress {
    TaskHandle task;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const { c.paramTask(task); }
    template <class F>
    void call(tCall& call, F&& f) const {
        f(call.task());
    }
};

// A task alone, for the timing helpers: the framework's empty name list
// addresses every timing object of the task.
struct tTimingAddress {
    TaskHandle task;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const { c.paramTask(task); }
    template <class F>
    void call(tCall& call, F&& f) const {
        f(call.task(), nVQTASKSVC100::tConstCache::emptyListW);
    }
};

// A task and device names (colon ranges expanded), for the per-device timing
// properties; converted through the task's scratch string.
struct tDeviceListAddress {
    TaskHandle task;
    const char* deviceNames;
    tFrameSite frameSite() const { return tFrameSite::locked(task); }
    void capture(tCapture& c) const {
        c.paramTask(task);
        c.paramString("deviceNames", deviceNames);
    }
    template <class F>
    void call(tCall& call, F&& f) const {
        tTask* t = call.task();
        const tCaseInsensitiveBasicString& scratch = toScratchString(t, deviceNames, call.status);
        tWideStringList devices;
        nVQTASKSVC100::parseColonSyntaxStringToListW(scratch, devices, call.status);
        if (devices.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
        f(t, static_cast<const tWideStringList&>(devices));
    }
};

// One white-space-filtered name; no task, no lock.
struct tNameAddress {
    const char* parameter;  // "deviceName", "physicalChannel", ...
    const char* name;
    tFrameSite frameSite() const { return tFrameSite::none(); }
    void capture(tCapture& c) const { c.paramString(parameter, name); }
    template <class F>
    void call(tCall& call, F&& f) const {
        tCaseInsensitiveBasicString wide;
        cStringToFilteredWideString(name, wide, call.status);
        f(static_cast<const tCaseInsensitiveBasicString&>(wide));
    }
};

// ---- Value treatments shared by the families ----
// bool32: read into a local that starts at 0; the caller gets exactly 0 or 1,
// also after a failed lookup.
template <class Lookup>
void getBool(bool32* data, Lookup&& lookup) {
    uInt32 local = 0;
    lookup(local);
    *data = local != 0 ? 1 : 0;
}
inline uInt32 boolValue(bool32 value) { return value != 0 ? 1 : 0; }

// A uInt64 value for a uInt32 property: -50175 (code only) above 0xFFFFFFFF;
// the low 32 bits are stored in every case.
template <class Lookup>
void getNarrowedU64(uInt32* data, tStatus2& status, Lookup&& lookup) {
    uInt64 local = 0;
    lookup(local);
    if (local > 0xFFFFFFFFull && status.isNotFatal()) raiseCode(status, kErrorValueDoesNotFit);
    *data = uInt32(local);
}

// An int64 value for an int32 property: outside -2147483647..2147483647
// (-2147483648 included) raises -50175 at the accessor's site; the low 32
// bits are stored in every case.
template <class Lookup>
void getNarrowedI64(int32* data, const tSite& site, tStatus2& status, Lookup&& lookup) {
    int64 local = 0;
    lookup(local);
    if ((local > 2147483647LL || local < -2147483647LL) && status.isNotFatal())
        raise(status, kErrorValueDoesNotFit, kAccessorSource, site.rangeLine());
    *data = int32(uInt32(uInt64(local)));
}

// The retry of a typed lookup that found an attribute of another class: only
// on exactly -89000, with the status cleared first.
template <class Second>
void retryOnWrongClass(tStatus2& status, Second&& second) {
    if (status.getCode() != kErrorWrongAttributeType) return;
    status.clear();
    second();
}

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
        if (isSingleTerminal(int32(s.id), v, kAccessorSource, s.line, st)) Family::set(t, n, s, v, st);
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

// ---- Framework per-property functions: get<ID>, set<ID>, reset<ID> ----
// Target a task or a name; the framework's value type T. A missing operation
// is nullptr and never instantiated.
template <auto Get, auto Set = nullptr, auto Reset = nullptr>
struct tFramework {
    template <class Target, class C>
    static void get(const Target& t, const tSite&, C* d, tStatus2& st) {
        Get(t, *d, st);
    }
    template <class Target>
    static void get(const Target& t, const tSite&, tCaseInsensitiveBasicString& v, tStatus2& st) {
        Get(t, v, st);
    }
    template <class Target, class E>
    static void get(const Target& t, const tSite&, tVector<E>& v, tStatus2& st) {
        Get(t, v, st);
    }
    template <class Target, class C>
    static void set(const Target& t, const tSite&, C v, tStatus2& st) {
        Set(t, v, st);
    }
    template <class Target>
    static void set(const Target& t, const tSite&, const tCaseInsensitiveBasicString& v, tStatus2& st) {
        Set(t, v, st);
    }
    template <class Target, class E>
    static void set(const Target& t, const tSite&, const tVector<E>& v, tStatus2& st) {
        Set(t, v, st);
    }
    template <class Target>
    static void reset(const Target& t, const tSite&, tStatus2& st) {
        Reset(t, st);
    }
};

// bool32 through the framework's unsigned long: exactly 0 or 1 each way.
template <auto Get, auto Set = nullptr, auto Reset = nullptr>
struct tFrameworkBool : tFramework<Get, Set, Reset> {
    template <class Target>
    static void get(const Target& t, const tSite&, bool32* d, tStatus2& st) {
        getBool(d, [&](uInt32& local) { Get(t, local, st); });
    }
    template <class Target>
    static void set(const Target& t, const tSite&, bool32 v, tStatus2& st) {
        Set(t, boolValue(v), st);
    }
};

// The framework holds a uInt32 property as uInt64: narrowed gets, widened sets.
template <auto Get, auto Set = nullptr, auto Reset = nullptr>
struct tFramework64 : tFramework<Get, Set, Reset> {
    template <class Target>
    static void get(const Target& t, const tSite&, uInt32* d, tStatus2& st) {
        getNarrowedU64(d, st, [&](uInt64& local) { Get(t, local, st); });
    }
    template <class Target>
    static void set(const Target& t, const tSite&, uInt32 v, tStatus2& st) {
        Set(t, uInt64(v), st);
    }
};

// ---- Typed task helpers: target (task); every device's attribute ----
#define VQ_TASK_SCALAR_FAMILY(Family, C, Suffix)                                                              \
    struct Family {                                                                                            \
        static void get(tTask* t, const tSite& s, C* d, tStatus2& st) { getTaskAttribute##Suffix(t, s.id, d, st); } \
        static void set(tTask* t, const tSite& s, C v, tStatus2& st) { setTaskAttribute##Suffix(t, s.id, &v, st); } \
        static void reset(tTask* t, const tSite& s, tStatus2& st) { resetTaskAttribute##Suffix(t, s.id, st); }  \
    };
VQ_TASK_SCALAR_FAMILY(tTaskI32, int32, I32)
VQ_TASK_SCALAR_FAMILY(tTaskF64, float64, F64)
#undef VQ_TASK_SCALAR_FAMILY

struct tTaskB32 {
    static void get(tTask* t, const tSite& s, bool32* d, tStatus2& st) {
        getBool(d, [&](uInt32& local) { getTaskAttributeU32(t, s.id, &local, st); });
    }
    static void set(tTask* t, const tSite& s, bool32 v, tStatus2& st) {
        uInt32 value = boolValue(v);
        setTaskAttributeU32(t, s.id, &value, st);
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) { resetTaskAttributeU32(t, s.id, st); }
};
struct tTaskStringList {  // get only, joined with ", "
    static void get(tTask* t, const tSite& s, tWideStringVector& v, tStatus2& st) {
        getTaskAttributeString(t, s.id, v, st);
    }
};

// ---- Shapes ----
// Scalar get: the NULL check and preset follow the lock whatever its status;
// the lookup runs only without an error.
template <class K, class Family, tPreset kPreset = tPreset::kind, class Address>
int32 scalarGet(const tSite& s, const Address& a, typename K::C* data) {
    return exportFrame(
        s.name, a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            K::paramGet(c, data, s.id);
        },
        [&](tCall& call) {
            if (!data) {
                if (call.ok()) raise(call.status, kErrorNullOutputPointer, kAccessorSource, s.line);
                return;
            }
            if constexpr (!std::is_same<K, tB32>::value) {
                if (kPreset == tPreset::kind) *data = K::kPreset;
                if (kPreset == tPreset::zero) *data = 0;
            }
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) { Family::get(target..., s, data, call.status); });
        },
        [&](tCapture& c, tCall&) { K::returnGet(c, data, s.id); });
}

template <class K, class Family, class Address>
int32 scalarSet(const tSite& s, const Address& a, typename K::C data) {
    return exportFrame(
        s.name, a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            K::paramSet(c, data, s.id);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) { Family::set(target..., s, data, call.status); });
        });
}

template <class Family, class Address>
int32 resetAccessor(const tSite& s, const Address& a) {
    return exportFrame(
        s.name, a.frameSite(), [&](tCapture& c) { a.capture(c); },
        [&](tCall& call) {
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) { Family::reset(target..., s, call.status); });
        });
}

// A size query that succeeded answers with the size instead of a status.
inline void answerSize(tCall& call, bool sizeQuery, int32 size) {
    if (call.ok() && sizeQuery) call.answerSize(size);
}

// String get (Value: a wide string) and string-list get (a vector of wide
// strings, joined with ", "): NULL buffer or size 0 is a size query.
// nullCheck: a NULL buffer is refused with -200604 instead of asking the size.
template <class Family, class Value, class Address>
int32 textGet(const tSite& s, const Address& a, char* data, uInt32 bufferSize, bool nullCheck = false) {
    return exportFrame(
        s.name, a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            c.paramBuffer("data", data);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            if (nullCheck && !data && call.ok()) raise(call.status, kErrorNullOutputPointer, kAccessorSource, s.line);
            if (!call.ok()) return;
            Value value;
            a.call(call, [&](const auto&... target) { Family::get(target..., s, value, call.status); });
            bool sizeQuery = false;
            int32 size;
            if constexpr (std::is_same<Value, tCaseInsensitiveBasicString>::value)
                size = copyWideToCallerString(value, data, bufferSize, sizeQuery, call.status);
            else
                size = copyStringListToCallerString(value, data, bufferSize, sizeQuery, call.status);
            answerSize(call, sizeQuery, size);
        },
        [&](tCapture& c, tCall& call) {
            if (!call.answeredSize()) c.returnBuffer("data", data, bufferSize, true);
        });
}
template <class Family, class Address>
int32 stringGet(const tSite& s, const Address& a, char* data, uInt32 bufferSize) {
    return textGet<Family, tCaseInsensitiveBasicString>(s, a, data, bufferSize);
}
template <class Family, class Address>
int32 stringListGet(const tSite& s, const Address& a, char* data, uInt32 bufferSize) {
    return textGet<Family, tWideStringVector>(s, a, data, bufferSize);
}

// String set: the text converted (NULL = "") and white space filtered.
template <class Family, class Address>
int32 stringSet(const tSite& s, const Address& a, const char* data) {
    return exportFrame(
        s.name, a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            c.paramString("data", data);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) {
                tCaseInsensitiveBasicString value;
                cStringToFilteredWideString(data, value, call.status);
                Family::set(target..., s, value, call.status);
            });
        });
}

// Array element kinds: the vector the family fills, its capture code and the
// copy out to the caller's array.
struct tF64Array {
    typedef float64 C;
    static constexpr tTapCode kCode = kTapFloat64Array;
    static uInt32 copy(const tVector<C>& v, C* d, uInt32 n, tStatus2& st) { return copyF64VectorToCallerArray(v, d, n, st); }
};
// int32 and uInt32 arrays differ only in the element type and capture code.
template <class T, tTapCode Code>
struct tIntegerArray {
    typedef T C;
    static constexpr tTapCode kCode = Code;
    static uInt32 copy(const tVector<C>& v, C* d, uInt32 n, tStatus2& st) { return copyI32VectorToCallerArray(v, d, n, st); }
};
typedef tIntegerArray<int32, kTapInt32PropertyArray> tI32Array;
typedef tIntegerArray<uInt32, kTapUInt32Array> tU32Array;
struct tU8Array {
    typedef uInt8 C;
    static constexpr tTapCode kCode = kTapUInt8Array;
    static uInt32 copy(const tVector<C>& v, C* d, uInt32 n, tStatus2& st) { return copyU8VectorToCallerArray(v, d, n, st); }
};

// Array get: no NULL check, no preset; a NULL array or a size of 0 asks for
// the element count.
template <class K, class Family, class Address>
int32 arrayGet(const tSite& s, const Address& a, typename K::C* data, uInt32 arraySizeInElements) {
    return exportFrame(
        s.name, a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            c.paramPointer("data", data, K::kCode);
            c.paramScalar("arraySizeInElements", arraySizeInElements, kTapUInt32Arg);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            tVector<typename K::C> value;
            a.call(call, [&](const auto&... target) { Family::get(target..., s, value, call.status); });
            if (!call.ok()) return;
            uInt32 count = K::copy(value, data, arraySizeInElements, call.status);
            answerSize(call, count != 0, int32(count));
        },
        [&](tCapture& c, tCall& call) {
            if (!call.answeredSize()) c.returnArray("data", data, arraySizeInElements, sizeof(typename K::C), K::kCode);
        });
}

// ---- Timing vectors, terminal lists, line lists and the watchdog per-line family ----
// Array set (float64 and int32 arrays, channel or timing): the caller's array
// is captured twice (its pointer, then its elements) and read into a vector
// (NULL: -200230 with item 101 = 1, whatever the size); the family's set
// then does nothing on that error.
inline void callerArrayIn(const float64* d, uInt32 n, tVector<float64>& v, tStatus2& st) {
    callerF64ArrayToVector(d, n, v, st);
}
inline void callerArrayIn(const int32* d, uInt32 n, tVector<int32>& v, tStatus2& st) {
    callerI32ArrayToVector(d, n, v, st);
}

template <class K, class Family, class Address>
int32 arraySet(const tSite& s, const Address& a, const typename K::C* data, uInt32 arraySizeInElements) {
    return exportFrame(
        s.name, a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            c.paramArray("data", data, arraySizeInElements, sizeof(typename K::C), K::kCode);
            c.paramScalar("arraySizeInElements", arraySizeInElements, kTapUInt32Arg);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) {
                tVector<typename K::C> value;
                if (call.ok()) callerArrayIn(data, arraySizeInElements, value, call.status);
                Family::set(target..., s, value, call.status);
            });
        });
}

// ==== Read and write attribute objects, and task fields ====
// Families of task-level rows (tTaskAddress) that work on an attribute
// object of the task's read stream (tReadStream) or write stream
// (tWriteStream) themselves (streamAttributes.h), or take the value from the
// task object, its reader or its writer.
using nVQCBIND100::tReadStream;
using nVQCBIND100::tWriteStream;
using nVQCBIND100::countReadChannels;
using nVQCBIND100::countWriteChannels;

// int32 and uInt64: the stream attribute of that class.
template <class T, class Stream>
struct tStreamScalar {
    static void get(tTask* t, const tSite& s, T* d, tStatus2& st) { getStreamAttribute<T, Stream>(t, s.id, *d, st); }
    static void set(tTask* t, const tSite& s, T v, tStatus2& st) { setStreamAttribute<T, Stream>(t, s.id, v, st); }
    static void reset(tTask* t, const tSite& s, tStatus2& st) { resetStreamAttribute<T, Stream>(t, s.id, st); }
};
template <class Stream>
using tStreamI32 = tStreamScalar<int32, Stream>;
template <class Stream>
using tStreamU64 = tStreamScalar<uInt64, Stream>;

// bool32 on the uInt32 class: exactly 0 or 1 each way, 0 after a failed lookup.
template <class Stream>
struct tStreamB32 {
    static void get(tTask* t, const tSite& s, bool32* d, tStatus2& st) {
        getBool(d, [&](uInt32& local) { getStreamAttribute<uInt32, Stream>(t, s.id, local, st); });
    }
    static void set(tTask* t, const tSite& s, bool32 v, tStatus2& st) {
        setStreamAttribute<uInt32, Stream>(t, s.id, boolValue(v), st);
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) { resetStreamAttribute<uInt32, Stream>(t, s.id, st); }
};

// A narrow attribute retried on its wide class after exactly -89000 (a get
// verifies and fetches again): uInt32 on uInt64 (narrowed with the code
// -50175 alone), int32 on int64 (rows without preset; -50175 raised here).
template <class Lookup>
void narrowInto(uInt32* d, const tSite&, tStatus2& st, Lookup&& lookup) {
    getNarrowedU64(d, st, lookup);
}
template <class Lookup>
void narrowInto(int32* d, const tSite& s, tStatus2& st, Lookup&& lookup) {
    getNarrowedI64(d, s, st, lookup);
}
template <class Narrow, class Wide, class Stream>
struct tStreamRetry {
    static void get(tTask* t, const tSite& s, Narrow* d, tStatus2& st) {
        getStreamAttribute<Narrow, Stream>(t, s.id, *d, st);
        retryOnWrongClass(st, [&] {
            narrowInto(d, s, st, [&](Wide& local) { getStreamAttribute<Wide, Stream>(t, s.id, local, st); });
        });
    }
    static void set(tTask* t, const tSite& s, Narrow v, tStatus2& st) {
        setStreamAttribute<Narrow, Stream>(t, s.id, v, st);
        retryOnWrongClass(st, [&] { setStreamAttribute<Wide, Stream>(t, s.id, Wide(v), st); });
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) {
        resetStreamAttribute<Narrow, Stream>(t, s.id, st);
        retryOnWrongClass(st, [&] { resetStreamAttribute<Wide, Stream>(t, s.id, st); });
    }
};
template <class Stream>
using tStreamU32 = tStreamRetry<uInt32, uInt64, Stream>;
template <class Stream>
using tStreamI32I64 = tStreamRetry<int32, int64, Stream>;

// Strings on the string class: the get copies the coerced value; the set's
// unchanged test compares without letter case; the reset marks as every reset.
template <class Stream>
struct tStreamString {
    static void get(tTask* t, const tSite& s, tCaseInsensitiveBasicString& v, tStatus2& st) {
        getStreamAttribute<tCaseInsensitiveBasicString, Stream>(t, s.id, v, st);
        if (v.allocationFailed() && st.isNotFatal()) raiseCode(st, kErrorOutOfMemory);
    }
    static void set(tTask* t, const tSite& s, const tCaseInsensitiveBasicString& v, tStatus2& st) {
        setStreamAttribute<tCaseInsensitiveBasicString, Stream>(t, s.id, v, st);
    }
    static void reset(tTask* t, const tSite& s, tStatus2& st) {
        resetStreamAttribute<tCaseInsensitiveBasicString, Stream>(t, s.id, st);
    }
};

// A string get that refuses a NULL buffer (-200604) instead of answering its size.
template <class Family, class Address>
int32 checkedStringGet(const tSite& s, const Address& a, char* data, uInt32 bufferSize) {
    return textGet<Family, tCaseInsensitiveBasicString>(s, a, data, bufferSize, true);
}

// The read-all-available-samples setting: the get reports the task's cached
// copy (no verification, no attribute); the set stores 0 or 1 in the read
// attribute and then, without an error, in the copy; the reset refreshes the
// copy from the attribute's default.
struct tReadAllAvailSamp {
    static void get(tTask* t, const tSite&, bool32* d, tStatus2&) {
        *d = boolValue(t->cachedReadSettings.readAllAvailSamp);
    }
    static void set(tTask* t, const tSite& s, bool32 v, tStatus2& st) {
        const uInt32 value = boolValue(v);
        setStreamAttribute<uInt32, tReadStream>(t, s.id, value, st);
        if (st.isNotFatal()) t->cachedReadSettings.readAllAvailSamp = value;
    }
    static void reset(tTask* t, const tSite&, tStatus2& st) { resetReadAllAvailSampAttribute(t, st); }
};

// The shape of the data of the task's reader or writer (get only): -200092
// without one, the preset 0 staying; otherwise the object's answer, also
// when it failed.
struct tReaderObject {
    static nVQTASKSVC100::iReader* of(tTask* t, tStatus2& st) { return requireReader(t, st); }
};
struct tWriterObject {
    static nVQTASKSVC100::iWriter* of(tTask* t, tStatus2& st) { return requireWriter(t, st); }
};
template <class Side>
struct tRawDataWidth {
    static void get(tTask* t, const tSite&, uInt32* d, tStatus2& st) {
        if (auto* side = Side::of(t, st)) *d = side->getRawDataWidth(st);
    }
};
template <class Side>
struct tLinesBytesPerChan {
    static void get(tTask* t, const tSite&, uInt32* d, tStatus2& st) {
        if (auto* side = Side::of(t, st))
            *d = side->getBytesPerChan(nVQTASKSVC100::kChannelKindDigital, nVQSCALE100::kScaledDigitalLines, st);
    }
};
// The channel counts of the reader (kinds 1 to 4) or the writer (1 to 3).
template <void (*Count)(tTask*, uInt32*, tStatus2&)>
struct tChannelCount {
    static void get(tTask* t, const tSite&, uInt32* d, tStatus2& st) { Count(t, d, st); }
};
// ==== Device capabilities, system accessors, channel framework functions ====

// ---- Addresses ----
// The system: no name, no task, no lock.
struct tSystemAddress {
    tFrameSite frameSite() const { return tFrameSite::none(); }
    void capture(tCapture&) const {}
    template <class F>
    void call(tCall&, F&& f) const {
        f();
    }
};

// A task and its channel string itself, filtered, in a string of the call's
// own (neither the task's scratch string nor its channel-list cache).
struct tChannelStringAddress : tChannelAddress {
    template <class F>
    void call(tCall& call, F&& f) const {
        tCaseInsensitiveBasicString wide;
        cStringToFilteredWideString(channel, wide, call.status);
        f(call.task(), static_cast<const tCaseInsensitiveBasicString&>(wide));
    }
};

// ---- Framework per-property functions of the system and of channels ----
template <auto Get>
struct tSystemFramework {
    template <class C>
    static void get(const tSite&, C* d, tStatus2& st) {
        Get(*d, st);
    }
    static void get(const tSite&, tWideStringVector& v, tStatus2& st) { Get(v, st); }
};

// get<ID> (task, names, wide value, status) and set<ID>: Names is the
// channel list, or the channel string itself.
template <auto Get, auto Set = nullptr>
struct tChanFramework {
    template <class Names>
    static void get(tTask* t, const Names& n, const tSite&, tCaseInsensitiveBasicString& v, tStatus2& st) {
        Get(t, n, v, st);
    }
    template <class Names>
    static void set(tTask* t, const Names& n, const tSite&, const tCaseInsensitiveBasicString& v, tStatus2& st) {
        Set(t, n, v, st);
    }
};

// ---- Device capabilities: target (filtered name) ----
// The framework's codes of a device or physical channel that lacks a capability.

// Asks for the capability in a holder of T; false (value untouched) when the
// status held an error already (a failed name conversion: nothing is asked)
// or the framework failed.
template <class T>
bool getCapability(const tCaseInsensitiveBasicString& name, const tSite& s, T& value, tStatus2& st) {
    if (st.isFatal()) return false;
    const nVQATTRDEF100::tAttributeID id = s.id;
    nVQVALUE100::tValue<T> holder(st);
    nVQTASKSVC100::getDeviceCapabilitiesAttribute(name, id, holder, st);
    if (st.isFatal()) return false;
    value = holder.getValue();
    return true;
}
// Sets the capability from a holder of T carrying the value.
template <class T>
void setCapability(const tCaseInsensitiveBasicString& name, const tSite& s, const T& value, tStatus2& st) {
    if (st.isFatal()) return;
    const nVQATTRDEF100::tAttributeID id = s.id;
    nVQVALUE100::tValue<T> holder(value, st);
    if (st.isNotFatal()) nVQTASKSVC100::setDeviceCapabilitiesAttribute(name, id, holder, st);
}

// A vector copied out of its holder: -50352 (code only) when the copy, or a
// name in it, could not be allocated.
template <class E>
void checkCopiedVector(const tVector<E>& v, tStatus2& st) {
    bool failed = v.allocationFailed();
    if constexpr (std::is_same<E, tCaseInsensitiveBasicString>::value) {
        for (const E& name : v) failed = failed || name.allocationFailed();
    }
    if (failed && st.isNotFatal()) raiseCode(st, kErrorOutOfMemory);
}

// float64 and int32 scalars (the caller's variable keeps its preset after a
// failure), float64 and int32 arrays and string lists; sets and resets.
struct tCapability {
    template <class C>
    static void get(const tCaseInsensitiveBasicString& name, const tSite& s, C* d, tStatus2& st) {
        C value{};
        if (getCapability(name, s, value, st)) *d = value;
    }
    // An array or string list: a device that lacks the capability has an
    // empty one (the status cleared); any other failure is passed on.
    template <class E>
    static void get(const tCaseInsensitiveBasicString& name, const tSite& s, tVector<E>& v, tStatus2& st) {
        if (st.isFatal()) return;
        if (getCapability(name, s, v, st)) {
            checkCopiedVector(v, st);
            return;
        }
        if (st.getCode() == kErrorAttributeNotFound || st.getCode() == kErrorAttributeNotSupported) {
            st.clear();
            v.clear();
        }
    }
    template <class C>
    static void set(const tCaseInsensitiveBasicString& name, const tSite& s, C v, tStatus2& st) {
        setCapability(name, s, v, st);
    }
    static void reset(const tCaseInsensitiveBasicString& name, const tSite& s, tStatus2& st) {
        if (st.isFatal()) return;
        const nVQATTRDEF100::tAttributeID id = s.id;
        nVQTASKSVC100::resetDeviceCapabilitiesAttribute(name, id, st);
    }
};

// bool32 in a uInt32 holder: exactly 0 or 1 each way, 0 after any failure
// (also when nothing was asked).
struct tCapabilityBool : tCapability {
    static void get(const tCaseInsensitiveBasicString& name, const tSite& s, bool32* d, tStatus2& st) {
        getBool(d, [&](uInt32& local) { getCapability(name, s, local, st); });
    }
    static void set(const tCaseInsensitiveBasicString& name, const tSite& s, bool32 v, tStatus2& st) {
        setCapability(name, s, boolValue(v), st);
    }
};

// uInt32 with the uInt64 retry: the framework raises -89000 for a capability
// it holds as uInt64, so ask again in a uInt64 holder and narrow.
struct tCapabilityU32 : tCapability {
    static void get(const tCaseInsensitiveBasicString& name, const tSite& s, uInt32* d, tStatus2& st) {
        tCapability::get(name, s, d, st);
        retryOnWrongClass(st, [&] {
            getNarrowedU64(d, st, [&](uInt64& local) { getCapability(name, s, local, st); });
        });
    }
};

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

// A task and the names of physical lines ("lines", colon ranges expanded):
// the device-list conversion and parse, captured under "lines".
struct tLineListAddress : tDeviceListAddress {
    void capture(tCapture& c) const {
        c.paramTask(task);
        c.paramString("lines", deviceNames);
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
