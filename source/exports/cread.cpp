// Reads: every read export, each one frame of the export frame.
//
// A read holds the task's lock from its checks through the reader's whole
// wait. The float64 reads and the raw read are built on a worker that
// unlocks before the export records its outputs; every other read records
// them while the task is still locked.
#include "cread.h"

#include "capture.h"
#include "cutility.h"
#include "frame.h"
#include "pulseForms.h"
#include "scalingStrategies.h"
#include "tWaveformAttributesCallback.h"
#include "vqcbind.h"
#include "vqplat.h"

#include <string.h>

#include <initializer_list>
#include <type_traits>

using namespace nVQCBIND100;
using nVQTASKSVC100::iReader;

namespace {

// Runs each read export from a constant rule or form that says what to read, how its elements look
// and how the caller's array is sized. An export passes its arguments to a frame template, which
// gives exportFrame one step to record the parameters, one to do the read and one to record the
// outputs. The read bodies share one order: checkRead, resolveNumSampsPerChan where a count is
// given, the size check, applyReadTimeout, then the reader. They share the task's reader and
// cachedReadSettings, and errors gather in call.status, which must be tested before the reader is
// used.
const char kFile[] = "cread";
// A count equal to this is replaced by what MAPICalculateNumberOfSamplesToRead returns, and may
// then shrink to what the caller's array holds. An explicit count is never shrunk: if it does not
// fit, the read fails.
constexpr int32 kAuto = Orvel_Val_Auto;

// The position of value among the parameters of a scalar read.
constexpr int32 kScalarValuePosition = 3;
// The position of readArray among the parameters of the raw read.
constexpr int32 kRawArrayPosition = 4;

// The site of a read: locked; a read built on a worker records its outputs
// after the unlock.
tFrameSite readSite(TaskHandle taskHandle, bool worker) {
    const tFrameSite site = tFrameSite::locked(taskHandle);
    return worker ? site.afterUnlock() : site;
}

// A caller array or pointer a read needs: missing, and its argument position.
struct tRequired {
    // Worked out by the caller of checkRead, because the rule differs: an array may be NULL when
    // zero samples are requested, while a scalar's value pointer may not.
    bool missing;
    // Counted from 1 with the task handle first, so value in (taskHandle, timeout, value) is 3.
    int32 position;
};

// The checks every read makes before it asks the reader anything: reserved
// NULL, the required caller arrays in order, a reader. Returns the reader, or NULL.
iReader* checkRead(tCall& call, const bool32* reserved, std::initializer_list<tRequired> required) {
    // Raised without testing the status first, so callers must return on a failed call before they
    // come here, as the read bodies do.
    if (reserved) raise(call.status, kErrorReservedNotNull, kFile, __LINE__);
    for (const tRequired& r : required) {
        // The first failure wins: once reserved or an earlier array has raised, later missing
        // arrays are passed over, so the reported position is that of the first one in the list.
        if (!r.missing || !call.ok()) continue;
        const tReportItem item = int32ReportItem(kKeyArgumentPosition, r.position);
        raiseWithReportItems(call.status, kErrorNullArray, kFile, __LINE__, &item, 1);
    }
    // Fetched even when a check above has failed, so a non-NULL result does not mean the checks
    // passed. Callers test call.ok() before they use the reader; a NULL reader always comes with a
    // failed status.
    iReader* reader = call.task()->reader;
    if (!reader && call.ok()) raise(call.status, kErrorTaskLacksObject, kTaskSource, __LINE__);
    return reader;
}

// Reports both sizes, the one given and the one needed. The caller picks the needed key, since
// some reads count elements and others bytes, and builds the given item itself so that a signed
// size can be reported as signed.
void raiseTooSmall(tStatus2& status, const tReportItem& given, int32 neededKey, uInt64 needed) {
    const tReportItem items[] = {given, uInt32ReportItem(neededKey, uInt32(needed))};
    raiseWithReportItems(status, kErrorReadArrayTooSmall, kFile, __LINE__, items, 2);
}

// The reader's read and its read of pulse measurements take the same arguments.
using tReadOperation = void (iReader::*)(uInt32, uInt64, nVQSCALE100::tScalingStrategy&, uInt64&,
                                         nVQSTREAM200::iMultiChannelStreamAttributes2*, tStatus2&);

// Builds the strategy of the layout around the array and reads through it.
template <class T>
void readThrough(T* array, bool interleaved, iReader& reader, tReadOperation operation, uInt32 channelKind,
                 nVQSCALE100::tScaledDataFormat format, uInt64 count, uInt64& samplesRead,
                 nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes, uInt32 countField,
                 tStatus2& status) {
    // Layout is chosen by type, not by a flag in the strategy, so the two branches differ only in
    // the class they build. The strategy lives on this stack frame and wraps the caller's array
    // without a copy made here, so it is valid only for the duration of the operation.
    if (interleaved) {
        nVQSCALE100::tInterleavedInputScalingStrategy<T> strategy(format, array);
        // Set before the read because the reader gets the strategy as it stands. The callers pass
        // 1 for scalars and for the perChannel sizing, the channel count for interleaved pulse
        // pairs, and 0 otherwise.
        strategy.count = countField;
        (reader.*operation)(channelKind, count, strategy, samplesRead, streamAttributes, status);
    } else {
        // Same steps for data grouped by channel; a change to one branch usually belongs in the
        // other as well.
        nVQSCALE100::tNoninterleavedInputScalingStrategy<T> strategy(format, array);
        strategy.count = countField;
        (reader.*operation)(channelKind, count, strategy, samplesRead, streamAttributes, status);
    }
}

// ---- Array reads ----

// How an array read sizes its array: channels × samples elements; samples
// elements alone, with the strategy's count field 1 (the counter uInt32
// read); or samples × channels × the reader's bytes per sample, in bytes
// (the digital line read).
enum class tSizing { perScan, perChannel, lineBytes };

// One array read's frame: the kind it reads, the format of its elements, the
// position its NULL array reports, whether it zero-fills the array, how it
// sizes the array, and whether it is built on the float64 worker (its
// outputs then recorded after the unlock).
struct tArrayRead {
    // Passed both to getNumChans and to the read, so the array is sized for the same kind of
    // channel that is then read.
    uInt32 kind;
    // Must agree with the element type T of the export's array. T is deduced from the array
    // pointer, not from this rule, so the compiler does not catch a mismatch.
    nVQSCALE100::tScaledDataFormat format;
    int32 arrayPosition;
    // When set, the array is cleared over its whole given size before the read, so elements the
    // reader does not reach hold zeros even when the read fails.
    bool zeroFill;
    // Also affects the layout: perChannel forces the interleaved strategy whatever the fill mode.
    tSizing sizing;
    bool worker;
};

using namespace nVQSCALE100;
// Short names for the channel kinds, used by the rule tables here and by the scalar and pulse
// reads further down.
constexpr uInt32 kAnalog = nVQTASKSVC100::kChannelKindAnalog;
constexpr uInt32 kDigital = nVQTASKSVC100::kChannelKindDigital;
constexpr uInt32 kCounter = nVQTASKSVC100::kChannelKindCounter;
// The fields run in order: kind, format, array position, zero fill, sizing, worker. The analog
// waveform read uses this rule too, adding only its timing arrays.
constexpr tArrayRead kReadAnalogF64{kAnalog, kScaledFloat64, 5, false, tSizing::perScan, true};
// Shared by both float64 counter array exports, which differ in whether the caller can choose the
// layout.
constexpr tArrayRead kReadCounterF64{kCounter, kScaledFloat64, 5, false, tSizing::perScan, true};
// The signed binary rules also serve the unsigned exports, which forward to the signed ones and so
// need no rules of their own.
constexpr tArrayRead kReadBinaryI16{kAnalog, kScaledInt16, 5, false, tSizing::perScan, false};
constexpr tArrayRead kReadBinaryI32{kAnalog, kScaledInt32, 5, false, tSizing::perScan, false};
// The digital rules all zero-fill their arrays; the analog and counter rules leave unread elements
// as the caller had them.
constexpr tArrayRead kReadDigitalU8{kDigital, kScaledDigitalBytes, 5, true, tSizing::perScan, false};
constexpr tArrayRead kReadDigitalU16{kDigital, kScaledUInt16, 5, true, tSizing::perScan, false};
constexpr tArrayRead kReadDigitalU32{kDigital, kScaledDigitalU32, 5, true, tSizing::perScan, false};
// The one rule sized in bytes. Its array is uInt8, so a size in elements and a size in bytes are
// the same number.
constexpr tArrayRead kReadDigitalLines{kDigital, kScaledDigitalLines, 5, true, tSizing::lineBytes, false};
// Position 4, not 5, because this export has no fillMode parameter before readArray.
constexpr tArrayRead kReadCounterU32{kCounter, kScaledCounterU32, 4, false, tSizing::perChannel, false};
// Same format as the rule above but sized for all channels: with 2 channels and 100 samples it
// needs 200 elements, where the other needs 100.
constexpr tArrayRead kReadCounterU32Ex{kCounter, kScaledCounterU32, 5, false, tSizing::perScan, false};

// The outputs of an array read.
struct tArrayReadOutputs {
    // Both pointers are optional; a NULL one is skipped when the outputs are written.
    int32* sampsPerChanRead;
    int32* numBytesPerSamp;  // the line read only
};

// The waveform read's timing arrays; none for every other read.
struct tWaveformArrays {
    int64* t0Array = nullptr;
    int64* dtArray = nullptr;
    uInt32 size = 0;
    // All three are needed. If either array is NULL or the size is 0, the export runs as a plain
    // analog read without a callback, and no error is raised.
    bool given() const { return t0Array && dtArray && size != 0; }
};

// The body of an array read: checks, count, size, timeout, strategy by the
// layout rule, the reader's read, the outputs. Writes no output when the
// lock step failed.
template <class T>
void readArraySamples(tCall& call, const tArrayRead& rule, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                      T* readArray, int64 givenSize, const tArrayReadOutputs& outputs, bool32* reserved,
                      nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes) {
    // Nothing below may run after a failed lock step, neither the zero fill nor the two outputs.
    if (!call.ok()) return;
    // A negative signed size is too small, never huge: the array has no room.
    const uInt32 arraySize = givenSize < 0 ? 0 : uInt32(givenSize);
    // The locals for the outputs start at 0, so a call that fails before the read reports zero
    // samples.
    tTask* task = call.task();
    uInt64 samplesRead = 0;
    uInt32 bytesPerSamp = 0;
    // A NULL array is accepted when zero samples are requested, since no element is then needed.
    iReader* reader = checkRead(call, reserved, {{!readArray && numSampsPerChan != 0, rule.arrayPosition}});
    // Done after checkRead but not conditional on its result, so a call with a bad reserved
    // argument or no reader still leaves a cleared array. A negative size was turned into 0 above
    // and clears nothing.
    if (rule.zeroFill && readArray) memset(readArray, 0, size_t(arraySize) * sizeof(T));
    // The perChannel sizing never asks for the channel count, so numChans stays 0 there and must
    // not be used in that case.
    const bool countsChannels = rule.sizing != tSizing::perChannel;
    // The status is tested along with the reader because checkRead can return a reader after a
    // failed check. A failure in getNumChans lands in call.status and stops the steps that follow.
    const uInt32 numChans = countsChannels && reader && call.ok() ? reader->getNumChans(rule.kind, call.status) : 0;
    int64 resolved = numSampsPerChan;
    // Works on a 64-bit copy so that numSampsPerChan keeps its original value, which the
    // comparison with kAuto below still needs.
    if (call.ok()) resolveNumSampsPerChan(task, resolved, call.status);
    uInt32 n = uInt32(uInt64(resolved));
    // Asked only for the line read; for the others bytesPerSamp stays 0. The value is used for the
    // size check and is also an output of the call.
    if (call.ok() && rule.sizing == tSizing::lineBytes)
        bytesPerSamp = reader->getBytesPerChan(kDigital, kScaledDigitalLines, call.status);
    if (call.ok()) {
        // Taken from the caller's argument, not from the resolved count, which no longer shows
        // whether the count was chosen automatically.
        const bool isAuto = numSampsPerChan == kAuto;
        switch (rule.sizing) {
        case tSizing::perScan: {
            // An automatic count shrinks to the whole scans that fit: 1500 elements and 2 channels
            // turn 1000 samples into 750. The test on numChans guards the division; with 0
            // channels the count is kept and the needed size is 0.
            if (isAuto && numChans != 0 && arraySize / numChans < n) n = arraySize / numChans;
            // Widened before multiplying, because two 32-bit factors can pass 32 bits. With an
            // explicit count of 1000 on 2 channels this gives 2000, so an array of 1500 is
            // refused.
            const uInt64 needed = uInt64(numChans) * n;
            if (arraySize < needed)
                raiseTooSmall(call.status, uInt32ReportItem(kKeyGivenSize, arraySize), kKeyNeededElements, needed);
            break;
        }
        case tSizing::perChannel:
            // Compares with the sample count alone. A negative size is excluded from the automatic
            // shrink, so it raises an error instead of quietly becoming a read of 0 samples.
            if (isAuto && givenSize >= 0 && arraySize < n) n = arraySize;
            else if (givenSize < 0 || arraySize < n)
                raiseTooSmall(call.status, int32ReportItem(kKeyGivenSize, int32(givenSize)), kKeyNeededElements, n);
            break;
        case tSizing::lineBytes: {
            // Divides twice instead of by the product, which could overflow 32 bits. For 100
            // bytes, 4 bytes per sample and 3 channels, 100 / 4 / 3 gives 8 samples, which need 96
            // bytes.
            if (isAuto && bytesPerSamp != 0 && numChans != 0 && arraySize / bytesPerSamp / numChans < n)
                n = arraySize / bytesPerSamp / numChans;
            // n × numChans × bytesPerSamp may pass 64 bits.
            const unsigned __int128 needed = (unsigned __int128)(uInt64(n) * numChans) * bytesPerSamp;
            // The division rounds down, so an automatic count that was shrunk passes this test; an
            // explicit count can fail it.
            if (arraySize < needed)
                raiseTooSmall(call.status, uInt32ReportItem(kKeyGivenSize, arraySize), kKeyNeededSize,
                              uInt64(needed));
            break;
        }
        }
    }
    // Reached with a failed status if any check or size test raised; the timeout is then left as
    // it was and the reader is not called.
    if (call.ok()) {
        // Must come before the read, which waits in the reader under this timeout.
        applyReadTimeout(timeout, task, reader, task->cachedReadSettings, call.status);
        // Any fill mode other than GroupByChannel counts as interleaved. With one sample or one
        // channel the two layouts place every element at the same index: for one scan of 4
        // channels, both give channels 0 to 3 in order. The interleaved strategy is then used for
        // either mode.
        const bool interleaved =
            rule.sizing == tSizing::perChannel || fillMode != Orvel_Val_GroupByChannel || n == 1 || numChans == 1;
        // An explicit count of 0 still gets here and calls the reader with a count of 0, possibly
        // with a NULL array.
        readThrough(readArray, interleaved, *reader, &iReader::read, rule.kind, rule.format, n, samplesRead,
                    streamAttributes, rule.sizing == tSizing::perChannel ? 1 : 0, call.status);
    }
    // Written on failure too: a read that stops part way reports whatever count the reader left in
    // samplesRead, and a call refused earlier reports 0.
    if (outputs.sampsPerChanRead) *outputs.sampsPerChanRead = int32(uInt32(samplesRead));
    if (outputs.numBytesPerSamp) *outputs.numBytesPerSamp = int32(bytesPerSamp);
}

// What the capture of an array read records besides its name.
struct tArrayReadCapture {
    // The name under which the call is captured. It lives here and not in the rule because exports
    // that share a rule need different names.
    const char* name;
    // False for the two counter reads without a fillMode parameter; their frames pass a fixed
    // layout that the caller never gave.
    bool fillMode;      // the parameter "fillMode" is recorded
    int32 arrayCode;    // of "readArray"
    // Bytes per element, needed because the capture functions take the array as an untyped
    // pointer.
    uInt32 elementSize;
    // Must match the export's own parameter name, which is in bytes for the line read and in
    // samples for the others.
    const char* sizeName;
    int32 sizeCode;
    bool bytesPerSamp;  // "numBytesPerSamp" (the line read)
};

// One record per export, in step with its parameter list. If an export's element type changes, its
// array code and element size must change with it.
const tArrayReadCapture kTapAnalogF64{"OrvelReadAnalogF64", true, kTapFloat64Array, 8, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapCounterF64{"OrvelReadCounterF64", false, kTapFloat64Array, 8, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapCounterF64Ex{"OrvelReadCounterF64Ex", true, kTapFloat64Array, 8, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapBinaryI16{"OrvelReadBinaryI16", true, kTapInt16Array, 2, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapBinaryU16{"OrvelReadBinaryU16", true, kTapUInt16Array, 2, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapBinaryI32{"OrvelReadBinaryI32", true, kTapInt32Array, 4, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapBinaryU32{"OrvelReadBinaryU32", true, kTapUInt32Array, 4, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapDigitalU8{"OrvelReadDigitalU8", true, kTapUInt8Array, 1, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapDigitalU16{"OrvelReadDigitalU16", true, kTapUInt16Array, 2, "arraySizeInSamps", kTapUInt32Arg, false};
const tArrayReadCapture kTapDigitalU32{"OrvelReadDigitalU32", true, kTapUInt32Array, 4, "arraySizeInSamps", kTapUInt32Arg, false};
// The only record that turns on numBytesPerSamp; it also names its size in bytes.
const tArrayReadCapture kTapDigitalLines{"OrvelReadDigitalLines", true, kTapUInt8Array, 1, "arraySizeInBytes", kTapUInt32Arg, true};
const tArrayReadCapture kTapCounterU32{"OrvelReadCounterU32", false, kTapUInt32Array, 4, "arraySizeInSamps", kTapInt32Arg, false};
const tArrayReadCapture kTapCounterU32Ex{"OrvelReadCounterU32Ex", true, kTapUInt32Array, 4, "arraySizeInSamps", kTapInt32Arg, false};

// The parameter records of an array read (capture on only).
void captureArrayReadParams(tCapture& capture, const tArrayReadCapture& tap, TaskHandle taskHandle,
                            int32 numSampsPerChan, float64 timeout, bool32 fillMode, const void* readArray,
                            uInt32 arraySize, int32* sampsPerChanRead, int32* numBytesPerSamp, bool32* reserved) {
    // Parameters are recorded in the order of the exports' parameter lists, with the two optional
    // ones in their places, so a captured call reads like the call in the source.
    capture.paramTask(taskHandle);
    capture.paramNamed("numSampsPerChan", numSampsPerChan, kTapAutoNames);
    capture.paramScalar("timeout", timeout, kTapFloat64Arg);
    if (tap.fillMode) capture.paramNamed("fillMode", int32(fillMode), kTapFillModeNames);
    capture.paramPointer("readArray", readArray, tap.arrayCode);
    capture.paramScalar(tap.sizeName, arraySize, tap.sizeCode);
    // Here the pointer itself is recorded; the value it points to is recorded after the read by
    // captureArrayReadOutputs.
    capture.paramPointer("sampsPerChanRead", sampsPerChanRead, kTapInt32Pointer);
    if (tap.bytesPerSamp) capture.paramPointer("numBytesPerSamp", numBytesPerSamp, kTapInt32Pointer);
    capture.paramPointer("reserved", reserved, kTapBool32Pointer);
}

// The output records of an array read, before its function-return record.
void captureArrayReadOutputs(tCapture& capture, const tArrayReadCapture& tap, const void* readArray,
                             int64 arraySize, int32* sampsPerChanRead, int32* numBytesPerSamp, bool32* reserved) {
    // Takes the size as a signed 64-bit number, so the negative size that OrvelReadCounterU32
    // accepts arrives here as negative and not as a huge count.
    capture.returnArray("readArray", readArray, arraySize, tap.elementSize, tap.arrayCode);
    capture.returnValue("*sampsPerChanRead", sampsPerChanRead, kTapInt32Arg, tTapNull::recordNull);
    if (tap.bytesPerSamp) capture.returnValue("*numBytesPerSamp", numBytesPerSamp, kTapInt32Arg, tTapNull::recordNull);
    captureReservedOutput(capture, reserved);
}

// An array read export.
template <class T>
int32 arrayRead(const tArrayRead& rule, const tArrayReadCapture& tap, TaskHandle taskHandle, int32 numSampsPerChan,
                float64 timeout, bool32 fillMode, T* readArray, int64 arraySize, const tArrayReadOutputs& outputs,
                bool32* reserved, const tWaveformArrays& waveform = tWaveformArrays()) {
    // The rule decides how the read runs and the tap decides how it is captured; they are passed
    // separately so that two exports can share a rule.
    return exportFrame(
        tap.name, readSite(taskHandle, rule.worker),
        [&](tCapture& capture) {
            captureArrayReadParams(capture, tap, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                                   uInt32(arraySize), outputs.sampsPerChanRead, outputs.numBytesPerSamp, reserved);
        },
        [&](tCall& call) {
            // Only OrvelInternalReadAnalogWaveform passes arrays here; every other export uses the
            // empty default and takes this branch.
            if (!waveform.given()) {
                readArraySamples(call, rule, numSampsPerChan, timeout, fillMode, readArray, arraySize, outputs,
                                 reserved, nullptr);
                return;
            }
            // Lives on the stack for as long as the read body runs. Its address travels through
            // readThrough to the reader as the stream attributes, so it must not go out of scope
            // before the read returns.
            tWaveformAttributesCallback callback(waveform.t0Array, waveform.dtArray, waveform.size);
            readArraySamples(call, rule, numSampsPerChan, timeout, fillMode, readArray, arraySize, outputs, reserved,
                             &callback);
        },
        [&](tCapture& capture, tCall&) {
            captureArrayReadOutputs(capture, tap, readArray, arraySize, outputs.sampsPerChanRead,
                                    outputs.numBytesPerSamp, reserved);
        });
}

// The unsigned binary reads record their own call around the signed read's.
template <class U, class S>
int32 unsignedBinaryRead(const tArrayReadCapture& tap,
                         int32 (*signedRead)(TaskHandle, int32, float64, bool32, S[], uInt32, int32*, bool32*),
                         TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         U readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    // Equal sizes keep arraySizeInSamps correct for both types, so it is passed on unchanged. C++
    // also lets the signed and unsigned forms of one integer type refer to the same memory, which
    // the cast below relies on.
    static_assert(sizeof(U) == sizeof(S), "the signed read takes the same bits");
    // Makes no checks of its own: the signed export does the locking, the checks and the read, and
    // its return value is the result.
    return forwardingFrame(
        tap.name,
        [&](tCapture& capture) {
            captureArrayReadParams(capture, tap, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                                   arraySizeInSamps, sampsPerChanRead, nullptr, reserved);
        },
        [&] {
            return signedRead(taskHandle, numSampsPerChan, timeout, fillMode, reinterpret_cast<S*>(readArray),
                              arraySizeInSamps, sampsPerChanRead, reserved);
        },
        [&](tCapture& capture) {
            captureArrayReadOutputs(capture, tap, readArray, arraySizeInSamps, sampsPerChanRead, nullptr, reserved);
        });
}

// ---- Scalar reads ----

// One scalar read: its name, kind and format, whether *value is cleared
// after the checks of the arguments, whether it is built on the float64
// worker, and the codes of its value pointer and of the value.
struct tScalarRead {
    // The capture name sits in the rule itself, since each scalar rule serves exactly one export.
    const char* name;
    uInt32 kind;
    nVQSCALE100::tScaledDataFormat format;
    // Set only for the digital read; the others leave *value untouched when a check fails.
    bool zeroValue;
    bool worker;
    // The pointer code describes the address in the parameter records and the value code the
    // number in the output record.
    int32 pointerCode;
    int32 valueCode;
};
const tScalarRead kScalarAnalogF64{"OrvelReadAnalogScalarF64", kAnalog, kScaledFloat64, false, true,
                                   kTapFloat64ReadPointer, kTapFloat64Arg};
const tScalarRead kScalarCounterF64{"OrvelReadCounterScalarF64", kCounter, kScaledFloat64, false, true,
                                    kTapFloat64ReadPointer, kTapFloat64Arg};
const tScalarRead kScalarDigitalU32{"OrvelReadDigitalScalarU32", kDigital, kScaledDigitalU32, true, false,
                                    kTapUInt32Pointer, kTapUInt32Arg};
const tScalarRead kScalarCounterU32{"OrvelReadCounterScalarU32", kCounter, kScaledCounterU32, false, false,
                                    kTapUInt32Pointer, kTapUInt32Arg};

// The body of a scalar read: checks, timeout, one sample per channel into
// the one value.
template <class T>
void readScalarSample(tCall& call, const tScalarRead& rule, float64 timeout, T* value, bool32* reserved) {
    // After a failed lock step *value is left alone, even for the read that clears it.
    if (!call.ok()) return;
    // There is no sample count that would excuse a NULL pointer here, so value is required in
    // every call.
    iReader* reader = checkRead(call, reserved, {{!value, kScalarValuePosition}});
    // Comes before the status test so that a bad reserved argument or a missing reader still
    // leaves 0 in *value.
    if (rule.zeroValue && value) *value = 0;
    // From here on both reader and value are known to be non-NULL.
    if (!call.ok()) return;
    applyReadTimeout(timeout, call.task(), reader, call.task()->cachedReadSettings, call.status);
    uInt64 samplesRead = 0;  // not reported
    // Treats the address of the one value as an array of one element. Neither the channel count
    // nor a size is checked, because a scalar read asks for a single sample and has no size
    // argument.
    readThrough(value, true, *reader, &iReader::read, rule.kind, rule.format, 1, samplesRead, nullptr, 1,
                call.status);
}

// T is deduced from the value pointer and must fit the format in the rule, as for the array reads.
template <class T>
int32 scalarRead(const tScalarRead& rule, TaskHandle taskHandle, float64 timeout, T* value, bool32* reserved) {
    return exportFrame(
        rule.name, readSite(taskHandle, rule.worker),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            capture.paramPointer("value", value, rule.pointerCode);
            capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        },
        [&](tCall& call) { readScalarSample(call, rule, timeout, value, reserved); },
        [&](tCapture& capture, tCall&) {
            capture.returnValue("*value", value, rule.valueCode, tTapNull::recordNull);
            captureReservedOutput(capture, reserved);
        });
}

// ---- Raw read ----

// The reader's part of the raw read, once its checks passed: count, size,
// timeout, the read and its outputs. Returns the bytes the reader filled.
uInt64 readRawScans(tCall& call, iReader* reader, float64 timeout, int32 numSampsPerChan, void* readArray,
                    uInt32 arraySizeInBytes, int32* sampsRead, int32* numBytesPerSamp) {
    // Each early return of 0 below means that no byte was filled, which makes readRawSamples clear
    // the entire array.
    tTask* task = call.task();
    int64 resolved = numSampsPerChan;
    resolveNumSampsPerChan(task, resolved, call.status);
    if (!call.ok()) return 0;
    uInt32 n = uInt32(uInt64(resolved));
    const uInt32 bits = reader->getRawBitsPerSample(call.status);
    if (!call.ok()) return 0;
    // Rounds bits up to whole bytes: 12 bits give (12 + 7) / 8 = 2, 16 bits also give 2, and 1 bit
    // gives 1.
    const uInt32 bytesPerSamp = (bits + 7) / 8;
    // Shrinks an automatic count to what fits: 7 bytes at 2 bytes per sample leave 3 samples. No
    // channel count enters here; the size rests on the reader's bits per sample alone.
    if (numSampsPerChan == kAuto && bytesPerSamp != 0 && arraySizeInBytes / bytesPerSamp < n)
        n = arraySizeInBytes / bytesPerSamp;
    const uInt64 needed = uInt64(bytesPerSamp) * n;
    if (arraySizeInBytes < needed)
        raiseTooSmall(call.status, uInt32ReportItem(kKeyGivenSize, arraySizeInBytes), kKeyNeededSize, needed);
    if (!call.ok()) return 0;
    // Placed after the size check, so a refused call does not change the timeout.
    applyReadTimeout(timeout, task, reader, task->cachedReadSettings, call.status);
    uInt64 samplesRead = 0;
    // Raw bytes need no scaling strategy, so the array goes straight to the reader instead of
    // through readThrough.
    reader->readRaw(n, readArray, samplesRead, nullptr, call.status);
    // Written after the read whatever its status, so a read that fails part way still reports how
    // far it got. A call refused earlier leaves both outputs untouched, unlike the scaled array
    // reads.
    if (sampsRead) *sampsRead = int32(uInt32(samplesRead));
    if (numBytesPerSamp) *numBytesPerSamp = int32(bytesPerSamp);
    // Caps the reported count at the count requested. With n = 100, 2 bytes per sample and 60
    // samples read, 120 bytes count as filled.
    const uInt64 filled = (samplesRead < n ? samplesRead : n) * bytesPerSamp;
    // The result must never exceed the array size, because the caller subtracts it from that size
    // to get the length to clear; an unsigned subtraction would otherwise wrap to a huge length.
    return filled < arraySizeInBytes ? filled : arraySizeInBytes;
}

// The body of the raw read: whole scans of raw bytes, and zeros in the rest
// of the array, however far the read got (none when a check failed). The
// zeros follow the read, so that no byte the reader fills is written twice.
void readRawSamples(tCall& call, float64 timeout, int32 numSampsPerChan, void* readArray, uInt32 arraySizeInBytes,
                    int32* sampsRead, int32* numBytesPerSamp, bool32* reserved) {
    if (!call.ok()) return;
    iReader* reader = checkRead(call, reserved, {{!readArray && numSampsPerChan != 0, kRawArrayPosition}});
    // The status is tested first because readRawScans uses the reader without a check of its own.
    const uInt64 filled = call.ok() ? readRawScans(call, reader, timeout, numSampsPerChan, readArray,
                                                   arraySizeInBytes, sampsRead, numBytesPerSamp)
                                    : 0;
    // Clears only the tail: with 120 of 256 bytes filled, the last 136 are set to zero. A NULL
    // array is possible with a count of 0 and is skipped.
    if (readArray) memset(static_cast<uInt8*>(readArray) + filled, 0, size_t(arraySizeInBytes - filled));
}

// ---- Counter pulse reads ----

// The body of a pulse array read: checks, both arrays zeroed once their NULL
// checks passed, the counter channels, count and size, timeout, then the
// pairs read into a temporary pair buffer and split into the two arrays.
template <class Form>
void readPulseArrays(tCall& call, const Form& form, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                     typename Form::tElement firstArray[], typename Form::tElement secondArray[],
                     uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    using tPair = typename Form::tPair;
    using tElement = typename Form::tElement;
    if (!call.ok()) return;
    tTask* task = call.task();
    // As in the other array reads, NULL is allowed only when zero samples are requested. Each
    // array is judged separately so that the error names the right position.
    const bool firstMissing = !firstArray && numSampsPerChan != 0;
    const bool secondMissing = !secondArray && numSampsPerChan != 0;
    iReader* reader = checkRead(call, reserved,
                                {{firstMissing, kPulseReadFirstArray}, {secondMissing, kPulseReadFirstArray + 1}});
    // If either array is missing, neither is touched. Other failures, such as a bad reserved
    // argument, do not prevent the clearing.
    if (!firstMissing && !secondMissing) {
        if (firstArray) memset(firstArray, 0, size_t(arraySizeInSamps) * sizeof(tElement));
        if (secondArray) memset(secondArray, 0, size_t(arraySizeInSamps) * sizeof(tElement));
    }
    const uInt32 numChans = call.ok() ? reader->getNumChans(kCounter, call.status) : 0;
    // A task without counter channels is an error here, which also keeps numChans from being 0 in
    // the division below.
    if (call.ok() && numChans == 0) raise(call.status, kErrorNoCounterChannels, kFile, __LINE__);
    int64 resolved = numSampsPerChan;
    if (call.ok()) resolveNumSampsPerChan(task, resolved, call.status);
    if (!call.ok()) return;
    uInt32 n = uInt32(uInt64(resolved));
    // Each array holds one element per pair, so both have the same limit: 10 elements for 3
    // channels leave 3 samples, or 9 pairs.
    if (numSampsPerChan == kAuto && arraySizeInSamps / numChans < n) n = arraySizeInSamps / numChans;
    const uInt64 pairs = uInt64(numChans) * n;
    if (arraySizeInSamps < pairs)
        raiseTooSmall(call.status, uInt32ReportItem(kKeyGivenSize, arraySizeInSamps), kKeyNeededElements, pairs);
    // Applied before the buffer is allocated, so a failure to set the timeout ends the call
    // without an allocation.
    if (call.ok()) applyReadTimeout(timeout, task, reader, task->cachedReadSettings, call.status);
    if (!call.ok()) return;
    // pairs fits the caller's arrays, so its bytes fit in 64 bits.
    tPairBuffer<tPair> buffer(pairs);
    // A failed allocation is reported through the status like any other error, and the arrays keep
    // their zeros.
    if (buffer.failed()) {
        raise(call.status, kErrorPlatformAllocation, kFile, __LINE__);
        return;
    }
    uInt64 samplesRead = 0;
    // Unlike readArraySamples, this does not treat a single channel as a special case: grouped
    // data with several samples stays noninterleaved.
    const bool interleaved = dataLayout != Orvel_Val_GroupByChannel || n == 1;
    // Uses readPulses instead of read. The strategy's element is a whole pair, so it cannot write
    // to the caller's two separate arrays directly; hence the buffer.
    readThrough(buffer.get(), interleaved, *reader, &iReader::readPulses, kCounter, form.format, n, samplesRead,
                nullptr, interleaved ? numChans : 0, call.status);
    // On a failed read no pair is copied and *sampsPerChanRead is not written; the arrays stay
    // cleared. The array reads above do write their count in that case.
    if (!call.ok()) return;
    if (sampsPerChanRead) *sampsPerChanRead = int32(uInt32(samplesRead));
    // Never more than the samples asked, whatever the reader reports.
    const uInt64 copied = (samplesRead < n ? samplesRead : n) * numChans;
    const tPair* pair = buffer.get();
    // A NULL array gets this far only with a count of 0; copied is then 0 and the loop does not
    // run.
    for (uInt64 i = 0; i < copied; ++i) {
        // The form holds pointers to the two members of the pair, so one loop serves frequency,
        // time and tick pairs. The order of the elements is kept, so both arrays have the layout
        // the caller chose.
        firstArray[i] = pair[i].*form.first;
        secondArray[i] = pair[i].*form.second;
    }
}

// Names, codes and member pointers come from the form, and the element type is taken from it as
// well. Adding a pulse format means adding a form, not another frame.
template <class Form>
int32 pulseArrayRead(const Form& form, TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout,
                     bool32 dataLayout, typename Form::tElement firstArray[], typename Form::tElement secondArray[],
                     uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    const uInt32 elementSize = sizeof(typename Form::tElement);
    // Always uses the site without a worker, so the outputs are recorded while the task is still
    // locked, even for the float64 forms.
    return exportFrame(
        form.arrayRead, readSite(taskHandle, false),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramNamed("numSampsPerChan", numSampsPerChan, kTapAutoNames);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            capture.paramNamed("dataLayout", int32(dataLayout), kTapFillModeNames);
            capture.paramPointer(form.firstArray, firstArray, form.arrayCode);
            capture.paramPointer(form.secondArray, secondArray, form.arrayCode);
            capture.paramScalar("arraySizeInSamps", arraySizeInSamps, kTapUInt32Arg);
            capture.paramPointer("sampsPerChanRead", sampsPerChanRead, kTapInt32Pointer);
            capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        },
        [&](tCall& call) {
            readPulseArrays(call, form, numSampsPerChan, timeout, dataLayout, firstArray, secondArray,
                            arraySizeInSamps, sampsPerChanRead, reserved);
        },
        [&](tCapture& capture, tCall&) {
            // Both arrays are recorded at their full given size, not just the part filled; the
            // rest holds the zeros written before the read.
            capture.returnArray(form.firstArray, firstArray, arraySizeInSamps, elementSize, form.arrayCode);
            capture.returnArray(form.secondArray, secondArray, arraySizeInSamps, elementSize, form.arrayCode);
            capture.returnValue("*sampsPerChanRead", sampsPerChanRead, kTapInt32Arg, tTapNull::recordNull);
            captureReservedOutput(capture, reserved);
        });
}

// The body of a pulse scalar read: one pair on the stack, copied out when
// the reader read it.
template <class Form>
void readPulseValues(tCall& call, const Form& form, float64 timeout, typename Form::tElement* first,
                     typename Form::tElement* second, bool32* reserved) {
    if (!call.ok()) return;
    iReader* reader =
        checkRead(call, reserved, {{!first, kPulseReadFirstPointer}, {!second, kPulseReadFirstPointer + 1}});
    // Past this point both pointers are non-NULL, so the copy at the end needs no test of its own.
    if (!call.ok()) return;
    applyReadTimeout(timeout, call.task(), reader, call.task()->cachedReadSettings, call.status);
    typename Form::tPair pair{};
    uInt64 samplesRead = 0;
    // The pair is read as an array of one element, with the same settings as the other scalar
    // reads.
    readThrough(&pair, true, *reader, &iReader::readPulses, kCounter, form.format, 1, samplesRead, nullptr, 1,
                call.status);
    // Both values are written or neither is. After an error, or a read that reports 0 samples, the
    // caller's variables keep what they held.
    if (call.ok() && samplesRead != 0) {
        *first = pair.*form.first;
        *second = pair.*form.second;
    }
}

// The scalar counterpart of pulseArrayRead; it takes its capture names from the same form, so the
// two exports of a form stay in step.
template <class Form>
int32 pulseScalarRead(const Form& form, TaskHandle taskHandle, float64 timeout, typename Form::tElement* first,
                      typename Form::tElement* second, bool32* reserved) {
    return exportFrame(
        form.scalarRead, readSite(taskHandle, false),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            capture.paramPointer(form.firstValue, first, form.pointerCode);
            capture.paramPointer(form.secondValue, second, form.pointerCode);
            capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        },
        [&](tCall& call) { readPulseValues(call, form, timeout, first, second, reserved); },
        [&](tCapture& capture, tCall&) {
            capture.returnValue(form.firstOutput, first, form.valueCode, tTapNull::recordNull);
            capture.returnValue(form.secondOutput, second, form.valueCode, tTapNull::recordNull);
            captureReservedOutput(capture, reserved);
        });
}

}  // namespace

namespace nVQCBIND100 {

void resolveNumSampsPerChan(tTask* task, int64& numSampsPerChan, tStatus2& status) {
    // Callers must keep the original argument if they need to know later that the count was
    // automatic, because it is overwritten here.
    if (numSampsPerChan == kAuto) {
        numSampsPerChan = nVQTASKSVC100::MAPICalculateNumberOfSamplesToRead(task, status);
        return;
    }
    // Zero is a valid count and passes unchanged. A status that is already fatal is left as it is,
    // so the earlier error is not replaced.
    if (numSampsPerChan >= 0 || status.isFatal()) return;
    // The description is built on a status of its own; its failure is raised instead.
    tStatus2 temporary;
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    // Wraps the rejected count so that the error message can show it; a request for -5 samples is
    // reported with -5.
    nVQSTATUS100::tIntrinsicTypeReportable<int64> count(numSampsPerChan, temporary);
    description.addReportItem(kKeySamplesRequested, count, temporary);
    if (temporary.isFatal()) {
        // If the description cannot be built, that failure is reported in place of the invalid
        // count, but only if the status admits its code.
        if (status.admits(temporary.getCode())) status._assign(temporary);
        return;
    }
    raise(status, kErrorInvalidNumSampsPerChan, kReadSource, __LINE__, &description);
}

void applyReadTimeout(float64 timeout, tTask* task, iReader* reader, nVQTASKSVC100::tCachedReadSettings& cached,
                      tStatus2& status) {
    // Passes the task's cached settings on with the read timeout attribute. Every read body calls
    // this just before its read, once the checks on the arguments have passed.
    storeTimeout(timeout, task, reader, nVQTASKSVC100::kAttributeReadTimeout, cached, kReadSource, __LINE__, status);
}

}  // namespace nVQCBIND100

// ---- Exports ----

int32 OrvelReadAnalogF64(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadAnalogF64, kTapAnalogF64, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

// The waveform read is captured as the analog read it extends.
int32 OrvelInternalReadAnalogWaveform(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                                      int64 t0Array[], int64 dtArray[], uInt32 waveformArraySize,
                                      float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead,
                                      bool32* reserved) {
    return arrayRead(kReadAnalogF64, kTapAnalogF64, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved,
                     tWaveformArrays{t0Array, dtArray, waveformArraySize});
}

// The float64 scalar is built on the worker, as the analog array read is.
int32 OrvelReadAnalogScalarF64(TaskHandle taskHandle, float64 timeout, float64* value, bool32* reserved) {
    return scalarRead(kScalarAnalogF64, taskHandle, timeout, value, reserved);
}

// Has no fillMode parameter: the bytes are delivered as the reader supplies them. The array is
// untyped and is recorded as single bytes.
int32 OrvelReadRaw(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, void* readArray,
                   uInt32 arraySizeInBytes, int32* sampsRead, int32* numBytesPerSamp, bool32* reserved) {
    return exportFrame(
        "OrvelReadRaw", readSite(taskHandle, true),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramNamed("numSampsPerChan", numSampsPerChan, kTapAutoNames);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            capture.paramPointer("readArray", readArray, kTapValue8);
            capture.paramScalar("arraySizeInBytes", arraySizeInBytes, kTapUInt32Arg);
            capture.paramPointer("sampsRead", sampsRead, kTapInt32Pointer);
            capture.paramPointer("numBytesPerSamp", numBytesPerSamp, kTapInt32Pointer);
            capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        },
        [&](tCall& call) {
            readRawSamples(call, timeout, numSampsPerChan, readArray, arraySizeInBytes, sampsRead, numBytesPerSamp,
                           reserved);
        },
        [&](tCapture& capture, tCall&) {
            capture.returnArray("readArray", readArray, arraySizeInBytes, 1, kTapUInt8Array);
            capture.returnValue("*sampsRead", sampsRead, kTapInt32Arg, tTapNull::recordNull);
            capture.returnValue("*numBytesPerSamp", numBytesPerSamp, kTapInt32Arg, tTapNull::recordNull);
            captureReservedOutput(capture, reserved);
        });
}

// int16 elements select kScaledInt16, so the rule and the array type must be changed together.
int32 OrvelReadBinaryI16(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         int16 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadBinaryI16, kTapBinaryI16, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

int32 OrvelReadBinaryI32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         int32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadBinaryI32, kTapBinaryI32, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

// The signed export is passed as a function pointer, so this call goes through its full frame,
// capture included.
int32 OrvelReadBinaryU16(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         uInt16 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return unsignedBinaryRead(kTapBinaryU16, &OrvelReadBinaryI16, taskHandle, numSampsPerChan, timeout, fillMode,
                              readArray, arraySizeInSamps, sampsPerChanRead, reserved);
}

int32 OrvelReadBinaryU32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         uInt32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return unsignedBinaryRead(kTapBinaryU32, &OrvelReadBinaryI32, taskHandle, numSampsPerChan, timeout, fillMode,
                              readArray, arraySizeInSamps, sampsPerChanRead, reserved);
}

// The three integer digital exports differ only in element width and format; each clears its array
// first.
int32 OrvelReadDigitalU8(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                         uInt8 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadDigitalU8, kTapDigitalU8, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

int32 OrvelReadDigitalU16(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                          uInt16 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadDigitalU16, kTapDigitalU16, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

int32 OrvelReadDigitalU32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                          uInt32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadDigitalU32, kTapDigitalU32, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

// The size here is in bytes and the required size is samples × channels × bytes per sample.
// *numBytesPerSamp is set to 0 if the call fails before the reader has supplied the figure.
int32 OrvelReadDigitalLines(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                            uInt8 readArray[], uInt32 arraySizeInBytes, int32* sampsPerChanRead,
                            int32* numBytesPerSamp, bool32* reserved) {
    return arrayRead(kReadDigitalLines, kTapDigitalLines, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInBytes, tArrayReadOutputs{sampsPerChanRead, numBytesPerSamp}, reserved);
}

// The only scalar read that clears *value before it reads.
int32 OrvelReadDigitalScalarU32(TaskHandle taskHandle, float64 timeout, uInt32* value, bool32* reserved) {
    return scalarRead(kScalarDigitalU32, taskHandle, timeout, value, reserved);
}

// The caller cannot choose a layout; data for several channels comes grouped by channel. The fixed
// value is not recorded as a parameter.
int32 OrvelReadCounterF64(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, float64 readArray[],
                          uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadCounterF64, kTapCounterF64, taskHandle, numSampsPerChan, timeout, Orvel_Val_GroupByChannel,
                     readArray, arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

// Same rule as OrvelReadCounterF64, but the layout comes from the caller and is captured.
int32 OrvelReadCounterF64Ex(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                            float64 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadCounterF64, kTapCounterF64Ex, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

int32 OrvelReadCounterScalarF64(TaskHandle taskHandle, float64 timeout, float64* value, bool32* reserved) {
    return scalarRead(kScalarCounterF64, taskHandle, timeout, value, reserved);
}

// The size is signed in this export. Widening it to 64 bits keeps a negative value negative, so
// the body refuses it instead of taking it for a very large array.
int32 OrvelReadCounterU32(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, uInt32 readArray[],
                          int32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadCounterU32, kTapCounterU32, taskHandle, numSampsPerChan, timeout,
                     Orvel_Val_GroupByScanNumber, readArray, int64(arraySizeInSamps),
                     tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

// Takes an unsigned size and a layout, and must have room for every channel, as the other perScan
// reads do.
int32 OrvelReadCounterU32Ex(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 fillMode,
                            uInt32 readArray[], uInt32 arraySizeInSamps, int32* sampsPerChanRead, bool32* reserved) {
    return arrayRead(kReadCounterU32Ex, kTapCounterU32Ex, taskHandle, numSampsPerChan, timeout, fillMode, readArray,
                     arraySizeInSamps, tArrayReadOutputs{sampsPerChanRead, nullptr}, reserved);
}

int32 OrvelReadCounterScalarU32(TaskHandle taskHandle, float64 timeout, uInt32* value, bool32* reserved) {
    return scalarRead(kScalarCounterU32, taskHandle, timeout, value, reserved);
}

// The form fixes which array gets which member of the pair: the first array gets form.first.
// Swapping the arguments here would swap the caller's data without a compile error, since both
// have the same type.
int32 OrvelReadCtrFreq(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                       float64 readArrayFrequency[], float64 readArrayDutyCycle[], uInt32 arraySizeInSamps,
                       int32* sampsPerChanRead, bool32* reserved) {
    return pulseArrayRead(kPulseFreq, taskHandle, numSampsPerChan, timeout, dataLayout, readArrayFrequency,
                          readArrayDutyCycle, arraySizeInSamps, sampsPerChanRead, reserved);
}

int32 OrvelReadCtrTime(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                       float64 readArrayHighTime[], float64 readArrayLowTime[], uInt32 arraySizeInSamps,
                       int32* sampsPerChanRead, bool32* reserved) {
    return pulseArrayRead(kPulseTime, taskHandle, numSampsPerChan, timeout, dataLayout, readArrayHighTime,
                          readArrayLowTime, arraySizeInSamps, sampsPerChanRead, reserved);
}

// Tick counts are integers, so the form's element type is uInt32 here, while the frequency and
// time reads use float64.
int32 OrvelReadCtrTicks(TaskHandle taskHandle, int32 numSampsPerChan, float64 timeout, bool32 dataLayout,
                        uInt32 readArrayHighTicks[], uInt32 readArrayLowTicks[], uInt32 arraySizeInSamps,
                        int32* sampsPerChanRead, bool32* reserved) {
    return pulseArrayRead(kPulseTicks, taskHandle, numSampsPerChan, timeout, dataLayout, readArrayHighTicks,
                          readArrayLowTicks, arraySizeInSamps, sampsPerChanRead, reserved);
}

// Shares kPulseFreq with the array export, so format, member order and capture codes agree between
// the two.
int32 OrvelReadCtrFreqScalar(TaskHandle taskHandle, float64 timeout, float64* frequency, float64* dutyCycle,
                             bool32* reserved) {
    return pulseScalarRead(kPulseFreq, taskHandle, timeout, frequency, dutyCycle, reserved);
}

int32 OrvelReadCtrTimeScalar(TaskHandle taskHandle, float64 timeout, float64* highTime, float64* lowTime,
                             bool32* reserved) {
    return pulseScalarRead(kPulseTime, taskHandle, timeout, highTime, lowTime, reserved);
}

int32 OrvelReadCtrTicksScalar(TaskHandle taskHandle, float64 timeout, uInt32* highTicks, uInt32* lowTicks,
                              bool32* reserved) {
    return pulseScalarRead(kPulseTicks, taskHandle, timeout, highTicks, lowTicks, reserved);
}
