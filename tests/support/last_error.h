// The calling thread's last-error record, for the unit tests.
#pragma once
#include <string>

#include "libraryState.h"
#include "tTlsManager.h"

inline nVQCBIND100::tLastErrorRecord* lastErrorRecord() {
    nVQCBIND100::tStatus2 status;
    return nVQCBIND100::tlsManager().getLastErrorRecord(status);
}

// The task name of the record, or "<none>" when the thread has no record.
inline std::wstring lastErrorTaskName() {
    nVQCBIND100::tLastErrorRecord* record = lastErrorRecord();
    return record ? std::wstring(record->taskName.data(), record->taskName.size()) : L"<none>";
}
