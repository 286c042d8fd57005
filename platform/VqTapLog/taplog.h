// Inner types of the capture library: captured calls and the text trace.
#pragma once
#include "vqtypes.h"

#include <string>
#include <vector>

namespace nVqTapLog {

enum class tRecordKind : int32 { param = 0, ret = 1, funcReturn = 2 };

struct tRecord {
    tRecordKind kind = tRecordKind::param;
    uInt32 index = 0;
    uInt64 dataAddress = 0;
    uInt32 elementSize = 0;
    uInt64 totalSize = 0;
    std::string name;
    int32 typeCode = 0;
    int32 successFlag = 0;
    bool bytesKept = false;  // all totalSize bytes are in bytes
    std::vector<uInt8> bytes;
};

struct tCall {
    uInt64 cookie = 0;
    std::string functionName;
    bool kept = false;  // opened while the test switch was on: its records stay for test control
    std::vector<tRecord> records;
    int32 endParamsCount = -1;
    int32 endReturnsCount = -1;
    std::string trace;  // the call's trace lines, written to the file together when its returns end
};

// The readable value of a record, chosen by its type code.
std::string renderValue(const tRecord& record);

// The text trace of VQTAP_LOG: one line per call start, record and end,
// gathered in the call's trace text and written to the file in one write
// when the call's returns end. The caller serialises the calls; nothing is
// written when VQTAP_LOG names no file or the file cannot be opened.
void traceCallStart(tCall& call);
// The record's value is rendered from size bytes at bytes (readable: they
// are all there); the record's own name and bytes are not looked at.
void traceRecord(tCall& call, const tRecord& record, const char* name, const uInt8* bytes, size_t size,
                 bool readable);
void traceEnd(tCall& call, const char* what, uInt32 count);

}  // namespace nVqTapLog
