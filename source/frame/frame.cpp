#include "frame.h"

#include "cutility.h"
#include "libraryState.h"
#include "tTlsManager.h"

namespace nVQCBIND100 {

using nVQTASKSVC100::tTaskSyncManager;

void tCall::lock() {
    wrapper_ = tTaskSyncManager::getInstance().getTaskMutex(task_, status);
    if (!wrapper_) {
        // A wrapper missing without an error would let the call run unlocked.
        if (status.isNotFatal()) raise(status, kVQFrameErrorInvalidTask, "frame", __LINE__);
        return;
    }
    if (wrapper_->lockCount.fetch_add(1) + 1 > 1) wrapper_->waitObject.acquire(0xFFFFFFFFu, 0);
}

void tCall::finish() {
    if (finished_) return;
    finished_ = true;
    if (wrapper_) {
        if (wrapper_->lockCount.fetch_sub(1) - 1 > 0) wrapper_->waitObject.release(0);
        // The framework frees a cleared task's wrapper once no use is left.
        wrapper_->useCount.fetch_sub(1);
        wrapper_ = nullptr;
    }
    if (recorder_.status->isFatal()) recordLastError(recorder_);  // which looks at the status first
}

void recordLastError(const tLastErrorRecorder& recorder) {
    if (recorder.status->isNotFatal()) return;
    tStatus2 own;
    tLastErrorRecord* record = tlsManager().getLastErrorRecord(own);
    if (!record) return;
    record->status.clear();
    record->status._assign(*recorder.status);
    // A new name, not one cleared in the room of the last: a long name's
    // block goes with the failure that named it.
    record->taskName = tCaseInsensitiveBasicString();
    if (recorder.task) {
        tTaskSyncManager::getInstance().getTaskName(recorder.task, record->taskName, own);
    } else if (recorder.givenName && *recorder.givenName) {
        cStringToWideString(recorder.givenName, record->taskName, own);
    }
}

}  // namespace nVQCBIND100
