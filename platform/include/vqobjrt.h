// Object runtime (vqobjrtu.dll): base objects, cloning, externalization and
// classes created by name.
//
// Every class has one class identity, a tClass object; a class-identifier
// cast asks an object for itself as the class named by an identity and gets
// NULL when it is not one. The interfaces derive virtually from tObject, so
// any interface pointer reaches its object.
#pragma once
#include "vqplat.h"
#include "vqstring.h"
#include "vqtypes.h"

namespace nVQSTATUS100 {
class tStatus2;
}

namespace nVQOBJRT100 {

class tClass;

// Codes of the class functions (reported through an int32 reference, by the
// status merge rule: nothing happens when the code already holds an error).
constexpr int32 kErrorClassNotFound = -89010;   // no class of that name is registered
constexpr int32 kErrorNotCreatable = -89011;    // the class has no create function
constexpr int32 kErrorWrongClass = -89012;      // an instance handed back is not of the class
constexpr int32 kErrorOutOfMemory = -50352;     // the create function made nothing

class tObject {
public:
    virtual ~tObject() {}
    // The object as the class identified by target, or NULL.
    virtual void* ___CPPKRLDynamicCast(const tClass* /*target*/) { return nullptr; }
    virtual const void* ___CPPKRLDynamicCast(const tClass* target) const {
        return const_cast<tObject*>(this)->___CPPKRLDynamicCast(target);
    }
    virtual const tClass* getClass() const { return nullptr; }
    tObject* ___ORBGetTObject() { return this; }
    const tObject* ___ORBGetTObject() const { return this; }

    // Objects live in the platform allocator; a failed allocation gives NULL.
    static void* operator new(size_t size) noexcept { return _memNewUsingCRT(size, 0, nullptr); }
    static void operator delete(void* block) { _memDelete(block); }

protected:
    tObject() {}
    tObject(const tObject&) {}
    tObject& operator=(const tObject&) { return *this; }
};

class iCloneable : public virtual tObject {
public:
    // A new object of the same class with the same contents, or NULL (and an
    // error in status).
    virtual iCloneable* clone(nVQSTATUS100::tStatus2& status) const = 0;
};

// Externalized form: a flat byte sequence.
typedef nVQSTRING100::tVector<uInt8> tExternalBytes;

class iExternalizable : public virtual tObject {
public:
    virtual void writeExternal(tExternalBytes& out, nVQSTATUS100::tStatus2& status) const = 0;
    // Reads from *cursor up to end and advances *cursor past what it read.
    virtual void readExternal(const uInt8*& cursor, const uInt8* end, nVQSTATUS100::tStatus2& status) = 0;
};

class iCloneableExternalizable : public virtual iCloneable, public virtual iExternalizable {};

typedef tObject* (*tCreateFunction)();
typedef void (*tDestroyFunction)(tObject* object);

// A class identity. Identities are compared by address.
class VQOBJRT_API tClass {
public:
    // The registered class of that name, or NULL with kErrorClassNotFound.
    static const tClass* forName(const char* name, int32& code);
    // A new instance, or NULL with a code.
    tObject* newInstance(int32& code) const;
    // Destroys an instance made by newInstance.
    void deleteInstance(tObject* object, int32& code) const;
    const char* getName() const { return name_; }

protected:
    tClass(const char* name, tCreateFunction create, tDestroyFunction destroy)
        : name_(name), create_(create), destroy_(destroy), next_(nullptr), registered_(false) {}
    ~tClass() {}
    tClass(const tClass&) = delete;
    tClass& operator=(const tClass&) = delete;

    const char* name_;
    tCreateFunction create_;
    tDestroyFunction destroy_;
    tClass* next_;
    bool registered_;
    static tClass* findLocked(const char* name);
    friend class tClassImplementation;
};

// Registers a class by name for its lifetime (a static object of the module
// that implements the class). A name that is already registered keeps its
// first class; the second identity stays usable but is not found by name.
class VQOBJRT_API tClassImplementation : public tClass {
public:
    tClassImplementation(const char* name, tCreateFunction create, tDestroyFunction destroy);
    ~tClassImplementation();
    bool isRegistered() const { return registered_; }
};

// Create and destroy functions for a class T that has a default constructor.
template <class T>
tObject* createInstanceOf() {
    return new T();
}
template <class T>
void destroyInstanceOf(tObject* object) {
    delete object;
}

// Class-identifier cast to T (T names its identity with T::classObject()).
template <class T>
__attribute__((always_inline)) inline T* classCast(tObject* object) {
    return object ? static_cast<T*>(object->___CPPKRLDynamicCast(T::classObject())) : nullptr;
}
template <class T>
__attribute__((always_inline)) inline const T* classCast(const tObject* object) {
    return object ? static_cast<const T*>(object->___CPPKRLDynamicCast(T::classObject())) : nullptr;
}

// A new instance of cls as a T; an instance of another type is deleted again
// and NULL returned.
template <class T>
T* newInstanceAs(const tClass* cls, int32& code) {
    if (code < 0) return nullptr;
    if (!cls) {
        code = kErrorClassNotFound;
        return nullptr;
    }
    tObject* object = cls->newInstance(code);
    if (!object) return nullptr;
    T* typed = classCast<T>(object);
    if (!typed) {
        int32 ignored = 0;
        cls->deleteInstance(object, ignored);
        if (code >= 0) code = kErrorWrongClass;
    }
    return typed;
}

}  // namespace nVQOBJRT100
