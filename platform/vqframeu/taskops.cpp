// The entry step of every framework operation (journal, early return,
// injected statuses), the raise helper, and name matching and splitting.
#include "task_internal.h"
#include "vqsim.h"

#include <wctype.h>

#include <atomic>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

// Test-control state lives in CRT memory, so that it never shifts the
// platform allocator's counts that tests watch.
SRWLOCK gSimLock = SRWLOCK_INIT;
std::atomic<bool> gJournalOn{false};
std::atomic<int32> gInjectionCount{0};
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
            return code;
        }
    }
    return 0;
}

}  // namespace

bool frameEnter(const char* operation, nVQSTATUS100::tStatus2& status) {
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

bool sameNameW(const wchar_t* a, size_t na, const wchar_t* b, size_t nb) {
    if (na != nb) return false;
    if (na == 0) return true;
    return CompareStringOrdinal(a, int(na), b, int(nb), TRUE) == CSTR_EQUAL;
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

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

extern "C" {

void vqsimInjectStatus(const char* operation, int32 code) {
    if (!operation) return;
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
            }
            return;
        }
    }
    if (code == 0) return;
    try {
        gInjections->emplace_back(operation, code);
        gInjectionCount.fetch_add(1);
    } catch (...) {
    }
}

void vqsimClearInjections(void) {
    tSimLock lock;
    if (gInjections) gInjections->clear();
    gInjectionCount.store(0);
}

void vqsimJournalEnable(int32 on) {
    tSimLock lock;
    gJournalOn.store(on != 0);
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
