// What a channel's creation decides beyond the attributes its arguments name:
// the attributes that say what the channel is (an analog output's type, a
// counter input's measurement) and what it spans (the lines of a digital
// channel), and the arguments of a counter measurement that set that
// measurement's own attributes (the measurement time and divisor of a
// frequency or a period channel).
#include "vqattribute_ids.h"
#include "vqframe_channels_internal.h"
#include "vqframe_enums_internal.h"

#include <string.h>

namespace nVQTASKSVC100 {
namespace {


// The channel type of each kind of channel (tIoKind from kIoAI).
const int32 kChannelTypes[] = {kVal_AI, kVal_AO, kVal_DI, kVal_DO, kVal_CI, kVal_CO};

struct tMeasurement {
    const char* measurement;  // of the creator (tCreatorRow::measurement)
    uInt32 typeAttribute;     // the attribute that answers what the channel is
    int32 type;
    uInt32 measTime;          // the attributes its measTime and divisor arguments set, or 0
    uInt32 divisor;
};
const tMeasurement kMeasurements[] = {
    {"AOVoltage", nVQATTRID::kAOOutputType, kVal_Voltage, 0, 0},
    {"AOCurrent", nVQATTRID::kAOOutputType, kVal_Current, 0, 0},
    {"AOFuncGen", nVQATTRID::kAOOutputType, kVal_FuncGen, 0, 0},
    {"CIFreq", nVQATTRID::kCIMeasType, kVal_Freq, nVQATTRID::kCIFreqMeasTime, nVQATTRID::kCIFreqDiv},
    {"CIPeriod", nVQATTRID::kCIMeasType, kVal_Period, nVQATTRID::kCIPeriodMeasTime, nVQATTRID::kCIPeriodDiv},
    {"CICountEdges", nVQATTRID::kCIMeasType, kVal_CountEdges, 0, 0},
    {"CIDutyCycle", nVQATTRID::kCIMeasType, kVal_DutyCycle, 0, 0},
    {"CIPulseWidth", nVQATTRID::kCIMeasType, kVal_PulseWidth, 0, 0},
    {"CISemiPeriod", nVQATTRID::kCIMeasType, kVal_SemiPeriod, 0, 0},
    {"CITwoEdgeSep", nVQATTRID::kCIMeasType, kVal_TwoEdgeSep, 0, 0},
    {"CILinEncoder", nVQATTRID::kCIMeasType, kVal_Position_LinEncoder, 0, 0},
    {"CIAngEncoder", nVQATTRID::kCIMeasType, kVal_Position_AngEncoder, 0, 0},
    {"CILinVelocity", nVQATTRID::kCIMeasType, kVal_Velocity_LinEncoder, 0, 0},
    {"CIAngVelocity", nVQATTRID::kCIMeasType, kVal_Velocity_AngEncoder, 0, 0},
    {"CIGPSTimestamp", nVQATTRID::kCIMeasType, kVal_GPS_Timestamp, 0, 0},
    {"CIPulseChanFreq", nVQATTRID::kCIMeasType, kVal_PulseFrequency, 0, 0},
    {"CIPulseChanTime", nVQATTRID::kCIMeasType, kVal_PulseTime, 0, 0},
    {"CIPulseChanTicks", nVQATTRID::kCIMeasType, kVal_PulseTicks, 0, 0},
    {"COPulseChanFreq", nVQATTRID::kCOOutputType, kVal_PulseFrequency, 0, 0},
    {"COPulseChanTime", nVQATTRID::kCOOutputType, kVal_PulseTime, 0, 0},
    {"COPulseChanTicks", nVQATTRID::kCOOutputType, kVal_PulseTicks, 0, 0},
};

// The creation arguments of a counter output that set the attributes of its
// own kind of pulse (by name, these would set those of every kind).
struct tPulseArgument {
    const char* measurement;
    const char* argument;
    uInt32 attribute;
};
const tPulseArgument kPulseArguments[] = {
    {"COPulseChanFreq", "initialDelay", nVQATTRID::kCOPulseFreqInitialDelay},
    {"COPulseChanTime", "initialDelay", nVQATTRID::kCOPulseTimeInitialDelay},
    {"COPulseChanTicks", "initialDelay", nVQATTRID::kCOPulseTicksInitialDelay},
    {"COPulseChanTicks", "lowTicks", nVQATTRID::kCOPulseLowTicks},
    {"COPulseChanTicks", "highTicks", nVQATTRID::kCOPulseHighTicks},
};

const tArgument kWhatItIs = {"", kArgI32, 0, nullptr};

// The creation argument name gives to attribute id, when the creator has one.
int32 assignNamedArgument(tChannelAttributes* set, const tCreatorRow& creator, const tArgValue* values,
                          const char* name, uInt32 id) {
    for (size_t i = 0; id && i < creator.argCount; ++i)
        if (sameText(creator.args[i].name, name)) return assignArgument(set, id, creator.args[i], values[i]);
    return 0;
}

}  // namespace

int32 assignChannelNature(tChannelAttributes* set, const tCreatorRow& creator, const tArgValue* values, uInt32 lines) {
    if (creator.ioKind >= kIoAI && creator.ioKind <= kIoCO && attributeSetHas(set, nVQATTRID::kChanType))
        if (int32 code =
                assignArgument(set, nVQATTRID::kChanType, kWhatItIs, argInt(kChannelTypes[creator.ioKind - kIoAI])))
            return code;
    if (creator.ioKind == kIoDI || creator.ioKind == kIoDO)
        return assignArgument(set, creator.ioKind == kIoDI ? nVQATTRID::kDINumLines : nVQATTRID::kDONumLines, kWhatItIs,
                              argInt(lines));
    // Every counter output rests in the idle state its creation names (the
    // time and ticks creators pair their idleState with the output state).
    if (creator.ioKind == kIoCO)
        if (int32 code = assignNamedArgument(set, creator, values, "idleState", nVQATTRID::kCOPulseIdleState))
            return code;
    for (const tPulseArgument& p : kPulseArguments)
        if (sameText(p.measurement, creator.measurement))
            if (int32 code = assignNamedArgument(set, creator, values, p.argument, p.attribute)) return code;
    for (const tMeasurement& m : kMeasurements) {
        if (!sameText(m.measurement, creator.measurement)) continue;
        if (int32 code = assignArgument(set, m.typeAttribute, kWhatItIs, argInt(m.type))) return code;
        if (int32 code = assignNamedArgument(set, creator, values, "measTime", m.measTime)) return code;
        return assignNamedArgument(set, creator, values, "divisor", m.divisor);
    }
    return 0;
}

void counterInputMeasurementTypes(std::vector<int32>& out) {
    out.clear();
    for (const tMeasurement& m : kMeasurements)
        if (m.typeAttribute == nVQATTRID::kCIMeasType) out.push_back(m.type);
}

}  // namespace nVQTASKSVC100
