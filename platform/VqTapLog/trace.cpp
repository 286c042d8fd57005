// The users' trace: each captured call as readable text lines in the file
// that VQTAP_LOG names, values rendered by their type code. Each run starts
// with a header line; calls are numbered from #1 in each process. Arrays show
// up to kMaxElementsShown elements and texts up to kMaxTextShown characters,
// the rest counted; pointers show as pointers, enumerated values by their
// Orvel_Val_ names where one name alone holds the value.
#include "taplog.h"
#include "vqtap_enum_names.h"
#include "vqtaplog.h"

#include <windows.h>

#include <errno.h>
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace nVqTapLog {

namespace {

// How the bytes of each type code read. A code missing here is shown as bytes.
enum class tShape { unsignedInt, signedInt, real, pointer, text, enumPair };
struct tCodeInfo {
    int32 code;
    tShape shape;
    uInt32 width;  // bytes per element
    bool array;
};
const tCodeInfo kCodes[] = {
    {1, tShape::unsignedInt, 4, false},  {2, tShape::unsignedInt, 4, true},  {3, tShape::signedInt, 4, false},
    {4, tShape::signedInt, 4, true},     {6, tShape::unsignedInt, 2, true},  {8, tShape::signedInt, 2, true},
    {10, tShape::unsignedInt, 1, true},  {19, tShape::real, 8, false},       {20, tShape::real, 8, true},
    {21, tShape::unsignedInt, 4, false}, {22, tShape::pointer, 8, false},    {51, tShape::pointer, 8, false},
    {58, tShape::unsignedInt, 4, false}, {71, tShape::unsignedInt, 4, false}, {75, tShape::signedInt, 4, false},
    {79, tShape::text, 1, false},        {81, tShape::real, 8, false},       {82, tShape::pointer, 8, false},
    {86, tShape::pointer, 8, false},     {89, tShape::pointer, 8, false},    {91, tShape::pointer, 8, false},
    {92, tShape::pointer, 8, false},     {93, tShape::pointer, 8, false},    {95, tShape::unsignedInt, 8, false},
    {96, tShape::pointer, 8, false},     {102, tShape::signedInt, 4, true},  {103, tShape::enumPair, 4, false},
    {109, tShape::pointer, 8, false},
};

const size_t kMaxElementsShown = 64;
const size_t kMaxTextShown = 1024;

const tCodeInfo* findCode(int32 code) {
    for (const tCodeInfo& info : kCodes) {
        if (info.code == code) return &info;
    }
    return nullptr;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

std::string moreNote(size_t shown, size_t all) {
    return shown < all ? format(" ... (%" PRIu64 " more)", uInt64(all - shown)) : std::string();
}

std::string hexBytes(const std::vector<uInt8>& bytes) {
    if (bytes.empty()) return "(no bytes)";
    std::string out = "bytes";
    size_t shown = bytes.size() < kMaxElementsShown ? bytes.size() : kMaxElementsShown;
    for (size_t i = 0; i < shown; ++i) out += format(" %02X", bytes[i]);
    return out + moreNote(shown, bytes.size());
}

std::string pointerValue(const uInt8* p) {
    uInt64 value;
    memcpy(&value, p, 8);
    return format("0x%016" PRIX64, value);
}

std::string quoted(const std::vector<uInt8>& bytes) {
    std::string out = "\"";
    size_t shown = bytes.size() < kMaxTextShown ? bytes.size() : kMaxTextShown;
    for (size_t i = 0; i < shown; ++i) {
        uInt8 c = bytes[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else {
            out += format("\\x%02X", c);
        }
    }
    return out + "\"" + moreNote(shown, bytes.size());
}

std::string element(tShape shape, uInt32 width, const uInt8* p) {
    uInt64 raw = 0;
    memcpy(&raw, p, width);  // little-endian
    if (shape == tShape::real) {
        double value;
        memcpy(&value, p, 8);
        // The shortest form that reads back as the same value (0.1, not 0.10000000000000001).
        for (int digits = 15; digits < 17; ++digits) {
            std::string text = format("%.*g", digits, value);
            if (strtod(text.c_str(), nullptr) == value) return text;
        }
        return format("%.17g", value);
    }
    if (shape == tShape::signedInt) {
        int64 value = width == 8 ? int64(raw) : int64(raw << (64 - 8 * width)) >> (64 - 8 * width);
        return format("%" PRId64, value);
    }
    return format("%" PRIu64, raw);
}

std::string numbers(const tCodeInfo& info, const tRecord& record, bool pointerRecord) {
    const std::vector<uInt8>& bytes = record.bytes;
    // An array given by its pointer: the record holds the pointer's own bytes.
    if (info.array && record.elementSize == 8 && bytes.size() == 8 && (pointerRecord || info.width != 8))
        return pointerValue(bytes.data());
    if (bytes.size() % info.width != 0) return hexBytes(bytes);
    size_t count = bytes.size() / info.width;
    if (!info.array && count == 1) return element(info.shape, info.width, bytes.data());
    std::string out = "[";
    size_t shown = count < kMaxElementsShown ? count : kMaxElementsShown;
    for (size_t i = 0; i < shown; ++i) {
        if (i) out += ", ";
        out += element(info.shape, info.width, bytes.data() + i * info.width);
    }
    return out + "]" + moreNote(shown, count);
}

// The Orvel_Val_ name of an enumeration value, or NULL.
const char* enumName(int32 value) {
    size_t low = 0, high = sizeof kTapEnumNames / sizeof kTapEnumNames[0];
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (kTapEnumNames[mid].value < value) low = mid + 1;
        else high = mid;
    }
    const size_t n = sizeof kTapEnumNames / sizeof kTapEnumNames[0];
    return low < n && kTapEnumNames[low].value == value ? kTapEnumNames[low].name : nullptr;
}

// pointerRecord: the record of an array argument's pointer, not of its data.
std::string renderValue(const tRecord& record, bool pointerRecord) {
    if (!record.bytesKept) return "(bytes not kept)";
    const std::vector<uInt8>& bytes = record.bytes;
    const tCodeInfo* info = findCode(record.typeCode);
    if (!info) return hexBytes(bytes);
    switch (info->shape) {
    case tShape::text:
        return quoted(bytes);
    case tShape::pointer:
        return bytes.size() == 8 ? pointerValue(bytes.data()) : hexBytes(bytes);
    case tShape::enumPair: {
        if (bytes.size() != 8) return hexBytes(bytes);
        uInt32 attribute;
        int32 value;
        memcpy(&attribute, bytes.data(), 4);
        memcpy(&value, bytes.data() + 4, 4);
        if (const char* name = enumName(value)) return format("%s (attribute 0x%X, value %d)", name, attribute, value);
        return format("{0x%X, %d}", attribute, value);
    }
    default:
        return numbers(*info, record, pointerRecord);
    }
}

}  // namespace

std::string renderValue(const tRecord& record) { return renderValue(record, false); }

namespace {

// The trace file, opened on first use, closed at unload. Every line is
// flushed, so the trace survives a crash of the program. Opening it writes
// the run's header line; a file that cannot be opened is reported once on
// standard error.
class tTraceFile {
public:
    tTraceFile() {
        DWORD needed = GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, nullptr, 0);
        if (needed <= 1) return;
        std::string path(needed, '\0');
        DWORD got = GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, &path[0], needed);
        if (got == 0 || got >= needed) return;
        path.resize(got);
        file_ = fopen(path.c_str(), "a");
        if (!file_) {
            fprintf(stderr, "VqTapLog: the trace file \"%s\" that %s names cannot be opened for writing (%s); "
                            "no call is traced.\n",
                    path.c_str(), VQTAP_LOG_VARIABLE, strerror(errno));
            fflush(stderr);
            return;
        }
        writeLine(headerLine());
    }
    ~tTraceFile() {
        if (file_) fclose(file_);
    }
    bool open() const { return file_ != nullptr; }
    void writeLine(const std::string& line) {
        fputs(line.c_str(), file_);
        fputc('\n', file_);
        fflush(file_);
    }

private:
    static std::string headerLine() {
        char program[MAX_PATH] = "?";
        DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
        if (n == 0 || n >= sizeof program) strcpy(program, "?");
        SYSTEMTIME now;
        GetSystemTime(&now);
        return format("# vqcbindu call trace: %s, process %lu, started %04u-%02u-%02u %02u:%02u:%02u.%03u UTC; calls "
                      "are numbered from #1 in each run",
                      program, (unsigned long)GetCurrentProcessId(), now.wYear, now.wMonth, now.wDay, now.wHour,
                      now.wMinute, now.wSecond, now.wMilliseconds);
    }

    FILE* file_ = nullptr;
};

tTraceFile& traceFile() {
    static tTraceFile theFile;
    return theFile;
}

// The time of day (UTC) to the microsecond.
std::string timeOfDay() {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    const uInt64 ticks = (uInt64(now.dwHighDateTime) << 32) | now.dwLowDateTime;  // 100 ns since 1601
    const uInt64 ofDay = ticks % (86400ull * 10000000ull);
    const uInt64 seconds = ofDay / 10000000ull;
    return format("%02u:%02u:%02u.%06u", unsigned(seconds / 3600), unsigned(seconds / 60 % 60), unsigned(seconds % 60),
                  unsigned(ofDay % 10000000ull / 10));
}

// A record's type code and sizes, after its value.
std::string recordShape(const tRecord& record) {
    return format(" (type %d, size %u/%" PRIu64 ")", record.typeCode, record.elementSize, record.totalSize);
}

// The place in the C signature (from 1) of the parameter a record names, or 0.
size_t position(const tCall& call, const std::string& name) {
    for (size_t i = 0; i < call.traceParams.size(); ++i)
        if (call.traceParams[i] == name) return i + 1;
    return 0;
}

}  // namespace

void traceCallStart(const tCall& call) {
    tTraceFile& file = traceFile();
    if (!file.open()) return;
    file.writeLine(format("#%" PRIu64 " call %s at %s on thread %lu", call.cookie, call.functionName.c_str(),
                          timeOfDay().c_str(), (unsigned long)GetCurrentThreadId()));
}

void traceRecord(tCall& call, const tRecord& record) {
    tTraceFile& file = traceFile();
    if (!file.open()) return;
    const std::string name = record.name.empty() ? std::string("(unnamed)") : record.name;
    std::string line = format("#%" PRIu64 " ", call.cookie);
    switch (record.kind) {
    case tRecordKind::param: {
        // A record of the name just recorded is the same parameter: the data
        // of an array after its pointer.
        const bool again = !call.traceParams.empty() && call.traceParams.back() == record.name;
        if (!again) call.traceParams.push_back(record.name);
        line += format("param %u %s = ", unsigned(call.traceParams.size()), name.c_str());
        line += renderValue(record, !again);
        break;
    }
    case tRecordKind::ret: {
        // An output written through a parameter ("*sampsPerChanRead") or into
        // its array ("readArray") is shown at that parameter's place.
        const size_t at = position(call, record.name[0] == '*' ? record.name.substr(1) : record.name);
        line += at ? format("out %u %s = ", unsigned(at), name.c_str()) : "out " + name + " = ";
        line += renderValue(record, false);
        break;
    }
    default:
        line += "result " + name + " = " + renderValue(record, false) + format(" success %d", record.successFlag);
        break;
    }
    file.writeLine(line + recordShape(record));
}

void traceEnd(const tCall& call, const char* what, uInt32 count) {
    tTraceFile& file = traceFile();
    if (!file.open()) return;
    file.writeLine(format("#%" PRIu64 " end %s %u", call.cookie, what, count));
}

void traceNote(const std::string& text) {
    tTraceFile& file = traceFile();
    if (!file.open()) return;
    file.writeLine(format("# %s at %s on thread %lu", text.c_str(), timeOfDay().c_str(),
                          (unsigned long)GetCurrentThreadId()));
}

}  // namespace nVqTapLog
