// The users' trace: each captured call as readable text lines in the file
// that VQTAP_LOG names, values rendered by their type code.
#include "taplog.h"
#include "vqtaplog.h"

#include <windows.h>

#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <charconv>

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

// Numbers written straight into the text: the formatted-output routines of
// the run-time are far slower than these for the trace's integers.
void appendUnsigned(std::string& out, uInt64 v) {
    char digits[20];
    char* first = digits + sizeof digits;
    do {
        *--first = char('0' + v % 10);
        v /= 10;
    } while (v);
    out.append(first, size_t(digits + sizeof digits - first));
}
void appendSigned(std::string& out, int64 v) {
    if (v < 0) {
        out += '-';
        appendUnsigned(out, 0 - uInt64(v));
    } else {
        appendUnsigned(out, uInt64(v));
    }
}
// Upper-case hexadecimal, at least `width` digits.
void appendHex(std::string& out, uInt64 v, int width) {
    char digits[16];
    char* first = digits + sizeof digits;
    do {
        *--first = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    const int n = int(digits + sizeof digits - first);
    if (n < width) out.append(size_t(width - n), '0');
    out.append(first, size_t(n));
}
std::string unsignedText(uInt64 v) {
    std::string out;
    appendUnsigned(out, v);
    return out;
}

std::string moreNote(size_t shown, size_t all) {
    if (shown >= all) return std::string();
    std::string out = " ... (";
    appendUnsigned(out, uInt64(all - shown));
    return out + " more)";
}

// The bytes a record's value is rendered from.
struct tBytes {
    const uInt8* p;
    size_t n;
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const uInt8* data() const { return p; }
    uInt8 operator[](size_t i) const { return p[i]; }
};

std::string hexBytes(const tBytes& bytes) {
    if (bytes.empty()) return "(no bytes)";
    std::string out = "bytes";
    size_t shown = bytes.size() < kMaxElementsShown ? bytes.size() : kMaxElementsShown;
    for (size_t i = 0; i < shown; ++i) {
        out += ' ';
        appendHex(out, bytes[i], 2);
    }
    return out + moreNote(shown, bytes.size());
}

std::string pointerValue(const uInt8* p) {
    uInt64 value;
    memcpy(&value, p, 8);
    std::string out = "0x";
    appendHex(out, value, 16);
    return out;
}

std::string quoted(const tBytes& bytes) {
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
            out += "\\x";
            appendHex(out, c, 2);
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
        char text[64];  // the text of "%.17g", made without the formatted-output routines
        const std::to_chars_result made =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
        if (made.ec != std::errc()) return format("%.17g", value);
        return std::string(text, made.ptr);
    }
    if (shape == tShape::signedInt) {
        int64 value = width == 8 ? int64(raw) : int64(raw << (64 - 8 * width)) >> (64 - 8 * width);
        std::string out;
        appendSigned(out, value);
        return out;
    }
    return unsignedText(raw);
}

std::string numbers(const tCodeInfo& info, const tRecord& record, const tBytes& bytes) {
    // An array given by its pointer: the record holds the pointer's own bytes.
    // A float64 array pointer looks like one element, so it is shown both ways.
    if (info.array && record.elementSize == 8 && bytes.size() == 8) {
        if (info.width != 8) return pointerValue(bytes.data());
        return pointerValue(bytes.data()) + " or [" + element(info.shape, info.width, bytes.data()) + "]";
    }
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

}  // namespace

namespace {

std::string render(const tRecord& record, const tBytes& bytes, bool readable) {
    if (!readable) return "(bytes not kept)";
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
        return format("{0x%X, %d}", attribute, value);
    }
    default:
        return numbers(*info, record, bytes);
    }
}

}  // namespace

std::string renderValue(const tRecord& record) {
    return render(record, tBytes{record.bytes.data(), record.bytes.size()}, record.bytesKept);
}

namespace {

// The trace file, opened on first use, closed at unload. It is opened for
// appending only, so each write lands at its end without a seek; a call's
// lines go out in one write when the call ends, so the trace holds every
// ended call even after a crash of the program.
class tTraceFile {
public:
    tTraceFile() {
        DWORD needed = GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, nullptr, 0);
        if (needed <= 1) return;
        std::string path(needed, '\0');
        DWORD got = GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, &path[0], needed);
        if (got == 0 || got >= needed) return;
        path.resize(got);
        HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) file_ = file;
    }
    ~tTraceFile() {
        if (file_) CloseHandle(file_);
    }
    bool open() const { return file_ != nullptr; }
    void write(const std::string& text) {
        for (size_t done = 0; done < text.size();) {
            DWORD wrote = 0;
            const size_t rest = text.size() - done;
            const DWORD chunk = rest > 0x40000000u ? 0x40000000u : DWORD(rest);
            if (!WriteFile(file_, text.data() + done, chunk, &wrote, nullptr) || wrote == 0) return;
            done += wrote;
        }
    }

private:
    HANDLE file_ = nullptr;
};

tTraceFile& traceFile() {
    static tTraceFile theFile;
    return theFile;
}

const char* kindWord(tRecordKind kind) {
    switch (kind) {
    case tRecordKind::param:
        return "param";
    case tRecordKind::ret:
        return "return";
    default:
        return "result";
    }
}

}  // namespace

void traceCallStart(tCall& call) {
    if (!traceFile().open()) return;
    call.trace = '#';
    appendUnsigned(call.trace, call.cookie);
    call.trace += " call ";
    call.trace += call.functionName;
    call.trace += '\n';
}

void traceRecord(tCall& call, const tRecord& record, const char* name, const uInt8* bytes, size_t size,
                 bool readable) {
    if (!traceFile().open()) return;
    std::string& line = call.trace;
    line += '#';
    appendUnsigned(line, call.cookie);
    line += ' ';
    line += kindWord(record.kind);
    line += ' ';
    appendUnsigned(line, record.index);
    line += ' ';
    line += *name ? name : "(unnamed)";
    line += " type ";
    appendSigned(line, record.typeCode);
    line += " size ";
    appendUnsigned(line, record.elementSize);
    line += '/';
    appendUnsigned(line, record.totalSize);
    line += " = ";
    line += render(record, tBytes{bytes, size}, readable);
    if (record.kind == tRecordKind::funcReturn) {
        line += " success ";
        appendSigned(line, record.successFlag);
    }
    line += '\n';
}

void traceEnd(tCall& call, const char* what, uInt32 count) {
    tTraceFile& file = traceFile();
    if (!file.open()) return;
    try {
        call.trace += '#';
        appendUnsigned(call.trace, call.cookie);
        call.trace += " end ";
        call.trace += what;
        call.trace += ' ';
        appendUnsigned(call.trace, count);
        call.trace += '\n';
    } catch (...) {
        // No room for the end line: the lines gathered so far still go out.
    }
    if (strcmp(what, "returns") != 0) return;
    file.write(call.trace);
    if (call.kept) {
        std::string().swap(call.trace);  // a kept call keeps its records, not this room
    } else {
        call.trace.clear();  // its node is used again, with this room
    }
}

}  // namespace nVqTapLog
