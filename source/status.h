// Raising status codes from the library. Every raise names the component
// "vqcbindu" and follows the merge rule.
#pragma once
#include "vqstatus.h"

namespace nVQCBIND100 {

using nVQSTATUS100::tStatus2;

constexpr const char* kComponentName = "vqcbindu";

// Raise with source information (and an optional description), by the merge rule.
inline void raise(tStatus2& status, int32 code, const char* sourceFile, uInt32 line,
                  const nVQSTATUS100::iStatus2Description* description = nullptr) {
    if (status.admits(code)) status._allocateImplementationObject(code, kComponentName, sourceFile, line, description);
}

// Raise without source information (-50352 after a failed allocation, -50175, -89000).
inline void raiseCode(tStatus2& status, int32 code) { status.setCode(code); }

constexpr int32 kErrorOutOfMemory = -50352;

}  // namespace nVQCBIND100
