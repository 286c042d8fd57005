// Chassis synchronisation of the stand-in: the chassis Chassis1 to Chassis3,
// each with the synchronisation ports Sync0 to Sync3; the cables between
// ports that test control lays (vqsimTrelmSyncCable), the connections the
// framework has configured, and the open sessions. A session names chassis;
// its automatic configuration configures every cable between their ports, its
// search finds the configured connections among them whose cable is gone.
#include "services_internal.h"
#include "simulation_reset.h"
#include "task_internal.h"
#include "vqframe_services.h"
#include "vqsim.h"

#include <wctype.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace nVQSVC100 {
// Tracks which chassis ports are cabled and which connections are configured, as two independent
// sets in one shared tSync. The public functions run through syncOperation, which holds the lock
// around the whole body and hands it the state; test control and the reset take the same lock
// themselves. Port names are made canonical and each pair is put in order before it is stored or
// looked up, so the sets can be compared directly. The two searches share one function and need a
// handle from openTrelmSyncSession.
tURL::tURL() : impl_(nullptr) {}
tURL::~tURL() {}
}  // namespace nVQSVC100

namespace nVQTASKSVC100 {
namespace {

constexpr int kChassis = 3, kPorts = 4;

// Ordering the two ends makes a link the same whichever way round it was written; build links with
// link(), or the set lookups miss them.
typedef std::pair<std::wstring, std::wstring> tLink;  // two canonical ports, the lesser first

// A link in both sets is connected, one in configured alone has lost its cable or never had one,
// and one in cables alone waits for an automatic configuration.
struct tSync {
    std::set<tLink> cables;
    std::set<tLink> configured;
    std::map<uInt32, std::set<std::wstring>> sessions;  // handle -> its chassis
    // Only ever counted up, so the handle of a closed session is not handed to the next one.
    uInt32 nextSession = 1;
};

SRWLOCK gSyncLock = SRWLOCK_INIT;
tSync* gSync = nullptr;  // kept until the process ends

// Holds gSyncLock for its scope. The lock is not recursive: code that already holds it must not
// create another.
struct tSyncLock : tExclusiveLock {
    tSyncLock() : tExclusiveLock(gSyncLock) {}
};

// Creates the state on first use, so it must be called with the lock held; otherwise two threads
// could each create one.
tSync& sync() {
    if (!gSync) gSync = new tSync();
    return *gSync;
}

std::wstring trimmed(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && iswspace(s[a])) ++a;
    while (b > a && iswspace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Parts are trimmed and empty ones dropped: "Chassis1,, Chassis2," gives two parts, and blank text
// gives none.
std::vector<std::wstring> split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t stop = text.find(separator, start);
        std::wstring part = trimmed(text.substr(start, stop == std::wstring::npos ? std::wstring::npos : stop - start));
        if (!part.empty()) parts.push_back(part);
        if (stop == std::wstring::npos) return parts;
        start = stop + 1;
    }
}

// "Chassis2" -> "Chassis2" canonical, or empty.
std::wstring chassisName(const std::wstring& text) {
    // Returns the name built here rather than the caller's text, so different spellings that
    // sameNameW accepts end up as one set entry.
    for (int c = 1; c <= kChassis; ++c) {
        const std::wstring name = L"Chassis" + std::to_wstring(c);
        if (sameNameW(name.c_str(), name.size(), text.c_str(), text.size())) return name;
    }
    return std::wstring();
}

// "Chassis1/Sync0" -> canonical, or empty.
std::wstring portName(const std::wstring& text) {
    // Splits at the first slash; what follows must be a port name in full, so a second slash makes
    // the name unknown.
    size_t slash = text.find(L'/');
    if (slash == std::wstring::npos) return std::wstring();
    const std::wstring chassis = chassisName(text.substr(0, slash));
    if (chassis.empty()) return std::wstring();
    for (int p = 0; p < kPorts; ++p) {
        const std::wstring port = L"Sync" + std::to_wstring(p);
        if (sameNameW(port.c_str(), port.size(), text.c_str() + slash + 1, text.size() - slash - 1))
            return chassis + L"/" + port;
    }
    return std::wstring();
}

// link("Chassis2/Sync1", "Chassis1/Sync0") gives the pair Chassis1/Sync0, Chassis2/Sync1.
tLink link(const std::wstring& a, const std::wstring& b) { return a < b ? tLink(a, b) : tLink(b, a); }

// "Chassis1/Sync0->Chassis2/Sync1, ..." into links; false when malformed.
bool parseLinks(const nVQSTRING100::tCaseInsensitiveBasicString& list, std::vector<tLink>& out) {
    for (const std::wstring& entry : split(std::wstring(list.c_str(), list.size()), L',')) {
        size_t arrow = entry.find(L"->");
        if (arrow == std::wstring::npos) return false;
        const std::wstring a = portName(trimmed(entry.substr(0, arrow)));
        const std::wstring b = portName(trimmed(entry.substr(arrow + 2)));
        // A port cannot be joined to itself, but two ports of the same chassis can be joined.
        if (a.empty() || b.empty() || a == b) return false;
        out.push_back(link(a, b));
    }
    // A list without any entry counts as malformed.
    return !out.empty();
}

// Expects a canonical port name, which has a slash.
std::wstring chassisOf(const std::wstring& port) { return port.substr(0, port.find(L'/')); }

// Both ends must lie in the session's chassis; a link that leaves them is ignored by its searches.
bool within(const tLink& l, const std::set<std::wstring>& chassis) {
    return chassis.count(chassisOf(l.first)) && chassis.count(chassisOf(l.second));
}

// body runs entirely under the lock, so its checks and changes cannot be interleaved with another
// operation's. It returns 0 or a framework code.
template <class Body>
void syncOperation(const char* operation, nVQSTATUS100::tStatus2& status, Body body) {
    serviceOperation(operation, status, [&] {
        tSyncLock lock;
        return body(sync());
    });
}

// Accepts 0 and above, and -1 as the one negative value. NaN fails both comparisons and is
// refused.
bool validTimeout(float64 timeout) { return timeout >= 0.0 || timeout == -1.0; }

// Serves both searches; configure selects which. The session is checked before the timeout, so a
// bad handle is reported even if both are wrong. The timeout is only checked for range, nothing
// here waits. Finding no link is a success with an empty result.
int32 search(const uInt32& session, float64 timeout, nVQSTRING100::tCaseInsensitiveBasicString& result, tSync& s,
             bool configure) {
    auto found = s.sessions.find(session);
    if (found == s.sessions.end()) return kVQFrameErrorInvalidSyncSession;
    if (!validTimeout(timeout)) return kVQFrameErrorInvalidTimeout;
    std::wstring text;
    if (configure) {
        // Lists every cable within the session, including those configured before. A cable between
        // Chassis1/Sync0 and Chassis2/Sync1 yields "Chassis1/Sync0->Chassis2/Sync1", which is the
        // form parseLinks reads.
        for (const tLink& l : s.cables) {
            if (!within(l, found->second)) continue;
            s.configured.insert(l);
            text += (text.empty() ? L"" : L", ") + l.first + L"->" + l.second;
        }
    } else {
        // Here the ports are listed flat, two per link and separated by commas, without the arrow
        // of the other result.
        for (const tLink& l : s.configured)
            if (within(l, found->second) && !s.cables.count(l))
                text += (text.empty() ? L"" : L", ") + l.first + L", " + l.second;
    }
    return result.assign(text.c_str(), text.size()) ? 0 : int32(kVQFrameErrorOutOfMemory);
}

}  // namespace

void openTrelmSyncSession(const nVQSVC100::tURL&, const nVQSTRING100::tCaseInsensitiveBasicString& chassisNames,
                          uInt32& session, nVQSTATUS100::tStatus2& status) {
    syncOperation("openTrelmSyncSession", status, [&](tSync& s) {
        std::set<std::wstring> chassis;
        for (const std::wstring& name : split(std::wstring(chassisNames.c_str(), chassisNames.size()), L',')) {
            const std::wstring c = chassisName(name);
            // One unknown name refuses the whole list before a handle is used up, and session is
            // left unwritten.
            if (c.empty()) return int32(kVQFrameErrorUnknownChassis);
            // A chassis named twice counts once.
            chassis.insert(c);
        }
        if (chassis.empty()) return int32(kVQFrameErrorUnknownChassis);
        session = s.nextSession++;
        s.sessions[session] = chassis;
        return int32(0);
    });
}

void doTrelmSyncAutoConfig(const uInt32& session, float64 timeout, nVQSTRING100::tCaseInsensitiveBasicString& result,
                           nVQSTATUS100::tStatus2& status) {
    syncOperation("doTrelmSyncAutoConfig", status,
                  [&](tSync& s) { return search(session, timeout, result, s, true); });
}

void doTrelmSyncFindDisconnected(const uInt32& session, float64 timeout,
                                 nVQSTRING100::tCaseInsensitiveBasicString& result, nVQSTATUS100::tStatus2& status) {
    syncOperation("doTrelmSyncFindDisconnected", status,
                  [&](tSync& s) { return search(session, timeout, result, s, false); });
}

void closeTrelmSyncSession(const uInt32& session, nVQSTATUS100::tStatus2& status) {
    syncOperation("closeTrelmSyncSession", status, [&](tSync& s) {
        // erase returns the number of sessions removed, so closing a handle a second time is
        // refused.
        return s.sessions.erase(session) ? int32(0) : int32(kVQFrameErrorInvalidSyncSession);
    });
}

void addTrelmSyncConnections(const nVQSVC100::tURL&, const nVQSTRING100::tCaseInsensitiveBasicString& portList,
                             nVQSTATUS100::tStatus2& status) {
    syncOperation("addTrelmSyncConnections", status, [&](tSync& s) {
        std::vector<tLink> links;
        // The whole list is parsed before anything is inserted, so a malformed entry leaves the
        // configuration unchanged.
        if (!parseLinks(portList, links)) return int32(kVQFrameErrorInvalidSyncPortList);
        // No cable is required: a connection added without one is what the search for disconnected
        // links reports. Adding a configured link again changes nothing.
        for (const tLink& l : links) s.configured.insert(l);
        return int32(0);
    });
}

void removeTrelmSyncConnections(const nVQSVC100::tURL&, const nVQSTRING100::tCaseInsensitiveBasicString& portList,
                                nVQSTATUS100::tStatus2& status) {
    syncOperation("removeTrelmSyncConnections", status, [&](tSync& s) {
        std::vector<tLink> links;
        if (!parseLinks(portList, links)) return int32(kVQFrameErrorInvalidSyncPortList);
        // Checks all links before erasing the first, so the removal happens completely or not at
        // all. It also lets a list name the same link twice, as in "A->B, B->A" for two ports A
        // and B: both pass the check and the second erase finds nothing.
        for (const tLink& l : links)
            if (!s.configured.count(l)) return int32(kVQFrameErrorInvalidSyncPortList);
        for (const tLink& l : links) s.configured.erase(l);
        return int32(0);
    });
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimTrelmSyncCable(const char* portA, const char* portB, int32 laid) {
    if (!portA || !portB) return kVQFrameErrorNullOutputPointer;
    std::wstring a, b;
    // Each byte becomes one wide character; going through uInt8 keeps bytes above 127 from being
    // sign-extended.
    for (const char* p = portA; *p; ++p) a.push_back(wchar_t(uInt8(*p)));
    for (const char* p = portB; *p; ++p) b.push_back(wchar_t(uInt8(*p)));
    a = portName(a);
    b = portName(b);
    if (a.empty() || b.empty() || a == b) return kVQFrameErrorInvalidSyncPortList;
    tSyncLock lock;
    // Touches the cables only. Removing the cable of a configured link leaves it configured, and
    // so makes it show up as disconnected. Laying a cable twice or removing one that is not there
    // still returns 0.
    if (laid) sync().cables.insert(link(a, b));
    else sync().cables.erase(link(a, b));
    return 0;
}

int32 vqsimTrelmSyncOpenSessions(void) {
    tSyncLock lock;
    // Looks at gSync directly instead of calling sync(), so that counting does not create the
    // state.
    return gSync ? int32(gSync->sessions.size()) : 0;
}

int32 vqsimTrelmSyncConfiguredCount(void) {
    tSyncLock lock;
    return gSync ? int32(gSync->configured.size()) : 0;
}

}  // extern "C"

// Drops cables, connections and sessions but leaves nextSession running, so a handle from before
// the reset stays invalid instead of matching a new session.
void nVQTASKSVC100::resetChassisSync() {
    tSyncLock lock;
    if (gSync) {
        gSync->cables.clear();
        gSync->configured.clear();
        gSync->sessions.clear();
    }
}
