// Typed value holders of the measurement framework (vqframeu.dll): a caller
// hands a tValue<T> as an iValue to a framework call that fills it or reads
// it; the holder's type tells the framework which value type is asked for.
// Header only: both sides compile the same holders.
#pragma once
#include <type_traits>

#include "vqstatus.h"
#include "vqstring.h"

namespace nVQVALUE100 {

enum tValueType : int32 {
    kValueU32 = 1,
    kValueI32,
    kValueU64,
    kValueF64,
    kValueF64Vector,
    kValueI32Vector,
    kValueStringVector,
};

// The value type of a holder of T.
template <class T>
constexpr tValueType valueTypeOf() {
    using nVQSTRING100::tVector;
    if constexpr (std::is_same<T, uInt32>::value) return kValueU32;
    else if constexpr (std::is_same<T, int32>::value) return kValueI32;
    else if constexpr (std::is_same<T, uInt64>::value) return kValueU64;
    else if constexpr (std::is_same<T, float64>::value) return kValueF64;
    else if constexpr (std::is_same<T, tVector<float64>>::value) return kValueF64Vector;
    else if constexpr (std::is_same<T, tVector<int32>>::value) return kValueI32Vector;
    else {
        static_assert(std::is_same<T, nVQSTRING100::tWideStringVector>::value, "no holder of that value type");
        return kValueStringVector;
    }
}
template <class T>
struct tValueTypeOf {
    static constexpr tValueType value = valueTypeOf<T>();
};

class iValue {
public:
    virtual tValueType getType() const = 0;

protected:
    ~iValue() = default;
};

template <class T>
class tValue final : public iValue {
public:
    explicit tValue(nVQSTATUS100::tStatus2&) : value_() {}
    // A holder carrying a value; a vector whose copy could not be allocated
    // sets -50352 unless the status holds an error.
    tValue(const T& value, nVQSTATUS100::tStatus2& status) : value_(value) {
        if constexpr (kVector) {
            if (value_.allocationFailed() && status.isNotFatal()) status.setCode(-50352);
        }
    }
    tValueType getType() const override { return tValueTypeOf<T>::value; }
    const T& getValue() const { return value_; }
    T& value() { return value_; }

    // The holder behind an iValue of this type, or NULL.
    static tValue* of(iValue& holder) {
        return holder.getType() == tValueTypeOf<T>::value ? static_cast<tValue*>(&holder) : nullptr;
    }
    static const tValue* of(const iValue& holder) {
        return holder.getType() == tValueTypeOf<T>::value ? static_cast<const tValue*>(&holder) : nullptr;
    }

private:
    static constexpr bool kVector = tValueTypeOf<T>::value >= kValueF64Vector;
    T value_;
};

}  // namespace nVQVALUE100
