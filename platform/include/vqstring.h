// The framework's string and container types. Storage comes from the platform
// allocator; an allocation failure never throws: it sets the object's
// allocation-failed flag and leaves the object as it was. A string keeps a
// short text in room of its own and allocates only for a longer one.
#pragma once
#include "vqplat.h"

#include <stddef.h>

#include <new>
#include <string.h>
#include <type_traits>
#include <utility>

namespace nVQSTRING100 {

template <class Ch>
class tBasicString {
public:
    // Room inside the object for a short text and its NUL: a string that fits
    // there takes nothing from the allocator, so it cannot fail; a longer one
    // asks the allocator for its room and sets the allocation-failed flag
    // when it cannot have it.
    static constexpr size_t kObjectBytes = 64;
    static constexpr size_t kInlineUnits = (kObjectBytes - 3 * sizeof(Ch*) - sizeof(bool)) / sizeof(Ch);

    tBasicString() { local_[0] = 0; }
    tBasicString(const Ch* text) {  // NOLINT: implicit on purpose, like the framework's type
        local_[0] = 0;
        if (text) assign(text, lengthOf(text));
    }
    tBasicString(const Ch* text, size_t n) {
        local_[0] = 0;
        assign(text, n);
    }
    tBasicString(const tBasicString& other) {
        local_[0] = 0;
        assign(other.data(), other.size());
        if (other.failed_) failed_ = true;
    }
    tBasicString(tBasicString&& other) noexcept { take(other); }
    tBasicString& operator=(const tBasicString& other) {
        if (this != &other) {
            assign(other.data(), other.size());
            if (other.failed_) failed_ = true;
        }
        return *this;
    }
    tBasicString& operator=(tBasicString&& other) noexcept {
        if (this != &other) {
            if (!isInline()) _memDelete(begin_);
            take(other);
        }
        return *this;
    }
    tBasicString& operator=(const Ch* text) {
        assign(text ? text : emptyText(), text ? lengthOf(text) : 0);
        return *this;
    }
    ~tBasicString() {
        if (!isInline()) _memDelete(begin_);
    }

    size_t size() const { return size_t(end_ - begin_); }
    size_t length() const { return size(); }
    bool empty() const { return end_ == begin_; }
    const Ch* c_str() const { return begin_; }
    const Ch* data() const { return begin_; }
    Ch* data() { return begin_; }
    const Ch* begin() const { return begin_; }
    const Ch* end() const { return end_; }
    Ch operator[](size_t i) const { return begin_[i]; }
    Ch& operator[](size_t i) { return begin_[i]; }

    bool allocationFailed() const { return failed_; }
    void setAllocationFailed(bool failed = true) { failed_ = failed; }

    // This object is a copy of the bytes of one that holds its text in its
    // own room and lies distance bytes before it: its pointers follow into
    // its own room.
    void followCopiedBytes(ptrdiff_t distance) {
        begin_ = reinterpret_cast<Ch*>(reinterpret_cast<char*>(begin_) + distance);
        end_ = reinterpret_cast<Ch*>(reinterpret_cast<char*>(end_) + distance);
        cap_ = reinterpret_cast<Ch*>(reinterpret_cast<char*>(cap_) + distance);
    }

    // Room for n characters and the NUL.
    bool reserve(size_t n) {
        if (size_t(cap_ - begin_) >= n + 1) return true;
        size_t units = n + 1;
        const size_t grown = size_t(cap_ - begin_) * 2;
        if (grown > units) units = grown;
        Ch* block = static_cast<Ch*>(_memNewUsingCRT(units * sizeof(Ch), 0, nullptr));
        if (!block) {
            failed_ = true;
            return false;
        }
        const size_t have = size();
        memcpy(block, begin_, have * sizeof(Ch));
        block[have] = 0;
        if (!isInline()) _memDelete(begin_);
        begin_ = block;
        end_ = block + have;
        cap_ = block + units;
        return true;
    }
    bool assign(const Ch* text, size_t n) {
        if (text >= begin_ && text <= end_) {  // assigning a part of itself
            memmove(begin_, text, n * sizeof(Ch));
            end_ = begin_ + n;
            *end_ = 0;
            return true;
        }
        end_ = begin_;
        *end_ = 0;
        return append(text, n);
    }
    bool assign(const tBasicString& other) { return assign(other.data(), other.size()); }
    bool append(const Ch* text, size_t n) {
        const size_t have = size();
        if (!reserve(have + n)) return false;
        if (n) memmove(begin_ + have, text, n * sizeof(Ch));
        end_ = begin_ + have + n;
        *end_ = 0;
        return true;
    }
    bool append(const Ch* text) { return append(text, lengthOf(text)); }
    bool append(const tBasicString& other) { return append(other.data(), other.size()); }
    bool push_back(Ch c) { return append(&c, 1); }
    // Writes only when there is something to clear, so that clearing an empty
    // string leaves its cache line alone.
    void clear() {
        if (end_ != begin_) {
            end_ = begin_;
            *end_ = 0;
        }
    }
    // Shortens to n characters (no effect when already shorter).
    void truncate(size_t n) {
        if (n < size()) {
            end_ = begin_ + n;
            *end_ = 0;
        }
    }
    // Exact comparison, unit by unit.
    bool operator==(const tBasicString& other) const {
        return size() == other.size() && memcmp(c_str(), other.c_str(), size() * sizeof(Ch)) == 0;
    }
    bool operator!=(const tBasicString& other) const { return !(*this == other); }

    static size_t lengthOf(const Ch* text) {
        size_t n = 0;
        if (text)
            while (text[n]) ++n;
        return n;
    }

private:
    static const Ch* emptyText() {
        static const Ch kEmpty[1] = {0};
        return kEmpty;
    }
    bool isInline() const { return begin_ == local_; }
    // Takes other's text: its block when it has one, else a copy of its room,
    // which is then wiped (a text may be a secret). other is left empty.
    void take(tBasicString& other) noexcept {
        failed_ = other.failed_;
        if (other.isInline()) {
            const size_t n = other.size();
            memcpy(local_, other.local_, (n + 1) * sizeof(Ch));
            memset(other.local_, 0, (n + 1) * sizeof(Ch));
            begin_ = local_;
            end_ = local_ + n;
            cap_ = local_ + kInlineUnits;
        } else {
            begin_ = other.begin_;
            end_ = other.end_;
            cap_ = other.cap_;
        }
        other.begin_ = other.end_ = other.local_;
        other.cap_ = other.local_ + kInlineUnits;
        other.local_[0] = 0;
        other.failed_ = false;
    }
    Ch* begin_ = local_;  // local_ or a block of the platform allocator
    Ch* end_ = local_;
    Ch* cap_ = local_ + kInlineUnits;
    bool failed_ = false;
    Ch local_[kInlineUnits];
};
static_assert(sizeof(tBasicString<wchar_t>) == tBasicString<wchar_t>::kObjectBytes, "one object, its room inside");
static_assert(sizeof(tBasicString<char>) == tBasicString<char>::kObjectBytes, "one object, its room inside");

// The framework's wide string. Names are matched case-insensitively by the
// code that compares them; the type itself stores the units as given.
class tCaseInsensitiveBasicString : public tBasicString<wchar_t> {
public:
    using tBasicString<wchar_t>::tBasicString;
    using tBasicString<wchar_t>::operator=;
    tCaseInsensitiveBasicString() = default;
};
typedef tBasicString<char> tNarrowString;

// A growable array with an allocation-failed flag; elements are copied with
// their copy constructor and moved on growth.
template <class T>
class tVector {
public:
    tVector() = default;
    // Starts with room for n elements in raw storage that the caller keeps
    // for the vector's whole life: the vector allocates only to grow beyond it.
    tVector(void* storage, size_t n)
        : begin_(static_cast<T*>(storage)), end_(begin_), cap_(begin_ + n), owned_(false) {}
    tVector(const tVector& other) { copyFrom(other); }
    tVector(tVector&& other) noexcept { take(other); }
    tVector& operator=(const tVector& other) {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    tVector& operator=(tVector&& other) noexcept {
        if (this != &other) {
            destroy();
            take(other);
        }
        return *this;
    }
    ~tVector() { destroy(); }

    size_t size() const { return size_t(end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    bool full() const { return end_ == cap_; }  // the next push_back grows the vector
    T* begin() { return begin_; }
    T* end() { return end_; }
    const T* begin() const { return begin_; }
    const T* end() const { return end_; }
    T* data() { return begin_; }
    const T* data() const { return begin_; }
    T& operator[](size_t i) { return begin_[i]; }
    const T& operator[](size_t i) const { return begin_[i]; }
    T& front() { return *begin_; }
    const T& front() const { return *begin_; }
    T& back() { return end_[-1]; }

    bool allocationFailed() const { return failed_; }
    void setAllocationFailed(bool failed = true) { failed_ = failed; }

    // This object is a copy of the bytes of one whose elements (trivially
    // copyable) live in storage it does not own, and that storage was copied
    // with it, both distance bytes before: the pointers follow the copy.
    void followCopiedBytes(ptrdiff_t distance) {
        static_assert(std::is_trivially_copyable<T>::value, "the elements were copied as bytes");
        begin_ = reinterpret_cast<T*>(reinterpret_cast<char*>(begin_) + distance);
        end_ = reinterpret_cast<T*>(reinterpret_cast<char*>(end_) + distance);
        cap_ = reinterpret_cast<T*>(reinterpret_cast<char*>(cap_) + distance);
    }

    bool reserve(size_t n) {
        if (size_t(cap_ - begin_) >= n) return true;
        T* block = static_cast<T*>(_memNewUsingCRT(n * sizeof(T), 0, nullptr));
        if (!block) {
            failed_ = true;
            return false;
        }
        size_t have = size();
        for (size_t i = 0; i < have; ++i) {
            new (block + i) T(std::move(begin_[i]));
            begin_[i].~T();
        }
        if (owned_) _memDelete(begin_);
        begin_ = block;
        end_ = block + have;
        cap_ = block + n;
        owned_ = true;
        return true;
    }
    bool push_back(const T& value) {
        if (__builtin_expect(end_ == cap_, 0) && !reserve(grownCapacity())) return false;
        append(value);
        return true;
    }
    // push_back into the room there is: only when not full().
    void append(const T& value) {
        new (end_) T(value);
        ++end_;
    }
    bool push_back(T&& value) {
        if (__builtin_expect(end_ == cap_, 0) && !reserve(grownCapacity())) return false;
        new (end_) T(std::move(value));
        ++end_;
        return true;
    }
    // Grows with value-initialised elements or shrinks to n elements.
    bool resize(size_t n) {
        if (n < size()) {
            while (size() > n) {
                --end_;
                end_->~T();
            }
            return true;
        }
        if (!reserve(n)) return false;
        while (size() < n) {
            new (end_) T();
            ++end_;
        }
        return true;
    }
    bool assign(const T* values, size_t n) {
        clear();
        if (!reserve(n)) return false;
        for (size_t i = 0; i < n; ++i) push_back(values[i]);
        return true;
    }
    void erase(size_t index) {
        if (index >= size()) return;
        for (size_t i = index; i + 1 < size(); ++i) begin_[i] = std::move(begin_[i + 1]);
        --end_;
        end_->~T();
    }
    void clear() {
        if (std::is_trivially_destructible<T>::value) {
            end_ = begin_;  // nothing to destroy (pointers, numbers)
            return;
        }
        while (end_ != begin_) {
            --end_;
            end_->~T();
        }
    }

private:
    size_t grownCapacity() const { return begin_ == cap_ ? 4 : size_t(cap_ - begin_) * 2; }
    void copyFrom(const tVector& other) {
        if (other.failed_) failed_ = true;
        if (!reserve(other.size())) return;
        for (const T& v : other) push_back(v);
    }
    void destroy() {
        clear();
        if (owned_ && begin_) _memDelete(begin_);
        begin_ = end_ = cap_ = nullptr;
        owned_ = true;
    }
    // Takes other's elements: its block when it owns one, else copies (the
    // caller's storage stays with other).
    void take(tVector& other) noexcept {
        if (!other.owned_) {
            copyFrom(other);
            other.clear();
            other.failed_ = false;
            return;
        }
        begin_ = other.begin_;
        end_ = other.end_;
        cap_ = other.cap_;
        failed_ = other.failed_;
        other.begin_ = other.end_ = other.cap_ = nullptr;
        other.failed_ = false;
    }
    T* begin_ = nullptr;
    T* end_ = nullptr;
    bool failed_ = false;
    T* cap_ = nullptr;
    bool owned_ = true;  // begin_ came from the allocator (or is NULL)
};

// The framework's list of values (a channel list is a list of wide strings).
template <class T>
class tList : public tVector<T> {
public:
    using tVector<T>::tVector;
};

typedef tList<tCaseInsensitiveBasicString> tWideStringList;
typedef tVector<tCaseInsensitiveBasicString> tWideStringVector;

}  // namespace nVQSTRING100
