// Inner working of devices and channels, shared by the framework's own
// sources and the generated creation functions (never by the library).
#pragma once
#include "task_internal.h"
#include "vqframe_channels.h"

#include <string>
#include <vector>

namespace nVQTASKSVC100 {

// A range in a list string expands to at most this many entries.
constexpr uInt32 kMaxRangeEntries = 4096;

// Appends the entries of a comma-separated list, ranges expanded; 0 or a
// framework code (an allocation failure, a malformed or oversized range).
int32 expandListW(const wchar_t* text, size_t n, nVQSTRING100::tWideStringVector& out);

// ---- Device catalogue ----
enum tPhysicalKind : int32 {
    kPhysAI = 1,
    kPhysAO,
    kPhysLine,
    kPhysPort,
    kPhysCounter,
    kPhysTempSensor,  // a device's built-in temperature sensor
};
struct tPhysicalChannel {
    std::wstring name;  // canonical, "Dev1/ai0"
    int32 kind = 0;
    bool tedsCapable = false;
};
// Resolves one physical channel name (case-insensitive); a port in
// expandPorts mode gives its lines. False when it names nothing.
bool resolvePhysicalChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, bool expandPorts,
                            std::vector<tPhysicalChannel>& out);
// Whether a terminal ("/Dev1/PFI0", "/Dev1/20MHzTimebase", leading slash optional) exists.
bool terminalExists(const nVQSTRING100::tCaseInsensitiveBasicString& name);
// With the state lock held: the TEDS sensor text stored for a canonical physical channel, or false.
bool findTEDS(const std::wstring& physicalChannel, std::wstring& sensor);

// ---- Generic channel creation ----
enum tIoKind : int32 { kIoAI = 1, kIoAO, kIoDI, kIoDO, kIoCI, kIoCO };
enum tCreatorFlags : uInt32 {
    kCreateTEDS = 1,           // every physical channel needs stored TEDS data
    kCreateBuiltInSensor = 2,  // the physical channels are built-in temperature sensors
    kCreatePort = 4,           // one channel for all the lines given
};
enum tArgType : int32 { kArgF64 = 1, kArgU32, kArgI32, kArgEnum, kArgString, kArgF64Vector, kArgI32Vector, kArgTerminal };

struct tEnumSpec {
    const char* typeName;
    const int32* values;
    size_t count;
};
struct tArgSpec {
    const char* name;
    int32 type;           // tArgType
    uInt32 attributeID;   // the channel property it sets, 0 when none is known
    const tEnumSpec* enumSpec;  // kArgEnum and kArgI32Vector of enumerated members, else NULL
};
struct tCreatorSpec {
    const char* function;
    int32 ioKind;
    const char* measurement;
    uInt32 flags;
    const tArgSpec* args;
    size_t argCount;
};
// One argument as the creation function received it.
struct tArgValue {
    float64 f64 = 0.0;
    int64 i64 = 0;
    const nVQSTRING100::tCaseInsensitiveBasicString* text = nullptr;
    const float64* f64s = nullptr;
    const int32* i32s = nullptr;
    size_t count = 0;
};
inline tArgValue argF64(float64 v) { tArgValue a; a.f64 = v; return a; }
inline tArgValue argInt(int64 v) { tArgValue a; a.i64 = v; return a; }
inline tArgValue argText(const nVQSTRING100::tCaseInsensitiveBasicString& v) { tArgValue a; a.text = &v; return a; }
inline tArgValue argF64s(const nVQSTRING100::tVector<float64>& v) { tArgValue a; a.f64s = v.data(); a.count = v.size(); return a; }
inline tArgValue argI32s(const nVQSTRING100::tVector<int32>& v) { tArgValue a; a.i32s = v.data(); a.count = v.size(); return a; }

// Creates the channels of one creation function: validates the arguments,
// then makes one channel per physical channel (one for all lines of a port
// creator) in order, each appended to the task and to list. A failure part-way
// leaves the channels made before it, marked as from a failed creation.
void createChannels(const tCreatorSpec& spec, tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& physical,
                    const nVQSTRING100::tCaseInsensitiveBasicString& names, const tArgValue* values,
                    nVQSTRING100::tWideStringList& list, nVQSTATUS100::tStatus2& status);

// ---- Enumerations and devices of the task and device operations ----
// Whether value is a member of the framework enumeration typeName ("tLevel").
bool isEnumMember(const char* typeName, int64 value);
// The canonical name of the catalogue device a name (case-insensitive) names; false when it names none.
bool findDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical);

}  // namespace nVQTASKSVC100
