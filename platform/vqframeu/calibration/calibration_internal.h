// The calibration model's entry for adjustments inside a session and the
// values test control configured for them (calibration.cpp).
#pragma once
#include "vqframe_calibration.h"

#include <string>
#include <vector>

namespace nVQTASKSVC100 {

// Records the call (the channel and connection strings when given) and counts
// it as one adjustment of the open session of calHandle; false, with the code
// in the status, when the call returned early or names no open session.
bool sessionCalibration(const char* operation, uInt32 calHandle,
                        const nVQSTRING100::tCaseInsensitiveBasicString* channels,
                        const nVQSTRING100::tCaseInsensitiveBasicString* connection, std::vector<int64> ints,
                        std::vector<float64> numbers, nVQSTATUS100::tStatus2& status);
// Records a call on a device; false when it returned early, the device is
// unknown or cannot be calibrated.
bool deviceCalibration(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& device,
                       const nVQSTRING100::tCaseInsensitiveBasicString& channels, nVQSTATUS100::tStatus2& status);
// The adjustment points and accessory connections test control configured; 0 or an out-of-memory code.
int32 configuredPoints(std::vector<float64>& points);
int32 configuredConnections(std::vector<std::wstring>& connections);

}  // namespace nVQTASKSVC100
