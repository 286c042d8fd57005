// The reader's acquisition: samples computed from the task's clock, read in
// runs of raw codes that each channel's scaler turns into values through the
// caller's strategy, the waits of a read, the Auto count (what is left of a
// finite task, or what it has acquired when the task reads all available
// samples; what a continuous task has acquired) and the reader's
// read-timeout attribute.
//
// A running task has acquired floor((now - start) × rate) samples per
// channel (a finite task at most its samples per channel; a task without a
// sample clock has every sample at once). Sample j of the reader's channel c
// (counted from the start, channels in task order) is the raw code
// int16(uInt16(4096 × (c + 1) + 7 × j)), scaled to
// minVal + (maxVal - minVal) / 65535 × (code + 32768) (vqsim.h names the same
// waveform for tests); through a custom scale, the scale's value of
// -10 + 20 / 65535 × (code + 32768). Reads take the samples in order; a start begins again
// at sample 0.
#include <math.h>
#include <string.h>

#include <new>

#include "vqframe_channels_internal.h"
#include "vqframe_saved_internal.h"
#include "vqsim.h"
#include "waveformlanes.h"

namespace nVQTASKSVC100 {
namespace {

// The values of one run (its samples of every channel): 256 kB of float64,
// so that a run the channels write one after another, each a scan apart,
// stays in the cache.
constexpr uInt64 kRunValues = 1u << 15;
// A read of at least this many samples per channel writes the waveform from
// tables of lanes (waveformlanes.h): fewer would not repay making them.
constexpr uInt64 kLaneTableSamples = 64;
constexpr uInt64 kEverySample = ~uInt64(0);     // acquired by a task without a sample clock
constexpr int64 kManualClockEpoch = 3029529600;  // manual clock 0: 2000-01-01 00:00:00 UTC, in seconds since 1904
constexpr int64 kSecondsFrom1601To1904 = 9561628800;  // 303 years, 73 of them leap years
const float64 kForever = HUGE_VAL;

// The formats the channels of a kind give through read (pulses false) or
// readPulses (true).
bool formatFits(uInt32 channelKind, int32 format, bool pulses) {
    using namespace nVQSCALE100;
    if (pulses)
        return channelKind == kChannelKindCounter &&
               (format == kScaledDutyCycleFrequency || format == kScaledHighLowTimes || format == kScaledHighLowTicks);
    switch (channelKind) {
    case kChannelKindAnalog: return format == kScaledFloat64 || format == kScaledInt16 || format == kScaledInt32;
    case kChannelKindDigital:
        return format == kScaledDigitalBytes || format == kScaledUInt16 || format == kScaledDigitalU32 ||
               format == kScaledDigitalLines;
    case kChannelKindCounter: return format == kScaledFloat64 || format == kScaledCounterU32;
    default: return false;
    }
}

template <class T>
void put(uInt8* out, T value) {
    memcpy(out, &value, sizeof value);
}

// The 16-bit raw code of sample j of a reader channel of the kind.
// The signal is the physical channel's (vqsim.h), not the channel's place.
int16 rawCode(uInt32 channelKind, const tInputChannelScale& scale, uInt64 sample) {
    if (channelKind == kChannelKindDigital)
        return int16(uInt16(vqsimDigitalChannelValue(scale.signal, scale.firstLine, sample, scale.lines)));
    if (channelKind == kChannelKindCounter) return int16(uInt16(uInt32(counterSampleCount(scale, sample))));
    if (scale.loopback) {
        // The code nearest the level (volts) on the range the codes span (-10 V
        // to 10 V under a custom scale), at its ends beyond it.
        const float64 low = scale.custom ? -10.0 : scale.minVal, high = scale.custom ? 10.0 : scale.maxVal;
        const float64 span = high - low;
        const float64 code = span > 0.0 ? floor((scale.level - low) / span * 65535.0 + 0.5) : 0.0;
        return int16(int32(code < 0.0 ? 0.0 : code > 65535.0 ? 65535.0 : code) - 32768);
    }
    return vqsimRawCode(scale.signal, sample);
}

// Writes f(s) for samples s = first, first + 1, ... at out, out + distance, ...:
// one loop per element type, so that the format is chosen once per run.
template <class F>
void fill(uInt8* out, uInt32 distance, uInt64 count, uInt64 first, F f) {
    typedef decltype(f(first)) T;
    if (distance == sizeof(T)) {  // side by side: a loop the compiler can widen
        for (uInt64 j = 0; j < count; ++j) put(out + j * sizeof(T), f(first + j));
        return;
    }
    for (uInt64 j = 0; j < count; ++j, out += distance) put(out, f(first + j));
}

// One reader channel's scaler: count samples of the run that starts at the
// reader's run position into elements of the format, each sample made from
// the channel's waveform and scaled in the same pass. In a read of the
// waveform as values or codes, the scaler holds its run instead, and the
// reader writes the held runs of every channel once the strategy has placed
// them all (writeHeldRuns): as whole scans when they lie scan after scan.
class tChannelScaler final : public nVQSCALE100::iScaler {
public:
    // Where the strategy placed a held run.
    struct tHeldRun {
        uInt8* out;
        uInt32 distance;
        uInt64 count;
    };

    tChannelScaler(const tReaderState& reader, uInt32 channelKind, uInt32 index, const tInputChannelScale& scale)
        : reader_(reader), kind_(channelKind), index_(index), scale_(scale),
          gain_((scale.maxVal - scale.minVal) / 65535.0) {}
    void scale(void* destination, uInt32 distance, uInt64, uInt64, uInt32, uInt64 count,
               nVQSCALE100::tScaledDataFormat format, nVQSTATUS100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (!lanes_) return scaleNow(static_cast<uInt8*>(destination), distance, count, format, status);
        writeHeld(status);  // a second run in one placement: the first is written first
        held_ = {static_cast<uInt8*>(destination), distance, count};
        holding_ = true;
    }

    // From now on the scaler holds its runs of the waveform in that form;
    // lanes: the channel's own table.
    void holdRuns(const tWaveformLanes* lanes, tWaveformForm form) {
        lanes_ = lanes;
        form_ = form;
        holding_ = false;
    }
    const tHeldRun* held() const { return holding_ ? &held_ : nullptr; }
    void dropHeld() { holding_ = false; }
    // Writes the held run on its own: side by side from the channel's table,
    // otherwise one sample at a time.
    void writeHeld(nVQSTATUS100::tStatus2& status) {
        if (!holding_) return;
        holding_ = false;
        const bool values = form_ == tWaveformForm::values;
        if (held_.distance != (values ? sizeof(float64) : sizeof(int16)))
            return scaleNow(held_.out, held_.distance, held_.count,
                            values ? nVQSCALE100::kScaledFloat64 : nVQSCALE100::kScaledInt16, status);
        if (values) return writeWaveformValues(*lanes_, held_.out, held_.count, reader_.runPosition);
        writeWaveformCodes(*lanes_, held_.out, held_.count, reader_.runPosition);
    }

private:
    void scaleNow(uInt8* out, uInt32 distance, uInt64 count, nVQSCALE100::tScaledDataFormat format,
                  nVQSTATUS100::tStatus2& status) {
        using namespace nVQSCALE100;
        // c: the signal of the channel's physical channel.
        const uInt32 c = scale_.signal, lines = scale_.lines, firstLine = scale_.firstLine,
                     width = reader_.lineWidth;
        const uInt64 first = reader_.runPosition;
        const uInt32 kind = kind_;
        const bool waveform = kind == kChannelKindAnalog && !scale_.loopback;  // the codes of the waveform
        const auto code = [c, kind, waveform, this](uInt64 s) {
            return waveform ? vqsimRawCode(c, s) : rawCode(kind, scale_, s);
        };
        switch (format) {
        case kScaledFloat64:
            if (kind == kChannelKindCounter) {
                if (scale_.edgeCounting)
                    return fill(out, distance, count, first, [this](uInt64 s) { return counterSampleCount(scale_, s); });
                return fill(out, distance, count, first, [c](uInt64 s) { return vqsimCounterValue(c, s); });
            }
            if (scale_.custom) {  // the raw code in volts of the full range, through the channel's scale
                const tSavedScale& custom = *scale_.custom;
                return fill(out, distance, count, first, [&](uInt64 s) {
                    return applyScale(custom, -10.0 + 20.0 / 65535.0 * float64(int32(code(s)) + 32768));
                });
            }
            return fill(out, distance, count, first, [&](uInt64 s) {
                return scale_.minVal + gain_ * float64(int32(code(s)) + 32768);
            });
        case kScaledInt16:
            return fill(out, distance, count, first, code);
        case kScaledInt32:
            return fill(out, distance, count, first, [&](uInt64 s) { return int32(code(s)); });
        case kScaledDigitalBytes:
            return fill(out, distance, count, first, [c, firstLine, lines](uInt64 s) {
                return uInt8(vqsimDigitalChannelValue(c, firstLine, s, lines));
            });
        case kScaledUInt16:
            return fill(out, distance, count, first, [c, firstLine, lines](uInt64 s) {
                return uInt16(vqsimDigitalChannelValue(c, firstLine, s, lines));
            });
        case kScaledDigitalU32:
            return fill(out, distance, count, first, [c, firstLine, lines](uInt64 s) {
                return vqsimDigitalChannelValue(c, firstLine, s, lines);
            });
        case kScaledDigitalLines:
            for (uInt64 j = 0; j < count; ++j, out += distance) {
                const uInt32 port = vqsimDigitalChannelValue(c, firstLine, first + j, lines);
                for (uInt32 line = 0; line < width; ++line)
                    out[line] = line < lines && line < 32 ? uInt8((port >> line) & 1u) : 0;
            }
            return;
        case kScaledCounterU32:
            return fill(out, distance, count, first,
                        [this](uInt64 s) { return uInt32(counterSampleCount(scale_, s)); });
        case kScaledDutyCycleFrequency:
            return fill(out, distance, count, first, [c](uInt64 s) {
                return tCounterDutyCycleAndFrequencyF64{vqsimPulseDutyCycle(c, s), vqsimPulseFrequency(c, s)};
            });
        case kScaledHighLowTimes:
            return fill(out, distance, count, first, [c](uInt64 s) {
                return tCounterHighAndLowTimesF64{vqsimPulseHighTime(c, s), vqsimPulseLowTime(c, s)};
            });
        case kScaledHighLowTicks:
            return fill(out, distance, count, first, [c](uInt64 s) {
                return tCounterHighAndLowTicks<uInt32>{vqsimPulseHighTicks(c, s), vqsimPulseLowTicks(c, s)};
            });
        default:
            VQFRAME_RAISE(status, kVQFrameErrorFormatNotForKind);
            return;
        }
    }

    const tReaderState& reader_;
    uInt32 kind_;
    uInt32 index_;
    tInputChannelScale scale_;
    float64 gain_;
    const tWaveformLanes* lanes_ = nullptr;  // set: runs are held
    tWaveformForm form_ = tWaveformForm::values;
    tHeldRun held_ = {};
    bool holding_ = false;
};

// With the state lock held: the samples per channel acquired by clock reading now.
uInt64 acquiredAt(const tTaskRecord& r, float64 now) {
    if (r.timing.mode == kTimingOnDemand) return kEverySample;
    if (!(r.timing.rate > 0.0)) return 0;
    float64 x = clockedTime(r, now) * r.timing.rate;
    if (!(x > 0.0)) return 0;
    x = floor(x + 1e-9 * (x > 1.0 ? x : 1.0));  // a relative tolerance keeps N/R steps exact
    uInt64 n = x >= 1.8e19 ? kEverySample : uInt64(x);
    if (r.timing.mode == kTimingFinite && n > r.timing.sampsPerChan) n = r.timing.sampsPerChan;
    return n;
}

bool acquisitionEnded(const tTaskRecord& r, uInt64 acquired) {
    return r.timing.mode == kTimingFinite && acquired >= r.timing.sampsPerChan;
}

// seconds + offset as a 64.64 time.
tMKTimeAbsolute toAbsolute(int64 seconds, long double offset) {
    long double whole = floorl(offset);
    long double fraction = (offset - whole) * 18446744073709551616.0L;
    tMKTimeAbsolute t;
    t.seconds = seconds + int64(whole);
    t.fraction = fraction >= 18446744073709551615.0L ? ~uInt64(0) : uInt64(fraction);
    return t;
}

// The absolute time of task clock reading 0, in whole seconds since 1904 and
// the rest in seconds.
void clockEpoch(const tTaskRecord& r, int64& seconds, long double& rest) {
    if (r.manualClock) {
        seconds = kManualClockEpoch;
        rest = 0.0L;
        return;
    }
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    uInt64 ticks = (uInt64(now.dwHighDateTime) << 32) | now.dwLowDateTime;  // 100 ns since 1601
    seconds = int64(ticks / 10000000) - kSecondsFrom1601To1904;
    rest = (long double)(ticks % 10000000) / 1e7L - (long double)taskClockNow(r);
}

void reportTiming(const tTaskRecord& r, uInt64 firstSample, size_t channelCount,
                  nVQSTREAM200::iMultiChannelStreamAttributes2& attributes, nVQSTATUS100::tStatus2& status) {
    int64 epoch;
    long double rest;
    clockEpoch(r, epoch, rest);
    const bool clocked = r.timing.mode != kTimingOnDemand && r.timing.rate > 0.0;
    long double offset = rest + (long double)r.startTime;
    if (clocked) offset += (long double)firstSample / (long double)r.timing.rate;
    if (!clocked) offset = rest + (long double)taskClockNow(r);
    tMKTimeAbsolute t0 = toAbsolute(epoch, offset);
    tMKTimeAbsolute dt = clocked ? toAbsolute(0, 1.0L / (long double)r.timing.rate) : tMKTimeAbsolute{0, 0};
    for (size_t i = 0; i < channelCount; ++i) {
        attributes.setT0(uInt32(i), t0, status);
        attributes.setDt(uInt32(i), dt, status);
    }
}

// With the state lock held: why a read cannot go on, or 0.
int32 readStopReason(const tTaskRecord& r, uInt32 aborts) {
    if (r.dead) return kVQFrameErrorInvalidTask;
    if (r.abortCount != aborts) return kVQFrameErrorTaskAborted;
    if (r.state != kTaskRunning) return kVQFrameErrorTaskNotRunning;
    return 0;
}

}  // namespace

// The reader's storage that each read reuses: the read holds the task's
// lock, so one read at a time uses it.
struct tReadScratch {
    std::vector<tInputChannelScale> scales;
    std::vector<tChannelScaler> scalers;
    std::vector<tReaderScale> customScales;  // the custom scale of each channel, kept from read to read
    std::wstring scaleName;
    // A read of the waveform as values or codes: each channel's waveform, the
    // words of the lane tables, the table of each channel that gives its
    // waveform, and that of the whole scan when every channel does (count 0
    // otherwise).
    tWaveformForm form = tWaveformForm::values;
    std::vector<tWaveformChannel> waveforms;
    std::vector<uInt64> laneWords;
    std::vector<tWaveformLanes> channelLanes;
    tWaveformLanes scanLanes;
};

namespace {

// The lane tables of a read of count samples per channel (tReadScratch),
// when its format is the waveform's values (float64) or codes (int16) of
// analog channels; the scalers of the channels that give their waveform in
// that form then hold their runs. A read of fewer samples than
// kLaneTableSamples makes no tables: each sample is made on its own. May
// throw std::bad_alloc.
void prepareWaveformLanes(tReadScratch& s, uInt32 channelKind, int32 format, uInt64 count) {
    s.scanLanes = tWaveformLanes();
    s.channelLanes.clear();
    if (channelKind != kChannelKindAnalog || count < kLaneTableSamples ||
        (format != nVQSCALE100::kScaledFloat64 && format != nVQSCALE100::kScaledInt16))
        return;
    const tWaveformForm form = format == nVQSCALE100::kScaledFloat64 ? tWaveformForm::values : tWaveformForm::codes;
    const size_t n = s.scales.size();
    // A loop-back level, or a custom scale's values, are not the waveform's.
    const auto gives = [&](size_t i) {
        return !s.scales[i].loopback && (form == tWaveformForm::codes || !s.scales[i].custom);
    };
    s.form = form;
    s.waveforms.assign(n, tWaveformChannel{});
    bool every = n != 0;
    size_t words = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!gives(i)) {
            every = false;
            continue;
        }
        const tInputChannelScale& scale = s.scales[i];
        s.waveforms[i] = {4096u * (scale.signal + 1u), scale.minVal, (scale.maxVal - scale.minVal) / 65535.0};
        words += waveformLaneWords(1, form);
    }
    if (every) words += waveformLaneWords(uInt32(n), form);
    s.laneWords.resize(words);
    s.channelLanes.assign(n, tWaveformLanes());
    uInt64* free = s.laneWords.data();
    for (size_t i = 0; i < n; ++i) {
        if (!gives(i)) continue;
        s.channelLanes[i] = buildWaveformLanes(&s.waveforms[i], 1, form, free);
        free += waveformLaneWords(1, form);
        s.scalers[i].holdRuns(&s.channelLanes[i], form);
    }
    if (every) s.scanLanes = buildWaveformLanes(s.waveforms.data(), uInt32(n), form, free);
}

// Writes the runs the scalers hold: when the strategy placed the run of
// channel i at that of channel 0 plus i elements, each a scan apart, as
// whole scans from the whole scan's table; otherwise each on its own.
void writeHeldRuns(tReaderState& reader, nVQSTATUS100::tStatus2& status) {
    tReadScratch& s = *reader.scratch;
    std::vector<tChannelScaler>& scalers = s.scalers;
    const size_t n = scalers.size();
    if (s.scanLanes.count != 0 && s.scanLanes.count == n) {
        const size_t width = s.form == tWaveformForm::values ? sizeof(float64) : sizeof(int16);
        const tChannelScaler::tHeldRun* first = scalers[0].held();
        bool whole = first && first->distance == n * width;
        for (size_t i = 1; whole && i < n; ++i) {
            const tChannelScaler::tHeldRun* run = scalers[i].held();
            whole = run && run->distance == first->distance && run->count == first->count &&
                    run->out == first->out + i * width;
        }
        if (whole) {
            if (s.form == tWaveformForm::values)
                writeWaveformValues(s.scanLanes, first->out, first->count, reader.runPosition);
            else
                writeWaveformCodes(s.scanLanes, first->out, first->count, reader.runPosition);
            for (tChannelScaler& scaler : scalers) scaler.dropHeld();
            return;
        }
    }
    for (tChannelScaler& scaler : scalers) scaler.writeHeld(status);
}

// Writes samples [position, position + count) of every channel into the
// strategy at firstSample, in runs; each channel's scaler makes the samples
// of a run as it scales them, or holds them for writeHeldRuns. The state
// lock is not held.
void scaleSamples(tReaderState& reader, uInt64 position, uInt64 count, uInt64 samplesPerChan, uInt64 firstSample,
                  nVQSCALE100::tScalingStrategy& strategy, nVQSTATUS100::tStatus2& status) {
    const uInt64 channels = reader.scratch->scalers.size();
    // A read whose every channel writes from lane tables (whole scans, or
    // each channel's samples side by side) takes the batch in one run: its
    // stores then go out in order, one stream at a time.
    const uInt64 runLength = reader.scratch->scanLanes.count != 0 ? count
                             : channels < kRunValues                ? kRunValues / (channels ? channels : 1)
                                                                    : 1;
    for (uInt64 done = 0; done < count && status.isNotFatal();) {
        uInt64 run = count - done < runLength ? count - done : runLength;
        reader.runPosition = position + done;
        uInt64 argA = 0, argB = run;
        strategy.scale(samplesPerChan, firstSample + done, run, argA, argB, status);
        writeHeldRuns(reader, status);
        done += run;
    }
}

}  // namespace

tReaderState::~tReaderState() { delete scratch; }

tMKTimeAbsolute absoluteTimeAt(const tTaskRecord& r, float64 clockReading) {
    int64 epoch;
    long double rest;
    clockEpoch(r, epoch, rest);
    return toAbsolute(epoch, rest + (long double)clockReading);
}

nVQOBJRT100::tObject* readerAttribute(tReaderState& reader, uInt32 attributeID, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iReader::getAttributePtr", status)) return nullptr;
    return attributeID == kAttributeReadTimeout ? &reader.record.readTimeout.attribute : nullptr;
}

namespace {

// Raises why a read stopped short; a finite acquisition that ended says how
// many samples per channel were asked for and how many there were.
void raiseReadStop(nVQSTATUS100::tStatus2& status, int32 code, uInt64 asked, uInt64 available) {
    if (code != kVQFrameErrorAcquisitionEnded) return VQFRAME_RAISE(status, code);
    VQFRAME_REFUSE(status, tRefusal(code).count(kReportSamplesRequested, asked).count(kReportSamplesAvailable, available));
}

// Waits for and takes up to count samples per channel in order: sink
// (position, take, done) receives each batch without the state lock. Returns
// the samples taken; code is why the read stopped short, or 0.
template <class Sink>
uInt64 takeSamples(tReaderState& reader, bool haveChannels, uInt64 count, int32& code,
                   nVQSTATUS100::tStatus2& status, Sink&& sink) {
    tTaskRecord& r = reader.record;
    uInt64 done = 0;
    if (!haveChannels || status.isFatal()) return 0;
    uInt32 aborts = 0;  // an abort from here on ends the read
    float64 deadline = kForever;
    {
        // What has been acquired already is taken under the task's lock alone;
        // a read that must wait goes on below under the whole lock.
        uInt64 position = 0, take = 0;
        {
            tTaskLock lock(r);
            aborts = r.abortCount;
            if ((code = readStopReason(r, aborts)) != 0) return 0;
            const float64 now = taskClockNow(r), timeout = r.readTimeout.inForce;
            if (timeout >= 0.0) deadline = now + timeout;
            const uInt64 available = acquiredAt(r, now) - r.samplesRead;
            take = count < available ? count : available;
            position = r.samplesRead;
            r.samplesRead += take;
        }
        if (take) {
            sink(position, take, done);
            done += take;
        }
        if (done == count) return done;
    }
    lockState();
    r.wrapper.useCount.count.fetch_add(1);  // keeps the record while the lock is let go
    while (status.isNotFatal() && haveChannels) {
        if ((code = readStopReason(r, aborts)) != 0) break;
        const float64 now = taskClockNow(r);
        const uInt64 acquired = acquiredAt(r, now);
        const uInt64 available = acquired - r.samplesRead;
        const uInt64 take = count - done < available ? count - done : available;
        if (take) {
            const uInt64 position = r.samplesRead;
            r.samplesRead += take;
            unlockState();
            sink(position, take, done);
            lockState();
            done += take;
            continue;
        }
        if (done == count) break;
        if (acquisitionEnded(r, acquired)) {
            code = kVQFrameErrorAcquisitionEnded;
            break;
        }
        if (now >= deadline) {
            code = kVQFrameErrorReadTimeout;
            break;
        }
        DWORD ms = INFINITE;
        if (!r.manualClock && !r.held) {
            float64 ready = r.startTime + r.heldTotal + float64(r.samplesRead + (count - done)) / r.timing.rate;
            float64 until = (ready < deadline ? ready : deadline) - now;
            if (until < 1e6) ms = DWORD(ceil(until * 1000.0)) + 1;
        }
        ++r.waiters;
        sleepWithStateLock(&r.changed, ms);
        --r.waiters;
    }
    r.wrapper.useCount.count.fetch_sub(1);
    unlockState();
    return done;
}

}  // namespace

void readSamples(const tTaskChannels& channels, tReaderState& reader, uInt32 channelKind, uInt64 count,
                 nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesRead,
                 nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes, nVQSTATUS100::tStatus2& status,
                 bool pulses) {
    if (!frameEnter(pulses ? "iReader::readPulses" : "iReader::read", status)) return;
    samplesRead = 0;
    tTaskRecord& r = reader.record;
    if (!reader.scratch) reader.scratch = new (std::nothrow) tReadScratch;
    if (!reader.scratch) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    std::vector<tInputChannelScale>& scales = reader.scratch->scales;
    std::vector<tChannelScaler>& scalers = reader.scratch->scalers;
    scales.clear();
    scalers.clear();
    // The lists the strategy keeps pointers to: room for a few channels here.
    const size_t kInPlace = 16;
    alignas(uInt32) unsigned char idRoom[kInPlace * sizeof(uInt32)];
    alignas(nVQSCALE100::tScaler) unsigned char scalerRoom[kInPlace * sizeof(nVQSCALE100::tScaler)];
    nVQSCALE100::tChannelIDVector ids(idRoom, kInPlace);
    nVQSCALE100::tScalerVector scalerVector(scalerRoom, kInPlace);
    const int32 format = strategy.getScaledDataFormat(status);
    uInt64 first = 0;
    int32 code = 0;
    {
        tTaskLock lock(r);
        try {
            readerChannelScales(channels, channelKind, scales);
            code = attachCustomScales(channels, channelKind, scales, reader.scratch->customScales,
                                      reader.scratch->scaleName);
            scalers.reserve(scales.size());
            for (size_t i = 0; i < scales.size(); ++i) scalers.emplace_back(reader, channelKind, uInt32(i), scales[i]);
            prepareWaveformLanes(*reader.scratch, channelKind, format, count);
        } catch (...) {
            code = kVQFrameErrorOutOfMemory;
        }
        for (size_t i = 0; i < scalers.size() && !code; ++i) {
            if (!ids.push_back(uInt32(i)) || !scalerVector.push_back(nVQSCALE100::tScaler{&scalers[i]}))
                code = kVQFrameErrorOutOfMemory;
        }
        if (!code) code = readStopReason(r, r.abortCount);
        if (!code && !formatFits(channelKind, format, pulses)) code = kVQFrameErrorFormatNotForKind;
        // A strategy with room for one channel (count field 1: the one-value
        // reads and the counter array read sized per channel).
        if (!code && strategy.count == 1 && scales.size() > 1) code = kVQFrameErrorScalarReadManyChannels;
        if (code) {
            VQFRAME_RAISE(status, code);
            return;
        }
        first = r.samplesRead;
        reader.lineWidth = readerLineWidth(channels);
    }
    strategy._setMaximumScaledDataWidth(reader.lineWidth);
    strategy.setChannelIDVtr(ids, status);
    strategy.setScalerVtr(scalerVector, status);
    const uInt64 done = takeSamples(reader, !scales.empty(), count, code, status,
                                    [&](uInt64 position, uInt64 take, uInt64 at) {
                                        scaleSamples(reader, position, take, count, at, strategy, status);
                                    });
    strategy.endScaling(count, done, status);
    samplesRead = done;
    if (code) raiseReadStop(status, code, count, done);
    if (streamAttributes && status.isNotFatal()) {
        tStateLock lock;
        reportTiming(r, first, scales.size(), *streamAttributes, status);
    }
}

void readRawSamples(const tTaskChannels& channels, tReaderState& reader, uInt64 count, void* buffer,
                    uInt64& samplesRead, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iReader::readRaw", status)) return;
    samplesRead = 0;
    // Each channel in task order with its kind and its index in the kind.
    struct tRawChannel {
        uInt32 kind, index;
        tInputChannelScale scale;
    };
    std::vector<tRawChannel> raw;
    int32 code = 0;
    {
        tTaskLock lock(reader.record);
        try {
            std::vector<tInputChannelScale> scales;
            for (uInt32 kind : {kChannelKindAnalog, kChannelKindDigital, kChannelKindCounter}) {
                scales.clear();
                readerChannelScales(channels, kind, scales);
                for (size_t i = 0; i < scales.size(); ++i) raw.push_back({kind, uInt32(i), scales[i]});
            }
        } catch (...) {
            code = kVQFrameErrorOutOfMemory;
        }
        if (!code) code = readStopReason(reader.record, reader.record.abortCount);
        if (!code && count != 0 && !buffer) code = kVQFrameErrorNullOutputPointer;
        if (code) {
            VQFRAME_RAISE(status, code);
            return;
        }
    }
    // When every channel gives its waveform, whole scans of codes from a
    // table of lanes (waveformlanes.h).
    bool waveforms = true;
    for (const tRawChannel& c : raw) waveforms = waveforms && c.kind == kChannelKindAnalog && !c.scale.loopback;
    std::vector<tWaveformChannel> channelCodes;
    std::vector<uInt64> laneWords;
    tWaveformLanes lanes;
    if (waveforms) {
        try {
            for (const tRawChannel& c : raw) channelCodes.push_back({4096u * (c.scale.signal + 1u), 0.0, 0.0});
            laneWords.resize(waveformLaneWords(uInt32(raw.size()), tWaveformForm::codes));
        } catch (...) {
            return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        }
        lanes = buildWaveformLanes(channelCodes.data(), uInt32(raw.size()), tWaveformForm::codes, laneWords.data());
    }
    uInt8* out = static_cast<uInt8*>(buffer);
    const uInt64 done = takeSamples(reader, !raw.empty(), count, code, status,
                                    [&](uInt64 position, uInt64 take, uInt64 at) {
                                        uInt8* scan = out + at * raw.size() * sizeof(int16);
                                        if (waveforms) return writeWaveformCodes(lanes, scan, take, position);
                                        for (uInt64 j = 0; j < take; ++j)
                                            for (const tRawChannel& c : raw) {
                                                put(scan, rawCode(c.kind, c.scale, position + j));
                                                scan += sizeof(int16);
                                            }
                                    });
    samplesRead = done;
    if (code) raiseReadStop(status, code, count, done);
}

uInt64 readerAcquired(const tTaskRecord& r) {
    if (r.state != kTaskRunning) return r.acquiredAtStop;
    if (r.timing.mode == kTimingOnDemand) return r.samplesRead;  // each read acquires its samples
    return acquiredAt(r, taskClockNow(r));
}

uInt64 readerAvailable(const tTaskRecord& r) {
    if (r.state != kTaskRunning || r.timing.mode == kTimingOnDemand) return 0;
    const uInt64 acquired = acquiredAt(r, taskClockNow(r));
    return acquired > r.samplesRead ? acquired - r.samplesRead : 0;
}

uInt64 readerPosition(const tTaskRecord& r) { return r.samplesRead; }

void readerLeavesRun(tTaskRecord& r) { r.acquiredAtStop = readerAcquired(r); }

int64 MAPICalculateNumberOfSamplesToRead(tTask* task, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPICalculateNumberOfSamplesToRead", status)) return 0;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r || r->state != kTaskRunning) return 0;
    switch (r->timing.mode) {
    case kTimingOnDemand:
        return 1;
    case kTimingFinite:
        // Reading all available samples, an Auto read takes what has been
        // acquired; otherwise it waits for the rest of the task's samples.
        if (r->task.cachedReadSettings.readAllAvailSamp)
            return int64(acquiredAt(*r, taskClockNow(*r)) - r->samplesRead);
        return int64(r->timing.sampsPerChan - r->samplesRead);
    default:
        return int64(acquiredAt(*r, taskClockNow(*r)) - r->samplesRead);
    }
}

}  // namespace nVQTASKSVC100
