// The shapes of the property accessors (propertyAccessors.h): the export
// frame of a scalar get, set or reset, a string or string-list get, a string
// set and an array get or set, each over a value kind, a family and an
// address.
#pragma once
#include "accessorValueKinds.h"

#include <tuple>
#include <utility>

namespace nVQCBIND100 {
namespace nAccessor {

// Each shape is one out-of-line function per value kind, family and address,
// which the generated exports call with their site (a constant of the export),
// their value arguments and then the arguments that make the address (task
// handle, channel ...), so that an export only jumps to its shape. The frame's
// closures are built inside the shape, not in every export, and flattened into it,
// so that the call (its task, lock and size answer) stays in registers
// instead of being handed from closure to closure in memory. No store pairing
// into vector registers: a shape's paired stores (a call list's first and
// end pointer, an attribute's requested and coerced value) would cost more
// instructions to build the vector than the second store.
#define VQ_SHAPE __attribute__((noinline, flatten, optimize("no-tree-slp-vectorize")))

// ---- Scalars and strings ----
// The scalar shapes take the export's own arguments in its order (the
// address's, then the value) and the site last, so that the export only adds
// its site to the registers it was called with.
template <class Address, class Value, class Arguments, size_t... I>
__attribute__((always_inline)) inline Address scalarAddress(const Arguments& arguments, std::index_sequence<I...>) {
    return Address{std::get<I>(arguments)...};
}
template <class Address, class... Arguments>
struct tScalarArguments {
    static constexpr size_t kCount = sizeof...(Arguments);
    std::tuple<Arguments...> all;
    const tSite& site() const { return *std::get<kCount - 1>(all); }
    auto value() const { return std::get<kCount - 2>(all); }
    Address address() const {
        return scalarAddress<Address, void>(all, std::make_index_sequence<kCount - 2>());
    }
};

// The scalar and reset shapes' closures hold the address and the value
// themselves (the site is the export's constant), so that the copies a
// captured call makes of them (exportFrame) leave the shape's own in registers.

// Scalar get: the NULL check and preset follow the lock whatever its status;
// the lookup runs only without an error.
template <class K, class Family, class Address, tPreset kPreset = tPreset::kind, class... Arguments>
VQ_SHAPE int32 scalarGet(Arguments... arguments) {
    const tScalarArguments<Address, Arguments...> in{{arguments...}};
    const tSite& s = in.site();
    typename K::C* const data = in.value();
    const Address a = in.address();
    return exportFrame(
        s.exportName(), a.frameSite(),
        [&s, a, data](tCapture& c) {
            a.capture(c);
            K::paramGet(c, data, s.id);
        },
        [&s, a, data](tCall& call) {
            if (!data) {
                if (call.ok()) raiseByRule(call.status, nRaiseSite::kAccessorNullOutput, s.line);
                return;
            }
            if constexpr (!std::is_same<K, tB32>::value) {
                if (kPreset == tPreset::kind) *data = K::kPreset;
                if (kPreset == tPreset::zero) *data = 0;
            }
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) { Family::get(target..., s, data, call.status); });
        },
        [&s, data](tCapture& c, tCall&) { K::returnGet(c, data, s.id); });
}

template <class K, class Family, class Address, class... Arguments>
VQ_SHAPE int32 scalarSet(Arguments... arguments) {
    const tScalarArguments<Address, Arguments...> in{{arguments...}};
    const tSite& s = in.site();
    const typename K::C data = in.value();
    const Address a = in.address();
    return exportFrame(
        s.exportName(), a.frameSite(),
        [&s, a, data](tCapture& c) {
            a.capture(c);
            K::paramSet(c, data, s.id);
        },
        [&s, a, data](tCall& call) {
            if (!call.ok()) return;
            a.call(call, [&](const auto&... target) { Family::set(target..., s, data, call.status); });
        });
}

template <class Family, class Address, class... Where>
VQ_SHAPE int32 resetAccessor(const tSite& s, Where... where) {
    const Address a{where...};
    return exportFrame(
        s.exportName(), a.frameSite(), [a](tCapture& c) { a.capture(c); },
        [&s, a](tCall& call) {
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
// kNullCheck: a NULL buffer is refused with -200604 instead of asking the size.
template <class Family, class Value, class Address, bool kNullCheck, class... Where>
VQ_SHAPE int32 textGet(const tSite& s, char* data, uInt32 bufferSize, Where... where) {
    const Address a{where...};
    bool written = false;
    return exportFrame(
        s.exportName(), a.frameSite(),
        [&](tCapture& c) {
            a.capture(c);
            c.paramBuffer("data", data);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            if (kNullCheck && !data && call.ok()) raiseByRule(call.status, nRaiseSite::kAccessorNullOutput, s.line);
            if (!call.ok()) return;
            Value value;
            a.call(call, [&](const auto&... target) { Family::get(target..., s, value, call.status); });
            bool sizeQuery = false;
            int32 size;
            if constexpr (std::is_same<Value, tCaseInsensitiveBasicString>::value)
                size = copyWideToCallerString(value, data, bufferSize, sizeQuery, call.status);
            else
                size = copyStringListToCallerString(value, data, bufferSize, sizeQuery, call.status);
            // The copies write only when they succeed.
            written = !sizeQuery && call.ok();
            answerSize(call, sizeQuery, size);
        },
        [&](tCapture& c, tCall& call) {
            if (!call.answeredSize()) c.returnBuffer("data", data, bufferSize, written);
        });
}
template <class Family, class Address, class... Where>
int32 stringGet(const tSite& s, char* data, uInt32 bufferSize, Where... where) {
    return textGet<Family, tCaseInsensitiveBasicString, Address, false>(s, data, bufferSize, where...);
}
template <class Family, class Address, class... Where>
int32 stringListGet(const tSite& s, char* data, uInt32 bufferSize, Where... where) {
    return textGet<Family, tWideStringVector, Address, false>(s, data, bufferSize, where...);
}

// String set: the text converted (NULL = "") and white space filtered.
template <class Family, class Address, class... Where>
VQ_SHAPE int32 stringSet(const tSite& s, const char* data, Where... where) {
    const Address a{where...};
    return exportFrame(
        s.exportName(), a.frameSite(),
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

// A string get that refuses a NULL buffer (-200604) instead of answering its size.
template <class Family, class Address, class... Where>
int32 checkedStringGet(const tSite& s, char* data, uInt32 bufferSize, Where... where) {
    return textGet<Family, tCaseInsensitiveBasicString, Address, true>(s, data, bufferSize, where...);
}

// ---- Arrays ----
// Array get: no NULL check, no preset; a NULL array or a size of 0 asks for
// the element count.
template <class K, class Family, class Address, class... Where>
VQ_SHAPE int32 arrayGet(const tSite& s, typename K::C* data, uInt32 arraySizeInElements, Where... where) {
    const Address a{where...};
    return exportFrame(
        s.exportName(), a.frameSite(),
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

template <class K, class Family, class Address, class... Where>
VQ_SHAPE int32 arraySet(const tSite& s, const typename K::C* data, uInt32 arraySizeInElements, Where... where) {
    const Address a{where...};
    return exportFrame(
        s.exportName(), a.frameSite(),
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

#undef VQ_SHAPE

}  // namespace nAccessor
}  // namespace nVQCBIND100
