// The attribute objects of a task beyond its channels: one timing object per
// device of the task (the first device's is the trigger master, every one is
// a clock master), one task-level attribute set per device, the reader's and
// the writer's attributes and the attributes of physical lines (watchdog expiration
// states). Each is an attribute set made from its catalogue below, created
// when first asked for and kept in step with the task's devices; they live
// with the task record. Test control reaches them through the "where"
// addresses of vqsim.h.
#include "attribute_catalogue.h"
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_saved_internal.h"
#include "vqframe_stream_catalogue.h"  // the reader's and writer's rows of the property tables
#include "vqframe_taskattrs.h"
#include "vqsim.h"

#include <string.h>
#include <wchar.h>

#include <memory>
#include <string>
#include <vector>

namespace nVQTASKSVC100 {

namespace {

// The kinds column says which timing objects the configuration functions set:
// "trigger" the trigger masters (the attributes whose gets read the trigger
// masters), "*" every timing object. Every object holds every row: those of
// the timing and trigger property tables, then the attributes whose
// accessors are written by hand.
constexpr tAttributeCatalogueRow kTimingObjectCatalogue[] = {
    // id     placement  kind               obs.   number   text  argument
    VQ_TIMING_OBJECT_CATALOGUE_ROWS
};

bool isTriggerPlacement(uInt32 id) {
    for (const tAttributeCatalogueRow& row : kTimingObjectCatalogue)
        if (row.id == id) return strcmp(row.channelKinds, "trigger") == 0;
    return false;
}

// The task-level attributes held once per device: the task-helper rows of
// the property tables.
constexpr tAttributeCatalogueRow kDeviceObjectCatalogue[] = {
    VQ_DEVICE_OBJECT_CATALOGUE_ROWS
};

// The reader's and the writer's attributes: the rows of the property tables
// on their stream;
// each set also holds its side's timeout, which lives with the task.
constexpr tAttributeCatalogueRow kReaderCatalogue[] = {
    VQ_READER_CATALOGUE_ROWS
};

constexpr tAttributeCatalogueRow kWriterCatalogue[] = {
    VQ_WRITER_CATALOGUE_ROWS
};

// The watchdog's per-line attributes: the line rows of the property tables.
constexpr tAttributeCatalogueRow kLineCatalogue[] = {VQ_LINE_CATALOGUE_ROWS};

#define VQ_ROWS(table) table, sizeof(table) / sizeof(table[0])

typedef std::unique_ptr<tChannelAttributes, tChannelAttributesDeleter> tSet;

struct tNamedSet {
    std::wstring name;  // the device, or the canonical line name
    tSet attributes;
    bool triggerMaster = false;
    bool clockMaster = true;
};

}  // namespace

// The committal strategy of the sample timing attributes of a task's timing
// objects (commitSampleTiming): a set or reset of one is a configuration of
// the task's sample timing.
struct tSampleTimingCommit final : nVQATTR200::iCommittalStrategy {
    uInt32 commit(nVQATTR200::tAttributeBase& attribute, tStatus2& status) override;
    tTask* task = nullptr;
};

constexpr uInt32 kSampleTimingAttributes[] = {nVQATTRID::kSampTimingType, nVQATTRID::kSampQuantSampMode,
                                              nVQATTRID::kSampQuantSampPerChan, nVQATTRID::kSampClkRate};

struct tTaskAttributeObjects {
    tSampleTimingCommit sampleTiming;
    std::vector<tNamedSet> timing;   // one per device, in order of first use
    std::vector<tNamedSet> devices;  // one per device, in order of first use
    std::vector<tNamedSet> lines;    // one per line asked for
    tSet reader;
    tSet writer;
};

void destroyTaskAttributeObjects(tTaskRecord& record) {
    delete record.attributeObjects;
    record.attributeObjects = nullptr;
}

namespace {

}  // namespace

uInt32 tSampleTimingCommit::commit(nVQATTR200::tAttributeBase& attribute, tStatus2& status) {
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r || !r->attributeObjects) return 0;
    for (const tNamedSet& t : r->attributeObjects->timing) {
        if (attributeInSet(t.attributes.get(), attribute.attributeID) != &attribute) continue;
        tRefusal refused;
        try {
            refused = commitSampleTiming(*r, t.attributes.get(), attribute);
        } catch (...) {
            refused = tRefusal(kVQFrameErrorOutOfMemory);
        }
        if (refused) {
            VQFRAME_REFUSE(status, refused);
            return 0;
        }
        return 1;
    }
    return 0;
}

namespace {

// A new timing object of the task: made from its catalogue, with the checks
// and the committal strategy its attributes need; NULL when it cannot be allocated.
tChannelAttributes* newTimingObject(tTaskAttributeObjects& o) {
    tChannelAttributes* set = makeAttributeSet(VQ_ROWS(kTimingObjectCatalogue));
    if (!set) return nullptr;
    guardOutputTerminals(set);
    guardAdvanceTrigger(set);
    for (uInt32 id : kSampleTimingAttributes)
        if (nVQATTR200::iAttribute* a = attributeInSet(set, id))
            static_cast<nVQATTR200::tAttributeBase*>(a)->committalStrategy = &o.sampleTiming;
    return set;
}

bool sameName(const std::wstring& a, const nVQSTRING100::tCaseInsensitiveBasicString& b) {
    return sameNameW(a.c_str(), a.size(), b.c_str(), b.size());
}

// A device's timing object and task-level set, unless it has them (the
// first device's timing object is the trigger master); false when they
// cannot be allocated. CRT memory: may throw bad_alloc.
bool addDeviceObjects(tTaskAttributeObjects& o, const nVQSTRING100::tCaseInsensitiveBasicString& device) {
    for (const tNamedSet& t : o.timing)
        if (sameName(t.name, device)) return true;
    tNamedSet timing, settings;
    timing.name = settings.name = std::wstring(device.c_str(), device.size());
    timing.triggerMaster = o.timing.empty();
    timing.attributes.reset(newTimingObject(o));
    settings.attributes.reset(makeAttributeSet(VQ_ROWS(kDeviceObjectCatalogue)));
    if (!timing.attributes || !settings.attributes) return false;
    o.timing.push_back(std::move(timing));
    o.devices.push_back(std::move(settings));
    return true;
}

// With the state lock held: the task's objects, made or extended to its
// devices; NULL after an allocation failure, which leaves them as they were.
tTaskAttributeObjects* objectsOf(tTaskRecord& r) {
    try {
        if (!r.attributeObjects) r.attributeObjects = new tTaskAttributeObjects();
        tTaskAttributeObjects& o = *r.attributeObjects;
        o.sampleTiming.task = &r.task;
        nVQSTRING100::tWideStringList devices;
        if (!taskDeviceNames(r, devices)) return nullptr;
        // Everything new is made first and joins only when all of it was made.
        std::vector<tNamedSet> timing, settings;
        for (const auto& device : devices) {
            bool known = false;
            for (const tNamedSet& t : o.timing) known = known || sameName(t.name, device);
            if (known) continue;
            tNamedSet t, d;
            t.name = d.name = std::wstring(device.c_str(), device.size());
            t.triggerMaster = o.timing.empty() && timing.empty();
            t.attributes.reset(newTimingObject(o));
            d.attributes.reset(makeAttributeSet(VQ_ROWS(kDeviceObjectCatalogue)));
            if (!t.attributes || !d.attributes) return nullptr;
            timing.push_back(std::move(t));
            settings.push_back(std::move(d));
        }
        tSet reader, writer;
        if (!o.reader && r.task.reader) {
            reader.reset(makeAttributeSet(VQ_ROWS(kReaderCatalogue)));
            if (!reader || !addBorrowedAttribute(reader.get(), &r.readTimeout.attribute) ||
                !attachStreamStatus(reader.get(), &r.task, false))
                return nullptr;
        }
        if (!o.writer && r.task.writer) {
            writer.reset(makeAttributeSet(VQ_ROWS(kWriterCatalogue)));
            if (!writer || !addBorrowedAttribute(writer.get(), &r.writeTimeout.attribute) ||
                !attachStreamStatus(writer.get(), &r.task, true))
                return nullptr;
        }
        o.timing.reserve(o.timing.size() + timing.size());
        o.devices.reserve(o.devices.size() + settings.size());
        for (tNamedSet& t : timing) o.timing.push_back(std::move(t));
        for (tNamedSet& d : settings) o.devices.push_back(std::move(d));
        if (reader) o.reader = std::move(reader);
        if (writer) o.writer = std::move(writer);
        return &o;
    } catch (...) {
        return nullptr;
    }
}

enum tTimingSelection { kAllTiming, kTriggerMasters, kClockMasters };

// Appends the attribute id of the selected timing objects of the named devices.
void listTiming(tTask* task, const nVQSTRING100::tWideStringList& names, tAttributeID id, tAttributeList& list,
                tTimingSelection selection, tStatus2& status) {
    if (consumeEmptyListOnce()) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    tTaskAttributeObjects* o = objectsOf(*r);
    if (!o || list.allocationFailed() || names.allocationFailed()) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    for (const auto& name : names) {
        bool found = false;
        for (const tNamedSet& t : o->timing) found = found || sameName(t.name, name);
        if (!found)
            return VQFRAME_REFUSE(status,
                                  tRefusal(kVQFrameErrorUnknownDevice).text(kReportDevice, name.c_str(), name.size()));
    }
    for (const tNamedSet& t : o->timing) {
        if (selection == kTriggerMasters && !t.triggerMaster) continue;
        if (selection == kClockMasters && !t.clockMaster) continue;
        bool named = names.empty();
        for (const auto& name : names) named = named || sameName(t.name, name);
        if (!named) continue;
        if (!attributeSetHas(t.attributes.get(), id)) return VQFRAME_RAISE(status, kVQFrameErrorAttributeNotSupported);
        if (!list.push_back(attributeInSet(t.attributes.get(), id))) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
}

// The lines that names address (ports and ranges give their lines), or the
// refusal: a name that names no line lists the ports and lines there are.
tRefusal resolveLines(const nVQSTRING100::tWideStringList& names, std::vector<std::wstring>& out) {
    for (const auto& name : names) {
        nVQSTRING100::tWideStringVector entries;
        if (int32 code = expandListW(name.c_str(), name.size(), entries)) return tRefusal(code);
        for (const auto& entry : entries) {
            std::vector<tPhysicalChannel> found;
            if (!resolvePhysicalChannel(entry, true, found) || found.empty())
                return unknownName(kVQFrameErrorUnknownPhysicalChannel, entry, kNamesPorts | kNamesLines);
            for (const tPhysicalChannel& p : found) out.push_back(p.name);
        }
    }
    return tRefusal();
}

// With the state lock held: the attribute set of a line of one of the task's devices.
tChannelAttributes* lineSet(tTaskAttributeObjects& o, const std::wstring& line, int32& code) {
    for (tNamedSet& l : o.lines)
        if (l.name == line) return l.attributes.get();
    const std::wstring device = line.substr(0, line.find(L'/'));
    bool used = false;
    for (const tNamedSet& d : o.devices) used = used || sameNameW(d.name.c_str(), d.name.size(), device.c_str(), device.size());
    if (!used) {
        code = kVQFrameErrorUnknownDevice;
        return nullptr;
    }
    tNamedSet l;
    l.name = line;
    l.attributes.reset(makeAttributeSet(VQ_ROWS(kLineCatalogue)));
    if (!l.attributes) {
        code = kVQFrameErrorOutOfMemory;
        return nullptr;
    }
    o.lines.push_back(std::move(l));
    return o.lines.back().attributes.get();
}

}  // namespace

void getTriggerMasterTimingAttributePtrList(nVQMEAS100::iTask* task, const nVQSTRING100::tWideStringList& names,
                                            tAttributeID id, tAttributeList& attributes, tStatus2& status) {
    if (!frameEnter("getTriggerMasterTimingAttributePtrList", status)) return;
    listTiming(task, names, id, attributes, kTriggerMasters, status);
}

void getClockMasterTimingAttributePtrList(nVQMEAS100::iTask* task, const nVQSTRING100::tWideStringList& names,
                                          tAttributeID id, tAttributeList& attributes, tStatus2& status) {
    if (!frameEnter("getClockMasterTimingAttributePtrList", status)) return;
    listTiming(task, names, id, attributes, kClockMasters, status);
}

void getTimingAttributePtrList(nVQMEAS100::iTask* task, const nVQSTRING100::tWideStringList& names, tAttributeID id,
                               tAttributeList& attributes, tStatus2& status) {
    if (!frameEnter("getTimingAttributePtrList", status)) return;
    listTiming(task, names, id, attributes, kAllTiming, status);
}

void getDeviceAttributePtrVtr(nVQMEAS100::iTask* task, tAttributeID id, tAttributeVector& attributes,
                              tStatus2& status) {
    if (!frameEnter("getDeviceAttributePtrVtr", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    tTaskAttributeObjects* o = objectsOf(*r);
    if (!o || attributes.allocationFailed()) return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    for (const tNamedSet& d : o->devices)
        if (attributeSetHas(d.attributes.get(), id) && !attributes.push_back(attributeInSet(d.attributes.get(), id)))
            return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

namespace {

// The attribute id of the task's reader (writer false) or writer set, or NULL.
nVQATTR200::iAttribute* sideAttribute(const tTaskAttributeObjects& o, const tTaskRecord& r, tAttributeID id,
                                      bool writer) {
    const tSet& set = writer ? o.writer : o.reader;
    const bool sideExists = writer ? r.task.writer != nullptr : r.task.reader != nullptr;
    return set && sideExists ? attributeInSet(set.get(), id) : nullptr;
}

nVQATTR200::iAttribute* streamAttribute(tTask* task, tAttributeID id, bool writer, tStatus2& status) {
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return nullptr;
    tTaskAttributeObjects* o = objectsOf(*r);
    if (!o) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return nullptr;
    }
    return sideAttribute(*o, *r, id, writer);
}

}  // namespace

bool readerChannelsToRead(tTaskRecord& r, nVQSTRING100::tWideStringVector& names) {
    tTaskAttributeObjects* o = objectsOf(r);
    if (!o) return false;
    auto* list = nVQOBJRT100::classCast<nVQATTR200::tAttribute<nVQSTRING100::tWideStringVector>>(
        sideAttribute(*o, r, nVQATTRID::kReadChannelsToRead, false));
    if (!list || list->coercedValue.empty()) return false;
    names = list->coercedValue;
    return true;
}

nVQATTR200::iAttribute* getReadAttributePtr(tTask* task, tAttributeID id, tStatus2& status) {
    if (!frameEnter("getReadAttributePtr", status)) return nullptr;
    return streamAttribute(task, id, false, status);
}

nVQATTR200::iAttribute* getWriteAttributePtr(tTask* task, tAttributeID id, tStatus2& status) {
    if (!frameEnter("getWriteAttributePtr", status)) return nullptr;
    return streamAttribute(task, id, true, status);
}

namespace {

// The attribute of each named line, in order.
void listLineAttributes(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& lines,
                        tAttributeList& attributes, tStatus2& status) {
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    tTaskAttributeObjects* o = objectsOf(*r);
    std::vector<std::wstring> names;
    int32 code = !o || attributes.allocationFailed() ? int32(kVQFrameErrorOutOfMemory) : 0;
    tRefusal unknown;
    try {
        if (!code) code = (unknown = resolveLines(lines, names)).code();
        for (size_t i = 0; !code && i < names.size(); ++i) {
            tChannelAttributes* set = lineSet(*o, names[i], code);
            if (set && !attributeSetHas(set, id)) code = kVQFrameErrorAttributeNotSupported;
            if (!code && !attributes.push_back(attributeInSet(set, id))) code = kVQFrameErrorOutOfMemory;
        }
    } catch (...) {
        code = kVQFrameErrorOutOfMemory;
    }
    if (code && code == unknown.code())
        VQFRAME_REFUSE(status, unknown);
    else if (code)
        VQFRAME_RAISE(status, code);
}

}  // namespace

void getDeviceMultiAttributeList(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& lines,
                                 tAttributeList& attributes, tStatus2& status) {
    if (!frameEnter("getDeviceMultiAttributeList", status)) return;
    listLineAttributes(task, id, lines, attributes, status);
}

namespace {

template <class T>
bool holdsSameValue(nVQATTR200::iAttribute* first, nVQATTR200::iAttribute* other, bool& compared) {
    tAttribute<T>* a = nVQOBJRT100::classCast<tAttribute<T>>(first);
    tAttribute<T>* b = nVQOBJRT100::classCast<tAttribute<T>>(other);
    if (!a) return true;
    compared = true;
    return b && a->coercedValue == b->coercedValue;
}

}  // namespace

iAttribute* getDeviceMultiAttributePtr(tTask* task, const nVQSTRING100::tWideStringList& lines, tAttributeID id,
                                       tStatus2& status) {
    if (!frameEnter("getDeviceMultiAttributePtr", status)) return nullptr;
    tAttributeList attributes;
    listLineAttributes(task, id, lines, attributes, status);
    if (status.isFatal() || attributes.empty()) return nullptr;
    for (size_t i = 1; i < attributes.size(); ++i) {
        bool compared = false;
        const bool same = holdsSameValue<int32>(attributes[0], attributes[i], compared) &&
                          holdsSameValue<float64>(attributes[0], attributes[i], compared);
        if (compared && !same) {
            VQFRAME_RAISE(status, kVQFrameErrorLineValuesDiffer);
            return nullptr;
        }
    }
    return attributes[0];
}

void getDeviceMultiAttributeErrorContext(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& lines,
                                         uInt32 index, nVQSTRING100::tCaseInsensitiveBasicString& context,
                                         tStatus2& status) {
    if (!frameEnter("getDeviceMultiAttributeErrorContext", status)) return;
    {
        tStateLock lock;
        if (!requireLiveTask(task, status)) return;
    }
    std::vector<std::wstring> names;
    try {
        if (tRefusal unknown = resolveLines(lines, names)) return VQFRAME_REFUSE(status, unknown);
    } catch (...) {
        return VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
    if (index >= names.size()) return;
    wchar_t property[kPropertyTextSize];
    propertyText(id, property);
    context.clear();
    if (!context.append(L"Physical Channel Name: ") || !context.append(names[index].c_str(), names[index].size()) ||
        !context.append(L"\nProperty: ") || !context.append(property))
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

bool makeTaskObjects(tTaskRecord& r) { return objectsOf(r) != nullptr; }

iAttribute* triggerMasterAttribute(tTaskRecord& r, uInt32 id) {
    const tTaskAttributeObjects* o = r.attributeObjects;
    if (!o) return nullptr;
    for (const tNamedSet& t : o->timing)
        if (t.triggerMaster) return attributeInSet(t.attributes.get(), id);
    return nullptr;
}

namespace {

// add(set) on the attribute set of each timing object that a configuration
// sets attribute id on; 0 or the first code.
template <class Add>
int32 onConfiguredTimingObjects(tTaskRecord& r, uInt32 id, Add add) {
    tTaskAttributeObjects* o = objectsOf(r);
    if (!o) return kVQFrameErrorOutOfMemory;
    const bool triggerOnly = isTriggerPlacement(id);
    for (const tNamedSet& t : o->timing) {
        if (triggerOnly && !t.triggerMaster) continue;
        if (int32 code = add(t.attributes.get())) return code;
    }
    return 0;
}

}  // namespace

int32 configureTimingAttribute(tTaskRecord& r, uInt32 id, const tArgument& argument, const tArgValue& value,
                               tAttributeChanges& changes) {
    return onConfiguredTimingObjects(r, id, [&](tChannelAttributes* set) { return changes.add(set, id, argument, value); });
}

int32 configureTimingCoerced(tTaskRecord& r, uInt32 id, float64 value, tAttributeChanges& changes) {
    return onConfiguredTimingObjects(r, id, [&](tChannelAttributes* set) { return changes.addCoerced(set, id, value); });
}

tChannelAttributes* taskObjectAttributes(tTaskRecord& r, int32 where) {
    tTaskAttributeObjects* o = objectsOf(r);
    if (!o) return nullptr;
    const int32 index = where & 0xFFFF;
    switch (where & ~0xFFFF) {
    case VQSIM_TIMING_OBJECT(0): return size_t(index) < o->timing.size() ? o->timing[size_t(index)].attributes.get() : nullptr;
    case VQSIM_DEVICE_OBJECT(0): return size_t(index) < o->devices.size() ? o->devices[size_t(index)].attributes.get() : nullptr;
    case VQSIM_LINE_OBJECT(0): return size_t(index) < o->lines.size() ? o->lines[size_t(index)].attributes.get() : nullptr;
    case VQSIM_READER_OBJECT: return o->reader.get();
    case VQSIM_WRITER_OBJECT: return o->writer.get();
    default: return nullptr;
    }
}

// ---- The task-level and line attributes of a watchdog ----
int32 configureDeviceAttribute(tTaskRecord& r, uInt32 id, const tArgument& argument, const tArgValue& value) {
    tTaskAttributeObjects* o = objectsOf(r);
    if (!o) return kVQFrameErrorOutOfMemory;
    tAttributeChanges changes;
    for (const tNamedSet& d : o->devices)
        if (int32 code = changes.add(d.attributes.get(), id, argument, value)) return code;
    changes.commit();
    return 0;
}

int32 holdDeviceCondition(tTaskRecord& r, uInt32 flag, uInt32 list, const std::wstring* name) {
    tTaskAttributeObjects* o = objectsOf(r);
    if (!o) return kVQFrameErrorOutOfMemory;
    for (const tNamedSet& d : o->devices) {
        auto* names = nVQOBJRT100::classCast<tAttribute<nVQSTRING100::tWideStringVector>>(
            attributeInSet(d.attributes.get(), list));
        auto* raised = flag ? nVQOBJRT100::classCast<tAttribute<uInt32>>(attributeInSet(d.attributes.get(), flag))
                            : nullptr;
        if (!names || (flag && !raised)) return kVQFrameErrorAttributeMissing;
        if (!name) {
            names->requestedValue = names->coercedValue = names->defaultValue;
            names->state = nVQATTR200::kAttributeStateDefault;
            if (raised) {
                raised->requestedValue = raised->coercedValue = raised->defaultValue;
                raised->state = nVQATTR200::kAttributeStateDefault;
            }
            continue;
        }
        nVQSTRING100::tCaseInsensitiveBasicString entry(name->c_str(), name->size());
        if (entry.allocationFailed() || !names->coercedValue.push_back(entry)) return kVQFrameErrorOutOfMemory;
        names->requestedValue = names->coercedValue;
        if (names->requestedValue.allocationFailed()) return kVQFrameErrorOutOfMemory;
        names->state = nVQATTR200::kAttributeStateSet;
        if (raised) {
            raised->requestedValue = raised->coercedValue = 1;
            raised->state = nVQATTR200::kAttributeStateSet;
        }
    }
    return 0;
}

iAttribute* deviceObjectAttribute(tTaskRecord& r, uInt32 id) {
    tTaskAttributeObjects* o = objectsOf(r);
    return o && !o->devices.empty() ? attributeInSet(o->devices.front().attributes.get(), id) : nullptr;
}

tChannelAttributes* lineObject(tTaskRecord& r, const std::wstring& line, int32& code) {
    tTaskAttributeObjects* o = objectsOf(r);
    code = kVQFrameErrorOutOfMemory;
    if (!o) return nullptr;
    try {
        return lineSet(*o, line, code);
    } catch (...) {
        return nullptr;
    }
}

tChannelAttributes* lineObjectAt(tTaskRecord& r, size_t index, const std::wstring*& line) {
    tTaskAttributeObjects* o = r.attributeObjects;
    if (!o || index >= o->lines.size()) return nullptr;
    line = &o->lines[index].name;
    return o->lines[index].attributes.get();
}

// ---- Saved configurations ----
namespace {

struct tObjectGroup {
    int32 kind;
    const tAttributeCatalogueRow* rows;
    size_t count;
};

// The named sets of a kind of object, and the catalogue they are made from.
tObjectGroup groupOf(int32 kind) {
    switch (kind) {
    case kSavedTimingObject: return {kind, VQ_ROWS(kTimingObjectCatalogue)};
    case kSavedDeviceObject: return {kind, VQ_ROWS(kDeviceObjectCatalogue)};
    case kSavedLineObject: return {kind, VQ_ROWS(kLineCatalogue)};
    case kSavedReader: return {kind, VQ_ROWS(kReaderCatalogue)};
    default: return {kind, VQ_ROWS(kWriterCatalogue)};
    }
}

std::vector<tNamedSet>* namedSets(tTaskAttributeObjects& o, int32 kind) {
    switch (kind) {
    case kSavedTimingObject: return &o.timing;
    case kSavedDeviceObject: return &o.devices;
    case kSavedLineObject: return &o.lines;
    default: return nullptr;
    }
}

}  // namespace

int32 saveTaskObjects(tTaskRecord& record, std::vector<tSavedObject>& out) {
    tTaskAttributeObjects* o = objectsOf(record);
    if (!o) return kVQFrameErrorOutOfMemory;
    for (int32 kind = 0; kind < kSavedObjectKinds; ++kind) {
        const tObjectGroup group = groupOf(kind);
        tSet fresh(makeAttributeSet(group.rows, group.count));
        if (!fresh) return kVQFrameErrorOutOfMemory;
        // Every named object (their order makes the trigger master); the
        // reader and writer when they changed.
        auto save = [&](const std::wstring& name, const tChannelAttributes* set) {
            tSavedObject saved;
            saved.kind = kind;
            saved.name = name;
            attributeChanges(set, fresh.get(), saved.attributes);
            if (kind == kSavedReader || kind == kSavedWriter)  // a run's status is no setting
                for (size_t i = saved.attributes.size(); i-- > 0;)
                    if (isStreamStatusAttribute(saved.attributes[i].id))
                        saved.attributes.erase(saved.attributes.begin() + ptrdiff_t(i));
            if (!name.empty() || !saved.attributes.empty()) out.push_back(std::move(saved));
        };
        if (std::vector<tNamedSet>* sets = namedSets(*o, kind)) {
            for (const tNamedSet& n : *sets) save(n.name, n.attributes.get());
        } else {
            const tSet& set = kind == kSavedReader ? o->reader : o->writer;
            if (set) save(std::wstring(), set.get());
        }
    }
    return 0;
}

int32 restoreTaskObjects(tTaskRecord& record, const std::vector<tSavedObject>& objects) {
    // The devices' objects in the saved order first (a device the task no
    // longer uses keeps its objects, as it did), then those of the task's devices.
    if (!record.attributeObjects) record.attributeObjects = new tTaskAttributeObjects();
    record.attributeObjects->sampleTiming.task = &record.task;
    for (const tSavedObject& saved : objects) {
        if (saved.kind != kSavedTimingObject && saved.kind != kSavedDeviceObject) continue;
        const nVQSTRING100::tCaseInsensitiveBasicString name(saved.name.c_str(), saved.name.size());
        if (name.allocationFailed()) return kVQFrameErrorOutOfMemory;
        std::wstring device;
        if (!findDevice(name, device)) return kVQFrameErrorInvalidConfigText;
        const nVQSTRING100::tCaseInsensitiveBasicString canonical(device.c_str(), device.size());
        if (canonical.allocationFailed() || !addDeviceObjects(*record.attributeObjects, canonical))
            return kVQFrameErrorOutOfMemory;
    }
    tTaskAttributeObjects* o = objectsOf(record);
    if (!o) return kVQFrameErrorOutOfMemory;
    for (const tSavedObject& saved : objects) {
        tChannelAttributes* set = nullptr;
        int32 code = kVQFrameErrorInvalidConfigText;  // an object that the task does not have
        if (saved.kind == kSavedLineObject) {
            set = lineSet(*o, saved.name, code);
        } else if (std::vector<tNamedSet>* sets = namedSets(*o, saved.kind)) {
            for (const tNamedSet& n : *sets)
                if (sameNameW(n.name.c_str(), n.name.size(), saved.name.c_str(), saved.name.size()))
                    set = n.attributes.get();
        } else {
            set = saved.kind == kSavedReader ? o->reader.get() : o->writer.get();
        }
        if (!set) return code;
        if (int32 failed = applyAttributeChanges(set, saved.attributes)) return failed;
    }
    return 0;
}

int32 readAllAvailSampValue(tTaskRecord& record, uInt32& value) {
    value = 0;
    if (!record.task.reader) return 0;
    tTaskAttributeObjects* o = objectsOf(record);
    if (!o) return kVQFrameErrorOutOfMemory;
    tAttribute<uInt32>* a = nVQOBJRT100::classCast<tAttribute<uInt32>>(attributeInSet(o->reader.get(), nVQATTRID::kReadReadAllAvailSamp));
    if (a) value = a->coercedValue;
    return 0;
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimTaskTimingObjectCount(void* task) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tTaskAttributeObjects* o = objectsOf(*r);
    return o ? int32(o->timing.size()) : kVQFrameErrorOutOfMemory;
}

int32 vqsimTaskTimingObjectMasters(void* task, int32 index, int32 triggerMaster, int32 clockMaster) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    tTaskAttributeObjects* o = objectsOf(*r);
    if (!o) return kVQFrameErrorOutOfMemory;
    if (index < 0 || size_t(index) >= o->timing.size()) return kVQFrameErrorUnknownDevice;
    o->timing[size_t(index)].triggerMaster = triggerMaster != 0;
    o->timing[size_t(index)].clockMaster = clockMaster != 0;
    return 0;
}
}
