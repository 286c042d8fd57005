// Custom scales of the measurement framework (vqframeu.dll): the scale store
// (scales by name, compared case-insensitively) and the reverse-polynomial fit.
//
// Every function takes the status last, returns at once when it already holds
// an error, and reports failures in it (vqframe_errors.h). A create function
// checks everything before it stores anything: a refused scale leaves the
// store as it was. A scale created under a name already in the store replaces
// the earlier one. On success the output name receives the scale's name as
// stored.
//
// A channel's custom scale name (the customScaleName of a creation, or a set
// of a scale-name attribute) must name a scale made in this process or saved
// in the configuration store (vqframe_config.h); blanks at both ends do not
// count, and an empty name names no scale. Any other name is refused with
// kVQFrameErrorUnknownScale, whose report item 64 ("Scale Name") gives it.
#pragma once
#include "vqframe.h"
#include "vqframe_create.h"

// The enumerations tUnitsPreScaled and tScaleType, with their members as
// constants, come from the shared enumeration table.


namespace nVQTASKSVC100 {

// The highest order of a fitted reverse polynomial.
constexpr int32 kMaxReversePolyOrder = 30;

// scaled = slope * prescaled + yIntercept. The slope is not 0; both are finite.
VQFRAME_API void MAPICreateLinScale(const nVQSTRING100::tCaseInsensitiveBasicString& name, float64 slope,
                                    float64 yIntercept, int32 preScaledUnits,
                                    const nVQSTRING100::tCaseInsensitiveBasicString& scaledUnits,
                                    nVQSTRING100::tCaseInsensitiveBasicString& outputName,
                                    nVQSTATUS100::tStatus2& status);
// Maps [prescaledMin, prescaledMax] onto [scaledMin, scaledMax] linearly; the
// ends of each range differ. The scaled pair comes first.
VQFRAME_API void MAPICreateMapScale(const nVQSTRING100::tCaseInsensitiveBasicString& name, float64 scaledMin,
                                    float64 scaledMax, float64 prescaledMin, float64 prescaledMax,
                                    int32 preScaledUnits, const nVQSTRING100::tCaseInsensitiveBasicString& scaledUnits,
                                    nVQSTRING100::tCaseInsensitiveBasicString& outputName,
                                    nVQSTATUS100::tStatus2& status);
// Forward (pre-scaled to scaled) and reverse coefficients, constant term
// first; at least one of each, all finite.
VQFRAME_API void MAPICreatePolynomialScale(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                           const nVQSTRING100::tVector<float64>& forwardCoeffs,
                                           const nVQSTRING100::tVector<float64>& reverseCoeffs, int32 preScaledUnits,
                                           const nVQSTRING100::tCaseInsensitiveBasicString& scaledUnits,
                                           nVQSTRING100::tCaseInsensitiveBasicString& outputName,
                                           nVQSTATUS100::tStatus2& status);
// At least two pre-scaled values, strictly increasing or strictly decreasing,
// and as many scaled values; all finite.
VQFRAME_API void MAPICreateTableScale(const nVQSTRING100::tCaseInsensitiveBasicString& name,
                                      const nVQSTRING100::tVector<float64>& prescaledVals,
                                      const nVQSTRING100::tVector<float64>& scaledVals, int32 preScaledUnits,
                                      const nVQSTRING100::tCaseInsensitiveBasicString& scaledUnits,
                                      nVQSTRING100::tCaseInsensitiveBasicString& outputName,
                                      nVQSTATUS100::tStatus2& status);

// Fits x as a polynomial of order reversePolyOrder in y = forward(x), by least
// squares over numPointsToCompute evenly spaced x from minValX to maxValX, and
// writes its reversePolyOrder + 1 coefficients (constant term first) into
// reverseCoeffs. Everything is checked before anything is written: a refused
// or failed fit writes nothing. The maximum comes before the minimum.
VQFRAME_API void calculateReversePolyCoeff(const float64* forwardCoeffs, uInt32 numForwardCoeffsIn, float64 maxValX,
                                           float64 minValX, int32 numPointsToCompute, int32 reversePolyOrder,
                                           float64* reverseCoeffs, nVQSTATUS100::tStatus2& status);

}  // namespace nVQTASKSVC100
