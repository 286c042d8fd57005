// Task-level properties the library reads by their per-property functions:
// the channel names (0x1273) and the devices (0x230E) as lists; the channel
// count (0x2181) is the generated per-property function (tasks.cpp answers it).
#include "task_internal.h"
#include "vqframe_taskprops.h"

namespace nVQTASKSVC100 {

void get1273(tTask* task, nVQSTRING100::tWideStringList& names, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("get1273", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (r && !taskChannelNames(*r, names)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

void get230E(tTask* task, nVQSTRING100::tWideStringList& names, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("get230E", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (r && !taskDeviceNames(*r, names)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

}  // namespace nVQTASKSVC100
