// The step every write runs before it hands samples to the writer
// (auto-start flag, writer, timeout) and the write timeout.
#pragma once
#include "status.h"
#include "vqframe_channels.h"

namespace nVQCBIND100 {

using nVQTASKSVC100::tTask;

// Stores autoStart (0 or 1) in the task's write auto-start attribute when it
// differs (through its committal strategy, restored when committing fails),
// requires the task's writer (-200092) and stores the timeout when it differs
// from the cached write timeout. Does nothing when the status holds an error.
void prepareWrite(tTask* task, uInt32 autoStart, float64 timeout, tStatus2& status);
// Stores timeout in the writer's timeout attribute (0x1461) when it differs
// from the cached write timeout, and caches it once stored.
void setWriteTimeout(float64 timeout, tTask* task, nVQTASKSVC100::iWriter* writer,
                     nVQTASKSVC100::tCachedWriteSettings& cached, tStatus2& status);

}  // namespace nVQCBIND100
