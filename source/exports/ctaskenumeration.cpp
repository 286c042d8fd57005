// Walking a task's contents by a 1-based index: its channels, the channels it
// reads and the devices it uses, one name at a time through a caller buffer.
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_channels.h"
#include "vqframe_taskprops.h"

namespace nVQCBIND100 {
namespace {

// What one enumeration counts and names, and how it refuses an index.
struct tEnumeration {
    const char* functionName;
    const tRaiseSite* outOfRange;
    uInt32 countKey;  // 51 channels, 314 devices
    // Fills count (before the index check) and, called again with names, the names.
    void (*count)(tTask* task, uInt32& count, tStatus2& status);
    void (*names)(tTask* task, tWideStringVector& names, tStatus2& status);
};

void raiseIndex(const tEnumeration& e, uInt32 index, uInt32 count, tStatus2& status) {
    const tReportItem items[] = {uInt32ReportItem(kKeyIndexGiven, index), uInt32ReportItem(e.countKey, count)};
    raiseWithReportItems(status, *e.outOfRange, items, 2);
}

void listToVector(const tWideStringList& list, tWideStringVector& names, tStatus2& status) {
    for (size_t i = 0; i < list.size(); ++i) names.push_back(list[i]);
    if (names.allocationFailed() || list.allocationFailed()) raiseCode(status, kErrorOutOfMemory);
}

void taskChannelCount(tTask* task, uInt32& count, tStatus2& status) { nVQTASKSVC100::get2181(task, count, status); }
void taskChannelNames(tTask* task, tWideStringVector& names, tStatus2& status) {
    tWideStringList list;
    nVQTASKSVC100::get1273(task, list, status);
    listToVector(list, names, status);
}

void readChannelCount(tTask* task, uInt32& count, tStatus2& status) {
    if (!task->reader) {
        raise(status, nRaiseSite::kEnumerationReadChannelsNoReader);
        return;
    }
    for (uInt32 kind = 1; kind <= 4; ++kind)
        if (status.isNotFatal()) count += task->reader->getNumChans(kind, status);
}
void readChannelNames(tTask* task, tWideStringVector& names, tStatus2& status) {
    if (!task->reader) {
        raise(status, nRaiseSite::kEnumerationReadNamesNoReader);
        return;
    }
    task->reader->getChannelNames(0, names, status);
}

void taskDeviceNames(tTask* task, tWideStringVector& names, tStatus2& status) {
    tWideStringList list;
    nVQTASKSVC100::get230E(task, list, status);
    listToVector(list, names, status);
}

const tEnumeration kTaskChannels = {"OrvelGetNthTaskChannel", &nRaiseSite::kEnumerationTaskChannelIndex,
                                    kKeyChannelCount, taskChannelCount, taskChannelNames};
const tEnumeration kReadChannels = {"OrvelGetNthTaskReadChannel", &nRaiseSite::kEnumerationReadChannelIndex,
                                    kKeyChannelCount, readChannelCount, readChannelNames};
// The devices are counted by their list itself.
const tEnumeration kTaskDevices = {"OrvelGetNthTaskDevice", &nRaiseSite::kEnumerationDeviceIndex, kKeyDeviceCount,
                                   nullptr, taskDeviceNames};

// A signed buffer size below 0 is refused as too small, never taken as huge.
int32 copyName(const tCaseInsensitiveBasicString& name, char* buffer, int32 bufferSize, bool& sizeQuery,
               tStatus2& status) {
    if (bufferSize >= 0 || !buffer) return copyWideToCallerString(name, buffer, uInt32(bufferSize < 0 ? 0 : bufferSize),
                                                                  sizeQuery, status);
    bool measured = false;
    int32 needed = copyWideToCallerString(name, nullptr, 0, measured, status);
    const tReportItem items[] = {int32ReportItem(kKeyNeededSize, needed), int32ReportItem(kKeyGivenSize, bufferSize)};
    raiseWithReportItems(status, nRaiseSite::kCallerStringTooSmall, items, 2);
    return 0;
}

int32 nthName(const tEnumeration& e, TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize) {
    bool written = false;
    return exportFrame(
        e.functionName, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("index", index, kTapUInt32Arg);
            capture.paramBuffer("buffer", buffer);
            capture.paramScalar("bufferSize", bufferSize, kTapInt32Arg);
        },
        [&](tCall& call) {
            if (!call.ok()) return;
            tTask* task = call.task();
            tWideStringVector names;
            uInt32 count = 0;
            if (e.count) {
                e.count(task, count, call.status);
            } else {
                e.names(task, names, call.status);
                count = uInt32(names.size());
            }
            if (call.ok() && (index == 0 || index > count)) raiseIndex(e, index, count, call.status);
            if (!call.ok()) return;
            if (e.count) e.names(task, names, call.status);
            if (!call.ok()) return;
            // A list shorter than its count fails instead of being read past its end.
            if (index > names.size()) {
                raiseIndex(e, index, uInt32(names.size()), call.status);
                return;
            }
            bool sizeQuery = false;
            int32 size = copyName(names[index - 1], buffer, bufferSize, sizeQuery, call.status);
            written = !sizeQuery && call.ok();
            if (sizeQuery && call.ok()) call.answerSize(size);
        },
        [&](tCapture& capture, tCall&) { capture.returnBuffer("buffer", buffer, bufferSize, written); });
}

}  // namespace
}  // namespace nVQCBIND100

using namespace nVQCBIND100;

extern "C" {

int32 OrvelGetNthTaskChannel(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize) {
    return nthName(kTaskChannels, taskHandle, index, buffer, bufferSize);
}

int32 OrvelGetNthTaskReadChannel(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize) {
    return nthName(kReadChannels, taskHandle, index, buffer, bufferSize);
}

int32 OrvelGetNthTaskDevice(TaskHandle taskHandle, uInt32 index, char buffer[], int32 bufferSize) {
    return nthName(kTaskDevices, taskHandle, index, buffer, bufferSize);
}
}
