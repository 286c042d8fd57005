// The argument conversion of the channel creators and the configuration
// functions (argumentConversion.h).
#include "argumentConversion.h"

#include "vqframe_strings.h"

namespace nVQCBIND100 {

void convertArguments(const tConversionStep* steps, size_t stepCount, uInt32 terminalPropertyID,
                      const tConversionInputs& inputs, tConvertedArgs& args, tStatus2& status) {
    for (size_t i = 0; i < stepCount; ++i) {
        const tConversionStep& step = steps[i];
        const char* text = step.slot < kMaxConvertedStrings ? inputs.strings[step.slot] : nullptr;
        switch (step.kind) {
        case kConvertWide:
            cStringToNewWideString(text, args.texts[step.slot].emplace(), status);
            break;
        case kConvertFiltered:
            cStringToFilteredWideString(text, args.texts[step.slot].emplace(), status);
            break;
        case kConvertList: {
            tCaseInsensitiveBasicString wide;
            cStringToFilteredWideString(text, wide, status);
            nVQTASKSVC100::parseColonSyntaxStringToVectorW(wide, args.lists[step.slot], status);
            break;
        }
        case kConvertTerminal: {
            tCaseInsensitiveBasicString& wide = args.texts[step.slot].emplace();
            if (wide.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
            if (status.isNotFatal()) requireSingleTerminal(int32(terminalPropertyID), text, wide, status);
            break;
        }
        case kConvertF64Array:
            if (status.isNotFatal())
                callerF64ArrayToVector(inputs.f64Arrays[step.slot], inputs.f64Counts[step.slot], args.f64s[step.slot],
                                       status);
            break;
        case kConvertI32Array:
            if (status.isNotFatal()) callerI32ArrayToVector(inputs.i32Array, inputs.i32Count, args.i32s, status);
            break;
        }
    }
}

}  // namespace nVQCBIND100
