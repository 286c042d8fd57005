// Channels of a task: the creation functions (generated from the creator
// table into vqframe_create.h), the undo of failed creations, and the task's
// reader and writer, which tasks with input and output channels hold.
#pragma once
#include "vqframe.h"
#include "vqframe_create.h"
#include "vqframe_strings.h"
#include "vqframe_read.h"
#include "vqframe_write.h"

namespace nVQTASKSVC100 {

// Channel kinds of the reader's and writer's channel counts.
enum tChannelKind : uInt32 {
    kChannelKindAnalog = 1,
    kChannelKindDigital = 2,
    kChannelKindCounter = 3,
    kChannelKindOther = 4,  // counted by task-level sums; no stand-in channel is of this kind
};

// The reading side of a task with input channels (tTask::reader).
class iReader {
public:
    // The number of the reader's channels of one kind (1 to 4).
    virtual uInt32 getNumChans(uInt32 channelKind, nVQSTATUS100::tStatus2& status) = 0;
    // The names of the reader's channels in task order (which: 0, every channel).
    virtual void getChannelNames(uInt32 which, nVQSTRING100::tWideStringVector& names,
                                 nVQSTATUS100::tStatus2& status) = 0;

    // ---- Reading (vqframe_read.h) ----
    // The reader's attribute of that identifier (the read timeout 0x1224), or
    // NULL when it has none. Cast it by class identity.
    virtual nVQOBJRT100::tObject* getAttributePtr(uInt32 attributeID, nVQSTATUS100::tStatus2& status) = 0;
    // Reads up to count samples per channel of the kind into the strategy:
    // waits up to the read timeout for them on the task's clock, scales them
    // through each channel's scaler in runs, ends the scaling with the number
    // read and stores that number in samplesRead. Reports each channel's start
    // time and sample interval through streamAttributes when it is not NULL.
    // A short read keeps what it read and raises the reason (timeout, stop,
    // abort, clear, end of a finite acquisition). A read into a strategy whose
    // count field is 1 (the one-value reads, and the counter array read that
    // sizes its array for one channel) of a task with more than one channel
    // of the kind is refused before anything is written, and so is a format
    // that the channels of the kind cannot give.
    virtual void read(uInt32 channelKind, uInt64 count, nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesRead,
                      nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
                      nVQSTATUS100::tStatus2& status) = 0;
    // The read of counter pulse measurements: as read, into a strategy of one
    // of the pair formats (8, 9, 10).
    virtual void readPulses(uInt32 channelKind, uInt64 count, nVQSCALE100::tScalingStrategy& strategy,
                            uInt64& samplesRead, nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
                            nVQSTATUS100::tStatus2& status) = 0;
    // Raw data: the bytes of one channel's raw sample, and the bits of one raw
    // sample of readRaw, which is a whole scan of every channel of the reader.
    virtual uInt32 getRawDataWidth(nVQSTATUS100::tStatus2& status) = 0;
    virtual uInt32 getRawBitsPerSample(nVQSTATUS100::tStatus2& status) = 0;
    // The bytes one sample of one channel of the kind takes in the format
    // (digital lines: 2, 17, one byte per line of the widest channel).
    virtual uInt32 getBytesPerChan(uInt32 channelKind, uInt32 format, nVQSTATUS100::tStatus2& status) = 0;
    // Reads up to count raw samples (scans) into buffer, waiting as read does;
    // stores the samples read. streamAttributes must be NULL.
    virtual void readRaw(uInt64 count, void* buffer, uInt64& samplesRead,
                         nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
                         nVQSTATUS100::tStatus2& status) = 0;

protected:
    ~iReader() = default;
};

// The generating side of a task with output channels (tTask::writer).
class iWriter {
public:
    virtual uInt32 getNumChans(uInt32 channelKind, nVQSTATUS100::tStatus2& status) = 0;
    virtual void getChannelNames(uInt32 which, nVQSTRING100::tWideStringVector& names,
                                 nVQSTATUS100::tStatus2& status) = 0;

    // ---- Writing (vqframe_write.h) ----
    // The writer's attribute of that identifier (the write timeout 0x1461), or
    // NULL when it has none. Cast it by class identity.
    virtual nVQOBJRT100::tObject* getAttributePtr(uInt32 attributeID, nVQSTATUS100::tStatus2& status) = 0;
    // Takes count samples per channel of the kind out of the strategy through
    // each channel's scaler into the task's output buffer, waiting up to the
    // write timeout on the task's clock for room, and stores the samples per
    // channel taken in samplesWritten (also after a timeout). A task whose
    // auto-start flag is 1 and that is not running is started afterwards. A
    // one-value write (count 1 from a strategy whose count field is 1) of a
    // task with more than one channel of the kind is refused before anything
    // is taken from the strategy.
    virtual void write(uInt32 channelKind, int64 count, nVQSCALE100::tScalingStrategy& strategy,
                       uInt64& samplesWritten, nVQSTATUS100::tStatus2& status) = 0;
    // Takes count samples per channel of raw data, unconverted: for each scan
    // the raw sample of every writer channel in task order (2 bytes for an
    // analog channel, 4 for a digital or counter channel).
    virtual void writeRaw(int64 count, const void* buffer, uInt64& samplesWritten,
                          nVQSTATUS100::tStatus2& status) = 0;
    // The bytes of the widest raw sample of the writer's channels (2 for an
    // analog channel, 4 for a digital or counter one; 0 without channels).
    virtual uInt32 getRawDataWidth(nVQSTATUS100::tStatus2& status) = 0;
    // The bytes one sample of one channel of the kind takes in the format; the
    // writer answers digital lines only (2, 17: one byte per line of the
    // widest digital output channel).
    virtual uInt32 getBytesPerChan(uInt32 channelKind, uInt32 format, nVQSTATUS100::tStatus2& status) = 0;

protected:
    ~iWriter() = default;
};

// Removes the named channels (a comma-separated list; "" names them all) that
// a failed creation left in the task, and stores the task's new channel
// string. A name that names no channel of the task fails
// (kVQFrameErrorChannelNotInTask) before anything is removed; channels of
// successful creations are never removed.
VQFRAME_API void MAPIRollbackFailedChannelCreations(tTask* task,
                                                    const nVQSTRING100::tCaseInsensitiveBasicString& channelNames,
                                                    nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
