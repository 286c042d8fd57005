// The workers that the generated per-model calibration exports call
// (codegen/calibration/): each runs the calibration frame under its recorded
// name and makes one framework call. Workers led by the code take calHandle,
// then the model's calibration-function code, then the export's parameters;
// workers led by the recorded name take that name first and the code (or the
// framework function of the model) last.
#pragma once
#include "calibrationFrame.h"
#include "vqcbind.h"
#include "vqframe_calibration.h"

#include <initializer_list>

namespace nVQCBIND100 {

// ---- Modra ----
int32 OrvelModraGetAdjustmentPointsF64(CalHandle calHandle, int32 calFunction, float64 adjustmentPoints[],
                                       uInt32 bufferSize);
int32 OrvelModraGetAdjustmentPointsF64WithCoupling(CalHandle calHandle, int32 calFunction, int32 coupling,
                                                   float64 adjustmentPoints[], uInt32 bufferSize);
int32 OrvelModraGetAdjustmentPointsF64WithRange(CalHandle calHandle, int32 calFunction, float64 rangeMin,
                                                float64 rangeMax, float64 adjustmentPoints[], uInt32 bufferSize);
int32 OrvelModraGetAdjustmentPointsF64WithPhysicalChannels(CalHandle calHandle, int32 calFunction,
                                                           const char channels[], float64 adjustmentPoints[],
                                                           uInt32 bufferSize);
int32 OrvelModraGetAdjustmentPointsI32(CalHandle calHandle, int32 calFunction, int32 adjustmentPoints[],
                                       uInt32 bufferSize);
int32 OrvelModraAdjustPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channels[], float64 value);
int32 OrvelModraAdjustPhysicalChannelsWithTerminalConfig(CalHandle calHandle, int32 calFunction,
                                                         const char channels[], int32 usageType, float64 value);
int32 OrvelModraAdjustPhysicalChannelsWithRange(CalHandle calHandle, int32 calFunction, const char channels[],
                                                float64 rangeMin, float64 rangeMax, float64 value);
int32 OrvelModraAdjustPhysicalChannelsF64WithCoupling(CalHandle calHandle, int32 calFunction, const char channels[],
                                                      float64 value, int32 coupling);
int32 OrvelModraOffsetAdjustPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channels[]);
int32 OrvelModraOffsetAdjustPhysicalChannelsWithRange(CalHandle calHandle, int32 calFunction, const char channels[],
                                                      float64 rangeMin, float64 rangeMax);
int32 OrvelModraWriteSetupCodeToPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channels[],
                                                 int32 value);
int32 OrvelModraWriteSetupCodeToPhysicalChannelsF64(CalHandle calHandle, int32 calFunction, const char channels[],
                                                    float64 value);

// ---- Talvo ----
int32 TalvoCalRangeSetup(CalHandle calHandle, int32 calFunction, float64 rangeMin, float64 rangeMax);
int32 TalvoCalBridgeSetup(CalHandle calHandle, int32 calFunction, const char channelNames[],
                          int32 bridgeConfiguration, float64 excitationValue);
int32 TalvoGetAdjustmentPointsF64(CalHandle calHandle, int32 calFunction, float64 adjustmentPoints[],
                                  uInt32 bufferSize);
int32 TalvoAdjustPhysicalChannels(CalHandle calHandle, int32 calFunction, const char channelNames[], float64 value);
int32 TalvoAdjustWithErrorReporting(CalHandle calHandle, int32 calFunction, float64 value, float64* actualReading,
                                    float64* asFoundGainError, float64* asFoundOffsetError);

// ---- Felkor ----
int32 felkorAIChanGainCalSetup(const char* record, CalHandle calHandle, const char channelName[], float64 gain,
                               int32 calFunction);
int32 felkorAIChanGainCalSetupFixedGain(const char* record, CalHandle calHandle, const char channelName[],
                                        float64 gain, int32 calFunction);
int32 felkorAIChanGainCalAdjust(const char* record, CalHandle calHandle, float64 refVoltage, float64 measOutput,
                                int32 calFunction);
int32 felkorAIChanFreqCalSetup(const char* record, CalHandle calHandle, const char channelName[],
                               float64 upperFreqLimit, int32 calFunction);
int32 felkorAIChanFreqCalAdjust(const char* record, CalHandle calHandle, float64 refFreq, float64 measOutput,
                                int32 calFunction);
int32 felkorAIChanFreqCalAdjustRefVoltage(const char* record, CalHandle calHandle, float64 refVoltage,
                                          float64 measOutput, int32 calFunction);
int32 felkorAOChanRangeCalSetup(const char* record, CalHandle calHandle, const char channelName[], int32 range,
                                uInt32 dacValue, int32 calFunction);
int32 felkorAOChanRangeCalAdjust(const char* record, CalHandle calHandle, float64 measOutput, int32 calFunction);
int32 felkorAIChanCurrentExcitCalAdjust(const char* record, CalHandle calHandle, const char channelName[],
                                        float64 measCurrent, int32 calFunction);
int32 felkorAIChanExcitVoltageFreqCalSetup(const char* record, CalHandle calHandle, const char channelName[],
                                           float64 excitationVoltage, float64 excitationFreq, int32 calFunction);
int32 felkorAIChanExcitVoltageFreqCalAdjust(const char* record, CalHandle calHandle, float64 refVoltage,
                                            float64 measOutput, int32 inputCalSource, int32 calFunction);

// ---- Pellow families: the model's framework function comes last ----
typedef void (*tPellowAdjust)(uInt32, double, tStatus2&);
typedef void (*tPellowRangeSetup)(uInt32, const tCaseInsensitiveBasicString&, double, double, tStatus2&);
typedef void (*tPellowPoints)(uInt32, tVector<float64>&, tStatus2&);
int32 pellowAdjustReference(const char* record, CalHandle calHandle, float64 referenceVoltage, tPellowAdjust adjust);
int32 pellowRangeSetup(const char* record, CalHandle calHandle, const char channel[], float64 rangeMin,
                       float64 rangeMax, tPellowRangeSetup setup);
int32 pellowAdjustmentPoints(const char* record, CalHandle calHandle, float64 adjustmentPoints[], uInt32 bufferSize,
                             tPellowPoints points);

// ---- Shared by the workers and the hand-written adjustment exports ----
// The adjustment-point copy-out: only while the status holds no error; a
// NULL array or a size of 0 answers the number of points.
template <class T>
void copyPointsOut(tCall& call, const tVector<T>& points, T* array, uInt32 size) {
    if (!call.ok()) return;
    const uInt32 count = copyElementsToCallerArray(points.data(), points.size(), sizeof(T), array, size, call.status);
    if (count != 0) call.answerSize(int32(count));
}
// The adjustment-point output record: the caller's bufferSize elements, or the NULL pointer.
template <class T>
void capturePoints(tCapture& capture, const T* array, uInt32 size, int32 code) {
    capture.returnArray("adjustmentPoints", array, size, sizeof(T), code);
}
inline void captureHandle(tCapture& capture, CalHandle calHandle) {
    capture.paramScalar("calHandle", calHandle, kTapUInt32Arg);
}
inline void captureF64(tCapture& capture, const char* name, float64 value) {
    capture.paramScalar(name, value, kTapFloat64Arg);
}
// ---- Export shapes shared by the workers and the hand-written exports ----
// A float64 parameter record by name.
struct tNamedF64 {
    const char* name;
    float64 value;
};

// An export without strings: the handle and its float64 values in order, then
// one framework call, operation(status).
template <class Operation>
int32 sessionValues(const char* record, CalHandle calHandle, std::initializer_list<tNamedF64> values,
                    Operation&& operation) {
    return calibrationFrame(
        record, tFrameSite::none(),
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            for (const tNamedF64& v : values) captureF64(c, v.name, v.value);
        },
        [&](tCall& call) { operation(call.status); });
}

// An export with one channel string: the string step, then the framework
// call, operation(wide, status), also after a failed step (the framework
// returns at once then).
template <class Params, class Operation>
int32 withChannels(const char* record, const char* channels, Params&& params, Operation&& operation) {
    return calibrationFrame(record, tFrameSite::none(), params, [&](tCall& call) {
        tCalStrings<1> strings({{channels}}, call.status);
        operation(strings[0], call.status);
    });
}

// The same with the handle, the channel string and float64 values recorded in that order.
template <class Operation>
int32 channelValues(const char* record, CalHandle calHandle, const char* channelsName, const char* channels,
                    std::initializer_list<tNamedF64> values, Operation&& operation) {
    return withChannels(
        record, channels,
        [&](tCapture& c) {
            captureHandle(c, calHandle);
            c.paramString(channelsName, channels);
            for (const tNamedF64& v : values) captureF64(c, v.name, v.value);
        },
        operation);
}

// The channel names of an adjustment-point export, or NULL for one without.
typedef const tCaseInsensitiveBasicString* tChannelsOrNone;

// An adjustment-point export: fetch(channels, points, status) fills the
// points, which are copied out; code is the output record's (20 float64, 4
// int32). With channels, the string step runs first and fetch only while the
// status holds no error.
template <class T, class Params, class Fetch>
int32 adjustmentPointsFrame(const char* record, T* array, uInt32 size, int32 code, Params&& params, Fetch&& fetch,
                            const char* channels = nullptr, bool withChannelNames = false) {
    tVector<T> values;
    return calibrationFrame(
        record, tFrameSite::none(), params,
        [&](tCall& call) {
            if (withChannelNames) {
                tCalStrings<1> strings({{channels}}, call.status);
                if (call.ok()) fetch(&strings[0], values, call.status);
            } else {
                fetch(nullptr, values, call.status);
            }
            copyPointsOut(call, values, array, size);
        },
        [&](tCapture& capture, tCall&) { capturePoints(capture, array, size, code); });
}

const char* calFunctionName(int32 code);
const char* usageTypeName(int32 value);
const char* couplingName(int32 value);
const char* bridgeConfigurationName(int32 value);

}  // namespace nVQCBIND100
