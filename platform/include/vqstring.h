// The framework's string and container types. Storage comes from the platform
// allocator; an allocation failure never throws: it sets the object's
// allocation-failed flag and leaves the object as it was (a new string stays
// empty with no storage).
#pragma once
#include "vqplat.h"

#include <new>
#include <string.h>
#include <type_traits>
#include <utility>

namespace nVQSTRING100 {

template <class Ch>
class tBasicString {
public:
    static const size_t kInitialUnits = 8;  // 7 characters and the NUL

    // The initial room. Where it cannot be had the string is empty, flagged,
    // and the next assignment asks for its whole length again. Out of line,
    // so that the call stack of an allocation names it.
    __attribute__((noinline)) tBasicString() { reserve(kInitialUnits - 1); }
    tBasicString(const Ch* text) {  // NOLINT: implicit on purpose, like the framework's type
        if (text) {
            assign(text, lengthOf(text));
        } else {
            reserve(kInitialUnits - 1);
        }
    }
    tBasicString(const Ch* text, size_t n) { assign(text, n); }
    tBasicString(const tBasicString& other) {
        assign(other.data(), other.size());
        if (other.failed_) failed_ = true;
    }
    tBasicString(tBasicString&& other) noexcept
        : begin_(other.begin_), end_(other.end_), failed_(other.failed_), cap_(other.cap_) {
        other.begin_ = other.end_ = other.cap_ = nullptr;
        other.failed_ = false;
    }
    tBasicString& operator=(const tBasicString& other) {
        if (this != &other) {
            assign(other.data(), other.size());
            if (other.failed_) failed_ = true;
        }
        return *this;
    }
    tBasicString& operator=(tBasicString&& other) noexcept {
        if (this != &other) {
            _memDelete(begin_);
            begin_ = other.begin_;
            end_ = other.end_;
            cap_ = other.cap_;
            failed_ = other.failed_;
            other.begin_ = other.end_ = other.cap_ = nullptr;
            other.failed_ = false;
        }
        return *this;
    }
    tBasicString& operator=(const Ch* text) {
        assign(text ? text : emptyText(), text ? lengthOf(text) : 0);
        return *this;
    }
    ~tBasicString() {
        if (begin_) _memDelete(begin_);
    }

    size_t size() const { return begin_ ? size_t(end_ - begin_) : 0; }
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    const Ch* c_str() const { return begin_ ? begin_ : emptyText(); }
    const Ch* data() const { return c_str(); }
    Ch* data() { return begin_; }
    const Ch* begin() const { return c_str(); }
    const Ch* end() const { return begin_ ? end_ : emptyText(); }
    Ch operator[](size_t i) const { return begin_[i]; }
    Ch& operator[](size_t i) { return begin_[i]; }

    bool allocationFailed() const { return failed_; }
    void setAllocationFailed(bool failed = true) { failed_ = failed; }

    // Room for n characters and the NUL.
    bool reserve(size_t n) {
        if (begin_ && size_t(cap_ - begin_) >= n + 1) return true;
        size_t units = n + 1;
        if (begin_) {
            size_t grown = size_t(cap_ - begin_) * 2;
            if (grown > units) units = grown;
        }
        Ch* block = static_cast<Ch*>(_memNewUsingCRT(units * sizeof(Ch), 0, nullptr));
        if (!block) {
            failed_ = true;
            return false;
        }
        size_t have = size();
        if (begin_) memcpy(block, begin_, have * sizeof(Ch));
        block[have] = 0;
        _memDelete(begin_);
        begin_ = block;
        end_ = block + have;
        cap_ = block + units;
        return true;
    }
    bool assign(const Ch* text, size_t n) {
        if (begin_ && text >= begin_ && text <= end_) {  // assigning a part of itself
            memmove(begin_, text, n * sizeof(Ch));
            end_ = begin_ + n;
            *end_ = 0;
            return true;
        }
        if (begin_) {
            end_ = begin_;
            *end_ = 0;
        }
        return append(text, n);
    }
    bool assign(const tBasicString& other) { return assign(other.data(), other.size()); }
    bool append(const Ch* text, size_t n) {
        size_t have = size();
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
        if (begin_ && n < size()) {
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
    Ch* begin_ = nullptr;
    Ch* end_ = nullptr;
    bool failed_ = false;
    Ch* cap_ = nullptr;
};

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
        new (end_) T(value);
        ++end_;
        return true;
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
