// Status library (vqstatusu.dll): the status object every call carries.
#pragma once
#include "vqtypes.h"

namespace nVQSTATUS100 {

class iStatus2Description;

// The shared, reference-counted source information of a raised status.
class iStatus2Implementation {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual const char* getComponent() const = 0;
    virtual const char* getSourceFile() const = 0;
    virtual uInt32 getLine() const = 0;
    virtual iStatus2Description* getDescription() const = 0;

protected:
    virtual ~iStatus2Implementation() {}
};

class VQSTATUS_API tStatus2 {
public:
    int32 code;
    iStatus2Implementation* impl;

    tStatus2() : code(0), impl(nullptr) {}
    ~tStatus2() { clear(); }
    tStatus2(const tStatus2&) = delete;
    tStatus2& operator=(const tStatus2&) = delete;

    int32 getCode() const { return code; }
    bool isFatal() const { return code < 0; }
    bool isNotFatal() const { return code >= 0; }

    // The merge rule: a new code enters only when it is non-zero and the
    // current one is not an error, and the current one is zero or the new one
    // is an error.
    static bool admits(int32 current, int32 incoming) {
        return incoming != 0 && current >= 0 && (current == 0 || incoming < 0);
    }
    bool admits(int32 incoming) const { return admits(code, incoming); }

    // Code only, by the merge rule; no source information.
    void setCode(int32 incoming) {
        if (admits(incoming)) code = incoming;
    }

    // Replaces code and source information; the caller applies the merge rule.
    void _allocateImplementationObject(int32 newCode, const char* component, const char* sourceFile, uInt32 line,
                                       const iStatus2Description* description);
    // Copies code and source information (shared by reference).
    void _assign(const tStatus2& source);
    // Releases the source information and sets the code to 0.
    void clear() {
        if (impl) {
            iStatus2Implementation* old = impl;
            impl = nullptr;
            old->release();
        }
        code = 0;
    }
};

}  // namespace nVQSTATUS100
