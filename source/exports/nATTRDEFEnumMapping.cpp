// The analog power-up output types: one table of the public channel-type
// constants and the framework's output types, looked up in both directions.
#include "nATTRDEFEnumMapping.h"

#include "cutility.h"
#include "statusCodes.h"

namespace nVQCBIND100 {
namespace {

struct tOutputTypeRow {
    int32 framework;
    int32 constant;
    const char* name;
};
constexpr tOutputTypeRow kPowerUpOutputTypeMap[] = {
    {10322, 0, "Orvel_Val_ChannelVoltage"},
    {10134, 1, "Orvel_Val_ChannelCurrent"},
    {12527, 2, "Orvel_Val_ChannelHighImpedance"},
};

}  // namespace

int32 mapPowerUpOutputType(int32 channelType, tStatus2& status) {
    for (const tOutputTypeRow& row : kPowerUpOutputTypeMap)
        if (row.constant == channelType) return row.framework;
    // The accepted names, then the description: item 24 the constant, item 19 the names.
    nVQSTRING100::tVector<tCaseInsensitiveBasicString> names;
    for (const tOutputTypeRow& row : kPowerUpOutputTypeMap) {
        if (status.isFatal()) break;
        tCaseInsensitiveBasicString name;
        cStringToWideString(row.name, name, status);
        if (status.isFatal()) break;
        names.push_back(name);
        if (names.allocationFailed()) raise(status, nRaiseSite::kOutputTypeNames);
    }
    nVQGENSTAT_1_0::tGenericStatusDescription description;
    addLongReportItem(description, kKeyInvalidValue, channelType);
    {
        nVQSTATUS100::tIntrinsicTypeReportable<tCaseInsensitiveBasicString> list(names, status);
        description.addReportItem(kKeyValidValues, list, description.getStatus());
    }
    if (status.isNotFatal()) raise(status, nRaiseSite::kOutputTypeUnknownConstant, &description);
    return -1;
}

int32 unmapPowerUpOutputType(int32 outputType, tStatus2& status) {
    for (const tOutputTypeRow& row : kPowerUpOutputTypeMap)
        if (row.framework == outputType) return row.constant;
    raise(status, nRaiseSite::kOutputTypeUnknownFramework);
    return -1;
}

}  // namespace nVQCBIND100
