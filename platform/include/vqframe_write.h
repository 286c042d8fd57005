// Framework (vqframeu.dll): what writing needs besides the writer itself (see
// iWriter in vqframe_channels.h): the identifier of the writer's timeout
// attribute. The task's write auto-start flag is a uInt32 attribute of the
// task (tTask::writeAutoStart).
#pragma once
#include "vqframe.h"
#include "vqframe_read.h"
#include "vqobjrt.h"

namespace nVQTASKSVC100 {

// The writer's write timeout in seconds (-1: wait without limit): a float64
// attribute of the writer's attributes (vqframe_attr.h), checked as the read
// timeout is.
constexpr uInt32 kAttributeWriteTimeout = 0x1461;

}  // namespace nVQTASKSVC100
