// The attribute classes of the stand-in's framework, for the files of its
// attributes: the class of each kind (plain and observable), typed access to
// an attribute by its class, and the values that fill an attribute
// (tValueSource) from the catalogue, the creation arguments or test control.
#pragma once
#include "attribute_catalogue.h"
#include "callcontext.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_saved_internal.h"

#include <math.h>
#include <string.h>
#include <wchar.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

using namespace nVQATTR200;
using nVQOBJRT100::classCast;
using nVQSTATUS100::tStatus2;
using nVQSTRING100::tVector;
using nVQSTRING100::tWideStringVector;

// ---- Class identities ----
// The class of each kind of attribute, plain and observable, by name.
struct tAttributeClassNames {
    int32 kind;
    const char* plain;
    const char* observable;
};
constexpr tAttributeClassNames kClassNames[] = {
    {kAttributeU32, "nVQATTR200::tAttribute<uInt32>", "nVQATTR200::tAttributeObservable<uInt32>"},
    {kAttributeI32, "nVQATTR200::tAttribute<int32>", "nVQATTR200::tAttributeObservable<int32>"},
    {kAttributeI64, "nVQATTR200::tAttribute<int64>", "nVQATTR200::tAttributeObservable<int64>"},
    {kAttributeU64, "nVQATTR200::tAttribute<uInt64>", "nVQATTR200::tAttributeObservable<uInt64>"},
    {kAttributeF64, "nVQATTR200::tAttribute<float64>", "nVQATTR200::tAttributeObservable<float64>"},
    {kAttributeString, "nVQATTR200::tAttribute<string>", "nVQATTR200::tAttributeObservable<string>"},
    {kAttributeScaleName, "nVQATTR200::tAttribute<string,scale name>",
     "nVQATTR200::tAttributeObservable<string,scale name>"},
    {kAttributeChannelName, "nVQATTR200::tAttribute<string,channel name>",
     "nVQATTR200::tAttributeObservable<string,channel name>"},
    {kAttributeStringList, "nVQATTR200::tAttribute<string list>", "nVQATTR200::tAttributeObservable<string list>"},
    {kAttributeF64Vector, "nVQATTR200::tAttribute<float64 vector>",
     "nVQATTR200::tAttributeObservable<float64 vector>"},
    {kAttributeI32Vector, "nVQATTR200::tAttribute<int32 vector>", "nVQATTR200::tAttributeObservable<int32 vector>"},
    {kAttributeTime, "nVQATTR200::tAttribute<absolute time>", "nVQATTR200::tAttributeObservable<absolute time>"},
};
static_assert(sizeof(kClassNames) / sizeof(kClassNames[0]) == kAttributeKindEnd - 1, "one row per kind");

struct tAttributeClasses {
    tAttributeClasses() : base("nVQATTR200::tAttributeBase", nullptr, nullptr) {
        for (const tAttributeClassNames& row : kClassNames) {
            plain[row.kind] = new nVQOBJRT100::tClassImplementation(row.plain, nullptr, nullptr);
            observable[row.kind] = new nVQOBJRT100::tClassImplementation(row.observable, nullptr, nullptr);
        }
    }
    nVQOBJRT100::tClassImplementation base;
    nVQOBJRT100::tClassImplementation* plain[kAttributeKindEnd] = {};
    nVQOBJRT100::tClassImplementation* observable[kAttributeKindEnd] = {};
};

// Made at the first need and kept as long as the process; each class cast
// asks for it, so it is found with one load after that.
extern std::atomic<const tAttributeClasses*> gAttributeClasses;
const tAttributeClasses& makeAttributeClasses();
inline const tAttributeClasses& attributeClasses() {
    const tAttributeClasses* classes = gAttributeClasses.load(std::memory_order_acquire);
    return classes ? *classes : makeAttributeClasses();
}

namespace nVQATTR200 {
// Raises code by the merge rule with a description holding the identifier (item 43).
void raiseNamingAttribute(tAttributeID id, int32 code, tStatus2& status);
}  // namespace nVQATTR200

namespace nVQTASKSVC100 {

// ---- Typed access by class ----
// Calls f(attribute, observable) with the attribute as its own class;
// observable is the observable form or NULL. False for no known class.
template <class T, class S, class F>
bool visitAs(tAttributeBase* a, F& f) {
    if (auto* o = classCast<tAttributeObservable<T, S>>(a)) {
        f(*static_cast<tAttribute<T, S>*>(o), o);
        return true;
    }
    if (auto* p = classCast<tAttribute<T, S>>(a)) {
        f(*p, static_cast<tAttributeObservable<T, S>*>(nullptr));
        return true;
    }
    return false;
}
// f on the attribute as tAttribute<T, S> when that is its kind.
template <class T, class S, class F>
bool visitIfKind(tAttributeBase* a, int32 kind, bool observable, F& f) {
    if (kind != tAttribute<T, S>::kKind) return false;
    auto* plain = static_cast<tAttribute<T, S>*>(a);
    f(*plain, observable ? static_cast<tAttributeObservable<T, S>*>(plain)
                         : static_cast<tAttributeObservable<T, S>*>(nullptr));
    return true;
}
template <class F>
bool visitAttribute(tAttributeBase* a, F f) {
    typedef tAttributeSerializationStrategy P;
    if (!a) return false;
    // The kind of an attribute of one of the framework's own classes comes
    // from its class in the table, with no cast tried.
    const nVQOBJRT100::tClass* own = a->getClass();
    const tAttributeClasses& classes = attributeClasses();
    for (int32 kind = 1; kind < kAttributeKindEnd; ++kind) {
        const bool observable = own == classes.observable[kind];
        if (!observable && own != classes.plain[kind]) continue;
        if (visitIfKind<uInt32, P>(a, kind, observable, f) || visitIfKind<int32, P>(a, kind, observable, f) ||
            visitIfKind<int64, P>(a, kind, observable, f) || visitIfKind<uInt64, P>(a, kind, observable, f) ||
            visitIfKind<float64, P>(a, kind, observable, f) || visitIfKind<tWideString, P>(a, kind, observable, f) ||
            visitIfKind<tWideString, tScaleNameAttributeSerializationStrategy>(a, kind, observable, f) ||
            visitIfKind<tWideString, tChannelNameAttributeSerializationStrategy>(a, kind, observable, f) ||
            visitIfKind<tWideStringVector, P>(a, kind, observable, f) ||
            visitIfKind<tVector<float64>, P>(a, kind, observable, f) ||
            visitIfKind<tVector<int32>, P>(a, kind, observable, f) ||
            visitIfKind<tMKTimeAbsolute, P>(a, kind, observable, f))
            return true;
        break;
    }
    // A class of another's making: by the casts.
    return visitAs<uInt32, P>(a, f) || visitAs<int32, P>(a, f) || visitAs<int64, P>(a, f) ||
           visitAs<uInt64, P>(a, f) || visitAs<float64, P>(a, f) || visitAs<tWideString, P>(a, f) ||
           visitAs<tWideString, tScaleNameAttributeSerializationStrategy>(a, f) ||
           visitAs<tWideString, tChannelNameAttributeSerializationStrategy>(a, f) ||
           visitAs<tWideStringVector, P>(a, f) || visitAs<tVector<float64>, P>(a, f) ||
           visitAs<tVector<int32>, P>(a, f) || visitAs<tMKTimeAbsolute, P>(a, f);
}

template <class T, class S>
struct tKindTag {
    typedef T tValue;
    typedef S tSerialization;
};

// f(tKindTag<T, S>()) for the value type and serialization of a kind; false
// for no kind.
template <class F>
bool withKind(int32 kind, F&& f) {
    typedef tAttributeSerializationStrategy P;
    switch (kind) {
    case kAttributeU32: f(tKindTag<uInt32, P>()); return true;
    case kAttributeI32: f(tKindTag<int32, P>()); return true;
    case kAttributeI64: f(tKindTag<int64, P>()); return true;
    case kAttributeU64: f(tKindTag<uInt64, P>()); return true;
    case kAttributeF64: f(tKindTag<float64, P>()); return true;
    case kAttributeString: f(tKindTag<tWideString, P>()); return true;
    case kAttributeScaleName: f(tKindTag<tWideString, tScaleNameAttributeSerializationStrategy>()); return true;
    case kAttributeChannelName: f(tKindTag<tWideString, tChannelNameAttributeSerializationStrategy>()); return true;
    case kAttributeStringList: f(tKindTag<tWideStringVector, P>()); return true;
    case kAttributeF64Vector: f(tKindTag<tVector<float64>, P>()); return true;
    case kAttributeI32Vector: f(tKindTag<tVector<int32>, P>()); return true;
    case kAttributeTime: f(tKindTag<tMKTimeAbsolute, P>()); return true;
    default: return false;
    }
}

// Rounded up to whole quadwords, the alignment of every field of an
// attribute and of a vector's elements.
inline size_t roundedToAlignment(size_t bytes) {
    const size_t align = sizeof(uInt64);
    return (bytes + align - 1) / align * align;
}

// The room an attribute of a kind takes in a set's block: its size rounded
// up to whole quadwords, so the next one starts aligned.
inline size_t attributeFootprint(int32 kind, bool observable) {
    size_t size = 0;
    withKind(kind, [&](auto tag) {
        typedef decltype(tag) tTag;
        typedef typename tTag::tValue T;
        typedef typename tTag::tSerialization S;
        size = observable ? sizeof(tAttributeObservable<T, S>) : sizeof(tAttribute<T, S>);
    });
    return roundedToAlignment(size);
}

// An attribute of a kind, made by the platform allocator. A scale-name
// attribute is made with the coercer that refuses a name that names no
// scale. NULL for no kind or no memory.
tAttributeBase* newAttribute(int32 kind, bool observable, tAttributeID id);

// ---- Values from the catalogue and the creation arguments ----
// A value source: a number, a text or a list of numbers.
struct tValueSource {
    float64 number = 0.0;
    int64 integer = 0;
    bool isInteger = false;
    uInt64 fraction = 0;  // of a time
    const wchar_t* text = nullptr;
    size_t textLength = 0;
    const tWideStringVector* texts = nullptr;  // a list given as its entries (else text, joined by ",")
    const float64* f64s = nullptr;
    const int32* i32s = nullptr;
    size_t count = 0;
};

template <class T>
bool assignFrom(T& value, const tValueSource& s) {
    if constexpr (std::is_arithmetic<T>::value) {
        value = s.isInteger ? T(s.integer) : T(s.number);
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        value.seconds = s.isInteger ? s.integer : int64(s.number);
        value.fraction = s.fraction;
    } else if constexpr (std::is_same<T, tWideString>::value) {
        // The whole value is replaced: storage its earlier value lost (a new
        // attribute's default that could not be reserved) no longer counts.
        value.setAllocationFailed(false);
        return value.assign(s.text ? s.text : L"", s.text ? s.textLength : 0);
    } else if constexpr (std::is_same<T, tWideStringVector>::value) {
        value.clear();
        value.setAllocationFailed(false);
        for (size_t i = 0; s.texts && i < s.texts->size(); ++i)
            if (!value.push_back((*s.texts)[i])) return false;
        size_t begin = 0;
        for (size_t i = 0; s.text && i <= s.textLength; ++i) {
            if (i < s.textLength && s.text[i] != L',') continue;
            if (i > begin && !value.push_back(tWideString(s.text + begin, i - begin))) return false;
            begin = i + 1;
        }
        for (const tWideString& e : value)
            if (e.allocationFailed()) return false;
    } else {
        typedef typename std::remove_reference<decltype(value[0])>::type tElement;
        value.clear();
        value.setAllocationFailed(false);
        for (size_t i = 0; i < s.count; ++i)
            if (!value.push_back(s.f64s ? tElement(s.f64s[i]) : tElement(s.i32s ? s.i32s[i] : 0))) return false;
    }
    return true;
}

// An attribute's requested and coerced value (and as a default, its default
// value too) from s, its state new for a default, else set; false when a
// value could not be allocated or a has no known class.
bool assignAll(tAttributeBase* a, const tValueSource& s, bool asDefault);
// The attribute kind of a creation argument's type (0 for none).
int32 kindOfArgument(int32 type);
tValueSource sourceOfArgument(const tArgument& argument, const tArgValue& v);
// The default of a catalogue row: its number or its text; a vector's text
// holds its elements blank-separated, read into elements.
tValueSource sourceOfRow(const tAttributeCatalogueRow& row, std::vector<float64>& elements);

}  // namespace nVQTASKSVC100
