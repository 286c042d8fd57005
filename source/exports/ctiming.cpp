// The timing and trigger configuration frame (ctiming.h): the conversion steps
// of the generated configuration functions.
#include "ctiming.h"

#include "ccreatechannel.h"
#include "vqframe_strings.h"

#include <string.h>

namespace fw = nVQTASKSVC100;

namespace nVQCBIND100 {

static_assert(sizeof(OrvelAbsoluteTime) == sizeof(tMKTimeAbsolute), "an absolute time is 16 bytes");

tMKTimeAbsolute frameworkTime(const OrvelAbsoluteTime& timestamp) {
    tMKTimeAbsolute when;
    memcpy(&when, &timestamp, sizeof when);
    return when;
}

void convertConfigArguments(const tConfigSite& site, const tConfigInputs& inputs, tConfigArgs& args,
                            tStatus2& status) {
    for (size_t i = 0; i < site.stepCount; ++i) {
        const tConfigStep& step = site.steps[i];
        const char* text = inputs.strings[step.string];
        switch (step.kind) {
        case kConfigFiltered:
            cStringToFilteredWideString(text, args.texts[step.string].emplace(), status);
            break;
        case kConfigWide:
            cStringToNewWideString(text, args.texts[step.string].emplace(), status);
            break;
        case kConfigList: {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(text, wide, status);
            fw::parseColonSyntaxStringToVectorW(wide, args.list[step.string], status);
            break;
        }
        case kConfigTerminal: {
            tCaseInsensitiveBasicString& wide = args.texts[step.string].emplace();
            if (wide.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
            if (status.isNotFatal()) requireSingleTerminal(int32(site.terminalPropertyID), text, wide, status);
            break;
        }
        case kConfigI32Array:
            if (status.isNotFatal()) callerI32ArrayToVector(inputs.i32Array, inputs.arraySize, args.i32s, status);
            break;
        case kConfigF64Array:
            if (status.isNotFatal()) callerF64ArrayToVector(inputs.f64Array, inputs.arraySize, args.f64s, status);
            break;
        }
    }
}

}  // namespace nVQCBIND100
