// The entry step of every framework operation (journal, early return,
// injected statuses), the raise helper, and name matching and splitting.
#include "callcontext.h"
#include "task_internal.h"
#include "vqsim.h"

#include <math.h>
#include <stdio.h>
#include <wchar.h>
#include <wctype.h>

#include <atomic>
#include <new>
#include <string>
#include <utility>
#include <vector>

// The case mapping that CompareStringOrdinal uses when it ignores case.
extern "C" __declspec(dllimport) WCHAR NTAPI RtlUpcaseUnicodeChar(WCHAR c);

namespace nVQTASKSVC100 {

namespace {

// Test-control state lives in CRT memory, so that it never shifts the
// platform allocator's counts that tests watch.
SRWLOCK gSimLock = SRWLOCK_INIT;
std::vector<const char*>* gJournal = nullptr;                  // operation names, oldest first
std::vector<std::pair<std::string, int32>>* gInjections = nullptr;  // operation, code

class tSimLock {
public:
    tSimLock() { AcquireSRWLockExclusive(&gSimLock); }
    ~tSimLock() { ReleaseSRWLockExclusive(&gSimLock); }
};

template <class T>
T* lazy(T*& slot) {
    if (!slot) slot = new (std::nothrow) T();
    return slot;
}

// With the simulation's lock held, after the journal switch or the injections changed.
void watchFrameCalls() { gFrameWatched.store(gJournalOn.load() || gInjectionCount.load() != 0); }

// After a switch changed, without the simulation's lock: once the framework's
// calls are watched, no call context takes the common way any longer.
void endQuietContextsWhenWatched() {
    if (!gFrameWatched.load()) return;
    tStateLock lock;
    endQuietContexts();
}

void journal(const char* operation) {
    tSimLock lock;
    if (!gJournalOn.load()) return;
    try {
        if (lazy(gJournal)) gJournal->push_back(operation);
    } catch (...) {  // a full journal loses the entry, never the call
    }
}

int32 takeInjection(const char* operation) {
    tSimLock lock;
    if (!gInjections) return 0;
    for (size_t i = 0; i < gInjections->size(); ++i) {
        if ((*gInjections)[i].first == operation) {
            int32 code = (*gInjections)[i].second;
            gInjections->erase(gInjections->begin() + long(i));
            gInjectionCount.fetch_sub(1);
            watchFrameCalls();
            return code;
        }
    }
    return 0;
}

}  // namespace

bool frameEnterWatched(const char* operation, nVQSTATUS100::tStatus2& status) {
    if (gJournalOn.load(std::memory_order_relaxed)) journal(operation);
    if (status.isFatal()) return false;
    if (gInjectionCount.load(std::memory_order_relaxed) == 0) return true;
    int32 injected = takeInjection(operation);
    if (injected == 0) return true;
    frameRaise(status, injected, "vqtasksvc/injected", 0);
    return injected > 0;
}

void frameRaise(nVQSTATUS100::tStatus2& status, int32 code, const char* file, uInt32 line) {
    if (status.admits(code)) status._allocateImplementationObject(code, "vqframeu", file, line, nullptr);
}

// ---- Refusals ----
namespace {
enum tItemKind : int32 { kItemInt64, kItemInt32, kItemProperty, kItemText, kItemList, kItemLongText };
}

tRefusal::tItem* tRefusal::add(uInt32 key, int32 kind) {
    tItem* item = nullptr;
    for (size_t i = 0; i < count_ && !item; ++i)
        if (items_[i].key == key) item = &items_[i];
    if (!item && count_ < sizeof items_ / sizeof items_[0]) item = &items_[count_++];
    if (item) {
        item->key = key;
        item->kind = kind;
        item->integer = 0;
        item->text[0] = 0;
        item->list = nullptr;
        item->listCount = 0;
        item->longText = nullptr;
    }
    return item;
}

tRefusal& tRefusal::integer(uInt32 key, int64 value) {
    if (tItem* item = add(key, kItemInt64)) item->integer = value;
    return *this;
}

tRefusal& tRefusal::position(uInt32 argument) {
    if (tItem* item = add(kReportArgumentPosition, kItemInt32)) item->integer = int64(argument);
    return *this;
}

tRefusal& tRefusal::property(uInt32 id) {
    if (tItem* item = add(kReportProperty, kItemProperty)) item->integer = int64(id);
    return *this;
}

tRefusal& tRefusal::number(uInt32 key, float64 value) {
    if (tItem* item = add(key, kItemText)) {
        // Whole numbers in plain digits, others as the shortest text that
        // reads back as the same number.
        const size_t room = sizeof item->text / sizeof item->text[0];
        if (value == floor(value) && fabs(value) < 1e15) {
            swprintf(item->text, room, L"%.0f", value);
        } else {
            for (int digits = 1; digits <= 17; ++digits) {
                swprintf(item->text, room, L"%.*g", digits, value);
                if (wcstod(item->text, nullptr) == value || value != value) break;
            }
        }
    }
    return *this;
}

tRefusal& tRefusal::count(uInt32 key, uInt64 value) {
    if (tItem* item = add(key, kItemText))
        swprintf(item->text, sizeof item->text / sizeof item->text[0], L"%llu", static_cast<unsigned long long>(value));
    return *this;
}

tRefusal& tRefusal::text(uInt32 key, const wchar_t* text, size_t n) {
    if (tItem* item = add(key, kItemText)) {
        const size_t room = sizeof item->text / sizeof item->text[0] - 1;
        if (n > room) n = room;
        wmemcpy(item->text, text, n);
        item->text[n] = 0;
    }
    return *this;
}

tRefusal& tRefusal::longText(uInt32 key, const wchar_t* text) {
    if (tItem* item = add(key, kItemLongText)) item->longText = text;
    return *this;
}

tRefusal& tRefusal::members(const int32* values, size_t n) {
    if (tItem* item = add(kReportValidValues, kItemList)) {
        item->list = values;
        item->listCount = n;
    }
    return *this;
}

void frameRaiseRefusal(nVQSTATUS100::tStatus2& status, const tRefusal& refusal, const char* file, uInt32 line) {
    if (!status.admits(refusal.code())) return;
    nVQSTATUS100::tStatus2 own;
    nVQSTATUS100::tStatus2Description description(own);
    for (size_t i = 0; i < refusal.count() && own.isNotFatal(); ++i) {
        const tRefusal::tItem& item = refusal.item(i);
        switch (item.kind) {
        case kItemInt32: {
            nVQSTATUS100::tIntrinsicTypeReportable<int32> value(int32(item.integer), own);
            description.addReportItem(item.key, value, own);
            break;
        }
        case kItemProperty: {
            nVQSTATUS100::tPropertyIDReportable value(uInt32(item.integer), own);
            description.addReportItem(item.key, value, own);
            break;
        }
        case kItemText:
        case kItemLongText: {
            nVQSTATUS100::tWideString text(item.kind == kItemLongText ? item.longText : item.text);
            if (text.allocationFailed()) own.setCode(kVQFrameErrorOutOfMemory);
            nVQSTATUS100::tIntrinsicTypeReportable<nVQSTATUS100::tWideString> value(text, own);
            description.addReportItem(item.key, value, own);
            break;
        }
        case kItemList: {
            nVQSTATUS100::tIntrinsicTypeReportable<int32>::tValues values;
            if (!values.assign(item.list, item.listCount)) own.setCode(kVQFrameErrorOutOfMemory);
            nVQSTATUS100::tIntrinsicTypeReportable<int32> value(values, own);
            description.addReportItem(item.key, value, own);
            break;
        }
        default: {
            nVQSTATUS100::tIntrinsicTypeReportable<int64> value(item.integer, own);
            description.addReportItem(item.key, value, own);
            break;
        }
        }
    }
    if (own.isFatal()) {
        frameRaise(status, own.getCode(), file, line);
        return;
    }
    status._allocateImplementationObject(refusal.code(), "vqframeu", file, line, &description);
}

wchar_t upperUnit(wchar_t c) { return RtlUpcaseUnicodeChar(c); }

// The system's case-insensitive ordinal comparison: each unit's upper case
// the same.
bool sameNameW(const wchar_t* a, size_t na, const wchar_t* b, size_t nb) {
    if (na != nb) return false;
    for (size_t i = 0; i < na; ++i)
        if (a[i] != b[i] && upperUnitOf(a[i]) != upperUnitOf(b[i])) return false;
    return true;
}

bool splitNameListW(const wchar_t* text, size_t n, nVQSTRING100::tWideStringList& out) {
    size_t i = 0;
    while (i < n) {
        size_t end = i;
        while (end < n && text[end] != L',') ++end;
        size_t first = i, last = end;
        while (first < last && iswspace(text[first])) ++first;
        while (last > first && iswspace(text[last - 1])) --last;
        if (last > first) {
            nVQSTRING100::tCaseInsensitiveBasicString name(text + first, last - first);
            if (name.allocationFailed() || !out.push_back(std::move(name))) {
                out.setAllocationFailed();
                return false;
            }
        }
        i = end + 1;
    }
    return true;
}

namespace {
// vqsimInjectStatus under the simulation's lock.
void injectStatus(const char* operation, int32 code) {
    tSimLock lock;
    if (!lazy(gInjections)) return;
    for (auto& entry : *gInjections) {
        if (entry.first == operation) {
            if (code != 0) {
                entry.second = code;
            } else {
                std::swap(entry, gInjections->back());
                gInjections->pop_back();
                gInjectionCount.fetch_sub(1);
                watchFrameCalls();
            }
            return;
        }
    }
    if (code == 0) return;
    try {
        gInjections->emplace_back(operation, code);
        gInjectionCount.fetch_add(1);
        watchFrameCalls();
    } catch (...) {
    }
}
}  // namespace

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

extern "C" {

void vqsimInjectStatus(const char* operation, int32 code) {
    if (!operation) return;
    injectStatus(operation, code);
    endQuietContextsWhenWatched();
}

void vqsimClearInjections(void) {
    tSimLock lock;
    if (gInjections) gInjections->clear();
    gInjectionCount.store(0);
    watchFrameCalls();
}

void vqsimJournalEnable(int32 on) {
    {
        tSimLock lock;
        gJournalOn.store(on != 0);
        watchFrameCalls();
    }
    endQuietContextsWhenWatched();
}

int32 vqsimJournalCount(void) {
    tSimLock lock;
    return gJournal ? int32(gJournal->size()) : 0;
}

int32 vqsimJournalGet(int32 index, char* buffer, uInt32 size) {
    tSimLock lock;
    if (!gJournal || index < 0 || size_t(index) >= gJournal->size() || !buffer || size == 0) return -1;
    const char* name = (*gJournal)[size_t(index)];
    uInt32 n = 0;
    while (name[n] && n + 1 < size) {
        buffer[n] = name[n];
        ++n;
    }
    buffer[n] = 0;
    return 0;
}

void vqsimJournalClear(void) {
    tSimLock lock;
    if (gJournal) gJournal->clear();
}
}
