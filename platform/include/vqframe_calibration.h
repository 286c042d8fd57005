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

}  // namespace nVQTASKSVC100
