// Device capabilities of the measurement framework (vqframeu.dll): typed
// values of a device or of a physical channel, addressed by its name and the
// attribute identifier, read and written through a typed value holder.
//
// A capability held in another type than the holder's raises -89000; a
// device or physical channel that lacks the capability raises -200452 (or
// -200197 when it does not support it). Each call returns at once when the
// status already holds an error.
#pragma once
#include "vqframe.h"
#include "vqframe_attr.h"
#include "vqvalue.h"

namespace nVQTASKSVC100 {

// Stores the capability's value in the holder.
VQFRAME_API void getDeviceCapabilitiesAttribute(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                                const nVQATTRDEF100::tAttributeID& id, nVQVALUE100::iValue& value,
                                                nVQSTATUS100::tStatus2& status);
// Sets a settable capability to the holder's value, or back to its default.
VQFRAME_API void setDeviceCapabilitiesAttribute(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                                const nVQATTRDEF100::tAttributeID& id,
                                                const nVQVALUE100::iValue& value, nVQSTATUS100::tStatus2& status);
VQFRAME_API void resetDeviceCapabilitiesAttribute(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                                  const nVQATTRDEF100::tAttributeID& id,
                                                  nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
