// The capture helper of the export frame, driven directly, with the capture
// library loaded at run time as the library does.
#include "capture.h"

#include "child_process.h"
#include "tap_records.h"
#include "vqcbind.h"
#include "vqframe_tap.h"
#include "vqsim.h"
#include "vqtaplog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>
#include <stdint.h>
#include <ctype.h>
#include <string.h>

#include <fstream>
#include <iterator>

using namespace nVQCBIND100;

namespace {


// Called without a buffer, the function returns the size needed including the NUL: 0 for an unset
// variable, 1 for an empty one. A result above 1 therefore means that the variable holds some
// text.
bool environmentCapture() { return GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, nullptr, 0) > 1; }

using CaptureHelper = tTapCaptureTest;

TEST_F(CaptureHelper, ParameterRecordsOfEachKind) {
    // An address made up for the test. The capture records the eight bytes of the pointer itself
    // and does not follow it.
    void* task = reinterpret_cast<void*>(uintptr_t(0x12345678ABCDull));
    float64 coeffs[3] = {1.0, -2.5, 4.0};
    float64 out = 0;
    char buffer[16];
    {
        tCapture capture;
        // Nothing would be recorded if the start failed, so the test stops here instead of
        // comparing an empty call.
        ASSERT_TRUE(capture.start("OrvelCreateAIVoltageChan"));
        capture.paramTask(task);
        capture.paramString("physicalChannel", "Dev1/ai0");
        capture.paramString("nameToAssignToChannel", "");
        capture.paramString("customScaleName", nullptr);
        // A value found in the name table is recorded as text: -1 becomes "Orvel_Val_Cfg_Default".
        // A value without a name is recorded as a number, in a form that depends on the table:
        // 10106 as a pair with an attribute ID, fill mode 7 and action 9 as plain 4-byte integers.
        capture.paramNamed("terminalConfig", -1, kTapTerminalConfigNames);
        capture.paramNamed("terminalConfig", 10106, kTapTerminalConfigNames);
        capture.paramScalar("minVal", -10.0, kTapFloat64Arg);
        capture.paramScalar("bufferSize", uInt32(1000), kTapUInt32Arg);
        capture.paramEnum("units", 0x1094, -1);
        capture.paramPointer("data", &out, kTapFloat64PropertyPointer);
        capture.paramPointer("reserved", nullptr, kTapBool32Pointer);
        capture.paramBuffer("buffer", buffer);
        capture.paramBuffer("errorString", nullptr);
        // An array makes two records under one name, first the pointer and then the elements. The
        // three coefficients give one record of 8 bytes and one of 3 * 8 = 24 bytes.
        capture.paramArray("forwardCoeffs", coeffs, 3, 8, kTapFloat64Array);
        capture.paramArray("reverseCoeffs", nullptr, 0, 8, kTapFloat64Array);
        capture.paramArray("electricalValues", coeffs, -4, 8, kTapFloat64Array);
        capture.paramNamed("fillMode", 1, kTapFillModeNames);
        capture.paramNamed("fillMode", 7, kTapFillModeNames);
        capture.paramNamed("lineGrouping", 1, kTapLineGroupingNames);
        capture.paramNamed("action", 9, kTapTaskActionNames);
        capture.endParams();
        capture.functionReturn("retval", 0);
        capture.endReturns();
    }
    ASSERT_EQ(vqsimTapCallCount(), 1);
    tTapCallCopy call = tapCall(0);
    EXPECT_STREQ(call.fields.functionName, "OrvelCreateAIVoltageChan");
    // Twenty parameter calls give 23 records, because each of the three arrays adds a second one.
    // The count passed at the end is that of the records and not of the calls.
    EXPECT_EQ(call.fields.endParamsCount, 23);
    EXPECT_EQ(call.fields.endReturnsCount, 1);

    const int32 P = VQSIM_TAP_PARAM;
    std::vector<uInt8> coeffBytes(reinterpret_cast<uInt8*>(coeffs), reinterpret_cast<uInt8*>(coeffs) + sizeof coeffs);
    // Each row holds the kind of record, its index, name, type code, element size, total size, the
    // bytes and the success flag. The index starts again at 0 for the returns. Texts are recorded
    // without their NUL: "Dev1/ai0" has 8 bytes.
    expectTapRecords(call, {
        {P, 0, "taskHandle", 93, 8, 8, tapBytes(task), 0},
        {P, 1, "physicalChannel", 79, 1, 8, tapText("Dev1/ai0"), 0},
        {P, 2, "nameToAssignToChannel", 79, 1, 0, {}, 0},
        {P, 3, "customScaleName", 93, 8, 8, kTapNull8, 0},
        {P, 4, "terminalConfig", 79, 1, 21, tapText("Orvel_Val_Cfg_Default"), 0},
        {P, 5, "terminalConfig", 103, 4, 8, tapEnumPair(0x1097, 10106), 0},
        {P, 6, "minVal", 81, 8, 8, tapBytes(-10.0), 0},
        {P, 7, "bufferSize", 71, 4, 4, tapBytes(uInt32(1000)), 0},
        {P, 8, "units", 103, 4, 8, tapEnumPair(0x1094, -1), 0},
        {P, 9, "data", 91, 8, 8, tapBytes(&out), 0},
        {P, 10, "reserved", 22, 8, 8, kTapNull8, 0},
        {P, 11, "buffer", 89, 8, 8, tapBytes(static_cast<char*>(buffer)), 0},
        {P, 12, "errorString", 93, 8, 8, kTapNull8, 0},
        {P, 13, "forwardCoeffs", 20, 8, 8, tapBytes(static_cast<float64*>(coeffs)), 0},
        {P, 14, "forwardCoeffs", 20, 8, 24, coeffBytes, 0},
        {P, 15, "reverseCoeffs", 20, 8, 8, kTapNull8, 0},
        {P, 16, "reverseCoeffs", 93, 8, 8, kTapNull8, 0},
        {P, 17, "electricalValues", 20, 8, 8, tapBytes(static_cast<float64*>(coeffs)), 0},
        {P, 18, "electricalValues", 20, 8, 0, {}, 0},  // a negative count is no elements, never a huge size
        {P, 19, "fillMode", 79, 1, 27, tapText("Orvel_Val_GroupByScanNumber"), 0},
        {P, 20, "fillMode", 21, 4, 4, tapBytes(int32(7)), 0},
        {P, 21, "lineGrouping", 79, 1, 25, tapText("Orvel_Val_ChanForAllLines"), 0},
        {P, 22, "action", 75, 4, 4, tapBytes(int32(9)), 0},
        {VQSIM_TAP_FUNC_RETURN, 0, "retval", 75, 4, 4, tapBytes(int32(0)), 1},
    });
}

TEST_F(CaptureHelper, ReturnRecordsOfEachKind) {
    float64 value = 1.5;
    int32 state = 10150;
    // The bytes after the NUL show whether the record stops there: the expected text is "abc",
    // with size 3, although the buffer has 8 bytes.
    char written[8] = {'a', 'b', 'c', '\0', 'x', 'x', 'x', 'x'};
    char full[4] = {'w', 'x', 'y', 'z'};  // no NUL inside the caller's size
    int16 samples[2] = {-3, 7};
    void* callbackData = reinterpret_cast<void*>(uintptr_t(0xBEEF));
    {
        tCapture capture;
        // The returns below are recorded while the capture is active; endReturns closes it, which
        // the last check inside the block confirms.
        ASSERT_TRUE(capture.start("OrvelSomething"));
        capture.paramTask(nullptr, "task");
        capture.endParams();
        capture.returnValue("*data", &value, kTapFloat64Value);
        capture.returnValue("*left", static_cast<const float64*>(nullptr), kTapFloat64Value);  // left out
        // A null output pointer is left out by default, as for "*left" above. The extra argument
        // asks for a null record instead, so this output keeps its place in the list.
        capture.returnValue("*isTaskDone", static_cast<const bool32*>(nullptr), kTapBool32Value, tTapNull::recordNull);
        capture.returnEnum("*data", 0x1360, &state);
        capture.returnScalar("*callbackData", callbackData, kTapValue8);
        capture.returnString("errorString", "text");
        capture.returnString("errorString", nullptr);
        // The last argument says whether the buffer was filled. If it was, and the size is
        // positive, the text is recorded up to the NUL or the size, whichever comes first. With
        // false, a size of 0 or a size of -1, only the pointer is recorded, so the contents are
        // not read.
        capture.returnBuffer("buffer", written, 8, true);
        // The four characters have no NUL, so the length has to be bounded by the size passed.
        // Reading on to find an end would leave the array.
        capture.returnBuffer("buffer", full, 4, true);
        capture.returnBuffer("buffer", written, 8, false);
        capture.returnBuffer("buffer", written, 0, true);
        capture.returnBuffer("buffer", written, -1, true);
        capture.returnBuffer("buffer", nullptr, 8, true);
        capture.returnArray("readArray", samples, 2, 2, kTapInt16Array);
        // A null array gives a single null record, unlike a null array among the parameters, which
        // gives two.
        capture.returnArray("readArray", nullptr, 2, 2, kTapInt16Array);
        capture.functionReturn("retval", -200088);
        capture.endReturns();
        EXPECT_FALSE(capture.active());
    }
    tTapCallCopy call = tapCall(0);
    EXPECT_EQ(call.fields.endParamsCount, 1);
    // Sixteen return calls give 15 records, because the null "*left" is left out. The indexes in
    // the table close up, so "*isTaskDone" follows "*data" directly.
    EXPECT_EQ(call.fields.endReturnsCount, 15);

    const int32 R = VQSIM_TAP_RETURN;
    expectTapRecords(call, {
        {VQSIM_TAP_PARAM, 0, "task", 93, 8, 8, kTapNull8, 0},
        {R, 0, "*data", 19, 8, 8, tapBytes(1.5), 0},
        {R, 1, "*isTaskDone", 93, 8, 8, kTapNull8, 0},
        {R, 2, "*data", 103, 4, 8, tapEnumPair(0x1360, 10150), 0},
        {R, 3, "*callbackData", 93, 8, 8, tapBytes(callbackData), 0},
        {R, 4, "errorString", 79, 1, 4, tapText("text"), 0},
        {R, 5, "errorString", 93, 8, 8, kTapNull8, 0},
        {R, 6, "buffer", 79, 1, 3, tapText("abc"), 0},
        {R, 7, "buffer", 79, 1, 4, tapText("wxyz"), 0},
        {R, 8, "buffer", 89, 8, 8, tapBytes(static_cast<char*>(written)), 0},
        {R, 9, "buffer", 89, 8, 8, tapBytes(static_cast<char*>(written)), 0},
        {R, 10, "buffer", 89, 8, 8, tapBytes(static_cast<char*>(written)), 0},
        {R, 11, "buffer", 93, 8, 8, kTapNull8, 0},
        {R, 12, "readArray", 8, 2, 4, tapBytes(samples), 0},
        {R, 13, "readArray", 93, 8, 8, kTapNull8, 0},
        {VQSIM_TAP_FUNC_RETURN, 14, "retval", 75, 4, 4, tapBytes(int32(-200088)), 0},
    });
}

TEST_F(CaptureHelper, FunctionReturnSuccessFlag) {
    // Without a forced flag a result of 0 or above counts as success, so the warning 200026 gives
    // 1 and -1 gives 0. A forced flag wins over the sign: a size of -5 with the flag 1 stays a
    // success.
    struct {
        const char* name;
        int32 result;
        int force;  // -1: by the result, else the flag given
        int32 flag;
    } cases[] = {
        {"retval", 0, -1, 1},       {"retval", 200026, -1, 1}, {"retval", -1, -1, 0},
        {"error", -200077, -1, 0},  {"size", 17, 1, 1},        {"size", -5, 1, 1},
    };
    for (const auto& c : cases) {
        // Clearing first makes each round's call the one at index 0, which is the one read below.
        vqsimTapClear();
        {
            tCapture capture;
            ASSERT_TRUE(capture.start("OrvelGetSomething"));
            capture.endParams();
            if (c.force < 0) {
                capture.functionReturn(c.name, c.result);
            } else {
                capture.functionReturn(c.name, c.result, c.force != 0);
            }
            capture.endReturns();
        }
        tTapCallCopy call = tapCall(0);
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.result));
        EXPECT_EQ(call.fields.endParamsCount, 0);
        EXPECT_EQ(call.fields.endReturnsCount, 1);
        expectTapRecords(call, {{VQSIM_TAP_FUNC_RETURN, 0, c.name, 75, 4, 4, tapBytes(c.result), c.flag}});
    }
}

TEST_F(CaptureHelper, GuardEndsUnendedReturnsWithCountZero) {
    {
        tCapture capture;
        ASSERT_TRUE(capture.start("OrvelGetAIThrmstrB"));
        capture.paramTask(nullptr);
        capture.endParams();
        const float64 value = 2.5;
        // The capture goes out of scope without endReturns, as on an early exit from a function.
        // Its destructor then closes the call, so no call stays open.
        capture.returnValue("*data", &value, kTapFloat64Value);  // a return made: still the count 0
        EXPECT_TRUE(capture.active());
    }
    {
        tCapture capture;  // ended by hand: the guard adds nothing
        ASSERT_TRUE(capture.start("OrvelSetAIThrmstrB"));
        capture.endParams();
        capture.functionReturn("retval", 0);
        capture.endReturns();
    }
    ASSERT_EQ(vqsimTapCallCount(), 2);
    tTapCallCopy guarded = tapCall(0);
    EXPECT_EQ(guarded.fields.endParamsCount, 1);
    // The closing count is 0 even though a return was recorded before it. The record itself is
    // kept, which makes two records with the parameter.
    EXPECT_EQ(guarded.fields.endReturnsCount, 0);
    EXPECT_EQ(guarded.records.size(), 2u);
    EXPECT_EQ(tapCall(1).fields.endReturnsCount, 1);
}

TEST_F(CaptureHelper, NestedCallsAreSeparateRecords) {
    tCapture outer;
    ASSERT_TRUE(outer.start("OrvelStartTask"));
    outer.paramTask(nullptr);
    outer.endParams();
    {
        tCapture inner;
        ASSERT_TRUE(inner.start("OrvelTaskControl"));
        inner.paramTask(nullptr);
        inner.paramNamed("action", 0, kTapTaskActionNames);
        inner.endParams();
        inner.functionReturn("retval", 0);
        inner.endReturns();
    }
    outer.functionReturn("retval", 0);
    outer.endReturns();

    // Calls are stored in the order in which they began. The outer call is at index 0 although the
    // inner one ended first, and their differing cookies keep the records of the two apart.
    ASSERT_EQ(vqsimTapCallCount(), 2);
    tTapCallCopy first = tapCall(0), second = tapCall(1);
    EXPECT_STREQ(first.fields.functionName, "OrvelStartTask");
    EXPECT_STREQ(second.fields.functionName, "OrvelTaskControl");
    EXPECT_NE(first.fields.cookie, second.fields.cookie);
    EXPECT_EQ(first.fields.endParamsCount, 1);
    EXPECT_EQ(second.fields.endParamsCount, 2);
    EXPECT_EQ(second.records[1].text(), "Orvel_Val_Task_Start");
}

// With capture off, nothing is captured and no argument is looked at: the
// bogus pointers below would crash a helper that measured or copied them.
TEST(CaptureOff, NothingIsCapturedOrRead) {
    // With capture switched on from outside, the made-up pointers below would be read, so the test
    // cannot run in such a process.
    if (environmentCapture()) GTEST_SKIP() << "VQTAP_LOG switches capture on for this process";
    vqsimTapSetCapture(0);
    vqsimTapClear();
    const char* bogus = reinterpret_cast<const char*>(uintptr_t(1));
    const float64* bogusArray = reinterpret_cast<const float64*>(uintptr_t(8));
    EXPECT_EQ(nVQTASKSVC100::tTapStatusChecker::IsTapPossiblyEnabled(), 0);
    {
        tCapture capture;
        // A failed start leaves the object inactive. The calls after it are still made, as in a
        // function that does not test for capture before each record.
        EXPECT_FALSE(capture.start("OrvelCreateTask"));
        EXPECT_FALSE(capture.active());
        capture.paramString("taskName", bogus);
        capture.paramArray("forwardCoeffs", bogusArray, 1000000, 8, kTapFloat64Array);
        capture.paramNamed("terminalConfig", -1, kTapTerminalConfigNames);
        capture.endParams();
        capture.returnValue("*data", bogusArray, kTapFloat64Value);
        capture.returnBuffer("buffer", bogus, 100, true);
        capture.returnString("buffer", bogus);
        capture.returnArray("readArray", bogusArray, 1000000, 8, kTapFloat64Array);
        capture.functionReturn("retval", -1);
        capture.endReturns();
    }
    EXPECT_EQ(vqsimTapCallCount(), 0);
}

// There are two questions: whether capture may be on at all, which needs no status, and whether to
// capture this call, which is answered with no for a status in error. The second must be no even
// while the switch is on.
TEST(CaptureSwitch, FollowsTestControlAndRefusesOnErrorStatus) {
    if (environmentCapture()) GTEST_SKIP() << "VQTAP_LOG switches capture on for this process";
    using nVQTASKSVC100::tTapStatusChecker;
    nVQSTATUS100::tStatus2 ok;
    vqsimTapSetCapture(1);
    EXPECT_NE(tTapStatusChecker::IsTapPossiblyEnabled(), 0);
    EXPECT_NE(tTapStatusChecker::IsTapCaptureEnabled(ok), 0);
    nVQSTATUS100::tStatus2 failed;
    failed.setCode(-200088);
    EXPECT_EQ(tTapStatusChecker::IsTapCaptureEnabled(failed), 0);
    vqsimTapSetCapture(0);
    EXPECT_EQ(tTapStatusChecker::IsTapPossiblyEnabled(), 0);
    EXPECT_EQ(tTapStatusChecker::IsTapCaptureEnabled(ok), 0);
}

// ---- the users' trace file ----
// The parent starts this executable again with VQTAP_LOG naming a fresh file,
// so capture is switched on by the environment alone, as for a user.

const char kChildMarker[] = "VQTAP_TEST_CHILD";

VQ_CHILD_TEST(TraceFileChild, MakeCalls, kChildMarker) {
    // The parent has set nothing but environment variables, so a zero here would mean that the
    // variable did not switch capture on.
    ASSERT_NE(nVQTASKSVC100::tTapStatusChecker::IsTapPossiblyEnabled(), 0);
    // The value 4000000000 does not fit in a signed 32-bit integer, so the trace would show a
    // negative number if it printed the array as signed.
    uInt32 counts[3] = {1, 2, 4000000000u};
    int16 samples[2] = {-3, 7};
    float64 values[2] = {0.1, -2};  // 0.1, not 0.10000000000000001
    float64 single = 0.25;           // one element: its pointer record is still a pointer
    {
        tCapture capture;
        ASSERT_TRUE(capture.start("OrvelCreateAIVoltageChan"));
        capture.paramTask(reinterpret_cast<void*>(uintptr_t(0xABCDEF)));
        // The text has 14 characters: 8 for the device, a space, three for the quoted q, a
        // backslash and a tab. The trace escapes the quotes and the backslash and writes the tab
        // as \x09, but reports the size of the original text, 14.
        capture.paramString("physicalChannel", "Dev1/ai0 \"q\"\\\t");
        capture.paramString("customScaleName", nullptr);
        capture.paramNamed("terminalConfig", -1, kTapTerminalConfigNames);
        // The attribute ID passed with the value is what lets the trace name it: 12005 is shown as
        // Orvel_Val_Volts under 0x1094. The mode further down has a known ID but no name for
        // 99999, so the number is shown alone.
        capture.paramEnum("units", 0x1094, Orvel_Val_Volts);
        capture.paramScalar("minVal", -10.0, kTapFloat64Arg);
        capture.paramScalar("autoStart", bool32(1), kTapBool32Value);
        capture.paramScalar("numSampsPerChan", int32(-7), kTapInt32Arg);
        capture.paramScalar("sampsPerChan", uInt64(5000000000ull), kTapUInt64Value);
        capture.paramArray("counts", counts, 3, 4, kTapUInt32Array);
        capture.paramArray("values", values, 2, 8, kTapFloat64Array);
        capture.paramArray("single", &single, 1, 8, kTapFloat64Array);
        capture.paramEnum("mode", 0x1301, 99999);  // no name holds it
        capture.endParams();
        // This output has the name of the parameter numbered 11, so the trace shows it as "out
        // 11". The readArray after it matches no parameter and gets no number.
        capture.returnArray("values", values, 2, 8, kTapFloat64Array);
        capture.returnArray("readArray", samples, 2, 2, kTapInt16Array);
        capture.functionReturn("retval", -200088);
        capture.endReturns();
    }
    {
        tCapture capture;  // left to the guard
        ASSERT_TRUE(capture.start("OrvelGetErrorString"));
        capture.paramScalar("errorCode", int32(-200088), kTapInt32Arg);
        capture.endParams();
    }
    // Values the library never sends still come out readable.
    uInt64 cookie = VqTapGetCookie(5, 0, 1, "Raw");
    uInt8 odd[3] = {1, 0xFE, 0x20};
    // The calls from here on go to the trace functions directly, past the capture helper, so that
    // they can carry what the helper would not send. A type code the trace does not know is shown
    // as plain bytes.
    VqTapSetParamElementSize_generic(cookie, 0, odd, 1, 3, "odd", 4242);
    // The data pointer is null while the size says 4, so the trace must not read it. It writes
    // "(bytes not kept)".
    VqTapSetParamElementSize_generic(cookie, 1, nullptr, 4, 4, "missing", 1);
    // The total size of 3 is less than one element of 4 bytes. The trace shows the three bytes it
    // was given and does not read a whole element.
    VqTapSetParamElementSize_generic(cookie, 2, odd, 4, 3, "short", 1);
    // Whole numbers on either side of 15 digits, a negative zero, fractions.
    const float64 reals[] = {-0.0, 999999999999999.0, 1e15, 0.5, 1e-5, -123456789.0, 9007199254740992.0};
    // The seven values show where the notation changes: 999999999999999 and 9007199254740992 are
    // written as whole numbers, 1e15 as 1e+15. The negative zero keeps its sign, and 0.5 stays
    // short.
    VqTapSetParamElementSize_generic(cookie, 3, reals, 8, sizeof reals, "reals", kTapFloat64Array);
    const int32 one = 1;
    // CR LF in the file: the name read sixteen bytes at a time, with its
    // line feed in the first sixteen (and its end in the next) or in the last.
    alignas(16) char lineFeedNames[40] = {};
    // From offset 10 the line feed lands at 14, within the first sixteen bytes, and the NUL at 19,
    // in the next sixteen.
    memcpy(lineFeedNames + 10, "line\nfeed", sizeof "line\nfeed");
    VqTapSetParamElementSize_generic(cookie, 4, &one, 4, 4, lineFeedNames + 10, kTapInt32Arg);
    // From offset 28 the line feed lands at 32, at the start of the third group of sixteen bytes,
    // and the NUL at 37. The text equals that of the record before, so the trace counts both as
    // parameter 5.
    memcpy(lineFeedNames + 28, "line\nfeed", sizeof "line\nfeed");
    VqTapSetParamElementSize_generic(cookie, 5, &one, 4, 4, lineFeedNames + 28, kTapInt32Arg);
    VqTapSetParamElementSize_generic(cookie, 6, odd, 1, 3, "octets", 10);  // an array of uInt8
    VqTapSetParamElementSize_generic(cookie, 7, "", 1, 0, "empty", 79);    // an empty text
    // A name that is a line feed alone is a name (not "(unnamed)"); one whose
    // NUL is the last byte before memory that cannot be read is kept without
    // a read past that NUL, with a line feed in it or not; one of more than
    // sixteen bytes; a record without a name.
    VqTapSetParamElementSize_generic(cookie, 8, &one, 4, 4, "\n", kTapInt32Arg);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    char* const pages =
        static_cast<char*>(VirtualAlloc(nullptr, 2 * system.dwPageSize, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD was = 0;
    // The second page is made unreadable, so reading even one byte past the end of the first one
    // stops the child and fails the parent's check of its exit code.
    ASSERT_TRUE(VirtualProtect(pages + system.dwPageSize, system.dwPageSize, PAGE_NOACCESS, &was));
    // Puts a name so that its NUL is the last readable byte. Each use overwrites the name placed
    // there before, so the trace has to keep its own copy of a name for matching later outputs.
    const auto atPageEnd = [&](const char* name) { return strcpy(pages + system.dwPageSize - strlen(name) - 1, name); };
    VqTapSetParamElementSize_generic(cookie, 9, &one, 4, 4, atPageEnd("page\nend"), kTapInt32Arg);
    VqTapSetParamElementSize_generic(cookie, 10, &one, 4, 4, atPageEnd("atPageEnd"), kTapInt32Arg);
    VqTapSetParamElementSize_generic(cookie, 11, &one, 4, 4, "aNameOfMoreThanSixteenBytes", kTapInt32Arg);
    VqTapSetParamElementSize_generic(cookie, 12, &one, 4, 4, nullptr, kTapInt32Arg);
    // Thirteen records, with indexes 0 to 12. The numbers in the trace run to 12 because the two
    // records with the same name share one.
    VqTapEndParams(cookie, 13);
    // An output whose name begins an earlier parameter's, but is none; ones
    // through parameters, at their places.
    VqTapSetReturnElementSize_generic(cookie, 0, &one, 4, 4, "*line", kTapInt32Arg);
    VqTapSetReturnElementSize_generic(cookie, 1, &one, 4, 4, "*page\nend", kTapInt32Arg);
    VqTapSetReturnElementSize_generic(cookie, 2, &one, 4, 4, atPageEnd("*atPageEnd"), kTapInt32Arg);
    VqTapSetReturnElementSize_generic(cookie, 3, &one, 4, 4, "*aNameOfMoreThanSixteenBytes", kTapInt32Arg);
    // The address of the cookie is passed, because the function sets it to 0 when it closes the
    // call. The check below relies on that.
    VqTapEndReturns(&cookie, 4);
    // The release needs a size of 0 and the address that VirtualAlloc returned, and frees both
    // pages at once.
    VirtualFree(pages, 0, MEM_RELEASE);
    EXPECT_EQ(cookie, 0u);
    // A call made within another (the library's own task control of a
    // start), which passes a pointer in and fails.
    {
        tCapture outer;
        ASSERT_TRUE(outer.start("OrvelStartTask"));
        outer.paramTask(reinterpret_cast<void*>(uintptr_t(0xABCDEF)));
        // The outer call has ended its parameters but not its returns, so the task control started
        // next counts as made within it. The trace marks it with the number and name of the outer
        // call.
        outer.endParams();
        {
            tCapture inner;
            ASSERT_TRUE(inner.start("OrvelTaskControl"));
            inner.paramTask(reinterpret_cast<void*>(uintptr_t(0xABCDEF)));
            inner.endParams();
            inner.functionReturn("retval", -200473);
            inner.endReturns();
        }
        // A pointer passed in has no output to show, so the trace writes it as "in" and not as
        // "out". It is recorded among the returns all the same, which makes two with the result.
        outer.returnScalar("*callbackData", reinterpret_cast<void*>(uintptr_t(0x1234)), kTapValue8);
        outer.functionReturn("retval", -200473);
        outer.endReturns();
    }
    {
        tCapture after;  // no longer within the start
        ASSERT_TRUE(after.start("OrvelClearTask"));
        after.endParams();
        after.functionReturn("retval", 0);
        after.endReturns();
    }
    EXPECT_EQ(vqsimTapCallCount(), 0);  // a traced call is not kept in memory
}

// Matches a trace line against its expected form, in which "@PTR@" stands for
// a pointer value of the child process (0x and 16 hex digits) and "@ANY@" for
// any text up to what follows it.
bool lineMatches(const std::string& expected, const std::string& actual) {
    // One position in the expected line and one in the actual line move forward together. A token
    // moves them by different amounts: for a pointer, 5 characters of the pattern stand for 18 of
    // the line.
    size_t e = 0, a = 0;
    while (e < expected.size()) {
        if (expected.compare(e, 5, "@PTR@") == 0) {
            // The length is checked before the 16 digits are read. It also keeps the position
            // within the line, which the comparisons in later rounds need.
            if (actual.compare(a, 2, "0x") != 0 || actual.size() < a + 18) return false;
            for (size_t i = a + 2; i < a + 18; ++i) {
                if (!isxdigit(static_cast<unsigned char>(actual[i]))) return false;
            }
            a += 18;
            e += 5;
        } else if (expected.compare(e, 5, "@ANY@") == 0) {
            e += 5;
            // The text between this token and the next "@" is the literal to look for. A literal
            // "@" in an expected line would end it early, so the tables avoid that character
            // outside the tokens.
            size_t nextToken = expected.find('@', e);
            std::string literal = expected.substr(e, nextToken == std::string::npos ? std::string::npos : nextToken - e);
            if (literal.empty() && e == expected.size()) return true;  // the rest of the line
            // The first occurrence is taken and no later one is tried. In "at @ANY@ on thread
            // @ANY@" the position jumps to the first " on thread ", whose characters are then
            // compared one by one by the last branch.
            size_t found = actual.find(literal, a);
            if (found == std::string::npos) return false;
            a = found;
        } else {
            if (a >= actual.size() || actual[a] != expected[e]) return false;
            ++a;
            ++e;
        }
    }
    // Text left over at the end of the actual line is a mismatch, unless the pattern ends in
    // @ANY@, which has returned above.
    return a == actual.size();
}

// The lines of the trace of a child (TraceFileChild.MakeCalls unless named),
// with each record's type code and sizes when types is set; each line of the
// file ends with CR LF.
std::vector<std::string> traceOfChild(bool types, const char* child = "TraceFileChild.MakeCalls",
                                      const char* marker = kChildMarker) {
    char directory[MAX_PATH], path[MAX_PATH];
    EXPECT_GT(GetTempPathA(MAX_PATH, directory), 0u);
    EXPECT_NE(GetTempFileNameA(directory, "vqt", 0, path), 0u);  // creates it empty
    EXPECT_EQ(runSelfAsChild(child, {{VQTAP_LOG_VARIABLE, path}, {marker, "1"},
                                     {VQTAP_LOG_TYPES_VARIABLE, types ? "1" : ""}}),
              0u);
    std::vector<std::string> lines;
    {
        std::ifstream file(path);
        // Opened as text, the file loses its CR before each line feed, so the expected lines can
        // be written without it. The second reading, in binary, is the one that can see the CR.
        for (std::string line; std::getline(file, line);) lines.push_back(line);
    }
    {
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.back(), '\n');
        // Line feeds inside a parameter's name are covered as well, so a name such as "line\nfeed"
        // must also come out with CR LF in the file.
        for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
            EXPECT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line feed without CR at byte " << at;
    }
    // Both streams were closed at the ends of their blocks. Windows would normally refuse to
    // delete the file while one was still open.
    DeleteFileA(path);
    return lines;
}

// A line of the trace without its record's type code and sizes.
std::string withoutTypes(const std::string& line) {
    // The last occurrence is used, since a value may contain the same words. A line that does not
    // end in ")" or has no such part, like the first half of a name with a line feed, is returned
    // as it is.
    const size_t at = line.rfind(" (type ");
    return at != std::string::npos && line.back() == ')' ? line.substr(0, at) : line;
}

// Each record as one line; enumerated values one way, a failure with its text,
// a pointer that only passes in as "in", a call within another marked; the
// type codes and sizes only when VQTAP_LOG_TYPES asks for them.
TEST(TraceFile, WritesEachCallAsText) {
    // The thirteen parameters of call #1 make 16 records, because its three arrays write the
    // pointer and the elements under the same number. A name with a line feed takes two entries
    // here, since the file is read line by line.
    const char* expected[] = {
        "# vqcbindu call trace: @ANY@unit_tests.exe, process @ANY@, started @ANY@ UTC; calls are numbered from #1 "
        "in each run",
        "#1 call OrvelCreateAIVoltageChan at @ANY@ on thread @ANY@",
        "#1 param 1 taskHandle = 0x0000000000ABCDEF (type 93, size 8/8)",
        "#1 param 2 physicalChannel = \"Dev1/ai0 \\\"q\\\"\\\\\\x09\" (type 79, size 1/14)",
        "#1 param 3 customScaleName = 0x0000000000000000 (type 93, size 8/8)",
        "#1 param 4 terminalConfig = Orvel_Val_Cfg_Default (value -1) (type 79, size 1/21)",
        "#1 param 5 units = Orvel_Val_Volts (value 12005, attribute 0x1094 AIVoltageUnits) (type 103, size 4/8)",
        "#1 param 6 minVal = -10 (type 81, size 8/8)",
        "#1 param 7 autoStart = 1 (type 21, size 4/4)",
        "#1 param 8 numSampsPerChan = -7 (type 75, size 4/4)",
        "#1 param 9 sampsPerChan = 5000000000 (type 95, size 8/8)",
        "#1 param 10 counts = @PTR@ (type 2, size 8/8)",
        "#1 param 10 counts = [1, 2, 4000000000] (type 2, size 4/12)",
        "#1 param 11 values = @PTR@ (type 20, size 8/8)",
        "#1 param 11 values = [0.1, -2] (type 20, size 8/16)",
        "#1 param 12 single = @PTR@ (type 20, size 8/8)",
        "#1 param 12 single = [0.25] (type 20, size 8/8)",
        "#1 param 13 mode = 99999 (attribute 0x1301 SampClkActiveEdge) (type 103, size 4/8)",
        "#1 end params 16",
        "#1 out 11 values = [0.1, -2] (type 20, size 8/16)",
        "#1 out readArray = [-3, 7] (type 8, size 2/4)",
        "#1 result retval = -200088 success 0 (type 75, size 4/4)",
        "#1 end returns 3",
        "#2 call OrvelGetErrorString at @ANY@ on thread @ANY@",
        "#2 param 1 errorCode = -200088 (type 75, size 4/4)",
        "#2 end params 1",
        "#2 end returns 0",
        "#3 call Raw at @ANY@ on thread @ANY@",
        "#3 param 1 odd = bytes 01 FE 20 (type 4242, size 1/3)",
        "#3 param 2 missing = (bytes not kept) (type 1, size 4/4)",
        "#3 param 3 short = bytes 01 FE 20 (type 1, size 4/3)",
        "#3 param 4 reals = [-0, 999999999999999, 1e+15, 0.5, 1e-05, -123456789, 9007199254740992] (type 20, "
        "size 8/56)",
        "#3 param 5 line",
        "feed = 1 (type 75, size 4/4)",
        "#3 param 5 line",  // the same name again: the same parameter
        "feed = 1 (type 75, size 4/4)",
        "#3 param 6 octets = [1, 254, 32] (type 10, size 1/3)",
        "#3 param 7 empty = \"\" (type 79, size 1/0)",
        "#3 param 8 ",
        " = 1 (type 75, size 4/4)",
        "#3 param 9 page",
        "end = 1 (type 75, size 4/4)",
        "#3 param 10 atPageEnd = 1 (type 75, size 4/4)",
        "#3 param 11 aNameOfMoreThanSixteenBytes = 1 (type 75, size 4/4)",
        "#3 param 12 (unnamed) = 1 (type 75, size 4/4)",
        "#3 end params 13",
        "#3 out *line = 1 (type 75, size 4/4)",
        "#3 out 9 *page",
        "end = 1 (type 75, size 4/4)",
        "#3 out 10 *atPageEnd = 1 (type 75, size 4/4)",
        "#3 out 11 *aNameOfMoreThanSixteenBytes = 1 (type 75, size 4/4)",
        "#3 end returns 4",
        "#4 call OrvelStartTask at @ANY@ on thread @ANY@",
        "#4 param 1 taskHandle = 0x0000000000ABCDEF (type 93, size 8/8)",
        "#4 end params 1",
        "#5 call OrvelTaskControl (within #4 OrvelStartTask) at @ANY@ on thread @ANY@",
        "#5 param 1 taskHandle = 0x0000000000ABCDEF (type 93, size 8/8)",
        "#5 end params 1",
        "#5 result retval = -200473 (The device name names no device.) success 0 (type 75, size 4/4)",
        "#5 end returns 1",
        "#4 in *callbackData = 0x0000000000001234 (type 93, size 8/8)",
        "#4 result retval = -200473 (The device name names no device.) success 0 (type 75, size 4/4)",
        "#4 end returns 2",
        "#6 call OrvelClearTask at @ANY@ on thread @ANY@",
        "#6 end params 0",
        "#6 result retval = 0 success 1 (type 75, size 4/4)",
        "#6 end returns 1",
    };
    // The child runs once for each setting, and one table serves both: without the types, the same
    // entries are compared after their type part is cut off.
    for (bool types : {true, false}) {
        SCOPED_TRACE(types ? "with the types" : "without the types");
        const std::vector<std::string> lines = traceOfChild(types);
        EXPECT_EQ(lines.size(), sizeof expected / sizeof expected[0]);
        // The loop stops at the shorter list, so after a difference in length the lines that exist
        // are still compared and the first wrong one is shown.
        for (size_t i = 0; i < lines.size() && i < sizeof expected / sizeof expected[0]; ++i) {
            const std::string want = types ? expected[i] : withoutTypes(expected[i]);
            EXPECT_TRUE(lineMatches(want, lines[i])) << "line " << i << "\n  expected: " << want
                                                     << "\n  actual:   " << lines[i];
        }
    }
}

// Calls of one function (one address of its name) one after another, whose
// records change from call to call: the same names in another order, a name
// rewritten at the same address, an output by another name, a pointer that
// passes in and then one that does not, a call of the function made within
// another of it. Each call's lines are those it has on its own.
const char kShapesChildMarker[] = "VQTAP_TEST_SHAPES_CHILD";

// A record of a raw call: 'p' a parameter, 'o' an output, 'r' the result.
struct tRawRecord {
    // The letter chooses the trace function in rawRecord, where anything but 'p' and 'o' is sent
    // as the result. The size serves as both element size and total size, so a record holds a
    // single element.
    char kind;
    const char* name;
    const void* data;
    uInt32 size;
    int32 code;
};

void rawRecord(uInt64 cookie, uInt32 index, const tRawRecord& record) {
    if (record.kind == 'p')
        VqTapSetParamElementSize_generic(cookie, index, record.data, record.size, record.size, record.name, record.code);
    else if (record.kind == 'o')
        VqTapSetReturnElementSize_generic(cookie, index, record.data, record.size, record.size, record.name, record.code);
    else
        VqTapSetFuncReturnElementSize_generic(cookie, index, record.data, record.size, record.size, record.name,
                                              record.code, 1);
}

// A call with its records; its parameters end before its first return.
void rawCall(const char* functionName, std::initializer_list<tRawRecord> records) {
    // The cookie ties the records below to this call. The name's address is passed on as it is, so
    // calls given the same array share one address.
    uInt64 cookie = VqTapGetCookie(5, 0, 1, functionName);
    uInt32 params = 0, returns = 0;
    for (const tRawRecord& record : records) {
        // The parameters are closed by the first record that is none, while the count of returns
        // is still 0, and therefore once. A list needs at least one output or result, or its
        // parameters are not closed.
        if (record.kind != 'p' && returns == 0) VqTapEndParams(cookie, params);
        // Parameters and returns are counted separately, and both start at 0. The two counts are
        // also what the closing calls report.
        rawRecord(cookie, record.kind == 'p' ? params++ : returns++, record);
    }
    VqTapEndReturns(&cookie, returns);
}

VQ_CHILD_TEST(TraceShapesChild, CallsOfOneFunction, kShapesChildMarker) {
    // Static arrays keep one address for the whole test, so repeated calls are seen as calls of
    // the same function.
    static const char kFunction[] = "OrvelShape";
    static const char kPassing[] = "OrvelShapePassing";
    static char a[16] = "a";  // rewritten between calls
    const int32 one = 1, zero = 0;
    const void* const pointer = reinterpret_cast<void*>(uintptr_t(0x1234));
    const tRawRecord pa{'p', a, &one, 4, kTapInt32Arg}, pbPointer{'p', "b", &pointer, 8, kTapValue8},
        pb{'p', "b", &one, 4, kTapInt32Arg}, px{'p', "x", &one, 4, kTapInt32Arg}, ob{'o', "*b", &one, 4, kTapInt32Arg},
        oa{'o', "*a", &one, 4, kTapInt32Arg}, result{'r', "retval", &zero, 4, kTapInt32Arg};
    rawCall(kFunction, {pa, pbPointer, pb, ob, result});  // #1
    rawCall(kFunction, {pa, pbPointer, pb, ob, result});  // #2: as #1
    // The records hold a pointer to this array and not its text, so the same record now carries
    // the name "c". A trace that recognised names by their address alone would still write "a".
    strcpy(a, "c");
    rawCall(kFunction, {pa, pbPointer, pb, ob, result});  // #3: another name at a's address
    strcpy(a, "a");
    rawCall(kFunction, {pbPointer, pb, pa, ob, result});  // #4: another order
    // Here "*a" refers to the second parameter. The same call before it wrote "*b", the first one,
    // so the number of an output cannot be taken over from the previous call.
    rawCall(kFunction, {pbPointer, pb, pa, oa, result});  // #5: another output
    rawCall(kFunction, {pbPointer, px, pa, oa, result});  // #6: another parameter after b's pointer
    // A pointer passed in, then a record of the same name that is none, then one again.
    const tRawRecord pc{'p', "cb", &pointer, 8, kTapValue8}, inc{'o', "*cb", &pointer, 8, kTapValue8},
        outc{'o', "*cb", &one, 4, kTapValue8};
    rawCall(kPassing, {pc, inc, result});   // #7
    // The output keeps the type code of the pointer but has four bytes instead of eight. It is
    // therefore written as "out" with the bytes 01 00 00 00, where calls #7 and #9 write "in" and
    // the pointer.
    rawCall(kPassing, {pc, outc, result});  // #8
    rawCall(kPassing, {pc, inc, result});   // #9
    // A call of kFunction within another of it, which ends while the outer
    // one is between its records.
    rawCall(kFunction, {pa, pb, result});  // #10
    // Opened by hand, because rawCall would close the call before another one could run inside it.
    // The inner call then comes between the first and the second record of this one.
    uInt64 outer = VqTapGetCookie(5, 0, 1, kFunction);  // #11
    rawRecord(outer, 0, pa);
    rawCall(kFunction, {pb, pb, result});  // #12
    // The numbering goes on where the outer call had stopped: b is its parameter 2, although the
    // inner call has meanwhile used the same name as its parameter 1.
    rawRecord(outer, 1, pb);
    VqTapEndParams(outer, 2);
    rawRecord(outer, 0, result);
    VqTapEndReturns(&outer, 1);
    rawCall(kFunction, {pb, pb, px, result});  // #13: #12's records, then another
}

TEST(TraceFile, EachCallOfAFunctionHasTheLinesOfItsOwnRecords) {
    // The counts at the end of the parameters are those of the records, so "end params 3" stands
    // beside the highest number 2 where b has both a pointer and a value. In call #6 b has the
    // pointer alone, so x is number 2 and a is number 3.
    const char* const expected[] = {
        "# vqcbindu call trace: @ANY@",
        "#1 call OrvelShape at @ANY@",
        "#1 param 1 a = 1",
        "#1 param 2 b = 0x0000000000001234",
        "#1 param 2 b = 1",
        "#1 end params 3",
        "#1 out 2 *b = 1",
        "#1 result retval = 0 success 1",
        "#1 end returns 2",
        "#2 call OrvelShape at @ANY@",
        "#2 param 1 a = 1",
        "#2 param 2 b = 0x0000000000001234",
        "#2 param 2 b = 1",
        "#2 end params 3",
        "#2 out 2 *b = 1",
        "#2 result retval = 0 success 1",
        "#2 end returns 2",
        "#3 call OrvelShape at @ANY@",
        "#3 param 1 c = 1",
        "#3 param 2 b = 0x0000000000001234",
        "#3 param 2 b = 1",
        "#3 end params 3",
        "#3 out 2 *b = 1",
        "#3 result retval = 0 success 1",
        "#3 end returns 2",
        "#4 call OrvelShape at @ANY@",
        "#4 param 1 b = 0x0000000000001234",
        "#4 param 1 b = 1",
        "#4 param 2 a = 1",
        "#4 end params 3",
        "#4 out 1 *b = 1",
        "#4 result retval = 0 success 1",
        "#4 end returns 2",
        "#5 call OrvelShape at @ANY@",
        "#5 param 1 b = 0x0000000000001234",
        "#5 param 1 b = 1",
        "#5 param 2 a = 1",
        "#5 end params 3",
        "#5 out 2 *a = 1",
        "#5 result retval = 0 success 1",
        "#5 end returns 2",
        "#6 call OrvelShape at @ANY@",
        "#6 param 1 b = 0x0000000000001234",
        "#6 param 2 x = 1",
        "#6 param 3 a = 1",
        "#6 end params 3",
        "#6 out 3 *a = 1",
        "#6 result retval = 0 success 1",
        "#6 end returns 2",
        "#7 call OrvelShapePassing at @ANY@",
        "#7 param 1 cb = 0x0000000000001234",
        "#7 end params 1",
        "#7 in 1 *cb = 0x0000000000001234",
        "#7 result retval = 0 success 1",
        "#7 end returns 2",
        "#8 call OrvelShapePassing at @ANY@",
        "#8 param 1 cb = 0x0000000000001234",
        "#8 end params 1",
        "#8 out 1 *cb = bytes 01 00 00 00",
        "#8 result retval = 0 success 1",
        "#8 end returns 2",
        "#9 call OrvelShapePassing at @ANY@",
        "#9 param 1 cb = 0x0000000000001234",
        "#9 end params 1",
        "#9 in 1 *cb = 0x0000000000001234",
        "#9 result retval = 0 success 1",
        "#9 end returns 2",
        "#10 call OrvelShape at @ANY@",
        "#10 param 1 a = 1",
        "#10 param 2 b = 1",
        "#10 end params 2",
        "#10 result retval = 0 success 1",
        "#10 end returns 1",
        "#11 call OrvelShape at @ANY@",
        "#11 param 1 a = 1",
        "#12 call OrvelShape (within #11 OrvelShape) at @ANY@",
        "#12 param 1 b = 1",
        "#12 param 1 b = 1",
        "#12 end params 2",
        "#12 result retval = 0 success 1",
        "#12 end returns 1",
        "#11 param 2 b = 1",
        "#11 end params 2",
        "#11 result retval = 0 success 1",
        "#11 end returns 1",
        "#13 call OrvelShape at @ANY@",
        "#13 param 1 b = 1",
        "#13 param 1 b = 1",
        "#13 param 2 x = 1",
        "#13 end params 3",
        "#13 result retval = 0 success 1",
        "#13 end returns 1",
    };
    // The child runs without the type codes, so the entries above have no type part and are
    // compared as they stand.
    const std::vector<std::string> lines = traceOfChild(false, "TraceShapesChild.CallsOfOneFunction", kShapesChildMarker);
    EXPECT_EQ(lines.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < lines.size() && i < sizeof expected / sizeof expected[0]; ++i)
        EXPECT_TRUE(lineMatches(expected[i], lines[i])) << "line " << i << "\n  expected: " << expected[i]
                                                        << "\n  actual:   " << lines[i];
}

// Each run writes a header line and numbers its calls from #1, so that a
// second run into the same file is told from the first.
const char kRunsChildMarker[] = "VQTAP_TEST_RUNS_CHILD";

// The capture of one small call.
void captureOneCall() {
    // The helper serves both the test of repeated runs and that of a path that cannot be opened. A
    // failed start ends this function and marks the child's test as failed.
    tCapture capture;
    ASSERT_TRUE(capture.start("OrvelGetErrorString"));
    capture.paramScalar("errorCode", int32(-200088), kTapInt32Arg);
    capture.endParams();
    capture.functionReturn("retval", 0);
    capture.endReturns();
}

VQ_CHILD_TEST(TraceRunsChild, OneCall, kRunsChildMarker) { captureOneCall(); }

TEST(TraceFile, EachRunHasItsHeaderAndItsOwnNumbers) {
    char directory[MAX_PATH], path[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "vqr", 0, path), 0u);
    // Both runs get the same path, so the second has to append. If it started the file afresh, one
    // header and one call would be left instead of two.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(runSelfAsChild("TraceRunsChild.OneCall", {{VQTAP_LOG_VARIABLE, path}, {kRunsChildMarker, "1"}}), 0u);
    std::vector<std::string> headers, calls;
    {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("# vqcbindu call trace: ", 0) == 0) headers.push_back(line);
            // The header contains " call " too, so the test for a digit in place of the space
            // after "#" keeps it out: "# vqcbindu call trace" is left out, "#1 call" is taken.
            if (line.find(" call ") != std::string::npos && line[0] == '#' && line[1] != ' ') calls.push_back(line);
        }
    }
    DeleteFileA(path);
    ASSERT_EQ(headers.size(), 2u);
    ASSERT_EQ(calls.size(), 2u);
    // Both calls must be number 1, which shows that the count is kept by the process and not
    // continued from the file.
    for (const std::string& call : calls)
        EXPECT_TRUE(lineMatches("#1 call OrvelGetErrorString at @ANY@ on thread @ANY@", call)) << call;
}

// Values that make lines of several kilobytes: a long text with characters
// that are escaped, a long array and a long parameter name; and a name longer
// than all the trace keeps in memory before it writes.
const char kLongChildMarker[] = "VQTAP_TEST_LONG_CHILD";
// The trace shows 1024 characters of a text and 64 elements of an array. The lengths 2000 and 100
// lie above that, which gives the "976 more" and "36 more" expected below.
const size_t kLongText = 2000;
const size_t kLongArray = 100;
const size_t kLongName = 600;
// 1,228,800 characters. Unlike a value, a name is written whole, so this one appears at its full
// length in the expected line.
const size_t kHugeName = 1200 * 1024;

std::string longText() {
    std::string text;
    // Repeats a quote, an "a" and the character 0x01. These grow to 2, 1 and 4 characters in the
    // trace, so the 1024 shown become 341 * 7 + 2 = 2389.
    for (size_t i = 0; i < kLongText; ++i) text += "\"a\x01"[i % 3];
    return text;
}

VQ_CHILD_TEST(TraceLongChild, LongValues, kLongChildMarker) {
    const std::string text = longText();
    const std::string name(kLongName, 'n');
    float64 values[kLongArray];
    // Multiples of one half are exact in binary, so they are printed in a short form that the
    // parent can build: 0, 0.5, 1, 1.5.
    for (size_t i = 0; i < kLongArray; ++i) values[i] = 0.5 * double(i);
    tCapture capture;
    ASSERT_TRUE(capture.start("OrvelWriteAnalogF64"));
    capture.paramString("text", text.c_str());
    capture.paramArray("values", values, int64(kLongArray), 8, kTapFloat64Array);
    capture.paramScalar(name.c_str(), int32(7), kTapInt32Arg);
    // The temporary string lasts until the end of this statement, so its address is invalid by the
    // time the call ends.
    capture.paramScalar(std::string(kHugeName, 'h').c_str(), int32(8), kTapInt32Arg);
    capture.endParams();
    capture.functionReturn("retval", 0);
    capture.endReturns();
}

TEST(TraceFile, LinesOfSeveralKilobytesAreWhole) {
    char directory[MAX_PATH], path[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "vql", 0, path), 0u);
    // With the types, whose text closes each line after the long values.
    EXPECT_EQ(runSelfAsChild("TraceLongChild.LongValues",
                             {{VQTAP_LOG_VARIABLE, path}, {kLongChildMarker, "1"}, {VQTAP_LOG_TYPES_VARIABLE, "1"}}),
              0u);
    std::vector<std::string> lines;
    {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) lines.push_back(line);
    }
    DeleteFileA(path);
    std::string text = "#1 param 1 text = \"";
    const std::string all = longText();
    // The limit counts the characters of the original text and not the escaped ones, so the loop
    // runs over 1024 source characters however long the result becomes.
    for (size_t i = 0; i < 1024; ++i) text += all[i] == '"' ? "\\\"" : all[i] == 'a' ? "a" : "\\x01";
    text += "\" ... (976 more) (type 79, size 1/2000)";
    std::string values = "#1 param 2 values = [";
    // Builds i / 2 without floating-point formatting: the whole part comes from the integer
    // division, and an odd index adds ".5". For i = 3 that gives "1.5".
    for (size_t i = 0; i < 64; ++i) values += (i ? ", " : "") + std::to_string(i / 2) + (i % 2 ? ".5" : "");
    values += "] ... (36 more) (type 20, size 8/800)";
    const std::vector<std::string> expected = {
        "#1 call OrvelWriteAnalogF64 at @ANY@ on thread @ANY@",
        text,
        "#1 param 2 values = @PTR@ (type 20, size 8/8)",
        values,
        "#1 param 3 " + std::string(kLongName, 'n') + " = 7 (type 75, size 4/4)",
        "#1 param 4 " + std::string(kHugeName, 'h') + " = 8 (type 75, size 4/4)",
        "#1 end params 5",
        "#1 result retval = 0 success 1 (type 75, size 4/4)",
        "#1 end returns 1",
    };
    // This check has to stop the test, since the loop below reads one line per expected entry
    // without looking at the length again.
    ASSERT_EQ(lines.size(), expected.size() + 1);  // after the header
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(lineMatches(expected[i], lines[i + 1])) << "line " << i + 1 << "\n  expected: " << expected[i]
                                                            << "\n  actual:   " << lines[i + 1];
    }
}

// A trace file that cannot be opened is said once on standard error; the
// calls go on.
const char kUnwritableChildMarker[] = "VQTAP_TEST_UNWRITABLE_CHILD";
// Carries the path of a file from the parent to the child, which sends its standard error there so
// that the parent can read it.
const char kChildStderr[] = "VQTAP_TEST_CHILD_STDERR";

VQ_CHILD_TEST(TraceUnwritableChild, TwoCalls, kUnwritableChildMarker) {
    char stderrPath[MAX_PATH] = "";
    ASSERT_GT(GetEnvironmentVariableA(kChildStderr, stderrPath, sizeof stderrPath), 0u);
    // The redirection comes before the first capture, because the message is written when the
    // trace file is first needed.
    ASSERT_NE(freopen(stderrPath, "w", stderr), nullptr);
    // Two calls are needed: a message repeated for every call would show up as a second line.
    for (int i = 0; i < 2; ++i) captureOneCall();
    fflush(stderr);
}

TEST(TraceFile, AnUnwritablePathIsReportedOnce) {
    char directory[MAX_PATH], errors[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "vqe", 0, errors), 0u);
    // The folder does not exist, and opening a file does not create one, so the open fails without
    // any change to access rights.
    const std::string unwritable = std::string(directory) + "no such folder\\trace.log";
    // The exit code 0 is part of the test. The child asserts that each capture starts, so it would
    // fail if the missing trace file stopped the calls.
    EXPECT_EQ(runSelfAsChild("TraceUnwritableChild.TwoCalls", {{VQTAP_LOG_VARIABLE, unwritable.c_str()},
                                                               {kUnwritableChildMarker, "1"},
                                                               {kChildStderr, errors}}),
              0u);
    std::vector<std::string> said;
    {
        std::ifstream file(errors);
        // Only lines that mention the variable are counted, so other output on standard error does
        // not upset the count of one.
        for (std::string line; std::getline(file, line);)
            if (line.find("VQTAP_LOG") != std::string::npos) said.push_back(line);
    }
    DeleteFileA(errors);
    ASSERT_EQ(said.size(), 1u);
    // The message has to contain the path as it was given, so that a user can see which setting to
    // correct.
    EXPECT_NE(said[0].find(unwritable), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("cannot be opened"), std::string::npos) << said[0];
}

}  // namespace
