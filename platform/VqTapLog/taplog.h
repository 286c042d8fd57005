// Inner types of the capture library: captured calls and the text trace.
#pragma once
#include "vqtypes.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace nVqTapLog {

// The one object of type T, made at its first use (thread-safe); once made,
// found by one load, without the check of the first use.
template <class T>
__attribute__((noinline)) T& makeAtFirstUse(std::atomic<T*>& made) {
    static T theObject;
    made.store(&theObject, std::memory_order_release);
    return theObject;
}
template <class T>
struct tMade {
    static inline std::atomic<T*> made{nullptr};  // constant, so without a check of its own
};
template <class T>
inline T& madeAtFirstUse() {
    T* const object = tMade<T>::made.load(std::memory_order_acquire);
    return object ? *object : makeAtFirstUse(tMade<T>::made);
}
// The object once made, else NULL, without making it.
template <class T>
inline T* madeIfAny() {
    return tMade<T>::made.load(std::memory_order_acquire);
}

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

// What the trace shows of one record: its fields and its bytes, either the
// kept copy of a kept call or the caller's own data while the record call runs.
struct tRecordView {
    tRecordKind kind = tRecordKind::param;
    const char* name = "";  // never NULL
    const uInt8* bytes = nullptr;
    size_t byteCount = 0;
    bool bytesKept = false;  // all totalSize bytes are at bytes
    uInt32 elementSize = 0;
    uInt64 totalSize = 0;
    int32 typeCode = 0;
    int32 successFlag = 0;
};

// Bytes that grow at their end, copied by the trace's own copy (the C
// library's copy of a few bytes is slow).
class tBytes {
public:
    const char* data() const { return data_.get(); }
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Throws when it cannot grow; then nothing is appended.
    void append(const char* bytes, size_t n) {
        if (n > capacity_ - size_) grow(n);
        copyIn(bytes, n);
        size_ += n;
    }

    // Room for `room` bytes at the end, of which the first n (at most room)
    // are appended: the caller writes them. Throws when it cannot grow; then
    // nothing is appended.
    char* appendRoom(size_t n, size_t room) {
        if (room > capacity_ - size_) grow(room);
        char* const at = data_.get() + size_;
        size_ += n;
        return at;
    }

private:
    void grow(size_t n);
    void copyIn(const char* bytes, size_t n);

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// A record's line up to its value ("#<cookie> " aside), as a call wrote it:
// "param 3 data = ". The next call of the same function whose records come
// in the same order, of the same kinds and names, writes the same text for
// each, which it copies from the last call's (its parameters' places are the
// same). Kept only for a name of at most 15 bytes without a line feed, and
// when the text has at most 32 bytes.
struct tLineHead {
    char text[32] = "";
    const char* name = nullptr;  // where the record's name was
    char nameBytes[16] = "";     // the 16 bytes there: the name, its NUL and what followed
    uInt16 nameMask = 0;         // a bit for each byte of the name and its NUL
    uInt8 match = 0;             // the record's kind, plus kPassed for a pointer passed in
    uInt8 textLength = 0;
    uInt8 nameLength = 0;
    bool again = false;  // a parameter's record: the data of the array just recorded
    static const uInt8 kPassed = 16;
};
const size_t kMostHeads = 16;  // the records of a call whose heads are kept, at most
// The heads of the last call of a function (by the address of its name)
// that kept all of its records' heads; generation counts the calls that
// wrote them.
struct tCallShape {
    const char* functionName = nullptr;
    uInt32 generation = 0;
    uInt32 count = 0;
    tLineHead heads[kMostHeads];
};

// What the trace keeps of an open call: its number, as text too, whether it clears a
// task (the trace is then written out at its end) and its parameters so far:
// each distinct name in order, so that a parameter is shown at its place in
// the C signature (a pointer record and the data record after it are one
// parameter). The names follow one another in paramNames, each after its
// length (4 bytes); lastParamAt is where the last one's length is. And the
// heads of its records' lines: those of the shape it follows (the last call
// of its function's), as long as its records match them, else its own, kept
// (recording) for the next call of its function.
struct tTraceCall {
    uInt64 cookie = 0;
    bool clearsTask = false;
    char prefix[24] = "";  // "#<cookie> ", which begins each of its lines (at most 22 bytes)
    uInt8 prefixLength = 0;
    tBytes paramNames;
    uInt32 paramCount = 0;
    uInt32 lastParamAt = 0;
    const char* functionName = nullptr;  // as its start gave it
    const tCallShape* following = nullptr;
    const tLineHead* nextHead = nullptr;  // following: the head of its next record
    const tLineHead* headsEnd = nullptr;  // following: past the shape's last head
    uInt32 followedGeneration = 0;        // the shape's generation as the call started
    uInt32 records = 0;                   // not following: its records traced so far
    bool recording = false;               // heads holds the head of each record so far
    tLineHead heads[kMostHeads];
    void open(uInt64 callCookie);
};

struct tCall {
    uInt64 cookie = 0;
    std::string functionName;
    bool kept = false;  // opened while the test switch was on: its records stay for test control
    std::vector<tRecord> records;
    int32 endParamsCount = -1;
    int32 endReturnsCount = -1;
    tTraceCall trace;
};

// The text trace of VQTAP_LOG: a header line when the file opens, then one
// line per call start (with its time and thread), record and end. The caller
// serialises the calls. The lines collect in memory and reach the file when
// enough have collected or the oldest has waited a second (seen as a call
// starts or ends), when a task is cleared, and when the library unloads or the
// process ends. Nothing is written when VQTAP_LOG names no file, and a file that
// cannot be opened is reported once on standard error.
//
// isOpen tells whether a call, by its cookie, is still open: a call the
// thread had open that ended without its returns (its records were dropped)
// is not one the new call is made within.
using tIsOpen = bool (*)(void* context, uInt64 cookie);
void traceCallStart(tTraceCall& call, const char* functionName, tIsOpen isOpen, void* context);
// A record's line, by its kind (a way of its own for each).
void traceParam(tTraceCall& call, const tRecordView& record);
void traceReturn(tTraceCall& call, const tRecordView& record);
void traceResult(tTraceCall& call, const tRecordView& record);
inline void traceRecord(tTraceCall& call, const tRecordView& record) {
    switch (record.kind) {
    case tRecordKind::param: return traceParam(call, record);
    case tRecordKind::ret: return traceReturn(call, record);
    default: return traceResult(call, record);
    }
}
// returns: the end of the returns (the call is then no longer open on this
// thread), else of the parameters.
void traceParamsEnd(const tTraceCall& call, uInt32 count);
void traceReturnsEnd(const tTraceCall& call, uInt32 count);
inline void traceEnd(const tTraceCall& call, bool returns, uInt32 count) {
    return returns ? traceReturnsEnd(call, count) : traceParamsEnd(call, count);
}
// A line of its own (an event the framework delivers), not part of a call.
void traceNote(const char* text);
// The times the trace's clock hands out at timeCount calls, on the readings
// given (counters and system times, each in the order the clock reads them);
// false when they run out first.
bool clockTimes(const uInt64* counters, size_t counterCount, const uInt64* systemTimes, size_t systemCount,
                uInt64* times, size_t timeCount);

}  // namespace nVqTapLog
