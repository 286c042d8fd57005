#include "cstatusrecord.h"

#include "status.h"

#include <string.h>

namespace nVQCBIND100 {

void prepareCStatusRecord(tCStatusRecord& record) {
    record.size = kCStatusRecordSize;
    record.code = 0;
    record.component[0] = 0;
    record.sourceFile[0] = 0;
    record.line = 0;
    memset(record.extra, 0, sizeof record.extra);
}

bool setCStatusRecord(tCStatusRecord& record, int32 code, const char* component, const char* sourceFile, uInt32 line) {
    if (!nVQSTATUS100::tStatus2::admits(record.code, code)) return false;
    record.code = code;
    if (code == 0 || record.size < kCStatusRecordSize) return true;
    if (!component) component = "";
    if (!sourceFile) sourceFile = "";
    strncpy(record.component, component, sizeof record.component);
    record.component[sizeof record.component - 1] = 0;
    size_t fileLength = strlen(sourceFile);
    strncpy(record.sourceFile, sourceFile, sizeof record.sourceFile);
    record.sourceFile[sizeof record.sourceFile - 1] = 0;
    if (fileLength > 100) {
        // first 49 characters, "..", then the last 49 with their NUL
        record.sourceFile[49] = '.';
        record.sourceFile[50] = '.';
        memcpy(record.sourceFile + 51, sourceFile + fileLength - 49, 50);
    }
    record.line = line;
    memset(record.extra, 0, sizeof record.extra);
    return true;
}

bool setCStatusRecord(tCStatusRecord& record, const tRaiseSite& site) {
    return setCStatusRecord(record, site.code, kComponentName, site.file, site.line);
}

void seedCStatusRecord(tCStatusRecord& record, const nVQSTATUS100::tStatus2& status) {
    prepareCStatusRecord(record);
    const nVQSTATUS100::iStatus2Implementation* impl = status.impl;
    setCStatusRecord(record, status.code, impl ? impl->getComponent() : "", impl ? impl->getSourceFile() : "",
                     impl ? impl->getLine() : 0);
}

void mergeCStatusRecord(nVQSTATUS100::tStatus2& status, const tCStatusRecord& record) {
    if (record.code == 0 || !status.admits(record.code)) return;
    bool full = record.size >= kCStatusRecordSize;
    status._allocateImplementationObject(record.code, full ? record.component : "", full ? record.sourceFile : "",
                                         full ? record.line : 0, nullptr);
}

}  // namespace nVQCBIND100
