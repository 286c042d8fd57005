// The task's read and write channel counts and the reset of its
// read-all-available-samples setting.
#include "frame.h"
#include "taskAttributes.h"
#include "vqcbind.h"

using namespace nVQCBIND100;

namespace {

typedef void (*tCounter)(tTask*, uInt32*, tStatus2&);

int32 channelCount(const char* functionName, TaskHandle taskHandle, uInt32* data, tCounter counter) {
    return exportFrame(
        functionName, tFrameSpec::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramPointer("data", data, kTapUInt32Pointer);
        },
        [&](tCall& call) {
            if (!data) {
                if (call.ok()) raise(call.status, kErrorNullValuePointer, kGenericAttributesSource, 0);
                return;
            }
            *data = 0;
            if (call.ok()) counter(call.task(), data, call.status);
        },
        [&](tCapture& capture, tCall&) { capture.returnValue("*data", data, kTapUInt32Value); });
}

}  // namespace

extern "C" {

int32 OrvelGetReadNumChans(TaskHandle taskHandle, uInt32* data) {
    return channelCount("OrvelGetReadNumChans", taskHandle, data, countReadChannels);
}

int32 OrvelGetWriteNumChans(TaskHandle taskHandle, uInt32* data) {
    return channelCount("OrvelGetWriteNumChans", taskHandle, data, countWriteChannels);
}

int32 OrvelResetReadReadAllAvailSamp(TaskHandle taskHandle) {
    return exportFrame(
        "OrvelResetReadReadAllAvailSamp", tFrameSpec::locked(taskHandle),
        [&](tCapture& capture) { capture.paramTask(taskHandle); },
        [&](tCall& call) {
            if (call.ok()) resetReadAllAvailSampAttribute(call.task(), call.status);
        });
}
}
