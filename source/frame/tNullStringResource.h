// A string pack that shows numbers instead of texts: the category and its
// numbers joined by ":".
#pragma once
#include "status.h"
#include "vqframe_errres.h"
#include "vqobjrt.h"

namespace nVQCBIND100 {

class tNullStringResource : public nVQERRRES100::iStringResource {
public:
    static const nVQOBJRT100::tClass* classObject();
    static constexpr const char* kClassName = "nVQCBIND100::tNullStringResource";

    explicit tNullStringResource(bool graphicalEnvironment = false) : graphical_(graphicalEnvironment) {}

    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override;
    const nVQOBJRT100::tClass* getClass() const override { return classObject(); }

    int32 getText(uInt32 category, int32 first, int32 second, tStatus2& status,
                  nVQSTRING100::tCaseInsensitiveBasicString& out) override;
    int32 getText(uInt32 category, int32 number, tStatus2& status,
                  nVQSTRING100::tCaseInsensitiveBasicString& out) override;
    int32 getTextForString(const nVQSTRING100::tCaseInsensitiveBasicString& text, tStatus2& status,
                           nVQSTRING100::tCaseInsensitiveBasicString& out) override;
    int32 reserved() override { return 0; }
    bool isGraphicalEnvironment() const override { return graphical_; }
    void setGraphicalEnvironment(bool on) { graphical_ = on; }

private:
    bool graphical_;
    bool categoryFlags_[2] = {false, false};  // always false
};

// The class registration, a static object of the library (see main.cpp).
nVQOBJRT100::tClassImplementation& nullStringResourceClass();

}  // namespace nVQCBIND100
