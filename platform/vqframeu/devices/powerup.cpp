// Power-up states of the stand-in: one store per device that survives task
// creation and clearing, read and written by the power-up functions, and what
// a device reset (MAPIDeviceReset) drives the device's outputs to.
//
// Digital states are tLevel members (High, Low, Tristate), pull-up/pull-down
// states tResistorState members, analog states a level in volts or amperes
// with an output type (10322 voltage, 10134 current, 12527 high impedance)
// inside the device's output ranges. Unset lines are Tristate with a
// pull-down, unset analog outputs 0 V, the logic family 5V.
#include "services_internal.h"

#include "device_facts.h"
#include "task_internal.h"
#include "vqframe_channels_internal.h"
#include "vqframe_services.h"
#include "vqframe_strings.h"
#include "vqsim.h"

#include <wctype.h>

#include <map>

namespace nVQTASKSVC100 {
namespace {

constexpr int32 kHigh = 12132, kLow = 12133, kTristate = 10310;
constexpr int32 kPullUp = 15950, kPullDown = 15951;
constexpr int32 kVoltage = 10322, kCurrent = 10134, kHighImpedance = 12527;
constexpr int32 kLogicFamilies[] = {14619, 14620, 14621};

struct tAnalogState {
    int32 outputType = kVoltage;
    float64 level = 0.0;
};

struct tDevicePowerUp {
    std::map<std::wstring, int32> lines;  // by canonical line name
    std::map<std::wstring, int32> pulls;
    std::map<std::wstring, tAnalogState> analog;  // by canonical output name
    int32 logicFamily = kLogicFamilies[0];
};

struct tStore {
    std::map<std::wstring, tDevicePowerUp> devices;  // by canonical device name
    std::map<std::wstring, float64> outputLevels;    // what the last reset drove, by channel
};

SRWLOCK gPowerUpLock = SRWLOCK_INIT;
tStore* gStore = nullptr;  // kept until the process ends

struct tPowerUpLock : tExclusiveLock {
    tPowerUpLock() : tExclusiveLock(gPowerUpLock) {}
};

tStore& store() {
    if (!gStore) gStore = new tStore();
    return *gStore;
}

std::wstring upper(const std::wstring& s) {
    std::wstring u(s);
    for (wchar_t& c : u) c = wchar_t(towupper(c));
    return u;
}

// The canonical name of a measurement device, or 0 and the unknown-device code.
int32 deviceOf(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    return findDevice(name, canonical) ? 0 : int32(kVQFrameErrorUnknownDevice);
}

// The physical channels a name string gives (colon ranges; a name without the
// device in front is taken as the device's), each of kind and on device.
int32 channelsOf(const std::wstring& device, const nVQSTRING100::tCaseInsensitiveBasicString& names, int32 kind,
                 std::vector<tPhysicalChannel>& out) {
    nVQSTRING100::tWideStringVector entries;
    nVQSTATUS100::tStatus2 parsed;
    parseColonSyntaxStringToVectorW(names, entries, parsed);
    if (parsed.isFatal()) return parsed.getCode();
    if (entries.empty()) return kVQFrameErrorPowerUpChannelInvalid;
    for (const nVQSTRING100::tCaseInsensitiveBasicString& entry : entries) {
        std::wstring text(entry.c_str(), entry.size());
        if (!text.empty() && text[0] == L'/') text.erase(0, 1);
        std::vector<tPhysicalChannel> found;
        nVQSTRING100::tCaseInsensitiveBasicString full(text.c_str(), text.size());
        if (!resolvePhysicalChannel(full, true, found)) {
            const std::wstring prefixed = device + L"/" + text;
            found.clear();
            if (!resolvePhysicalChannel(nVQSTRING100::tCaseInsensitiveBasicString(prefixed.c_str(), prefixed.size()),
                                        true, found))
                return kVQFrameErrorPowerUpChannelInvalid;
        }
        for (const tPhysicalChannel& c : found) {
            if (c.kind != kind) return kVQFrameErrorPowerUpChannelInvalid;
            if (!device.empty() && upper(c.name.substr(0, c.name.find(L'/'))) != upper(device))
                return kVQFrameErrorPowerUpChannelInvalid;
            out.push_back(c);
        }
    }
    return 0;
}

bool member(int32 value, std::initializer_list<int32> members) {
    for (int32 m : members)
        if (m == value) return true;
    return false;
}

bool inRanges(const tRanges& ranges, float64 value) {
    for (size_t i = 0; i < ranges.count; ++i) {
        const float64 a = ranges.pairs[2 * i], b = ranges.pairs[2 * i + 1];
        if (value >= (a < b ? a : b) && value <= (a < b ? b : a)) return true;
    }
    return false;
}

// Whether an analog output of the device takes level as an output type.
bool analogStateValid(const std::wstring& channel, int32 outputType, float64 level) {
    const tDeviceFacts* d = findDeviceFacts(channel.substr(0, channel.find(L'/')));
    if (!d) return false;
    if (outputType == kVoltage) return inRanges(d->aoVoltageRanges, level);
    if (outputType == kCurrent) return inRanges(d->aoCurrentRanges, level);
    return outputType == kHighImpedance;
}

bool vectorsFailed(const nVQSTRING100::tWideStringVector& names) {
    if (names.allocationFailed()) return true;
    for (const auto& n : names)
        if (n.allocationFailed()) return true;
    return false;
}

// Set of a digital store (lines or pulls): every group checked before any is stored.
int32 setDigital(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                 const nVQSTRING100::tWideStringVector& names, const nVQSTRING100::tVector<int32>& states,
                 std::initializer_list<int32> members, std::map<std::wstring, int32> tDevicePowerUp::*which) {
    if (vectorsFailed(names) || states.allocationFailed()) return kVQFrameErrorOutOfMemory;
    std::wstring device;
    if (int32 code = deviceOf(deviceName, device)) return code;
    if (names.size() != states.size()) return kVQFrameErrorPowerUpCountMismatch;
    std::vector<std::pair<std::wstring, int32>> updates;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!member(states[i], members)) return kVQFrameErrorPowerUpStateInvalid;
        std::vector<tPhysicalChannel> lines;
        if (int32 code = channelsOf(device, names[i], kPhysLine, lines)) return code;
        for (const tPhysicalChannel& l : lines) updates.push_back(std::make_pair(upper(l.name), states[i]));
    }
    tPowerUpLock lock;
    tDevicePowerUp& d = store().devices[upper(device)];
    for (const auto& u : updates) (d.*which)[u.first] = u.second;
    return 0;
}

// Get of a digital store: one state per name, that of the name's first line.
int32 getDigital(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                 const nVQSTRING100::tWideStringVector& names, nVQSTRING100::tVector<int32>& states,
                 int32 unset, std::map<std::wstring, int32> tDevicePowerUp::*which) {
    if (vectorsFailed(names)) return kVQFrameErrorOutOfMemory;
    std::wstring device;
    if (int32 code = deviceOf(deviceName, device)) return code;
    std::vector<std::wstring> first;
    for (const auto& name : names) {
        std::vector<tPhysicalChannel> lines;
        if (int32 code = channelsOf(device, name, kPhysLine, lines)) return code;
        first.push_back(upper(lines[0].name));
    }
    tPowerUpLock lock;
    const tDevicePowerUp& d = store().devices[upper(device)];
    states.clear();
    for (const std::wstring& line : first) {
        auto found = (d.*which).find(line);
        if (!states.push_back(found == (d.*which).end() ? unset : found->second)) return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

}  // namespace

void MAPISetPowerUpStatesDigital(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                 const nVQSTRING100::tWideStringVector& channelNames,
                                 const nVQSTRING100::tVector<int32>& states, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPISetPowerUpStatesDigital", status, [&] {
        return setDigital(device, channelNames, states, {kHigh, kLow, kTristate}, &tDevicePowerUp::lines);
    });
}

void MAPIGetSubsetPowerUpStatesDigital(const tStandardWideString&,
                                       const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                       const nVQSTRING100::tWideStringVector& channelNames,
                                       nVQSTRING100::tVector<int32>& states, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIGetSubsetPowerUpStatesDigital", status, [&] {
        return getDigital(device, channelNames, states, kTristate, &tDevicePowerUp::lines);
    });
}

void MAPISetPullUpPullDownDigital(const tStandardWideString&, const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                  const nVQSTRING100::tWideStringVector& channelNames,
                                  const nVQSTRING100::tVector<int32>& states, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPISetPullUpPullDownDigital", status, [&] {
        return setDigital(device, channelNames, states, {kPullUp, kPullDown, kTristate}, &tDevicePowerUp::pulls);
    });
}

void MAPIGetSubsetPullUpPullDownDigital(const tStandardWideString&,
                                        const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                        const nVQSTRING100::tWideStringVector& channelNames,
                                        nVQSTRING100::tVector<int32>& states, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIGetSubsetPullUpPullDownDigital", status, [&] {
        return getDigital(device, channelNames, states, kPullDown, &tDevicePowerUp::pulls);
    });
}

namespace {

// The analog updates of parallel name and state lists of one output type.
int32 analogUpdates(const std::wstring& device, const nVQSTRING100::tWideStringVector& names,
                    const nVQSTRING100::tVector<float64>& states, const int32* types, int32 oneType,
                    std::vector<std::pair<std::wstring, tAnalogState>>& out) {
    if (vectorsFailed(names) || states.allocationFailed()) return kVQFrameErrorOutOfMemory;
    if (names.size() != states.size()) return kVQFrameErrorPowerUpCountMismatch;
    for (size_t i = 0; i < names.size(); ++i) {
        std::vector<tPhysicalChannel> outputs;
        if (int32 code = channelsOf(device, names[i], kPhysAO, outputs)) return code;
        tAnalogState s;
        s.outputType = types ? types[i] : oneType;
        s.level = s.outputType == kHighImpedance ? 0.0 : states[i];
        for (const tPhysicalChannel& c : outputs) {
            if (!analogStateValid(c.name, s.outputType, s.level)) return kVQFrameErrorPowerUpStateInvalid;
            out.push_back(std::make_pair(upper(c.name), s));
        }
    }
    return 0;
}

void storeAnalog(const std::vector<std::pair<std::wstring, tAnalogState>>& updates) {
    tPowerUpLock lock;
    for (const auto& u : updates) store().devices[u.first.substr(0, u.first.find(L'/'))].analog[u.first] = u.second;
}

// The stored state of one analog output (canonical upper name).
tAnalogState analogState(const std::wstring& channel) {
    tPowerUpLock lock;
    const tDevicePowerUp& d = store().devices[channel.substr(0, channel.find(L'/'))];
    auto found = d.analog.find(channel);
    return found == d.analog.end() ? tAnalogState() : found->second;
}

int32 getAnalog(const std::wstring& device, const nVQSTRING100::tWideStringVector& names,
                nVQSTRING100::tVector<float64>& states) {
    if (vectorsFailed(names)) return kVQFrameErrorOutOfMemory;
    states.clear();
    for (const auto& name : names) {
        std::vector<tPhysicalChannel> outputs;
        if (int32 code = channelsOf(device, name, kPhysAO, outputs)) return code;
        if (!states.push_back(analogState(upper(outputs[0].name)).level)) return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

}  // namespace

void MAPISetPowerUpStatesStaticAO(const nVQSTRING100::tCaseInsensitiveBasicString&,
                                  const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                  const nVQSTRING100::tWideStringVector& voltageNames,
                                  const nVQSTRING100::tVector<float64>& voltageStates,
                                  const nVQSTRING100::tWideStringVector& currentNames,
                                  const nVQSTRING100::tVector<float64>& currentStates, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPISetPowerUpStatesStaticAO", status, [&] {
        std::wstring device;
        if (int32 code = deviceOf(deviceName, device)) return code;
        std::vector<std::pair<std::wstring, tAnalogState>> updates;
        if (int32 code = analogUpdates(device, voltageNames, voltageStates, nullptr, kVoltage, updates)) return code;
        if (int32 code = analogUpdates(device, currentNames, currentStates, nullptr, kCurrent, updates)) return code;
        storeAnalog(updates);
        return int32(0);
    });
}

void MAPIGetSubsetPowerUpStatesStaticAO(const nVQSTRING100::tCaseInsensitiveBasicString&,
                                        const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                        const nVQSTRING100::tWideStringVector& voltageNames,
                                        nVQSTRING100::tVector<float64>& voltageStates,
                                        const nVQSTRING100::tWideStringVector& currentNames,
                                        nVQSTRING100::tVector<float64>& currentStates,
                                        nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIGetSubsetPowerUpStatesStaticAO", status, [&] {
        std::wstring device;
        if (int32 code = deviceOf(deviceName, device)) return code;
        if (int32 code = getAnalog(device, voltageNames, voltageStates)) return code;
        return getAnalog(device, currentNames, currentStates);
    });
}

void MAPISetAnalogPowerUpStatesWithOutputType(const nVQSTRING100::tCaseInsensitiveBasicString&,
                                              const nVQSTRING100::tWideStringVector& channelNames,
                                              const nVQSTRING100::tVector<int32>& outputTypes,
                                              const nVQSTRING100::tVector<float64>& states,
                                              nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPISetAnalogPowerUpStatesWithOutputType", status, [&] {
        if (outputTypes.allocationFailed()) return int32(kVQFrameErrorOutOfMemory);
        // As many names as types and states, each name one output.
        if (channelNames.size() != outputTypes.size() || channelNames.size() != states.size())
            return int32(kVQFrameErrorPowerUpCountMismatch);
        for (size_t i = 0; i < outputTypes.size(); ++i)
            if (!member(outputTypes[i], {kVoltage, kCurrent, kHighImpedance}))
                return int32(kVQFrameErrorPowerUpStateInvalid);
        std::vector<std::pair<std::wstring, tAnalogState>> updates;
        for (size_t i = 0; i < channelNames.size(); ++i) {
            nVQSTRING100::tWideStringVector one;
            nVQSTRING100::tVector<float64> state;
            if (!one.push_back(channelNames[i]) || !state.push_back(states[i])) return int32(kVQFrameErrorOutOfMemory);
            const size_t before = updates.size();
            if (int32 code = analogUpdates(L"", one, state, &outputTypes[i], 0, updates)) return code;
            if (updates.size() != before + 1) return int32(kVQFrameErrorPowerUpCountMismatch);
        }
        storeAnalog(updates);
        return int32(0);
    });
}

void MAPIGetAnalogPowerUpStatesWithOutputType(const nVQSTRING100::tCaseInsensitiveBasicString&,
                                              const nVQSTRING100::tCaseInsensitiveBasicString& channelNames,
                                              nVQSTRING100::tWideStringVector& namesOut,
                                              nVQSTRING100::tVector<int32>& outputTypes,
                                              nVQSTRING100::tVector<float64>& states, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIGetAnalogPowerUpStatesWithOutputType", status, [&] {
        std::vector<tPhysicalChannel> outputs;
        if (int32 code = channelsOf(L"", channelNames, kPhysAO, outputs)) return code;
        namesOut.clear();
        outputTypes.clear();
        states.clear();
        for (const tPhysicalChannel& c : outputs) {
            const tAnalogState s = analogState(upper(c.name));
            if (!namesOut.push_back(nVQSTRING100::tCaseInsensitiveBasicString(c.name.c_str(), c.name.size())) ||
                !outputTypes.push_back(s.outputType) || !states.push_back(s.level))
                return int32(kVQFrameErrorOutOfMemory);
        }
        return int32(0);
    });
}

void MAPISetPowerUpStatesDigitalLogicFamily(const tStandardWideString&,
                                            const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                            int32 logicFamily, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPISetPowerUpStatesDigitalLogicFamily", status, [&] {
        std::wstring device;
        if (int32 code = deviceOf(deviceName, device)) return code;
        const tDeviceFacts* d = findDeviceFacts(device);
        if (!d || !d->ports) return int32(kVQFrameErrorOperationNotSupported);
        if (!member(logicFamily, {kLogicFamilies[0], kLogicFamilies[1], kLogicFamilies[2]}))
            return int32(kVQFrameErrorPowerUpStateInvalid);
        tPowerUpLock lock;
        store().devices[upper(device)].logicFamily = logicFamily;
        return int32(0);
    });
}

void MAPIGetPowerUpStatesDigitalLogicFamily(const tStandardWideString&,
                                            const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                            int32& logicFamily, nVQSTATUS100::tStatus2& status) {
    serviceOperation("MAPIGetPowerUpStatesDigitalLogicFamily", status, [&] {
        std::wstring device;
        if (int32 code = deviceOf(deviceName, device)) return code;
        const tDeviceFacts* d = findDeviceFacts(device);
        if (!d || !d->ports) return int32(kVQFrameErrorOperationNotSupported);
        tPowerUpLock lock;
        logicFamily = store().devices[upper(device)].logicFamily;
        return int32(0);
    });
}

void applyPowerUpStates(const std::wstring& device) {
    const tDeviceFacts* d = findDeviceFacts(device);
    if (!d) return;
    try {
        tPowerUpLock lock;
        tStore& s = store();
        const std::wstring key = upper(device);
        tDevicePowerUp& p = s.devices[key];
        for (uInt32 port = 0; port < d->ports; ++port)
            for (uInt32 line = 0; line < d->linesPerPort; ++line) {
                const std::wstring name =
                    key + L"/PORT" + std::to_wstring(port) + L"/LINE" + std::to_wstring(line);
                auto found = p.lines.find(name);
                s.outputLevels[name] = found == p.lines.end() ? kTristate : found->second;
            }
        for (uInt32 ao = 0; ao < d->analogOutputs; ++ao) {
            const std::wstring name = key + L"/AO" + std::to_wstring(ao);
            auto found = p.analog.find(name);
            s.outputLevels[name] = found == p.analog.end() ? 0.0 : found->second.level;
        }
    } catch (...) {
    }
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimDeviceOutputLevel(const char* physicalChannel, float64* level) {
    if (!physicalChannel || !level) return kVQFrameErrorNullOutputPointer;
    std::wstring name;
    for (const char* p = physicalChannel; *p; ++p) name.push_back(wchar_t(towupper(wchar_t(uInt8(*p)))));
    tPowerUpLock lock;
    if (!gStore) return kVQFrameErrorUnknownPhysicalChannel;
    auto found = gStore->outputLevels.find(name);
    if (found == gStore->outputLevels.end()) return kVQFrameErrorUnknownPhysicalChannel;
    *level = found->second;
    return 0;
}

void vqsimPowerUpStatesClear(void) {
    tPowerUpLock lock;
    if (gStore) gStore->devices.clear();
}

}  // extern "C"
