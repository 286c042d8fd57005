// Calibrations on channels of a task: bridge and thermocouple-lead offset
// nulling, strain-gage and bridge shunt calibration, with their Ex forms.
//
// Each holds the task's lock for the whole call, makes the filtered channel
// string and hands it with its arguments, unchanged, to one framework
// calibration. A failure is recorded with the task's name.
#include "calibrationFrame.h"
#include "vqcbind.h"
#include "vqframe_calibration.h"

using namespace nVQCBIND100;
using nVQATTRDEF100::tBridgeShuntCalSource;
using nVQATTRDEF100::tShuntCalSelect;
using nVQATTRDEF100::tShuntElementLocation;

namespace {

// The frame of every task-level calibration: the task and channel records,
// then those of the further arguments; the lock; the channel string; the
// framework calibration, run(task, channels, status).
template <class Params, class Run>
int32 calibrateTask(const char* functionName, TaskHandle taskHandle, const char* channel, Params&& params, Run&& run) {
    return calibrationFrame(
        functionName, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("channel", channel);
            params(capture);
        },
        [&](tCall& call) {
            if (!call.ok()) return;  // no task lock: nothing converted, nothing calibrated
            tCalStrings<1> strings({{channel}}, call.status);
            run(call.task(), strings[0], call.status);
        });
}

void captureSkip(tCapture& capture, bool32 skipUnsupportedChannels) {
    capture.paramScalar("skipUnsupportedChannels", int32(skipUnsupportedChannels), kTapInt32Arg);
}

// The shunt resistor's value and location, then (Ex forms) its selection and source.
void captureShunt(tCapture& capture, float64 value, int32 location) {
    capture.paramScalar("shuntResistorValue", value, kTapFloat64Arg);
    capture.paramScalar("shuntResistorLocation", location, kTapInt32Arg);
}
void captureShuntChoice(tCapture& capture, int32 select, int32 source) {
    capture.paramScalar("shuntResistorSelect", select, kTapInt32Arg);
    capture.paramScalar("shuntResistorSource", source, kTapInt32Arg);
}

}  // namespace

extern "C" {

int32 OrvelPerformBridgeOffsetNullingCal(TaskHandle taskHandle, const char channel[]) {
    return calibrateTask(
        "OrvelPerformBridgeOffsetNullingCal", taskHandle, channel, [](tCapture&) {},
        [](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performBridgeOffsetNullingCalibration(task, channels, status);
        });
}

int32 OrvelPerformBridgeOffsetNullingCalEx(TaskHandle taskHandle, const char channel[],
                                           bool32 skipUnsupportedChannels) {
    return calibrateTask(
        "OrvelPerformBridgeOffsetNullingCalEx", taskHandle, channel,
        [&](tCapture& capture) { captureSkip(capture, skipUnsupportedChannels); },
        [&](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performBridgeOffsetNullingCalibration(task, channels, skipUnsupportedChannels, status);
        });
}

int32 OrvelPerformThrmcplLeadOffsetNullingCal(TaskHandle taskHandle, const char channel[],
                                              bool32 skipUnsupportedChannels) {
    return calibrateTask(
        "OrvelPerformThrmcplLeadOffsetNullingCal", taskHandle, channel,
        [&](tCapture& capture) { captureSkip(capture, skipUnsupportedChannels); },
        [&](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performThermocoupleLeadOffsetNullingCalibration(task, channels, skipUnsupportedChannels,
                                                                          status);
        });
}

int32 OrvelPerformStrainShuntCal(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                 int32 shuntResistorLocation, bool32 skipUnsupportedChannels) {
    return calibrateTask(
        "OrvelPerformStrainShuntCal", taskHandle, channel,
        [&](tCapture& capture) {
            captureShunt(capture, shuntResistorValue, shuntResistorLocation);
            captureSkip(capture, skipUnsupportedChannels);
        },
        [&](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performStrainShuntCalibration(task, channels, shuntResistorValue,
                                                         tShuntElementLocation(shuntResistorLocation),
                                                         skipUnsupportedChannels, status);
        });
}

int32 OrvelPerformStrainShuntCalEx(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                   int32 shuntResistorLocation, int32 shuntResistorSelect, int32 shuntResistorSource,
                                   bool32 skipUnsupportedChannels) {
    return calibrateTask(
        "OrvelPerformStrainShuntCalEx", taskHandle, channel,
        [&](tCapture& capture) {
            captureShunt(capture, shuntResistorValue, shuntResistorLocation);
            captureShuntChoice(capture, shuntResistorSelect, shuntResistorSource);
            captureSkip(capture, skipUnsupportedChannels);
        },
        [&](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performStrainShuntCalibrationEx(
                task, channels, shuntResistorValue, tShuntElementLocation(shuntResistorLocation),
                tShuntCalSelect(shuntResistorSelect), tBridgeShuntCalSource(shuntResistorSource),
                skipUnsupportedChannels, status);
        });
}

int32 OrvelPerformBridgeShuntCal(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                 int32 shuntResistorLocation, float64 bridgeResistance,
                                 bool32 skipUnsupportedChannels) {
    return calibrateTask(
        "OrvelPerformBridgeShuntCal", taskHandle, channel,
        [&](tCapture& capture) {
            captureShunt(capture, shuntResistorValue, shuntResistorLocation);
            capture.paramScalar("bridgeResistance", bridgeResistance, kTapFloat64Arg);
            captureSkip(capture, skipUnsupportedChannels);
        },
        [&](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performBridgeShuntCalibration(task, channels, shuntResistorValue,
                                                         tShuntElementLocation(shuntResistorLocation),
                                                         bridgeResistance, skipUnsupportedChannels, status);
        });
}

int32 OrvelPerformBridgeShuntCalEx(TaskHandle taskHandle, const char channel[], float64 shuntResistorValue,
                                   int32 shuntResistorLocation, int32 shuntResistorSelect, int32 shuntResistorSource,
                                   float64 bridgeResistance, bool32 skipUnsupportedChannels) {
    return calibrateTask(
        "OrvelPerformBridgeShuntCalEx", taskHandle, channel,
        [&](tCapture& capture) {
            captureShunt(capture, shuntResistorValue, shuntResistorLocation);
            captureShuntChoice(capture, shuntResistorSelect, shuntResistorSource);
            capture.paramScalar("bridgeResistance", bridgeResistance, kTapFloat64Arg);
            captureSkip(capture, skipUnsupportedChannels);
        },
        [&](tTask* task, const tCaseInsensitiveBasicString& channels, tStatus2& status) {
            nVQTASKSVC100::performBridgeShuntCalibrationEx(
                task, channels, shuntResistorValue, tShuntElementLocation(shuntResistorLocation),
                tShuntCalSelect(shuntResistorSelect), tBridgeShuntCalSource(shuntResistorSource), bridgeResistance,
                skipUnsupportedChannels, status);
        });
}
}
