// What a task reserves on its devices to run: its physical channels, and for
// a task with a sample clock one sample timing engine of its channels' kind
// on each of its devices. A task holds them while it is reserved, committed
// or running; a stop gives back what the start took (the task goes back to
// the state before it), an unreserve, an abort or a clear gives back all.
// Reserving is checked at a reserve, a commit and a start, under the state
// lock, against every other live task; what holds them is the tasks' states
// alone, so nothing is kept that a release could forget.
#include "device_facts.h"
#include "vqframe_channels_internal.h"

#include <wchar.h>

namespace nVQTASKSVC100 {
namespace {

bool holdsResources(const tTaskRecord& r) { return r.state >= kTaskReserved; }
bool timed(const tTaskRecord& r) { return r.timing.mode != kTimingOnDemand; }

tRefusal reserved(const wchar_t* device, size_t deviceLength, const wchar_t* resource, size_t resourceLength,
                  const tTaskRecord& holder) {
    const nVQSTRING100::tCaseInsensitiveBasicString& name = holder.task.getName();
    return tRefusal(kVQFrameErrorResourceReserved)
        .text(kReportDevice, device, deviceLength)
        .text(kReportResource, resource, resourceLength)
        .text(kReportHoldingTask, name.c_str(), name.size());
}

}  // namespace

tRefusal reservationRefusal(const tTaskRecord& record) {
    // The physical channels first: another task that holds one of them.
    for (const tTaskRecord* other = firstLiveTask(); other; other = other->next) {
        if (other == &record || !holdsResources(*other)) continue;
        if (const std::wstring* shared = sharedPhysicalChannel(record, *other))
            return reserved(shared->c_str(), shared->find(L'/'), shared->c_str(), shared->size(), *other);
    }
    if (!timed(record)) return tRefusal();
    // Then the timing engines of the kind on each device of the task.
    std::vector<tTaskDeviceUse> uses;
    taskDeviceUses(record, uses);
    for (const tTaskDeviceUse& use : uses) {
        const uInt32 engines = deviceTimingEngines(*use.device, use.rateKind);
        if (!engines) continue;
        uInt32 busy = 0;
        const tTaskRecord* firstHolder = nullptr;
        for (const tTaskRecord* other = firstLiveTask(); other; other = other->next) {
            if (other == &record || !holdsResources(*other) || !timed(*other)) continue;
            std::vector<tTaskDeviceUse> theirs;
            taskDeviceUses(*other, theirs);
            for (const tTaskDeviceUse& u : theirs)
                if (u.device == use.device && u.rateKind == use.rateKind) {
                    ++busy;
                    firstHolder = other;
                }
        }
        if (busy >= engines) {
            const wchar_t* engine = timingEngineName(use.rateKind);
            return reserved(use.device->name, wcslen(use.device->name), engine, wcslen(engine), *firstHolder);
        }
    }
    return tRefusal();
}

}  // namespace nVQTASKSVC100
