// The version functions; the numbers come from codegen/version.tsv.
#include "raiseSites.h"
#include "statusCodes.h"
#include "vqcbindversion.h"
#include "vqstatus.h"
#include "vqversion.h"

namespace nVQCBIND100 {
namespace {

const char kComponent[] = "vqcbindu";
const int32 kTraceCategory = 105;
const int32 kTraceType = 0;


void traceFailedCheck(int32 status, const tMKVersion& newest, const tMKVersion& oldest, const char* component) {
    char newestText[16], oldestText[16], compatibleText[16], currentText[16];
    newest.toString(newestText, sizeof newestText);
    oldest.toString(oldestText, sizeof oldestText);
    tMKVersion(VQ_OLDEST_COMPATIBLE_VERSION_PACKED).toString(compatibleText, sizeof compatibleText);
    tMKVersion(VQ_CURRENT_VERSION_PACKED).toString(currentText, sizeof currentText);

    const tRaiseSite& site = component ? nRaiseSite::kVersionNamedCaller : nRaiseSite::kVersionUnnamedCaller;
    if (!nVQSTATUS100::evalCheck("warning", kComponent, 0, site.line, site.file)) return;
    nVQSTATUS100::notificationAction("warning", kComponent, 0, site.line, site.file,
                                     "CHECK(palStatusIsNonfatal(status))");
    nVQSTATUS100::continuationAction("warning", kComponent, 0, site.line, site.file);
    nVQSTATUS100::tTrace& trace =
        nVQSTATUS100::tTrace::getInstance(nullptr)->putPrefix(kComponent, 0, site.line, site.file, kTraceCategory,
                                                              kTraceType);
    if (component) {
        trace.putf("version check failed with status = %d. Component '%s' desires the range %s - %s however the "
                   "installed range is %s - %s",
                   status, component, oldestText, newestText, compatibleText, currentText);
    } else {
        trace.putf("version check failed with status = %d. The calling component desires the range %s - %s however "
                   "the installed range is %s - %s",
                   status, oldestText, newestText, compatibleText, currentText);
    }
    trace.endl();
}

}  // namespace

tMKVersion getCurrentVersion(long&) { return tMKVersion(VQ_CURRENT_VERSION_PACKED); }

tMKVersion getOldestCompatibleVersion(long&) { return tMKVersion(VQ_OLDEST_COMPATIBLE_VERSION_PACKED); }

void compareVersion(const tMKVersion& newest, const tMKVersion& oldest, long& status, const char* component) {
    if (status < 0) return;
    int32 code = 0;
    if (newest < oldest) {
        code = kErrorInvertedRange;
    } else if (newest < tMKVersion(VQ_OLDEST_COMPATIBLE_VERSION_PACKED)) {
        code = kErrorRangeEndsTooEarly;
    } else if (oldest > tMKVersion(VQ_CURRENT_VERSION_PACKED)) {
        code = kErrorRangeStartsTooLate;
    }
    if (nVQSTATUS100::tStatus2::admits(static_cast<int32>(status), code)) status = code;
    if (status < 0) traceFailedCheck(static_cast<int32>(status), newest, oldest, component);
}

}  // namespace nVQCBIND100
