// Device properties of the stand-in: one value per device and identifier,
// the table's default until a set changes it.
#include <windows.h>

#include <stdlib.h>

#include <map>
#include <string>
#include <utility>

#include "task_internal.h"
#include "vqframe_property_store.h"
#include "vqframe_saved_internal.h"

namespace nVQTASKSVC100 {
namespace {

struct tStored {
    float64 number = 0.0;
    std::wstring text;
};

tNamedValueStore<tStored> gDeviceProperties;

// Runs body on the stored value (made from the default on first use) of a known device.
template <class Body>
void withDeviceProperty(const nVQSTRING100::tCaseInsensitiveBasicString& device, const char* operation, uInt32 id,
                        float64 number, const wchar_t* text, nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    if (!deviceExists(device)) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorUnknownDevice).text(kReportDevice, device.c_str(), device.size()));
        return;
    }
    const int32 code = gDeviceProperties.with(
        device.c_str(), device.size(), id,
        [&] {
            tStored fresh;
            fresh.number = number;
            if (text) fresh.text = text;
            return fresh;
        },
        [&](tStored& stored) {
            body(stored);
            return 0;
        });
    if (code) VQFRAME_RAISE(status, code);
}

template <class E>
void vectorGet(const nVQSTRING100::tCaseInsensitiveBasicString& name, const tVectorPropertyRow& row,
               nVQSTRING100::tVector<E>& value, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(row.operation, status)) return;
    size_t slash = 0;
    while (slash < name.size() && name.c_str()[slash] != L'/') ++slash;
    nVQSTRING100::tCaseInsensitiveBasicString device;
    if (!device.assign(name.c_str(), slash)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    if (!deviceExists(device)) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorUnknownDevice).text(kReportDevice, device.c_str(), device.size()));
        return;
    }
    value.clear();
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

void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, uInt32& value,
                 nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, row.number, nullptr, status,
                       [&](tStored& s) { value = uInt32(s.number); });
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, float64& value,
                 nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, row.number, nullptr, status,
                       [&](tStored& s) { value = s.number; });
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, uInt32 value,
                 nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, row.number, nullptr, status,
                       [&](tStored& s) { s.number = value; });
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tPropertyRow& row, float64 value,
                 nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, row.number, nullptr, status,
                       [&](tStored& s) { s.number = value; });
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, 0.0, row.text, status, [&](tStored& s) {
        if (!value.assign(s.text.c_str(), s.text.size())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    });
}
void propertySet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 const nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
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
    constexpr uInt32 kSysScales = 0x1266;  // the scales saved in the configuration store
    constexpr uInt32 kSysGlobalChans = 0x1265, kSysTasks = 0x1267;  // the saved channels and tasks
    if (row.id == kSysScales) return savedScaleNames(value, status);
    if (row.id == kSysGlobalChans) return savedGlobalChannelNames(value, status);
    if (row.id == kSysTasks) return savedTaskNames(value, status);
    if (!defaultEntries(row.text, value)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}
void propertyGet(const nVQSTRING100::tCaseInsensitiveBasicString& device, const tTextPropertyRow& row,
                 nVQSTRING100::tWideStringVector& value, nVQSTATUS100::tStatus2& status) {
    withDeviceProperty(device, row.operation, row.id, 0.0, row.text, status, [&](tStored& s) {
        if (!defaultEntries(s.text.c_str(), value)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    });
}

}  // namespace nVQTASKSVC100
