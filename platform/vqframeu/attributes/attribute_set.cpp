// The attribute set's operations: adding attributes (made or borrowed),
// finding and reading one by its identifier, giving a value or a strategy,
// and changes that take effect together.
#include "attribute_set.h"

namespace nVQTASKSVC100 {

void tChannelAttributesDeleter::operator()(tChannelAttributes* attributes) const { delete attributes; }

bool addAttribute(tChannelAttributes& set, tAttributeBase* a) {
    if (!a) return false;
    a->owner = &set;
    set.attributes.push_back(a);
    set.ids.push_back(a->attributeID);
    set.slotsChanged();
    return true;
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

}  // namespace nVQTASKSVC100
