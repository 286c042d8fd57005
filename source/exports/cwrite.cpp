// Writes: the write frame shared by every array and one-value write, driven
// by one table of write kinds, the raw write worker and the exports.
//
// An array or one-value write holds the task's lock from its checks until its
// outputs are captured; the raw write's worker unlocks first and its export
// captures the outputs after it. The unsigned binary writes only capture under
// their own name and call the signed exports with the same bits.
#include "cwrite.h"

#include "cread.h"
#include "cutility.h"
#include "frame.h"
#include "pulseForms.h"
#include "scalingStrategies.h"
#include "vqcbind.h"

#include <initializer_list>

using namespace nVQCBIND100;
using nVQTASKSVC100::iWriter;

namespace {

// Given to raise together with __LINE__ as the place of the error.
const char kFile[] = "cwrite";
const char kReadFile[] = "cread";  // the reserved-argument raise is the reads'

// ---- The table of write kinds ----
enum class tCountRule {
    afterChecks,  // stored whenever the checks passed, also after a failed write
    onSuccess,    // stored only when the call succeeded (or warned)
};
enum class tCheckOrder {
    writerFirst,     // writer, reserved, array, count
    argumentsFirst,  // reserved, array, count, writer
    prepareFirst,    // arrays, count, then prepareWrite requires the writer; reserved is not checked
};
enum class tLayoutRule {
    layoutAndCount,  // by channel only for dataLayout 0 with a count other than 1
    layoutOnly,      // by channel for dataLayout 0, whatever the count
};

// One entry describes how an export checks, lays out and reports its write. The frame below reads
// these fields instead of testing for particular exports, so a new write needs an entry and a thin
// export.
struct tWriteKind {
    const char* name;
    // Tells the output strategy how to take the caller's elements. Two kinds can share an element
    // type and differ here, as the byte and the line writes do.
    nVQSCALE100::tScaledDataFormat format;
    // Limits the write to channels of this kind when it is passed to the writer.
    uInt32 channelKind;
    int32 captureCode;    // the data record of writeArray, or the value of a one-value write
    tCountRule countRule;
    tCheckOrder checkOrder;
    tLayoutRule layoutRule;
    int32 arrayPosition;  // of writeArray among the parameters; 0 for one-value writes (no array, no count)
};

using nVQSCALE100::tScaledDataFormat;
constexpr uInt32 kAnalog = nVQTASKSVC100::kChannelKindAnalog;
constexpr uInt32 kDigital = nVQTASKSVC100::kChannelKindDigital;
constexpr uInt32 kCounter = nVQTASKSVC100::kChannelKindCounter;
using C = tCountRule;
using O = tCheckOrder;
using L = tLayoutRule;

// With onSuccess a failed write leaves the caller's count variable untouched.
const tWriteKind kWriteAnalogF64 = {"OrvelWriteAnalogF64", nVQSCALE100::kScaledFloat64, kAnalog, kTapFloat64Array,
                                    C::onSuccess, O::writerFirst, L::layoutAndCount, 6};
// The binary writes report the count even after a failure. If the writer counted 100 samples
// before an error, this kind stores 100, where the float64 write would store nothing.
const tWriteKind kWriteBinaryI16 = {"OrvelWriteBinaryI16", nVQSCALE100::kScaledInt16, kAnalog, kTapInt16Array,
                                    C::afterChecks, O::writerFirst, L::layoutAndCount, 6};
const tWriteKind kWriteBinaryI32 = {"OrvelWriteBinaryI32", nVQSCALE100::kScaledInt32, kAnalog, kTapInt32Array,
                                    C::afterChecks, O::writerFirst, L::layoutAndCount, 6};
const tWriteKind kWriteDigitalU8 = {"OrvelWriteDigitalU8", nVQSCALE100::kScaledDigitalBytes, kDigital,
                                    kTapUInt8Array, C::onSuccess, O::writerFirst, L::layoutAndCount, 6};
const tWriteKind kWriteDigitalU16 = {"OrvelWriteDigitalU16", nVQSCALE100::kScaledUInt16, kDigital, kTapUInt16Array,
                                     C::onSuccess, O::writerFirst, L::layoutAndCount, 6};
const tWriteKind kWriteDigitalU32 = {"OrvelWriteDigitalU32", nVQSCALE100::kScaledDigitalU32, kDigital,
                                     kTapUInt32Array, C::onSuccess, O::writerFirst, L::layoutAndCount, 6};
// Differs from the other digital kinds twice. A bad argument is reported before a missing writer,
// and dataLayout 0 means by channel even for one sample per channel.
const tWriteKind kWriteDigitalLines = {"OrvelWriteDigitalLines", nVQSCALE100::kScaledDigitalLines, kDigital,
                                       kTapUInt8Array, C::onSuccess, O::argumentsFirst, L::layoutOnly, 6};
// Position 0 switches off the array and count checks, and the capture code describes the value
// itself instead of an array.
const tWriteKind kWriteAnalogScalarF64 = {"OrvelWriteAnalogScalarF64", nVQSCALE100::kScaledFloat64, kAnalog,
                                          kTapFloat64Arg, C::onSuccess, O::writerFirst, L::layoutAndCount, 0};
const tWriteKind kWriteDigitalScalarU32 = {"OrvelWriteDigitalScalarU32", nVQSCALE100::kScaledDigitalU32, kDigital,
                                           kTapUInt32Arg, C::onSuccess, O::writerFirst, L::layoutAndCount, 0};
// The raw write calls writeRaw directly and builds no strategy, so the format, channel kind and
// layout rule here are not read. The array is the fifth parameter because there is no dataLayout
// before it.
const tWriteKind kWriteRaw = {"OrvelWriteRaw", tScaledDataFormat(0), 0, kTapValue8,
                              C::afterChecks, O::argumentsFirst, L::layoutOnly, 5};

// ---- The frame ----

// The checks of a write in their order; the first failure wins. A second
// array (secondMissing) sits right after the first among the parameters.
iWriter* checkWrite(tCall& call, const tWriteKind& kind, const bool32* reserved, bool arrayMissing,
                    bool secondMissing, int32 count) {
    // Reading through the task is allowed because writeBody has already returned if the lock
    // failed. The writer itself may still be NULL.
    iWriter* writer = call.task()->writer;
    // Tests call.ok() first, like the checks below, so that an earlier error is not replaced by a
    // later one.
    auto requireWriter = [&] {
        if (!writer && call.ok()) raise(call.status, kErrorTaskLacksObject, kTaskSource, __LINE__);
    };
    if (kind.checkOrder == O::writerFirst) requireWriter();
    // The pulse writes skip this test, so a non-NULL reserved pointer doesn't fail them.
    if (kind.checkOrder != O::prepareFirst && reserved && call.ok())
        raise(call.status, kErrorReservedNotNull, kReadFile, __LINE__);
    // One-value writes have neither an array nor a count from the caller, so there is nothing to
    // test.
    if (kind.arrayPosition != 0) {
        const bool missing[] = {arrayMissing, secondMissing};
        for (int32 k = 0; k < 2; ++k) {
            // After the first raise call.ok() is false, so with both arrays missing only the first
            // is reported.
            if (!missing[k] || !call.ok()) continue;
            // The second array's position follows from the first: for a pulse write a missing
            // first array gives 6 and a missing second one gives 7.
            const tReportItem item = int32ReportItem(kKeyArgumentPosition, kind.arrayPosition + k);
            raiseWithReportItems(call.status, kErrorNullArray, kFile, __LINE__, &item, 1);
        }
        // Comes after the arrays, so a NULL array with a count of -1 is reported as a NULL array.
        // A count of 0 passes.
        if (count < 0 && call.ok()) {
            const tReportItem item = int32ReportItem(kKeySamplesPerChannel, count);
            raiseWithReportItems(call.status, kErrorNegativeSampsToWrite, kFile, __LINE__, &item, 1);
        }
    }
    // For this order a bad argument hides a missing writer. Under prepareFirst neither call of
    // requireWriter runs, and prepareWrite has to raise the error.
    if (kind.checkOrder == O::argumentsFirst) requireWriter();
    // Can be NULL under prepareFirst with call.ok() still true, so the caller has to test the
    // pointer again.
    return writer;
}

// After the lock: the checks, prepareWrite, write(writer, counter) and the
// report of the samples written by the write kind's own rule.
template <class Write>
void writeBody(tCall& call, const tWriteKind& kind, int32 count, bool arrayMissing, bool secondMissing,
               bool32 autoStart, float64 timeout, int32* sampsPerChanWritten, const bool32* reserved,
               Write&& write) {
    if (!call.ok()) return;  // the lock failed: no output is written
    iWriter* writer = checkWrite(call, kind, reserved, arrayMissing, secondMissing, count);
    // A failed check returns before the count is stored, whatever the count rule says.
    if (!call.ok()) return;
    // The flag is brought to 0 or 1 because prepareWrite compares it with the attribute's value.
    // An autoStart of 5 would otherwise differ from a stored 1 and cause a needless commit.
    prepareWrite(call.task(), autoStart != 0 ? 1 : 0, timeout, call.status);
    if (!writer) return;  // prepareWrite raised -200092
    // Starts at 0 so that the count is defined when the write doesn't take place. After a failed
    // prepareWrite a binary write therefore stores 0.
    uInt64 written = 0;
    write(*writer, written);  // does nothing after a failed prepareWrite
    // The output pointer is optional. The checks have bounded the request to a non-negative int32,
    // so the count of samples per channel is narrowed back to that type.
    if (sampsPerChanWritten && (kind.countRule == C::afterChecks || call.ok()))
        *sampsPerChanWritten = int32(uInt32(written));
}

// Builds the output strategy of the layout around the caller's elements and writes.
template <class T>
void writeThrough(const T* array, bool interleaved, const tWriteKind& kind, iWriter& writer, int64 count,
                  uInt32 countField, uInt64& written, tStatus2& status) {
    T* data = const_cast<T*>(array);  // an output strategy only reads the elements
    // The two strategies are different types, so each branch builds its own and calls the writer
    // itself. The strategy lives on the stack and points into the caller's elements, so it serves
    // for this one call.
    if (interleaved) {
        nVQSCALE100::tInterleavedOutputScalingStrategy<T> strategy(kind.format, data);
        // Callers choose this value: 0 for the plain array writes, 1 for a one-value write, and
        // for pulse writes the number of channels when interleaved and 0 when by channel.
        strategy.count = countField;
        // The count passed here is samples per channel, not the number of elements in the array.
        writer.write(kind.channelKind, count, strategy, written, status);
    } else {
        nVQSCALE100::tNoninterleavedOutputScalingStrategy<T> strategy(kind.format, data);
        strategy.count = countField;
        writer.write(kind.channelKind, count, strategy, written, status);
    }
}

// The same output appears under two names: the pointer is recorded before the call, the value it
// points to after it.
const char kCountParam[] = "sampsPerChanWritten";
const char kCountOutput[] = "*sampsPerChanWritten";

// The parameter records of every array write: one data array (two for the
// counter pulse writes, element i of both forming pair i) and the
// samples-written output under its name.
struct tWriteArrayRecord {
    const char* name;
    const void* array;
};
void captureArrayParams(tCapture& capture, TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart,
                        float64 timeout, bool32 dataLayout, std::initializer_list<tWriteArrayRecord> arrays,
                        uInt32 elementSize, int32 arrayCode, const char* countName, int32* sampsPerChanWritten,
                        bool32* reserved) {
    capture.paramTask(taskHandle);
    capture.paramScalar("numSampsPerChan", numSampsPerChan, kTapInt32Arg);
    capture.paramScalar("autoStart", autoStart, kTapBool32Value);
    capture.paramScalar("timeout", timeout, kTapFloat64Arg);
    // Recorded by the name of the layout instead of its number.
    capture.paramNamed("dataLayout", int32(dataLayout), kTapFillModeNames);
    // The records follow the order of the parameters, so for pulse writes the first array has to
    // come first in the list. Each gets numSampsPerChan as it was given, not multiplied by the
    // number of channels.
    for (const tWriteArrayRecord& record : arrays)
        capture.paramArray(record.name, record.array, numSampsPerChan, elementSize, arrayCode);
    // Records the pointer alone. Its target is recorded by captureWriteReturns, once the write has
    // had a chance to store it.
    capture.paramPointer(countName, sampsPerChanWritten, kTapInt32Pointer);
    capture.paramPointer("reserved", reserved, kTapBool32Pointer);
}
// One-value writes have no samples-written output (countName NULL).
void captureWriteReturns(tCapture& capture, const char* countName, const int32* sampsPerChanWritten,
                         const bool32* reserved) {
    // The test is on the name and not on the pointer, so an array write whose caller passed NULL
    // for the count still gets its record.
    if (countName) capture.returnValue(countName, sampsPerChanWritten, kTapInt32Arg, tTapNull::recordNull);
    captureReservedOutput(capture, reserved);
}

template <class T>
int32 arrayWrite(const tWriteKind& kind, TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart,
                 float64 timeout, bool32 dataLayout, const T* writeArray, int32* sampsPerChanWritten,
                 bool32* reserved) {
    // The lock is held through the checks, the write and the last lambda, so the outputs are
    // recorded before another thread can use the task.
    return exportFrame(
        kind.name, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            captureArrayParams(capture, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout,
                               {{"writeArray", writeArray}}, sizeof(T), kind.captureCode, kCountParam,
                               sampsPerChanWritten, reserved);
        },
        [&](tCall& call) {
            // A NULL array counts as missing only if there are samples to write. NULL with a count
            // of 0 goes on to the writer.
            writeBody(call, kind, numSampsPerChan, !writeArray && numSampsPerChan != 0, false, autoStart, timeout,
                      sampsPerChanWritten, reserved, [&](iWriter& writer, uInt64& written) {
                          // With one sample per channel both layouts hold the elements in the same
                          // order, so most kinds take the interleaved strategy then. For
                          // dataLayout 0 and a count of 1, the float64 write is interleaved and
                          // the line write is by channel; with a count of 2 both are by channel.
                          const bool byChannel = dataLayout == Orvel_Val_GroupByChannel &&
                                                 (kind.layoutRule == L::layoutOnly || numSampsPerChan != 1);
                          writeThrough(writeArray, !byChannel, kind, writer, numSampsPerChan, 0, written,
                                       call.status);
                      });
        },
        [&](tCapture& capture, tCall&) { captureWriteReturns(capture, kCountOutput, sampsPerChanWritten, reserved); });
}

// A one-value write: one sample (the caller's value, or the pair of a pulse
// form) written to the task's one output channel of its kind; values records
// the value parameters.
template <class T, class Values>
int32 oneValueWrite(const tWriteKind& kind, TaskHandle taskHandle, bool32 autoStart, float64 timeout,
                    const T& sample, bool32* reserved, Values&& values) {
    // Goes through the same body as an array write, with the array and count arguments fixed so
    // that their checks can't fire.
    return exportFrame(
        kind.name, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("autoStart", autoStart, kTapBool32Value);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            // Called between timeout and reserved so that the value records keep the position the
            // values have in the export's signature.
            values(capture);
            capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        },
        [&](tCall& call) {
            // There is no samples-written output, so NULL goes in its place and the count the
            // writer reports is dropped.
            writeBody(call, kind, 1, false, false, autoStart, timeout, nullptr, reserved,
                      [&](iWriter& writer, uInt64& written) {
                          // Treats the single sample as an interleaved array of one element. The
                          // reference stays valid because the calling function holds the value
                          // until exportFrame has returned.
                          writeThrough(&sample, true, kind, writer, 1, 1, written, call.status);
                      });
        },
        [&](tCapture& capture, tCall&) { captureWriteReturns(capture, nullptr, nullptr, reserved); });
}

template <class T>
int32 scalarWrite(const tWriteKind& kind, TaskHandle taskHandle, bool32 autoStart, float64 timeout, T value,
                  bool32* reserved) {
    // The value parameter of this function is what the write points at, so it has to outlive the
    // call, and it does.
    return oneValueWrite(kind, taskHandle, autoStart, timeout, value, reserved,
                         [&](tCapture& capture) { capture.paramScalar("value", value, kind.captureCode); });
}

// An unsigned binary write: its own records around the signed export's call,
// which gets the same bits.
template <class U, class S>
int32 writeUnsignedAs(const char* name, int32 arrayCode,
                      int32 (*signedWrite)(TaskHandle, int32, bool32, float64, bool32, const S[], int32*, bool32*),
                      TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                      bool32 dataLayout, const U* writeArray, int32* sampsPerChanWritten, bool32* reserved) {
    static_assert(sizeof(U) == sizeof(S), "the signed write takes the same bits");
    // Neither locks nor checks here. The signed export does both, under its own write kind, so its
    // count rule holds for the unsigned writes as well.
    return forwardingFrame(
        name,
        [&](tCapture& capture) {
            // Recorded with the unsigned element code, so the values appear as the caller meant
            // them.
            captureArrayParams(capture, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout,
                               {{"writeArray", writeArray}}, sizeof(U), arrayCode, kCountParam, sampsPerChanWritten,
                               reserved);
        },
        [&] {
            // The elements are reinterpreted and not converted: a uInt16 of 65535 arrives as the
            // int16 -1, which has the same bits. C++ allows reading an object through the signed
            // counterpart of its type.
            return signedWrite(taskHandle, numSampsPerChan, autoStart, timeout, dataLayout,
                               reinterpret_cast<const S*>(writeArray), sampsPerChanWritten, reserved);
        },
        [&](tCapture& capture) { captureWriteReturns(capture, kCountOutput, sampsPerChanWritten, reserved); });
}

// ---- Counter pulse writes ----

// The write kind of a pulse form: counter channels, the pair's format; the
// arrays are the sixth and seventh parameters.
template <class Form>
tWriteKind pulseWriteKind(const Form& form, bool array) {
    // Built for each call, because the name, format and capture code come from the pulse form. The
    // values are given by position, so they have to follow the order of the fields in tWriteKind.
    return tWriteKind{array ? form.arrayWrite : form.scalarWrite,
                      form.format,
                      kCounter,
                      array ? form.arrayCode : form.valueCode,
                      C::onSuccess,
                      O::prepareFirst,
                      L::layoutAndCount,
                      array ? kPulseWriteFirstArray : 0};
}

// Joins element i of both arrays into pair i of a temporary pair array (as
// many pairs as counter channels times numSampsPerChan) and writes the pairs.
template <class Form>
int32 pulseArrayWrite(const Form& form, TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart,
                      float64 timeout, bool32 dataLayout, const typename Form::tElement firstArray[],
                      const typename Form::tElement secondArray[], int32* numSampsPerChanWritten, bool32* reserved) {
    using tPair = typename Form::tPair;
    using tElement = typename Form::tElement;
    // A local of this function, which the lambdas use by reference; it stays alive because
    // exportFrame returns before it does.
    const tWriteKind kind = pulseWriteKind(form, true);
    return exportFrame(
        kind.name, tFrameSite::locked(taskHandle),
        [&](tCapture& capture) {
            captureArrayParams(capture, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout,
                               {{form.firstValue, firstArray}, {form.secondValue, secondArray}}, sizeof(tElement),
                               form.arrayCode, "numSampsPerChanWritten", numSampsPerChanWritten, reserved);
        },
        [&](tCall& call) {
            // The arrays are judged separately, so that the error can name the one that is
            // missing. As for other array writes, NULL is accepted when there are no samples.
            const bool firstMissing = !firstArray && numSampsPerChan != 0;
            const bool secondMissing = !secondArray && numSampsPerChan != 0;
            writeBody(call, kind, numSampsPerChan, firstMissing, secondMissing, autoStart, timeout,
                      numSampsPerChanWritten, reserved, [&](iWriter& writer, uInt64& written) {
                          // This lambda also runs after a failed prepareWrite, so it has to test
                          // the status itself before asking the writer anything.
                          const uInt32 numChans = call.ok() ? writer.getNumChans(kCounter, call.status) : 0;
                          if (!call.ok()) return;
                          // Without this test the product below would be 0 and a task with no
                          // counter channels would get an empty write instead of an error.
                          if (numChans == 0) {
                              raise(call.status, kErrorNoCounterChannels, kFile, __LINE__);
                              return;
                          }
                          // numSampsPerChan is not negative here: the product fits in 64 bits.
                          const uInt64 pairs = uInt64(numChans) * uInt64(numSampsPerChan);
                          tPairBuffer<tPair> buffer(pairs);
                          // Tested before get(), since the loop would otherwise write through an
                          // unusable pointer.
                          if (buffer.failed()) {
                              raise(call.status, kErrorPlatformAllocation, kFile, __LINE__);
                              return;
                          }
                          tPair* pair = buffer.get();
                          // Pair i takes element i of both arrays, so the pairs keep the layout
                          // the caller chose and dataLayout can be applied to them unchanged.
                          for (uInt64 i = 0; i < pairs; ++i) {
                              pair[i].*form.first = firstArray[i];
                              pair[i].*form.second = secondArray[i];
                          }
                          // The layoutAndCount rule written out. The kind's layoutRule is not read
                          // on this path, so changing it there has no effect here.
                          const bool byChannel = dataLayout == Orvel_Val_GroupByChannel && numSampsPerChan != 1;
                          // The buffer outlives this call and is released when the lambda ends, so
                          // the writer has to be done with the pairs by then.
                          writeThrough(pair, !byChannel, kind, writer, numSampsPerChan, byChannel ? 0 : numChans,
                                       written, call.status);
                      });
        },
        [&](tCapture& capture, tCall&) {
            captureWriteReturns(capture, "*numSampsPerChanWritten", numSampsPerChanWritten, reserved);
        });
}

// One pair from the two values, written to the task's one counter output channel.
template <class Form>
int32 pulseScalarWrite(const Form& form, TaskHandle taskHandle, bool32 autoStart, float64 timeout,
                       typename Form::tElement first, typename Form::tElement second, bool32* reserved) {
    // Value-initialised, so a member of the pair that is not set below starts at zero.
    typename Form::tPair pair{};
    pair.*form.first = first;
    pair.*form.second = second;
    // The pair is a local that the write points at; oneValueWrite returns before it goes away.
    return oneValueWrite(pulseWriteKind(form, false), taskHandle, autoStart, timeout, pair, reserved,
                         [&](tCapture& capture) {
                             // Records the two values under their own names, the way the export
                             // received them, and not the pair.
                             capture.paramScalar(form.firstValue, first, form.valueCode);
                             capture.paramScalar(form.secondValue, second, form.valueCode);
                         });
}

}  // namespace

namespace nVQCBIND100 {

// Brings the task's auto-start flag and timeout in line with this call before the write. An
// incoming fatal status changes nothing on the task.
void prepareWrite(tTask* task, uInt32 autoStart, float64 timeout, tStatus2& status) {
    if (status.isFatal()) return;
    // An equal flag is left alone; a missing attribute is skipped. The set with
    // commit refuses a locked attribute without committal strategy (-200557)
    // and puts the previous state, flag and values back when committing fails.
    if (tU32Attribute* attribute = task->writeAutoStart) {
        // Skipping an equal flag spares repeated writes a commit. Only the first write after a
        // change of autoStart pays for it.
        if (attribute->requestedValue != autoStart) commitAttributeValueU32(*attribute, autoStart, status);
    }
    iWriter* writer = task->writer;
    // Raised only if the commit above hasn't failed, so the commit's error stays the one reported.
    // For the pulse writes this is the one place where a missing writer is detected.
    if (!writer && status.isNotFatal()) raise(status, kErrorTaskLacksObject, kTaskSource, __LINE__);
    // Writing in a loop with the same timeout stops here each time; a different value goes on to
    // setWriteTimeout.
    if (timeout == task->cachedWriteSettings.timeout) return;  // a NaN timeout equals no cache
    setWriteTimeout(timeout, task, writer, task->cachedWriteSettings, status);
}

void setWriteTimeout(float64 timeout, tTask* task, iWriter* writer, nVQTASKSVC100::tCachedWriteSettings& cached,
                     tStatus2& status) {
    // The work is done by storeTimeout; this function supplies the write timeout attribute and the
    // source name under which errors are raised.
    storeTimeout(timeout, task, writer, nVQTASKSVC100::kAttributeWriteTimeout, cached, kWriteSource, __LINE__, status);
}

}  // namespace nVQCBIND100

// ---- Exports ----

int32 OrvelWriteRaw(TaskHandle taskHandle, int32 numSamps, bool32 autoStart, float64 timeout,
                    const void* writeArray, int32* sampsPerChanWritten, bool32* reserved) {
    // Built on a worker of its own: the outputs are recorded after the unlock.
    return exportFrame(
        kWriteRaw.name, tFrameSite::locked(taskHandle).afterUnlock(),
        [&](tCapture& capture) {
            capture.paramTask(taskHandle);
            capture.paramScalar("numSamps", numSamps, kTapInt32Arg);
            capture.paramScalar("autoStart", autoStart, kTapBool32Value);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);
            // Recorded as a pointer and not as an array, since the raw data has no element type
            // here.
            capture.paramPointer("writeArray", writeArray, kWriteRaw.captureCode);
            capture.paramPointer("sampsPerChanWritten", sampsPerChanWritten, kTapInt32Pointer);
            capture.paramPointer("reserved", reserved, kTapBool32Pointer);
        },
        [&](tCall& call) {
            // Uses the same body as the typed writes, so NULL with a count of 0 is accepted and a
            // negative count is refused here too.
            writeBody(call, kWriteRaw, numSamps, !writeArray && numSamps != 0, false, autoStart, timeout,
                      sampsPerChanWritten, reserved, [&](iWriter& writer, uInt64& written) {
                          // The caller's memory goes to the writer as it is, with no output
                          // strategy in between, which is why no layout is asked for.
                          writer.writeRaw(numSamps, writeArray, written, call.status);
                      });
        },
        [&](tCapture& capture, tCall&) { captureWriteReturns(capture, kCountOutput, sampsPerChanWritten, reserved); });
}

int32 OrvelWriteAnalogF64(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                          bool32 dataLayout, const float64 writeArray[], int32* sampsPerChanWritten,
                          bool32* reserved) {
    // The element type of writeArray selects the strategy's type, and the kind has to carry the
    // format and capture code that fit it.
    return arrayWrite(kWriteAnalogF64, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteAnalogScalarF64(TaskHandle taskHandle, bool32 autoStart, float64 timeout, float64 value,
                                bool32* reserved) {
    // Writes one sample per call, so there is no count to return.
    return scalarWrite(kWriteAnalogScalarF64, taskHandle, autoStart, timeout, value, reserved);
}

int32 OrvelWriteBinaryI16(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                          bool32 dataLayout, const int16 writeArray[], int32* sampsPerChanWritten, bool32* reserved) {
    // After a failed write the count is still stored, so a caller has to look at the returned code
    // and not at the count to know whether the write succeeded.
    return arrayWrite(kWriteBinaryI16, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteBinaryU16(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                          bool32 dataLayout, const uInt16 writeArray[], int32* sampsPerChanWritten,
                          bool32* reserved) {
    // Both template arguments are spelled out: the first is what the caller holds, the second what
    // the signed export takes. The capture code has to match the first.
    return writeUnsignedAs<uInt16, int16>("OrvelWriteBinaryU16", kTapUInt16Array, OrvelWriteBinaryI16, taskHandle,
                                          numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                                          sampsPerChanWritten, reserved);
}

int32 OrvelWriteBinaryI32(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                          bool32 dataLayout, const int32 writeArray[], int32* sampsPerChanWritten, bool32* reserved) {
    return arrayWrite(kWriteBinaryI32, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteBinaryU32(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                          bool32 dataLayout, const uInt32 writeArray[], int32* sampsPerChanWritten,
                          bool32* reserved) {
    // Here too the signed export does the work, so a failed write can still store a count.
    return writeUnsignedAs<uInt32, int32>("OrvelWriteBinaryU32", kTapUInt32Array, OrvelWriteBinaryI32, taskHandle,
                                          numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                                          sampsPerChanWritten, reserved);
}

int32 OrvelWriteDigitalU8(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                          bool32 dataLayout, const uInt8 writeArray[], int32* sampsPerChanWritten, bool32* reserved) {
    // Shares its element type with OrvelWriteDigitalLines. The kind alone decides between the two
    // formats.
    return arrayWrite(kWriteDigitalU8, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteDigitalU16(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                           bool32 dataLayout, const uInt16 writeArray[], int32* sampsPerChanWritten,
                           bool32* reserved) {
    return arrayWrite(kWriteDigitalU16, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteDigitalU32(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                           bool32 dataLayout, const uInt32 writeArray[], int32* sampsPerChanWritten,
                           bool32* reserved) {
    return arrayWrite(kWriteDigitalU32, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteDigitalLines(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                             bool32 dataLayout, const uInt8 writeArray[], int32* sampsPerChanWritten,
                             bool32* reserved) {
    // Because arguments are checked before the writer, a NULL array is reported even on a task
    // that has no writer.
    return arrayWrite(kWriteDigitalLines, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, writeArray,
                      sampsPerChanWritten, reserved);
}

int32 OrvelWriteDigitalScalarU32(TaskHandle taskHandle, bool32 autoStart, float64 timeout, uInt32 value,
                                 bool32* reserved) {
    // Uses the same format as the 32-bit array write, with the value recorded directly.
    return scalarWrite(kWriteDigitalScalarU32, taskHandle, autoStart, timeout, value, reserved);
}

int32 OrvelWriteCtrFreq(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                        bool32 dataLayout, const float64 frequency[], const float64 dutyCycle[],
                        int32* numSampsPerChanWritten, bool32* reserved) {
    // The first array fills the form's first member and the second its second. Both are float64,
    // so swapping them would compile and write wrong pulses.
    return pulseArrayWrite(kPulseFreq, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, frequency,
                           dutyCycle, numSampsPerChanWritten, reserved);
}

int32 OrvelWriteCtrTime(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                        bool32 dataLayout, const float64 highTime[], const float64 lowTime[],
                        int32* numSampsPerChanWritten, bool32* reserved) {
    // Same path as the frequency write; the pulse form alone changes the pair type, its members
    // and the recorded names.
    return pulseArrayWrite(kPulseTime, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, highTime, lowTime,
                           numSampsPerChanWritten, reserved);
}

int32 OrvelWriteCtrTicks(TaskHandle taskHandle, int32 numSampsPerChan, bool32 autoStart, float64 timeout,
                         bool32 dataLayout, const uInt32 highTicks[], const uInt32 lowTicks[],
                         int32* numSampsPerChanWritten, bool32* reserved) {
    // The elements are uInt32 here, taken from the form's element type, so the temporary pairs and
    // the array records follow without further change.
    return pulseArrayWrite(kPulseTicks, taskHandle, numSampsPerChan, autoStart, timeout, dataLayout, highTicks,
                           lowTicks, numSampsPerChanWritten, reserved);
}

int32 OrvelWriteCtrFreqScalar(TaskHandle taskHandle, bool32 autoStart, float64 timeout, float64 frequency,
                              float64 dutyCycle, bool32* reserved) {
    // Checks neither the frequency nor the duty cycle; both go into the pair as given.
    return pulseScalarWrite(kPulseFreq, taskHandle, autoStart, timeout, frequency, dutyCycle, reserved);
}

int32 OrvelWriteCtrTimeScalar(TaskHandle taskHandle, bool32 autoStart, float64 timeout, float64 highTime,
                              float64 lowTime, bool32* reserved) {
    return pulseScalarWrite(kPulseTime, taskHandle, autoStart, timeout, highTime, lowTime, reserved);
}

int32 OrvelWriteCtrTicksScalar(TaskHandle taskHandle, bool32 autoStart, float64 timeout, uInt32 highTicks,
                               uInt32 lowTicks, bool32* reserved) {
    // The values are passed in the order of the form's members: high ticks first, low ticks
    // second.
    return pulseScalarWrite(kPulseTicks, taskHandle, autoStart, timeout, highTicks, lowTicks, reserved);
}
