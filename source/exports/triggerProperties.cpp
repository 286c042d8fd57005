// The advance-trigger configuration functions, built from the generated
// advance-trigger property setters. They take no lock of their own: each
// setter locks the task for its own call.
#include "frame.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"

using namespace nVQCBIND100;

extern "C" {

int32 OrvelDisableAdvTrig(TaskHandle taskHandle) {
    return forwardingFrame(
        "OrvelDisableAdvTrig", [&](tCapture& capture) { capture.paramTask(taskHandle); },
        [&] { return OrvelSetAdvTrigType(taskHandle, Orvel_Val_None); }, tNoForwardedReturns(), "error");
}

// A failed setter ends the configuration; the settings already made stay.
int32 OrvelCfgDigEdgeAdvTrig(TaskHandle taskHandle, const char triggerSource[], int32 triggerEdge) {
    return forwardingFrame(
        "OrvelCfgDigEdgeAdvTrig",
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("triggerSource", triggerSource);
            capture.paramEnum("triggerEdge", nVQATTRID::kDigEdgeAdvTrigEdge, triggerEdge);
        },
        [&] {
            int32 code = OrvelSetAdvTrigType(taskHandle, Orvel_Val_DigEdge);
            if (code >= 0) code = OrvelSetDigEdgeAdvTrigSrc(taskHandle, triggerSource);
            if (code >= 0) code = OrvelSetDigEdgeAdvTrigEdge(taskHandle, triggerEdge);
            return code;
        },
        tNoForwardedReturns(), "error");
}
}
