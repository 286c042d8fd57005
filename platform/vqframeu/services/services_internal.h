// What the framework's device services (network devices, power-up states)
// share with the framework's other sources.
#pragma once
#include "task_internal.h"

#include <windows.h>

#include <string>

namespace nVQTASKSVC100 {

// Holds a store's lock exclusively for its scope.
class tExclusiveLock {
public:
    explicit tExclusiveLock(SRWLOCK& lock) : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~tExclusiveLock() { ReleaseSRWLockExclusive(&lock_); }
    tExclusiveLock(const tExclusiveLock&) = delete;
    tExclusiveLock& operator=(const tExclusiveLock&) = delete;

private:
    SRWLOCK& lock_;
};

// One framework operation of the services: the frame's entry, then body,
// which gives 0 or a framework code, or a refusal with its report items; a
// standard container that cannot allocate gives the out-of-memory code.
inline tRefusal asRefusal(int32 code) { return tRefusal(code); }
inline tRefusal asRefusal(const tRefusal& refusal) { return refusal; }
template <class Body>
void serviceOperation(const char* operation, nVQSTATUS100::tStatus2& status, Body body) {
    if (!frameEnter(operation, status)) return;
    tRefusal refusal;
    try {
        refusal = asRefusal(body());
    } catch (...) {
        refusal = tRefusal(kVQFrameErrorOutOfMemory);
    }
    if (!refusal) return;
    if (refusal.count()) VQFRAME_REFUSE(status, refusal);
    else VQFRAME_RAISE(status, refusal.code());
}

// Whether name names an added network device; its name as added.
bool findNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical);
// Appends the names of the added network devices, in the order they were added; false when an allocation failed.
bool appendNetworkDeviceNames(nVQSTRING100::tWideStringVector& names);
// A device reset: the device's outputs take their power-up states (powerup.cpp).
void applyPowerUpStates(const std::wstring& device);

}  // namespace nVQTASKSVC100
