// The calibration model of the simulated devices: self-calibration,
// external-calibration sessions with their password and adjustments, the
// calibration times and temperatures, the calibrations on channels of a task,
// the record of calibration calls, and their test control.
//
// The model lives in CRT memory under a lock of its own; the task-level
// calibrations change channel attributes under the state lock and never hold
// both locks. Passwords are compared and kept here only: the call record and
// the journal name a password argument by a fixed mask.
#include "calibration_internal.h"
#include "device_facts.h"
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_calibration.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_property_store.h"
#include "vqsim.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

struct tCalDevice {
    bool supported = true;
    std::wstring password;
    tMKTimeAbsolute selfCal{0, VQSIM_CAL_FIRST_SELF_CAL};
    tMKTimeAbsolute extCal{0, VQSIM_CAL_FIRST_EXT_CAL};
    uInt32 session = 0;
    int32 adjustments = 0;
    int32 selfCalibrations = 0, commits = 0, cancels = 0, restores = 0, passwordChanges = 0;
};

// One call as received; a password argument is kept as the fact that one was given.
struct tCalCall {
    const char* operation = "";
    std::wstring device;
    bool password = false;
    bool newPassword = false;
    std::wstring channels;
    std::wstring connection;
    void* task = nullptr;
    uInt32 calHandle = 0;
    std::vector<int64> ints;
    std::vector<float64> numbers;
};

struct tCalModel {
    std::map<std::wstring, tCalDevice> devices;  // by canonical name, made on first use
    std::vector<tCalCall> calls;
    uInt32 nextHandle = 1;
    std::vector<float64> points;             // answered by every adjustment-point function
    std::vector<std::wstring> connections;   // answered by the accessory's connection query
    bool manualClock = false;
    int64 manualSeconds = 0;
};

SRWLOCK gCalLock = SRWLOCK_INIT;
tCalModel* gModel = nullptr;  // kept until the process ends

class tCalLock {
public:
    tCalLock() { AcquireSRWLockExclusive(&gCalLock); }
    ~tCalLock() { ReleaseSRWLockExclusive(&gCalLock); }
    tCalLock(const tCalLock&) = delete;
    tCalLock& operator=(const tCalLock&) = delete;
};

// With the lock held: the model, made on first use (CRT memory: may throw bad_alloc).
tCalModel& model() {
    if (!gModel) gModel = new tCalModel();
    return *gModel;
}

// Wipes a kept password before its storage is reused or freed.
void wipe(std::wstring& text) {
    if (!text.empty()) SecureZeroMemory(&text[0], text.size() * sizeof(wchar_t));
    text.clear();
}

// The calibration clock's reading.
tMKTimeAbsolute calibrationNow(const tCalModel& m) {
    if (m.manualClock) return tMKTimeAbsolute{0, m.manualSeconds};
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const uInt64 ticks = (uInt64(now.dwHighDateTime) << 32) | now.dwLowDateTime;  // 100 ns since 1601
    const int64 kSeconds1601To1904 = 9561628800LL;
    __extension__ typedef unsigned __int128 tWide;
    const uInt64 fraction = uInt64((tWide(ticks % 10000000u) << 64) / 10000000u);
    return tMKTimeAbsolute{fraction, int64(ticks / 10000000u) - kSeconds1601To1904};
}

bool exactlyEqual(const std::wstring& kept, const nVQSTRING100::tCaseInsensitiveBasicString& given) {
    return kept.size() == given.size() && wmemcmp(kept.c_str(), given.c_str(), kept.size()) == 0;
}

// Runs body(model) under the model's lock; 0 or the body's code, or
// kVQFrameErrorOutOfMemory when the model could not keep what it needed.
template <class Body>
int32 withModel(Body body) {
    tCalLock lock;
    try {
        return body(model());
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
}

// With the lock held: a catalogue device's calibration state, or the unknown-device code.
int32 findCalDevice(tCalModel& m, const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical,
                    tCalDevice*& device) {
    if (!findDevice(name, canonical)) return kVQFrameErrorUnknownDevice;
    auto found = m.devices.find(canonical);
    if (found == m.devices.end()) {
        // A switch has nothing to calibrate.
        tCalDevice fresh;
        const tDeviceFacts* facts = findDeviceFacts(canonical);
        fresh.supported = !(facts && facts->switchChannels);
        found = m.devices.emplace(canonical, fresh).first;
    }
    device = &found->second;
    return 0;
}

// With the lock held: the open session of a handle and its device, or the invalid-handle code.
int32 findSession(tCalModel& m, uInt32 calHandle, tCalDevice*& device, const std::wstring** name = nullptr) {
    if (calHandle == 0) return kVQFrameErrorInvalidCalibrationHandle;
    for (auto& entry : m.devices) {
        if (entry.second.session == calHandle) {
            device = &entry.second;
            if (name) *name = &entry.first;
            return 0;
        }
    }
    return kVQFrameErrorInvalidCalibrationHandle;
}

// The entry of every calibration operation: the journal and early return,
// then the call into the record; false when the call must return.
bool enterCalibration(const char* operation, tCalCall call, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(operation, status)) return false;
    call.operation = operation;
    const int32 code = withModel([&](tCalModel& m) {
        m.calls.push_back(std::move(call));
        return int32(0);
    });
    if (code) VQFRAME_RAISE(status, code);
    return code == 0;
}

tCalCall deviceCall(const nVQSTRING100::tCaseInsensitiveBasicString& device) {
    tCalCall call;
    call.device.assign(device.c_str(), device.size());
    return call;
}

tCalCall sessionCall(uInt32 calHandle, std::vector<int64> ints, std::vector<float64> numbers) {
    tCalCall call;
    call.calHandle = calHandle;
    call.ints = std::move(ints);
    call.numbers = std::move(numbers);
    return call;
}

// A device operation that finds the device and runs body(model, device, canonical name); body answers a code.
template <class Body>
void onDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status, Body body) {
    const int32 code = withModel([&](tCalModel& m) {
        std::wstring canonical;
        tCalDevice* device = nullptr;
        if (int32 found = findCalDevice(m, name, canonical, device)) return found;
        return body(m, *device, canonical);
    });
    if (code) VQFRAME_RAISE(status, code);
}

// An adjustment inside a session: the session must be open.
void adjustInSession(const char* operation, uInt32 calHandle, float64 reference, nVQSTATUS100::tStatus2& status) {
    sessionCalibration(operation, calHandle, nullptr, nullptr, {}, {reference}, status);
}

// The device's temperature as its property tells it.
// The device's temperature (0 when it reports none) stored as the property
// of a calibration; 0 or the code of a failure to store it, -50352 also when
// the name cannot be copied to ask for the temperature.
int32 storeCalibrationTemperature(const std::wstring& device, uInt32 property) {
    const nVQSTRING100::tCaseInsensitiveBasicString name(device.c_str(), device.size());
    if (name.allocationFailed()) return kVQFrameErrorOutOfMemory;
    nVQSTATUS100::tStatus2 own;
    float64 temperature = 0.0;
    get223B(name, temperature, own);
    if (own.getCode() == kVQFrameErrorOutOfMemory) return kVQFrameErrorOutOfMemory;
    return storeDeviceNumber(device, property, temperature);
}

void readCalibrationTime(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& name,
                         tMKTimeAbsolute* time, bool external, nVQSTATUS100::tStatus2& status) {
    if (!enterCalibration(operation, deviceCall(name), status)) return;
    if (!time) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    onDevice(name, status, [&](tCalModel&, tCalDevice& device, const std::wstring&) {
        *time = external ? device.extCal : device.selfCal;
        return int32(0);
    });
}

// ---- Task-level calibrations ----
// Which channels a calibration suits, by the channel's measurement.
enum tChannelCalibration { kOffsetNulling, kLeadNulling, kStrainShunt, kBridgeShunt };

bool measurementHas(const tCreatorRow& creator, const char* word) { return strstr(creator.measurement, word) != nullptr; }

bool channelSuits(const tCreatorRow& creator, tChannelCalibration kind) {
    if (creator.ioKind != kIoAI) return false;
    const bool strain = measurementHas(creator, "StrainGage");
    switch (kind) {
    case kOffsetNulling:
    case kBridgeShunt: return strain || measurementHas(creator, "Bridge");
    case kLeadNulling: return measurementHas(creator, "Thrmcpl");
    case kStrainShunt: return strain;
    }
    return false;
}

struct tTaskCalibration {
    const char* operation;
    tChannelCalibration kind;
};

// Records the call, checks its enumerations, then runs the calibration on the
// task's named channels: every named channel is checked before any changes.
void calibrateChannels(const tTaskCalibration& calibration, tTask* task,
                       const nVQSTRING100::tCaseInsensitiveBasicString& channels, std::vector<int64> ints,
                       std::vector<float64> numbers, const std::vector<const tEnumeration*>& enums, uInt32 skip,
                       nVQSTATUS100::tStatus2& status) {
    tCalCall call;
    call.task = task;
    call.channels.assign(channels.c_str(), channels.size());
    call.ints = ints;
    call.numbers = std::move(numbers);
    if (!enterCalibration(calibration.operation, std::move(call), status)) return;
    for (size_t i = 0; i < enums.size(); ++i) {
        if (enums[i] && !validEnum(*enums[i], ints[i])) {
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidEnumValue)
                                       .integer(kReportValueGiven, ints[i])
                                       .members(enums[i]->values, enums[i]->count));
            return;
        }
    }
    tStateLock lock;
    tTaskRecord* r = requireStoppedTask(task, status);
    if (!r) return;
    const int32 code = [&]() -> int32 {
        try {
            nVQSTRING100::tWideStringList names;
            if (!splitNameListW(channels.c_str(), channels.size(), names)) return kVQFrameErrorOutOfMemory;
            std::vector<size_t> addressed, calibrated;
            if (int32 resolved = resolveChannels(*r, names, addressed)) return resolved;
            for (size_t index : addressed) {
                if (channelSuits(taskChannelCreator(*r, index), calibration.kind)) {
                    calibrated.push_back(index);
                } else if (!skip) {
                    return kVQFrameErrorChannelCannotCalibrate;
                }
            }
            const uInt32 attribute = calibration.kind == kOffsetNulling       ? VQSIM_ATTR_BRIDGE_INITIAL_VOLTAGE
                                     : calibration.kind == kLeadNulling ? VQSIM_ATTR_LEAD_OFFSET_VOLTAGE
                                                                              : VQSIM_ATTR_SHUNT_GAIN_ADJUST;
            const bool offset = calibration.kind == kOffsetNulling || calibration.kind == kLeadNulling;
            static const tArgument kValueArgument = {"value", kArgF64, 0, nullptr};
            for (size_t index : calibrated) {
                const float64 value = offset ? vqsimCalOffset(uInt32(index)) : vqsimCalGainAdjust(uInt32(index));
                if (int32 assigned = assignArgument(taskChannelAttributes(*r, index), attribute, kValueArgument,
                                                    argF64(value)))
                    return assigned;
            }
            return 0;
        } catch (...) {
            return kVQFrameErrorOutOfMemory;
        }
    }();
    if (code) VQFRAME_RAISE(status, code);
}

const tTaskCalibration kBridgeOffsetNulling = {"performBridgeOffsetNullingCalibration", kOffsetNulling};
const tTaskCalibration kLeadOffsetNulling = {"performThermocoupleLeadOffsetNullingCalibration", kLeadNulling};
const tTaskCalibration kStrainShuntCal = {"performStrainShuntCalibration", kStrainShunt};
const tTaskCalibration kStrainShuntCalEx = {"performStrainShuntCalibrationEx", kStrainShunt};
const tTaskCalibration kBridgeShuntCal = {"performBridgeShuntCalibration", kBridgeShunt};
const tTaskCalibration kBridgeShuntCalEx = {"performBridgeShuntCalibrationEx", kBridgeShunt};

}  // namespace

bool sessionCalibration(const char* operation, uInt32 calHandle, const nVQSTRING100::tCaseInsensitiveBasicString* channels,
                        const nVQSTRING100::tCaseInsensitiveBasicString* connection, std::vector<int64> ints,
                        std::vector<float64> numbers, nVQSTATUS100::tStatus2& status) {
    tCalCall call = sessionCall(calHandle, std::move(ints), std::move(numbers));
    if (channels) call.channels.assign(channels->c_str(), channels->size());
    if (connection) call.connection.assign(connection->c_str(), connection->size());
    if (!enterCalibration(operation, std::move(call), status)) return false;
    const int32 code = withModel([&](tCalModel& m) {
        tCalDevice* device = nullptr;
        if (int32 found = findSession(m, calHandle, device)) return found;
        ++device->adjustments;
        return int32(0);
    });
    if (code) VQFRAME_RAISE(status, code);
    return code == 0;
}

bool deviceCalibration(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& device,
                       const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status) {
    tCalCall call = deviceCall(device);
    call.channels.assign(channels.c_str(), channels.size());
    if (!enterCalibration(operation, std::move(call), status)) return false;
    int32 code = 0;
    onDevice(device, status, [&](tCalModel&, tCalDevice& state, const std::wstring&) {
        code = state.supported ? 0 : int32(kVQFrameErrorCalibrationNotSupported);
        return code;
    });
    return status.isNotFatal();
}

int32 configuredPoints(std::vector<float64>& points) {
    return withModel([&](tCalModel& m) {
        points = m.points;
        return int32(0);
    });
}

int32 configuredConnections(std::vector<std::wstring>& connections) {
    return withModel([&](tCalModel& m) {
        connections = m.connections;
        return int32(0);
    });
}

// ---- Devices and sessions ----

void MAPISelfCalibrate(const nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status) {
    if (!enterCalibration("MAPISelfCalibrate", deviceCall(name), status)) return;
    std::wstring calibrated;
    onDevice(name, status, [&](tCalModel& m, tCalDevice& device, const std::wstring& canonical) {
        if (!device.supported) return int32(kVQFrameErrorCalibrationNotSupported);
        if (device.session) return int32(kVQFrameErrorCalibrationSessionOpen);
        device.selfCal = calibrationNow(m);
        ++device.selfCalibrations;
        calibrated = canonical;
        return int32(0);
    });
    // The temperature comes from the device's properties, outside the model's lock.
    if (!calibrated.empty()) {
        const int32 code = storeCalibrationTemperature(calibrated, nVQATTRID::kSelfCalLastTemp);
        if (code) VQFRAME_RAISE(status, code);
    }
}

void MAPIInitExtCal(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                    const nVQSTRING100::tCaseInsensitiveBasicString& password, uInt32* calHandle,
                    nVQSTATUS100::tStatus2& status) {
    tCalCall call = deviceCall(name);
    call.password = true;
    if (!enterCalibration("MAPIInitExtCal", std::move(call), status)) return;
    if (!calHandle) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    onDevice(name, status, [&](tCalModel& m, tCalDevice& device, const std::wstring&) {
        if (!device.supported) return int32(kVQFrameErrorCalibrationNotSupported);
        if (device.session) return int32(kVQFrameErrorCalibrationSessionOpen);
        if (!exactlyEqual(device.password, password)) return int32(kVQFrameErrorCalibrationPassword);
        device.session = m.nextHandle++;
        if (m.nextHandle == 0) m.nextHandle = 1;
        device.adjustments = 0;
        *calHandle = device.session;
        return int32(0);
    });
}

void MAPICloseExtCal1620(uInt32 calHandle, nVQCALDEF100::tEndCalAction action, int32 reserved,
                         nVQSTATUS100::tStatus2& status) {
    if (!enterCalibration("MAPICloseExtCal1620", sessionCall(calHandle, {action, reserved}, {}), status)) return;
    if (!validEnum(kEnum_tEndCalAction, action)) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidEnumValue)
                                   .position(2)
                                   .integer(kReportValueGiven, action)
                                   .members(kEnum_tEndCalAction.values, kEnum_tEndCalAction.count));
        return;
    }
    std::wstring committed;
    const int32 code = withModel([&](tCalModel& m) {
        tCalDevice* device = nullptr;
        const std::wstring* name = nullptr;
        if (int32 found = findSession(m, calHandle, device, &name)) return found;
        if (action == nVQATTRDEF100::kEndCalAction_Action_Commit) {
            device->extCal = calibrationNow(m);
            ++device->commits;
            committed = *name;
        } else {
            ++device->cancels;
        }
        device->session = 0;
        device->adjustments = 0;
        return int32(0);
    });
    if (code) VQFRAME_RAISE(status, code);
    if (!committed.empty()) {
        const int32 stored = storeCalibrationTemperature(committed, nVQATTRID::kExtCalLastTemp);
        if (stored) VQFRAME_RAISE(status, stored);
    }
}

void MAPIRestoreLastExternCalConst(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                   nVQSTATUS100::tStatus2& status) {
    if (!enterCalibration("MAPIRestoreLastExternCalConst", deviceCall(name), status)) return;
    onDevice(name, status, [&](tCalModel&, tCalDevice& device, const std::wstring&) {
        if (!device.supported) return int32(kVQFrameErrorCalibrationNotSupported);
        if (device.session) return int32(kVQFrameErrorCalibrationSessionOpen);
        ++device.restores;
        return int32(0);
    });
}

void MAPIChangeExtCalPassword(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                              const nVQSTRING100::tCaseInsensitiveBasicString& password,
                              const nVQSTRING100::tCaseInsensitiveBasicString& newPassword,
                              nVQSTATUS100::tStatus2& status) {
    tCalCall call = deviceCall(name);
    call.password = call.newPassword = true;
    if (!enterCalibration("MAPIChangeExtCalPassword", std::move(call), status)) return;
    onDevice(name, status, [&](tCalModel&, tCalDevice& device, const std::wstring&) {
        if (!device.supported) return int32(kVQFrameErrorCalibrationNotSupported);
        if (!exactlyEqual(device.password, password)) return int32(kVQFrameErrorCalibrationPassword);
        std::wstring replacement(newPassword.c_str(), newPassword.size());
        wipe(device.password);
        device.password.swap(replacement);
        ++device.passwordChanges;
        return int32(0);
    });
}

void MAPIGetCalSupported(const nVQSTRING100::tCaseInsensitiveBasicString& name, uInt32& supported,
                         nVQSTATUS100::tStatus2& status) {
    if (!enterCalibration("MAPIGetCalSupported", deviceCall(name), status)) return;
    onDevice(name, status, [&](tCalModel&, tCalDevice& device, const std::wstring&) {
        supported = device.supported ? 1 : 0;
        return int32(0);
    });
}

void get1862(const nVQSTRING100::tCaseInsensitiveBasicString& name, tMKTimeAbsolute* time,
             nVQSTATUS100::tStatus2& status) {
    readCalibrationTime("get1862", name, time, false, status);
}

void get1865(const nVQSTRING100::tCaseInsensitiveBasicString& name, tMKTimeAbsolute* time,
             nVQSTATUS100::tStatus2& status) {
    readCalibrationTime("get1865", name, time, true, status);
}

// ---- Adjustments ----

void MAPIHarvikCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status) {
    adjustInSession("MAPIHarvikCalAdjust", calHandle, referenceVoltage, status);
}
void MAPIJolentCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status) {
    adjustInSession("MAPIJolentCalAdjust", calHandle, referenceVoltage, status);
}
void MAPIBrannicCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status) {
    adjustInSession("MAPIBrannicCalAdjust", calHandle, referenceVoltage, status);
}
void MAPIPilrowCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status) {
    adjustInSession("MAPIPilrowCalAdjust", calHandle, referenceVoltage, status);
}
void MAPIWendricCalAdjust(uInt32 calHandle, double referenceVoltage, nVQSTATUS100::tStatus2& status) {
    adjustInSession("MAPIWendricCalAdjust", calHandle, referenceVoltage, status);
}
void MAPIRendakCalTimebaseAdjust(uInt32 calHandle, double referenceFrequency, nVQSTATUS100::tStatus2& status) {
    adjustInSession("MAPIRendakCalTimebaseAdjust", calHandle, referenceFrequency, status);
}

// ---- Task-level calibrations ----

void performBridgeOffsetNullingCalibration(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                           nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kBridgeOffsetNulling, task, channels, {}, {}, {}, 0, status);
}

void performBridgeOffsetNullingCalibration(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                           uInt32 skip, nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kBridgeOffsetNulling, task, channels, {skip}, {}, {nullptr}, skip, status);
}

void performThermocoupleLeadOffsetNullingCalibration(tTask* task,
                                                     const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                                     uInt32 skip, nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kLeadOffsetNulling, task, channels, {skip}, {}, {nullptr}, skip, status);
}

void performStrainShuntCalibration(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                   float64 value, nVQATTRDEF100::tShuntElementLocation location, uInt32 skip,
                                   nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kStrainShuntCal, task, channels, {location, skip}, {value},
                      {&kEnum_tShuntElementLocation, nullptr}, skip, status);
}

void performStrainShuntCalibrationEx(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                     float64 value, nVQATTRDEF100::tShuntElementLocation location,
                                     nVQATTRDEF100::tShuntCalSelect select,
                                     nVQATTRDEF100::tBridgeShuntCalSource source, uInt32 skip,
                                     nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kStrainShuntCalEx, task, channels, {location, select, source, skip}, {value},
                      {&kEnum_tShuntElementLocation, &kEnum_tShuntCalSelect, &kEnum_tBridgeShuntCalSource, nullptr},
                      skip, status);
}

void performBridgeShuntCalibration(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                   float64 value, nVQATTRDEF100::tShuntElementLocation location,
                                   float64 bridgeResistance, uInt32 skip, nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kBridgeShuntCal, task, channels, {location, skip}, {value, bridgeResistance},
                      {&kEnum_tShuntElementLocation, nullptr}, skip, status);
}

void performBridgeShuntCalibrationEx(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                                     float64 value, nVQATTRDEF100::tShuntElementLocation location,
                                     nVQATTRDEF100::tShuntCalSelect select,
                                     nVQATTRDEF100::tBridgeShuntCalSource source, float64 bridgeResistance,
                                     uInt32 skip, nVQSTATUS100::tStatus2& status) {
    calibrateChannels(kBridgeShuntCalEx, task, channels, {location, select, source, skip}, {value, bridgeResistance},
                      {&kEnum_tShuntElementLocation, &kEnum_tShuntCalSelect, &kEnum_tBridgeShuntCalSource, nullptr},
                      skip, status);
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

// Runs body(device, canonical name) on a catalogue device named in the ANSI code page.
template <class Body>
int32 onNamedDevice(const char* device, Body body) {
    std::wstring wide;
    if (!ansiToWide(device, wide)) return kVQFrameErrorUnknownDevice;
    return withModel([&](tCalModel& m) {
        std::wstring canonical;
        tCalDevice* state = nullptr;
        if (int32 found = findCalDevice(m, nVQSTRING100::tCaseInsensitiveBasicString(wide.c_str(), wide.size()),
                                        canonical, state))
            return found;
        return body(*state, canonical);
    });
}

void copyText(const char* text, char* out, size_t size) {
    strncpy(out, text, size - 1);
    out[size - 1] = 0;
}

}  // namespace

extern "C" {

int32 vqsimCalDeviceGet(const char* device, vqsimCalDevice* out) {
    if (!out) return -1;
    return onNamedDevice(device, [&](tCalDevice& d, const std::wstring&) {
        memset(out, 0, sizeof *out);
        out->supported = d.supported ? 1 : 0;
        out->session = d.session;
        out->sessionAdjustments = d.adjustments;
        out->selfCalSeconds = d.selfCal.seconds;
        out->selfCalFraction = d.selfCal.fraction;
        out->extCalSeconds = d.extCal.seconds;
        out->extCalFraction = d.extCal.fraction;
        out->selfCalibrations = d.selfCalibrations;
        out->commits = d.commits;
        out->cancels = d.cancels;
        out->restores = d.restores;
        out->passwordChanges = d.passwordChanges;
        return int32(0);
    });
}

int32 vqsimCalDeviceSetPassword(const char* device, const char* password) {
    std::wstring wide;
    if (!ansiToWide(password, wide)) return kVQFrameErrorOutOfMemory;
    const int32 code = onNamedDevice(device, [&](tCalDevice& d, const std::wstring&) {
        wipe(d.password);
        d.password.swap(wide);
        return int32(0);
    });
    wipe(wide);
    return code;
}

int32 vqsimCalDeviceSetSupported(const char* device, int32 supported) {
    return onNamedDevice(device, [&](tCalDevice& d, const std::wstring&) {
        d.supported = supported != 0;
        return int32(0);
    });
}

int32 vqsimCalDeviceSetTime(const char* device, int32 external, int64 seconds, uInt64 fraction) {
    return onNamedDevice(device, [&](tCalDevice& d, const std::wstring&) {
        (external ? d.extCal : d.selfCal) = tMKTimeAbsolute{fraction, seconds};
        return int32(0);
    });
}

void vqsimCalClock(int32 manual, int64 seconds) {
    withModel([&](tCalModel& m) {
        m.manualClock = manual != 0;
        m.manualSeconds = seconds;
        return int32(0);
    });
}

void vqsimCalReset(void) {
    std::vector<std::wstring> known;
    withModel([&](tCalModel& m) {
        for (auto& entry : m.devices) {
            wipe(entry.second.password);
            known.push_back(entry.first);
        }
        m.devices.clear();
        m.calls.clear();
        m.points.clear();
        m.connections.clear();
        m.manualClock = false;
        m.manualSeconds = 0;
        m.nextHandle = 1;
        return int32(0);
    });
    for (const std::wstring& device : known) {
        forgetDeviceNumber(device, nVQATTRID::kSelfCalLastTemp);
        forgetDeviceNumber(device, nVQATTRID::kExtCalLastTemp);
    }
}

int32 vqsimCalOpenSessions(void) {
    int32 open = 0;
    withModel([&](tCalModel& m) {
        for (const auto& entry : m.devices) open += entry.second.session != 0 ? 1 : 0;
        return int32(0);
    });
    return open;
}

int32 vqsimCalCallCount(void) {
    int32 count = 0;
    withModel([&](tCalModel& m) {
        count = int32(m.calls.size());
        return int32(0);
    });
    return count;
}

int32 vqsimCalCallGet(int32 index, vqsimCalCall* out) {
    if (!out) return -1;
    return withModel([&](tCalModel& m) {
        if (index < 0 || size_t(index) >= m.calls.size()) return int32(-1);
        const tCalCall& call = m.calls[size_t(index)];
        memset(out, 0, sizeof *out);
        copyText(call.operation, out->operation, sizeof out->operation);
        copyNarrow(call.device, out->device, sizeof out->device);
        copyText(call.password ? VQSIM_CAL_PASSWORD_MASK : "", out->password, sizeof out->password);
        copyText(call.newPassword ? VQSIM_CAL_PASSWORD_MASK : "", out->newPassword, sizeof out->newPassword);
        copyNarrow(call.channels, out->channels, sizeof out->channels);
        copyNarrow(call.connection, out->connection, sizeof out->connection);
        out->task = call.task;
        out->calHandle = call.calHandle;
        out->intCount = int32(call.ints.size() < 6 ? call.ints.size() : 6);
        for (int32 i = 0; i < out->intCount; ++i) out->ints[i] = call.ints[size_t(i)];
        out->numberCount = int32(call.numbers.size() < 6 ? call.numbers.size() : 6);
        for (int32 i = 0; i < out->numberCount; ++i) out->numbers[i] = call.numbers[size_t(i)];
        return int32(0);
    });
}

int32 vqsimCalSetAdjustPoints(const float64* points, int32 count) {
    if (count < 0 || (count > 0 && !points)) return -1;
    return withModel([&](tCalModel& m) {
        m.points.assign(points, points + count);
        return int32(0);
    });
}

int32 vqsimCalSetConnections(const char* names) {
    std::wstring wide;
    if (!ansiToWide(names ? names : "", wide)) return kVQFrameErrorOutOfMemory;
    return withModel([&](tCalModel& m) {
        m.connections.clear();
        size_t start = 0;
        while (!wide.empty()) {
            const size_t end = wide.find(L'\n', start);
            m.connections.push_back(wide.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
        return int32(0);
    });
}
}
