// The attributes of a new channel, made from the catalogue: the rows that
// apply to its creator's channel kind, with their defaults, and the creation
// arguments that set them; and the attribute sets of other objects made from
// rows.
#include "attribute_set.h"

#include <intrin.h>

namespace nVQTASKSVC100 {
namespace {

constexpr int64 kEnumDeviceDefault = -1;  // Cfg_Default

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

// How a creator's channels get their attributes, worked out once per
// creator, as it depends on nothing else: the catalogue rows that apply, in
// catalogue order, with the room each takes in the set's block, and for
// each creation argument the slot whose attribute it sets (kArgumentAdds: an
// attribute of its own added after the others; kArgumentSetsNone: none).
constexpr int32 kArgumentAdds = -2;
constexpr int32 kArgumentSetsNone = -1;
struct tCreatorPlan {
    const tCreatorRow* creator = nullptr;
    std::vector<uInt32> rows;
    // Each row's room: its attribute and, for a vector, the elements of its
    // default, requested and coerced values, which start in the block.
    std::vector<uInt32> footprints;
    size_t bytes = 0;  // all of them
    // A vector row's default elements: numbers[first[r]] on, count[r] of them.
    std::vector<float64> numbers;
    std::vector<uInt32> first, count;
    std::vector<int32> argumentSlots;
    // The creator's prototype: each row's default attribute whose values
    // hold nothing outside the room (numbers, a time, a text that fits a
    // string's own room, a vector's elements in the room after it), made
    // once in room of its own laid out as a channel's block, NULL for the
    // rows whose attribute is made from the row each time (lists, longer
    // texts); with the rows' identifiers and their index, which every
    // channel's set copies. A channel's block starts as a copy of the room's
    // bytes.
    tChannelAttributes prototype;
    void* prototypeRoom = nullptr;
    // Where each row's attribute starts in the room (and the end of all).
    std::vector<size_t> offsets;
    // The rows whose copied values point into the room (texts and vectors),
    // and the rows made each time.
    std::vector<uInt32> moved, madeEachTime;
    // Each row whose prototype holds only numbers or a time (made.plain[r]),
    // and the rows whose attributes are destroyed.
    tChannelAttributes::tMadeSlots made;
    tCreatorPlan() = default;
    tCreatorPlan(const tCreatorPlan&) = delete;
    tCreatorPlan& operator=(const tCreatorPlan&) = delete;
    ~tCreatorPlan() {  // only when the plan could not be kept: the prototype's attributes live in its room
        for (tAttributeBase*& a : prototype.attributes) {
            if (a) a->~tAttributeBase();
            a = nullptr;
        }
        ::operator delete(prototypeRoom);
    }
};

// A vector row's values start with room for at least this many elements,
// so that values derived at creation (an analog input's two scaling
// coefficients) take nothing from the allocator.
constexpr size_t kLeastElements = 2;
size_t elementsWithRoom(size_t count) { return count > kLeastElements ? count : kLeastElements; }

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

tAttributeBase* newDefaultAttribute(const tCreatorPlan& plan, size_t r, uInt8* room);
void makePrototype(tCreatorPlan& plan);
void planCopies(tCreatorPlan& plan);

// The plans kept, found without a lock: a slot, once it holds a plan, keeps
// it (plans are never changed or removed); a creator's plan sits in the
// first free slot from its home on, or in none when they are all taken.
constexpr size_t kPublishedPlans = 256;
std::atomic<const tCreatorPlan*> gPublishedPlans[kPublishedPlans];
size_t homeOfCreator(const tCreatorRow& creator) {
    return size_t((uintptr_t(&creator) >> 4) * 0x9E3779B97F4A7C15ull >> 56) % kPublishedPlans;
}
const tCreatorPlan* publishedPlan(const tCreatorRow& creator) {
    for (size_t i = 0, at = homeOfCreator(creator); i < kPublishedPlans; ++i, at = (at + 1) % kPublishedPlans) {
        const tCreatorPlan* plan = gPublishedPlans[at].load(std::memory_order_acquire);
        if (!plan) return nullptr;
        if (plan->creator == &creator) return plan;
    }
    return nullptr;
}
// With the lock of the kept plans held.
void publishPlan(const tCreatorPlan& plan) {
    for (size_t i = 0, at = homeOfCreator(*plan.creator); i < kPublishedPlans; ++i, at = (at + 1) % kPublishedPlans) {
        if (gPublishedPlans[at].load(std::memory_order_relaxed)) continue;
        gPublishedPlans[at].store(&plan, std::memory_order_release);
        return;
    }
}

const tCreatorPlan& planOfCreator(const tCreatorRow& creator) {
    if (const tCreatorPlan* published = publishedPlan(creator)) return *published;
    static SRWLOCK lock = SRWLOCK_INIT;
    static std::unordered_map<const tCreatorRow*, std::unique_ptr<tCreatorPlan>>* known =
        new std::unordered_map<const tCreatorRow*, std::unique_ptr<tCreatorPlan>>();  // lives as long as the process
    AcquireSRWLockShared(&lock);
    auto found = known->find(&creator);
    const tCreatorPlan* have = found != known->end() ? found->second.get() : nullptr;
    ReleaseSRWLockShared(&lock);
    if (have) return *have;  // entries are never changed or removed, and stay where they are
    std::unique_ptr<tCreatorPlan> made(new tCreatorPlan());
    tCreatorPlan& plan = *made;
    plan.creator = &creator;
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
            uInt32(attributeFootprint(row.kind, row.observable) +
                   3 * elementRoom(row.kind, elementsWithRoom(elements.size()))));
        plan.offsets.push_back(plan.bytes);
        plan.bytes += plan.footprints.back();
    }
    plan.offsets.push_back(plan.bytes);
    planArguments(creator, plan);
    makePrototype(plan);
    planCopies(plan);
    AcquireSRWLockExclusive(&lock);
    try {
        const auto placed = known->emplace(&creator, std::move(made));
        const tCreatorPlan& entry = *placed.first->second;
        if (placed.second) publishPlan(entry);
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
            const size_t n = plan.count[r], capacity = elementsWithRoom(n), values = elementRoom(row.kind, capacity);
            uInt8* storage = room + attributeFootprint(row.kind, row.observable);
            for (T* value : {&a->defaultValue, &a->requestedValue, &a->coercedValue}) {
                value->~T();
                ::new (value) T(storage, capacity);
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

// Whether the row's default attribute holds nothing outside its room: its
// values are numbers, a time, a text that fits a string's own room or a
// vector (its elements start in the room after it).
bool copiesWithoutAllocating(const tAttributeCatalogueRow& row) {
    switch (row.kind) {
    case kAttributeStringList: return false;
    case kAttributeString:
    case kAttributeScaleName:
    case kAttributeChannelName: return !row.text || wcslen(row.text) < tWideString::kInlineUnits;
    default: return true;
    }
}

// The prototype's attributes, side by side in room that lives as long as the
// plan (the stand-in's own memory, not counted as live, so that the first
// channel of a creator leaves nothing behind that a test would count).
void makePrototype(tCreatorPlan& plan) {
    tChannelAttributes& prototype = plan.prototype;
    plan.prototypeRoom = ::operator new(plan.bytes ? plan.bytes : 1);
    memset(plan.prototypeRoom, 0, plan.bytes);  // the room of the rows made each time is copied too
    uInt8* room = static_cast<uInt8*>(plan.prototypeRoom);
    prototype.attributes.reserve(plan.rows.size());
    prototype.ids.reserve(plan.rows.size());
    for (size_t r = 0; r < plan.rows.size(); ++r) {
        const tAttributeCatalogueRow& row = kAttributeCatalogue[plan.rows[r]];
        prototype.attributes.push_back(copiesWithoutAllocating(row) ? newDefaultAttribute(plan, r, room) : nullptr);
        prototype.ids.push_back(row.id);
        room += plan.footprints[r];
    }
    prototype.slotOf(0);  // makes the index of the identifiers, which each copy takes
}

// Whether an attribute of the kind holds only numbers or a time: its copy
// constructor copies each field as it is (the class's table pointer too), so
// that a copy of its bytes is the same copy, and its destructor does nothing.
bool plainKind(int32 kind) {
    bool plain = false;
    withKind(kind, [&](auto tag) {
        typedef typename decltype(tag)::tValue T;
        plain = std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value;
    });
    return plain;
}

// Which rows' copies are plain, which have their values follow into the
// copy, and which are made each time.
void planCopies(tCreatorPlan& plan) {
    const size_t rows = plan.rows.size();
    plan.made.plain.assign(rows, 0);
    for (size_t r = 0; r < rows; ++r) {
        const int32 kind = kAttributeCatalogue[plan.rows[r]].kind;
        if (!plan.prototype.attributes[r])
            plan.madeEachTime.push_back(uInt32(r));
        else if (plainKind(kind))
            plan.made.plain[r] = 1;
        else
            plan.moved.push_back(uInt32(r));
        if (!plan.made.plain[r]) plan.made.destroyed.push_back(uInt32(r));
    }
}

// The values of a byte copy of a prototype's attribute (of a row in
// tCreatorPlan::moved) follow it: each points into its own room or the room
// after the attribute, which lay distance bytes before.
void followCopiedBytes(int32 kind, tAttributeBase* a, ptrdiff_t distance) {
    withKind(kind, [&](auto tag) {
        typedef decltype(tag) tTag;
        typedef typename tTag::tValue T;
        if constexpr (std::is_same<T, tWideString>::value || tIsNumberVector<T>::value) {
            auto* typed = static_cast<tAttribute<T, typename tTag::tSerialization>*>(a);
            for (T* value : {&typed->defaultValue, &typed->requestedValue, &typed->coercedValue})
                value->followCopiedBytes(distance);
        }
    });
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
        // The slots of the rows at once (NULL until made), then the attributes.
        set->attributes.reserve(plan.rows.size() + creator.argCount);
        set->ids.reserve(plan.rows.size() + creator.argCount);
        set->attributes.resize(plan.rows.size());
        set->copySlotsOf(plan.prototype);
        set->slotsChanged();
        set->made = &plan.made;
        // Every prototype at once as its bytes (their copy constructors
        // would copy each field as it is), the values that point into the
        // room following the copy; then the rows made each time.
        uInt8* block = static_cast<uInt8*>(set->block);
        static_assert(alignof(std::max_align_t) % sizeof(uInt64) == 0, "the room is whole quadwords");
        __movsq(reinterpret_cast<unsigned long long*>(block), static_cast<const unsigned long long*>(plan.prototypeRoom),
                plan.bytes / sizeof(uInt64));  // one string move: tens of kilobytes at the processor's fastest
        const ptrdiff_t distance = block - static_cast<const uInt8*>(plan.prototypeRoom);
        for (uInt32 r : plan.moved)
            followCopiedBytes(kAttributeCatalogue[plan.rows[r]].kind,
                              reinterpret_cast<tAttributeBase*>(block + plan.offsets[r]), distance);
        // Through local pointers: the stores into the block do not reload them.
        iAttributeOwner* const owner = set.get();
        tAttributeBase** const slots = set->attributes.data();
        tAttributeBase* const* const prototypes = plan.prototype.attributes.data();
        const size_t* const offsets = plan.offsets.data();
        for (size_t r = 0, rows = plan.rows.size(); r < rows; ++r) {
            if (!prototypes[r]) continue;
            tAttributeBase* a = reinterpret_cast<tAttributeBase*>(block + offsets[r]);
            a->owner = owner;
            slots[r] = a;
        }
        for (uInt32 r : plan.madeEachTime) {
            tAttributeBase* a = newDefaultAttribute(plan, r, block + plan.offsets[r]);
            if (!a) return nullptr;
            a->owner = set.get();
            set->attributes[r] = a;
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
    set->slotsAsMade = true;
    return set.release();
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
