/*
 * Builds the descriptions that travel with a raised status: integers under a key, a property
 * identifier or a context text. The two integer helpers share one template and record failures in
 * the description's own status. The property and text functions collect failures in a local
 * temporary status; the first hands them to the caller, the second lets them go.
 */
#include "status.h"

using nVQOBJRT100::classCast;
using nVQSTATUS100::tIntrinsicTypeReportable;
using nVQSTATUS100::tStatus2Description;
using nVQSTATUS100::tWideString;

namespace nVQCBIND100 {

nVQGENSTAT_1_0::tGenericStatusDescription::~tGenericStatusDescription() { status_.clear(); }

namespace {

template <class T>
void addReportItemOf(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 key, T value) {
    tStatus2& own = description.getStatus();
    tIntrinsicTypeReportable<T> reportable(value, own);
    description.addReportItem(key, reportable, own);
}

bool hasUsageText(const nVQSTSDESC100::tUsageAndDataTypeVector& entries) {
    for (const nVQSTSDESC100::tUsageAndDataType& entry : entries)
        if (entry.usageType == 0 || entry.usageType == 1) return true;
    return false;
}

}  // namespace

void addLongReportItem(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 key, int32 value) {
    addReportItemOf<int32>(description, key, value);
}

void addULongReportItem(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 key, uInt32 value) {
    addReportItemOf<uInt32>(description, key, value);
}

void raiseWithPropertyId(uInt32 propertyId, int32 code, const char* component, const char* sourceFile, uInt32 line,
                         tStatus2& status) {
    if (status.isFatal()) return;
    tStatus2 temporary;
    tStatus2Description description(temporary);
    nVQSTATUS100::tPropertyIDReportable identifier(propertyId, temporary);
    description.addReportItem(kKeyPropertyID, identifier, temporary);
    if (temporary.isNotFatal()) {
        // The allocation is called directly because raise would name kComponentName whatever the
        // caller passed; here that name only replaces a null component.
        if (status.admits(code))
            status._allocateImplementationObject(code, component ? component : kComponentName, sourceFile, line,
                                                 &description);
    } else {
        status._assign(temporary);
    }
}

void raiseWithUsageText(nVQSTATUS100::iStatus2Description* description, const tWideString& text) {
    if (!description) return;
    tStatus2 temporary;
    // This is the nVQSTSDESC100 class, not the library's own class of the same name, which derives
    // from tStatus2Description. A description of neither class is left unchanged.
    if (nVQSTSDESC100::tGenericStatusDescription* generic =
            classCast<nVQSTSDESC100::tGenericStatusDescription>(description)) {
        nVQSTSDESC100::tUsageAndDataTypeVector entries;
        generic->getUsageAndDataTypeVector(entries, temporary);
        // If the entries could not be read, it is unknown whether a text is already there, so none
        // is set.
        if (temporary.isNotFatal() && !hasUsageText(entries)) generic->set(kKeyUsageText, text, temporary);
        return;
    }
    if (tStatus2Description* plain = classCast<tStatus2Description>(description)) {
        if (plain->findMatchingUsageType(1, temporary) || plain->findMatchingUsageType(0, temporary)) return;
        tIntrinsicTypeReportable<tWideString> reportable(text, temporary);
        plain->addReportItem(kKeyUsageText, reportable, temporary);
    }
}

}  // namespace nVQCBIND100
