// Status library (vqstatusu.dll): the status object every call carries.
#pragma once
#include "vqobjrt.h"
#include "vqstring.h"
#include "vqtypes.h"

namespace nVQSTATUS100 {

class iStatus2Description;

// The shared, reference-counted source information of a raised status.
class iStatus2Implementation {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual const char* getComponent() const = 0;
    virtual const char* getSourceFile() const = 0;
    virtual uInt32 getLine() const = 0;
    virtual iStatus2Description* getDescription() const = 0;

protected:
    virtual ~iStatus2Implementation() {}
};

class VQSTATUS_API tStatus2 {
public:
    int32 code;
    iStatus2Implementation* impl;

    tStatus2() : code(0), impl(nullptr) {}
    ~tStatus2() { clear(); }
    tStatus2(const tStatus2&) = delete;
    tStatus2& operator=(const tStatus2&) = delete;

    int32 getCode() const { return code; }
    // An error is the exception: the compiler lays the way on without one out first.
    bool isFatal() const { return __builtin_expect(code < 0, 0); }
    bool isNotFatal() const { return __builtin_expect(code >= 0, 1); }

    // The merge rule: a new code enters only when it is non-zero and the
    // current one is not an error, and the current one is zero or the new one
    // is an error.
    static bool admits(int32 current, int32 incoming) {
        return incoming != 0 && current >= 0 && (current == 0 || incoming < 0);
    }
    bool admits(int32 incoming) const { return admits(code, incoming); }

    // Code only, by the merge rule; no source information.
    void setCode(int32 incoming) {
        if (admits(incoming)) code = incoming;
    }

    // Replaces code and source information; the caller applies the merge rule.
    void _allocateImplementationObject(int32 newCode, const char* component, const char* sourceFile, uInt32 line,
                                       const iStatus2Description* description);
    // Copies code and source information (shared by reference).
    void _assign(const tStatus2& source);
    // Releases the source information and sets the code to 0.
    void clear() {
        if (impl) {
            iStatus2Implementation* old = impl;
            impl = nullptr;
            old->release();
        }
        code = 0;
    }
};

// ---------------------------------------------------------------------------
// Reportable values: the values of report items.

typedef nVQSTRING100::tCaseInsensitiveBasicString tWideString;

constexpr int32 kErrorOutOfMemory = -50352;
constexpr int32 kErrorWrongType = -89000;        // a value is not of the type asked for
constexpr int32 kErrorBadExternalForm = -89013;  // externalized bytes that do not read back

enum tReportableKind : int32 {
    kReportableInt32,
    kReportableUInt32,
    kReportableUInt64,
    kReportableInt64,
    kReportableWideString,
    kReportablePropertyID,
    kReportableAny,  // the reportable interface itself (every reportable casts to it)
    kReportableKindCount
};

// A property identifier as a report item value.
struct tPropertyID {
    uInt32 value;
    tPropertyID(uInt32 v = 0) : value(v) {}  // NOLINT: implicit on purpose
    bool operator==(const tPropertyID& o) const { return value == o.value; }
};

class iReportableTranslatorForEmptyContainers {
public:
    virtual const wchar_t* getEmptyContainerText() = 0;

protected:
    ~iReportableTranslatorForEmptyContainers() {}
};

class iReportableTranslatorForI64 {
public:
    virtual void int64Text(int64 value, tWideString& text) = 0;

protected:
    ~iReportableTranslatorForI64() {}
};

// Turns reportable values into text: an opening text per value type, then the
// element texts joined by the separator.
class iReportableTranslator {
public:
    virtual const wchar_t* getOpeningText(tReportableKind kind) = 0;
    virtual void begin(tReportableKind kind, tStatus2& status) = 0;
    virtual const wchar_t* getSeparator() = 0;
    virtual void int32Text(int32 value, tWideString& text) = 0;
    virtual void uInt32Text(uInt32 value, tWideString& text) = 0;
    virtual void uInt64Text(uInt64 value, tWideString& text) = 0;
    virtual void stringText(const tWideString& value, tWideString& text) = 0;
    virtual void propertyIDText(uInt32 id, tWideString& text) = 0;
    // Extensions; NULL when the translator has none.
    virtual iReportableTranslatorForEmptyContainers* getEmptyContainerExtension() { return nullptr; }
    virtual iReportableTranslatorForI64* getI64Extension() { return nullptr; }

protected:
    ~iReportableTranslator() {}
};

class iVariantReportable : public virtual nVQOBJRT100::iCloneableExternalizable {
public:
    // Appends the values as text; nothing when status holds an error.
    virtual void translate(iReportableTranslator& translator, tWideString& text, tStatus2& status) const = 0;
    // Same type and same values; another type is -89000.
    virtual bool isEqual(const iVariantReportable& other, tStatus2& status) const = 0;
    static const nVQOBJRT100::tClass* classObject();
};

// The class identity of each reportable kind (registered by name in this library).
VQSTATUS_API const nVQOBJRT100::tClass* _reportableClass(int32 kind);
inline const nVQOBJRT100::tClass* iVariantReportable::classObject() { return _reportableClass(kReportableAny); }

// Component named by this header's inline code when it raises: the module
// that compiles it.
#ifndef VQSTATUS_INLINE_COMPONENT
#define VQSTATUS_INLINE_COMPONENT "vqcbindu"
#endif
inline void _raiseReportableOutOfMemory(tStatus2& status, uInt32 line) {
    if (status.admits(kErrorOutOfMemory))
        status._allocateImplementationObject(kErrorOutOfMemory, VQSTATUS_INLINE_COMPONENT, "tIntrinsicTypeReportable",
                                             line, nullptr);
}

// Source lines of the appends in translate: opening text, element, separator,
// empty-container text.
struct tTranslateLines {
    uInt32 opening, element, separator, empty;
};

template <class T>
struct tReportableTraits;
template <>
struct tReportableTraits<int32> {
    static constexpr tReportableKind kind = kReportableInt32;
    static constexpr tTranslateLines lines = {129, 136, 141, 158};
};
template <>
struct tReportableTraits<uInt32> {
    static constexpr tReportableKind kind = kReportableUInt32;
    static constexpr tTranslateLines lines = {129, 136, 141, 158};
};
template <>
struct tReportableTraits<uInt64> {
    static constexpr tReportableKind kind = kReportableUInt64;
    static constexpr tTranslateLines lines = {129, 136, 141, 158};
};
template <>
struct tReportableTraits<int64> {
    static constexpr tReportableKind kind = kReportableInt64;
    static constexpr tTranslateLines lines = {174, 195, 200, 215};
};
template <>
struct tReportableTraits<tWideString> {
    static constexpr tReportableKind kind = kReportableWideString;
    static constexpr tTranslateLines lines = {129, 136, 141, 158};
};
template <>
struct tReportableTraits<tPropertyID> {
    static constexpr tReportableKind kind = kReportablePropertyID;
    static constexpr tTranslateLines lines = {129, 136, 141, 158};
};

// Element texts, by value type. int64 uses the translator's 64-bit extension,
// else its int32 formatter with the low 32 bits.
inline void formatReportableElement(iReportableTranslator& t, iReportableTranslatorForI64*, int32 v, tWideString& s) {
    t.int32Text(v, s);
}
inline void formatReportableElement(iReportableTranslator& t, iReportableTranslatorForI64*, uInt32 v, tWideString& s) {
    t.uInt32Text(v, s);
}
inline void formatReportableElement(iReportableTranslator& t, iReportableTranslatorForI64*, uInt64 v, tWideString& s) {
    t.uInt64Text(v, s);
}
inline void formatReportableElement(iReportableTranslator& t, iReportableTranslatorForI64* i64, int64 v, tWideString& s) {
    if (i64) {
        i64->int64Text(v, s);
    } else {
        t.int32Text(static_cast<int32>(static_cast<uInt32>(static_cast<uInt64>(v) & 0xFFFFFFFFu)), s);
    }
}
inline void formatReportableElement(iReportableTranslator& t, iReportableTranslatorForI64*, const tWideString& v,
                                    tWideString& s) {
    t.stringText(v, s);
}
inline void formatReportableElement(iReportableTranslator& t, iReportableTranslatorForI64*, tPropertyID v,
                                    tWideString& s) {
    t.propertyIDText(v.value, s);
}

// Externalized element forms: fixed-size values as their bytes, strings as
// their length and units.
inline bool appendExternalBytes(nVQOBJRT100::tExternalBytes& out, const void* data, size_t n) {
    const uInt8* p = static_cast<const uInt8*>(data);
    if (!out.reserve(out.size() + n)) return false;
    for (size_t i = 0; i < n; ++i) out.push_back(p[i]);
    return true;
}
inline bool readExternalBytes(const uInt8*& cursor, const uInt8* end, void* data, size_t n) {
    if (!cursor || size_t(end - cursor) < n) return false;
    memcpy(data, cursor, n);
    cursor += n;
    return true;
}
template <class T>
bool writeReportableElement(nVQOBJRT100::tExternalBytes& out, const T& v) {
    return appendExternalBytes(out, &v, sizeof v);
}
template <class T>
bool readReportableElement(const uInt8*& cursor, const uInt8* end, T& v) {
    return readExternalBytes(cursor, end, &v, sizeof v);
}
inline bool writeReportableElement(nVQOBJRT100::tExternalBytes& out, const tWideString& v) {
    uInt32 n = static_cast<uInt32>(v.size());
    return appendExternalBytes(out, &n, sizeof n) && appendExternalBytes(out, v.c_str(), n * sizeof(wchar_t));
}
inline bool readReportableElement(const uInt8*& cursor, const uInt8* end, tWideString& v) {
    uInt32 n = 0;
    if (!readExternalBytes(cursor, end, &n, sizeof n) || size_t(end - cursor) / sizeof(wchar_t) < n) return false;
    v.assign(reinterpret_cast<const wchar_t*>(cursor), n);
    cursor += size_t(n) * sizeof(wchar_t);
    return !v.allocationFailed();
}

inline bool reportableElementFailed(const tWideString& v) { return v.allocationFailed(); }
template <class T>
bool reportableElementFailed(const T&) {
    return false;
}

// A report item value: a vector of values of one type (one value or a list).
template <class T>
class tIntrinsicTypeReportable : public iVariantReportable {
    typedef tReportableTraits<T> tTraits;

public:
    typedef nVQSTRING100::tVector<T> tValues;

    tIntrinsicTypeReportable() {}
    tIntrinsicTypeReportable(const T& value, tStatus2& status) {
        if (status.isFatal()) return;
        values_.push_back(value);
        if (values_.allocationFailed()) {
            _raiseReportableOutOfMemory(status, 71);
        } else if (reportableElementFailed(values_[0])) {
            _raiseReportableOutOfMemory(status, 319);
        }
    }
    tIntrinsicTypeReportable(const tValues& values, tStatus2& status) {
        if (status.isFatal()) return;
        values_ = values;
        if (valuesFailed()) _raiseReportableOutOfMemory(status, 85);
    }
    tIntrinsicTypeReportable(const tIntrinsicTypeReportable&) = delete;
    tIntrinsicTypeReportable& operator=(const tIntrinsicTypeReportable&) = delete;

    const tValues& getValues() const { return values_; }

    static const nVQOBJRT100::tClass* classObject() { return _reportableClass(tTraits::kind); }
    // A new, empty instance made through the object runtime, or NULL with an error.
    static tIntrinsicTypeReportable* newInstanceByClass(tStatus2& status) {
        if (status.isFatal()) return nullptr;
        int32 code = 0;
        tIntrinsicTypeReportable* made = nVQOBJRT100::newInstanceAs<tIntrinsicTypeReportable>(classObject(), code);
        status.setCode(code);
        return made;
    }

    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        if (target && target == classObject()) return this;
        if (target && target == iVariantReportable::classObject()) return static_cast<iVariantReportable*>(this);
        return nullptr;
    }
    const nVQOBJRT100::tClass* getClass() const override { return classObject(); }

    void translate(iReportableTranslator& translator, tWideString& text, tStatus2& status) const override {
        if (status.isFatal()) return;
        const tTranslateLines& lines = tTraits::lines;
        iReportableTranslatorForI64* i64 = tTraits::kind == kReportableInt64 ? translator.getI64Extension() : nullptr;
        if (!appendText(text, translator.getOpeningText(tTraits::kind))) {
            _raiseReportableOutOfMemory(status, lines.opening);
            return;
        }
        translator.begin(tTraits::kind, status);
        for (size_t i = 0; i < values_.size() && status.isNotFatal(); ++i) {
            tWideString element;
            formatReportableElement(translator, i64, values_[i], element);
            if (element.allocationFailed() || !text.append(element)) {
                _raiseReportableOutOfMemory(status, lines.element);
                return;
            }
            if (i + 1 < values_.size() && !appendText(text, translator.getSeparator())) {
                _raiseReportableOutOfMemory(status, lines.separator);
                return;
            }
        }
        if (values_.empty() && status.isNotFatal()) {
            iReportableTranslatorForEmptyContainers* empty = translator.getEmptyContainerExtension();
            if (empty && !appendText(text, empty->getEmptyContainerText()))
                _raiseReportableOutOfMemory(status, lines.empty);
        }
    }

    bool isEqual(const iVariantReportable& other, tStatus2& status) const override {
        if (status.isFatal()) return false;
        const tIntrinsicTypeReportable* same = nVQOBJRT100::classCast<tIntrinsicTypeReportable>(&other);
        if (!same) {
            status.setCode(kErrorWrongType);
            return false;
        }
        if (same->values_.size() != values_.size()) return false;
        for (size_t i = 0; i < values_.size(); ++i) {
            if (!(values_[i] == same->values_[i])) return false;
        }
        return true;
    }

    nVQOBJRT100::iCloneable* clone(tStatus2& status) const override {
        if (status.isFatal()) return nullptr;
        int32 code = 0;
        const nVQOBJRT100::tClass* cls = getClass();
        tIntrinsicTypeReportable* copy = nVQOBJRT100::newInstanceAs<tIntrinsicTypeReportable>(cls, code);
        if (!copy) {
            status.setCode(code);
            return nullptr;
        }
        copy->values_ = values_;
        if (copy->valuesFailed()) {
            status.setCode(kErrorOutOfMemory);
            cls->deleteInstance(copy, code);
            return nullptr;
        }
        return copy;
    }

    void writeExternal(nVQOBJRT100::tExternalBytes& out, tStatus2& status) const override {
        if (status.isFatal()) return;
        uInt32 n = static_cast<uInt32>(values_.size());
        bool ok = appendExternalBytes(out, &n, sizeof n);
        for (size_t i = 0; ok && i < values_.size(); ++i) ok = writeReportableElement(out, values_[i]);
        if (!ok) status.setCode(kErrorOutOfMemory);
    }
    void readExternal(const uInt8*& cursor, const uInt8* end, tStatus2& status) override {
        if (status.isFatal()) return;
        uInt32 n = 0;
        tValues read;
        bool ok = readExternalBytes(cursor, end, &n, sizeof n);
        for (uInt32 i = 0; ok && i < n; ++i) {
            T value;
            ok = readReportableElement(cursor, end, value) && read.push_back(value);
        }
        if (!ok) {
            status.setCode(read.allocationFailed() ? kErrorOutOfMemory : kErrorBadExternalForm);
            return;
        }
        values_ = std::move(read);
    }

private:
    static bool appendText(tWideString& text, const wchar_t* part) { return part ? text.append(part) : true; }
    bool valuesFailed() const {
        if (values_.allocationFailed()) return true;
        for (const T& v : values_)
            if (reportableElementFailed(v)) return true;
        return false;
    }
    tValues values_;
};

typedef tIntrinsicTypeReportable<tPropertyID> tPropertyIDReportable;

// ---------------------------------------------------------------------------
// Status descriptions: a set of report items, each a key and a reportable value.

class iStatus2Description : public virtual nVQOBJRT100::iCloneableExternalizable {
public:
    virtual void toString(char* buffer, size_t size) const = 0;
};

class VQSTATUS_API tStatus2Description : public iStatus2Description {
public:
    tStatus2Description();
    explicit tStatus2Description(tStatus2& status);
    ~tStatus2Description() override;
    tStatus2Description(const tStatus2Description&) = delete;
    tStatus2Description& operator=(const tStatus2Description&) = delete;

    static const nVQOBJRT100::tClass* classObject();
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override;
    const nVQOBJRT100::tClass* getClass() const override;
    // A new description of the same class with copies of the report items.
    nVQOBJRT100::iCloneable* clone(tStatus2& status) const override;
    void writeExternal(nVQOBJRT100::tExternalBytes& out, tStatus2& status) const override;
    void readExternal(const uInt8*& cursor, const uInt8* end, tStatus2& status) override;
    // "key=text" per item, items separated by "; ", cut to size - 1 characters.
    void toString(char* buffer, size_t size) const override;

    // Adds a copy of value under key (replacing an item with that key).
    void addReportItem(uInt32 key, const iVariantReportable& value, tStatus2& status);
    // Whether an item of that usage type (key) is present.
    bool findMatchingUsageType(uInt32 usageType, tStatus2& status) const;

    size_t getReportItemCount() const;
    uInt32 getReportItemKey(size_t index) const;
    const iVariantReportable* getReportItemValue(size_t index) const;
    const iVariantReportable* findReportItem(uInt32 key) const;  // NULL when absent

private:
    struct tReportItem {
        uInt32 key;
        iVariantReportable* value;
    };
    void removeAll();
    nVQSTRING100::tVector<tReportItem> items_;
};

// ---------------------------------------------------------------------------
// Checks and trace output. A failed check goes: evalCheck (act on it?),
// notificationAction, continuationAction, then one trace line.

VQSTATUS_API bool evalCheck(const char* level, const char* component, uInt32 version, uInt32 line,
                            const char* sourceFile);
VQSTATUS_API void notificationAction(const char* level, const char* component, uInt32 version, uInt32 line,
                                     const char* sourceFile, const char* checkExpression);
VQSTATUS_API void continuationAction(const char* level, const char* component, uInt32 version, uInt32 line,
                                     const char* sourceFile);

// One trace line per thread is built at a time: putPrefix starts it, putf adds
// to it, endl writes it.
class VQSTATUS_API tTrace {
public:
    static tTrace* getInstance(void* reserved);
    tTrace& putPrefix(const char* component, uInt32 version, uInt32 line, const char* sourceFile, int32 category,
                      int32 traceType);
    tTrace& putf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    tTrace& endl();

private:
    tTrace() {}
    friend struct tTraceAccess;
};

}  // namespace nVQSTATUS100

// The framework's generic status description: report items addressed by usage
// type, with the class of each value.
namespace nVQSTSDESC100 {

struct tUsageAndDataType {
    uInt32 usageType;
    const nVQOBJRT100::tClass* dataType;
};
typedef nVQSTRING100::tVector<tUsageAndDataType> tUsageAndDataTypeVector;

class VQSTATUS_API tGenericStatusDescription : public nVQSTATUS100::tStatus2Description {
public:
    tGenericStatusDescription();
    ~tGenericStatusDescription() override;

    static const nVQOBJRT100::tClass* classObject();
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override;
    const nVQOBJRT100::tClass* getClass() const override;

    // The usage type and value class of every item, in item order.
    void getUsageAndDataTypeVector(tUsageAndDataTypeVector& out, nVQSTATUS100::tStatus2& status) const;
    // Sets the text of a usage type.
    void set(uInt32 usageType, const nVQSTATUS100::tWideString& text, nVQSTATUS100::tStatus2& status);
};

}  // namespace nVQSTSDESC100
