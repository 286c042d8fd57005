// The attribute set of a channel or task object (tChannelAttributes): its
// attributes side by side in one block, the slot of each identifier, the
// strategies it owns and the transaction that covers it; for the files of
// the stand-in's attributes.
#pragma once
#include "attribute_classes.h"

namespace nVQATTR200 {
class iAttributeTransaction;
}
namespace nVQTASKSVC100 {
void joinTransactions(nVQATTR200::iAttributeTransaction* t);
void leaveTransactions(nVQATTR200::iAttributeTransaction* t);
}  // namespace nVQTASKSVC100

namespace nVQATTR200 {
// A transaction joins the transactions' registry at its first begin and
// leaves it when it goes, so that test control sums what each holds open
// (and what those that went held open) without a count per thread: a begin
// and an end then write only the transactions they are given, and a set
// whose transaction was never begun takes no lock at all.
class iAttributeTransaction {
public:
    iAttributeTransaction() = default;
    ~iAttributeTransaction() {
        if (registered) nVQTASKSVC100::leaveTransactions(this);
    }
    iAttributeTransaction(const iAttributeTransaction&) = delete;
    iAttributeTransaction& operator=(const iAttributeTransaction&) = delete;

    std::atomic<int32> open{0};  // counted without a lock: each task's calls keep to their own channels
    bool registered = false;     // in the registry (written by the first begin, in a call on its task)
    iAttributeTransaction* next = nullptr;  // the registry's, under its lock
    iAttributeTransaction* previous = nullptr;
};
}  // namespace nVQATTR200

namespace nVQTASKSVC100 {
// Test control: the transactions begun and not ended, those that went included.
int64 openAttributeTransactions();
}  // namespace nVQTASKSVC100

namespace nVQTASKSVC100 {

// Strategies owned by an attribute set (test control's, and those given by
// giveRetrievalStrategy).
struct tOwnedStrategy {
    virtual ~tOwnedStrategy() = default;
    uInt32 attributeID = 0;
    int32 calls = 0;
};

struct tChannelAttributes final : iAttributeOwner {
    // Provided, so that a set made with () is not zeroed whole before its
    // members are: the room around the transaction is only room.
    tChannelAttributes() {}
    tChannelAttributes(const tChannelAttributes&) = delete;
    tChannelAttributes& operator=(const tChannelAttributes&) = delete;
    ~tChannelAttributes() {
        if (made && slotsAsMade) {  // only the rows that need it, and the slots after the rows
            // Each row's slot holds its attribute in the block, none borrowed.
            for (uInt32 slot : made->destroyed) attributes[slot]->~tAttributeBase();
            for (size_t i = made->plain.size(); i < attributes.size(); ++i) release(attributes[i]);
        } else {
            const size_t plain = made ? made->plain.size() : 0;
            for (size_t i = 0; i < attributes.size(); ++i)
                if (i >= plain || !made->plain[i] || !inBlock(attributes[i])) release(attributes[i]);
        }
        _memDelete(block);
    }
    // Deletes an attribute of the set unless it is borrowed; one that lives
    // in the set's block is only destroyed there.
    void release(tAttributeBase* a) {
        if (!a || (!borrowed.empty() && std::find(borrowed.begin(), borrowed.end(), a) != borrowed.end())) return;
        if (inBlock(a)) {
            a->~tAttributeBase();
            return;
        }
        delete a;
    }
    bool inBlock(const void* a) const {
        const uInt8* p = static_cast<const uInt8*>(a);
        const uInt8* begin = static_cast<const uInt8*>(block);
        return begin && p >= begin && p < begin + blockSize;
    }
    uInt32 isLocked(tStatus2&) const override { return locked ? 1 : 0; }

    bool locked = false;
    // The attributes of the catalogue's rows, made side by side in one block
    // of the platform allocator (one allocation for all of them).
    void* block = nullptr;
    size_t blockSize = 0;
    std::vector<tAttributeBase*> attributes;  // owned but for the borrowed ones; NULL where test control removed one
    std::vector<tAttributeBase*> borrowed;    // held elsewhere (addBorrowedAttribute)
    std::vector<uInt32> ids;                  // the identifier of each slot
    // How a channel's set was made (its creator's plan, which lives as long
    // as the process): per row, whether its attribute in the block holds
    // only numbers or a time (its destruction does nothing, so it is
    // skipped), and the rows whose attributes are destroyed. An attribute in
    // the block sits in the slot of its row; while slotsAsMade (no slot was
    // changed since the creation ended) every row's slot holds it.
    struct tMadeSlots {
        std::vector<uInt8> plain;
        std::vector<uInt32> destroyed;
    };
    const tMadeSlots* made = nullptr;
    bool slotsAsMade = false;
    std::vector<std::unique_ptr<tOwnedStrategy>> strategies;
    // Written by every set on the channel: room on both sides keeps its line
    // clear of other blocks of the heap (another task's, written by its calls).
    char roomBefore[128];
    iAttributeTransaction transaction;
    char roomAfter[128];

    // The slots of the scale-name attributes, found at the first look after
    // the slots last changed (slotsChanged), so that a read, which asks for
    // the scale name each time, visits only those; -1 when not known, more
    // than the room when the slow way is taken.
    static const size_t kScaleNameRoom = 4;
    mutable uInt32 scaleNameSlots[kScaleNameRoom] = {};
    mutable int32 scaleNameSlotCount = -1;
    // Every change of a slot (an attribute removed, replaced or added) says so here.
    void slotsChanged() {
        scaleNameSlotCount = -1;
        slotsAsMade = false;
    }

    // The slot of an identifier (its first slot), or -1, found through an
    // open-addressing index of ids that grows with them.
    int32 slotOf(uInt32 id) const {
        if (__builtin_expect(!indexCurrent(), 0)) return slotOfIndexingFirst(id);
        return slotInIndex(id);
    }
    // Whether the index holds every identifier (slotInIndex answers for all).
    bool indexCurrent() const { return indexed_ == ids.size(); }
    // slotOf from the index as it is, without a call.
    int32 slotInIndex(uInt32 id) const {
        const size_t mask = indexMask_;
        for (size_t at = hashOf(id) & mask;; at = (at + 1) & mask) {
            const uInt64 entry = indexEntries_[at];
            if (entry == 0) return -1;
            if (uInt32(entry >> 32) == id) {
                const int32 slot = int32(uInt32(entry) - 1);
                if (slot < 0) __builtin_unreachable();  // a slot + 1 is 1 or more
                return slot;
            }
        }
    }

    // slotInIndex for an identifier in its home entry (that of nearly every
    // one: the index is at most half full), without a loop; -1 for any other.
    int32 slotAtHome(uInt32 id) const {
        const uInt64 entry = indexEntries_[hashOf(id) & indexMask_];
        if (uInt32(entry >> 32) != id) return -1;
        return int32(uInt32(entry) - 1);  // -1 also for an empty entry (identifier 0)
    }

    // Takes the identifiers of other's slots and looks them up in other's
    // index (a set made as a copy of other's slots, which outlives it and
    // whose slots no longer change); throws when the identifiers cannot be
    // copied. The index is copied only when this set's identifiers grow.
    void copySlotsOf(const tChannelAttributes& other) {
        ids = other.ids;
        index_.clear();
        indexEntries_ = other.indexEntries_;
        indexMask_ = other.indexMask_;
        indexed_ = other.indexed_;
    }

private:
    // slotOf when ids has grown since the index was made.
    __attribute__((noinline)) int32 slotOfIndexingFirst(uInt32 id) const {
        if (!indexNew()) {  // no room for the index: look the slow way
            for (size_t i = 0; i < ids.size(); ++i)
                if (ids[i] == id) return int32(i);
            return -1;
        }
        return slotOf(id);
    }
    static size_t hashOf(uInt32 id) { return size_t(id * 2654435761u); }
    // Each entry: the identifier (high half) and its slot + 1 (low half); 0 is empty.
    void insert(uInt32 id, size_t slot) const {
        const size_t mask = index_.size() - 1;
        for (size_t at = hashOf(id) & mask;; at = (at + 1) & mask) {
            if (index_[at] == 0) {
                index_[at] = (uInt64(id) << 32) | uInt64(slot + 1);
                return;
            }
            if (uInt32(index_[at] >> 32) == id) return;  // the first slot stays
        }
    }
    bool indexNew() const {
        try {
            if (index_.empty() && indexed_) {  // another set's index, which this set's own starts as
                index_.assign(indexEntries_, indexEntries_ + indexMask_ + 1);
                indexChanged();
            }
            if (2 * ids.size() > index_.size()) {  // at most half full
                size_t capacity = 64;
                while (capacity < 2 * ids.size()) capacity *= 2;
                index_.assign(capacity, 0);
                indexed_ = 0;
                indexChanged();
            }
        } catch (...) {
            index_.clear();
            indexed_ = 0;
            indexChanged();
            return false;
        }
        for (; indexed_ < ids.size(); ++indexed_) insert(ids[indexed_], indexed_);
        return true;
    }
    // After index_ was made again: its entries and its size less one, for
    // slotInIndex (one empty entry while it is empty, so that a look finds
    // nothing without a test of its own).
    static inline const uInt64 kNoEntries[1] = {0};
    void indexChanged() const {
        indexEntries_ = index_.empty() ? kNoEntries : index_.data();
        indexMask_ = index_.empty() ? 0 : index_.size() - 1;
    }
    mutable std::vector<uInt64> index_;
    mutable const uInt64* indexEntries_ = kNoEntries;
    mutable size_t indexMask_ = 0;
    mutable size_t indexed_ = 0;  // the ids in the index
};

// Adds a made attribute to the set (its owner the set); false for none.
bool addAttribute(tChannelAttributes& set, tAttributeBase* a);

// The attributes the simulation derives from a new analog-input channel's
// creation (attribute_rules.cpp); false when an allocation failed.
bool deriveAttributes(tChannelAttributes& set, const tCreatorRow& creator, const tChannelRange& range);


// The attribute id of a channel's set into list (and the set's transaction
// into transactions): 0, or why it could not be listed (the channel's kind
// does not carry the attribute, out of memory).
__attribute__((always_inline)) inline int32 listSetAttribute(tChannelAttributes* set, tAttributeID id,
                                                             tAttributeList& list,
                                                             tAttributeTransactionList* transactions) {
    const int32 slot = set ? set->slotOf(id) : -1;
    if (__builtin_expect(slot < 0, 0)) return kVQFrameErrorAttributeMissing;
    if (__builtin_expect(!list.push_back(set->attributes[size_t(slot)]) ||
                             (transactions && !transactions->push_back(&set->transaction)),
                         0))
        return kVQFrameErrorOutOfMemory;
    return 0;
}

// With the state lock held or in the task's call context (channels.cpp): the
// attribute id of every channel of the task, in task order, as
// listSetAttribute lists it; 0, or the code of the first channel that could
// not be listed (the channels before it stay listed). One loop beside the
// channels, with no call per channel.
int32 listTaskChannelAttributes(const tTaskRecord& record, tAttributeID id, tAttributeList& list,
                                tAttributeTransactionList* transactions);
// The attribute list of every channel of the task (a list without names) in
// a call context or under the state lock, or -50352 in status when the list
// or the transactions could not be allocated (attributes.cpp).
__attribute__((noinline)) void listEveryChannel(const tTaskRecord* r, tAttributeID id, tAttributeList& list,
                                                tAttributeTransactionList* transactions, tStatus2& status);
// getChannelAttributeList's whole way (attributes.cpp): the frame, the empty
// list once, the list in the call context or under the task's lock. Its
// common way is beside the channels (channels.cpp).
__attribute__((noinline)) void listChannelAttributesFully(tTask* task, tAttributeID id,
                                                          const nVQSTRING100::tWideStringList& channelNames,
                                                          tAttributeList& attributes,
                                                          tAttributeTransactionList* transactions,
                                                          tStatus2& status);

}  // namespace nVQTASKSVC100
