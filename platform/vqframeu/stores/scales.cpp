// The scale store: custom scales by name (compared case-insensitively), each
// checked for its kind before it is stored, and the least-squares fit of a
// reverse polynomial; with their test control.
#include "task_internal.h"
#include "vqattribute_ids.h"
#include "vqframe_property_store.h"
#include "vqframe_saved_internal.h"
#include "vqframe_scales.h"
#include "vqsim.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace nVQTASKSVC100 {
namespace {

using nVQSTRING100::tCaseInsensitiveBasicString;
using nVQSTRING100::tVector;
using namespace nVQATTRDEF100;

// Keeps the scales made in this process in one vector behind a reader-writer lock, and turns raw
// values into scaled ones. A creator fills a tScale, checks its arguments and hands both scale and
// verdict to storeScale, which raises the failure or stores. Lookups by name try this vector first
// and the saved scales second, and hand out copies, so applyScale runs without the lock. Setting a
// property of a saved scale brings a copy of it into the vector, which then hides the saved one.
// Giving back the exclusive lock raises a generation number that tells users of older copies to
// look again. The reverse polynomial fit stands apart and touches no stored scale.
struct tScale {
    int32 type = 0;
    std::wstring name;
    std::wstring description;
    std::wstring scaledUnits;
    int32 preScaledUnits = 0;
    float64 values[4] = {0, 0, 0, 0};
    std::vector<float64> first, second;
};

// Guards gScales and every scale in it. An SRW lock is not recursive: a thread that holds it must
// not take it again, so nothing called under the lock may look a scale up through the locking
// functions.
SRWLOCK gScaleLock = SRWLOCK_INIT;
// Null until the first scale is kept, so each user tests it before use.
std::vector<tScale>* gScales = nullptr;  // made on first use, never freed
// Raised as the scale lock is given back by a holder that may have changed a scale.
std::atomic<uInt64> gScaleGeneration{1};

class tScaleLock {
public:
    // Exclusive, for storing, replacing, clearing and running property bodies on a stored scale.
    tScaleLock() { AcquireSRWLockExclusive(&gScaleLock); }
    ~tScaleLock() {
        // Raised before the lock is released, so whoever takes the lock next and sees the change
        // can also see the new number. It rises for every exclusive hold, even one that only read.
        gScaleGeneration.fetch_add(1, std::memory_order_release);
        ReleaseSRWLockExclusive(&gScaleLock);
    }
    tScaleLock(const tScaleLock&) = delete;
    tScaleLock& operator=(const tScaleLock&) = delete;
};
// The scale lock shared: for what only reads the scales (the reads of
// several tasks look their scales up side by side).
class tScaleReadLock {
public:
    tScaleReadLock() { AcquireSRWLockShared(&gScaleLock); }
    ~tScaleReadLock() { ReleaseSRWLockShared(&gScaleLock); }
    tScaleReadLock(const tScaleReadLock&) = delete;
    tScaleReadLock& operator=(const tScaleReadLock&) = delete;
};

// With the scale lock held.
tScale* findScale(const wchar_t* name, size_t n) {
    // The pointer given back points into the vector: it is good only while the lock is held, since
    // a later push_back may move the elements.
    if (!gScales) return nullptr;
    for (tScale& scale : *gScales)
        if (sameNameW(scale.name.c_str(), scale.name.size(), name, n)) return &scale;
    return nullptr;
}

// An empty array passes, so callers that need at least one value test for that themselves.
bool allFinite(const float64* values, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!isfinite(values[i])) return false;
    return true;
}

// The checks every scale shares; 0 or the failure code.
int32 checkCommon(const tCaseInsensitiveBasicString& name, int32 preScaledUnits,
                  const tCaseInsensitiveBasicString& scaledUnits) {
    // Tested before the characters are looked at, so a string that failed to allocate is reported
    // as out of memory and not as an empty name.
    if (name.allocationFailed() || scaledUnits.allocationFailed()) return kVQFrameErrorOutOfMemory;
    if (name.empty()) return kVQFrameErrorInvalidScaleName;
    // A comma anywhere refuses the name: "a,b" gives kVQFrameErrorInvalidScaleName.
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == L',') return kVQFrameErrorInvalidScaleName;
    for (int32 member : nVQATTRDEF100::kUnitsPreScaled_Values)
        if (member == preScaledUnits) return 0;
    return kVQFrameErrorInvalidPreScaledUnits;
}

// Stores a checked scale (replacing one of the same name) and gives back its name.
void storeScale(const char* operation, int32 check, tScale& scale, const tCaseInsensitiveBasicString& name,
                const tCaseInsensitiveBasicString& scaledUnits, int32 preScaledUnits,
                tCaseInsensitiveBasicString& outputName, nVQSTATUS100::tStatus2& status) {
    // The caller has already worked out its verdict in check, but it is raised only once
    // frameEnter lets the call through; otherwise nothing is raised, stored or named.
    if (!frameEnter(operation, status)) return;
    if (check) {
        frameRaise(status, check, __FILE__, __LINE__);
        return;
    }
    // Done before the store is touched, so running out of memory here leaves the scales as they
    // were.
    if (!outputName.assign(name)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    // The strings are copied before the lock is taken, which leaves only the lookup and the move
    // under it. A throw from any of these steps ends in the catch, which takes back the output
    // name already given.
    try {
        scale.name.assign(name.c_str(), name.size());
        scale.scaledUnits.assign(scaledUnits.c_str(), scaledUnits.size());
        scale.preScaledUnits = preScaledUnits;
        tScaleLock lock;
        if (!gScales) gScales = new std::vector<tScale>();
        // A replacement is whole: the old description and arrays go too, and the name takes the
        // new spelling. Making "VOLTS" over "Volts" leaves one scale, named "VOLTS", with an empty
        // description.
        if (tScale* existing = findScale(scale.name.c_str(), scale.name.size())) {
            *existing = std::move(scale);
        } else {
            gScales->push_back(std::move(scale));
        }
    } catch (...) {
        outputName.clear();
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
    }
}

// A scale given by two arrays (polynomial and table): the arrays as vectors.
int32 copyArrays(tScale& scale, const tVector<float64>& first, const tVector<float64>& second) {
    // Only allocation and finiteness are judged here; the lengths are left to the caller, because
    // a polynomial's two arrays may differ in length and a table's may not.
    if (first.allocationFailed() || second.allocationFailed()) return kVQFrameErrorOutOfMemory;
    if (!allFinite(first.data(), first.size()) || !allFinite(second.data(), second.size()))
        return kVQFrameErrorScaleValueNotFinite;
    try {
        scale.first.assign(first.begin(), first.end());
        scale.second.assign(second.begin(), second.end());
    } catch (...) {
        return kVQFrameErrorOutOfMemory;
    }
    return 0;
}

// The prescaled values must rise or fall strictly, as applyScale divides by the difference of
// neighbours. The first pair sets the direction: {1, 2, 3} and {3, 2, 1} pass, {1, 2, 2} fails,
// and {5, 5, 6} fails at once since it counts as falling and 5 is not below 5. The scaled values
// may come in any order.
int32 checkTable(const tVector<float64>& prescaled, const tVector<float64>& scaled) {
    if (prescaled.size() < 2 || prescaled.size() != scaled.size()) return kVQFrameErrorTableScaleSizes;
    const bool rising = prescaled[1] > prescaled[0];
    for (size_t i = 1; i < prescaled.size(); ++i) {
        if (rising ? !(prescaled[i] > prescaled[i - 1]) : !(prescaled[i] < prescaled[i - 1]))
            return kVQFrameErrorTableScaleNotMonotonic;
    }
    return 0;
}

// ---- Reverse polynomial ----

float64 evaluatePolynomial(const float64* coeffs, size_t n, float64 x) {
    // Horner's scheme, with coeffs[i] the factor of x to the power i. For {1, 2, 3} at x = 2 the
    // steps give 3, then 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17. No coefficients give 0.
    float64 y = 0.0;
    for (size_t i = n; i-- > 0;) y = y * x + coeffs[i];
    return y;
}

// A polynomial of order k has k + 1 coefficients. This sizes the fit's stack arrays and is the row
// stride of its matrix even when fewer terms are in use.
constexpr int32 kMaxTerms = kMaxReversePolyOrder + 1;
constexpr int32 kMaxReversePolyPoints = 1000000;

// Solves the normal equations a * c = b (n unknowns, row stride kMaxTerms) by
// Gaussian elimination with partial pivoting; false when they are singular.
bool solveNormalEquations(long double* a, long double* b, int32 n, long double* c) {
    // The diagonal holds sums of squares, which grow with the number of points, so the limit for a
    // vanishing pivot is taken relative to the largest of them. Both a and b are overwritten by
    // the elimination.
    long double largestDiagonal = 0;
    for (int32 i = 0; i < n; ++i)
        if (a[i * kMaxTerms + i] > largestDiagonal) largestDiagonal = a[i * kMaxTerms + i];
    const long double tiny = largestDiagonal * 1e-15L;
    for (int32 col = 0; col < n; ++col) {
        int32 pivot = col;
        for (int32 row = col + 1; row < n; ++row)
            if (fabsl(a[row * kMaxTerms + col]) > fabsl(a[pivot * kMaxTerms + col])) pivot = row;
        // Written as a negated comparison so that a NaN pivot is refused as well as one that is
        // too small.
        if (!(fabsl(a[pivot * kMaxTerms + col]) > tiny)) return false;
        // The right-hand side is swapped along with the row, or the equations would no longer
        // match their results.
        if (pivot != col) {
            for (int32 k = 0; k < n; ++k) {
                long double t = a[col * kMaxTerms + k];
                a[col * kMaxTerms + k] = a[pivot * kMaxTerms + k];
                a[pivot * kMaxTerms + k] = t;
            }
            long double t = b[col];
            b[col] = b[pivot];
            b[pivot] = t;
        }
        for (int32 row = col + 1; row < n; ++row) {
            // Partial pivoting has put the largest entry of the column on the diagonal, so f is at
            // most 1 in size and rounding errors are not blown up.
            long double f = a[row * kMaxTerms + col] / a[col * kMaxTerms + col];
            for (int32 k = col; k < n; ++k) a[row * kMaxTerms + k] -= f * a[col * kMaxTerms + k];
            b[row] -= f * b[col];
        }
    }
    // Back substitution runs from the last row up, because each unknown needs the ones after it:
    // c[row] uses c[row + 1] to c[n - 1].
    for (int32 row = n; row-- > 0;) {
        long double s = b[row];
        for (int32 k = row + 1; k < n; ++k) s -= a[row * kMaxTerms + k] * c[k];
        c[row] = s / a[row * kMaxTerms + row];
    }
    return true;
}

// The fit, on checked arguments: x ~ sum of c[k] * T_k(t), T_k the Chebyshev
// polynomials of t = (y - centre) / halfWidth in [-1, 1], which keeps the
// normal equations well conditioned; the result is then expanded into powers
// of y. False when the forward values cannot carry a fit of that order.
bool fitReversePolynomial(const float64* forward, uInt32 forwardCount, float64 minX, float64 maxX, int32 points,
                          int32 order, float64* out) {
    const int32 n = order + 1;
    // The points include both ends of the range, so there is one interval fewer than points: 0 to
    // 10 with 11 points gives a step of 1. At least two points are needed, or this divides by
    // zero.
    const float64 step = (maxX - minX) / float64(points - 1);
    // The first pass only finds the range of the forward values, which the second needs to map y
    // onto [-1, 1].
    float64 minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (int32 i = 0; i < points; ++i) {
        float64 y = evaluatePolynomial(forward, forwardCount, minX + step * i);
        if (!isfinite(y)) return false;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
    // A forward polynomial that is constant over the range has no reverse, and halfWidth would be
    // zero in the divisions below.
    if (!(maxY > minY)) return false;
    const long double centre = ((long double)maxY + minY) / 2, halfWidth = ((long double)maxY - minY) / 2;

    long double a[kMaxTerms * kMaxTerms] = {}, b[kMaxTerms] = {}, basis[kMaxTerms];
    // The second pass builds the sums of the normal equations. The roles are reversed here: the
    // forward value, as t, is the input and x is the target.
    for (int32 i = 0; i < points; ++i) {
        const long double x = minX + step * i;
        const long double t = (evaluatePolynomial(forward, forwardCount, float64(x)) - centre) / halfWidth;
        basis[0] = 1;
        // For order 0 only the constant term exists, and the recurrence below does not run.
        if (n > 1) basis[1] = t;
        // The Chebyshev recurrence T_k = 2t * T_(k-1) - T_(k-2). At t = 0.5 the basis runs 1, 0.5,
        // then 2 * 0.5 * 0.5 - 1 = -0.5.
        for (int32 k = 2; k < n; ++k) basis[k] = 2 * t * basis[k - 1] - basis[k - 2];
        for (int32 r = 0; r < n; ++r) {
            b[r] += basis[r] * x;
            for (int32 k = 0; k < n; ++k) a[r * kMaxTerms + k] += basis[r] * basis[k];
        }
    }
    long double chebyshev[kMaxTerms];
    // Fails when the points give fewer distinct y values than there are terms. With x squared over
    // -1 to 1, three points give y = 1, 0, 1: two distinct values, too few for order 2.
    if (!solveNormalEquations(a, b, n, chebyshev)) return false;

    // Powers of t: sum of chebyshev[k] * T_k, with T_k as power series.
    long double inT[kMaxTerms] = {}, previous[kMaxTerms] = {}, current[kMaxTerms] = {}, next[kMaxTerms];
    previous[0] = 1;  // T_0
    current[1] = 1;   // T_1
    inT[0] = chebyshev[0];
    // At the top of each round current holds the power series of T_k and previous that of T_(k-1).
    // The term is added first, then both move on by one.
    for (int32 k = 1; k < n; ++k) {
        for (int32 p = 0; p < n; ++p) inT[p] += chebyshev[k] * current[p];
        // Multiplying by t shifts every coefficient up one power. From T_1 = {0, 1, 0} and T_0 =
        // {1, 0, 0} this gives T_2 = {-1, 0, 2}, which is 2t^2 - 1.
        for (int32 p = 0; p < n; ++p) next[p] = (p > 0 ? 2 * current[p - 1] : 0) - previous[p];
        memcpy(previous, current, sizeof previous);
        memcpy(current, next, sizeof current);
    }
    // Powers of y, by Horner's scheme in t = y / halfWidth - centre / halfWidth.
    long double inY[kMaxTerms] = {};
    // Each round multiplies the polynomial so far by (y - centre) / halfWidth and adds the next
    // coefficient. With centre and halfWidth both 5 and inT = {5, 5}, the first round gives {5, 0}
    // and the second {-5 + 5, 1} = {0, 1}, which is y itself.
    for (int32 k = n; k-- > 0;) {
        // Goes from the highest power down, since inY[p] needs the value inY[p - 1] had before
        // this round.
        for (int32 p = n - 1; p >= 0; --p)
            inY[p] = (p > 0 ? inY[p - 1] / halfWidth : 0) - inY[p] * centre / halfWidth;
        inY[0] += inT[k];
    }
    // All coefficients are tested as float64 before the first is written, so a refused fit leaves
    // the caller's array untouched.
    for (int32 p = 0; p < n; ++p)
        if (!isfinite(float64(inY[p]))) return false;
    for (int32 p = 0; p < n; ++p) out[p] = float64(inY[p]);
    return true;
}

std::string toAnsi(const std::wstring& text) {
    // WideCharToMultiByte treats a source length of 0 as an error, so an empty text is answered
    // here.
    if (text.empty()) return std::string();
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written; a failed conversion gives an empty string.
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The size must be at least 1, as one place is kept for the terminator: an 8-character text in a
// field of 8 keeps its first 7 characters.
void copyCut(char* to, size_t size, const std::string& from) {
    size_t n = from.size() < size - 1 ? from.size() : size - 1;
    memcpy(to, from.data(), n);
    to[n] = 0;
}

}  // namespace

void MAPICreateLinScale(const tCaseInsensitiveBasicString& name, float64 slope, float64 yIntercept,
                        int32 preScaledUnits, const tCaseInsensitiveBasicString& scaledUnits,
                        tCaseInsensitiveBasicString& outputName, nVQSTATUS100::tStatus2& status) {
    tScale scale;
    scale.type = kScaleType_Linear;
    scale.values[0] = slope;
    scale.values[1] = yIntercept;
    // The checks run in a fixed order and the first failure stands, since each later one is made
    // only while check is 0. The other creators work the same way.
    int32 check = checkCommon(name, preScaledUnits, scaledUnits);
    if (!check && !allFinite(scale.values, 2)) check = kVQFrameErrorScaleValueNotFinite;
    // A zero slope would turn every reading into the intercept.
    if (!check && slope == 0.0) check = kVQFrameErrorLinScaleSlopeZero;
    storeScale("MAPICreateLinScale", check, scale, name, scaledUnits, preScaledUnits, outputName, status);
}

void MAPICreateMapScale(const tCaseInsensitiveBasicString& name, float64 scaledMin, float64 scaledMax,
                        float64 prescaledMin, float64 prescaledMax, int32 preScaledUnits,
                        const tCaseInsensitiveBasicString& scaledUnits, tCaseInsensitiveBasicString& outputName,
                        nVQSTATUS100::tStatus2& status) {
    tScale scale;
    scale.type = kScaleType_MapRanges;
    // Stored with the prescaled pair first, unlike the order of the arguments. applyScale and
    // kScaleSlots rely on this layout, so the three must change together.
    const float64 values[4] = {prescaledMin, prescaledMax, scaledMin, scaledMax};
    memcpy(scale.values, values, sizeof values);
    int32 check = checkCommon(name, preScaledUnits, scaledUnits);
    if (!check && !allFinite(values, 4)) check = kVQFrameErrorScaleValueNotFinite;
    // Equal prescaled ends would make applyScale divide by zero, and equal scaled ends would map
    // everything to one value. A minimum above its maximum is accepted and gives a falling scale.
    if (!check && (prescaledMin == prescaledMax || scaledMin == scaledMax)) check = kVQFrameErrorMapScaleRangeEmpty;
    storeScale("MAPICreateMapScale", check, scale, name, scaledUnits, preScaledUnits, outputName, status);
}

void MAPICreatePolynomialScale(const tCaseInsensitiveBasicString& name, const tVector<float64>& forwardCoeffs,
                               const tVector<float64>& reverseCoeffs, int32 preScaledUnits,
                               const tCaseInsensitiveBasicString& scaledUnits,
                               tCaseInsensitiveBasicString& outputName, nVQSTATUS100::tStatus2& status) {
    tScale scale;
    scale.type = kScaleType_Polynomial;
    int32 check = checkCommon(name, preScaledUnits, scaledUnits);
    // Both directions must be given, though they may differ in length.
    if (!check && (forwardCoeffs.empty() || reverseCoeffs.empty())) check = kVQFrameErrorPolyScaleNoCoeffs;
    if (!check) check = copyArrays(scale, forwardCoeffs, reverseCoeffs);
    storeScale("MAPICreatePolynomialScale", check, scale, name, scaledUnits, preScaledUnits, outputName, status);
}

void MAPICreateTableScale(const tCaseInsensitiveBasicString& name, const tVector<float64>& prescaledVals,
                          const tVector<float64>& scaledVals, int32 preScaledUnits,
                          const tCaseInsensitiveBasicString& scaledUnits, tCaseInsensitiveBasicString& outputName,
                          nVQSTATUS100::tStatus2& status) {
    tScale scale;
    scale.type = kScaleType_Table;
    int32 check = checkCommon(name, preScaledUnits, scaledUnits);
    // Finiteness is settled before checkTable compares neighbours, so a NaN is reported as a value
    // that is not finite and not as a table out of order.
    if (!check) check = copyArrays(scale, prescaledVals, scaledVals);
    if (!check) check = checkTable(prescaledVals, scaledVals);
    storeScale("MAPICreateTableScale", check, scale, name, scaledUnits, preScaledUnits, outputName, status);
}

// The maximum comes before the minimum in the arguments. reverseCoeffs must have room for
// reversePolyOrder + 1 values, lowest power first, and is written only when the fit succeeds.
void calculateReversePolyCoeff(const float64* forwardCoeffs, uInt32 numForwardCoeffsIn, float64 maxValX,
                               float64 minValX, int32 numPointsToCompute, int32 reversePolyOrder,
                               float64* reverseCoeffs, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("calculateReversePolyCoeff", status)) return;
    if (!forwardCoeffs || !reverseCoeffs) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    // The upper limit also keeps the fit within its stack arrays, which hold kMaxTerms entries a
    // side.
    if (reversePolyOrder < 0 || reversePolyOrder > kMaxReversePolyOrder) {
        VQFRAME_RAISE(status, kVQFrameErrorReversePolyOrder);
        return;
    }
    // The fit evaluates the forward polynomial at every point: more points
    // than kMaxReversePolyPoints add nothing a table needs and only time.
    if (numPointsToCompute < 2 || numPointsToCompute <= reversePolyOrder ||
        numPointsToCompute > kMaxReversePolyPoints) {
        // A fit needs at least as many points as coefficients: order 3 needs 4. Order 0 still
        // needs 2, because the step is divided by the number of points less one.
        VQFRAME_RAISE(status, kVQFrameErrorReversePolyPoints);
        return;
    }
    if (numForwardCoeffsIn == 0 || !allFinite(forwardCoeffs, numForwardCoeffsIn) || !isfinite(minValX) ||
        !isfinite(maxValX) || !(minValX < maxValX)) {
        VQFRAME_RAISE(status, kVQFrameErrorReversePolyRange);
        return;
    }
    if (!fitReversePolynomial(forwardCoeffs, numForwardCoeffsIn, minValX, maxValX, numPointsToCompute,
                              reversePolyOrder, reverseCoeffs))
        VQFRAME_RAISE(status, kVQFrameErrorReversePolySingular);
}

// ---- Scales by name: made here or saved ----
namespace {

constexpr uInt32 kScaleNameItem = 64;  // the report item that names the scale

void raiseUnknownScale(const std::wstring& name, nVQSTATUS100::tStatus2& status) {
    // Nothing is built when the status would not take the error.
    if (!status.admits(kVQFrameErrorUnknownScale)) return;
    // The description is built under a status of its own. If that fails, the caller gets this
    // failure in place of the unknown-scale error.
    nVQSTATUS100::tStatus2 own;
    nVQSTATUS100::tStatus2Description description(own);
    nVQSTATUS100::tIntrinsicTypeReportable<nVQSTATUS100::tWideString> named(
        nVQSTATUS100::tWideString(name.c_str(), name.size()), own);
    description.addReportItem(kScaleNameItem, named, own);
    if (own.isFatal()) {
        status._assign(own);
        return;
    }
    status._allocateImplementationObject(kVQFrameErrorUnknownScale, "vqframeu", __FILE__, __LINE__, &description);
}

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// A scale-name attribute takes only names of scales.
struct tScaleNameCoercer final : nVQATTR200::iCoercer<nVQATTR200::tWideString> {
    // Judges the candidate without changing it: blanks around the name are ignored for the lookup
    // but stay in the attribute's value.
    void coerce(nVQATTR200::tWideString& candidate, nVQATTR200::tAttributeID, void*,
                nVQSTATUS100::tStatus2& status) override {
        if (candidate.allocationFailed()) return;
        requireKnownScale(std::wstring(candidate.c_str(), candidate.size()), status);
    }
};
// One instance without state, handed out by pointer through scaleNameCoercer; callers do not own
// it.
tScaleNameCoercer gScaleNameCoercer;

}  // namespace

// Everything is copied while the shared lock is held, so the result stays usable after another
// task replaces the scale. madeName receives the stored spelling, which may differ in case from
// the one asked for. The copies may throw bad_alloc.
bool findCreatedScale(const wchar_t* name, size_t length, tSavedScale& out, std::wstring* madeName) {
    tScaleReadLock lock;
    const tScale* scale = findScale(name, length);
    if (!scale) return false;
    if (madeName) *madeName = scale->name;
    out.type = scale->type;
    out.description = scale->description;
    out.scaledUnits = scale->scaledUnits;
    out.preScaledUnits = scale->preScaledUnits;
    memcpy(out.values, scale->values, sizeof out.values);
    out.first = scale->first;
    out.second = scale->second;
    return true;
}

bool requireKnownScale(const std::wstring& name, nVQSTATUS100::tStatus2& status) {
    if (status.isFatal()) return false;
    size_t begin = 0, end = name.size();
    while (begin < end && isBlank(name[begin])) ++begin;
    while (end > begin && isBlank(name[end - 1])) --end;
    // An empty or all-blank name means no scale and is accepted without a lookup.
    if (begin == end) return true;
    const std::wstring bare = name.substr(begin, end - begin);
    bool made = false;
    try {
        // Only the answer matters here; the copy is dropped.
        tSavedScale ignored;
        made = findCreatedScale(bare.c_str(), bare.size(), ignored);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return false;
    }
    // The saved scales are asked only when no scale of that name was made in this process.
    if (made || findSavedScale(bare, nullptr, status)) return true;
    raiseUnknownScale(bare, status);
    return false;
}

nVQATTR200::iCoercer<nVQATTR200::tWideString>* scaleNameCoercer() { return &gScaleNameCoercer; }

// The acquire pairs with the release in tScaleLock's destructor. An unchanged number means no
// exclusive holder has finished since it was last read; a changed one means only that a scale may
// have changed.
uInt64 createdScalesGeneration() { return gScaleGeneration.load(std::memory_order_acquire); }

// Answers with a code and raises nothing, so the caller chooses how to report it. The name is
// looked up exactly as given, without trimming blanks.
int32 scaleForReading(const std::wstring& name, tSavedScale& out, bool* created) {
    const bool made = findCreatedScale(name.c_str(), name.size(), out);
    if (created) *created = made;
    if (!made) {
        // A local status tells a lookup that failed, whose own code is passed on, from a scale
        // that does not exist.
        nVQSTATUS100::tStatus2 own;
        if (!findSavedScale(name, &out, own)) return own.isFatal() ? own.getCode() : int32(kVQFrameErrorUnknownScale);
    }
    // A table's arrays can differ in length between two setScaleProperty calls, and a saved one is
    // held to the same rule, so the lengths are compared at every read.
    if (out.type == kScaleType_Table && out.first.size() != out.second.size()) return kVQFrameErrorTableScaleSizes;
    return 0;
}

float64 applyScale(const tSavedScale& scale, float64 x) {
    const float64* v = scale.values;
    switch (scale.type) {
    case kScaleType_Linear: return v[0] * x + v[1];
    // Values outside the range are extrapolated, not clamped. Mapping 0..10 onto 4..20, x = 5
    // gives 4 + 5 * 16 / 10 = 12 and x = 15 gives 28.
    case kScaleType_MapRanges: return v[2] + (x - v[0]) * (v[3] - v[2]) / (v[1] - v[0]);
    // Only the forward coefficients take part here.
    case kScaleType_Polynomial: return evaluatePolynomial(scale.first.data(), scale.first.size(), x);
    case kScaleType_Table: {
        const std::vector<float64>& p = scale.first;
        const std::vector<float64>& q = scale.second;
        // Without one whole segment there is nothing to interpolate, and x goes through unscaled.
        if (p.size() < 2 || q.size() != p.size()) return x;
        // The segment that holds x, or the end segment beyond which it lies.
        const bool rising = p[1] > p[0];
        // i is the upper end of the segment and stops at the last entry. With p = {0, 10, 20} and
        // q = {0, 1, 4}, x = 15 ends at i = 2 and gives 1 + 5 * 3 / 10 = 2.5. Beyond the ends the
        // nearest segment is extended: x = 30 gives 7 and x = -5 gives -0.5.
        size_t i = 1;
        while (i + 1 < p.size() && (rising ? x > p[i] : x < p[i])) ++i;
        return q[i - 1] + (x - p[i - 1]) * (q[i] - q[i - 1]) / (p[i] - p[i - 1]);
    }
    }
    return x;
}

// ---- Scale properties by name ----
namespace {


// Where a property of one type of scale is kept: values[slot], or the first
// (slot -1) or second (slot -2) array.
struct tScaleSlot {
    uInt32 id;
    int32 type;
    int32 slot;
    int32 partner;  // the slot the value must differ from (map ranges), or -9
};
// Each type-specific property has one row. The two ends of a map range name each other as
// partners, so whichever is set is compared with the other.
const tScaleSlot kScaleSlots[] = {
    {nVQATTRID::kScaleLinSlope, kScaleType_Linear, 0, -9},
    {nVQATTRID::kScaleLinYIntercept, kScaleType_Linear, 1, -9},
    {nVQATTRID::kScaleMapPreScaledMin, kScaleType_MapRanges, 0, 1},
    {nVQATTRID::kScaleMapPreScaledMax, kScaleType_MapRanges, 1, 0},
    {nVQATTRID::kScaleMapScaledMin, kScaleType_MapRanges, 2, 3},
    {nVQATTRID::kScaleMapScaledMax, kScaleType_MapRanges, 3, 2},
    {nVQATTRID::kScalePolyForwardCoeff, kScaleType_Polynomial, -1, -9},
    {nVQATTRID::kScalePolyReverseCoeff, kScaleType_Polynomial, -2, -9},
    {nVQATTRID::kScaleTablePreScaledVals, kScaleType_Table, -1, -9},
    {nVQATTRID::kScaleTableScaledVals, kScaleType_Table, -2, -9},
};

// Null for an id without a row, which includes the properties common to all types; the callers'
// switches deal with those first.
const tScaleSlot* slotOf(uInt32 id) {
    for (const tScaleSlot& s : kScaleSlots)
        if (s.id == id) return &s;
    return nullptr;
}

// Fills only the member of value that suits the property: text, number or elements.
int32 getScaleProperty(const tScale& scale, uInt32 id, tNamedValue& value) {
    switch (id) {
    case nVQATTRID::kScaleDescr: value.text = scale.description; return 0;
    case nVQATTRID::kScaleScaledUnits: value.text = scale.scaledUnits; return 0;
    case nVQATTRID::kScalePreScaledUnits: value.number = scale.preScaledUnits; return 0;
    case nVQATTRID::kScaleType: value.number = scale.type; return 0;
    }
    const tScaleSlot* slot = slotOf(id);
    if (!slot) return kVQFrameErrorAttributeMissing;
    // Tells a known property asked of the wrong kind of scale, such as the slope of a table, from
    // an id that is no scale property at all.
    if (slot->type != scale.type) return kVQFrameErrorScalePropertyWrongType;
    if (slot->slot >= 0) {
        value.number = scale.values[slot->slot];
    } else {
        value.elements = slot->slot == -1 ? scale.first : scale.second;
    }
    return 0;
}

// A set checked as the scale's creator checks its arguments; the scale is
// unchanged when it is refused. The two arrays of a table may differ in
// length between the sets that change both; a read through the scale
// refuses them until they agree.
int32 setScaleProperty(tScale& scale, uInt32 id, const tNamedValue& value) {
    switch (id) {
    case nVQATTRID::kScaleDescr: scale.description = value.text; return 0;
    case nVQATTRID::kScaleScaledUnits: scale.scaledUnits = value.text; return 0;
    case nVQATTRID::kScalePreScaledUnits:
        for (int32 member : kUnitsPreScaled_Values) {
            if (member == int32(value.number)) {
                scale.preScaledUnits = member;
                return 0;
            }
        }
        return kVQFrameErrorInvalidPreScaledUnits;
    case nVQATTRID::kScaleType: return kVQFrameErrorAttributeMissing;  // got only
    }
    const tScaleSlot* slot = slotOf(id);
    if (!slot) return kVQFrameErrorAttributeMissing;
    if (slot->type != scale.type) return kVQFrameErrorScalePropertyWrongType;
    if (slot->slot >= 0) {
        if (!isfinite(value.number)) return kVQFrameErrorScaleValueNotFinite;
        if (id == nVQATTRID::kScaleLinSlope && value.number == 0.0) return kVQFrameErrorLinScaleSlopeZero;
        // Compared with the partner as it stands now, so the order of two sets matters. To move a
        // range from 0..10 to 10..20, set the maximum first: setting the minimum to 10 while the
        // maximum is still 10 is refused.
        if (slot->partner >= 0 && value.number == scale.values[slot->partner]) return kVQFrameErrorMapScaleRangeEmpty;
        scale.values[slot->slot] = value.number;
        return 0;
    }
    const std::vector<float64>& v = value.elements;
    if (!allFinite(v.data(), v.size())) return kVQFrameErrorScaleValueNotFinite;
    if (scale.type == kScaleType_Polynomial && v.empty()) return kVQFrameErrorPolyScaleNoCoeffs;
    if (scale.type == kScaleType_Table) {
        // Only the array being set is judged, not its length against the other one;
        // scaleForReading makes that comparison.
        if (v.size() < 2) return kVQFrameErrorTableScaleSizes;
        if (id == nVQATTRID::kScaleTablePreScaledVals) {
            // The same strict order checkTable asks for, with the direction again taken from the
            // first pair.
            const bool rising = v[1] > v[0];
            for (size_t i = 1; i < v.size(); ++i)
                if (rising ? !(v[i] > v[i - 1]) : !(v[i] < v[i - 1])) return kVQFrameErrorTableScaleNotMonotonic;
        }
    }
    (slot->slot == -1 ? scale.first : scale.second) = v;
    return 0;
}

// The name is the one the caller used, so a copy that is kept carries that spelling.
void scaleFromSaved(const std::wstring& name, const tSavedScale& saved, tScale& scale) {
    scale.type = saved.type;
    scale.name = name;
    scale.description = saved.description;
    scale.scaledUnits = saved.scaledUnits;
    scale.preScaledUnits = saved.preScaledUnits;
    memcpy(scale.values, saved.values, sizeof scale.values);
    scale.first = saved.first;
    scale.second = saved.second;
}

// Runs body on the scale of that name made in this process, else (for a get)
// on a copy of the saved one, or (for a set) on the process's own copy of
// the saved one, kept when body succeeds. Raises what body answers.
// CRT memory: may throw bad_alloc.
template <class Body>
void withScaleProperty(const std::wstring& name, bool keep, nVQSTATUS100::tStatus2& status, Body body) {
    // Here 1 stands for "not made in this process", so a body must never answer 1 itself.
    int32 code = 0;
    {
        // Exclusive even for a get, since the body receives a scale it could change. The body runs
        // under the lock and must not take it again.
        tScaleLock lock;
        if (tScale* made = findScale(name.c_str(), name.size())) code = body(*made);
        else code = 1;
    }
    if (code == 1) {
        tSavedScale saved;
        // The lock is not held during the saved lookup. A miss without a fatal status means the
        // name is unknown; a fatal one already says what went wrong.
        if (!findSavedScale(name, &saved, status)) {
            if (status.isNotFatal()) raiseUnknownScale(name, status);
            return;
        }
        // The body works on a private copy first, so a refused set leaves the store as it was. A
        // get ends here and keeps nothing.
        tScale copy;
        scaleFromSaved(name, saved, copy);
        code = body(copy);
        if (!code && keep) {
            // The store may have changed while the lock was free, so the name is looked up again
            // before the copy is added; otherwise two scales could share a name.
            tScaleLock lock;
            if (!gScales) gScales = new std::vector<tScale>();
            if (tScale* made = findScale(name.c_str(), name.size())) {
                // The body may thus run twice in one call, on two different scales, and must bear
                // being repeated.
                code = body(*made);  // made meanwhile: the set goes to that scale
            } else {
                gScales->push_back(std::move(copy));
            }
        }
    }
    // Raised after both lock scopes have ended.
    if (code) frameRaise(status, code, __FILE__, __LINE__);
}

}  // namespace

void scalePropertyGet(const std::wstring& name, uInt32 id, tNamedValue& value, nVQSTATUS100::tStatus2& status) {
    withScaleProperty(name, false, status, [&](tScale& scale) { return getScaleProperty(scale, id, value); });
}

void scalePropertySet(const std::wstring& name, uInt32 id, const tNamedValue& value, nVQSTATUS100::tStatus2& status) {
    withScaleProperty(name, true, status, [&](tScale& scale) { return setScaleProperty(scale, id, value); });
}

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimScaleCount(void) {
    tScaleLock lock;
    return gScales ? int32(gScales->size()) : 0;
}

// Gives 0 when the scale is found and -1 for a null name or out, an empty or unconvertible name,
// or an unknown scale. Only scales held in this process are looked at.
int32 vqsimGetScale(const char* name, vqsimScale* out, float64* first, uInt32 firstSize, float64* second,
                    uInt32 secondSize) {
    if (!name || !out) return -1;
    int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    // The count includes the terminator, so 1 means an empty name and 0 a failed conversion.
    if (n <= 1) return -1;
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name, -1, &wide[0], n);
    // Drops the terminator, which findScale would otherwise count as part of the name: "abc"
    // converts to 4 characters and is cut to 3.
    wide.resize(size_t(n - 1));
    tScaleLock lock;
    const tScale* scale = findScale(wide.c_str(), wide.size());
    if (!scale) return -1;
    memset(out, 0, sizeof *out);
    out->type = scale->type;
    copyCut(out->name, sizeof out->name, toAnsi(scale->name));
    copyCut(out->scaledUnits, sizeof out->scaledUnits, toAnsi(scale->scaledUnits));
    out->preScaledUnits = scale->preScaledUnits;
    memcpy(out->values, scale->values, sizeof out->values);
    // The counts are the full lengths even when the caller's buffers are shorter, so the caller
    // can tell that the values were cut. A null buffer is skipped.
    out->firstCount = uInt32(scale->first.size());
    out->secondCount = uInt32(scale->second.size());
    for (uInt32 i = 0; first && i < firstSize && i < out->firstCount; ++i) first[i] = scale->first[i];
    for (uInt32 i = 0; second && i < secondSize && i < out->secondCount; ++i) second[i] = scale->second[i];
    return 0;
}

// Empties the vector but keeps it allocated. Saved scales are not touched, so a name that was
// hidden by a scale made here leads to the saved one again.
void vqsimClearScales(void) {
    tScaleLock lock;
    if (gScales) gScales->clear();
}
}
