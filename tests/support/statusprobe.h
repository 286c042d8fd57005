// Small helpers of the unit tests: what a status holds, a preset code, and
// injected allocation failures that end with the test.
#pragma once
#include "status.h"
#include "vqsim.h"

#include <string>

namespace nVQTEST {

inline std::string sourceOf(const nVQSTATUS100::tStatus2& status) {
    return status.impl ? status.impl->getSourceFile() : "";
}
inline uInt32 lineOf(const nVQSTATUS100::tStatus2& status) { return status.impl ? status.impl->getLine() : 0; }

// Puts a code with source information into the status (a warning or an error).
inline void preset(nVQSTATUS100::tStatus2& status, int32 code) {
    if (code) nVQCBIND100::raise(status, code, "preset", 1);
}

// Stops injected allocation failures at the end of a test, also when it fails.
struct tAllocationFailureGuard {
    ~tAllocationFailureGuard() { vqsimFailAllocation(0); }
};

}  // namespace nVQTEST

namespace nVQTEST {

// The one value of report item key in the status's description, as T; false
// when the status has no description, no such item, or one of another type.
template <class T>
bool reportItem(const nVQSTATUS100::tStatus2& status, uInt32 key, T& value) {
    if (!status.impl) return false;
    const nVQSTATUS100::tStatus2Description* description =
        dynamic_cast<const nVQSTATUS100::tStatus2Description*>(status.impl->getDescription());
    if (!description) return false;
    const nVQSTATUS100::iVariantReportable* item = description->findReportItem(key);
    const nVQSTATUS100::tIntrinsicTypeReportable<T>* typed =
        item ? nVQOBJRT100::classCast<nVQSTATUS100::tIntrinsicTypeReportable<T>>(item) : nullptr;
    if (!typed || typed->getValues().size() != 1) return false;
    value = typed->getValues()[0];
    return true;
}

// The property identifier (report item 43) of a status, or 0.
inline uInt32 propertyOf(const nVQSTATUS100::tStatus2& status) {
    nVQSTATUS100::tPropertyID id;
    return reportItem(status, 43, id) ? id.value : 0;
}

}  // namespace nVQTEST
