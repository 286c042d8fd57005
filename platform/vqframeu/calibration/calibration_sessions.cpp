// The framework's adjustments inside an external-calibration session for the
// dynamic-signal, Pellow, Talvo, Modra, Felkor and conditioning-module
// families: each records its call with the arguments as received, needs an
// open session and counts as one of its adjustments. Adjustment points and
// accessory connections are the ones test control configured; outputs are
// written only through pointers that are not NULL.
#include "calibration_internal.h"
#include "task_internal.h"
#include "vqsim.h"

#include <math.h>

namespace nVQTASKSVC100 {
namespace {

typedef nVQSTRING100::tCaseInsensitiveBasicString tWide;
typedef nVQSTATUS100::tStatus2 tStatus;

bool session(const char* operation, uInt32 calHandle, std::vector<int64> ints, std::vector<float64> numbers,
             tStatus& status, const tWide* channels = nullptr, const tWide* connection = nullptr) {
    return sessionCalibration(operation, calHandle, channels, connection, std::move(ints), std::move(numbers),
                              status);
}

// The configured points, converted to the vector's element type.
template <class T>
void answerPoints(nVQSTRING100::tVector<T>& out, tStatus& status) {
    std::vector<float64> points;
    int32 code = 0;
    try {
        code = configuredPoints(points);
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    out.clear();
    if (!code && !out.reserve(points.size())) code = kVQFrameErrorOutOfMemory;
    if (code) {
        VQFRAME_RAISE(status, code);
        return;
    }
    for (float64 value : points) out.push_back(T(value));
}

}  // namespace

// ---- Dynamic-signal family ----
void adjustUlmatAICal(uInt32 calHandle, uInt32 inputsShorted, double referenceVoltage, tStatus& status) {
    session("adjustUlmatAICal", calHandle, {inputsShorted}, {referenceVoltage}, status);
}
void adjustUlmatAICal(uInt32 calHandle, nVQATTRDEF100::tCoupling coupling, double gain, double referenceVoltage,
                      tStatus& status) {
    session("adjustUlmatAICalWithCoupling", calHandle, {coupling}, {gain, referenceVoltage}, status);
}
void adjustUlmatAOCal(uInt32 calHandle, uInt32 channel, double requestedLowVoltage, double actualLowVoltage,
                      double requestedHighVoltage, double actualHighVoltage, double gainSetting, tStatus& status) {
    session("adjustUlmatAOCal", calHandle, {channel},
            {requestedLowVoltage, actualLowVoltage, requestedHighVoltage, actualHighVoltage, gainSetting}, status);
}
void adjustUlmatTimebaseCal(uInt32 calHandle, double referenceFrequency, tStatus& status) {
    session("adjustUlmatTimebaseCal", calHandle, {}, {referenceFrequency}, status);
}
void setupUlmatAOTimebaseCal(uInt32 calHandle, float64* expectedFrequency, tStatus& status) {
    if (session("setupUlmatAOTimebaseCal", calHandle, {}, {}, status) && expectedFrequency)
        *expectedFrequency = VQSIM_CAL_EXPECTED_FREQUENCY;
}
void adjustUlmatAOTimebaseCal(uInt32 calHandle, double measuredFrequency, uInt32& calComplete, tStatus& status) {
    if (session("adjustUlmatAOTimebaseCal", calHandle, {}, {measuredFrequency}, status))
        calComplete = fabs(measuredFrequency - VQSIM_CAL_EXPECTED_FREQUENCY) <= 1.0 ? 1u : 0u;
}
void MAPIUlmatSetCalTemp(uInt32 calHandle, double temperature, tStatus& status) {
    session("MAPIUlmatSetCalTemp", calHandle, {}, {temperature}, status);
}
void adjustUlmatRovuCal(uInt32 calHandle, const tCalChannels& channels, double gain, double offset, tStatus& status) {
    session("adjustUlmatRovuCal", calHandle, {}, {gain, offset}, status, &channels);
}
void setupUlmatKoviCal(uInt32 calHandle, const tCalChannels& channels, nVQATTRDEF100::tTerminalConfiguration usageType,
                       double gain, double outputVoltage, tStatus& status) {
    session("setupUlmatKoviCal", calHandle, {int64(usageType)}, {gain, outputVoltage}, status, &channels);
}
void adjustUlmatKoviCal(uInt32 calHandle, const tCalChannels& channels, double referenceVoltage, tStatus& status) {
    session("adjustUlmatKoviCal", calHandle, {}, {referenceVoltage}, status, &channels);
}
void getUlmatKoviCalAdjustmentPoints(uInt32 calHandle, nVQATTRDEF100::tTerminalConfiguration usageType, double gain,
                                     tCalPoints& points, tStatus& status) {
    if (session("getUlmatKoviCalAdjustmentPoints", calHandle, {int64(usageType)}, {gain}, status))
        answerPoints(points, status);
}
void setupUlmatPozuCal(uInt32 calHandle, const tCalChannels& channels, int32 usageType, tStatus& status) {
    session("setupUlmatPozuCal", calHandle, {usageType}, {}, status, &channels);
}

// ---- Pellow ----
#define VQ_CAL_MODEL_FUNCTION(worker, function) VQ_CAL_MODEL_FUNCTION_##worker(function)
#define VQ_CAL_MODEL_FUNCTION_pellowAdjustReference(function)                     \
    void function(uInt32 calHandle, double referenceVoltage, tStatus& status) {   \
        session(#function, calHandle, {}, {referenceVoltage}, status);            \
    }
#define VQ_CAL_MODEL_FUNCTION_pellowRangeSetup(function)                                                     \
    void function(uInt32 calHandle, const tCalChannels& channels, double rangeMax, double rangeMin,           \
                  tStatus& status) {                                                                         \
        session(#function, calHandle, {}, {rangeMax, rangeMin}, status, &channels);                          \
    }
#define VQ_CAL_MODEL_FUNCTION_pellowAdjustmentPoints(function)                   \
    void function(uInt32 calHandle, tCalPoints& points, tStatus& status) {       \
        if (session(#function, calHandle, {}, {}, status)) answerPoints(points, status); \
    }
#include "vqframe_calibration_models.inc"
#undef VQ_CAL_MODEL_FUNCTION

void MAPIPellowKibuCalSetup(uInt32 calHandle, const tCalChannels& channels, double excitationVoltage,
                            tStatus& status) {
    session("MAPIPellowKibuCalSetup", calHandle, {}, {excitationVoltage}, status, &channels);
}
void MAPIPellowKibuCalAdjust(uInt32 calHandle, double referenceVoltage, double referenceExcitation,
                             int32 shuntLocation, tStatus& status) {
    session("MAPIPellowKibuCalAdjust", calHandle, {shuntLocation}, {referenceVoltage, referenceExcitation}, status);
}
void MAPIPellowRafuCalSetup(uInt32 calHandle, const tCalChannels& channels, int32 usageType, double rangeMax,
                            double rangeMin, double excitationVoltage, tStatus& status) {
    session("MAPIPellowRafuCalSetup", calHandle, {usageType}, {rangeMax, rangeMin, excitationVoltage}, status,
            &channels);
}
void MAPIPellowKifoCalSetup(uInt32 calHandle, const tCalChannels& channels, nVQATTRDEF100::tUsageTypeAO outputType,
                            double outputValue, tStatus& status) {
    session("MAPIPellowKifoCalSetup", calHandle, {outputType}, {outputValue}, status, &channels);
}
void MAPIPellowKifoCalAdjust(uInt32 calHandle, const tCalChannels& channels, double refVal, tStatus& status) {
    session("MAPIPellowKifoCalAdjust", calHandle, {}, {refVal}, status, &channels);
}
void MAPIPellowKifoGetAdjustmentPointsF64(uInt32 calHandle, nVQATTRDEF100::tUsageTypeAO outputType,
                                          tCalPoints& points, tStatus& status) {
    if (session("MAPIPellowKifoGetAdjustmentPointsF64", calHandle, {outputType}, {}, status))
        answerPoints(points, status);
}
void MAPIPellowSufoCalAdjust(uInt32 calHandle, const tCalChannels& channels, double referenceVoltage,
                             tStatus& status) {
    session("MAPIPellowSufoCalAdjust", calHandle, {}, {referenceVoltage}, status, &channels);
}
// The record keeps the number of reference values and the first six.
void MAPIPellowMufoCalAdjust(uInt32 calHandle, const tCalChannels& channels, const tCalPoints& refs,
                             tStatus& status) {
    std::vector<float64> numbers;
    try {
        numbers.assign(refs.begin(), refs.end());
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    session("MAPIPellowMufoCalAdjust", calHandle, {int64(refs.size())}, std::move(numbers), status, &channels);
}

// ---- Pellow calibration accessory ----
void MAPIPellowConnectCalAccChannels(uInt32 calHandle, const tCalChannels& channels, const tCalChannels& connection,
                                     tStatus& status) {
    session("MAPIPellowConnectCalAccChannels", calHandle, {}, {}, status, &channels, &connection);
}
void MAPIPellowDisconnectCalAccChannels(uInt32 calHandle, tStatus& status) {
    session("MAPIPellowDisconnectCalAccChannels", calHandle, {}, {}, status);
}
void MAPIPellowGetPossibleCalAccConnections(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                            const tCalChannels& channels, nVQSTRING100::tWideStringVector& connections,
                                            tStatus& status) {
    if (!deviceCalibration("MAPIPellowGetPossibleCalAccConnections", device, channels, status)) return;
    std::vector<std::wstring> names;
    int32 code = 0;
    try {
        code = configuredConnections(names);
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    connections.clear();
    for (size_t i = 0; !code && i < names.size(); ++i) {
        tWide name(names[i].c_str(), names[i].size());
        if (name.allocationFailed() || !connections.push_back(std::move(name))) code = kVQFrameErrorOutOfMemory;
    }
    if (code) VQFRAME_RAISE(status, code);
}
void MAPIPellowSetCalAccBridgeOutput(uInt32 calHandle, double voltsPerVolt, tStatus& status) {
    session("MAPIPellowSetCalAccBridgeOutput", calHandle, {}, {voltsPerVolt}, status);
}

// ---- Talvo ----
void MAPITalvoSetCalTemp(uInt32 calHandle, double temperature, tStatus& status) {
    session("MAPITalvoSetCalTemp", calHandle, {}, {temperature}, status);
}
void MAPITalvoCalRangeSetup(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, double upper, double lower,
                            tStatus& status) {
    session("MAPITalvoCalRangeSetup", calHandle, {calFunction}, {upper, lower}, status);
}
void MAPITalvoCalBridgeSetup(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, const tCalChannels& channels,
                             int32 bridgeConfiguration, double excitationValue, tStatus& status) {
    session("MAPITalvoCalBridgeSetup", calHandle, {calFunction, bridgeConfiguration}, {excitationValue}, status,
            &channels);
}
void MAPITalvoGetAdjustmentPointsF64(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, tCalPoints& points,
                                     tStatus& status) {
    if (session("MAPITalvoGetAdjustmentPointsF64", calHandle, {calFunction}, {}, status)) answerPoints(points, status);
}
void MAPITalvoAdjustPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                     const tCalChannels& channels, double value, tStatus& status) {
    session("MAPITalvoAdjustPhysicalChannels", calHandle, {calFunction}, {value}, status, &channels);
}
void MAPITalvoAdjustWithErrorReporting(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, double value,
                                       double* actualReading, double* asFoundGainError, double* asFoundOffsetError,
                                       tStatus& status) {
    if (!session("MAPITalvoAdjustWithErrorReporting", calHandle, {calFunction}, {value}, status)) return;
    if (actualReading) *actualReading = VQSIM_CAL_ACTUAL_READING;
    if (asFoundGainError) *asFoundGainError = VQSIM_CAL_GAIN_ERROR;
    if (asFoundOffsetError) *asFoundOffsetError = VQSIM_CAL_OFFSET_ERROR;
}

// ---- Modra ----
void MAPIModraSetCalTemp(uInt32 calHandle, double temperature, tStatus& status) {
    session("MAPIModraSetCalTemp", calHandle, {}, {temperature}, status);
}
void MAPIModraGetAdjustmentPointsF64(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, tCalPoints& points,
                                     tStatus& status) {
    if (session("MAPIModraGetAdjustmentPointsF64", calHandle, {calFunction}, {}, status)) answerPoints(points, status);
}
void MAPIModraGetAdjustmentPointsF64WithCoupling(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                 nVQATTRDEF100::tCoupling coupling, tCalPoints& points,
                                                 tStatus& status) {
    if (session("MAPIModraGetAdjustmentPointsF64WithCoupling", calHandle, {calFunction, coupling}, {}, status))
        answerPoints(points, status);
}
void MAPIModraGetAdjustmentPointsF64WithRange(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, double upper,
                                              double lower, tCalPoints& points, tStatus& status) {
    if (session("MAPIModraGetAdjustmentPointsF64WithRange", calHandle, {calFunction}, {upper, lower}, status))
        answerPoints(points, status);
}
void MAPIModraGetAdjustmentPointsF64WithPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                         const tCalChannels& channels, tCalPoints& points,
                                                         tStatus& status) {
    if (session("MAPIModraGetAdjustmentPointsF64WithPhysicalChannels", calHandle, {calFunction}, {}, status,
                &channels))
        answerPoints(points, status);
}
void MAPIModraGetAdjustmentPointsI32(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, tCalPointsI32& points,
                                     tStatus& status) {
    if (session("MAPIModraGetAdjustmentPointsI32", calHandle, {calFunction}, {}, status)) answerPoints(points, status);
}
void MAPIModraAdjustPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                     const tCalChannels& channels, double value, tStatus& status) {
    session("MAPIModraAdjustPhysicalChannels", calHandle, {calFunction}, {value}, status, &channels);
}
void MAPIModraAdjustPhysicalChannelsWithTerminalConfig(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                       const tCalChannels& channels,
                                                       nVQATTRDEF100::tTerminalConfiguration usageType, double value,
                                                       tStatus& status) {
    session("MAPIModraAdjustPhysicalChannelsWithTerminalConfig", calHandle, {calFunction, int64(usageType)}, {value},
            status, &channels);
}
void MAPIModraAdjustPhysicalChannelsWithRange(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                              const tCalChannels& channels, double upper, double lower, double value,
                                              tStatus& status) {
    session("MAPIModraAdjustPhysicalChannelsWithRange", calHandle, {calFunction}, {upper, lower, value}, status,
            &channels);
}
void MAPIModraAdjustPhysicalChannelsF64WithCoupling(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                    const tCalChannels& channels, nVQATTRDEF100::tCoupling coupling,
                                                    double value, tStatus& status) {
    session("MAPIModraAdjustPhysicalChannelsF64WithCoupling", calHandle, {calFunction, coupling}, {value}, status,
            &channels);
}
void MAPIModraOffsetAdjustPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                           const tCalChannels& channels, tStatus& status) {
    session("MAPIModraOffsetAdjustPhysicalChannels", calHandle, {calFunction}, {}, status, &channels);
}
void MAPIModraOffsetAdjustPhysicalChannelsWithRange(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                    const tCalChannels& channels, double upper, double lower,
                                                    tStatus& status) {
    session("MAPIModraOffsetAdjustPhysicalChannelsWithRange", calHandle, {calFunction}, {upper, lower}, status,
            &channels);
}
void MAPIModraWriteSetupCodeToPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                               const tCalChannels& channels, int32 value, tStatus& status) {
    session("MAPIModraWriteSetupCodeToPhysicalChannels", calHandle, {calFunction, value}, {}, status, &channels);
}
void MAPIModraCalSetupF64(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, const tCalChannels& channels,
                          double value, tStatus& status) {
    session("MAPIModraCalSetupF64", calHandle, {calFunction}, {value}, status, &channels);
}
void MAPINozuSetup(uInt32 calHandle, const tCalChannels& channels, double upper, double lower, int32 usageType,
                   tStatus& status) {
    session("MAPINozuSetup", calHandle, {usageType}, {upper, lower}, status, &channels);
}
void MAPIPifoSetup(uInt32 calHandle, const tCalChannels& channels, double upper, double lower, int32 usageType,
                   int32 bridgeConfig, tStatus& status) {
    session("MAPIPifoSetup", calHandle, {usageType, bridgeConfig}, {upper, lower}, status, &channels);
}

// ---- Felkor and conditioning modules ----
void felkorAIChanGainCalSetup(uInt32 calHandle, const tCalChannels& channels, double gain,
                              nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAIChanGainCalSetup", calHandle, {calFunction}, {gain}, status, &channels);
}
void felkorAIChanGainCalAdjust(uInt32 calHandle, double refVoltage, double measOutput,
                               nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAIChanGainCalAdjust", calHandle, {calFunction}, {refVoltage, measOutput}, status);
}
void felkorAIChanFreqCalSetup(uInt32 calHandle, const tCalChannels& channels, double upperFreqLimit,
                              nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAIChanFreqCalSetup", calHandle, {calFunction}, {upperFreqLimit}, status, &channels);
}
void felkorAIChanFreqCalAdjust(uInt32 calHandle, double reference, double measOutput,
                               nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAIChanFreqCalAdjust", calHandle, {calFunction}, {reference, measOutput}, status);
}
void felkorAOChanRangeCalSetup(uInt32 calHandle, const tCalChannels& channels, nVQATTRDEF100::tFelkorFeduRange range,
                               uInt32 dacValue, nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAOChanRangeCalSetup", calHandle, {calFunction, range, dacValue}, {}, status, &channels);
}
void felkorAOChanRangeCalAdjust(uInt32 calHandle, double measOutput, nVQATTRDEF100::tCalFunction calFunction,
                                tStatus& status) {
    session("felkorAOChanRangeCalAdjust", calHandle, {calFunction}, {measOutput}, status);
}
void felkorAIChanCurrentExcitCalAdjust(uInt32 calHandle, const tCalChannels& channels, double measCurrent,
                                       nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAIChanCurrentExcitCalAdjust", calHandle, {calFunction}, {measCurrent}, status, &channels);
}
void felkorAIChanExcitVoltageFreqCalSetup(uInt32 calHandle, const tCalChannels& channels, double excitationVoltage,
                                          double excitationFreq, nVQATTRDEF100::tCalFunction calFunction,
                                          tStatus& status) {
    session("felkorAIChanExcitVoltageFreqCalSetup", calHandle, {calFunction}, {excitationVoltage, excitationFreq},
            status, &channels);
}
// The source name is kept as the record's channel string.
void felkorAIChanExcitVoltageFreqCalAdjust(uInt32 calHandle, double refVoltage, double measOutput,
                                           const nVQSTRING100::tCaseInsensitiveBasicString& source,
                                           nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("felkorAIChanExcitVoltageFreqCalAdjust", calHandle, {calFunction}, {refVoltage, measOutput}, status,
            &source);
}
void moduleKafoCalAdjust(uInt32 calHandle, const tCalChannels& channels, double lowPassFreq, uInt32 trackHold,
                         double inputVal, tStatus& status) {
    session("moduleKafoCalAdjust", calHandle, {trackHold}, {lowPassFreq, inputVal}, status, &channels);
}
void aiChanGainCalAdjust(uInt32 calHandle, const tCalChannels& channels, double gain, double inputVal,
                         nVQATTRDEF100::tCalFunction calFunction, tStatus& status) {
    session("aiChanGainCalAdjust", calHandle, {calFunction}, {gain, inputVal}, status, &channels);
}

}  // namespace nVQTASKSVC100
