// The users' trace: each captured call as readable text lines in the file
// that VQTAP_LOG names, values rendered by their type code. Each run starts
// with a header line; calls are numbered from #1 in each process. Arrays show
// up to kMaxElementsShown elements and texts up to kMaxTextShown characters,
// the rest counted; pointers show as pointers, enumerated values one way,
// "Orvel_Val_Rising (value 12109)", with the attribute where the record names
// one; a failed call's result gives the status text; a pointer that only
// passes into the call is shown as "in", not as an output; a call made while
// another is open on its thread says so ("within #5 OrvelStartTask"); each
// record's type code and sizes only when VQTAP_LOG_TYPES is 1.
//
// Each line is built where it collects with the others, in one buffer in
// memory (the caller serialises the calls, so the lines of two threads never
// mix); they reach the file in large appends: when kWriteAt bytes have
// collected, when the oldest line has waited kMostWaitMs (seen as a call
// starts or ends or a note is written; the lines in between follow at once),
// after a task is cleared, and when the library unloads or the process ends.
// Each line ends with CR LF. A record's line up to its value is the same in
// each call of a function whose records come alike (kinds, names, order): it
// is copied from the function's last call as long as they do (tLineHead).
#include "taplog.h"
#include "vqattribute_names.h"
#include "vqframe_errors.h"
#include "vqtap_enum_names.h"
#include "vqtaplog.h"
#include "vqthreadslot.h"

#include <windows.h>
#include <emmintrin.h>
#include <intrin.h>

#include <algorithm>
#include <charconv>
#include <new>
#include <inttypes.h>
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
constexpr tCodeInfo kCodes[] = {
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

// Bytes collected that are written at once: a write costs several
// microseconds whatever its size, so a traced program pays for few of them.
const size_t kWriteAt = 1024 * 1024;
const ULONGLONG kMostWaitMs = 1000;   // the longest a line waits for its write while calls go on
const char kClearTask[] = "OrvelClearTask";

// The values a record's own line renders itself, each of a code's records
// of `bytes` bytes: one pointer, one number that is no array's, an empty
// text. Any other goes the whole way (renderAnyValue), which renders these
// the same.
enum class tInLine : uInt8 { none, pointer, unsigned32, unsigned64, signed32, real, emptyText };
struct tInLineValue {
    tInLine kind = tInLine::none;
    uInt8 bytes = 0;
};
constexpr tInLineValue inLineValue(const tCodeInfo& info) {
    if (info.shape == tShape::pointer) return {tInLine::pointer, uInt8(info.width)};
    if (info.shape == tShape::text) return {tInLine::emptyText, 0};
    if (info.array) return {};
    if (info.shape == tShape::unsignedInt && info.width == 4) return {tInLine::unsigned32, 4};
    if (info.shape == tShape::unsignedInt && info.width == 8) return {tInLine::unsigned64, 8};
    if (info.shape == tShape::signedInt && info.width == 4) return {tInLine::signed32, 4};
    if (info.shape == tShape::real && info.width == 8) return {tInLine::real, 8};
    return {};
}

// kCodes by code, found by one look-up.
const int32 kCodeLimit = 128;  // above every code of kCodes
struct tCodeIndex {
    const tCodeInfo* byCode[kCodeLimit] = {};
    tInLineValue inLine[kCodeLimit] = {};
    constexpr tCodeIndex() {
        for (const tCodeInfo& info : kCodes) {
            if ((info.width & (info.width - 1)) != 0) throw "each width is a power of two";
            byCode[info.code] = &info;
            inLine[info.code] = inLineValue(info);
        }
    }
};
constexpr tCodeIndex kCodeIndex;  // a code of 128 or more does not compile

const tCodeInfo* findCode(int32 code) { return code >= 0 && code < kCodeLimit ? kCodeIndex.byCode[code] : nullptr; }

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

// The value of an Orvel_Val_ name of n characters, or false.
bool enumValue(const char* name, size_t n, int32& value) {
    size_t low = 0, high = sizeof kTapEnumValues / sizeof kTapEnumValues[0];
    while (low < high) {
        const size_t mid = (low + high) / 2;
        const int order = strncmp(kTapEnumValues[mid].name, name, n);
        if (order < 0 || (order == 0 && kTapEnumValues[mid].name[n] != '\0')) low = mid + 1;
        else high = mid;
    }
    if (low == sizeof kTapEnumValues / sizeof kTapEnumValues[0]) return false;
    if (strncmp(kTapEnumValues[low].name, name, n) != 0 || kTapEnumValues[low].name[n] != '\0') return false;
    value = kTapEnumValues[low].value;
    return true;
}

// The text of a status code of the library or the framework, or NULL.
struct tStatusText {
    int32 code;
    const char* text;
};
#define VQ_TRACE_STATUS_TEXT(name, code, text) {code, text},
#define VQ_TRACE_OTHER_STATUS_TEXT(code, text) {code, text},
const tStatusText kStatusTexts[] = {VQFRAME_ERROR_LIST(VQ_TRACE_STATUS_TEXT)
                                        VQ_OTHER_STATUS_LIST(VQ_TRACE_OTHER_STATUS_TEXT)};
#undef VQ_TRACE_OTHER_STATUS_TEXT
#undef VQ_TRACE_STATUS_TEXT
const char* statusText(int32 code) {
    for (const tStatusText& entry : kStatusTexts)
        if (entry.code == code) return entry.text;
    return nullptr;
}

// Copies bytes here, not through the C library, whose copy of a few bytes
// is slow: up to 16 bytes in line by two copies that may overlap, more out
// of line, by 16 at a time.
void copyLong(char* to, const char* from, size_t n) __attribute__((noinline, optimize("no-tree-loop-distribute-patterns")));
void copyLong(char* to, const char* from, size_t n) {
    for (; n > 16; n -= 16, to += 16, from += 16) __builtin_memcpy(to, from, 16);
    __builtin_memcpy(to + n - 16, from + n - 16, 16);
}
inline void copyBytes(char* to, const char* from, size_t n) {
    if (n > 16) {
        copyLong(to, from, n);
    } else if (n == 16) {
        __builtin_memcpy(to, from, 16);
    } else if (n >= 8) {
        __builtin_memcpy(to, from, 8);
        __builtin_memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        __builtin_memcpy(to, from, 4);
        __builtin_memcpy(to + n - 4, from + n - 4, 4);
    } else if (n) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A name of the caller's, measured once: its length, and whether it holds a
// line feed (written as CR LF, as every line end is). A name of at most 15
// bytes whose first sixteen bytes lie in one page (nearly every name) is read
// by one load, which is kept: the name and its NUL are then copied by one
// store of those sixteen bytes. Any other is measured out of line, sixteen
// bytes at a time, each sixteen read from an address that is a multiple of
// 16, so that a read never reaches into a page the name does not begin or
// end in; the bytes read before the name's start are not looked at.
struct tName {
    const char* text;
    size_t length = 0;
    bool lineFeed = false;
    bool inHead = false;  // head holds the name and its NUL
    __m128i head;
    explicit tName(const char* name) : text(name) {
        if ((reinterpret_cast<uintptr_t>(name) & 4095) <= 4096 - 16) {
            head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
            const unsigned nul = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_setzero_si128())));
            if (nul != 0) {
                const unsigned feed = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8('\n'))));
                lineFeed = (feed & ((nul & (0 - nul)) - 1)) != 0;  // a line feed before the first NUL
                length = unsigned(__builtin_ctz(nul));
                inHead = true;
                return;
            }
        }
        const size_t measured = measure(name);
        length = measured >> 1;
        lineFeed = (measured & 1) != 0;
    }
    // The head's sixteen bytes at `to`: the name, its NUL and what followed it.
    void storeHead(char* to) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head); }

private:
    // The length of a name, times two, plus one when it holds a line feed
    // (the name itself is not passed on: the caller's tName stays in its
    // registers).
    __attribute__((noinline)) static size_t measure(const char* text) {
        bool lineFeed = false;
        const uintptr_t start = reinterpret_cast<uintptr_t>(text);
        const char* block = reinterpret_cast<const char*>(start & ~uintptr_t(15));
        const unsigned before = unsigned(start & 15);
        const __m128i nuls = _mm_setzero_si128(), lineFeeds = _mm_set1_epi8('\n');
        __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        // One bit a byte, the lowest for the first byte.
        unsigned nul = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nuls))) >> before << before;
        unsigned feed = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeeds))) >> before << before;
        while (nul == 0) {
            lineFeed |= feed != 0;
            block += 16;
            v = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
            nul = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nuls)));
            feed = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeeds)));
        }
        lineFeed |= (feed & ((nul & (0 - nul)) - 1)) != 0;  // a line feed before the first NUL
        return (size_t(block - text) + unsigned(__builtin_ctz(nul))) * 2 + lineFeed;
    }
};
// Whether two runs of n bytes (each of at least n bytes) are the same, here
// too, not through the C library: the names are a few characters long. Up
// to 16 bytes by two reads of each that may overlap, more eight at a time
// before them.
template <class T>
T bytesAt(const char* p) {
    T value;
    __builtin_memcpy(&value, p, sizeof value);
    return value;
}
bool sameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8) {
        for (; n > 16; n -= 8, a += 8, b += 8)
            if (bytesAt<uInt64>(a) != bytesAt<uInt64>(b)) return false;
        return bytesAt<uInt64>(a) == bytesAt<uInt64>(b) && bytesAt<uInt64>(a + n - 8) == bytesAt<uInt64>(b + n - 8);
    }
    if (n >= 4) return bytesAt<uInt32>(a) == bytesAt<uInt32>(b) && bytesAt<uInt32>(a + n - 4) == bytesAt<uInt32>(b + n - 4);
    return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

// Writes the decimal digits of value to end at the latest; the first digit.
const size_t kMostDigits = 20;
// The two digits of 0 to 99, at twice the number.
const char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// The three digits of 0 to 999, each followed by a space.
struct tTriples {
    char text[1000][4] = {};
    constexpr tTriples() {
        for (int i = 0; i < 1000; ++i) {
            text[i][0] = char('0' + i / 100);
            text[i][1] = char('0' + i / 10 % 10);
            text[i][2] = char('0' + i % 10);
            text[i][3] = ' ';
        }
    }
};
constexpr tTriples kTriples;
char* writeUnsigned(char* end, uInt64 value) {
    while (value >= 100) {
        const unsigned pair = unsigned(value % 100);
        value /= 100;
        end -= 2;
        __builtin_memcpy(end, kPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        end -= 2;
        __builtin_memcpy(end, kPairs + 2 * value, 2);
    } else {
        *--end = char('0' + value);
    }
    return end;
}

// The 16 upper-case hexadecimal digits of value at `to`, the most
// significant first: each half byte spread to a byte of its own, then all
// turned into their characters at once (10 to 15 become A to F).
void hexDigits(uInt64 value, char* to) {
    const __m128i bytes = _mm_cvtsi64_si128(int64(__builtin_bswap64(value)));  // the most significant first
    const __m128i low4 = _mm_set1_epi8(0x0F);
    const __m128i digits = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low4), _mm_and_si128(bytes, low4));
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(digits, _mm_set1_epi8(9)), _mm_set1_epi8(7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_add_epi8(_mm_add_epi8(digits, _mm_set1_epi8('0')), letters));
}

// Appends a buffer of lines to the file.
void appendToFile(HANDLE file, const char* data, size_t left) {
    while (left) {
        const DWORD chunk = left < 0x40000000 ? DWORD(left) : 0x40000000;
        DWORD wrote = 0;
        if (!WriteFile(file, data, chunk, &wrote, nullptr) || wrote == 0) return;  // the rest is lost
        data += wrote;
        left -= wrote;
    }
}

// A thread of the trace's own that appends a full buffer to the file while
// the calls go on collecting their lines in another: the append of a large
// buffer costs the system about as much as the lines took to build. One
// buffer at a time is handed over; whoever needs the lines on the file (a
// write of the output, the next hand-over) first waits for the one being
// appended, or takes back the one the thread has not begun, and appends it
// itself, so that the lines reach the file in their order. Nothing waits for
// a thread that has not begun its work: a caller that holds the loader lock
// while the thread is made still goes on. The caller serialises the calls.
class tBackgroundWriter {
public:
    void attach(HANDLE file) { file_ = file; }
    // Hands `size` bytes at `data` over, to be appended, once what was handed
    // over before is on the file; answers the buffer (of tOutput::kSize
    // bytes) that the lines go on in, or NULL when there is no thread (it or
    // its buffer could not be made): the caller then appends them itself.
    char* handOver(char* data, size_t size, size_t bufferSize) {
        drain();
        if (!ready(bufferSize)) return nullptr;
        char* const next = spare_;
        spare_ = data;  // free again once it is on the file: the next hand-over drains first
        pending_ = data;
        pendingSize_ = size;
        writeFrom_.store(kUnknown, std::memory_order_relaxed);
        state_.store(kQueued, std::memory_order_release);
        SetEvent(work_);
        return next;
    }
    // What was handed over is on the file when this returns.
    void drain() {
        if (takeBack()) return;
        while (state_.load(std::memory_order_acquire) == kWriting) WaitForSingleObject(done_, 10);
    }
    // The process ends or the library unloads: every byte handed over is on
    // the file when this returns, once. No lock is taken, whatever the
    // stopped threads held. The system stops the other threads of a process
    // that ends, but the thread may still be in its append, which goes on in
    // the system after the thread counts as stopped, and two appends at once
    // could overwrite each other. So while the thread's append runs, the
    // file is watched until it has grown by the whole buffer; when it stops
    // growing short of that for kStalledMs (the thread was stopped before or
    // in its append), the bytes not on the file are appended here. (Another
    // program appending to the same file at that moment makes it grow too.)
    void finish() {
        if (takeBack()) return;
        uInt64 size = fileSize();
        ULONGLONG since = GetTickCount64();
        while (state_.load() == kWriting) {
            const uInt64 from = writeFrom_.load();
            if (size == kUnknown) return;  // not to be told: nothing is appended twice
            if (from != kUnknown && size >= from + pendingSize_) return;
            Sleep(1);
            const uInt64 now = fileSize();
            if (now != size) {
                size = now;
                since = GetTickCount64();
            } else if (GetTickCount64() - since >= kStalledMs) {
                const uInt64 written = from == kUnknown || size < from ? 0 : size - from;
                if (written < pendingSize_) appendToFile(file_, pending_ + written, pendingSize_ - size_t(written));
                return;
            }
        }
    }

private:
    enum : LONG { kIdle, kQueued, kWriting };
    // A buffer handed over that the thread has not begun is appended here.
    bool takeBack() {
        LONG queued = kQueued;
        if (!state_.compare_exchange_strong(queued, kIdle, std::memory_order_acquire)) return false;
        appendToFile(file_, pending_, pendingSize_);
        return true;
    }
    // The thread and the spare buffer, made at the first hand-over.
    bool ready(size_t bufferSize) {
        if (thread_) return true;
        if (failed_) return false;
        failed_ = true;  // until all of it is made
        spare_ = new (std::nothrow) char[bufferSize];
        if (!spare_) return false;
        work_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        // The thread runs this library's code until the process ends: the
        // library stays loaded for it (the capture's user never unloads it).
        HMODULE self = nullptr;
        if (!work_ || !done_ ||
            !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                reinterpret_cast<LPCSTR>(&appendToFile), &self))
            return false;
        thread_ = CreateThread(nullptr, 0, &tBackgroundWriter::run, this, 0, nullptr);
        failed_ = thread_ == nullptr;
        return thread_ != nullptr;
    }
    static DWORD WINAPI run(void* self) {
        tBackgroundWriter& w = *static_cast<tBackgroundWriter*>(self);
        for (;;) {
            WaitForSingleObject(w.work_, INFINITE);
            LONG queued = kQueued;
            if (!w.state_.compare_exchange_strong(queued, kWriting, std::memory_order_acquire)) continue;
            w.writeFrom_.store(w.fileSize());  // kUnknown when it cannot be read
            appendToFile(w.file_, w.pending_, w.pendingSize_);
            w.state_.store(kIdle, std::memory_order_release);
            SetEvent(w.done_);
        }
    }

    static const uInt64 kUnknown = ~0ull;
    static const ULONGLONG kStalledMs = 1000;
    uInt64 fileSize() const {
        LARGE_INTEGER size;
        return GetFileSizeEx(file_, &size) ? uInt64(size.QuadPart) : kUnknown;
    }

    HANDLE file_ = nullptr;
    std::atomic<LONG> state_{kIdle};
    std::atomic<uInt64> writeFrom_{kUnknown};  // the file's size as the thread's append began
    char* pending_ = nullptr;  // handed over: its bytes
    size_t pendingSize_ = 0;
    char* spare_ = nullptr;  // the buffer the lines go on in at the next hand-over
    HANDLE work_ = nullptr, done_ = nullptr, thread_ = nullptr;
    bool failed_ = false;  // no thread: each buffer is appended by the caller
};

// The trace file's lines not yet written, in a buffer of fixed size, and
// the writes that append them to the file. A line is built in the buffer
// itself (tLine) and counts once it is finished. A full buffer goes to the
// background writer, and the lines go on in its other buffer.
class tOutput {
public:
    static const size_t kSize = kWriteAt + 64 * 1024;  // room for the line that reaches kWriteAt
    void attach(HANDLE file) {
        file_ = file;
        writer_.attach(file);
    }
    // A line is complete at `end`: the buffer is handed over when it has
    // grown large, or written when, asked as a call begins or ends (timed),
    // its oldest line has waited long.
    void lineDone(char* end, bool timed) {
        used_ = size_t(end - buffer_);
        if (used_ >= kWriteAt) return handOver();
        if (timed && GetTickCount64() - pendingSince_ >= kMostWaitMs) write();
    }
    // Every line so far is on the file when this returns.
    void write() {
        writer_.drain();
        appendToFile(file_, buffer_, used_);
        used_ = 0;
    }
    // A text too long for the buffer, after write().
    void writeBytes(const char* data, size_t size) { appendToFile(file_, data, size); }
    // The library unloads or the process ends: every line is written.
    void finish() {
        writer_.finish();
        appendToFile(file_, buffer_, used_);
        used_ = 0;
    }

private:
    friend class tLine;
    __attribute__((noinline)) void handOver() {
        if (char* const next = writer_.handOver(buffer_, used_, kSize)) {
            buffer_ = next;
            used_ = 0;
        } else {
            write();
        }
    }

    HANDLE file_ = nullptr;
    char* buffer_ = firstBuffer_;
    size_t used_ = 0;
    ULONGLONG pendingSince_ = 0;  // when the oldest line in the buffer was begun
    tBackgroundWriter writer_;
    char firstBuffer_[kSize];
};

// Builds a line at the end of the output's buffer. A line longer than the
// room left writes what the buffer holds and goes on at its start; a line
// that is never finished is not part of the output.
class tLine {
public:
    explicit tLine(tOutput& out) : out_(out), at_(out.buffer_ + out.used_) {
        if (out.used_ == 0) out.pendingSince_ = GetTickCount64();
    }

    __attribute__((always_inline)) tLine& add(const char* text, size_t n) {
        if (n > size_t(end() - at_)) {
            spill();
            if (n > kRoom) {
                out_.writeBytes(text, n);
                return *this;
            }
        }
        if (__builtin_constant_p(n)) {
            __builtin_memcpy(at_, text, n);
        } else {
            copyBytes(at_, text, n);
        }
        at_ += n;
        return *this;
    }
    tLine& add(const char* text) {
        for (; *text; ++text) add(*text);
        return *this;
    }
    // Room for the next n bytes (n at most 96), which the caller writes
    // itself and then ends with wrote(): a run of short parts with one look
    // at the room.
    char* room(size_t n) { return reserve(n); }
    tLine& wrote(char* end) {
        at_ = end;
        return *this;
    }
    tLine& add(char c) {
        if (at_ == end()) spill();
        *at_++ = c;
        return *this;
    }
    __attribute__((always_inline)) tLine& addName(const tName& name) {
        if (name.lineFeed) return addText(name.text);
        if (!name.inHead) return add(name.text, name.length);
        if (16 > size_t(end() - at_)) spill();
        name.storeHead(at_);
        at_ += name.length;
        return *this;
    }
    // A text of the caller's (a name, a note): a line feed in it is written
    // as CR LF, as every line end is.
    __attribute__((noinline)) tLine& addText(const char* text) {
        for (;;) {
            char* const stop = end();
            char c;
            while ((c = *text) != '\0' && c != '\n' && at_ != stop) {
                *at_++ = c;
                ++text;
            }
            if (c == '\0') return *this;
            if (at_ == stop) {
                spill();
            } else {
                add("\r\n", 2);
                ++text;
            }
        }
    }
    // Ends the line; timed: the line of a call's start or end or a note,
    // at which the wait of the oldest line is looked at (the lines between
    // them come at once, with nothing of the caller's run in between).
    void finish(bool timed) {
        __builtin_memcpy(at_, "\r\n", 2);  // end() leaves room for it
        out_.lineDone(at_ + 2, timed);
    }
    // One digit here, more out of line, so that the callers of the one keep
    // their registers.
    __attribute__((always_inline)) tLine& addUnsigned(uInt64 value) {
        return value < 10 ? add(char('0' + value)) : addDigits(value);
    }
    __attribute__((noinline)) tLine& addDigits(uInt64 value) {
        char digits[kMostDigits];
        const char* first = writeUnsigned(digits + kMostDigits, value);
        return add(first, size_t(digits + kMostDigits - first));
    }
    tLine& addSigned(int64 value) {
        if (value < 0) {
            add('-');
            return addUnsigned(0 - uInt64(value));
        }
        return addUnsigned(uInt64(value));
    }
    // Upper-case hexadecimal, at least `width` digits (at most 16).
    tLine& addHex(uInt64 value, int width) {
        static const char kDigits[] = "0123456789ABCDEF";
        size_t n = 1;
        for (uInt64 rest = value >> 4; rest; rest >>= 4) ++n;
        if (n < size_t(width)) n = size_t(width);
        char* at = reserve(n) + n;
        for (size_t i = 0; i < n; ++i, value >>= 4) *--at = kDigits[value & 15];
        at_ += n;
        return *this;
    }
    // Two decimal digits (a part of a time).
    tLine& addTwo(unsigned value) { return add(char('0' + value / 10 % 10)).add(char('0' + value % 10)); }
    // The shortest of 15, 16 or 17 significant digits (as %.*g) that reads
    // back as the same value: 0.1, not 0.10000000000000001.
    __attribute__((always_inline)) tLine& addReal(double value) {
        if (value != value) return add("nan", 3);  // whatever its sign bit
        // A whole number of at most 15 digits reads as itself, the same text
        // as the search below gives, without it.
        if (value > -1e15 && value < 1e15) {
            const int64 whole = int64(value);
            if (double(whole) == value) {
                if (whole == 0 && __builtin_signbit(value)) return add("-0", 2);
                return addSigned(whole);
            }
        }
        return addShortestReal(value);
    }
    // The search of addReal, out of line, so that whole numbers keep their
    // callers' registers.
    __attribute__((noinline)) tLine& addShortestReal(double value) {
        char text[64];
        for (int digits = 15; digits < 17; ++digits) {
            const std::to_chars_result written =
                std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
            double back = 0;
            const std::from_chars_result read = std::from_chars(text, written.ptr, back);
            if (read.ec == std::errc() && read.ptr == written.ptr && back == value) {
                return add(text, size_t(written.ptr - text));
            }
        }
        const std::to_chars_result written =
            std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
        return add(text, size_t(written.ptr - text));
    }
    // 0x and 16 upper-case hexadecimal digits.
    tLine& addPointer(const uInt8* p) {
        uInt64 value;
        memcpy(&value, p, 8);
        char* at = reserve(18);
        at[0] = '0';
        at[1] = 'x';
        hexDigits(value, at + 2);
        at_ += 18;
        return *this;
    }

private:
    // The room a line has in the buffer: all of it but the line end, which
    // is thus written without a look at the room.
    static const size_t kRoom = tOutput::kSize - 2;
    char* end() const { return out_.buffer_ + kRoom; }
    // Where the next n bytes (n at most 96) go.
    char* reserve(size_t n) {
        if (n > size_t(end() - at_)) spill();
        return at_;
    }
    // The buffer is full: what it holds is written, this line's beginning with
    // it, and the line goes on at its start.
    __attribute__((noinline, cold)) void spill() {
        out_.used_ = size_t(at_ - out_.buffer_);
        out_.write();
        out_.pendingSince_ = GetTickCount64();
        at_ = out_.buffer_;
    }

    tOutput& out_;
    char* at_;
};

void moreNote(tLine& line, size_t shown, size_t all) {
    if (shown < all) line.add(" ... (", 6).addUnsigned(uInt64(all - shown)).add(" more)", 6);
}

void hexBytes(tLine& line, const tRecordView& record) {
    if (record.byteCount == 0) {
        line.add("(no bytes)");
        return;
    }
    line.add("bytes", 5);
    const size_t shown = record.byteCount < kMaxElementsShown ? record.byteCount : kMaxElementsShown;
    for (size_t i = 0; i < shown; ++i) line.add(' ').addHex(record.bytes[i], 2);
    moreNote(line, shown, record.byteCount);
}

// A text that is the whole name of an Orvel_Val_ constant: the library
// records some enumerated arguments by their constant's name.
bool enumText(tLine& line, const tRecordView& record) {
    static const char kPrefix[] = "Orvel_Val_";
    const size_t n = record.byteCount;
    if (n <= sizeof kPrefix - 1 || n > 128 || memcmp(record.bytes, kPrefix, sizeof kPrefix - 1) != 0) return false;
    int32 value = 0;
    if (!enumValue(reinterpret_cast<const char*>(record.bytes), n, value)) return false;
    line.add(reinterpret_cast<const char*>(record.bytes), n).add(" (value ", 8).addSigned(value).add(')');
    return true;
}

void quoted(tLine& line, const tRecordView& record) {
    line.add('"');
    const size_t shown = record.byteCount < kMaxTextShown ? record.byteCount : kMaxTextShown;
    for (size_t i = 0; i < shown; ++i) {
        const uInt8 c = record.bytes[i];
        if (c == '"' || c == '\\') {
            line.add('\\').add(char(c));
        } else if (c >= 0x20 && c < 0x7F) {
            line.add(char(c));
        } else {
            line.add("\\x", 2).addHex(c, 2);
        }
    }
    line.add('"');
    moreNote(line, shown, record.byteCount);
}

__attribute__((always_inline)) inline void element(tLine& line, tShape shape, uInt32 width, const uInt8* p) {
    // Little-endian, read at the element's width (the C library's copy of a
    // width known only here is slow).
    uInt64 raw;
    if (width == 8) {
        memcpy(&raw, p, 8);
    } else if (width == 4) {
        uInt32 v;
        memcpy(&v, p, 4);
        raw = v;
    } else if (width == 2) {
        uInt16 v;
        memcpy(&v, p, 2);
        raw = v;
    } else {
        raw = p[0];
    }
    if (shape == tShape::real) {
        double value;
        memcpy(&value, p, 8);
        line.addReal(value);
    } else if (shape == tShape::signedInt) {
        line.addSigned(width == 8 ? int64(raw) : int64(raw << (64 - 8 * width)) >> (64 - 8 * width));
    } else {
        line.addUnsigned(raw);
    }
}

void numbers(tLine& line, const tCodeInfo& info, const tRecordView& record, bool pointerRecord) {
    // An array given by its pointer: the record holds the pointer's own bytes.
    if (info.array && record.elementSize == 8 && record.byteCount == 8 && (pointerRecord || info.width != 8)) {
        line.addPointer(record.bytes);
        return;
    }
    // Each width is a power of two (kCodeIndex holds it): no division.
    if ((record.byteCount & (info.width - 1)) != 0) {
        hexBytes(line, record);
        return;
    }
    const size_t count = record.byteCount >> __builtin_ctz(info.width);
    if (!info.array && count == 1) {
        element(line, info.shape, info.width, record.bytes);
        return;
    }
    line.add('[');
    const size_t shown = count < kMaxElementsShown ? count : kMaxElementsShown;
    for (size_t i = 0; i < shown; ++i) {
        if (i) line.add(", ", 2);
        element(line, info.shape, info.width, record.bytes + i * info.width);
    }
    line.add(']');
    moreNote(line, shown, count);
}

// pointerRecord: the record of an array argument's pointer, not of its data.
__attribute__((noinline)) void renderAnyValue(tLine& line, const tRecordView& record, bool pointerRecord) {
    if (!record.bytesKept) {
        line.add("(bytes not kept)");
        return;
    }
    const tCodeInfo* info = findCode(record.typeCode);
    if (!info) {
        hexBytes(line, record);
        return;
    }
    switch (info->shape) {
    case tShape::text:
        if (!enumText(line, record)) quoted(line, record);
        break;
    case tShape::pointer:
        if (record.byteCount == 8) {
            line.addPointer(record.bytes);
        } else {
            hexBytes(line, record);
        }
        break;
    case tShape::enumPair: {
        if (record.byteCount != 8) {
            hexBytes(line, record);
            break;
        }
        uInt32 attribute;
        int32 value;
        memcpy(&attribute, record.bytes, 4);
        memcpy(&value, record.bytes + 4, 4);
        // The value by its constant's name where one name alone holds it, then
        // the attribute by its identifier and, where a property row has it,
        // its name.
        const char* property = nVQATTRID::attributeName(attribute);
        if (const char* name = enumName(value)) {
            line.add(name).add(" (value ", 8).addSigned(value).add(", ", 2);
        } else {
            line.addSigned(value).add(" (", 2);
        }
        line.add("attribute 0x", 12).addHex(attribute, 1);
        if (property) line.add(' ').add(property);
        line.add(')');
        break;
    }
    default:
        numbers(line, *info, record, pointerRecord);
        break;
    }
}

// A pointer, a number of one element or an empty text in the record's own
// line, which keeps the line in its registers; any other value out of line.
__attribute__((always_inline)) inline void renderValue(tLine& line, const tRecordView& record, bool pointerRecord) {
    if (record.bytesKept && uInt32(record.typeCode) < uInt32(kCodeLimit)) {
        const tInLineValue value = kCodeIndex.inLine[record.typeCode];
        if (record.byteCount == value.bytes) {
            switch (value.kind) {
            case tInLine::pointer: line.addPointer(record.bytes); return;
            case tInLine::unsigned32: line.addUnsigned(bytesAt<uInt32>(reinterpret_cast<const char*>(record.bytes))); return;
            case tInLine::unsigned64: line.addUnsigned(bytesAt<uInt64>(reinterpret_cast<const char*>(record.bytes))); return;
            case tInLine::signed32: line.addSigned(bytesAt<int32>(reinterpret_cast<const char*>(record.bytes))); return;
            case tInLine::real: line.addReal(bytesAt<double>(reinterpret_cast<const char*>(record.bytes))); return;
            case tInLine::emptyText: line.add("\"\"", 2); return;  // as quoted writes it
            case tInLine::none: break;
            }
        }
    }
    renderAnyValue(line, record, pointerRecord);
}

// The trace file, opened on first use, with the run's header line; a file
// that cannot be opened is reported once on standard error. Every write
// appends at the file's end, so two programs tracing to one file do not
// overwrite each other's lines.
class tTraceFile {
public:
    tTraceFile() {
        DWORD needed = GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, nullptr, 0);
        if (needed <= 1) return;
        std::string path(needed, '\0');
        DWORD got = GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, &path[0], needed);
        if (got == 0 || got >= needed) return;
        path.resize(got);
        file_ = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            char reason[256] = "";
            if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                                sizeof reason, nullptr))
                snprintf(reason, sizeof reason, "error %lu", (unsigned long)error);
            size_t n = strlen(reason);
            while (n && (reason[n - 1] == '\r' || reason[n - 1] == '\n' || reason[n - 1] == ' ' || reason[n - 1] == '.'))
                reason[--n] = '\0';
            fprintf(stderr, "VqTapLog: the trace file \"%s\" that %s names cannot be opened for writing (%s); "
                            "no call is traced.\n",
                    path.c_str(), VQTAP_LOG_VARIABLE, reason);
            fflush(stderr);
            file_ = nullptr;
            return;
        }
        output_.attach(file_);
        char types[4] = "";
        shapes_ = GetEnvironmentVariableA(VQTAP_LOG_TYPES_VARIABLE, types, sizeof types) == 1 && types[0] == '1';
        tLine line(output_);
        line.add(headerLine().c_str());
        line.finish(false);
    }
    // The library unloads or the process ends: the lines still in memory
    // are written. No lock is taken: at the end of the process the other
    // threads are gone, whatever they held.
    ~tTraceFile() {
        if (!file_) return;
        output_.finish();
        CloseHandle(file_);
    }
    bool open() const { return file_ != nullptr; }
    tOutput& output() { return output_; }
    bool shapes() const { return shapes_; }

private:
    static std::string headerLine() {
        char program[MAX_PATH] = "?";
        DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
        if (n == 0 || n >= sizeof program) strcpy(program, "?");
        SYSTEMTIME now;
        GetSystemTime(&now);
        char line[MAX_PATH + 256];
        snprintf(line, sizeof line,
                 "# vqcbindu call trace: %s, process %lu, started %04u-%02u-%02u %02u:%02u:%02u.%03u UTC; calls "
                 "are numbered from #1 in each run",
                 program, (unsigned long)GetCurrentProcessId(), now.wYear, now.wMonth, now.wDay, now.wHour,
                 now.wMinute, now.wSecond, now.wMilliseconds);
        return line;
    }

    HANDLE file_ = nullptr;
    tOutput output_;
    bool shapes_ = false;  // VQTAP_LOG_TYPES is 1: each record's type code and sizes too
};

tTraceFile& traceFile() { return madeAtFirstUse<tTraceFile>(); }

// The trace file once it is open: one load, one test (set and read under
// the caller's serialisation of the calls); NULL until it is made, and when
// it did not open.
tTraceFile* gOpenFile = nullptr;
__attribute__((noinline)) tTraceFile* openFileMade() {
    tTraceFile& file = traceFile();
    if (!file.open()) return nullptr;
    gOpenFile = &file;
    return &file;
}
inline tTraceFile* openFile() { return gOpenFile ? gOpenFile : openFileMade(); }

// Builds one line of the trace (timed: see tLine::finish).
template <class Build>
void traceLine(tTraceFile& file, Build&& build, bool timed = false) {
    tLine line(file.output());
    build(line);
    line.finish(timed);
}

// The time of day (UTC) to the microsecond, then the thread: the text " at HH:MM:SS.uuuuuu on thread N" of the last call: its second
// and its thread are written again only when they change (the caller
// serialises the calls).
struct tTimeAndThread {
    static const size_t kThreadAt = 30;  // after " at HH:MM:SS.uuuuuu on thread "
    uInt64 second = ~0ull;              // since 1601, whose time of day the text holds
    DWORD thread = 0;
    size_t length = 0;                   // 0: nothing written yet
    static const size_t kCopied = 48;   // the text is copied whole, by three 16-byte moves
    char text[kThreadAt + kMostDigits] = " at 00:00:00.000000 on thread ";
    static_assert(kThreadAt + 10 <= kCopied && kCopied <= sizeof text, "a thread's number has at most 10 digits");
};
tTimeAndThread gTimeAndThread;

// The time of day in 100 ns since 1601. The system's clock counts it by the
// processor's time-stamp counter, but a read through the system costs about
// as much as a record's line: so the system's clock is read at most every
// kWindow, and in between the counter gives the time past that read, at
// the rate the last two windows measured. A rate is used only once two
// windows in a row agree on it to 1/1024 (a read held up, or the clock set,
// makes a window disagree), so that the time stays within a microsecond of
// the system's; until then, and whenever the counter does not move on, each
// time is the system's read. The caller serialises the calls.
//
// A time is never earlier than the last one handed out by up to kMostHeld:
// the counter's time may run a little ahead of the system's next read, and
// the trace's times must not go back in file order for that; the last time
// is handed out again until the clock has caught up. A time further back is
// the system's clock set back (by its user or its time service): that time
// is the system's, and is handed out as it is, so that a trace's times stay
// the time of day and are not held for as long as the clock was set back.
// The counter and the system's clock are read through Source (the system's,
// or a test's list of readings).
template <class Source>
class tClockOf {
public:
    explicit tClockOf(Source source = Source()) : source_(source) {}
    uInt64 now() {
        const uInt64 counter = source_.counter();
        const uInt64 past = counter - counter_;
        uInt64 time;
        if (scale_ != 0 && past < window_) time = ticks_ + uInt64((unsigned __int128)past * scale_ >> 32);
        else time = read();
        if (time < last_ && last_ - time <= kMostHeld) time = last_;
        last_ = time;
        return time;
    }

private:
    static const uInt64 kWindow = 2500;     // 250 µs, in 100 ns
    static const uInt64 kMostHeld = 10000;  // 1 ms, in 100 ns: far more than the counter's time is ever ahead
    __attribute__((noinline)) uInt64 read() {
        // The counter halfway through the system's read.
        const uInt64 before = source_.counter();
        const uInt64 ticks = source_.systemTime();
        const uInt64 counter = before + (source_.counter() - before) / 2;
        if (ticks_ == 0 || ticks < ticks_ || counter <= counter_) {
            start(ticks, counter);  // the first read, or the clock or counter went back
        } else if (ticks - ticks_ >= kWindow) {
            const uInt64 scale = uInt64(((unsigned __int128)(ticks - ticks_) << 32) / (counter - counter_));
            const uInt64 off = scale > measured_ ? scale - measured_ : measured_ - scale;
            scale_ = measured_ != 0 && off <= measured_ / 1024 ? scale : 0;
            measured_ = scale;
            window_ = scale_ != 0 ? uInt64(((unsigned __int128)kWindow << 32) / scale_) : 0;
            ticks_ = ticks;
            counter_ = counter;
        }
        return ticks;
    }
    void start(uInt64 ticks, uInt64 counter) {
        ticks_ = ticks;
        counter_ = counter;
        scale_ = measured_ = window_ = 0;
    }

    Source source_;
    uInt64 ticks_ = 0;     // the system's time at the last read used (0: none yet)
    uInt64 counter_ = 0;   // the counter then
    uInt64 scale_ = 0;     // 100 ns per count, times 2^32; 0: none agreed yet
    uInt64 measured_ = 0;  // the last window's rate
    uInt64 window_ = 0;    // kWindow in counts
    uInt64 last_ = 0;      // the last time handed out
};

struct tSystemClock {
    static uInt64 counter() { return __rdtsc(); }
    static uInt64 systemTime() {
        FILETIME now;
        GetSystemTimePreciseAsFileTime(&now);
        return (uInt64(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    }
};
tClockOf<tSystemClock> gClock;

// Readings given by a test, in the order the clock takes them; once they are
// used up, each reads 0 and `short_` is set.
struct tGivenClock {
    const uInt64* counters;
    size_t counterCount;
    const uInt64* systemTimes;
    size_t systemCount;
    bool* short_;
    uInt64 counter() { return take(counters, counterCount); }
    uInt64 systemTime() { return take(systemTimes, systemCount); }
    uInt64 take(const uInt64*& from, size_t& left) {
        if (left == 0) {
            *short_ = true;
            return 0;
        }
        --left;
        return *from++;
    }
};

__attribute__((always_inline)) inline void addTimeAndThread(tLine& line) {
    const uInt64 ticks = gClock.now();  // 100 ns since 1601
    tTimeAndThread& t = gTimeAndThread;
    const uInt64 second = ticks / 10000000ull;
    if (second != t.second || t.length == 0) {
        t.second = second;
        const unsigned seconds = unsigned(second % 86400);
        const unsigned parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
        for (int i = 0; i < 3; ++i) __builtin_memcpy(t.text + 4 + 3 * i, kPairs + 2 * parts[i], 2);
    }
    // The microseconds as two runs of three digits, each stored with the
    // space after it: the first's space is written over by the second, the
    // second's is the one before "on".
    const unsigned micro = unsigned(ticks - second * 10000000ull) / 10;
    const unsigned thousands = micro / 1000;
    __builtin_memcpy(t.text + 13, kTriples.text[thousands], 4);
    __builtin_memcpy(t.text + 16, kTriples.text[micro - thousands * 1000], 4);
    const DWORD thread = GetCurrentThreadId();
    if (thread != t.thread || t.length == 0) {
        t.thread = thread;
        char digits[kMostDigits];
        const char* first = writeUnsigned(digits + kMostDigits, thread);
        const size_t n = size_t(digits + kMostDigits - first);
        copyBytes(t.text + t.kThreadAt, first, n);
        t.length = t.kThreadAt + n;
    }
    char* const at = line.room(t.kCopied);
    __builtin_memcpy(at, t.text, t.kCopied);
    line.wrote(at + t.length);
}

// A record's type code and sizes, after its value.
void addShape(tLine& line, const tRecordView& record) {
    line.add(" (type ", 7).addSigned(record.typeCode).add(", size ", 7).addUnsigned(record.elementSize).add('/');
    line.addUnsigned(record.totalSize).add(')');
}

// A parameter's name as the call keeps it: its length, then its bytes.
inline uInt32 paramLength(const char* at) { return bytesAt<uInt32>(at); }

// The place in the C signature (from 1) of the parameter a record names
// (of `length` bytes, without a NUL), or 0; only a name of the same length
// is compared.
size_t position(const tTraceCall& call, const char* name, size_t length) {
    const char* at = call.paramNames.data();
    for (uInt32 i = 1; i <= call.paramCount; ++i) {
        const uInt32 n = paramLength(at);
        if (n == length && sameBytes(at + 4, name, length)) return i;
        at += 4 + size_t(n);
    }
    return 0;
}

// The decimal digits of value at `at`; the end of them.
__attribute__((noinline)) char* putDigits(char* at, uInt64 value) {
    char digits[kMostDigits];
    const char* first = writeUnsigned(digits + kMostDigits, value);
    const size_t n = size_t(digits + kMostDigits - first);
    copyBytes(at, first, n);
    return at + n;
}
inline char* putUnsigned(char* at, uInt64 value) {
    if (value >= 10) return putDigits(at, value);
    *at = char('0' + value);
    return at + 1;
}

// "#<number> " (at most 22 bytes), the start of each line of the call, in the
// line's room, with at least 74 bytes of it left after it for the caller
// (see tLine::room); then (startLine) word (at most 15 characters). The
// number is copied with all 24 bytes of its room; what follows it is
// written over.
inline char* startHead(tLine& line, const tTraceCall& call) {
    static_assert(sizeof call.prefix == 24, "the number's room");
    char* const at = line.room(96) + call.prefixLength;
    __builtin_memcpy(at - call.prefixLength, call.prefix, sizeof call.prefix);
    return at;
}
template <size_t N>
char* putWord(char* at, const char (&word)[N]) {
    static_assert(N <= 16, "a word of at most 15 characters");
    __builtin_memcpy(at, word, N - 1);
    return at + N - 1;
}
template <size_t N>
char* startLine(tLine& line, const tTraceCall& call, const char (&word)[N]) {
    return putWord(startHead(line, call), word);
}

// A record's name ("(unnamed)" when it has none) and " = " at `at`, in the
// room startLine left: the caller's own part before `at` is at most 21
// bytes, these at most 18; the end of them.
__attribute__((always_inline)) inline char* putNameIs(tLine& line, char* at, const tName& name) {
    static const char kUnnamedIs[] = "(unnamed) = ";
    if (name.length == 0) {
        __builtin_memcpy(at, kUnnamedIs, sizeof kUnnamedIs - 1);
        return at + sizeof kUnnamedIs - 1;
    }
    if (name.inHead && !name.lineFeed) {
        name.storeHead(at);
        __builtin_memcpy(at + name.length, " = ", 3);
        return at + name.length + 3;
    }
    line.wrote(at).addName(name).add(" = ", 3);
    return line.room(0);
}

// The calls open on this thread, innermost last: a call that starts while
// another is open is made within it (the library's own, such as the task
// control of a start, or a callback's). Deeper calls than kMostOpen are not
// followed.
// Each is kept by its cookie and a copy of its name, never by its record:
// a record may be reused or freed (the test switch clears kept calls) while a
// call within it still names it.
const int kMostOpen = 8;
struct tOpenCall {
    uInt64 cookie;
    char functionName[64];
};
struct tOpenCalls {
    tOpenCall calls[kMostOpen];
    int depth = 0;
    // The innermost `depth` calls that are followed.
    int followed() const { return depth < kMostOpen ? depth : kMostOpen; }
};
// The thread's open calls, found through a thread-local slot, which the
// thread environment block holds for the first 64 slots (read there directly:
// TlsGetValue would also clear the caller's last error); a fiber-local slot
// holds them too, for its callback, which frees them when the thread ends.
// NULL when the thread has none yet (and `make` is false) or there is no room
// for them, and the thread's calls are then not followed. The slots are
// taken when the trace first follows a call, not as the library loads: a
// program that does not trace keeps all its slots.
void WINAPI freeOpenCalls(void* calls);
struct tThreadSlots {
    DWORD local = TlsAlloc();
    DWORD fiber = FlsAlloc(freeOpenCalls);
    bool usable() const { return local != TLS_OUT_OF_INDEXES && fiber != FLS_OUT_OF_INDEXES; }
};
const tThreadSlots& threadSlots() { return madeAtFirstUse<tThreadSlots>(); }
void WINAPI freeOpenCalls(void* calls) {
    TlsSetValue(threadSlots().local, nullptr);
    delete static_cast<tOpenCalls*>(calls);
}
// The thread's open calls through a slot past the thread's own block, or
// made at their first need.
__attribute__((noinline)) tOpenCalls* openCallsMade(bool make) {
    const tThreadSlots& slots = threadSlots();
    const DWORD local = slots.local;
    tOpenCalls* calls;
    if (!slots.usable()) return nullptr;
    const DWORD error = GetLastError();  // the caller's, whatever the slot calls do
    calls = static_cast<tOpenCalls*>(TlsGetValue(local));
    if (!calls && make) {
        calls = new (std::nothrow) tOpenCalls;
        if (calls && !FlsSetValue(slots.fiber, calls)) {
            delete calls;
            calls = nullptr;
        }
        if (calls && !TlsSetValue(local, calls)) {
            FlsSetValue(slots.fiber, nullptr);
            delete calls;
            calls = nullptr;
        }
    }
    SetLastError(error);
    return calls;
}
// The thread's open calls; made at the first need when make is set. The
// first 64 slots are read from the thread's own block (no call).
inline tOpenCalls* openCalls(bool make) {
    const DWORD local = threadSlots().local;
    if (local < nVQThreadSlot::kTebSlots) {
        tOpenCalls* const calls = static_cast<tOpenCalls*>(nVQThreadSlot::ownBlockValue(local));
        if (calls || !make) return calls;
    }
    return openCallsMade(make);
}

// A pointer recorded as a return names nothing written through it: the
// pointer passed in (callback data, a NULL buffer or reserved argument).
bool passedPointer(const tRecordView& record) {
    return record.kind == tRecordKind::ret && record.typeCode == 93 && record.byteCount == 8;
}

}  // namespace

void tBytes::grow(size_t n) {
    const size_t capacity = std::max(std::max(capacity_ * 2, size_ + n), size_t(64));
    std::unique_ptr<char[]> grown(new char[capacity]);
    copyBytes(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
}

void tBytes::copyIn(const char* bytes, size_t n) { copyBytes(data_.get() + size_, bytes, n); }

namespace {

// The "#<cookie> " of the call opened last (the caller serialises the
// openings): the next cookie's is made from it by adding one to its last
// digits, the digits of the others are written anew.
struct tLastPrefix {
    uInt64 cookie = 0;
    char text[24] = "";
    uInt8 length = 0;
    void make(uInt64 next) {
        size_t i = length >= 3 && next == cookie + 1 ? length - 2u : 0;  // its last digit
        for (; i >= 1 && text[i] == '9'; --i) text[i] = '0';
        if (i >= 1) {
            ++text[i];
        } else {
            char* end = text + sizeof text;
            *--end = ' ';
            char* first = writeUnsigned(end, next);
            *--first = '#';
            length = uInt8(end + 1 - first);
            memmove(text, first, length);
        }
        cookie = next;
    }
};
tLastPrefix gLastPrefix;

// The shapes of the functions' last calls, by the address of the function's
// name (two functions at one place take turns).
const size_t kShapes = 64;
tCallShape gShapes[kShapes];
tCallShape& shapeOf(const char* functionName) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(functionName);
    return gShapes[(at ^ (at >> 7)) % kShapes];
}
// A call that kept the heads of all its records: the shape of its
// function's next call.
__attribute__((noinline)) void keepShape(const tTraceCall& call) {
    tCallShape& shape = shapeOf(call.functionName);
    shape.functionName = call.functionName;
    ++shape.generation;
    shape.count = call.records;
    std::copy(call.heads, call.heads + call.records, shape.heads);
}

}  // namespace

void tTraceCall::open(uInt64 callCookie) {
    cookie = callCookie;
    gLastPrefix.make(callCookie);
    __builtin_memcpy(prefix, gLastPrefix.text, sizeof prefix);
    prefixLength = gLastPrefix.length;
    clearsTask = false;  // known as its start is traced
    paramNames.clear();
    paramCount = 0;
    following = nullptr;
    records = 0;
    recording = false;
}

void traceCallStart(tTraceCall& call, const char* functionName, tIsOpen isOpen, void* context) {
    tTraceFile* const open = openFile();
    if (!open) return;
    tTraceFile& file = *open;
    const tName name(functionName);
    call.clearsTask = name.length == sizeof kClearTask - 1 && sameBytes(functionName, kClearTask, name.length);
    // The shape of the function's last call, which its records may follow.
    const tCallShape& shape = shapeOf(functionName);
    call.functionName = functionName;
    call.following = shape.functionName == functionName ? &shape : nullptr;
    call.nextHead = shape.heads;
    call.headsEnd = shape.heads + shape.count;
    call.followedGeneration = shape.generation;
    call.records = 0;
    call.recording = !call.following;
    const tOpenCall* outer = nullptr;
    if (tOpenCalls* open = openCalls(true)) {
        // The calls no longer open are dropped from the thread's; the call
        // goes after the innermost one left, which it is made within.
        int& depth = open->depth;
        while (depth > 0 && depth <= kMostOpen && !isOpen(context, open->calls[depth - 1].cookie)) --depth;
        outer = depth > 0 && depth <= kMostOpen ? &open->calls[depth - 1] : nullptr;
        if (depth < kMostOpen) {
            tOpenCall& opened = open->calls[depth];
            opened.cookie = call.cookie;
            if (name.inHead) {
                name.storeHead(opened.functionName);
            } else {
                const size_t n = std::min(name.length, sizeof opened.functionName - 1);
                copyBytes(opened.functionName, functionName, n);
                opened.functionName[n] = '\0';
            }
        }
        ++depth;
    }
    traceLine(file, [&](tLine& line) {
        line.wrote(startLine(line, call, "call ")).addName(name);
        if (outer) {
            line.add(" (within #", 10).addUnsigned(outer->cookie).add(' ').addText(outer->functionName);
            line.add(')');
        }
        addTimeAndThread(line);
    }, true);
}

namespace {

// A parameter's name after the call's others: its n bytes at name, of
// which 16 are read and copied when sixteen is set (a name of tName's head).
inline void addParam(tTraceCall& call, const char* name, size_t n, bool sixteen) {
    const size_t at = call.paramNames.size();
    char* const to = call.paramNames.appendRoom(4 + n, sixteen ? 4 + 16 : 4 + n);
    const uInt32 length = uInt32(n);
    __builtin_memcpy(to, &length, 4);
    if (sixteen) __builtin_memcpy(to + 4, name, 16);
    else copyBytes(to + 4, name, n);
    call.lastParamAt = uInt32(at);
    ++call.paramCount;
}

// A record's line after its head: its value, a failure's text and the
// success flag of a function's result, and its type code and sizes when
// VQTAP_LOG_TYPES asks for them.
template <tRecordKind kKind>
__attribute__((always_inline)) inline void recordValue(tLine& line, const tTraceFile& file, const tRecordView& record,
                                                       bool pointerRecord) {
    renderValue(line, record, pointerRecord);
    if constexpr (kKind == tRecordKind::funcReturn) {
        int32 code = 0;
        if (record.bytesKept && record.typeCode == 75 && record.byteCount == 4) memcpy(&code, record.bytes, 4);
        if (const char* text = code < 0 ? statusText(code) : nullptr) line.add(" (", 2).add(text).add(')');
        line.add(" success ", 9).addSigned(record.successFlag);
    }
    if (file.shapes()) addShape(line, record);
}

// The call's record's head, of n bytes at `from`, kept for the next call of
// its function; a record whose head cannot be kept (see tLineHead) ends the
// recording.
__attribute__((noinline)) void keepHead(tTraceCall& call, uInt8 match, const char* name, size_t nameLength,
                                        bool keepable, bool again, const char* from, size_t n) {
    tLineHead& head = call.heads[call.records < kMostHeads ? call.records : 0];
    if (call.records >= kMostHeads || !keepable || n > sizeof head.text) {
        call.recording = false;
        return;
    }
    head.name = name;
    __builtin_memcpy(head.nameBytes, name, 16);  // keepable: tName read them
    head.nameLength = uInt8(nameLength);
    head.nameMask = uInt16((2u << nameLength) - 1);
    head.match = match;
    head.again = again;
    head.textLength = uInt8(n);
    copyBytes(head.text, from, n);
}

// What a record's head must match: its kind, and for an output whether it
// is a pointer passed in ("in", else "out").
template <tRecordKind kKind>
inline uInt8 headMatch(const tRecordView& record) {
    return uInt8(uInt8(kKind) + (kKind == tRecordKind::ret && passedPointer(record) ? tLineHead::kPassed : 0));
}

// The line of a record of the kind kKind, worked out: its head from its
// name and the call's parameters so far.
template <tRecordKind kKind>
__attribute__((noinline)) void recordLineWorkedOut(tTraceFile& file, tTraceCall& call, const tRecordView& record) {
    const tName given(record.name);
    bool again = false;
    if constexpr (kKind == tRecordKind::param) {
        // A record of the name just recorded is the same parameter: the data
        // of an array after its pointer.
        const size_t n = given.length;
        if (call.paramCount != 0) {
            const char* const last = call.paramNames.data() + call.lastParamAt;
            again = paramLength(last) == n && sameBytes(last + 4, record.name, n);
        }
        if (!again) addParam(call, record.name, n, given.inHead);
    }
    const bool passed = kKind == tRecordKind::ret && passedPointer(record);
    traceLine(file, [&](tLine& line) {
        char* const from = startHead(line, call);
        char* end;
        if constexpr (kKind == tRecordKind::param) {
            char* at = putUnsigned(putWord(from, "param "), call.paramCount);
            *at++ = ' ';
            end = putNameIs(line, at, given);
        } else if constexpr (kKind == tRecordKind::ret) {
            // An output written through a parameter ("*sampsPerChanRead") or into
            // its array ("readArray") is shown at that parameter's place; a
            // pointer that only passed in, as an input.
            const bool through = record.name[0] == '*';
            const size_t at = position(call, record.name + through, given.length - through);
            end = passed ? putWord(from, "in ") : putWord(from, "out ");
            if (at) {
                end = putUnsigned(end, at);
                *end++ = ' ';
            }
            end = putNameIs(line, end, given);
        } else {
            end = putNameIs(line, putWord(from, "result "), given);
        }
        line.wrote(end);
        if (call.recording)
            keepHead(call, headMatch<kKind>(record), record.name, given.length, given.inHead && !given.lineFeed,
                     again, from, size_t(end - from));
        recordValue<kKind>(line, file, record, kKind == tRecordKind::param && !again);
    });
    ++call.records;
}

// Whether a record's name is a head's: the same address, and there the same
// bytes up to its NUL, read as tName reads them (16 bytes, never across the
// end of a page).
inline bool sameName(const tLineHead& head, const char* name) {
    if (head.name != name || (reinterpret_cast<uintptr_t>(name) & 4095) > 4096 - 16) return false;
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
    const __m128i then = _mm_loadu_si128(reinterpret_cast<const __m128i*>(head.nameBytes));
    const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(now, then)));
    return (same & head.nameMask) == head.nameMask;
}

// The call follows its shape no longer: its own heads so far are then the
// shape's, unless another call of its function wrote the shape anew since
// (then it keeps none).
__attribute__((noinline)) void leaveShape(tTraceCall& call) {
    const tCallShape& shape = *call.following;
    call.following = nullptr;
    call.records = uInt32(call.nextHead - shape.heads);
    call.recording = shape.generation == call.followedGeneration;
    if (call.recording) std::copy(shape.heads, call.nextHead, call.heads);
}

// The head of the shape the call follows for its next record, when it is
// this record's: its kind, its name and (an output) whether it is a pointer
// passed in are the same, and so is every record before it. Else NULL, and
// the call follows the shape no longer.
template <tRecordKind kKind>
__attribute__((always_inline)) inline const tLineHead* followedHead(tTraceCall& call, const tRecordView& record) {
    const tCallShape* const shape = call.following;
    if (!shape) return nullptr;
    const tLineHead* const head = call.nextHead;
    if (shape->generation == call.followedGeneration && head != call.headsEnd && head->match == headMatch<kKind>(record) &&
        sameName(*head, record.name)) {
        call.nextHead = head + 1;
        return head;
    }
    leaveShape(call);
    return nullptr;
}

// The line of a record of the kind kKind: its head copied from the shape
// the call follows, else worked out.
template <tRecordKind kKind>
__attribute__((always_inline)) inline void recordLine(tTraceCall& call, const tRecordView& record) {
    tTraceFile* const open = openFile();
    if (!open) return;
    tTraceFile& file = *open;
    const tLineHead* const head = followedHead<kKind>(call, record);
    if (!head) return recordLineWorkedOut<kKind>(file, call, record);
    if constexpr (kKind == tRecordKind::param) {
        if (!head->again) addParam(call, head->nameBytes, head->nameLength, true);
    }
    traceLine(file, [&](tLine& line) {
        char* const at = startHead(line, call);
        __builtin_memcpy(at, head->text, sizeof head->text);
        line.wrote(at + head->textLength);
        recordValue<kKind>(line, file, record, kKind == tRecordKind::param && !head->again);
    });
}

}  // namespace

void traceParam(tTraceCall& call, const tRecordView& record) { recordLine<tRecordKind::param>(call, record); }
void traceReturn(tTraceCall& call, const tRecordView& record) { recordLine<tRecordKind::ret>(call, record); }
void traceResult(tTraceCall& call, const tRecordView& record) { recordLine<tRecordKind::funcReturn>(call, record); }

void traceReturnsEnd(const tTraceCall& call, uInt32 count) {
    tTraceFile* const open = openFile();
    if (!open) return;
    tTraceFile& file = *open;
    traceLine(file, [&](tLine& line) { line.wrote(putUnsigned(startLine(line, call, "end returns "), count)); }, true);
    if (call.recording && call.records != 0) keepShape(call);
    // A cleared task is a point a program's trace is complete up to.
    if (call.clearsTask) file.output().write();
    // The call is no longer open on this thread (nor any opened within it).
    if (tOpenCalls* open = openCalls(false)) {
        int i = open->followed() - 1;
        while (i >= 0 && open->calls[i].cookie != call.cookie) --i;
        if (i >= 0) open->depth = i;
        else if (open->depth > kMostOpen) --open->depth;  // one of the calls too deep to follow
    }
}

void traceParamsEnd(const tTraceCall& call, uInt32 count) {
    tTraceFile* const open = openFile();
    if (!open) return;
    traceLine(*open, [&](tLine& line) { line.wrote(putUnsigned(startLine(line, call, "end params "), count)); });
}

void traceNote(const char* text) {
    tTraceFile* const open = openFile();
    if (!open) return;
    tTraceFile& file = *open;
    traceLine(file, [&](tLine& line) {
        line.add("# ", 2).addText(text);
        addTimeAndThread(line);
    }, true);
}

bool clockTimes(const uInt64* counters, size_t counterCount, const uInt64* systemTimes, size_t systemCount,
                uInt64* times, size_t timeCount) {
    bool tooFew = false;
    tClockOf<tGivenClock> clock(tGivenClock{counters, counterCount, systemTimes, systemCount, &tooFew});
    for (size_t i = 0; i < timeCount && !tooFew; ++i) times[i] = clock.now();
    return !tooFew;
}

}  // namespace nVqTapLog
