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
    tStatus2Implementation(const char* component, const char* file, uInt32 line)
        : refs_(1), component_(copyText(component)), file_(copyText(file)), line_(line) {}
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
    iStatus2Description* getDescription() const override { return nullptr; }

private:
    ~tStatus2Implementation() override {
        _memDelete(component_);
        _memDelete(file_);
    }
    int32 refs_;
    char* component_;
    char* file_;
    uInt32 line_;
};

}  // namespace

void tStatus2::_allocateImplementationObject(int32 newCode, const char* component, const char* sourceFile, uInt32 line,
                                             const iStatus2Description*) {
    clear();
    code = newCode;
    void* mem = _memNewUsingCRT(sizeof(tStatus2Implementation), 0, nullptr);
    if (mem) impl = new (mem) tStatus2Implementation(component, sourceFile, line);
}

void tStatus2::_assign(const tStatus2& source) {
    if (&source == this) return;
    if (source.impl) source.impl->addRef();
    clear();
    code = source.code;
    impl = source.impl;
}

}  // namespace nVQSTATUS100
