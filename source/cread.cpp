// Reads: the float64 read workers and the analog float64 read exports.
//
// A worker owns the call: its status, the last-error recorder and the task's
// lock, held through the reader's whole wait. The exports record their
// parameters, call the worker and record the outputs after it unlocked.
#include "cread.h"

#include "capture.h"
#include "cutility.h"
#include "frame.h"
#include "scalingStrategies.h"
#include "tWaveformAttributesCallback.h"
#include "vqcbind.h"

using namespace nVQCBIND100;
using nVQTASKSVC100::iReader;
using nVQTASKSVC100::tReaderAttributeF64;

namespace {

const char kFile[] = "cread";
const char kTaskSource[] = "vqtasksvc/tTask";
const char kReadSource[] = "vqtasksvc/read";

constexpr int32 kErrorReservedNotNull = -200492;
constexpr int32 kErrorNoReader = -200092;
constexpr int32 kErrorCountBelowAuto = -200096;
constexpr int32 kErrorReadArrayTooSmall = -200229;
constexpr int32 kErrorAttributeMissing = -200452;
constexpr int32 kErrorOwnerLocked = -200557;
constexpr int32 kErrorWrongAttributeType = -89000;
// Asks for an automatic sample count. It is also the lowest count accepted, so -2 and below raise
// kErrorCountBelowAuto.
constexpr int32 kAuto = -1;

// The position of readArray among the parameters of OrvelReadAnalogF64 (every
// caller of the array worker reports it), and of value in the scalar read.
constexpr int32 kReadArrayPosition = 5;
constexpr int32 kScalarValuePosition = 3;

// Folds each kind but the counter into analog, for the channel count only; the read itself gets
// the caller's own channelKind.
constexpr uInt32 kindAsked(uInt32 channelKind) {
    return channelKind == nVQTASKSVC100::kChannelKindCounter ? nVQTASKSVC100::kChannelKindCounter
                                                             : nVQTASKSVC100::kChannelKindAnalog;
}

// The checks every read makes before it asks the reader anything: reserved
// NULL, a required caller array, a reader. Returns the reader, or NULL.
iReader* checkRead(tCall& call, const bool32* reserved, bool arrayMissing, int32 arrayPosition) {
    // Tested without call.ok() because both workers come here straight after a successful lock.
    // The later tests need it so that the first error stands: a non-NULL reserved with a NULL
    // array reports only -200492.
    if (reserved) raise(call.status, kErrorReservedNotNull, kFile, __LINE__);
    if (arrayMissing && call.ok()) {
        const tReportItem item = int32ReportItem(kKeyArgumentPosition, arrayPosition);
        raiseWithReportItems(call.status, kErrorNullArray, kFile, __LINE__, &item, 1);
    }
    // The reader is returned even when a check above failed, so a caller must test call.ok()
    // before it uses the pointer. While the call is ok, the pointer is not NULL.
    iReader* reader = call.task()->reader;
    if (!reader && call.ok()) raise(call.status, kErrorNoReader, kTaskSource, __LINE__);
    return reader;
}

// Builds the strategy of the layout rule around the caller's array and reads.
template <class T>
void readThrough(T* array, bool interleaved, iReader& reader, uInt32 channelKind, uInt64 count, uInt64& samplesRead,
                 nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes, uInt32 countField,
                 tStatus2& status) {
    // The strategy lives on the stack for this one read. Its count must be set before reader.read
    // sees it: the array read passes 0, the scalar read 1.
    if (interleaved) {
        nVQSCALE100::tInterleavedInputScalingStrategy<T> strategy(nVQSCALE100::kScaledFloat64, array);
        strategy.count = countField;
        reader.read(channelKind, count, strategy, samplesRead, streamAttributes, status);
    } else {
        nVQSCALE100::tNoninterleavedInputScalingStrategy<T> strategy(nVQSCALE100::kScaledFloat64, array);
        strategy.count = countField;
        reader.read(channelKind, count, strategy, samplesRead, streamAttributes, status);
    }
}

// The capture of OrvelReadAnalogF64, which the waveform read shares.
int32 captureAnalogF64Read(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                           int64* t0Array, int64* dtArray, uInt32 waveformArraySize, float64 readArray[],
                           uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    // The waveform read is captured under this same name, and its t0Array, dtArray and
    // waveformArraySize go to the worker without being recorded.
    tCapture capture;
    if (capture.start("OrvelReadAnalogF64")) {
        capture.paramTask(taskHandle);
        capture.paramNamed("numSampsPerChan", numSampsPerChan, kTapAutoNames);
        capture.paramScalar("timeout", timeout, kTapFloat64Arg);
        capture.paramNamed("fillMode", int32(fillMode), kTapFillModeNames);
        capture.paramPointer("readArray", readArray, kTapFloat64Array);
        capture.paramScalar("arraySizeInSamps", arraySizeInSamps, kTapUInt32Arg);
        capture.paramPointer("sampsPerChanRead", sampsPerChanRead, kTapInt32Pointer);
        capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        capture.endParams();
    }
    const int32 code = readFloat64Samples(static_cast<tTask*>(taskHandle), numSampsPerChan, timeout, fillMode, t0Array,
                                          dtArray, waveformArraySize, readArray, arraySizeInSamps, sampsPerChanRead,
                                          nVQTASKSVC100::kChannelKindAnalog, reserved);
    if (capture.active()) {
        capture.returnArray("readArray", readArray, arraySizeInSamps, sizeof(float64), kTapFloat64Array);
        capture.returnValue("*sampsPerChanRead", sampsPerChanRead, kTapInt32Arg, tTapNull::recordNull);
        capture.returnValue("*reserved", reserved, kTapBool32Value, tTapNull::recordNull);
        capture.functionReturn("retval", code);
        capture.endReturns();
    }
    return code;
}

}  // namespace

namespace nVQCBIND100 {

// Returns nonzero when the attribute changed, and 0 on failure. Without a committal strategy the
// value is compared and stored directly; with one it is stored first, offered to the strategy, and
// put back if that fails.
uInt32 setAttributeValueF64(tReaderAttributeF64& attribute, uInt32 state, const float64* value, tStatus2& status) {
    if (status.isFatal()) return 0;
    if (!attribute.hasCommittalStrategy()) {
        // The owner's lock is tested only on this path and before the comparison, so even an equal
        // value raises -200557 while the owner is locked.
        if (attribute.isOwnerLocked()) {
            raise(status, kErrorOwnerLocked, kAttributeSource, __LINE__);
            return 0;
        }
        // State and value must both match to count as unchanged. A NaN equals nothing, so storing
        // one reports a change each time.
        if (attribute.state == state && attribute.value == *value) return 0;
        attribute.value = attribute.coercedValue = *value;
        attribute.state = state;
        attribute.state2 = 0;
        return 1;
    }
    // _invokeCommittalStrategy receives only the status, so the new value has to be in the
    // attribute before the call. All four fields are saved so that a failure leaves no trace of
    // it.
    const uInt32 savedState = attribute.state, savedState2 = attribute.state2;
    const float64 savedValue = attribute.value, savedCoerced = attribute.coercedValue;
    attribute.value = attribute.coercedValue = *value;
    attribute.state = state;
    attribute.state2 = 0;
    const uInt32 changed = attribute._invokeCommittalStrategy(status);
    if (status.isFatal()) {
        attribute.state = savedState;
        attribute.state2 = savedState2;
        attribute.value = savedValue;
        attribute.coercedValue = savedCoerced;
        return 0;
    }
    return changed;
}

// Turns the caller's count into a usable one in place: -1 becomes the framework's figure, 0 and
// above stay as they are, and -2 raises kErrorCountBelowAuto with the requested count in the
// report.
void resolveNumSampsPerChan(tTask* task, int64& numSampsPerChan, tStatus2& status) {
    if (numSampsPerChan == kAuto) {
        numSampsPerChan = nVQTASKSVC100::MAPICalculateNumberOfSamplesToRead(task, status);
        return;
    }
    if (numSampsPerChan >= 0 || status.isFatal()) return;
    // The description is built on a status of its own; its failure is raised instead.
    tStatus2 temporary;
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    nVQSTATUS100::tIntrinsicTypeReportable<int64> count(numSampsPerChan, temporary);
    description.addReportItem(kKeySamplesRequested, count, temporary);
    if (temporary.isFatal()) {
        if (status.admits(temporary.getCode())) status._assign(temporary);
        return;
    }
    raise(status, kErrorCountBelowAuto, kReadSource, __LINE__, &description);
}

// Stores the timeout only if it differs from the last one applied, so repeated reads with one
// timeout skip the lookup. Call it under the task's lock: it changes the attribute, the task's
// state and the cache.
void applyReadTimeout(float64 timeout, tTask* task, iReader* reader, nVQTASKSVC100::tCachedReadSettings& cached,
                      tStatus2& status) {
    if (status.isFatal() || timeout == cached.timeout) return;  // a NaN timeout equals no cache
    nVQOBJRT100::tObject* object = reader->getAttributePtr(nVQTASKSVC100::kAttributeReadTimeout, status);
    tReaderAttributeF64* attribute = nullptr;
    if (status.isNotFatal()) {
        if (!object) {
            raiseWithPropertyId(nVQTASKSVC100::kAttributeReadTimeout, kErrorAttributeMissing, nullptr, kReadSource,
                                __LINE__, status);
        } else if (!(attribute = nVQOBJRT100::classCast<tReaderAttributeF64>(object))) {
            raiseCode(status, kErrorWrongAttributeType);
        }
    }
    // Past this line attribute is set: both ways of leaving it NULL have raised an error.
    if (status.isFatal()) return;
    // With state 1, value 10.0 and a timeout of 10.0 the set is skipped, and with it the owner
    // lock test in setAttributeValueF64. An attribute with a committal strategy goes through the
    // set even when equal, so its strategy runs.
    const bool alreadyStored =
        attribute->state == 1 && attribute->value == timeout && !attribute->hasCommittalStrategy();
    if (!alreadyStored && setAttributeValueF64(*attribute, 1, &timeout, status))
        nVQTASKSVC100::setAttributeStateNotVerified(task, status);
    // Cached only after success, so the next read repeats a failed attempt instead of taking it as
    // applied.
    if (status.isNotFatal()) cached.timeout = timeout;
}

// Locks, checks the arguments, fixes the count per channel, checks the array size, applies the
// timeout and then reads. The size check needs both the channel count and the resolved count, and
// the timeout is stored only after the arguments have passed.
int32 readFloat64Samples(tTask* task, int32 numSampsPerChan, float64 timeout, bool32 fillMode, int64* t0Array,
                         int64* dtArray, uInt32 waveformArraySize, float64* readArray, uInt32 arraySizeInSamps,
                         int32* sampsPerChanRead, uInt32 channelKind, bool32* reserved) {
    tCall call(tFrameSpec::locked(task));
    call.lock();
    if (!call.ok()) return call.status.getCode();  // no output is written; finish() records the failure
    uInt64 samplesRead = 0;
    // A NULL array is accepted only with a count of 0; with -1 it is an error, even if the count
    // would resolve to 0.
    iReader* reader = checkRead(call, reserved, !readArray && numSampsPerChan != 0, kReadArrayPosition);
    uInt32 numChans = reader && call.ok() ? reader->getNumChans(kindAsked(channelKind), call.status) : 0;
    if (call.ok()) {
        int64 resolved = numSampsPerChan;
        resolveNumSampsPerChan(task, resolved, call.status);
        uInt32 n = uInt32(uInt64(resolved));
        // An automatic count shrinks to what the array holds: 100 elements, 3 channels and 50
        // samples give n = 33, needing 99. An explicit 50 stays, needs 150 and raises
        // kErrorReadArrayTooSmall below. The test for zero channels guards the division.
        if (numSampsPerChan == kAuto && numChans != 0 && arraySizeInSamps / numChans < n)
            n = arraySizeInSamps / numChans;
        // Multiplied in 64 bits: 4 channels of 1073741824 samples give 4294967296, which in 32
        // bits would wrap to 0 and pass the size check.
        const uInt64 needed = uInt64(numChans) * n;
        if (call.ok() && uInt64(arraySizeInSamps) < needed) {
            const tReportItem items[] = {uInt32ReportItem(kKeyGivenSize, arraySizeInSamps),
                                         uInt32ReportItem(kKeyNeededElements, uInt32(needed))};
            raiseWithReportItems(call.status, kErrorReadArrayTooSmall, kFile, __LINE__, items, 2);
        }
        if (call.ok()) {
            applyReadTimeout(timeout, task, reader, task->cachedReadSettings, call.status);
            // With one channel or one sample per channel both layouts put the elements in the same
            // places. For 2 channels of 3 samples they differ: a0 a1 a2 b0 b1 b2 by channel, a0 b0
            // a1 b1 a2 b2 interleaved. An unknown fillMode counts as interleaved and is not
            // rejected.
            const bool interleaved = fillMode != Orvel_Val_GroupByChannel || n == 1 || numChans == 1;
            // Waveform attributes need both arrays and a nonzero size; if one is missing, the read
            // goes on without them and raises nothing.
            if (t0Array && dtArray && waveformArraySize != 0) {
                tWaveformAttributesCallback callback(t0Array, dtArray, waveformArraySize);
                readThrough(readArray, interleaved, *reader, channelKind, n, samplesRead, &callback, 0, call.status);
            } else {
                readThrough(readArray, interleaved, *reader, channelKind, n, samplesRead, nullptr, 0, call.status);
            }
        }
    }
    // Written on every path after a successful lock, so a failed check reports 0 samples and not a
    // stale number.
    if (sampsPerChanRead) *sampsPerChanRead = int32(uInt32(samplesRead));
    call.finish();
    return call.status.getCode();
}

// Reads one sample with the caller's value as an array of one element, so there is no count to
// resolve and no array size to check.
int32 readFloat64Scalar(tTask* task, float64 timeout, float64* value, uInt32 channelKind, bool32* reserved) {
    tCall call(tFrameSpec::locked(task));
    call.lock();
    if (!call.ok()) return call.status.getCode();
    iReader* reader = checkRead(call, reserved, !value, kScalarValuePosition);
    if (call.ok()) {
        applyReadTimeout(timeout, task, reader, task->cachedReadSettings, call.status);
        uInt64 samplesRead = 0;  // not reported
        readThrough(value, true, *reader, channelKind, 1, samplesRead, nullptr, 1, call.status);
    }
    call.finish();
    return call.status.getCode();
}

}  // namespace nVQCBIND100

// ---- Exports ----

int32 OrvelReadAnalogF64(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    // NULL arrays and a size of 0 make the worker take the plain read.
    return captureAnalogF64Read(taskHandle, numSampsPerChan, timeout, fillMode, nullptr, nullptr, 0, readArray,
                                arraySizeInSamps, sampsPerChanRead, reserved);
}

int32 OrvelInternalReadAnalogWaveform(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                      int64 t0Array[], int64 dtArray[], uInt32 waveformArraySize,
                                      float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                      bool32* reserved) {
    return captureAnalogF64Read(taskHandle, numSampsPerChan, timeout, fillMode, t0Array, dtArray, waveformArraySize,
                                readArray, arraySizeInSamps, sampsPerChanRead, reserved);
}

int32 OrvelReadAnalogScalarF64(TaskHandle taskHandle, float64 timeout, float64* value, bool32* reserved) {
    tCapture capture;
    if (capture.start("OrvelReadAnalogScalarF64")) {
        capture.paramTask(taskHandle);
        capture.paramScalar("timeout", timeout, kTapFloat64Arg);
        capture.paramPointer("value", value, kTapFloat64ReadPointer);
        capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        capture.endParams();
    }
    const int32 code = readFloat64Scalar(static_cast<tTask*>(taskHandle), timeout, value,
                                         nVQTASKSVC100::kChannelKindAnalog, reserved);
    if (capture.active()) {
        capture.returnValue("*value", value, kTapFloat64Arg, tTapNull::recordNull);
        capture.returnValue("*reserved", reserved, kTapBool32Value, tTapNull::recordNull);
        capture.functionReturn("retval", code);
        capture.endReturns();
    }
    return code;
}
