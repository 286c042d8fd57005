// The calibration date and expiration date of analog-input channels, as
// local calendar fields down to the minute, on the channel attributes 0x229A
// and 0x229B (absolute times).
//
// The exports record the call around a worker; the worker runs the rest of
// the frame under the task's lock: the channel string (not filtered) into the
// task's scratch string, its channel list, the typed time helper of the
// channels, and the calendar conversion. A failure is recorded with the
// task's name.
#include "cabsolutetime.h"
#include "calibrationFrame.h"
#include "channelAttributes.h"
#include "vqcbind.h"

using namespace nVQCBIND100;

namespace {

constexpr tAttributeID kCalibrationDate = 0x229A;
constexpr tAttributeID kExpirationDate = 0x229B;

const char* const kFieldNames[] = {"year", "month", "day", "hour", "minute"};
const char* const kOutputNames[] = {"*year", "*month", "*day", "*hour", "*minute"};

// The channel names of the caller's channel string: the scratch string of the
// task holds the string as given (NULL and "" give ""), the task's cache its list.
const tWideStringList& channelNamesOf(tTask* task, const char* channelName, tStatus2& status) {
    task->scratchChannelString.clear();
    if (channelName && *channelName && status.isNotFatal())
        cStringToWideString(channelName, task->scratchChannelString, status);
    return task->channelListCache.getChannelList(task->scratchChannelString, status);
}

int32 getChanCalDateAttribute(TaskHandle taskHandle, const char* channelName, tAttributeID id, uInt32* year,
                              uInt32* month, uInt32* day, uInt32* hour, uInt32* minute) {
    return calibrationFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), [&](tCall& call) {
        if (!call.ok()) return;
        const tWideStringList& names = channelNamesOf(call.task(), channelName, call.status);
        tMKTimeAbsolute time = {0, 0};
        getChannelTimeAttribute(call.task(), names, id, time, call.status);
        if (call.ok() && !absTimeToLocalCalendar(time, year, month, day, hour, minute) && call.ok())
            raise(call.status, kErrorInvalidValue, kCalibrationSource, __LINE__);
    });
}

int32 setChanCalDateAttribute(TaskHandle taskHandle, const char* channelName, tAttributeID id, uInt32 year,
                              uInt32 month, uInt32 day, uInt32 hour, uInt32 minute) {
    return calibrationFrame(kNotCaptured, tFrameSite::locked(taskHandle), tNoParams(), [&](tCall& call) {
        if (!call.ok()) return;
        const tWideStringList& names = channelNamesOf(call.task(), channelName, call.status);
        tMKTimeAbsolute time = {0, 0};
        if (call.ok() && !localCalendarToAbsTime(time, year, month, day, hour, minute) && call.ok())
            raise(call.status, kErrorInvalidValue, kCalibrationSource, __LINE__);
        setChannelTimeAttribute(call.task(), names, id, time, call.status);  // nothing after a failure
    });
}

int32 getDate(const char* functionName, tAttributeID id, TaskHandle taskHandle, const char* channelName,
              uInt32* year, uInt32* month, uInt32* day, uInt32* hour, uInt32* minute) {
    uInt32* const fields[] = {year, month, day, hour, minute};
    return forwardingFrame(
        functionName,
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("channelName", channelName);
            for (int i = 0; i < 5; ++i) capture.paramPointer(kFieldNames[i], fields[i], kTapUInt32Pointer);
        },
        [&] { return getChanCalDateAttribute(taskHandle, channelName, id, year, month, day, hour, minute); },
        [&](tCapture& capture) {
            for (int i = 0; i < 5; ++i) captureUInt32Output(capture, kOutputNames[i], fields[i]);
        });
}

int32 setDate(const char* functionName, tAttributeID id, TaskHandle taskHandle, const char* channelName, uInt32 year,
              uInt32 month, uInt32 day, uInt32 hour, uInt32 minute) {
    const uInt32 fields[] = {year, month, day, hour, minute};
    return forwardingFrame(
        functionName,
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramString("channelName", channelName);
            for (int i = 0; i < 5; ++i) capture.paramScalar(kFieldNames[i], fields[i], kTapUInt32Arg);
        },
        [&] { return setChanCalDateAttribute(taskHandle, channelName, id, year, month, day, hour, minute); });
}

}  // namespace

extern "C" {

int32 OrvelGetAIChanCalCalDate(TaskHandle taskHandle, const char channelName[], uInt32* year, uInt32* month,
                               uInt32* day, uInt32* hour, uInt32* minute) {
    return getDate("OrvelGetAIChanCalCalDate", kCalibrationDate, taskHandle, channelName, year, month, day, hour,
                   minute);
}

int32 OrvelSetAIChanCalCalDate(TaskHandle taskHandle, const char channelName[], uInt32 year, uInt32 month, uInt32 day,
                               uInt32 hour, uInt32 minute) {
    return setDate("OrvelSetAIChanCalCalDate", kCalibrationDate, taskHandle, channelName, year, month, day, hour,
                   minute);
}

int32 OrvelGetAIChanCalExpDate(TaskHandle taskHandle, const char channelName[], uInt32* year, uInt32* month,
                               uInt32* day, uInt32* hour, uInt32* minute) {
    return getDate("OrvelGetAIChanCalExpDate", kExpirationDate, taskHandle, channelName, year, month, day, hour,
                   minute);
}

int32 OrvelSetAIChanCalExpDate(TaskHandle taskHandle, const char channelName[], uInt32 year, uInt32 month, uInt32 day,
                               uInt32 hour, uInt32 minute) {
    return setDate("OrvelSetAIChanCalExpDate", kExpirationDate, taskHandle, channelName, year, month, day, hour,
                   minute);
}
}
