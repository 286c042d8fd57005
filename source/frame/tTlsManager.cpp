/*
 * Keeps per-thread records in system thread-local slots and also lists them for the whole process.
 * A getter creates the calling thread's record on first use, appends it to a list under the lock
 * and stores it in the slot. releaseThreadRecords undoes this for the calling thread, while
 * freeTlsSlots uses the lists to reach the records of all threads. Slots must be allocated before
 * records can be stored, and freeTlsSlots belongs before the destructor, which frees only list
 * nodes and the critical section.
 */
#include "tTlsManager.h"

#include <windows.h>

#include <new>

#include "status.h"

namespace nVQCBIND100 {
namespace {

template <class T>
T* newRecord() {
    void* memory = _memNewUsingCRT(sizeof(T), 0, nullptr);
    return memory ? new (memory) T() : nullptr;
}

// Counterpart of newRecord: the memory comes from the platform allocator and the object from
// placement new, so the destructor is called by hand and the memory returned separately.
template <class T>
void deleteRecord(T* record) {
    if (!record) return;
    record->~T();
    _memDelete(record);
}

bool slotUsable(uInt32 slot) { return slot != tTlsManager::kUnallocated && slot != tTlsManager::kAllocationFailed; }

// An unusable slot and a slot without a record both give null; the getters tell them apart only
// when they store.
void* slotValue(uInt32 slot) { return slotUsable(slot) ? TlsGetValue(slot) : nullptr; }

}  // namespace

// An empty list is a sentinel linked to itself, which spares append and removeAll any special case
// for the first or last node. The other list methods check for a null sentinel.
void tTlsManager::tRecordList::init() {
    void* memory = _memNewUsingCRT(sizeof(tNode), 0, nullptr);
    if (!memory) {
        allocationFailed = true;
        return;
    }
    sentinel = static_cast<tNode*>(memory);
    sentinel->prev = sentinel->next = sentinel;
    sentinel->record = nullptr;
}

// Frees the nodes but not the records they point to; those are deleted by releaseThreadRecords or
// freeTlsSlots.
void tTlsManager::tRecordList::destroyNodes() {
    if (!sentinel) return;
    for (tNode* node = sentinel->next; node != sentinel;) {
        tNode* next = node->next;
        _memDelete(node);
        node = next;
    }
    _memDelete(sentinel);
    sentinel = nullptr;
}

bool tTlsManager::tRecordList::append(void* record) {
    if (!sentinel) {
        allocationFailed = true;
        return false;
    }
    tNode* node = static_cast<tNode*>(_memNewUsingCRT(sizeof(tNode), 0, nullptr));
    if (!node) {
        allocationFailed = true;
        return false;
    }
    node->record = record;
    node->prev = sentinel->prev;
    node->next = sentinel;
    // The old last node is reached through sentinel->prev, so this line must come before the one
    // that moves sentinel->prev to the new node.
    sentinel->prev->next = node;
    sentinel->prev = node;
    return true;
}

void tTlsManager::tRecordList::removeAll(void* record) {
    if (!sentinel) return;
    for (tNode* node = sentinel->next; node != sentinel;) {
        // Read before the node may be freed, since the loop still needs it afterwards.
        tNode* next = node->next;
        if (node->record == record) {
            node->prev->next = node->next;
            node->next->prev = node->prev;
            _memDelete(node);
        }
        node = next;
    }
}

// Counts nodes, including those whose record freeTlsSlots has set to null.
size_t tTlsManager::tRecordList::count() const {
    size_t n = 0;
    if (sentinel)
        for (tNode* node = sentinel->next; node != sentinel; node = node->next) ++n;
    return n;
}

tTlsManager::tTlsManager() : section_(nullptr), sectionInitialized_(false), slots_{0, 0, 0, 0} {
    section_ = _memNewUsingCRT(sizeof(CRITICAL_SECTION), 0, nullptr);
    if (section_ && InitializeCriticalSectionAndSpinCount(static_cast<CRITICAL_SECTION*>(section_), 0)) {
        sectionInitialized_ = true;
    } else {
        // The platform reports -52000 here; a static constructor has nobody to
        // report to, so the status is dropped and the flag stays false.
        tStatus2 dropped;
        raise(dropped, nRaiseSite::kTlsCriticalSection);
    }
    lastErrors_.init();
    strings_.init();
}

tTlsManager::~tTlsManager() {
    strings_.destroyNodes();
    lastErrors_.destroyNodes();
    if (sectionInitialized_) DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
    _memDelete(section_);
}

// Entering a section that was never initialized is undefined, so the flag guards it; unlock tests
// the same flag to stay paired.
void tTlsManager::lock() {
    if (sectionInitialized_) EnterCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
}

void tTlsManager::unlock() {
    if (sectionInitialized_) LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
}

// Stops at the first failure. If the third allocation fails, slots_[0] and slots_[1] hold indexes,
// slots_[2] holds kAllocationFailed and slots_[3] is untouched; freeTlsSlots then frees just the
// first two.
void tTlsManager::allocateTlsSlots(tStatus2& status) {
    static const tRaiseSite* const sites[4] = {&nRaiseSite::kTlsAllocateSlot1, &nRaiseSite::kTlsAllocateSlot2,
                                               &nRaiseSite::kTlsAllocateSlot3, &nRaiseSite::kTlsAllocateSlot4};
    for (int i = 0; i < 4; ++i) {
        DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) {
            slots_[i] = kAllocationFailed;
            raise(status, *sites[i]);
            return;
        }
        // Index 0 is a valid system slot but means "unallocated" here; keep it
        // out of use by taking the next one.
        if (slot == 0) {
            // The next index is taken while 0 is still held, otherwise the system could hand out 0
            // again.
            DWORD next = TlsAlloc();
            TlsFree(0);
            if (next == TLS_OUT_OF_INDEXES) {
                slots_[i] = kAllocationFailed;
                raise(status, *sites[i]);
                return;
            }
            slot = next;
        }
        slots_[i] = slot;
    }
}

// Deletes the records of every thread, not just the caller's, so no thread may use a record
// pointer after this runs.
void tTlsManager::freeTlsSlots(tStatus2& status) {
    lock();
    if (lastErrors_.sentinel)
        for (tNode* node = lastErrors_.sentinel->next; node != lastErrors_.sentinel; node = node->next) {
            deleteRecord(static_cast<tLastErrorRecord*>(node->record));
            // The node stays for destroyNodes; the null keeps a second call from deleting the
            // record again.
            node->record = nullptr;
        }
    if (strings_.sentinel)
        for (tNode* node = strings_.sentinel->next; node != strings_.sentinel; node = node->next) {
            deleteRecord(static_cast<tStringRecord*>(node->record));
            node->record = nullptr;
        }
    unlock();
    static const tRaiseSite* const sites[4] = {&nRaiseSite::kTlsFreeSlot1, &nRaiseSite::kTlsFreeSlot2,
                                               &nRaiseSite::kTlsFreeSlot3, &nRaiseSite::kTlsFreeSlot4};
    for (int i = 0; i < 4; ++i) {
        if (slotUsable(slots_[i]) && !TlsFree(slots_[i])) raise(status, *sites[i]);
        // Reset even when TlsFree failed, so a later call does not try the same index again.
        slots_[i] = kUnallocated;
    }
}

// Must run on the thread whose records are to go, because slot values are visible only to their
// own thread.
void tTlsManager::releaseThreadRecords(tStatus2& status) {
    if (tLastErrorRecord* record = static_cast<tLastErrorRecord*>(slotValue(slots_[0]))) {
        lock();
        // Unlisted before it is deleted, otherwise freeTlsSlots would delete the same record a
        // second time.
        lastErrors_.removeAll(record);
        unlock();
        deleteRecord(record);
    }
    if (slotUsable(slots_[0]) && !TlsSetValue(slots_[0], nullptr)) raise(status, nRaiseSite::kTlsClearSlot1);
    static const tRaiseSite* const sites[2] = {&nRaiseSite::kTlsClearSlot2, &nRaiseSite::kTlsClearSlot3};
    // Slots 1 and 2 both hold string records and share the strings_ list; sites starts at slot 1,
    // hence i - 1.
    for (int i = 1; i <= 2; ++i) {
        if (tStringRecord* record = static_cast<tStringRecord*>(slotValue(slots_[i]))) {
            lock();
            strings_.removeAll(record);
            unlock();
            deleteRecord(record);
        }
        if (slotUsable(slots_[i]) && !TlsSetValue(slots_[i], nullptr)) raise(status, *sites[i - 1]);
    }
    // The last slot has no record list here, so its value is cleared and nothing is deleted.
    if (slotUsable(slots_[3]) && !TlsSetValue(slots_[3], nullptr)) raise(status, nRaiseSite::kTlsClearSlot4);
}

// The find methods never create a record, unlike their get counterparts, and return null when the
// calling thread has none.
tLastErrorRecord* tTlsManager::findLastErrorRecord() {
    return static_cast<tLastErrorRecord*>(slotValue(slots_[0]));
}

tStringRecord* tTlsManager::findSyncConnectionsString() {
    return static_cast<tStringRecord*>(slotValue(slots_[1]));
}

tStringRecord* tTlsManager::findDisconnectedPortsString() {
    return static_cast<tStringRecord*>(slotValue(slots_[2]));
}

tLastErrorRecord* tTlsManager::getLastErrorRecord(tStatus2& status) {
    if (tLastErrorRecord* record = static_cast<tLastErrorRecord*>(slotValue(slots_[0]))) return record;
    tLastErrorRecord* record = newRecord<tLastErrorRecord>();
    if (!record) {
        raise(status, nRaiseSite::kTlsAllocateLastError);
        return nullptr;
    }
    // The slot belongs to this thread alone, but the list is shared by all threads and needs the
    // lock.
    lock();
    lastErrors_.append(record);
    unlock();
    // A failed store is raised, yet the record is still returned, so a non-null result does not
    // rule out an error in status.
    if (!slotUsable(slots_[0]) || !TlsSetValue(slots_[0], record)) raise(status, nRaiseSite::kTlsStoreLastError);
    return record;
}

// slot is a position in slots_, not a system index. The callers pass their own sites so that each
// string reports its own failure lines.
tStringRecord* tTlsManager::getStringRecord(int slot, tStatus2& status, const tRaiseSite& store,
                                            const tRaiseSite& allocation) {
    if (tStringRecord* record = static_cast<tStringRecord*>(slotValue(slots_[slot]))) return record;
    tStringRecord* record = newRecord<tStringRecord>();
    if (!record) {
        raise(status, allocation);
        return nullptr;
    }
    lock();
    strings_.append(record);
    unlock();
    if (!slotUsable(slots_[slot]) || !TlsSetValue(slots_[slot], record)) raise(status, store);
    return record;
}

tStringRecord* tTlsManager::getSyncConnectionsString(tStatus2& status) {
    return getStringRecord(1, status, nRaiseSite::kTlsStoreSyncConnections, nRaiseSite::kTlsAllocateSyncConnections);
}

tStringRecord* tTlsManager::getDisconnectedPortsString(tStatus2& status) {
    return getStringRecord(2, status, nRaiseSite::kTlsStoreDisconnectedPorts,
                           nRaiseSite::kTlsAllocateDisconnectedPorts);
}

// The count is exact only while the lock is held; other threads may change the list before the
// caller reads the result.
size_t tTlsManager::lastErrorRecordCount() {
    lock();
    size_t n = lastErrors_.count();
    unlock();
    return n;
}

size_t tTlsManager::stringRecordCount() {
    lock();
    size_t n = strings_.count();
    unlock();
    return n;
}

}  // namespace nVQCBIND100
