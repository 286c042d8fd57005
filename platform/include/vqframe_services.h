// The framework's task-less device services: terminal routing, switch
// operations, network devices, power-up states and chassis synchronisation
// sessions.
//
// Every function takes the status last, returns at once when it already holds
// an error and reports every failure in it. Names are taken as the library
// hands them (white space already filtered where the library filters it).
#pragma once
#include "vqframe.h"

#include <string>

namespace nVQTASKSVC100 {

// A plain (case-sensitive) wide string, as some calls take it first.
typedef std::wstring tStandardWideString;

// ---- Terminal routing ----
// Routes source to destination ("/Dev1/PFI0" -> "/Dev1/PFI1"): both must be
// terminals of a device; a destination that a route already drives is refused.
VQFRAME_API void MAPIDAQConnectTerminals(nVQSTRING100::tCaseInsensitiveBasicString& source,
                                         nVQSTRING100::tCaseInsensitiveBasicString& destination,
                                         uInt32 signalModifiers, nVQSTATUS100::tStatus2& status);
// Removes the route from source to destination; a route that does not exist is refused.
VQFRAME_API void MAPIDAQDisconnectTerminals(nVQSTRING100::tCaseInsensitiveBasicString& source,
                                            nVQSTRING100::tCaseInsensitiveBasicString& destination,
                                            nVQSTATUS100::tStatus2& status);
// Puts a terminal into the high-impedance state: the route that drives it ends.
VQFRAME_API void MAPIDAQTristateOutputTerminal(nVQSTRING100::tCaseInsensitiveBasicString& outputTerminal,
                                               nVQSTATUS100::tStatus2& status);

// ---- Switch operations (the switch model, platform/vqframeu/devices/switch_model.h) ----
VQFRAME_API void MAPISwitchSetTopologyAndReset(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                               const nVQSTRING100::tCaseInsensitiveBasicString& topology,
                                               nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchConnect(const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                                   const nVQSTRING100::tCaseInsensitiveBasicString& channel2, uInt32 waitForSettling,
                                   nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchDisconnect(const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                                      const nVQSTRING100::tCaseInsensitiveBasicString& channel2,
                                      uInt32 waitForSettling, nVQSTATUS100::tStatus2& status);
// Writes the path between the channels ("Switch1/ch0->Switch1/com0") and its
// status (tSwitchPathType).
VQFRAME_API void MAPISwitchFindPath(const nVQSTRING100::tCaseInsensitiveBasicString& channel1,
                                    const nVQSTRING100::tCaseInsensitiveBasicString& channel2,
                                    nVQSTRING100::tCaseInsensitiveBasicString& path, int32& pathStatus,
                                    nVQSTATUS100::tStatus2& status);
// A connection list: "Switch1/ch0->com0, Switch1/ch1->Switch1/com0" (entries
// separated by ',', ';' or '&'); all of it is made or none.
VQFRAME_API void MAPISwitchConnectMultiple(const nVQSTRING100::tCaseInsensitiveBasicString& connectionList,
                                           uInt32 waitForSettling, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchDisconnectMultiple(const nVQSTRING100::tCaseInsensitiveBasicString& connectionList,
                                              uInt32 waitForSettling, nVQSTATUS100::tStatus2& status);
// A relay list: "Switch1/kr0, Switch1/kr1".
VQFRAME_API void MAPISwitchOpenRelays(const nVQSTRING100::tCaseInsensitiveBasicString& relayList,
                                      uInt32 waitForSettling, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchCloseRelays(const nVQSTRING100::tCaseInsensitiveBasicString& relayList,
                                       uInt32 waitForSettling, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchWaitForSettling(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                           nVQSTATUS100::tStatus2& status);
// A relay's position (tRelayPos) and the number of times it closed.
VQFRAME_API void MAPISwitchGetSingleRelayPosition(const nVQSTRING100::tCaseInsensitiveBasicString& relay,
                                                  int32& position, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchGetSingleRelayCount(const nVQSTRING100::tCaseInsensitiveBasicString& relay, uInt32& count,
                                               nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchGetMultipleRelayPositions(const nVQSTRING100::tCaseInsensitiveBasicString& relayList,
                                                     nVQSTRING100::tVector<int32>& positions,
                                                     nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchGetMultipleRelayCounts(const nVQSTRING100::tCaseInsensitiveBasicString& relayList,
                                                  nVQSTRING100::tVector<uInt32>& counts,
                                                  nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPISwitchDisconnectAll(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                         uInt32 waitForSettling, nVQSTATUS100::tStatus2& status);

// ---- Network devices ----
// Adds the device at address under the requested name (empty: a name made
// from the address) and writes the name it has in the system; an address
// already added answers its device's name again. attemptReservation non-zero
// reserves it for this process.
VQFRAME_API void MAPIAddNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& address,
                                      uInt32 attemptReservation,
                                      const nVQSTRING100::tCaseInsensitiveBasicString& deviceName, float64 timeout,
                                      nVQSTRING100::tCaseInsensitiveBasicString& nameOut,
                                      nVQSTATUS100::tStatus2& status);
// Reserves an added device for this process; a device that another holder
// reserved is refused unless overrideReservation is non-zero.
VQFRAME_API void MAPIReserveNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                          uInt32 overrideReservation, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIUnreserveNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                            nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIDeleteNetworkDevice(const nVQSTRING100::tCaseInsensitiveBasicString& deviceName,
                                         nVQSTATUS100::tStatus2& status);

// ---- Power-up states: stored per device, kept across tasks; a device reset
// drives the outputs to them ----
// Line states (tPowerUpState: High, Low, Tristate) of the lines the names give.
VQFRAME_API void MAPISetPowerUpStatesDigital(const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                             const nVQSTRING100::tWideStringVector& channelNames,
                                             const nVQSTRING100::tVector<int32>& states,
                                             nVQSTATUS100::tStatus2& status);
// One state per name, in the names' order.
VQFRAME_API void MAPIGetSubsetPowerUpStatesDigital(const tStandardWideString& unused,
                                                   const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                                   const nVQSTRING100::tWideStringVector& channelNames,
                                                   nVQSTRING100::tVector<int32>& states,
                                                   nVQSTATUS100::tStatus2& status);
// Pull-up/pull-down states (tPullState: PullUp, PullDown, Tristate).
VQFRAME_API void MAPISetPullUpPullDownDigital(const tStandardWideString& unused,
                                              const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                              const nVQSTRING100::tWideStringVector& channelNames,
                                              const nVQSTRING100::tVector<int32>& states,
                                              nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIGetSubsetPullUpPullDownDigital(const tStandardWideString& unused,
                                                    const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                                    const nVQSTRING100::tWideStringVector& channelNames,
                                                    nVQSTRING100::tVector<int32>& states,
                                                    nVQSTATUS100::tStatus2& status);
// Analog output levels of voltage and of current channels.
VQFRAME_API void MAPISetPowerUpStatesStaticAO(const nVQSTRING100::tCaseInsensitiveBasicString& unused,
                                              const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                              const nVQSTRING100::tWideStringVector& voltageNames,
                                              const nVQSTRING100::tVector<float64>& voltageStates,
                                              const nVQSTRING100::tWideStringVector& currentNames,
                                              const nVQSTRING100::tVector<float64>& currentStates,
                                              nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIGetSubsetPowerUpStatesStaticAO(const nVQSTRING100::tCaseInsensitiveBasicString& unused,
                                                    const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                                    const nVQSTRING100::tWideStringVector& voltageNames,
                                                    nVQSTRING100::tVector<float64>& voltageStates,
                                                    const nVQSTRING100::tWideStringVector& currentNames,
                                                    nVQSTRING100::tVector<float64>& currentStates,
                                                    nVQSTATUS100::tStatus2& status);
// Analog output states with an output type (10322 voltage, 10134 current,
// 12527 high impedance) of full physical-channel names ("Dev1/ao0"); as many
// names as types and states.
VQFRAME_API void MAPISetAnalogPowerUpStatesWithOutputType(const nVQSTRING100::tCaseInsensitiveBasicString& unused,
                                                          const nVQSTRING100::tWideStringVector& channelNames,
                                                          const nVQSTRING100::tVector<int32>& outputTypes,
                                                          const nVQSTRING100::tVector<float64>& states,
                                                          nVQSTATUS100::tStatus2& status);
// The channels a channel string names (colon ranges), with their types and states.
VQFRAME_API void MAPIGetAnalogPowerUpStatesWithOutputType(const nVQSTRING100::tCaseInsensitiveBasicString& unused,
                                                          const nVQSTRING100::tCaseInsensitiveBasicString& channelNames,
                                                          nVQSTRING100::tWideStringVector& namesOut,
                                                          nVQSTRING100::tVector<int32>& outputTypes,
                                                          nVQSTRING100::tVector<float64>& states,
                                                          nVQSTATUS100::tStatus2& status);
// The logic family (tLogicFamily) of the device's lines at power-up.
VQFRAME_API void MAPISetPowerUpStatesDigitalLogicFamily(const tStandardWideString& unused,
                                                        const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                                        int32 logicFamily, nVQSTATUS100::tStatus2& status);
VQFRAME_API void MAPIGetPowerUpStatesDigitalLogicFamily(const tStandardWideString& unused,
                                                        const nVQSTRING100::tCaseInsensitiveBasicString& device,
                                                        int32& logicFamily, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100

namespace nVQSVC100 {
// A storage location of the framework; default-constructed it is the
// framework's own.
class VQFRAME_API tURL {
public:
    tURL();
    ~tURL();

private:
    void* impl_;
};
}  // namespace nVQSVC100

namespace nVQTASKSVC100 {
// ---- Chassis synchronisation ----
// Opens a session on the chassis a list names ("Chassis1, Chassis2").
VQFRAME_API void openTrelmSyncSession(const nVQSVC100::tURL& location,
                                      const nVQSTRING100::tCaseInsensitiveBasicString& chassisNames, uInt32& session,
                                      nVQSTATUS100::tStatus2& status);
// Connects the chassis' ports found cabled together and writes the connections
// ("Chassis1/Sync0->Chassis2/Sync1, ...").
VQFRAME_API void doTrelmSyncAutoConfig(const uInt32& session, float64 timeout,
                                       nVQSTRING100::tCaseInsensitiveBasicString& result,
                                       nVQSTATUS100::tStatus2& status);
// Writes the configured ports found disconnected (empty: none).
VQFRAME_API void doTrelmSyncFindDisconnected(const uInt32& session, float64 timeout,
                                             nVQSTRING100::tCaseInsensitiveBasicString& result,
                                             nVQSTATUS100::tStatus2& status);
VQFRAME_API void closeTrelmSyncSession(const uInt32& session, nVQSTATUS100::tStatus2& status);
// Records or removes the connections of a port list ("Chassis1/Sync0->Chassis2/Sync1").
VQFRAME_API void addTrelmSyncConnections(const nVQSVC100::tURL& location,
                                         const nVQSTRING100::tCaseInsensitiveBasicString& portList,
                                         nVQSTATUS100::tStatus2& status);
VQFRAME_API void removeTrelmSyncConnections(const nVQSVC100::tURL& location,
                                            const nVQSTRING100::tCaseInsensitiveBasicString& portList,
                                            nVQSTATUS100::tStatus2& status);
}  // namespace nVQTASKSVC100
