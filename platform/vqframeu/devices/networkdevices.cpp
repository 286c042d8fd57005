// Network devices of the stand-in: devices added by address, each with a
// name in the system and a reservation. An added device is a device of the
// catalogue (deviceExists, the system's device names) until it is deleted;
// it has no channels of its own.
#include "services_internal.h"

#include "task_internal.h"
#include "vqframe_channels_internal.h"
#include "vqframe_property_store.h"
#include "vqframe_services.h"
#include "vqsim.h"

#include <wctype.h>

#include <vector>

namespace nVQTASKSVC100 {
namespace {

enum tHolder { kUnreserved, kThisProcess, kOtherHolder };

struct tNetworkDevice {
    std::wstring name;
    std::wstring address;
    tHolder holder = kUnreserved;
};

SRWLOCK gNetworkLock = SRWLOCK_INIT;
std::vector<tNetworkDevice>* gNetworkDevices = nullptr;  // kept until the process ends

struct tNetworkLock : tExclusiveLock {
    tNetworkLock() : tExclusiveLock(gNetworkLock) {}
};

std::vector<tNetworkDevice>& devices() {
    if (!gNetworkDevices) gNetworkDevices = new std::vector<tNetworkDevice>();
    return *gNetworkDevices;
}

bool same(const std::wstring& a, const wchar_t* b, size_t n) { return sameNameW(a.c_str(), a.size(), b, n); }

// With the lock held: the device of a name, or NULL.
tNetworkDevice* byName(const wchar_t* name, size_t n) {
    for (tNetworkDevice& d : devices())
        if (same(d.name, name, n)) return &d;
    return nullptr;
}

// A host name or a dotted address: letters, digits, '.', '-' and ':'.
bool plausibleAddress(const nVQSTRING100::tCaseInsensitiveBasicString& address) {
    if (address.empty()) return false;
    for (size_t i = 0; i < address.size(); ++i) {
        const wchar_t c = address.c_str()[i];
        if (!iswalnum(c) && c != L'.' && c != L'-' && c != L':') return false;
    }
    return true;
}

template <class Body>
void networkOperation(const char* operation, nVQSTATUS100::tStatus2& status, Body body) {
    serviceOperation(operation, status, [&] {
        tNetworkLock lock;
        return body();
    });
}

}  // namespace

bool findNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    tNetworkLock lock;
    if (!gNetworkDevices) return false;
    const tNetworkDevice* d = byName(name.c_str(), name.size());
    if (!d) return false;
    try {
        canonical = d->name;
    } catch (...) {
        return false;
    }
    return true;
}

bool appendNetworkDeviceNames(nVQSTRING100::tWideStringVector& names) {
    tNetworkLock lock;
    if (!gNetworkDevices) return true;
    for (const tNetworkDevice& d : *gNetworkDevices)
        if (!names.push_back(nVQSTRING100::tCaseInsensitiveBasicString(d.name.c_str(), d.name.size())) ||
            names[names.size() - 1].allocationFailed())
            return false;
    return true;
}

void MAPIAddNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& address, uInt32 attemptReservation,
                          const nVQSTRING100::tCaseInsensitiveBasicString& deviceName, float64 timeout,
                          nVQSTRING100::tCaseInsensitiveBasicString& nameOut, nVQSTATUS100::tStatus2& status) {
    // Outside the network lock: the catalogue's own devices.
    const bool builtInName = !deviceName.empty() && deviceExists(deviceName);
    networkOperation("MAPIAddNetworkDevice", status, [&] {
        if (!plausibleAddress(address)) return int32(kVQFrameErrorNetworkAddressInvalid);
        if (!(timeout >= 0.0) && timeout != -1.0) return int32(kVQFrameErrorNetworkDeviceTimeout);
        const std::wstring at(address.c_str(), address.size());
        for (tNetworkDevice& d : devices()) {
            if (!same(d.address, at.c_str(), at.size())) continue;  // added before: its name again
            if (attemptReservation && d.holder == kOtherHolder) return int32(kVQFrameErrorNetworkDeviceReserved);
            if (attemptReservation) d.holder = kThisProcess;
            return nameOut.assign(d.name.c_str(), d.name.size()) ? int32(0) : int32(kVQFrameErrorOutOfMemory);
        }
        tNetworkDevice added;
        added.address = at;
        if (!deviceName.empty()) {
            if (builtInName || byName(deviceName.c_str(), deviceName.size())) return int32(kVQFrameErrorNameInUse);
            added.name.assign(deviceName.c_str(), deviceName.size());
        } else {
            for (int k = 1; added.name.empty(); ++k) {
                std::wstring made = L"NetDev" + std::to_wstring(k);
                if (!byName(made.c_str(), made.size())) added.name = made;
            }
        }
        added.holder = attemptReservation ? kThisProcess : kUnreserved;
        devices().push_back(added);
        return nameOut.assign(added.name.c_str(), added.name.size()) ? int32(0) : int32(kVQFrameErrorOutOfMemory);
    });
}

void MAPIReserveNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                              uInt32 overrideReservation, nVQSTATUS100::tStatus2& status) {
    networkOperation("MAPIReserveNetworkDevice", status, [&] {
        tNetworkDevice* d = byName(deviceName.c_str(), deviceName.size());
        if (!d) return int32(kVQFrameErrorNetworkDeviceNotFound);
        if (d->holder == kOtherHolder && !overrideReservation) return int32(kVQFrameErrorNetworkDeviceReserved);
        d->holder = kThisProcess;
        return int32(0);
    });
}

void MAPIUnreserveNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                nVQSTATUS100::tStatus2& status) {
    networkOperation("MAPIUnreserveNetworkDevice", status, [&] {
        tNetworkDevice* d = byName(deviceName.c_str(), deviceName.size());
        if (!d) return int32(kVQFrameErrorNetworkDeviceNotFound);
        if (d->holder == kOtherHolder) return int32(kVQFrameErrorNetworkDeviceReserved);
        d->holder = kUnreserved;
        return int32(0);
    });
}

void MAPIDeleteNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                             nVQSTATUS100::tStatus2& status) {
    networkOperation("MAPIDeleteNetworkDevice", status, [&] {
        tNetworkDevice* d = byName(deviceName.c_str(), deviceName.size());
        if (!d) return int32(kVQFrameErrorNetworkDeviceNotFound);
        devices().erase(devices().begin() + (d - devices().data()));
        return int32(0);
    });
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimNetworkDeviceReservation(const char* name) {
    tNetworkLock lock;
    if (!gNetworkDevices || !name) return -1;
    for (const tNetworkDevice& d : *gNetworkDevices) {
        std::wstring wide;
        for (const char* p = name; *p; ++p) wide.push_back(wchar_t(uInt8(*p)));
        if (sameNameW(d.name.c_str(), d.name.size(), wide.c_str(), wide.size())) return int32(d.holder);
    }
    return -1;
}

int32 vqsimNetworkDeviceReserveElsewhere(const char* name) {
    tNetworkLock lock;
    if (!gNetworkDevices || !name) return kVQFrameErrorNetworkDeviceNotFound;
    std::wstring wide;
    for (const char* p = name; *p; ++p) wide.push_back(wchar_t(uInt8(*p)));
    tNetworkDevice* d = byName(wide.c_str(), wide.size());
    if (!d) return kVQFrameErrorNetworkDeviceNotFound;
    d->holder = kOtherHolder;
    return 0;
}

void vqsimNetworkDevicesClear(void) {
    tNetworkLock lock;
    if (gNetworkDevices) gNetworkDevices->clear();
}

}  // extern "C"
