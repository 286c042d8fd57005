// The built-in devices: their facts (one table, device_facts.h), and the
// catalogue of their physical channels and terminals made from it.
#include "device_facts.h"
#include "services_internal.h"
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_property_store.h"
#include "vqsim.h"

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>

#include <wctype.h>

#include <string>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

// ---- The device facts ----
// Dev1: multifunction (multiplexed inputs); Dev2: a sensor-input module with
// TEDS-capable, simultaneously sampled inputs; Switch1: a switch with
// channels ch0:7 and the common com0.
const float64 kDev1AIVoltage[] = {-10.0, 10.0, -5.0, 5.0, -0.5, 0.5};
const float64 kDev1AICurrent[] = {-0.02, 0.02};
const float64 kDev1AOVoltage[] = {-10.0, 10.0, -5.0, 5.0};
const float64 kDev1AOCurrent[] = {-0.02, 0.02};
const float64 kDev2AIVoltage[] = {-10.0, 10.0, -5.0, 5.0, -0.5, 0.5};
const float64 kDev2AICurrent[] = {-0.025, 0.025};
#define VQ_RANGES(table) {table, sizeof(table) / sizeof(table[0]) / 2}
#define VQ_NO_RANGES {nullptr, 0}

const tDeviceFacts kDevices[] = {
    // name, ai, ao, ports, lines per port, counters, PFI, temperature sensor, TEDS inputs, switch channels,
    // AI voltage and current ranges, AO voltage and current ranges,
    // AI max one channel, AI max several channels, simultaneous, AI min,
    // AO max, AO min, DI max, DO max, sample clock timebase, most finite samples per channel,
    // identity, analog inputs looped back to the outputs (none when left out)
    {L"Dev1", 16, 2, 3, 8, 4, 16, true, false, 0,
     VQ_RANGES(kDev1AIVoltage), VQ_RANGES(kDev1AICurrent), VQ_RANGES(kDev1AOVoltage), VQ_RANGES(kDev1AOCurrent),
     250000.0, 250000.0, false, 0.1,
     1000000.0, 0.1, 1000000.0, 1000000.0, 20000000.0, 4294967295ull,
     // category, product type, product number, serial number, bus, PCI bus and
     // device, PXI chassis and slot, accessories (types, numbers, serial numbers),
     // analog, digital and time triggers, counter bits, fastest counter timebase
     {kVal_MultifunctionDAQ, L"SIM-MIO-16", 0x1234, 0x12345678, kVal_PCI, 3, 0, 0, 0,
      L"TB-2706,CB-68LP", "4294967295 12", "0 0", true, true, true, 32, 20000000.0},
     // ai14 and ai15 read back ao0 and ao1; one timing engine of each kind
     2, {1, 1, 1, 1}},
    {L"Dev2", 4, 0, 0, 0, 0, 0, false, true, 0,
     VQ_RANGES(kDev2AIVoltage), VQ_RANGES(kDev2AICurrent), VQ_NO_RANGES, VQ_NO_RANGES,
     250000.0, 250000.0, true, 0.1,
     0.0, 0.0, 0.0, 0.0, 20000000.0, 4294967295ull,
     {kVal_DynamicSignalAcquisition, L"SIM-DSA-4", 0x1235, 0x12345679, kVal_PXI, 6, 15, 1, 2,
      L"", "", "", true, true, false, 0, 0.0},
     // no loop-back; one analog-input timing engine
     0, {1, 0, 0, 0}},
    {L"Switch1", 0, 0, 0, 0, 0, 0, false, false, 8,
     VQ_NO_RANGES, VQ_NO_RANGES, VQ_NO_RANGES, VQ_NO_RANGES,
     0.0, 0.0, false, 0.0,
     0.0, 0.0, 0.0, 0.0, 0.0, 0,
     {kVal_SwitchModule, L"SIM-SWITCH-8", 0x1236, 0x1234567A, kVal_PXI, 6, 14, 1, 3}},
};
// A device added by its network address: none of the channels, terminals or
// capabilities of its own that the built-in devices have.
const tDeviceFacts kNetworkDevice = {
    L"", 0, 0, 0, 0, 0, 0, false, false, 0,
    VQ_NO_RANGES, VQ_NO_RANGES, VQ_NO_RANGES, VQ_NO_RANGES,
    0.0, 0.0, false, 0.0,
    0.0, 0.0, 0.0, 0.0, 0.0, 0,
    {kVal_MultifunctionDAQ, L"SIM-ENET", 0x1237, 0, kVal_TCPIP, 0, 0, 0, 0}};
#undef VQ_RANGES
#undef VQ_NO_RANGES

const wchar_t kTempSensor[] = L"_internalTemp";
const wchar_t* const kTimebases[] = {L"20MHzTimebase", L"100kHzTimebase"};

// The sample modes a device's timed channels of a kind take.
const int32 kTimedSampModes[] = {kVal_FiniteSamps, kVal_ContSamps, kVal_HWTimedSinglePoint};
const int32 kCounterSampModes[] = {kVal_FiniteSamps, kVal_ContSamps};
// What its output channels can generate.
const int32 kAOOutputTypes[] = {kVal_Voltage, kVal_Current, kVal_FuncGen};
const int32 kCOOutputTypes[] = {kVal_PulseTime, kVal_PulseFrequency, kVal_PulseTicks};

template <size_t N>
void listFact(tCapabilityFact& fact, bool carried, const int32 (&values)[N]) {
    fact.carried = carried;
    fact.count = 0;
    for (int32 v : values) fact.values[fact.count++] = v;
}

void scalarFact(tCapabilityFact& fact, bool carried, float64 value) {
    fact.carried = carried;
    fact.count = 1;
    fact.values[0] = value;
}

void rangesFact(tCapabilityFact& fact, const tRanges& ranges) {
    fact.carried = ranges.count != 0;
    fact.count = 0;
    for (size_t i = 0; i < 2 * ranges.count && i < sizeof fact.values / sizeof fact.values[0]; ++i)
        fact.values[fact.count++] = ranges.pairs[i];
}

// A letter of the ASCII range folded here (the runtime's towlower looks up
// the locale at every call), any other character by towlower.
inline wint_t lowered(wchar_t c) {
    if (c < 0x80) return c >= L'A' && c <= L'Z' ? wint_t(c + (L'a' - L'A')) : wint_t(c);
    return towlower(c);
}

bool startsWithNoCase(const wchar_t*& p, const wchar_t* end, const wchar_t* word) {
    const wchar_t* q = p;
    for (; *word; ++word, ++q)
        if (q == end || lowered(*q) != lowered(*word)) return false;
    p = q;
    return true;
}

bool number(const wchar_t*& p, const wchar_t* end, uInt32& value) {
    const wchar_t* q = p;
    uInt32 v = 0;
    while (q != end && *q >= L'0' && *q <= L'9' && q - p < 9) v = v * 10 + uInt32(*q++ - L'0');
    if (q == p) return false;
    p = q;
    value = v;
    return true;
}

// The device named at the start of [p, end) followed by '/', or NULL.
const tDeviceFacts* device(const wchar_t*& p, const wchar_t* end) {
    for (const tDeviceFacts& d : kDevices) {
        const wchar_t* q = p;
        if (startsWithNoCase(q, end, d.name) && q != end && *q == L'/') {
            p = q + 1;
            return &d;
        }
    }
    return nullptr;
}

// "<device>/<what><n>", its room taken at once, n in decimal.
std::wstring numbered(const tDeviceFacts& d, const wchar_t* what, uInt32 n) {
    wchar_t digits[10];
    size_t first = sizeof digits / sizeof digits[0];
    do {
        digits[--first] = wchar_t(L'0' + n % 10);
        n /= 10;
    } while (n);
    const size_t count = sizeof digits / sizeof digits[0] - first;
    std::wstring name;
    name.reserve(wcslen(d.name) + 1 + wcslen(what) + count);
    name.append(d.name).append(1, L'/').append(what).append(digits + first, count);
    return name;
}

void addLines(const tDeviceFacts& d, uInt32 port, uInt32 first, uInt32 last, std::vector<tPhysicalChannel>& out) {
    for (uInt32 line = first; line <= last; ++line) {
        tPhysicalChannel c;
        c.name = numbered(d, L"port", port) + L"/line" + std::to_wstring(line);
        c.kind = kPhysLine;
        out.push_back(c);
    }
}

}  // namespace

bool resolvePhysicalChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, bool expandPorts,
                            std::vector<tPhysicalChannel>& out) {
    const wchar_t* p = name.c_str();
    const wchar_t* end = p + name.size();
    if (p != end && *p == L'/') ++p;
    const tDeviceFacts* d = device(p, end);
    if (!d) return false;
    uInt32 n = 0;
    tPhysicalChannel c;
    if (startsWithNoCase(p, end, L"ai") && number(p, end, n) && p == end && n < d->analogInputs) {
        c.name = numbered(*d, L"ai", n);
        c.kind = kPhysAI;
        c.tedsCapable = d->tedsInputs;
    } else if (startsWithNoCase(p, end, L"ao") && number(p, end, n) && p == end && n < d->analogOutputs) {
        c.name = numbered(*d, L"ao", n);
        c.kind = kPhysAO;
    } else if (startsWithNoCase(p, end, L"ctr") && number(p, end, n) && p == end && n < d->counters) {
        c.name = numbered(*d, L"ctr", n);
        c.kind = kPhysCounter;
    } else if (startsWithNoCase(p, end, kTempSensor) && p == end && d->tempSensor) {
        c.name = std::wstring(d->name) + L"/" + kTempSensor;
        c.kind = kPhysTempSensor;
    } else if (startsWithNoCase(p, end, L"port") && number(p, end, n) && n < d->ports) {
        uInt32 line = 0;
        if (p == end) {
            if (expandPorts) {
                addLines(*d, n, 0, d->linesPerPort - 1, out);
                return true;
            }
            c.name = numbered(*d, L"port", n);
            c.kind = kPhysPort;
        } else if (startsWithNoCase(p, end, L"/line") && number(p, end, line) && p == end && line < d->linesPerPort) {
            addLines(*d, n, line, line, out);
            return true;
        } else {
            return false;
        }
    } else {
        return false;
    }
    out.push_back(c);
    return true;
}

bool terminalExists(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    const wchar_t* p = name.c_str();
    const wchar_t* end = p + name.size();
    if (p != end && *p == L'/') ++p;
    const wchar_t* afterDevice = p;
    const tDeviceFacts* d = device(afterDevice, end);
    if (!d) return false;
    // One of the device's terminals, with or without the leading '/'.
    std::vector<std::wstring> terminals;
    deviceTerminals(*d, terminals);
    for (const std::wstring& t : terminals)
        if (sameNameW(t.c_str() + 1, t.size() - 1, p, size_t(end - p))) return true;
    return false;
}

bool findDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    for (const tDeviceFacts& d : kDevices) {  // a switch is a device too
        const wchar_t* p = name.c_str();
        if (startsWithNoCase(p, name.c_str() + name.size(), d.name) && p == name.c_str() + name.size()) {
            canonical = d.name;
            return true;
        }
    }
    return findNetworkDevice(name, canonical);  // a device added by its network address
}

bool deviceExists(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    std::wstring canonical;
    return findDevice(name, canonical);
}

}  // namespace nVQTASKSVC100

// ---- The facts' answers ----
namespace nVQTASKSVC100 {

const tDeviceFacts* findDeviceFacts(const wchar_t* name, size_t n) {
    for (const tDeviceFacts& d : kDevices)
        if (sameNameW(d.name, wcslen(d.name), name, n)) return &d;
    std::wstring canonical;
    if (n && findNetworkDevice(nVQSTRING100::tCaseInsensitiveBasicString(name, n), canonical)) return &kNetworkDevice;
    return nullptr;
}

const tDeviceFacts* deviceFactsBegin() { return kDevices; }
const tDeviceFacts* deviceFactsEnd() { return kDevices + sizeof kDevices / sizeof kDevices[0]; }

bool deviceCapabilityFact(const tDeviceFacts& d, uInt32 id, tCapabilityFact& fact) {
    const bool ai = d.analogInputs != 0, ao = d.analogOutputs != 0, dio = d.ports != 0;
    switch (id) {
    case nVQATTRID::kDevAIMaxSingleChanRate: scalarFact(fact, ai, d.aiMaxSingleChanRate); return true;
    case nVQATTRID::kDevAIMaxMultiChanRate: scalarFact(fact, ai, d.aiMaxMultiChanRate); return true;
    case nVQATTRID::kDevAIMinRate: scalarFact(fact, ai, d.aiMinRate); return true;
    case nVQATTRID::kDevAISimultaneousSamplingSupported:
        scalarFact(fact, ai, d.aiSimultaneous ? 1.0 : 0.0);
        return true;
    case nVQATTRID::kDevAINumSampTimingEngines: scalarFact(fact, ai, deviceTimingEngines(d, kRateAI)); return true;
    case nVQATTRID::kDevAONumSampTimingEngines: scalarFact(fact, ao, deviceTimingEngines(d, kRateAO)); return true;
    case nVQATTRID::kDevDINumSampTimingEngines: scalarFact(fact, dio, deviceTimingEngines(d, kRateDI)); return true;
    case nVQATTRID::kDevDONumSampTimingEngines: scalarFact(fact, dio, deviceTimingEngines(d, kRateDO)); return true;
    case nVQATTRID::kDevAOMaxRate: scalarFact(fact, ao, d.aoMaxRate); return true;
    case nVQATTRID::kDevAOMinRate: scalarFact(fact, ao, d.aoMinRate); return true;
    case nVQATTRID::kDevDIMaxRate: scalarFact(fact, dio, d.diMaxRate); return true;
    case nVQATTRID::kDevDOMaxRate: scalarFact(fact, dio, d.doMaxRate); return true;
    case nVQATTRID::kDevAIVoltageRngs: rangesFact(fact, d.aiVoltageRanges); return true;
    case nVQATTRID::kDevAICurrentRngs: rangesFact(fact, d.aiCurrentRanges); return true;
    case nVQATTRID::kDevAOVoltageRngs: rangesFact(fact, d.aoVoltageRanges); return true;
    case nVQATTRID::kDevAOCurrentRngs: rangesFact(fact, d.aoCurrentRanges); return true;
    case nVQATTRID::kDevAnlgTrigSupported: scalarFact(fact, true, d.identity.analogTriggers ? 1.0 : 0.0); return true;
    case nVQATTRID::kDevDigTrigSupported: scalarFact(fact, true, d.identity.digitalTriggers ? 1.0 : 0.0); return true;
    // Every device answers whether it has time triggers, and how many.
    case nVQATTRID::kDevTimeTrigSupported: scalarFact(fact, true, d.identity.timeTriggers ? 1.0 : 0.0); return true;
    case nVQATTRID::kDevNumTimeTrigs: scalarFact(fact, true, d.identity.timeTriggers ? 1.0 : 0.0); return true;
    case nVQATTRID::kDevAISampModes: listFact(fact, ai, kTimedSampModes); return true;
    case nVQATTRID::kDevAOSampModes: listFact(fact, ao, kTimedSampModes); return true;
    case nVQATTRID::kDevCISampModes:
    case nVQATTRID::kDevCOSampModes: listFact(fact, d.counters != 0, kCounterSampModes); return true;
    case nVQATTRID::kDevAOSampClkSupported: scalarFact(fact, ao, 1.0); return true;
    case nVQATTRID::kDevCISampClkSupported:
    case nVQATTRID::kDevCOSampClkSupported: scalarFact(fact, d.counters != 0, 1.0); return true;
    case nVQATTRID::kDevCIMaxSize:
    case nVQATTRID::kDevCOMaxSize: scalarFact(fact, d.counters != 0, d.identity.counterBits); return true;
    case nVQATTRID::kDevCIMaxTimebase:
    case nVQATTRID::kDevCOMaxTimebase: scalarFact(fact, d.counters != 0, d.identity.counterMaxTimebase); return true;
    default: return false;
    }
}

namespace {

void numbered(const tDeviceFacts& d, const wchar_t* what, uInt32 count, std::vector<std::wstring>& out) {
    for (uInt32 n = 0; n < count; ++n) out.push_back(numbered(d, what, n));
}

template <size_t N>
void elementsOf(const int32 (&values)[N], std::vector<int64>& out) {
    out.assign(values, values + N);
}

void elementsOf(const char* blankSeparated, std::vector<int64>& out) {
    out.clear();
    for (const char* p = blankSeparated; *p;) {
        char* end = nullptr;
        const long long v = strtoll(p, &end, 10);
        if (end == p) break;
        out.push_back(v);
        p = end;
    }
}

}  // namespace

bool deviceFactNumber(const tDeviceFacts& d, uInt32 id, float64& value) {
    const tDeviceIdentity& i = d.identity;
    switch (id) {
    case nVQATTRID::kDevProductCategory: value = i.productCategory; return true;
    case nVQATTRID::kDevProductNum: value = i.productNum; return true;
    case nVQATTRID::kDevSerialNum: value = i.serialNum; return true;
    case nVQATTRID::kDevTEDSHWTEDSSupported: value = d.tedsInputs ? 1.0 : 0.0; return true;
    case nVQATTRID::kDevBusType: value = i.busType; return true;
    case nVQATTRID::kDevPCIBusNum: value = i.pciBusNum; return true;
    case nVQATTRID::kDevPCIDevNum: value = i.pciDevNum; return true;
    case nVQATTRID::kDevPXIChassisNum: value = i.pxiChassisNum; return true;
    case nVQATTRID::kDevPXISlotNum: value = i.pxiSlotNum; return true;
    default: return false;
    }
}

bool deviceFactText(const tDeviceFacts& d, uInt32 id, std::wstring& text) {
    if (id != nVQATTRID::kDevProductType) return false;
    text = d.identity.productType;
    return true;
}

bool deviceFactNames(const tDeviceFacts& d, uInt32 id, std::vector<std::wstring>& names) {
    names.clear();
    switch (id) {
    case nVQATTRID::kDevAIPhysicalChans:  // the built-in temperature sensor is an analog input too
        numbered(d, L"ai", d.analogInputs, names);
        if (d.tempSensor) names.push_back(std::wstring(d.name) + L"/" + kTempSensor);
        return true;
    case nVQATTRID::kDevAOPhysicalChans: numbered(d, L"ao", d.analogOutputs, names); return true;
    case nVQATTRID::kDevCIPhysicalChans:
    case nVQATTRID::kDevCOPhysicalChans: numbered(d, L"ctr", d.counters, names); return true;
    case nVQATTRID::kDevDIPorts:
    case nVQATTRID::kDevDOPorts: numbered(d, L"port", d.ports, names); return true;
    case nVQATTRID::kDevDILines:
    case nVQATTRID::kDevDOLines: {
        std::vector<tPhysicalChannel> lines;
        for (uInt32 port = 0; port < d.ports && d.linesPerPort; ++port) addLines(d, port, 0, d.linesPerPort - 1, lines);
        for (const tPhysicalChannel& line : lines) names.push_back(line.name);
        return true;
    }
    case nVQATTRID::kDevTerminals: deviceTerminals(d, names); return true;
    case nVQATTRID::kDevAccessoryProductTypes:
        for (const wchar_t* p = d.identity.accessoryTypes; *p;) {
            const wchar_t* end = p;
            while (*end && *end != L',') ++end;
            names.emplace_back(p, end);
            p = *end ? end + 1 : end;
        }
        return true;
    default: return false;
    }
}

bool deviceFactElements(const tDeviceFacts& d, uInt32 id, std::vector<int64>& elements) {
    elements.clear();
    switch (id) {
    case nVQATTRID::kDevAISupportedMeasTypes:
        // Every analog-input measurement; the built-in sensor's only with the sensor.
        for (size_t i = 0; d.analogInputs && i < kEnum_tAIMeasurementType.count; ++i)
            if (kEnum_tAIMeasurementType.values[i] != kVal_Temp_BuiltInSensor || d.tempSensor)
                elements.push_back(kEnum_tAIMeasurementType.values[i]);
        return true;
    case nVQATTRID::kDevAOSupportedOutputTypes:
        if (d.analogOutputs) elementsOf(kAOOutputTypes, elements);
        return true;
    case nVQATTRID::kDevCISupportedMeasTypes: {
        std::vector<int32> types;
        if (d.counters) counterInputMeasurementTypes(types);
        elements.assign(types.begin(), types.end());
        return true;
    }
    case nVQATTRID::kDevCOSupportedOutputTypes:
        if (d.counters) elementsOf(kCOOutputTypes, elements);
        return true;
    case nVQATTRID::kDevAccessoryProductNums: elementsOf(d.identity.accessoryNums, elements); return true;
    case nVQATTRID::kDevAccessorySerialNums: elementsOf(d.identity.accessorySerialNums, elements); return true;
    default: return false;
    }
}

void deviceTerminals(const tDeviceFacts& d, std::vector<std::wstring>& out) {
    out.clear();
    for (uInt32 n = 0; n < d.pfiTerminals; ++n) out.push_back(L"/" + numbered(d, L"PFI", n));
    if (d.counters)
        for (const wchar_t* timebase : kTimebases) out.push_back(std::wstring(L"/") + d.name + L"/" + timebase);
}

void deviceRateLimits(const tDeviceFacts& d, int32 rateKind, uInt32 channels, float64& lowest, float64& highest) {
    // Without a minimum of its own, a rate is bounded by the slowest clock the
    // timebase divider makes.
    lowest = d.sampleClockTimebase / kMaxClockDivisor;
    switch (rateKind) {
    case kRateAI:
        lowest = d.aiMinRate;
        highest = channels <= 1 ? d.aiMaxSingleChanRate
                  : d.aiSimultaneous ? d.aiMaxMultiChanRate
                                     : d.aiMaxMultiChanRate / float64(channels);
        return;
    case kRateAO:
        lowest = d.aoMinRate;
        highest = d.aoMaxRate;
        return;
    case kRateDO:
        highest = d.doMaxRate;
        return;
    default:  // digital input, and counters clocked from the digital lines
        highest = d.diMaxRate;
        return;
    }
}

uInt32 deviceTimingEngines(const tDeviceFacts& d, int32 rateKind) {
    return rateKind >= kRateAI && rateKind <= kRateDO ? d.timingEngines[rateKind - kRateAI] : 0;
}

const wchar_t* timingEngineName(int32 rateKind) {
    switch (rateKind) {
    case kRateAI: return L"AI sample timing engine";
    case kRateAO: return L"AO sample timing engine";
    case kRateDI: return L"DI sample timing engine";
    default: return L"DO sample timing engine";
    }
}

bool loopbackOutput(const tDeviceFacts& d, uInt32 input, uInt32& output) {
    const uInt32 looped = d.loopbackInputs < d.analogOutputs ? d.loopbackInputs : d.analogOutputs;
    if (input >= d.analogInputs || input + looped < d.analogInputs) return false;
    output = input - (d.analogInputs - looped);
    return true;
}

float64 coercedClockRate(const tDeviceFacts& d, float64 rate) {
    float64 divisor = floor(d.sampleClockTimebase / rate + 0.5);
    if (divisor < 1.0) divisor = 1.0;
    if (divisor > kMaxClockDivisor) divisor = kMaxClockDivisor;
    return d.sampleClockTimebase / divisor;
}

}  // namespace nVQTASKSVC100

// ---- The README's section on the simulated devices, from the facts ----
namespace nVQTASKSVC100 {
namespace {

std::string narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out += char(*text);
    return out;
}

// 250000 "250 kS/s", 0.1 "0.1 S/s", 1000000 "1 MS/s".
std::string rateText(float64 rate) {
    char text[32];
    if (rate >= 1e6) snprintf(text, sizeof text, "%g MS/s", rate / 1e6);
    else if (rate >= 1e3) snprintf(text, sizeof text, "%g kS/s", rate / 1e3);
    else snprintf(text, sizeof text, "%g S/s", rate);
    return text;
}

// Symmetric ranges as "±10 V", others as "-1 V to 5 V"; milliamperes for currents.
std::string rangesText(const tRanges& ranges, bool current) {
    std::string out;
    for (size_t i = 0; i < ranges.count; ++i) {
        const float64 low = ranges.pairs[2 * i] * (current ? 1000.0 : 1.0);
        const float64 high = ranges.pairs[2 * i + 1] * (current ? 1000.0 : 1.0);
        const char* unit = current ? "mA" : "V";
        char text[64];
        if (low == -high) snprintf(text, sizeof text, "\xC2\xB1%g %s", high, unit);
        else snprintf(text, sizeof text, "%g %s to %g %s", low, unit, high, unit);
        out += (out.empty() ? "" : ", ") + std::string(text);
    }
    return out;
}

std::string joined(const std::string& a, const std::string& b, const char* separator) {
    if (a.empty()) return b.empty() ? "none" : b;
    return b.empty() ? a : a + separator + b;
}

std::string countText(uInt64 n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string span(const char* prefix, uInt32 count) {
    return count == 1 ? std::string(prefix) + "0" : std::string(prefix) + "0:" + std::to_string(count - 1);
}

std::string categoryText(int32 category) {
    switch (category) {
    case kVal_MultifunctionDAQ: return "multifunction";
    case kVal_DynamicSignalAcquisition: return "dynamic signal acquisition";
    case kVal_SwitchModule: return "switch";
    default: return "other";
    }
}

std::string busText(const tDeviceIdentity& i) {
    char text[96];
    if (i.busType == kVal_PCI) snprintf(text, sizeof text, "PCI, bus %u, device %u", i.pciBusNum, i.pciDevNum);
    else if (i.busType == kVal_PXI) snprintf(text, sizeof text, "PXI, chassis %u, slot %u", i.pxiChassisNum, i.pxiSlotNum);
    else snprintf(text, sizeof text, "bus type %d", (int)i.busType);
    return text;
}

std::string productText(const tDeviceIdentity& i) {
    char serial[32];
    snprintf(serial, sizeof serial, "serial 0x%08X", i.serialNum);
    return "`" + narrow(i.productType) + "`, " + categoryText(i.productCategory) + ", " + serial;
}

std::string deviceFactsMarkdown() {
    char text[1024];
    std::vector<const tDeviceFacts*> daq, switches;
    for (const tDeviceFacts* d = nVQTASKSVC100::deviceFactsBegin(); d != nVQTASKSVC100::deviceFactsEnd(); ++d)
        (d->switchChannels ? switches : daq).push_back(d);
    std::string header = "| |", rule = "|---|", channels = "| physical channels |", terminals = "| terminals |",
                inputs = "| input ranges |", outputs = "| output ranges |", inputRate = "| input rate |",
                outputRate = "| output, digital rate |", clock = "| sample clock |",
                finite = "| finite samples per channel |", product = "| product |", bus = "| bus |",
                modes = "| sample modes |", triggers = "| triggers |", counters = "| counters |",
                engines = "| sample timing engines |";
    for (const tDeviceFacts* d : daq) {
        const std::string name = narrow(d->name);
        header += " `" + name + "` |";
        rule += "---|";
        std::string list;
        auto add = [&](const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
        if (d->analogInputs) add("`" + span("ai", d->analogInputs) + "`");
        if (d->analogOutputs) add("`" + span("ao", d->analogOutputs) + "`");
        if (d->ports) add("`" + span("port", d->ports) + "` (`" + span("line", d->linesPerPort) + "`)");
        if (d->counters) add("`" + span("ctr", d->counters) + "`");
        if (d->tempSensor) add("`" + narrow(kTempSensor) + "`");
        if (d->tedsInputs) add("TEDS-capable");
        channels += " " + list + " |";
        std::string terms;
        if (d->pfiTerminals) {
            terms = "`/" + name + "/" + span("PFI", d->pfiTerminals) + "`";
            for (const wchar_t* timebase : kTimebases) terms += ", `/" + name + "/" + narrow(timebase) + "`";
        }
        terminals += " " + (terms.empty() ? std::string("none") : terms) + " |";
        inputs += " " + joined(rangesText(d->aiVoltageRanges, false), rangesText(d->aiCurrentRanges, true), "; ") + " |";
        outputs += " " + joined(rangesText(d->aoVoltageRanges, false), rangesText(d->aoCurrentRanges, true), "; ") + " |";
        inputRate += " " + rateText(d->aiMinRate) + " to " + rateText(d->aiMaxSingleChanRate) +
                     (d->aiSimultaneous ? " per channel" : ", shared by the channels of a task") + " |";
        std::string out;
        if (d->aoMaxRate) out += "output up to " + rateText(d->aoMaxRate);
        if (d->diMaxRate) out += std::string(out.empty() ? "" : "; ") + "digital up to " + rateText(d->diMaxRate);
        outputRate += " " + (out.empty() ? std::string("none") : out) + " |";
        char text[64];
        snprintf(text, sizeof text, " %g MHz divided by a whole number |", d->sampleClockTimebase / 1e6);
        clock += text;
        finite += " 1 to " + countText(d->maxSampsPerChan) + " |";
        const tDeviceIdentity& i = d->identity;
        product += " " + productText(i) + " |";
        bus += " " + busText(i) + " |";
        // The sample modes and counter facts the capability rows report (capabilities above).
        std::string sampleModes = d->analogInputs || d->analogOutputs ? "finite, continuous, hardware-timed single point" : "";
        if (d->counters) sampleModes += std::string(sampleModes.empty() ? "" : "; ") + "counters finite and continuous";
        modes += " " + (sampleModes.empty() ? std::string("none") : sampleModes) + " |";
        std::string kinds;
        auto addKind = [&](bool has, const char* kind) {
            if (has) kinds += (kinds.empty() ? "" : ", ") + std::string(kind);
        };
        addKind(i.analogTriggers, "analog");
        addKind(i.digitalTriggers, "digital");
        addKind(i.timeTriggers, "time");
        triggers += " " + (kinds.empty() ? std::string("none") : kinds) + " |";
        std::string engineList;
        static const char* const kKinds[] = {"AI", "AO", "DI", "DO"};
        for (int32 kind = kRateAI; kind <= kRateDO; ++kind)
            if (const uInt32 n = deviceTimingEngines(*d, kind))
                engineList += (engineList.empty() ? "" : ", ") + std::string(kKinds[kind - kRateAI]) + " " +
                              std::to_string(n);
        engines += " " + (engineList.empty() ? std::string("none") : engineList) + " |";
        if (d->counters) {
            snprintf(text, sizeof text, " %u bits, timebases up to %g MHz |", i.counterBits, i.counterMaxTimebase / 1e6);
            counters += text;
        } else {
            counters += " none |";
        }
    }
    std::string md = header + "\n" + rule + "\n" + channels + "\n" + terminals + "\n" + inputs + "\n" + outputs + "\n" +
                     inputRate + "\n" + outputRate + "\n" + clock + "\n" + finite + "\n" + product + "\n" + bus + "\n" +
                     modes + "\n" + triggers + "\n" + counters + "\n" + engines + "\n\n";
    md += "`DevAIMaxMultiChanRate` is the highest sample clock rate of a task of several analog inputs: per channel "
          "on a device that samples its inputs simultaneously (`DevAISimultaneousSamplingSupported` 1), the total that "
          "the channels of a task share on one that does not (n channels, each at most 1/n of it); "
          "`DevAIMaxSingleChanRate` that of a task of one. A trigger of a kind that the device lacks reads 0 in its "
          "capability (`DevTimeTrigSupported` …) and is refused (-200920) when it is configured and when the task "
          "is started.\n\n"
          "A task reserves what it runs on when it is reserved, committed or started: its physical channels, and "
          "with a sample clock one sample timing engine of its channels' kind on each of its devices "
          "(`DevAINumSampTimingEngines` …; a counter times itself). Another task that needs one of them is refused "
          "(-200919, naming the device, the resource and the task that holds it) and left as it was. A stop gives "
          "back what the start took (the task goes back to the state before the start), an unreserve, an abort or a "
          "clear gives back all.\n\n";
    for (const tDeviceFacts* d : switches)
        md += "`" + narrow(d->name) + "` (" + productText(d->identity) + ", " + busText(d->identity) +
              ") is a switch with channels `" + span("ch", d->switchChannels) +
              "` and the common `com0`, and a device of the system: listed in `SysDevNames`, with its identity and "
              "bus properties; it has no inputs, outputs, counters or terminals (their lists are empty, their "
              "capabilities missing, its trigger capabilities 0) and cannot be calibrated (-200530).\n\n";
    snprintf(text, sizeof text,
             "What an input reads depends on its physical channel alone, not on its place in the task, and each start "
             "begins again at sample 0 (sample j is the j-th of the run, at j divided by the rate):\n\n"
             "- `ai<n>` (n its number on the device; `%s` counts as %u): a sawtooth over the channel's range "
             "(its minimum to its maximum in force): sample j is minimum + (maximum - minimum) c / 65535 with the "
             "code c = (%u(n + 1) + %uj + 32768) mod 65536. It rises by %u/65535 of the range a sample and wraps every "
             "65536/%u samples: at a rate r, a frequency of %ur/65536 Hz.\n",
             narrow(kTempSensor).c_str(), VQSIM_TEMP_SENSOR_SIGNAL, 4096u, 7u, 7u, 7u, 7u);
    md += text;
    for (const tDeviceFacts* d : daq) {
        const uInt32 looped = d->loopbackInputs < d->analogOutputs ? d->loopbackInputs : d->analogOutputs;
        for (uInt32 m = 0; m < looped; ++m) {
            snprintf(text, sizeof text,
                     "- `%s/ai%u` is wired to `%s/ao%u` instead: it reads the level the output drives when the read "
                     "starts (0 V while it drives none), in every sample of the read.\n",
                     narrow(d->name).c_str(), d->analogInputs - looped + m, narrow(d->name).c_str(), m);
            md += text;
        }
        if (looped) {
            // The level goes through the input's 16-bit code, as any input's does.
            const float64 low = -10.0, high = 10.0, level = 2.5;
            const float64 code = floor((level - low) / (high - low) * 65535.0 + 0.5);
            snprintf(text, sizeof text,
                     "- A looped-back input converts the level as every input does: to the nearest of its 65536 codes "
                     "over its range, minimum + (maximum - minimum) c / 65535, a resolution of (maximum - minimum) / "
                     "65535 (%.0f \xC2\xB5V on \xC2\xB1%g V): %g V driven reads %.5f V there.\n",
                     (high - low) / 65535.0 * 1e6, high, level, low + (high - low) * code / 65535.0);
            md += text;
        }
    }
    md += "- `port<p>`: line k carries bit k of the port value 37(p + 1) + 11j; a channel of lines reads its lines "
          "from its first one up (a line channel one bit).\n"
          "- `ctr<n>`: a counter input counts the 1000 edges a second of its input from its initial count, in its "
          "count direction, modulo 2^32: sample j of a run clocked at r reads the count after floor(1000j / r) "
          "edges, a read without a sample clock the count at the moment of the read; either is what `CICount` "
          "reports at that moment. A float64 read of an edge-counting channel gives the same count, of another "
          "counter input 1000(n + 1) + j/4; "
          "pulses of 100(n + 1) + j Hz at a duty cycle of (n + 1)/16 + (j mod 16)/512, high for (n + 1)/2 + j/8 s "
          "and low for (n + 1)/4 + j/16 s.\n";
    return md;
}

}  // namespace
}  // namespace nVQTASKSVC100

int32 vqsimDeviceFactsText(char* buffer, int32 size) {
    const std::string text = nVQTASKSVC100::deviceFactsMarkdown();
    if (buffer && size > 0) {
        const size_t n = text.size() < size_t(size) - 1 ? text.size() : size_t(size) - 1;
        memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return int32(text.size() + 1);
}

int32 vqsimDeviceFact(const char* device, uInt32 id, float64* values, int32 size, char* text, int32 textSize) {
    using namespace nVQTASKSVC100;
    if (text && textSize > 0) text[0] = '\0';
    std::wstring name;
    for (const char* p = device ? device : ""; *p; ++p) name += wchar_t(static_cast<unsigned char>(*p));
    const tDeviceFacts* facts = findDeviceFacts(name);
    if (!facts) return kVQFrameErrorUnknownDevice;
    std::vector<float64> numbers;
    std::wstring words;
    tCapabilityFact capability;
    float64 number = 0.0;
    std::vector<std::wstring> names;
    std::vector<int64> elements;
    int32 count = 0;
    if (deviceCapabilityFact(*facts, id, capability)) {
        if (!capability.carried) return -2;
        numbers.assign(capability.values, capability.values + capability.count);
    } else if (deviceFactNumber(*facts, id, number)) {
        numbers.push_back(number);
    } else if (deviceFactText(*facts, id, words)) {
        count = 1;
    } else if (deviceFactNames(*facts, id, names)) {
        for (const std::wstring& n : names) words += (words.empty() ? L"" : L", ") + n;
        count = int32(names.size());
    } else if (deviceFactElements(*facts, id, elements)) {
        numbers.assign(elements.begin(), elements.end());
    } else {
        return -1;
    }
    for (size_t i = 0; values && i < numbers.size() && i < size_t(size > 0 ? size : 0); ++i) values[i] = numbers[i];
    if (text && textSize > 0) {
        size_t i = 0;
        for (; i < words.size() && i + 1 < size_t(textSize); ++i) text[i] = char(words[i]);
        text[i] = '\0';
    }
    return numbers.empty() ? count : int32(numbers.size());
}
