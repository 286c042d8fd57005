// The writer's generation: samples taken out of the caller's strategy through
// each output channel's scaler into the task's output record, the waits of a
// write on a bounded buffer, raw writes, the writer's timeout attribute, the
// task's auto-start flag and their test control.
//
// A task with a sample clock generates floor((now - start) × rate) samples
// per channel once it runs (a finite task at most its samples per channel);
// with a buffer limit set, a write waits until the samples written and not yet
// generated leave room. Samples written while the task is not running belong
// to its next run; a stop drops what was not generated.
#include <math.h>
#include <string.h>

#include <new>

#include "generation_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_enums_internal.h"

namespace nVQTASKSVC100 {
namespace {

const float64 kForever = HUGE_VAL;

bool formatFits(uInt32 channelKind, nVQSCALE100::tScaledDataFormat format) {
    switch (format) {
    case nVQSCALE100::kScaledFloat64:
    case nVQSCALE100::kScaledInt16:
    case nVQSCALE100::kScaledInt32:
        return channelKind == kChannelKindAnalog;
    case nVQSCALE100::kScaledDigitalBytes:
    case nVQSCALE100::kScaledDigitalU32:
    case nVQSCALE100::kScaledUInt16:
    case nVQSCALE100::kScaledDigitalLines:
        return channelKind == kChannelKindDigital;
    case nVQSCALE100::kScaledDutyCycleFrequency:
    case nVQSCALE100::kScaledHighLowTimes:
    case nVQSCALE100::kScaledHighLowTicks:
        return channelKind == kChannelKindCounter;
    default:
        return false;
    }
}

template <class T>
T load(const uInt8* in) {
    T value;
    memcpy(&value, in, sizeof value);
    return value;
}

// One element of the caller's array as the element type of the format reads it.
vqsimOutputSample sampleAt(const uInt8* in, nVQSCALE100::tScaledDataFormat format, uInt32 lines) {
    vqsimOutputSample s{format, 0, 0.0};
    switch (format) {
    case nVQSCALE100::kScaledFloat64:
        s.number = load<float64>(in);
        break;
    case nVQSCALE100::kScaledDigitalBytes:
        s.integer = in[0];
        break;
    case nVQSCALE100::kScaledDigitalU32:
        s.integer = load<uInt32>(in);
        break;
    case nVQSCALE100::kScaledInt16:
        s.integer = load<int16>(in);
        break;
    case nVQSCALE100::kScaledInt32:
        s.integer = load<int32>(in);
        break;
    case nVQSCALE100::kScaledUInt16:
        s.integer = load<uInt16>(in);
        break;
    default:  // digital lines: one byte per line
        for (uInt32 i = 0; i < lines; ++i)
            if (in[i]) s.integer |= int64(1) << i;
        break;
    }
    return s;
}

// One pulse pair of the caller's array, in the functions' order.
vqsimOutputPulse pulseAt(const uInt8* in, nVQSCALE100::tScaledDataFormat format) {
    vqsimOutputPulse p{format, 0.0, 0.0, 0, 0};
    if (format == nVQSCALE100::kScaledDutyCycleFrequency) {
        const auto pair = load<nVQSCALE100::tCounterDutyCycleAndFrequencyF64>(in);
        p.first = pair.frequency;
        p.second = pair.dutyCycle;
    } else if (format == nVQSCALE100::kScaledHighLowTimes) {
        const auto pair = load<nVQSCALE100::tCounterHighAndLowTimesF64>(in);
        p.first = pair.highTime;
        p.second = pair.lowTime;
    } else {
        const auto pair = load<nVQSCALE100::tCounterHighAndLowTicks<uInt32>>(in);
        p.firstTicks = pair.highTicks;
        p.secondTicks = pair.lowTicks;
    }
    return p;
}

// One output channel's scaler: count elements, distance bytes apart, appended
// to the channel's output record (pulse pairs to its pulse record).
class tOutputScaler final : public nVQSCALE100::iScaler {
public:
    tOutputScaler(std::vector<vqsimOutputSample>& output, std::vector<vqsimOutputPulse>& pulses, uInt32 kind,
                  uInt32 lines, uInt32* distanceSeen)
        : output_(output), pulses_(pulses), kind_(kind), lines_(lines), distanceSeen_(distanceSeen) {}
    void scale(void* source, uInt32 distance, uInt64, uInt64, uInt32, uInt64 count,
               nVQSCALE100::tScaledDataFormat format, nVQSTATUS100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (!formatFits(kind_, format)) {
            VQFRAME_RAISE(status, kVQFrameErrorWriteFormatMismatch);
            return;
        }
        if (distanceSeen_) *distanceSeen_ = distance;
        const uInt8* in = static_cast<const uInt8*>(source);
        const bool pulses = kind_ == kChannelKindCounter;
        try {
            if (pulses)
                pulses_.reserve(pulses_.size() + size_t(count));
            else
                output_.reserve(output_.size() + size_t(count));
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
        for (uInt64 j = 0; j < count; ++j, in += distance) {
            if (pulses)
                pulses_.push_back(pulseAt(in, format));
            else
                output_.push_back(sampleAt(in, format, lines_));
        }
    }

private:
    std::vector<vqsimOutputSample>& output_;
    std::vector<vqsimOutputPulse>& pulses_;
    uInt32 kind_;
    uInt32 lines_;
    uInt32* distanceSeen_;
};

// One analog output channel's check of a float64 write against its minimum
// and maximum, run over the whole write before any of it is taken.
class tLimitCheck final : public nVQSCALE100::iScaler {
public:
    explicit tLimitCheck(const tOutputChannel& channel) : channel_(channel) {}
    void scale(void* source, uInt32 distance, uInt64, uInt64, uInt32, uInt64 count,
               nVQSCALE100::tScaledDataFormat format, nVQSTATUS100::tStatus2& status) override {
        if (status.isFatal() || found || !channel_.limited || format != nVQSCALE100::kScaledFloat64) return;
        const uInt8* in = static_cast<const uInt8*>(source);
        for (uInt64 j = 0; j < count; ++j, in += distance) {
            const float64 v = load<float64>(in);
            if (v >= channel_.minVal && v <= channel_.maxVal) continue;  // NaN is outside too
            found = true;
            index = j;
            value = v;
            return;
        }
    }
    const tOutputChannel& channel() const { return channel_; }
    bool found = false;
    uInt64 index = 0;
    float64 value = 0.0;

private:
    tOutputChannel channel_;
};

// With the state lock held: the samples per channel written and not yet generated.
// The run that written samples are queued for: the running one, or the next.
uInt32 queuingRun(const tTaskRecord& r) { return r.state == kTaskRunning ? r.runCount : r.runCount + 1; }

// The samples per channel written for that run: none yet when the writer's
// count is of an earlier run (a task without a sample clock keeps one count).
uInt64 queuedNow(const tTaskRecord& r, const tWriterState& w) {
    return r.timing.mode == kTimingOnDemand || w.run == queuingRun(r) ? w.queued : 0;
}

// pendingAt without starting the count afresh: it only reads the writer, so
// a shared state lock will do.
uInt64 pendingNow(const tTaskRecord& r, const tWriterState& w, float64 now) {
    if (r.timing.mode == kTimingOnDemand) return 0;  // no sample clock: generated at once
    const uInt64 queued = queuedNow(r, w);
    if (r.state != kTaskRunning || !(r.timing.rate > 0.0)) return queued;
    float64 x = clockedTime(r, now) * r.timing.rate;
    x = x > 0.0 ? floor(x + 1e-9 * (x > 1.0 ? x : 1.0)) : 0.0;
    uInt64 generated = x >= 1.8e19 ? ~uInt64(0) : uInt64(x);
    if (r.timing.mode == kTimingFinite && generated > r.timing.sampsPerChan) generated = r.timing.sampsPerChan;
    return queued - (generated < queued ? generated : queued);
}

// The samples per channel the writer's buffer holds: the size test control
// gave it, else the output buffer size set for the task; 0: no bound.
uInt64 writerBound(const tTaskRecord& r, const tWriterState& w) {
    if (r.timing.mode == kTimingOnDemand) return 0;  // generated at once
    return w.bufferLimit ? w.bufferLimit : r.outputBufferSize;
}

uInt64 pendingAt(const tTaskRecord& r, tWriterState& w, float64 now) {
    if (r.timing.mode == kTimingOnDemand) return 0;  // no sample clock: generated at once
    const uInt32 run = queuingRun(r);
    if (w.run != run) {
        w.run = run;
        w.queued = 0;
    }
    return pendingNow(r, w, now);
}

// With the state lock held: why a write cannot go on, or 0.
int32 writeStopReason(const tTaskRecord& r, uInt32 aborts) {
    if (r.dead) return kVQFrameErrorInvalidTask;
    if (r.abortCount != aborts) return kVQFrameErrorTaskAborted;
    return 0;
}

// Takes count samples per channel as the buffer gives room, through take(first,
// n) (called with the state lock held; false when it failed), waiting up to the
// write timeout; the samples taken go to written. Raises why it stopped short.
template <class Take>
void generate(tWriterState& w, uInt64 count, uInt64& written, nVQSTATUS100::tStatus2& status, Take take) {
    tTaskRecord& r = w.record;
    uInt64 done = 0;
    int32 code = 0;
    lockState();
    r.wrapper.useCount.count.fetch_add(1);  // keeps the record while a wait lets the lock go
    const uInt32 aborts = r.abortCount;
    const float64 timeout = r.writeTimeout.inForce;
    const float64 deadline = timeout < 0.0 ? kForever : taskClockNow(r) + timeout;
    while (status.isNotFatal() && (code = writeStopReason(r, aborts)) == 0) {
        const float64 now = taskClockNow(r);
        const uInt64 pending = pendingAt(r, w, now);
        const uInt32 run = queuingRun(r);
        if (w.writtenRun != run) {
            w.writtenRun = run;
            w.written = 0;
        }
        uInt64 room = count - done;
        if (const uInt64 bound = writerBound(r, w))
            room = pending >= bound ? 0 : (bound - pending < room ? bound - pending : room);
        if (room) {
            if (!take(done, room)) break;
            done += room;
            w.queued += room;
            w.written += room;
            continue;
        }
        if (done == count) break;
        if (now >= deadline) {
            code = kVQFrameErrorWriteTimeout;
            break;
        }
        DWORD ms = INFINITE;
        if (!r.manualClock && r.state == kTaskRunning && r.timing.rate > 0.0) {
            float64 until = (deadline < now + 1.0 / r.timing.rate ? deadline : now + 1.0 / r.timing.rate) - now;
            ms = DWORD(ceil(until * 1000.0)) + 1;
        } else if (!r.manualClock && deadline != kForever) {
            ms = DWORD(ceil((deadline - now) * 1000.0)) + 1;
        }
        ++r.waiters;
        sleepWithStateLock(&r.changed, ms);
        --r.waiters;
    }
    r.wrapper.useCount.count.fetch_sub(1);
    w.info.samplesWritten += done;
    unlockState();
    written = done;
    if (code) VQFRAME_RAISE(status, code);
}

// After a write: a task whose auto-start flag is 1 and that is not running starts.
void autoStart(tTaskRecord& r, nVQSTATUS100::tStatus2& status) {
    bool start;
    {
        tStateLock lock;
        start = !r.dead && r.task.writeAutoStart && r.task.writeAutoStart->coercedValue == 1 &&
                r.state != kTaskRunning;
    }
    uInt32 detail = 0;
    if (start && status.isNotFatal()) MAPIControl130(&r.task, kTaskControlStart, detail, status);
}

// With the state lock held: the output records of the channels of the kind,
// and their lines; false when an allocation failed.
bool outputsOfKind(const tTaskChannels& channels, tWriterState& w, uInt32 channelKind,
                   std::vector<tOutputChannel>& all, std::vector<size_t>& indexes) {
    try {
        writerChannels(channels, all);
        if (w.outputs.size() < all.size()) w.outputs.resize(all.size());
        if (w.pulses.size() < all.size()) w.pulses.resize(all.size());
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].kind == channelKind) indexes.push_back(i);
    } catch (...) {
        return false;
    }
    return true;
}

// ---- Output levels ----

// An enumerated attribute of an output channel, or otherwise when it has none.
int32 channelState(const tOutputChannel& c, uInt32 id, int32 otherwise) {
    const nVQATTR200::tAttribute<int32>* a =
        nVQOBJRT100::classCast<nVQATTR200::tAttribute<int32>>(attributeInSet(c.attributes, id));
    return a ? a->coercedValue : otherwise;
}

// A digital channel's lines in a line state; NoChange keeps the level.
vqsimOutputLevel lineState(const tOutputChannel& c, int32 state, const vqsimOutputLevel& level) {
    if (state == kVal_High) return {1, float64(c.lines >= 64 ? ~uInt64(0) : (uInt64(1) << c.lines) - 1)};
    if (state == kVal_Low) return {1, 0.0};
    if (state == kVal_Tristate) return {0, 0.0};
    return level;
}

// An analog channel while it does not generate: its idle behaviour.
vqsimOutputLevel idleLevel(const tOutputChannel& c, const vqsimOutputLevel& level) {
    const int32 behavior = channelState(c, nVQATTRID::kAOIdleOutputBehavior, kVal_MaintainExistingValue);
    if (behavior == kVal_ZeroVolts) return {1, 0.0};
    if (behavior == kVal_HighImpedance) return {0, 0.0};
    return level;
}

// The level of a channel outside a run, from the level its run ended on.
vqsimOutputLevel levelAfterRun(const tOutputChannel& c, const vqsimOutputLevel& level) {
    if (c.kind != kChannelKindDigital) return idleLevel(c, level);
    return lineState(c, channelState(c, nVQATTRID::kDOLineStatesDoneState, kVal_NoChange), level);
}

// With the state lock held: the task's output channels and their levels
// (lines tristated, analog outputs at 0 before any run); false when an
// allocation failed.
bool outputLevels(tWriterState& w, std::vector<tOutputChannel>& all) {
    try {
        writerChannels(*w.record.channels, all);
        while (w.levels.size() < all.size())
            w.levels.push_back(all[w.levels.size()].kind == kChannelKindDigital ? vqsimOutputLevel{0, 0.0}
                                                                                : vqsimOutputLevel{1, 0.0});
    } catch (...) {
        return false;
    }
    return true;
}

// With the state lock held (shared will do: it only reads), while the task
// runs: the last sample of the run that output channel i generated (false
// when none), and whether a finite run generated all its samples.
bool lastGenerated(const tWriterState& w, size_t i, vqsimOutputLevel& out, bool& complete) {
    const tTaskRecord& r = w.record;
    const uInt64 queued = queuedNow(r, w);
    const uInt64 generated = queued - pendingNow(r, w, taskClockNow(r));
    complete = r.timing.mode == kTimingFinite && generated >= r.timing.sampsPerChan;
    const std::vector<vqsimOutputSample>* record = i < w.outputs.size() ? &w.outputs[i] : nullptr;
    if (!generated || !record || record->size() < queued) return false;  // none, or the record was emptied
    const vqsimOutputSample& s = (*record)[record->size() - queued + generated - 1];
    out = {1, s.format == nVQSCALE100::kScaledFloat64 ? s.number : float64(s.integer)};
    return true;
}

// The level output channel i holds outside a run: lines tristated and
// analog outputs at 0 until the writer records one.
vqsimOutputLevel storedLevel(const tWriterState& w, const tOutputChannel& c, size_t i) {
    if (i < w.levels.size()) return w.levels[i];
    return c.kind == kChannelKindDigital ? vqsimOutputLevel{0, 0.0} : vqsimOutputLevel{1, 0.0};
}

// With the state lock held (shared will do: it only reads): what output
// channel i drives now (vqsimWriterLevel).
vqsimOutputLevel levelNow(const tWriterState& w, const tOutputChannel& c, size_t i) {
    vqsimOutputLevel level = storedLevel(w, c, i);
    if (w.record.state != kTaskRunning) return c.kind == kChannelKindDigital ? level : idleLevel(c, level);
    bool complete = false;
    const bool generating = lastGenerated(w, i, level, complete);
    if (complete) return levelAfterRun(c, level);
    if (c.kind != kChannelKindDigital) return generating ? level : idleLevel(c, level);
    // Held by the pause trigger (not waiting for the arm-start trigger): the paused state.
    if (!w.record.held || w.record.armPending) return level;
    return lineState(c, channelState(c, nVQATTRID::kDOLineStatesPausedState, kVal_NoChange), level);
}

}  // namespace

bool drivenLevel(const wchar_t* physicalChannel, size_t n, vqsimOutputLevel& out) {
    for (tTaskRecord* r = firstLiveTask(); r; r = r->next) {
        const tWriterState* w = taskWriterState(*r);
        tOutputChannel channel{};
        size_t i = 0;
        if (!w || !analogOutputOn(*r->channels, physicalChannel, n, channel, i)) continue;
        out = levelNow(*w, channel, i);
        return true;
    }
    return false;
}

bool outputsEnterRun(tTaskRecord& record) {
    tWriterState* w = taskWriterState(record);
    std::vector<tOutputChannel> all;
    if (!w) return true;
    if (!outputLevels(*w, all)) return false;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == kChannelKindDigital)
            w->levels[i] = lineState(all[i], channelState(all[i], nVQATTRID::kDOLineStatesStartState, kVal_NoChange),
                                     w->levels[i]);
    return true;
}

uInt64 writerGenerated(const tTaskRecord& r, const tWriterState& w) {
    if (r.state != kTaskRunning) return w.generatedAtStop;
    if (r.timing.mode == kTimingOnDemand) return w.writtenRun == r.runCount ? w.written : 0;
    return queuedNow(r, w) - pendingNow(r, w, taskClockNow(r));
}

uInt64 writerPosition(const tTaskRecord& r, const tWriterState& w) {
    return w.writtenRun == queuingRun(r) ? w.written : 0;
}

uInt64 writerSpace(const tTaskRecord& r, const tWriterState& w) {
    const uInt64 bound = writerBound(r, w);
    if (!bound) return ~uInt64(0);
    const uInt64 pending = pendingNow(r, w, taskClockNow(r));
    return bound > pending ? bound - pending : 0;
}

void outputsLeaveRun(tTaskRecord& record) {
    tWriterState* w = taskWriterState(record);
    std::vector<tOutputChannel> all;
    if (w) w->generatedAtStop = writerGenerated(record, *w);
    if (!w || !outputLevels(*w, all)) return;
    for (size_t i = 0; i < all.size(); ++i) {
        bool complete = false;
        lastGenerated(*w, i, w->levels[i], complete);
        if (all[i].kind == kChannelKindDigital) w->levels[i] = levelAfterRun(all[i], w->levels[i]);
    }
}

uInt32 tStreamTimeout::commit(nVQATTR200::tAttributeBase&, nVQSTATUS100::tStatus2& status) {
    const float64 value = attribute.coercedValue;
    if (!(value >= 0.0 || value == -1.0)) {  // NaN and negative values other than -1
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorInvalidTimeout).number(kReportValueGiven, value).property(attribute.attributeID));
        return 0;
    }
    const bool changed = inForce != value;
    inForce = value;
    return changed ? 1 : 0;
}

uInt32 tAutoStart::commit(nVQATTR200::tAttributeBase&, nVQSTATUS100::tStatus2& status) {
    ++commits;
    if (commitCode) {
        VQFRAME_RAISE(status, commitCode);
        return 0;
    }
    return 1;
}

nVQOBJRT100::tObject* writerAttribute(tWriterState& writer, uInt32 attributeID, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iWriter::getAttributePtr", status)) return nullptr;
    if (attributeID != kAttributeWriteTimeout) return nullptr;
    tStateLock lock;
    switch (writer.timeoutMode) {
    case kWriteTimeoutMissing:
        return nullptr;
    case kWriteTimeoutWrongClass:
        return &writer.record.autoStart.attribute;  // a uInt32 attribute
    default:
        return &writer.record.writeTimeout.attribute;
    }
}

void writeSamples(const tTaskChannels& channels, tWriterState& writer, uInt32 channelKind, int64 count,
                  nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesWritten, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iWriter::write", status)) return;
    samplesWritten = 0;
    tTaskRecord& r = writer.record;
    std::vector<tOutputChannel> all;
    std::vector<size_t> indexes;
    std::vector<tOutputScaler> scalers;
    nVQSCALE100::tChannelIDVector ids;
    nVQSCALE100::tScalerVector scalerVector;
    const nVQSCALE100::tScaledDataFormat format = strategy.getScaledDataFormat(status);
    int32 code = 0;
    {
        tStateLock lock;
        writer.info.lastFormat = format;
        writer.info.lastChannelKind = int32(channelKind);
        writer.info.lastCount = count;
        ++writer.info.writeCalls;
        if (!outputsOfKind(channels, writer, channelKind, all, indexes)) code = kVQFrameErrorOutOfMemory;
        // A one-value write has one value only: refused before it is read.
        if (!code && count == 1 && strategy.count == 1 && indexes.size() > 1)
            code = kVQFrameErrorScalarWriteManyChannels;
        if (!code && r.dead) code = kVQFrameErrorInvalidTask;
        uInt32 lineWidth = 1;
        try {
            scalers.reserve(indexes.size());
            for (size_t k = 0; k < indexes.size() && !code; ++k) {
                const tOutputChannel& c = all[indexes[k]];
                if (c.lines > lineWidth) lineWidth = c.lines;
                scalers.emplace_back(writer.outputs[indexes[k]], writer.pulses[indexes[k]], c.kind, c.lines,
                                     k == 0 ? &writer.info.lastDistance : nullptr);
            }
        } catch (...) {
            code = kVQFrameErrorOutOfMemory;
        }
        for (size_t k = 0; k < scalers.size() && !code; ++k)
            if (!ids.push_back(uInt32(k)) || !scalerVector.push_back(nVQSCALE100::tScaler{&scalers[k]}))
                code = kVQFrameErrorOutOfMemory;
        if (code) {
            VQFRAME_RAISE(status, code);
            return;
        }
        strategy._setMaximumScaledDataWidth(lineWidth);
    }
    strategy.setChannelIDVtr(ids, status);
    // Every value of a float64 write lies within its channel's limits, or
    // nothing of the write is taken.
    if (format == nVQSCALE100::kScaledFloat64 && channelKind == kChannelKindAnalog && count > 0 && !scalers.empty() &&
        status.isNotFatal()) {
        std::vector<tLimitCheck> checks;
        nVQSCALE100::tScalerVector checkVector;
        try {
            checks.reserve(indexes.size());
            for (size_t k : indexes) checks.emplace_back(all[k]);
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
        for (tLimitCheck& check : checks)
            if (!checkVector.push_back(nVQSCALE100::tScaler{&check})) {
                VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
                return;
            }
        strategy.setScalerVtr(checkVector, status);
        uInt64 argA = 0, argB = 0;
        strategy.scale(uInt64(count), 0, uInt64(count), argA, argB, status);
        strategy.setScalerVtr(scalerVector, status);
        for (const tLimitCheck& check : checks) {
            if (!check.found) continue;
            tStateLock lock;
            const std::wstring& name = taskChannelName(r, check.channel().index);
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorWriteValueOutsideLimits)
                                       .integer(kReportIndex, int64(check.index))
                                       .number(kReportValueGiven, check.value)
                                       .number(kReportMaximum, check.channel().maxVal)
                                       .number(kReportMinimum, check.channel().minVal)
                                       .text(kReportChannelName, name.c_str(), name.size()));
            return;
        }
    }
    strategy.setScalerVtr(scalerVector, status);
    if (!scalers.empty() && count > 0 && status.isNotFatal()) {
        generate(writer, uInt64(count), samplesWritten, status, [&](uInt64 first, uInt64 n) {
            uInt64 argA = 0, argB = 0;
            strategy.scale(uInt64(count), first, n, argA, argB, status);
            return status.isNotFatal();
        });
    }
    autoStart(r, status);
}

void writeRawSamples(const tTaskChannels& channels, tWriterState& writer, int64 count, const void* buffer,
                     uInt64& samplesWritten, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iWriter::writeRaw", status)) return;
    samplesWritten = 0;
    size_t scanBytes = 0;
    {
        tStateLock lock;
        writer.info.lastFormat = 0;
        writer.info.lastChannelKind = 0;
        writer.info.lastCount = count;
        ++writer.info.writeCalls;
        std::vector<tOutputChannel> all;
        try {
            writerChannels(channels, all);
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
        for (const tOutputChannel& c : all) scanBytes += c.kind == kChannelKindAnalog ? 2 : 4;
    }
    const uInt8* bytes = static_cast<const uInt8*>(buffer);
    if (count > 0 && scanBytes != 0 && !bytes) VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
    if (count > 0 && scanBytes != 0 && status.isNotFatal()) generate(writer, uInt64(count), samplesWritten, status, [&](uInt64 first, uInt64 n) {
        try {
            writer.rawBytes.insert(writer.rawBytes.end(), bytes + first * scanBytes, bytes + (first + n) * scanBytes);
        } catch (...) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return false;
        }
        return true;
    });
    autoStart(writer.record, status);
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

namespace {

// With the state lock: body(writer state) for a live task with a writer.
template <class Body>
int32 onWriter(void* task, Body body) {
    return simOnTask(task, [&](tTaskRecord& r) {
        tWriterState* w = taskWriterState(r);
        return w ? body(*w) : -1;
    });
}

// With the state lock: copies up to size records of output channel index of
// the kind; the records the channel holds, or -1 (no such channel).
template <class Record>
int32 copyRecord(tWriterState& w, uInt32 channelKind, int32 index, const std::vector<std::vector<Record>>& records,
                 Record* out, int32 size) {
    std::vector<tOutputChannel> all;
    try {
        writerChannels(*w.record.channels, all);
    } catch (...) {
        return int32(kVQFrameErrorOutOfMemory);
    }
    int32 seen = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != channelKind || seen++ != index) continue;
        if (i >= records.size()) return 0;
        const std::vector<Record>& held = records[i];
        for (size_t j = 0; out && j < held.size() && j < size_t(size > 0 ? size : 0); ++j) out[j] = held[j];
        return int32(held.size());
    }
    return -1;
}

}  // namespace

extern "C" {

int32 vqsimWriterGetInfo(void* task, vqsimWriterInfo* out) {
    return onWriter(task, [&](tWriterState& w) {
        if (out) *out = w.info;
        return 0;
    });
}

int32 vqsimWriterOutput(void* task, int32 channelKind, int32 index, vqsimOutputSample* out, int32 size) {
    return onWriter(task,
                    [&](tWriterState& w) { return copyRecord(w, uInt32(channelKind), index, w.outputs, out, size); });
}

int32 vqsimWriterPulses(void* task, int32 index, vqsimOutputPulse* out, int32 size) {
    return onWriter(task,
                    [&](tWriterState& w) { return copyRecord(w, kChannelKindCounter, index, w.pulses, out, size); });
}

int32 vqsimWriterLevel(void* task, int32 channelKind, int32 index, vqsimOutputLevel* out) {
    return onWriter(task, [&](tWriterState& w) {
        std::vector<tOutputChannel> all;
        if (!outputLevels(w, all)) return int32(kVQFrameErrorOutOfMemory);
        int32 seen = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].kind != uInt32(channelKind) || channelKind == kChannelKindCounter || seen++ != index) continue;
            if (out) *out = levelNow(w, all[i], i);
            return int32(0);
        }
        return int32(-1);
    });
}

int32 vqsimWriterRawBytes(void* task, void* out, int32 size) {
    return onWriter(task, [&](tWriterState& w) {
        size_t n = w.rawBytes.size() < size_t(size > 0 ? size : 0) ? w.rawBytes.size() : size_t(size > 0 ? size : 0);
        if (out && n) memcpy(out, w.rawBytes.data(), n);
        return int32(w.rawBytes.size());
    });
}

int32 vqsimWriterClearOutput(void* task) {
    return onWriter(task, [](tWriterState& w) {
        for (std::vector<vqsimOutputSample>& samples : w.outputs) samples.clear();
        for (std::vector<vqsimOutputPulse>& pulses : w.pulses) pulses.clear();
        w.rawBytes.clear();
        w.info = vqsimWriterInfo{};
        return 0;
    });
}

int32 vqsimWriterSetBufferLimit(void* task, uInt64 sampsPerChan) {
    return onWriter(task, [&](tWriterState& w) {
        w.bufferLimit = sampsPerChan;
        WakeAllConditionVariable(&w.record.changed);
        return 0;
    });
}

int32 vqsimWriteAttributeMode(void* task, uInt32 attribute, int32 mode, int32 code) {
    if (attribute == kAttributeWriteTimeout) {
        if (mode != VQSIM_WRITE_ATTR_NORMAL && mode != VQSIM_WRITE_ATTR_MISSING && mode != VQSIM_WRITE_ATTR_WRONG_CLASS)
            return -1;
        return onWriter(task, [&](tWriterState& w) {
            w.timeoutMode = mode;
            return 0;
        });
    }
    if (attribute != VQSIM_WRITE_AUTO_START) return -1;
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tAutoStart& a = r->autoStart;
    r->task.writeAutoStart = mode == VQSIM_WRITE_ATTR_MISSING ? nullptr : &a.attribute;
    a.locked = mode == VQSIM_WRITE_ATTR_LOCKED;
    a.attribute.committalStrategy = mode == VQSIM_WRITE_ATTR_COMMITTAL ? &a : nullptr;
    a.commitCode = code;
    return mode == VQSIM_WRITE_ATTR_WRONG_CLASS || mode < 0 || mode > VQSIM_WRITE_ATTR_COMMITTAL ? -1 : 0;
}

int32 vqsimWriteAttributeGet(void* task, uInt32 attribute, vqsimWriteAttribute* out) {
    if (attribute == kAttributeWriteTimeout) {
        return onWriter(task, [&](tWriterState& w) {
            const nVQATTR200::tAttribute<float64>& timeout = w.record.writeTimeout.attribute;
            if (out) *out = vqsimWriteAttribute{timeout.requestedValue, timeout.coercedValue, int32(timeout.state), 0};
            return 0;
        });
    }
    if (attribute != VQSIM_WRITE_AUTO_START) return -1;
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    const tAutoStart& a = r->autoStart;
    if (out)
        *out = vqsimWriteAttribute{float64(a.attribute.requestedValue), float64(a.attribute.coercedValue),
                                   int32(a.attribute.state), a.commits};
    return 0;
}
}
