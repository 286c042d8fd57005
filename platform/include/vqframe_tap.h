// Framework (vqframeu.dll): the capture switch. Capture is on when the
// environment variable VQTAP_LOG names a file at load time, or while the
// test control (vqsimTapSetCapture) has switched it on.
#pragma once
#include "vqstatus.h"
#include "vqtypes.h"

namespace nVQTASKSVC100 {

class VQFRAME_API tTapStatusChecker {
public:
    // Non-zero when the capture tool may be active. One atomic read.
    static int32 IsTapPossiblyEnabled();
    // Non-zero when this call is to be captured; 0 when status already holds an error.
    static int32 IsTapCaptureEnabled(nVQSTATUS100::tStatus2& status);
};

}  // namespace nVQTASKSVC100
