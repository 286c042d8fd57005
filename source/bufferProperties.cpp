// The task's buffer-size setters, which the buffer configuration functions
// forward to.
#include "frame.h"
#include "vqcbind.h"

using namespace nVQCBIND100;

namespace {

typedef void (*tUInt64Setter)(tTask*, uInt64, tStatus2&);

int32 setBufferSize(const char* functionName, TaskHandle taskHandle, uInt32 data, tUInt64Setter setter) {
    return exportFrame(
        functionName, tFrameSpec::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("data", data, kTapUInt32Value);
        },
        [&](tCall& call) { setter(call.task(), uInt64(data), call.status); });
}

}  // namespace

extern "C" {

int32 OrvelSetBufInputBufSize(TaskHandle taskHandle, uInt32 data) {
    return setBufferSize("OrvelSetBufInputBufSize", taskHandle, data, nVQTASKSVC100::set186C);
}

int32 OrvelSetBufOutputBufSize(TaskHandle taskHandle, uInt32 data) {
    return setBufferSize("OrvelSetBufOutputBufSize", taskHandle, data, nVQTASKSVC100::set186D);
}
}
