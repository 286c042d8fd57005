// Calibration inside a session for the per-model and per-family adjustments:
// every row of the model table run end to end (the code and arguments the
// framework receives, the worker's capture record), the copy-out of
// adjustment points and of the accessory's connections, the range orders, the
// reference-value checks, and the adjustments with outputs.
#include <gtest/gtest.h>
#include <windows.h>

#include <math.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tap_expect.h"
#include "vqcbind.h"
#include "vqcbind_calibration.h"
#include "vqcbind_calibration_tests.h"
#include "vqsim.h"

namespace {

constexpr int32 kInvalidHandle = -200533;
constexpr int32 kShortArray = -200234;
constexpr int32 kShortBuffer = -200228;
constexpr int32 kNullArray = -200230;
constexpr int32 kNegativeCount = -201430;
constexpr int32 kNotSupportedByDevice = -200535;
constexpr int32 kOutOfMemory = -50352;
constexpr float64 kUntouched = -77.0;

vqsimCalCall lastCalCall() {
    vqsimCalCall call{};
    EXPECT_EQ(vqsimCalCallGet(vqsimCalCallCount() - 1, &call), 0);
    return call;
}
std::vector<float64> numbers(const vqsimCalCall& call) {
    return std::vector<float64>(call.numbers, call.numbers + call.numberCount);
}
std::vector<int64> ints(const vqsimCalCall& call) { return std::vector<int64>(call.ints, call.ints + call.intCount); }

class SessionCalibration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OrvelInitExtCal("Dev1", "", &handle_), 0);
    }
    void TearDown() override {
        vqsimFailAllocation(0);
        vqsimClearInjections();
        OrvelCloseExtCal(handle_, Orvel_Val_Action_Cancel);
    }
    static void capture() {
        vqsimTapClear();
        vqsimTapSetCapture(1);
    }
    CalHandle handle_ = 0;
};

// ---- Every row of the model table ----

// Calls a row's export with arguments of its family: channels " Dev1/ai0 ,
// Dev1/ai1 ", values 1.5, 2.5, 3.5 in parameter order, integers 7 and 9, and
// a points array of 4.
struct tRowCall {
    std::vector<float64> numbers;  // the float64 values the framework receives, in its order
    std::vector<int64> ints;       // the integers after the code
    bool channels;
};
constexpr const char* kChannels = " Dev1/ai0 , Dev1/ai1 ";
float64 gPoints[4];
int32 gIntPoints[4];

typedef int32 (*tPoints)(CalHandle, float64*, uInt32);
typedef int32 (*tPointsRange)(CalHandle, float64, float64, float64*, uInt32);
typedef int32 (*tPointsChannels)(CalHandle, const char*, float64*, uInt32);
typedef int32 (*tPointsI32)(CalHandle, int32*, uInt32);
typedef int32 (*tPointsCoupling)(CalHandle, int32, float64*, uInt32);
typedef int32 (*tChanValue)(CalHandle, const char*, float64);
typedef int32 (*tChanRangeValue)(CalHandle, const char*, float64, float64, float64);
typedef int32 (*tChanIntValue)(CalHandle, const char*, int32, float64);
typedef int32 (*tChanValueInt)(CalHandle, const char*, float64, int32);
typedef int32 (*tChan)(CalHandle, const char*);
typedef int32 (*tChanRange)(CalHandle, const char*, float64, float64);
typedef int32 (*tChanInt)(CalHandle, const char*, int32);
typedef int32 (*tRange)(CalHandle, float64, float64);
typedef int32 (*tValue)(CalHandle, float64);
typedef int32 (*tValues)(CalHandle, float64, float64);
typedef int32 (*tValuesInt)(CalHandle, float64, float64, int32);
typedef int32 (*tChanIntF64)(CalHandle, const char*, int32, float64);
typedef int32 (*tChanIntUInt)(CalHandle, const char*, int32, uInt32);
typedef int32 (*tChanValues)(CalHandle, const char*, float64, float64);
typedef int32 (*tErrors)(CalHandle, float64, float64*, float64*, float64*);

template <class T>
T as(FARPROC function) {
    return reinterpret_cast<T>(reinterpret_cast<void*>(function));
}

struct tFamilyCall {
    std::function<int32(FARPROC, CalHandle)> call;
    tRowCall received;
};

std::map<std::string, tFamilyCall> familyCalls() {
    float64 out[3];
    const bool C = true, N = false;
    return {
        {"modra.points", {[](FARPROC f, CalHandle h) { return as<tPoints>(f)(h, gPoints, 4); }, {{}, {}, N}}},
        {"modra.points-range",
         {[](FARPROC f, CalHandle h) { return as<tPointsRange>(f)(h, -1.5, 2.5, gPoints, 4); }, {{2.5, -1.5}, {}, N}}},
        {"modra.points-channels",
         {[](FARPROC f, CalHandle h) { return as<tPointsChannels>(f)(h, kChannels, gPoints, 4); }, {{}, {}, C}}},
        {"modra.points-int32", {[](FARPROC f, CalHandle h) { return as<tPointsI32>(f)(h, gIntPoints, 4); }, {{}, {}, N}}},
        {"modra.points-coupling",
         {[](FARPROC f, CalHandle h) { return as<tPointsCoupling>(f)(h, 7, gPoints, 4); }, {{}, {7}, N}}},
        {"modra.adjust", {[](FARPROC f, CalHandle h) { return as<tChanValue>(f)(h, kChannels, 1.5); }, {{1.5}, {}, C}}},
        {"modra.adjust-range",
         {[](FARPROC f, CalHandle h) { return as<tChanRangeValue>(f)(h, kChannels, -1.5, 2.5, 3.5); },
          {{2.5, -1.5, 3.5}, {}, C}}},
        {"modra.adjust-terminal",
         {[](FARPROC f, CalHandle h) { return as<tChanIntValue>(f)(h, kChannels, 7, 1.5); }, {{1.5}, {7}, C}}},
        {"modra.adjust-coupling",
         {[](FARPROC f, CalHandle h) { return as<tChanValueInt>(f)(h, kChannels, 1.5, 7); }, {{1.5}, {7}, C}}},
        {"modra.offset", {[](FARPROC f, CalHandle h) { return as<tChan>(f)(h, kChannels); }, {{}, {}, C}}},
        {"modra.offset-range",
         {[](FARPROC f, CalHandle h) { return as<tChanRange>(f)(h, kChannels, -1.5, 2.5); }, {{2.5, -1.5}, {}, C}}},
        {"modra.setup-code", {[](FARPROC f, CalHandle h) { return as<tChanInt>(f)(h, kChannels, 7); }, {{}, {7}, C}}},
        {"modra.setup-f64", {[](FARPROC f, CalHandle h) { return as<tChanValue>(f)(h, kChannels, 1.5); }, {{1.5}, {}, C}}},
        {"talvo.TalvoGetAdjustmentPointsF64",
         {[](FARPROC f, CalHandle h) { return as<tPoints>(f)(h, gPoints, 4); }, {{}, {}, N}}},
        {"talvo.TalvoAdjustPhysicalChannels",
         {[](FARPROC f, CalHandle h) { return as<tChanValue>(f)(h, kChannels, 1.5); }, {{1.5}, {}, C}}},
        {"talvo.TalvoCalRangeSetup", {[](FARPROC f, CalHandle h) { return as<tRange>(f)(h, -1.5, 2.5); }, {{2.5, -1.5}, {}, N}}},
        {"talvo.TalvoCalBridgeSetup",
         {[](FARPROC f, CalHandle h) { return as<tChanIntF64>(f)(h, kChannels, 7, 1.5); }, {{1.5}, {7}, C}}},
        {"talvo.TalvoAdjustWithErrorReporting",
         {[out](FARPROC f, CalHandle h) mutable { return as<tErrors>(f)(h, 1.5, &out[0], &out[1], &out[2]); },
          {{1.5}, {}, N}}},
        {"felkor.felkorAIChanGainCalSetup",
         {[](FARPROC f, CalHandle h) { return as<tChanValue>(f)(h, kChannels, 1.5); }, {{1.5}, {}, C}}},
        {"felkor.felkorAIChanGainCalSetup.fixedGain",
         {[](FARPROC f, CalHandle h) { return as<tChan>(f)(h, kChannels); }, {{}, {}, C}}},
        {"felkor.felkorAIChanGainCalAdjust",
         {[](FARPROC f, CalHandle h) { return as<tValues>(f)(h, 1.5, 2.5); }, {{1.5, 2.5}, {}, N}}},
        {"felkor.felkorAOChanRangeCalSetup",
         {[](FARPROC f, CalHandle h) { return as<tChanIntUInt>(f)(h, kChannels, 7, 9); }, {{}, {7, 9}, C}}},
        {"felkor.felkorAOChanRangeCalAdjust", {[](FARPROC f, CalHandle h) { return as<tValue>(f)(h, 1.5); }, {{1.5}, {}, N}}},
        {"felkor.felkorAIChanFreqCalSetup",
         {[](FARPROC f, CalHandle h) { return as<tChanValue>(f)(h, kChannels, 1.5); }, {{1.5}, {}, C}}},
        {"felkor.felkorAIChanFreqCalAdjust",
         {[](FARPROC f, CalHandle h) { return as<tValues>(f)(h, 1.5, 2.5); }, {{1.5, 2.5}, {}, N}}},
        {"felkor.felkorAIChanFreqCalAdjust.refVoltage",
         {[](FARPROC f, CalHandle h) { return as<tValues>(f)(h, 1.5, 2.5); }, {{1.5, 2.5}, {}, N}}},
        {"felkor.felkorAIChanExcitVoltageFreqCalSetup",
         {[](FARPROC f, CalHandle h) { return as<tChanValues>(f)(h, kChannels, 1.5, 2.5); }, {{1.5, 2.5}, {}, C}}},
        {"felkor.felkorAIChanExcitVoltageFreqCalAdjust",
         {[](FARPROC f, CalHandle h) { return as<tValuesInt>(f)(h, 1.5, 2.5, 7); }, {{1.5, 2.5}, {}, N}}},
        {"felkor.felkorAIChanCurrentExcitCalAdjust",
         {[](FARPROC f, CalHandle h) { return as<tChanValue>(f)(h, kChannels, 1.5); }, {{1.5}, {}, C}}},
        {"pellow.pellowAdjustReference", {[](FARPROC f, CalHandle h) { return as<tValue>(f)(h, 1.5); }, {{1.5}, {}, N}}},
        {"pellow.pellowRangeSetup",
         {[](FARPROC f, CalHandle h) { return as<tChanRange>(f)(h, kChannels, -1.5, 2.5); }, {{2.5, -1.5}, {}, C}}},
        {"pellow.pellowAdjustmentPoints", {[](FARPROC f, CalHandle h) { return as<tPoints>(f)(h, gPoints, 4); }, {{}, {}, N}}},
    };
}

TEST_F(SessionCalibration, EveryRowOfTheModelTableReachesTheFrameworkWithItsCodeAndIsRecordedByItsWorker) {
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    const std::map<std::string, tFamilyCall> families = familyCalls();
    const float64 points[] = {0.25, -0.5};
    ASSERT_EQ(vqsimCalSetAdjustPoints(points, 2), 0);
    for (const tCalibrationExportRow& row : kCalibrationExportRows) {
        SCOPED_TRACE(row.name);
        const FARPROC function = GetProcAddress(library, row.name);
        ASSERT_NE(function, nullptr);
        auto family = families.find(row.family);
        ASSERT_NE(family, families.end()) << row.family;
        const int32 before = vqsimCalCallCount();
        capture();
        EXPECT_EQ(family->second.call(function, handle_), 0);
        vqsimTapSetCapture(0);
        ASSERT_EQ(vqsimCalCallCount(), before + 1);
        const vqsimCalCall call = lastCalCall();
        EXPECT_EQ(call.calHandle, handle_);
        std::vector<int64> expectedInts = family->second.received.ints;
        if (row.code >= 0) expectedInts.insert(expectedInts.begin(), row.code);
        EXPECT_EQ(ints(call), expectedInts);
        std::vector<float64> expectedNumbers = family->second.received.numbers;
        if (row.fixed[0] && row.fixed[0] != 'M') expectedNumbers.insert(expectedNumbers.begin(), atof(row.fixed));
        EXPECT_EQ(numbers(call), expectedNumbers);
        if (family->second.received.channels) {
            EXPECT_STREQ(call.channels, "Dev1/ai0,Dev1/ai1");
        }
        if (row.fixed[0] == 'M') {
            EXPECT_STREQ(call.operation, row.fixed);  // the model's own framework function
        }

        ASSERT_EQ(vqsimTapCallCount(), 1);
        const tTapCallCopy recorded = tapCall(0);
        EXPECT_STREQ(recorded.fields.functionName, row.recorded);
        if (strncmp(row.family, "modra.", 6) == 0 || strncmp(row.family, "talvo.", 6) == 0) {
            ASSERT_GE(recorded.records.size(), 2u);
            EXPECT_STREQ(recorded.records[1].fields.name, "calFunction");
            EXPECT_EQ(recorded.records[1].bytes, tapText(row.code == 16035 || row.code == 16036 || row.code == 16068 ||
                                                                 row.code == 16069
                                                             ? ""
                                                             : (std::string(row.code == 16136 ? "calFunction" : "CalFunction") +
                                                                row.model)
                                                                   .c_str()));
        }
    }
}

// ---- Adjustment points ----

struct tPointsCase {
    const char* what;
    std::function<int32(CalHandle, float64*, uInt32)> get;
};

std::vector<tPointsCase> pointGetters() {
    return {
        {"a Modra model", [](CalHandle h, float64* a, uInt32 n) { return OrvelGetZefoCalAdjustPoints(h, a, n); }},
        {"a Modra model with a range",
         [](CalHandle h, float64* a, uInt32 n) { return OrvelGetVukuCalAdjustPoints(h, -10.0, 10.0, a, n); }},
        {"a Talvo model", [](CalHandle h, float64* a, uInt32 n) { return OrvelGetZivuCalAdjustPoints(h, a, n); }},
        {"a Pellow family model", [](CalHandle h, float64* a, uInt32 n) { return OrvelGetRafuCalAdjustPoints(h, a, n); }},
        {"the Pellow output-type model",
         [](CalHandle h, float64* a, uInt32 n) { return OrvelGetKifoCalAdjustPoints(h, 123, a, n); }},
        {"the dynamic-signal model",
         [](CalHandle h, float64* a, uInt32 n) { return OrvelGetKoviAdjustPoints(h, 10322, 2.0, a, n); }},
    };
}

TEST_F(SessionCalibration, AdjustmentPointsAnswerASizeQueryFillTheFrontAndRefuseAShortArrayUntouched) {
    const float64 points[] = {-10.0, 0.0, 10.0};
    ASSERT_EQ(vqsimCalSetAdjustPoints(points, 3), 0);
    for (const tPointsCase& c : pointGetters()) {
        SCOPED_TRACE(c.what);
        float64 array[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
        capture();
        EXPECT_EQ(c.get(handle_, nullptr, 0), 3);
        EXPECT_EQ(c.get(handle_, array, 0), 3);
        vqsimTapSetCapture(0);
        ASSERT_EQ(vqsimTapCallCount(), 2);
        for (int32 i = 0; i < 2; ++i) {
            const tTapCallCopy call = tapCall(i);
            EXPECT_EQ(call.fields.endReturnsCount, 0);  // neither the output nor "retval"
            for (const auto& record : call.records) EXPECT_EQ(record.fields.kind, VQSIM_TAP_PARAM);
        }
        EXPECT_EQ(c.get(handle_, array, 2), kShortArray);
        for (float64 v : array) EXPECT_EQ(v, kUntouched);
        capture();
        EXPECT_EQ(c.get(handle_, array, 5), 0);
        vqsimTapSetCapture(0);
        EXPECT_EQ(std::vector<float64>(array, array + 5),
                  (std::vector<float64>{-10.0, 0.0, 10.0, kUntouched, kUntouched}));
        const tTapCallCopy call = tapCall(0);
        ASSERT_GE(call.records.size(), 2u);
        const auto& output = call.records[call.records.size() - 2];
        EXPECT_STREQ(output.fields.name, "adjustmentPoints");
        EXPECT_EQ(output.fields.typeCode, 20);
        EXPECT_EQ(output.bytes.size(), 5 * sizeof(float64));  // the caller's whole array
        EXPECT_STREQ(call.records.back().fields.name, "retval");
    }
}

TEST_F(SessionCalibration, NoPointsAnswerZeroAndAFailedFrameworkCallIsNoSizeQuery) {
    for (const tPointsCase& c : pointGetters()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.get(handle_, nullptr, 0), 0);
        float64 array[2] = {kUntouched, kUntouched};
        EXPECT_EQ(c.get(handle_, array, 2), 0);
        EXPECT_EQ(array[0], kUntouched);
        EXPECT_EQ(c.get(handle_ + 1000, nullptr, 0), kInvalidHandle);
    }
}

TEST_F(SessionCalibration, IntegerAdjustmentPointsAreRecordedAsInt32) {
    const float64 points[] = {3.0, -4.0};
    ASSERT_EQ(vqsimCalSetAdjustPoints(points, 2), 0);
    int32 array[3] = {55, 55, 55};
    EXPECT_EQ(OrvelGetFazuCalAdjustPoints(handle_, nullptr, 0), 2);
    EXPECT_EQ(OrvelGetFazuCalAdjustPoints(handle_, array, 1), kShortArray);
    EXPECT_EQ(array[0], 55);
    capture();
    EXPECT_EQ(OrvelGetFazuCalAdjustPoints(handle_, array, 3), 0);
    vqsimTapSetCapture(0);
    EXPECT_EQ(std::vector<int32>(array, array + 3), (std::vector<int32>{3, -4, 55}));
    std::vector<uInt8> arrayBytes(reinterpret_cast<uInt8*>(array), reinterpret_cast<uInt8*>(array) + sizeof array);
    expectCapturedCalls({tExpectCall{"OrvelModraGetAdjustmentPointsI32", 3,
                                     {expectParam("calHandle", 71, tapBytes(handle_)),
                                      expectParam("calFunction", 79, tapText("CalFunctionFazu")),
                                      expectParam("bufferSize", 71, tapBytes(uInt32(3))),
                                      expectOutput("adjustmentPoints", 4, arrayBytes), expectRetval(0)}}});
}

// ---- Connection lists ----

TEST_F(SessionCalibration, ConnectionListsAnswerTheirSizeCopyWithTheNulAndRefuseAShortBufferUntouched) {
    ASSERT_EQ(vqsimCalSetConnections("A\nB"), 0);
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("Dev1", "Dev1/ai0", nullptr, 0), 5);
    char buffer[8];
    memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("Dev1", "Dev1/ai0", buffer, 0), 5);
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("Dev1", "Dev1/ai0", buffer, 4), kShortBuffer);
    EXPECT_EQ(std::string(buffer, 8), "########");
    capture();
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections(" Dev1 ", " Dev1/ai0 ", buffer, 8), 0);
    vqsimTapSetCapture(0);
    EXPECT_EQ(std::string(buffer, 8), std::string("A, B\0###", 8));  // the tail untouched
    EXPECT_STREQ(lastCalCall().device, "Dev1");
    EXPECT_STREQ(lastCalCall().channels, "Dev1/ai0");
    expectCapturedCalls({tExpectCall{"OrvelGetPossiblePellowCalAccConnections", 4,
                                     {expectParam("deviceName", 79, tapText(" Dev1 ")),
                                      expectParam("channelNames", 79, tapText(" Dev1/ai0 ")),
                                      expectParam("connections", 89, tapBytes(static_cast<void*>(buffer))),
                                      expectParam("connectionsBufferSize", 71, tapBytes(uInt32(8))),
                                      expectOutput("connections", 79, tapText("A, B")), expectRetval(0)}}});

    ASSERT_EQ(vqsimCalSetConnections("Loop"), 0);
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("Dev1", "", buffer, 5), 0);
    EXPECT_STREQ(buffer, "Loop");

    ASSERT_EQ(vqsimCalSetConnections(""), 0);
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("Dev1", "", nullptr, 0), 0);
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("Dev1", "", buffer, 1), 0);
    EXPECT_STREQ(buffer, "");

    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("NoSuchDevice", "", nullptr, 0), -200473);
}

TEST_F(SessionCalibration, AFailedConnectionQueryRecordsTheBufferPointerOnly) {
    char buffer[3] = {'x', 'y', 'z'};  // not terminated: the capture must not read past it
    capture();
    EXPECT_EQ(OrvelGetPossiblePellowCalAccConnections("NoSuchDevice", "", buffer, 3), -200473);
    vqsimTapSetCapture(0);
    const tTapCallCopy call = tapCall(0);
    ASSERT_EQ(call.records.size(), 6u);
    EXPECT_STREQ(call.records[4].fields.name, "connections");
    EXPECT_EQ(call.records[4].fields.typeCode, 89);
    EXPECT_EQ(call.records[4].bytes, tapBytes(static_cast<void*>(buffer)));
}

TEST_F(SessionCalibration, TheAccessoryConnectsTwoFilteredStringsAndPassesTheRestUnchanged) {
    EXPECT_EQ(OrvelConnectPellowCalAccChans(handle_, " Dev1/ai0 ", " Bridge A "), 0);
    vqsimCalCall call = lastCalCall();
    EXPECT_STREQ(call.operation, "MAPIPellowConnectCalAccChannels");
    EXPECT_STREQ(call.channels, "Dev1/ai0");
    EXPECT_STREQ(call.connection, "Bridge A");  // blanks inside a name stay
    EXPECT_EQ(OrvelSetPellowCalAccBridgeOutput(handle_, 0.002), 0);
    EXPECT_EQ(numbers(lastCalCall()), std::vector<float64>{0.002});
    EXPECT_EQ(OrvelDisconnectPellowCalAccChans(handle_), 0);
    EXPECT_STREQ(lastCalCall().operation, "MAPIPellowDisconnectCalAccChannels");
    EXPECT_EQ(OrvelDisconnectPellowCalAccChans(handle_ + 1000), kInvalidHandle);
}

// ---- Range order ----

TEST_F(SessionCalibration, RangesReachTheFrameworkMaximumFirstAndAreRecordedInTheirStatedOrder) {
    struct tCase {
        const char* what;
        std::function<int32()> run;
        const char* recorded;
        std::vector<std::string> rangeRecords;  // the range records in index order
    };
    const std::vector<tCase> cases = {
        {"a Talvo range setup", [&] { return OrvelSetupFevoCal(handle_, -10.0, 10.0); }, "TalvoCalRangeSetup",
         {"rangeMax", "rangeMin"}},
        {"a Pellow range setup", [&] { return OrvelSetupMavuCal(handle_, "", -10.0, 10.0); }, "OrvelSetupMavuCal",
         {"rangeMax", "rangeMin"}},
        {"a Pellow setup whose parameters give the maximum first",
         [&] { return OrvelSetupRafuCal(handle_, "", 10322, 10.0, -10.0, 2.5); }, "OrvelSetupRafuCal",
         {"rangeMax", "rangeMin"}},
        {"a Modra range worker", [&] { return OrvelAdjustMivuCal(handle_, "", -10.0, 10.0, 1.0); },
         "OrvelModraAdjustPhysicalChannelsWithRange", {"rangeMax", "rangeMin"}},
        {"a Modra setup of its own", [&] { return OrvelSetupNozuCal(handle_, "", -10.0, 10.0, 10322); },
         "OrvelSetupNozuCal", {"rangeMin", "rangeMax"}},
        {"the other Modra setup of its own", [&] { return OrvelSetupPifoCal(handle_, "", -10.0, 10.0, 10322, 10182); },
         "OrvelSetupPifoCal", {"rangeMin", "rangeMax"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        capture();
        EXPECT_EQ(c.run(), 0);
        vqsimTapSetCapture(0);
        const std::vector<float64> received = numbers(lastCalCall());
        ASSERT_GE(received.size(), 2u);
        EXPECT_EQ(received[0], 10.0);
        EXPECT_EQ(received[1], -10.0);
        const tTapCallCopy call = tapCall(0);
        EXPECT_STREQ(call.fields.functionName, c.recorded);
        std::vector<std::string> ranges;
        for (const auto& record : call.records) {
            const std::string name = record.fields.name;
            if (name == "rangeMax" || name == "rangeMin") {
                ranges.push_back(name);
                EXPECT_EQ(record.bytes, tapBytes(name == "rangeMax" ? 10.0 : -10.0));
            }
        }
        EXPECT_EQ(ranges, c.rangeRecords);
    }
}

// ---- Reference values ----

TEST_F(SessionCalibration, ReferenceValuesAreCheckedInTheirOrderBeforeTheFramework) {
    const float64 values[] = {1.0, 2.0, 3.0};
    struct tCase {
        const float64* refs;
        int32 count;
        int32 result;
        int64 received;  // the number of values the framework received, -1: not called
    };
    const tCase cases[] = {
        {nullptr, 0, 0, 0}, {nullptr, 3, kNullArray, -1}, {nullptr, -1, kNullArray, -1},
        {values, -1, kNegativeCount, -1}, {values, 0, 0, 0}, {values, 3, 0, 3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.refs ? "array" : "NULL") << " with " << c.count);
        vqsimCalReset();
        CalHandle handle = 0;
        ASSERT_EQ(OrvelInitExtCal("Dev1", "", &handle), 0);
        EXPECT_EQ(OrvelAdjustMufoCal(handle, " Dev1/ai0 ", c.refs, c.count), c.result);
        const vqsimCalCall last = lastCalCall();
        if (c.received < 0) {
            EXPECT_STREQ(last.operation, "MAPIInitExtCal");
        } else {
            EXPECT_STREQ(last.operation, "MAPIPellowMufoCalAdjust");
            EXPECT_EQ(ints(last), std::vector<int64>{c.received});
            EXPECT_EQ(numbers(last), std::vector<float64>(values, values + c.received));
            EXPECT_STREQ(last.channels, "Dev1/ai0");
        }
        OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel);
    }
}

// ---- Outputs ----

TEST_F(SessionCalibration, OutputsThatTheFrameworkWritesAreOptional) {
    float64 expected = kUntouched;
    EXPECT_EQ(OrvelSetupUlmatAOTimebaseCal(handle_, &expected), 0);
    EXPECT_EQ(expected, VQSIM_CAL_EXPECTED_FREQUENCY);
    EXPECT_EQ(OrvelSetupUlmatAOTimebaseCal(handle_, nullptr), 0);

    float64 reading = kUntouched, gain = kUntouched, offset = kUntouched;
    capture();
    EXPECT_EQ(OrvelAdjustTuziCal(handle_, 1.0, &reading, nullptr, &offset), 0);
    vqsimTapSetCapture(0);
    EXPECT_EQ(reading, VQSIM_CAL_ACTUAL_READING);
    EXPECT_EQ(gain, kUntouched);
    EXPECT_EQ(offset, VQSIM_CAL_OFFSET_ERROR);
    expectCapturedCalls({tExpectCall{
        "TalvoAdjustWithErrorReporting", 6,
        {expectParam("calHandle", 71, tapBytes(handle_)), expectParam("calFunction", 79, tapText("CalFunctionTuzi")),
         expectParam("value", 81, tapBytes(1.0)), expectParam("actualReading", 92, tapBytes(static_cast<void*>(&reading))),
         expectParam("asFoundGainError", 92, kTapNull8),
         expectParam("asFoundOffsetError", 92, tapBytes(static_cast<void*>(&offset))),
         expectOutput("*actualReading", 81, tapBytes(reading)), expectOutput("*asFoundGainError", 93, kTapNull8),
         expectOutput("*asFoundOffsetError", 81, tapBytes(offset)), expectRetval(0)}}});
}

TEST_F(SessionCalibration, TheTimebaseCompletionFlagIsTheFrameworksAndNeverCompleteAfterAFailure) {
    bool32 complete = 5;
    EXPECT_EQ(OrvelAdjustUlmatAOTimebaseCal(handle_, VQSIM_CAL_EXPECTED_FREQUENCY + 0.5, &complete), 0);
    EXPECT_EQ(complete, 1u);
    EXPECT_EQ(OrvelAdjustUlmatAOTimebaseCal(handle_, VQSIM_CAL_EXPECTED_FREQUENCY + 100.0, &complete), 0);
    EXPECT_EQ(complete, 0u);
    complete = 5;
    EXPECT_EQ(OrvelAdjustUlmatAOTimebaseCal(handle_ + 1000, VQSIM_CAL_EXPECTED_FREQUENCY, &complete), kInvalidHandle);
    EXPECT_EQ(complete, 0u);
    EXPECT_EQ(OrvelAdjustUlmatAOTimebaseCal(handle_, VQSIM_CAL_EXPECTED_FREQUENCY, nullptr), 0);
}

// ---- What the framework receives from the hand-written exports ----

TEST_F(SessionCalibration, HandWrittenExportsPassTheirArgumentsAndFixedValuesUnchanged) {
    struct tCase {
        const char* what;
        std::function<int32()> run;
        const char* operation;
        std::vector<int64> ints;
        std::vector<float64> numbers;
        const char* channels;
    };
    const std::vector<tCase> cases = {
        {"the plain AI adjustment shorts no inputs", [&] { return OrvelAdjustUlmatAICal(handle_, 1.25); },
         "adjustUlmatAICal", {0}, {1.25}, ""},
        {"the AI adjustment with shorted inputs", [&] { return OrvelAdjustUlmatAICalEx(handle_, 1.25, 1); },
         "adjustUlmatAICal", {1}, {1.25}, ""},
        {"a coupling without a constant", [&] { return OrvelAdjustUlmatAICalWithGainAndCoupling(handle_, 4321, 2.0, 1.25); },
         "adjustUlmatAICalWithCoupling", {4321}, {2.0, 1.25}, ""},
        {"the AO adjustment", [&] { return OrvelAdjustUlmatAOCal(handle_, 3, 1, 2, 3, 4, 5); }, "adjustUlmatAOCal",
         {3}, {1, 2, 3, 4, 5}, ""},
        {"a usage type without a row", [&] { return OrvelSetupKoviCal(handle_, " a , b ", 99, 2.0, 0.5); },
         "setupUlmatKoviCal", {99}, {2.0, 0.5}, "a,b"},
        {"the Pozu setup", [&] { return OrvelSetupPozuCal(handle_, nullptr, 10322); }, "setupUlmatPozuCal", {10322}, {},
         ""},
        {"the Kibu adjustment", [&] { return OrvelAdjustKibuCal(handle_, 1.0, 2.0, 12419); }, "MAPIPellowKibuCalAdjust",
         {12419}, {1.0, 2.0}, ""},
        {"an output type without a constant", [&] { return OrvelSetupKifoCal(handle_, "", 77, 0.5); },
         "MAPIPellowKifoCalSetup", {77}, {0.5}, ""},
        {"the Bofi source by its number", [&] { return OrvelAdjustBofiCal(handle_, 1.0, 2.0, 1); },
         "felkorAIChanExcitVoltageFreqCalAdjust", {14674}, {1.0, 2.0}, "Loopback180"},
        {"an unknown Bofi source", [&] { return OrvelAdjustBofiCal(handle_, 1.0, 2.0, -1); },
         "felkorAIChanExcitVoltageFreqCalAdjust", {14674}, {1.0, 2.0}, ""},
        {"a track-and-hold flag of 5", [&] { return OrvelAdjustKafoCal(handle_, "", 100.0, 5, 1.0); },
         "moduleKafoCalAdjust", {1}, {100.0, 1.0}, ""},
        {"the Pudi code", [&] { return OrvelAdjustPudiCal(handle_, "", 2.0, 1.0); }, "aiChanGainCalAdjust", {12568},
         {2.0, 1.0}, ""},
        {"the Lufi code", [&] { return OrvelAdjustLufiCal(handle_, "", 2.0, 1.0); }, "aiChanGainCalAdjust", {12569},
         {2.0, 1.0}, ""},
        {"a code outside the display names", [&] { return OrvelAdjustMefuCal(handle_, "", 1.0); },
         "MAPIModraAdjustPhysicalChannels", {16035}, {1.0}, ""},
        {"the coupling goes before the value", [&] { return OrvelAdjustGobuCal(handle_, "x", 2.5, 10045); },
         "MAPIModraAdjustPhysicalChannelsF64WithCoupling", {16136, 10045}, {2.5}, "x"},
        {"the Ulmat temperature", [&] { return OrvelUlmatSetCalTemp(handle_, 23.5); }, "MAPIUlmatSetCalTemp", {}, {23.5},
         ""},
        {"the Talvo temperature", [&] { return OrvelTalvoSetCalTemp(handle_, 23.5); }, "MAPITalvoSetCalTemp", {}, {23.5},
         ""},
        {"the Modra temperature", [&] { return OrvelModraSetCalTemp(handle_, 23.5); }, "MAPIModraSetCalTemp", {}, {23.5},
         ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), 0);
        const vqsimCalCall call = lastCalCall();
        EXPECT_STREQ(call.operation, c.operation);
        EXPECT_EQ(ints(call), c.ints);
        EXPECT_EQ(numbers(call), c.numbers);
        EXPECT_STREQ(call.channels, c.channels);
    }
}

TEST_F(SessionCalibration, CaptureRecordsOfTheHandWrittenExports) {
    struct tCase {
        const char* what;
        std::function<void()> run;
        std::function<tExpectCall()> expected;
    };
    const std::vector<tCase> cases = {
        {"a coupling as its property pair",
         [&] { OrvelAdjustUlmatAICalWithGainAndCoupling(handle_, 10045, 2.0, 1.0); },
         [&] {
             return tExpectCall{"OrvelAdjustUlmatAICalWithGainAndCoupling", 4,
                                {expectParam("calHandle", 71, tapBytes(handle_)),
                                 expectParam("\"coupling\"", 103, tapEnumPair(0x0064, 10045)),
                                 expectParam("gain", 81, tapBytes(2.0)), expectParam("referenceVoltage", 81, tapBytes(1.0)),
                                 expectRetval(0)}};
         }},
        {"a usage type by its display name, a NULL string as its pointer",
         [&] { OrvelSetupPozuCal(handle_, nullptr, 16106); },
         [&] {
             return tExpectCall{"OrvelSetupPozuCal", 3,
                                {expectParam("calHandle", 71, tapBytes(handle_)),
                                 expectParam("channelNames", 93, kTapNull8),
                                 expectParam("usageType", 79, tapText("UsageTypeAIAcceleration4WireDCVoltage")),
                                 expectRetval(0)}};
         }},
        {"the Pifo bridge as its property pair",
         [&] { OrvelSetupPifoCal(handle_, "", -5.0, 5.0, 1, 10182); },
         [&] {
             return tExpectCall{"OrvelSetupPifoCal", 6,
                                {expectParam("calHandle", 71, tapBytes(handle_)), expectParam("channelNames", 79, {}),
                                 expectParam("rangeMin", 81, tapBytes(-5.0)), expectParam("rangeMax", 81, tapBytes(5.0)),
                                 expectParam("usageType", 79, {}), expectParam("\"bridgeConfig\"", 103, tapEnumPair(0x0087, 10182)),
                                 expectRetval(0)}};
         }},
        {"a Talvo bridge by its display name",
         [&] { OrvelSetupTuziCal(handle_, "c", 10187, 2.5); },
         [&] {
             return tExpectCall{"TalvoCalBridgeSetup", 5,
                                {expectParam("calHandle", 71, tapBytes(handle_)),
                                 expectParam("calFunction", 79, tapText("CalFunctionTuzi")),
                                 expectParam("channelNames", 79, tapText("c")),
                                 expectParam("bridgeConfiguration", 79, tapText("HalfBridge")),
                                 expectParam("excitationValue", 81, tapBytes(2.5)), expectRetval(0)}};
         }},
        {"the terminal-configuration worker under its sibling's name",
         [&] { OrvelAdjustBazuGainCal(handle_, "c", 10322, 1.0); },
         [&] {
             return tExpectCall{"OrvelModraAdjustPhysicalChannels", 5,
                                {expectParam("calHandle", 71, tapBytes(handle_)),
                                 expectParam("calFunction", 79, tapText("CalFunctionBazu")),
                                 expectParam("channels", 79, tapText("c")),
                                 expectParam("usageType", 79, tapText("UsageTypeAIVoltage")),
                                 expectParam("value", 81, tapBytes(1.0)), expectRetval(0)}};
         }},
        {"a coupling worker by the coupling's display name",
         [&] { OrvelAdjustGobuCal(handle_, "c", 2.5, 10066); },
         [&] {
             return tExpectCall{"OrvelModraAdjustPhysicalChannelsF64WithCoupling", 5,
                                {expectParam("calHandle", 71, tapBytes(handle_)),
                                 expectParam("calFunction", 79, tapText("calFunctionGobu")),
                                 expectParam("channels", 79, tapText("c")), expectParam("value", 81, tapBytes(2.5)),
                                 expectParam("coupling", 79, tapText("CouplingGND")), expectRetval(0)}};
         }},
        {"the reference values as their pointer",
         [&] { OrvelAdjustMufoCal(handle_, "c", nullptr, 0); },
         [&] {
             return tExpectCall{"OrvelAdjustMufoCal", 4,
                                {expectParam("calHandle", 71, tapBytes(handle_)), expectParam("channel", 79, tapText("c")),
                                 expectParam("refValues", 20, kTapNull8), expectParam("numRefValues", 75, tapBytes(int32(0))),
                                 expectRetval(0)}};
         }},
        {"the track-and-hold flag as given",
         [&] { OrvelAdjustKafoCal(handle_, "c", 100.0, 5, 1.0); },
         [&] {
             return tExpectCall{"OrvelAdjustKafoCal", 5,
                                {expectParam("calHandle", 71, tapBytes(handle_)), expectParam("channelNames", 79, tapText("c")),
                                 expectParam("lowPassFreq", 81, tapBytes(100.0)),
                                 expectParam("trackHoldEnabled", 21, tapBytes(bool32(5))),
                                 expectParam("inputVal", 81, tapBytes(1.0)), expectRetval(0)}};
         }},
        {"a Felkor setup with a fixed gain records no gain",
         [&] { OrvelSetupBafuCal(handle_, "c"); },
         [&] {
             return tExpectCall{"OrvelSetupBafuCal", 2,
                                {expectParam("calHandle", 71, tapBytes(handle_)),
                                 expectParam("channelName", 79, tapText("c")), expectRetval(0)}};
         }},
        {"the Bozi adjustment fails as unsupported",
         [&] { OrvelAdjustBoziCal(handle_, "c", 2.0, 1.0); },
         [&] {
             return tExpectCall{"OrvelAdjustBoziCal", 4,
                                {expectParam("calHandle", 71, tapBytes(handle_)), expectParam("channelNames", 79, tapText("c")),
                                 expectParam("gain", 81, tapBytes(2.0)), expectParam("inputVal", 81, tapBytes(1.0)),
                                 expectRetval(kNotSupportedByDevice)}};
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        capture();
        c.run();
        vqsimTapSetCapture(0);
        expectCapturedCalls({c.expected()});
    }
}

TEST_F(SessionCalibration, TheBoziAdjustmentAdjustsNothingAndIsRecordedAsTheLastError) {
    const int32 before = vqsimCalCallCount();
    EXPECT_EQ(OrvelAdjustBoziCal(handle_, "c", 2.0, 1.0), kNotSupportedByDevice);
    EXPECT_EQ(vqsimCalCallCount(), before);
    char text[512];
    EXPECT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
    EXPECT_NE(std::string(text).find("-200535"), std::string::npos) << text;
}

TEST_F(SessionCalibration, AChannelStringThatCannotBeMadeFailsWithoutTheFramework) {
    const int32 before = vqsimCalCallCount();
    vqsimFailAllocation(1);
    const int32 result = OrvelAdjustZefoCal(handle_, "Dev1/ai0", 1.0);
    vqsimFailAllocation(0);
    EXPECT_EQ(result, kOutOfMemory);
    EXPECT_EQ(vqsimCalCallCount(), before);
}

}  // namespace
