// The property accessor frame: every generated property accessor
// (build/generated/library/propertyAccessors_<table>.cpp) is one call of a
// shape, with its export name, attribute identifier and raise line as
// immediates:
//
//     int32 OrvelGetAIMax(TaskHandle taskHandle, const char channel[], float64* data) {
//         static constexpr tSite kSite{"OrvelGetAIMax", 0x17DD, 41};
//         return scalarGet<tF64, tChanF64, tChannelAddress>(taskHandle, channel, data, &kSite);
//     }
//
// An accessor is three independent choices, each in a header of its own:
//   the value kind (accessorValueKinds.h: tF64, tI32, tB32, tU32, tU64 and the
//     array element kinds): C type, preset, capture codes;
//   the address (accessorAddresses.h: channel, task, devices, lines, name,
//     system): frame site, leading capture records, and the target handed to
//     the lookup;
//   the family: how the value is got, set or reset on that target
//     (accessorListFamilies.h over a name list, accessorTaskFamilies.h on a
//     task, accessorFrameworkFamilies.h through the framework's own functions).
// The frame steps themselves (capture, lock, NULL check and preset, names,
// call, returns, unlock, last error) are exportFrame's and the shapes'
// (accessorShapes.h).
#pragma once
#include "accessorAddresses.h"
#include "accessorFrameworkFamilies.h"
#include "accessorListFamilies.h"
#include "accessorShapes.h"
#include "accessorTaskFamilies.h"
#include "accessorValueKinds.h"
