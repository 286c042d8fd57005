// The reader's and writer's status that the simulation works out each time
// it is read, in samples per channel: the samples acquired since the start,
// those a read can take at once and the read position; the samples
// generated since the start, the room the output buffer has left and the
// write position. They follow the task's clock and its reads and writes
// (acquisition.cpp, generation.cpp tell how); a stop keeps what the run had
// acquired and generated until the next start.
#include "generation_internal.h"
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"

#include <new>

namespace nVQTASKSVC100 {
namespace {

const uInt32 kReaderStatus[] = {nVQATTRID::kReadCurrReadPos, nVQATTRID::kReadAvailSampPerChan,
                                nVQATTRID::kReadTotalSampPerChanAcquired};
const uInt32 kWriterStatus[] = {nVQATTRID::kWriteCurrWritePos, nVQATTRID::kWriteSpaceAvail,
                                nVQATTRID::kWriteTotalSampPerChanGenerated};

// With the task's lock held: the value of status attribute id.
uInt64 statusValue(tTaskRecord& r, uInt32 id) {
    switch (id) {
    case nVQATTRID::kReadCurrReadPos: return readerPosition(r);
    case nVQATTRID::kReadAvailSampPerChan: return readerAvailable(r);
    case nVQATTRID::kReadTotalSampPerChanAcquired: return readerAcquired(r);
    default: break;
    }
    const tWriterState* w = taskWriterState(r);
    if (!w) return 0;
    switch (id) {
    case nVQATTRID::kWriteCurrWritePos: return writerPosition(r, *w);
    case nVQATTRID::kWriteSpaceAvail: return writerSpace(r, *w);
    default: return writerGenerated(r, *w);
    }
}

class tStreamStatus final : public tOwnedRetrievalStrategy {
public:
    tStreamStatus(tTask* task, uInt32 id) : task_(task), id_(id) {}

    void retrieve(nVQATTR200::tAttributeBase& attribute, nVQSTATUS100::tStatus2& status) override {
        if (status.isFatal()) return;
        uInt64 value = 0;
        {
            tTaskLock lock(task_, status);
            tTaskRecord* r = lock.record();
            if (!r) return;
            value = statusValue(*r, id_);
        }
        // The attribute's class is the row's (test control may have replaced it).
        if (auto* wide = nVQOBJRT100::classCast<nVQATTR200::tAttribute<uInt64>>(&attribute)) {
            wide->coercedValue = value;
        } else if (auto* narrow = nVQOBJRT100::classCast<nVQATTR200::tAttribute<uInt32>>(&attribute)) {
            narrow->coercedValue = value > 0xFFFFFFFFull ? 0xFFFFFFFFu : uInt32(value);
        }
    }

private:
    tTask* task_;
    uInt32 id_;
};

}  // namespace

bool isStreamStatusAttribute(uInt32 id) {
    for (uInt32 status : kReaderStatus)
        if (status == id) return true;
    for (uInt32 status : kWriterStatus)
        if (status == id) return true;
    return false;
}

bool attachStreamStatus(tChannelAttributes* set, tTask* task, bool writer) {
    for (uInt32 id : writer ? kWriterStatus : kReaderStatus) {
        nVQATTR200::iAttribute* a = attributeInSet(set, id);
        if (!a || static_cast<nVQATTR200::tAttributeBase*>(a)->retrievalStrategy) continue;
        tStreamStatus* strategy = new (std::nothrow) tStreamStatus(task, id);
        if (!strategy || !giveRetrievalStrategy(set, id, strategy)) return false;
    }
    return true;
}

}  // namespace nVQTASKSVC100
