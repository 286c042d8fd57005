// The users' trace (VQTAP_LOG) of a program with callbacks: each delivery of
// an event to its callback is a line of the trace, at the time it happens.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "vqcbind.h"
#include "vqsim.h"
#include "vqtaplog.h"

namespace {

const char kChildMarker[] = "VQTRACE_EVENTS_CHILD";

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

TEST(TraceFile, EachEventDeliveryIsTraced) {
    char directory[MAX_PATH], path[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "vqe", 0, path), 0u);
    EXPECT_EQ(runSelfAsChild("TraceEventsChild.Deliveries", {{VQTAP_LOG_VARIABLE, path}, {kChildMarker, "1"}}), 0u);
    std::vector<std::string> deliveries;
    {
        std::ifstream file(path);
        for (std::string line; std::getline(file, line);)
            if (line.find(" event of task ") != std::string::npos) deliveries.push_back(line);
    }
    DeleteFileA(path);
    // The two blocks of 5 samples come due at one clock step: one delivery of both.
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].rfind("# every-N-samples event of task 0x", 0), 0u) << deliveries[0];
    EXPECT_NE(deliveries[0].find("delivered, 2 blocks of 5 samples at "), std::string::npos) << deliveries[0];
    EXPECT_EQ(deliveries[1].rfind("# done event of task 0x", 0), 0u) << deliveries[1];
    EXPECT_NE(deliveries[1].find("delivered, status 0 at "), std::string::npos) << deliveries[1];
}

}  // namespace
