// The stand-in's one switch model. Every switch of the device facts (a
// device with switchChannels, Switch1) is one tSwitch here: its topology, its
// switch channels, its relays (position and close count), the connections made
// and whether its relays have settled. The switch operations
// (MAPISwitch..., switch.cpp), the scan lists (MAPICreateSwitchScanlist) and
// the switch channel and switch device properties all read and change it, so
// they cannot disagree.
//
// Topologies (n = the facts' switchChannels, 8 for Switch1):
//   "Mux8x1" (the default): channels ch0 .. ch<n-1> and com0; relay kr<i>
//     joins ch<i> to com0. One channel at a time is connected to com0.
//   "Independent": channels ch0 .. ch<n-1> and com0 .. com<n-1>; relay kr<i>
//     joins ch<i> to com<i>.
// Channel and relay names are "<switch>/ch3", "<switch>/kr3" (a leading '/'
// allowed, case-insensitive); a connection's second channel may leave the
// switch out ("Switch1/ch0->com0"). Connecting a path closes its relay,
// disconnecting opens it; a relay's count rises on each close. An operation
// with waitForSettling 0 leaves the switch unsettled until a wait
// (MAPISwitchWaitForSettling or an operation that waits); the stand-in's
// relays settle at once when waited for, so no wall time is involved.
#pragma once
#include "task_internal.h"

#include <string>
#include <vector>

namespace nVQTASKSVC100 {

struct tDeviceFacts;

// One connection between two switch channels: indexes into the topology's channels.
struct tSwitchConnection {
    const tDeviceFacts* device;
    uInt32 from;
    uInt32 to;
    uInt32 relay;
};

// Parses a connection list ("Switch1/ch0->com0; Switch1/ch1->Switch1/com0",
// entries separated by ',', ';' or '&') against the switches' present
// topologies; no refusal, or the refusal (a channel that names nothing with
// the channels there are). Takes the model's lock itself.
tRefusal parseSwitchConnections(const nVQSTRING100::tCaseInsensitiveBasicString& list,
                                std::vector<tSwitchConnection>& out);

// A scan list's run: connects its first step (the entries before the first
// ';', joined by '&'), all of it or nothing; made receives what was
// connected. 0 or a framework code.
int32 connectScanStep(const std::wstring& list, std::vector<tSwitchConnection>& made);
// Opens the relays of connections a scan made.
void disconnectSwitchConnections(const std::vector<tSwitchConnection>& made);

// ---- What the switch channel and switch device properties read ----
// Whether id is a property of a switch channel, or of a switch device.
bool isSwitchChannelProperty(uInt32 id);
bool isSwitchDeviceProperty(uInt32 id);
// The canonical name ("Switch1/ch0", "Switch1") of a switch channel or switch
// device; 0, or the framework code of a name that is none.
int32 canonicalSwitchChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical);
int32 canonicalSwitchDevice(const nVQSTRING100::tCaseInsensitiveBasicString& name, std::wstring& canonical);
// -200480 for a name that names no switch channel: the name and the channels
// of its switch (of every switch when it names none) as they are now.
tRefusal unknownSwitchChannel(const nVQSTRING100::tCaseInsensitiveBasicString& name);
// A switch device property that the model itself answers (its topology,
// relays, channels, rows, columns, settling); false for a stored one.
bool switchDeviceNumber(const std::wstring& device, uInt32 id, float64& value);
bool switchDeviceText(const std::wstring& device, uInt32 id, std::wstring& value);

}  // namespace nVQTASKSVC100
