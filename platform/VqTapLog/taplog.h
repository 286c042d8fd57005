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
    // The trace's view of the parameters so far: each distinct name in order,
    // so that a parameter is shown at its place in the C signature (a
    // pointer record and the data record after it are one parameter).
    std::vector<std::string> traceParams;
};

// The readable value of a record, chosen by its type code.
std::string renderValue(const tRecord& record);

// The text trace of VQTAP_LOG: a header line when the file opens, then one
// line per call start (with its time and thread), record and end. The caller
// serialises the calls; nothing is written when VQTAP_LOG names no file, and
// a file that cannot be opened is reported once on standard error.
void traceCallStart(const tCall& call);
void traceRecord(tCall& call, const tRecord& record);
void traceEnd(const tCall& call, const char* what, uInt32 count);
// A line of its own (an event the framework delivers), not part of a call.
void traceNote(const std::string& text);

}  // namespace nVqTapLog
