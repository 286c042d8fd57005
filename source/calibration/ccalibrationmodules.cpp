// The hand-written adjustment exports of the dynamic-signal family, the
// Pellow models that no family table covers, the Pellow calibration
// accessory, the temperature and setup exports of Talvo and Modra, and the
// conditioning modules. Each runs the calibration frame with neither task nor
// lock under its own name and makes one framework call.
#include "calibrationWorkers.h"
#include "vqattribute_ids.h"

using namespace nVQCBIND100;

namespace {

using nVQATTRDEF100::tCalFunction;

typedef void (*tTemperature)(uInt32, double, tStatus2&);

int32 setCalTemp(const char* record, CalHandle calHandle, float64 temperature, tTemperature set) {
    return sessionValues(record, calHandle, {{"temperature", temperature}},
                         [&](tStatus2& s) { set(calHandle, temperature, s); });
}

}  // namespace

extern "C" {

// ---- Dynamic-signal family ----

int32 OrvelAdjustUlmatAICal(CalHandle calHandle, float64 referenceVoltage) {
    return sessionValues("OrvelAdjustUlmatAICal", calHandle, {{"referenceVoltage", referenceVoltage}},
                         [&](tStatus2& s) {
                             nVQTASKSVC100::adjustUlmatAICal(calHandle, uInt32(0), referenceVoltage, s);
                         });
}

int32 OrvelAdjustUlmatAICalEx(CalHandle calHandle, float64 referenceVoltage, bool32 inputsShorted) {
    return calibrationFrame(
        "OrvelAdjustUlmatAICalEx", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            captureF64(c, "referenceVoltage", referenceVoltage);
            c.paramScalar("inputsShorted", inputsShorted, kTapBool32Value);
        },
        [&](tCall& call) {
            nVQTASKSVC100::adjustUlmatAICal(calHandle, uInt32(inputsShorted), referenceVoltage, call.status);
        });
}

int32 OrvelAdjustUlmatAICalWithGainAndCoupling(CalHandle calHandle, int32 coupling, float64 gain,
                                               float64 referenceVoltage) {
    return calibrationFrame(
        "OrvelAdjustUlmatAICalWithGainAndCoupling", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramEnum("\"coupling\"", nVQATTRID::kAICoupling, coupling);
            captureF64(c, "gain", gain);
            captureF64(c, "referenceVoltage", referenceVoltage);
        },
        [&](tCall& call) {
            nVQTASKSVC100::adjustUlmatAICal(calHandle, nVQATTRDEF100::tCoupling(coupling), gain, referenceVoltage,
                                            call.status);
        });
}

int32 OrvelAdjustUlmatAOCal(CalHandle calHandle, uInt32 channel, float64 requestedLowVoltage,
                            float64 actualLowVoltage, float64 requestedHighVoltage, float64 actualHighVoltage,
                            float64 gainSetting) {
    return calibrationFrame(
        "OrvelAdjustUlmatAOCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramScalar("channel", channel, kTapUInt32Arg);
            captureF64(c, "requestedLowVoltage", requestedLowVoltage);
            captureF64(c, "actualLowVoltage", actualLowVoltage);
            captureF64(c, "requestedHighVoltage", requestedHighVoltage);
            captureF64(c, "actualHighVoltage", actualHighVoltage);
            captureF64(c, "gainSetting", gainSetting);
        },
        [&](tCall& call) {
            nVQTASKSVC100::adjustUlmatAOCal(calHandle, channel, requestedLowVoltage, actualLowVoltage,
                                            requestedHighVoltage, actualHighVoltage, gainSetting, call.status);
        });
}

int32 OrvelAdjustUlmatTimebaseCal(CalHandle calHandle, float64 referenceFrequency) {
    return sessionValues("OrvelAdjustUlmatTimebaseCal", calHandle, {{"referenceFrequency", referenceFrequency}},
                         [&](tStatus2& s) {
                             nVQTASKSVC100::adjustUlmatTimebaseCal(calHandle, referenceFrequency, s);
                         });
}

// The framework writes the expected frequency through the caller's pointer.
int32 OrvelSetupUlmatAOTimebaseCal(CalHandle calHandle, float64* expectedFrequency) {
    return calibrationFrame(
        "OrvelSetupUlmatAOTimebaseCal", tFrameSite::none(), [&](tCapture& c) { captureHandle(c, calHandle); },
        [&](tCall& call) { nVQTASKSVC100::setupUlmatAOTimebaseCal(calHandle, expectedFrequency, call.status); },
        [&](tCapture& c, tCall&) { c.returnValue("*expectedFrequency", expectedFrequency, kTapFloat64Arg); });
}

// *calComplete gets the framework's flag as it left it, also after a failure;
// the flag starts at 0, so a failed call never reports completion.
int32 OrvelAdjustUlmatAOTimebaseCal(CalHandle calHandle, float64 measuredFrequency, bool32* calComplete) {
    return calibrationFrame(
        "OrvelAdjustUlmatAOTimebaseCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            captureF64(c, "measuredFrequency", measuredFrequency);
        },
        [&](tCall& call) {
            uInt32 complete = 0;
            nVQTASKSVC100::adjustUlmatAOTimebaseCal(calHandle, measuredFrequency, complete, call.status);
            if (calComplete) *calComplete = bool32(complete);
        },
        [&](tCapture& c, tCall&) { c.returnValue("*calComplete", calComplete, kTapBool32Value); });
}

int32 OrvelUlmatSetCalTemp(CalHandle calHandle, float64 temperature) {
    return setCalTemp("OrvelUlmatSetCalTemp", calHandle, temperature, nVQTASKSVC100::MAPIUlmatSetCalTemp);
}

int32 OrvelAdjustRovuCal(CalHandle calHandle, const char channelName[], float64 gain, float64 offset) {
    return channelValues("OrvelAdjustRovuCal", calHandle, "channelName", channelName,
                         {{"gain", gain}, {"offset", offset}},
                         [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
                             nVQTASKSVC100::adjustUlmatRovuCal(calHandle, wide, gain, offset, s);
                         });
}

int32 OrvelSetupKoviCal(CalHandle calHandle, const char channelNames[], int32 usageType, float64 gain,
                        float64 outputVoltage) {
    return withChannels(
        "OrvelSetupKoviCal", channelNames,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            c.paramString("usageType", usageTypeName(usageType));
            captureF64(c, "gain", gain);
            captureF64(c, "outputVoltage", outputVoltage);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::setupUlmatKoviCal(calHandle, wide, nVQATTRDEF100::tTerminalConfiguration(usageType), gain,
                                             outputVoltage, s);
        });
}

int32 OrvelAdjustKoviCal(CalHandle calHandle, const char channelNames[], float64 referenceVoltage) {
    return channelValues("OrvelAdjustKoviCal", calHandle, "channelNames", channelNames, {{"referenceVoltage", referenceVoltage}},
                         [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
                             nVQTASKSVC100::adjustUlmatKoviCal(calHandle, wide, referenceVoltage, s);
                         });
}

int32 OrvelGetKoviAdjustPoints(CalHandle calHandle, int32 usageType, float64 gain, float64 adjustmentPoints[],
                               uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelGetKoviAdjustPoints", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("usageType", usageTypeName(usageType));
            captureF64(c, "gain", gain);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& points, tStatus2& s) {
            nVQTASKSVC100::getUlmatKoviCalAdjustmentPoints(
                calHandle, nVQATTRDEF100::tTerminalConfiguration(usageType), gain, points, s);
        });
}

int32 OrvelSetupPozuCal(CalHandle calHandle, const char channelNames[], int32 usageType) {
    return withChannels(
        "OrvelSetupPozuCal", channelNames,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            c.paramString("usageType", usageTypeName(usageType));
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::setupUlmatPozuCal(calHandle, wide, usageType, s);
        });
}

// ---- Pellow models of their own ----

int32 OrvelSetupKibuCal(CalHandle calHandle, const char channel[], float64 excitationVoltage) {
    return channelValues("OrvelSetupKibuCal", calHandle, "channel", channel, {{"excitationVoltage", excitationVoltage}},
                         [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
                             nVQTASKSVC100::MAPIPellowKibuCalSetup(calHandle, wide, excitationVoltage, s);
                         });
}

int32 OrvelAdjustKibuCal(CalHandle calHandle, float64 referenceVoltage, float64 referenceExcitation,
                         int32 shuntLocation) {
    return calibrationFrame(
        "OrvelAdjustKibuCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            captureF64(c, "referenceVoltage", referenceVoltage);
            captureF64(c, "referenceExcitation", referenceExcitation);
            c.paramScalar("shuntLocation", shuntLocation, kTapInt32Arg);
        },
        [&](tCall& call) {
            nVQTASKSVC100::MAPIPellowKibuCalAdjust(calHandle, referenceVoltage, referenceExcitation, shuntLocation,
                                                   call.status);
        });
}

// The limits come maximum first in the C parameters already.
int32 OrvelSetupRafuCal(CalHandle calHandle, const char channel[], int32 usageType, float64 rangeMax,
                        float64 rangeMin, float64 excitationVoltage) {
    return withChannels(
        "OrvelSetupRafuCal", channel,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channel", channel);
            c.paramString("usageType", usageTypeName(usageType));
            captureF64(c, "rangeMax", rangeMax);
            captureF64(c, "rangeMin", rangeMin);
            captureF64(c, "excitationVoltage", excitationVoltage);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIPellowRafuCalSetup(calHandle, wide, usageType, rangeMax, rangeMin, excitationVoltage,
                                                  s);
        });
}

int32 OrvelSetupKifoCal(CalHandle calHandle, const char channel[], int32 outputType, float64 outputValue) {
    return withChannels(
        "OrvelSetupKifoCal", channel,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channel", channel);
            c.paramEnum("\"outputType\"", nVQATTRID::kAOOutputType, outputType);
            captureF64(c, "outputValue", outputValue);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::MAPIPellowKifoCalSetup(calHandle, wide, nVQATTRDEF100::tUsageTypeAO(outputType),
                                                  outputValue, s);
        });
}

int32 OrvelAdjustKifoCal(CalHandle calHandle, const char channel[], float64 refVal) {
    return channelValues("OrvelAdjustKifoCal", calHandle, "channel", channel, {{"refVal", refVal}},
                         [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
                             nVQTASKSVC100::MAPIPellowKifoCalAdjust(calHandle, wide, refVal, s);
                         });
}

int32 OrvelGetKifoCalAdjustPoints(CalHandle calHandle, int32 outputType, float64 adjustmentPoints[],
                                  uInt32 bufferSize) {
    return adjustmentPointsFrame(
        "OrvelGetKifoCalAdjustPoints", adjustmentPoints, bufferSize, kTapFloat64Array,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramEnum("\"outputType\"", nVQATTRID::kAOOutputType, outputType);
            c.paramScalar("bufferSize", bufferSize, kTapUInt32Arg);
        },
        [&](tChannelsOrNone, tVector<float64>& points, tStatus2& s) {
            nVQTASKSVC100::MAPIPellowKifoGetAdjustmentPointsF64(calHandle, nVQATTRDEF100::tUsageTypeAO(outputType),
                                                                points, s);
        });
}

int32 OrvelAdjustSufoCal(CalHandle calHandle, const char channel[], float64 referenceVoltage) {
    return channelValues("OrvelAdjustSufoCal", calHandle, "channel", channel, {{"referenceVoltage", referenceVoltage}},
                         [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
                             nVQTASKSVC100::MAPIPellowSufoCalAdjust(calHandle, wide, referenceVoltage, s);
                         });
}

// Checks in this order: a NULL array with a non-zero count (-200230, item 101
// = 3), then a negative count (-201430, item 271), which stands only when no
// error was raised before; NULL with 0 is an empty vector.
int32 OrvelAdjustMufoCal(CalHandle calHandle, const char channel[], const float64 refValues[], int32 numRefValues) {
    return calibrationFrame(
        "OrvelAdjustMufoCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channel", channel);
            c.paramPointer("refValues", refValues, kTapFloat64Array);
            c.paramScalar("numRefValues", numRefValues, kTapInt32Arg);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString wide;
            const bool allocationFailed = wide.allocationFailed();
            if (call.ok() && !(refValues == nullptr && numRefValues == 0)) {
                if (!refValues) {
                    nVQGENSTAT_1_0::tGenericStatusDescription description;
                    addLongReportItem(description, kKeyArgumentPosition, 3);
                    raise(call.status, kErrorNullArray, kCalibrationSource, __LINE__, &description);
                }
                if (numRefValues < 0) {
                    nVQGENSTAT_1_0::tGenericStatusDescription description;
                    addLongReportItem(description, kKeyCountGiven, numRefValues);
                    raise(call.status, kErrorNegativeCount, kCalibrationSource, __LINE__, &description);
                }
            }
            if (allocationFailed && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
            if (call.ok()) cStringToWideString(channel, wide, call.status);
            nVQTASKSVC100::filterWhiteSpaceW(wide, call.status);
            tVector<float64> refs;
            if (call.ok()) {
                if (!refs.reserve(size_t(numRefValues))) {
                    raiseCode(call.status, kErrorOutOfMemory);
                } else {
                    for (int32 i = 0; i < numRefValues; ++i) refs.push_back(refValues[i]);
                }
            }
            if (call.ok()) nVQTASKSVC100::MAPIPellowMufoCalAdjust(calHandle, wide, refs, call.status);
        });
}

// ---- Pellow calibration accessory ----
// The two strings are made, converted and filtered one after the other.

int32 OrvelConnectPellowCalAccChans(CalHandle calHandle, const char channelNames[], const char connection[]) {
    return calibrationFrame(
        "OrvelConnectPellowCalAccChans", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            c.paramString("connection", connection);
        },
        [&](tCall& call) {
            tCalStrings<1> channels({{channelNames}}, call.status);
            tCalStrings<1> connections({{connection}}, call.status);
            nVQTASKSVC100::MAPIPellowConnectCalAccChannels(calHandle, channels[0], connections[0], call.status);
        });
}

int32 OrvelDisconnectPellowCalAccChans(CalHandle calHandle) {
    return calibrationFrame(
        "OrvelDisconnectPellowCalAccChans", tFrameSite::none(), [&](tCapture& c) { captureHandle(c, calHandle); },
        [&](tCall& call) { nVQTASKSVC100::MAPIPellowDisconnectCalAccChannels(calHandle, call.status); });
}

// The list joined with ", ": a size query answers its size with the NUL; a
// short buffer fails with -200228 and stays untouched; an empty list writes "".
int32 OrvelGetPossiblePellowCalAccConnections(const char deviceName[], const char channelNames[], char connections[],
                                              uInt32 connectionsBufferSize) {
    bool written = false;
    return calibrationFrame(
        "OrvelGetPossiblePellowCalAccConnections", tFrameSite::none(),
        [&](tCapture& c) {
            c.paramString("deviceName", deviceName);
            c.paramString("channelNames", channelNames);
            c.paramBuffer("connections", connections);
            c.paramScalar("connectionsBufferSize", connectionsBufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            tCalStrings<1> device({{deviceName}}, call.status);
            tCalStrings<1> channels({{channelNames}}, call.status);
            tWideStringVector list;
            nVQTASKSVC100::MAPIPellowGetPossibleCalAccConnections(device[0], channels[0], list, call.status);
            if (!call.ok()) return;
            bool sizeQuery = false;
            const int32 size = copyStringListToCallerString(list, connections, connectionsBufferSize, sizeQuery,
                                                            call.status);
            if (!call.ok()) return;
            if (sizeQuery) {
                call.answerSize(size);
            } else {
                written = true;
            }
        },
        [&](tCapture& c, tCall&) { c.returnBuffer("connections", connections, connectionsBufferSize, written); });
}

int32 OrvelSetPellowCalAccBridgeOutput(CalHandle calHandle, float64 voltsPerVolt) {
    return sessionValues("OrvelSetPellowCalAccBridgeOutput", calHandle, {{"voltsPerVolt", voltsPerVolt}},
                         [&](tStatus2& s) {
                             nVQTASKSVC100::MAPIPellowSetCalAccBridgeOutput(calHandle, voltsPerVolt, s);
                         });
}

// ---- Talvo and Modra exports of their own ----

int32 OrvelTalvoSetCalTemp(CalHandle calHandle, float64 temperature) {
    return setCalTemp("OrvelTalvoSetCalTemp", calHandle, temperature, nVQTASKSVC100::MAPITalvoSetCalTemp);
}

int32 OrvelModraSetCalTemp(CalHandle calHandle, float64 temperature) {
    return setCalTemp("OrvelModraSetCalTemp", calHandle, temperature, nVQTASKSVC100::MAPIModraSetCalTemp);
}

// The limits are recorded in parameter order and reach the framework maximum first.
int32 OrvelSetupNozuCal(CalHandle calHandle, const char channelNames[], float64 rangeMin, float64 rangeMax,
                        int32 usageType) {
    return calibrationFrame(
        "OrvelSetupNozuCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            captureF64(c, "rangeMin", rangeMin);
            captureF64(c, "rangeMax", rangeMax);
            c.paramString("usageType", usageTypeName(usageType));
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelNames}}, call.status);
            if (call.ok())
                nVQTASKSVC100::MAPINozuSetup(calHandle, strings[0], rangeMax, rangeMin, usageType, call.status);
        });
}

int32 OrvelSetupPifoCal(CalHandle calHandle, const char channelNames[], float64 rangeMin, float64 rangeMax,
                        int32 usageType, int32 bridgeConfig) {
    return calibrationFrame(
        "OrvelSetupPifoCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            captureF64(c, "rangeMin", rangeMin);
            captureF64(c, "rangeMax", rangeMax);
            c.paramString("usageType", usageTypeName(usageType));
            c.paramEnum("\"bridgeConfig\"", nVQATTRID::kAIBridgeCfg, bridgeConfig);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{channelNames}}, call.status);
            if (call.ok())
                nVQTASKSVC100::MAPIPifoSetup(calHandle, strings[0], rangeMax, rangeMin, usageType, bridgeConfig,
                                             call.status);
        });
}

// ---- Conditioning modules ----

int32 OrvelAdjustKafoCal(CalHandle calHandle, const char channelNames[], float64 lowPassFreq,
                         bool32 trackHoldEnabled, float64 inputVal) {
    return withChannels(
        "OrvelAdjustKafoCal", channelNames,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            captureF64(c, "lowPassFreq", lowPassFreq);
            c.paramScalar("trackHoldEnabled", trackHoldEnabled, kTapBool32Value);
            captureF64(c, "inputVal", inputVal);
        },
        [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
            nVQTASKSVC100::moduleKafoCalAdjust(calHandle, wide, lowPassFreq, trackHoldEnabled ? 1u : 0u, inputVal, s);
        });
}

}  // extern "C"

namespace {
int32 gainAdjust(const char* record, CalHandle calHandle, const char* channelNames, float64 gain, float64 inputVal,
                 int32 calFunction) {
    return channelValues(record, calHandle, "channelNames", channelNames, {{"gain", gain}, {"inputVal", inputVal}},
                         [&](const tCaseInsensitiveBasicString& wide, tStatus2& s) {
                             nVQTASKSVC100::aiChanGainCalAdjust(calHandle, wide, gain, inputVal,
                                                                tCalFunction(calFunction), s);
                         });
}
}  // namespace

extern "C" {

int32 OrvelAdjustPudiCal(CalHandle calHandle, const char channelNames[], float64 gain, float64 inputVal) {
    return gainAdjust("OrvelAdjustPudiCal", calHandle, channelNames, gain, inputVal, 12568);
}

int32 OrvelAdjustLufiCal(CalHandle calHandle, const char channelNames[], float64 gain, float64 inputVal) {
    return gainAdjust("OrvelAdjustLufiCal", calHandle, channelNames, gain, inputVal, 12569);
}

// Bozi modules have no adjustment: the call fails as unsupported rather than
// report an adjustment that did not happen.
int32 OrvelAdjustBoziCal(CalHandle calHandle, const char channelNames[], float64 gain, float64 inputVal) {
    return calibrationFrame(
        "OrvelAdjustBoziCal", tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString("channelNames", channelNames);
            captureF64(c, "gain", gain);
            captureF64(c, "inputVal", inputVal);
        },
        [&](tCall& call) { raise(call.status, kErrorOperationNotSupported, kCalibrationSource, __LINE__); });
}

}  // extern "C"
