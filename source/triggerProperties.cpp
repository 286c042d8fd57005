// The advance-trigger property setters, and the advance-trigger
// configuration functions built from them. The configuration functions take
// no lock of their own: each setter locks the task for its own call.
#include "ccreatechannel.h"
#include "frame.h"
#include "timingAttributes.h"
#include "vqcbind.h"

using namespace nVQCBIND100;

namespace {

constexpr uInt32 kAttrDigEdgeAdvTrigEdge = 0x1360;
constexpr uInt32 kAttrDigEdgeAdvTrigSrc = 0x1362;
constexpr uInt32 kAttrAdvTrigType = 0x1365;
constexpr int32 kAdvTrigTypeNone = 10230;
constexpr int32 kAdvTrigTypeDigEdge = 10150;

// A task-wide int32 timing attribute set through the typed timing setter.
int32 setTimingI32(const char* functionName, TaskHandle taskHandle, uInt32 id, int32 data) {
    return exportFrame(
        functionName, tFrameSpec::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramEnum("data", id, data);
        },
        [&](tCall& call) {
            setTimingAttributeI32(call.task(), nVQTASKSVC100::tConstCache::emptyListW, id, &data, call.status);
        });
}

}  // namespace

extern "C" {

int32 OrvelSetAdvTrigType(TaskHandle taskHandle, int32 data) {
    return setTimingI32("OrvelSetAdvTrigType", taskHandle, kAttrAdvTrigType, data);
}

int32 OrvelSetDigEdgeAdvTrigEdge(TaskHandle taskHandle, int32 data) {
    return setTimingI32("OrvelSetDigEdgeAdvTrigEdge", taskHandle, kAttrDigEdgeAdvTrigEdge, data);
}

int32 OrvelSetDigEdgeAdvTrigSrc(TaskHandle taskHandle, const char data[]) {
    return exportFrame(
        "OrvelSetDigEdgeAdvTrigSrc", tFrameSpec::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("data", data);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString source;
            if (source.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
            if (call.ok()) requireSingleTerminal(int32(kAttrDigEdgeAdvTrigSrc), data, source, call.status);
            if (call.ok())
                setTimingAttributeString(call.task(), nVQTASKSVC100::tConstCache::emptyListW, kAttrDigEdgeAdvTrigSrc,
                                         source, call.status);
        });
}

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
