// Task and device operations: signal export, software triggers, device reset
// and self-test, the waits for the next sample clock and for a valid
// timestamp, data logging, switch scan list tasks and the buffer
// configuration functions.
//
// Each captures its call, converts its strings and makes one framework call.
// The signal export, the software trigger and the two waits hold the task's
// lock (the waits for their whole wait); logging takes none, so that it can
// be set while a read holds the lock; the device functions and the scan list
// name no existing task.
#include <string.h>

#include "ctask.h"
#include "cutility.h"
#include "frame.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"
#include "vqframe_devops.h"

using namespace nVQCBIND100;

namespace {

// Attributes whose enumerations the logging arguments are captured with.

// The names the timestamp events are captured by; any other value by "".
const char* timestampEventName(int32 event) {
    switch (event) {
    case 12490: return "ReferenceTrigger";
    case 12491: return "StartTrigger";
    case 14641: return "ArmStartTrigger";
    case 16130: return "FirstSample";
    default: return "";
    }
}

typedef void (*tDeviceOperation)(const tCaseInsensitiveBasicString& deviceName, tStatus2& status);

int32 deviceOperation(const char* functionName, const char* deviceName, tDeviceOperation operation) {
    return exportFrame(
        functionName, tFrameSite::none(), [&](tCapture& capture) { capture.paramString("deviceName", deviceName); },
        [&](tCall& call) {
            tCaseInsensitiveBasicString name;
            toFilteredWide(deviceName, name, call.status);
            operation(name, call.status);
        });
}

int32 configureBuffer(const char* functionName, TaskHandle taskHandle, uInt32 numSampsPerChan,
                      int32 (*setter)(TaskHandle, uInt32)) {
    return forwardingFrame(
        functionName,
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("numSampsPerChan", numSampsPerChan, kTapUInt32Arg);
        },
        [&] { return setter(taskHandle, numSampsPerChan); });
}

}  // namespace

extern "C" {

int32 OrvelExportSignal(TaskHandle taskHandle, int32 signalID, const char outputTerminal[]) {
    return exportFrame(
        "OrvelExportSignal", tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramNamed("signalID", signalID, kTapSignalNames);
            capture.paramString("outputTerminal", outputTerminal);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString terminal;
            toFilteredWide(outputTerminal, terminal, call.status);
            nVQTASKSVC100::MAPIExportHWSignalMostSignals(call.task(), signalID, terminal, call.status);
        });
}

int32 OrvelSendSoftwareTrigger(TaskHandle taskHandle, int32 triggerID) {
    return exportFrame(
        "OrvelSendSoftwareTrigger", tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramNamed("triggerID", triggerID, kTapSignalNames);
        },
        [&](tCall& call) {
            if (call.ok()) nVQTASKSVC100::MAPISendSoftwareTrigger(call.task(), triggerID, call.status);
        });
}

int32 OrvelResetDevice(const char deviceName[]) {
    return deviceOperation("OrvelResetDevice", deviceName, nVQTASKSVC100::MAPIDeviceReset);
}

int32 OrvelSelfTestDevice(const char deviceName[]) {
    return deviceOperation("OrvelSelfTestDevice", deviceName, nVQTASKSVC100::MAPIDeviceSelfTest);
}

int32 OrvelWaitForNextSampleClock(TaskHandle taskHandle, float64 timeout, bool32* isLate) {
    return exportFrame(
        "OrvelWaitForNextSampleClock", tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            capture.paramPointer("isLate", isLate, kTapBool32Pointer);
        },
        [&](tCall& call) {
            uInt32 late = 0;
            if (call.ok()) {
                // The task keeps its wait interface: only the first wait makes it.
                tTask* task = call.task();
                if (!task->waitForNextSampleClockInterface)
                    task->initializeWaitForNextSampleClockExperttInterface(call.status);
                if (task->waitForNextSampleClockInterface)
                    task->waitForNextSampleClockInterface->wait(timeout, late, call.status);
            }
            // Also after a failed or skipped wait, which leaves the flag at 0.
            if (isLate) *isLate = late != 0 ? 1 : 0;
        },
        [&](tCapture& capture, const tCall&) { capture.returnValue("*isLate", isLate, kTapBool32Value); });
}

int32 OrvelWaitForValidTimestamp(TaskHandle taskHandle, int32 timestampEvent, float64 timeout,
                                 OrvelAbsoluteTime* timestamp) {
    static_assert(sizeof(OrvelAbsoluteTime) == sizeof(tMKTimeAbsolute), "a timestamp is 16 bytes");
    return exportFrame(
        "OrvelWaitForValidTimestamp", tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramPointer("timestamp", timestamp, kTapTimestampPointer);
            capture.paramString("timestampEvent", timestampEventName(timestampEvent));
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
        },
        [&](tCall& call) {
            if (!timestamp) {
                if (call.ok()) raise(call.status, nRaiseSite::kNullTimestamp);
                return;
            }
            if (!call.ok()) return;
            tMKTimeAbsolute time = {0, 0};
            nVQTASKSVC100::MAPIWaitForValidTimestamp(call.task(), nVQATTRDEF100::tTimestampEvent(timestampEvent),
                                                     timeout, time, call.status);
            memcpy(timestamp, &time, sizeof time);
        },
        [&](tCapture& capture, const tCall&) {
            if (timestamp) capture.returnArray("timestamp", timestamp, sizeof(OrvelAbsoluteTime), 1, kTapTimestamp);
        });
}

int32 OrvelConfigureLogging(TaskHandle taskHandle, const char filePath[], int32 loggingMode, const char groupName[],
                            int32 operation) {
    return exportFrame(
        "OrvelConfigureLogging", tFrameSite::unlocked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("filePath", filePath);
            capture.paramEnum("loggingMode", nVQATTRID::kLoggingMode, loggingMode);
            capture.paramString("groupName", groupName);
            capture.paramEnum("operation", nVQATTRID::kLoggingPlendoOperation, operation);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString path, group;
            toFilteredWide(filePath, path, call.status);
            toFilteredWide(groupName, group, call.status);
            nVQTASKSVC100::MAPIConfigureLogging(call.task(), path, nVQATTRDEF100::tLoggingMode(loggingMode), group,
                                                nVQATTRDEF100::tLoggingOperation(operation), call.status);
        });
}

int32 OrvelStartNewFile(TaskHandle taskHandle, const char filePath[]) {
    return exportFrame(
        "OrvelStartNewFile", tFrameSite::unlocked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("filePath", filePath);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString path;
            toFilteredWide(filePath, path, call.status);
            nVQTASKSVC100::MAPIStartNewFile(call.task(), path, call.status);
        });
}

int32 OrvelSwitchCreateScanList(const char scanList[], TaskHandle* taskHandle) {
    return exportFrame(
        "OrvelSwitchCreateScanList", tFrameSite::named(scanList),
        [&](tCapture& capture) {
            capture.paramString("scanList", scanList);
            capture.paramPointer("taskHandle", taskHandle, kTapValue8);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString name, list;  // the framework may fill the name
            toFilteredWide(scanList, list, call.status);
            nVQTASKSVC100::MAPICreateSwitchScanlist(reinterpret_cast<tTask**>(taskHandle), name, list, nullptr,
                                                    call.status);
            if (call.ok() && taskHandle) forgetEventsOf(*taskHandle);
        },
        [&](tCapture& capture, const tCall&) {
            capture.returnValue("*taskHandle", taskHandle, kTapTaskHandleOut, tTapNull::recordNull);
        });
}

int32 OrvelCfgInputBuffer(TaskHandle taskHandle, uInt32 numSampsPerChan) {
    return configureBuffer("OrvelCfgInputBuffer", taskHandle, numSampsPerChan, OrvelSetBufInputBufSize);
}

int32 OrvelCfgOutputBuffer(TaskHandle taskHandle, uInt32 numSampsPerChan) {
    return configureBuffer("OrvelCfgOutputBuffer", taskHandle, numSampsPerChan, OrvelSetBufOutputBufSize);
}
}
