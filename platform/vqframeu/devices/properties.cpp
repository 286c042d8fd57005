// Device properties of the stand-in: one value per device and identifier,
// what the device's facts say of it (device_facts.h) or else the table's
// default, until a set changes it.
#include <windows.h>

#include <stdlib.h>

#include <map>
#include <string>
#include <utility>

#include "device_facts.h"
#include "services_internal.h"
#include "simulation_reset.h"
#include "switch_model.h"
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_property_store.h"
#include "vqframe_saved_internal.h"

namespace nVQTASKSVC100 {
namespace {

struct tStored {
    float64 number = 0.0;
    std::wstring text;
};

tNamedValueStore<tStored> gDeviceProperties;

// The key under which a name's value is stored: a switch channel's or switch
// device's canonical name for their properties (switch_model.h), else the
// device name itself; 0 or the framework code of a name that is none.
int32 propertyKey(const nVQSTRING100::tCaseInsensitiveBasicString& name, uInt32 id, std::wstring& key) {
    if (isSwitchChannelProperty(id)) return canonicalSwitchChannel(name, key);
    if (isSwitchDeviceProperty(id)) return canonicalSwitchDevice(name, key);
    if (!deviceExists(name)) return kVQFrameErrorUnknownDevice;
    key.assign(name.c_str(), name.size());
    return 0;
}

// Runs body on the stored value (made from the default on first use) of a known device.
template <class Body>
void withDeviceProperty(const nVQSTRING100::tCaseInsensitiveBasicString& device, const char* operation, uInt32 id,
                        float64 number, const wchar_t* text, nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    std::wstring key;
    int32 code = 0;
    try {
        code = propertyKey(device, id, key);
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code == kVQFrameErrorUnknownDevice) {
        tRefusal refusal(code);
        refusal.text(kReportDevice, device.c_str(), device.size());
        VQFRAME_REFUSE(status, withDeviceNames(refusal, kMeasurementDevices));
        return;
    }
    if (code == kVQFrameErrorUnknownPhysicalChannel) {  // only a switch channel's name
        VQFRAME_REFUSE(status, unknownSwitchChannel(device));
        return;
    }
    if (code) {
        VQFRAME_RAISE(status, code);
        return;
    }
    float64 live = 0.0;
    std::wstring liveText;
    const bool liveNumber = switchDeviceNumber(key, id, live);
    const bool isLiveText = !liveNumber && text && switchDeviceText(key, id, liveText);
    code = gDeviceProperties.with(
        key.c_str(), key.size(), id,
        [&] {
            tStored fresh;
            fresh.number = number;
            if (text) fresh.text = text;
            if (const tDeviceFacts* facts = findDeviceFacts(device.c_str(), device.size())) {
                std::vector<std::wstring> names;
                deviceFactNumber(*facts, id, fresh.number);
                deviceFactText(*facts, id, fresh.text);
                if (deviceFactNames(*facts, id, names)) {
                    fresh.text.clear();
                    for (const std::wstring& n : names) fresh.text += (fresh.text.empty() ? L"" : L",") + n;
                }
            }
            return fresh;
        },
        [&](tStored& stored) {
            if (liveNumber) stored.number = live;  // what the switch model says now
            if (isLiveText) stored.text = liveText;
            body(stored);
            return 0;
        });
    if (code) VQFRAME_RAISE(status, code);
}

// A device or physical-channel name names one: a name without a slash a
// device, one with a slash one physical channel of a device (not a range,
// nor anything else after the device's name); false with the failure raised
// otherwise.
bool requireDevicePart(const nVQSTRING100::tCaseInsensitiveBasicString& name, nVQSTATUS100::tStatus2& status) {
    size_t slash = 0;
    while (slash < name.size() && name.c_str()[slash] != L'/') ++slash;
    nVQSTRING100::tCaseInsensitiveBasicString device;
    if (!device.assign(name.c_str(), slash)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return false;
    }
    if (!deviceExists(device)) {
        tRefusal refusal(kVQFrameErrorUnknownDevice);
        refusal.text(kReportDevice, device.c_str(), device.size());
        VQFRAME_REFUSE(status, withDeviceNames(refusal, kMeasurementDevices));
        return false;
    }
    if (slash == name.size()) return true;
    tRefusal refusal;
    try {
        std::vector<tPhysicalChannel> found;
        if (!resolvePhysicalChannel(name, false, found) || found.size() != 1)
            refusal = unknownName(kVQFrameErrorUnknownPhysicalChannel, name, kNamesPhysical);
    } catch (...) {
        refusal = tRefusal(kVQFrameErrorOutOfMemory);
    }
    if (refusal) VQFRAME_REFUSE(status, refusal);
    return !refusal;
}

// ---- Physical channels, scales and saved entries by name ----
void defaultOf(const tPropertyRow& row, tNamedValue& value) { value.number = row.number; }
void defaultOf(const tTextPropertyRow& row, tNamedValue& value) { value.text = row.text ? row.text : L""; }
void defaultOf(const tVectorPropertyRow& row, tNamedValue& value) {
    for (const char* p = row.values; p && *p;) {
        char* end = nullptr;
        const float64 number = strtod(p, &end);
        if (end == p) break;
        value.elements.push_back(number);
        p = end;
    }
}

// A physical channel's TEDS property: what its loaded data sheet says, else the default.
template <class Row>
void physicalChannelGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const Row& row, tNamedValue& value,
                        nVQSTATUS100::tStatus2& status) {
    if (!requireDevicePart(name, status)) return;
    defaultOf(row, value);
    tNamedValue sheet;
    if (tedsDataSheetValue(name, row.id, sheet)) value = std::move(sheet);
}

// The facts a save recorded of a saved entry: the author (text), whether
// interactive editing and whether interactive deletion is allowed (numbers),
// at identifiers 4k, 4k + 1 and 4k + 2 of each kind of entry.
void savedEntryGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, tNamedObject object, uInt32 id,
                   tNamedValue& value, nVQSTATUS100::tStatus2& status) {
    const int32 kind = object == kNamedSavedTask ? 0 : object == kNamedSavedChannel ? 1 : 2;
    tSavedEntryFacts facts;
    if (!savedEntryFacts(kind, name, facts, status)) {
        if (status.isNotFatal())
            VQFRAME_REFUSE(status,
                           tRefusal(kVQFrameErrorSavedItemNotFound).text(kReportSavedName, name.c_str(), name.size()));
        return;
    }
    switch (id & 3) {
    case 0: value.text = facts.author; break;
    case 1: value.number = facts.allowEditing ? 1 : 0; break;
    default: value.number = facts.allowDeletion ? 1 : 0; break;
    }
}

// A row whose name names a scale or a saved entry: its value, handed to deliver.
template <class Row, class Deliver>
void namedGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const Row& row, nVQSTATUS100::tStatus2& status,
              Deliver deliver) {
    if (!frameEnter(row.operation, status)) return;
    try {
        tNamedValue value;
        if (row.object == kNamedScale) {
            scalePropertyGet(std::wstring(name.c_str(), name.size()), row.id, value, status);
        } else if (row.object == kNamedPhysicalChannel) {
            physicalChannelGet(name, row, value, status);
        } else if (row.object == kNamedDevice) {
            VQFRAME_RAISE(status, kVQFrameErrorAttributeMissing);
        } else {
            savedEntryGet(name, row.object, row.id, value, status);
        }
        if (status.isNotFatal() && !deliver(value)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
}

// Only a scale's properties are set; a saved entry's facts are those of its save.
template <class Row, class Fill>
void namedSet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const Row& row, nVQSTATUS100::tStatus2& status,
              Fill fill) {
    if (!frameEnter(row.operation, status)) return;
    if (row.object != kNamedScale) {
        VQFRAME_RAISE(status, kVQFrameErrorAttributeMissing);
        return;
    }
    try {
        tNamedValue value;
        fill(value);
        scalePropertySet(std::wstring(name.c_str(), name.size()), row.id, value, status);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
}

// A number by name: a device's own, or one of the object the row names.
template <class T>
void numberGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tPropertyRow& row, T& value,
               nVQSTATUS100::tStatus2& status) {
    if (row.object != kNamedDevice) return namedGet(name, row, status, [&](const tNamedValue& v) {
        value = T(v.number);
        return true;
    });
    withDeviceProperty(name, row.operation, row.id, row.number, nullptr, status,
                       [&](tStored& s) { value = T(s.number); });
}
template <class T>
void numberSet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tPropertyRow& row, T value,
               nVQSTATUS100::tStatus2& status) {
    if (row.object != kNamedDevice) return namedSet(name, row, status, [&](tNamedValue& v) { v.number = value; });
    withDeviceProperty(name, row.operation, row.id, row.number, nullptr, status,
                       [&](tStored& s) { s.number = value; });
}

template <class E>
void vectorGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
               nVQSTRING100::tVector<E>& value, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(row.operation, status)) return;
    if (!requireDevicePart(name, status)) return;
    value.clear();
    std::vector<int64> facts;
    const tDeviceFacts* d = row.object == kNamedDevice ? findDeviceFacts(name.c_str(), name.size()) : nullptr;
    if (d && deviceFactElements(*d, row.id, facts)) {
        for (int64 element : facts)
            if (!value.push_back(E(element))) {
                VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
                return;
            }
        return;
    }
    if (row.object == kNamedPhysicalChannel) {
        try {
            tNamedValue sheet;
            if (tedsDataSheetValue(name, row.id, sheet)) {
                for (float64 e : sheet.elements) {
                    if (!value.push_back(E(e))) {
                        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
                        return;
                    }
                }
                return;
            }
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
    }
    for (const char* p = row.values; *p;) {
        char* end = nullptr;
        long long number = strtoll(p, &end, 0);
        if (end == p) break;
        if (!value.push_back(E(number))) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
        p = end;
    }
}

}  // namespace

void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<int32>& value, nVQSTATUS100::tStatus2& status) {
    vectorGet(name, row, value, status);
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<uInt32>& value, nVQSTATUS100::tStatus2& status) {
    vectorGet(name, row, value, status);
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<uInt8>& value, nVQSTATUS100::tStatus2& status) {
    vectorGet(name, row, value, status);
}

void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tPropertyRow& row, int32& value,
                 nVQSTATUS100::tStatus2& status) {
    numberGet(name, row, value, status);
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tPropertyRow& row, int32 value,
                 nVQSTATUS100::tStatus2& status) {
    numberSet(name, row, value, status);
}
// A float64 array is a scale's: no device holds one by name.
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 nVQSTRING100::tVector<float64>& value, nVQSTATUS100::tStatus2& status) {
    namedGet(name, row, status, [&](const tNamedValue& v) {
        value.clear();
        for (float64 e : v.elements)
            if (!value.push_back(e)) return false;
        return true;
    });
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
                 const nVQSTRING100::tVector<float64>& value, nVQSTATUS100::tStatus2& status) {
    if (value.allocationFailed()) {
        if (frameEnter(row.operation, status)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    namedSet(name, row, status, [&](tNamedValue& v) { v.elements.assign(value.begin(), value.end()); });
}

int32 storeDeviceNumber(const std::wstring& device, uInt32 id, float64 value) {
    return gDeviceProperties.with(
        device.c_str(), device.size(), id, [] { return tStored(); },
        [&](tStored& stored) {
            stored.number = value;
            return 0;
        });
}

void forgetDeviceNumber(const std::wstring& device, uInt32 id) {
    gDeviceProperties.erase(device.c_str(), device.size(), id);
}

void resetDeviceProperties() { gDeviceProperties.clear(); }

void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, uInt32& value,
                 nVQSTATUS100::tStatus2& status) {
    numberGet(device, row, value, status);
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, float64& value,
                 nVQSTATUS100::tStatus2& status) {
    numberGet(device, row, value, status);
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, uInt32 value,
                 nVQSTATUS100::tStatus2& status) {
    numberSet(device, row, value, status);
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, float64 value,
                 nVQSTATUS100::tStatus2& status) {
    numberSet(device, row, value, status);
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
    if (row.object != kNamedDevice)
        return namedGet(device, row, status,
                        [&](const tNamedValue& v) { return value.assign(v.text.c_str(), v.text.size()); });
    withDeviceProperty(device, row.operation, row.id, 0.0, row.text, status, [&](tStored& s) {
        if (!value.assign(s.text.c_str(), s.text.size())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    });
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 const nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
    if (row.object != kNamedDevice)
        return namedSet(device, row, status, [&](tNamedValue& v) { v.text.assign(value.c_str(), value.size()); });
    withDeviceProperty(device, row.operation, row.id, 0.0, row.text, status,
                       [&](tStored& s) { s.text.assign(value.c_str(), value.size()); });
}

// ==== System properties and device name lists ====
namespace {

// The entries of a default list ("Dev1,Dev2"); false when an allocation failed.
bool defaultEntries(const wchar_t* text, nVQSTRING100::tWideStringVector& value) {
    nVQSTRING100::tWideStringList entries;
    size_t n = 0;
    while (text[n]) ++n;
    if (!splitNameListW(text, n, entries)) return false;
    value = static_cast<const nVQSTRING100::tWideStringVector&>(entries);
    bool failed = value.allocationFailed();
    for (const nVQSTRING100::tCaseInsensitiveBasicString& e : value) failed = failed || e.allocationFailed();
    return !failed;
}

template <class T>
void systemGet(const tPropertyRow& row, T& value, nVQSTATUS100::tStatus2& status) {
    if (frameEnter(row.operation, status)) value = T(row.number);
}

}  // namespace

void propertyGet(const tPropertyRow& row, uInt32& value, nVQSTATUS100::tStatus2& status) {
    systemGet(row, value, status);
}
void propertyGet(const tPropertyRow& row, int32& value, nVQSTATUS100::tStatus2& status) {
    systemGet(row, value, status);
}
void propertyGet(const tPropertyRow& row, float64& value, nVQSTATUS100::tStatus2& status) {
    systemGet(row, value, status);
}
void propertyGet(const tTextPropertyRow& row, nVQSTRING100::tWideStringVector& value,
                 nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(row.operation, status)) return;
    if (row.id == nVQATTRID::kSysScales) return savedScaleNames(value, status);
    if (row.id == nVQATTRID::kSysGlobalChans) return savedGlobalChannelNames(value, status);
    if (row.id == nVQATTRID::kSysTasks) return savedTaskNames(value, status);
    if (row.id == nVQATTRID::kSysDevNames) {
        value.clear();
        bool failed = false;
        for (const tDeviceFacts* d = deviceFactsBegin(); d != deviceFactsEnd() && !failed; ++d)
            failed = !value.push_back(nVQSTRING100::tCaseInsensitiveBasicString(d->name)) || value.back().allocationFailed();
        if (failed || !appendNetworkDeviceNames(value)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    if (!defaultEntries(row.text, value)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 nVQSTRING100::tWideStringVector& value, nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, 0.0, row.text, status, [&](tStored& s) {
        if (!defaultEntries(s.text.c_str(), value)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    });
}

}  // namespace nVQTASKSVC100
