// Error texts: the standard text of a status code, the extended text of the
// thread's last failed call and its description as JSON.
#include "cuserutilities.h"

#include <new>

#include "cutility.h"
#include "frame.h"
#include "libraryState.h"
#include "tNullStringResource.h"
#include "tTlsManager.h"
#include "vqcbind.h"

namespace nVQCBIND100 {
namespace {

// Used when the framework has no text for code 0, so that a caller asking about success still gets
// a sentence.
const wchar_t kNoErrorText[] = L"No error occurred.\n";
const wchar_t kUnknownCodeText[] =
    L"Explanation could not be found for the requested status code.\n\nVerify that the requested status code is "
    L"correct.\n";
// The narrow twin of kUnknownCodeText, for the extended error text, which converts it with
// cStringToWideString. Keep the two wordings equal, or one unknown code is explained in two ways.
const char kUnknownCodeTextNarrow[] =
    "Explanation could not be found for the requested status code.\n\nVerify that the requested status code is "
    "correct.\n";

const wchar_t* fallbackText(int32 code) { return code == 0 ? kNoErrorText : kUnknownCodeText; }

// The calling thread's last-error record, never created here.
tLastErrorRecord* existingLastErrorRecord() {
    // The find accessor can yield NULL, which both callers test and report as kTlsNoLastError.
    return tlsManager().findLastErrorRecord();
}

// Returns the needed size for a size query and the status code otherwise. The callers tell the two
// apart by written, by the sign of the result and by call.status, so all three have to stay
// consistent on each way out.
int32 copyStatusText(int32 language, int32 errorCode, char* buffer, uInt32 bufferSize, tCall& call, bool& written) {
    // The copy has a status of its own because call.status is used for the text lookup and then
    // cleared. What the lookup reported never reaches the caller; what the copy reported does.
    tStatus2 copyStatus;
    bool sizeQuery = false;
    int32 size = 0;
    const wchar_t* text = nVQTASKSVC100::MAPIGetStatusString(errorCode, language, call.status);
    // Code 0 always delivers a text too, so a caller never gets success with
    // its buffer unwritten.
    call.status.clear();
    // A NULL text is replaced here, so the copy below has a string to work on even for a code the
    // framework doesn't know.
    tCaseInsensitiveBasicString wide(text ? text : fallbackText(errorCode));
    if (wide.allocationFailed()) {
        raiseCode(call.status, kErrorOutOfMemory);
        return call.status.getCode();
    }
    size = copyToCallerBuffer(wide, buffer, bufferSize, sizeQuery, copyStatus);
    written = !sizeQuery && copyStatus.isNotFatal();
    // Leaves with call.status still clear, which the callers need before they answer with the
    // size.
    if (copyStatus.isNotFatal() && sizeQuery) return size;
    call.status.clear();
    // Hands on a failed copy and also a warning from a copy that did write. In the second case
    // written stays true, so the buffer is still recorded.
    if (copyStatus.getCode() != 0) call.status._assign(copyStatus);
    return call.status.getCode();
}

}  // namespace

// The language counts for kind 0 alone. Kind 1 with language 3 gives the English C pack, kind 0
// with language 3 the Japanese graphical one, and kind 0 with language 9 falls back to English.
const char* getStringPackClassName(int32 kind, int32 language) {
    // Indexed directly by language, so the order of the names is part of the contract. Entry 0 is
    // also the fallback for an unknown kind or language.
    static const char* const graphical[6] = {
        "nVQGSTR100::tGXEnglishNoTagsStringPack",  "nVQGSTR100::tGXFrenchNoTagsStringPack",
        "nVQGSTR100::tGXGermanNoTagsStringPack",   "nVQGSTR100::tGXJapaneseNoTagsStringPack",
        "nVQGSTR100::tGXKoreanNoTagsStringPack",   "nVQGSTR100::tGXChinese_sNoTagsStringPack",
    };
    if (kind == 1) return "nVQCSTR100::tCEnglishStringPack";
    if (kind == 2) return "nVQDNSTR100::tNETEnglishStringPack";
    // The range test keeps the index inside the six entries. Language 0 fails it but ends at the
    // same entry through the last return.
    if (kind == 0 && language >= 1 && language <= 5) return graphical[language];
    return graphical[0];
}

// Returns a resource together with a code that is not negative, or NULL together with a code
// saying why. A NULL class ends in the second case, with kErrorWrongAttributeType if code held no
// failure yet.
nVQERRRES100::iStringResource* newStringResourceInstance(const nVQOBJRT100::tClass* cls, int32& code) {
    nVQOBJRT100::tObject* object = cls ? cls->newInstance(code) : nullptr;
    nVQERRRES100::iStringResource* resource = nullptr;
    // The object may be of a class that doesn't implement the interface. The cast then gives NULL
    // and the object is disposed of below.
    if (object && code >= 0) resource = nVQOBJRT100::classCast<nVQERRRES100::iStringResource>(object);
    if (!resource) {
        // A failure from newInstance is more exact than the wrong-type code, so it is kept.
        if (code >= 0) code = kErrorWrongAttributeType;
        if (object) {
            int32 deleteCode = 0;
            // Nobody else holds the object at this point, so it has to go back to the class that
            // made it before the pointer is lost.
            cls->deleteInstance(object, deleteCode);
            // The code of the failed delete replaces the first one only where admits lets it.
            if (nVQSTATUS100::tStatus2::admits(code, deleteCode)) code = deleteCode;
        }
    }
    return resource;
}

nVQERRRES100::iStringResource* createStringResource(int32 kind, int32 language, tStatus2& status) {
    // A language of -1 matches as well, since the comparison is unsigned. This test stands before
    // the one for a fatal status, so the null resource is made even when the call has already
    // failed.
    if (uInt32(language) == 0xFFFFFFFFu) {
        tNullStringResource* resource = new tNullStringResource(kind == 0);
        return resource;
    }
    const char* name = getStringPackClassName(kind, language);
    if (status.isFatal()) return nullptr;
    int32 code = 0;
    const nVQOBJRT100::tClass* cls = nVQOBJRT100::tClass::forName(name, code);
    // A negative code from forName skips the creation, so the lookup's own failure is what reaches
    // status.
    nVQERRRES100::iStringResource* resource = code < 0 ? nullptr : newStringResourceInstance(cls, code);
    // Warnings are passed on too. A code of 0 leaves status as it came in.
    if (code != 0) status.setCode(code);
    return resource;
}

// NULL is accepted and leaves status untouched, so a caller can run this after a failed creation.
void deleteStringResource(nVQERRRES100::iStringResource* resource, tStatus2& status) {
    if (!resource) return;
    nVQOBJRT100::tObject* object = resource->___ORBGetTObject();
    const nVQOBJRT100::tClass* cls = object->getClass();
    // Without a class there is no deleteInstance to go through, so the object is deleted directly.
    if (!cls) {
        delete object;
        return;
    }
    int32 code = 0;
    cls->deleteInstance(object, code);
    status.setCode(code);
}

}  // namespace nVQCBIND100

using namespace nVQCBIND100;

extern "C" {

int32 OrvelGetErrorString(int32 errorCode, char errorString[], uInt32 bufferSize) {
    // Shared by the body, which sets it, and the last lambda, which tells the capture whether the
    // buffer holds a text.
    bool written = false;
    return exportFrame(
        "OrvelGetErrorString", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramScalar("errorCode", errorCode, kTapInt32Arg);
            capture.paramBuffer("errorString", errorString);
            capture.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            int32 result = copyStatusText(nVQTASKSVC100::kStatusStringDefault, errorCode, errorString, bufferSize, call,
                                       written);
            // A positive result alone doesn't prove a size, because a warning code is positive
            // too. With the status code at 0 and nothing written, it can only be the answer to a
            // size query.
            if (!written && result > 0 && call.status.getCode() == 0) call.answerSize(result);
        },
        [&](tCapture& capture, tCall&) { capture.returnBuffer("errorString", errorString, bufferSize, written); });
}

int32 OrvelInternalGetLocalizedErrorString(int32 language, int32 errorCode, char buffer[], uInt32 bufferSize) {
    bool written = false;
    return exportFrame(kNotCaptured, tFrameSite::none(), tNoParams(), [&](tCall& call) {
        // Languages 1 to 5 pass through; any other, such as 0 or 7, becomes the default instead of
        // an error.
        int32 chosen = language >= 1 && language <= 5 ? language : nVQTASKSVC100::kStatusStringDefault;
        int32 result = copyStatusText(chosen, errorCode, buffer, bufferSize, call, written);
        if (!written && result > 0 && call.status.getCode() == 0) call.answerSize(result);
    });
}

int32 OrvelGetExtendedErrorInfo(char errorString[], uInt32 bufferSize) {
    bool written = false;
    return exportFrame(
        "OrvelGetExtendedErrorInfo", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramBuffer("errorString", errorString);
            capture.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString result;
            if (result.allocationFailed()) raiseCode(call.status, kErrorOutOfMemory);
            // The record belongs to the calling thread, so a failure on another thread is not
            // found here.
            tLastErrorRecord* record = existingLastErrorRecord();
            if (!record) {
                raise(call.status, nRaiseSite::kTlsNoLastError);
                return;
            }
            tCaseInsensitiveBasicString report;
            if (report.allocationFailed()) raiseCode(call.status, kErrorOutOfMemory);
            nVQERRRES100::tErrorReporter reporter("nVQCSTR100::tCEnglishStringPack");
            reporter.setDebugMode(false);
            // An empty task name is passed as NULL, so the reporter can tell that there is no task
            // to name.
            reporter.createErrorReport(record->status, record->taskName.empty() ? nullptr : record->taskName.c_str(),
                                       report);
            if (report.allocationFailed()) raiseCode(call.status, kErrorOutOfMemory);
            tCaseInsensitiveBasicString statusText;
            const wchar_t* text =
                nVQTASKSVC100::MAPIGetStatusString(record->status.getCode(), nVQTASKSVC100::kStatusStringDefault,
                                                   call.status);
            // Three outcomes: the framework's text, the explanation for an unknown code, or an
            // empty string when the recorded code is 0 and no text was found.
            if (text) {
                statusText = text;
            } else if (call.ok() && record->status.getCode() != 0) {
                cStringToWideString(kUnknownCodeTextNarrow, statusText, call.status);
            }
            // The result is the status text, a newline and the report. Without a status text the
            // newline is left out, so the report doesn't start with a blank line.
            result = statusText;
            if (!statusText.empty()) result.push_back(L'\n');
            result.append(report.c_str());
            // The assignment, the newline and the append are not tested one by one; this test
            // after them turns a failed allocation into a status.
            if (result.allocationFailed() || statusText.allocationFailed()) raiseCode(call.status, kErrorOutOfMemory);
            if (!call.ok()) return;
            bool sizeQuery = false;
            int32 size = copyToCallerBuffer(result, errorString, bufferSize, sizeQuery, call.status);
            written = !sizeQuery;
            if (sizeQuery) call.answerSize(size);
        },
        [&](tCapture& capture, tCall&) { capture.returnBuffer("errorString", errorString, bufferSize, written); });
}

int32 OrvelInternalGetLastErrorDescription(int32 kind, int32 language, char buffer[], uInt32 bufferSize) {
    return exportFrame(kNotCaptured, tFrameSite::none(), tNoParams(), [&](tCall& call) {
        tCaseInsensitiveBasicString json;
        nVQERRRES100::iStringResource* resource = createStringResource(kind, language, call.status);
        // A NULL resource with a failure already in status doesn't return here. It runs to the
        // end, where nothing is described or copied while the call is not ok and
        // deleteStringResource ignores NULL.
        if (!resource && call.ok()) {
            // Without a resource there is nothing to describe with and nothing to delete.
            raiseCode(call.status, kErrorOutOfMemory);
            return;
        }
        tLastErrorRecord* record = existingLastErrorRecord();
        if (!record) {
            raise(call.status, nRaiseSite::kTlsNoLastError);
        } else if (call.ok()) {
            nVQERRRES100::statusDescriptionToJson(record->status, resource, json);
            if (json.allocationFailed()) raiseCode(call.status, kErrorOutOfMemory);
        }
        bool sizeQuery = false;
        int32 size = 0;
        if (call.ok()) size = copyToCallerBuffer(json, buffer, bufferSize, sizeQuery, call.status);
        // The delete reports into a status that is then dropped, so a failed clean-up can't turn a
        // delivered description into an error.
        tStatus2 deleteStatus;
        deleteStringResource(resource, deleteStatus);
        // The size is answered last, after the resource has been deleted.
        if (sizeQuery && call.ok()) call.answerSize(size);
    });
}
}
