// Device calibration: self-calibration, the external-calibration session
// (open, close, password), the restore of the last external calibration, the
// support query, the dates of the last calibrations, and the board-family
// adjustments inside a session.
//
// Each export runs the calibration frame with neither task nor lock and makes
// exactly one framework call; the library keeps no session state. A failure is
// recorded with an empty task name.
#include "cabsolutetime.h"
#include "calibrationFrame.h"
#include "vqcbind.h"
#include "vqframe_calibration.h"

using namespace nVQCBIND100;

namespace {

typedef void (*tDeviceCalibration)(const tCaseInsensitiveBasicString& device, tStatus2& status);

// The exports that hand the framework a device name alone.
int32 onDevice(const char* functionName, const char* deviceName, tDeviceCalibration operation) {
    return calibrationFrame(
        functionName, tFrameSite::none(), [&](tCapture& capture) { capture.paramString("deviceName", deviceName); },
        [&](tCall& call) {
            tCalStrings<1> strings({{deviceName}}, call.status);
            operation(strings[0], call.status);
        });
}

typedef void (*tCalibrationTimeGet)(const tCaseInsensitiveBasicString& device, tMKTimeAbsolute* time,
                                    tStatus2& status);

// The date and time of a device's last calibration as local calendar fields;
// a NULL field is left out, a failed read writes none.
int32 lastCalibrationDate(const char* functionName, const char* deviceName, uInt32* year, uInt32* month, uInt32* day,
                          uInt32* hour, uInt32* minute, tCalibrationTimeGet get) {
    uInt32* const fields[] = {year, month, day, hour, minute};
    static const char* const kNames[] = {"year", "month", "day", "hour", "minute"};
    static const char* const kOutputNames[] = {"*year", "*month", "*day", "*hour", "*minute"};
    return calibrationFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            for (int i = 0; i < 5; ++i) capture.paramPointer(kNames[i], fields[i], kTapUInt32Pointer);
        },
        [&](tCall& call) {
            tCalStrings<1> strings({{deviceName}}, call.status);
            tMKTimeAbsolute time = {0, 0};
            get(strings[0], &time, call.status);
            if (call.ok() && !absTimeToLocalCalendar(time, year, month, day, hour, minute) && call.ok())
                raise(call.status, kErrorInvalidValue, kCalibrationSource, __LINE__);
        },
        [&](tCapture& capture, tCall&) {
            for (int i = 0; i < 5; ++i) captureUInt32Output(capture, kOutputNames[i], fields[i]);
        });
}

typedef void (*tSessionAdjustment)(uInt32 calHandle, double reference, tStatus2& status);

// A board-family adjustment: the session's handle and the reference value, unchanged.
int32 adjustInSession(const char* functionName, const char* referenceName, CalHandle calHandle, float64 reference,
                      tSessionAdjustment adjust) {
    return calibrationFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramScalar("calHandle", calHandle, kTapUInt32Arg);
            capture.paramScalar(referenceName, reference, kTapFloat64Arg);
        },
        [&](tCall& call) { adjust(calHandle, reference, call.status); });
}

}  // namespace

extern "C" {

int32 OrvelSelfCal(const char deviceName[]) {
    return onDevice("OrvelSelfCal", deviceName, nVQTASKSVC100::MAPISelfCalibrate);
}

int32 OrvelRestoreLastExtCalConst(const char deviceName[]) {
    return onDevice("OrvelRestoreLastExtCalConst", deviceName, nVQTASKSVC100::MAPIRestoreLastExternCalConst);
}

int32 OrvelInitExtCal(const char deviceName[], const char password[], CalHandle* calHandle) {
    return calibrationFrame(
        "OrvelInitExtCal", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capturePassword(capture, "password", password);
            capture.paramPointer("calHandle", calHandle, kTapUInt32Pointer);
        },
        [&](tCall& call) {
            // Refused before the framework, which would have nowhere to write the handle.
            if (!calHandle) return raise(call.status, kErrorNullOutputPointer, kCalibrationSource, __LINE__);
            tCalStrings<2> strings({{deviceName}, {password, tCalText::secret}}, call.status);
            nVQTASKSVC100::MAPIInitExtCal(strings[0], strings[1], calHandle, call.status);
        },
        [&](tCapture& capture, tCall&) { captureUInt32Output(capture, "*calHandle", calHandle); });
}

int32 OrvelCloseExtCal(CalHandle calHandle, int32 action) {
    return calibrationFrame(
        "OrvelCloseExtCal", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramScalar("calHandle", calHandle, kTapUInt32Arg);
            capture.paramScalar("action", action, kTapInt32Arg);
        },
        [&](tCall& call) {
            nVQTASKSVC100::MAPICloseExtCal1620(calHandle, nVQCALDEF100::tEndCalAction(action), 0, call.status);
        });
}

int32 OrvelChangeExtCalPassword(const char deviceName[], const char password[], const char newPassword[]) {
    return calibrationFrame(
        "OrvelChangeExtCalPassword", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capturePassword(capture, "password", password);
            capturePassword(capture, "newPassword", newPassword);
        },
        [&](tCall& call) {
            tCalStrings<3> strings(
                {{deviceName}, {password, tCalText::secret}, {newPassword, tCalText::secret}}, call.status);
            nVQTASKSVC100::MAPIChangeExtCalPassword(strings[0], strings[1], strings[2], call.status);
        });
}

int32 OrvelDeviceSupportsCal(const char deviceName[], bool32* calSupported) {
    return calibrationFrame(
        "OrvelDeviceSupportsCal", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramPointer("calSupported", calSupported, kTapBool32Pointer);
        },
        [&](tCall& call) {
            if (!calSupported) return raise(call.status, kErrorNullOutputPointer, kCalibrationSource, __LINE__);
            tCalStrings<1> strings({{deviceName}}, call.status);
            uInt32 supported = 0;
            nVQTASKSVC100::MAPIGetCalSupported(strings[0], supported, call.status);
            *calSupported = supported != 0 ? 1 : 0;  // also after a failure, which leaves it 0
        },
        [&](tCapture& capture, tCall&) {
            capture.returnValue("*calSupported", calSupported, kTapBool32Value, tTapNull::recordNull);
        });
}

int32 OrvelGetSelfCalLastDateAndTime(const char deviceName[], uInt32* year, uInt32* month, uInt32* day, uInt32* hour,
                                     uInt32* minute) {
    return lastCalibrationDate("OrvelGetSelfCalLastDateAndTime", deviceName, year, month, day, hour, minute,
                               nVQTASKSVC100::get1862);
}

int32 OrvelGetExtCalLastDateAndTime(const char deviceName[], uInt32* year, uInt32* month, uInt32* day, uInt32* hour,
                                    uInt32* minute) {
    return lastCalibrationDate("OrvelGetExtCalLastDateAndTime", deviceName, year, month, day, hour, minute,
                               nVQTASKSVC100::get1865);
}

// ---- Board-family adjustments; OrvelAdjustTefuCal and OrvelAdjustMiduCal are
// further export names of OrvelJolentCalAdjust (the export definition file) ----

#define VQ_SESSION_ADJUSTMENT(name, reference, function)                                                        \
    int32 name(CalHandle calHandle, float64 reference) {                                                        \
        return adjustInSession(#name, #reference, calHandle, reference, nVQTASKSVC100::function);               \
    }
VQ_SESSION_ADJUSTMENT(OrvelHarvikCalAdjust, referenceVoltage, MAPIHarvikCalAdjust)
VQ_SESSION_ADJUSTMENT(OrvelJolentCalAdjust, referenceVoltage, MAPIJolentCalAdjust)
VQ_SESSION_ADJUSTMENT(OrvelBrannicCalAdjust, referenceVoltage, MAPIBrannicCalAdjust)
VQ_SESSION_ADJUSTMENT(OrvelGravoBaseboardCalAdjust, referenceVoltage, MAPIHarvikCalAdjust)  // the Harvik function
VQ_SESSION_ADJUSTMENT(OrvelPilrowCalAdjust, referenceVoltage, MAPIPilrowCalAdjust)
VQ_SESSION_ADJUSTMENT(OrvelWendricCalAdjust, referenceVoltage, MAPIWendricCalAdjust)
VQ_SESSION_ADJUSTMENT(OrvelAdjustRendakTimebaseCal, referenceFrequency, MAPIRendakCalTimebaseAdjust)
#undef VQ_SESSION_ADJUSTMENT
}
