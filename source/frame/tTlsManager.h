// Per-thread storage: the last-error record, the two result strings of the
// chassis synchronisation functions and the thread's callback window, each in
// a thread-local slot. Records belong to the manager: a thread's records are
// freed at its detach, those of threads that never detached at process detach.
#pragma once
#include "raiseSites.h"
#include "vqstatus.h"
#include "vqstring.h"

namespace nVQCBIND100 {

using nVQSTATUS100::tStatus2;
using nVQSTRING100::tCaseInsensitiveBasicString;

struct tLastErrorRecord {
    tStatus2 status;
    tCaseInsensitiveBasicString taskName;
};

struct tStringRecord {
    tCaseInsensitiveBasicString text;
};

class tTlsManager {
public:
    static constexpr uInt32 kUnallocated = 0;
    static constexpr uInt32 kAllocationFailed = 0xFFFFFFFFu;

    tTlsManager();
    ~tTlsManager();
    tTlsManager(const tTlsManager&) = delete;
    tTlsManager& operator=(const tTlsManager&) = delete;

    void allocateTlsSlots(tStatus2& status);
    void freeTlsSlots(tStatus2& status);
    void releaseThreadRecords(tStatus2& status);
    tLastErrorRecord* getLastErrorRecord(tStatus2& status);
    // The calling thread's last-error record without creating it, or NULL.
    tLastErrorRecord* findLastErrorRecord();
    tStringRecord* getSyncConnectionsString(tStatus2& status);
    tStringRecord* getDisconnectedPortsString(tStatus2& status);
    // The calling thread's result strings without creating them, or NULL.
    tStringRecord* findSyncConnectionsString();
    tStringRecord* findDisconnectedPortsString();

    // The callback-window slot is read and written directly with this index.
    uInt32 callbackWindowSlot() const { return slots_[3]; }

    // Number of records in each list (for tests of the record lifetime).
    size_t lastErrorRecordCount();
    size_t stringRecordCount();

private:
    struct tNode {
        tNode* prev;
        tNode* next;
        void* record;
    };
    struct tRecordList {
        tNode* sentinel = nullptr;
        bool allocationFailed = false;
        void init();
        void destroyNodes();
        bool append(void* record);
        void removeAll(void* record);
        size_t count() const;
    };

    tStringRecord* getStringRecord(int slot, tStatus2& status, const tRaiseSite& store, const tRaiseSite& allocation);
    void lock();
    void unlock();

    void* section_;  // CRITICAL_SECTION, kept opaque to keep <windows.h> out of this header
    bool sectionInitialized_;
    tRecordList lastErrors_;  // list 1
    tRecordList strings_;     // list 2, the records of slots 2 and 3
    uInt32 slots_[4];
};

}  // namespace nVQCBIND100
