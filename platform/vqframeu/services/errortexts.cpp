// Status texts, string packs, error reports and the JSON form of a status.
// Every text is fixed, so callers can compare them.
#include <stdio.h>
#include <string.h>

#include "simulation_reset.h"
#include "task_internal.h"
#include "vqattribute_names.h"
#include "vqframe_errres.h"

namespace {

// True when no two entries of a table share the field's value: the tables
// below key texts by number, and a number listed twice would give the text of
// whichever entry a lookup meets first.
template <typename Entry, typename Field, size_t N>
constexpr bool fieldUnique(const Entry (&table)[N], Field Entry::*field) {
    for (size_t a = 0; a < N; ++a)
        for (size_t b = a + 1; b < N; ++b)
            if (table[a].*field == table[b].*field) return false;
    return true;
}

}  // namespace

namespace nVQTASKSVC100 {
namespace {

struct tStatusText {
    int32 code;
    const wchar_t* text;
};

#define VQFRAME_STATUS_TEXT_ENTRY(name, code, text) {code, L"" text},
#define VQ_OTHER_STATUS_TEXT_ENTRY(code, text) {code, L"" text},
constexpr tStatusText kStatusTexts[] = {
    VQFRAME_ERROR_LIST(VQFRAME_STATUS_TEXT_ENTRY)
    VQ_OTHER_STATUS_LIST(VQ_OTHER_STATUS_TEXT_ENTRY)
};
#undef VQ_OTHER_STATUS_TEXT_ENTRY
#undef VQFRAME_STATUS_TEXT_ENTRY

// Each code has one text: a code listed twice fails the build.
static_assert(fieldUnique(kStatusTexts, &tStatusText::code), "a status code is listed twice in vqframe_errors.h");

// The stand-in has one text per code; the other languages are marked so that
// callers can see which language they got.
const wchar_t* const kLanguageTags[6] = {L"", L"[fr] ", L"[de] ", L"[ja] ", L"[ko] ", L"[zh-CN] "};

struct tLanguageText {
    int32 code;
    int32 language;
    nVQSTRING100::tCaseInsensitiveBasicString text;
};

// Texts of the other languages, made on first use and kept until a reset.
tLanguageText* gMade[sizeof kStatusTexts / sizeof kStatusTexts[0]][6] = {};
SRWLOCK gMadeLock = SRWLOCK_INIT;

}  // namespace

void resetStatusTexts() {
    AcquireSRWLockExclusive(&gMadeLock);
    for (auto& row : gMade)
        for (tLanguageText*& slot : row) {
            if (!slot) continue;
            slot->~tLanguageText();
            _memDelete(slot);
            slot = nullptr;
        }
    ReleaseSRWLockExclusive(&gMadeLock);
}

void propertyText(uInt32 id, wchar_t (&out)[kPropertyTextSize]) {
    int n = swprintf(out, kPropertyTextSize, L"0x%X", id);
    size_t at = n > 0 ? size_t(n) : 0;
    const char* name = nVQATTRID::attributeName(id);
    if (!name || at + 4 >= kPropertyTextSize) return;
    out[at++] = L' ';
    out[at++] = L'(';
    for (; *name && at + 2 < kPropertyTextSize; ++name) out[at++] = wchar_t(uInt8(*name));
    out[at++] = L')';
    out[at] = 0;
}

const wchar_t* MAPIGetStatusString(int32 code, int32 language, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIGetStatusString", status)) return nullptr;
    if (language < kStatusStringDefault || language > kStatusStringChineseSimplified) language = kStatusStringDefault;
    for (const tStatusText& entry : kStatusTexts) {
        if (entry.code != code) continue;
        if (language == kStatusStringDefault) return entry.text;
        size_t index = size_t(&entry - kStatusTexts);
        AcquireSRWLockExclusive(&gMadeLock);
        tLanguageText*& slot = gMade[index][language];
        if (!slot) {
            void* memory = _memNewUsingCRT(sizeof(tLanguageText), 0, nullptr);
            if (memory) {
                slot = new (memory) tLanguageText{code, language, kLanguageTags[language]};
                slot->text.append(entry.text);
            }
        }
        const wchar_t* text = slot && !slot->text.allocationFailed() ? slot->text.c_str() : nullptr;
        ReleaseSRWLockExclusive(&gMadeLock);
        if (!text) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return text;
    }
    return nullptr;
}

}  // namespace nVQTASKSVC100

namespace nVQERRRES100 {
namespace {

using nVQSTATUS100::tStatus2;
using nVQSTRING100::tCaseInsensitiveBasicString;

struct tKeyLabel {
    uInt32 key;
    const wchar_t* label;
};
constexpr tKeyLabel kKeyLabels[] = {
    {0, L"Context"},           {12, L"Specified Size"},   {19, L"Valid Values"},        {24, L"Value Given"},
    {43, L"Property"},         {45, L"Entries Found"},    {48, L"Samples Requested"},   {49, L"Entries Given"},
    {51, L"Channel Count"},    {99, L"Required Size"},    {100, L"Required Elements"},  {101, L"Argument Position"},
    {130, L"Superseded Function"}, {210, L"Samples per Channel"}, {212, L"Index"},     {271, L"Count Given"},
    {314, L"Device Count"},    {414, L"Entries Found"},   {415, L"Array Size"},
    {520, L"Channel Name"},    {521, L"Maximum Value"},   {522, L"Minimum Value"},      {523, L"Device"},    {64, L"Scale Name"},
    {530, L"Resource"},        {531, L"Held by Task"},
    {524, L"Valid Names"},     {525, L"Samples Available"}, {526, L"Name in Use"},
    {532, L"File Path"},       {533, L"Line"},            {534, L"Cause"},              {535, L"Saved Item"},
};
// Each report key has one label: a key listed twice fails the build.
static_assert(fieldUnique(kKeyLabels, &tKeyLabel::key), "a report item key is listed twice");

bool appendText(tCaseInsensitiveBasicString& out, const wchar_t* text, tStatus2& status) {
    if (out.append(text)) return true;
    VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    return false;
}

bool appendNumber(tCaseInsensitiveBasicString& out, int64 value, tStatus2& status) {
    wchar_t digits[24];
    swprintf(digits, 24, L"%lld", static_cast<long long>(value));
    return appendText(out, digits, status);
}

// One pack class per (interface kind, language); only the tag differs.
class tStringPack : public iStringResource {
public:
    tStringPack(const wchar_t* tag, bool graphical) : tag_(tag), graphical_(graphical) {}
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        return target == iStringResource::classObject() ? static_cast<iStringResource*>(this) : nullptr;
    }
    int32 getText(uInt32 category, int32 first, int32, tStatus2& status, tCaseInsensitiveBasicString& out) override {
        return getText(category, first, status, out);
    }
    int32 getText(uInt32 category, int32 number, tStatus2& status, tCaseInsensitiveBasicString& out) override {
        if (status.isFatal()) return 0;
        const wchar_t* text = nullptr;
        if (category == kCategoryHeading) text = number == 0 ? L"Task Name" : L"Status Code";
        if (category == kCategoryTitle) text = L"Error Report";
        if (category == kCategoryReportItem)
            for (const tKeyLabel& entry : kKeyLabels)
                if (entry.key == uInt32(number)) text = entry.label;
        if (!text) return 0;
        return appendText(out, tag_, status) && appendText(out, text, status) ? 1 : 0;
    }
    int32 getTextForString(const tCaseInsensitiveBasicString& text, tStatus2& status,
                           tCaseInsensitiveBasicString& out) override {
        if (status.isFatal()) return 0;
        return appendText(out, text.c_str(), status) ? 1 : 0;
    }
    int32 reserved() override { return 0; }
    bool isGraphicalEnvironment() const override { return graphical_; }

private:
    const wchar_t* tag_;
    bool graphical_;
};

template <int Language, bool Graphical>
nVQOBJRT100::tObject* createPack() {
    static const wchar_t* const tags[6] = {L"", L"[fr] ", L"[de] ", L"[ja] ", L"[ko] ", L"[zh-CN] "};
    return new tStringPack(tags[Language], Graphical);
}
void destroyPack(nVQOBJRT100::tObject* object) { delete object; }

nVQOBJRT100::tClassImplementation gStringResourceInterface("nVQERRRES100::iStringResource", nullptr, nullptr);
nVQOBJRT100::tClassImplementation gPacks[] = {
    {"nVQCSTR100::tCEnglishStringPack", createPack<0, false>, destroyPack},
    {"nVQDNSTR100::tNETEnglishStringPack", createPack<0, false>, destroyPack},
    {"nVQGSTR100::tGXEnglishNoTagsStringPack", createPack<0, true>, destroyPack},
    {"nVQGSTR100::tGXFrenchNoTagsStringPack", createPack<1, true>, destroyPack},
    {"nVQGSTR100::tGXGermanNoTagsStringPack", createPack<2, true>, destroyPack},
    {"nVQGSTR100::tGXJapaneseNoTagsStringPack", createPack<3, true>, destroyPack},
    {"nVQGSTR100::tGXKoreanNoTagsStringPack", createPack<4, true>, destroyPack},
    {"nVQGSTR100::tGXChinese_sNoTagsStringPack", createPack<5, true>, destroyPack},
};

// Values as plain decimal texts joined by ", ".
class tPlainTranslator : public nVQSTATUS100::iReportableTranslator, public nVQSTATUS100::iReportableTranslatorForI64 {
public:
    const wchar_t* getOpeningText(nVQSTATUS100::tReportableKind) override { return L""; }
    void begin(nVQSTATUS100::tReportableKind, tStatus2&) override {}
    const wchar_t* getSeparator() override { return L", "; }
    void int32Text(int32 v, nVQSTATUS100::tWideString& t) override { number(v, t); }
    void uInt32Text(uInt32 v, nVQSTATUS100::tWideString& t) override { number(v, t); }
    void uInt64Text(uInt64 v, nVQSTATUS100::tWideString& t) override {
        wchar_t digits[24];
        swprintf(digits, 24, L"%llu", static_cast<unsigned long long>(v));
        t.append(digits);
    }
    void int64Text(int64 v, nVQSTATUS100::tWideString& t) override { number(v, t); }
    void stringText(const nVQSTATUS100::tWideString& v, nVQSTATUS100::tWideString& t) override { t.append(v.c_str()); }
    void propertyIDText(uInt32 id, nVQSTATUS100::tWideString& t) override {
        wchar_t text[nVQTASKSVC100::kPropertyTextSize];
        nVQTASKSVC100::propertyText(id, text);
        t.append(text);
    }
    nVQSTATUS100::iReportableTranslatorForI64* getI64Extension() override { return this; }

private:
    static void number(int64 v, nVQSTATUS100::tWideString& t) {
        wchar_t digits[24];
        swprintf(digits, 24, L"%lld", static_cast<long long>(v));
        t.append(digits);
    }
};

// The report item of a property identifier. An identifier given as a plain
// number (not as a property identifier, which names itself) is named after it.
constexpr uInt32 kPropertyItemKey = 43;
void appendPropertyName(tCaseInsensitiveBasicString& out, size_t valueAt, tStatus2& status) {
    const wchar_t* value = out.c_str() + valueAt;
    if (!*value) return;
    uInt64 id = 0;
    for (const wchar_t* c = value; *c; ++c) {
        if (*c < L'0' || *c > L'9' || id > 0xFFFFFFFFu) return;
        id = id * 10 + uInt64(*c - L'0');
    }
    if (id > 0xFFFFFFFFu) return;
    const char* name = nVQATTRID::attributeName(uInt32(id));
    if (!name) return;
    wchar_t text[nVQTASKSVC100::kPropertyTextSize];
    size_t at = 0;
    text[at++] = L' ';
    text[at++] = L'(';
    for (; *name && at + 2 < sizeof text / sizeof text[0]; ++name) text[at++] = wchar_t(uInt8(*name));
    text[at++] = L')';
    text[at] = 0;
    appendText(out, text, status);
}

const nVQSTATUS100::tStatus2Description* descriptionOf(const tStatus2& status) {
    if (!status.impl) return nullptr;
    return dynamic_cast<const nVQSTATUS100::tStatus2Description*>(status.impl->getDescription());
}

// The label of a report item: the pack's text, or "Item <key>" without one.
void appendLabel(iStringResource* resource, uInt32 key, tStatus2& status, tCaseInsensitiveBasicString& out) {
    if (resource && resource->getText(kCategoryReportItem, int32(key), status, out)) return;
    if (appendText(out, L"Item ", status)) appendNumber(out, key, status);
}

void appendJsonString(tCaseInsensitiveBasicString& out, const tCaseInsensitiveBasicString& text, tStatus2& status) {
    appendText(out, L"\"", status);
    for (const wchar_t* c = text.c_str(); *c && status.isNotFatal(); ++c) {
        wchar_t escaped[8] = {*c, 0};
        if (*c == L'"' || *c == L'\\') {
            escaped[0] = L'\\';
            escaped[1] = *c;
            escaped[2] = 0;
        } else if (*c < 0x20) {
            swprintf(escaped, 8, L"\\u%04x", unsigned(*c));
        }
        appendText(out, escaped, status);
    }
    appendText(out, L"\"", status);
}

iStringResource* newPack(const char* className) {
    int32 code = 0;
    const nVQOBJRT100::tClass* cls = nVQOBJRT100::tClass::forName(className, code);
    return nVQOBJRT100::newInstanceAs<iStringResource>(cls, code);
}

void deletePack(iStringResource* pack) { delete static_cast<nVQOBJRT100::tObject*>(pack); }

}  // namespace

const nVQOBJRT100::tClass* iStringResource::classObject() { return &gStringResourceInterface; }

tErrorReporter::tErrorReporter(const char* stringPackClassName) : className_(stringPackClassName) {}
tErrorReporter::~tErrorReporter() {}

void tErrorReporter::createErrorReport(const tStatus2& status, const wchar_t* taskName,
                                       tCaseInsensitiveBasicString& out) {
    tStatus2 own;
    iStringResource* pack = newPack(className_);
    if (const nVQSTATUS100::tStatus2Description* description = descriptionOf(status)) {
        tPlainTranslator translator;
        for (size_t i = 0; i < description->getReportItemCount() && own.isNotFatal(); ++i) {
            const uInt32 key = description->getReportItemKey(i);
            appendLabel(pack, key, own, out);
            appendText(out, L": ", own);
            const size_t valueAt = out.size();
            description->getReportItemValue(i)->translate(translator, out, own);
            if (key == kPropertyItemKey) appendPropertyName(out, valueAt, own);
            appendText(out, L"\n", own);
        }
    }
    if (debug_ && status.impl) {
        appendText(out, L"Source: ", own);
        tCaseInsensitiveBasicString file;
        for (const char* c = status.impl->getSourceFile(); *c; ++c) file.push_back(wchar_t(uInt8(*c)));
        appendText(out, file.c_str(), own);
        appendText(out, L"\n", own);
    }
    if (taskName && *taskName) {
        appendText(out, L"\n", own);
        if (!pack || !pack->getText(kCategoryHeading, 0, own, out)) appendText(out, L"Task Name", own);
        appendText(out, L": ", own);
        appendText(out, taskName, own);
        appendText(out, L"\n", own);
    }
    appendText(out, L"\n", own);
    if (!pack || !pack->getText(kCategoryHeading, 1, own, out)) appendText(out, L"Status Code", own);
    appendText(out, L": ", own);
    appendNumber(out, status.getCode(), own);
    deletePack(pack);
}

void statusDescriptionToJson(const tStatus2& status, iStringResource* resource, tCaseInsensitiveBasicString& out) {
    tStatus2 own;
    appendText(out, L"{\"code\":", own);
    appendNumber(out, status.getCode(), own);
    tCaseInsensitiveBasicString text;
    for (const char* c = status.impl ? status.impl->getComponent() : ""; *c; ++c) text.push_back(wchar_t(uInt8(*c)));
    if (text.allocationFailed()) own.setCode(kVQFrameErrorOutOfMemory);
    appendText(out, L",\"component\":", own);
    appendJsonString(out, text, own);
    appendText(out, L",\"items\":[", own);
    if (const nVQSTATUS100::tStatus2Description* description = descriptionOf(status)) {
        tPlainTranslator translator;
        for (size_t i = 0; i < description->getReportItemCount() && own.isNotFatal(); ++i) {
            if (i) appendText(out, L",", own);
            uInt32 key = description->getReportItemKey(i);
            appendText(out, L"{\"key\":", own);
            appendNumber(out, key, own);
            tCaseInsensitiveBasicString label, value;
            appendLabel(resource, key, own, label);
            description->getReportItemValue(i)->translate(translator, value, own);
            if (label.allocationFailed() || value.allocationFailed()) own.setCode(kVQFrameErrorOutOfMemory);
            appendText(out, L",\"label\":", own);
            appendJsonString(out, label, own);
            appendText(out, L",\"value\":", own);
            appendJsonString(out, value, own);
            appendText(out, L"}", own);
        }
    }
    appendText(out, L"]}", own);
    // No status of its own to report in: a text that could not be made whole
    // is marked as failed.
    if (own.isFatal()) out.setAllocationFailed(true);
}

}  // namespace nVQERRRES100
