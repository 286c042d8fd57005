// The attribute objects of a channel's or task object's attribute set, for
// the files of the stand-in's attributes: the test-control strategies, the
// set itself (tChannelAttributes), typed access by class, the values that
// fill an attribute (tValueSource) and the adding of an attribute to a set.
#pragma once
#include "attribute_catalogue.h"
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

// ---- Class identities ----
// The class of each kind of attribute, plain and observable, by name.
using namespace nVQATTR200;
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

inline const tAttributeClasses& attributeClasses() {
    static const tAttributeClasses* classes = new tAttributeClasses();  // lives as long as the process
    return *classes;
}


namespace nVQATTR200 {
// Raises code by the merge rule with a description holding the identifier (item 43).
void raiseNamingAttribute(tAttributeID id, int32 code, nVQSTATUS100::tStatus2& status);
}  // namespace nVQATTR200

namespace nVQTASKSVC100 {

using namespace nVQATTR200;
using nVQOBJRT100::classCast;
using nVQSTATUS100::tStatus2;
using nVQSTRING100::tVector;
using nVQSTRING100::tWideStringVector;


// Test-control strategies, owned by the channel's attribute set.
struct tOwnedStrategy {
    virtual ~tOwnedStrategy() = default;
    uInt32 attributeID = 0;
    int32 calls = 0;
};

struct tTestCommittalStrategy : tOwnedStrategy, iCommittalStrategy {
    uInt32 result = 1;
    int32 code = 0;
    uInt32 commit(tAttributeBase& attribute, tStatus2& status) override {
        ++calls;
        if (code) raiseNamingAttribute(attribute.attributeID, code, status);
        return code < 0 ? 0 : result;
    }
};

struct tTestRetrievalStrategy : tOwnedStrategy, iRetrievalStrategy {
    int32 code = 0;
    void retrieve(tAttributeBase& attribute, tStatus2& status) override {
        ++calls;
        if (code) raiseNamingAttribute(attribute.attributeID, code, status);
    }
};

// Numbers above the limit become the limit; a refusing coercer raises its code instead.
template <class T>
struct tTestCoercer : tOwnedStrategy, iCoercer<T> {
    float64 limit = 0.0;
    int32 code = 0;
    void coerce(T& candidate, tAttributeID id, void*, tStatus2& status) override {
        ++calls;
        if (code) {
            raiseNamingAttribute(id, code, status);
            return;
        }
        if constexpr (std::is_arithmetic<T>::value) {
            if (float64(candidate) > limit) candidate = T(limit);
        }
    }
};

template <class T, class S>
struct tTestObserver : tOwnedStrategy, iObserver<T, S> {
    int32 code = 0;
    void notify(const tAttributeObservable<T, S>&, tAttributeObservable<T, S>& attribute, tStatus2& status) override {
        ++calls;
        if (code) raiseNamingAttribute(attribute.attributeID, code, status);
    }
};

// A range that test control gives an attribute: numbers from minimum to
// maximum, or, for a text, the accepted texts. Its description holds item 43
// (the identifier) and, for numbers, items 60 and 61 (the minimum and the
// maximum, as text), for texts item 19 (the accepted texts). A range made
// describable false is an iRange only.
constexpr uInt32 kRangeMinimumItem = 60, kRangeMaximumItem = 61, kRangeAcceptedItem = 19;
template <class T>
struct tSimRange : tOwnedStrategy, iRange2<T> {
    bool describable = true;
    float64 minimum = 0.0, maximum = 0.0;
    tWideString accepted;

    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        if (target && target == iRange<T>::classObject()) return static_cast<iRange<T>*>(this);
        if (describable && target && target == iRange2<T>::classObject()) return static_cast<iRange2<T>*>(this);
        return nullptr;
    }
    void describeRange(tAttributeID id, void*, tStatus2& rangeDescription, tStatus2& status) const override {
        if (status.isFatal()) return;
        nVQSTATUS100::tStatus2Description description(status);
        nVQSTATUS100::tPropertyIDReportable identifier(nVQSTATUS100::tPropertyID(id), status);
        description.addReportItem(43, identifier, status);
        auto addText = [&](uInt32 key, const tWideString& text) {
            nVQSTATUS100::tIntrinsicTypeReportable<tWideString> item(text, status);
            description.addReportItem(key, item, status);
        };
        if constexpr (std::is_same<T, tWideString>::value) {
            addText(kRangeAcceptedItem, accepted);
        } else {
            auto textOf = [](float64 v) {
                wchar_t buffer[64];
                swprintf(buffer, 64, L"%.17g", v);
                return tWideString(buffer);
            };
            addText(kRangeMinimumItem, textOf(minimum));
            addText(kRangeMaximumItem, textOf(maximum));
        }
        if (status.isFatal()) return;
        rangeDescription._allocateImplementationObject(0, "vqframe", "tAttributeRange", 1, &description);
        const nVQSTATUS100::iStatus2Implementation* kept = rangeDescription.impl;
        if (!kept || !kept->getDescription() || !*kept->getComponent())
            status.setCode(kVQFrameErrorOutOfMemory);  // a description that could not be kept whole
    }
};

extern std::atomic<int32> gOpenTransactions;  // the attribute transactions open (test control reads it)
extern std::atomic<bool> gEmptyListOnce;      // test control: the next list comes back empty without error


}  // namespace nVQTASKSVC100

namespace nVQATTR200 {
class iAttributeTransaction {
public:
    std::atomic<int32> open{0};  // counted without a lock: each task's calls keep to their own channels
};
}  // namespace nVQATTR200

namespace nVQTASKSVC100 {


struct tChannelAttributes final : iAttributeOwner {
    tChannelAttributes() = default;
    tChannelAttributes(const tChannelAttributes&) = delete;
    tChannelAttributes& operator=(const tChannelAttributes&) = delete;
    ~tChannelAttributes() {
        for (tAttributeBase* a : attributes) release(a);
        _memDelete(block);
    }
    // Deletes an attribute of the set unless it is borrowed; one that lives
    // in the set's block is only destroyed there.
    void release(tAttributeBase* a) {
        if (!a || std::find(borrowed.begin(), borrowed.end(), a) != borrowed.end()) return;
        if (inBlock(a)) {
            a->~tAttributeBase();
            return;
        }
        delete a;
    }
    bool inBlock(const void* a) const {
        const uInt8* p = static_cast<const uInt8*>(a);
        const uInt8* begin = static_cast<const uInt8*>(block);
        return begin && p >= begin && p < begin + blockSize;
    }
    uInt32 isLocked(tStatus2&) const override { return locked ? 1 : 0; }

    bool locked = false;
    // The attributes of the catalogue's rows, made side by side in one block
    // of the platform allocator (one allocation for all of them).
    void* block = nullptr;
    size_t blockSize = 0;
    std::vector<tAttributeBase*> attributes;  // owned but for the borrowed ones; NULL where test control removed one
    std::vector<tAttributeBase*> borrowed;    // held elsewhere (addBorrowedAttribute)
    std::vector<uInt32> ids;                  // the identifier of each slot
    std::vector<std::unique_ptr<tOwnedStrategy>> strategies;
    iAttributeTransaction transaction;

    // The slot of an identifier (its first slot), or -1, found through an
    // open-addressing index of ids that grows with them.
    int32 slotOf(uInt32 id) const {
        if (indexed_ != ids.size() && !indexNew()) {  // no room for the index: look the slow way
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == id) return int32(i);
            return -1;
        }
        if (index_.empty()) return -1;
        const size_t mask = index_.size() - 1;
        for (size_t at = hashOf(id) & mask;; at = (at + 1) & mask) {
            const uInt64 entry = index_[at];
            if (entry == 0) return -1;
            if (uInt32(entry >> 32) == id) return int32(uInt32(entry) - 1);
        }
    }

private:
    static size_t hashOf(uInt32 id) { return size_t(id * 2654435761u); }
    // Each entry: the identifier (high half) and its slot + 1 (low half); 0 is empty.
    void insert(uInt32 id, size_t slot) const {
        const size_t mask = index_.size() - 1;
        for (size_t at = hashOf(id) & mask;; at = (at + 1) & mask) {
            if (index_[at] == 0) {
                index_[at] = (uInt64(id) << 32) | uInt64(slot + 1);
                return;
            }
            if (uInt32(index_[at] >> 32) == id) return;  // the first slot stays
        }
    }
    bool indexNew() const {
        try {
            if (2 * ids.size() > index_.size()) {  // at most half full
                size_t capacity = 64;
                while (capacity < 2 * ids.size()) capacity *= 2;
                index_.assign(capacity, 0);
                indexed_ = 0;
            }
        } catch (...) {
            index_.clear();
            indexed_ = 0;
            return false;
        }
        for (; indexed_ < ids.size(); ++indexed_) insert(ids[indexed_], indexed_);
        return true;
    }
    mutable std::vector<uInt64> index_;
    mutable size_t indexed_ = 0;  // the ids in the index
};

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

inline size_t roundedToAlignment(size_t bytes) {
    const size_t align = alignof(std::max_align_t);
    return (bytes + align - 1) / align * align;
}

// The room an attribute of a kind takes in a set's block: its size rounded
// up to the allocator's alignment, so the next one starts aligned.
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
inline tAttributeBase* newAttribute(int32 kind, bool observable, tAttributeID id) {
    tAttributeBase* made = nullptr;
    withKind(kind, [&](auto tag) {
        typedef decltype(tag) tTag;
        typedef typename tTag::tValue T;
        typedef typename tTag::tSerialization S;
        tAttribute<T, S>* a = observable ? new tAttributeObservable<T, S>(id) : new tAttribute<T, S>(id);
        if constexpr (std::is_same<S, tScaleNameAttributeSerializationStrategy>::value)
            if (a) a->coercer = scaleNameCoercer();  // NULL when it could not be allocated
        made = a;
    });
    return made;
}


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

inline bool assignAll(tAttributeBase* a, const tValueSource& s, bool asDefault) {
    bool ok = false;
    visitAttribute(a, [&](auto& typed, auto*) {
        ok = assignFrom(typed.requestedValue, s) && assignFrom(typed.coercedValue, s);
        if (asDefault) ok = ok && assignFrom(typed.defaultValue, s);
        typed.state = asDefault ? uInt32(kAttributeStateNew) : uInt32(kAttributeStateSet);
    });
    return ok;
}

inline int32 kindOfArgument(int32 type) {
    switch (type) {
    case kArgF64: return kAttributeF64;
    case kArgU32: return kAttributeU32;
    case kArgI32:
    case kArgEnum: return kAttributeI32;
    case kArgString:
    case kArgTerminal: return kAttributeString;
    case kArgF64Vector: return kAttributeF64Vector;
    case kArgI32Vector: return kAttributeI32Vector;
    default: return 0;
    }
}

inline tValueSource sourceOfArgument(const tArgument& argument, const tArgValue& v) {
    tValueSource s;
    s.number = v.f64;
    s.integer = v.i64;
    s.isInteger = argument.type != kArgF64;
    if (argument.type == kArgU64) s.integer = int64(v.u64);
    if (argument.type == kArgTime) s.fraction = v.u64;
    s.texts = v.texts;
    if (v.text) {
        s.text = v.text->c_str();
        s.textLength = v.text->size();
    }
    s.f64s = v.f64s;
    s.i32s = v.i32s;
    s.count = v.count;
    return s;
}

// The default of a catalogue row: its number or its text; a vector's text
// holds its elements blank-separated, read into elements.
inline tValueSource sourceOfRow(const tAttributeCatalogueRow& row, std::vector<float64>& elements) {
    tValueSource s;
    s.number = row.number;
    if (row.kind != kAttributeF64Vector && row.kind != kAttributeI32Vector) {
        s.text = row.text;
        s.textLength = row.text ? wcslen(row.text) : 0;
        return s;
    }
    for (const wchar_t* p = row.text; p && *p;) {
        wchar_t* end = nullptr;
        const float64 v = wcstod(p, &end);
        if (end == p) break;
        elements.push_back(v);
        p = end;
    }
    s.f64s = elements.data();
    s.count = elements.size();
    return s;
}

inline const char* channelKindName(int32 ioKind) {
    switch (ioKind) {
    case kIoAI: return "ai";
    case kIoAO: return "ao";
    case kIoDI: return "di";
    case kIoDO: return "do";
    case kIoCI: return "ci";
    default: return "co";
    }
}

inline bool rowApplies(const tAttributeCatalogueRow& row, const tCreatorRow& creator) {
    return channelKindListed(row.channelKinds, creator);
}

inline bool addAttribute(tChannelAttributes& set, tAttributeBase* a) {
    if (!a) return false;
    a->owner = &set;
    set.attributes.push_back(a);
    set.ids.push_back(a->attributeID);
    return true;
}


// The attributes the simulation derives for a new channel from its creator and
// the range its device chose (attribute_rules.cpp); false when one could not be given.
bool deriveAttributes(tChannelAttributes& set, const tCreatorRow& creator, const tChannelRange& range);

}  // namespace nVQTASKSVC100
