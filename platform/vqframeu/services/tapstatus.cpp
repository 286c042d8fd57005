// The capture switch: one atomic word, set from the environment when the
// framework loads and by the test control, which also has the capture
// library keep the calls it captures.
#include "vqframe_tap.h"
#include "vqsim.h"
#include "vqtaplog.h"

#include <windows.h>

#include <atomic>

namespace {

enum : int32 { kFromEnvironment = 1, kFromTest = 2 };

std::atomic<int32> gTapSwitch{0};

// Reads VQTAP_LOG once at load; an empty value names no file.
struct tEnvironmentProbe {
    tEnvironmentProbe() {
        char first[2];
        if (GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, first, sizeof first) > 0) {
            gTapSwitch.fetch_or(kFromEnvironment, std::memory_order_relaxed);
        }
    }
} gEnvironmentProbe;

}  // namespace

namespace nVQTASKSVC100 {

// The switch's word itself: non-zero while either side has it on.
int32 tTapStatusChecker::IsTapPossiblyEnabled() { return gTapSwitch.load(std::memory_order_relaxed); }

int32 tTapStatusChecker::IsTapCaptureEnabled(nVQSTATUS100::tStatus2& status) {
    if (status.isFatal()) return 0;
    return gTapSwitch.load(std::memory_order_acquire) != 0;
}

}  // namespace nVQTASKSVC100

void vqsimTapSetCapture(int32 on) {
    vqsimTapKeepCalls(on);
    if (on) {
        gTapSwitch.fetch_or(kFromTest, std::memory_order_acq_rel);
    } else {
        gTapSwitch.fetch_and(~int32(kFromTest), std::memory_order_acq_rel);
    }
}
