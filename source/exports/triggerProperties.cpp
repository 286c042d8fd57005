// The advance-trigger configuration functions, built from the generated
// advance-trigger property setters. They take no lock of their own: each
// setter locks the task for its own call.
#include "frame.h"
#include "vqcbind.h"

using namespace nVQCBIND100;

namespace {

constexpr uInt32 kAttrDigEdgeAdvTrigEdge = 0x1360;
constexpr int32 kAdvTrigTypeNone = 10230;
constexpr int32 kAdvTrigTypeDigEdge = 10150;

}  // namespace

extern "C" {

int32 OrvelDisableAdvTrig(TaskHandle taskHandle) {
    return forwardingFrame(
        "OrvelDisableAdvTrig", [&](tCapture& capture) { capture.paramTask(taskHandle); },
        [&] { return OrvelSetAdvTrigType(taskHandle, kAdvTrigTypeNone); }, tNoForwardedReturns(), "error");
}

// A failed setter ends the configuration; the settings already made stay.
int32 OrvelCfgDigEdgeAdvTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerEdge) {
    return forwardingFrame(
        "OrvelCfgDigEdgeAdvTrig",
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("triggerSource", triggerSource);
            capture.paramEnum("triggerEdge", kAttrDigEdgeAdvTrigEdge, triggerEdge);
        },
        [&] {
            int32 code = OrvelSetAdvTrigType(taskHandle, kAdvTrigTypeDigEdge);
            if (code >= 0) code = OrvelSetDigEdgeAdvTrigSrc(taskHandle, triggerSource);
            if (code >= 0) code = OrvelSetDigEdgeAdvTrigEdge(taskHandle, triggerEdge);
            return code;
        },
        tNoForwardedReturns(), "error");
}
}
