// Calibration through the library: the capture records of every kind of
// calibration export (passwords masked), what the framework receives,
// sessions, passwords and dates on the stand-in's calibration model (its
// calibration clock set by hand), the calibrations on channels of a task, the
// channel calibration dates, the further export names of one adjustment, and
// that no copy of a password is left in freed memory or in the users' trace.
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "journal.h"
#include "tap_expect.h"
#include "vqcbind.h"
#include "vqframe.h"
#include "vqsim.h"

namespace {

// The tests compare results with these literals, so a changed code in the library shows up as a
// failure here.
constexpr int32 kNullOutput = -200604;
constexpr int32 kCalendarFailure = -200077;
constexpr int32 kWrongType = -89000;
constexpr int32 kLocked = -200557;
constexpr int32 kInvalidTask = -200470;
constexpr int32 kUnknownDevice = -200473;
constexpr int32 kInvalidEnum = -200485;
constexpr int32 kNotSupported = -200530;
constexpr int32 kWrongPassword = -200531;
constexpr int32 kSessionOpen = -200532;
constexpr int32 kInvalidHandle = -200533;
constexpr int32 kChannelCannot = -200534;
constexpr int32 kOutOfMemory = -50352;
// This is 24107 days of 86400 seconds: 66 years of 365 days and 17 leap days. The calibration
// clock counts from 1904 and the C run time from 1970.
constexpr int64 kSecondsFrom1904To1970 = 2082844800;
// The attribute identifiers of the two channel dates, used to look at the stored value directly
// instead of through the date getters.
constexpr uInt32 kCalDate = 0x229A;
constexpr uInt32 kExpDate = 0x229B;

// The expected bytes of a masked password hold no terminator, because tapText copies only the
// characters.
const std::vector<uInt8> kMask = tapText(VQSIM_CAL_PASSWORD_MASK);
const std::vector<uInt8> kEmpty;

// Reads the text of the thread's last-error record. Tests call it after later successful calls as
// well, since a success does not clear the record.
std::string extendedErrorInfo() {
    char text[2048];
    EXPECT_EQ(OrvelGetExtendedErrorInfo(text, sizeof text), 0);
    return text;
}

// The structure starts zeroed, so a failed lookup gives empty fields next to the reported failure
// and not leftover data.
vqsimCalCall calCall(int32 index) {
    vqsimCalCall call{};
    EXPECT_EQ(vqsimCalCallGet(index, &call), 0);
    return call;
}
// At least one framework call must have been recorded: with a count of 0 this would ask for index
// -1.
vqsimCalCall lastCalCall() { return calCall(vqsimCalCallCount() - 1); }

vqsimCalDevice calDevice(const char* name) {
    vqsimCalDevice device{};
    EXPECT_EQ(vqsimCalDeviceGet(name, &device), 0);
    return device;
}

// The date functions work in whole minutes, so two times that differ only in their seconds compare
// equal here.
struct tFields {
    uInt32 year, month, day, hour, minute;
    bool operator==(const tFields& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute;
    }
};
// Lets a failed comparison print both dates in readable form.
std::ostream& operator<<(std::ostream& out, const tFields& f) {
    return out << f.year << "-" << f.month << "-" << f.day << " " << f.hour << ":" << f.minute;
}
// No month, day, hour or minute can be 77, so a field that still holds it was not written. This
// separates a failed read, which leaves the fields alone, from a failed conversion, which writes
// zeros.
constexpr tFields kUnwritten = {77, 77, 77, 77, 77};

// The local calendar fields of a time of the calibration clock, as the C run time gives them.
tFields localFields(int64 secondsSince1904) {
    // For example 4654921500 - 2082844800 = 2572076700, which is 2051-07-04 09:45 UTC. The result
    // is then given in local time, so expected values made with this helper hold in whatever time
    // zone the tests run.
    const __time64_t since1970 = secondsSince1904 - kSecondsFrom1904To1970;
    const struct tm* local = _localtime64(&since1970);
    // A time out of the run time's range gives zeros, the same fields the library writes when it
    // cannot convert a date.
    if (!local) return tFields{0, 0, 0, 0, 0};
    // The run time counts years from 1900 and months from 0.
    return tFields{uInt32(local->tm_year + 1900), uInt32(local->tm_mon + 1), uInt32(local->tm_mday),
                   uInt32(local->tm_hour), uInt32(local->tm_min)};
}

// The fields start at the unwritten pattern and are returned whatever the result was, so a caller
// can check both the code and whether a failing call touched its outputs.
tFields lastExtCal(const char* device, int32* code = nullptr) {
    tFields f = kUnwritten;
    const int32 result = OrvelGetExtCalLastDateAndTime(device, &f.year, &f.month, &f.day, &f.hour, &f.minute);
    if (code) *code = result;
    return f;
}
tFields lastSelfCal(const char* device, int32* code = nullptr) {
    tFields f = kUnwritten;
    const int32 result = OrvelGetSelfCalLastDateAndTime(device, &f.year, &f.month, &f.day, &f.hour, &f.minute);
    if (code) *code = result;
    return f;
}

std::vector<uInt8> pointerBytes(const void* pointer) { return tapBytes(pointer); }

// The fixture sets nothing up itself: the isolation listener's reset between tests gives each one
// the simulation's starting devices, passwords and dates. The two helpers only start recording; a
// test that needs it to end before its checks switches it off itself.
class Calibration : public ::testing::Test {
protected:
    // Clearing first makes the next captured call number 0, which the checks that read a call by
    // index depend on.
    static void capture() {
        vqsimTapClear();
        vqsimTapSetCapture(1);
    }
    // Old entries are dropped before recording starts, so a later look at the journal tells only
    // of the calls made since.
    static void journal() {
        vqsimJournalClear();
        vqsimJournalEnable(1);
    }
};

// A task of three analog-input channels: v0 a strain gage, v1 a bridge, v2 a thermocouple.
class TaskCalibration : public Calibration {
protected:
    // The three kinds differ in which calibrations they accept, which the tests of passed-over and
    // refused channels need. The order fixes the indexes used with info(): v0 is 0, v1 is 1 and v2
    // is 2, and "v0:2" names all three.
    void SetUp() override {
        Calibration::SetUp();
        ASSERT_EQ(OrvelCreateTask("calibrated", &task_), 0);
        ASSERT_EQ(OrvelCreateAIStrainGageChan(task_, "Dev1/ai0", "v0", -0.001, 0.002, Orvel_Val_Strain,
                                              Orvel_Val_QuarterBridgeI, Orvel_Val_Internal, 2.5, 2.1, 0.0, 350.0,
                                              0.3, 0.0, ""),
                  0);
        ASSERT_EQ(OrvelCreateAIBridgeChan(task_, "Dev1/ai1", "v1", -0.002, 0.002, Orvel_Val_VoltsPerVolt,
                                          Orvel_Val_FullBridge, Orvel_Val_Internal, 2.5, 350.0, ""),
                  0);
        ASSERT_EQ(OrvelCreateAIThrmcplChan(task_, "Dev1/ai2", "v2", 0.0, 100.0, Orvel_Val_DegC, Orvel_Val_J_Type_TC,
                                           Orvel_Val_BuiltIn, 25.0, ""),
                  0);
    }
    // The clear is tried only while the simulation still knows the task. The transaction count is
    // checked after every test of this fixture, so a date call that fails midway and leaves its
    // transaction open is caught even where the test looked only at codes.
    void TearDown() override {
        if (vqsimTaskState(task_) >= 0) {
            EXPECT_EQ(OrvelClearTask(task_), 0);
        }
        EXPECT_EQ(vqsimOpenAttributeTransactions(), 0);
        Calibration::TearDown();
    }
    // The channel is given by its index in the task, not by its name, and the values come from the
    // simulation, so a wrong library getter cannot hide a wrong setter.
    vqsimAttributeInfo info(int32 channel, uInt32 id) {
        vqsimAttributeInfo out{};
        EXPECT_EQ(vqsimChannelAttributeInfo(task_, channel, id, &out), 0);
        return out;
    }
    // Offsets and gain adjustments are read as floating-point values, and the dates below as whole
    // seconds since 1904.
    float64 number(int32 channel, uInt32 id) { return info(channel, id).coercedValue.number; }
    int64 seconds(int32 channel, uInt32 id) { return info(channel, id).coercedValue.integer; }
    TaskHandle task_ = nullptr;
};

}  // namespace

// ---- Capture records ----

TEST_F(TaskCalibration, EachKindOfExportCapturesItsParametersOutputsAndResult) {
    const std::vector<uInt8> task = tapBytes(task_);
    // The handle, the flag and the fields are shared by the cases, so the order of the table
    // matters: one case opens the session and a later one closes it through this same handle. The
    // odd starting values make a missing write visible.
    CalHandle handle = 99;
    bool32 supported = 7;
    tFields f = kUnwritten;
    // The expected records are built by a function because they contain values the call itself
    // produces, such as the handle written or the date fields read. Built before the run, they
    // would hold the old values.
    struct tCase {
        const char* what;
        std::function<void()> run;
        std::function<tExpectCall()> expected;  // made after the run
    };
    // Without this the later case that gets a channel date would have no convertible time to read
    // and would not end with 0.
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "", 2030, 6, 1, 12, 30), 0);  // a date that has local fields
    const std::vector<tCase> cases = {
        {"a NULL device name",
         [] { OrvelSelfCal(nullptr); },
         [] { return tExpectCall{"OrvelSelfCal", 1, {expectParam("deviceName", 93, kTapNull8), expectRetval(kUnknownDevice)}}; }},
        {"an empty device name",
         [] { OrvelRestoreLastExtCalConst(""); },
         [] {
             // An empty string is still recorded as text, code 79 with no bytes, where the NULL
             // name in the case before is recorded as code 93 with eight zero bytes.
             return tExpectCall{"OrvelRestoreLastExtCalConst", 1,
                                {expectParam("deviceName", 79, kEmpty), expectRetval(kUnknownDevice)}};
         }},
        {"a session opened: the password masked, the handle written",
         [&] { OrvelInitExtCal("Dev1", "", &handle); },
         [&] {
             // The address of the handle is among the parameters and its value among the outputs.
             // The count 3 ends the parameters, so the two records left, the handle and the
             // result, must be counted as returns.
             return tExpectCall{"OrvelInitExtCal", 3,
                                {expectParam("deviceName", 79, tapText("Dev1")), expectParam("password", 79, kMask),
                                 expectParam("calHandle", 82, pointerBytes(&handle)),
                                 expectOutput("*calHandle", 71, tapBytes(handle)), expectRetval(0)}};
         }},
        {"a NULL handle pointer and a NULL password",
         [] { OrvelInitExtCal("Dev1", nullptr, nullptr); },
         [] {
             // With a NULL pointer the parameter keeps the pointer's code 82, but its output
             // record changes to code 93 with eight zero bytes. The output is recorded although
             // the call is refused.
             return tExpectCall{"OrvelInitExtCal", 3,
                                {expectParam("deviceName", 79, tapText("Dev1")), expectParam("password", 93, kTapNull8),
                                 expectParam("calHandle", 82, kTapNull8), expectOutput("*calHandle", 93, kTapNull8),
                                 expectRetval(kNullOutput)}};
         }},
        {"a session closed",
         [&] { OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel); },
         [&] {
             // The handle's value here is the one written by the session case above; the refused
             // open in between had no pointer to write through.
             return tExpectCall{"OrvelCloseExtCal", 2,
                                {expectParam("calHandle", 71, tapBytes(handle)),
                                 expectParam("action", 75, tapBytes(int32(Orvel_Val_Action_Cancel))), expectRetval(0)}};
         }},
        {"a password change: both passwords masked",
         [] { OrvelChangeExtCalPassword("Dev1", "", "next one"); },
         [] {
             // This case comes after the session is closed. It changes the password of Dev1 for
             // the cases that follow, none of which opens a session with one.
             return tExpectCall{"OrvelChangeExtCalPassword", 3,
                                {expectParam("deviceName", 79, tapText("Dev1")), expectParam("password", 79, kMask),
                                 expectParam("newPassword", 79, kMask), expectRetval(0)}};
         }},
        {"the support query",
         [&] { OrvelDeviceSupportsCal("Dev1", &supported); },
         [&] {
             // A flag has its own codes, 22 for the pointer and 21 for the value, where an
             // unsigned integer has 82 and 71.
             return tExpectCall{"OrvelDeviceSupportsCal", 2,
                                {expectParam("deviceName", 79, tapText("Dev1")),
                                 expectParam("calSupported", 22, pointerBytes(&supported)),
                                 expectOutput("*calSupported", 21, tapBytes(bool32(1))), expectRetval(0)}};
         }},
        {"the support query with a NULL flag",
         [] { OrvelDeviceSupportsCal("Dev1", nullptr); },
         [] {
             return tExpectCall{"OrvelDeviceSupportsCal", 2,
                                {expectParam("deviceName", 79, tapText("Dev1")), expectParam("calSupported", 22, kTapNull8),
                                 expectOutput("*calSupported", 93, kTapNull8), expectRetval(kNullOutput)}};
         }},
        {"a date with two fields left out",
         [&] { OrvelGetSelfCalLastDateAndTime("Dev1", &f.year, nullptr, &f.day, nullptr, &f.minute); },
         [&] {
             // Fields left out still get both records, so the layout does not depend on which
             // pointers were given: six parameters, five outputs and the result make twelve
             // records.
             return tExpectCall{"OrvelGetSelfCalLastDateAndTime", 6,
                                {expectParam("deviceName", 79, tapText("Dev1")),
                                 expectParam("year", 82, pointerBytes(&f.year)), expectParam("month", 82, kTapNull8),
                                 expectParam("day", 82, pointerBytes(&f.day)), expectParam("hour", 82, kTapNull8),
                                 expectParam("minute", 82, pointerBytes(&f.minute)),
                                 expectOutput("*year", 71, tapBytes(f.year)), expectOutput("*month", 93, kTapNull8),
                                 expectOutput("*day", 71, tapBytes(f.day)), expectOutput("*hour", 93, kTapNull8),
                                 expectOutput("*minute", 71, tapBytes(f.minute)), expectRetval(0)}};
         }},
        {"a task-level calibration with every kind of argument",
         [&] {
             // The call succeeds with a NULL channel, meaning the whole task, because the last
             // argument lets it pass over the thermocouple, which has no bridge to calibrate.
             OrvelPerformBridgeShuntCalEx(task_, nullptr, 100000.0, Orvel_Val_R3, Orvel_Val_ShuntCalB,
                                          Orvel_Val_UserProvided, 350.0, 1);
         },
         [&] {
             return tExpectCall{"OrvelPerformBridgeShuntCalEx", 8,
                                {expectParam("taskHandle", 93, task), expectParam("channel", 93, kTapNull8),
                                 expectParam("shuntResistorValue", 81, tapBytes(100000.0)),
                                 expectParam("shuntResistorLocation", 75, tapBytes(int32(Orvel_Val_R3))),
                                 expectParam("shuntResistorSelect", 75, tapBytes(int32(Orvel_Val_ShuntCalB))),
                                 expectParam("shuntResistorSource", 75, tapBytes(int32(Orvel_Val_UserProvided))),
                                 expectParam("bridgeResistance", 81, tapBytes(350.0)),
                                 expectParam("skipUnsupportedChannels", 75, tapBytes(int32(1))), expectRetval(0)}};
         }},
        {"a thermocouple lead nulling on an empty channel string",
         [&] { OrvelPerformThrmcplLeadOffsetNullingCal(task_, "", 1); },
         [&] {
             // With the skip argument at 1 the strain gage and the bridge are passed over and the
             // call ends with 0.
             return tExpectCall{"OrvelPerformThrmcplLeadOffsetNullingCal", 3,
                                {expectParam("taskHandle", 93, task), expectParam("channel", 79, kEmpty),
                                 expectParam("skipUnsupportedChannels", 75, tapBytes(int32(1))), expectRetval(0)}};
         }},
        {"a channel calibration date got",
         [&] { OrvelGetAIChanCalCalDate(task_, "v0", &f.year, &f.month, &f.day, &f.hour, &f.minute); },
         [&] {
             // Addresses are recorded as parameters and the values behind them as outputs, so the
             // expected list must be made after the call has filled the fields.
             return tExpectCall{"OrvelGetAIChanCalCalDate", 7,
                                {expectParam("taskHandle", 93, task), expectParam("channelName", 79, tapText("v0")),
                                 expectParam("year", 82, pointerBytes(&f.year)),
                                 expectParam("month", 82, pointerBytes(&f.month)),
                                 expectParam("day", 82, pointerBytes(&f.day)),
                                 expectParam("hour", 82, pointerBytes(&f.hour)),
                                 expectParam("minute", 82, pointerBytes(&f.minute)),
                                 expectOutput("*year", 71, tapBytes(f.year)), expectOutput("*month", 71, tapBytes(f.month)),
                                 expectOutput("*day", 71, tapBytes(f.day)), expectOutput("*hour", 71, tapBytes(f.hour)),
                                 expectOutput("*minute", 71, tapBytes(f.minute)), expectRetval(0)}};
         }},
        {"a channel expiration date set",
         [&] { OrvelSetAIChanCalExpDate(task_, nullptr, 2031, 2, 3, 4, 5); },
         [&] {
             // The date fields of a setter are plain inputs, so they are recorded by value and no
             // output records follow.
             return tExpectCall{"OrvelSetAIChanCalExpDate", 7,
                                {expectParam("taskHandle", 93, task), expectParam("channelName", 93, kTapNull8),
                                 expectParam("year", 71, tapBytes(uInt32(2031))),
                                 expectParam("month", 71, tapBytes(uInt32(2))),
                                 expectParam("day", 71, tapBytes(uInt32(3))), expectParam("hour", 71, tapBytes(uInt32(4))),
                                 expectParam("minute", 71, tapBytes(uInt32(5))), expectRetval(0)}};
         }},
        {"an adjustment under a further name is recorded under its function's",
         [] { OrvelAdjustTefuCal(4242, -1.25); },
         [] {
             // Both names lead to one function, which records the call under its own name. The
             // handle 4242 belongs to no open session, hence the failing result; the parameters
             // are recorded all the same.
             return tExpectCall{"OrvelJolentCalAdjust", 2,
                                {expectParam("calHandle", 71, tapBytes(uInt32(4242))),
                                 expectParam("referenceVoltage", 81, tapBytes(-1.25)), expectRetval(kInvalidHandle)}};
         }},
        {"the timebase adjustment names its reference a frequency",
         [] { OrvelAdjustRendakTimebaseCal(5, 10e6); },
         [] {
             return tExpectCall{"OrvelAdjustRendakTimebaseCal", 2,
                                {expectParam("calHandle", 71, tapBytes(uInt32(5))),
                                 expectParam("referenceFrequency", 81, tapBytes(10e6)), expectRetval(kInvalidHandle)}};
         }},
    };
    // Capture is cleared before each run, so the case's call is number 0, and is switched off
    // before the expected records are made, so that the comparison sees the one call only.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        capture();
        c.run();
        vqsimTapSetCapture(0);
        expectCapturedCalls({c.expected()});
    }
}

// ---- What the framework receives ----

TEST_F(TaskCalibration, TheFrameworkReceivesTheArgumentsUnchangedAndTheStringsFiltered) {
    // A NaN shows that the reference value is handed on bit for bit and not checked or changed on
    // the way.
    const float64 nan = __builtin_nan("");
    // The fields after the function to run describe one record of the simulated framework: its own
    // operation name, the filtered strings, and the integer and floating-point arguments in two
    // separate lists, each in the order passed.
    struct tCase {
        const char* what;
        std::function<int32()> run;
        const char* operation;
        const char* device;
        const char* channels;
        std::vector<int64> ints;
        std::vector<float64> numbers;
        uInt32 calHandle;
    };
    const std::vector<tCase> cases = {
        {"a device name with blanks", [] { return OrvelSelfCal("  Dev1 "); }, "MAPISelfCalibrate", "Dev1", "", {}, {}, 0},
        {"a NULL device name", [] { return OrvelSelfCal(nullptr); }, "MAPISelfCalibrate", "", "", {}, {}, 0},
        {"any action, and 0 as the third argument", [] { return OrvelCloseExtCal(77, 123456); },
         "MAPICloseExtCal1620", "", "", {123456, 0}, {}, 77},
        {"a channel list with blanks around its names",
         [&] { return OrvelPerformBridgeOffsetNullingCalEx(task_, " v0 , v1 ", 0); },
         "performBridgeOffsetNullingCalibration", "", "v0,v1", {0}, {}, 0},
        {"a shunt location no enumeration has",
         [&] { return OrvelPerformStrainShuntCal(task_, "v0", 120.5, 5, 1); }, "performStrainShuntCalibration", "",
         "v0", {5, 1}, {120.5}, 0},
        {"the Ex form's arguments in their order",
         [&] {
             // The last value, 7, is no ordinary flag value. It must arrive as 7, which shows that
             // the library does not turn it into 0 or 1.
             return OrvelPerformStrainShuntCalEx(task_, "v0", 1e5, Orvel_Val_R2, Orvel_Val_ShuntCalAandB,
                                                 Orvel_Val_Default, 7);
         },
         "performStrainShuntCalibrationEx", "", "v0",
         {Orvel_Val_R2, Orvel_Val_ShuntCalAandB, Orvel_Val_Default, 7}, {1e5}, 0},
        {"the bridge shunt's resistance after the location",
         [&] { return OrvelPerformBridgeShuntCal(task_, "v1", 50000.0, Orvel_Val_R4, 120.0, 0); },
         "performBridgeShuntCalibration", "", "v1", {Orvel_Val_R4, 0}, {50000.0, 120.0}, 0},
        {"the first offset nulling has no flag", [&] { return OrvelPerformBridgeOffsetNullingCal(task_, "v1"); },
         "performBridgeOffsetNullingCalibration", "", "v1", {}, {}, 0},
        {"an adjustment with a negative reference", [] { return OrvelHarvikCalAdjust(3, -10.0); },
         "MAPIHarvikCalAdjust", "", "", {}, {-10.0}, 3},
        {"the baseboard shares the Harvik function", [] { return OrvelGravoBaseboardCalAdjust(0, 0.0); },
         "MAPIHarvikCalAdjust", "", "", {}, {0.0}, 0},
        {"further names of the Jolent adjustment", [&] { return OrvelAdjustMiduCal(8, nan); }, "MAPIJolentCalAdjust",
         "", "", {}, {nan}, 8},
        {"the Brannic adjustment", [] { return OrvelBrannicCalAdjust(1, 2.0); }, "MAPIBrannicCalAdjust", "", "", {},
         {2.0}, 1},
        {"the Pilrow adjustment", [] { return OrvelPilrowCalAdjust(1, 2.0); }, "MAPIPilrowCalAdjust", "", "", {},
         {2.0}, 1},
        {"the Wendric adjustment", [] { return OrvelWendricCalAdjust(1, 2.0); }, "MAPIWendricCalAdjust", "", "", {},
         {2.0}, 1},
        {"the Rendak timebase", [] { return OrvelAdjustRendakTimebaseCal(2, 1e7); }, "MAPIRendakCalTimebaseAdjust", "",
         "", {}, {1e7}, 2},
    };
    // The result of a run is not compared, since several cases fail on purpose, for instance with
    // a handle that was never opened. The framework records such a call too, and the count must
    // rise by exactly one: no call lost, none made twice.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32 before = vqsimCalCallCount();
        c.run();
        ASSERT_EQ(vqsimCalCallCount(), before + 1);
        const vqsimCalCall call = lastCalCall();
        EXPECT_STREQ(call.operation, c.operation);
        EXPECT_STREQ(call.device, c.device);
        EXPECT_STREQ(call.channels, c.channels);
        EXPECT_EQ(call.calHandle, c.calHandle);
        ASSERT_EQ(call.intCount, int32(c.ints.size()));
        for (size_t i = 0; i < c.ints.size(); ++i) EXPECT_EQ(call.ints[i], c.ints[i]) << i;
        ASSERT_EQ(call.numberCount, int32(c.numbers.size()));
        // The bytes are compared because a NaN is not equal to itself, and an ordinary comparison
        // would fail for the case that passes one.
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(memcmp(&call.numbers[i], &c.numbers[i], sizeof(float64)), 0) << i;  // NaN too
        // Calls on a device or a session carry no task, so the task is compared only where the
        // record has one.
        if (call.task) {
            EXPECT_EQ(call.task, task_);
        }
    }
}

// Equal addresses prove that the further names are aliases and not wrappers with a body of their
// own. The Harvik and baseboard exports must differ, although both reach the same framework
// operation.
TEST(CalibrationExports, FurtherNamesAreTheSameFunction) {
    HMODULE library = GetModuleHandleA("vqcbindu.dll");
    ASSERT_NE(library, nullptr);
    FARPROC jolent = GetProcAddress(library, "OrvelJolentCalAdjust");
    ASSERT_NE(jolent, nullptr);
    EXPECT_EQ(GetProcAddress(library, "OrvelAdjustTefuCal"), jolent);
    EXPECT_EQ(GetProcAddress(library, "OrvelAdjustMiduCal"), jolent);
    EXPECT_NE(GetProcAddress(library, "OrvelHarvikCalAdjust"), GetProcAddress(library, "OrvelGravoBaseboardCalAdjust"));
}

// ---- Sessions and passwords ----

TEST_F(Calibration, ASessionOpensWithTheRightPasswordAndClosesOnce) {
    ASSERT_EQ(vqsimCalDeviceSetPassword("Dev1", "open sesame"), 0);
    CalHandle handle = 0;
    // Two near misses, one in a character and one only in letter case, must both be refused and
    // must leave the handle at 0.
    EXPECT_EQ(OrvelInitExtCal("Dev1", "open-sesame", &handle), kWrongPassword);
    EXPECT_EQ(OrvelInitExtCal("Dev1", "OPEN SESAME", &handle), kWrongPassword);  // compared exactly
    EXPECT_EQ(handle, 0u);
    // Opening a session involves no task, so the error text must not name one.
    EXPECT_EQ(extendedErrorInfo().find("Task Name"), std::string::npos);

    // White space at both ends is filtered away; inside, it belongs to the password.
    ASSERT_EQ(OrvelInitExtCal(" dev1 ", "  open sesame ", &handle), 0);
    // The device name is given in lower case and with blanks and still finds Dev1; only the
    // password is compared with its case.
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(calDevice("Dev1").session, handle);
    CalHandle second = 0;
    // While the session is open, neither a second session nor a self-calibration is accepted on
    // the device, even with the right password.
    EXPECT_EQ(OrvelInitExtCal("Dev1", "open sesame", &second), kSessionOpen);
    EXPECT_EQ(OrvelSelfCal("Dev1"), kSessionOpen);
    EXPECT_EQ(OrvelJolentCalAdjust(handle, 5.0), 0);
    EXPECT_EQ(OrvelAdjustTefuCal(handle, 5.0), 0);
    // The adjustment and its alias count on the same session, which makes two.
    EXPECT_EQ(calDevice("Dev1").sessionAdjustments, 2);

    EXPECT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel), 0);
    // After the close the handle is dead for every use tried here, closing as well as adjusting.
    EXPECT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel), kInvalidHandle);
    EXPECT_EQ(OrvelJolentCalAdjust(handle, 5.0), kInvalidHandle);
    const vqsimCalDevice device = calDevice("Dev1");
    EXPECT_EQ(device.session, 0u);
    // The second close was refused, so it must not be counted: one cancel and no commit.
    EXPECT_EQ(device.cancels, 1);
    EXPECT_EQ(device.commits, 0);
    EXPECT_EQ(device.extCalSeconds, VQSIM_CAL_FIRST_EXT_CAL);  // a cancel dates nothing
}

TEST_F(Calibration, AChangedPasswordReplacesTheOldOneAndIsNeverRecorded) {
    // A refused change must leave the old password in force, which the next line shows by
    // succeeding with it, and is not counted: three calls give the count of 2 checked below.
    EXPECT_EQ(OrvelChangeExtCalPassword("Dev1", "not it", "first"), kWrongPassword);
    // The new password is stored without its blanks, since the next change gives "first" and is
    // accepted.
    ASSERT_EQ(OrvelChangeExtCalPassword("Dev1", "", " first "), 0);
    ASSERT_EQ(OrvelChangeExtCalPassword("Dev1", "first", "second"), 0);
    EXPECT_EQ(calDevice("Dev1").passwordChanges, 2);
    CalHandle handle = 0;
    EXPECT_EQ(OrvelInitExtCal("Dev1", "first", &handle), kWrongPassword);
    ASSERT_EQ(OrvelInitExtCal("Dev1", "second", &handle), 0);
    EXPECT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel), 0);

    // The framework's record names each password argument by the mask alone.
    for (int32 i = 0; i < vqsimCalCallCount(); ++i) {
        // The loop covers refused calls too, because the framework records them like the others.
        const vqsimCalCall call = calCall(i);
        SCOPED_TRACE(call.operation);
        // Closing takes a handle and no password, so its record must hold an empty string where
        // the others hold the mask.
        const bool takesPasswords = strcmp(call.operation, "MAPICloseExtCal1620") != 0;
        EXPECT_STREQ(call.password, takesPasswords ? VQSIM_CAL_PASSWORD_MASK : "");
        const bool change = strcmp(call.operation, "MAPIChangeExtCalPassword") == 0;
        EXPECT_STREQ(call.newPassword, change ? VQSIM_CAL_PASSWORD_MASK : "");
    }
}

TEST_F(Calibration, ACommitDatesTheExternalCalibrationByTheCalibrationClock) {
    const int64 when = 4654921500LL;  // 2051-07-04 09:45 UTC: after 2038
    // The clock is set by hand, so the date expected after the commit is known exactly and does
    // not depend on when the test runs.
    vqsimCalClock(1, when);
    float64 deviceTemp = 0.0, before = 0.0, after = 0.0;
    ASSERT_EQ(OrvelGetCalDevTemp("Dev1", &deviceTemp), 0);
    ASSERT_EQ(OrvelGetExtCalLastTemp("Dev1", &before), 0);
    // If the stored temperature already equalled the device's, the comparison after the commit
    // would pass even when nothing had been written.
    ASSERT_NE(before, deviceTemp);
    EXPECT_EQ(lastExtCal("Dev1"), localFields(VQSIM_CAL_FIRST_EXT_CAL));

    CalHandle handle = 0;
    ASSERT_EQ(OrvelInitExtCal("Dev1", "", &handle), 0);
    ASSERT_EQ(OrvelHarvikCalAdjust(handle, 2.5), 0);
    ASSERT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Commit), 0);
    // Starting at 1 makes sure that the 0 checked below was stored by the helper.
    int32 code = 1;
    const tFields dated = lastExtCal("Dev1", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dated, localFields(when));
    // The year is also compared with a literal, so that an error shared by the library and
    // localFields would still be seen.
    EXPECT_EQ(dated.year, 2051u);
    ASSERT_EQ(OrvelGetExtCalLastTemp("Dev1", &after), 0);
    EXPECT_EQ(after, deviceTemp);
    EXPECT_EQ(lastSelfCal("Dev1"), localFields(VQSIM_CAL_FIRST_SELF_CAL));  // untouched
    EXPECT_EQ(lastExtCal("Dev2"), localFields(VQSIM_CAL_FIRST_EXT_CAL));    // another device

    // A close that the framework refuses leaves the session open.
    ASSERT_EQ(OrvelInitExtCal("Dev1", "", &handle), 0);
    // The simulation checks the action value only when closing, so the session must survive a
    // refused one. The same handle then closes it properly, which leaves nothing open behind the
    // test.
    EXPECT_EQ(OrvelCloseExtCal(handle, 12345), kInvalidEnum);
    EXPECT_EQ(calDevice("Dev1").session, handle);
    EXPECT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel), 0);
}

TEST_F(Calibration, SelfCalibrationDatesItAndTakesTheDeviceTemperature) {
    // The value is 1927857900 seconds after 1970 once the difference of 2082844800 is taken off.
    const int64 when = 4010702700LL;  // 2031-02-03 04:05 UTC
    vqsimCalClock(1, when);
    float64 deviceTemp = 0.0, before = 0.0, after = 0.0;
    ASSERT_EQ(OrvelGetCalDevTemp("Dev2", &deviceTemp), 0);
    ASSERT_EQ(OrvelGetSelfCalLastTemp("Dev2", &before), 0);
    // As with the commit, the two temperatures must differ at first for the later equality to
    // prove a write.
    ASSERT_NE(before, deviceTemp);
    // The lower-case name must reach the same device that is read back as Dev2.
    ASSERT_EQ(OrvelSelfCal("dev2"), 0);
    EXPECT_EQ(lastSelfCal("Dev2"), localFields(when));
    ASSERT_EQ(OrvelGetSelfCalLastTemp("Dev2", &after), 0);
    EXPECT_EQ(after, deviceTemp);
    EXPECT_EQ(calDevice("Dev2").selfCalibrations, 1);
    EXPECT_EQ(OrvelRestoreLastExtCalConst("Dev2"), 0);
    EXPECT_EQ(calDevice("Dev2").restores, 1);
}

// A self-calibration or committed external calibration that runs out of
// memory reports it; one that succeeds has taken the device's temperature
// (before, a failure to copy the device name stored 0 and reported success).
TEST_F(Calibration, ACalibrationThatSucceedsUnderAFailedAllocationHasTakenTheTemperature) {
    float64 deviceTemp = 0.0;
    ASSERT_EQ(OrvelGetCalDevTemp("Dev2", &deviceTemp), 0);
    // The two kinds of calibration share the loop below: one function calibrates with a failure
    // armed, the other reads the temperature it should have stored. Plain function pointers are
    // enough, as the lambdas capture nothing.
    struct tCase {
        const char* what;
        int32 (*calibrate)(int64 n);  // with allocation n of the calibrating call failing
        int32 (*lastTemp)(float64*);
    } const cases[] = {
        {"self",
         [](int64 n) {
             // The failure is armed just before the call and disarmed right after it, so n counts
             // the allocations of the calibration alone.
             vqsimFailAllocation(n);
             const int32 code = OrvelSelfCal("Dev2");
             vqsimFailAllocation(0);
             return code;
         },
         [](float64* t) { return OrvelGetSelfCalLastTemp("Dev2", t); }},
        {"external",
         [](int64 n) {
             CalHandle handle = 0;
             // A session that does not open gives 1, which is not the out-of-memory code, so the
             // loop reports it as a failure.
             if (OrvelInitExtCal("Dev2", "", &handle) != 0) return int32(1);
             // Arming comes after the open; otherwise the first values of n would fail the opening
             // and not the commit.
             vqsimFailAllocation(n);
             const int32 code = OrvelCloseExtCal(handle, Orvel_Val_Action_Commit);
             vqsimFailAllocation(0);
             // A failed commit may leave the session open, and it would block the device for what
             // follows, so it is cancelled.
             if (code) OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel);
             return code;
         },
         [](float64* t) { return OrvelGetExtCalLastTemp("Dev2", t); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Small values of n hit the call's allocations one by one. Once n exceeds the number the
        // call makes, nothing fails and the round checks a plain success.
        for (int64 n = 1; n <= 40; ++n) {
            // Each round begins from the starting temperature; otherwise one written by an earlier
            // success would hide a round that stored none.
            vqsimCalReset();
            const int32 code = c.calibrate(n);
            if (code != 0) {
                // Any failure is acceptable as long as it is the out-of-memory code; a success
                // must go on to prove the stored temperature.
                EXPECT_EQ(code, OrvelErrorOutOfMemory) << "allocation " << n;
                continue;
            }
            float64 temp = -1.0;
            ASSERT_EQ(c.lastTemp(&temp), 0);
            EXPECT_EQ(temp, deviceTemp) << "allocation " << n;
        }
    }
}

TEST_F(Calibration, ADeviceThatCannotBeCalibratedSaysSoAndRefusesCalibrations) {
    // 7 is neither of the flag's two answers, so a 0 or 1 found later must have been written.
    bool32 supported = 7;
    ASSERT_EQ(OrvelDeviceSupportsCal("Dev1", &supported), 0);
    EXPECT_EQ(supported, 1u);
    ASSERT_EQ(vqsimCalDeviceSetSupported("Dev1", 0), 0);
    supported = 7;
    ASSERT_EQ(OrvelDeviceSupportsCal("Dev1", &supported), 0);
    EXPECT_EQ(supported, 0u);
    CalHandle handle = 0;
    // A device without calibration support refuses the session itself, so no handle is needed to
    // check the other operations.
    EXPECT_EQ(OrvelInitExtCal("Dev1", "", &handle), kNotSupported);
    EXPECT_EQ(OrvelSelfCal("Dev1"), kNotSupported);
    EXPECT_EQ(OrvelRestoreLastExtCalConst("Dev1"), kNotSupported);

    // A failed query writes 0: the framework's flag keeps its starting value.
    supported = 7;
    EXPECT_EQ(OrvelDeviceSupportsCal("Dev9", &supported), kUnknownDevice);
    EXPECT_EQ(supported, 0u);
    supported = 7;
    // This failure comes from the library and not from the framework, and the flag must still end
    // as 0 and not keep its 7.
    vqsimFailAllocation(1);  // the device name's wide string
    EXPECT_EQ(OrvelDeviceSupportsCal("Dev1", &supported), kOutOfMemory);
    vqsimFailAllocation(0);
    EXPECT_EQ(supported, 0u);
}

// A NULL output is refused before any string is made or the framework called.
TEST_F(Calibration, NullOutputsAreRefusedBeforeTheFramework) {
    struct tCase {
        const char* what;
        std::function<int32()> run;
    } const cases[] = {
        {"the session handle", [] { return OrvelInitExtCal("Dev1", "", nullptr); }},
        {"the support flag", [] { return OrvelDeviceSupportsCal("Dev1", nullptr); }},
    };
    // Both the journal and the count of calibration calls must stay unchanged: the first shows
    // that no string was filtered, the second that no calibration operation was reached. The error
    // text is read after journalling ends, so that it adds nothing.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        journal();
        const int32 calls = vqsimCalCallCount();
        EXPECT_EQ(c.run(), kNullOutput);
        vqsimJournalEnable(0);
        EXPECT_TRUE(frameworkJournal().empty());
        EXPECT_EQ(vqsimCalCallCount(), calls);
        EXPECT_NE(extendedErrorInfo().find("-200604"), std::string::npos);
    }
    EXPECT_EQ(calDevice("Dev1").session, 0u);
}

// ---- Dates of the last calibrations ----

TEST_F(Calibration, TheLastCalibrationDatesWriteTheFieldsAskedForOrNone) {
    // Only the two outer fields are asked for, which shows that a NULL in between neither stops
    // the call nor shifts the values.
    uInt32 year = 77, minute = 77;
    ASSERT_EQ(OrvelGetExtCalLastDateAndTime("Dev1", &year, nullptr, nullptr, nullptr, &minute), 0);
    EXPECT_EQ(year, localFields(VQSIM_CAL_FIRST_EXT_CAL).year);
    EXPECT_EQ(minute, localFields(VQSIM_CAL_FIRST_EXT_CAL).minute);

    journal();  // every field NULL: the time is still read
    EXPECT_EQ(OrvelGetSelfCalLastDateAndTime("Dev1", nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // The journalled read shows that the call does not return early when there is nowhere to
    // write.
    EXPECT_TRUE(frameworkJournalHas("get1862"));

    int32 code = 0;
    EXPECT_EQ(lastSelfCal("Dev7", &code), kUnwritten);  // a failed read writes nothing
    EXPECT_EQ(code, kUnknownDevice);
    // The external date is read through get1865 and the self-calibration date through get1862, so
    // the injected status reaches the external getter, which passes the code on unchanged.
    vqsimInjectStatus("get1865", -200999);
    EXPECT_EQ(lastExtCal("Dev1", &code), kUnwritten);
    EXPECT_EQ(code, -200999);

    // A time the C run time cannot convert gives 0 in every field asked for.
    ASSERT_EQ(vqsimCalDeviceSetTime("Dev1", 1, kSecondsFrom1904To1970 + 95617584000LL, 0), 0);  // year 5000
    // The zeros show that the fields were written, unlike after the failed reads above, where the
    // unwritten pattern stayed.
    EXPECT_EQ(lastExtCal("Dev1", &code), (tFields{0, 0, 0, 0, 0}));
    EXPECT_EQ(code, kCalendarFailure);
    ASSERT_EQ(vqsimCalDeviceSetTime("Dev1", 0, 4607452740LL, 0), 0);  // 2049-12-31 23:59 UTC
    EXPECT_EQ(lastSelfCal("Dev1", &code), localFields(4607452740LL));
    EXPECT_EQ(code, 0);
}

// ---- Last-error records ----

TEST_F(TaskCalibration, FailuresAreRecordedWithTheTaskOrWithoutOne) {
    // v1 is a bridge and not a strain gage, so the calibration is refused, and the record names
    // the task the call was made on.
    EXPECT_EQ(OrvelPerformStrainShuntCal(task_, "v1", 100.0, Orvel_Val_R1, 0), kChannelCannot);
    EXPECT_NE(extendedErrorInfo().find("Task Name: calibrated"), std::string::npos);
    // The task has no channel v9. A failing date setter must record the task name just as a
    // failing calibration does.
    EXPECT_EQ(OrvelSetAIChanCalCalDate(task_, "v9", 2030, 1, 1, 0, 0), -200488);
    EXPECT_NE(extendedErrorInfo().find("Task Name: calibrated"), std::string::npos);
    // The record is replaced as a whole: the task name from the failure before must not remain in
    // the text of one that has no task.
    EXPECT_EQ(OrvelSelfCal("Dev9"), kUnknownDevice);
    const std::string info = extendedErrorInfo();
    EXPECT_EQ(info.find("Task Name"), std::string::npos) << info;
    EXPECT_NE(info.find("-200473"), std::string::npos) << info;
    // Success leaves the record as it was.
    EXPECT_EQ(OrvelSelfCal("Dev1"), 0);
    EXPECT_NE(extendedErrorInfo().find("-200473"), std::string::npos);
}

// ---- Calibrations on channels of a task ----

TEST_F(TaskCalibration, EachCalibrationSetsTheAttributeOfTheChannelsItSuits) {
    // A case gives the expected code, the attribute to look at and the indexes of the channels
    // that must change. An empty list means that the call must leave the attribute alone on every
    // channel that carries it.
    struct tCase {
        const char* what;
        std::function<int32()> run;
        int32 code;
        uInt32 attribute;
        std::vector<int32> changed;  // the channels given the calibration's value
    };
    const std::vector<tCase> cases = {
        {"bridge nulling over a thermocouple fails whole",
         [&] { return OrvelPerformBridgeOffsetNullingCal(task_, ""); }, kChannelCannot,
         VQSIM_ATTR_BRIDGE_INITIAL_VOLTAGE, {}},
        {"bridge nulling passing over the thermocouple",
         [&] { return OrvelPerformBridgeOffsetNullingCalEx(task_, "", 1); }, 0, VQSIM_ATTR_BRIDGE_INITIAL_VOLTAGE,
         {0, 1}},
        {"lead nulling of the thermocouple", [&] { return OrvelPerformThrmcplLeadOffsetNullingCal(task_, "v2", 0); },
         0, VQSIM_ATTR_LEAD_OFFSET_VOLTAGE, {2}},
        {"lead nulling of a bridge", [&] { return OrvelPerformThrmcplLeadOffsetNullingCal(task_, "v1", 0); },
         kChannelCannot, VQSIM_ATTR_LEAD_OFFSET_VOLTAGE, {}},
        {"strain shunt of the strain gage", [&] { return OrvelPerformStrainShuntCal(task_, "v0", 1e5, Orvel_Val_R1, 0); },
         0, VQSIM_ATTR_SHUNT_GAIN_ADJUST, {0}},
        {"strain shunt Ex passing over the others",
         [&] {
             return OrvelPerformStrainShuntCalEx(task_, "v0:2", 1e5, Orvel_Val_R1, Orvel_Val_ShuntCalA,
                                                 Orvel_Val_BuiltIn, 1);
         },
         0, VQSIM_ATTR_SHUNT_GAIN_ADJUST, {0}},
        {"bridge shunt of both bridge kinds",
         [&] { return OrvelPerformBridgeShuntCal(task_, "v0, v1", 1e5, Orvel_Val_R2, 350.0, 0); }, 0,
         VQSIM_ATTR_SHUNT_GAIN_ADJUST, {0, 1}},
        {"bridge shunt Ex refusing a select value",
         [&] {
             // The select value 1 is refused although the channel itself would suit, and nothing
             // may be changed by then.
             return OrvelPerformBridgeShuntCalEx(task_, "v1", 1e5, Orvel_Val_R2, 1, Orvel_Val_BuiltIn, 350.0, 0);
         },
         kInvalidEnum, VQSIM_ATTR_SHUNT_GAIN_ADJUST, {}},
        {"a channel the task does not have", [&] { return OrvelPerformBridgeOffsetNullingCalEx(task_, "v0,v7", 1); },
         -200488, VQSIM_ATTR_BRIDGE_INITIAL_VOLTAGE, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Put every channel back first, so that each case sees the change it makes; a channel of
        // another measurement does not carry the attribute at all (a thermocouple no bridge voltage).
        bool carries[3];
        for (int32 ch = 0; ch < 3; ++ch) {
            // The value -1.0 serves as the untouched mark. The code -200197 is accepted too, as it
            // tells that this channel lacks the attribute; any other code stops the test.
            const int32 put = vqsimAttributeSetValue(task_, ch, c.attribute, -1.0, nullptr);
            ASSERT_TRUE(put == 0 || put == -200197) << put;
            carries[ch] = put == 0;
        }
        EXPECT_EQ(c.run(), c.code);
        for (int32 ch = 0; ch < 3; ++ch) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), ch) != c.changed.end();
            // A channel without the attribute cannot be read, so the only check left is that the
            // case does not list it as changed.
            if (!carries[ch]) {
                EXPECT_FALSE(changed) << "channel " << ch;
                continue;
            }
            const bool offset = c.attribute != VQSIM_ATTR_SHUNT_GAIN_ADJUST;
            // The simulation's offset and gain depend on the channel, so a value written to the
            // wrong channel is noticed. In the case that nulls v0 and v1, channel 0 must hold
            // vqsimCalOffset(0) and channel 1 vqsimCalOffset(1).
            const float64 expected = !changed ? -1.0 : offset ? vqsimCalOffset(uInt32(ch)) : vqsimCalGainAdjust(uInt32(ch));
            EXPECT_EQ(number(ch, c.attribute), expected) << "channel " << ch;
        }
    }
}

TEST_F(TaskCalibration, AnInvalidTaskConvertsAndCalibratesNothing) {
    // The handle points at no task object; it only has to be a value that the library does not
    // know.
    TaskHandle bogus = reinterpret_cast<TaskHandle>(uintptr_t(0x5A5A5A50));
    journal();
    capture();
    EXPECT_EQ(OrvelPerformBridgeShuntCal(bogus, " v0 ", 1.0, Orvel_Val_R1, 2.0, 0), kInvalidTask);
    vqsimJournalEnable(0);
    vqsimTapSetCapture(0);
    // The channel string has blanks to filter, so the missing journal entry shows that the task is
    // checked before any string work.
    EXPECT_FALSE(frameworkJournalHas("filterWhiteSpaceW"));
    EXPECT_FALSE(frameworkJournalHas("performBridgeShuntCalibration"));
    // The refused call is still captured, and its last record holds the code returned.
    ASSERT_EQ(vqsimTapCallCount(), 1);
    const tTapCallCopy call = tapCall(0);
    ASSERT_FALSE(call.records.empty());
    EXPECT_STREQ(call.records.back().fields.name, "retval");
    EXPECT_EQ(call.records.back().bytes, tapBytes(kInvalidTask));

    // A running task is not calibrated.
    ASSERT_EQ(OrvelStartTask(task_), 0);
    // The same call on a stopped task succeeds in the table above, so the running state alone is
    // what causes this code.
    EXPECT_EQ(OrvelPerformBridgeOffsetNullingCalEx(task_, "", 1), -200471);
    ASSERT_EQ(OrvelStopTask(task_), 0);
}

// ---- Channel calibration dates ----

TEST_F(TaskCalibration, AChannelDateGoesInAndComesBackAsLocalFields) {
    // A case holds the fields passed in and the fields expected back, which differ where a value
    // runs over into the next larger unit.
    struct tCase {
        const char* what;
        tFields given;
        tFields read;  // as the C run time normalises it
    } const cases[] = {
        {"a plain date", {2030, 6, 1, 12, 30}, {2030, 6, 1, 12, 30}},
        {"after 2038", {2051, 7, 4, 9, 45}, {2051, 7, 4, 9, 45}},
        {"month 13 is the next January", {2030, 13, 1, 0, 0}, {2031, 1, 1, 0, 0}},
        {"minute 60 is the next hour", {2030, 6, 1, 23, 60}, {2030, 6, 2, 0, 0}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (uInt32 id : {kCalDate, kExpDate}) {
            const bool cal = id == kCalDate;
            // The two pairs of functions have the same signatures, so one body tests both dates
            // and tells them apart only by the attribute identifier.
            auto set = cal ? OrvelSetAIChanCalCalDate : OrvelSetAIChanCalExpDate;
            auto get = cal ? OrvelGetAIChanCalCalDate : OrvelGetAIChanCalExpDate;
            // An empty channel string means every channel of the task, so the get below finds the
            // same date on all three and does not report a disagreement.
            ASSERT_EQ(set(task_, "", c.given.year, c.given.month, c.given.day, c.given.hour, c.given.minute), 0);
            tFields f = kUnwritten;
            EXPECT_EQ(get(task_, "v0,v1,v2", &f.year, &f.month, &f.day, &f.hour, &f.minute), 0);
            EXPECT_EQ(f, c.read);
            // The stored time has a separate part below the second. It must be 0, as the setter is
            // given nothing finer than minutes.
            EXPECT_EQ(info(1, id).coercedValue.unsignedInteger, 0u);  // second 0, no fraction
        }
    }
    // The value is the local reading's time since 1904: under UTC the reading itself.
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "v2", 2051, 7, 4, 9, 45), 0);
    EXPECT_EQ(localFields(seconds(2, kCalDate)), (tFields{2051, 7, 4, 9, 45}));

    // Before 1970 has no time: nothing is set.
    const int64 kept = seconds(0, kCalDate);
    EXPECT_EQ(OrvelSetAIChanCalCalDate(task_, "v0", 1969, 12, 31, 23, 59), kCalendarFailure);
    EXPECT_EQ(seconds(0, kCalDate), kept);
}

TEST_F(TaskCalibration, ChannelsThatDisagreeGiveTheCodeOfTheNamesAndNoFields) {
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "", 2030, 1, 1, 0, 0), 0);
    // Now v1 holds 2031, while v0 and v2 hold 2030, so the list "v0, v2" agrees and a set that
    // includes v1 does not.
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "v1", 2031, 1, 1, 0, 0), 0);
    struct tCase {
        const char* channels;
        // The disagreement is the same in the first four cases, but the code depends on how the
        // channels were named: -200657 for a list, -200658 for an empty or NULL string and -200659
        // for a range.
        int32 code;
    } const cases[] = {{"v0,v1", -200657}, {"", -200658}, {nullptr, -200658}, {"v0:1", -200659}, {"v0, v2", 0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.channels ? c.channels : "NULL");
        tFields f = kUnwritten;
        EXPECT_EQ(OrvelGetAIChanCalCalDate(task_, c.channels, &f.year, &f.month, &f.day, &f.hour, &f.minute), c.code);
        // On disagreement not even the first channel's date may be written, so the fields must
        // keep their pattern.
        EXPECT_EQ(f, c.code ? kUnwritten : (tFields{2030, 1, 1, 0, 0}));
    }
    journal();  // every field NULL: the channels are still read and compared
    // With no field to fill, the code still shows that the channels were compared; the second call
    // makes sure that it is not simply returned for every NULL output.
    EXPECT_EQ(OrvelGetAIChanCalCalDate(task_, "v0,v1", nullptr, nullptr, nullptr, nullptr, nullptr), -200657);
    EXPECT_EQ(OrvelGetAIChanCalCalDate(task_, "v0,v2", nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(frameworkJournalHas("getChannelAttributeList"));
}

TEST_F(TaskCalibration, TheChannelStringOfADateIsTakenAsGiven) {
    // The task handle is the framework's task object, which lets the test read the string that the
    // library handed over.
    nVQTASKSVC100::tTask* task = static_cast<nVQTASKSVC100::tTask*>(task_);
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "", 2030, 1, 1, 0, 0), 0);
    tFields f = kUnwritten;
    journal();
    ASSERT_EQ(OrvelGetAIChanCalCalDate(task_, " v1 ", &f.year, &f.month, &f.day, &f.hour, &f.minute), 0);
    vqsimJournalEnable(0);
    // The calibration calls filter their channel strings, but the date functions do not: the
    // blanks must still be there and the filter must not be in the journal.
    EXPECT_EQ(std::wstring(task->scratchChannelString.c_str()), L" v1 ");
    EXPECT_FALSE(frameworkJournalHas("filterWhiteSpaceW"));
    ASSERT_EQ(OrvelSetAIChanCalExpDate(task_, nullptr, 2030, 1, 1, 0, 0), 0);
    // The string is reused between calls, so a NULL name must empty it; otherwise " v1 " from the
    // get above would remain and limit the set to one channel.
    EXPECT_TRUE(task->scratchChannelString.empty());
}

TEST_F(TaskCalibration, ASetMarksNotVerifiedOnlyWhenADateChanged) {
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "", 2030, 1, 1, 0, 0), 0);
    // The count is taken after a first real change, so the later checks compare against it and do
    // not depend on how many marks making the task left.
    const int32 marks = vqsimTaskNotVerifiedMarks(task_);
    EXPECT_GE(marks, 1);
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "v0:2", 2030, 1, 1, 0, 0), 0);  // the same date everywhere
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task_), marks);
    // A change of one minute on one channel is enough, and it adds one mark.
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "v1", 2030, 1, 1, 0, 1), 0);
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task_), marks + 1);
}

TEST_F(TaskCalibration, ALockedChannelStopsTheSetWithItsContextAndTheTransactionEnds) {
    ASSERT_EQ(OrvelSetAIChanCalCalDate(task_, "", 2030, 1, 1, 0, 0), 0);
    const int64 old = seconds(0, kCalDate);
    const int32 marks = vqsimTaskNotVerifiedMarks(task_);
    // Only the middle channel is locked, so one call shows all three outcomes in order: v0 set, v1
    // refused and v2 not reached.
    ASSERT_EQ(vqsimChannelLock(task_, 1, 1), 0);
    journal();
    EXPECT_EQ(OrvelSetAIChanCalCalDate(task_, "v0,v1,v2", 2032, 1, 1, 0, 0), kLocked);
    vqsimJournalEnable(0);
    const std::string text = extendedErrorInfo();
    // The error text must name the channel that refused and not merely the list given.
    EXPECT_NE(text.find("Channel Name: v1"), std::string::npos) << text;
    EXPECT_NE(text.find("Task Name: calibrated"), std::string::npos) << text;
    EXPECT_NE(seconds(0, kCalDate), old);  // set before the failure, and kept
    EXPECT_EQ(seconds(1, kCalDate), old);
    EXPECT_EQ(seconds(2, kCalDate), old);  // never reached
    EXPECT_TRUE(frameworkJournalHas("endAttributeTransaction"));
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task_), marks);  // marking runs with the failed status
    EXPECT_EQ(vqsimOpenAttributeTransactions(), 0);

    // The same date again is left alone, even on the locked channel.
    ASSERT_EQ(vqsimChannelLock(task_, 0, 1), 0);
    EXPECT_EQ(OrvelSetAIChanCalCalDate(task_, "v0", 2032, 1, 1, 0, 0), 0);
}

TEST_F(TaskCalibration, AFailedCommitPutsAllFourFieldsBack) {
    ASSERT_EQ(OrvelSetAIChanCalExpDate(task_, "", 2030, 1, 1, 0, 0), 0);
    // The flag value 5 is given so that its return after the rollback can be recognised.
    ASSERT_EQ(vqsimChannelAttributeSetFlags(task_, 1, kExpDate, 1, 5), 0);
    // The strategy makes committing v1 fail with -200999, while v0 and v2 commit normally.
    ASSERT_EQ(vqsimChannelAttributeSetCommittalStrategy(task_, 1, kExpDate, 1, 1, -200999), 0);
    const vqsimAttributeInfo before = info(1, kExpDate);
    EXPECT_EQ(OrvelSetAIChanCalExpDate(task_, "", 2033, 3, 3, 3, 3), -200999);
    const vqsimAttributeInfo after = info(1, kExpDate);
    EXPECT_EQ(after.state, before.state);
    EXPECT_EQ(after.auxiliaryFlag, 5);
    EXPECT_EQ(after.requestedValue.integer, before.requestedValue.integer);
    EXPECT_EQ(after.coercedValue.integer, before.coercedValue.integer);
    // One commit call shows that the new value was really tried and then taken back, not refused
    // earlier.
    EXPECT_EQ(after.commitCalls, 1);
    EXPECT_NE(seconds(0, kExpDate), before.coercedValue.integer);  // the first channel was set
    EXPECT_EQ(seconds(2, kExpDate), before.coercedValue.integer);
}

TEST_F(TaskCalibration, AnEmptyAttributeListIsAWrongTypeForGetAndSet) {
    tFields f = kUnwritten;
    // The empty list is served for one request only, so it is armed again before the setter below.
    vqsimAttributeListEmptyOnce();
    EXPECT_EQ(OrvelGetAIChanCalCalDate(task_, "v0", &f.year, &f.month, &f.day, &f.hour, &f.minute), kWrongType);
    EXPECT_EQ(f, kUnwritten);
    const int32 marks = vqsimTaskNotVerifiedMarks(task_);
    vqsimAttributeListEmptyOnce();
    journal();
    EXPECT_EQ(OrvelSetAIChanCalCalDate(task_, "v0", 2030, 1, 1, 0, 0), kWrongType);
    vqsimJournalEnable(0);
    // The setter has opened its transaction by the time it finds the list empty, and must end it
    // on this path too.
    EXPECT_TRUE(frameworkJournalHas("endAttributeTransaction"));
    EXPECT_EQ(vqsimTaskNotVerifiedMarks(task_), marks);

    // An attribute of another class is the same code.
    ASSERT_EQ(vqsimChannelAttributeReplaceWithWrongClass(task_, 1, kCalDate), 0);
    EXPECT_EQ(OrvelGetAIChanCalCalDate(task_, "v1", &f.year, &f.month, &f.day, &f.hour, &f.minute), kWrongType);
    EXPECT_EQ(OrvelSetAIChanCalCalDate(task_, "v1", 2030, 1, 1, 0, 0), kWrongType);
}

// ---- Passwords leave no trace ----

TEST_F(Calibration, NoCopyOfAPasswordIsLeftInFreedMemory) {
    const char secret[] = "Wip3-me-0ut";
    // A wide character takes two bytes, the low one first, so 'W' is searched for as 0x57 0x00.
    // The narrow pattern would not match such a copy, so the test looks for the two forms
    // separately.
    std::vector<uInt8> wide;
    for (const char* c = secret; *c; ++c) {
        wide.push_back(uInt8(*c));
        wide.push_back(0);
    }
    const std::vector<uInt8> narrow(secret, secret + strlen(secret));
    const std::string padded = std::string("  ") + secret + " ";  // filtered in place: the old end moves
    for (const std::vector<uInt8>* pattern : {static_cast<const std::vector<uInt8>*>(&wide), &narrow}) {
        SCOPED_TRACE(pattern == &wide ? "wide copies" : "narrow copies");
        // The first round leaves another password on Dev1, and the second has to begin with the
        // starting one again for its first change to be accepted.
        vqsimCalReset();
        capture();  // the capture path too
        // Blocks freed before this point are not looked at, so the watch must begin before the
        // first call that is given the secret.
        vqsimWatchFreedBlocks(pattern->data(), uInt32(pattern->size()));
        ASSERT_EQ(OrvelChangeExtCalPassword("Dev1", "", padded.c_str()), 0);
        CalHandle handle = 0;
        ASSERT_EQ(OrvelInitExtCal("Dev1", padded.c_str(), &handle), 0);
        ASSERT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel), 0);
        ASSERT_EQ(OrvelChangeExtCalPassword("Dev1", secret, "other"), 0);
        // A refused password must be wiped as well, so the round ends with one that fails.
        EXPECT_EQ(OrvelInitExtCal("Dev1", secret, &handle), kWrongPassword);
        // The count is read before the watch is switched off by the next line.
        EXPECT_EQ(vqsimFreedBlocksHolding(), 0);
        vqsimWatchFreedBlocks(nullptr, 0);
        vqsimTapSetCapture(0);
        // Nothing the capture kept holds it either.
        for (int32 i = 0; i < vqsimTapCallCount(); ++i) {
            // The masked records are searched too, since a copy kept by the capture would not be
            // in freed memory.
            const tTapCallCopy call = tapCall(i);
            for (const tTapRecordCopy& record : call.records)
                EXPECT_EQ(record.text().find(secret), std::string::npos) << call.fields.functionName;
        }
    }
}

// The parent starts this executable again with VQTAP_LOG naming a fresh file;
// the child makes calibration calls with a password.
namespace {
// The parent passes this variable to the child it starts and to no other, so the calls below run
// for the trace.
const char kChildMarker[] = "VQCAL_TRACE_CHILD";
const char kTracedPassword[] = "tr4ce-Pw";
}  // namespace

VQ_CHILD_TEST(CalibrationTraceChild, MakeCalls, kChildMarker) {
    // The child starts from the model's own password, which the first change has to give
    // correctly.
    vqsimCalReset();
    CalHandle handle = 0;
    // These three calls give the trace three password values: the old and the new one here, and
    // one for opening the session.
    ASSERT_EQ(OrvelChangeExtCalPassword("Dev1", "", kTracedPassword), 0);
    ASSERT_EQ(OrvelInitExtCal("Dev1", kTracedPassword, &handle), 0);
    ASSERT_EQ(OrvelCloseExtCal(handle, Orvel_Val_Action_Cancel), 0);
}

TEST(CalibrationTrace, HoldsNoPassword) {
    char directory[MAX_PATH], path[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, directory), 0u);
    // With 0 as its third argument the function picks an unused name and creates the file, so runs
    // at the same time do not share one.
    ASSERT_NE(GetTempFileNameA(directory, "vqc", 0, path), 0u);
    // A child whose own assertions fail ends with another exit code, so the trace is known to come
    // from successful calls.
    EXPECT_EQ(runSelfAsChild("CalibrationTraceChild.MakeCalls", {{"VQTAP_LOG", path}, {kChildMarker, "1"}}), 0u);

    std::string text, line;
    std::vector<std::string> passwordLines;
    {
        std::ifstream file(path);
        while (std::getline(file, line)) {
            text += line + "\n";
            // Leaving out the first letter makes the search match both password and newPassword.
            if (line.find("assword = ") != std::string::npos) passwordLines.push_back(line);
        }
    }
    // The file is removed before the checks, so that a failed one does not leave it behind; the
    // text is already in memory.
    DeleteFileA(path);
    EXPECT_EQ(text.find(kTracedPassword), std::string::npos) << text;
    // The count guards against an empty success: a trace with no password lines at all would also
    // hold no password.
    ASSERT_EQ(passwordLines.size(), 3u) << text;  // password and newPassword, then password
    for (const std::string& l : passwordLines)
        EXPECT_NE(l.find("= \"" VQSIM_CAL_PASSWORD_MASK "\""), std::string::npos) << l;
}
