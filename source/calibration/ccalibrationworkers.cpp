// The calibration workers of the per-model exports (Modra, Talvo, Felkor and
// the Pellow families). Each runs the calibration frame with neither task nor
// lock under its recorded name: parameter records, the string step for the
// channel names, one framework call, for adjustment points the copy-out, then
// "retval". A range reaches the framework upper limit first.
#include "calibrationWorkers.h"
#include "vqcalibration_names.h"

namespace nVQCBIND100 {

const char* calFunctionName(int32 code) { return displayName(kCalFunctionNames, code); }
const char* usageTypeName(int32 value) { return displayName(kUsageTypeNames, value); }
const char* couplingName(int32 value) { return displayName(kCouplingNames, value); }
const char* bridgeConfigurationName(int32 value) { return displayName(kBridgeConfigurationNames, value); }

namespace {

using nVQATTRDEF100::tCalFunction;

void captureCode(tCapture& capture, CalHandle calHandle, int32 calFunction) {
    captureHandle(capture, calHandle);
    capture.paramString("calFunction", calFunctionName(calFunction));
}

// A worker with channel names: the string step, then the framework call only
// while the status holds no error.
template <class Params, class Operation>
int32 onChannels(const char* record, const char* channels, Params&& params, Operation&& operation) {
    return calibrationFrame(record, tFrameSite::none(), params, [&](tCall& call) {
        tCalStrings<1> strings({{channels}}, call.status);
        if (call.ok()) operation(strings[0], call.status);
    });
}

// A worker without strings.
template <class Params, class Operation>
int32 onSession(const char* record, Params&& params, Operation&& operation) {
    return calibrationFrame(record, tFrameSite::none(), params, [&](tCall& call) { operation(call.status); });
}


}  // namespace

// ---- Modra ----

int32 OrvelModraGetAdjustmentPointsF64(CalHandle calHandle, int32 calFunction, float64 adjustmentPoints[],
                                       uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelModraGetAdjustmentPointsF64", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& v, tStatus2& s) {
            nVQTASKSVC100::MAPIModraGetAdjustmentPointsF64(calHandle, tCalFunction(calFunction), v, s);
        });
}

int32 OrvelModraGetAdjustmentPointsF64WithCoupling(CalHandle calHandle, int32 calFunction, int32 coupling,
                                                   float64 adjustmentPoints[], uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelModraGetAdjustmentPointsF64WithCoupling", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("coupling", couplingName(coupling));
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& v, tStatus2& s) {
            nVQTASKSVC100::MAPIModraGetAdjustmentPointsF64WithCoupling(calHandle, tCalFunction(calFunction),
                                                                       nVQATTRDEF100::tCoupling(coupling), v, s);
        });
}

int32 OrvelModraGetAdjustmentPointsF64WithRange(CalHandle calHandle, int32 calFunction, float64 rangeMin,
                                                float64 rangeMax, float64 adjustmentPoints[], uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelModraGetAdjustmentPointsF64WithRange", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            captureF64(c, "rangeMax", rangeMax);
            captureF64(c, "rangeMin", rangeMin);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& v, tStatus2& s) {
            nVQTASKSVC100::MAPIModraGetAdjustmentPointsF64WithRange(calHandle, tCalFunction(calFunction), rangeMax,
                                                                    rangeMin, v, s);
        });
}

int32 OrvelModraGetAdjustmentPointsF64WithPhysicalChannels(CalHandle calHandle, int32 calFunction,
                                                           const char channels[], float64 adjustmentPoints[],
                                                           uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelModraGetAdjustmentPointsF64WithPhysicalChannels", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone wide, tVector<float64>& v, tStatus2& s) {
            nVQTASKSVC100::MAPIModraGetAdjustmentPointsF64WithPhysicalChannels(calHandle, tCalFunction(calFunction),
                                                                               *wide, v, s);
        },
        channels, true);
}

int32 OrvelModraGetAdjustmentPointsI32(CalHandle calHandle, int32 calFunction, int32 adjustmentPoints[],
                                       uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelModraGetAdjustmentPointsI32", adjustmentPoints, bufferSize, kTapInt32Array,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<int32>& v, tStatus2& s) {
            nVQTASKSVC100::MAPIModraGetAdjustmentPointsI32(calHandle, tCalFunction(calFunction), v, s);
        });
}

int32 OrvelModraAdjustPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channels[], float64 value) {
    return onChannels(
        "OrvelModraAdjustPhysicalChannels", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            captureF64(c, "value", value);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraAdjustPhysicalChannels(calHandle, tCalFunction(calFunction), wide, value, s);
        });
}

// Recorded under its sibling's name.
int32 OrvelModraAdjustPhysicalChannelsWithTerminalConfig(CalHandle calHandle, int32 calFunction,
                                                         const char channels[], int32 usageType, float64 value) {
    return onChannels(
        "OrvelModraAdjustPhysicalChannels", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            c.paramString("usageType", usageTypeName(usageType));
            captureF64(c, "value", value);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraAdjustPhysicalChannelsWithTerminalConfig(
                calHandle, tCalFunction(calFunction), wide, nVQATTRDEF100::tTerminalConfiguration(usageType), value,
                s);
        });
}

int32 OrvelModraAdjustPhysicalChannelsWithRange(CalHandle calHandle, int32 calFunction, const char channels[],
                                                float64 rangeMin, float64 rangeMax, float64 value) {
    return onChannels(
        "OrvelModraAdjustPhysicalChannelsWithRange", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            captureF64(c, "rangeMax", rangeMax);
            captureF64(c, "rangeMin", rangeMin);
            captureF64(c, "value", value);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraAdjustPhysicalChannelsWithRange(calHandle, tCalFunction(calFunction), wide,
                                                                    rangeMax, rangeMin, value, s);
        });
}

// Takes the value before the coupling and hands the framework the coupling first.
int32 OrvelModraAdjustPhysicalChannelsF64WithCoupling(CalHandle calHandle, int32 calFunction, const char channels[],
                                                      float64 value, int32 coupling) {
    return onChannels(
        "OrvelModraAdjustPhysicalChannelsF64WithCoupling", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            captureF64(c, "value", value);
            c.paramString("coupling", couplingName(coupling));
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraAdjustPhysicalChannelsF64WithCoupling(
                calHandle, tCalFunction(calFunction), wide, nVQATTRDEF100::tCoupling(coupling), value, s);
        });
}

int32 OrvelModraOffsetAdjustPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channels[]) {
    return onChannels(
        "OrvelModraOffsetAdjustPhysicalChannels", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraOffsetAdjustPhysicalChannels(calHandle, tCalFunction(calFunction), wide, s);
        });
}

// Recorded under its sibling's name.
int32 OrvelModraOffsetAdjustPhysicalChannelsWithRange(CalHandle calHandle, int32 calFunction, const char channels[],
                                                      float64 rangeMin, float64 rangeMax) {
    return onChannels(
        "OrvelModraOffsetAdjustPhysicalChannels", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            captureF64(c, "rangeMax", rangeMax);
            captureF64(c, "rangeMin", rangeMin);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraOffsetAdjustPhysicalChannelsWithRange(calHandle, tCalFunction(calFunction), wide,
                                                                          rangeMax, rangeMin, s);
        });
}

int32 OrvelModraWriteSetupCodeToPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channels[],
                                                 int32 value) {
    return onChannels(
        "OrvelModraWriteSetupCodeToPhysicalChannels", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            c.paramScalar("value", value, kTapInt32Arg);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraWriteSetupCodeToPhysicalChannels(calHandle, tCalFunction(calFunction), wide,
                                                                     value, s);
        });
}

int32 OrvelModraWriteSetupCodeToPhysicalChannelsF64(CalHandle calHandle, int32 calFunction, const char channels[],
                                                    float64 value) {
    return onChannels(
        "OrvelModraWriteSetupCodeToPhysicalChannelsF64", channels,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channels", channels);
            captureF64(c, "value", value);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIModraCalSetupF64(calHandle, tCalFunction(calFunction), wide, value, s);
        });
}

// ---- Talvo ----

int32 TalvoCalRangeSetup(CalHandle calHandle, int32 calFunction, float64 rangeMin, float64 rangeMax) {
    return onSession(
        "TalvoCalRangeSetup",
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            captureF64(c, "rangeMax", rangeMax);
            captureF64(c, "rangeMin", rangeMin);
        },
        [&](tStatus2& s) {
            nVQTASKSVC100::MAPITalvoCalRangeSetup(calHandle, tCalFunction(calFunction), rangeMax, rangeMin, s);
        });
}

int32 TalvoCalBridgeSetup(CalHandle calHandle, int32 calFunction, const char channelNames[],
                          int32 bridgeConfiguration, float64 excitationValue) {
    return onChannels(
        "TalvoCalBridgeSetup", channelNames,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channelNames", channelNames);
            c.paramString("bridgeConfiguration", bridgeConfigurationName(bridgeConfiguration));
            captureF64(c, "excitationValue", excitationValue);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPITalvoCalBridgeSetup(calHandle, tCalFunction(calFunction), wide, bridgeConfiguration,
                                                   excitationValue, s);
        });
}

int32 TalvoGetAdjustmentPointsF64(CalHandle calHandle, int32 calFunction, float64 adjustmentPoints[],
                                  uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "TalvoGetAdjustmentPointsF64", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& v, tStatus2& s) {
            nVQTASKSVC100::MAPITalvoGetAdjustmentPointsF64(calHandle, tCalFunction(calFunction), v, s);
        });
}

int32 TalvoAdjustPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channelNames[], float64 value) {
    return onChannels(
        "TalvoAdjustPhysicalChannels", channelNames,
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            c.paramString("channelNames", channelNames);
            captureF64(c, "value", value);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPITalvoAdjustPhysicalChannels(calHandle, tCalFunction(calFunction), wide, value, s);
        });
}

// The three outputs are handed to the framework as the caller gave them.
int32 TalvoAdjustWithErrorReporting(CalHandle calHandle, int32 calFunction, float64 value, float64* actualReading,
                                    float64* asFoundGainError, float64* asFoundOffsetError) {
    float64* const outputs[] = {actualReading, asFoundGainError, asFoundOffsetError};
    static const char* const kNames[] = {"actualReading", "asFoundGainError", "asFoundOffsetError"};
    static const char* const kOutputNames[] = {"*actualReading", "*asFoundGainError", "*asFoundOffsetError"};
    return calibrationFrame(
        "TalvoAdjustWithErrorReporting", tFrameSite::none(),
        [&](tCapture& c) {
            captureCode(c, calHandle, calFunction);
            captureF64(c, "value", value);
            for (int i = 0; i < 3; ++i) c.paramPointer(kNames[i], outputs[i], kTapFloat64ReadPointer);
        },
        [&](tCall& call) {
            nVQTASKSVC100::MAPITalvoAdjustWithErrorReporting(calHandle, tCalFunction(calFunction), value,
                                                             actualReading, asFoundGainError, asFoundOffsetError,
                                                             call.status);
        },
        [&](tCapture& c, tCall&) {
            for (int i = 0; i < 3; ++i)
                c.returnValue(kOutputNames[i], outputs[i], kTapFloat64Arg, tTapNull::recordNull);
        });
}

// ---- Felkor ----

int32 felkorAIChanGainCalSetup(const char* record, CalHandle calHandle, const char channelName[], float64 gain,
                               int32 calFunction) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelName", channelName);
            captureF64(c, "gain", gain);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelName}}, call.status);
            nVQTASKSVC100::felkorAIChanGainCalSetup(calHandle, strings[0], gain, tCalFunction(calFunction),
                                                    call.status);
        });
}

// The gain is the export's own and is not recorded.
int32 felkorAIChanGainCalSetupFixedGain(const char* record, CalHandle calHandle, const char channelName[],
                                        float64 gain, int32 calFunction) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelName", channelName);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelName}}, call.status);
            nVQTASKSVC100::felkorAIChanGainCalSetup(calHandle, strings[0], gain, tCalFunction(calFunction),
                                                    call.status);
        });
}

namespace {
// An adjust export without a channel string: its float64 values in order.
template <class Operation>
int32 felkorValues(const char* record, CalHandle calHandle, const char* const (&names)[2], float64 first,
                   float64 second, Operation&& operation) {
    return sessionValues(record, calHandle, {{names[0], first}, {names[1], second}}, operation);
}
const char* const kRefVoltageOutput[2] = {"refVoltage", "measOutput"};
const char* const kRefFreqOutput[2] = {"refFreq", "measOutput"};
}  // namespace

int32 felkorAIChanGainCalAdjust(const char* record, CalHandle calHandle, float64 refVoltage, float64 measOutput,
                                int32 calFunction) {
    return felkorValues(record, calHandle, kRefVoltageOutput, refVoltage, measOutput, [&](tStatus2& s) {
        nVQTASKSVC100::felkorAIChanGainCalAdjust(calHandle, refVoltage, measOutput, tCalFunction(calFunction), s);
    });
}

int32 felkorAIChanFreqCalSetup(const char* record, CalHandle calHandle, const char channelName[],
                               float64 upperFreqLimit, int32 calFunction) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelName", channelName);
            captureF64(c, "upperFreqLimit", upperFreqLimit);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelName}}, call.status);
            nVQTASKSVC100::felkorAIChanFreqCalSetup(calHandle, strings[0], upperFreqLimit, tCalFunction(calFunction),
                                                    call.status);
        });
}

int32 felkorAIChanFreqCalAdjust(const char* record, CalHandle calHandle, float64 refFreq, float64 measOutput,
                                int32 calFunction) {
    return felkorValues(record, calHandle, kRefFreqOutput, refFreq, measOutput, [&](tStatus2& s) {
        nVQTASKSVC100::felkorAIChanFreqCalAdjust(calHandle, refFreq, measOutput, tCalFunction(calFunction), s);
    });
}

int32 felkorAIChanFreqCalAdjustRefVoltage(const char* record, CalHandle calHandle, float64 refVoltage,
                                          float64 measOutput, int32 calFunction) {
    return felkorValues(record, calHandle, kRefVoltageOutput, refVoltage, measOutput, [&](tStatus2& s) {
        nVQTASKSVC100::felkorAIChanFreqCalAdjust(calHandle, refVoltage, measOutput, tCalFunction(calFunction), s);
    });
}

int32 felkorAOChanRangeCalSetup(const char* record, CalHandle calHandle, const char channelName[], int32 range,
                                uInt32 dacValue, int32 calFunction) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelName", channelName);
            c.paramScalar("range", range, kTapInt32Arg);
            c.paramScalar("dacValue", dacValue, kTapUInt32Arg);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelName}}, call.status);
            nVQTASKSVC100::felkorAOChanRangeCalSetup(calHandle, strings[0], nVQATTRDEF100::tFelkorFeduRange(range),
                                                     dacValue, tCalFunction(calFunction), call.status);
        });
}

int32 felkorAOChanRangeCalAdjust(const char* record, CalHandle calHandle, float64 measOutput, int32 calFunction) {
    return onSession(
        record,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            captureF64(c, "measOutput", measOutput);
        },
        [&](tStatus2& s) {
            nVQTASKSVC100::felkorAOChanRangeCalAdjust(calHandle, measOutput, tCalFunction(calFunction), s);
        });
}

int32 felkorAIChanCurrentExcitCalAdjust(const char* record, CalHandle calHandle, const char channelName[],
                                        float64 measCurrent, int32 calFunction) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelName", channelName);
            captureF64(c, "measCurrent", measCurrent);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelName}}, call.status);
            nVQTASKSVC100::felkorAIChanCurrentExcitCalAdjust(calHandle, strings[0], measCurrent,
                                                             tCalFunction(calFunction), call.status);
        });
}

int32 felkorAIChanExcitVoltageFreqCalSetup(const char* record, CalHandle calHandle, const char channelName[],
                                           float64 excitationVoltage, float64 excitationFreq, int32 calFunction) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelName", channelName);
            captureF64(c, "excitationVoltage", excitationVoltage);
            captureF64(c, "excitationFreq", excitationFreq);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelName}}, call.status);
            nVQTASKSVC100::felkorAIChanExcitVoltageFreqCalSetup(calHandle, strings[0], excitationVoltage,
                                                                excitationFreq, tCalFunction(calFunction),
                                                                call.status);
        });
}

// The input calibration source goes to the framework by its name (empty for
// an unknown source), converted but not filtered of white space.
int32 felkorAIChanExcitVoltageFreqCalAdjust(const char* record, CalHandle calHandle, float64 refVoltage,
                                            float64 measOutput, int32 inputCalSource, int32 calFunction) {
    static const char* const kSources[] = {"Loopback0", "Loopback180", "Ground"};
    const char* source = inputCalSource >= 0 && inputCalSource < 3 ? kSources[inputCalSource] : "";
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            captureF64(c, "refVoltage", refVoltage);
            captureF64(c, "measOutput", measOutput);
            c.paramScalar("inputCalSource", inputCalSource, kTapInt32Arg);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString wide;
            if (wide.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
            if (call.ok() && *source) cStringToWideString(source, wide, call.status);
            nVQTASKSVC100::felkorAIChanExcitVoltageFreqCalAdjust(calHandle, refVoltage, measOutput, wide,
                                                                 tCalFunction(calFunction), call.status);
        });
}

// ---- Pellow families ----

int32 pellowAdjustReference(const char* record, CalHandle calHandle, float64 referenceVoltage, tPellowAdjust adjust) {
    return sessionValues(record, calHandle, {{"referenceVoltage", referenceVoltage}},
                         [&](tStatus2& s) { adjust(calHandle, referenceVoltage, s); });
}

// The limits reach the framework and the capture maximum first.
int32 pellowRangeSetup(const char* record, CalHandle calHandle, const char channel[], float64 rangeMin,
                       float64 rangeMax, tPellowRangeSetup setup) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channel", channel);
            captureF64(c, "rangeMax", rangeMax);
            captureF64(c, "rangeMin", rangeMin);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channel}}, call.status);
            setup(calHandle, strings[0], rangeMax, rangeMin, call.status);
        });
}

int32 pellowAdjustmentPoints(const char* record, CalHandle calHandle, float64 adjustmentPoints[], uInt32 bufferSize,
                             tPellowPoints fetch) {
    return adjustmentPointsFrame(
        record, adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& v, tStatus2& s) { fetch(calHandle, v, s); });
}

}  // namespace nVQCBIND100
