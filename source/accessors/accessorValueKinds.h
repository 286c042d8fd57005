// The value kinds of the property accessors (propertyAccessors.h): what every
// accessor fixes (its site), the C type, preset and capture codes of each
// scalar kind, the element kinds of arrays, and the value treatments the
// families share (bool32 as exactly 0 or 1, narrowed 64-bit values, the retry
// on an attribute of another class).
#pragma once
#include "channelAttributes.h"
#include "cutility.h"
#include "frame.h"
#include "streamAttributes.h"
#include "taskAttributes.h"
#include "timingAttributes.h"
#include "vqcbind.h"
#include "vqframe.h"
#include "vqframe_capabilities.h"
#include "vqframe_channels.h"
#include "vqframe_strings.h"
#include "vqframe_taskattrs.h"

namespace nVQCBIND100 {
namespace nAccessor {

// What every accessor fixes: its export name, attribute and raise line. The
// raise line is the export's own line in the accessors' source file, or the
// line a table row fixes (the rules nRaiseSite::kAccessor...); an int32 get
// with the int64 fallback may fix a second line for its -50175 (0: the raise
// line).
struct tSite {
    const char* name;
    tAttributeID id;
    uInt32 line;
    uInt32 outOfRangeLine = 0;
    uInt32 rangeLine() const { return outOfRangeLine ? outOfRangeLine : line; }
    // Every accessor is captured under its export's name: its frame does not
    // look for an export that records nothing.
    const char* exportName() const {
        if (!name) __builtin_unreachable();
        return name;
    }
};

// ---- Scalar value kinds ----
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

// ---- Array element kinds ----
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
        raiseByRule(status, nRaiseSite::kAccessorValueDoesNotFit, site.rangeLine());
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

}  // namespace nAccessor
}  // namespace nVQCBIND100
