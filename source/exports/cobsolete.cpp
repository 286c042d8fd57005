// The superseded functions: exported so that programs linked against them
// still load, each failing with -209823 and naming itself (report item 130),
// whatever its arguments, which are never read; and OrvelIsReadOrWriteLate,
// which always answers 0. The superseded functions are the rows of
// codegen/handwritten/exports.tsv.
#include "cobsolete.h"

#include "cutility.h"
#include "frame.h"
#include "statusCodes.h"

using namespace nVQCBIND100;

namespace nVQCBIND100 {

void reportObsoleteFunction(nVQGENSTAT_1_0::tGenericStatusDescription& description, const char* qualifiedName) {
    tStatus2& own = description.getStatus();
    tCaseInsensitiveBasicString name;
    for (const char* p = qualifiedName; *p; ++p) name.push_back(wchar_t(static_cast<unsigned char>(*p)));
    if (name.allocationFailed()) {
        raiseCode(own, kErrorOutOfMemory);
        return;
    }
    nVQSTATUS100::tIntrinsicTypeReportable<tCaseInsensitiveBasicString> reportable(name, own);
    description.addReportItem(kKeyFunctionName, reportable, own);
}

void addArgumentPositionReportItem(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 position) {
    addULongReportItem(description, kKeyArgumentPosition, position);
}

}  // namespace nVQCBIND100

namespace {

// The call is captured under the qualified name with no parameters; the
// failure is recorded without a task name, at the function's line of its row.
int32 superseded(const char* qualifiedName, uInt32 line) {
    return exportFrame(qualifiedName, tFrameSite::none(), tNoParams(), [&](tCall& call) {
        nVQGENSTAT_1_0::tGenericStatusDescription description;
        reportObsoleteFunction(description, qualifiedName);
        if (call.ok()) raiseByRule(call.status, nRaiseSite::kSuperseded, line, &description);
    });
}

}  // namespace

extern "C" {

#define VQ_SUPERSEDED(name, params, line) \
    int32 name params { return superseded("nVQCBIND100::" #name, line); }
#include "cobsolete_rows.h"
#undef VQ_SUPERSEDED

int32 OrvelIsReadOrWriteLate(int32 errorCode) {
    return forwardingFrame(
        "OrvelIsReadOrWriteLate", [&](tCapture& c) { c.paramScalar("errorCode", errorCode, kTapInt32Arg); },
        [] { return 0; });
}

}  // extern "C"
