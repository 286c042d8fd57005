// Task-level properties the library reads by their per-property functions:
// the channel names (0x1273) and the devices (0x230E) as lists; the channel
// count (0x2181) is the generated per-property function (tasks.cpp answers it).
#include "task_internal.h"
#include "vqframe_saved_internal.h"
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

// A channel is global when its name is that of a saved global channel; the
// listed channels (every channel of the task for an empty list) must agree.
void get2304(tTask* task, const nVQSTRING100::tWideStringList& channels, uInt32& value,
             nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("get2304", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    const nVQSTRING100::tWideStringList& names =
        channels.empty() ? r->task.channelListCache.getChannelListForInitialization() : channels;
    uInt32 found = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        tSavedChannel saved;
        const uInt32 global = findSavedGlobalChannel(names[i], saved, status) ? 1 : 0;
        if (status.isFatal()) return;
        if (i > 0 && global != found) return VQFRAME_RAISE(status, kVQFrameErrorChannelValuesDiffer);
        found = global;
    }
    value = found;
}

}  // namespace nVQTASKSVC100
