// The analog power-up output types: the public channel-type constants
// (Orvel_Val_ChannelVoltage, ...) and the framework's output types.
#pragma once
#include "status.h"

namespace nVQCBIND100 {

// The framework's output type of a public constant; -1 and -201054 (item 24
// the constant, item 19 the accepted names) for a constant without a row.
int32 mapPowerUpOutputType(int32 channelType, tStatus2& status);
// The public constant of a framework output type; -1 and -50150 for a value
// without a row.
int32 unmapPowerUpOutputType(int32 outputType, tStatus2& status);

}  // namespace nVQCBIND100
