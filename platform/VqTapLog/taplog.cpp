// The capture library: keeps every record of every call opened while the test
// switch is on, with a copy of its bytes, and writes the text trace when
// VQTAP_LOG names a file. A call that is only traced keeps no copy of its
// records (each is written to the trace as it comes) and is forgotten when its
// returns end, so a long-running traced program does not grow without bound;
// its bookkeeping is reused by later calls, so tracing a call allocates
// nothing once the first calls have run; its records find it by one look-up
// of its cookie. All state, the trace's lines with it, is behind one lock,
// taken once per record; no exception leaves an export.
#include "taplog.h"
#include "vqsim.h"
#include "vqtaplog.h"

#include <windows.h>
#include <intrin.h>

#include <stdint.h>
#include <string.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

using namespace nVqTapLog;

namespace {

// Calls only traced whose bookkeeping is kept for reuse, at most.
const size_t kSpareCalls = 64;
// The places of calls only traced found directly by cookie.
const size_t kTracedPlaces = 64;

// The store's lock, held for a record's bookkeeping and line (well under a
// microsecond) or a write of the trace file: one interlocked exchange to take
// it and a plain store to give it back, where a critical section makes two
// interlocked instructions. A thread that finds it taken spins a little,
// then yields, then sleeps. It has no destructor: a call during the
// process's end may still take it.
class tLock {
public:
    constexpr tLock() = default;
    tLock(const tLock&) = delete;
    tLock& operator=(const tLock&) = delete;
    void lock() {
        if (!tryLock()) wait();
    }
    bool tryLock() { return taken_.exchange(1, std::memory_order_acquire) == 0; }
    void unlock() { taken_.store(0, std::memory_order_release); }

private:
    __attribute__((noinline)) void wait() {
        for (unsigned tries = 1;; ++tries) {
            if (taken_.load(std::memory_order_relaxed) == 0 && taken_.exchange(1, std::memory_order_acquire) == 0)
                return;
            if (tries < 256) {
                _mm_pause();
            } else if (tries < 4096) {
                SwitchToThread();
            } else {
                Sleep(1);
            }
        }
    }

    std::atomic<LONG> taken_{0};
};

struct tStore {
    tLock lock;
    bool keep = false;                             // the test switch: keep the calls opened from now on
    std::deque<tCall> calls;                       // kept calls, oldest first
    std::unordered_map<uInt64, size_t> openKept;   // cookie -> position in calls, until its returns end
    // Calls only traced, until their returns end: each at the place its
    // cookie gives (cookie 0 there: free), else, when another call open
    // still holds that place, in openTraced.
    tCall traced[kTracedPlaces];
    std::vector<std::unique_ptr<tCall>> openTraced;
    std::vector<std::unique_ptr<tCall>> spare;  // ended calls of openTraced, for reuse
    uInt64 nextCookie = 1;                      // never 0, never reused

    tCall& place(uInt64 cookie) { return traced[cookie % kTracedPlaces]; }
    tCall* findOpen(uInt64 cookie) {
        tCall& placed = place(cookie);
        if (placed.cookie == cookie) return &placed;
        for (const std::unique_ptr<tCall>& call : openTraced) {
            if (call->cookie == cookie) return call.get();
        }
        if (openKept.empty()) return nullptr;
        auto kept = openKept.find(cookie);
        return kept == openKept.end() ? nullptr : &calls[kept->second];
    }
    // A call kept for test control; out of line, so that a call only traced
    // pays nothing for it. Throws when it cannot be had.
    __attribute__((noinline)) tCall& openKeptCall(uInt64 cookie, const char* functionName) {
        tCall call;
        call.cookie = cookie;
        call.functionName = functionName;
        call.kept = true;
        call.trace.open(cookie);
        calls.push_back(std::move(call));
        openKept[cookie] = calls.size() - 1;
        return calls.back();
    }
    // A call only traced, at its place or taken from the spares when there is
    // one; throws when it cannot be had.
    tCall& openTracedCall(uInt64 cookie) {
        tCall& placed = place(cookie);
        if (placed.cookie != 0) return openTracedElsewhere(cookie);
        placed.cookie = cookie;
        placed.trace.open(cookie);
        return placed;
    }
    // A call only traced whose place another open call holds, in openTraced.
    __attribute__((noinline)) tCall& openTracedElsewhere(uInt64 cookie) {
        openTraced.reserve(openTraced.size() + 1);
        std::unique_ptr<tCall> call;
        if (spare.empty()) {
            call.reset(new tCall);
        } else {
            call = std::move(spare.back());
            spare.pop_back();
        }
        call->cookie = cookie;
        call->trace.open(cookie);
        openTraced.push_back(std::move(call));
        return *openTraced.back();
    }
    void close(uInt64 cookie) {
        tCall& placed = place(cookie);
        if (placed.cookie == cookie) {
            placed.cookie = 0;
            return;
        }
        if (!openKept.empty()) openKept.erase(cookie);
        for (size_t i = 0; i < openTraced.size(); ++i) {
            if (openTraced[i]->cookie != cookie) continue;
            std::unique_ptr<tCall> call = std::move(openTraced[i]);
            openTraced[i] = std::move(openTraced.back());
            openTraced.pop_back();
            if (spare.size() < kSpareCalls) {
                try {
                    spare.push_back(std::move(call));
                } catch (...) {
                }
            }
            return;
        }
    }
};

tStore& store() { return madeAtFirstUse<tStore>(); }

bool isOpenInStore(void* store, uInt64 cookie) { return static_cast<tStore*>(store)->findOpen(cookie) != nullptr; }

// What the trace shows of a record: for a call only traced, the caller's
// bytes, while they are valid.
tRecordView tracedView(tRecordKind kind, const void* data, uInt32 elementSize, uInt64 totalSize, const char* name,
                       int32 typeCode, int32 successFlag) {
    const bool kept = totalSize == 0 || (data && totalSize <= uInt64(SIZE_MAX));
    return tRecordView{kind,      name ? name : "", static_cast<const uInt8*>(data), kept ? size_t(totalSize) : 0,
                       kept,      elementSize,      totalSize,                       typeCode,
                       successFlag};
}

// A record of a kept call: kept with a copy of its bytes, then traced from
// the copy; out of line, so that a call only traced pays nothing for it.
__attribute__((noinline)) void keepRecord(tCall& call, uInt32 index, const void* data, tRecordView view) {
    tRecord record;
    record.kind = view.kind;
    record.index = index;
    record.dataAddress = uInt64(reinterpret_cast<uintptr_t>(data));
    record.elementSize = view.elementSize;
    record.totalSize = view.totalSize;
    record.name = view.name;
    record.typeCode = view.typeCode;
    record.successFlag = view.successFlag;
    if (view.totalSize == 0) {
        record.bytesKept = true;
    } else if (data && view.totalSize <= uInt64(SIZE_MAX)) {
        try {
            const uInt8* bytes = static_cast<const uInt8*>(data);
            record.bytes.assign(bytes, bytes + size_t(view.totalSize));
            record.bytesKept = true;
        } catch (...) {
            // Too large to keep: the record stays, without its bytes.
        }
    }
    call.records.push_back(std::move(record));
    const tRecord& kept = call.records.back();
    view.bytesKept = kept.bytesKept;
    view.bytes = kept.bytes.data();
    view.byteCount = kept.bytes.size();
    traceRecord(call.trace, view);
}

// A record, the store's lock held (and given back here).
__attribute__((noinline)) void addRecordLocked(tStore& s, uInt64 cookie, tRecordKind kind, uInt32 index,
                                               const void* data, uInt32 elementSize, uInt64 totalSize,
                                               const char* name, int32 typeCode, int32 successFlag) {
    std::lock_guard<tLock> guard(s.lock, std::adopt_lock);
    tCall* call = s.findOpen(cookie);
    if (!call) return;
    try {
        const tRecordView view = tracedView(kind, data, elementSize, totalSize, name, typeCode, successFlag);
        if (call->kept) keepRecord(*call, index, data, view);
        else traceRecord(call->trace, view);
    } catch (...) {
    }
}

// A record, the store made first or its lock waited for.
__attribute__((noinline)) void addRecordWaiting(uInt64 cookie, tRecordKind kind, uInt32 index, const void* data,
                                                uInt32 elementSize, uInt64 totalSize, const char* name, int32 typeCode,
                                                int32 successFlag) {
    tStore& s = store();
    s.lock.lock();
    addRecordLocked(s, cookie, kind, index, data, elementSize, totalSize, name, typeCode, successFlag);
}

// A record of a call only traced at its cookie's place, the lock free at
// once, is traced here, keeping only the store across the trace; any other
// (the store not made yet, the lock taken, a kept call, one elsewhere) out
// of line, so that the exports save few registers.
__attribute__((always_inline)) inline void addRecord(uInt64 cookie, tRecordKind kind, uInt32 index, const void* data, uInt32 elementSize, uInt64 totalSize,
               const char* name, int32 typeCode, int32 successFlag) {
    tStore* const made = madeIfAny<tStore>();
    if (made && made->lock.tryLock()) {
        tCall& placed = made->place(cookie);
        if (placed.cookie != cookie || placed.kept) {
            addRecordLocked(*made, cookie, kind, index, data, elementSize, totalSize, name, typeCode, successFlag);
            return;
        }
        try {
            traceRecord(placed.trace, tracedView(kind, data, elementSize, totalSize, name, typeCode, successFlag));
        } catch (...) {
        }
        made->lock.unlock();
        return;
    }
    addRecordWaiting(cookie, kind, index, data, elementSize, totalSize, name, typeCode, successFlag);
}

// The end of a call's parameters or returns (returns: of its returns).
template <bool returns>
void endRecords(uInt64 cookie, uInt32 count) {
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    tCall* call = s.findOpen(cookie);
    if (!call) return;
    (returns ? call->endReturnsCount : call->endParamsCount) = int32(count);
    try {
        traceEnd(call->trace, returns, count);
    } catch (...) {
    }
    if (returns) s.close(cookie);
}

void copyCut(char* destination, size_t size, const std::string& source) {
    size_t n = source.size() < size - 1 ? source.size() : size - 1;
    memcpy(destination, source.data(), n);
    destination[n] = '\0';
}

}  // namespace

extern "C" {

uInt64 VqTapGetCookie(int32, int32, int32, const char* functionName) {
    if (!functionName) functionName = "";
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    uInt64 cookie = s.nextCookie++;
    try {
        tCall& opened = s.keep ? s.openKeptCall(cookie, functionName) : s.openTracedCall(cookie);
        traceCallStart(opened.trace, functionName, isOpenInStore, &s);
    } catch (...) {
        // Not kept: its records are dropped, the caller's call goes on.
    }
    return cookie;
}

void VqTapSetParamElementSize_generic(uInt64 cookie, uInt32 index, const void* data, uInt32 elementSize,
                                      uInt64 totalSize, const char* name, int32 typeCode) {
    addRecord(cookie, tRecordKind::param, index, data, elementSize, totalSize, name, typeCode, 0);
}

void VqTapSetReturnElementSize_generic(uInt64 cookie, uInt32 index, const void* data, uInt32 elementSize,
                                       uInt64 totalSize, const char* name, int32 typeCode) {
    addRecord(cookie, tRecordKind::ret, index, data, elementSize, totalSize, name, typeCode, 0);
}

void VqTapSetFuncReturnElementSize_generic(uInt64 cookie, uInt32 index, const void* data, uInt32 elementSize,
                                           uInt64 totalSize, const char* name, int32 typeCode, int32 successFlag) {
    addRecord(cookie, tRecordKind::funcReturn, index, data, elementSize, totalSize, name, typeCode, successFlag);
}

void VqTapEndParams(uInt64 cookie, uInt32 count) { endRecords<false>(cookie, count); }

void VqTapEndReturns(uInt64* cookieAddress, uInt32 count) {
    if (!cookieAddress) return;
    const uInt64 cookie = *cookieAddress;
    *cookieAddress = 0;
    endRecords<true>(cookie, count);
}

void VqTapTraceNote(const char* text) {
    if (!text) return;
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    try {
        traceNote(text);
    } catch (...) {
    }
}

// ---- test control ----

void vqsimTapKeepCalls(int32 on) {
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    s.keep = on != 0;
}

int32 vqsimTapCallCount(void) {
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    return int32(s.calls.size());
}

void vqsimTapClear(void) {
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    s.calls.clear();
    s.openKept.clear();
}

int32 vqsimTapGetCall(int32 index, vqsimTapCall* out) {
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    if (!out || index < 0 || size_t(index) >= s.calls.size()) return -1;
    const tCall& call = s.calls[size_t(index)];
    out->cookie = call.cookie;
    copyCut(out->functionName, sizeof out->functionName, call.functionName);
    out->recordCount = int32(call.records.size());
    out->endParamsCount = call.endParamsCount;
    out->endReturnsCount = call.endReturnsCount;
    return 0;
}

int32 vqsimTapGetRecord(int32 callIndex, int32 recordIndex, vqsimTapRecord* out, void* bytes, uInt64 bytesSize) {
    tStore& s = store();
    std::lock_guard<tLock> guard(s.lock);
    if (!out || callIndex < 0 || size_t(callIndex) >= s.calls.size()) return -1;
    const tCall& call = s.calls[size_t(callIndex)];
    if (recordIndex < 0 || size_t(recordIndex) >= call.records.size()) return -1;
    const tRecord& record = call.records[size_t(recordIndex)];
    out->kind = int32(record.kind);
    out->index = record.index;
    out->dataAddress = record.dataAddress;
    out->elementSize = record.elementSize;
    out->totalSize = record.totalSize;
    copyCut(out->name, sizeof out->name, record.name);
    out->typeCode = record.typeCode;
    out->successFlag = record.successFlag;
    out->bytesKept = record.bytesKept ? 1 : 0;
    if (bytes && !record.bytes.empty()) {
        size_t n = record.bytes.size() < bytesSize ? record.bytes.size() : size_t(bytesSize);
        memcpy(bytes, record.bytes.data(), n);
    }
    return 0;
}

int32 vqsimTapClockTimes(const uInt64* counters, int32 counterCount, const uInt64* systemTimes, int32 systemCount,
                         uInt64* times, int32 timeCount) {
    if (!counters || !systemTimes || !times || counterCount < 0 || systemCount < 0 || timeCount < 0) return -1;
    return clockTimes(counters, size_t(counterCount), systemTimes, size_t(systemCount), times, size_t(timeCount))
               ? 0
               : -1;
}

}  // extern "C"
