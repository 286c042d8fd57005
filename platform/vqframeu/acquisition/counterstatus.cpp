// The read-backs of a counter channel that the simulation works out each time
// they are read, from the seconds the task's clock ran since its start (vqsim.h
// describes the signals): a counter output's count of pulses, its output state
// and whether its pulses are done; a counter input's count and whether it
// reached its terminal count.
#include "device_facts.h"
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqsim.h"

#include <math.h>

#include <new>

namespace nVQTASKSVC100 {
namespace {

const uInt32 kReadBacks[] = {nVQATTRID::kCICount, nVQATTRID::kCITCReached, nVQATTRID::kCOCount,
                             nVQATTRID::kCOOutputState, nVQATTRID::kCOPulseDone};

float64 numberOf(const tChannelAttributes* set, uInt32 id, float64 otherwise) {
    float64 v = otherwise;
    return attributeNumber(set, id, v) ? v : otherwise;
}

// The pulse shape of a counter output in seconds, by the kind its creation made.
struct tPulses {
    float64 high = 0.0, low = 0.0, delay = 0.0;
};
tPulses pulsesOf(const tChannelAttributes* set) {
    tPulses p;
    const int32 type = int32(numberOf(set, nVQATTRID::kCOOutputType, kVal_PulseFrequency));
    if (type == kVal_PulseTime) {
        p.high = numberOf(set, nVQATTRID::kCOPulseHighTime, 0.0);
        p.low = numberOf(set, nVQATTRID::kCOPulseLowTime, 0.0);
        p.delay = numberOf(set, nVQATTRID::kCOPulseTimeInitialDelay, 0.0);
    } else if (type == kVal_PulseTicks) {
        const float64 timebase = numberOf(set, nVQATTRID::kCOCtrTimebaseRate, 0.0);
        if (timebase > 0.0) {
            p.high = numberOf(set, nVQATTRID::kCOPulseHighTicks, 0.0) / timebase;
            p.low = numberOf(set, nVQATTRID::kCOPulseLowTicks, 0.0) / timebase;
            p.delay = numberOf(set, nVQATTRID::kCOPulseTicksInitialDelay, 0.0) / timebase;
        }
    } else {
        const float64 freq = numberOf(set, nVQATTRID::kCOPulseFreq, 0.0);
        const float64 duty = numberOf(set, nVQATTRID::kCOPulseDutyCyc, 0.5);
        if (freq > 0.0) {
            p.high = duty / freq;
            p.low = (1.0 - duty) / freq;
        }
        p.delay = numberOf(set, nVQATTRID::kCOPulseFreqInitialDelay, 0.0);
    }
    return p;
}

// What a counter output reads after t seconds of its run.
void counterOutputAt(const tTaskRecord& r, const tChannelAttributes* set, float64 t, bool running, uInt32 id,
                     float64& value) {
    const int32 idle = int32(numberOf(set, nVQATTRID::kCOPulseIdleState, kVal_Low));
    const int32 active = idle == kVal_High ? kVal_Low : kVal_High;
    const tPulses p = pulsesOf(set);
    const float64 period = p.high + p.low;
    // The pulses of the run: a finite task's samples per channel, one on demand, else no end.
    const float64 last = r.timing.mode == kTimingFinite ? float64(r.timing.sampsPerChan)
                         : r.timing.mode == kTimingOnDemand ? 1.0
                                                             : HUGE_VAL;
    float64 ended = 0.0;
    bool high = false;
    if (running && period > 0.0 && t >= p.delay) {
        const float64 since = t - p.delay;
        const float64 whole = floor(since / period + 1e-9);
        const float64 into = since - whole * period;
        ended = whole + (into >= p.high - 1e-12 ? 1.0 : 0.0);
        high = whole < last && into < p.high - 1e-12;
        if (ended >= last) {
            ended = last;
            high = false;
        }
    }
    switch (id) {
    case nVQATTRID::kCOCount: value = fmod(ended, 4294967296.0); return;
    case nVQATTRID::kCOOutputState: value = high ? active : idle; return;
    default: value = running && ended >= last ? 1.0 : 0.0; return;  // pulses done
    }
}

// What a counter input reads after t seconds of its run.
void counterInputAt(const tCounterInput& input, float64 t, bool running, uInt32 id, float64& value) {
    const float64 edges = running ? counterEdgesIn(t) : 0.0;
    if (id == nVQATTRID::kCITCReached) {
        value = (input.down ? edges > input.initial : input.initial + edges >= input.size) ? 1.0 : 0.0;
        return;
    }
    value = counterCountAfter(input, edges);
}

class tCounterReadBack final : public tOwnedRetrievalStrategy {
public:
    tCounterReadBack(tTask* task, uInt32 id) : task_(task), id_(id) {}

    void retrieve(nVQATTR200::tAttributeBase& attribute, nVQSTATUS100::tStatus2& status) override {
        if (status.isFatal()) return;
        tStateLock lock;
        const tTaskRecord* r = findLiveTask(task_);
        if (!r) return;
        const tChannelAttributes* set = nullptr;
        size_t index = 0;
        for (; index < taskChannelCount(*r); ++index)
            if (attributeInSet(taskChannelAttributes(*r, index), id_) == static_cast<nVQATTR200::iAttribute*>(&attribute)) {
                set = taskChannelAttributes(*r, index);
                break;
            }
        if (!set) return;
        const bool running = r->state == kTaskRunning;
        const float64 t = running ? clockedTime(*r, taskClockNow(*r)) : 0.0;
        float64 value = 0.0;
        if (taskChannelCreator(*r, index).ioKind == kIoCO) {
            counterOutputAt(*r, set, t, running, id_, value);
        } else {
            counterInputAt(counterInputOf(set, taskChannelPhysicalName(*r, index)), t, running, id_, value);
        }
        holdCoercedNumber(attribute, value);
    }

private:
    tTask* task_;
    uInt32 id_;
};

}  // namespace

tCounterInput counterInputOf(const tChannelAttributes* set, const std::wstring& physical) {
    tCounterInput input;
    const tDeviceFacts* device = findDeviceFacts(physical.c_str(), physical.find(L'/'));
    const uInt32 bits = device && device->identity.counterBits ? device->identity.counterBits : 32;
    input.size = ldexp(1.0, int(bits));
    input.initial = numberOf(set, nVQATTRID::kCICountEdgesInitialCnt, 0.0);
    input.down = int32(numberOf(set, nVQATTRID::kCICountEdgesDir, kVal_CountUp)) == kVal_CountDown;
    return input;
}

float64 counterEdgesIn(float64 seconds) {
    return seconds > 0.0 ? floor(seconds * VQSIM_COUNTER_INPUT_EDGE_RATE + 1e-9) : 0.0;
}

float64 counterCountAfter(const tCounterInput& input, float64 edges) {
    float64 count = fmod(input.down ? input.initial - edges : input.initial + edges, input.size);
    if (count < 0.0) count += input.size;
    return count;
}

bool attachCounterStatus(tTaskRecord& record) {
    for (size_t i = 0; i < taskChannelCount(record); ++i) {
        const int32 io = taskChannelCreator(record, i).ioKind;
        if (io != kIoCI && io != kIoCO) continue;
        tChannelAttributes* set = taskChannelAttributes(record, i);
        for (uInt32 id : kReadBacks) {
            nVQATTR200::iAttribute* a = attributeInSet(set, id);
            if (!a || static_cast<nVQATTR200::tAttributeBase*>(a)->retrievalStrategy) continue;
            tCounterReadBack* strategy = new (std::nothrow) tCounterReadBack(&record.task, id);
            if (!strategy || !giveRetrievalStrategy(set, id, strategy)) return false;
        }
    }
    return true;
}

}  // namespace nVQTASKSVC100
