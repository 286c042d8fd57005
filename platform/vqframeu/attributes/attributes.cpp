// Attributes: the class identities of the attribute classes and the
// framework's attribute operations (strategies, descriptions), the attribute
// objects of every channel made from the catalogue and its creation
// arguments, the channels a list names, changes that take effect together,
// transactions and verification marks. The attribute set itself is
// attribute_set.h; the attributes the simulation derives are
// attribute_rules.cpp, saved configurations attribute_text.cpp, and test
// control attribute_testcontrol.cpp.
#include "attribute_set.h"

#include "attribute_catalogue.h"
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

// ---- Class identities (attribute_set.h) ----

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

std::atomic<int32> gOpenTransactions{0};

void tChannelAttributesDeleter::operator()(tChannelAttributes* attributes) const { delete attributes; }

namespace {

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
// channel with the code when there is one.
void raiseUnresolved(int32 code, const nVQSTRING100::tCaseInsensitiveBasicString* unknown, tStatus2& status) {
    if (unknown) VQFRAME_REFUSE(status, tRefusal(code).text(kReportChannelName, unknown->c_str(), unknown->size()));
    else VQFRAME_RAISE(status, code);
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
    raiseUnresolved(code, unknown, status);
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

void listAttributes(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& names, tAttributeList& list,
                    tAttributeTransactionList* transactions, tStatus2& status) {
    tTaskLock lock(task, status);
    tTaskRecord* r = lock.record();
    if (!r) return;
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
        raiseUnresolved(code, unknown, status);
        return;
    }
    for (size_t i = 0; i < channels.size(); ++i) {
        tChannelAttributes* set = taskChannelAttributes(*r, channels[i]);
        int32 slot = set ? set->slotOf(id) : -1;
        if (slot < 0) {  // the channel's kind does not carry the attribute
            VQFRAME_RAISE(status, kVQFrameErrorAttributeMissing);
            return;
        }
        if (!list.push_back(set->attributes[size_t(slot)]) ||
            (transactions && !transactions->push_back(&set->transaction))) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
    }
}

}  // namespace

std::atomic<bool> gEmptyListOnce{false};

namespace {

constexpr int64 kEnumDeviceDefault = -1;  // Cfg_Default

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

void verifyAttributes(tTask* task, tStatus2& status) {
    if (!frameEnter("verifyAttributes", status)) return;
    tTaskLookup lookup(task, status);  // the flag is atomic: no need of the task's own lock
    if (tTaskRecord* r = lookup.record()) r->attributesVerified = true;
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

void beginAttributeTransaction(tAttributeTransactionList& transactions, tAttributeID, tStatus2& status) {
    if (!frameEnter("beginAttributeTransaction", status)) return;
    for (iAttributeTransaction* t : transactions) {
        t->open.fetch_add(1);
        ++gOpenTransactions;
    }
}

void endAttributeTransaction(tAttributeTransactionList& transactions, tAttributeID, tStatus2& status) {
    if (!frameEnter("endAttributeTransaction", status)) return;
    for (iAttributeTransaction* t : transactions) {
        int32 open = t->open.load();
        while (open > 0 && !t->open.compare_exchange_weak(open, open - 1)) {
        }
        if (open > 0) --gOpenTransactions;
    }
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
    tTaskLock lock(task, status);
    if (tTaskRecord* r = lock.record()) {
        r->attributesVerified = false;
        ++r->notVerifiedMarks;
        // A changed setting takes the task back to unverified (not while it runs).
        if (r->state != kTaskRunning) r->state = kTaskUnverified;
    }
}

}  // namespace nVQTASKSVC100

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
