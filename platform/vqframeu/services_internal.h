// What the framework's device services (network devices, power-up states)
// share with the framework's other sources.
#pragma once
#include "vqframe.h"

#include <string>

namespace nVQTASKSVC100 {

// Whether name names an added network device; its name as added.
bool findNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical);
// Appends the names of the added network devices, in the order they were added; false when an allocation failed.
bool appendNetworkDeviceNames(nVQSTRING100::tWideStringVector& names);
// A device reset: the device's outputs take their power-up states (powerup.cpp).
void applyPowerUpStates(const std::wstring& device);

}  // namespace nVQTASKSVC100
