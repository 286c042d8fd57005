#define VQSTATUS_INLINE_COMPONENT "vqstatusu"
#include "vqstatus.h"
#include "vqplat.h"

#include <new>
#include <string.h>

namespace nVQSTATUS100 {
namespace {

char* copyText(const char* text) {
    if (!text) text = "";
    size_t n = strlen(text);
    char* out = static_cast<char*>(_memNewUsingCRT(n + 1, 0, nullptr));
    if (out) memcpy(out, text, n + 1);
    return out;
}

class tStatus2Implementation final : public iStatus2Implementation {
public:
    tStatus2Implementation(const char* component, const char* file, uInt32 line, tStatus2Description* description)
        : refs_(1), component_(copyText(component)), file_(copyText(file)), line_(line), description_(description) {}
    void addRef() override { __atomic_add_fetch(&refs_, 1, __ATOMIC_ACQ_REL); }
    void release() override {
        if (__atomic_sub_fetch(&refs_, 1, __ATOMIC_ACQ_REL) == 0) {
            this->~tStatus2Implementation();
            _memDelete(this);
        }
    }
    const char* getComponent() const override { return component_ ? component_ : ""; }
    const char* getSourceFile() const override { return file_ ? file_ : ""; }
    uInt32 getLine() const override { return line_; }
    iStatus2Description* getDescription() const override { return description_; }

private:
    ~tStatus2Implementation() override {
        _memDelete(component_);
        _memDelete(file_);
        delete description_;
    }
    int32 refs_;
    char* component_;
    char* file_;
    uInt32 line_;
    tStatus2Description* description_;  // our own copy, or NULL
};

// A copy of the description for the implementation to keep; NULL when there
// is none or it could not be copied (the code is raised all the same).
tStatus2Description* copyDescription(const iStatus2Description* description) {
    if (!description) return nullptr;
    tStatus2 ignored;
    nVQOBJRT100::iCloneable* copy = description->clone(ignored);
    tStatus2Description* typed = nVQOBJRT100::classCast<tStatus2Description>(copy);
    if (!typed) delete copy;
    return typed;
}

}  // namespace

void tStatus2::_allocateImplementationObject(int32 newCode, const char* component, const char* sourceFile, uInt32 line,
                                             const iStatus2Description* description) {
    clear();
    code = newCode;
    tStatus2Description* copy = copyDescription(description);
    void* mem = _memNewUsingCRT(sizeof(tStatus2Implementation), 0, nullptr);
    if (mem) {
        impl = new (mem) tStatus2Implementation(component, sourceFile, line, copy);
    } else {
        delete copy;
    }
}

void tStatus2::_assign(const tStatus2& source) {
    if (&source == this) return;
    if (source.impl) source.impl->addRef();
    clear();
    code = source.code;
    impl = source.impl;
}

}  // namespace nVQSTATUS100
