// The timing and trigger configuration frame (ctiming.h): the absolute time
// of the generated configuration functions.
#include "ctiming.h"

#include <string.h>

namespace nVQCBIND100 {

static_assert(sizeof(OrvelAbsoluteTime) == sizeof(tMKTimeAbsolute), "an absolute time is 16 bytes");

tMKTimeAbsolute frameworkTime(const OrvelAbsoluteTime& timestamp) {
    tMKTimeAbsolute when;
    memcpy(&when, &timestamp, sizeof when);
    return when;
}

}  // namespace nVQCBIND100
