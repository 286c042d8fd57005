// Status descriptions and the class identities of descriptions and reportables.
#define VQSTATUS_INLINE_COMPONENT "vqstatusu"
#include "vqstatus.h"

#include <stdio.h>
#include <string.h>

using nVQOBJRT100::classCast;
using nVQOBJRT100::createInstanceOf;
using nVQOBJRT100::destroyInstanceOf;
using nVQOBJRT100::iCloneable;
using nVQOBJRT100::tClass;
using nVQOBJRT100::tClassImplementation;
using nVQOBJRT100::tExternalBytes;

namespace nVQSTATUS100 {
namespace {

// One registered class per reportable kind, in tReportableKind order; the
// interface has an identity but no instances.
tClassImplementation gReportableClasses[kReportableKindCount] = {
    {"nVQSTATUS100::tIntrinsicTypeReportable<int32>", createInstanceOf<tIntrinsicTypeReportable<int32>>,
     destroyInstanceOf<tIntrinsicTypeReportable<int32>>},
    {"nVQSTATUS100::tIntrinsicTypeReportable<uInt32>", createInstanceOf<tIntrinsicTypeReportable<uInt32>>,
     destroyInstanceOf<tIntrinsicTypeReportable<uInt32>>},
    {"nVQSTATUS100::tIntrinsicTypeReportable<uInt64>", createInstanceOf<tIntrinsicTypeReportable<uInt64>>,
     destroyInstanceOf<tIntrinsicTypeReportable<uInt64>>},
    {"nVQSTATUS100::tIntrinsicTypeReportable<int64>", createInstanceOf<tIntrinsicTypeReportable<int64>>,
     destroyInstanceOf<tIntrinsicTypeReportable<int64>>},
    {"nVQSTATUS100::tIntrinsicTypeReportable<nVQSTRING100::tCaseInsensitiveBasicString>",
     createInstanceOf<tIntrinsicTypeReportable<tWideString>>, destroyInstanceOf<tIntrinsicTypeReportable<tWideString>>},
    {"nVQSTATUS100::tPropertyIDReportable", createInstanceOf<tPropertyIDReportable>,
     destroyInstanceOf<tPropertyIDReportable>},
    {"nVQSTATUS100::iVariantReportable", nullptr, nullptr},
};

tClassImplementation gDescriptionClass("nVQSTATUS100::tStatus2Description", createInstanceOf<tStatus2Description>,
                                       destroyInstanceOf<tStatus2Description>);

// The plain text form used by toString: decimal numbers, hexadecimal property
// identifiers, strings as they are, values joined by ",".
class tPlainTranslator final : public iReportableTranslator, public iReportableTranslatorForI64 {
public:
    const wchar_t* getOpeningText(tReportableKind) override { return L""; }
    void begin(tReportableKind, tStatus2&) override {}
    const wchar_t* getSeparator() override { return L","; }
    void int32Text(int32 v, tWideString& text) override { put(text, L"%d", v); }
    void uInt32Text(uInt32 v, tWideString& text) override { put(text, L"%u", v); }
    void uInt64Text(uInt64 v, tWideString& text) override { put(text, L"%llu", v); }
    void int64Text(int64 v, tWideString& text) override { put(text, L"%lld", v); }
    void stringText(const tWideString& v, tWideString& text) override { text.append(v); }
    void propertyIDText(uInt32 id, tWideString& text) override { put(text, L"0x%X", id); }
    iReportableTranslatorForI64* getI64Extension() override { return this; }

private:
    template <class V>
    static void put(tWideString& text, const wchar_t* format, V v) {
        wchar_t digits[32];
        swprintf(digits, 32, format, v);
        text.append(digits);
    }
};

// Magic at the start of an externalized description.
const uInt32 kDescriptionMagic = 0x44325356u;  // "VS2D"

}  // namespace

const tClass* _reportableClass(int32 kind) {
    return kind >= 0 && kind < kReportableKindCount ? &gReportableClasses[kind] : nullptr;
}

tStatus2Description::tStatus2Description() {}
tStatus2Description::tStatus2Description(tStatus2&) {}
tStatus2Description::~tStatus2Description() { removeAll(); }

void tStatus2Description::removeAll() {
    for (tReportItem& item : items_) delete item.value;
    items_.clear();
}

const tClass* tStatus2Description::classObject() { return &gDescriptionClass; }

void* tStatus2Description::___CPPKRLDynamicCast(const tClass* target) {
    return target && target == classObject() ? this : nullptr;
}

const tClass* tStatus2Description::getClass() const { return classObject(); }

iCloneable* tStatus2Description::clone(tStatus2& status) const {
    if (status.isFatal()) return nullptr;
    int32 code = 0;
    const tClass* cls = getClass();
    tStatus2Description* copy = nVQOBJRT100::newInstanceAs<tStatus2Description>(cls, code);
    status.setCode(code);
    if (!copy) return nullptr;
    for (const tReportItem& item : items_) copy->addReportItem(item.key, *item.value, status);
    if (status.isFatal()) {
        cls->deleteInstance(copy, code);
        return nullptr;
    }
    return copy;
}

void tStatus2Description::addReportItem(uInt32 key, const iVariantReportable& value, tStatus2& status) {
    if (status.isFatal()) return;
    iCloneable* cloned = value.clone(status);
    iVariantReportable* copy = classCast<iVariantReportable>(cloned);
    if (!copy) {
        delete cloned;
        status.setCode(kErrorOutOfMemory);
        return;
    }
    for (tReportItem& item : items_) {
        if (item.key == key) {
            delete item.value;
            item.value = copy;
            return;
        }
    }
    if (!items_.push_back(tReportItem{key, copy})) {
        delete copy;
        status.setCode(kErrorOutOfMemory);
    }
}

bool tStatus2Description::findMatchingUsageType(uInt32 usageType, tStatus2& status) const {
    if (status.isFatal()) return false;
    return findReportItem(usageType) != nullptr;
}

size_t tStatus2Description::getReportItemCount() const { return items_.size(); }
uInt32 tStatus2Description::getReportItemKey(size_t index) const {
    return index < items_.size() ? items_[index].key : 0;
}
const iVariantReportable* tStatus2Description::getReportItemValue(size_t index) const {
    return index < items_.size() ? items_[index].value : nullptr;
}
const iVariantReportable* tStatus2Description::findReportItem(uInt32 key) const {
    for (const tReportItem& item : items_)
        if (item.key == key) return item.value;
    return nullptr;
}

void tStatus2Description::toString(char* buffer, size_t size) const {
    if (!buffer || size == 0) return;
    tWideString text;
    tStatus2 status;
    tPlainTranslator translator;
    for (size_t i = 0; i < items_.size() && status.isNotFatal(); ++i) {
        wchar_t key[16];
        swprintf(key, 16, i ? L"; %u=" : L"%u=", items_[i].key);
        text.append(key);
        items_[i].value->translate(translator, text, status);
    }
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = text[i];
        buffer[i] = c > 0 && c < 0x80 ? static_cast<char>(c) : '?';
    }
    buffer[n] = 0;
}

// Form: magic, item count, then per item its key, its class name (length and
// characters) and the value's own externalized form.
void tStatus2Description::writeExternal(tExternalBytes& out, tStatus2& status) const {
    if (status.isFatal()) return;
    uInt32 n = static_cast<uInt32>(items_.size());
    bool ok = appendExternalBytes(out, &kDescriptionMagic, sizeof kDescriptionMagic) &&
              appendExternalBytes(out, &n, sizeof n);
    for (size_t i = 0; ok && i < items_.size() && status.isNotFatal(); ++i) {
        const char* name = items_[i].value->getClass()->getName();
        uInt32 length = static_cast<uInt32>(strlen(name));
        ok = appendExternalBytes(out, &items_[i].key, sizeof items_[i].key) &&
             appendExternalBytes(out, &length, sizeof length) && appendExternalBytes(out, name, length);
        if (ok) items_[i].value->writeExternal(out, status);
    }
    if (!ok) status.setCode(kErrorOutOfMemory);
}

void tStatus2Description::readExternal(const uInt8*& cursor, const uInt8* end, tStatus2& status) {
    if (status.isFatal()) return;
    uInt32 magic = 0, n = 0;
    if (!readExternalBytes(cursor, end, &magic, sizeof magic) || magic != kDescriptionMagic ||
        !readExternalBytes(cursor, end, &n, sizeof n)) {
        status.setCode(kErrorBadExternalForm);
        return;
    }
    removeAll();
    for (uInt32 i = 0; i < n && status.isNotFatal(); ++i) {
        uInt32 key = 0, length = 0;
        char name[128];
        if (!readExternalBytes(cursor, end, &key, sizeof key) || !readExternalBytes(cursor, end, &length, sizeof length) ||
            length >= sizeof name || !readExternalBytes(cursor, end, name, length)) {
            status.setCode(kErrorBadExternalForm);
            return;
        }
        name[length] = 0;
        int32 code = 0;
        const tClass* cls = tClass::forName(name, code);
        iVariantReportable* value = nVQOBJRT100::newInstanceAs<iVariantReportable>(cls, code);
        if (!value) {
            status.setCode(code == kErrorOutOfMemory ? code : kErrorBadExternalForm);
            return;
        }
        value->readExternal(cursor, end, status);
        if (status.isNotFatal()) addReportItem(key, *value, status);
        delete value;
    }
}

}  // namespace nVQSTATUS100

namespace nVQSTSDESC100 {
namespace {
tClassImplementation gGenericClass("nVQSTSDESC100::tGenericStatusDescription",
                                   createInstanceOf<tGenericStatusDescription>,
                                   destroyInstanceOf<tGenericStatusDescription>);
}

tGenericStatusDescription::tGenericStatusDescription() {}
tGenericStatusDescription::~tGenericStatusDescription() {}

const tClass* tGenericStatusDescription::classObject() { return &gGenericClass; }

void* tGenericStatusDescription::___CPPKRLDynamicCast(const tClass* target) {
    if (target && target == classObject()) return this;
    return tStatus2Description::___CPPKRLDynamicCast(target);
}

const tClass* tGenericStatusDescription::getClass() const { return classObject(); }

void tGenericStatusDescription::getUsageAndDataTypeVector(tUsageAndDataTypeVector& out,
                                                          nVQSTATUS100::tStatus2& status) const {
    if (status.isFatal()) return;
    out.clear();
    for (size_t i = 0; i < getReportItemCount(); ++i) {
        if (!out.push_back(tUsageAndDataType{getReportItemKey(i), getReportItemValue(i)->getClass()})) {
            status.setCode(nVQSTATUS100::kErrorOutOfMemory);
            return;
        }
    }
}

void tGenericStatusDescription::set(uInt32 usageType, const nVQSTATUS100::tWideString& text,
                                    nVQSTATUS100::tStatus2& status) {
    if (status.isFatal()) return;
    nVQSTATUS100::tIntrinsicTypeReportable<nVQSTATUS100::tWideString> value(text, status);
    addReportItem(usageType, value, status);
}

}  // namespace nVQSTSDESC100
