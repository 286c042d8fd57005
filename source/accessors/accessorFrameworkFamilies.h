// The families of the property accessors (propertyAccessors.h) that call the
// framework's own functions: the per-property functions of tasks, names, the
// system and channels, and the device capabilities.
#pragma once
#include "accessorValueKinds.h"

namespace nVQCBIND100 {
namespace nAccessor {

// ---- Per-property functions of tasks and names: get<ID>, set<ID>, reset<ID> ----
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

}  // namespace nAccessor
}  // namespace nVQCBIND100
