// Raising status codes from the library. Every raise names the component
// "vqcbindu" and follows the merge rule.
#pragma once
#include "raiseSites.h"
#include "statusCodes.h"
#include "vqstatus.h"
#include "vqstring.h"

namespace nVQCBIND100 {

using nVQSTATUS100::tStatus2;

constexpr const char* kComponentName = "vqcbindu";

// Raise with source information (and an optional description), by the merge rule.
inline void raise(tStatus2& status, int32 code, const char* sourceFile, uInt32 line,
                  const nVQSTATUS100::iStatus2Description* description = nullptr) {
    if (status.admits(code)) status._allocateImplementationObject(code, kComponentName, sourceFile, line, description);
}

// Raise at a site whose file, line and code the system fixes (raiseSites.h).
inline void raise(tStatus2& status, const tRaiseSite& site,
                  const nVQSTATUS100::iStatus2Description* description = nullptr) {
    raise(status, site.code, site.file, site.line, description);
}

// Raise by a rule of such sites, at the line its row (of another table) gives.
inline void raiseByRule(tStatus2& status, const tRaiseRule& rule, uInt32 line,
                  const nVQSTATUS100::iStatus2Description* description = nullptr) {
    raise(status, rule.code, rule.file, line, description);
}

// Raise without source information (-50352 after a failed allocation, -50175, -89000).
inline void raiseCode(tStatus2& status, int32 code) { status.setCode(code); }

// Report item keys; the framework's error reporter turns them into text.
enum tReportItemKey : uInt32 {
    kKeyUsageText = 0,         // wide string: context text of a failed attribute set
    kKeyGivenSize = 12,        // uInt32: the size the caller gave
    kKeyValidValues = 19,      // int32 list: the valid values
    kKeyInvalidValue = 24,     // int32: the value given that is not valid
    kKeyPropertyID = 43,       // property identifier: the attribute concerned
    kKeyEntriesFound = 45,     // uInt32
    kKeySamplesRequested = 48, // int64
    kKeyEntriesGiven = 49,     // uInt32
    kKeyChannelCount = 51,     // uInt32
    kKeyNeededSize = 99,       // int32 or uInt32: characters plus the terminating NUL
    kKeyNeededElements = 100,  // uInt32
    kKeyArgumentPosition = 101,// int32, uInt32 or uInt64, counted from 1
    kKeyFunctionName = 130,    // wide string: qualified name of a superseded function
    kKeySamplesPerChannel = 210,
    kKeyIndexGiven = 212,
    kKeyCountGiven = 271,
    kKeyDeviceCount = 314,
    kKeyPowerUpEntriesFound = 414,
    kKeyPowerUpArraySize = 415,
};

namespace nVQGENSTAT_1_0 {

// The library's status description: built on the stack at a raise site,
// filled, handed to the raise and destroyed. Failures while items are added
// collect in its own status and do not stop the raise.
class tGenericStatusDescription : public nVQSTATUS100::tStatus2Description {
public:
    tGenericStatusDescription() {}
    ~tGenericStatusDescription() override;
    tStatus2& getStatus() { return status_; }
    const tStatus2& getStatus() const { return status_; }

private:
    tStatus2 status_;
};

}  // namespace nVQGENSTAT_1_0

// Add one int32 / uInt32 value under key, with the description's own status.
void addLongReportItem(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 key, int32 value);
void addULongReportItem(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 key, uInt32 value);

// Raises code with a description holding the property identifier as item 43.
// A failure to build the description is raised instead of code.
void raiseWithPropertyId(uInt32 propertyId, int32 code, const char* component, const char* sourceFile, uInt32 line,
                         tStatus2& status);
inline void raiseWithPropertyId(uInt32 propertyId, const tRaiseSite& site, tStatus2& status) {
    raiseWithPropertyId(propertyId, site.code, kComponentName, site.file, site.line, status);
}

// Attaches text as the usage-type-0 text of description unless it already has
// a usage-type-0 or usage-type-1 text. Failures are dropped.
void raiseWithUsageText(nVQSTATUS100::iStatus2Description* description,
                        const nVQSTRING100::tCaseInsensitiveBasicString& text);

// A new, empty reportable made through the object runtime by its class, or
// NULL with an error in status.
template <class T>
nVQSTATUS100::tIntrinsicTypeReportable<T>* newReportableByClass(tStatus2& status) {
    return nVQSTATUS100::tIntrinsicTypeReportable<T>::newInstanceByClass(status);
}

}  // namespace nVQCBIND100
