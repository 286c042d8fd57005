// The framework's attribute model (vqframeu.dll): the typed attribute objects
// that hold every property of a channel, task or device, their strategies,
// and the channel attribute functions of a task.
//
// The framework creates, owns and destroys attribute objects. The operations
// that change an attribute's value run in the caller's module (the library's
// attribute values); the framework declares the classes and supplies the
// strategies, the lock query of an owner and the attribute lists.
#pragma once
#include "vqframe.h"
#include "vqobjrt.h"
#include "vqtime.h"

#include <atomic>
#include <utility>

namespace nVQATTRDEF100 {
typedef uInt32 tAttributeID;
}

namespace nVQOBJRT100 {
class iObjectReader;
class iObjectWriter;
}  // namespace nVQOBJRT100

namespace nVQATTR200 {

using nVQATTRDEF100::tAttributeID;
using nVQSTATUS100::tStatus2;
typedef nVQSTRING100::tCaseInsensitiveBasicString tWideString;

// Serialisation strategies: how the framework saves and loads a value.
struct tAttributeSerializationStrategy {};
struct tChannelNameAttributeSerializationStrategy {};
struct tScaleNameAttributeSerializationStrategy {};

// The value kinds of attribute classes; each kind, plain or observable, is
// one class identity.
enum tAttributeKind : int32 {
    kAttributeU32 = 1,
    kAttributeI32,
    kAttributeI64,
    kAttributeU64,
    kAttributeF64,
    kAttributeString,
    kAttributeScaleName,
    kAttributeChannelName,
    kAttributeStringList,
    kAttributeF64Vector,
    kAttributeI32Vector,
    kAttributeTime,
    kAttributeKindEnd,
    kAttributeObservable = 0x100,  // added to a kind: its observable class
    kAttributeBaseClass = 0x200,   // tAttributeBase itself
};

// The class identity of an attribute kind (kAttributeObservable added for an
// observable class); NULL for a kind that does not exist.
VQFRAME_API const nVQOBJRT100::tClass* _attributeClass(int32 kind);

// The class identity of a kind as a module keeps it: asked for at its first
// use and then read as a plain word (identities live as long as the process
// and are the same at every ask), so that a cast has no guard to take.
template <int32 kClassKind>
struct tAttributeClassOf {
    static inline std::atomic<const nVQOBJRT100::tClass*> known{nullptr};
    __attribute__((noinline)) static const nVQOBJRT100::tClass* askFirst() {
        const nVQOBJRT100::tClass* identity = _attributeClass(kClassKind);
        known.store(identity, std::memory_order_relaxed);
        return identity;
    }
    static const nVQOBJRT100::tClass* get() {
        const nVQOBJRT100::tClass* identity = known.load(std::memory_order_relaxed);
        return __builtin_expect(identity != nullptr, 1) ? identity : askFirst();
    }
};

template <class T, class S>
struct tAttributeKindOf;
template <> struct tAttributeKindOf<uInt32, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeU32; };
template <> struct tAttributeKindOf<int32, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeI32; };
template <> struct tAttributeKindOf<int64, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeI64; };
template <> struct tAttributeKindOf<uInt64, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeU64; };
template <> struct tAttributeKindOf<float64, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeF64; };
template <> struct tAttributeKindOf<tWideString, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeString; };
template <> struct tAttributeKindOf<tWideString, tScaleNameAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeScaleName; };
template <> struct tAttributeKindOf<tWideString, tChannelNameAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeChannelName; };
template <> struct tAttributeKindOf<nVQSTRING100::tWideStringVector, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeStringList; };
template <> struct tAttributeKindOf<nVQSTRING100::tVector<float64>, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeF64Vector; };
template <> struct tAttributeKindOf<nVQSTRING100::tVector<int32>, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeI32Vector; };
template <> struct tAttributeKindOf<tMKTimeAbsolute, tAttributeSerializationStrategy> { static constexpr int32 kind = kAttributeTime; };

class tAttributeBase;
template <class T, class S>
class tAttributeObservable;

// The framework object that holds attributes (a channel, a task's timing).
class iAttributeOwner {
public:
    // Nonzero when the owner is locked: a plain set of an attribute without
    // committal strategy is then refused.
    virtual uInt32 isLocked(tStatus2& status) const = 0;

protected:
    ~iAttributeOwner() = default;
};

// Carries an attribute's coerced value to the framework or the hardware;
// nonzero when anything changed. Reports a failed commit in status.
class iCommittalStrategy {
public:
    virtual uInt32 commit(tAttributeBase& attribute, tStatus2& status) = 0;

protected:
    ~iCommittalStrategy() = default;
};

// Brings an attribute's coerced value up to date before it is read.
class iRetrievalStrategy {
public:
    virtual void retrieve(tAttributeBase& attribute, tStatus2& status) = 0;

protected:
    ~iRetrievalStrategy() = default;
};

// May change a candidate value; reports a refused value in status.
template <class T>
class iCoercer {
public:
    virtual void coerce(T& candidate, tAttributeID id, void* context, tStatus2& status) = 0;

protected:
    ~iCoercer() = default;
};

// Told of a change of an observable attribute; reports a refused change in status.
template <class T, class S>
class iObserver {
public:
    virtual void notify(const tAttributeObservable<T, S>& snapshot, tAttributeObservable<T, S>& attribute,
                        tStatus2& status) = 0;

protected:
    ~iObserver() = default;
};

// The interface through which the framework hands out attribute objects.
class iAttribute : public nVQOBJRT100::tObject {
public:
    virtual tAttributeID getID(tStatus2& status) const = 0;
    // Saving and loading of the value the user asked for (not used by the library).
    virtual void importUserDesiredValue(nVQOBJRT100::iObjectReader& reader, tStatus2& status) = 0;
    virtual void exportUserDesiredValue(nVQOBJRT100::iObjectWriter& writer, tStatus2& status) const = 0;
};

// Attribute states.
enum tAttributeState : uInt32 {
    kAttributeStateDefault = 0,  // holds its default
    kAttributeStateSet = 1,      // a value has been set
    kAttributeStateNew = 3,      // a new attribute object
};

VQFRAME_API uInt32 _invokeCommittalStrategyOf(tAttributeBase& attribute, tStatus2& status);
VQFRAME_API void _invokeRetrievalStrategyOf(tAttributeBase& attribute, tStatus2& status);
VQFRAME_API void _setStatusAndDescriptionOf(const tAttributeBase& attribute, int32 code, tStatus2& status);

// What every attribute has.
class tAttributeBase : public iAttribute {
public:
    tAttributeID attributeID = 0;
    iAttributeOwner* owner = nullptr;
    iCommittalStrategy* committalStrategy = nullptr;  // NULL when absent
    iRetrievalStrategy* retrievalStrategy = nullptr;  // NULL when absent
    uInt32 auxiliaryFlag = 0;                         // cleared by every set and reset
    uInt32 state = kAttributeStateNew;

    explicit tAttributeBase(tAttributeID id = 0) : attributeID(id) {}

    static const nVQOBJRT100::tClass* classObject() { return tAttributeClassOf<kAttributeBaseClass>::get(); }
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        return target && target == classObject() ? this : nullptr;
    }
    tAttributeID getID(tStatus2&) const override { return attributeID; }
    void importUserDesiredValue(nVQOBJRT100::iObjectReader&, tStatus2&) override {}
    void exportUserDesiredValue(nVQOBJRT100::iObjectWriter&, tStatus2&) const override {}

    // The owner's lock query; 0 for an attribute without owner.
    uInt32 isOwnerLocked(tStatus2& status) const { return owner ? owner->isLocked(status) : 0; }

    // Framework operations; each returns at once when status holds an error.
    // Runs the committal strategy (0 without one); nonzero when anything changed.
    uInt32 _invokeCommittalStrategy(tStatus2& status) { return _invokeCommittalStrategyOf(*this, status); }
    // Runs the retrieval strategy (nothing without one).
    void _invokeRetrievalStrategy(tStatus2& status) { _invokeRetrievalStrategyOf(*this, status); }
    // Raises code by the merge rule with a description naming the attribute.
    void setStatusAndDescription(int32 code, tStatus2& status) const { _setStatusAndDescriptionOf(*this, code, status); }

protected:
    // Copies every field of the base (a snapshot or its restore).
    void copyBaseFrom(const tAttributeBase& other) {
        attributeID = other.attributeID;
        owner = other.owner;
        committalStrategy = other.committalStrategy;
        retrievalStrategy = other.retrievalStrategy;
        auxiliaryFlag = other.auxiliaryFlag;
        state = other.state;
    }
};

// The range of values an attribute accepts: an object of the framework that
// a range request casts (by class identity) to iRange2, whose describeRange
// writes the range as report items into the description of rangeDescription
// and reports failures in status. The context is the value the attribute
// keeps with its range, handed over unchanged.
VQFRAME_API const nVQOBJRT100::tClass* _rangeClass(int32 kind, int32 version);

template <class T>
class iRange : public nVQOBJRT100::tObject {
public:
    static const nVQOBJRT100::tClass* classObject() {
        return _rangeClass(tAttributeKindOf<T, tAttributeSerializationStrategy>::kind, 1);
    }
};

template <class T>
class iRange2 : public iRange<T> {
public:
    static const nVQOBJRT100::tClass* classObject() {
        return _rangeClass(tAttributeKindOf<T, tAttributeSerializationStrategy>::kind, 2);
    }
    virtual void describeRange(tAttributeID id, void* context, tStatus2& rangeDescription,
                               tStatus2& status) const = 0;
};

// A typed attribute: default, requested (last set) and coerced (in force) values.
template <class T, class S = tAttributeSerializationStrategy>
class tAttribute : public tAttributeBase {
public:
    typedef T tValue;
    typedef S tSerialization;
    static constexpr int32 kKind = tAttributeKindOf<T, S>::kind;

    T defaultValue{};
    T requestedValue{};
    T coercedValue{};
    iCoercer<T>* coercer = nullptr;  // NULL when absent
    void* coercerContext = nullptr;  // handed to the coercer unchanged
    iRange<T>* range = nullptr;      // NULL when absent; owned by the framework
    void* rangeContext = nullptr;    // handed to the range's describeRange unchanged

    explicit tAttribute(tAttributeID id = 0) : tAttributeBase(id) {}

    static const nVQOBJRT100::tClass* classObject() { return tAttributeClassOf<kKind>::get(); }
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        // The class as already known first, so that the common way has no
        // frame (the rest is a call of its own, which it jumps to).
        const nVQOBJRT100::tClass* known = tAttributeClassOf<kKind>::known.load(std::memory_order_relaxed);
        if (__builtin_expect(target == known && known, 1)) return this;
        return castAskingTheClass(target);
    }
    const nVQOBJRT100::tClass* getClass() const override { return classObject(); }

private:
    __attribute__((noinline)) void* castAskingTheClass(const nVQOBJRT100::tClass* target) {
        if (target && target == classObject()) return this;
        return tAttributeBase::___CPPKRLDynamicCast(target);
    }
};

// A typed attribute with an observer that is told of every change.
template <class T, class S = tAttributeSerializationStrategy>
class tAttributeObservable : public tAttribute<T, S> {
public:
    iObserver<T, S>* observer = nullptr;  // NULL when absent

    explicit tAttributeObservable(tAttributeID id = 0) : tAttribute<T, S>(id) {}

    static const nVQOBJRT100::tClass* classObject() {
        return tAttributeClassOf<tAttribute<T, S>::kKind + kAttributeObservable>::get();
    }
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        if (target && target == classObject()) return this;
        return tAttribute<T, S>::___CPPKRLDynamicCast(target);
    }
    const nVQOBJRT100::tClass* getClass() const override { return classObject(); }

    // Every field but the coercer and its context (a snapshot, or its restore).
    void copyObservedFieldsFrom(const tAttributeObservable& other) {
        this->copyBaseFrom(other);
        this->defaultValue = other.defaultValue;
        this->requestedValue = other.requestedValue;
        this->coercedValue = other.coercedValue;
        observer = other.observer;
    }
    // The same, moving the values out of other (which cannot fail).
    void takeObservedFieldsFrom(tAttributeObservable& other) {
        this->copyBaseFrom(other);
        this->defaultValue = std::move(other.defaultValue);
        this->requestedValue = std::move(other.requestedValue);
        this->coercedValue = std::move(other.coercedValue);
        observer = other.observer;
    }
};

// The framework's lists of a call: attribute objects (entries may be NULL for
// a channel whose attribute is missing) and the transactions that cover them.
class iAttributeTransaction;
typedef nVQSTRING100::tList<iAttribute*> tAttributeList;
typedef nVQSTRING100::tVector<iAttributeTransaction*> tAttributeTransactionList;

}  // namespace nVQATTR200

namespace nVQTASKSVC100 {

// Brings the task's attribute values to a verified state before they are read.
VQFRAME_API void verifyAttributes(tTask* task, nVQSTATUS100::tStatus2& status);
// Appends the attribute objects of the named channels (names may use the
// range syntax, so one name can stand for several channels; an empty list
// addresses every channel of the task), in channel order; the second form also
// appends the transactions that cover them. A name that names no channel
// fails (kVQFrameErrorChannelNotInTask); a channel that does not have the
// attribute fails (kVQFrameErrorAttributeNotSupported); a channel whose
// attribute object is missing gives a NULL entry.
VQFRAME_API void getChannelAttributeList(tTask* task, nVQATTR200::tAttributeID id,
                                         const nVQSTRING100::tWideStringList& channelNames,
                                         nVQATTR200::tAttributeList& attributes, nVQSTATUS100::tStatus2& status);
VQFRAME_API void getChannelAttributeList(tTask* task, nVQATTR200::tAttributeID id,
                                         const nVQSTRING100::tWideStringList& channelNames,
                                         nVQATTR200::tAttributeList& attributes,
                                         nVQATTR200::tAttributeTransactionList& transactions,
                                         nVQSTATUS100::tStatus2& status);
// Opens and closes a transaction over the listed attributes of one identifier.
VQFRAME_API void beginAttributeTransaction(nVQATTR200::tAttributeTransactionList& transactions,
                                           nVQATTR200::tAttributeID id, nVQSTATUS100::tStatus2& status);
VQFRAME_API void endAttributeTransaction(nVQATTR200::tAttributeTransactionList& transactions,
                                         nVQATTR200::tAttributeID id, nVQSTATUS100::tStatus2& status);
// Replaces context with a text naming the channel of the attribute at index
// (0-based, in the order of getChannelAttributeList) and the attribute.
VQFRAME_API void getChannelAttributeErrorContext(tTask* task, nVQATTR200::tAttributeID id,
                                                 const nVQSTRING100::tWideStringList& channelNames, uInt32 index,
                                                 nVQSTRING100::tCaseInsensitiveBasicString& context,
                                                 nVQSTATUS100::tStatus2& status);
// Marks the task's attributes as not verified.
VQFRAME_API void setAttributeStateNotVerified(tTask* task, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
