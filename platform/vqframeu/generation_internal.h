// Inner working of the writer (generation.cpp), shared with the channels
// (channels.cpp), never with the library.
#pragma once
#include "vqframe_channels_internal.h"
#include "vqsim.h"

#include <vector>

namespace nVQTASKSVC100 {

// One output channel of the task as the writer sees it.
struct tOutputChannel {
    uInt32 kind;   // tChannelKind
    uInt32 lines;  // digital lines it drives (1 for other kinds)
    bool limited;  // an analog output: a written value must lie within minVal to maxVal
    float64 minVal, maxVal;
    size_t index;  // in task order
    const tChannelAttributes* attributes = nullptr;  // its line states and idle behaviour
    const std::wstring* physical = nullptr;          // its first physical channel ("Dev1/ao0"), or NULL
};
// With the state lock held (channels.cpp): the task's output channels in task order.
void writerChannels(const tTaskChannels& channels, std::vector<tOutputChannel>& out);

// What the writer's attribute lookup answers for the write timeout (test control).
enum tWriteTimeoutMode : int32 {
    kWriteTimeoutPresent = VQSIM_WRITE_ATTR_NORMAL,
    kWriteTimeoutMissing = VQSIM_WRITE_ATTR_MISSING,
    kWriteTimeoutWrongClass = VQSIM_WRITE_ATTR_WRONG_CLASS,
};

// What the writer of a task keeps between writes.
struct tWriterState {
    explicit tWriterState(tTaskRecord& owner) : record(owner) {}
    tTaskRecord& record;
    int32 timeoutMode = kWriteTimeoutPresent;
    uInt64 bufferLimit = 0;  // samples per channel the buffer holds; 0: no limit
    uInt32 run = 0;          // the run whose samples queued counts
    uInt64 queued = 0;       // samples per channel written for that run
    // The output record: every sample taken, per output channel in task order,
    // and the raw bytes of raw writes.
    std::vector<std::vector<vqsimOutputSample>> outputs;
    std::vector<std::vector<vqsimOutputPulse>> pulses;  // of counter output channels, same indexes
    std::vector<uInt8> rawBytes;
    vqsimWriterInfo info{};
    // The level of each output channel (same indexes) outside a run, and
    // from the start of a run until it generates its first sample.
    std::vector<vqsimOutputLevel> levels;
};
// With the state lock held (channels.cpp): the task's writer state, or NULL.
tWriterState* taskWriterState(tTaskRecord& record);

// With the state lock held (tasks.cpp): a task starts running, or a running
// task stops (before its state changes): its output channels take the line
// states of a start, or keep the last level of the run (lines: the done
// state). False, with nothing changed, when the levels cannot be allocated.
bool outputsEnterRun(tTaskRecord& record);
// With the state lock held: what the analog output channel of a live task on
// the physical channel ("Dev1/ao0") drives now; false when no task has one.
bool drivenLevel(const std::wstring& physicalChannel, vqsimOutputLevel& out);
void outputsLeaveRun(tTaskRecord& record);

// The writer's operations of vqframe_channels.h.
nVQOBJRT100::tObject* writerAttribute(tWriterState& writer, uInt32 attributeID, nVQSTATUS100::tStatus2& status);
void writeSamples(const tTaskChannels& channels, tWriterState& writer, uInt32 channelKind, int64 count,
                  nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesWritten, nVQSTATUS100::tStatus2& status);
void writeRawSamples(const tTaskChannels& channels, tWriterState& writer, int64 count, const void* buffer,
                     uInt64& samplesWritten, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
