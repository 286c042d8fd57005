// Inner working of devices and channels, shared by the framework's own
// sources and the generated creation functions (never by the library).
#pragma once
#include "task_internal.h"
#include "vqframe_attr.h"
#include "vqframe_channels.h"

#include <string.h>

#include <string>
#include <memory>
#include <vector>

struct vqsimChannelArg;  // vqsim.h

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

// ---- Refusals of a name that names nothing ----
struct tDeviceFacts;
// The kinds of name a refusal lists as the valid ones: a mask.
enum tNameKinds : uInt32 {
    kNamesAI = 1u << kPhysAI,
    kNamesAO = 1u << kPhysAO,
    kNamesLines = 1u << kPhysLine,
    kNamesPorts = 1u << kPhysPort,
    kNamesCounters = 1u << kPhysCounter,
    kNamesTempSensor = 1u << kPhysTempSensor,
    kNamesTEDSInputs = 1u << 8,  // the analog inputs that carry TEDS sensors
    kNamesTerminals = 1u << 9,
    kNamesPhysical = kNamesAI | kNamesAO | kNamesLines | kNamesPorts | kNamesCounters | kNamesTempSensor,
};
// The names of those kinds a device has, as ranges ("Dev1/ai0:15",
// "Dev1/port0/line0:7", "/Dev1/PFI0:15").
void namesOfKinds(const tDeviceFacts& device, uInt32 kinds, std::vector<std::wstring>& out);
// A refusal with code (-200480, -200474) of a name that names nothing: the
// name given (when not empty) and, as the valid names, the names of the kinds
// that the device its device part names has, or every device's when that
// part names no device; device `on`'s alone where the name must be one of
// that device. An allocation failure gives the refusal -50352.
tRefusal unknownName(int32 code, const wchar_t* given, size_t n, uInt32 kinds, const tDeviceFacts* on = nullptr);
inline tRefusal unknownName(int32 code, const nVQSTRING100::tCaseInsensitiveBasicString& given, uInt32 kinds,
                            const tDeviceFacts* on = nullptr) {
    return unknownName(code, given.c_str(), given.size(), kinds, on);
}
inline tRefusal unknownName(int32 code, const std::wstring& given, uInt32 kinds, const tDeviceFacts* on = nullptr) {
    return unknownName(code, given.c_str(), given.size(), kinds, on);
}
inline tRefusal unknownTerminal(const nVQSTRING100::tCaseInsensitiveBasicString& given) {
    return unknownName(kVQFrameErrorUnknownTerminal, given, kNamesTerminals);
}
// With the state lock held: the TEDS sensor text stored for a canonical physical channel, or false.
bool findTEDS(const std::wstring& physicalChannel, std::wstring& sensor);

// ---- Generic channel creation ----
enum tIoKind : int32 { kIoAI = 1, kIoAO, kIoDI, kIoDO, kIoCI, kIoCO };
enum tCreatorFlags : uInt32 {
    kCreateTEDS = 1,           // every physical channel needs stored TEDS data
    kCreateBuiltInSensor = 2,  // the physical channels are built-in temperature sensors
    kCreatePort = 4,           // one channel for all the lines given
};
// The argument types (the VQSIM_ARG_ codes of the test control).
enum tArgType : int32 {
    kArgF64 = 1,
    kArgU32,
    kArgI32,
    kArgEnum,
    kArgString,
    kArgF64Vector,
    kArgI32Vector,
    kArgTerminal,      // an existing terminal, or ""
    kArgU64,
    kArgTime,          // an absolute time: seconds in i64, fraction in u64
    kArgStringVector,  // entries joined with "," in the stored text, their number in count
};

struct tEnumeration {
    const char* typeName;
    const int32* values;
    size_t count;
};
struct tArgument {
    const char* name;
    int32 type;           // tArgType
    uInt32 attributeID;   // the channel property it sets, 0 when none is known
    const tEnumeration* enumeration;  // kArgEnum and kArgI32Vector of enumerated members, else NULL
    // The 1-based position of the export's argument that gives it (the task
    // handle is 1), reported with a refusal; 0: its place among the framework
    // function's arguments after the task (the i-th argument row is argument i + 2).
    uInt32 position = 0;
};
inline uInt32 argumentPosition(const tArgument& argument, size_t index) {
    return argument.position ? argument.position : uInt32(index + 2);
}
struct tCreatorRow {
    const char* function;
    int32 ioKind;
    const char* measurement;
    uInt32 flags;
    const tArgument* args;
    size_t argCount;
};
// Every creation function (generated with them).
extern const tCreatorRow* const kCreationFunctions[];
extern const size_t kCreationFunctionCount;

// One argument as the creation function received it.
struct tArgValue {
    float64 f64 = 0.0;
    int64 i64 = 0;
    uInt64 u64 = 0;
    const nVQSTRING100::tCaseInsensitiveBasicString* text = nullptr;
    const nVQSTRING100::tWideStringVector* texts = nullptr;
    const float64* f64s = nullptr;
    const int32* i32s = nullptr;
    size_t count = 0;
};
inline tArgValue argF64(float64 v) { tArgValue a; a.f64 = v; return a; }
inline tArgValue argInt(int64 v) { tArgValue a; a.i64 = v; return a; }
inline tArgValue argText(const nVQSTRING100::tCaseInsensitiveBasicString& v) { tArgValue a; a.text = &v; return a; }
inline tArgValue argF64s(const nVQSTRING100::tVector<float64>& v) { tArgValue a; a.f64s = v.data(); a.count = v.size(); return a; }
inline tArgValue argI32s(const nVQSTRING100::tVector<int32>& v) { tArgValue a; a.i32s = v.data(); a.count = v.size(); return a; }
inline tArgValue argU64(uInt64 v) { tArgValue a; a.u64 = v; return a; }
inline tArgValue argTexts(const nVQSTRING100::tWideStringVector& v) { tArgValue a; a.texts = &v; a.count = v.size(); return a; }

// An argument as the framework stored it, for the test control.
struct tStoredArg {
    const tArgument* argument;
    float64 f64;
    int64 i64;
    uInt64 u64;
    std::wstring text;
    std::vector<float64> values;
    int32 count;
};
// The first failure of the checks every argument type carries (enumeration
// members, existing terminals), with the argument's position and the value
// given, or none.
tRefusal checkArguments(const tArgument* arguments, size_t count, const tArgValue* values);
// The refusal of a value that is no member of the enumeration: the argument's
// position, the value, the valid values and the property it sets (when known).
tRefusal invalidEnumValue(const tEnumeration& e, int64 value, uInt32 position, uInt32 attributeID = 0);
// Copies the arguments into stored form (CRT memory: may throw bad_alloc).
void storeArguments(const tArgument* arguments, size_t count, const tArgValue* values, std::vector<tStoredArg>& out);
// Test control: a stored argument as the test reads it back, and a wide text
// in the ANSI code page cut to size - 1 characters.
void fillArg(const tStoredArg& a, vqsimChannelArg* out);
void copyNarrow(const std::wstring& text, char* out, size_t size);

// Creates the channels of one creation function: validates the arguments,
// then makes one channel per physical channel (one for all lines of a port
// creator) in order, each appended to the task and to list. A failure part-way
// leaves the channels made before it, marked as from a failed creation.
void createChannels(const tCreatorRow& creator, tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& physical,
                    const nVQSTRING100::tCaseInsensitiveBasicString& names, const tArgValue* values,
                    nVQSTRING100::tWideStringList& list, nVQSTATUS100::tStatus2& status);

// ---- Verification: the checks that depend on the task's channels ----
// With the state lock held (channels.cpp): each channel's minimum and
// maximum against its device's ranges, in task order; with apply (after
// every check of the verification passed) each analog input then reports
// the range it got. None when they pass.
tRefusal verifyTaskChannels(tTaskRecord& record, bool apply);
struct tDeviceFacts;
// One device of a task: its facts, its channels there and their kind for the
// sample clock (tRateKind of device_facts.h).
struct tTaskDeviceUse {
    const tDeviceFacts* device;
    uInt32 channels;
    int32 rateKind;
};
// With the state lock held (channels.cpp): the devices of the task's
// channels in order of first use (CRT memory: may throw bad_alloc).
void taskDeviceUses(const tTaskRecord& record, std::vector<tTaskDeviceUse>& out);
// With the state lock held (timing.cpp): the task's sample timing against
// its devices (rate for the channel count, finite samples). None when it passes.
tRefusal verifyTaskTiming(tTaskRecord& record);
// With the state lock held (channels.cpp): the first physical channel of the
// record's channels that a channel of other uses too (canonical), or NULL.
const std::wstring* sharedPhysicalChannel(const tTaskRecord& record, const tTaskRecord& other);
// With the state lock held (reservations.cpp): why the task cannot reserve
// what it needs to run (a physical channel, or the device's last timing
// engine of its kind, held by another task), or none.
tRefusal reservationRefusal(const tTaskRecord& record);

// ---- Reading (acquisition.cpp) ----
// The limits a channel was created with: the minVal and maxVal it was given,
// -10 to 10 without them. The device scaling coefficients report them; the
// range attributes report the device range chosen to cover them.
struct tChannelRange {
    float64 low = -10.0;
    float64 high = 10.0;
};
tChannelRange creationRange(const tCreatorRow& creator, const tArgValue* values);
// The polynomial from raw code to value of a channel of that range (value =
// c[0] + c[1] × code): low at the lowest int16 code, high at the highest.
void rawScalingCoefficients(const tChannelRange& range, float64 (&c)[2]);

// How a reader channel turns raw codes into values: minVal for the lowest
// code, maxVal for the highest (the channel's range). An analog input with a
// custom scale instead measures from -10 for the lowest code to 10 for the
// highest, and gives what the scale makes of that.
struct tSavedScale;
struct tReaderScale;
// A counter input's count (counterstatus.cpp): from its initial count in its
// direction, modulo its counter's size. What CICount reports and what the
// reads give are both counterCountAfter of the edges its input made: those of
// the seconds of the run (counterEdgesIn) up to the read or the sample.
struct tCounterInput {
    float64 initial = 0.0;
    bool down = false;
    float64 size = 4294967296.0;
};
struct tChannelAttributes;
tCounterInput counterInputOf(const tChannelAttributes* set, const std::wstring& physical);
float64 counterEdgesIn(float64 seconds);
float64 counterCountAfter(const tCounterInput& input, float64 edges);
struct tInputChannelScale {
    float64 minVal;
    float64 maxVal;
    uInt32 lines;  // the lines of a digital channel (1 for a line channel)
    const tSavedScale* custom = nullptr;  // the read's copy of the scale (the reader's room)
    // What the physical channel carries (vqsim.h): the number n of ai<n> or
    // ctr<n>, or the port p of a digital channel's first line, firstLine its
    // line on that port.
    uInt32 signal = 0;
    uInt32 firstLine = 0;
    // An analog input wired to an analog output: every sample reads level.
    bool loopback = false;
    float64 level = 0.0;
    // A counter input: its count, whether a float64 read gives it too (an
    // edge-counting channel), and when its samples are taken: sample j after
    // j × samplePeriod seconds of the run, or (no sample clock, samplePeriod
    // 0) every one at readSeconds, the run's seconds at the read.
    tCounterInput count;
    bool edgeCounting = false;
    float64 samplePeriod = 0.0;
    float64 readSeconds = 0.0;
};
// The count of sample j of a counter input.
inline float64 counterSampleCount(const tInputChannelScale& scale, uInt64 sample) {
    return counterCountAfter(scale.count, counterEdgesIn(scale.samplePeriod > 0.0 ? float64(sample) * scale.samplePeriod
                                                                                   : scale.readSeconds));
}
// With the state lock held: the scale of each of the reader's channels of the
// kind, in task order.
void readerChannelScales(const tTaskChannels& channels, uInt32 channelKind, std::vector<tInputChannelScale>& out);
// With the state lock held: the custom scale of each analog input among
// them, as the scale of its name is now (a scale property set since the
// channel was made counts), copied into room (one for each of scales, kept
// read after read: a scale made in this process is copied again only when
// the scales or the channel's scale name changed) and name (room for a
// scale's name); 0, or why a scale cannot scale
// (kVQFrameErrorUnknownScale, kVQFrameErrorTableScaleSizes). CRT memory: may
// throw bad_alloc.
int32 attachCustomScales(const tTaskChannels& channels, uInt32 channelKind, std::vector<tInputChannelScale>& scales,
                         std::vector<tReaderScale>& room, std::wstring& name);
// What the reader of a task keeps between reads.
struct tReadScratch;  // acquisition.cpp: room the reads reuse under the task's lock
struct tReaderState {
    explicit tReaderState(tTaskRecord& owner) : record(owner) {}
    ~tReaderState();
    tReaderState(const tReaderState&) = delete;
    tReaderState& operator=(const tReaderState&) = delete;
    tTaskRecord& record;
    uInt64 runPosition = 0;     // the first sample of the run being scaled
    uInt32 lineWidth = 1;       // the bytes of one digital-lines element of the read being scaled
    tReadScratch* scratch = nullptr;  // made by the first read
};
// The reader's operations of vqframe_channels.h.
nVQOBJRT100::tObject* readerAttribute(tReaderState& reader, uInt32 attributeID, nVQSTATUS100::tStatus2& status);
void readSamples(const tTaskChannels& channels, tReaderState& reader, uInt32 channelKind, uInt64 count, nVQSCALE100::tScalingStrategy& strategy,
                 uInt64& samplesRead, nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
                 nVQSTATUS100::tStatus2& status, bool pulses = false);
void readRawSamples(const tTaskChannels& channels, tReaderState& reader, uInt64 count, void* buffer,
                    uInt64& samplesRead, nVQSTATUS100::tStatus2& status);
// With the state lock held: the reader's channels of every kind, and the
// lines of its widest digital channel.
uInt32 readerChannelCount(const tTaskChannels& channels);
uInt32 readerLineWidth(const tTaskChannels& channels);

// ---- Channel attributes (the files of attributes/) ----
// The attribute objects of one channel, their owner (with its lock) and the
// transaction that covers them.
struct tChannelAttributes;
struct tChannelAttributesDeleter {
    void operator()(tChannelAttributes* attributes) const;
};
// A channel's attributes: one per catalogue row of the creator's channel kind,
// each given the creation argument of its identifier (or named by the row),
// plus one for every other argument that sets an attribute. NULL when an
// allocation failed.
// Attributes the simulation derives from the creation: the range and the
// device scaling coefficients of the chosen range, whether the channel was
// made from TEDS data, and the calibration information that agrees with the
// channel's calibration table or polynomial.
tChannelAttributes* makeChannelAttributes(const tCreatorRow& creator, const tArgValue* values,
                                          const tChannelRange& range);

// An attribute set of the rows' attributes with their defaults (objects
// beyond channels); NULL when an allocation failed. Whether it holds id, and
// its attribute of id (NULL when absent or removed).
struct tAttributeCatalogueRow;
// Test control: true once after vqsimAttributeListEmptyOnce (the next list comes back empty).
bool consumeEmptyListOnce();
tChannelAttributes* makeAttributeSet(const tAttributeCatalogueRow* rows, size_t count);
bool attributeSetHas(const tChannelAttributes* set, uInt32 id);
// The coerced value of a numeric attribute id of the set, whatever its type; false when it has none.
bool attributeNumber(const tChannelAttributes* set, uInt32 id, float64& value);
// Sets the coerced value of a numeric attribute, whatever its type (a count or a state worked out when read).
void holdCoercedNumber(nVQATTR200::tAttributeBase& attribute, float64 value);
// A retrieval strategy that the attribute set of its attribute owns.
struct tOwnedRetrievalStrategy : nVQATTR200::iRetrievalStrategy {
    virtual ~tOwnedRetrievalStrategy() = default;
};
// Gives attribute id of the set the strategy, which the set then owns (it is
// freed with the set, or at once when this fails); false when the set lacks
// the attribute, the attribute has a strategy already, or memory ran out.
bool giveRetrievalStrategy(tChannelAttributes* set, uInt32 id, tOwnedRetrievalStrategy* strategy);
nVQATTR200::iAttribute* attributeInSet(const tChannelAttributes* set, uInt32 id);
// Gives the attribute id of the set an argument's value as requested and
// coerced value, its state set; 0, kVQFrameErrorAttributeNotSupported when
// the set has no such attribute, or kVQFrameErrorOutOfMemory.
int32 assignArgument(tChannelAttributes* set, uInt32 id, const tArgument& creator, const tArgValue& value);
struct tValueSource;  // attribute_classes.h
// Changes of attribute values that take effect together, so that a failure
// leaves every attribute as it was: each add copies the value beside its
// attribute (0, kVQFrameErrorAttributeNotSupported when the set has no such
// attribute, or kVQFrameErrorOutOfMemory); commit moves every copy in and
// cannot fail; without commit nothing changes.
class tAttributeChanges {
public:
    tAttributeChanges();
    ~tAttributeChanges();
    tAttributeChanges(const tAttributeChanges&) = delete;
    tAttributeChanges& operator=(const tAttributeChanges&) = delete;
    // As assignArgument: the value as requested and coerced value, state set.
    int32 add(tChannelAttributes* set, uInt32 id, const tArgument& creator, const tArgValue& value);
    // A number as the coerced value only (what the framework made of the request).
    int32 addCoerced(tChannelAttributes* set, uInt32 id, float64 value);
    void commit();

private:
    struct tPending;
    int32 queue(tChannelAttributes* set, uInt32 id, const tValueSource& source, bool coercedOnly);
    std::vector<tPending>* pending_;
};
// With the state lock held: the coerced value of a float64 attribute of a
// set; false when the set has none of that identifier.
bool attributeF64(const tChannelAttributes* set, uInt32 id, float64& value);
// With the state lock held: float64 attribute id of a set holds value as its
// coerced value (nothing is allocated); false when the set has none.
bool holdCoercedF64(tChannelAttributes* set, uInt32 id, float64 value);
// With the state lock held (timingobjects.cpp): the changes that give the
// task's timing objects that a configuration function sets (the trigger
// masters for a trigger attribute, every timing object otherwise) an
// argument's value; 0 or a framework code.
int32 configureTimingAttribute(tTaskRecord& record, uInt32 id, const tArgument& argument, const tArgValue& value,
                               tAttributeChanges& changes);
// The same with the coerced value of a number attribute.
int32 configureTimingCoerced(tTaskRecord& record, uInt32 id, float64 value, tAttributeChanges& changes);
// Adds an attribute that lives elsewhere (with the task) to the set, which
// finds it by its identifier but neither owns nor locks it; false when it
// cannot be added.
bool addBorrowedAttribute(tChannelAttributes* set, nVQATTR200::tAttributeBase* attribute);
// With the state lock held: makes or extends the task's timing, device and
// reader objects to its devices; false when they cannot be allocated.
bool makeTaskObjects(tTaskRecord& record);
// With the state lock held: the attribute id of the task's first trigger
// master among the objects made so far (nothing is allocated), or NULL.
nVQATTR200::iAttribute* triggerMasterAttribute(tTaskRecord& record, uInt32 id);
// The exported signals (exportedsignals.cpp). A signal that the export
// operation names (a tSignal member) and the timing attribute that holds its
// output terminals; NULL for a signal without such a list.
struct tExportedSignalRoute {
    int32 signal;
    uInt32 outputTerm;
};
const tExportedSignalRoute* exportedSignalRoute(int32 signal);
// None when every name is a terminal of a device (or empty) that no route
// drives, else the refusal that names the first that is not.
tRefusal outputTerminalsRefusal(const nVQSTRING100::tWideStringVector& terminals);
// Whether a route made outside any task drives the terminal (exportedsignals.cpp).
bool routeDrives(const nVQSTRING100::tCaseInsensitiveBasicString& terminal);
// Gives the output-terminal lists of a new timing object the terminal check.
void guardOutputTerminals(tChannelAttributes* timingObject);
// Gives a timing object's digital-edge advance trigger the checks of the
// start and reference triggers: its source a terminal that exists, its edge
// a member of tEdge.
void guardAdvanceTrigger(tChannelAttributes* timingObject);
// With the state lock held (timing.cpp): a set or reset of the sample
// timing type, sample mode, samples per channel or rate on one of the task's
// timing objects, taken as the configuration functions take them: a rate
// that is not finite or not above 0 is refused, a rate is made the one the
// timebase divides to, and the task's run timing follows the object's sample
// timing; the task is then unverified.
tRefusal commitSampleTiming(tTaskRecord& record, tChannelAttributes* timingObject, nVQATTR200::tAttributeBase& changed);
// With the state lock held (timingobjects.cpp): the attribute set of a
// vqsim.h object address (timing, device, line or reader object), or NULL.
tChannelAttributes* taskObjectAttributes(tTaskRecord& record, int32 where);

// With the state lock held: the channels of the task that the names address
// (ranges expanded), in the order of the names (every channel in task order
// for no name); 0 or a framework code.
int32 resolveChannels(const tTaskRecord& record, const nVQSTRING100::tWideStringList& names,
                      std::vector<size_t>& out);
// The same, raising its failure in status, a name that names no channel of
// the task as report item kReportChannelName; false on a failure.
bool resolveChannels(const tTaskRecord& record, const nVQSTRING100::tWideStringList& names, std::vector<size_t>& out,
                     nVQSTATUS100::tStatus2& status);

// Whether a list of channel kinds ("ai,ao", "*" for every kind) names the kind
// of a channel its creator makes; "ai:<Word>" names the analog-input channels
// whose measurement holds the word ("ai:Bridge": AIBridge, AIForceBridge…).
bool channelKindListed(const char* kinds, const tCreatorRow& creator);
// Whether a ","-separated list of names holds name.
bool nameListed(const char* names, const char* name);
// Whether two texts (argument names, measurements) are the same: most that
// differ do so in their first character, which is compared without a call.
inline bool sameText(const char* a, const char* b) { return a[0] == b[0] && strcmp(a, b) == 0; }

// What a new channel is and spans, on its attributes (channelnature.cpp): an
// analog output's type and a counter input's measurement by the creator, a
// digital channel's number of lines, and a frequency or period channel's
// measurement time and divisor from its arguments. 0 or a framework code.
int32 assignChannelNature(tChannelAttributes* set, const tCreatorRow& creator, const tArgValue* values, uInt32 lines);
// The measurement types of the counter-input channels the creators make, in creator order.
void counterInputMeasurementTypes(std::vector<int32>& out);

// With the state lock held (channels.cpp): a channel of the task by index in
// task order, its name and its attributes.
const std::wstring& taskChannelName(const tTaskRecord& record, size_t index);
tChannelAttributes* taskChannelAttributes(const tTaskRecord& record, size_t index);
const tCreatorRow& taskChannelCreator(const tTaskRecord& record, size_t index);
// The (first) physical channel of a channel.
const std::wstring& taskChannelPhysicalName(const tTaskRecord& record, size_t index);
// With the state lock held (counterstatus.cpp): the counter channels of the
// task get the read-backs the simulation works out when they are read (their
// counts, output state, pulses done, terminal count reached); a channel that
// has them keeps them. False when out of memory.
bool attachCounterStatus(tTaskRecord& record);
// The reader's (writer false) or writer's status attributes of the set
// (streamstatus.cpp) get the values the simulation works out when they are
// read; false when out of memory. Whether id is one of them: a saved task
// keeps none of them, since they describe a run, not a setting.
bool attachStreamStatus(tChannelAttributes* set, tTask* task, bool writer);
bool isStreamStatusAttribute(uInt32 id);
// With the task's lock or the state lock held (acquisition.cpp), in samples
// per channel: what the reader acquired since the last start (a stopped
// task: by its stop), what a read can take at once (0 while the task does
// not run, and without a sample clock, where a read acquires its samples),
// and its read position (the samples read since the last start).
uInt64 readerAcquired(const tTaskRecord& record);
uInt64 readerAvailable(const tTaskRecord& record);
uInt64 readerPosition(const tTaskRecord& record);
// With the state lock held (tasks.cpp), as a running task stops: the reader
// keeps what the run acquired.
void readerLeavesRun(tTaskRecord& record);

// ---- Enumerations and devices of the task and device operations ----
// Whether value is a member of the enumeration (kEnum_tLevel of vqframe_enums_internal.h).
bool validEnum(const tEnumeration& e, int64 value);
// The canonical name of the catalogue device a name (case-insensitive) names; false when it names none.
bool findDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical);

// ---- The task-level and line attributes of a watchdog (timingobjects.cpp) ----
// With the state lock held: assignArgument on every device's task-level
// attribute set, all or none; 0 or a framework code.
int32 configureDeviceAttribute(tTaskRecord& record, uInt32 id, const tArgument& argument, const tArgValue& value);
// Test control, with the state lock held: a condition every device of the
// task holds among its task-level attributes: name joins the string list
// attribute list and the flag attribute flag (0: none) becomes 1; a NULL name
// gives both their defaults back. 0 or a framework code.
int32 holdDeviceCondition(tTaskRecord& record, uInt32 flag, uInt32 list, const std::wstring* name);
// With the state lock held: the attribute id of the first device's
// task-level set, or NULL (no device, no such attribute, no memory).
nVQATTR200::iAttribute* deviceObjectAttribute(tTaskRecord& record, uInt32 id);
// With the state lock held: the attribute set of a line (a canonical physical
// channel of one of the task's devices), made on first use; NULL with code set.
tChannelAttributes* lineObject(tTaskRecord& record, const std::wstring& line, int32& code);
// With the state lock held: the index-th line attribute set in order of
// first use and its line, or NULL past the last.
tChannelAttributes* lineObjectAt(tTaskRecord& record, size_t index, const std::wstring*& line);

}  // namespace nVQTASKSVC100
