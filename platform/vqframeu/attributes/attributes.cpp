// The attributes of a task's channels as the library asks for them: the
// channels a list names, the list of their attributes (with their
// transactions), transactions, verification marks and the error context of
// an attribute.
#include "attribute_set.h"

namespace nVQTASKSVC100 {
// The registry of the transactions (attribute_set.h): a list under a lock of
// its own, which no one holds while taking another.
namespace {
SRWLOCK gTransactionsLock = SRWLOCK_INIT;
iAttributeTransaction* gTransactions = nullptr;
int64 gWentOpen = 0;  // what transactions that went still held open
}  // namespace

void joinTransactions(iAttributeTransaction* t) {
    AcquireSRWLockExclusive(&gTransactionsLock);
    t->next = gTransactions;
    if (t->next) t->next->previous = t;
    gTransactions = t;
    t->registered = true;
    ReleaseSRWLockExclusive(&gTransactionsLock);
}

void leaveTransactions(iAttributeTransaction* t) {
    AcquireSRWLockExclusive(&gTransactionsLock);
    if (t->previous)
        t->previous->next = t->next;
    else
        gTransactions = t->next;
    if (t->next) t->next->previous = t->previous;
    gWentOpen += t->open.load(std::memory_order_relaxed);
    ReleaseSRWLockExclusive(&gTransactionsLock);
}

int64 openAttributeTransactions() {
    AcquireSRWLockShared(&gTransactionsLock);
    int64 open = gWentOpen;
    for (const iAttributeTransaction* t = gTransactions; t; t = t->next)
        open += t->open.load(std::memory_order_relaxed);
    ReleaseSRWLockShared(&gTransactionsLock);
    return open;
}

namespace {

// ---- Channels named by a list ----
bool channelOf(const tTaskRecord& r, const nVQSTRING100::tCaseInsensitiveBasicString& entry, size_t& index) {
    for (size_t i = 0; i < taskChannelCount(r); ++i) {
        const std::wstring& name = taskChannelName(r, i);
        if (sameNameW(name.c_str(), name.size(), entry.c_str(), entry.size())) {
            index = i;
            return true;
        }
    }
    return false;
}

// Calls each(index) for every channel that names address, in order (all
// of the task's channels for no names); a framework code when a name is not
// a channel of the task (unknown, when given, gets the entry that names
// none), else 0. Names that are one channel each are matched as they stand,
// without a copy; entries holds the expanded entries of a list.
template <class Each>
int32 forEachChannel(const tTaskRecord& r, const nVQSTRING100::tWideStringList& names, Each&& each,
                     const nVQSTRING100::tCaseInsensitiveBasicString** unknown,
                     nVQSTRING100::tWideStringVector& entries) {
    if (names.allocationFailed()) return kVQFrameErrorOutOfMemory;
    if (names.empty()) {
        for (size_t i = 0; i < taskChannelCount(r); ++i)
            if (int32 code = each(i)) return code;
        return 0;
    }
    for (const nVQSTRING100::tCaseInsensitiveBasicString& name : names) {
        size_t index = 0;
        const size_t n = name.size();
        if (n && !wcspbrk(name.c_str(), L",:") && !iswspace(name[0]) && !iswspace(name[n - 1]) &&
            channelOf(r, name, index)) {
            if (int32 code = each(index)) return code;
            continue;
        }
        entries.clear();
        if (int32 code = expandListW(name.c_str(), name.size(), entries)) return code;
        for (const nVQSTRING100::tCaseInsensitiveBasicString& entry : entries) {
            if (!channelOf(r, entry, index)) {
                if (unknown) *unknown = &entry;
                return kVQFrameErrorChannelNotInTask;
            }
            if (int32 code = each(index)) return code;
        }
    }
    return 0;
}

// Raises why the names could not be resolved: the entry that names no
// channel with the code, and the task's channels, when there is one.
void raiseUnresolved(const tTaskRecord& r, int32 code, const nVQSTRING100::tCaseInsensitiveBasicString* unknown,
                     tStatus2& status) {
    if (!unknown) return VQFRAME_RAISE(status, code);
    tRefusal refusal(code);
    refusal.text(kReportChannelName, unknown->c_str(), unknown->size());
    refusal.names(kReportValidNames, taskChannelCount(r), [&](size_t i) {
        const std::wstring& name = taskChannelName(r, i);
        return std::make_pair(name.c_str(), name.size());
    });
    VQFRAME_REFUSE(status, refusal);
}

}  // namespace

bool resolveChannels(const tTaskRecord& r, const nVQSTRING100::tWideStringList& names, std::vector<size_t>& out,
                     tStatus2& status) {
    nVQSTRING100::tWideStringVector entries;
    const nVQSTRING100::tCaseInsensitiveBasicString* unknown = nullptr;
    const int32 code = forEachChannel(
        r, names, [&](size_t index) {
            out.push_back(index);
            return 0;
        },
        &unknown, entries);
    if (!code) return true;
    raiseUnresolved(r, code, unknown, status);
    return false;
}

int32 resolveChannels(const tTaskRecord& r, const nVQSTRING100::tWideStringList& names, std::vector<size_t>& out) {
    nVQSTRING100::tWideStringVector entries;
    return forEachChannel(
        r, names, [&](size_t index) {
            out.push_back(index);
            return 0;
        },
        nullptr, entries);
}

namespace {

// Channel indexes of one call: a few in place, more on the heap.
class tChannelIndexes {
public:
    bool push_back(size_t index) {
        if (count_ < kInPlace) {
            inPlace_[count_++] = index;
            return true;
        }
        try {
            more_.push_back(index);
        } catch (...) {
            return false;
        }
        ++count_;
        return true;
    }
    size_t size() const { return count_; }
    size_t operator[](size_t i) const { return i < kInPlace ? inPlace_[i] : more_[i - kInPlace]; }

private:
    static const size_t kInPlace = 16;
    size_t inPlace_[kInPlace];
    size_t count_ = 0;
    std::vector<size_t> more_;
};

// True when code is 0; else raises it.
__attribute__((always_inline)) inline bool listed(int32 code, tStatus2& status) {
    if (__builtin_expect(!code, 1)) return true;
    VQFRAME_RAISE(status, code);
    return false;
}

}  // namespace

void listEveryChannel(const tTaskRecord* r, tAttributeID id, tAttributeList& list,
                      tAttributeTransactionList* transactions, tStatus2& status) {
    if (list.allocationFailed() || (transactions && transactions->allocationFailed()))
        return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    listed(listTaskChannelAttributes(*r, id, list, transactions), status);
}

namespace {

void listRecordAttributes(tTaskRecord* r, tAttributeID id, const nVQSTRING100::tWideStringList& names,
                          tAttributeList& list, tAttributeTransactionList* transactions, tStatus2& status) {
    if (names.empty() && !names.allocationFailed()) return listEveryChannel(r, id, list, transactions, status);
    if (list.allocationFailed() || (transactions && transactions->allocationFailed())) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    tChannelIndexes channels;
    nVQSTRING100::tWideStringVector entries;
    const nVQSTRING100::tCaseInsensitiveBasicString* unknown = nullptr;
    if (int32 code = forEachChannel(
            *r, names,
            [&](size_t index) -> int32 { return channels.push_back(index) ? 0 : int32(kVQFrameErrorOutOfMemory); },
            &unknown, entries)) {
        raiseUnresolved(*r, code, unknown, status);
        return;
    }
    for (size_t i = 0; i < channels.size(); ++i)
        if (!listed(listSetAttribute(taskChannelAttributes(*r, channels[i]), id, list, transactions), status)) return;
}

// The way of nearly every call: in the call context of the task, no names
// (every channel of the task). False when the call is not such a one
// (nothing was done).
__attribute__((always_inline)) inline bool listEveryChannelInContext(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& names,
                                      tAttributeList& list, tAttributeTransactionList* transactions,
                                      tStatus2& status) {
    if (__builtin_expect(!names.empty() || names.allocationFailed(), 0)) return false;
    tTaskRecord* r = contextRecordInOwnBlock(task);
    if (__builtin_expect(!r, 0)) return false;
    listEveryChannel(r, id, list, transactions, status);
    return true;
}

// In the call context of the task, its record as it is; otherwise under
// the task's lock.
__attribute__((noinline)) void listAttributes(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& names, tAttributeList& list,
                    tAttributeTransactionList* transactions, tStatus2& status) {
    if (tTaskRecord* r = contextRecord(task)) return listRecordAttributes(r, id, names, list, transactions, status);
    tTaskLock lock(task, status);
    if (tTaskRecord* r = lock.record()) listRecordAttributes(r, id, names, list, transactions, status);
}

}  // namespace

// Read before the exchange: the exchange writes the flag's cache line, which
// every thread's list call would otherwise take in turn.
bool consumeEmptyListOnce() {
    return gEmptyListOnce.load(std::memory_order_relaxed) && gEmptyListOnce.exchange(false);
}

// The flag is atomic (no need of the task's own lock) and written only when
// it changes, so that gets leave the task's lines alone.
namespace {
inline void markVerified(tTaskRecord& r) {
    if (!r.attributesVerified.load(std::memory_order_relaxed)) r.attributesVerified = true;
}
__attribute__((noinline)) void verifyLookedUp(tTask* task, tStatus2& status) {
    tTaskLookup lookup(task, status);
    if (tTaskRecord* r = lookup.record()) markVerified(*r);
}
}  // namespace

namespace {
__attribute__((noinline)) void verifyAttributesFully(tTask* task, tStatus2& status) {
    if (!frameEnter("verifyAttributes", status)) return;
    if (tTaskRecord* r = contextRecord(task)) return markVerified(*r);
    verifyLookedUp(task, status);
}
}  // namespace

// The common way (the mark already set) writes nothing and has no frame.
void verifyAttributes(tTask* task, tStatus2& status) {
    if (tTaskRecord* r = quietRecord(task, status))
        if (__builtin_expect(!wordHolds(r->attributesVerified, false), 1)) return;
    verifyAttributesFully(task, status);
}

// getChannelAttributeList's whole way: the frame, the empty list once, the
// list in the call context or under the task's lock.
void listChannelAttributesFully(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                                tAttributeList& attributes, tAttributeTransactionList* transactions,
                                tStatus2& status) {
    if (!frameEnter("getChannelAttributeList", status)) return;
    if (consumeEmptyListOnce()) return;
    if (listEveryChannelInContext(task, id, channelNames, attributes, transactions, status)) return;
    listAttributes(task, id, channelNames, attributes, transactions, status);
}

// A transaction's count is written only in calls on its task, one at a time
// (the task's lock): an add on memory, no locked add.
namespace {
// From a transaction not yet in the registry on (out of line, so that the
// common way keeps its few values in registers it need not save, and the
// list where the calls have it).
__attribute__((noinline, noclone)) void openJoining(tAttributeTransactionList& transactions,
                                                    iAttributeTransaction* const* t) {
    for (iAttributeTransaction* const* const end = transactions.end(); t != end; ++t) {
        if (!(*t)->registered) joinTransactions(*t);
        addWithoutLock((*t)->open, 1);
    }
}
inline void openEach(tAttributeTransactionList& transactions) {
    iAttributeTransaction* const* const end = transactions.end();
    for (iAttributeTransaction* const* t = transactions.begin(); t != end; ++t) {
        if (__builtin_expect(!(*t)->registered, 0)) return openJoining(transactions, t);
        addWithoutLock((*t)->open, 1);
    }
}
inline void endEach(tAttributeTransactionList& transactions) {
    iAttributeTransaction* const* const end = transactions.end();
    for (iAttributeTransaction* const* t = transactions.begin(); t != end; ++t)
        if (countAboveZero((*t)->open)) addWithoutLock((*t)->open, -1);
}
// (The parameters of the calls as they have them, so that their common way
// jumps here without moving them.)
__attribute__((noinline, noclone)) void beginFully(tAttributeTransactionList& transactions, tAttributeID,
                                                   tStatus2& status) {
    if (frameEnter("beginAttributeTransaction", status)) openEach(transactions);
}
__attribute__((noinline, noclone)) void endFully(tAttributeTransactionList& transactions, tAttributeID,
                                                 tStatus2& status) {
    if (frameEnter("endAttributeTransaction", status)) endEach(transactions);
}
// The common way: nothing watched and no error, where the whole way's frame
// would only have looked at the status.
inline bool transactionCallQuiet(const tStatus2& status) {
    return __builtin_expect(wordHolds(gFrameWatched, false) && holdsNoError(status), 1);
}
}  // namespace

void beginAttributeTransaction(tAttributeTransactionList& transactions, tAttributeID id, tStatus2& status) {
    if (transactionCallQuiet(status)) return openEach(transactions);
    beginFully(transactions, id, status);
}

void endAttributeTransaction(tAttributeTransactionList& transactions, tAttributeID id, tStatus2& status) {
    if (transactionCallQuiet(status)) return endEach(transactions);
    endFully(transactions, id, status);
}

void getChannelAttributeErrorContext(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                                     uInt32 index, nVQSTRING100::tCaseInsensitiveBasicString& context,
                                     tStatus2& status) {
    if (!frameEnter("getChannelAttributeErrorContext", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    std::vector<size_t> channels;
    if (!resolveChannels(*r, channelNames, channels, status)) return;
    if (index >= channels.size()) return;  // nothing to name
    const std::wstring& name = taskChannelName(*r, channels[index]);
    wchar_t property[kPropertyTextSize];
    propertyText(id, property);
    context.clear();
    if (!context.append(L"Channel Name: ") || !context.append(name.c_str(), name.size()) ||
        !context.append(L"\nProperty: ") || !context.append(property))
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

namespace {
__attribute__((noinline)) void markNotVerifiedUnderTheTaskLock(tTask* task, tStatus2& status) {
    tTaskLock lock(task, status);
    if (tTaskRecord* r = lock.record()) {
        r->attributesVerified = false;
        addWithoutLock(r->notVerifiedMarks, 1u);
        // A changed setting takes the task back to unverified (not while it runs).
        if (r->state != kTaskRunning) r->state = kTaskUnverified;
    }
}

// Marked already (and unverified, or running): only the count of marks
// changes, which only calls on the task write. False when that is not so.
inline bool markAgainInContext(tTaskRecord* r) {
    if (!r) return false;
    static_assert(kTaskUnverified == 0 && kTaskRunning == 4, "the two states are the bits under 4");
    if (!wordHolds(r->attributesVerified, false) || !noBitOutside<kTaskRunning>(r->state)) return false;
    addWithoutLock(r->notVerifiedMarks, 1u);
    return true;
}
__attribute__((noinline)) void markNotVerifiedFully(tTask* task, tStatus2& status) {
    if (!frameEnter("setAttributeStateNotVerified", status)) return;
    if (!markAgainInContext(contextRecord(task))) markNotVerifiedUnderTheTaskLock(task, status);
}
}  // namespace

void setAttributeStateNotVerified(tTask* task, tStatus2& status) {
    if (markAgainInContext(quietRecord(task, status))) return;
    markNotVerifiedFully(task, status);
}

}  // namespace nVQTASKSVC100
