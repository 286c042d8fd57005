// The attributes' test control (vqsim.h): the strategies, coercers,
// observers and ranges that tests give an attribute, its flags, values and
// class, attributes removed or added, channel locks, and the task's
// verification marks and open transactions.
#include "attribute_set.h"
#include "simulation_reset.h"
#include "vqsim.h"

namespace nVQTASKSVC100 {
namespace {

// Test-control strategies, owned by the channel's attribute set.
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

void vqsimAttributeListEmptyOnce(void) {
    gEmptyListOnce = true;
    tStateLock lock;  // the next list takes the whole way, which gives it
    endQuietContexts();
}

int32 vqsimOpenAttributeTransactions(void) { return int32(openAttributeTransactions()); }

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


void nVQTASKSVC100::resetAttributeControl() { gEmptyListOnce = false; }
