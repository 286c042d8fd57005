// Task-level properties the library reads by their per-property functions:
// the channel count (0x2181), the channel names (0x1273) and the devices
// (0x230E).
#include "task_internal.h"
#include "vqframe_taskprops.h"

namespace nVQTASKSVC100 {

void get2181(tTask* task, uInt32& count, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("get2181", status)) return;
    tStateLock lock;
    if (tTaskRecord* r = requireLiveTask(task, status)) count = taskChannelCount(*r);
}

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
