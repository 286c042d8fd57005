// The users' trace (VQTAP_LOG) of whole programs: each delivery of an event
// to its callback is a line of the trace, at the time it happens; threads
// tracing at once each write whole lines and whole calls, each thread its own
// lines in order and its own nesting of calls; a cleared task is in
// the file even when the program is then killed.
#include <gtest/gtest.h>
#include <windows.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "import_slot.h"
#include "vqcbind.h"
#include "vqframe_tap.h"
#include "vqsim.h"
#include "vqtaplog.h"

namespace {

const char kChildMarker[] = "VQTRACE_EVENTS_CHILD";
const char kThreadsChildMarker[] = "VQTRACE_THREADS_CHILD";
const char kReadingChildMarker[] = "VQTRACE_READING_CHILD";
const char kKilledChildMarker[] = "VQTRACE_KILLED_CHILD";
const char kDroppedChildMarker[] = "VQTRACE_DROPPED_CHILD";
const char kNestedChildMarker[] = "VQTRACE_NESTED_CHILD";
const char kManyOpenChildMarker[] = "VQTRACE_MANY_OPEN_CHILD";
const char kClockChildMarker[] = "VQTRACE_CLOCK_CHILD";
const char kQueriesChildMarker[] = "VQTRACE_QUERIES_CHILD";
const char kLongChildMarker[] = "VQTRACE_LONG_CHILD";

// Runs a child test with VQTAP_LOG naming a fresh file, which it expects to
// end with `exitCode`; answers the lines of the trace (the file is removed).
std::vector<std::string> traceOfChild(const char* filter, const char* marker, DWORD exitCode) {
    std::vector<std::string> lines;
    char directory[MAX_PATH], path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "vqt", 0, path) == 0) {
        ADD_FAILURE() << "no temporary file";
        return lines;
    }
    EXPECT_EQ(runSelfAsChild(filter, {{VQTAP_LOG_VARIABLE, path}, {marker, "1"}}), exitCode);
    {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    DeleteFileA(path);
    return lines;
}

// The lines of each numbered call, without their "#N " prefix, by number.
std::map<unsigned long long, std::vector<std::string>> linesByCall(const std::vector<std::string>& lines) {
    std::map<unsigned long long, std::vector<std::string>> calls;
    for (const std::string& line : lines) {
        if (line.size() < 2 || line[0] != '#' || line[1] < '0' || line[1] > '9') continue;
        char* end = nullptr;
        const unsigned long long number = strtoull(line.c_str() + 1, &end, 10);
        calls[number].push_back(*end == ' ' ? std::string(end + 1) : "(no blank after the number) " + line);
    }
    return calls;
}

// A time of day as the trace gives it: HH:MM:SS.uuuuuu.
bool isTimeOfDay(const std::string& time) {
    if (time.size() != 15) return false;
    for (size_t i = 0; i < time.size(); ++i) {
        const char want = i == 2 || i == 5 ? ':' : i == 8 ? '.' : '0';
        if (want == '0' ? !isdigit(static_cast<unsigned char>(time[i])) : time[i] != want) return false;
    }
    return true;
}

TaskHandle newVoltageTask() {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("", &task) != 0) return nullptr;
    if (OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr) !=
        0) {
        OrvelClearTask(task);
        return nullptr;
    }
    return task;
}

int32 onEveryN(TaskHandle, int32, uInt32, void* seen) {
    ++*static_cast<int*>(seen);
    return 0;
}
int32 onDone(TaskHandle, int32, void* seen) {
    ++*static_cast<int*>(seen);
    return 0;
}

// A finite task of 10 samples at 10 S/s on the manual clock: every 5 samples
// (2 callbacks) and when done (1).
VQ_CHILD_TEST(TraceEventsChild, Deliveries, kChildMarker) {
    TaskHandle task = nullptr;
    int seen = 0;
    ASSERT_EQ(OrvelCreateTask("", &task), 0);
    ASSERT_EQ(OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -10.0, 10.0, Orvel_Val_Volts,
                                       nullptr),
              0);
    ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_FINITE, 10.0, 10), 0);
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(OrvelRegisterEveryNSamplesEvent(task, Orvel_Val_Acquired_Into_Buffer, 5, 0, onEveryN, &seen), 0);
    ASSERT_EQ(OrvelRegisterDoneEvent(task, 0, onDone, &seen), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);
    ASSERT_EQ(vqsimTaskStepClock(task, 2.0), 0);
    ASSERT_EQ(vqsimEventsFlush(), 0);
    EXPECT_EQ(seen, 3);
    OrvelClearTask(task);
}

// What a user's program is traced as: its start (with the library's own task
// control within it), a read that passes its reserved pointer in, a refused
// creation.
VQ_CHILD_TEST(TraceReadingChild, StartReadAndRefusal, kReadingChildMarker) {
    TaskHandle task = newVoltageTask();  // #1, #2
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(OrvelCreateAIVoltageChan(task, "Dev3/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr),
              -200473);  // #3
    ASSERT_EQ(vqsimTaskSetTiming(task, VQSIM_TIMING_FINITE, 10.0, 10), 0);
    ASSERT_EQ(vqsimTaskManualClock(task, 1), 0);
    ASSERT_EQ(OrvelStartTask(task), 0);  // #4, with #5 within it
    ASSERT_EQ(vqsimTaskStepClock(task, 2.0), 0);
    float64 data[10];
    int32 read = 0;
    ASSERT_EQ(OrvelReadAnalogF64(task, 10, 0.0, Orvel_Val_GroupByChannel, data, 10, &read, nullptr), 0);  // #6
    OrvelClearTask(task);
}

TEST(TraceFile, SaysWhyACallFailedAndWhichCallsAreWithinOthers) {
    const std::vector<std::string> lines = traceOfChild("TraceReadingChild.StartReadAndRefusal", kReadingChildMarker, 0);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    const char* const expected[] = {
        "#3 param 7 units = Orvel_Val_Volts (value 12005, attribute 0x1094 AIVoltageUnits)\n",
        "#3 result retval = -200473 (The device name names no device.) success 0\n",
        "#5 call OrvelTaskControl (within #4 OrvelStartTask) at ",
        "#5 param 2 action = Orvel_Val_Task_Start (value 0)\n",
        "#6 param 4 fillMode = Orvel_Val_GroupByChannel (value 0)\n",
        "#6 out 7 *sampsPerChanRead = 10\n",
        "#6 in 8 *reserved = 0x0000000000000000\n",
    };
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    EXPECT_EQ(text.find("(type "), std::string::npos) << text;  // not asked for
    const size_t within = text.find("(within #");  // the task control's only
    EXPECT_EQ(text.find("(within #", within + 1), std::string::npos) << text;
}

// Calls whose records were dropped while they were open (the test switch
// clears kept calls): they never end, and a later call on the thread is not
// made within them.
VQ_CHILD_TEST(TraceDroppedChild, CallsAfterDroppedOnes, kDroppedChildMarker) {
    vqsimTapKeepCalls(1);
    VqTapGetCookie(0, 0, 0, "OrvelOuterDropped");  // #1, never ended
    VqTapGetCookie(0, 0, 0, "OrvelInnerDropped");  // #2, within #1, never ended
    vqsimTapClear();
    vqsimTapKeepCalls(0);
    TaskHandle task = newVoltageTask();  // #3, #4
    ASSERT_NE(task, nullptr);
    OrvelClearTask(task);  // #5
    vqsimTapKeepCalls(1);
    VqTapGetCookie(0, 0, 0, "OrvelKeptDropped");  // #6, never ended
    for (int32 i = 0; i < 64; ++i) VqTapGetCookie(0, 0, 0, "OrvelFillsTheDeque");  // #7 on, within #6 and so on
    vqsimTapClear();
    vqsimTapKeepCalls(0);
    task = newVoltageTask();  // #71, #72
    ASSERT_NE(task, nullptr);
    OrvelClearTask(task);
}

TEST(TraceFile, ACallIsNotWithinOneWhoseRecordsWereDropped) {
    const std::vector<std::string> lines =
        traceOfChild("TraceDroppedChild.CallsAfterDroppedOnes", kDroppedChildMarker, 0);
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    EXPECT_NE(text.find("#2 call OrvelInnerDropped (within #1 OrvelOuterDropped) at "), std::string::npos) << text;
    for (const char* call : {"#3 call OrvelCreateTask at ", "#4 call OrvelCreateAIVoltageChan at ",
                             "#71 call OrvelCreateTask at ", "#72 call OrvelCreateAIVoltageChan at "})
        EXPECT_NE(text.find(call), std::string::npos) << call << " in:\n" << text;
}

// More calls open at once than the library finds by their number alone, and
// deeper than a thread follows: each opened within the one before, then each
// given a record, innermost first, and ended.
const uInt32 kManyOpen = 150;
const uInt32 kMostFollowed = 8;  // the deepest open call that another says it is within

VQ_CHILD_TEST(TraceManyOpenChild, NestedDeep, kManyOpenChildMarker) {
    std::vector<uInt64> cookies;
    for (uInt32 i = 0; i < kManyOpen; ++i) cookies.push_back(VqTapGetCookie(5, 0, 1, "OrvelNested"));
    for (uInt32 i = kManyOpen; i-- > 0;) {
        VqTapSetParamElementSize_generic(cookies[i], 0, &i, 4, 4, "depth", 3);
        VqTapEndParams(cookies[i], 1);
        VqTapEndReturns(&cookies[i], 0);
    }
    uInt64 after = VqTapGetCookie(5, 0, 1, "OrvelAfter");  // within none
    VqTapEndParams(after, 0);
    VqTapEndReturns(&after, 0);
    // The thread's calls are followed again.
    uInt64 outer = VqTapGetCookie(5, 0, 1, "OrvelOuterAfter");
    uInt64 inner = VqTapGetCookie(5, 0, 1, "OrvelInnerAfter");  // within the outer
    VqTapEndReturns(&inner, 0);
    VqTapEndReturns(&outer, 0);
}

TEST(TraceFile, CallsOpenAtOnceKeepTheirRecords) {
    const auto calls = linesByCall(traceOfChild("TraceManyOpenChild.NestedDeep", kManyOpenChildMarker, 0));
    ASSERT_EQ(calls.size(), size_t(kManyOpen + 3));
    for (uInt32 depth = 0; depth < kManyOpen; ++depth) {
        const unsigned long long number = depth + 1;
        SCOPED_TRACE("call #" + std::to_string(number));
        ASSERT_EQ(calls.count(number), 1u);
        const std::vector<std::string>& got = calls.at(number);
        ASSERT_EQ(got.size(), 4u);
        std::string start = "call OrvelNested";
        if (depth > 0 && depth <= kMostFollowed) start += " (within #" + std::to_string(number - 1) + " OrvelNested)";
        EXPECT_EQ(got[0].rfind(start + " at ", 0), 0u) << got[0];
        EXPECT_EQ(got[1], "param 1 depth = " + std::to_string(depth));
        EXPECT_EQ(got[2], "end params 1");
        EXPECT_EQ(got[3], "end returns 0");
    }
    ASSERT_EQ(calls.count(kManyOpen + 1), 1u);
    EXPECT_EQ(calls.at(kManyOpen + 1)[0].rfind("call OrvelAfter at ", 0), 0u) << calls.at(kManyOpen + 1)[0];
    ASSERT_EQ(calls.count(kManyOpen + 3), 1u);
    const std::string within = "call OrvelInnerAfter (within #" + std::to_string(kManyOpen + 2) + " OrvelOuterAfter) at ";
    EXPECT_EQ(calls.at(kManyOpen + 3)[0].rfind(within, 0), 0u) << calls.at(kManyOpen + 3)[0];
}

TEST(TraceFile, EachEventDeliveryIsTraced) {
    std::vector<std::string> deliveries;
    for (const std::string& line : traceOfChild("TraceEventsChild.Deliveries", kChildMarker, 0))
        if (line.find(" event of task ") != std::string::npos) deliveries.push_back(line);
    // The two blocks of 5 samples come due at one clock step: one delivery of both.
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].rfind("# every-N-samples event of task 0x", 0), 0u) << deliveries[0];
    EXPECT_NE(deliveries[0].find("delivered, 2 blocks of 5 samples at "), std::string::npos) << deliveries[0];
    EXPECT_EQ(deliveries[1].rfind("# done event of task 0x", 0), 0u) << deliveries[1];
    EXPECT_NE(deliveries[1].find("delivered, status 0 at "), std::string::npos) << deliveries[1];
}

// `threads` threads at once, each doing `rounds` times what round does with
// a task of its own.
void onOwnTasksAtOnce(int threads, int rounds, void (*round)(TaskHandle)) {
    std::vector<TaskHandle> tasks(size_t(threads), nullptr);
    for (TaskHandle& task : tasks) ASSERT_NE(task = newVoltageTask(), nullptr);
    std::vector<std::thread> running;
    for (TaskHandle task : tasks)
        running.emplace_back([task, rounds, round] {
            for (int i = 0; i < rounds; ++i) round(task);
        });
    for (std::thread& thread : running) thread.join();
    for (TaskHandle task : tasks) OrvelClearTask(task);
}

// Threads that each get a property of their own task, many times: enough
// text for several of the file's large writes.
const int kTracingThreads = 4;
const int kGetsPerThread = 4000;

VQ_CHILD_TEST(TraceThreadsChild, GetAtOnce, kThreadsChildMarker) {
    onOwnTasksAtOnce(kTracingThreads, kGetsPerThread, [](TaskHandle task) {
        float64 value = 0;
        OrvelGetAIMax(task, "", &value);
    });
}

// Checks the lines of each get: after "call OrvelGetAIMax at <time> on
// thread <id>", these in order (the handle and the data pointer differ from
// run to run). Answers the number of gets of each thread.
std::map<std::string, int> wholeGetsByThread(const std::vector<std::string>& lines) {
    const char* const expected[] = {
        "param 1 taskHandle = 0x", "param 2 channel = \"\"",           "param 3 data = 0x", "end params 3",
        "out 3 *data = 5",         "result retval = 0 success 1", "end returns 2",
    };
    const size_t kLines = sizeof expected / sizeof expected[0];
    std::map<std::string, int> getsByThread;
    for (const auto& call : linesByCall(lines)) {
        const std::vector<std::string>& got = call.second;
        if (got.empty() || got[0].rfind("call OrvelGetAIMax at ", 0) != 0) continue;
        EXPECT_EQ(got.size(), kLines + 1) << "call #" << call.first;
        for (size_t i = 0; i < kLines && i + 1 < got.size(); ++i)
            EXPECT_EQ(got[i + 1].rfind(expected[i], 0), 0u) << "call #" << call.first << ": " << got[i + 1];
        const size_t thread = got[0].find(" on thread ");
        EXPECT_NE(thread, std::string::npos) << got[0];
        if (thread != std::string::npos) ++getsByThread[got[0].substr(thread)];
    }
    return getsByThread;
}

TEST(TraceFile, ThreadsTracingAtOnceWriteWholeCalls) {
    const std::vector<std::string> lines = traceOfChild("TraceThreadsChild.GetAtOnce", kThreadsChildMarker, 0);
    const std::map<std::string, int> getsByThread = wholeGetsByThread(lines);
    int gets = 0;
    for (const auto& thread : getsByThread) gets += thread.second;
    EXPECT_EQ(gets, kTracingThreads * kGetsPerThread);
    EXPECT_EQ(getsByThread.size(), size_t(kTracingThreads));
    for (const auto& thread : getsByThread) EXPECT_EQ(thread.second, kGetsPerThread) << thread.first;
}

// One thread's gets, text for several of the file's large writes (which the
// trace hands to a thread of its own while the calls go on); the program
// then ends, or clears its task and is killed.
const int kLongTraceGets = 16000;

TaskHandle getOverAndOver() {
    TaskHandle task = newVoltageTask();
    EXPECT_NE(task, nullptr);
    float64 value = 0;
    int failed = 0;
    for (int i = 0; task && i < kLongTraceGets; ++i)
        if (OrvelGetAIMax(task, "", &value) != 0) ++failed;
    EXPECT_EQ(failed, 0);
    return task;
}
VQ_CHILD_TEST(TraceLongChild, GetsThenEnds, kLongChildMarker) {
    getOverAndOver();
    ExitProcess(::testing::Test::HasFailure() ? 1 : 0);  // the task left open, as a program that ends without clearing it
}
VQ_CHILD_TEST(TraceLongChild, GetsClearedThenKilled, kLongChildMarker) {
    EXPECT_EQ(OrvelClearTask(getOverAndOver()), 0);
    TerminateProcess(GetCurrentProcess(), 7);
}

TEST(TraceFile, ALongTraceHasEveryLineInItsOrder) {
    const struct {
        const char* child;
        DWORD exitCode;
        unsigned long long calls;  // the task's creation and channel, the gets (and the clear)
    } kEndings[] = {
        {"TraceLongChild.GetsThenEnds", 0, 2 + kLongTraceGets},
        {"TraceLongChild.GetsClearedThenKilled", 7, 2 + kLongTraceGets + 1},
    };
    for (const auto& ending : kEndings) {
        SCOPED_TRACE(ending.child);
        const std::vector<std::string> lines = traceOfChild(ending.child, kLongChildMarker, ending.exitCode);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("# vqcbindu call trace: ", 0), 0u) << lines[0];
        // In the file's order, each call's lines together and the calls one
        // after another from #1: no write came before an earlier one.
        unsigned long long last = 0;
        for (size_t i = 1; i < lines.size(); ++i) {
            ASSERT_TRUE(lines[i].size() > 1 && lines[i][0] == '#' && isdigit(static_cast<unsigned char>(lines[i][1])))
                << "line " << i + 1 << ": " << lines[i];
            const unsigned long long number = strtoull(lines[i].c_str() + 1, nullptr, 10);
            if (number == last) continue;
            ASSERT_EQ(number, last + 1) << "line " << i + 1 << ": " << lines[i];
            last = number;
        }
        EXPECT_EQ(last, ending.calls);
        const std::map<std::string, int> getsByThread = wholeGetsByThread(lines);
        ASSERT_EQ(getsByThread.size(), 1u);
        EXPECT_EQ(getsByThread.begin()->second, kLongTraceGets);
    }
}

// Calls in quick succession, and now and then a note of the system's time
// of day as the program reads it: each call's time lies between the notes
// before and after it. Long enough for the trace to read its clock between
// the system's reads.
const int kClockCalls = 20000;
const int kCallsPerNote = 100;
const long long kDayUs = 86400000000ll;

VQ_CHILD_TEST(TraceClockChild, CallsBetweenNotes, kClockChildMarker) {
    for (int i = 0; i <= kClockCalls; ++i) {
        if (i % kCallsPerNote == 0) {
            FILETIME now;
            GetSystemTimePreciseAsFileTime(&now);
            const unsigned long long ticks = (unsigned long long)now.dwHighDateTime << 32 | now.dwLowDateTime;
            const unsigned long long us = ticks / 10 % (unsigned long long)kDayUs;
            char note[64];
            snprintf(note, sizeof note, "system %02llu:%02llu:%02llu.%06llu", us / 3600000000ull,
                     us / 60000000ull % 60, us / 1000000ull % 60, us % 1000000ull);
            VqTapTraceNote(note);
        }
        uInt64 cookie = VqTapGetCookie(5, 0, 1, "OrvelClocked");
        VqTapEndParams(cookie, 0);
        VqTapEndReturns(&cookie, 0);
    }
}

// HH:MM:SS.uuuuuu as microseconds of the day, or -1.
long long microsecondsOfDay(const std::string& time) {
    if (!isTimeOfDay(time)) return -1;
    const long long h = atoll(time.substr(0, 2).c_str()), m = atoll(time.substr(3, 2).c_str()),
                    sec = atoll(time.substr(6, 2).c_str()), us = atoll(time.substr(9, 6).c_str());
    return ((h * 60 + m) * 60 + sec) * 1000000 + us;
}

TEST(TraceFile, EachCallsTimeIsTheSystemsTimeOfDay) {
    const std::vector<std::string> lines = traceOfChild("TraceClockChild.CallsBetweenNotes", kClockChildMarker, 0);
    const long long kSlackUs = 3;  // each time is cut to the microsecond
    long long dayStart = 0, lastUs = -1, lastNoteUs = -1;
    std::vector<std::pair<long long, std::string>> sinceNote;  // the calls since the last note
    int calls = 0, notes = 0, outside = 0;
    std::string firstOutside;
    for (const std::string& line : lines) {
        const bool note = line.rfind("# system ", 0) == 0;
        const size_t at = note ? 9 : line.find(" call OrvelClocked at ");
        if (!note && at == std::string::npos) continue;
        long long us = microsecondsOfDay(line.substr(note ? at : at + 22, 15));
        ASSERT_GE(us, 0) << line;
        if (lastUs >= 0 && us + dayStart < lastUs - kDayUs / 2) dayStart += kDayUs;  // past midnight
        us += dayStart;
        lastUs = us;
        if (!note) {
            ++calls;
            sinceNote.emplace_back(us, line);
            continue;
        }
        ++notes;
        for (const auto& call : sinceNote) {
            if (call.first + kSlackUs >= lastNoteUs && call.first <= us + kSlackUs) continue;
            if (outside++ == 0) firstOutside = call.second + " (between " + std::to_string(lastNoteUs) + " and " +
                                               std::to_string(us) + " µs)";
        }
        sinceNote.clear();
        lastNoteUs = us;
    }
    EXPECT_EQ(calls, kClockCalls + 1);
    EXPECT_EQ(notes, kClockCalls / kCallsPerNote + 1);
    EXPECT_EQ(outside, 0) << "calls outside the notes around them, the first: " << firstOutside;
}

// The trace's clock on given readings of the counter and the system's time
// (one count a 100 ns): two windows agree on the rate, the counter's time runs
// 1 µs ahead of the system's next reads, which the clock hands out again
// until the system's time has caught up, never an earlier one; a clock set
// back an hour is the system's time at once, and goes on from there.
TEST(TraceFile, ClockTimesNeverGoBackButForTheClockSetBack) {
    const uInt64 t0 = 133000000000000000ull, hour = 36000000000ull;
    struct tStep {
        uInt64 counter;
        bool readsSystem;  // the counter is read twice more around it
        uInt64 systemTime;
        uInt64 want;
    };
    const tStep steps[] = {
        {1000, true, t0, t0},                           // the first read
        {3500, true, t0 + 2500, t0 + 2500},             // a window's rate
        {6000, true, t0 + 5000, t0 + 5000},             // the next agrees
        {8400, false, 0, t0 + 7400},                    // the counter's time
        {8600, true, t0 + 7390, t0 + 7400},             // the system's is 1 µs behind it: held
        {8700, true, t0 + 7395, t0 + 7400},             // still behind
        {8800, true, t0 + 7410, t0 + 7410},             // caught up
        {9000, true, t0 - hour, t0 - hour},             // set back an hour
        {9100, true, t0 - hour + 100, t0 - hour + 100}, // and on from there
    };
    const int n = int(sizeof steps / sizeof steps[0]);
    std::vector<uInt64> counters, systemTimes, want;
    for (const tStep& step : steps) {
        counters.insert(counters.end(), step.readsSystem ? 3 : 1, step.counter);
        if (step.readsSystem) systemTimes.push_back(step.systemTime);
        want.push_back(step.want);
    }
    std::vector<uInt64> times(n);
    ASSERT_EQ(vqsimTapClockTimes(counters.data(), int32(counters.size()), systemTimes.data(),
                                 int32(systemTimes.size()), times.data(), n),
              0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(int64(times[i] - t0), int64(want[i] - t0)) << "step " << i;
    // One reading too few.
    EXPECT_EQ(vqsimTapClockTimes(counters.data(), int32(counters.size()) - 1, systemTimes.data(),
                                 int32(systemTimes.size()), times.data(), n),
              -1);
}

// Threads that each start, get from and stop a task of their own, many
// times: a start makes the library's own task control within it.
const int kNestingThreads = 4;
const int kNestedRounds = 150;

VQ_CHILD_TEST(TraceNestedChild, StartGetStopAtOnce, kNestedChildMarker) {
    onOwnTasksAtOnce(kNestingThreads, kNestedRounds, [](TaskHandle task) {
        float64 value = 0;
        OrvelStartTask(task);
        OrvelGetAIMax(task, "", &value);
        OrvelStopTask(task);
    });
}

// Every line is whole and belongs to the innermost call open on its thread at
// that point of the file; a call says it is within the call open on its own
// thread, by number and name, and only then.
TEST(TraceFile, ThreadsTracingAtOnceKeepEachThreadsOrderAndNesting) {
    const std::vector<std::string> lines =
        traceOfChild("TraceNestedChild.StartGetStopAtOnce", kNestedChildMarker, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("# vqcbindu call trace: ", 0), 0u) << lines[0];
    struct tOpen {
        unsigned long long number;
        std::string name;
    };
    std::map<std::string, std::vector<tOpen>> openByThread;  // innermost last
    std::map<unsigned long long, std::string> threadOfCall;
    std::map<std::string, int> startsByThread, withinByThread;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE("line " + std::to_string(i) + ": " + line);
        ASSERT_TRUE(line.size() > 1 && line[0] == '#' && isdigit(static_cast<unsigned char>(line[1])));
        char* end = nullptr;
        const unsigned long long number = strtoull(line.c_str() + 1, &end, 10);
        ASSERT_EQ(*end, ' ');
        const std::string rest(end + 1);
        if (rest.rfind("call ", 0) == 0) {
            const size_t at = rest.find(" at ");
            const size_t thread = rest.find(" on thread ");
            ASSERT_NE(at, std::string::npos);
            ASSERT_NE(thread, std::string::npos);
            ASSERT_TRUE(isTimeOfDay(rest.substr(at + 4, thread - at - 4)));
            const std::string id = rest.substr(thread + 11);
            ASSERT_FALSE(id.empty());
            ASSERT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
            std::string name = rest.substr(5, at - 5);
            std::vector<tOpen>& open = openByThread[id];
            const size_t within = name.find(" (within #");
            if (open.empty()) {
                EXPECT_EQ(within, std::string::npos);
            } else {
                EXPECT_EQ(name.substr(within == std::string::npos ? name.size() : within),
                          " (within #" + std::to_string(open.back().number) + " " + open.back().name + ")");
                ++withinByThread[id];
            }
            if (within != std::string::npos) name.resize(within);
            if (name == "OrvelStartTask") ++startsByThread[id];
            EXPECT_TRUE(threadOfCall.emplace(number, id).second) << "call #" << number << " starts twice";
            open.push_back({number, name});
            continue;
        }
        ASSERT_EQ(threadOfCall.count(number), 1u) << "a line of a call that has not started";
        std::vector<tOpen>& open = openByThread[threadOfCall[number]];
        ASSERT_FALSE(open.empty());
        ASSERT_EQ(open.back().number, number) << "not the innermost call open on its thread";
        const bool known = rest.rfind("param ", 0) == 0 || rest.rfind("out ", 0) == 0 || rest.rfind("in ", 0) == 0 ||
                           rest.rfind("result ", 0) == 0 || rest.rfind("end params ", 0) == 0 ||
                           rest.rfind("end returns ", 0) == 0;
        EXPECT_TRUE(known);
        if (rest.rfind("end returns ", 0) == 0) open.pop_back();
    }
    EXPECT_EQ(startsByThread.size(), size_t(kNestingThreads));
    for (const auto& thread : startsByThread) {
        EXPECT_EQ(thread.second, kNestedRounds) << "thread " << thread.first;
        EXPECT_GE(withinByThread[thread.first], kNestedRounds) << "thread " << thread.first;  // a control in each start
        EXPECT_TRUE(openByThread[thread.first].empty()) << "thread " << thread.first;
    }
}

// A program that clears its task and is then killed, so that nothing of the
// library runs at its end.
VQ_CHILD_TEST(TraceKilledChild, ClearThenKilled, kKilledChildMarker) {
    TaskHandle task = newVoltageTask();
    ASSERT_NE(task, nullptr);
    float64 value = 0;
    EXPECT_EQ(OrvelGetAIMax(task, "", &value), 0);
    EXPECT_EQ(OrvelClearTask(task), 0);
    TerminateProcess(GetCurrentProcess(), 7);
}

TEST(TraceFile, AClearedTaskIsInTheFileWhenTheProgramIsKilled) {
    const std::vector<std::string> lines = traceOfChild("TraceKilledChild.ClearThenKilled", kKilledChildMarker, 7);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("# vqcbindu call trace: ", 0), 0u) << lines[0];
    std::vector<std::string> names;
    for (const auto& call : linesByCall(lines)) {
        const std::vector<std::string>& got = call.second;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got[0].rfind("call ", 0), 0u) << got[0];
        names.push_back(got[0].substr(5, got[0].find(" at ") - 5));
        EXPECT_EQ(got.back().rfind("end returns ", 0), 0u) << "call #" << call.first << " is cut short";
    }
    const std::vector<std::string> made = {"OrvelCreateTask", "OrvelCreateAIVoltageChan", "OrvelGetAIMax",
                                           "OrvelClearTask"};
    EXPECT_EQ(names, made);
}

// What a get and a set ask the framework about capture, counted at the
// library's import slots of the two questions: whether capture may be on,
// once a call whatever the answer; whether this call is captured, only when
// it may be, and then once.
int gPossibleAsked = 0, gCapturedAsked = 0;
int32 (*gPossible)() = nullptr;
int32 (*gCaptured)(nVQSTATUS100::tStatus2&) = nullptr;
int32 countedPossible() {
    ++gPossibleAsked;
    return gPossible();
}
int32 countedCaptured(nVQSTATUS100::tStatus2& status) {
    ++gCapturedAsked;
    return gCaptured(status);
}

void expectCaptureQueriesOfAGetAndASet(int capturedAsked) {
    TaskHandle task = newVoltageTask();
    ASSERT_NE(task, nullptr);
    {
        const HMODULE library = GetModuleHandleA("vqcbindu.dll");
        tImportSlot possible(library, "vqframeu.dll", "_ZN13nVQTASKSVC10017tTapStatusChecker20IsTapPossiblyEnabledEv");
        tImportSlot captured(library, "vqframeu.dll",
                             "_ZN13nVQTASKSVC10017tTapStatusChecker19IsTapCaptureEnabledERN12nVQSTATUS1008tStatus2E");
        ASSERT_TRUE(possible.found());
        ASSERT_TRUE(captured.found());
        gPossible = reinterpret_cast<int32 (*)()>(possible.original());
        gCaptured = reinterpret_cast<int32 (*)(nVQSTATUS100::tStatus2&)>(captured.original());
        possible.turnTo(reinterpret_cast<void*>(&countedPossible));
        captured.turnTo(reinterpret_cast<void*>(&countedCaptured));
        float64 value = 0;
        const struct {
            const char* call;
            int32 (*make)(TaskHandle, float64&);
        } kCalls[] = {
            {"OrvelGetAIMax", [](TaskHandle t, float64& v) { return OrvelGetAIMax(t, "", &v); }},
            {"OrvelSetAIMax", [](TaskHandle t, float64&) { return OrvelSetAIMax(t, "", 4.5); }},
        };
        for (const auto& c : kCalls) {
            SCOPED_TRACE(c.call);
            gPossibleAsked = gCapturedAsked = 0;
            EXPECT_EQ(c.make(task, value), 0);
            EXPECT_EQ(gPossibleAsked, 1);
            EXPECT_EQ(gCapturedAsked, capturedAsked);
        }
    }
    EXPECT_EQ(OrvelClearTask(task), 0);
}

VQ_CHILD_TEST(TraceQueriesChild, GetAndSet, kQueriesChildMarker) { expectCaptureQueriesOfAGetAndASet(1); }

TEST(TraceFile, AGetAndASetAskWhetherCaptureMayBeOnOnce) {
    if (GetEnvironmentVariableA(VQTAP_LOG_VARIABLE, nullptr, 0) > 1) GTEST_SKIP() << "VQTAP_LOG traces this process";
    const struct {
        const char* how;
        int32 capture;  // the test control's switch
        int capturedAsked;
    } kCases[] = {{"neither traced nor kept", 0, 0}, {"kept by the test control", 1, 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.how);
        vqsimTapSetCapture(c.capture);
        expectCaptureQueriesOfAGetAndASet(c.capturedAsked);
        vqsimTapSetCapture(0);
        vqsimTapClear();
    }
    SCOPED_TRACE("traced to VQTAP_LOG");
    const std::vector<std::string> lines = traceOfChild("TraceQueriesChild.GetAndSet", kQueriesChildMarker, 0);
    std::vector<std::string> names;
    for (const auto& call : linesByCall(lines)) {
        const std::string& start = call.second[0];
        names.push_back(start.substr(5, start.find(" at ") - 5));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OrvelCreateTask", "OrvelCreateAIVoltageChan", "OrvelGetAIMax",
                                               "OrvelSetAIMax", "OrvelClearTask"}));
}

}  // namespace
