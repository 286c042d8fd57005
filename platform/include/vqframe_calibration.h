// The framework's calibration entry points: device self-calibration,
// external-calibration sessions and their adjustments, the calibration
// times of a device, and the calibrations that run on channels of a task.
//
// Every function takes the status last, returns at once when it already
// holds an error and reports every failure in it. Device names, channel
// strings and passwords arrive as the library made them (converted, white
// space filtered); enumerated arguments are the framework's values
// (vqframe_create.h) and are validated here.
#pragma once
#include "vqframe.h"
#include "vqframe_create.h"
#include "vqtime.h"

namespace nVQATTRDEF100 {
// Enumerations the calibration functions take as the caller gave them; the
// framework checks their values (the coupling, tCoupling, is that of
// vqframe_create.h and passes through unchecked).
typedef int32 tCalFunction;
typedef int32 tUsageTypeAO;
typedef int32 tFelkorFeduRange;
}  // namespace nVQATTRDEF100

namespace nVQCALDEF100 {
// How OrvelCloseExtCal ends a session: Action_Commit keeps the new
// constants and dates the calibration, Action_Cancel drops them.
typedef nVQATTRDEF100::tEndCalAction tEndCalAction;
}  // namespace nVQCALDEF100

namespace nVQTASKSVC100 {

// ---- Devices and sessions ----
// Self-calibrates a device that can be calibrated and has no open session;
// its self-calibration time and temperature become the calibration clock's
// reading and the device's temperature.
VQFRAME_API void MAPISelfCalibrate(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                   nVQSTATUS100::tStatus2& status);
// Opens an external-calibration session on a device with its calibration
// password (compared exactly) and writes the session's handle, which is never 0.
// One session at a time per device.
VQFRAME_API void MAPIInitExtCal(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                const nVQSTRING100::tCaseInsensitiveBasicString& password, uInt32* calHandle,
                                nVQSTATUS100::tStatus2& status);
// Ends an open session: commit dates the external calibration (time and
// temperature), cancel drops its adjustments. reserved is not used.
VQFRAME_API void MAPICloseExtCal1620(uInt32 calHandle, nVQCALDEF100::tEndCalAction action, int32 reserved,
                                     nVQSTATUS100::tStatus2& status);
// Puts the constants of the last external calibration back in use (not while a session is open).
VQFRAME_API void MAPIRestoreLastExternCalConst(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                               nVQSTATUS100::tStatus2& status);
// Replaces the device's calibration password, given the present one.
VQFRAME_API void MAPIChangeExtCalPassword(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                          const nVQSTRING100::tCaseInsensitiveBasicString& password,
                                          const nVQSTRING100::tCaseInsensitiveBasicString& newPassword,
                                          nVQSTATUS100::tStatus2& status);
// supported becomes 1 when the device can be calibrated, else 0.
VQFRAME_API void MAPIGetCalSupported(const nVQSTRING100::tCaseInsensitiveBasicString& device, uInt32& supported,
                                     nVQSTATUS100::tStatus2& status);
// The time of the device's last self-calibration (0x1862) and last external
// calibration (0x1865); a NULL time is refused and nothing is written.
VQFRAME_API void get1862(const nVQSTRING100::tCaseInsensitiveBasicString& device, tMKTimeAbsolute* time,
                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void get1865(const nVQSTRING100::tCaseInsensitiveBasicString& device, tMKTimeAbsolute* time,
                         nVQSTATUS100::tStatus2& status);

// ---- Adjustments inside a session ----
// Each adjusts the session's device against a reference voltage (a frequency
// for the timebase) and counts as one adjustment of the session.
VQFRAME_API void MAPIHarvikCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIJolentCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIBrannicCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPilrowCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIWendricCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIRendakCalTimebaseAdjust(uInt32 calHandle, double referenceFrequency,
                                             nVQSTATUS100::tStatus2& status);

// ---- Calibrations on channels of a task ----
// Each runs on the channels that the channel string names (empty: every
// channel of the task), not while the task runs. A channel that cannot run
// the calibration fails it, or is passed over when skipUnsupportedChannels is
// not 0. Offset nulling suits bridge and strain-gage channels (thermocouple
// lead nulling: thermocouple channels) and sets each channel's offset
// attribute; a shunt calibration suits strain-gage channels (the bridge form:
// bridge and strain-gage channels) and sets each channel's gain adjustment.
VQFRAME_API void performBridgeOffsetNullingCalibration(tTask* task,
                                                       const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                       nVQSTATUS100::tStatus2& status);
VQFRAME_API void performBridgeOffsetNullingCalibration(tTask* task,
                                                       const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                       uInt32 skipUnsupportedChannels, nVQSTATUS100::tStatus2& status);
VQFRAME_API void performThermocoupleLeadOffsetNullingCalibration(
    tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels, uInt32 skipUnsupportedChannels,
    nVQSTATUS100::tStatus2& status);
VQFRAME_API void performStrainShuntCalibration(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                               float64 shuntResistorValue,
                                               nVQATTRDEF100::tShuntElementLocation shuntResistorLocation,
                                               uInt32 skipUnsupportedChannels, nVQSTATUS100::tStatus2& status);
VQFRAME_API void performStrainShuntCalibrationEx(tTask* task,
                                                 const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                 float64 shuntResistorValue,
                                                 nVQATTRDEF100::tShuntElementLocation shuntResistorLocation,
                                                 nVQATTRDEF100::tShuntCalSelect shuntResistorSelect,
                                                 nVQATTRDEF100::tBridgeShuntCalSource shuntResistorSource,
                                                 uInt32 skipUnsupportedChannels, nVQSTATUS100::tStatus2& status);
VQFRAME_API void performBridgeShuntCalibration(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                               float64 shuntResistorValue,
                                               nVQATTRDEF100::tShuntElementLocation shuntResistorLocation,
                                               float64 bridgeResistance, uInt32 skipUnsupportedChannels,
                                               nVQSTATUS100::tStatus2& status);
VQFRAME_API void performBridgeShuntCalibrationEx(tTask* task,
                                                 const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                 float64 shuntResistorValue,
                                                 nVQATTRDEF100::tShuntElementLocation shuntResistorLocation,
                                                 nVQATTRDEF100::tShuntCalSelect shuntResistorSelect,
                                                 nVQATTRDEF100::tBridgeShuntCalSource shuntResistorSource,
                                                 float64 bridgeResistance, uInt32 skipUnsupportedChannels,
                                                 nVQSTATUS100::tStatus2& status);

// ---- Per-family and per-model adjustments inside a session ----
// Each records the call, needs an open session (kVQFrameErrorInvalidCalibrationHandle)
// and counts as one adjustment of it; the values are kept as received. The
// functions that answer adjustment points answer the points test control
// configured (vqsimCalSetAdjustPoints), those that answer connections the
// configured list (vqsimCalSetConnections). A NULL output pointer is skipped.
typedef nVQSTRING100::tCaseInsensitiveBasicString tCalChannels;
typedef nVQSTRING100::tVector<float64> tCalPoints;
typedef nVQSTRING100::tVector<int32> tCalPointsI32;

VQFRAME_API void adjustUlmatAICal(uInt32 calHandle, uInt32 inputsShorted, double referenceVoltage,
                                  nVQSTATUS100::tStatus2& status);
VQFRAME_API void adjustUlmatAICal(uInt32 calHandle, nVQATTRDEF100::tCoupling coupling, double gain,
                                  double referenceVoltage, nVQSTATUS100::tStatus2& status);
VQFRAME_API void adjustUlmatAOCal(uInt32 calHandle, uInt32 channel, double requestedLowVoltage,
                                  double actualLowVoltage, double requestedHighVoltage, double actualHighVoltage,
                                  double gainSetting, nVQSTATUS100::tStatus2& status);
VQFRAME_API void adjustUlmatTimebaseCal(uInt32 calHandle, double referenceFrequency, nVQSTATUS100::tStatus2& status);
// Writes the expected frequency (VQSIM_CAL_EXPECTED_FREQUENCY) through the pointer.
VQFRAME_API void setupUlmatAOTimebaseCal(uInt32 calHandle, float64* expectedFrequency, nVQSTATUS100::tStatus2& status);
// calComplete becomes 1 from the session's second adjustment of this kind on.
VQFRAME_API void adjustUlmatAOTimebaseCal(uInt32 calHandle, double measuredFrequency, uInt32& calComplete,
                                          nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIUlmatSetCalTemp(uInt32 calHandle, double temperature, nVQSTATUS100::tStatus2& status);
VQFRAME_API void adjustUlmatRovuCal(uInt32 calHandle, const tCalChannels& channels, double gain, double offset,
                                    nVQSTATUS100::tStatus2& status);
VQFRAME_API void setupUlmatKoviCal(uInt32 calHandle, const tCalChannels& channels,
                                   nVQATTRDEF100::tTerminalConfiguration usageType, double gain, double outputVoltage,
                                   nVQSTATUS100::tStatus2& status);
VQFRAME_API void adjustUlmatKoviCal(uInt32 calHandle, const tCalChannels& channels, double referenceVoltage,
                                    nVQSTATUS100::tStatus2& status);
VQFRAME_API void getUlmatKoviCalAdjustmentPoints(uInt32 calHandle, nVQATTRDEF100::tTerminalConfiguration usageType,
                                                 double gain, tCalPoints& points, nVQSTATUS100::tStatus2& status);
VQFRAME_API void setupUlmatPozuCal(uInt32 calHandle, const tCalChannels& channels, int32 usageType,
                                   nVQSTATUS100::tStatus2& status);

// Pellow: the per-model functions of the table's families (generated list), then the single ones.
#define VQ_CAL_MODEL_FUNCTION(worker, function) VQ_CAL_MODEL_FUNCTION_##worker(function)
#define VQ_CAL_MODEL_FUNCTION_pellowAdjustReference(function) \
    VQFRAME_API void function(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status);
#define VQ_CAL_MODEL_FUNCTION_pellowRangeSetup(function)                                                    \
    VQFRAME_API void function(uInt32 calHandle, const tCalChannels& channels, double rangeMax, double rangeMin, \
                              nVQSTATUS100::tStatus2& status);
#define VQ_CAL_MODEL_FUNCTION_pellowAdjustmentPoints(function) \
    VQFRAME_API void function(uInt32 calHandle, tCalPoints& points, nVQSTATUS100::tStatus2& status);
#include "vqframe_calibration_models.inc"
#undef VQ_CAL_MODEL_FUNCTION
#undef VQ_CAL_MODEL_FUNCTION_pellowAdjustReference
#undef VQ_CAL_MODEL_FUNCTION_pellowRangeSetup
#undef VQ_CAL_MODEL_FUNCTION_pellowAdjustmentPoints
VQFRAME_API void MAPIPellowKibuCalSetup(uInt32 calHandle, const tCalChannels& channels, double excitationVoltage,
                                        nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowKibuCalAdjust(uInt32 calHandle, double referenceVoltage, double referenceExcitation,
                                         int32 shuntLocation, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowRafuCalSetup(uInt32 calHandle, const tCalChannels& channels, int32 usageType,
                                        double rangeMax, double rangeMin, double excitationVoltage,
                                        nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowKifoCalSetup(uInt32 calHandle, const tCalChannels& channels,
                                        nVQATTRDEF100::tUsageTypeAO outputType, double outputValue,
                                        nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowKifoCalAdjust(uInt32 calHandle, const tCalChannels& channels, double refVal,
                                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowKifoGetAdjustmentPointsF64(uInt32 calHandle, nVQATTRDEF100::tUsageTypeAO outputType,
                                                      tCalPoints& points, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowSufoCalAdjust(uInt32 calHandle, const tCalChannels& channels, double referenceVoltage,
                                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowMufoCalAdjust(uInt32 calHandle, const tCalChannels& channels, const tCalPoints& refs,
                                         nVQSTATUS100::tStatus2& status);

// Pellow calibration accessory. The possible connections are answered for a device, not a session.
VQFRAME_API void MAPIPellowConnectCalAccChannels(uInt32 calHandle, const tCalChannels& channels,
                                                 const tCalChannels& connection, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowDisconnectCalAccChannels(uInt32 calHandle, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowGetPossibleCalAccConnections(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                                        const tCalChannels& channels,
                                                        nVQSTRING100::tWideStringVector& connections,
                                                        nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPellowSetCalAccBridgeOutput(uInt32 calHandle, double voltsPerVolt, nVQSTATUS100::tStatus2& status);

// Talvo. A range is taken upper limit first.
VQFRAME_API void MAPITalvoSetCalTemp(uInt32 calHandle, double temperature, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPITalvoCalRangeSetup(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction, double upper,
                                        double lower, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPITalvoCalBridgeSetup(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                         const tCalChannels& channels, int32 bridgeConfiguration,
                                         double excitationValue, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPITalvoGetAdjustmentPointsF64(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                 tCalPoints& points, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPITalvoAdjustPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                 const tCalChannels& channels, double value,
                                                 nVQSTATUS100::tStatus2& status);
// Writes the reading and the as-found errors (VQSIM_CAL_ACTUAL_READING, _GAIN_ERROR, _OFFSET_ERROR).
VQFRAME_API void MAPITalvoAdjustWithErrorReporting(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                   double value, double* actualReading, double* asFoundGainError,
                                                   double* asFoundOffsetError, nVQSTATUS100::tStatus2& status);

// Modra.
VQFRAME_API void MAPIModraSetCalTemp(uInt32 calHandle, double temperature, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraGetAdjustmentPointsF64(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                 tCalPoints& points, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraGetAdjustmentPointsF64WithCoupling(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                             nVQATTRDEF100::tCoupling coupling, tCalPoints& points,
                                                             nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraGetAdjustmentPointsF64WithRange(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                          double upper, double lower, tCalPoints& points,
                                                          nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraGetAdjustmentPointsF64WithPhysicalChannels(uInt32 calHandle,
                                                                     nVQATTRDEF100::tCalFunction calFunction,
                                                                     const tCalChannels& channels, tCalPoints& points,
                                                                     nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraGetAdjustmentPointsI32(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                 tCalPointsI32& points, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraAdjustPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                 const tCalChannels& channels, double value,
                                                 nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraAdjustPhysicalChannelsWithTerminalConfig(uInt32 calHandle,
                                                                   nVQATTRDEF100::tCalFunction calFunction,
                                                                   const tCalChannels& channels,
                                                                   nVQATTRDEF100::tTerminalConfiguration usageType,
                                                                   double value, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraAdjustPhysicalChannelsWithRange(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                          const tCalChannels& channels, double upper, double lower,
                                                          double value, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraAdjustPhysicalChannelsF64WithCoupling(uInt32 calHandle,
                                                                nVQATTRDEF100::tCalFunction calFunction,
                                                                const tCalChannels& channels,
                                                                nVQATTRDEF100::tCoupling coupling, double value,
                                                                nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraOffsetAdjustPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                       const tCalChannels& channels, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraOffsetAdjustPhysicalChannelsWithRange(uInt32 calHandle,
                                                                nVQATTRDEF100::tCalFunction calFunction,
                                                                const tCalChannels& channels, double upper,
                                                                double lower, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraWriteSetupCodeToPhysicalChannels(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                                           const tCalChannels& channels, int32 value,
                                                           nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIModraCalSetupF64(uInt32 calHandle, nVQATTRDEF100::tCalFunction calFunction,
                                      const tCalChannels& channels, double value, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPINozuSetup(uInt32 calHandle, const tCalChannels& channels, double upper, double lower,
                               int32 usageType, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIPifoSetup(uInt32 calHandle, const tCalChannels& channels, double upper, double lower,
                               int32 usageType, int32 bridgeConfig, nVQSTATUS100::tStatus2& status);

// Felkor modules and conditioning modules.
VQFRAME_API void felkorAIChanGainCalSetup(uInt32 calHandle, const tCalChannels& channels, double gain,
                                          nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAIChanGainCalAdjust(uInt32 calHandle, double refVoltage, double measOutput,
                                           nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAIChanFreqCalSetup(uInt32 calHandle, const tCalChannels& channels, double upperFreqLimit,
                                          nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAIChanFreqCalAdjust(uInt32 calHandle, double reference, double measOutput,
                                           nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAOChanRangeCalSetup(uInt32 calHandle, const tCalChannels& channels,
                                           nVQATTRDEF100::tFelkorFeduRange range, uInt32 dacValue,
                                           nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAOChanRangeCalAdjust(uInt32 calHandle, double measOutput,
                                            nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAIChanCurrentExcitCalAdjust(uInt32 calHandle, const tCalChannels& channels, double measCurrent,
                                                   nVQATTRDEF100::tCalFunction calFunction,
                                                   nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAIChanExcitVoltageFreqCalSetup(uInt32 calHandle, const tCalChannels& channels,
                                                      double excitationVoltage, double excitationFreq,
                                                      nVQATTRDEF100::tCalFunction calFunction,
                                                      nVQSTATUS100::tStatus2& status);
VQFRAME_API void felkorAIChanExcitVoltageFreqCalAdjust(uInt32 calHandle, double refVoltage, double measOutput,
                                                       const nVQSTRING100::tCaseInsensitiveBasicString& source,
                                                       nVQATTRDEF100::tCalFunction calFunction,
                                                       nVQSTATUS100::tStatus2& status);
VQFRAME_API void moduleKafoCalAdjust(uInt32 calHandle, const tCalChannels& channels, double lowPassFreq,
                                     uInt32 trackHold, double inputVal, nVQSTATUS100::tStatus2& status);
VQFRAME_API void aiChanGainCalAdjust(uInt32 calHandle, const tCalChannels& channels, double gain, double inputVal,
                                     nVQATTRDEF100::tCalFunction calFunction, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
