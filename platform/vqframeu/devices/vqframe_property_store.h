// The stand-in's per-property functions (generated from the property tables,
// build/generated/vqframe_properties.cpp) all land here: task properties held
// as uInt64 per task, device properties held per device name. Each row names
// the operation (for the journal and injected statuses), the identifier and
// the default.
#pragma once
#include <windows.h>
#include <wctype.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vqframe.h"
#include "vqframe_property_catalogue.h"  // the rows of the property tables

namespace nVQTASKSVC100 {

// Values kept per name (case-insensitive) and identifier, each made on first
// use and touched only under the store's lock. with() answers the body's code,
// or kVQFrameErrorOutOfMemory when the value could not be kept.
template <class V>
class tNamedValueStore {
public:
    template <class Make, class Body>
    int32 with(const wchar_t* name, size_t length, uInt32 id, Make make, Body body) {
        int32 code = 0;
        AcquireSRWLockExclusive(&lock_);
        try {
            if (!values_) values_ = new std::map<std::pair<std::wstring, uInt32>, V>();
            std::wstring key(name, length);
            for (wchar_t& c : key) c = wchar_t(towupper(c));
            auto it = values_->find(std::make_pair(key, id));
            if (it == values_->end()) it = values_->emplace(std::make_pair(key, id), make()).first;
            code = body(it->second);
        } catch (...) {
            code = kVQFrameErrorOutOfMemory;
        }
        ReleaseSRWLockExclusive(&lock_);
        return code;
    }
    // Forgets the value of one name and identifier: the next use makes it again.
    void erase(const wchar_t* name, size_t length, uInt32 id) {
        AcquireSRWLockExclusive(&lock_);
        try {
            std::wstring key(name, length);
            for (wchar_t& c : key) c = wchar_t(towupper(c));
            if (values_) values_->erase(std::make_pair(key, id));
        } catch (...) {
        }
        ReleaseSRWLockExclusive(&lock_);
    }
    // Forgets every value: the next use makes it again.
    void clear() {
        AcquireSRWLockExclusive(&lock_);
        if (values_) values_->clear();
        ReleaseSRWLockExclusive(&lock_);
    }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    std::map<std::pair<std::wstring, uInt32>, V>* values_ = nullptr;  // kept until the process ends
};

// What the name of a name-addressed row names: a device, a physical channel
// (its device, before the first '/', must be one), a custom scale, or a saved
// global channel, scale or task.
enum tNamedObject : int32 {
    kNamedDevice,
    kNamedPhysicalChannel,
    kNamedScale,
    kNamedSavedChannel,
    kNamedSavedScale,
    kNamedSavedTask
};

// What of the task record answers a task row (its sim_record): a field the
// record holds (the buffer sizes, which the acquisition uses), or what the
// task itself answers; none for any other row.
enum tTaskRecordField : int32 {
    kRecordNone,
    kRecordInputBufferSize,
    kRecordOutputBufferSize,
    kRecordChannelCount,
    kRecordDeviceCount,
    kRecordDone,
    kRecordChannelNames,
    kRecordDeviceNames
};
// The task rows that uInt64 fields of the record hold, which are saved with the task.
struct tTaskRecordFieldRow {
    uInt32 id;
    tTaskRecordField field;
};
constexpr tTaskRecordFieldRow kTaskRecordFields[] = {VQ_TASK_RECORD_FIELD_ROWS};

struct tPropertyRow {
    const char* operation;
    uInt32 id;
    float64 number;  // default
    bool readOnly;
    tNamedObject object = kNamedDevice;
    tTaskRecordField record = kRecordNone;
};
struct tTextPropertyRow {
    const char* operation;
    uInt32 id;
    const wchar_t* text;  // default
    bool readOnly;
    tNamedObject object = kNamedDevice;
    tTaskRecordField record = kRecordNone;
};
struct tVectorPropertyRow {
    const char* operation;
    uInt32 id;
    const char* values;  // the default elements, blank-separated
    bool readOnly;
    tNamedObject object = kNamedDevice;
};

// Task properties (tasks.cpp): a live task; a set is refused while the task runs.
void propertyGet(tTask* task, const tPropertyRow& row, uInt64& value, nVQSTATUS100::tStatus2& status);
void propertySet(tTask* task, const tPropertyRow& row, uInt64 value, nVQSTATUS100::tStatus2& status);
void propertyReset(tTask* task, const tPropertyRow& row, nVQSTATUS100::tStatus2& status);
// Task properties the task itself answers (tasks.cpp): its channels, devices
// and completion, and the conditions test control raised on its channels.
void propertyGet(tTask* task, const tPropertyRow& row, uInt32& value, nVQSTATUS100::tStatus2& status);
void propertyGet(tTask* task, const tTextPropertyRow& row, nVQSTRING100::tWideStringVector& value,
                 nVQSTATUS100::tStatus2& status);

// Device properties (properties.cpp): the name must name a device; a switch
// channel or switch device property's name a switch channel or switch (switch_model.h).
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, uInt32& value,
                 nVQSTATUS100::tStatus2& status);
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, float64& value,
                 nVQSTATUS100::tStatus2& status);
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, uInt32 value,
                 nVQSTATUS100::tStatus2& status);
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, float64 value,
                 nVQSTATUS100::tStatus2& status);
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status);
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 const nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status);
// Device and physical-channel arrays (properties.cpp): the name, or its part
// before the first '/', must name a device; the value is the default.
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<int32>& value, nVQSTATUS100::tStatus2& status);
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<uInt32>& value, nVQSTATUS100::tStatus2& status);
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<uInt8>& value, nVQSTATUS100::tStatus2& status);

// int32 properties of a name (properties.cpp): a device's, a switch channel's or
// a custom scale's; float64 arrays of a name: a custom scale's.
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tPropertyRow& row, int32& value,
                 nVQSTATUS100::tStatus2& status);
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tPropertyRow& row, int32 value,
                 nVQSTATUS100::tStatus2& status);
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<float64>& value, nVQSTATUS100::tStatus2& status);
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 const nVQSTRING100::tVector<float64>& value, nVQSTATUS100::tStatus2& status);

// A value of a scale or saved-entry property, whichever of its parts the
// property's type uses.
struct tNamedValue {
    float64 number = 0.0;
    std::wstring text;
    std::vector<float64> elements;
};
// scales.cpp: the property of the custom scale of that name, made in this
// process or else saved. A set of a saved scale that this process has not
// made makes the process's own copy of it first (the saved entry changes only
// when the scale is saved again). Failures raised: kVQFrameErrorUnknownScale,
// kVQFrameErrorScalePropertyWrongType, the checks of the scale creators.
void scalePropertyGet(const std::wstring& name, uInt32 id, tNamedValue& value, nVQSTATUS100::tStatus2& status);
void scalePropertySet(const std::wstring& name, uInt32 id, const tNamedValue& value, nVQSTATUS100::tStatus2& status);

// teds.cpp: what the TEDS data sheet loaded for a physical channel says of
// the TEDS property id (the bit stream is the data sheet's image; the other
// properties are the words of its description: mfg=, model=, serial=,
// version=, letter=, templates=<n>,<n>...); false when the channel has no
// data sheet or its description says nothing of the property. CRT memory:
// may throw bad_alloc.
bool tedsDataSheetValue(const nVQSTRING100::tCaseInsensitiveBasicString& physicalChannel, uInt32 id,
                        tNamedValue& value);

// ---- System properties, device name lists, channel text properties ----
struct tChannelPropertyRow {
    const char* operation;
    uInt32 id;
    const wchar_t* text;  // default
    const char* kinds;    // the channel kinds that carry it ("ai", "*")
    bool readOnly;
};
// System properties (properties.cpp): the default; a list's entries separated by ",".
void propertyGet(const tPropertyRow& row, uInt32& value, nVQSTATUS100::tStatus2& status);
void propertyGet(const tPropertyRow& row, int32& value, nVQSTATUS100::tStatus2& status);
void propertyGet(const tPropertyRow& row, float64& value, nVQSTATUS100::tStatus2& status);
void propertyGet(const tTextPropertyRow& row, nVQSTRING100::tWideStringVector& value,
                 nVQSTATUS100::tStatus2& status);
// Device name lists (properties.cpp): the name must name a device.
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 nVQSTRING100::tWideStringVector& value, nVQSTATUS100::tStatus2& status);
// Channel text properties (channels.cpp) of the listed channels of a task, or
// of the channels a channel string names.
void propertyGet(tTask* task, const nVQSTRING100::tWideStringList& channels, const tChannelPropertyRow& row,
                 nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status);
void propertyGet(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                 const tChannelPropertyRow& row, nVQSTRING100::tCaseInsensitiveBasicString& value,
                 nVQSTATUS100::tStatus2& status);
void propertySet(tTask* task, const nVQSTRING100::tWideStringList& channels, const tChannelPropertyRow& row,
                 const nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status);

// The framework's own changes of a device's number property (no journal,
// no injected status): store gives it a value (0 or
// kVQFrameErrorOutOfMemory), forget takes it back to its default.
int32 storeDeviceNumber(const std::wstring& device, uInt32 id, float64 value);
void forgetDeviceNumber(const std::wstring& device, uInt32 id);

// Whether name names a device (devices.cpp).
bool deviceExists(const nVQSTRING100::tCaseInsensitiveBasicString& name);

}  // namespace nVQTASKSVC100
