// Framework (vqframeu.dll): what reading needs besides the reader itself (see
// iReader in vqframe_channels.h): the stream attributes through which the
// reader reports each channel's timing, the reader's float64 attribute, the
// count of an Auto read and the mark that the task's attributes changed.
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

// The reader's read timeout in seconds (-1: wait without limit).
constexpr uInt32 kAttributeReadTimeout = 0x1224;

VQFRAME_API const nVQOBJRT100::tClass* _readerAttributeF64Class();

// A float64 attribute of the reader: its default, requested and coerced
// values and set state, and a committal strategy that checks and applies the
// value. (The reader's one attribute, the read timeout, until the framework's
// typed attribute objects serve the reader too.)
class tReaderAttributeF64 : public virtual nVQOBJRT100::tObject {
public:
    static const nVQOBJRT100::tClass* classObject() { return _readerAttributeF64Class(); }
    void* ___CPPKRLDynamicCast(const nVQOBJRT100::tClass* target) override {
        return target && target == classObject() ? this : nullptr;
    }
    const nVQOBJRT100::tClass* getClass() const override { return classObject(); }

    // Whether the owner of the attribute refuses sets (a running task does not).
    virtual bool isOwnerLocked() const = 0;
    virtual bool hasCommittalStrategy() const = 0;
    // Applies value (after checking it); 1 when what the reader uses changed.
    // A refused value raises and changes nothing.
    virtual uInt32 _invokeCommittalStrategy(nVQSTATUS100::tStatus2& status) = 0;

    float64 defaultValue = 10.0;
    float64 value = 10.0;
    float64 coercedValue = 10.0;
    uInt32 state = 0;   // 1 once set
    uInt32 state2 = 0;
};

// Samples per channel that an Auto read (-1) of the task takes: a finite
// acquisition's samples not yet read, a continuous one's samples acquired and
// not yet read, 1 without a sample clock, 0 for a task that is not running.
VQFRAME_API int64 MAPICalculateNumberOfSamplesToRead(tTask* task, nVQSTATUS100::tStatus2& status);
// Marks the task's attributes changed: a task that is not running becomes unverified.
VQFRAME_API void setAttributeStateNotVerified(tTask* task, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
