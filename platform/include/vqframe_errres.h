// Framework (vqframeu.dll): status texts, string packs and error reports.
//
// Status texts come per code and status-string language. String packs are
// classes of the framework created by name through the object runtime; they
// turn the report items of a status description into text. The error reporter
// and the JSON form describe a whole status with a string pack.
#pragma once
#include "vqobjrt.h"
#include "vqstatus.h"
#include "vqstring.h"

namespace nVQTASKSVC100 {

// Status-string languages: 0 the default (English), then French, German,
// Japanese, Korean and simplified Chinese.
enum tStatusStringLanguage : int32 {
    kStatusStringDefault = 0,
    kStatusStringFrench = 1,
    kStatusStringGerman = 2,
    kStatusStringJapanese = 3,
    kStatusStringKorean = 4,
    kStatusStringChineseSimplified = 5,
};

// The code's text in that language, or NULL when the framework has none.
VQFRAME_API const wchar_t* MAPIGetStatusString(int32 code, int32 language, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100

namespace nVQERRRES100 {

// Report-item categories a string pack names: 0 and 1 are the pack's own
// headings, 2 the label of a report-item key (first = the key), 3 a status
// code's short name (first = the code).
enum tStringCategory : uInt32 {
    kCategoryHeading = 0,
    kCategoryTitle = 1,
    kCategoryReportItem = 2,
    kCategoryStatusCode = 3,
};

// A string pack: texts for categories and numbers, appended to out.
class iStringResource : public virtual nVQOBJRT100::tObject {
public:
    VQFRAME_API static const nVQOBJRT100::tClass* classObject();
    // Returns 1 when it appended a text, 0 when it has none.
    virtual int32 getText(uInt32 category, int32 first, int32 second, nVQSTATUS100::tStatus2& status,
                          nVQSTRING100::tCaseInsensitiveBasicString& out) = 0;
    virtual int32 getText(uInt32 category, int32 number, nVQSTATUS100::tStatus2& status,
                          nVQSTRING100::tCaseInsensitiveBasicString& out) = 0;
    virtual int32 getTextForString(const nVQSTRING100::tCaseInsensitiveBasicString& text,
                                   nVQSTATUS100::tStatus2& status,
                                   nVQSTRING100::tCaseInsensitiveBasicString& out) = 0;
    virtual int32 reserved() = 0;
    // True for the graphical environment's packs (kind 0).
    virtual bool isGraphicalEnvironment() const = 0;
};

// Builds the text report of a status: its report items labelled by the
// string pack, then the task name when given, then the status code.
class VQFRAME_API tErrorReporter {
public:
    explicit tErrorReporter(const char* stringPackClassName);
    ~tErrorReporter();
    tErrorReporter(const tErrorReporter&) = delete;
    tErrorReporter& operator=(const tErrorReporter&) = delete;
    void setDebugMode(bool on) { debug_ = on; }
    // Appends the report to out; taskName may be NULL.
    void createErrorReport(const nVQSTATUS100::tStatus2& status, const wchar_t* taskName,
                           nVQSTRING100::tCaseInsensitiveBasicString& out);

private:
    const char* className_;
    bool debug_ = false;
};

// The status as a JSON document, its report items labelled by resource.
VQFRAME_API void statusDescriptionToJson(const nVQSTATUS100::tStatus2& status, iStringResource* resource,
                                         nVQSTRING100::tCaseInsensitiveBasicString& out);

}  // namespace nVQERRRES100
