// Chassis synchronisation connections: the two searches, which open a
// framework session around their one call and keep their result in the
// calling thread's result string until the thread fetches it, the two Gets
// of those strings, and the adding and removing of connections. Chassis names
// and port lists reach the framework as given: no white-space filtering.
#include "cutility.h"
#include "frame.h"
#include "libraryState.h"
#include "tTlsManager.h"
#include "vqcbind.h"
#include "vqframe_services.h"

using namespace nVQCBIND100;

namespace {

typedef void (*tSearch)(const uInt32&, float64, tCaseInsensitiveBasicString&, tStatus2&);
typedef tStringRecord* (tTlsManager::*tResultString)(tStatus2&);
typedef tStringRecord* (tTlsManager::*tFoundString)();

void captureSearch(tCapture& capture, const char* chassisNames, float64 timeout) {
    capture.paramString("chassisNames", chassisNames);
    capture.paramScalar("timeout", timeout, kTapFloat64Arg);
}

// Opens a session on the chassis, runs the search in it and always closes
// it again once it opened: the close has a status of its own, merged into
// the call's, so that a failed search still ends its session.
void searchInSession(const char* chassisNames, float64 timeout, tSearch search, tResultString resultString,
                     tCaseInsensitiveBasicString& result, tStatus2& status) {
    tCaseInsensitiveBasicString chassis;
    if (chassis.allocationFailed() || result.allocationFailed()) raiseCode(status, kErrorOutOfMemory);
    cStringToWideString(chassisNames, chassis, status);
    const nVQSVC100::tURL location;
    uInt32 session = 0;
    nVQTASKSVC100::openTrelmSyncSession(location, chassis, session, status);
    const bool opened = session != 0;
    search(session, timeout, result, status);
    if (opened) {
        tStatus2 closed;
        nVQTASKSVC100::closeTrelmSyncSession(session, closed);
        if (status.admits(closed.getCode())) status._assign(closed);  // by the merge rule, with its source
    }
    if (status.isFatal()) return;
    tStringRecord* stored = (tlsManager().*resultString)(status);
    if (stored && status.isNotFatal() && !stored->text.assign(result)) raiseCode(status, kErrorOutOfMemory);
}

int32 getResult(const char* functionName, char* portList, uInt32 portListSize, tFoundString found) {
    bool written = false;
    return exportFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramBuffer("portList", portList);
            capture.paramScalar("portListSize", portListSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            const tStringRecord* stored = (tlsManager().*found)();
            if (!stored) {
                raiseCode(call.status, kErrorOutOfMemory);  // no search of this kind succeeded on this thread
                return;
            }
            bool sizeQuery = false;
            const int32 size = copyToCallerBuffer(stored->text, portList, portListSize, sizeQuery, call.status);
            if (sizeQuery && call.ok())
                call.answerSize(size);
            else
                written = !sizeQuery && portList && portListSize > 0;
        },
        [&](tCapture& capture, tCall&) { capture.returnBuffer("portList", portList, portListSize, written); });
}

typedef void (*tConnections)(const nVQSVC100::tURL&, const tCaseInsensitiveBasicString&, tStatus2&);
int32 changeConnections(const char* functionName, const char* portList, tConnections change) {
    return exportFrame(
        functionName, tFrameSite::none(), [&](tCapture& capture) { capture.paramString("portList", portList); },
        [&](tCall& call) {
            tCaseInsensitiveBasicString ports;
            cStringToNewWideString(portList, ports, call.status);
            const nVQSVC100::tURL location;
            change(location, ports, call.status);
        });
}

}  // namespace

extern "C" {

int32 OrvelAutoConfigureTrelmSyncConnections(const char chassisNames[], float64 timeout) {
    return exportFrame(
        "OrvelAutoConfigureTrelmSyncConnections", tFrameSite::none(),
        [&](tCapture& capture) { captureSearch(capture, chassisNames, timeout); },
        [&](tCall& call) {
            tCaseInsensitiveBasicString result;
            searchInSession(chassisNames, timeout, nVQTASKSVC100::doTrelmSyncAutoConfig,
                            &tTlsManager::getSyncConnectionsString, result, call.status);
        });
}

int32 OrvelGetAutoConfiguredTrelmSyncConnections(char portList[], uInt32 portListSize) {
    return getResult("OrvelGetAutoConfiguredTrelmSyncConnections", portList, portListSize,
                     &tTlsManager::findSyncConnectionsString);
}

int32 OrvelAreConfiguredTrelmSyncPortsDisconnected(const char chassisNames[], float64 timeout,
                                                   bool32* portsDisconnected) {
    return exportFrame(
        "OrvelAreConfiguredTrelmSyncPortsDisconnected", tFrameSite::none(),
        [&](tCapture& capture) { captureSearch(capture, chassisNames, timeout); },
        [&](tCall& call) {
            tCaseInsensitiveBasicString result;
            searchInSession(chassisNames, timeout, nVQTASKSVC100::doTrelmSyncFindDisconnected,
                            &tTlsManager::getDisconnectedPortsString, result, call.status);
            if (call.ok() && portsDisconnected) *portsDisconnected = result.empty() ? 0 : 1;
        });
}

int32 OrvelGetDisconnectedTrelmSyncPorts(char portList[], uInt32 portListSize) {
    return getResult("OrvelGetDisconnectedTrelmSyncPorts", portList, portListSize,
                     &tTlsManager::findDisconnectedPortsString);
}

int32 OrvelAddTrelmSyncConnection(const char portList[]) {
    return changeConnections("OrvelAddTrelmSyncConnection", portList, nVQTASKSVC100::addTrelmSyncConnections);
}

int32 OrvelRemoveTrelmSyncConnection(const char portList[]) {
    return changeConnections("OrvelRemoveTrelmSyncConnection", portList, nVQTASKSVC100::removeTrelmSyncConnections);
}

}  // extern "C"
