// What a task reserves on its devices: a physical channel belongs to one
// reserved, committed or running task at a time, and a device runs as many
// timed tasks of a kind at once as it has sample timing engines of that kind
// (DevAINumSampTimingEngines and its siblings). A second reserve, commit or
// start is refused, with a report that names the device, the resource and the
// task that holds it, and leaves the refused task as it was; the holder's
// stop (of what its start took), unreserve, abort or clear gives it back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extended_error.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

// Makes a task of one kind's channel on physical; timed tasks get a
// continuous sample clock at 1 kS/s.
typedef std::function<int32(TaskHandle, const char*)> tCreate;
const tCreate kAIVoltage = [](TaskHandle t, const char* physical) {
    return OrvelCreateAIVoltageChan(t, physical, "", Orvel_Val_Cfg_Default, -1.0, 1.0, Orvel_Val_Volts, nullptr);
};
const tCreate kAOVoltage = [](TaskHandle t, const char* physical) {
    return OrvelCreateAOVoltageChan(t, physical, "", -1.0, 1.0, Orvel_Val_Volts, nullptr);
};
const tCreate kDI = [](TaskHandle t, const char* physical) {
    return OrvelCreateDIChan(t, physical, "", Orvel_Val_ChanForAllLines);
};
const tCreate kDO = [](TaskHandle t, const char* physical) {
    return OrvelCreateDOChan(t, physical, "", Orvel_Val_ChanForAllLines);
};
const tCreate kCountEdges = [](TaskHandle t, const char* physical) {
    return OrvelCreateCICountEdgesChan(t, physical, "", Orvel_Val_Rising, 0, Orvel_Val_CountUp);
};

class DeviceReservations : public ::testing::Test {
protected:
    void TearDown() override {
        for (TaskHandle t : tasks_) OrvelClearTask(t);
    }
    TaskHandle make(const char* name, const tCreate& create, const char* physical, bool timed) {
        TaskHandle t = nullptr;
        EXPECT_EQ(OrvelCreateTask(name, &t), 0);
        tasks_.push_back(t);
        EXPECT_EQ(create(t, physical), 0) << physical;
        if (timed) {
            EXPECT_EQ(OrvelCfgSampClkTiming(t, "", 1000.0, Orvel_Val_Rising, Orvel_Val_ContSamps, 1000), 0);
        }
        EXPECT_EQ(vqsimTaskManualClock(t, 1), 0);
        return t;
    }
    void clear(TaskHandle t) {
        EXPECT_EQ(OrvelClearTask(t), 0);
        for (TaskHandle& held : tasks_)
            if (held == t) held = nullptr;
    }
    std::vector<TaskHandle> tasks_;
};

// One timing engine of each kind: a second timed task of the kind on the
// device is refused at its reserve, its commit and its start, and names the
// engine and the task that has it; a task of the kind without a sample clock
// needs no engine.
TEST_F(DeviceReservations, ADeviceRunsAsManyTimedTasksOfAKindAsItHasTimingEngines) {
    uInt32 engines = 0;
    ASSERT_EQ(OrvelGetDevAINumSampTimingEngines("Dev1", &engines), 0);
    ASSERT_EQ(engines, 1u);
    struct tCase {
        const char* kind;
        tCreate create;
        const char* first;
        const char* second;
        const char* device;
        const char* engine;
    } const cases[] = {
        {"analog input", kAIVoltage, "Dev1/ai0", "Dev1/ai1", "Dev1", "AI sample timing engine"},
        {"analog input on Dev2", kAIVoltage, "Dev2/ai0", "Dev2/ai3", "Dev2", "AI sample timing engine"},
        {"analog output", kAOVoltage, "Dev1/ao0", "Dev1/ao1", "Dev1", "AO sample timing engine"},
        {"digital input", kDI, "Dev1/port0", "Dev1/port1", "Dev1", "DI sample timing engine"},
        {"digital output", kDO, "Dev1/port1", "Dev1/port2", "Dev1", "DO sample timing engine"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.kind);
        TaskHandle holder = make("holder", c.create, c.first, true);
        ASSERT_EQ(OrvelStartTask(holder), 0);
        TaskHandle second = make("second", c.create, c.second, true);
        for (int32 action : {Orvel_Val_Task_Reserve, Orvel_Val_Task_Commit, Orvel_Val_Task_Start}) {
            EXPECT_EQ(OrvelTaskControl(second, action), kVQFrameErrorResourceReserved) << action;
            expectReport({std::string("Device: ") + c.device, std::string("Resource: ") + c.engine,
                          "Held by Task: holder", "Task Name: second"});
            EXPECT_EQ(vqsimTaskState(second), VQSIM_TASK_UNVERIFIED);
        }
        // Verifying takes nothing; a task without a sample clock needs no engine.
        EXPECT_EQ(OrvelTaskControl(second, Orvel_Val_Task_Verify), 0);
        TaskHandle onDemand = make("on demand", c.create, c.second, false);
        EXPECT_EQ(OrvelStartTask(onDemand), 0);
        clear(onDemand);
        clear(second);
        clear(holder);
    }
    // A counter times itself: two counters run side by side.
    TaskHandle a = make("", kCountEdges, "Dev1/ctr0", true);
    TaskHandle b = make("", kCountEdges, "Dev1/ctr1", true);
    EXPECT_EQ(OrvelStartTask(a), 0);
    EXPECT_EQ(OrvelStartTask(b), 0);
}

// A physical channel of a reserved, committed or running task cannot be
// started in another, timed or not; the report names the channel.
TEST_F(DeviceReservations, APhysicalChannelBelongsToOneRunningTask) {
    struct tCase {
        const char* what;
        tCreate create;
        const char* held;
        const char* wanted;  // overlapping the held one
        const char* channel;
        bool timed;
    } const cases[] = {
        {"an analog input", kAIVoltage, "Dev1/ai0", "Dev1/ai0", "Dev1/ai0", false},
        {"one of a range of inputs", kAIVoltage, "Dev1/ai2:4", "Dev1/ai5,Dev1/ai4", "Dev1/ai4", false},
        {"a line of a port", kDI, "Dev1/port0", "Dev1/port0/line3", "Dev1/port0/line3", false},
        {"a counter", kCountEdges, "Dev1/ctr2", "Dev1/ctr2", "Dev1/ctr2", true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        TaskHandle holder = make("holder", c.create, c.held, c.timed);
        ASSERT_EQ(OrvelStartTask(holder), 0);
        TaskHandle second = make("second", c.create, c.wanted, c.timed);
        EXPECT_EQ(OrvelStartTask(second), kVQFrameErrorResourceReserved);
        expectReport({"Device: Dev1", std::string("Resource: ") + c.channel, "Held by Task: holder"});
        EXPECT_EQ(vqsimTaskState(second), VQSIM_TASK_UNVERIFIED);
        clear(holder);
        EXPECT_EQ(OrvelStartTask(second), 0);
        clear(second);
    }
}

// What gives the engine back: the holder's stop of a run it started from
// verified, its unreserve, its abort and its clear; a stop of a task reserved
// before its start keeps the reservation until the unreserve.
TEST_F(DeviceReservations, AStopUnreserveAbortOrClearGivesTheResourcesBack) {
    struct tCase {
        const char* how;
        int32 before;  // the holder's action before the start (or -1)
        bool start;
        std::function<int32(TaskHandle)> release;
    } const cases[] = {
        {"stop", -1, true, [](TaskHandle t) { return OrvelStopTask(t); }},
        {"unreserve", Orvel_Val_Task_Reserve, false,
         [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Unreserve); }},
        {"unreserve after commit", Orvel_Val_Task_Commit, false,
         [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Unreserve); }},
        {"abort", -1, true, [](TaskHandle t) { return OrvelTaskControl(t, Orvel_Val_Task_Abort); }},
        {"clear", -1, true, [](TaskHandle t) { return OrvelClearTask(t); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.how);
        TaskHandle holder = make("holder", kAIVoltage, "Dev1/ai0", true);
        if (c.before >= 0) {
            ASSERT_EQ(OrvelTaskControl(holder, c.before), 0);
        }
        if (c.start) {
            ASSERT_EQ(OrvelStartTask(holder), 0);
        }
        TaskHandle second = make("second", kAIVoltage, "Dev1/ai0", true);
        ASSERT_EQ(OrvelStartTask(second), kVQFrameErrorResourceReserved);
        EXPECT_EQ(c.release(holder), 0);
        if (c.how == std::string("clear")) {
            for (TaskHandle& held : tasks_)
                if (held == holder) held = nullptr;
        }
        EXPECT_EQ(OrvelStartTask(second), 0);
        if (c.how != std::string("clear")) {
            EXPECT_EQ(OrvelStartTask(holder), kVQFrameErrorResourceReserved);
        }
        clear(second);
        if (c.how != std::string("clear")) clear(holder);
    }
    // Committed, started and stopped: the commit still holds.
    TaskHandle holder = make("holder", kAIVoltage, "Dev1/ai0", true);
    ASSERT_EQ(OrvelTaskControl(holder, Orvel_Val_Task_Commit), 0);
    ASSERT_EQ(OrvelStartTask(holder), 0);
    ASSERT_EQ(OrvelStopTask(holder), 0);
    EXPECT_EQ(vqsimTaskState(holder), VQSIM_TASK_COMMITTED);
    TaskHandle second = make("second", kAIVoltage, "Dev1/ai1", true);
    EXPECT_EQ(OrvelStartTask(second), kVQFrameErrorResourceReserved);
    ASSERT_EQ(OrvelTaskControl(holder, Orvel_Val_Task_Unreserve), 0);
    EXPECT_EQ(OrvelStartTask(second), 0);
}

// A refused commit or start leaves the task as it was: its state, the input
// buffer a commit would size, its samples; the next start after the release
// runs from sample 0.
TEST_F(DeviceReservations, ARefusedReservationLeavesTheTaskAsItWas) {
    TaskHandle holder = make("holder", kAIVoltage, "Dev1/ai0", true);
    ASSERT_EQ(OrvelStartTask(holder), 0);
    TaskHandle second = make("second", kAIVoltage, "Dev1/ai1", false);
    ASSERT_EQ(OrvelCfgSampClkTiming(second, "", 1000.0, Orvel_Val_Rising, Orvel_Val_FiniteSamps, 321), 0);
    ASSERT_EQ(OrvelTaskControl(second, Orvel_Val_Task_Verify), 0);
    uInt32 before = 7;
    ASSERT_EQ(OrvelGetBufInputBufSize(second, &before), 0);
    for (int32 action : {Orvel_Val_Task_Commit, Orvel_Val_Task_Start}) {
        EXPECT_EQ(OrvelTaskControl(second, action), kVQFrameErrorResourceReserved);
        EXPECT_EQ(vqsimTaskState(second), VQSIM_TASK_VERIFIED);
        uInt32 size = 7;
        EXPECT_EQ(OrvelGetBufInputBufSize(second, &size), 0);
        EXPECT_EQ(size, before);
    }
    float64 data[4];
    int32 read = 9;
    EXPECT_EQ(OrvelReadAnalogF64(second, 1, 0.0, Orvel_Val_GroupByChannel, data, 4, &read, nullptr),
              kVQFrameErrorTaskNotRunning);
    clear(holder);
    ASSERT_EQ(OrvelStartTask(second), 0);
    uInt32 size = 0;
    EXPECT_EQ(OrvelGetBufInputBufSize(second, &size), 0);
    EXPECT_EQ(size, 321u);
    ASSERT_EQ(vqsimTaskStepClock(second, 0.002), 0);
    int16 codes[2] = {};
    ASSERT_EQ(OrvelReadBinaryI16(second, 2, 0.0, Orvel_Val_GroupByChannel, codes, 2, &read, nullptr), 0);
    EXPECT_EQ(codes[0], vqsimRawCode(1, 0));
}

}  // namespace
