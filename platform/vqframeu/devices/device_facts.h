// The one table of device facts of the stand-in (devices.cpp, kDeviceFacts):
// what each simulated device has (channels, terminals, ranges, rates,
// timebase, buffer), from which the catalogue resolves names, the checks
// refuse what the device cannot do, the simulation takes its limits and the
// capability properties report (capabilities.cpp asks deviceCapabilityFact
// first, so what a device reports and what it accepts cannot disagree).
// A capability row of the property tables that these facts cover therefore
// needs no default of its own; README.md lists the facts under "Simulated
// devices", and refusals.md beside this header lists where each refusal of
// the simulated framework is made.
#pragma once
#include "vqtypes.h"

#include <string>
#include <vector>

namespace nVQTASKSVC100 {

// Ranges as low, high pairs, narrowest last or in any order; count pairs.
struct tRanges {
    const float64* pairs;
    size_t count;
};

// Who a device is and where it sits (the identity and bus properties), and
// what it offers beyond its channels' counts and ranges.
struct tDeviceIdentity {
    int32 productCategory = 0;  // tProductCategory
    const wchar_t* productType = L"";
    uInt32 productNum = 0;
    uInt32 serialNum = 0;
    int32 busType = 0;  // tBusType
    uInt32 pciBusNum = 0;
    uInt32 pciDevNum = 0;
    uInt32 pxiChassisNum = 0;
    uInt32 pxiSlotNum = 0;
    // The attached accessories: product types ","-separated; numbers and
    // serial numbers blank-separated, one per type.
    const wchar_t* accessoryTypes = L"";
    const char* accessoryNums = "";
    const char* accessorySerialNums = "";
    bool analogTriggers = false;
    bool digitalTriggers = false;
    bool timeTriggers = false;
    uInt32 counterBits = 0;           // the size of a counter
    float64 counterMaxTimebase = 0.0; // the fastest counter timebase, in hertz
};

struct tDeviceFacts {
    const wchar_t* name;
    // Physical channels and terminals.
    uInt32 analogInputs;
    uInt32 analogOutputs;
    uInt32 ports;
    uInt32 linesPerPort;
    uInt32 counters;
    uInt32 pfiTerminals;
    bool tempSensor;
    bool tedsInputs;  // every analog input can carry a TEDS sensor
    uInt32 switchChannels;  // a switch: channels ch0 to ch<n-1>, each connecting to com0
    // Input and output ranges (volts, amperes).
    tRanges aiVoltageRanges;
    tRanges aiCurrentRanges;
    tRanges aoVoltageRanges;
    tRanges aoCurrentRanges;
    // Sample clock rates in samples per second per channel.
    float64 aiMaxSingleChanRate;
    float64 aiMaxMultiChanRate;  // per channel when simultaneous, else shared by the channels
    bool aiSimultaneous;
    float64 aiMinRate;
    float64 aoMaxRate;
    float64 aoMinRate;
    float64 diMaxRate;
    float64 doMaxRate;
    // The sample clock is this timebase divided by a whole number of at most
    // kMaxClockDivisor.
    float64 sampleClockTimebase;
    // The most samples per channel a finite task can count.
    uInt64 maxSampsPerChan;
    tDeviceIdentity identity;
    // Loop-back wiring: the last loopbackInputs analog inputs read back the
    // first analog outputs (ai<analogInputs - loopbackInputs + m> reads ao<m>).
    uInt32 loopbackInputs = 0;
    // The sample timing engines of each kind: how many timed tasks of that
    // kind the device runs at once (tRateKind order: AI, AO, DI, DO).
    uInt32 timingEngines[4] = {0, 0, 0, 0};
};

constexpr float64 kMaxClockDivisor = 4294967295.0;

// The facts of a device (a switch too) by name (case-insensitive), or NULL.
const tDeviceFacts* findDeviceFacts(const wchar_t* name, size_t n);
inline const tDeviceFacts* findDeviceFacts(const std::wstring& name) {
    return findDeviceFacts(name.c_str(), name.size());
}
// The built-in devices, in catalogue order.
const tDeviceFacts* deviceFactsBegin();
const tDeviceFacts* deviceFactsEnd();

// What the facts say of one capability of a device: whether the device has it
// at all, and its value (one element for a scalar).
struct tCapabilityFact {
    bool carried = false;
    size_t count = 0;
    float64 values[16] = {};
};
// False when the facts say nothing of capability id (the capability row's
// default stands).
bool deviceCapabilityFact(const tDeviceFacts& device, uInt32 id, tCapabilityFact& fact);

// What the facts say of a device property that the framework's per-property
// functions answer (identity, bus, accessories, channel and terminal lists):
// false when they say nothing of id (the property row's default stands).
bool deviceFactNumber(const tDeviceFacts& device, uInt32 id, float64& value);
bool deviceFactText(const tDeviceFacts& device, uInt32 id, std::wstring& text);
bool deviceFactNames(const tDeviceFacts& device, uInt32 id, std::vector<std::wstring>& names);
bool deviceFactElements(const tDeviceFacts& device, uInt32 id, std::vector<int64>& elements);
// The device's terminals, each with its leading '/' ("/Dev1/PFI0"), in the
// order the terminal list reports them; what routes and triggers accept.
void deviceTerminals(const tDeviceFacts& device, std::vector<std::wstring>& out);

// The kinds of channel whose sample clock a device's limits bound.
enum tRateKind : int32 { kRateAI = 1, kRateAO, kRateDI, kRateDO, kRateCounter };
// The sample timing engines of a device for channels of a kind (0 for counters,
// which each time themselves), and the engine's name in a report ("AI sample
// timing engine").
uInt32 deviceTimingEngines(const tDeviceFacts& device, int32 rateKind);
const wchar_t* timingEngineName(int32 rateKind);
// The highest and lowest sample clock rates of channels of a kind, for
// channels of that kind on the device.
void deviceRateLimits(const tDeviceFacts& device, int32 rateKind, uInt32 channels, float64& lowest, float64& highest);
// The rate the device's sample clock makes of a requested rate (the nearest
// whole divisor of its timebase).
float64 coercedClockRate(const tDeviceFacts& device, float64 rate);
// The analog output that analog input ai<input> of the device reads back, or false.
bool loopbackOutput(const tDeviceFacts& device, uInt32 input, uInt32& output);

}  // namespace nVQTASKSVC100
