// Attributes: the class identities of the attribute classes, the framework's
// attribute operations (strategies, descriptions), the attribute objects of
// every channel made from the catalogue, the channel attribute lists,
// transactions, error contexts and verification marks, and test control.
#include "attribute_catalogue.h"
#include "callcontext.h"
#include "simulation_reset.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_saved_internal.h"
#include "vqsim.h"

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
namespace {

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
std::atomic<const tAttributeClasses*> gAttributeClasses{nullptr};
const tAttributeClasses& makeAttributeClasses() {
    static const tAttributeClasses* classes = new tAttributeClasses();
    gAttributeClasses.store(classes, std::memory_order_release);
    return *classes;
}
inline const tAttributeClasses& attributeClasses() {
    const tAttributeClasses* classes = gAttributeClasses.load(std::memory_order_acquire);
    return classes ? *classes : makeAttributeClasses();
}

}  // namespace

namespace nVQATTR200 {

const nVQOBJRT100::tClass* _attributeClass(int32 kind) {
    const tAttributeClasses& classes = attributeClasses();
    if (kind == kAttributeBaseClass) return &classes.base;
    bool observable = (kind & kAttributeObservable) != 0;
    kind &= ~kAttributeObservable;
    if (kind <= 0 || kind >= kAttributeKindEnd) return nullptr;
    return observable ? classes.observable[kind] : classes.plain[kind];
}

const nVQOBJRT100::tClass* _rangeClass(int32 kind, int32 version) {
    struct tRangeClasses {
        tRangeClasses() {
            for (const tAttributeClassNames& row : kClassNames) {
                std::string name(row.plain);
                name.replace(0, strlen("nVQATTR200::tAttribute"), "nVQATTR200::iRange");
                first[row.kind] = new nVQOBJRT100::tClassImplementation(strdup(name.c_str()), nullptr, nullptr);
                name.replace(0, strlen("nVQATTR200::iRange"), "nVQATTR200::iRange2");
                second[row.kind] = new nVQOBJRT100::tClassImplementation(strdup(name.c_str()), nullptr, nullptr);
            }
        }
        nVQOBJRT100::tClassImplementation* first[kAttributeKindEnd] = {};
        nVQOBJRT100::tClassImplementation* second[kAttributeKindEnd] = {};
    };
    static const tRangeClasses* classes = new tRangeClasses();  // lives as long as the process
    if (kind <= 0 || kind >= kAttributeKindEnd || (version != 1 && version != 2)) return nullptr;
    return version == 1 ? classes->first[kind] : classes->second[kind];
}

uInt32 _invokeCommittalStrategyOf(tAttributeBase& attribute, tStatus2& status) {
    if (!nVQTASKSVC100::frameEnter("_invokeCommittalStrategy", status)) return 0;
    return attribute.committalStrategy ? attribute.committalStrategy->commit(attribute, status) : 0;
}

void _invokeRetrievalStrategyOf(tAttributeBase& attribute, tStatus2& status) {
    if (!nVQTASKSVC100::frameEnter("_invokeRetrievalStrategy", status)) return;
    if (attribute.retrievalStrategy) attribute.retrievalStrategy->retrieve(attribute, status);
}

// Raises code by the merge rule with a description holding the identifier (item 43).
void raiseNamingAttribute(tAttributeID id, int32 code, tStatus2& status) {
    if (!status.admits(code)) return;
    tStatus2 own;
    nVQSTATUS100::tStatus2Description description(own);
    nVQSTATUS100::tPropertyIDReportable identifier(id, own);
    description.addReportItem(43, identifier, own);
    if (own.isFatal()) {
        status._assign(own);
        return;
    }
    status._allocateImplementationObject(code, "vqframeu", "vqattr/tAttributeBase", 0, &description);
}

void _setStatusAndDescriptionOf(const tAttributeBase& attribute, int32 code, tStatus2& status) {
    raiseNamingAttribute(attribute.attributeID, code, status);
}

}  // namespace nVQATTR200

namespace nVQTASKSVC100 {
namespace {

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

}  // namespace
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
    // Written by every set on the channel: room on both sides keeps its line
    // clear of other blocks of the heap (another task's, written by its calls).
    char roomBefore[128] = {};
    iAttributeTransaction transaction;
    char roomAfter[128] = {};

    // The slots of the scale-name attributes, found at the first look after
    // the slots last changed (slotsChanged), so that a read, which asks for
    // the scale name each time, visits only those; -1 when not known, more
    // than the room when the slow way is taken.
    static const size_t kScaleNameRoom = 4;
    mutable uInt32 scaleNameSlots[kScaleNameRoom] = {};
    mutable int32 scaleNameSlotCount = -1;
    void slotsChanged() { scaleNameSlotCount = -1; }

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

void tChannelAttributesDeleter::operator()(tChannelAttributes* attributes) const { delete attributes; }

namespace {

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

size_t roundedToAlignment(size_t bytes) {
    const size_t align = alignof(std::max_align_t);
    return (bytes + align - 1) / align * align;
}

// The room an attribute of a kind takes in a set's block: its size rounded
// up to the allocator's alignment, so the next one starts aligned.
size_t attributeFootprint(int32 kind, bool observable) {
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
tAttributeBase* newAttribute(int32 kind, bool observable, tAttributeID id) {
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

}  // namespace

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

namespace {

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

bool assignAll(tAttributeBase* a, const tValueSource& s, bool asDefault) {
    bool ok = false;
    visitAttribute(a, [&](auto& typed, auto*) {
        ok = assignFrom(typed.requestedValue, s) && assignFrom(typed.coercedValue, s);
        if (asDefault) ok = ok && assignFrom(typed.defaultValue, s);
        typed.state = asDefault ? uInt32(kAttributeStateNew) : uInt32(kAttributeStateSet);
    });
    return ok;
}

int32 kindOfArgument(int32 type) {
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

tValueSource sourceOfArgument(const tArgument& argument, const tArgValue& v) {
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
tValueSource sourceOfRow(const tAttributeCatalogueRow& row, std::vector<float64>& elements) {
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

const char* channelKindName(int32 ioKind) {
    switch (ioKind) {
    case kIoAI: return "ai";
    case kIoAO: return "ao";
    case kIoDI: return "di";
    case kIoDO: return "do";
    case kIoCI: return "ci";
    default: return "co";
    }
}

bool rowApplies(const tAttributeCatalogueRow& row, const tCreatorRow& creator) {
    return channelKindListed(row.channelKinds, creator);
}

bool addAttribute(tChannelAttributes& set, tAttributeBase* a) {
    if (!a) return false;
    a->owner = &set;
    set.attributes.push_back(a);
    set.ids.push_back(a->attributeID);
    set.slotsChanged();
    return true;
}

// ---- Channels named by a list ----
bool channelOf(const tTaskRecord& r, const nVQSTRING100::tCaseInsensitiveBasicString& entry, size_t& index) {
    for (size_t i = 0; i < taskChannelCount(r); ++i) {
        const std::wstring& name = taskChannelName(r, i);
        if (sameNameW(name.c_str(), name.size(), entry.c_str(), entry.size())) {
            index = i;
            return true;
        }
    }
    return false;
}

// Calls each(index) for every channel that names address, in order (all
// of the task's channels for no names); a framework code when a name is not
// a channel of the task (unknown, when given, gets the entry that names
// none), else 0. Names that are one channel each are matched as they stand,
// without a copy; entries holds the expanded entries of a list.
template <class Each>
int32 forEachChannel(const tTaskRecord& r, const nVQSTRING100::tWideStringList& names, Each&& each,
                     const nVQSTRING100::tCaseInsensitiveBasicString** unknown,
                     nVQSTRING100::tWideStringVector& entries) {
    if (names.allocationFailed()) return kVQFrameErrorOutOfMemory;
    if (names.empty()) {
        for (size_t i = 0; i < taskChannelCount(r); ++i)
            if (int32 code = each(i)) return code;
        return 0;
    }
    for (const nVQSTRING100::tCaseInsensitiveBasicString& name : names) {
        size_t index = 0;
        const size_t n = name.size();
        if (n && !wcspbrk(name.c_str(), L",:") && !iswspace(name[0]) && !iswspace(name[n - 1]) &&
            channelOf(r, name, index)) {
            if (int32 code = each(index)) return code;
            continue;
        }
        entries.clear();
        if (int32 code = expandListW(name.c_str(), name.size(), entries)) return code;
        for (const nVQSTRING100::tCaseInsensitiveBasicString& entry : entries) {
            if (!channelOf(r, entry, index)) {
                if (unknown) *unknown = &entry;
                return kVQFrameErrorChannelNotInTask;
            }
            if (int32 code = each(index)) return code;
        }
    }
    return 0;
}

// Raises why the names could not be resolved: the entry that names no
// channel with the code, and the task's channels, when there is one.
void raiseUnresolved(const tTaskRecord& r, int32 code, const nVQSTRING100::tCaseInsensitiveBasicString* unknown,
                     tStatus2& status) {
    if (!unknown) return VQFRAME_RAISE(status, code);
    tRefusal refusal(code);
    refusal.text(kReportChannelName, unknown->c_str(), unknown->size());
    refusal.names(kReportValidNames, taskChannelCount(r), [&](size_t i) {
        const std::wstring& name = taskChannelName(r, i);
        return std::make_pair(name.c_str(), name.size());
    });
    VQFRAME_REFUSE(status, refusal);
}

}  // namespace

bool resolveChannels(const tTaskRecord& r, const nVQSTRING100::tWideStringList& names, std::vector<size_t>& out,
                     tStatus2& status) {
    nVQSTRING100::tWideStringVector entries;
    const nVQSTRING100::tCaseInsensitiveBasicString* unknown = nullptr;
    const int32 code = forEachChannel(
        r, names, [&](size_t index) {
            out.push_back(index);
            return 0;
        },
        &unknown, entries);
    if (!code) return true;
    raiseUnresolved(r, code, unknown, status);
    return false;
}

int32 resolveChannels(const tTaskRecord& r, const nVQSTRING100::tWideStringList& names, std::vector<size_t>& out) {
    nVQSTRING100::tWideStringVector entries;
    return forEachChannel(
        r, names, [&](size_t index) {
            out.push_back(index);
            return 0;
        },
        nullptr, entries);
}

namespace {

// Channel indexes of one call: a few in place, more on the heap.
class tChannelIndexes {
public:
    bool push_back(size_t index) {
        if (count_ < kInPlace) {
            inPlace_[count_++] = index;
            return true;
        }
        try {
            more_.push_back(index);
        } catch (...) {
            return false;
        }
        ++count_;
        return true;
    }
    size_t size() const { return count_; }
    size_t operator[](size_t i) const { return i < kInPlace ? inPlace_[i] : more_[i - kInPlace]; }

private:
    static const size_t kInPlace = 16;
    size_t inPlace_[kInPlace];
    size_t count_ = 0;
    std::vector<size_t> more_;
};

// The attribute (and transaction) of one channel of the task for the list;
// false when a code was raised.
bool listChannelAttribute(const tTaskRecord& r, size_t channel, tAttributeID id, tAttributeList& list,
                          tAttributeTransactionList* transactions, tStatus2& status) {
    tChannelAttributes* set = taskChannelAttributes(r, channel);
    const int32 slot = set ? set->slotOf(id) : -1;
    if (slot < 0) {  // the channel's kind does not carry the attribute
        VQFRAME_RAISE(status, kVQFrameErrorAttributeMissing);
        return false;
    }
    if (!list.push_back(set->attributes[size_t(slot)]) || (transactions && !transactions->push_back(&set->transaction))) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return false;
    }
    return true;
}

void listRecordAttributes(tTaskRecord* r, tAttributeID id, const nVQSTRING100::tWideStringList& names,
                          tAttributeList& list, tAttributeTransactionList* transactions, tStatus2& status) {
    if (names.empty() && !names.allocationFailed() && !list.allocationFailed() &&
        !(transactions && transactions->allocationFailed())) {
        // No names: every channel of the task, in order, with nothing to resolve.
        const size_t count = taskChannelCount(*r);
        for (size_t i = 0; i < count; ++i)
            if (!listChannelAttribute(*r, i, id, list, transactions, status)) return;
        return;
    }
    if (list.allocationFailed() || (transactions && transactions->allocationFailed())) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    tChannelIndexes channels;
    nVQSTRING100::tWideStringVector entries;
    const nVQSTRING100::tCaseInsensitiveBasicString* unknown = nullptr;
    if (int32 code = forEachChannel(
            *r, names,
            [&](size_t index) -> int32 { return channels.push_back(index) ? 0 : int32(kVQFrameErrorOutOfMemory); },
            &unknown, entries)) {
        raiseUnresolved(*r, code, unknown, status);
        return;
    }
    for (size_t i = 0; i < channels.size(); ++i)
        if (!listChannelAttribute(*r, channels[i], id, list, transactions, status)) return;
}

// In the call context of the task, its record as it is; otherwise under
// the task's lock.
void listAttributes(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& names, tAttributeList& list,
                    tAttributeTransactionList* transactions, tStatus2& status) {
    if (tTaskRecord* r = contextRecord(task)) return listRecordAttributes(r, id, names, list, transactions, status);
    tTaskLock lock(task, status);
    if (tTaskRecord* r = lock.record()) listRecordAttributes(r, id, names, list, transactions, status);
}

std::atomic<bool> gEmptyListOnce{false};  // test control: the next list comes back empty without error

}  // namespace

namespace {

constexpr int64 kEnumDeviceDefault = -1;  // Cfg_Default

// ---- Attributes the simulation derives ----

// The value of a sibling attribute of the same channel, or NULL.
template <class T>
const T* siblingValue(const tAttributeBase& attribute, uInt32 id) {
    const tChannelAttributes* set = dynamic_cast<const tChannelAttributes*>(attribute.owner);
    const int32 slot = set ? set->slotOf(id) : -1;
    const tAttributeBase* a = slot < 0 ? nullptr : set->attributes[size_t(slot)];
    const tAttribute<T>* typed = a ? dynamic_cast<const tAttribute<T>*>(a) : nullptr;
    return typed ? &typed->coercedValue : nullptr;
}

// A channel has valid calibration information when the values of its
// calibration's scale type are there: a table of at least two pre-scaled
// values with as many scaled values, or both polynomials.
struct tCalibrationInfoRetrieval final : iRetrievalStrategy {
    void retrieve(tAttributeBase& attribute, tStatus2& status) override {
        if (status.isFatal()) return;
        tAttribute<uInt32>* valid = dynamic_cast<tAttribute<uInt32>*>(&attribute);
        const int32* type = siblingValue<int32>(attribute, nVQATTRID::kAIChanCalScaleType);
        if (!valid || !type) return;
        typedef tVector<float64> V;
        const V* pre = siblingValue<V>(attribute, nVQATTRID::kAIChanCalTablePreScaledVals);
        const V* scaled = siblingValue<V>(attribute, nVQATTRID::kAIChanCalTableScaledVals);
        const V* forward = siblingValue<V>(attribute, nVQATTRID::kAIChanCalPolyForwardCoeff);
        const V* reverse = siblingValue<V>(attribute, nVQATTRID::kAIChanCalPolyReverseCoeff);
        bool ok = false;
        if (*type == kVal_Table) ok = pre && scaled && pre->size() >= 2 && pre->size() == scaled->size();
        if (*type == kVal_Polynomial) ok = forward && reverse && !forward->empty() && !reverse->empty();
        valid->coercedValue = ok ? 1 : 0;
    }
};
tCalibrationInfoRetrieval gCalibrationInfo;

// Gives attribute id of the set (when it has one) a default of its own.
bool deriveDefault(tChannelAttributes& set, uInt32 id, const tValueSource& s) {
    const int32 slot = set.slotOf(id);
    return slot < 0 || assignAll(set.attributes[size_t(slot)], s, true);
}

bool deriveAttributes(tChannelAttributes& set, const tCreatorRow& creator, const tChannelRange& range) {
    tValueSource high, low, teds, coefficients;
    high.number = range.high;
    low.number = range.low;
    teds.number = 1.0;
    float64 c[2];
    rawScalingCoefficients(range, c);
    coefficients.f64s = c;
    coefficients.count = 2;
    if (!deriveDefault(set, nVQATTRID::kAIRngHigh, high) || !deriveDefault(set, nVQATTRID::kAIRngLow, low) ||
        !deriveDefault(set, nVQATTRID::kAIDevScalingCoeff, coefficients))
        return false;
    if ((creator.flags & kCreateTEDS) && !deriveDefault(set, nVQATTRID::kAIIsTEDS, teds)) return false;
    const int32 slot = set.slotOf(nVQATTRID::kAIChanCalHasValidCalInfo);
    if (slot >= 0) set.attributes[size_t(slot)]->retrievalStrategy = &gCalibrationInfo;
    return true;
}

}  // namespace

namespace {

// How a creator's channels get their attributes, worked out once per
// creator, as it depends on nothing else: the catalogue rows that apply, in
// catalogue order, with the room each takes in the set's block, and for
// each creation argument the slot whose attribute it sets (kArgumentAdds: an
// attribute of its own added after the others; kArgumentSetsNone: none).
constexpr int32 kArgumentAdds = -2;
constexpr int32 kArgumentSetsNone = -1;
struct tCreatorPlan {
    std::vector<uInt32> rows;
    // Each row's room: its attribute and, for a vector, the elements of its
    // default, requested and coerced values, which start in the block.
    std::vector<uInt32> footprints;
    size_t bytes = 0;  // all of them
    // A vector row's default elements: numbers[first[r]] on, count[r] of them.
    std::vector<float64> numbers;
    std::vector<uInt32> first, count;
    std::vector<int32> argumentSlots;
};

// The room of the elements of one value of a vector row's attribute (0 for
// other kinds).
size_t elementRoom(int32 kind, size_t count) {
    if (kind == kAttributeF64Vector) return roundedToAlignment(count * sizeof(float64));
    if (kind == kAttributeI32Vector) return roundedToAlignment(count * sizeof(int32));
    return 0;
}

// The first slot of the identifier among ids, or -1.
int32 firstSlotOf(const std::vector<uInt32>& ids, uInt32 id) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return int32(i);
    return -1;
}

// A creation argument sets the attribute of its own identifier, else that of
// the first applying row that names the argument; one with an identifier
// that no attribute of the channel has adds one.
void planArguments(const tCreatorRow& creator, tCreatorPlan& plan) {
    std::vector<uInt32> ids;
    for (uInt32 index : plan.rows) ids.push_back(kAttributeCatalogue[index].id);
    for (size_t i = 0; i < creator.argCount; ++i) {
        const tArgument& arg = creator.args[i];
        int32 slot = arg.attributeID ? firstSlotOf(ids, arg.attributeID) : -1;
        for (size_t r = 0; slot < 0 && r < sizeof kAttributeCatalogue / sizeof kAttributeCatalogue[0]; ++r) {
            const tAttributeCatalogueRow& row = kAttributeCatalogue[r];
            if (row.argument && nameListed(row.argument, arg.name) && rowApplies(row, creator))
                slot = firstSlotOf(ids, row.id);
        }
        if (slot < 0 && arg.attributeID) {
            ids.push_back(arg.attributeID);
            plan.argumentSlots.push_back(kArgumentAdds);
            continue;
        }
        plan.argumentSlots.push_back(slot < 0 ? kArgumentSetsNone : slot);
    }
}

const tCreatorPlan& planOfCreator(const tCreatorRow& creator) {
    static SRWLOCK lock = SRWLOCK_INIT;
    static std::unordered_map<const tCreatorRow*, tCreatorPlan>* known =
        new std::unordered_map<const tCreatorRow*, tCreatorPlan>();  // lives as long as the process
    AcquireSRWLockShared(&lock);
    auto found = known->find(&creator);
    const tCreatorPlan* have = found != known->end() ? &found->second : nullptr;
    ReleaseSRWLockShared(&lock);
    if (have) return *have;  // entries are never changed or removed, and stay where they are
    tCreatorPlan plan;
    for (size_t i = 0; i < sizeof kAttributeCatalogue / sizeof kAttributeCatalogue[0]; ++i) {
        const tAttributeCatalogueRow& row = kAttributeCatalogue[i];
        if (!rowApplies(row, creator)) continue;
        plan.rows.push_back(uInt32(i));
        std::vector<float64> elements;
        sourceOfRow(row, elements);
        plan.first.push_back(uInt32(plan.numbers.size()));
        plan.count.push_back(uInt32(elements.size()));
        plan.numbers.insert(plan.numbers.end(), elements.begin(), elements.end());
        plan.footprints.push_back(
            uInt32(attributeFootprint(row.kind, row.observable) + 3 * elementRoom(row.kind, elements.size())));
        plan.bytes += plan.footprints.back();
    }
    planArguments(creator, plan);
    AcquireSRWLockExclusive(&lock);
    try {
        const tCreatorPlan& entry = known->emplace(&creator, std::move(plan)).first->second;
        ReleaseSRWLockExclusive(&lock);
        return entry;
    } catch (...) {
        ReleaseSRWLockExclusive(&lock);
        throw;
    }
}

// The kinds whose default is a list of numbers (a list of texts is not one).
template <class T>
struct tIsNumberVector : std::false_type {};
template <>
struct tIsNumberVector<tVector<float64>> : std::true_type {};
template <>
struct tIsNumberVector<tVector<int32>> : std::true_type {};

// The attribute of the plan's row r, made at room with the row's default as
// its default, requested and coerced value (state new); NULL when a value
// cannot be allocated (the attribute is then destroyed again). The class is
// known here, so no visit finds it. A vector's values start in the room
// after the attribute, and allocate only when they grow past it.
tAttributeBase* newDefaultAttribute(const tCreatorPlan& plan, size_t r, uInt8* room) {
    const tAttributeCatalogueRow& row = kAttributeCatalogue[plan.rows[r]];
    tAttributeBase* made = nullptr;
    withKind(row.kind, [&](auto tag) {
        typedef decltype(tag) tTag;
        typedef typename tTag::tValue T;
        typedef typename tTag::tSerialization S;
        tAttribute<T, S>* a = row.observable ? ::new (room) tAttributeObservable<T, S>(row.id)
                                             : ::new (room) tAttribute<T, S>(row.id);
        if constexpr (std::is_same<S, tScaleNameAttributeSerializationStrategy>::value)
            a->coercer = scaleNameCoercer();  // NULL when it could not be allocated
        tValueSource source;
        source.number = row.number;
        if constexpr (tIsNumberVector<T>::value) {
            const size_t n = plan.count[r], values = elementRoom(row.kind, n);
            uInt8* storage = room + attributeFootprint(row.kind, row.observable);
            for (T* value : {&a->defaultValue, &a->requestedValue, &a->coercedValue}) {
                value->~T();
                ::new (value) T(storage, n);
                storage += values;
            }
            source.f64s = plan.numbers.data() + plan.first[r];
            source.count = n;
        } else {
            source.text = row.text;
            source.textLength = row.text ? wcslen(row.text) : 0;
        }
        if (!assignFrom(a->requestedValue, source) || !assignFrom(a->coercedValue, source) ||
            !assignFrom(a->defaultValue, source)) {
            a->~tAttribute<T, S>();
            return;
        }
        a->state = kAttributeStateNew;
        made = a;
    });
    return made;
}

}  // namespace

tChannelAttributes* makeChannelAttributes(const tCreatorRow& creator, const tArgValue* values,
                                          const tChannelRange& range) {
    std::unique_ptr<tChannelAttributes> set(new (std::nothrow) tChannelAttributes());
    if (!set) return nullptr;
    try {
        const tCreatorPlan& plan = planOfCreator(creator);
        set->block = _memNewUsingCRT(plan.bytes, 0, nullptr);
        if (!set->block) return nullptr;
        set->blockSize = plan.bytes;
        set->attributes.reserve(plan.rows.size() + creator.argCount);
        set->ids.reserve(plan.rows.size() + creator.argCount);
        uInt8* room = static_cast<uInt8*>(set->block);
        for (size_t r = 0; r < plan.rows.size(); ++r) {
            if (!addAttribute(*set, newDefaultAttribute(plan, r, room))) return nullptr;
            room += plan.footprints[r];
        }
        for (size_t i = 0; i < creator.argCount; ++i) {
            const tArgument& arg = creator.args[i];
            const int32 slot = plan.argumentSlots[i];
            if (slot == kArgumentAdds) {
                tAttributeBase* a = newAttribute(kindOfArgument(arg.type), false, arg.attributeID);
                if (!addAttribute(*set, a)) return nullptr;
                if (!assignAll(a, sourceOfArgument(arg, values[i]), true)) return nullptr;
                continue;
            }
            // Cfg_Default (-1) asks for the device's default: the attribute keeps its own.
            const bool deviceDefault = arg.type == kArgEnum && values[i].i64 == kEnumDeviceDefault;
            if (slot >= 0 && !deviceDefault &&
                !assignAll(set->attributes[size_t(slot)], sourceOfArgument(arg, values[i]), false))
                return nullptr;
        }
        if (creator.ioKind == kIoAI && !deriveAttributes(*set, creator, range)) return nullptr;
    } catch (...) {
        return nullptr;
    }
    return set.release();
}

// ---- Saved configurations: attribute values as text ----
namespace {

template <class T>
std::wstring fieldText(const T& v) {
    wchar_t digits[48];
    if constexpr (std::is_same<T, float64>::value) {
        return formatF64(v);
    } else if constexpr (std::is_integral<T>::value && std::is_signed<T>::value) {
        swprintf(digits, 48, L"%lld", static_cast<long long>(v));
        return digits;
    } else if constexpr (std::is_integral<T>::value) {
        swprintf(digits, 48, L"%llu", static_cast<unsigned long long>(v));
        return digits;
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        swprintf(digits, 48, L"%lld:%llu", static_cast<long long>(v.seconds), static_cast<unsigned long long>(v.fraction));
        return digits;
    } else if constexpr (std::is_same<T, tWideString>::value) {
        return std::wstring(v.c_str(), v.size());
    } else {
        std::vector<std::wstring> elements;
        for (const auto& e : v) {
            if constexpr (std::is_same<typename std::decay<decltype(e)>::type, tWideString>::value) {
                elements.push_back(std::wstring(e.c_str(), e.size()));
            } else {
                elements.push_back(fieldText(e));
            }
        }
        return joinList(elements);
    }
}

template <class T>
bool parseField(const std::wstring& text, T& v) {
    if constexpr (std::is_same<T, float64>::value) {
        return parseF64(text, v);
    } else if constexpr (std::is_integral<T>::value) {
        int64 i = 0;
        uInt64 u = 0;
        if (std::is_signed<T>::value ? !parseI64(text, i) : !parseU64(text, u)) return false;
        if (std::is_signed<T>::value) u = uInt64(i);
        v = T(u);
        return std::is_signed<T>::value ? int64(v) == i : uInt64(v) == u;
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        const size_t colon = text.find(L':');
        if (colon == std::wstring::npos) return false;
        int64 seconds = 0;
        uInt64 fraction = 0;
        if (!parseI64(text.substr(0, colon), seconds) || !parseU64(text.substr(colon + 1), fraction)) return false;
        v.seconds = seconds;
        v.fraction = fraction;
        return true;
    } else if constexpr (std::is_same<T, tWideString>::value) {
        return v.assign(text.c_str(), text.size());
    } else {
        typedef typename std::remove_reference<decltype(v[0])>::type tElement;
        std::vector<std::wstring> elements;
        if (!splitList(text, elements)) return false;
        v.clear();
        for (const std::wstring& e : elements) {
            tElement element{};
            if constexpr (std::is_same<tElement, tWideString>::value) {
                if (!element.assign(e.c_str(), e.size())) return false;
            } else {
                if (!parseField(e, element)) return false;
            }
            if (!v.push_back(element)) return false;
        }
        return true;
    }
}

}  // namespace

void attributeChanges(const tChannelAttributes* set, const tChannelAttributes* fresh, tSavedAttributes& out) {
    if (!set) return;
    for (size_t i = 0; i < set->attributes.size(); ++i) {
        tAttributeBase* a = set->attributes[i];
        // One entry per identifier, the attribute that every lookup finds: the
        // store refuses a text that names an identifier twice.
        if (set->slotOf(set->ids[i]) != int32(i)) continue;
        const int32 slot = fresh ? fresh->slotOf(set->ids[i]) : -1;
        tAttributeBase* made = slot >= 0 ? fresh->attributes[size_t(slot)] : nullptr;
        visitAttribute(a, [&](auto& typed, auto*) {
            tSavedAttribute saved;
            saved.id = set->ids[i];
            saved.state = typed.state;
            saved.requested = fieldText(typed.requestedValue);
            saved.coerced = fieldText(typed.coercedValue);
            bool same = false;
            visitAttribute(made, [&](auto& other, auto*) {
                same = other.state == saved.state && fieldText(other.requestedValue) == saved.requested &&
                       fieldText(other.coercedValue) == saved.coerced;
            });
            if (!same) out.push_back(std::move(saved));
        });
    }
}

int32 applyAttributeChanges(tChannelAttributes* set, const tSavedAttributes& changes) {
    for (const tSavedAttribute& change : changes) {
        const int32 slot = set ? set->slotOf(change.id) : -1;
        if (slot < 0 || !set->attributes[size_t(slot)]) continue;
        int32 code = 0;
        visitAttribute(set->attributes[size_t(slot)], [&](auto& typed, auto*) {
            typedef typename std::remove_reference<decltype(typed)>::type::tValue tValue;
            tValue requested{}, coerced{};
            if (!parseField(change.requested, requested) || !parseField(change.coerced, coerced)) {
                code = kVQFrameErrorInvalidConfigText;
                return;
            }
            typed.requestedValue = std::move(requested);
            typed.coercedValue = std::move(coerced);
            typed.state = change.state;
            typed.auxiliaryFlag = 0;
        });
        if (code) return code;
    }
    return 0;
}

bool scaleNamesIn(const tChannelAttributes* set, std::vector<std::wstring>& out) {
    bool held = false;
    if (!set) return false;
    for (tAttributeBase* a : set->attributes) {
        visitAttribute(a, [&](auto& typed, auto*) {
            typedef typename std::remove_reference<decltype(typed)>::type tTyped;
            if constexpr (std::is_same<typename tTyped::tSerialization, tScaleNameAttributeSerializationStrategy>::value) {
                held = true;
                if (!typed.coercedValue.empty())
                    out.push_back(std::wstring(typed.coercedValue.c_str(), typed.coercedValue.size()));
            }
        });
    }
    return held;
}

namespace {

// Whether the attribute is a scale name; its value goes to out when it is a
// non-empty one (found).
bool isScaleName(tAttributeBase* a, std::wstring* out, bool& found) {
    bool scaleName = false;
    visitAttribute(a, [&](auto& typed, auto*) {
        typedef typename std::remove_reference<decltype(typed)>::type tTyped;
        if constexpr (std::is_same<typename tTyped::tSerialization, tScaleNameAttributeSerializationStrategy>::value) {
            scaleName = true;
            if (!out || typed.coercedValue.empty()) return;
            out->assign(typed.coercedValue.c_str(), typed.coercedValue.size());
            found = true;
        }
    });
    return scaleName;
}

}  // namespace

bool firstScaleName(const tChannelAttributes* set, std::wstring& out) {
    if (!set) return false;
    bool found = false;
    if (set->scaleNameSlotCount < 0) {
        int32 count = 0;
        for (size_t i = 0; i < set->attributes.size(); ++i) {
            if (!isScaleName(set->attributes[i], nullptr, found)) continue;
            if (size_t(count) < tChannelAttributes::kScaleNameRoom) set->scaleNameSlots[count] = uInt32(i);
            ++count;
        }
        set->scaleNameSlotCount = count;
    }
    if (size_t(set->scaleNameSlotCount) <= tChannelAttributes::kScaleNameRoom) {
        for (int32 k = 0; k < set->scaleNameSlotCount && !found; ++k)
            isScaleName(set->attributes[set->scaleNameSlots[k]], &out, found);
        return found;
    }
    for (size_t i = 0; i < set->attributes.size() && !found; ++i) isScaleName(set->attributes[i], &out, found);
    return found;
}

// Read before the exchange: the exchange writes the flag's cache line, which
// every thread's list call would otherwise take in turn.
bool consumeEmptyListOnce() {
    return gEmptyListOnce.load(std::memory_order_relaxed) && gEmptyListOnce.exchange(false);
}

tChannelAttributes* makeAttributeSet(const tAttributeCatalogueRow* rows, size_t count) {
    std::unique_ptr<tChannelAttributes> set(new (std::nothrow) tChannelAttributes());
    if (!set) return nullptr;
    try {
        for (size_t i = 0; i < count; ++i) {
            tAttributeBase* a = newAttribute(rows[i].kind, rows[i].observable, rows[i].id);
            if (!addAttribute(*set, a)) return nullptr;
            std::vector<float64> elements;
            if (!assignAll(a, sourceOfRow(rows[i], elements), true)) return nullptr;
        }
    } catch (...) {
        return nullptr;
    }
    return set.release();
}

int32 assignArgument(tChannelAttributes* set, uInt32 id, const tArgument& argument, const tArgValue& value) {
    iAttribute* a = attributeInSet(set, id);
    if (!a) return kVQFrameErrorAttributeNotSupported;
    return assignAll(static_cast<tAttributeBase*>(a), sourceOfArgument(argument, value), false)
               ? 0
               : int32(kVQFrameErrorOutOfMemory);
}

// ---- Changes that take effect together ----
struct tAttributeChanges::tPending {
    tAttributeBase* target;
    std::unique_ptr<tAttributeBase> copy;  // of the target's class: the new requested and coerced values
    bool coercedOnly;
};

tAttributeChanges::tAttributeChanges() : pending_(new (std::nothrow) std::vector<tPending>()) {}
tAttributeChanges::~tAttributeChanges() { delete pending_; }

namespace {

// Whether a copied value lost its storage.
template <class T>
bool copyFailed(const T& v) {
    if constexpr (std::is_arithmetic<T>::value || std::is_same<T, tMKTimeAbsolute>::value) {
        return false;
    } else if constexpr (std::is_same<T, tWideStringVector>::value) {
        if (v.allocationFailed()) return true;
        for (const tWideString& e : v)
            if (e.allocationFailed()) return true;
        return false;
    } else {
        return v.allocationFailed();
    }
}

// A new attribute of the class of a, holding s as requested and coerced value
// (coerced only: s as coerced value, the requested value unchanged); NULL
// when an allocation failed.
tAttributeBase* valueCopy(tAttributeBase* a, const tValueSource& s, bool coercedOnly) {
    tAttributeBase* made = nullptr;
    visitAttribute(a, [&](auto& typed, auto*) {
        typedef typename std::remove_reference<decltype(typed)>::type tTyped;
        std::unique_ptr<tAttribute<typename tTyped::tValue, typename tTyped::tSerialization>> copy(
            new tAttribute<typename tTyped::tValue, typename tTyped::tSerialization>(a->attributeID));  // NULL on failure
        if (!copy) return;
        bool ok = assignFrom(copy->coercedValue, s);
        if (coercedOnly) {
            copy->requestedValue = typed.requestedValue;
            ok = ok && !copyFailed(copy->requestedValue);
        } else {
            ok = ok && assignFrom(copy->requestedValue, s);
        }
        if (ok) made = copy.release();
    });
    return made;
}

}  // namespace

int32 tAttributeChanges::queue(tChannelAttributes* set, uInt32 id, const tValueSource& source, bool coercedOnly) {
    tAttributeBase* a = static_cast<tAttributeBase*>(attributeInSet(set, id));
    if (!a) return kVQFrameErrorAttributeNotSupported;
    if (!pending_) return kVQFrameErrorOutOfMemory;
    try {
        std::unique_ptr<tAttributeBase> copy(valueCopy(a, source, coercedOnly));
        if (!copy) return kVQFrameErrorOutOfMemory;
        pending_->push_back(tPending{a, std::move(copy), coercedOnly});
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

int32 tAttributeChanges::add(tChannelAttributes* set, uInt32 id, const tArgument& argument, const tArgValue& value) {
    return queue(set, id, sourceOfArgument(argument, value), false);
}

int32 tAttributeChanges::addCoerced(tChannelAttributes* set, uInt32 id, float64 value) {
    tValueSource s;
    s.number = value;
    return queue(set, id, s, true);
}

void tAttributeChanges::commit() {
    if (!pending_) return;
    for (tPending& p : *pending_) {
        visitAttribute(p.target, [&](auto& typed, auto*) {
            typedef typename std::remove_reference<decltype(typed)>::type tTyped;
            auto* copy = static_cast<tAttribute<typename tTyped::tValue, typename tTyped::tSerialization>*>(p.copy.get());
            std::swap(typed.coercedValue, copy->coercedValue);
            if (!p.coercedOnly) {
                std::swap(typed.requestedValue, copy->requestedValue);
                typed.state = uInt32(kAttributeStateSet);
            }
        });
    }
    pending_->clear();
}

bool attributeF64(const tChannelAttributes* set, uInt32 id, float64& value) {
    tAttribute<float64>* a = classCast<tAttribute<float64>>(static_cast<tAttributeBase*>(attributeInSet(set, id)));
    if (a) value = a->coercedValue;
    return a != nullptr;
}

bool holdCoercedF64(tChannelAttributes* set, uInt32 id, float64 value) {
    tAttribute<float64>* a = classCast<tAttribute<float64>>(static_cast<tAttributeBase*>(attributeInSet(set, id)));
    if (a) a->coercedValue = value;
    return a != nullptr;
}

bool addBorrowedAttribute(tChannelAttributes* set, tAttributeBase* attribute) {
    if (!set || !attribute) return false;
    try {
        set->borrowed.push_back(attribute);
        set->attributes.push_back(attribute);
        set->ids.push_back(attribute->attributeID);
        set->slotsChanged();
    } catch (...) {
        return false;
    }
    return true;
}

bool attributeSetHas(const tChannelAttributes* set, uInt32 id) { return set && set->slotOf(id) >= 0; }

bool attributeNumber(const tChannelAttributes* set, uInt32 id, float64& value) {
    bool found = false;
    visitAttribute(static_cast<tAttributeBase*>(attributeInSet(set, id)), [&](auto& typed, auto*) {
        typedef typename std::remove_reference<decltype(typed)>::type::tValue tValue;
        if constexpr (std::is_arithmetic<tValue>::value) {
            value = float64(typed.coercedValue);
            found = true;
        }
    });
    return found;
}

void holdCoercedNumber(tAttributeBase& attribute, float64 value) {
    visitAttribute(&attribute, [&](auto& typed, auto*) {
        typedef typename std::remove_reference<decltype(typed)>::type::tValue tValue;
        if constexpr (std::is_arithmetic<tValue>::value) typed.coercedValue = tValue(value);
    });
}

namespace {
struct tHeldRetrieval : tOwnedStrategy {
    std::unique_ptr<tOwnedRetrievalStrategy> strategy;
};
}  // namespace

bool giveRetrievalStrategy(tChannelAttributes* set, uInt32 id, tOwnedRetrievalStrategy* strategy) {
    std::unique_ptr<tOwnedRetrievalStrategy> owned(strategy);
    tAttributeBase* a = static_cast<tAttributeBase*>(attributeInSet(set, id));
    if (!a || a->retrievalStrategy) return false;
    try {
        std::unique_ptr<tHeldRetrieval> held(new tHeldRetrieval());
        held->attributeID = id;
        held->strategy = std::move(owned);
        a->retrievalStrategy = held->strategy.get();
        set->strategies.push_back(std::move(held));
    } catch (...) {
        a->retrievalStrategy = nullptr;
        return false;
    }
    return true;
}

iAttribute* attributeInSet(const tChannelAttributes* set, uInt32 id) {
    const int32 slot = set ? set->slotOf(id) : -1;
    return slot < 0 ? nullptr : set->attributes[size_t(slot)];
}

// The flag is atomic (no need of the task's own lock) and written only when
// it changes, so that gets leave the task's lines alone.
void verifyAttributes(tTask* task, tStatus2& status) {
    if (!frameEnter("verifyAttributes", status)) return;
    auto mark = [](tTaskRecord& r) {
        if (!r.attributesVerified.load(std::memory_order_relaxed)) r.attributesVerified = true;
    };
    if (tTaskRecord* r = contextRecord(task)) return mark(*r);
    tTaskLookup lookup(task, status);
    if (tTaskRecord* r = lookup.record()) mark(*r);
}

void getChannelAttributeList(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                             tAttributeList& attributes, tStatus2& status) {
    if (!frameEnter("getChannelAttributeList", status)) return;
    if (consumeEmptyListOnce()) return;
    listAttributes(task, id, channelNames, attributes, nullptr, status);
}

void getChannelAttributeList(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                             tAttributeList& attributes, tAttributeTransactionList& transactions, tStatus2& status) {
    if (!frameEnter("getChannelAttributeList", status)) return;
    if (consumeEmptyListOnce()) return;
    listAttributes(task, id, channelNames, attributes, &transactions, status);
}

// A transaction's count is written only in calls on its task, one at a time
// (the task's lock): a load and a store, no locked add. The open
// transactions are counted by the thread that began them.
void beginAttributeTransaction(tAttributeTransactionList& transactions, tAttributeID, tStatus2& status) {
    if (!frameEnter("beginAttributeTransaction", status)) return;
    for (iAttributeTransaction* t : transactions)
        t->open.store(t->open.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    if (!transactions.empty()) countOpenTransactions(int64(transactions.size()));
}

void endAttributeTransaction(tAttributeTransactionList& transactions, tAttributeID, tStatus2& status) {
    if (!frameEnter("endAttributeTransaction", status)) return;
    int64 ended = 0;
    for (iAttributeTransaction* t : transactions) {
        const int32 open = t->open.load(std::memory_order_relaxed);
        if (open <= 0) continue;
        t->open.store(open - 1, std::memory_order_relaxed);
        ++ended;
    }
    if (ended) countOpenTransactions(-ended);
}

void getChannelAttributeErrorContext(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                                     uInt32 index, nVQSTRING100::tCaseInsensitiveBasicString& context,
                                     tStatus2& status) {
    if (!frameEnter("getChannelAttributeErrorContext", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    std::vector<size_t> channels;
    if (!resolveChannels(*r, channelNames, channels, status)) return;
    if (index >= channels.size()) return;  // nothing to name
    const std::wstring& name = taskChannelName(*r, channels[index]);
    wchar_t property[kPropertyTextSize];
    propertyText(id, property);
    context.clear();
    if (!context.append(L"Channel Name: ") || !context.append(name.c_str(), name.size()) ||
        !context.append(L"\nProperty: ") || !context.append(property))
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

void setAttributeStateNotVerified(tTask* task, tStatus2& status) {
    if (!frameEnter("setAttributeStateNotVerified", status)) return;
    // Marked already (and unverified, or running): only the count of marks
    // changes, which only calls on the task write.
    if (tTaskRecord* r = contextRecord(task)) {
        const int32 state = __atomic_load_n(&r->state, __ATOMIC_RELAXED);
        if (!r->attributesVerified.load() && (state == kTaskUnverified || state == kTaskRunning)) {
            __atomic_store_n(&r->notVerifiedMarks, r->notVerifiedMarks + 1, __ATOMIC_RELAXED);
            return;
        }
    }
    tTaskLock lock(task, status);
    if (tTaskRecord* r = lock.record()) {
        r->attributesVerified = false;
        ++r->notVerifiedMarks;
        // A changed setting takes the task back to unverified (not while it runs).
        if (r->state != kTaskRunning) r->state = kTaskUnverified;
    }
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

// The attribute set of a "where" address: a channel index, or an object of vqsim.h.
int32 attributeSetAt(tTaskRecord& r, int32 where, tChannelAttributes*& set) {
    if (where >= VQSIM_TIMING_OBJECT(0)) {
        set = taskObjectAttributes(r, where);
        return set ? 0 : int32(kVQFrameErrorAttributeNotSupported);
    }
    if (where < 0 || uInt32(where) >= taskChannelCount(r)) return kVQFrameErrorChannelNotInTask;
    set = taskChannelAttributes(r, size_t(where));
    return 0;
}

// Runs body(set, slot) on a channel's attribute; a framework code when the
// task, channel or attribute is not there.
template <class Body>
int32 onAttribute(void* task, int32 channel, uInt32 id, Body body) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tChannelAttributes* set = nullptr;
    if (int32 code = attributeSetAt(*r, channel, set)) return code;
    int32 slot = set ? set->slotOf(id) : -1;
    if (slot < 0) return kVQFrameErrorAttributeNotSupported;
    try {
        return body(*set, size_t(slot));
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
}

template <class Strategy>
Strategy* ownStrategy(tChannelAttributes& set, uInt32 id) {
    set.strategies.push_back(std::unique_ptr<tOwnedStrategy>(new Strategy()));
    set.strategies.back()->attributeID = id;
    return static_cast<Strategy*>(set.strategies.back().get());
}

void copyNarrow(const wchar_t* text, size_t n, char* out, size_t size) {
    int written = WideCharToMultiByte(CP_ACP, 0, text, int(n), out, int(size - 1), nullptr, nullptr);
    out[written > 0 ? written : 0] = 0;
}

template <class T>
void describeValue(const T& v, vqsimAttributeValue& out) {
    if constexpr (std::is_arithmetic<T>::value) {
        out.number = float64(v);
        out.integer = int64(v);
        out.unsignedInteger = uInt64(v);
    } else if constexpr (std::is_same<T, tMKTimeAbsolute>::value) {
        out.integer = v.seconds;
        out.unsignedInteger = v.fraction;
        out.number = float64(v.seconds);
    } else if constexpr (std::is_same<T, tWideString>::value) {
        copyNarrow(v.c_str(), v.size(), out.text, sizeof out.text);
    } else if constexpr (std::is_same<T, tWideStringVector>::value) {
        std::wstring joined;
        for (size_t i = 0; i < v.size(); ++i) joined += (i ? L"," : L"") + std::wstring(v[i].c_str(), v[i].size());
        copyNarrow(joined.c_str(), joined.size(), out.text, sizeof out.text);
        out.count = int32(v.size());
    } else {
        out.count = int32(v.size());
        for (size_t i = 0; i < v.size() && i < sizeof out.values / sizeof out.values[0]; ++i)
            out.values[i] = float64(v[i]);
    }
}

// Runs store on the attribute with the value test control gives: number
// (numbers, a one-element vector) or text (narrow, each byte one character).
template <class Store>
int32 storeTestValue(void* task, int32 where, uInt32 id, float64 number, const char* text, Store store) {
    return onAttribute(task, where, id, [&](tChannelAttributes& set, size_t slot) {
        std::wstring wide;
        for (const char* c = text; c && *c; ++c) wide += wchar_t(static_cast<unsigned char>(*c));
        tValueSource s;
        s.number = number;
        s.text = wide.c_str();
        s.textLength = wide.size();
        s.f64s = &number;
        s.count = 1;
        return store(set.attributes[slot], s);
    });
}

}  // namespace

extern "C" {

int32 vqsimChannelAttributeInfo(void* task, int32 channel, uInt32 id, vqsimAttributeInfo* out) {
    if (!out) return kVQFrameErrorNullOutputPointer;
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        memset(out, 0, sizeof *out);
        tAttributeBase* a = set.attributes[slot];
        if (!a) {
            out->kind = 0;  // removed
            return 0;
        }
        visitAttribute(a, [&](auto& typed, auto* observable) {
            typedef typename std::remove_reference<decltype(typed)>::type tTyped;
            out->kind = tTyped::kKind + (observable ? int32(kAttributeObservable) : 0);
            out->state = int32(typed.state);
            out->auxiliaryFlag = int32(typed.auxiliaryFlag);
            out->locked = set.locked ? 1 : 0;
            describeValue(typed.defaultValue, out->defaultValue);
            describeValue(typed.requestedValue, out->requestedValue);
            describeValue(typed.coercedValue, out->coercedValue);
            for (const auto& s : set.strategies) {
                if (s->attributeID != id) continue;
                if (dynamic_cast<tTestCommittalStrategy*>(s.get())) out->commitCalls = s->calls;
                else if (dynamic_cast<tTestRetrievalStrategy*>(s.get())) out->retrievalCalls = s->calls;
                else if (dynamic_cast<iCoercer<typename tTyped::tValue>*>(s.get())) out->coercerCalls = s->calls;
                else out->observerCalls = s->calls;
            }
        });
        return 0;
    });
}

int32 vqsimChannelAttributeSetCommittalStrategy(void* task, int32 channel, uInt32 id, int32 on, uInt32 result,
                                               int32 code) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        tAttributeBase* a = set.attributes[slot];
        if (!a) return int32(kVQFrameErrorAttributeNotSupported);
        if (!on) {
            a->committalStrategy = nullptr;
            return 0;
        }
        tTestCommittalStrategy* s = ownStrategy<tTestCommittalStrategy>(set, id);
        s->result = result;
        s->code = code;
        a->committalStrategy = s;
        return 0;
    });
}

int32 vqsimChannelAttributeSetRetrievalStrategy(void* task, int32 channel, uInt32 id, int32 on, int32 code) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        tAttributeBase* a = set.attributes[slot];
        if (!a) return int32(kVQFrameErrorAttributeNotSupported);
        if (!on) {
            a->retrievalStrategy = nullptr;
            return 0;
        }
        tTestRetrievalStrategy* s = ownStrategy<tTestRetrievalStrategy>(set, id);
        s->code = code;
        a->retrievalStrategy = s;
        return 0;
    });
}

int32 vqsimChannelAttributeSetCoercer(void* task, int32 channel, uInt32 id, int32 on, float64 limit, int32 code) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        int32 result = kVQFrameErrorAttributeNotSupported;
        visitAttribute(set.attributes[slot], [&](auto& typed, auto*) {
            typedef typename std::remove_reference<decltype(typed)>::type::tValue tValue;
            result = 0;
            if (!on) {
                typed.coercer = nullptr;
                return;
            }
            tTestCoercer<tValue>* s = ownStrategy<tTestCoercer<tValue>>(set, id);
            s->limit = limit;
            s->code = code;
            typed.coercer = s;
        });
        return result;
    });
}

int32 vqsimChannelAttributeSetObserver(void* task, int32 channel, uInt32 id, int32 on, int32 code) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        int32 result = kVQFrameErrorAttributeNotSupported;
        visitAttribute(set.attributes[slot], [&](auto& typed, auto* observable) {
            typedef typename std::remove_reference<decltype(typed)>::type tTyped;
            if (!observable) return;
            result = 0;
            if (!on) {
                observable->observer = nullptr;
                return;
            }
            auto* s = ownStrategy<tTestObserver<typename tTyped::tValue, typename tTyped::tSerialization>>(set, id);
            s->code = code;
            observable->observer = s;
        });
        return result;
    });
}

int32 vqsimChannelAttributeSetFlags(void* task, int32 channel, uInt32 id, uInt32 state, uInt32 auxiliaryFlag) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        tAttributeBase* a = set.attributes[slot];
        if (!a) return int32(kVQFrameErrorAttributeNotSupported);
        a->state = state;
        a->auxiliaryFlag = auxiliaryFlag;
        return 0;
    });
}

int32 vqsimChannelAttributeReplaceWithWrongClass(void* task, int32 channel, uInt32 id) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        tAttributeBase*& a = set.attributes[slot];
        bool isInt32 = classCast<tAttribute<int32>>(a) != nullptr;
        tAttributeBase* replacement = newAttribute(isInt32 ? kAttributeU32 : kAttributeI32, false, id);
        if (!replacement) return int32(kVQFrameErrorOutOfMemory);
        replacement->owner = &set;
        replacement->state = kAttributeStateSet;
        set.release(a);
        a = replacement;
        set.slotsChanged();
        return 0;
    });
}

int32 vqsimChannelAttributeRemove(void* task, int32 channel, uInt32 id) {
    return onAttribute(task, channel, id, [&](tChannelAttributes& set, size_t slot) {
        set.release(set.attributes[slot]);
        set.attributes[slot] = nullptr;
        set.slotsChanged();
        return 0;
    });
}

int32 vqsimChannelLock(void* task, int32 channel, int32 locked) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tChannelAttributes* set = nullptr;
    if (int32 code = attributeSetAt(*r, channel, set)) return code;
    if (set) set->locked = locked != 0;
    return 0;
}

void vqsimAttributeListEmptyOnce(void) { gEmptyListOnce = true; }

int32 vqsimOpenAttributeTransactions(void) { return int32(openTransactionsOfEveryThread()); }

int32 vqsimTaskAttributesVerified(void* task) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    return r ? (r->attributesVerified ? 1 : 0) : kVQFrameErrorInvalidTask;
}

int32 vqsimTaskNotVerifiedMarks(void* task) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    return r ? int32(r->notVerifiedMarks) : kVQFrameErrorInvalidTask;
}

int32 vqsimAttributeSetValue(void* task, int32 where, uInt32 id, float64 number, const char* text) {
    return storeTestValue(task, where, id, number, text, [](tAttributeBase* a, const tValueSource& s) {
        return assignAll(a, s, false) ? 0 : int32(kVQFrameErrorOutOfMemory);
    });
}

int32 vqsimAttributeSetDefault(void* task, int32 where, uInt32 id, float64 number, const char* text) {
    return storeTestValue(task, where, id, number, text, [](tAttributeBase* a, const tValueSource& s) {
        bool ok = false, found = false;
        visitAttribute(a, [&](auto& typed, auto*) {
            found = true;
            ok = assignFrom(typed.defaultValue, s);
        });
        if (!found) return int32(kVQFrameErrorAttributeNotSupported);
        return ok ? 0 : int32(kVQFrameErrorOutOfMemory);
    });
}

int32 vqsimAttributeSetRange(void* task, int32 where, uInt32 id, int32 mode, float64 minimum, float64 maximum,
                             const char* accepted) {
    return onAttribute(task, where, id, [&](tChannelAttributes& set, size_t slot) {
        int32 result = kVQFrameErrorAttributeNotSupported;
        auto give = [&](auto& typed) {
            typedef typename std::remove_reference<decltype(typed)>::type::tValue tValue;
            result = 0;
            if (mode == 0) {
                typed.range = nullptr;
                return;
            }
            tSimRange<tValue>* range = ownStrategy<tSimRange<tValue>>(set, id);
            range->describable = mode == 1;
            range->minimum = minimum;
            range->maximum = maximum;
            for (const char* c = accepted; c && *c; ++c) range->accepted.push_back(wchar_t(static_cast<unsigned char>(*c)));
            typed.range = range;
            typed.rangeContext = range;
        };
        tAttributeBase* a = set.attributes[slot];
        typedef tAttributeSerializationStrategy P;
        if (auto* t = classCast<tAttribute<int32, P>>(a)) give(*t);
        else if (auto* u = classCast<tAttribute<uInt32, P>>(a)) give(*u);
        else if (auto* w = classCast<tAttribute<uInt64, P>>(a)) give(*w);
        else if (auto* f = classCast<tAttribute<float64, P>>(a)) give(*f);
        else if (auto* x = classCast<tAttribute<tWideString, P>>(a)) give(*x);
        return result;
    });
}

int32 vqsimAttributeAdd(void* task, int32 where, uInt32 id, int32 kind) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tChannelAttributes* set = nullptr;
    if (int32 code = attributeSetAt(*r, where, set)) return code;
    const int32 slot = set ? set->slotOf(id) : -1;
    if (!set || (slot >= 0 && set->attributes[size_t(slot)])) return kVQFrameErrorAttributeNotSupported;
    try {
        tAttributeBase* a = newAttribute(kind & 0xFF, (kind & kAttributeObservable) != 0, id);
        if (!a) return kVQFrameErrorAttributeNotSupported;
        if (slot >= 0) {  // in place of a removed one
            a->owner = set;
            set->attributes[size_t(slot)] = a;
            set->slotsChanged();
        } else {
            addAttribute(*set, a);
        }
        a->state = kAttributeStateDefault;
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}
}

namespace nVQTASKSVC100 {

bool nameListed(const char* names, const char* name) {
    const size_t n = strlen(name);
    for (const char* p = names; *p;) {
        const char* end = strchr(p, ',');
        const size_t length = end ? size_t(end - p) : strlen(p);
        if (length == n && strncmp(p, name, n) == 0) return true;
        p += length + (end ? 1 : 0);
    }
    return false;
}

bool channelKindListed(const char* kinds, const tCreatorRow& creator) {
    if (strcmp(kinds, "*") == 0) return true;
    const char* kind = channelKindName(creator.ioKind);
    for (const char* p = kinds; *p;) {
        const char* end = strchr(p, ',');
        const std::string token(p, end ? size_t(end - p) : strlen(p));
        p += token.size() + (end ? 1 : 0);
        const size_t colon = token.find(':');
        if (token.compare(0, colon, kind) != 0) continue;
        if (colon == std::string::npos || strstr(creator.measurement, token.c_str() + colon + 1)) return true;
    }
    return false;
}

}  // namespace nVQTASKSVC100

void nVQTASKSVC100::resetAttributeControl() { gEmptyListOnce = false; }
