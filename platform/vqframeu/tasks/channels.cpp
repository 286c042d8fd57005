// The channels of a task: generic, table-driven creation, the undo of failed
// creations, the task's reader and writer, and test control.
//
// Channel records live in CRT memory (like the task's other test-visible
// state) and are changed only under the state lock.
#include "attribute_set.h"
#include "device_facts.h"
#include "generation_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"
#include "vqframe_property_store.h"
#include "vqframe_saved_internal.h"
#include "vqsim.h"

#include <math.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <memory>
#include <new>

namespace nVQTASKSVC100 {

struct tChannel {
    std::wstring name;
    std::vector<tPhysicalChannel> physical;  // one, or the lines of a port channel
    const tCreatorRow* creator;
    std::wstring tedsSensor;
    std::vector<tStoredArg> args;
    tChannelRange range;  // as the creation chose it
    std::unique_ptr<tChannelAttributes, tChannelAttributesDeleter> attributes;  // the channel's attribute objects
};

namespace {

uInt32 channelKindOf(int32 ioKind) {
    switch (ioKind) {
    case kIoAI:
    case kIoAO:
        return kChannelKindAnalog;
    case kIoDI:
    case kIoDO:
        return kChannelKindDigital;
    default:
        return kChannelKindCounter;
    }
}
bool isInput(int32 ioKind) { return ioKind == kIoAI || ioKind == kIoDI || ioKind == kIoCI; }

// The reader and the writer count the task's channels of their side.
template <class Interface, bool input>
class tSide : public Interface {
public:
    explicit tSide(tTaskChannels& owner) : owner_(owner) {}
    uInt32 getNumChans(uInt32 channelKind, nVQSTATUS100::tStatus2& status) override;
    void getChannelNames(uInt32 which, nVQSTRING100::tWideStringVector& names,
                         nVQSTATUS100::tStatus2& status) override;

private:
    tTaskChannels& owner_;
};

}  // namespace

namespace {

// The reader adds the read operations of acquisition.cpp to its counts.
class tReaderSide final : public tSide<iReader, true> {
public:
    tReaderSide(tTaskChannels& owner, tTaskRecord& record) : tSide(owner), channels_(owner), state_(record) {}
    nVQOBJRT100::tObject* getAttributePtr(uInt32 attributeID, nVQSTATUS100::tStatus2& status) override {
        return readerAttribute(state_, attributeID, status);
    }
    // The channels to read when they were set, else every input channel.
    void getChannelNames(uInt32 which, nVQSTRING100::tWideStringVector& names,
                         nVQSTATUS100::tStatus2& status) override {
        {
            if (status.isFatal()) return;
            tStateLock lock;
            if (readerChannelsToRead(state_.record, names)) {
                if (names.allocationFailed()) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
                return;
            }
        }
        tSide::getChannelNames(which, names, status);
    }
    void read(uInt32 channelKind, uInt64 count, nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesRead,
              nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
              nVQSTATUS100::tStatus2& status) override {
        readSamples(channels_, state_, channelKind, count, strategy, samplesRead, streamAttributes, status);
    }
    void readPulses(uInt32 channelKind, uInt64 count, nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesRead,
                    nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
                    nVQSTATUS100::tStatus2& status) override {
        readSamples(channels_, state_, channelKind, count, strategy, samplesRead, streamAttributes, status, true);
    }
    uInt32 getRawDataWidth(nVQSTATUS100::tStatus2& status) override {
        return frameEnter("iReader::getRawDataWidth", status) ? uInt32(sizeof(int16)) : 0;
    }
    uInt32 getRawBitsPerSample(nVQSTATUS100::tStatus2& status) override {
        if (!frameEnter("iReader::getRawBitsPerSample", status)) return 0;
        tStateLock lock;
        return 16 * readerChannelCount(channels_);  // a whole scan
    }
    uInt32 getBytesPerChan(uInt32 channelKind, uInt32 format, nVQSTATUS100::tStatus2& status) override;
    void readRaw(uInt64 count, void* buffer, uInt64& samplesRead,
                 nVQSTREAM200::iMultiChannelStreamAttributes2* streamAttributes,
                 nVQSTATUS100::tStatus2& status) override {
        if (streamAttributes) {
            VQFRAME_RAISE(status, kVQFrameErrorInvalidEnumValue);
            return;
        }
        readRawSamples(channels_, state_, count, buffer, samplesRead, status);
    }

private:
    tTaskChannels& channels_;
    tReaderState state_;
};

// The writer adds the write operations of generation.cpp to its counts.
class tWriterSide final : public tSide<iWriter, false> {
public:
    tWriterSide(tTaskChannels& owner, tTaskRecord& record) : tSide(owner), channels_(owner), state(record) {}
    nVQOBJRT100::tObject* getAttributePtr(uInt32 attributeID, nVQSTATUS100::tStatus2& status) override {
        return writerAttribute(state, attributeID, status);
    }
    void write(uInt32 channelKind, int64 count, nVQSCALE100::tScalingStrategy& strategy, uInt64& samplesWritten,
               nVQSTATUS100::tStatus2& status) override {
        writeSamples(channels_, state, channelKind, count, strategy, samplesWritten, status);
    }
    void writeRaw(int64 count, const void* buffer, uInt64& samplesWritten, nVQSTATUS100::tStatus2& status) override {
        writeRawSamples(channels_, state, count, buffer, samplesWritten, status);
    }
    uInt32 getRawDataWidth(nVQSTATUS100::tStatus2& status) override;
    uInt32 getBytesPerChan(uInt32 channelKind, uInt32 format, nVQSTATUS100::tStatus2& status) override;

private:
    tTaskChannels& channels_;

public:
    tWriterState state;
};

}  // namespace

struct tTaskChannels {
    explicit tTaskChannels(tTaskRecord& owner) : record(owner), reader(*this, owner), writer(*this, owner) {}
    tTaskRecord& record;
    std::vector<tChannel> channels;
    tReaderSide reader;
    tWriterSide writer;
};

uInt32 tReaderSide::getBytesPerChan(uInt32 channelKind, uInt32 format, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iReader::getBytesPerChan", status)) return 0;
    switch (format) {
    case nVQSCALE100::kScaledDigitalLines: {
        if (channelKind != kChannelKindDigital) break;
        tStateLock lock;
        return readerLineWidth(channels_);
    }
    case nVQSCALE100::kScaledDigitalBytes: return 1;
    case nVQSCALE100::kScaledInt16:
    case nVQSCALE100::kScaledUInt16: return 2;
    case nVQSCALE100::kScaledDigitalU32:
    case nVQSCALE100::kScaledInt32:
    case nVQSCALE100::kScaledCounterU32: return 4;
    case nVQSCALE100::kScaledFloat64:
    case nVQSCALE100::kScaledHighLowTicks: return 8;
    case nVQSCALE100::kScaledDutyCycleFrequency:
    case nVQSCALE100::kScaledHighLowTimes: return 16;
    default: break;
    }
    VQFRAME_RAISE(status, kVQFrameErrorFormatNotForKind);
    return 0;
}

uInt32 tWriterSide::getRawDataWidth(nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iWriter::getRawDataWidth", status)) return 0;
    tStateLock lock;
    uInt32 width = 0;
    for (const tChannel& c : channels_.channels) {
        if (isInput(c.creator->ioKind)) continue;
        const uInt32 bytes = channelKindOf(c.creator->ioKind) == kChannelKindAnalog ? 2 : 4;
        if (bytes > width) width = bytes;
    }
    return width;
}

uInt32 tWriterSide::getBytesPerChan(uInt32 channelKind, uInt32 format, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("iWriter::getBytesPerChan", status)) return 0;
    if (channelKind != kChannelKindDigital || format != nVQSCALE100::kScaledDigitalLines) {
        VQFRAME_RAISE(status, kVQFrameErrorFormatNotForKind);
        return 0;
    }
    tStateLock lock;
    uInt32 width = 0;
    for (const tChannel& c : channels_.channels)
        if (c.creator->ioKind == kIoDO && c.physical.size() > width) width = uInt32(c.physical.size());
    return width;
}

namespace {

// With the state lock held: the channels of one side and kind.
uInt32 countSide(const tTaskChannels& channels, bool input, uInt32 channelKind) {
    uInt32 n = 0;
    for (const tChannel& c : channels.channels)
        if (isInput(c.creator->ioKind) == input && channelKindOf(c.creator->ioKind) == channelKind) ++n;
    return n;
}

template <class Interface, bool input>
uInt32 tSide<Interface, input>::getNumChans(uInt32 channelKind, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(input ? "iReader::getNumChans" : "iWriter::getNumChans", status)) return 0;
    tTaskLock lock(owner_.record);
    return countSide(owner_, input, channelKind);
}

template <class Interface, bool input>
void tSide<Interface, input>::getChannelNames(uInt32, nVQSTRING100::tWideStringVector& names,
                                              nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(input ? "iReader::getChannelNames" : "iWriter::getChannelNames", status)) return;
    tStateLock lock;
    names.clear();
    for (const tChannel& c : owner_.channels) {
        if (isInput(c.creator->ioKind) != input) continue;
        if (!names.push_back(nVQSTRING100::tCaseInsensitiveBasicString(c.name.c_str(), c.name.size())) ||
            names.back().allocationFailed()) {
            VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
            return;
        }
    }
}

// Points the task at its reader and writer when it has channels of that side.
void updateSides(tTaskRecord& r) {
    bool in = false, out = false;
    r.soleAttributes = &gNoAttributes;
    if (r.channels) {
        for (const tChannel& c : r.channels->channels) (isInput(c.creator->ioKind) ? in : out) = true;
        if (r.channels->channels.size() == 1 && r.channels->channels.front().attributes)
            r.soleAttributes = r.channels->channels.front().attributes.get();
    }
    r.task.reader = in ? &r.channels->reader : nullptr;
    r.task.writer = out ? &r.channels->writer : nullptr;
}

bool sameW(const std::wstring& a, const wchar_t* b, size_t nb) { return sameNameW(a.c_str(), a.size(), b, nb); }

bool physicalKindFits(const tCreatorRow& creator, const tPhysicalChannel& p) {
    switch (creator.ioKind) {
    case kIoAI:
        if (creator.flags & kCreateBuiltInSensor) return p.kind == kPhysTempSensor;
        return p.kind == kPhysAI && (!(creator.flags & kCreateTEDS) || p.tedsCapable);
    case kIoAO:
        return p.kind == kPhysAO;
    case kIoDI:
    case kIoDO:
        return p.kind == kPhysLine;
    default:
        return p.kind == kPhysCounter;
    }
}

// One channel's record before it joins the task: checks against the task.
int32 checkChannel(const tTaskChannels& have, const std::vector<tChannel>& made, const tChannel& c) {
    for (const tPhysicalChannel& p : c.physical) {
        if (!physicalKindFits(*c.creator, p)) return kVQFrameErrorPhysicalChannelWrongKind;
        for (const std::vector<tChannel>* list : {&have.channels, &made})
            for (const tChannel& other : *list)
                for (const tPhysicalChannel& q : other.physical)
                    if (q.name == p.name) return kVQFrameErrorPhysicalChannelInUse;
    }
    for (const std::vector<tChannel>* list : {&have.channels, &made})
        for (const tChannel& other : *list)
            if (sameW(other.name, c.name.c_str(), c.name.size())) return kVQFrameErrorNameInUse;
    return 0;
}

std::wstring filtered(const nVQSTRING100::tCaseInsensitiveBasicString& text) {
    nVQSTRING100::tCaseInsensitiveBasicString copy(text);
    nVQSTATUS100::tStatus2 local;
    filterWhiteSpaceW(copy, local);
    std::wstring out(copy.c_str(), copy.size());
    local.clear();
    return out;
}

// ---- Channel limits against the device's ranges ----
// The attributes of a channel's minimum and maximum by its kind, or false.
bool limitAttributes(int32 ioKind, uInt32& minID, uInt32& maxID) {
    switch (ioKind) {
    case kIoAI: minID = nVQATTRID::kAIMin; maxID = nVQATTRID::kAIMax; return true;
    case kIoAO: minID = nVQATTRID::kAOMin; maxID = nVQATTRID::kAOMax; return true;
    case kIoCI: minID = nVQATTRID::kCIMin; maxID = nVQATTRID::kCIMax; return true;
    default: return false;
    }
}

// The value of the channel's enumerated argument of an enumeration (its
// attribute's when it has one), or false when the creator has no such argument.
bool enumArgument(const tChannel& c, const tEnumeration& e, int64& value) {
    for (const tStoredArg& a : c.args) {
        if (a.argument->enumeration != &e) continue;
        value = a.i64;
        const nVQATTR200::iAttribute* attribute =
            a.argument->attributeID ? attributeInSet(c.attributes.get(), a.argument->attributeID) : nullptr;
        if (const auto* typed = attribute ? nVQOBJRT100::classCast<nVQATTR200::tAttribute<int32>>(attribute) : nullptr)
            value = typed->coercedValue;
        return true;
    }
    return false;
}

const tStoredArg* storedArg(const tChannel& c, const char* name) {
    for (const tStoredArg& a : c.args)
        if (sameText(a.argument->name, name)) return &a;
    return nullptr;
}

// The device's ranges that bound a channel: current ranges for a creator
// whose units are currents, voltage ranges otherwise, of the channel's side.
// inUnits tells whether the channel's limits are in the ranges' units (volts
// or amperes); in engineering units or through a scale the stand-in does not
// model the sensor, and the channel gets the device's widest range.
const tRanges* channelRanges(const tChannel& c, const tDeviceFacts& device, bool& inUnits) {
    int64 units = 0;
    const bool current = enumArgument(c, kEnum_tCurrentUnits, units);
    const bool voltage = !current && enumArgument(c, kEnum_tVoltageUnits, units);
    inUnits = (current && units == kVal_Amps) || (voltage && units == kVal_Volts);
    const bool output = c.creator->ioKind == kIoAO;
    if (current) return output ? &device.aoCurrentRanges : &device.aiCurrentRanges;
    return output ? &device.aoVoltageRanges : &device.aiVoltageRanges;
}

// The channel's checked range (low, high): the narrowest that covers its
// limits, or the widest when its limits are not in the ranges' units.
struct tChosenRange {
    bool applies = false;  // the channel has limits checked against ranges
    float64 low = 0.0, high = 0.0;
};

tRefusal limitRefusal(int32 code, const tChannel& c) {
    tRefusal refusal(code);
    refusal.text(kReportChannelName, c.name.c_str(), c.name.size());
    return refusal;
}

// Checks a channel's minimum and maximum (and a function generator's
// amplitude) against its device; the range it gets in chosen.
tRefusal checkChannelLimits(const tChannel& c, tChosenRange& chosen) {
    // Only a creator with a minimum and a maximum gives the channel limits.
    uInt32 minID = 0, maxID = 0;
    float64 minVal = 0.0, maxVal = 0.0;
    const bool limited = storedArg(c, "minVal") && storedArg(c, "maxVal") &&
                         limitAttributes(c.creator->ioKind, minID, maxID) &&
                         attributeF64(c.attributes.get(), minID, minVal) &&
                         attributeF64(c.attributes.get(), maxID, maxVal);
    if (limited && !(minVal < maxVal))
        return limitRefusal(kVQFrameErrorMinNotBelowMax, c)
            .number(kReportValueGiven, minVal)
            .number(kReportMaximum, maxVal)
            .property(minID);
    const bool analog = c.creator->ioKind == kIoAI || c.creator->ioKind == kIoAO;
    if (!analog || c.physical.empty()) return tRefusal();
    const std::wstring device = c.physical[0].name.substr(0, c.physical[0].name.find(L'/'));
    const tDeviceFacts* facts = findDeviceFacts(device);
    if (!facts) return tRefusal();
    bool inUnits = false;
    const tRanges& ranges = *channelRanges(c, *facts, inUnits);
    if (!ranges.count)
        return limitRefusal(kVQFrameErrorPhysicalChannelWrongKind, c).text(kReportDevice, device.c_str(), device.size());
    size_t widest = 0, best = ranges.count;
    for (size_t i = 0; i < ranges.count; ++i) {
        const float64 low = ranges.pairs[2 * i], high = ranges.pairs[2 * i + 1];
        if (high - low > ranges.pairs[2 * widest + 1] - ranges.pairs[2 * widest]) widest = i;
        const bool covers = low <= minVal && maxVal <= high;
        if (covers && (best == ranges.count || high - low < ranges.pairs[2 * best + 1] - ranges.pairs[2 * best]))
            best = i;
    }
    const float64 wideLow = ranges.pairs[2 * widest], wideHigh = ranges.pairs[2 * widest + 1];
    if (!inUnits || !limited) best = widest;
    if (best == ranges.count) {
        const bool high = maxVal > wideHigh;
        return limitRefusal(kVQFrameErrorRangeNotCovered, c)
            .number(kReportValueGiven, high ? maxVal : minVal)
            .number(kReportMaximum, wideHigh)
            .number(kReportMinimum, wideLow)
            .text(kReportDevice, device.c_str(), device.size())
            .property(high ? maxID : minID);
    }
    // A function generator's waveform swings by its amplitude about its offset.
    const tStoredArg* amplitude = storedArg(c, "amplitude");
    const tStoredArg* offset = storedArg(c, "offset");
    if (amplitude && offset) {
        const float64 peak = fabs(offset->f64) + fabs(amplitude->f64);
        if (!(peak <= wideHigh && -peak >= wideLow))
            return limitRefusal(kVQFrameErrorRangeNotCovered, c)
                .number(kReportValueGiven, peak)
                .number(kReportMaximum, wideHigh)
                .number(kReportMinimum, wideLow)
                .text(kReportDevice, device.c_str(), device.size());
    }
    chosen.applies = true;
    chosen.low = ranges.pairs[2 * best];
    chosen.high = ranges.pairs[2 * best + 1];
    return tRefusal();
}

// The range a channel got, in the attributes that report it (analog inputs).
void holdChosenRange(tChannel& c, const tChosenRange& chosen) {
    if (!chosen.applies) return;
    holdCoercedF64(c.attributes.get(), nVQATTRID::kAIRngHigh, chosen.high);
    holdCoercedF64(c.attributes.get(), nVQATTRID::kAIRngLow, chosen.low);
}

// The kinds of physical channel a creation takes.
uInt32 creationKinds(const tCreatorRow& creator) {
    switch (creator.ioKind) {
    case kIoAI:
        if (creator.flags & kCreateBuiltInSensor) return kNamesTempSensor;
        return creator.flags & kCreateTEDS ? kNamesTEDSInputs : kNamesAI;
    case kIoAO: return kNamesAO;
    case kIoDI:
    case kIoDO: return kNamesPorts | kNamesLines;
    default: return kNamesCounters;
    }
}

// Why a physical channel name names nothing a creation takes: a device that
// does not exist (-200473, with the devices that have channels of its kind),
// or no such channel of the device (-200480, with the device's channels of
// its kind; a name without a device part, with every device's).
tRefusal unknownPhysicalChannel(const tCreatorRow& creator, const nVQSTRING100::tCaseInsensitiveBasicString& given) {
    const uInt32 kinds = creationKinds(creator);
    const wchar_t* p = given.c_str();
    size_t n = given.size();
    if (n && *p == L'/') ++p, --n;
    const wchar_t* slash = wmemchr(p, L'/', n);
    if (!slash || findDeviceFacts(p, size_t(slash - p))) return unknownName(kVQFrameErrorUnknownPhysicalChannel, given, kinds);
    try {
        std::vector<std::wstring> valid;
        for (const tDeviceFacts* d = deviceFactsBegin(); d != deviceFactsEnd(); ++d) {
            std::vector<std::wstring> of;
            namesOfKinds(*d, kinds, of);
            if (!of.empty()) valid.push_back(d->name);
        }
        tRefusal refusal(kVQFrameErrorUnknownDevice);
        refusal.text(kReportValueGiven, given.c_str(), given.size()).text(kReportDevice, p, size_t(slash - p));
        return refusal.names(kReportValidNames, valid);
    } catch (...) {
        return tRefusal(kVQFrameErrorOutOfMemory);
    }
}

}  // namespace

void namesOfKinds(const tDeviceFacts& d, uInt32 kinds, std::vector<std::wstring>& out) {
    const std::wstring device = std::wstring(d.name) + L"/";
    auto range = [&](const std::wstring& what, uInt32 n) {
        if (n) out.push_back(device + what + (n == 1 ? L"0" : L"0:" + std::to_wstring(n - 1)));
    };
    if ((kinds & kNamesAI) || ((kinds & kNamesTEDSInputs) && d.tedsInputs)) range(L"ai", d.analogInputs);
    if (kinds & kNamesAO) range(L"ao", d.analogOutputs);
    if (kinds & kNamesPorts) range(L"port", d.ports);
    if (kinds & kNamesLines)
        for (uInt32 port = 0; port < d.ports; ++port) range(L"port" + std::to_wstring(port) + L"/line", d.linesPerPort);
    if (kinds & kNamesCounters) range(L"ctr", d.counters);
    if ((kinds & kNamesTempSensor) && d.tempSensor) out.push_back(device + L"_internalTemp");
    if (kinds & kNamesTerminals) {
        // The numbered terminals (PFI0 to PFIn) as one range, the others by name.
        std::vector<std::wstring> terminals;
        deviceTerminals(d, terminals);
        const std::wstring pfi = L"/" + device + L"PFI";
        if (d.pfiTerminals) {
            range(L"PFI", d.pfiTerminals);
            out.back().insert(0, 1, L'/');
        }
        for (const std::wstring& t : terminals)
            if (t.compare(0, pfi.size(), pfi) != 0) out.push_back(t);
    }
}

tRefusal unknownName(int32 code, const wchar_t* given, size_t n, uInt32 kinds, const tDeviceFacts* on) {
    try {
        const wchar_t* p = given;
        size_t rest = n;
        if (rest && *p == L'/') ++p, --rest;
        const wchar_t* slash = wmemchr(p, L'/', rest);
        const tDeviceFacts* named = on ? on : slash ? findDeviceFacts(p, size_t(slash - p)) : nullptr;
        std::vector<std::wstring> valid;
        for (const tDeviceFacts* d = deviceFactsBegin(); d != deviceFactsEnd(); ++d)
            if (!named || d == named) namesOfKinds(*d, kinds, valid);
        tRefusal refusal(code);
        if (n) refusal.text(kReportValueGiven, given, n);
        return refusal.names(kReportValidNames, valid);
    } catch (...) {
        return tRefusal(kVQFrameErrorOutOfMemory);
    }
}

tRefusal& withDeviceNames(tRefusal& refusal, uInt32 kinds) {
    const wchar_t* names[kMostNamesListed + 1];
    size_t count = 0, all = 0;
    for (const tDeviceFacts* d = deviceFactsBegin(); d != deviceFactsEnd(); ++d) {
        if (!(kinds & (d->switchChannels ? kSwitchDevices : kMeasurementDevices))) continue;
        if (count < sizeof names / sizeof names[0]) names[count++] = d->name;
        ++all;
    }
    return refusal.names(kReportValidNames, all, [&](size_t i) {
        const wchar_t* name = i < count ? names[i] : L"";
        return std::make_pair(name, wcslen(name));
    });
}

namespace {

// Builds the channel records of one creation, in order, until the first
// physical channel that cannot be made; returns that failure.
tRefusal buildChannels(const tCreatorRow& creator, const tTaskChannels& have,
                    const nVQSTRING100::tCaseInsensitiveBasicString& physical,
                    const nVQSTRING100::tCaseInsensitiveBasicString& names, const tArgValue* values,
                    std::vector<tChannel>& made) {
    nVQSTRING100::tWideStringVector entries, nameEntries;
    int32 code = expandListW(physical.c_str(), physical.size(), entries);
    if (!code) code = expandListW(names.c_str(), names.size(), nameEntries);
    if (code) return tRefusal(code);
    if (entries.empty()) return unknownName(kVQFrameErrorUnknownPhysicalChannel, L"", 0, creationKinds(creator));

    // The physical channels of each entry; an entry that names nothing stands
    // as one channel that fails when its turn comes.
    const bool port = (creator.flags & kCreatePort) != 0;
    const bool digital = creator.ioKind == kIoDI || creator.ioKind == kIoDO;
    std::vector<std::vector<tPhysicalChannel>> resolved(entries.size());
    size_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        resolvePhysicalChannel(entries[i], digital, resolved[i]);
        total += port ? 0 : (resolved[i].empty() ? 1 : resolved[i].size());
    }
    if (port) total = 1;
    if (!nameEntries.empty() && nameEntries.size() != 1 && nameEntries.size() != total)
        return tRefusal(kVQFrameErrorChannelNameCount);

    size_t index = 0;
    auto nameFor = [&](const std::wstring& fallback) {
        if (nameEntries.empty()) return fallback;
        std::wstring base(nameEntries[nameEntries.size() == 1 ? 0 : index].c_str(),
                          nameEntries[nameEntries.size() == 1 ? 0 : index].size());
        return nameEntries.size() == 1 && total > 1 ? base + std::to_wstring(index) : base;
    };
    // fallback may be a name among physicalChannels: it is read before they move.
    auto add = [&](std::vector<tPhysicalChannel>&& physicalChannels, const std::wstring& fallback) -> tRefusal {
        tChannel c;
        c.name = nameFor(fallback);
        c.physical = std::move(physicalChannels);
        c.creator = &creator;
        if (int32 failed = checkChannel(have, made, c)) return limitRefusal(failed, c);
        if (creator.flags & kCreateTEDS)
            for (const tPhysicalChannel& p : c.physical)
                if (!findTEDS(p.name, c.tedsSensor)) return limitRefusal(kVQFrameErrorNoTEDSData, c);
        storeArguments(creator.args, creator.argCount, values, c.args);
        c.range = creationRange(creator, values);
        c.attributes.reset(makeChannelAttributes(creator, values, c.range));
        if (!c.attributes) return tRefusal(kVQFrameErrorOutOfMemory);
        if (int32 failed = assignChannelNature(c.attributes.get(), creator, values, uInt32(c.physical.size())))
            return tRefusal(failed);
        tChosenRange range;
        if (tRefusal refused = checkChannelLimits(c, range)) return refused;
        holdChosenRange(c, range);
        made.push_back(std::move(c));
        ++index;
        return tRefusal();
    };
    if (port) {
        std::vector<tPhysicalChannel> lines;
        for (size_t i = 0; i < resolved.size(); ++i) {
            if (resolved[i].empty()) return unknownPhysicalChannel(creator, entries[i]);
            lines.insert(lines.end(), resolved[i].begin(), resolved[i].end());
        }
        return add(std::move(lines), filtered(physical));
    }
    for (size_t i = 0; i < resolved.size(); ++i) {
        if (resolved[i].empty()) return unknownPhysicalChannel(creator, entries[i]);
        for (tPhysicalChannel& p : resolved[i]) {
            std::vector<tPhysicalChannel> one;
            one.push_back(std::move(p));
            if (tRefusal failed = add(std::move(one), one.front().name)) return failed;
        }
    }
    return tRefusal();
}

// The custom scale name of a creation names a scale.
bool requireCreationScales(const tCreatorRow& creator, const tArgValue* values, nVQSTATUS100::tStatus2& status) {
    for (size_t i = 0; i < creator.argCount; ++i)
        if (strcmp(creator.args[i].name, "customScaleName") == 0 && values[i].text &&
            !requireKnownScale(std::wstring(values[i].text->c_str(), values[i].text->size()), status))
            return false;
    return true;
}

}  // namespace

bool validEnum(const tEnumeration& e, int64 value) {
    for (size_t i = 0; i < e.count; ++i)
        if (e.values[i] == value) return true;
    return false;
}

tRefusal invalidEnumValue(const tEnumeration& e, int64 value, uInt32 position, uInt32 attributeID) {
    tRefusal refusal(kVQFrameErrorInvalidEnumValue);
    refusal.position(position).integer(kReportValueGiven, value).members(e.values, e.count);
    if (attributeID) refusal.property(attributeID);
    return refusal;
}

tRefusal checkArguments(const tArgument* arguments, size_t count, const tArgValue* values) {
    for (size_t i = 0; i < count; ++i) {
        const tArgument& a = arguments[i];
        const uInt32 position = argumentPosition(a, i);
        if (a.type == kArgEnum && a.enumeration && !validEnum(*a.enumeration, values[i].i64))
            return invalidEnumValue(*a.enumeration, values[i].i64, position, a.attributeID);
        if (a.type == kArgI32Vector && a.enumeration)
            for (size_t k = 0; k < values[i].count; ++k)
                if (!validEnum(*a.enumeration, values[i].i32s[k]))
                    return invalidEnumValue(*a.enumeration, values[i].i32s[k], position, a.attributeID)
                        .integer(kReportIndex, int64(k));
        if (a.type == kArgTerminal && values[i].text && !values[i].text->empty() && !terminalExists(*values[i].text))
            return unknownTerminal(*values[i].text).position(position);
    }
    return tRefusal();
}

void storeArguments(const tArgument* arguments, size_t count, const tArgValue* values, std::vector<tStoredArg>& out) {
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        tStoredArg& s = out[i];
        s.argument = &arguments[i];
        s.f64 = values[i].f64;
        s.i64 = values[i].i64;
        s.u64 = values[i].u64;
        s.count = int32(values[i].count);
        if (values[i].text) s.text.assign(values[i].text->c_str(), values[i].text->size());
        if (values[i].texts) {
            for (const auto& entry : *values[i].texts) {
                if (!s.text.empty()) s.text += L',';
                s.text.append(entry.c_str(), entry.size());
            }
        } else {
            for (size_t k = 0; k < values[i].count; ++k)
                s.values.push_back(values[i].f64s ? values[i].f64s[k] : float64(values[i].i32s[k]));
        }
    }
}

tChannelRange creationRange(const tCreatorRow& creator, const tArgValue* values) {
    tChannelRange range;
    for (size_t i = 0; i < creator.argCount; ++i) {
        if (sameText(creator.args[i].name, "minVal")) range.low = values[i].f64;
        if (sameText(creator.args[i].name, "maxVal")) range.high = values[i].f64;
    }
    return range;
}

void rawScalingCoefficients(const tChannelRange& range, float64 (&c)[2]) {
    c[1] = (range.high - range.low) / 65535.0;
    c[0] = range.low + 32768.0 * c[1];
}

namespace {

// The number after the letters of one segment of a physical channel name
// ("ai3" 3, "port1" 1), or fallback when it has none.
uInt32 segmentNumber(const std::wstring& name, size_t begin, size_t end, uInt32 fallback) {
    // Names are ASCII as a rule: their digits are read here, without a call
    // per unit; a run that meets any other unit is left to the system's rules.
    size_t ascii = end;
    while (ascii > begin && name[ascii - 1] >= L'0' && name[ascii - 1] <= L'9') --ascii;
    if (ascii == begin || name[ascii - 1] < 0x80) {
        if (ascii == end || end - ascii > 9) return fallback;
        uInt32 value = 0;
        for (size_t i = ascii; i < end; ++i) value = value * 10 + uInt32(name[i] - L'0');
        return value;
    }
    size_t digits = end;
    while (digits > begin && iswdigit(name[digits - 1])) --digits;
    if (digits == end || end - digits > 9) return fallback;
    return uInt32(wcstoul(name.substr(digits, end - digits).c_str(), nullptr, 10));
}

// What a physical channel carries: "Dev1/ai3" signal 3; "Dev1/port1/line4"
// port 1, first line 4; "Dev1/port2" port 2, line 0; the built-in
// temperature sensor VQSIM_TEMP_SENSOR_SIGNAL.
void physicalSignal(const tPhysicalChannel& physical, uInt32& signal, uInt32& firstLine) {
    const std::wstring& name = physical.name;
    const size_t last = name.rfind(L'/');
    const size_t begin = last == std::wstring::npos ? 0 : last + 1;
    signal = segmentNumber(name, begin, name.size(), VQSIM_TEMP_SENSOR_SIGNAL);
    firstLine = 0;
    if (physical.kind == kPhysLine && last != std::wstring::npos) {
        const size_t portStart = name.rfind(L'/', last - 1);
        firstLine = signal;
        signal = segmentNumber(name, portStart == std::wstring::npos ? 0 : portStart + 1, last, 0);
    }
}

}  // namespace

namespace {

// With the state lock held: whether the analog input is wired to an output
// of its device, and the level that output drives now.
void loopbackLevel(const std::wstring& input, bool& looped, float64& level) {
    const size_t slash = input.find(L'/');
    const tDeviceFacts* device = slash == std::wstring::npos ? nullptr : findDeviceFacts(input.c_str(), slash);
    uInt32 output = 0;
    if (!device || !loopbackOutput(*device, segmentNumber(input, slash + 1, input.size(), ~0u), output)) return;
    looped = true;
    // The output's name, "<device>/ao<output>", made on the stack when it fits.
    wchar_t room[128];
    std::wstring longer;
    const wchar_t* name = room;
    size_t n = 0;
    wchar_t digits[kDecimalDigits];
    const size_t d = decimalText(output, digits);
    if (slash + 3 + d < sizeof room / sizeof room[0]) {
        wmemcpy(room, input.c_str(), slash);
        wmemcpy(room + slash, L"/ao", 3);
        wmemcpy(room + slash + 3, digits, d);
        n = slash + 3 + d;
    } else {
        longer = input.substr(0, slash) + L"/ao" + std::wstring(digits, d);
        name = longer.c_str();
        n = longer.size();
    }
    vqsimOutputLevel driven{0, 0.0};
    level = drivenLevel(name, n, driven) && driven.driven ? driven.value : 0.0;
}

}  // namespace

void readerChannelScales(const tTaskChannels& channels, uInt32 channelKind, std::vector<tInputChannelScale>& out) {
    for (const tChannel& c : channels.channels) {
        if (!isInput(c.creator->ioKind) || channelKindOf(c.creator->ioKind) != channelKind) continue;
        tInputChannelScale scale;
        scale.minVal = -10.0;
        scale.maxVal = 10.0;
        scale.lines = uInt32(c.physical.size());
        if (!c.physical.empty()) physicalSignal(c.physical.front(), scale.signal, scale.firstLine);
        if (channelKind == kChannelKindAnalog && !c.physical.empty() && c.physical.front().kind == kPhysAI)
            loopbackLevel(c.physical.front().name, scale.loopback, scale.level);
        // The limits in force: a set of the minimum or maximum changes them;
        // the creation's limits stand where the channel has no such attribute.
        uInt32 minID = 0, maxID = 0;
        bool haveMin = false, haveMax = false;
        if (limitAttributes(c.creator->ioKind, minID, maxID)) {
            haveMin = attributeF64(c.attributes.get(), minID, scale.minVal);
            haveMax = attributeF64(c.attributes.get(), maxID, scale.maxVal);
        }
        if (!haveMin || !haveMax) {
            for (const tStoredArg& a : c.args) {
                if (!haveMin && strcmp(a.argument->name, "minVal") == 0) scale.minVal = a.f64;
                if (!haveMax && strcmp(a.argument->name, "maxVal") == 0) scale.maxVal = a.f64;
            }
        }
        if (c.creator->ioKind == kIoCI && !c.physical.empty()) {
            // Its count is the one CICount reports, at each sample's moment.
            const tTaskRecord& r = channels.record;
            scale.count = counterInputOf(c.attributes.get(), c.physical.front().name);
            scale.edgeCounting = strcmp(c.creator->measurement, "CICountEdges") == 0;
            if (r.timing.mode != kTimingOnDemand && r.timing.rate > 0.0) scale.samplePeriod = 1.0 / r.timing.rate;
            else if (r.state == kTaskRunning) scale.readSeconds = clockedTime(r, taskClockNow(r));
        }
        out.push_back(scale);
    }
}

int32 attachCustomScales(const tTaskChannels& channels, uInt32 channelKind, std::vector<tInputChannelScale>& scales,
                         std::vector<tReaderScale>& room, std::wstring& name) {
    if (channelKind != kChannelKindAnalog) return 0;
    if (room.size() < scales.size()) room.resize(scales.size());
    // Taken before any lookup: a scale changed after it is looked up again at the next read.
    const uInt64 generation = createdScalesGeneration();
    size_t i = 0;
    for (const tChannel& c : channels.channels) {
        if (!isInput(c.creator->ioKind) || channelKindOf(c.creator->ioKind) != channelKind) continue;
        if (i < scales.size() && firstScaleName(c.attributes.get(), name)) {
            tReaderScale& kept = room[i];
            if (kept.generation != generation || kept.name != name) {
                kept.generation = 0;
                bool created = false;
                if (int32 code = scaleForReading(name, kept.scale, &created)) return code;
                kept.name = name;
                if (created) kept.generation = generation;
            }
            scales[i].custom = &kept.scale;
        }
        ++i;
    }
    return 0;
}

tRefusal verifyTaskChannels(tTaskRecord& record, bool apply) {
    if (!record.channels) return tRefusal();
    for (tChannel& c : record.channels->channels) {
        tChosenRange range;
        if (tRefusal refused = checkChannelLimits(c, range)) return refused;
        if (apply) holdChosenRange(c, range);
    }
    return tRefusal();
}

void taskDeviceUses(const tTaskRecord& record, std::vector<tTaskDeviceUse>& out) {
    if (!record.channels) return;
    for (const tChannel& c : record.channels->channels) {
        if (c.physical.empty()) continue;
        const std::wstring device = c.physical[0].name.substr(0, c.physical[0].name.find(L'/'));
        const tDeviceFacts* facts = findDeviceFacts(device);
        if (!facts) continue;
        tTaskDeviceUse* use = nullptr;
        for (tTaskDeviceUse& u : out)
            if (u.device == facts) use = &u;
        if (!use) {
            const int32 kinds[] = {kRateAI, kRateAO, kRateDI, kRateDO, kRateCounter, kRateCounter};
            out.push_back(tTaskDeviceUse{facts, 0, kinds[c.creator->ioKind - kIoAI]});
            use = &out.back();
        }
        ++use->channels;
    }
}

const std::wstring* sharedPhysicalChannel(const tTaskRecord& record, const tTaskRecord& other) {
    if (!record.channels || !other.channels) return nullptr;
    for (const tChannel& c : record.channels->channels)
        for (const tPhysicalChannel& p : c.physical)
            for (const tChannel& o : other.channels->channels)
                for (const tPhysicalChannel& q : o.physical)
                    if (q.name == p.name) return &p.name;
    return nullptr;
}

uInt32 readerChannelCount(const tTaskChannels& channels) {
    uInt32 n = 0;
    for (const tChannel& c : channels.channels) n += isInput(c.creator->ioKind) ? 1 : 0;
    return n;
}

uInt32 readerLineWidth(const tTaskChannels& channels) {
    uInt32 width = 0;
    for (const tChannel& c : channels.channels)
        if (c.creator->ioKind == kIoDI && c.physical.size() > width) width = uInt32(c.physical.size());
    return width;
}

namespace {

// The writer's view of output channel c, channel i of its task.
tOutputChannel outputChannelOf(const tChannel& c, size_t i) {
    tOutputChannel o{channelKindOf(c.creator->ioKind), uInt32(c.physical.size()), false, 0.0, 0.0, i,
                     c.attributes.get(), c.physical.empty() ? nullptr : &c.physical.front().name};
    uInt32 minID = 0, maxID = 0;
    o.limited = limitAttributes(c.creator->ioKind, minID, maxID) && attributeF64(c.attributes.get(), minID, o.minVal) &&
                attributeF64(c.attributes.get(), maxID, o.maxVal);
    return o;
}

}  // namespace

void writerChannels(const tTaskChannels& channels, std::vector<tOutputChannel>& out) {
    for (size_t i = 0; i < channels.channels.size(); ++i) {
        const tChannel& c = channels.channels[i];
        if (!isInput(c.creator->ioKind)) out.push_back(outputChannelOf(c, i));
    }
}

bool analogOutputOn(const tTaskChannels& channels, const wchar_t* physical, size_t n, tOutputChannel& out,
                    size_t& outputIndex) {
    size_t outputs = 0;
    for (size_t i = 0; i < channels.channels.size(); ++i) {
        const tChannel& c = channels.channels[i];
        if (isInput(c.creator->ioKind)) continue;
        const size_t at = outputs++;
        if (channelKindOf(c.creator->ioKind) != kChannelKindAnalog || c.physical.empty()) continue;
        const std::wstring& name = c.physical.front().name;
        if (!sameNameW(name.c_str(), name.size(), physical, n)) continue;
        out = outputChannelOf(c, i);
        outputIndex = at;
        return true;
    }
    return false;
}

tWriterState* taskWriterState(tTaskRecord& record) {
    return record.task.writer && record.channels ? &record.channels->writer.state : nullptr;
}

uInt32 taskChannelCount(const tTaskRecord& record) {
    return record.channels ? uInt32(record.channels->channels.size()) : 0;
}

const std::wstring& taskChannelName(const tTaskRecord& record, size_t index) {
    return record.channels->channels[index].name;
}

tChannelAttributes* taskChannelAttributes(const tTaskRecord& record, size_t index) {
    return record.channels->channels[index].attributes.get();
}

tChannelAttributes gNoAttributes;

namespace {
// The attribute of a set whose index holds id in its home entry into lists
// that have room, without a call or a loop; false (nothing listed)
// otherwise. An index that is not current holds the first slots of the
// set's identifiers as they are (the identifiers only grow), so an
// identifier it holds is answered right; one it lacks, or holds further on,
// takes the general way, which indexes the rest first.
__attribute__((always_inline)) inline bool listFromIndex(tChannelAttributes& set, tAttributeID id,
                                                         tAttributeList& list,
                                                         tAttributeTransactionList* transactions) {
    // The slot before the lists' room: fewer values live at once, so that a
    // caller's common way keeps them in the registers it may use without saving.
    const int32 slot = set.slotAtHome(id);
    if (__builtin_expect(slot < 0 || list.full() || (transactions && transactions->full()), 0)) return false;
    list.append(set.attributes[size_t(slot)]);
    if (transactions) transactions->append(&set.transaction);
    return true;
}

}  // namespace

// Without a call while listFromIndex can, the general way from the first
// channel that needs more.
int32 listTaskChannelAttributes(const tTaskRecord& record, tAttributeID id, tAttributeList& list,
                                tAttributeTransactionList* transactions) {
    if (!record.channels) return 0;
    const tChannel* c = record.channels->channels.data();
    const tChannel* const end = c + record.channels->channels.size();
    for (; c != end && c->attributes && listFromIndex(*c->attributes, id, list, transactions); ++c) {
    }
    for (; c != end; ++c)
        if (int32 code = listSetAttribute(c->attributes.get(), id, list, transactions)) return code;
    return 0;
}

// ---- The attribute list of a call (the whole way: attributes.cpp) ----
namespace {
// listInQuietContext's way when the task's one channel cannot be listed at
// once: the record found again, so that the common way keeps nothing for it
// in a register it would have to save. (The identifier and the list where
// getChannelAttributeList has them, so that its common way moves neither.)
__attribute__((noinline, noclone)) void listEveryChannelInQuietContext(tAttributeTransactionList* transactions,
                                                                       tAttributeID id, tStatus2& status,
                                                                       tAttributeList& list) {
    listEveryChannel(threadStateInOwnBlock()->record.load(std::memory_order_relaxed), id, list, transactions, status);
}

// In the thread's quiet context (nothing watched, no empty list asked for,
// no error) and no names (every channel): the list without a frame, without
// a call for a task of one channel whose index holds id at home and lists
// that can take more, else through listEveryChannel. The names are looked
// at first, and once the context was seen only the record, the identifier
// and the lists are needed, so that the common way keeps few values at once.
// The shared empty list (what getChannelList answers for "") is known by its
// address, without a read of it: with many threads calling at once, the read
// of its line was the one read of the common way that took longer than on
// one thread. False when the call is not such a one (nothing was done).
__attribute__((always_inline)) inline bool listInQuietContext(tTask* task, tAttributeID id,
                                                              const nVQSTRING100::tWideStringList& names,
                                                              tAttributeList& list,
                                                              tAttributeTransactionList* transactions,
                                                              tStatus2& status) {
    if (__builtin_expect(&names != &tConstCache::emptyListW && (!names.empty() || names.allocationFailed()), 0))
        return false;
    const tTaskRecord* r = quietRecord(task, status);
    if (__builtin_expect(!r, 0)) return false;
    if (__builtin_expect(list.allocationFailed() || (transactions && transactions->allocationFailed()) ||
                             !listFromIndex(*r->soleAttributes, id, list, transactions),
                         0))
        listEveryChannelInQuietContext(transactions, id, status, list);
    return true;
}
}  // namespace

void getChannelAttributeList(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                             tAttributeList& attributes, tStatus2& status) {
    if (listInQuietContext(task, id, channelNames, attributes, nullptr, status)) return;
    listChannelAttributesFully(task, id, channelNames, attributes, nullptr, status);
}

void getChannelAttributeList(tTask* task, tAttributeID id, const nVQSTRING100::tWideStringList& channelNames,
                             tAttributeList& attributes, tAttributeTransactionList& transactions, tStatus2& status) {
    if (listInQuietContext(task, id, channelNames, attributes, &transactions, status)) return;
    listChannelAttributesFully(task, id, channelNames, attributes, &transactions, status);
}

const tCreatorRow& taskChannelCreator(const tTaskRecord& record, size_t index) {
    return *record.channels->channels[index].creator;
}

const std::wstring& taskChannelPhysicalName(const tTaskRecord& record, size_t index) {
    return record.channels->channels[index].physical.front().name;
}

void destroyTaskChannels(tTaskRecord& record) {
    delete record.channels;
    record.channels = nullptr;
    record.soleAttributes = &gNoAttributes;
    record.task.reader = nullptr;
    record.task.writer = nullptr;
}

void createChannels(const tCreatorRow& creator, tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& physical,
                    const nVQSTRING100::tCaseInsensitiveBasicString& names, const tArgValue* values,
                    nVQSTRING100::tWideStringList& list, nVQSTATUS100::tStatus2& status) {
    tStateLock lock;
    tTaskRecord* r = requireStoppedTask(task, status);
    if (!r) return;
    if (physical.allocationFailed() || names.allocationFailed() || list.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    if (tRefusal refusal = checkArguments(creator.args, creator.argCount, values)) {
        VQFRAME_REFUSE(status, refusal);
        return;
    }
    if (!requireCreationScales(creator, values, status)) return;
    if (!r->channels) r->channels = new (std::nothrow) tTaskChannels(*r);
    if (!r->channels) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    for (const tChannel& c : r->channels->channels) {
        if (c.creator->ioKind != creator.ioKind) {
            VQFRAME_RAISE(status, kVQFrameErrorMixedChannelKinds);
            return;
        }
    }
    // All or nothing: every channel is made and its name copied before any
    // joins the task or the list.
    std::vector<tChannel> made;
    tRefusal refusal;
    nVQSTRING100::tWideStringList added;
    try {
        refusal = buildChannels(creator, *r->channels, physical, names, values, made);
        for (size_t i = 0; !refusal && i < made.size(); ++i) {
            nVQSTRING100::tCaseInsensitiveBasicString name(made[i].name.c_str(), made[i].name.size());
            if (name.allocationFailed() || !added.push_back(std::move(name))) refusal = tRefusal(kVQFrameErrorOutOfMemory);
        }
        const bool listFailed = list.allocationFailed();
        if (!refusal && !list.reserve(list.size() + added.size())) {
            list.setAllocationFailed(listFailed);
            refusal = tRefusal(kVQFrameErrorOutOfMemory);
        }
        if (!refusal) r->channels->channels.reserve(r->channels->channels.size() + made.size());
    } catch (...) {
        refusal = tRefusal(kVQFrameErrorOutOfMemory);
    }
    if (refusal) {
        VQFRAME_REFUSE(status, refusal);
        return;
    }
    for (size_t i = 0; i < made.size(); ++i) {
        list.push_back(std::move(added[i]));  // room reserved: cannot fail
        r->channels->channels.push_back(std::move(made[i]));
    }
    if (!made.empty()) r->state = kTaskUnverified;
    updateSides(*r);
    if (!attachCounterStatus(*r)) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

// A creation that fails adds no channel (createChannels), so there is no
// failed creation left to undo: the names are checked against the task's
// channels and the channel string is refreshed from them.
void MAPIRollbackFailedChannelCreations(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channelNames,
                                        nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("MAPIRollbackFailedChannelCreations", status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    nVQSTRING100::tWideStringVector names;
    if (int32 code = expandListW(channelNames.c_str(), channelNames.size(), names)) {
        VQFRAME_RAISE(status, code);
        return;
    }
    const std::vector<tChannel> none;
    const std::vector<tChannel>& channels = r->channels ? r->channels->channels : none;
    for (const auto& name : names) {
        bool found = false;
        for (const tChannel& c : channels) found = found || sameW(c.name, name.c_str(), name.size());
        if (!found) {
            VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorChannelNotInTask).text(kReportChannelName, name.c_str(), name.size()));
            return;
        }
    }
    nVQSTRING100::tCaseInsensitiveBasicString remaining;
    for (const tChannel& c : channels) {
        if (!remaining.empty()) remaining.append(L", ", 2);
        remaining.append(c.name.c_str(), c.name.size());
    }
    if (remaining.allocationFailed()) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    // The caller holds the task's lock, which guards the channel-list cache.
    r->task.channelListCache.initializeChannelString(remaining, status);
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
namespace nVQTASKSVC100 {

void copyNarrow(const std::wstring& text, char* out, size_t size) {
    if (!size) return;
    int n = text.empty() ? 0 : WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), out, int(size - 1), nullptr, nullptr);
    out[n > 0 ? n : 0] = 0;
}

void fillArg(const tStoredArg& a, vqsimChannelArg* out) {
    memset(out, 0, sizeof(*out));
    strncpy(out->name, a.argument->name, sizeof(out->name) - 1);
    out->type = a.argument->type;
    out->attributeID = a.argument->attributeID;
    out->f64 = a.f64;
    out->i64 = a.i64;
    out->u64 = a.u64;
    copyNarrow(a.text, out->text, sizeof(out->text));
    out->count = a.argument->type == kArgStringVector ? a.count : int32(a.values.size());
    for (size_t k = 0; k < a.values.size() && k < sizeof(out->values) / sizeof(out->values[0]); ++k)
        out->values[k] = a.values[k];
}

}  // namespace nVQTASKSVC100

using namespace nVQTASKSVC100;

namespace {

template <class Body>
int32 onChannel(void* task, int32 index, Body body) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    if (!r->channels || index < 0 || size_t(index) >= r->channels->channels.size()) return kVQFrameErrorChannelNotInTask;
    return body(r->channels->channels[size_t(index)]);
}

}  // namespace

extern "C" {

int32 vqsimTaskChannelCount(void* task) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    return r ? int32(taskChannelCount(*r)) : kVQFrameErrorInvalidTask;
}

int32 vqsimTaskChannelInfo(void* task, int32 index, vqsimChannelInfo* out) {
    return onChannel(task, index, [out](const tChannel& c) {
        memset(out, 0, sizeof(*out));
        copyNarrow(c.name, out->name, sizeof(out->name));
        std::wstring physical;
        for (const tPhysicalChannel& p : c.physical) physical += (physical.empty() ? L"" : L",") + p.name;
        copyNarrow(physical, out->physicalChannels, sizeof(out->physicalChannels));
        strncpy(out->creator, c.creator->function, sizeof(out->creator) - 1);
        strncpy(out->measurement, c.creator->measurement, sizeof(out->measurement) - 1);
        copyNarrow(c.tedsSensor, out->tedsSensor, sizeof(out->tedsSensor));
        out->ioKind = c.creator->ioKind;
        out->physicalCount = int32(c.physical.size());
        out->argCount = int32(c.args.size());
        return 0;
    });
}

int32 vqsimTaskChannelArgAt(void* task, int32 index, int32 argIndex, vqsimChannelArg* out) {
    return onChannel(task, index, [&](const tChannel& c) {
        if (argIndex < 0 || size_t(argIndex) >= c.args.size()) return int32(kVQFrameErrorChannelNotInTask);
        fillArg(c.args[size_t(argIndex)], out);
        return 0;
    });
}

int32 vqsimTaskChannelArg(void* task, int32 index, const char* argName, vqsimChannelArg* out) {
    return onChannel(task, index, [&](const tChannel& c) {
        for (const tStoredArg& a : c.args) {
            if (argName && strcmp(a.argument->name, argName) == 0) {
                fillArg(a, out);
                return 0;
            }
        }
        return int32(kVQFrameErrorChannelNotInTask);
    });
}

int32 vqsimTaskSideChannels(void* task, int32 writer, int32 channelKind) {
    tStateLock lock;
    tTaskRecord* r = findLiveTask(static_cast<tTask*>(task));
    if (!r) return kVQFrameErrorInvalidTask;
    if (!(writer ? static_cast<void*>(r->task.writer) : static_cast<void*>(r->task.reader))) return -1;
    return int32(countSide(*r->channels, writer == 0, uInt32(channelKind)));
}
}

namespace nVQTASKSVC100 {

namespace {
// Appends a copy of a name; false when the copy or the list could not be made.
bool appendName(nVQSTRING100::tWideStringList& names, const std::wstring& name) {
    nVQSTRING100::tCaseInsensitiveBasicString copy(name.c_str(), name.size());
    return !copy.allocationFailed() && names.push_back(std::move(copy));
}
}  // namespace

bool taskChannelNames(const tTaskRecord& record, nVQSTRING100::tWideStringList& names) {
    if (!record.channels) return true;
    for (const tChannel& c : record.channels->channels)
        if (!appendName(names, c.name)) return false;
    return true;
}

// A name whose copy failed would stand for a device of its own (an empty
// name): the list fails instead.
bool taskDeviceNames(const tTaskRecord& record, nVQSTRING100::tWideStringList& names) {
    if (const std::wstring* device = watchdogDevice(record))
        if (!appendName(names, *device)) return false;
    std::vector<std::wstring> switches;
    try {
        if (!scanListDevices(record, switches)) return false;
    } catch (...) {
        return false;
    }
    for (const std::wstring& device : switches)
        if (!appendName(names, device)) return false;
    if (!record.channels) return true;
    for (const tChannel& c : record.channels->channels)
        for (const tPhysicalChannel& p : c.physical) {
            std::wstring device = p.name.substr(0, p.name.find(L'/'));
            bool known = false;
            for (size_t i = 0; i < names.size() && !known; ++i)
                known = sameNameW(names[i].c_str(), names[i].size(), device.c_str(), device.size());
            if (!known && !appendName(names, device)) return false;
        }
    return true;
}

}  // namespace nVQTASKSVC100

// ==== Channel text properties of the per-property functions ====
// The physical channel name (0x18F5) is each channel's own physical channel;
// any other text property gives its default on the channels of the kinds that
// carry it. The listed channels' values, when they differ, are joined with ",".
namespace nVQTASKSVC100 {
namespace {


// With the state lock held: the channels a list names (every channel for the
// empty list), or a framework code.
int32 listedChannels(tTaskRecord& r, const nVQSTRING100::tWideStringList& names, std::vector<tChannel*>& out) {
    if (!r.channels) return names.empty() ? 0 : int32(kVQFrameErrorChannelNotInTask);
    for (tChannel& c : r.channels->channels) {
        bool listed = names.empty();
        for (size_t i = 0; i < names.size() && !listed; ++i) listed = sameW(c.name, names[i].c_str(), names[i].size());
        if (listed) out.push_back(&c);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        bool found = false;
        for (const tChannel* c : out) found = found || sameW(c->name, names[i].c_str(), names[i].size());
        if (!found) return kVQFrameErrorChannelNotInTask;
    }
    return 0;
}

std::wstring physicalNames(const tChannel& c) {
    std::wstring joined;
    for (const tPhysicalChannel& p : c.physical) joined += (joined.empty() ? L"" : L",") + p.name;
    return joined;
}

void channelTextGet(tTask* task, const nVQSTRING100::tWideStringList& names, const tChannelPropertyRow& row,
                    nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    std::wstring joined;
    try {
        std::vector<tChannel*> channels;
        if (int32 code = listedChannels(*r, names, channels)) {
            VQFRAME_RAISE(status, code);
            return;
        }
        std::vector<std::wstring> seen;
        for (const tChannel* c : channels) {
            if (!channelKindListed(row.kinds, *c->creator)) {
                VQFRAME_RAISE(status, kVQFrameErrorAttributeNotSupported);
                return;
            }
            std::wstring text = row.id == nVQATTRID::kPhysicalChanName ? physicalNames(*c) : std::wstring(row.text);
            bool known = false;
            for (const std::wstring& s : seen) known = known || s == text;
            if (known) continue;
            seen.push_back(text);
            joined += (joined.empty() ? L"" : L",") + text;
        }
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    if (!value.assign(joined.c_str(), joined.size())) VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
}

}  // namespace

void propertyGet(tTask* task, const nVQSTRING100::tWideStringList& channels, const tChannelPropertyRow& row,
                 nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(row.operation, status)) return;
    channelTextGet(task, channels, row, value, status);
}

void propertyGet(tTask* task, const nVQSTRING100::tCaseInsensitiveBasicString& channels,
                 const tChannelPropertyRow& row, nVQSTRING100::tCaseInsensitiveBasicString& value,
                 nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(row.operation, status)) return;
    nVQSTRING100::tWideStringList names;
    if (!splitNameListW(channels.c_str(), channels.size(), names)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    channelTextGet(task, names, row, value, status);
}

// Only the physical channel name is set: one physical channel (a port
// channel's port) that fits the channel's kind and no other channel of the
// task uses, for exactly one listed channel.
void propertySet(tTask* task, const nVQSTRING100::tWideStringList& channels, const tChannelPropertyRow& row,
                 const nVQSTRING100::tCaseInsensitiveBasicString& value, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter(row.operation, status)) return;
    tStateLock lock;
    tTaskRecord* r = requireLiveTask(task, status);
    if (!r) return;
    try {
        std::vector<tChannel*> listed;
        int32 code = listedChannels(*r, channels, listed);
        if (!code && (row.readOnly || row.id != nVQATTRID::kPhysicalChanName))
            code = kVQFrameErrorAttributeNotSupported;
        if (!code && listed.size() != 1) code = listed.empty() ? kVQFrameErrorChannelNotInTask : kVQFrameErrorPhysicalChannelInUse;
        std::vector<tPhysicalChannel> physical;
        if (!code) {
            tChannel& c = *listed[0];
            if (!resolvePhysicalChannel(value, (c.creator->flags & kCreatePort) != 0, physical) || physical.empty() ||
                (!(c.creator->flags & kCreatePort) && physical.size() != 1)) {
                VQFRAME_REFUSE(status, unknownName(kVQFrameErrorUnknownPhysicalChannel, value, creationKinds(*c.creator))
                                           .property(row.id));
                return;
            }
            for (size_t i = 0; !code && i < physical.size(); ++i)
                if (!physicalKindFits(*c.creator, physical[i])) code = kVQFrameErrorPhysicalChannelWrongKind;
            for (const tChannel& other : r->channels->channels) {
                if (code || &other == &c) continue;
                for (const tPhysicalChannel& o : other.physical)
                    for (const tPhysicalChannel& p : physical)
                        if (sameW(o.name, p.name.c_str(), p.name.size())) code = kVQFrameErrorPhysicalChannelInUse;
            }
            if (!code) c.physical = physical;
        }
        if (code) VQFRAME_RAISE(status, code);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
}

}  // namespace nVQTASKSVC100

// ==== Saved configurations ====
namespace nVQTASKSVC100 {

const tCreatorRow* findCreationFunction(const std::string& function) {
    for (size_t i = 0; i < kCreationFunctionCount; ++i)
        if (function == kCreationFunctions[i]->function) return kCreationFunctions[i];
    return nullptr;
}

int32 saveChannels(const tTaskRecord& record, std::vector<tSavedChannel>& out) {
    if (!record.channels) return 0;
    for (const tChannel& c : record.channels->channels) {
        tSavedChannel saved;
        saved.creator = c.creator->function;
        saved.name = c.name;
        saved.physical = physicalNames(c);
        saved.tedsSensor = c.tedsSensor;
        saveArguments(c.args, saved.args);
        // What the creation alone made: only the attributes changed since are kept.
        tArgumentValues values;
        std::unique_ptr<tChannelAttributes, tChannelAttributesDeleter> fresh;
        // The arguments were saved from the channel just now: only a failed
        // allocation keeps them from being read back.
        if (values.decode(c.creator->args, c.creator->argCount, saved.args) == 0)
            fresh.reset(makeChannelAttributes(*c.creator, values.values(), c.range));
        if (!fresh) return kVQFrameErrorOutOfMemory;
        attributeChanges(c.attributes.get(), fresh.get(), saved.attributes);
        out.push_back(std::move(saved));
    }
    return 0;
}

bool addSavedChannels(tTaskRecord& record, const std::vector<tSavedChannel>& channels,
                      const std::vector<std::wstring>* names, nVQSTATUS100::tStatus2& status) {
    if (channels.empty()) return true;
    if (record.state == kTaskRunning) {
        VQFRAME_RAISE(status, kVQFrameErrorIllegalStateChange);
        return false;
    }
    if (!record.channels) record.channels = new (std::nothrow) tTaskChannels(record);
    if (!record.channels) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return false;
    }
    std::vector<tChannel> made;
    int32 code = 0;
    tRefusal unknown;
    for (size_t i = 0; !code && i < channels.size(); ++i) {
        const tSavedChannel& saved = channels[i];
        const tCreatorRow* creator = findCreationFunction(saved.creator);
        if (!creator) {
            code = kVQFrameErrorInvalidConfigText;
            break;
        }
        for (const std::vector<tChannel>* list : {&record.channels->channels, &made})
            for (const tChannel& other : *list)
                if (other.creator->ioKind != creator->ioKind) code = kVQFrameErrorMixedChannelKinds;
        tArgumentValues values;
        if (!code) code = values.decode(creator->args, creator->argCount, saved.args);
        if (!code) code = checkArguments(creator->args, creator->argCount, values.values()).code();
        if (code) break;
        tChannel c;
        c.name = names ? (*names)[i] : saved.name;
        c.creator = creator;
        c.tedsSensor = saved.tedsSensor;
        nVQSTRING100::tWideStringVector entries;
        code = expandListW(saved.physical.c_str(), saved.physical.size(), entries);
        for (size_t k = 0; !code && k < entries.size(); ++k) {
            std::vector<tPhysicalChannel> found;
            if (!resolvePhysicalChannel(entries[k], false, found) || found.size() != 1) {
                // A saved channel on a physical channel this system lacks: the
                // channels of its kind that there are.
                unknown = unknownName(kVQFrameErrorUnknownPhysicalChannel, entries[k], creationKinds(*creator));
                code = unknown.code();
            } else {
                c.physical.push_back(found[0]);
            }
        }
        if (!code && (c.name.empty() || c.physical.empty())) code = kVQFrameErrorInvalidConfigText;
        if (!code) code = checkChannel(*record.channels, made, c);
        if (code) break;
        storeArguments(creator->args, creator->argCount, values.values(), c.args);
        c.range = creationRange(*creator, values.values());
        c.attributes.reset(makeChannelAttributes(*creator, values.values(), c.range));
        code = c.attributes ? applyAttributeChanges(c.attributes.get(), saved.attributes)
                            : int32(kVQFrameErrorOutOfMemory);
        if (code) break;
        tChosenRange range;
        code = checkChannelLimits(c, range).code();
        if (code) break;
        // The device range goes in first; a range attribute the saved task
        // had set is then given its value again.
        holdChosenRange(c, range);
        code = applyAttributeChanges(c.attributes.get(), saved.attributes);
        if (code) break;
        // Its custom scale names a scale: the one its attribute holds now,
        // else (a channel without one) the one of its creation.
        std::vector<std::wstring> scales;
        if (!scaleNamesIn(c.attributes.get(), scales))
            for (const tStoredArg& a : c.args)
                if (strcmp(a.argument->name, "customScaleName") == 0) scales.push_back(a.text);
        for (const std::wstring& scale : scales)
            if (!requireKnownScale(scale, status)) return false;
        made.push_back(std::move(c));
    }
    if (code) {
        if (code == unknown.code())
            VQFRAME_REFUSE(status, unknown);
        else
            VQFRAME_RAISE(status, code);
        return false;
    }
    record.channels->channels.reserve(record.channels->channels.size() + made.size());  // may throw: nothing added yet
    for (tChannel& c : made) record.channels->channels.push_back(std::move(c));
    record.state = kTaskUnverified;
    updateSides(record);
    if (!attachCounterStatus(record)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return false;
    }
    return true;
}

}  // namespace nVQTASKSVC100
