// The report operations of the superseded functions, which the power-up
// state functions share: a function name or an argument position added to a
// status description.
#pragma once
#include "status.h"

namespace nVQCBIND100 {

// Report item 130: the qualified name, each narrow character one wide character.
void reportObsoleteFunction(nVQGENSTAT_1_0::tGenericStatusDescription& description, const char* qualifiedName);
// Report item 101: the argument position (counted from 1).
void addArgumentPositionReportItem(nVQGENSTAT_1_0::tGenericStatusDescription& description, uInt32 position);

}  // namespace nVQCBIND100
