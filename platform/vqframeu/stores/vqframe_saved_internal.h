// Inner working of saved configurations: a task, a global channel and a
// scale as the configuration store and the text forms keep them, and the
// text encoding of their values. Shared by the framework's own sources.
//
// What a saved task holds is everything needed to make it again: its channel
// string, sample timing, each channel's creation arguments and every
// attribute changed since, the timing and trigger configurations, the
// attributes changed on its timing, device, line, reader and writer objects,
// its task properties, logging and exported-signal settings, and what makes
// it a watchdog or a switch scan list task. An attribute is kept only when its
// state or a value differs from those of the object made afresh, so an
// unchanged task saves short.
#pragma once
#include "vqframe_channels_internal.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace nVQTASKSVC100 {

// One attribute that differs from the fresh object's: its state and its
// requested and coerced values in the text encoding of its kind.
struct tSavedAttribute {
    uInt32 id = 0;
    uInt32 state = 0;
    std::wstring requested;
    std::wstring coerced;
};
typedef std::vector<tSavedAttribute> tSavedAttributes;

// An argument of a creation or configuration function by its name, its value
// in the text encoding of its type.
struct tSavedArgument {
    std::string name;
    std::wstring value;
};
typedef std::vector<tSavedArgument> tSavedArguments;

struct tSavedChannel {
    std::string creator;    // the framework's creation function
    std::wstring name;
    std::wstring physical;  // the canonical physical channels, joined by ","
    std::wstring tedsSensor;
    tSavedArguments args;
    tSavedAttributes attributes;
};

// The configuration of one timing group (sample timing, start trigger,
// reference trigger): the function that made it, or "" when never configured.
struct tSavedTimingGroup {
    std::string function;
    tSavedArguments args;
};
constexpr int32 kSavedTimingGroups = 3;

enum tSavedObjectKind : int32 {
    kSavedTimingObject,  // named by its device
    kSavedDeviceObject,  // named by its device
    kSavedLineObject,    // named by its canonical line
    kSavedReader,
    kSavedWriter,
    kSavedObjectKinds,
};
struct tSavedObject {
    int32 kind = kSavedTimingObject;
    std::wstring name;
    tSavedAttributes attributes;
};

struct tSavedTask {
    std::wstring channelString;  // the task's channel-list cache
    tTaskTiming timing;
    std::vector<tSavedChannel> channels;
    tSavedTimingGroup groups[kSavedTimingGroups];
    std::vector<tSavedObject> objects;
    std::vector<std::pair<uInt32, uInt64>> properties;  // the task properties held as uInt64
    bool logging = false;  // the logging settings differ from a new task's
    int32 loggingMode = 0;
    int32 loggingOperation = 0;
    std::wstring loggingFilePath;
    std::wstring loggingGroupName;
    int32 exportedSignal = 0;  // 0: none exported
    std::wstring exportedTerminal;
    std::wstring watchdogDevice;       // a watchdog task: its device
    int32 scanListConnections = -1;    // a switch scan list task: its connections
    // As read: the names of Channels that the task only listed (no Chan
    // lines make them), and which of the keys every task writes were read.
    std::vector<std::wstring> listedChannels;
    uInt32 keysRead = 0;
};

struct tSavedScale {
    int32 type = 0;  // the scale type (Linear, MapRanges, Polynomial, Table)
    std::wstring description;
    std::wstring scaledUnits;
    int32 preScaledUnits = 0;
    float64 values[4] = {0, 0, 0, 0};  // linear: slope, y-intercept; map: pre-scaled min, max, scaled min, max
    std::vector<float64> first, second;  // polynomial: forward, reverse; table: pre-scaled, scaled
    uInt32 keysRead = 0;  // as read: which of the keys every scale of its type writes were read
};

// ---- Text encoding of values ----
// A float64 exactly (the shortest text that reads back the same; "nan",
// "inf", "-inf"), integers in decimal, a time as "seconds:fraction", a text as
// it is. A list is its count, then each element after a ","; a backslash and
// a "," inside an element are written "\\" and "\,".
std::wstring formatF64(float64 value);
bool parseF64(const std::wstring& text, float64& value);
bool parseI64(const std::wstring& text, int64& value);
bool parseU64(const std::wstring& text, uInt64& value);
std::wstring escapeElement(const std::wstring& text);
// Splits text at every separator that is not escaped, each part unescaped
// (unescape) or kept as written; false for a malformed escape.
bool splitEscaped(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& parts, bool unescape);
std::wstring joinList(const std::vector<std::wstring>& elements);
bool splitList(const std::wstring& text, std::vector<std::wstring>& elements);

// ---- Arguments ----
// The text of a stored argument, and argument values made again from saved
// texts (every one of the arguments must be there, and parse as its type).
std::wstring argumentText(const tStoredArg& arg);
class tArgumentValues {
public:
    int32 decode(const tArgument* arguments, size_t count, const tSavedArguments& saved);
    const tArgValue* values() const { return values_.empty() ? nullptr : values_.data(); }

private:
    std::vector<tArgValue> values_;  // point into the storage below, which never moves
    std::deque<nVQSTRING100::tCaseInsensitiveBasicString> texts_;
    std::deque<nVQSTRING100::tWideStringVector> lists_;
    std::deque<std::vector<float64>> f64s_;
    std::deque<std::vector<int32>> i32s_;
};
void saveArguments(const std::vector<tStoredArg>& stored, tSavedArguments& out);

// ---- Attributes (attributes/attribute_text.cpp, attribute_scales.cpp) ----
// The attributes of set that differ from fresh (made the same way, unchanged).
void attributeChanges(const tChannelAttributes* set, const tChannelAttributes* fresh, tSavedAttributes& out);
// Gives the attributes of set the saved states and values; an identifier the
// set does not hold is skipped. 0 or kVQFrameErrorInvalidConfigText.
int32 applyAttributeChanges(tChannelAttributes* set, const tSavedAttributes& changes);
// The coerced text of every scale-name attribute of the set that is not
// empty; whether the set holds a scale-name attribute at all.
bool scaleNamesIn(const tChannelAttributes* set, std::vector<std::wstring>& out);
// The first of those names into out (its room reused); false when there is none.
bool firstScaleName(const tChannelAttributes* set, std::wstring& out);

// ---- Channels (channels.cpp), with the state lock held ----
// 0, or kVQFrameErrorOutOfMemory when the attributes a creation alone makes,
// against which only the changed ones are kept, could not be made.
int32 saveChannels(const tTaskRecord& record, std::vector<tSavedChannel>& out);
// Makes saved channels and appends them to the task, under the given names
// (the saved names when names is NULL), checked as a creation checks them
// (their custom scales too); all or nothing: false with the failure raised.
// CRT memory: may throw bad_alloc before anything is added.
bool addSavedChannels(tTaskRecord& record, const std::vector<tSavedChannel>& channels,
                      const std::vector<std::wstring>* names, nVQSTATUS100::tStatus2& status);
// The creation function of that name, or NULL.
const tCreatorRow* findCreationFunction(const std::string& function);

// ---- Timing and triggers (timing.cpp), with the state lock held ----
void saveTimingGroups(const tTaskRecord& record, tSavedTimingGroup (&out)[kSavedTimingGroups]);
int32 restoreTimingGroups(tTaskRecord& record, const tSavedTimingGroup (&groups)[kSavedTimingGroups]);

// ---- Timing, device, line, reader and writer objects (timingobjects.cpp), with the state lock held ----
int32 saveTaskObjects(tTaskRecord& record, std::vector<tSavedObject>& out);
int32 restoreTaskObjects(tTaskRecord& record, const std::vector<tSavedObject>& objects);
// The read-all-available attribute's value (the task caches it; 0 for a
// task without a reader); 0 or -50352 when the reader cannot be made.
int32 readAllAvailSampValue(tTaskRecord& record, uInt32& value);

// ---- Watchdog tasks (watchdog.cpp), with the state lock held ----
// Makes a new task a watchdog of the device again, its attributes as a new
// watchdog's; false when it cannot be allocated.
bool restoreWatchdog(tTaskRecord& record, const std::wstring& device);
// After its attributes are restored: a loaded watchdog has not expired.
void clearWatchdogExpiry(tTaskRecord& record);

// ---- The whole task (savedtasks.cpp), with the state lock held ----
// CRT memory: both may throw bad_alloc (restoreTask before the task changed
// in a way its caller keeps: a failed restore destroys the new task).
int32 saveTask(tTaskRecord& record, tSavedTask& out);
// Makes a new task (no channels, no settings) the saved one; false with the failure raised.
bool restoreTask(tTaskRecord& record, const tSavedTask& saved, nVQSTATUS100::tStatus2& status);

// ---- The saved forms as keys and values (savedtasks.cpp) ----
// The keys of an entry after its name, author and flags, in the order they
// are written; reading takes the keys one at a time (false for a key or value
// that is not valid; known false, and true returned, for a key this build
// does not know, which its caller keeps), then checks the whole: the damage
// that keeps it from holding together ("" when it does). allKeys also asks
// for every key the writer always writes (a file of the framework's own,
// where a missing one means the entry was cut), not only those the item
// needs to be made (a text the caller wrote).
typedef std::vector<std::pair<std::wstring, std::wstring>> tSavedKeys;
void writeTaskKeys(const tSavedTask& task, tSavedKeys& out);
bool readTaskKey(tSavedTask& task, const std::wstring& key, const std::wstring& value, bool& known);
std::wstring savedTaskDamage(const tSavedTask& task, bool allKeys);
void writeChannelKeys(const tSavedChannel& channel, tSavedKeys& out);  // nothing for a name only
bool readChannelKey(tSavedChannel& channel, const std::wstring& key, const std::wstring& value, bool& known);
std::wstring savedChannelDamage(const tSavedChannel& channel);
void writeScaleKeys(const tSavedScale& scale, tSavedKeys& out);
bool readScaleKey(tSavedScale& scale, const std::wstring& key, const std::wstring& value, bool& known);
std::wstring savedScaleDamage(const tSavedScale& scale, bool allKeys);

// ---- Scales ----
// scales.cpp: a copy of the scale made in this process, and its name as made
// (false: none of that name). CRT memory: may throw bad_alloc.
bool findCreatedScale(const wchar_t* name, size_t length, tSavedScale& out, std::wstring* madeName = nullptr);
// The scale of that name as a reader uses it: made in this process, else
// saved (created says which); 0, kVQFrameErrorUnknownScale, or
// kVQFrameErrorTableScaleSizes for a table whose two arrays differ in
// length. CRT memory: may throw bad_alloc.
int32 scaleForReading(const std::wstring& name, tSavedScale& out, bool* created = nullptr);
// A count that changes whenever the scales made in this process may have
// changed (never 0): a copy of one taken at a count stays the scale while
// the count stays.
uInt64 createdScalesGeneration();
// A reader channel's copy of its custom scale, kept from read to read: the
// scale of name, made in this process and copied at generation (0: to be
// looked up again at the next read; a saved scale is looked up at every read).
struct tReaderScale {
    tSavedScale scale;
    std::wstring name;
    uInt64 generation = 0;
};
// The scaled value of the pre-scaled value x: linear, map ranges,
// polynomial (the forward coefficients), or table (linear between the
// points, the end segments continued beyond them).
float64 applyScale(const tSavedScale& scale, float64 x);
// configstore.cpp: the saved scale of that name (false: none, or a store error, raised).
bool findSavedScale(const std::wstring& name, tSavedScale* out, nVQSTATUS100::tStatus2& status);
// A custom scale name names a scale made in this process or saved (blanks at
// both ends do not count; "" names no scale and is always accepted). False
// with kVQFrameErrorUnknownScale raised, naming it, otherwise.
bool requireKnownScale(const std::wstring& name, nVQSTATUS100::tStatus2& status);
// The coercer that every scale-name attribute is made with: it refuses a name that names no scale.
nVQATTR200::iCoercer<nVQATTR200::tWideString>* scaleNameCoercer();

// ---- Saved tasks (configstore.cpp, tasks.cpp) ----
struct tSavedTaskConfig {
    nVQSTRING100::tCaseInsensitiveBasicString name;
    tSavedTask task;
};
// Reads the saved task of that name from the configuration store; false with
// the failure raised (kVQFrameErrorSavedItemNotFound, a store error) otherwise.
bool findSavedTask(const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedTaskConfig& saved,
                   nVQSTATUS100::tStatus2& status);
// With the state lock held (tasks.cpp): a new live task made from a saved
// configuration, or NULL with the failure raised (and no task made).
tTaskRecord* createTaskFromConfig(const tSavedTaskConfig& saved, nVQSTATUS100::tStatus2& status);
// The names of the saved scales, in the order of the store.
void savedScaleNames(nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status);
// The names of the saved tasks and of the saved global channels, in the order of the store.
void savedTaskNames(nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status);
void savedGlobalChannelNames(nVQSTRING100::tWideStringVector& names, nVQSTATUS100::tStatus2& status);
// What a save recorded of an entry (kind 0 task, 1 global channel, 2 scale):
// false when there is none (not raised) or the store failed (raised).
struct tSavedEntryFacts {
    std::wstring author;
    bool allowEditing = false;
    bool allowDeletion = false;
};
bool savedEntryFacts(int32 kind, const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedEntryFacts& out,
                     nVQSTATUS100::tStatus2& status);

// ---- Saved global channels (configstore.cpp) ----
// The saved global channel of that name: true with its channel when it has a
// definition, true with an empty creator when the entry holds a name only;
// false when there is none (not raised) or the store failed (raised).
bool findSavedGlobalChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, tSavedChannel& out,
                            nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
