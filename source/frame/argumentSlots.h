// The variable part of a variadic export as its __...FromParmInfo twin gets
// it: the address of the first variable-argument slot. On this target every
// variable argument takes one 8-byte slot, in order: an integer of up to 8
// bytes in the low bytes of its slot, a float64 as its 8 bytes, a pointer as
// itself, and a value of another size (the 16-byte absolute time) as the
// address of the caller's copy. A variadic export passes its started va_list,
// which is that address; a direct caller of a twin builds the slot array
// itself (uInt64 slots[] = {...}) and passes it.
#pragma once
#include <stddef.h>
#include <string.h>

#include <type_traits>

namespace nVQCBIND100 {

class tArgumentSlots {
public:
    explicit tArgumentSlots(const void* first) : bytes_(static_cast<const unsigned char*>(first)) {}

    // Whether there is a variable part at all (a twin called with NULL has none).
    bool present() const { return bytes_ != nullptr; }

    // The value of slot `slot` as a T.
    template <class T>
    T at(size_t slot) const {
        static_assert(std::is_trivially_copyable_v<T>, "a slot holds plain values");
        const unsigned char* where = bytes_ + 8 * slot;
        if constexpr (!passedInSlot<T>()) memcpy(&where, where, sizeof where);  // by the address it holds
        T value;
        memcpy(&value, where, sizeof value);
        return value;
    }

    // The next slot as a T, for a twin that takes its arguments in order.
    template <class T>
    T next() {
        return at<T>(taken_++);
    }

private:
    template <class T>
    static constexpr bool passedInSlot() {
        return sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8;
    }

    const unsigned char* bytes_;
    size_t taken_ = 0;
};

}  // namespace nVQCBIND100
