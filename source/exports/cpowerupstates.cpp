// Power-up states of a device: digital line states, pull-up/pull-down states,
// the digital logic family, static analog states by channel type, and analog
// states with an output type. No task lock; the framework stores them.
//
// The variadic exports pass the address of their first variable-argument
// slot to their twins. Every value there takes one 8-byte slot (an int32 in
// its low 4 bytes); a group whose channel-name slot is NULL ends the list and
// nothing after that slot is read.
#include "argumentSlots.h"
#include "cutility.h"
#include "frame.h"
#include "nATTRDEFEnumMapping.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"
#include "vqframe_services.h"
#include "vqframe_strings.h"

#include <stdarg.h>

using namespace nVQCBIND100;

namespace {

const char kFile[] = "cpowerupstates";

constexpr int32 kChannelVoltage = 0, kChannelCurrent = 1;

const tTapName kChannelTypeNameEntries[] = {{0, "Orvel_Val_ChannelVoltage"}, {1, "Orvel_Val_ChannelCurrent"}};
const tTapNames kChannelTypeNames = {kChannelTypeNameEntries, 2, kTapInt32Arg, 0};

void raiseNull(tStatus2& status, const tRaiseSite& site, int32 position) {
    const tReportItem item = int32ReportItem(kKeyArgumentPosition, position);
    if (status.isNotFatal()) raiseWithReportItems(status, site, &item, 1);
}

// -201054 for a channel type of a variadic analog function other than 0 or 1:
// its position, the value and the accepted types {1, 0}.
void raiseChannelType(tStatus2& status, const tRaiseSite& site, int32 position, int32 channelType) {
    if (!status.admits(kErrorInvalidChannelType)) return;
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    addLongReportItem(description, kKeyArgumentPosition, position);
    addLongReportItem(description, kKeyInvalidValue, channelType);
    nVQSTRING100::tVector<int32> accepted;
    accepted.push_back(kChannelCurrent);
    accepted.push_back(kChannelVoltage);
    {
        nVQSTATUS100::tIntrinsicTypeReportable<int32> list(accepted, description.getStatus());
        description.addReportItem(kKeyValidValues, list, description.getStatus());
    }
    raise(status, site, &description);
}

// The device name: converted, then white space filtered.
void deviceOf(const char* deviceName, tCaseInsensitiveBasicString& device, tStatus2& status) {
    cStringToFilteredWideString(deviceName, device, status);
}

// Appends one channel-name string (converted, not filtered, not split).
template <class V>
void appendName(const char* text, tWideStringVector& names, tStatus2& status) {
    if (status.isFatal()) return;
    tCaseInsensitiveBasicString name;
    cStringToNewWideString(text, name, status);
    if (status.isFatal()) return;
    if (!names.push_back(name) || names[names.size() - 1].allocationFailed()) raiseCode(status, kErrorOutOfMemory);
}

template <class T>
void appendValue(tVector<T>& values, const T& value, tStatus2& status) {
    if (status.isNotFatal() && !values.push_back(value)) raiseCode(status, kErrorOutOfMemory);
}

// Writes the i-th value through the i-th address, for no more entries than
// both hold, and only after a clean call.
template <class T>
void writeBack(const tVector<T>& values, const tVector<T*>& addresses, const tStatus2& status) {
    if (status.isFatal()) return;
    const size_t n = values.size() < addresses.size() ? values.size() : addresses.size();
    for (size_t i = 0; i < n; ++i) *addresses[i] = values[i];
}

typedef void (*tDigitalSet)(const tCaseInsensitiveBasicString&, const tWideStringVector&, const tVector<int32>&,
                            tStatus2&);
typedef void (*tDigitalGet)(const nVQTASKSVC100::tStandardWideString&, const tCaseInsensitiveBasicString&,
                            const tWideStringVector&, tVector<int32>&, tStatus2&);

void setPullUpPullDown(const tCaseInsensitiveBasicString& device, const tWideStringVector& names,
                       const tVector<int32>& states, tStatus2& status) {
    nVQTASKSVC100::MAPISetPullUpPullDownDigital(nVQTASKSVC100::tStandardWideString(), device, names, states, status);
}

int32 digitalSet(const char* functionName, const char* deviceName, const char* channelNames, int32 state,
                 const void* slots, tDigitalSet set) {
    return exportFrame(
        functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramString("channelNames", channelNames);
            capture.paramEnum("state", nVQATTRID::kDOLineStatesStartState, state);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString device;
            deviceOf(deviceName, device, call.status);
            tWideStringVector names;
            tVector<int32> states;
            appendName<int32>(channelNames, names, call.status);
            appendValue(states, state, call.status);
            // Further groups, 16 bytes apart: the names, then the state.
            const tArgumentSlots groups(slots);
            for (size_t slot = 0; groups.present() && call.ok(); slot += 2) {
                const char* more = groups.at<const char*>(slot);
                if (!more) break;
                appendName<int32>(more, names, call.status);
                appendValue(states, groups.at<int32>(slot + 1), call.status);
            }
            set(device, names, states, call.status);
        });
}

struct tDigitalGetKind {
    const char* functionName;
    bool loggedAsEnum;  // the line start state's pair, or a plain int32
    const tRaiseSite &firstNull, &laterNull;
    tDigitalGet get;
};

int32 digitalGet(const tDigitalGetKind& kind, const char* deviceName, const char* channelName, int32* state,
                 const void* slots) {
    return exportFrame(
        kind.functionName, tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramString("channelName", channelName);
        },
        [&](tCall& call) {
            if (!state) {
                raiseNull(call.status, kind.firstNull, 3);
                return;
            }
            tVector<int32*> addresses;
            appendValue(addresses, state, call.status);
            tCaseInsensitiveBasicString device;
            deviceOf(deviceName, device, call.status);
            tWideStringVector names;
            appendName<int32>(channelName, names, call.status);
            // Further groups, 16 bytes apart: the name, then the state's address
            // (argument 2k + 1 of the k-th group).
            const tArgumentSlots groups(slots);
            int32 position = 3;
            for (size_t slot = 0; groups.present() && call.ok(); slot += 2) {
                const char* more = groups.at<const char*>(slot);
                if (!more) break;
                position += 2;
                int32* address = groups.at<int32*>(slot + 1);
                if (!address) {
                    raiseNull(call.status, kind.laterNull, position);
                    break;
                }
                appendName<int32>(more, names, call.status);
                appendValue(addresses, address, call.status);
            }
            tVector<int32> states;
            kind.get(nVQTASKSVC100::tStandardWideString(), device, names, states, call.status);
            writeBack(states, addresses, call.status);
        },
        [&](tCapture& capture, tCall&) {
            if (!state) return;
            if (kind.loggedAsEnum)
                capture.returnEnum("*state", nVQATTRID::kDOLineStatesStartState, state);
            else
                capture.returnValue("*state", state, kTapInt32Value);
        });
}

const tDigitalGetKind kPowerUpGet = {"OrvelGetDigitalPowerUpStates", true, nRaiseSite::kPowerUpGetNullState,
                                     nRaiseSite::kPowerUpGetNullLaterState,
                                     nVQTASKSVC100::MAPIGetSubsetPowerUpStatesDigital};
const tDigitalGetKind kPullUpPullDownGet = {"OrvelGetDigitalPullUpPullDownStates", false,
                                            nRaiseSite::kPullUpPullDownGetNullState,
                                            nRaiseSite::kPullUpPullDownGetNullLaterState,
                                            nVQTASKSVC100::MAPIGetSubsetPullUpPullDownDigital};

// The voltage and the current channels of the variadic analog functions, each
// names with their states (Set) or state addresses (Get).
template <class S>
struct tAnalogGroups {
    tWideStringVector voltageNames, currentNames;
    tVector<S> voltage, current;

    // Sorts one group by its channel type; false (and -201054) for another type.
    bool add(const char* name, const S& state, int32 channelType, int32 position, const tRaiseSite& site,
             tStatus2& status) {
        if (channelType != kChannelVoltage && channelType != kChannelCurrent) {
            raiseChannelType(status, site, position, channelType);
            return false;
        }
        const bool isVoltage = channelType == kChannelVoltage;
        appendName<S>(name, isVoltage ? voltageNames : currentNames, status);
        appendValue(isVoltage ? voltage : current, state, status);
        return status.isNotFatal();
    }
};

}  // namespace

extern "C" {

// ---- Digital line states and pull-up/pull-down states ----
int32 __OrvelSetDigitalPowerUpStatesFromParmInfo(const char deviceName[], const char channelNames[], int32 state,
                                                 const void* parmInfo) {
    return digitalSet("OrvelSetDigitalPowerUpStates", deviceName, channelNames, state, parmInfo,
                      nVQTASKSVC100::MAPISetPowerUpStatesDigital);
}

int32 OrvelSetDigitalPowerUpStates(const char deviceName[], const char channelNames[], int32 state, ...) {
    va_list args;
    va_start(args, state);
    const int32 result = __OrvelSetDigitalPowerUpStatesFromParmInfo(deviceName, channelNames, state, args);
    va_end(args);
    return result;
}

int32 __OrvelGetDigitalPowerUpStatesFromParmInfo(const char deviceName[], const char channelName[], int32* state,
                                                 const void* parmInfo) {
    return digitalGet(kPowerUpGet, deviceName, channelName, state, parmInfo);
}

int32 OrvelGetDigitalPowerUpStates(const char deviceName[], const char channelName[], int32* state, ...) {
    va_list args;
    va_start(args, state);
    const int32 result = __OrvelGetDigitalPowerUpStatesFromParmInfo(deviceName, channelName, state, args);
    va_end(args);
    return result;
}

int32 __OrvelSetDigitalPullUpPullDownStatesFromParmInfo(const char deviceName[], const char channelNames[],
                                                        int32 state, const void* parmInfo) {
    return digitalSet("OrvelSetDigitalPullUpPullDownStates", deviceName, channelNames, state, parmInfo,
                      setPullUpPullDown);
}

int32 OrvelSetDigitalPullUpPullDownStates(const char deviceName[], const char channelNames[], int32 state, ...) {
    va_list args;
    va_start(args, state);
    const int32 result = __OrvelSetDigitalPullUpPullDownStatesFromParmInfo(deviceName, channelNames, state, args);
    va_end(args);
    return result;
}

int32 __OrvelGetDigitalPullUpPullDownStatesFromParmInfo(const char deviceName[], const char channelName[],
                                                        int32* state, const void* parmInfo) {
    return digitalGet(kPullUpPullDownGet, deviceName, channelName, state, parmInfo);
}

int32 OrvelGetDigitalPullUpPullDownStates(const char deviceName[], const char channelName[], int32* state, ...) {
    va_list args;
    va_start(args, state);
    const int32 result = __OrvelGetDigitalPullUpPullDownStatesFromParmInfo(deviceName, channelName, state, args);
    va_end(args);
    return result;
}

// ---- Static analog states by channel type ----
int32 __OrvelSetAnalogPowerUpStatesFromParmInfo(const char deviceName[], const char channelNames[], float64 state,
                                                int32 channelType, const void* parmInfo) {
    return exportFrame(
        "__OrvelSetAnalogPowerUpStatesFromParmInfo", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramString("channelNames", channelNames);
            capture.paramScalar("state", state, kTapFloat64Arg);
            capture.paramNamed("channelType", channelType, kChannelTypeNames);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString device;
            deviceOf(deviceName, device, call.status);
            tAnalogGroups<float64> groups;
            groups.add(channelNames, state, channelType, 4, nRaiseSite::kAnalogSetChannelType, call.status);
            // Further groups, 24 bytes apart: the names, the state, the channel
            // type (argument 3k + 1 of the k-th group).
            const tArgumentSlots more(parmInfo);
            int32 position = 4;
            for (size_t slot = 0; more.present() && call.ok(); slot += 3) {
                const char* name = more.at<const char*>(slot);
                if (!name) break;
                position += 3;
                groups.add(name, more.at<float64>(slot + 1), more.at<int32>(slot + 2), position,
                           nRaiseSite::kAnalogSetLaterChannelType, call.status);
            }
            nVQTASKSVC100::MAPISetPowerUpStatesStaticAO(tCaseInsensitiveBasicString(), device, groups.voltageNames,
                                                        groups.voltage, groups.currentNames, groups.current,
                                                        call.status);
        });
}

int32 OrvelSetAnalogPowerUpStates(const char deviceName[], const char channelNames[], float64 state,
                                  int32 channelType, ...) {
    va_list args;
    va_start(args, channelType);
    const int32 result = __OrvelSetAnalogPowerUpStatesFromParmInfo(deviceName, channelNames, state, channelType, args);
    va_end(args);
    return result;
}

int32 __OrvelGetAnalogPowerUpStatesFromParmInfo(const char deviceName[], const char channelName[], float64* state,
                                                int32 channelType, const void* parmInfo) {
    return exportFrame(
        "__OrvelGetAnalogPowerUpStatesFromParmInfo", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramString("channelName", channelName);
            capture.paramNamed("channelType", channelType, kChannelTypeNames);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString device;
            deviceOf(deviceName, device, call.status);
            if (!state) {
                raiseNull(call.status, nRaiseSite::kAnalogGetNullState, 3);
                return;
            }
            tAnalogGroups<float64*> groups;
            if (!groups.add(channelName, state, channelType, 4, nRaiseSite::kAnalogGetChannelType, call.status)) return;
            // Further groups, 24 bytes apart: the name, the state's address
            // (argument 3k), the channel type (argument 3k + 1).
            const tArgumentSlots more(parmInfo);
            int32 position = 3;
            for (size_t slot = 0; more.present() && call.ok(); slot += 3) {
                const char* name = more.at<const char*>(slot);
                if (!name) break;
                position += 3;
                float64* address = more.at<float64*>(slot + 1);
                if (!address) {
                    raiseNull(call.status, nRaiseSite::kAnalogGetNullLaterState, position);
                    break;
                }
                if (!groups.add(name, address, more.at<int32>(slot + 2), position + 1,
                                nRaiseSite::kAnalogGetLaterChannelType, call.status)) break;
            }
            tVector<float64> voltage, current;
            nVQTASKSVC100::MAPIGetSubsetPowerUpStatesStaticAO(tCaseInsensitiveBasicString(), device,
                                                              groups.voltageNames, voltage, groups.currentNames,
                                                              current, call.status);
            writeBack(voltage, groups.voltage, call.status);
            writeBack(current, groups.current, call.status);
        },
        [&](tCapture& capture, tCall&) {
            if (state) capture.returnValue("*state", state, kTapFloat64Value);
        });
}

int32 OrvelGetAnalogPowerUpStates(const char deviceName[], const char channelName[], float64* state,
                                  int32 channelType, ...) {
    va_list args;
    va_start(args, channelType);
    const int32 result = __OrvelGetAnalogPowerUpStatesFromParmInfo(deviceName, channelName, state, channelType, args);
    va_end(args);
    return result;
}

// ---- Analog states with an output type ----
int32 __OrvelSetAnalogPowerUpStatesWithOutputType(const char physChanNames[], const float64 state[],
                                                  const int32 channelType[], uInt32 arraySize) {
    return exportFrame(
        "__OrvelSetAnalogPowerUpStatesWithOutputType", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("physChanNames", physChanNames);
            capture.paramScalar("arraySize", arraySize, kTapArraySize);
        },
        [&](tCall& call) {
            if (!state || !channelType) {
                raiseNull(call.status, nRaiseSite::kSetAnalogWithOutputTypeNull, !state ? 2 : 3);
                return;
            }
            tCaseInsensitiveBasicString text;
            cStringToNewWideString(physChanNames, text, call.status);
            tWideStringVector names;
            nVQTASKSVC100::parseColonSyntaxStringToVectorW(text, names, call.status);
            tVector<float64> states;
            tVector<int32> outputTypes;
            if (call.ok()) callerArrayToVector(state, arraySize, states, call.status);
            if (call.ok()) callerArrayToVector(channelType, arraySize, outputTypes, call.status);
            for (size_t i = 0; i < outputTypes.size() && call.ok(); ++i)
                outputTypes[i] = mapPowerUpOutputType(outputTypes[i], call.status);
            nVQTASKSVC100::MAPISetAnalogPowerUpStatesWithOutputType(tCaseInsensitiveBasicString(), names,
                                                                    outputTypes, states, call.status);
        });
}

int32 OrvelSetAnalogPowerUpStatesWithOutputType(const char physChanNames[], const float64 state[],
                                                const int32 channelType[], uInt32 arraySize) {
    return __OrvelSetAnalogPowerUpStatesWithOutputType(physChanNames, state, channelType, arraySize);
}

int32 __OrvelGetAnalogPowerUpStatesWithOutputType(const char channelNames[], float64 state[], int32 channelType[],
                                                  uInt32* arraySizePtr) {
    return exportFrame(
        "__OrvelGetAnalogPowerUpStatesWithOutputType", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("channelNames", channelNames);
            if (arraySizePtr) capture.paramScalar("arraySizePtr", *arraySizePtr, kTapArraySize);
        },
        [&](tCall& call) {
            const int32 position = !arraySizePtr ? 4 : !channelType ? 3 : !state ? 2 : 0;
            if (position) {
                raiseNull(call.status, nRaiseSite::kGetAnalogWithOutputTypeNull, position);
                return;
            }
            tCaseInsensitiveBasicString names;
            cStringToNewWideString(channelNames, names, call.status);
            tWideStringVector namesOut;
            tVector<int32> outputTypes;
            tVector<float64> states;
            nVQTASKSVC100::MAPIGetAnalogPowerUpStatesWithOutputType(tCaseInsensitiveBasicString(), names, namesOut,
                                                                    outputTypes, states, call.status);
            if (!call.ok()) return;
            const uInt32 n = uInt32(states.size());
            // One name, one type and one state per channel, else nothing is written.
            if (namesOut.size() != states.size() || outputTypes.size() != states.size() || n > *arraySizePtr) {
                const tReportItem items[] = {uInt32ReportItem(kKeyEntriesFound, n),
                                             uInt32ReportItem(kKeyPowerUpArraySize, *arraySizePtr),
                                             uInt32ReportItem(kKeyPowerUpEntriesFound, uInt32(outputTypes.size()))};
                raiseWithReportItems(call.status, nRaiseSite::kGetAnalogWithOutputTypeTooMany, items, 3);
                return;
            }
            for (size_t i = 0; i < outputTypes.size() && call.ok(); ++i)
                outputTypes[i] = unmapPowerUpOutputType(outputTypes[i], call.status);
            if (!call.ok()) return;
            for (uInt32 i = 0; i < n; ++i) {
                state[i] = states[i];
                channelType[i] = outputTypes[i];
            }
            *arraySizePtr = n;
        });
}

int32 OrvelGetAnalogPowerUpStatesWithOutputType(const char channelNames[], float64 state[], int32 channelType[],
                                                uInt32* arraySizePtr) {
    return __OrvelGetAnalogPowerUpStatesWithOutputType(channelNames, state, channelType, arraySizePtr);
}

// ---- The logic family ----
int32 OrvelSetDigitalLogicFamilyPowerUpState(const char deviceName[], int32 logicFamily) {
    return exportFrame(
        "OrvelSetDigitalLogicFamilyPowerUpState", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramString("deviceName", deviceName);
            capture.paramScalar("logicFamily", logicFamily, kTapInt32Arg);
        },
        [&](tCall& call) {
            tCaseInsensitiveBasicString device;
            deviceOf(deviceName, device, call.status);
            nVQTASKSVC100::MAPISetPowerUpStatesDigitalLogicFamily(nVQTASKSVC100::tStandardWideString(), device,
                                                                  logicFamily, call.status);
        });
}

int32 OrvelGetDigitalLogicFamilyPowerUpState(const char deviceName[], int32* logicFamily) {
    return exportFrame(
        "OrvelGetDigitalLogicFamilyPowerUpState", tFrameSite::none(),
        [&](tCapture& capture) { capture.paramString("deviceName", deviceName); },
        [&](tCall& call) {
            if (!logicFamily) {
                raiseNull(call.status, nRaiseSite::kGetLogicFamilyNull, 2);
                return;
            }
            tCaseInsensitiveBasicString device;
            deviceOf(deviceName, device, call.status);
            nVQTASKSVC100::MAPIGetPowerUpStatesDigitalLogicFamily(nVQTASKSVC100::tStandardWideString(), device,
                                                                  *logicFamily, call.status);
        });
}

}  // extern "C"
