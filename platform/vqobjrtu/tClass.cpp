// The class registry: registered classes in a list, guarded by one lock.
#include "vqobjrt.h"

#include "vqlazylock.h"

#include <windows.h>

#include <string.h>

namespace nVQOBJRT100 {
namespace {

tLazyCriticalSection gRegistryLock;

tClass* gFirst = nullptr;

void merge(int32& code, int32 incoming) {
    if (incoming != 0 && code >= 0 && (code == 0 || incoming < 0)) code = incoming;
}

}  // namespace

tClass* tClass::findLocked(const char* name) {
    for (tClass* c = gFirst; c; c = c->next_) {
        if (strcmp(c->name_, name) == 0) return c;
    }
    return nullptr;
}

const tClass* tClass::forName(const char* name, int32& code) {
    if (code < 0) return nullptr;
    tClass* found = nullptr;
    if (name) {
        gRegistryLock.enter();
        found = findLocked(name);
        gRegistryLock.leave();
    }
    if (!found) merge(code, kErrorClassNotFound);
    return found;
}

tObject* tClass::newInstance(int32& code) const {
    if (code < 0) return nullptr;
    if (!create_) {
        merge(code, kErrorNotCreatable);
        return nullptr;
    }
    tObject* object = create_();
    if (!object) merge(code, kErrorOutOfMemory);
    return object;
}

void tClass::deleteInstance(tObject* object, int32& code) const {
    if (!object) return;
    if (!destroy_) {
        merge(code, kErrorNotCreatable);
        return;
    }
    destroy_(object);
}

tClassImplementation::tClassImplementation(const char* name, tCreateFunction create, tDestroyFunction destroy)
    : tClass(name ? name : "", create, destroy) {
    gRegistryLock.enter();
    if (!findLocked(name_)) {
        next_ = gFirst;
        gFirst = this;
        registered_ = true;
    }
    gRegistryLock.leave();
}

tClassImplementation::~tClassImplementation() {
    if (!registered_) return;
    gRegistryLock.enter();
    for (tClass** link = &gFirst; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
    registered_ = false;
    gRegistryLock.leave();
}

}  // namespace nVQOBJRT100
