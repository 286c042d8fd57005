// Custom scales: linear, map, polynomial and table scales, and the reverse
// coefficients of a polynomial. The library stores and computes nothing: it
// records the call, converts the strings and arrays, and hands them to the
// framework's scale store. No task is named, so no lock is taken and a
// failure is recorded with an empty task name.
#include "ctask.h"
#include "cutility.h"
#include "frame.h"
#include "vqattribute_ids.h"
#include "vqcbind.h"
#include "vqframe_scales.h"
#include "vqframe_strings.h"

using namespace nVQCBIND100;

namespace {

// The empty name that a create function hands the framework to fill, and
// then drops; a string whose storage failed is -50352.
struct tOutputName {
    explicit tOutputName(tStatus2& status) {
        if (text.allocationFailed() && status.isNotFatal()) raiseCode(status, kErrorOutOfMemory);
    }
    tCaseInsensitiveBasicString text;
};

// The frame of the create functions: the name and the scaled units converted
// and filtered in that order, then create(name, units, status) calls the
// framework, also when the status already holds an error (it then returns at
// once).
template <class Params, class Create>
int32 createScale(const char* functionName, const char* name, const char* scaledUnits, Params&& params,
                  Create&& create) {
    return exportFrame(functionName, tFrameSite::none(), params, [&](tCall& call) {
        tCaseInsensitiveBasicString wideName;
        toFilteredWide(name, wideName, call.status);
        tCaseInsensitiveBasicString wideUnits;
        toFilteredWide(scaledUnits, wideUnits, call.status);
        create(wideName, wideUnits, call.status);
    });
}

typedef void (*tArrayScaleCreator)(const tCaseInsensitiveBasicString& name, const tVector<float64>& first,
                                   const tVector<float64>& second, int32 preScaledUnits,
                                   const tCaseInsensitiveBasicString& scaledUnits,
                                   tCaseInsensitiveBasicString& outputName, tStatus2& status);

// The names of the two arrays of a polynomial or table scale and of their counts.
struct tArrayNames {
    const char* first;
    const char* firstCount;
    const char* second;
    const char* secondCount;
};

// A scale given by two float64 arrays: a NULL array fails with -200230 and
// item 101 = 1 (whichever array it is), and the second array is converted
// only when the first one was.
int32 createArrayScale(const char* functionName, const tArrayNames& names, const char* name, const float64* first,
                       uInt32 firstCount, const float64* second, uInt32 secondCount, int32 preScaledUnits,
                       const char* scaledUnits, tArrayScaleCreator creator) {
    return createScale(
        functionName, name, scaledUnits,
        [&](tCapture& capture) {
            capture.paramString("name", name);
            capture.paramArray(names.first, first, firstCount, sizeof(float64), kTapFloat64Array);
            capture.paramScalar(names.firstCount, firstCount, kTapUInt32Arg);
            capture.paramArray(names.second, second, secondCount, sizeof(float64), kTapFloat64Array);
            capture.paramScalar(names.secondCount, secondCount, kTapUInt32Arg);
            capture.paramEnum("preScaledUnits", nVQATTRID::kScalePreScaledUnits, preScaledUnits);
            capture.paramString("scaledUnits", scaledUnits);
        },
        [&](const tCaseInsensitiveBasicString& wideName, const tCaseInsensitiveBasicString& wideUnits,
            tStatus2& status) {
            tVector<float64> firstVector, secondVector;
            if (status.isNotFatal()) callerF64ArrayToVector(first, firstCount, firstVector, status);
            if (status.isNotFatal()) callerF64ArrayToVector(second, secondCount, secondVector, status);
            tOutputName outputName(status);
            creator(wideName, firstVector, secondVector, preScaledUnits, wideUnits, outputName.text, status);
        });
}

}  // namespace

extern "C" {

int32 OrvelCreateLinScale(const char name[], float64 slope, float64 yIntercept, int32 preScaledUnits,
                          const char scaledUnits[]) {
    return createScale(
        "OrvelCreateLinScale", name, scaledUnits,
        [&](tCapture& capture) {
            capture.paramString("name", name);
            capture.paramScalar("slope", slope, kTapFloat64Arg);
            capture.paramScalar("yIntercept", yIntercept, kTapFloat64Arg);
            capture.paramEnum("preScaledUnits", nVQATTRID::kScalePreScaledUnits, preScaledUnits);
            capture.paramString("scaledUnits", scaledUnits);
        },
        [&](const tCaseInsensitiveBasicString& wideName, const tCaseInsensitiveBasicString& wideUnits,
            tStatus2& status) {
            tOutputName outputName(status);
            nVQTASKSVC100::MAPICreateLinScale(wideName, slope, yIntercept, preScaledUnits, wideUnits,
                                              outputName.text, status);
        });
}

int32 OrvelCreateMapScale(const char name[], float64 prescaledMin, float64 prescaledMax, float64 scaledMin,
                          float64 scaledMax, int32 preScaledUnits, const char scaledUnits[]) {
    return createScale(
        "OrvelCreateMapScale", name, scaledUnits,
        [&](tCapture& capture) {
            capture.paramString("name", name);
            capture.paramScalar("prescaledMin", prescaledMin, kTapFloat64Arg);
            capture.paramScalar("prescaledMax", prescaledMax, kTapFloat64Arg);
            capture.paramScalar("scaledMin", scaledMin, kTapFloat64Arg);
            capture.paramScalar("scaledMax", scaledMax, kTapFloat64Arg);
            capture.paramEnum("preScaledUnits", nVQATTRID::kScalePreScaledUnits, preScaledUnits);
            capture.paramString("scaledUnits", scaledUnits);
        },
        // The framework takes the scaled pair first.
        [&](const tCaseInsensitiveBasicString& wideName, const tCaseInsensitiveBasicString& wideUnits,
            tStatus2& status) {
            tOutputName outputName(status);
            nVQTASKSVC100::MAPICreateMapScale(wideName, scaledMin, scaledMax, prescaledMin, prescaledMax,
                                              preScaledUnits, wideUnits, outputName.text, status);
        });
}

int32 OrvelCreatePolynomialScale(const char name[], const float64 forwardCoeffs[], uInt32 numForwardCoeffsIn,
                                 const float64 reverseCoeffs[], uInt32 numReverseCoeffsIn, int32 preScaledUnits,
                                 const char scaledUnits[]) {
    static const tArrayNames kNames = {"forwardCoeffs", "numForwardCoeffsIn", "reverseCoeffs", "numReverseCoeffsIn"};
    return createArrayScale("OrvelCreatePolynomialScale", kNames, name, forwardCoeffs, numForwardCoeffsIn,
                            reverseCoeffs, numReverseCoeffsIn, preScaledUnits, scaledUnits,
                            nVQTASKSVC100::MAPICreatePolynomialScale);
}

int32 OrvelCreateTableScale(const char name[], const float64 prescaledVals[], uInt32 numPrescaledValsIn,
                            const float64 scaledVals[], uInt32 numScaledValsIn, int32 preScaledUnits,
                            const char scaledUnits[]) {
    static const tArrayNames kNames = {"prescaledVals", "numPrescaledValsIn", "scaledVals", "numScaledValsIn"};
    return createArrayScale("OrvelCreateTableScale", kNames, name, prescaledVals, numPrescaledValsIn, scaledVals,
                            numScaledValsIn, preScaledUnits, scaledUnits, nVQTASKSVC100::MAPICreateTableScale);
}

int32 OrvelCalculateReversePolyCoeff(const float64 forwardCoeffs[], uInt32 numForwardCoeffsIn, float64 minValX,
                                     float64 maxValX, int32 numPointsToCompute, int32 reversePolyOrder,
                                     float64 reverseCoeffs[]) {
    return exportFrame(
        "OrvelCalculateReversePolyCoeff", tFrameSite::none(),
        [&](tCapture& capture) {
            capture.paramArray("forwardCoeffs", forwardCoeffs, numForwardCoeffsIn, sizeof(float64),
                               kTapFloat64Array);
            capture.paramScalar("numForwardCoeffsIn", numForwardCoeffsIn, kTapUInt32Arg);
            capture.paramScalar("minValX", minValX, kTapFloat64Arg);
            capture.paramScalar("maxValX", maxValX, kTapFloat64Arg);
            capture.paramScalar("numPointsToCompute", numPointsToCompute, kTapInt32Arg);
            capture.paramScalar("reversePolyOrder", reversePolyOrder, kTapInt32Arg);
            capture.paramPointer("reverseCoeffs", reverseCoeffs, kTapFloat64Array);
        },
        [&](tCall& call) {
            // The position of the NULL array among the caller's arguments, from 1.
            const int32 position = !forwardCoeffs ? 1 : !reverseCoeffs ? 7 : 0;
            if (position) {
                const tReportItem items[] = {int32ReportItem(kKeyArgumentPosition, position)};
                raiseWithReportItems(call.status, nRaiseSite::kNullReversePolyArray, items, 1);
                return;
            }
            // The framework takes the maximum before the minimum.
            nVQTASKSVC100::calculateReversePolyCoeff(forwardCoeffs, numForwardCoeffsIn, maxValX, minValX,
                                                     numPointsToCompute, reversePolyOrder, reverseCoeffs,
                                                     call.status);
        },
        // Nothing was written into the array when the call failed or the order
        // is below 0: only its pointer is recorded then.
        [&](tCapture& capture, const tCall& call) {
            if (reverseCoeffs && (call.status.isFatal() || reversePolyOrder < 0)) {
                capture.returnScalar("reverseCoeffs", static_cast<const void*>(reverseCoeffs), kTapFloat64Array);
            } else {
                capture.returnArray("reverseCoeffs", reverseCoeffs, int64(reversePolyOrder) + 1, sizeof(float64),
                                    kTapFloat64Array);
            }
        });
}
}
