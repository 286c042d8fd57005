// Task and device operations: signal export, software triggers, device reset
// and self-test, the waits for the next sample clock and for valid
// timestamps on the task's clock, logging settings, switch scan list tasks,
// and their test control.
//
// The waits let the state lock go while they sleep on the task's condition
// variable, which every clock step, state change, abort and clear wakes.
#include "device_facts.h"
#include "devops_internal.h"
#include "services_internal.h"
#include "simulation_reset.h"
#include "switch_model.h"
#include "vqsim.h"

#include <math.h>

#include <map>
#include <new>

namespace nVQTASKSVC100 {
namespace {

// Clock reading 0 as an absolute time: 2020-01-01 00:00:00 UTC, in seconds since 1904.
const int64 kClockEpochSeconds = 3660681600LL;



// Device resets and self-tests since the process started, by canonical name.
std::map<std::wstring, int32>* gDeviceOperations[2] = {nullptr, nullptr};

bool findAnyDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    if (findDevice(name, canonical)) return true;
    const tDeviceFacts* device = findDeviceFacts(name.c_str(), name.size());
    if (!device) return false;
    canonical = device->name;
    return true;
}

// Runs body on the live task's record and its operation state under the state lock.
template <class Body>
void withOperations(const char* operation, tTask* task, nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    tTaskOperations* ops = operationsOf(*r);
    if (!ops) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    body(*r, *ops);
}

bool refuseWhileRunning(const tTaskRecord& r, nVQSTATUS100::tStatus2& status) {
    if (r.state != kTaskRunning) return false;
    VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
    return true;
}

// Refuses a value that is no member of the enumeration, with the position of
// the export's argument that gave it.
bool refuseNonMember(const tEnumeration& e, int64 value, uInt32 position, nVQSTATUS100::tStatus2& status) {
    if (validEnum(e, value)) return false;
    VQFRAME_REFUSE(status, invalidEnumValue(e, value, position));
    return true;
}

bool assignWide(std::wstring& to, const nVQSTRING100::tCaseInsensitiveBasicString& from,
                nVQSTATUS100::tStatus2& status) {
    int32 code = codeOf([&] {
        to.assign(from.c_str(), from.size());
        return int32(0);
    });
    if (code) VQFRAME_RAISE(status, code);
    return code == 0;
}

// The number of sample clock ticks (start + k / rate, k >= 1) up to a clock reading.
uInt64 ticksAt(const tTaskRecord& r, float64 now) {
    float64 k = clockedTime(r, now) * r.timing.rate;
    return k <= 0.0 ? 0 : uInt64(floor(k + 1e-9));
}

class tSampleClockWait : public iWaitForNextSampleClockExpert {
public:
    explicit tSampleClockWait(tTaskRecord& record) : record_(record) {}
    ~tSampleClockWait() override = default;

    void wait(float64 timeout, uInt32& late, nVQSTATUS100::tStatus2& status) override {
        if (!frameEnter("iWaitForNextSampleClockExpert::wait", status)) return;
        tStateLock lock;
        tTaskRecord* r = requireLiveTask(&record_.task, status);
        if (!r) return;
        if (r->timing.mode == kTimingOnDemand || !(r->timing.rate > 0.0)) {
            VQFRAME_RAISE(status, kVQFrameErrorNoSampleClock);
            return;
        }
        if (r->state != kTaskRunning) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        const float64 now = taskClockNow(*r);
        if (run_ != r->startTime) {  // the first wait of this run
            run_ = r->startTime;
            lastTick_ = ticksAt(*r, now);
        }
        if (ticksAt(*r, now) > lastTick_) {  // a tick passed unseen: the caller is late
            late = 1;
            lastTick_ = ticksAt(*r, now);
            return;
        }
        const uInt64 target = lastTick_ + 1;
        waitOnTaskClock(r, timeout, status, [&](float64 at, float64, float64& when) -> int32 {
            if (r->state != kTaskRunning || run_ != r->startTime) return kVQFrameErrorIllegalStateChange;
            when = r->startTime + float64(target) / r->timing.rate;
            return ticksAt(*r, at) >= target ? 1 : 0;
        });
        if (status.isNotFatal()) lastTick_ = target;
    }

private:
    tTaskRecord& record_;
    float64 run_ = __builtin_nan("");
    uInt64 lastTick_ = 0;
};

tMKTimeAbsolute absoluteTimeOf(float64 reading) {
    float64 whole = floor(reading);
    float64 fraction = ldexp(reading - whole, 64);
    tMKTimeAbsolute time;
    time.seconds = kClockEpochSeconds + int64(whole);
    time.fraction = fraction >= ldexp(1.0, 64) ? ~uInt64(0) : uInt64(fraction);
    return time;
}

// The connections of a scan list, as the switch model parses them
// (switch_model.h); no refusal, or the refusal.
tRefusal countScanListConnections(const nVQSTRING100::tCaseInsensitiveBasicString& list, int32& connections) {
    std::vector<tSwitchConnection> parsed;
    tRefusal refused = parseSwitchConnections(list, parsed);
    connections = refused ? 0 : int32(parsed.size());
    return refused;
}

void countDeviceOperation(const char* operation, int which, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                          nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return;
    std::wstring known;
    if (!findAnyDevice(name, known)) {
        tRefusal refusal(kVQFrameErrorUnknownDevice);
        refusal.text(kReportDevice, name.c_str(), name.size());
        VQFRAME_REFUSE(status, withDeviceNames(refusal, kAnyDevices));
        return;
    }
    if (int32 code = codeOf([&] {
            std::wstring canonical;
            if (!findAnyDevice(name, canonical)) return int32(kVQFrameErrorUnknownDevice);
            tStateLock lock;
            if (!gDeviceOperations[which]) gDeviceOperations[which] = new std::map<std::wstring, int32>();
            ++(*gDeviceOperations[which])[canonical];
            if (which == 0) applyPowerUpStates(canonical);  // a reset drives the outputs to their power-up states
            return int32(0);
        }))
        VQFRAME_RAISE(status, code);
}

}  // namespace

// ---- Shared with the framework's other sources ----
tTaskOperations::tTaskOperations()
    : loggingMode(nVQATTRDEF100::tLoggingMode(10231)), loggingOperation(nVQATTRDEF100::tLoggingOperation(10437)) {}
tTaskOperations::~tTaskOperations() { delete watchdog; }

tTaskOperations* operationsOf(tTaskRecord& record) {
    if (!record.operations) record.operations = new (std::nothrow) tTaskOperations();
    return record.operations;
}

int32 scanEnterRun(tTaskRecord& record) {
    tTaskOperations* ops = record.operations;
    if (!ops || ops->scanList.empty()) return 0;
    return connectScanStep(ops->scanList, ops->scanConnected);
}

bool scanListDevices(const tTaskRecord& record, std::vector<std::wstring>& out) {
    const tTaskOperations* ops = record.operations;
    if (!ops || ops->scanList.empty()) return true;
    return codeOf([&] {
               std::vector<tSwitchConnection> connections;
               const nVQSTRING100::tCaseInsensitiveBasicString list(ops->scanList.c_str(), ops->scanList.size());
               if (list.allocationFailed()) return int32(kVQFrameErrorOutOfMemory);
               // The list was checked when the task was made; a topology changed since names the same switches.
               parseSwitchConnections(list, connections);
               for (const tSwitchConnection& c : connections) {
                   bool known = false;
                   for (const std::wstring& name : out) known = known || name == c.device->name;
                   if (!known) out.push_back(c.device->name);
               }
               return int32(0);
           }) == 0;
}

void scanLeaveRun(tTaskRecord& record) {
    if (!record.operations) return;
    disconnectSwitchConnections(record.operations->scanConnected);
    record.operations->scanConnected.clear();
}

void destroyTaskOperations(tTaskRecord& record) {
    scanLeaveRun(record);
    delete record.operations;
    record.operations = nullptr;
    delete static_cast<tSampleClockWait*>(record.task.waitForNextSampleClockInterface);
    record.task.waitForNextSampleClockInterface = nullptr;
}

bool startsWithoutChannels(const tTaskRecord& record) {
    return record.operations && (record.operations->watchdog || record.operations->scanListConnections >= 0);
}

const std::wstring* watchdogDevice(const tTaskRecord& record) {
    return record.operations && record.operations->watchdog ? &record.operations->watchdog->device : nullptr;
}

bool createSpecialTask(tTask** taskHandle, const nVQSTRING100::tCaseInsensitiveBasicString& name, int32 checkCode,
                       bool (*attach)(tTaskRecord& record, void* context), void* context,
                       nVQSTATUS100::tStatus2& status) {
    if (checkCode) {
        VQFRAME_RAISE(status, checkCode);
        return false;
    }
    nVQSTRING100::tCaseInsensitiveBasicString none;
    MAPICreateTask(taskHandle, name, none, none, nullptr, status);
    if (status.isFatal()) return false;
    {
        tStateLock lock;
        tTaskRecord* r = findLiveTask(*taskHandle);
        tTaskOperations* ops = r ? operationsOf(*r) : nullptr;
        if (ops && attach(*r, context)) return true;
    }
    nVQSTATUS100::tStatus2 local;
    MAPIDestroyTask(*taskHandle, nullptr, local);
    *taskHandle = nullptr;
    VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    return false;
}

tRefusal resolveChannelsOf(const std::wstring& device, const nVQSTRING100::tCaseInsensitiveBasicString& list,
                           int32 kind, std::vector<std::wstring>& out) {
    nVQSTRING100::tWideStringVector names;
    if (int32 code = list.allocationFailed() ? int32(kVQFrameErrorOutOfMemory) : expandListW(list.c_str(), list.size(), names))
        return tRefusal(code);
    // A name that is no channel of the device: the device's channels of the kind (ports give their lines).
    const uInt32 kinds = (1u << kind) | (kind == kPhysLine ? uInt32(kNamesPorts) : 0u);
    const tDeviceFacts* facts = findDeviceFacts(device);
    for (const auto& name : names) {
        std::vector<tPhysicalChannel> found;
        if (!resolvePhysicalChannel(name, true, found) || found.empty())
            return unknownName(kVQFrameErrorUnknownPhysicalChannel, name, kinds, facts);
        for (const tPhysicalChannel& c : found) {
            const bool onDevice = c.name.size() > device.size() && c.name[device.size()] == L'/' &&
                                  sameNameW(c.name.c_str(), device.size(), device.c_str(), device.size());
            if (!onDevice) return unknownName(kVQFrameErrorUnknownPhysicalChannel, name, kinds, facts);
            if (c.kind != kind) return tRefusal(kVQFrameErrorPhysicalChannelWrongKind);
            out.push_back(c.name);
        }
    }
    return tRefusal();
}

// ---- The framework's task ----
void tTask::initializeWaitForNextSampleClockExperttInterface(nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("tTask::initializeWaitForNextSampleClockExperttInterface", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(this, status);
    if (!r || waitForNextSampleClockInterface) return;
    waitForNextSampleClockInterface = new (std::nothrow) tSampleClockWait(*r);
    if (!waitForNextSampleClockInterface) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

// ---- Operations ----
void MAPIExportHWSignalMostSignals(tTask* task, int32 signalID,
                                   const nVQSTRING100::tCaseInsensitiveBasicString& outputTerminal,
                                   nVQSTATUS100::tStatus2& status) {
    withOperations("MAPIExportHWSignalMostSignals", task, status, [&](tTaskRecord& r, tTaskOperations& ops) {
        if (refuseNonMember(kEnum_tSignal, signalID, 2, status) || refuseWhileRunning(r, status)) return;
        if (!outputTerminal.empty() && !terminalExists(outputTerminal)) {
            VQFRAME_REFUSE(status, unknownTerminal(outputTerminal).position(3));
            return;
        }
        if (!outputTerminal.empty() && routeDrives(outputTerminal)) {
            VQFRAME_RAISE(status, kVQFrameErrorRouteDestinationDriven);
            return;
        }
        // The signal's output-terminal list becomes the terminal (none: nothing exported).
        if (const tExportedSignalRoute* route = exportedSignalRoute(signalID)) {
            static const tArgument kTerminals = {"outputTerminal", kArgStringVector, 0, nullptr};
            nVQSTRING100::tWideStringVector terminals;
            tAttributeChanges changes;
            int32 code = !outputTerminal.empty() && !terminals.push_back(outputTerminal)
                             ? int32(kVQFrameErrorOutOfMemory)
                             : configureTimingAttribute(r, route->outputTerm, kTerminals, argTexts(terminals), changes);
            if (!code) changes.commit();
            if (code) {
                VQFRAME_RAISE(status, code);
                return;
            }
            r.attributesVerified = false;
        }
        if (!assignWide(ops.exportedTerminal, outputTerminal, status)) return;
        ops.exportedSignal = signalID;
        ++ops.exportCount;
    });
}

void MAPISendSoftwareTrigger(tTask* task, int32 triggerID, nVQSTATUS100::tStatus2& status) {
    withOperations("MAPISendSoftwareTrigger", task, status, [&](tTaskRecord& r, tTaskOperations& ops) {
        static const int32 kTriggers[] = {12491, 12488};  // the start and reference triggers
        if (triggerID != kTriggers[0] && triggerID != kTriggers[1]) {
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidEnumValue)
                                       .position(2)
                                       .integer(kReportValueGiven, triggerID)
                                       .members(kTriggers, 2));
            return;
        }
        if (r.state != kTaskRunning) {
            VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
            return;
        }
        ops.lastSoftwareTrigger = triggerID;
        ++ops.softwareTriggerCount;
    });
}

void MAPIDeviceReset(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName, nVQSTATUS100::tStatus2& status) {
    countDeviceOperation("MAPIDeviceReset", 0, deviceName, status);
}

void MAPIDeviceSelfTest(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName, nVQSTATUS100::tStatus2& status) {
    countDeviceOperation("MAPIDeviceSelfTest", 1, deviceName, status);
}

void MAPIWaitForValidTimestamp(tTask* task, nVQATTRDEF100::tTimestampEvent timestampEvent, float64 timeout,
                               tMKTimeAbsolute& timestamp, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIWaitForValidTimestamp", status)) return;
    if (refuseNonMember(kEnum_tTimestampEvent, timestampEvent, 2, status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    // No reference trigger is simulated: its timestamp never becomes valid.
    const bool simulated = int32(timestampEvent) != 12490;
    const bool firstSample = int32(timestampEvent) == 16130;
    // The timestamps come from the start: on a task that is not running, or
    // for an event that never happens, none can come, so the wait ends at
    // once as if it timed out, whatever its timeout (an infinite one too).
    if (!simulated || r->state != kTaskRunning) {
        VQFRAME_RAISE(status, kVQFrameErrorTimeout);
        return;
    }
    float64 at = 0.0;
    waitOnTaskClock(r, timeout, status, [&](float64, float64, float64&) -> int32 {
        if (!simulated || r->state != kTaskRunning) return 0;
        at = r->startTime + (firstSample && r->timing.rate > 0.0 ? 1.0 / r->timing.rate : 0.0);
        return 1;
    });
    if (status.isNotFatal()) timestamp = absoluteTimeOf(at);
}

void MAPIConfigureLogging(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& filePath,
                          nVQATTRDEF100::tLoggingMode loggingMode,
                          const nVQSTRING100::tCaseInsensitiveBasicString& groupName,
                          nVQATTRDEF100::tLoggingOperation operation, nVQSTATUS100::tStatus2& status) {
    withOperations("MAPIConfigureLogging", task, status, [&](tTaskRecord& r, tTaskOperations& ops) {
        if (refuseNonMember(kEnum_tLoggingMode, loggingMode, 3, status) ||
            refuseNonMember(kEnum_tLoggingOperation, operation, 5, status) || refuseWhileRunning(r, status))
            return;
        if (int32(loggingMode) != 10231 && filePath.empty()) {
            VQFRAME_RAISE(status, kVQFrameErrorLoggingFileRequired);
            return;
        }
        std::wstring path, group;
        if (!assignWide(path, filePath, status) || !assignWide(group, groupName, status)) return;
        ops.loggingFilePath.swap(path);
        ops.loggingGroupName.swap(group);
        ops.loggingMode = loggingMode;
        ops.loggingOperation = operation;
    });
}

void MAPIStartNewFile(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& filePath,
                      nVQSTATUS100::tStatus2& status) {
    withOperations("MAPIStartNewFile", task, status, [&](tTaskRecord&, tTaskOperations& ops) {
        if (ops.loggingMode == 10231) {
            VQFRAME_RAISE(status, kVQFrameErrorLoggingOff);
            return;
        }
        if (filePath.empty()) {
            VQFRAME_RAISE(status, kVQFrameErrorLoggingFileRequired);
            return;
        }
        if (assignWide(ops.loggingFilePath, filePath, status)) ++ops.newFileCount;
    });
}

void MAPICreateSwitchScanlist(tTask** taskHandle, nVQSTRING100::tCaseInsensitiveBasicString& taskName,
                              const nVQSTRING100::tCaseInsensitiveBasicString& scanList, iTaskRegistrar*,
                              nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPICreateSwitchScanlist", status)) return;
    if (!taskHandle) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    *taskHandle = nullptr;
    int32 connections = 0;
    tRefusal refused;
    const int32 code = codeOf([&] {
        if (scanList.allocationFailed()) return int32(kVQFrameErrorOutOfMemory);
        refused = countScanListConnections(scanList, connections);
        return refused.code();
    });
    if (code && code == refused.code()) {
        VQFRAME_REFUSE(status, refused);
        return;
    }
    struct tMade {
        int32 connections;
        const nVQSTRING100::tCaseInsensitiveBasicString* list;
    } made = {0, &scanList};
    auto attach = [](tTaskRecord& r, void* context) {
        const tMade& m = *static_cast<tMade*>(context);
        r.operations->scanListConnections = m.connections;
        return codeOf([&] {
                   r.operations->scanList.assign(m.list->c_str(), m.list->size());
                   return int32(0);
               }) == 0;
    };
    made.connections = connections;
    if (!createSpecialTask(taskHandle, taskName, code, attach, &made, status)) return;
    tStateLock lock;
    if (tTaskRecord* r = findLiveTask(*taskHandle))
        if (!taskName.assign(r->name())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimTaskOperationsGet(void* task, vqsimTaskOperations* out) {
    if (!out) return kVQFrameErrorNullOutputPointer;
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tTaskOperations none;
    const tTaskOperations& ops = r->operations ? *r->operations : none;
    *out = vqsimTaskOperations{};
    out->exportedSignal = ops.exportedSignal;
    copyNarrow(ops.exportedTerminal, out->exportedTerminal, sizeof out->exportedTerminal);
    out->exportCount = ops.exportCount;
    out->softwareTriggerCount = ops.softwareTriggerCount;
    out->lastSoftwareTrigger = ops.lastSoftwareTrigger;
    out->loggingMode = ops.loggingMode;
    out->loggingOperation = ops.loggingOperation;
    copyNarrow(ops.loggingFilePath, out->loggingFilePath, sizeof out->loggingFilePath);
    copyNarrow(ops.loggingGroupName, out->loggingGroupName, sizeof out->loggingGroupName);
    out->newFileCount = ops.newFileCount;
    out->hasWaitInterface = r->task.waitForNextSampleClockInterface ? 1 : 0;
    out->scanListConnections = ops.scanListConnections;
    out->isWatchdog = ops.watchdog ? 1 : 0;
    return 0;
}

int32 vqsimDeviceOperationCount(const char* device, int32 selfTest) {
    nVQSTRING100::tCaseInsensitiveBasicString name;
    for (const char* p = device; p && *p; ++p) name.push_back(wchar_t(uInt8(*p)));
    std::wstring canonical;
    if (!findAnyDevice(name, canonical)) return kVQFrameErrorUnknownDevice;
    tStateLock lock;
    std::map<std::wstring, int32>* counts = gDeviceOperations[selfTest ? 1 : 0];
    if (!counts) return 0;
    auto found = counts->find(canonical);
    return found == counts->end() ? 0 : found->second;
}
}

void nVQTASKSVC100::resetDeviceOperationCounts() {
    tStateLock lock;
    for (std::map<std::wstring, int32>* counts : gDeviceOperations)
        if (counts) counts->clear();
}
