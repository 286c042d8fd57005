// Custom scales through the library: what each function captures, what
// reaches the framework's scale store, what the store refuses, and the
// reverse-polynomial fit.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "config_store.h"
#include "journal.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqframe_scales.h"
#include "vqsim.h"

namespace {

const int32 P = VQSIM_TAP_PARAM, R = VQSIM_TAP_RETURN, F = VQSIM_TAP_FUNC_RETURN;

tTapExpected retval(uInt32 index, int32 result) { return {F, index, "retval", 75, 4, 4, tapBytes(result), result >= 0}; }

// The two records of an input array of float64: its pointer, then its
// elements (code 93 with the pointer when NULL).
void addArrayRecords(std::vector<tTapExpected>& records, const char* name, const float64* array, uInt32 count) {
    const uInt32 index = uInt32(records.size());
    records.push_back({P, index, name, 20, 8, 8, tapBytes(array), 0});
    if (array) {
        const uInt8* bytes = reinterpret_cast<const uInt8*>(array);
        records.push_back({P, index + 1, name, 20, 8, uInt64(count) * 8,
                           std::vector<uInt8>(bytes, bytes + count * sizeof(float64)), 0});
    } else {
        records.push_back({P, index + 1, name, 93, 8, 8, kTapNull8, 0});
    }
}

// The nine parameter records of a polynomial or table scale.
std::vector<tTapExpected> arrayScaleParams(const char* const names[4], const char* name, const float64* first,
                                           uInt32 firstCount, const float64* second, uInt32 secondCount,
                                           int32 units, const char* scaledUnits) {
    std::vector<tTapExpected> records = {{P, 0, "name", 79, 1, strlen(name), tapText(name), 0}};
    addArrayRecords(records, names[0], first, firstCount);
    records.push_back({P, 3, names[1], 71, 4, 4, tapBytes(firstCount), 0});
    addArrayRecords(records, names[2], second, secondCount);
    records.push_back({P, 6, names[3], 71, 4, 4, tapBytes(secondCount), 0});
    records.push_back({P, 7, "preScaledUnits", 103, 4, 8, tapEnumPair(0x18F7, units), 0});
    records.push_back({P, 8, "scaledUnits", 79, 1, strlen(scaledUnits), tapText(scaledUnits), 0});
    return records;
}

// The records of a reverse-polynomial fit: eight parameters, the output
// array as written (count elements; none: its pointer), the result.
std::vector<tTapExpected> reverseFitRecords(const float64* forward, uInt32 count, float64 minX, float64 maxX,
                                            int32 points, int32 order, const float64* out, int32 written,
                                            int32 result) {
    std::vector<tTapExpected> records;
    addArrayRecords(records, "forwardCoeffs", forward, count);
    records.push_back({P, 2, "numForwardCoeffsIn", 71, 4, 4, tapBytes(count), 0});
    records.push_back({P, 3, "minValX", 81, 8, 8, tapBytes(minX), 0});
    records.push_back({P, 4, "maxValX", 81, 8, 8, tapBytes(maxX), 0});
    records.push_back({P, 5, "numPointsToCompute", 75, 4, 4, tapBytes(points), 0});
    records.push_back({P, 6, "reversePolyOrder", 75, 4, 4, tapBytes(order), 0});
    records.push_back({P, 7, "reverseCoeffs", 20, 8, 8, tapBytes(out), 0});
    if (!out) {
        records.push_back({R, 0, "reverseCoeffs", 93, 8, 8, kTapNull8, 0});
    } else if (written > 0) {
        const uInt8* bytes = reinterpret_cast<const uInt8*>(out);
        records.push_back({R, 0, "reverseCoeffs", 20, 8, uInt64(written) * 8,
                           std::vector<uInt8>(bytes, bytes + written * sizeof(float64)), 0});
    } else {
        records.push_back({R, 0, "reverseCoeffs", 20, 8, 8, tapBytes(out), 0});
    }
    records.push_back(retval(1, result));
    return records;
}

bool readScale(const char* name, vqsimScale& scale, std::vector<float64>* first = nullptr,
               std::vector<float64>* second = nullptr) {
    if (vqsimGetScale(name, &scale, nullptr, 0, nullptr, 0) != 0) return false;
    if (first) first->resize(scale.firstCount);
    if (second) second->resize(scale.secondCount);
    return vqsimGetScale(name, &scale, first ? first->data() : nullptr, scale.firstCount,
                         second ? second->data() : nullptr, scale.secondCount) == 0;
}

class Scales : public tTapCaptureTest {
protected:
    void SetUp() override {
        tTapCaptureTest::SetUp();
    }
    void TearDown() override {
        tTapCaptureTest::TearDown();
    }
};

// ---- Capture ----

TEST_F(Scales, EachFunctionCapturesItsParametersAndResult) {
    float64 forward[3] = {1.0, 2.0, 0.5}, reverse[2] = {-0.5, 0.5};
    float64 prescaled[3] = {0.0, 1.0, 2.0}, scaled[3] = {0.0, 10.0, 40.0};
    float64 fitted[4] = {7, 7, 7, 7};
    static const char* const kPoly[4] = {"forwardCoeffs", "numForwardCoeffsIn", "reverseCoeffs", "numReverseCoeffsIn"};
    static const char* const kTable[4] = {"prescaledVals", "numPrescaledValsIn", "scaledVals", "numScaledValsIn"};
    struct tCase {
        const char* function;
        std::function<int32()> run;
        int32 result;
        uInt32 params;
        std::function<std::vector<tTapExpected>()> records;  // made after the run
    };
    const std::vector<tCase> cases = {
        {"OrvelCreateLinScale",
         [] { return OrvelCreateLinScale(" lin a ", 2.0, -1.0, Orvel_Val_Volts, " kPa "); }, 0, 5,
         [] {
             return std::vector<tTapExpected>{
                 {P, 0, "name", 79, 1, 7, tapText(" lin a "), 0},
                 {P, 1, "slope", 81, 8, 8, tapBytes(2.0), 0},
                 {P, 2, "yIntercept", 81, 8, 8, tapBytes(-1.0), 0},
                 {P, 3, "preScaledUnits", 103, 4, 8, tapEnumPair(0x18F7, Orvel_Val_Volts), 0},
                 {P, 4, "scaledUnits", 79, 1, 5, tapText(" kPa "), 0},
                 retval(0, 0)};
         }},
        {"OrvelCreateLinScale",
         [] { return OrvelCreateLinScale(nullptr, 2.0, 0.0, Orvel_Val_Amps, nullptr); },
         kVQFrameErrorInvalidScaleName, 5,
         [] {
             return std::vector<tTapExpected>{
                 {P, 0, "name", 93, 8, 8, kTapNull8, 0},
                 {P, 1, "slope", 81, 8, 8, tapBytes(2.0), 0},
                 {P, 2, "yIntercept", 81, 8, 8, tapBytes(0.0), 0},
                 {P, 3, "preScaledUnits", 103, 4, 8, tapEnumPair(0x18F7, Orvel_Val_Amps), 0},
                 {P, 4, "scaledUnits", 93, 8, 8, kTapNull8, 0},
                 retval(0, kVQFrameErrorInvalidScaleName)};
         }},
        {"OrvelCreateMapScale",
         [] { return OrvelCreateMapScale("map", 0.0, 10.0, 100.0, 200.0, Orvel_Val_Volts, ""); }, 0, 7,
         [] {
             return std::vector<tTapExpected>{
                 {P, 0, "name", 79, 1, 3, tapText("map"), 0},
                 {P, 1, "prescaledMin", 81, 8, 8, tapBytes(0.0), 0},
                 {P, 2, "prescaledMax", 81, 8, 8, tapBytes(10.0), 0},
                 {P, 3, "scaledMin", 81, 8, 8, tapBytes(100.0), 0},
                 {P, 4, "scaledMax", 81, 8, 8, tapBytes(200.0), 0},
                 {P, 5, "preScaledUnits", 103, 4, 8, tapEnumPair(0x18F7, Orvel_Val_Volts), 0},
                 {P, 6, "scaledUnits", 79, 1, 0, {}, 0},
                 retval(0, 0)};
         }},
        {"OrvelCreatePolynomialScale",
         [&] { return OrvelCreatePolynomialScale("poly", forward, 3, reverse, 2, Orvel_Val_Ohms, "N"); }, 0, 9,
         [&] {
             std::vector<tTapExpected> r = arrayScaleParams(kPoly, "poly", forward, 3, reverse, 2, Orvel_Val_Ohms, "N");
             r.push_back(retval(0, 0));
             return r;
         }},
        {"OrvelCreatePolynomialScale",
         [&] { return OrvelCreatePolynomialScale("poly", forward, 3, nullptr, 2, Orvel_Val_Ohms, "N"); },
         OrvelErrorNullArray, 9,
         [&] {
             std::vector<tTapExpected> r = arrayScaleParams(kPoly, "poly", forward, 3, nullptr, 2, Orvel_Val_Ohms, "N");
             r.push_back(retval(0, OrvelErrorNullArray));
             return r;
         }},
        {"OrvelCreateTableScale",
         [&] { return OrvelCreateTableScale("table", prescaled, 3, scaled, 3, Orvel_Val_DegC, "F"); }, 0, 9,
         [&] {
             std::vector<tTapExpected> r =
                 arrayScaleParams(kTable, "table", prescaled, 3, scaled, 3, Orvel_Val_DegC, "F");
             r.push_back(retval(0, 0));
             return r;
         }},
        // A scale's array set by name: the name, the array twice (pointer, then elements), its size.
        {"OrvelSetScalePolyForwardCoeff", [&] { return OrvelSetScalePolyForwardCoeff(" poly ", forward, 3); }, 0, 4,
         [&] {
             std::vector<tTapExpected> r = {{P, 0, "scaleName", 79, 1, 6, tapText(" poly "), 0}};
             addArrayRecords(r, "data", forward, 3);
             r.push_back({P, 3, "arraySizeInElements", 71, 4, 4, tapBytes(uInt32(3)), 0});
             r.push_back(retval(0, 0));
             return r;
         }},
        {"OrvelSetScalePolyForwardCoeff", [&] { return OrvelSetScalePolyForwardCoeff("poly", nullptr, 0); },
         OrvelErrorNullArray, 4,
         [&] {
             std::vector<tTapExpected> r = {{P, 0, "scaleName", 79, 1, 4, tapText("poly"), 0}};
             addArrayRecords(r, "data", nullptr, 0);
             r.push_back({P, 3, "arraySizeInElements", 71, 4, 4, tapBytes(uInt32(0)), 0});
             r.push_back(retval(0, OrvelErrorNullArray));
             return r;
         }},
        {"OrvelCalculateReversePolyCoeff",
         [&] { return OrvelCalculateReversePolyCoeff(forward, 3, -1.0, 5.0, 50, 3, fitted); }, 0, 8,
         [&] { return reverseFitRecords(forward, 3, -1.0, 5.0, 50, 3, fitted, 4, 0); }},
        // Nothing is written when the call fails or the order is below 0: only the pointer is recorded.
        {"OrvelCalculateReversePolyCoeff",
         [&] { return OrvelCalculateReversePolyCoeff(forward, 3, 0.0, 1.0, 10, -1, fitted); },
         kVQFrameErrorReversePolyOrder, 8,
         [&] { return reverseFitRecords(forward, 3, 0.0, 1.0, 10, -1, fitted, 0, kVQFrameErrorReversePolyOrder); }},
        {"OrvelCalculateReversePolyCoeff",
         [&] { return OrvelCalculateReversePolyCoeff(forward, 3, 0.0, 1.0, 2, 3, fitted); },
         kVQFrameErrorReversePolyPoints, 8,
         [&] { return reverseFitRecords(forward, 3, 0.0, 1.0, 2, 3, fitted, 0, kVQFrameErrorReversePolyPoints); }},
        {"OrvelCalculateReversePolyCoeff",
         [&] { return OrvelCalculateReversePolyCoeff(nullptr, 0, 0.0, 1.0, 10, 2, nullptr); }, OrvelErrorNullArray, 8,
         [&] { return reverseFitRecords(nullptr, 0, 0.0, 1.0, 10, 2, nullptr, 0, OrvelErrorNullArray); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.function);
        vqsimTapClear();
        EXPECT_EQ(c.run(), c.result);
        ASSERT_EQ(vqsimTapCallCount(), 1);
        tTapCallCopy call = tapCall(0);
        EXPECT_STREQ(call.fields.functionName, c.function);
        EXPECT_EQ(call.fields.endParamsCount, int32(c.params));
        const std::vector<tTapExpected> expected = c.records();
        EXPECT_EQ(call.fields.endReturnsCount, int32(expected.size() - c.params));
        expectTapRecords(call, expected);
    }
}

// A scale changed through its properties is the scale a channel reads
// through from then on: a scale made here, a table whose arrays disagree
// (refused until they agree), and a saved scale, whose change stays the
// program's own until it is saved again.
TEST_F(Scales, AChannelReadsThroughTheScaleAsItsPropertiesLeaveIt) {
    tTestConfigStore store;
    vqsimTapSetCapture(0);
    const float64 x = vqsimAnalogSample(-10.0, 10.0, 0, 0);  // what Dev1/ai0 measures first
    const float64 prescaled[] = {-10.0, 10.0}, scaled[] = {0.0, 100.0}, three[] = {0.0, 50.0, 100.0};
    ASSERT_EQ(OrvelCreateLinScale("lin", 0.5, 0.25, Orvel_Val_Volts, "g"), 0);
    ASSERT_EQ(OrvelCreateTableScale("table", prescaled, 2, scaled, 2, Orvel_Val_Volts, "%"), 0);
    ASSERT_EQ(OrvelSetScaleDescr("lin", "tilt sensor"), 0);
    ASSERT_EQ(OrvelSaveScale("lin", "saved lin", "", 0), 0);
    auto firstSample = [](const char* scale, float64& value) {
        TaskHandle task = nullptr;
        int32 code = OrvelCreateTask("", &task);
        if (!code) code = OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0,
                                                  Orvel_Val_FromCustomScale, scale);
        if (!code) code = OrvelStartTask(task);
        if (!code) code = OrvelReadAnalogScalarF64(task, 1.0, &value, nullptr);
        OrvelClearTask(task);
        return code;
    };
    struct tStep {
        const char* what;
        std::function<int32()> change;
        const char* scale;
        int32 code;
        float64 expected;
    } const steps[] = {
        {"as made", [] { return 0; }, "lin", 0, 0.5 * x + 0.25},
        {"a new slope", [] { return OrvelSetScaleLinSlope("lin", 0.25); }, "lin", 0, 0.25 * x + 0.25},
        {"three scaled values for two", [&] { return OrvelSetScaleTableScaledVals("table", three, 3); }, "table",
         kVQFrameErrorTableScaleSizes, 0.0},
        {"three pre-scaled values too",
         [] {
             const float64 values[] = {-10.0, 0.0, 10.0};
             return OrvelSetScaleTablePreScaledVals("table", values, 3);
         },
         "table", 0, 50.0 + 5.0 * x},
        {"the saved scale", [] { return 0; }, "saved lin", 0, 0.5 * x + 0.25},
        {"the saved scale's intercept", [] { return OrvelSetScaleLinYIntercept("saved lin", -1.0); }, "saved lin", 0,
         0.5 * x - 1.0},
        {"the store's own again", [] {
             vqsimClearScales();
             return 0;
         },
         "saved lin", 0, 0.5 * x + 0.25},
    };
    for (const tStep& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.change(), 0);
        float64 value = 7.0;
        EXPECT_EQ(firstSample(s.scale, value), s.code);
        if (!s.code) {
            EXPECT_DOUBLE_EQ(value, s.expected);
        }
    }
    char description[32] = {};
    EXPECT_EQ(OrvelGetScaleDescr("saved lin", description, sizeof description), 0);  // saved with the scale
    EXPECT_STREQ(description, "tilt sensor");
}

// One running task reads through its channel's scale as it is at each read:
// the scale changed between reads, another scale named by the channel, and
// a scale made again under the same name.
TEST_F(Scales, ARunningTaskReadsThroughTheScaleAsItIsAtEachRead) {
    vqsimTapSetCapture(0);
    ASSERT_EQ(OrvelCreateLinScale("kept", 0.5, 0.25, Orvel_Val_Volts, "g"), 0);
    ASSERT_EQ(OrvelCreateLinScale("other", 2.0, 0.0, Orvel_Val_Volts, "g"), 0);
    TaskHandle task = nullptr;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0,
                                       Orvel_Val_FromCustomScale, "kept"),
              0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    struct tStep {
        const char* what;
        std::function<int32()> change;
        float64 slope, intercept;
    } const steps[] = {
        {"as made", [] { return 0; }, 0.5, 0.25},
        {"the same again", [] { return 0; }, 0.5, 0.25},
        {"a new slope", [] { return OrvelSetScaleLinSlope("kept", 0.25); }, 0.25, 0.25},
        {"another scale", [&] { return OrvelSetAICustomScaleName(task, "", "other"); }, 2.0, 0.0},
        {"that scale made again", [] { return OrvelCreateLinScale("other", 3.0, 1.0, Orvel_Val_Volts, "g"); }, 3.0,
         1.0},
    };
    uInt64 sample = 0;
    for (const tStep& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.change(), 0);
        float64 value = 7.0;
        int32 read = 0;
        ASSERT_EQ(OrvelReadAnalogF64(task, 1, 1.0, Orvel_Val_GroupByChannel, &value, 1, &read, nullptr), 0);
        ASSERT_EQ(read, 1);
        EXPECT_DOUBLE_EQ(value, s.slope * vqsimAnalogSample(-10.0, 10.0, 0, sample++) + s.intercept);
    }
    EXPECT_EQ(OrvelClearTask(task), 0);
}

TEST_F(Scales, WithCaptureOffAScaleIsCreatedAndNothingIsRecorded) {
    vqsimTapSetCapture(0);
    EXPECT_EQ(OrvelCreateLinScale("quiet", 1.0, 0.0, Orvel_Val_Volts, "V"), 0);
    EXPECT_EQ(vqsimTapCallCount(), 0);
    EXPECT_EQ(vqsimScaleCount(), 1);
}

// ---- The scale store ----

TEST_F(Scales, EachKindReachesTheStoreWithItsValuesInOrder) {
    const float64 forward[3] = {1.0, 2.0, 0.5}, reverse[2] = {-0.5, 0.5};
    const float64 prescaled[3] = {3.0, 2.0, 1.0}, scaled[3] = {30.0, 20.0, 10.0};
    ASSERT_EQ(OrvelCreateLinScale("  Lin Scale  ", 2.0, -1.0, Orvel_Val_Volts, " k Pa "), 0);
    ASSERT_EQ(OrvelCreateMapScale("map", 0.0, 10.0, 100.0, 200.0, Orvel_Val_Amps, "mA"), 0);
    ASSERT_EQ(OrvelCreatePolynomialScale("poly", forward, 3, reverse, 2, Orvel_Val_Strain, nullptr), 0);
    ASSERT_EQ(OrvelCreateTableScale("table", prescaled, 3, scaled, 3, Orvel_Val_FromTEDS, "x"), 0);
    EXPECT_EQ(vqsimScaleCount(), 4);

    vqsimScale scale;
    std::vector<float64> first, second;
    // White space goes at both ends only; names are found case-insensitively.
    ASSERT_TRUE(readScale("LIN SCALE", scale));
    EXPECT_EQ(scale.type, Orvel_Val_Linear);
    EXPECT_STREQ(scale.name, "Lin Scale");
    EXPECT_STREQ(scale.scaledUnits, "k Pa");
    EXPECT_EQ(scale.preScaledUnits, Orvel_Val_Volts);
    EXPECT_EQ(scale.values[0], 2.0);
    EXPECT_EQ(scale.values[1], -1.0);

    ASSERT_TRUE(readScale("map", scale));
    EXPECT_EQ(scale.type, Orvel_Val_MapRanges);
    const float64 mapValues[4] = {0.0, 10.0, 100.0, 200.0};  // prescaled min, max, scaled min, max
    for (int i = 0; i < 4; ++i) EXPECT_EQ(scale.values[i], mapValues[i]) << i;

    ASSERT_TRUE(readScale("poly", scale, &first, &second));
    EXPECT_EQ(scale.type, Orvel_Val_Polynomial);
    EXPECT_STREQ(scale.scaledUnits, "");
    EXPECT_EQ(first, std::vector<float64>(forward, forward + 3));
    EXPECT_EQ(second, std::vector<float64>(reverse, reverse + 2));

    ASSERT_TRUE(readScale("table", scale, &first, &second));
    EXPECT_EQ(scale.type, Orvel_Val_Table);
    EXPECT_EQ(first, std::vector<float64>(prescaled, prescaled + 3));
    EXPECT_EQ(second, std::vector<float64>(scaled, scaled + 3));
}

TEST_F(Scales, ANameCreatedAgainReplacesTheScaleWhateverItsCase) {
    ASSERT_EQ(OrvelCreateLinScale("gain", 2.0, 0.0, Orvel_Val_Volts, "V"), 0);
    ASSERT_EQ(OrvelCreateMapScale("GAIN", 0.0, 1.0, 0.0, 5.0, Orvel_Val_Volts, "V"), 0);
    EXPECT_EQ(vqsimScaleCount(), 1);
    vqsimScale scale;
    ASSERT_TRUE(readScale("gain", scale));
    EXPECT_EQ(scale.type, Orvel_Val_MapRanges);
    EXPECT_STREQ(scale.name, "GAIN");
}

TEST_F(Scales, EveryPreScaledUnitOfTheHeaderIsAccepted) {
    const int32 units[] = {
        Orvel_Val_Volts, Orvel_Val_Amps, Orvel_Val_DegF, Orvel_Val_DegC, Orvel_Val_DegR, Orvel_Val_Kelvins,
        Orvel_Val_Strain, Orvel_Val_Ohms, Orvel_Val_Hz, Orvel_Val_Seconds, Orvel_Val_Meters, Orvel_Val_Inches,
        Orvel_Val_Degrees, Orvel_Val_Radians, Orvel_Val_Ticks, Orvel_Val_RPM, Orvel_Val_RadiansPerSecond,
        Orvel_Val_DegreesPerSecond, Orvel_Val_AccelUnit_g, Orvel_Val_MetersPerSecondSquared, Orvel_Val_InchesPerSecondSquared,
        Orvel_Val_Pascals, Orvel_Val_PoundsPerSquareInch, Orvel_Val_Bar, Orvel_Val_Newtons, Orvel_Val_Pounds,
        Orvel_Val_KilogramForce, Orvel_Val_NewtonMeters, Orvel_Val_InchOunces, Orvel_Val_InchPounds,
        Orvel_Val_FootPounds, Orvel_Val_VoltsPerVolt, Orvel_Val_mVoltsPerVolt, Orvel_Val_Coulombs,
        Orvel_Val_PicoCoulombs, Orvel_Val_FromTEDS};
    for (int32 unit : units) EXPECT_EQ(OrvelCreateLinScale("units", 1.0, 0.0, unit, "u"), 0) << unit;
    EXPECT_EQ(OrvelCreateLinScale("units", 1.0, 0.0, Orvel_Val_RSE, "u"), kVQFrameErrorInvalidPreScaledUnits);
    EXPECT_EQ(OrvelCreateLinScale("units", 1.0, 0.0, Orvel_Val_Cfg_Default, "u"),
              kVQFrameErrorInvalidPreScaledUnits);
}

TEST_F(Scales, ARefusedScaleLeavesTheStoreAsItWas) {
    const float64 one[1] = {1.0}, rising[3] = {0.0, 1.0, 2.0}, flat[3] = {0.0, 1.0, 1.0}, three[3] = {1, 2, 3};
    const float64 two[2] = {1.0, 2.0}, withNaN[2] = {1.0, NAN};
    struct tCase {
        const char* what;
        std::function<int32()> create;
        int32 code;
    };
    const std::vector<tCase> cases = {
        {"blank name", [] { return OrvelCreateLinScale("   ", 1.0, 0.0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorInvalidScaleName},
        {"name with a comma", [] { return OrvelCreateLinScale("a,b", 1.0, 0.0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorInvalidScaleName},
        {"unknown units", [] { return OrvelCreateLinScale("s", 1.0, 0.0, -1, "V"); },
         kVQFrameErrorInvalidPreScaledUnits},
        {"slope 0", [] { return OrvelCreateLinScale("s", 0.0, 1.0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorLinScaleSlopeZero},
        {"infinite intercept", [] { return OrvelCreateLinScale("s", 1.0, INFINITY, Orvel_Val_Volts, "V"); },
         kVQFrameErrorScaleValueNotFinite},
        {"empty pre-scaled range", [] { return OrvelCreateMapScale("s", 2.0, 2.0, 0.0, 1.0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorMapScaleRangeEmpty},
        {"empty scaled range", [] { return OrvelCreateMapScale("s", 0.0, 1.0, 3.0, 3.0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorMapScaleRangeEmpty},
        {"NaN map end", [] { return OrvelCreateMapScale("s", NAN, 1.0, 0.0, 1.0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorScaleValueNotFinite},
        {"no forward coefficients",
         [&] { return OrvelCreatePolynomialScale("s", one, 0, one, 1, Orvel_Val_Volts, "V"); },
         kVQFrameErrorPolyScaleNoCoeffs},
        {"no reverse coefficients",
         [&] { return OrvelCreatePolynomialScale("s", one, 1, one, 0, Orvel_Val_Volts, "V"); },
         kVQFrameErrorPolyScaleNoCoeffs},
        {"NaN coefficient",
         [&] { return OrvelCreatePolynomialScale("s", withNaN, 2, one, 1, Orvel_Val_Volts, "V"); },
         kVQFrameErrorScaleValueNotFinite},
        {"NULL forward array",
         [&] { return OrvelCreatePolynomialScale("s", nullptr, 0, one, 1, Orvel_Val_Volts, "V"); },
         OrvelErrorNullArray},
        {"NULL scaled array",
         [&] { return OrvelCreateTableScale("s", rising, 3, nullptr, 3, Orvel_Val_Volts, "V"); },
         OrvelErrorNullArray},
        {"one table point", [&] { return OrvelCreateTableScale("s", one, 1, one, 1, Orvel_Val_Volts, "V"); },
         kVQFrameErrorTableScaleSizes},
        {"table sizes differ",
         [&] { return OrvelCreateTableScale("s", rising, 3, two, 2, Orvel_Val_Volts, "V"); },
         kVQFrameErrorTableScaleSizes},
        {"table not monotonic",
         [&] { return OrvelCreateTableScale("s", flat, 3, three, 3, Orvel_Val_Volts, "V"); },
         kVQFrameErrorTableScaleNotMonotonic},
    };
    ASSERT_EQ(OrvelCreateLinScale("s", 3.0, 1.0, Orvel_Val_Volts, "kept"), 0);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.create(), c.code);
        EXPECT_EQ(vqsimScaleCount(), 1);
        vqsimScale scale;
        ASSERT_TRUE(readScale("s", scale));
        EXPECT_EQ(scale.type, Orvel_Val_Linear);
        EXPECT_STREQ(scale.scaledUnits, "kept");
    }
}

TEST_F(Scales, ANullArrayStillReachesTheFrameworkWhichReturnsAtOnce) {
    const float64 one[1] = {1.0};
    vqsimJournalClear();
    vqsimJournalEnable(1);
    EXPECT_EQ(OrvelCreatePolynomialScale("s", one, 1, nullptr, 1, Orvel_Val_Volts, "V"), OrvelErrorNullArray);
    EXPECT_EQ(OrvelCalculateReversePolyCoeff(one, 1, 0.0, 1.0, 10, 0, nullptr), OrvelErrorNullArray);
    vqsimJournalEnable(0);
    EXPECT_TRUE(frameworkJournalHas("MAPICreatePolynomialScale"));
    EXPECT_FALSE(frameworkJournalHas("calculateReversePolyCoeff"));
    EXPECT_EQ(vqsimScaleCount(), 0);
}

// ---- The reverse polynomial ----

float64 evaluate(const float64* coeffs, size_t n, float64 x) {
    float64 y = 0.0;
    for (size_t i = n; i-- > 0;) y = y * x + coeffs[i];
    return y;
}

TEST_F(Scales, TheReversePolynomialUndoesTheForwardOne) {
    struct tCase {
        std::vector<float64> forward;
        float64 minX, maxX;
        int32 points, order;
        // The largest |reverse(forward(x)) - x| over 101 points of the range,
        // of the least-squares fit solved in exact rational arithmetic.
        float64 worstError;
    };
    const std::vector<tCase> cases = {
        {{1.0, 2.0, 0.5}, 0.0, 10.0, 1000, 3, 0.30644168744142364},
        {{1.0, 2.0, 0.5}, 0.0, 10.0, 1000, 6, 0.062055553035550215},
        {{0.0, 1.0, 0.1}, 0.0, 1.0, 100, 4, 3.561518870761995e-06},
        {{0.0, 1.0, 0.0, 0.1}, -2.0, 3.0, 500, 5, 0.09407919566652811},
        {{-3.0, 4.0}, -5.0, 5.0, 11, 1, 0.0},  // a line is undone exactly
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " over [" << c.minX << ", " << c.maxX << "]");
        std::vector<float64> reverse(size_t(c.order) + 2, 1234.5);
        ASSERT_EQ(OrvelCalculateReversePolyCoeff(c.forward.data(), uInt32(c.forward.size()), c.minX, c.maxX, c.points,
                                                 c.order, reverse.data()),
                  0);
        EXPECT_EQ(reverse.back(), 1234.5);  // exactly order + 1 coefficients are written
        float64 worst = 0.0;
        for (int i = 0; i <= 100; ++i) {
            const float64 x = c.minX + (c.maxX - c.minX) * i / 100.0;
            const float64 y = evaluate(c.forward.data(), c.forward.size(), x);
            worst = fmax(worst, fabs(evaluate(reverse.data(), size_t(c.order) + 1, y) - x));
        }
        EXPECT_NEAR(worst, c.worstError, 1e-9 + 1e-5 * c.worstError);
    }
}

TEST_F(Scales, TheLineIsFittedToItsExactInverse) {
    const float64 forward[2] = {-3.0, 4.0};  // y = 4x - 3, so x = 0.75 + 0.25y
    float64 reverse[2] = {0, 0};
    ASSERT_EQ(OrvelCalculateReversePolyCoeff(forward, 2, -5.0, 5.0, 11, 1, reverse), 0);
    EXPECT_NEAR(reverse[0], 0.75, 1e-12);
    EXPECT_NEAR(reverse[1], 0.25, 1e-12);
}

TEST_F(Scales, AFitThatCannotBeMadeWritesNothing) {
    const float64 forward[3] = {1.0, 2.0, 0.5}, constant[1] = {4.0}, infinite[2] = {0.0, INFINITY};
    struct tCase {
        const char* what;
        const float64* forward;
        uInt32 count;
        float64 minX, maxX;
        int32 points, order;
        int32 code;
    };
    const tCase cases[] = {
        {"order below 0", forward, 3, 0.0, 10.0, 100, -1, kVQFrameErrorReversePolyOrder},
        {"order above the largest", forward, 3, 0.0, 10.0, 100, nVQTASKSVC100::kMaxReversePolyOrder + 1,
         kVQFrameErrorReversePolyOrder},
        {"one point", forward, 3, 0.0, 10.0, 1, 0, kVQFrameErrorReversePolyPoints},
        {"points not above the order", forward, 3, 0.0, 10.0, 3, 3, kVQFrameErrorReversePolyPoints},
        {"no forward coefficients", forward, 0, 0.0, 10.0, 100, 2, kVQFrameErrorReversePolyRange},
        {"empty range", forward, 3, 2.0, 2.0, 100, 2, kVQFrameErrorReversePolyRange},
        {"minimum above the maximum", forward, 3, 10.0, 0.0, 100, 2, kVQFrameErrorReversePolyRange},
        {"infinite coefficient", infinite, 2, 0.0, 10.0, 100, 1, kVQFrameErrorReversePolyRange},
        {"constant forward polynomial", constant, 1, 0.0, 10.0, 100, 2, kVQFrameErrorReversePolySingular},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        float64 reverse[4] = {9, 9, 9, 9};
        EXPECT_EQ(OrvelCalculateReversePolyCoeff(c.forward, c.count, c.minX, c.maxX, c.points, c.order, reverse),
                  c.code);
        for (float64 v : reverse) EXPECT_EQ(v, 9.0);
    }
}

}  // namespace
