// Framework (vqframeu.dll): what reading needs besides the reader itself (see
// iReader in vqframe_channels.h): the stream attributes through which the
// reader reports each channel's timing, the identifier of the reader's
// timeout attribute, the count of an Auto read and the mark that the task's
// attributes changed.
#pragma once
#include "vqframe.h"
#include "vqframe_scale.h"
#include "vqobjrt.h"
#include "vqtime.h"

namespace nVQSTREAM200 {

// Receives the timing of the channels of one read, by the channel's index in
// the read's channel order. Times are absolute (seconds since 1904-01-01
// 00:00:00 UTC), intervals are durations in seconds, both in the 64.64 form.
class iMultiChannelStreamAttributes2 : public virtual nVQOBJRT100::tObject {
public:
    virtual void setT0(uInt32 channelIndex, tMKTimeAbsolute time, nVQSTATUS100::tStatus2& status) = 0;
    virtual void setDt(uInt32 channelIndex, tMKTimeAbsolute interval, nVQSTATUS100::tStatus2& status) = 0;
    // Further stream attributes the reader does not report.
    virtual void reserved0() = 0;
    virtual void reserved1() = 0;
    virtual void reserved2() = 0;
    virtual void reserved3() = 0;
};

}  // namespace nVQSTREAM200

namespace nVQTASKSVC100 {

// The reader's read timeout in seconds (-1: wait without limit): a float64
// attribute of the reader's attributes (vqframe_attr.h), whose committal
// strategy refuses a value that is neither 0 or more nor -1.
constexpr uInt32 kAttributeReadTimeout = 0x1224;

// Samples per channel that an Auto read (-1) of the task takes: a finite
// acquisition's samples not yet read, a continuous one's samples acquired and
// not yet read, 1 without a sample clock, 0 for a task that is not running.
VQFRAME_API int64 MAPICalculateNumberOfSamplesToRead(tTask* task, nVQSTATUS100::tStatus2& status);
// Marks the task's attributes changed: a task that is not running becomes unverified.
VQFRAME_API void setAttributeStateNotVerified(tTask* task, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
