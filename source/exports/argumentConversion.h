// The argument conversion of the generated exports: the channel creators and
// the timing and trigger configuration functions each give the conversion
// steps of their table row, run in parameter order after the lock (also a
// failed one). A string conversion does nothing while the status holds an
// error, and the framework function returns at once then, so a failed call
// leaves the task as it was.
#pragma once
#include "cutility.h"
#include "frame.h"
#include "vqcbind.h"

#include <optional>

namespace nVQCBIND100 {

// One conversion step, in parameter order.
enum tConversionStepKind : uInt8 {
    kConvertWide,       // the string's wide form as given
    kConvertFiltered,   // the string's wide form, filtered of white space
    kConvertList,       // the string's wide form, filtered, split into a list by the framework
    kConvertTerminal,   // the string through the single-terminal rule with the site's property (while no error)
    kConvertF64Array,   // a float64 array with its count into a vector (while no error)
    kConvertI32Array,   // the int32 array with its count into a vector (while no error)
};
struct tConversionStep {
    uInt8 kind;
    uInt8 slot;  // the string's place among the string parameters, or the array's among its kind's
};

constexpr size_t kMaxConvertedStrings = 4;
constexpr size_t kMaxConvertedF64Arrays = 2;

// The caller's strings (by place) and arrays with their counts.
struct tConversionInputs {
    const char* strings[kMaxConvertedStrings] = {};
    const float64* f64Arrays[kMaxConvertedF64Arrays] = {};
    uInt32 f64Counts[kMaxConvertedF64Arrays] = {};
    const int32* i32Array = nullptr;
    uInt32 i32Count = 0;
};

// What the framework call receives: each string made when its step runs.
struct tConvertedArgs {
    explicit tConvertedArgs(tTask* t) : task(t) {}
    tTask* task;
    std::optional<tCaseInsensitiveBasicString> texts[kMaxConvertedStrings];
    tWideStringVector lists[kMaxConvertedStrings];
    tVector<float64> f64s[kMaxConvertedF64Arrays];
    tVector<int32> i32s;

    const tCaseInsensitiveBasicString& text(size_t place) const { return *texts[place]; }
};

// Runs the steps in order; terminalPropertyID is the single-terminal rule's
// property of a kConvertTerminal step.
void convertArguments(const tConversionStep* steps, size_t stepCount, uInt32 terminalPropertyID,
                      const tConversionInputs& inputs, tConvertedArgs& args, tStatus2& status);

}  // namespace nVQCBIND100
