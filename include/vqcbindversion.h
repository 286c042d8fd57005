// Version functions of vqcbindu.dll, exported by their C++ names. A component
// that loads the library checks with compareVersion that the installed
// version lies in the range it can work with.
#pragma once
#include "vqmkversion.h"

#if defined(VQCBIND_BUILD)
#define VQCBIND_CPP_API __declspec(dllexport)
#else
#define VQCBIND_CPP_API __declspec(dllimport)
#endif

namespace nVQCBIND100 {

// The installed version; status is neither read nor written.
VQCBIND_CPP_API tMKVersion getCurrentVersion(long& status);
// The oldest version the installed one is compatible with; status is neither read nor written.
VQCBIND_CPP_API tMKVersion getOldestCompatibleVersion(long& status);
// Checks that the caller's range oldest..newest overlaps the installed range.
// A failure (-50000 inverted range, -50253 range ends too early, -50252 range
// starts too late) is merged into status and traced. component may be NULL.
VQCBIND_CPP_API void compareVersion(const tMKVersion& newest, const tMKVersion& oldest, long& status,
                                    const char* component);

}  // namespace nVQCBIND100
