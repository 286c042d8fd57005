// The scale store: custom scales by name (compared case-insensitively), each
// checked for its kind before it is stored, and the least-squares fit of a
// reverse polynomial; with their test control.
#include "task_internal.h"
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

struct tScale {
    int32 type = 0;
    std::wstring name;
    std::wstring scaledUnits;
    int32 preScaledUnits = 0;
    float64 values[4] = {0, 0, 0, 0};
    std::vector<float64> first, second;
};

SRWLOCK gScaleLock = SRWLOCK_INIT;
std::vector<tScale>* gScales = nullptr;  // made on first use, never freed

class tScaleLock {
public:
    tScaleLock() { AcquireSRWLockExclusive(&gScaleLock); }
    ~tScaleLock() { ReleaseSRWLockExclusive(&gScaleLock); }
    tScaleLock(const tScaleLock&) = delete;
    tScaleLock& operator=(const tScaleLock&) = delete;
};

// With the scale lock held.
tScale* findScale(const wchar_t* name, size_t n) {
    if (!gScales) return nullptr;
    for (tScale& scale : *gScales)
        if (sameNameW(scale.name.c_str(), scale.name.size(), name, n)) return &scale;
    return nullptr;
}

bool allFinite(const float64* values, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!isfinite(values[i])) return false;
    return true;
}

// The checks every scale shares; 0 or the failure code.
int32 checkCommon(const tCaseInsensitiveBasicString& name, int32 preScaledUnits,
                  const tCaseInsensitiveBasicString& scaledUnits) {
    if (name.allocationFailed() || scaledUnits.allocationFailed()) return kVQFrameErrorOutOfMemory;
    if (name.empty()) return kVQFrameErrorInvalidScaleName;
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
    if (!frameEnter(operation, status)) return;
    if (check) {
        frameRaise(status, check, __FILE__, __LINE__);
        return;
    }
    if (!outputName.assign(name)) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return;
    }
    try {
        scale.name.assign(name.c_str(), name.size());
        scale.scaledUnits.assign(scaledUnits.c_str(), scaledUnits.size());
        scale.preScaledUnits = preScaledUnits;
        tScaleLock lock;
        if (!gScales) gScales = new std::vector<tScale>();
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
    float64 y = 0.0;
    for (size_t i = n; i-- > 0;) y = y * x + coeffs[i];
    return y;
}

constexpr int32 kMaxTerms = kMaxReversePolyOrder + 1;

// Solves the normal equations a * c = b (n unknowns, row stride kMaxTerms) by
// Gaussian elimination with partial pivoting; false when they are singular.
bool solveNormalEquations(long double* a, long double* b, int32 n, long double* c) {
    long double largestDiagonal = 0;
    for (int32 i = 0; i < n; ++i)
        if (a[i * kMaxTerms + i] > largestDiagonal) largestDiagonal = a[i * kMaxTerms + i];
    const long double tiny = largestDiagonal * 1e-15L;
    for (int32 col = 0; col < n; ++col) {
        int32 pivot = col;
        for (int32 row = col + 1; row < n; ++row)
            if (fabsl(a[row * kMaxTerms + col]) > fabsl(a[pivot * kMaxTerms + col])) pivot = row;
        if (!(fabsl(a[pivot * kMaxTerms + col]) > tiny)) return false;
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
            long double f = a[row * kMaxTerms + col] / a[col * kMaxTerms + col];
            for (int32 k = col; k < n; ++k) a[row * kMaxTerms + k] -= f * a[col * kMaxTerms + k];
            b[row] -= f * b[col];
        }
    }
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
    const float64 step = (maxX - minX) / float64(points - 1);
    float64 minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (int32 i = 0; i < points; ++i) {
        float64 y = evaluatePolynomial(forward, forwardCount, minX + step * i);
        if (!isfinite(y)) return false;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
    if (!(maxY > minY)) return false;
    const long double centre = ((long double)maxY + minY) / 2, halfWidth = ((long double)maxY - minY) / 2;

    long double a[kMaxTerms * kMaxTerms] = {}, b[kMaxTerms] = {}, basis[kMaxTerms];
    for (int32 i = 0; i < points; ++i) {
        const long double x = minX + step * i;
        const long double t = (evaluatePolynomial(forward, forwardCount, float64(x)) - centre) / halfWidth;
        basis[0] = 1;
        if (n > 1) basis[1] = t;
        for (int32 k = 2; k < n; ++k) basis[k] = 2 * t * basis[k - 1] - basis[k - 2];
        for (int32 r = 0; r < n; ++r) {
            b[r] += basis[r] * x;
            for (int32 k = 0; k < n; ++k) a[r * kMaxTerms + k] += basis[r] * basis[k];
        }
    }
    long double chebyshev[kMaxTerms];
    if (!solveNormalEquations(a, b, n, chebyshev)) return false;

    // Powers of t: sum of chebyshev[k] * T_k, with T_k as power series.
    long double inT[kMaxTerms] = {}, previous[kMaxTerms] = {}, current[kMaxTerms] = {}, next[kMaxTerms];
    previous[0] = 1;  // T_0
    current[1] = 1;   // T_1
    inT[0] = chebyshev[0];
    for (int32 k = 1; k < n; ++k) {
        for (int32 p = 0; p < n; ++p) inT[p] += chebyshev[k] * current[p];
        for (int32 p = 0; p < n; ++p) next[p] = (p > 0 ? 2 * current[p - 1] : 0) - previous[p];
        memcpy(previous, current, sizeof previous);
        memcpy(current, next, sizeof current);
    }
    // Powers of y, by Horner's scheme in t = y / halfWidth - centre / halfWidth.
    long double inY[kMaxTerms] = {};
    for (int32 k = n; k-- > 0;) {
        for (int32 p = n - 1; p >= 0; --p)
            inY[p] = (p > 0 ? inY[p - 1] / halfWidth : 0) - inY[p] * centre / halfWidth;
        inY[0] += inT[k];
    }
    for (int32 p = 0; p < n; ++p)
        if (!isfinite(float64(inY[p]))) return false;
    for (int32 p = 0; p < n; ++p) out[p] = float64(inY[p]);
    return true;
}

std::string toAnsi(const std::wstring& text) {
    if (text.empty()) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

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
    int32 check = checkCommon(name, preScaledUnits, scaledUnits);
    if (!check && !allFinite(scale.values, 2)) check = kVQFrameErrorScaleValueNotFinite;
    if (!check && slope == 0.0) check = kVQFrameErrorLinScaleSlopeZero;
    storeScale("MAPICreateLinScale", check, scale, name, scaledUnits, preScaledUnits, outputName, status);
}

void MAPICreateMapScale(const tCaseInsensitiveBasicString& name, float64 scaledMin, float64 scaledMax,
                        float64 prescaledMin, float64 prescaledMax, int32 preScaledUnits,
                        const tCaseInsensitiveBasicString& scaledUnits, tCaseInsensitiveBasicString& outputName,
                        nVQSTATUS100::tStatus2& status) {
    tScale scale;
    scale.type = kScaleType_MapRanges;
    const float64 values[4] = {prescaledMin, prescaledMax, scaledMin, scaledMax};
    memcpy(scale.values, values, sizeof values);
    int32 check = checkCommon(name, preScaledUnits, scaledUnits);
    if (!check && !allFinite(values, 4)) check = kVQFrameErrorScaleValueNotFinite;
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
    if (!check) check = copyArrays(scale, prescaledVals, scaledVals);
    if (!check) check = checkTable(prescaledVals, scaledVals);
    storeScale("MAPICreateTableScale", check, scale, name, scaledUnits, preScaledUnits, outputName, status);
}

void calculateReversePolyCoeff(const float64* forwardCoeffs, uInt32 numForwardCoeffsIn, float64 maxValX,
                               float64 minValX, int32 numPointsToCompute, int32 reversePolyOrder,
                               float64* reverseCoeffs, nVQSTATUS100::tStatus2& status) {
    if (!frameEnter("calculateReversePolyCoeff", status)) return;
    if (!forwardCoeffs || !reverseCoeffs) {
        VQFRAME_RAISE(status, kVQFrameErrorNullOutputPointer);
        return;
    }
    if (reversePolyOrder < 0 || reversePolyOrder > kMaxReversePolyOrder) {
        VQFRAME_RAISE(status, kVQFrameErrorReversePolyOrder);
        return;
    }
    if (numPointsToCompute < 2 || numPointsToCompute <= reversePolyOrder) {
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
    if (!status.admits(kVQFrameErrorUnknownScale)) return;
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
    void coerce(nVQATTR200::tWideString& candidate, nVQATTR200::tAttributeID, void*,
                nVQSTATUS100::tStatus2& status) override {
        if (candidate.allocationFailed()) return;
        requireKnownScale(std::wstring(candidate.c_str(), candidate.size()), status);
    }
};
tScaleNameCoercer gScaleNameCoercer;

}  // namespace

bool findCreatedScale(const wchar_t* name, size_t length, tSavedScale& out, std::wstring* madeName) {
    tScaleLock lock;
    const tScale* scale = findScale(name, length);
    if (!scale) return false;
    if (madeName) *madeName = scale->name;
    out.type = scale->type;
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
    if (begin == end) return true;
    const std::wstring bare = name.substr(begin, end - begin);
    bool made = false;
    try {
        tSavedScale ignored;
        made = findCreatedScale(bare.c_str(), bare.size(), ignored);
    } catch (...) {
        VQFRAME_RAISE(status, kVQFrameErrorOutOfMemory);
        return false;
    }
    if (made || findSavedScale(bare, nullptr, status)) return true;
    raiseUnknownScale(bare, status);
    return false;
}

nVQATTR200::iCoercer<nVQATTR200::tWideString>* scaleNameCoercer() { return &gScaleNameCoercer; }

}  // namespace nVQTASKSVC100

// ---- Test control ----
using namespace nVQTASKSVC100;

extern "C" {

int32 vqsimScaleCount(void) {
    tScaleLock lock;
    return gScales ? int32(gScales->size()) : 0;
}

int32 vqsimGetScale(const char* name, vqsimScale* out, float64* first, uInt32 firstSize, float64* second,
                    uInt32 secondSize) {
    if (!name || !out) return -1;
    int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
    if (n <= 1) return -1;
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name, -1, &wide[0], n);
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
    out->firstCount = uInt32(scale->first.size());
    out->secondCount = uInt32(scale->second.size());
    for (uInt32 i = 0; first && i < firstSize && i < out->firstCount; ++i) first[i] = scale->first[i];
    for (uInt32 i = 0; second && i < secondSize && i < out->secondCount; ++i) second[i] = scale->second[i];
    return 0;
}

void vqsimClearScales(void) {
    tScaleLock lock;
    if (gScales) gScales->clear();
}
}
