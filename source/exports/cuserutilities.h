// Error texts: the string packs the library picks and its null string resource.
#pragma once
#include "status.h"
#include "vqframe_errres.h"

namespace nVQCBIND100 {

// The class name of the string pack for an interface kind (0 graphical
// environment, 1 C, 2 managed) and a status-string language.
const char* getStringPackClassName(int32 kind, int32 language);

// A string pack, or the null string resource for language 0xFFFFFFFF; NULL
// (with a code in status) when it cannot be made. Delete with deleteStringResource.
nVQERRRES100::iStringResource* createStringResource(int32 kind, int32 language, tStatus2& status);
nVQERRRES100::iStringResource* newStringResourceInstance(const nVQOBJRT100::tClass* cls, int32& code);
void deleteStringResource(nVQERRRES100::iStringResource* resource, tStatus2& status);

}  // namespace nVQCBIND100
