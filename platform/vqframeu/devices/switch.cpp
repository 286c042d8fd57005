// The switch model (switch_model.h) and the framework's switch operations.
#include "switch_model.h"
#include "vqattribute_ids.h"

#include "device_facts.h"
#include "services_internal.h"
#include "simulation_reset.h"
#include "task_internal.h"
#include "vqframe_services.h"
#include "vqsim.h"

#include <wctype.h>

#include <map>
#include <set>

namespace nVQTASKSVC100 {
namespace {

enum tTopology { kMux, kIndependent };
const wchar_t* const kTopologyNames[] = {L"Mux8x1", L"Independent"};

// Enumeration members of the switch's answers.
constexpr int32 kRelayOpen = 10437, kRelayClosed = 10438;
constexpr int32 kPathAvailable = 10375, kPathExistsButNotAvailable = 10376, kPathUnsupported = 10377;

// The stored switch device properties.
constexpr uInt32 kStoredDeviceIDs[] = {nVQATTRID::kSwitchDevSettlingTime, nVQATTRID::kSwitchDevAutoConnAnlgBus,
                                       nVQATTRID::kSwitchDevPwrDownLatchRelaysAfterSettling,
                                       nVQATTRID::kSwitchDevTemperature};
// The switch channel properties: usage, analog bus sharing, the AC and DC
// carry and switch limits, voltages, wire mode, bandwidth, impedance.
constexpr uInt32 kChannelIDs[] = {nVQATTRID::kSwitchChanUsage, nVQATTRID::kSwitchChanAnlgBusSharingEnable, nVQATTRID::kSwitchChanMaxACCarryCurrent, nVQATTRID::kSwitchChanMaxACSwitchCurrent, nVQATTRID::kSwitchChanMaxACCarryPwr, nVQATTRID::kSwitchChanMaxACSwitchPwr, nVQATTRID::kSwitchChanMaxDCCarryCurrent, nVQATTRID::kSwitchChanMaxDCSwitchCurrent, nVQATTRID::kSwitchChanMaxDCCarryPwr,
                                  nVQATTRID::kSwitchChanMaxDCSwitchPwr, nVQATTRID::kSwitchChanMaxACVoltage, nVQATTRID::kSwitchChanMaxDCVoltage, nVQATTRID::kSwitchChanWireMode, nVQATTRID::kSwitchChanBandwidth, nVQATTRID::kSwitchChanImpedance};

struct tRelay {
    bool closed = false;
    uInt32 count = 0;
};

struct tSwitch {
    tTopology topology = kMux;
    std::vector<tRelay> relays;
    bool settled = true;
};

SRWLOCK gSwitchLock = SRWLOCK_INIT;
std::map<const tDeviceFacts*, tSwitch>* gSwitches = nullptr;  // kept until the process ends

struct tSwitchLock : tExclusiveLock {
    tSwitchLock() : tExclusiveLock(gSwitchLock) {}
};

// With the lock held: the switch's state, made on first use.
tSwitch& switchOf(const tDeviceFacts* d) {
    if (!gSwitches) gSwitches = new std::map<const tDeviceFacts*, tSwitch>();
    tSwitch& s = (*gSwitches)[d];
    if (s.relays.size() != d->switchChannels) s.relays.assign(d->switchChannels, tRelay());
    return s;
}

uInt32 channelCount(const tDeviceFacts* d, tTopology t) {
    return t == kMux ? d->switchChannels + 1 : 2 * d->switchChannels;
}
// Channel i: ch0 .. ch<n-1>, then com0 (mux) or com0 .. com<n-1>.
std::wstring channelName(const tDeviceFacts* d, tTopology t, uInt32 i) {
    (void)t;
    const uInt32 n = d->switchChannels;
    return i < n ? L"ch" + std::to_wstring(i) : L"com" + std::to_wstring(i - n);
}

std::wstring trimmed(const wchar_t* a, const wchar_t* b) {
    while (a < b && iswspace(*a)) ++a;
    while (b > a && iswspace(b[-1])) --b;
    return std::wstring(a, b);
}

bool sameText(const std::wstring& a, const wchar_t* b) { return sameNameW(a.c_str(), a.size(), b, wcslen(b)); }

// "ch3"/"com0"/"kr3": the word and a number below limit.
bool numbered(const std::wstring& text, const wchar_t* word, uInt32 limit, uInt32& n) {
    const size_t w = wcslen(word);
    if (text.size() <= w || !sameNameW(text.c_str(), w, word, w)) return false;
    uInt32 v = 0;
    for (size_t i = w; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9' || i - w > 8) return false;
        v = v * 10 + uInt32(text[i] - L'0');
    }
    n = v;
    return v < limit;
}

// Splits "[/]<switch>/<rest>" into the switch and rest; NULL when the part
// before the first '/' is no switch.
const tDeviceFacts* switchPart(const std::wstring& name, std::wstring& rest) {
    size_t start = !name.empty() && name[0] == L'/' ? 1 : 0;
    size_t slash = name.find(L'/', start);
    if (slash == std::wstring::npos) return nullptr;
    const tDeviceFacts* d = findDeviceFacts(name.c_str() + start, slash - start);
    if (!d || !d->switchChannels) return nullptr;
    rest = name.substr(slash + 1);
    return d;
}

const tDeviceFacts* findSwitch(const std::wstring& name) {
    size_t start = !name.empty() && name[0] == L'/' ? 1 : 0;
    const tDeviceFacts* d = findDeviceFacts(name.c_str() + start, name.size() - start);
    return d && d->switchChannels ? d : nullptr;
}

// Why a device name names no switch: a device without switch channels is no
// switch; another name names no device.
int32 noSwitchCode(const std::wstring& name) {
    return findDeviceFacts(name) ? int32(kVQFrameErrorNotASwitch) : int32(kVQFrameErrorUnknownDevice);
}

// With the lock held: the index of a channel of the switch's topology.
bool channelIndex(const tDeviceFacts* d, tTopology t, const std::wstring& word, uInt32& index) {
    uInt32 n = 0;
    if (numbered(word, L"ch", d->switchChannels, n)) {
        index = n;
        return true;
    }
    if (numbered(word, L"com", t == kMux ? 1 : d->switchChannels, n)) {
        index = d->switchChannels + n;
        return true;
    }
    return false;
}

// With the lock held: the relay joining two channels, or false when the topology has no such path.
bool pathRelay(const tDeviceFacts* d, tTopology t, uInt32 a, uInt32 b, uInt32& relay) {
    const uInt32 n = d->switchChannels;
    if (a > b) std::swap(a, b);
    if (a >= n || b < n) return false;  // one channel and one common
    if (t == kMux || b - n == a) {
        relay = a;
        return true;
    }
    return false;
}

// With the lock held: -200480 for a name that names no channel of switch d
// (of any switch when d is NULL), with the channels of its present topology.
tRefusal unknownChannelLocked(const std::wstring& given, const tDeviceFacts* d) {
    std::vector<std::wstring> valid;
    for (const tDeviceFacts* s = deviceFactsBegin(); s != deviceFactsEnd(); ++s) {
        if (!s->switchChannels || (d && s != d)) continue;
        const std::wstring device(s->name);
        valid.push_back(device + L"/ch0:" + std::to_wstring(s->switchChannels - 1));
        const uInt32 commons = channelCount(s, switchOf(s).topology) - s->switchChannels;
        valid.push_back(device + (commons == 1 ? L"/com0" : L"/com0:" + std::to_wstring(commons - 1)));
    }
    tRefusal refusal(kVQFrameErrorUnknownPhysicalChannel);
    refusal.text(kReportValueGiven, given.c_str(), given.size());
    return refusal.names(kReportValidNames, valid);
}

// With the lock held: one channel name ("Switch1/ch0", or "com0" after a first channel of d).
tRefusal parseChannel(const std::wstring& text, const tDeviceFacts* within, const tDeviceFacts*& d, uInt32& index) {
    std::wstring rest;
    d = switchPart(text, rest);
    if (!d) {
        // A name whose part before its '/' is no switch names no switch
        // device: the name, that part and the switches there are.
        const size_t start = !text.empty() && text[0] == L'/' ? 1 : 0;
        const size_t slash = text.find(L'/', start);
        if (slash != std::wstring::npos) {
            tRefusal refusal(kVQFrameErrorUnknownDevice);
            refusal.text(kReportValueGiven, text.c_str(), text.size()).text(kReportDevice, text.c_str() + start, slash - start);
            return withDeviceNames(refusal, kSwitchDevices);
        }
        if (!within) return unknownChannelLocked(text, nullptr);
        d = within;
        rest = text;
    }
    if (within && d != within) return tRefusal(kVQFrameErrorNoSwitchPath);
    return channelIndex(d, switchOf(d).topology, rest, index) ? tRefusal() : unknownChannelLocked(text, d);
}

// With the lock held: the connection of two channel names.
tRefusal parsePair(const std::wstring& first, const std::wstring& second, tSwitchConnection& c) {
    const tDeviceFacts* d2 = nullptr;
    if (tRefusal refused = parseChannel(first, nullptr, c.device, c.from)) return refused;
    if (tRefusal refused = parseChannel(second, c.device, d2, c.to)) return refused;
    return pathRelay(c.device, switchOf(c.device).topology, c.from, c.to, c.relay)
               ? tRefusal()
               : tRefusal(kVQFrameErrorNoSwitchPath);
}

// With the lock held: every entry of a list split at the separators.
template <class Entry>
tRefusal forEachEntry(const nVQSTRING100::tCaseInsensitiveBasicString& list, const wchar_t* separators, Entry entry) {
    if (list.allocationFailed()) return tRefusal(kVQFrameErrorOutOfMemory);
    const wchar_t* p = list.c_str();
    const wchar_t* end = p + list.size();
    int32 entries = 0;
    while (p <= end) {
        const wchar_t* stop = p;
        while (stop < end && !wcschr(separators, *stop)) ++stop;
        std::wstring text = trimmed(p, stop);
        p = stop + 1;
        if (text.empty()) continue;
        ++entries;
        if (tRefusal refused = entry(text)) return refused;
    }
    return entries ? tRefusal() : tRefusal(kVQFrameErrorInvalidListString);
}

tRefusal parseConnectionsLocked(const nVQSTRING100::tCaseInsensitiveBasicString& list,
                                std::vector<tSwitchConnection>& out) {
    out.clear();
    return forEachEntry(list, L",;&", [&](const std::wstring& text) {
        size_t arrow = text.find(L"->");
        if (arrow == std::wstring::npos) return tRefusal(kVQFrameErrorInvalidListString);
        tSwitchConnection c{};
        if (tRefusal refused = parsePair(trimmed(text.c_str(), text.c_str() + arrow),
                                         trimmed(text.c_str() + arrow + 2, text.c_str() + text.size()), c))
            return refused;
        out.push_back(c);
        return tRefusal();
    });
}

tRefusal parseRelaysLocked(const nVQSTRING100::tCaseInsensitiveBasicString& list,
                           std::vector<std::pair<const tDeviceFacts*, uInt32>>& out) {
    out.clear();
    return forEachEntry(list, L",", [&](const std::wstring& text) {
        std::wstring rest;
        const tDeviceFacts* d = switchPart(text, rest);
        uInt32 relay = 0;
        if (!d || !numbered(rest, L"kr", d->switchChannels, relay)) return tRefusal(kVQFrameErrorUnknownRelay);
        out.push_back(std::make_pair(d, relay));
        return tRefusal();
    });
}

// With the lock held: whether channel index of d is joined by a closed relay to another channel.
bool channelBusy(const tDeviceFacts* d, const tSwitch& s, uInt32 index, uInt32 except) {
    const uInt32 n = d->switchChannels;
    for (uInt32 r = 0; r < n; ++r) {
        if (!s.relays[r].closed || r == except) continue;
        const uInt32 common = s.topology == kMux ? n : n + r;
        if (index == r || index == common) return true;
    }
    return false;
}

void settle(tSwitch& s, uInt32 waitForSettling) {
    if (waitForSettling) s.settled = true;
    else s.settled = false;
}

void closeRelay(tSwitch& s, uInt32 relay) {
    if (!s.relays[relay].closed) {
        s.relays[relay].closed = true;
        ++s.relays[relay].count;
    }
}

// Runs body under the model's lock after the frame's entry.
template <class Body>
void switchOperation(const char* operation, nVQSTATUS100::tStatus2& status, Body body) {
    serviceOperation(operation, status, [&] {
        tSwitchLock lock;
        return body();
    });
}

std::wstring wide(const nVQSTRING100::tCaseInsensitiveBasicString& s) { return std::wstring(s.c_str(), s.size()); }

int32 connectAll(const std::vector<tSwitchConnection>& connections, uInt32 waitForSettling) {
    // Every connection is checked before any relay moves.
    std::set<std::pair<const tDeviceFacts*, uInt32>> claimed;
    for (const tSwitchConnection& c : connections) {
        tSwitch& s = switchOf(c.device);
        if (s.relays[c.relay].closed) return kVQFrameErrorSwitchAlreadyConnected;
        if (channelBusy(c.device, s, c.from, c.relay) || channelBusy(c.device, s, c.to, c.relay))
            return kVQFrameErrorSwitchPathInUse;
        if (!claimed.insert(std::make_pair(c.device, c.from)).second ||
            !claimed.insert(std::make_pair(c.device, c.to)).second)
            return kVQFrameErrorSwitchPathInUse;
    }
    for (const tSwitchConnection& c : connections) {
        tSwitch& s = switchOf(c.device);
        closeRelay(s, c.relay);
        settle(s, waitForSettling);
    }
    return 0;
}

int32 disconnectAll(const std::vector<tSwitchConnection>& connections, uInt32 waitForSettling) {
    for (const tSwitchConnection& c : connections)
        if (!switchOf(c.device).relays[c.relay].closed) return kVQFrameErrorSwitchNotConnected;
    for (const tSwitchConnection& c : connections) {
        tSwitch& s = switchOf(c.device);
        s.relays[c.relay].closed = false;
        settle(s, waitForSettling);
    }
    return 0;
}

std::wstring joined(const tDeviceFacts* d, const wchar_t* word, uInt32 count, uInt32 first = 0) {
    std::wstring text;
    for (uInt32 i = first; i < first + count; ++i) {
        if (!text.empty()) text += L", ";
        text += std::wstring(d->name) + L"/" + word + std::to_wstring(i - first);
    }
    return text;
}

}  // namespace

// ---- The model's answers ----
tRefusal parseSwitchConnections(const nVQSTRING100::tCaseInsensitiveBasicString& list,
                                std::vector<tSwitchConnection>& out) {
    tSwitchLock lock;
    try {
        return parseConnectionsLocked(list, out);
    } catch (...) {
        return tRefusal(kVQFrameErrorOutOfMemory);
    }
}

int32 connectScanStep(const std::wstring& list, std::vector<tSwitchConnection>& made) {
    tSwitchLock lock;
    try {
        const size_t stop = list.find(L';');
        const nVQSTRING100::tCaseInsensitiveBasicString first(list.c_str(),
                                                              stop == std::wstring::npos ? list.size() : stop);
        if (int32 code = parseConnectionsLocked(first, made).code()) return code;
        const int32 code = connectAll(made, 1);
        if (code) made.clear();
        return code;
    } catch (...) {
        made.clear();
        return kVQFrameErrorOutOfMemory;
    }
}

void disconnectSwitchConnections(const std::vector<tSwitchConnection>& made) {
    tSwitchLock lock;
    for (const tSwitchConnection& c : made) switchOf(c.device).relays[c.relay].closed = false;
}

bool isSwitchChannelProperty(uInt32 id) {
    for (uInt32 c : kChannelIDs)
        if (c == id) return true;
    return false;
}
bool isSwitchDeviceProperty(uInt32 id) {
    for (uInt32 c : kStoredDeviceIDs)
        if (c == id) return true;
    switch (id) {
    case nVQATTRID::kSwitchDevSettled:
    case nVQATTRID::kSwitchDevRelayList:
    case nVQATTRID::kSwitchDevNumRelays:
    case nVQATTRID::kSwitchDevSwitchChanList:
    case nVQATTRID::kSwitchDevNumSwitchChans:
    case nVQATTRID::kSwitchDevNumRows:
    case nVQATTRID::kSwitchDevNumColumns:
    case nVQATTRID::kSwitchDevTopology:
        return true;
    default:
        return false;
    }
}

int32 canonicalSwitchChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    tSwitchLock lock;
    try {
        const tDeviceFacts* d = nullptr;
        uInt32 index = 0;
        if (int32 code = parseChannel(wide(name), nullptr, d, index).code()) return code;
        canonical = std::wstring(d->name) + L"/" + channelName(d, switchOf(d).topology, index);
        return 0;
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
}

tRefusal unknownSwitchChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name) {
    tSwitchLock lock;
    try {
        const std::wstring given = wide(name);
        std::wstring rest;
        return unknownChannelLocked(given, switchPart(given, rest));
    } catch (...) {
        return tRefusal(kVQFrameErrorOutOfMemory);
    }
}

int32 canonicalSwitchDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical) {
    try {
        const tDeviceFacts* d = findSwitch(wide(name));
        if (!d) return noSwitchCode(wide(name));
        canonical = d->name;
        return 0;
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
}

bool switchDeviceNumber(const std::wstring& device, uInt32 id, float64& value) {
    const tDeviceFacts* d = findDeviceFacts(device);
    if (!d || !d->switchChannels) return false;
    tSwitchLock lock;
    const tSwitch& s = switchOf(d);
    switch (id) {
    case nVQATTRID::kSwitchDevSettled: value = s.settled ? 1.0 : 0.0; return true;
    case nVQATTRID::kSwitchDevNumRelays: value = d->switchChannels; return true;
    case nVQATTRID::kSwitchDevNumSwitchChans: value = channelCount(d, s.topology); return true;
    case nVQATTRID::kSwitchDevNumRows: value = s.topology == kMux ? 1.0 : float64(d->switchChannels); return true;
    case nVQATTRID::kSwitchDevNumColumns: value = s.topology == kMux ? float64(d->switchChannels) : 1.0; return true;
    default: return false;
    }
}

bool switchDeviceText(const std::wstring& device, uInt32 id, std::wstring& value) {
    const tDeviceFacts* d = findDeviceFacts(device);
    if (!d || !d->switchChannels) return false;
    tSwitchLock lock;
    const tSwitch& s = switchOf(d);
    switch (id) {
    case nVQATTRID::kSwitchDevRelayList: value = joined(d, L"kr", d->switchChannels); return true;
    case nVQATTRID::kSwitchDevSwitchChanList:
        value = joined(d, L"ch", d->switchChannels);
        value += L", " + joined(d, L"com", s.topology == kMux ? 1 : d->switchChannels);
        return true;
    case nVQATTRID::kSwitchDevTopology: value = kTopologyNames[s.topology]; return true;
    default: return false;
    }
}

// ---- The switch operations ----
void MAPISwitchSetTopologyAndReset(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                   const nVQSTRING100::tCaseInsensitiveBasicString& topology,
                                   nVQSTATUS100::tStatus2& status) {
    switchOperation("MAPISwitchSetTopologyAndReset", status, [&] {
        const tDeviceFacts* d = findSwitch(wide(device));
        if (!d) return noSwitchCode(wide(device));
        const std::wstring name = wide(topology);
        for (int t = kMux; t <= kIndependent; ++t) {
            if (!sameText(name, kTopologyNames[t])) continue;
            tSwitch& s = switchOf(d);
            s.topology = tTopology(t);
            for (tRelay& r : s.relays) r.closed = false;  // the counts stay: they count the relays' wear
            s.settled = true;
            return int32(0);
        }
        return int32(kVQFrameErrorUnknownTopology);
    });
}

namespace {

typedef int32 (*tApplyConnections)(const std::vector<tSwitchConnection>&, uInt32);

// Connects or disconnects one pair of channels.
void pairOperation(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                   const nVQSTRING100::tCaseInsensitiveBasicString& channel2, uInt32 waitForSettling,
                   nVQSTATUS100::tStatus2& status, tApplyConnections apply) {
    switchOperation(operation, status, [&] {
        tSwitchConnection c{};
        if (tRefusal refused = parsePair(wide(channel1), wide(channel2), c)) return refused;
        return tRefusal(apply(std::vector<tSwitchConnection>(1, c), waitForSettling));
    });
}

// Connects or disconnects every connection of a list, or none.
void listOperation(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& list,
                   uInt32 waitForSettling, nVQSTATUS100::tStatus2& status, tApplyConnections apply) {
    switchOperation(operation, status, [&] {
        std::vector<tSwitchConnection> connections;
        if (tRefusal refused = parseConnectionsLocked(list, connections)) return refused;
        return tRefusal(apply(connections, waitForSettling));
    });
}

// Runs change on each relay of a list (all of it parsed first).
template <class Change>
void relaysOperation(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& list,
                     nVQSTATUS100::tStatus2& status, Change change) {
    switchOperation(operation, status, [&] {
        std::vector<std::pair<const tDeviceFacts*, uInt32>> relays;
        if (tRefusal refused = parseRelaysLocked(list, relays)) return refused;
        for (const auto& r : relays) change(switchOf(r.first), r.second);
        return tRefusal();
    });
}

// One value of each relay of a list (what of its relay gives it), in the list's order.
template <class T, class What>
void relayValues(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& list,
                 nVQSTRING100::tVector<T>& values, nVQSTATUS100::tStatus2& status, What what) {
    switchOperation(operation, status, [&] {
        std::vector<std::pair<const tDeviceFacts*, uInt32>> relays;
        if (tRefusal refused = parseRelaysLocked(list, relays)) return refused;
        values.clear();
        for (const auto& r : relays)
            if (!values.push_back(what(switchOf(r.first).relays[r.second]))) return tRefusal(kVQFrameErrorOutOfMemory);
        return tRefusal();
    });
}

// The value of one relay.
template <class T, class What>
void relayValue(const char* operation, const nVQSTRING100::tCaseInsensitiveBasicString& relay, T& value,
                nVQSTATUS100::tStatus2& status, What what) {
    nVQSTRING100::tVector<T> values;
    relayValues(operation, relay, values, status, what);
    if (status.isFatal()) return;
    if (values.size() != 1) {
        VQFRAME_REFUSE(status, tRefusal(kVQFrameErrorUnknownRelay).text(kReportValueGiven, relay.c_str(), relay.size()));
        return;
    }
    value = values[0];
}

int32 positionOf(const tRelay& r) { return r.closed ? kRelayClosed : kRelayOpen; }
uInt32 countOf(const tRelay& r) { return r.count; }

}  // namespace

void MAPISwitchConnect(const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                       const nVQSTRING100::tCaseInsensitiveBasicString& channel2, uInt32 waitForSettling,
                       nVQSTATUS100::tStatus2& status) {
    pairOperation("MAPISwitchConnect", channel1, channel2, waitForSettling, status, connectAll);
}

void MAPISwitchDisconnect(const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                          const nVQSTRING100::tCaseInsensitiveBasicString& channel2, uInt32 waitForSettling,
                          nVQSTATUS100::tStatus2& status) {
    pairOperation("MAPISwitchDisconnect", channel1, channel2, waitForSettling, status, disconnectAll);
}

void MAPISwitchFindPath(const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                        const nVQSTRING100::tCaseInsensitiveBasicString& channel2,
                        nVQSTRING100::tCaseInsensitiveBasicString& path, int32& pathStatus,
                        nVQSTATUS100::tStatus2& status) {
    switchOperation("MAPISwitchFindPath", status, [&] {
        const tDeviceFacts* d = nullptr;
        const tDeviceFacts* d2 = nullptr;
        uInt32 a = 0, b = 0, relay = 0;
        if (tRefusal refused = parseChannel(wide(channel1), nullptr, d, a)) return refused;
        if (tRefusal refused = parseChannel(wide(channel2), d, d2, b)) {
            if (refused.code() != kVQFrameErrorNoSwitchPath) return refused;
            pathStatus = kPathUnsupported;
            path.clear();
            return tRefusal();
        }
        const tSwitch& s = switchOf(d);
        if (!pathRelay(d, s.topology, a, b, relay)) {
            pathStatus = kPathUnsupported;
            path.clear();
            return tRefusal();
        }
        const bool busy = channelBusy(d, s, a, relay) || channelBusy(d, s, b, relay);
        pathStatus = busy ? kPathExistsButNotAvailable : kPathAvailable;
        const std::wstring text = std::wstring(d->name) + L"/" + channelName(d, s.topology, a) + L"->" +
                                  d->name + L"/" + channelName(d, s.topology, b);
        return path.assign(text.c_str(), text.size()) ? tRefusal() : tRefusal(kVQFrameErrorOutOfMemory);
    });
}

void MAPISwitchConnectMultiple(const nVQSTRING100::tCaseInsensitiveBasicString& connectionList,
                               uInt32 waitForSettling, nVQSTATUS100::tStatus2& status) {
    listOperation("MAPISwitchConnectMultiple", connectionList, waitForSettling, status, connectAll);
}

void MAPISwitchDisconnectMultiple(const nVQSTRING100::tCaseInsensitiveBasicString& connectionList,
                                  uInt32 waitForSettling, nVQSTATUS100::tStatus2& status) {
    listOperation("MAPISwitchDisconnectMultiple", connectionList, waitForSettling, status, disconnectAll);
}

void MAPISwitchOpenRelays(const nVQSTRING100::tCaseInsensitiveBasicString& relayList, uInt32 waitForSettling,
                          nVQSTATUS100::tStatus2& status) {
    relaysOperation("MAPISwitchOpenRelays", relayList, status, [&](tSwitch& s, uInt32 relay) {
        s.relays[relay].closed = false;
        settle(s, waitForSettling);
    });
}

void MAPISwitchCloseRelays(const nVQSTRING100::tCaseInsensitiveBasicString& relayList, uInt32 waitForSettling,
                           nVQSTATUS100::tStatus2& status) {
    relaysOperation("MAPISwitchCloseRelays", relayList, status, [&](tSwitch& s, uInt32 relay) {
        closeRelay(s, relay);
        settle(s, waitForSettling);
    });
}

void MAPISwitchWaitForSettling(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                               nVQSTATUS100::tStatus2& status) {
    switchOperation("MAPISwitchWaitForSettling", status, [&] {
        const tDeviceFacts* d = findSwitch(wide(device));
        if (!d) return noSwitchCode(wide(device));
        switchOf(d).settled = true;
        return int32(0);
    });
}

void MAPISwitchGetSingleRelayPosition(const nVQSTRING100::tCaseInsensitiveBasicString& relay, int32& position,
                                      nVQSTATUS100::tStatus2& status) {
    relayValue("MAPISwitchGetSingleRelayPosition", relay, position, status, positionOf);
}

void MAPISwitchGetSingleRelayCount(const nVQSTRING100::tCaseInsensitiveBasicString& relay, uInt32& count,
                                   nVQSTATUS100::tStatus2& status) {
    relayValue("MAPISwitchGetSingleRelayCount", relay, count, status, countOf);
}

void MAPISwitchGetMultipleRelayPositions(const nVQSTRING100::tCaseInsensitiveBasicString& relayList,
                                         nVQSTRING100::tVector<int32>& positions, nVQSTATUS100::tStatus2& status) {
    relayValues("MAPISwitchGetMultipleRelayPositions", relayList, positions, status, positionOf);
}

void MAPISwitchGetMultipleRelayCounts(const nVQSTRING100::tCaseInsensitiveBasicString& relayList,
                                      nVQSTRING100::tVector<uInt32>& counts, nVQSTATUS100::tStatus2& status) {
    relayValues("MAPISwitchGetMultipleRelayCounts", relayList, counts, status, countOf);
}

void MAPISwitchDisconnectAll(const nVQSTRING100::tCaseInsensitiveBasicString& device, uInt32 waitForSettling,
                             nVQSTATUS100::tStatus2& status) {
    switchOperation("MAPISwitchDisconnectAll", status, [&] {
        const tDeviceFacts* d = findSwitch(wide(device));
        if (!d) return noSwitchCode(wide(device));
        tSwitch& s = switchOf(d);
        for (tRelay& r : s.relays) r.closed = false;
        settle(s, waitForSettling);
        return int32(0);
    });
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
void nVQTASKSVC100::resetSwitches() {
    tSwitchLock lock;
    if (gSwitches) gSwitches->clear();
}
