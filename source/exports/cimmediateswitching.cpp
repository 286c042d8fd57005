// Device services outside any task: terminal routing, switch operations and
// network devices. None of them takes a task lock; each converts its names
// (white space filtered), makes one framework call and copies results out.
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"
#include "vqframe_services.h"
#include "vqframe_strings.h"

using namespace nVQCBIND100;

namespace {

constexpr int32 kNetworkNameSize = 1025;  // the size a network device's name needs at most

// An operation on one filtered name: capture, convert, one framework call.
template <class Operation>
int32 oneNameOperation(const char* functionName, const char* nameParam, const char* text, Operation operation) {
    return exportFrame(
        functionName, tFrameSite::none(), [&](tCapture& capture) { capture.paramString(nameParam, text); },
        [&](tCall& call) {
            tCaseInsensitiveBasicString name;
            cStringToFilteredWideString(text, name, call.status);
            operation(name, call.status);
        });
}

// The switch functions hand the framework 1 for any non-zero waitForSettling.
uInt32 settlingFlag(bool32 waitForSettling) { return waitForSettling ? 1u : 0u; }

// A switch operation on one name and a waitForSettling flag.
typedef void (*tNamedSwitchOperation)(const tCaseInsensitiveBasicString&, uInt32, tStatus2&);
int32 switchListOperation(const char* functionName, const char* nameParam, const char* text, bool32 waitForSettling,
                          tNamedSwitchOperation operation) {
    return exportFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString(nameParam, text);
            capture.paramScalar("waitForSettling", waitForSettling, kTapBool32Value);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString name;
            cStringToFilteredWideString(text, name, call.status);
            operation(name, settlingFlag(waitForSettling), call.status);
        });
}

// A switch operation on two channels and a waitForSettling flag.
typedef void (*tPairSwitchOperation)(const tCaseInsensitiveBasicString&, const tCaseInsensitiveBasicString&, uInt32,
                                     tStatus2&);
int32 switchPairOperation(const char* functionName, const char* switchChannel1, const char* switchChannel2,
                          bool32 waitForSettling, tPairSwitchOperation operation) {
    return exportFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("switchChannel1", switchChannel1);
            capture.paramString("switchChannel2", switchChannel2);
            capture.paramScalar("waitForSettling", waitForSettling, kTapBool32Value);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString channel1, channel2;
            cStringToFilteredWideString(switchChannel1, channel1, call.status);
            cStringToFilteredWideString(switchChannel2, channel2, call.status);
            operation(channel1, channel2, settlingFlag(waitForSettling), call.status);
        });
}

// The multi-relay queries: the framework's vector copied into the caller's array.
template <class Element, class Query>
int32 multiRelayQuery(const char* functionName, const char* arrayName, const char* sizeName, const char* countName,
                      const char* countReturnName, int32 arrayCode, const char* relayList, Element* array,
                      uInt32 arraySize, uInt32* numRead, Query query) {
    return exportFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("relayList", relayList);
            capture.paramPointer(arrayName, array, arrayCode);
            capture.paramScalar(sizeName, arraySize, kTapUInt32Arg);
            capture.paramPointer(countName, numRead, kTapUInt32Pointer);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString list;
            cStringToFilteredWideString(relayList, list, call.status);
            tVector<Element> values;
            query(list, values, call.status);
            if (!call.ok()) return;
            if (numRead) *numRead = uInt32(values.size());  // also when the array then proves too small
            const uInt32 entries = copyI32VectorToCallerArray(values, array, arraySize, call.status);
            if (!call.ok()) return;
            // A size query; no entries answer 0, the success code.
            if ((!array || arraySize == 0) && entries) call.answerSize(int32(entries));
        },
        [&](tCapture& capture, tCall&) {
            capture.returnArray(arrayName, array, arraySize, 4, arrayCode);
            capture.returnValue(countReturnName, numRead, kTapUInt32Arg, tTapNull::recordNull);
        });
}

}  // namespace

extern "C" {

// ---- Terminal routing ----
int32 OrvelConnectTerms(const char sourceTerminal[], const char destinationTerminal[], int32 signalModifiers) {
    return exportFrame(
        "OrvelConnectTerms", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("sourceTerminal", sourceTerminal);
            capture.paramString("destinationTerminal", destinationTerminal);
            capture.paramScalar("signalModifiers", signalModifiers, kTapInt32Arg);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString source, destination;
            cStringToFilteredWideString(sourceTerminal, source, call.status);
            cStringToFilteredWideString(destinationTerminal, destination, call.status);
            nVQTASKSVC100::MAPIDAQConnectTerminals(source, destination, uInt32(signalModifiers), call.status);
        });
}

int32 OrvelDisconnectTerms(const char sourceTerminal[], const char destinationTerminal[]) {
    return exportFrame(
        "OrvelDisconnectTerms", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("sourceTerminal", sourceTerminal);
            capture.paramString("destinationTerminal", destinationTerminal);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString source, destination;
            cStringToFilteredWideString(sourceTerminal, source, call.status);
            cStringToFilteredWideString(destinationTerminal, destination, call.status);
            nVQTASKSVC100::MAPIDAQDisconnectTerminals(source, destination, call.status);
        });
}

int32 OrvelTristateOutputTerm(const char outputTerminal[]) {
    return oneNameOperation("OrvelTristateOutputTerm", "outputTerminal", outputTerminal,
                            nVQTASKSVC100::MAPIDAQTristateOutputTerminal);
}

// ---- Switch operations ----
int32 OrvelSwitchSetTopologyAndReset(const char deviceName[], const char newTopology[]) {
    return exportFrame(
        "OrvelSwitchSetTopologyAndReset", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramString("newTopology", newTopology);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString device, topology;
            cStringToFilteredWideString(deviceName, device, call.status);
            cStringToFilteredWideString(newTopology, topology, call.status);
            nVQTASKSVC100::MAPISwitchSetTopologyAndReset(device, topology, call.status);
        });
}

int32 OrvelSwitchConnect(const char switchChannel1[], const char switchChannel2[], bool32 waitForSettling) {
    return switchPairOperation("OrvelSwitchConnect", switchChannel1, switchChannel2, waitForSettling,
                               nVQTASKSVC100::MAPISwitchConnect);
}

int32 OrvelSwitchDisconnect(const char switchChannel1[], const char switchChannel2[], bool32 waitForSettling) {
    return switchPairOperation("OrvelSwitchDisconnect", switchChannel1, switchChannel2, waitForSettling,
                               nVQTASKSVC100::MAPISwitchDisconnect);
}

int32 OrvelSwitchFindPath(const char switchChannel1[], const char switchChannel2[], char path[],
                          uInt32 pathBufferSize, int32* pathStatus) {
    bool written = false;
    return exportFrame(
        "OrvelSwitchFindPath", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("switchChannel1", switchChannel1);
            capture.paramString("switchChannel2", switchChannel2);
            capture.paramBuffer("path", path);
            capture.paramScalar("pathBufferSize", pathBufferSize, kTapUInt32Arg);
            capture.paramPointer("pathStatus", pathStatus, kTapInt32Pointer);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString channel1, channel2, found;
            cStringToFilteredWideString(switchChannel1, channel1, call.status);
            cStringToFilteredWideString(switchChannel2, channel2, call.status);
            if (found.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
            // Defined also when the framework is not reached or sets nothing.
            int32 foundStatus = 0;
            nVQTASKSVC100::MAPISwitchFindPath(channel1, channel2, found, foundStatus, call.status);
            if (pathStatus) *pathStatus = foundStatus;
            bool sizeQuery = false;
            const int32 size = copyWideToCallerString(found, path, pathBufferSize, sizeQuery, call.status);
            if (!call.ok()) return;
            if (sizeQuery)
                call.answerSize(size);
            else
                written = true;
        },
        [&](tCapture& capture, tCall&) {
            capture.returnBuffer("path", path, pathBufferSize, written);
            capture.returnValue("*pathStatus", pathStatus, kTapInt32Arg, tTapNull::recordNull);
        });
}

int32 OrvelSwitchConnectMulti(const char connectionList[], bool32 waitForSettling) {
    return switchListOperation("OrvelSwitchConnectMulti", "connectionList", connectionList, waitForSettling,
                               nVQTASKSVC100::MAPISwitchConnectMultiple);
}

int32 OrvelSwitchDisconnectMulti(const char connectionList[], bool32 waitForSettling) {
    return switchListOperation("OrvelSwitchDisconnectMulti", "connectionList", connectionList, waitForSettling,
                               nVQTASKSVC100::MAPISwitchDisconnectMultiple);
}

int32 OrvelSwitchOpenRelays(const char relayList[], bool32 waitForSettling) {
    return switchListOperation("OrvelSwitchOpenRelays", "relayList", relayList, waitForSettling,
                               nVQTASKSVC100::MAPISwitchOpenRelays);
}

int32 OrvelSwitchCloseRelays(const char relayList[], bool32 waitForSettling) {
    return switchListOperation("OrvelSwitchCloseRelays", "relayList", relayList, waitForSettling,
                               nVQTASKSVC100::MAPISwitchCloseRelays);
}

int32 OrvelSwitchWaitForSettling(const char deviceName[]) {
    return oneNameOperation("OrvelSwitchWaitForSettling", "deviceName", deviceName,
                            nVQTASKSVC100::MAPISwitchWaitForSettling);
}

int32 OrvelSwitchGetSingleRelayPos(const char relayName[], int32* relayPos) {
    return exportFrame(
        "OrvelSwitchGetSingleRelayPos", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("relayName", relayName);
            capture.paramPointer("relayPos", relayPos, kTapInt32Pointer);
        },
        [&](tCall& call) {
            if (!relayPos) {
                raise(call.status, nRaiseSite::kNullRelayPos);
                return;
            }
            tCaseInsensitiveBasicString relay;
            cStringToFilteredWideString(relayName, relay, call.status);
            nVQTASKSVC100::MAPISwitchGetSingleRelayPosition(relay, *relayPos, call.status);
        },
        [&](tCapture& capture, tCall&) {
            capture.returnValue("*relayPos", relayPos, kTapInt32Arg, tTapNull::recordNull);
        });
}

int32 OrvelSwitchGetSingleRelayCount(const char relayName[], uInt32* count) {
    return exportFrame(
        "OrvelSwitchGetSingleRelayCount", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("relayName", relayName);
            capture.paramPointer("count", count, kTapUInt32Pointer);
        },
        [&](tCall& call) {
            if (!count) {
                raise(call.status, nRaiseSite::kNullRelayCount);
                return;
            }
            tCaseInsensitiveBasicString relay;
            cStringToFilteredWideString(relayName, relay, call.status);
            nVQTASKSVC100::MAPISwitchGetSingleRelayCount(relay, *count, call.status);
        },
        [&](tCapture& capture, tCall&) { capture.returnValue("*count", count, kTapUInt32Arg, tTapNull::recordNull); });
}

int32 OrvelSwitchGetMultiRelayPos(const char relayList[], int32 relayPos[], uInt32 relayPosArraySize,
                                  uInt32* numRelayPossRead) {
    return multiRelayQuery("OrvelSwitchGetMultiRelayPos", "relayPos", "relayPosArraySize", "numRelayPossRead",
                           "*numRelayPossRead",
                           kTapInt32Array, relayList, relayPos, relayPosArraySize, numRelayPossRead,
                           nVQTASKSVC100::MAPISwitchGetMultipleRelayPositions);
}

int32 OrvelSwitchGetMultiRelayCount(const char relayList[], uInt32 count[], uInt32 countArraySize,
                                    uInt32* numRelayCountsRead) {
    return multiRelayQuery("OrvelSwitchGetMultiRelayCount", "count", "countArraySize", "numRelayCountsRead",
                           "*numRelayCountsRead",
                           kTapUInt32Array, relayList, count, countArraySize, numRelayCountsRead,
                           nVQTASKSVC100::MAPISwitchGetMultipleRelayCounts);
}

int32 OrvelSwitchDisconnectAll(const char deviceName[], bool32 waitForSettling) {
    return switchListOperation("OrvelSwitchDisconnectAll", "deviceName", deviceName, waitForSettling,
                               nVQTASKSVC100::MAPISwitchDisconnectAll);
}

// ---- Network devices ----
int32 OrvelAddNetworkDevice(const char IPAddress[], const char deviceName[], bool32 attemptReservation,
                            float64 timeout, char deviceNameOut[], uInt32 deviceNameOutBufferSize) {
    bool written = false;
    return exportFrame(
        "OrvelAddNetworkDevice", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("IPAddress", IPAddress);
            capture.paramString("deviceName", deviceName);
            capture.paramScalar("timeout", timeout, kTapFloat64Arg);  // logged before the flag
            capture.paramScalar("attemptReservation", attemptReservation, kTapBool32Value);
            capture.paramScalar("deviceNameOutBufferSize", deviceNameOutBufferSize, kTapUInt32Arg);
        },
        [&](tCall& call) {
            // The size query adds nothing: no name is converted and the framework is not called.
            if (!deviceNameOut || deviceNameOutBufferSize == 0) {
                call.answerSize(kNetworkNameSize);
                return;
            }
            tCaseInsensitiveBasicString name, address, nameOut;
            cStringToFilteredWideString(deviceName, name, call.status);  // the requested name before the address
            cStringToFilteredWideString(IPAddress, address, call.status);
            if (nameOut.allocationFailed() && call.ok()) raiseCode(call.status, kErrorOutOfMemory);
            nVQTASKSVC100::MAPIAddNetworkDevice(address, uInt32(attemptReservation), name, timeout, nameOut,
                                                call.status);
            if (!call.ok()) return;
            bool sizeQuery = false;
            copyWideToCallerString(nameOut, deviceNameOut, deviceNameOutBufferSize, sizeQuery, call.status);
            written = call.ok();
        },
        [&](tCapture& capture, tCall& call) {
            if (!call.answeredSize())
                capture.returnBuffer("deviceNameOut", deviceNameOut, deviceNameOutBufferSize, written);
        });
}

int32 OrvelReserveNetworkDevice(const char deviceName[], bool32 overrideReservation) {
    return exportFrame(
        "OrvelReserveNetworkDevice", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramScalar("overrideReservation", overrideReservation, kTapBool32Value);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString device;
            cStringToFilteredWideString(deviceName, device, call.status);
            nVQTASKSVC100::MAPIReserveNetworkDevice(device, uInt32(overrideReservation), call.status);
        });
}

int32 OrvelUnreserveNetworkDevice(const char deviceName[]) {
    return oneNameOperation("OrvelUnreserveNetworkDevice", "deviceName", deviceName,
                            nVQTASKSVC100::MAPIUnreserveNetworkDevice);
}

int32 OrvelDeleteNetworkDevice(const char deviceName[]) {
    return oneNameOperation("OrvelDeleteNetworkDevice", "deviceName", deviceName,
                            nVQTASKSVC100::MAPIDeleteNetworkDevice);
}

}  // extern "C"
