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
