// The read and write status properties follow the simulation on the manual
// clock: the samples acquired and generated per channel since the start, the
// samples a read can take and the room a write has, and the read and write
// positions, before and after each read, write, clock step, stop and start,
// for continuous, finite and on-demand tasks; a run's status is not saved
// with the task.
#include <gtest/gtest.h>

#include <wchar.h>

#include <functional>
#include <string>
#include <vector>

#include "task_fixture.h"
#include "vqcbind.h"
#include "vqframe_errors.h"
#include "vqsim.h"

namespace {

constexpr uInt64 kNoBound = 4294967295u;  // the room of a writer whose buffer has no bound

// What the status properties of one side answer.
struct tStatusRead {
    uInt64 total, ready, position;  // acquired or generated; available samples or space; read or write position
};
bool operator==(const tStatusRead& a, const tStatusRead& b) {
    return a.total == b.total && a.ready == b.ready && a.position == b.position;
}
std::ostream& operator<<(std::ostream& out, const tStatusRead& s) {
    return out << "{total " << s.total << ", ready " << s.ready << ", position " << s.position << "}";
}

// One step of a run and what the side answers after it.
struct tStep {
    const char* what;
    std::function<void()> act;
    tStatusRead after;
};

class StreamStatus : public tTaskTest<> {
protected:
    // One side's three properties, through their getters.
    tStatusRead statusOf(int32 (*total)(TaskHandle, uInt64*), int32 (*ready)(TaskHandle, uInt32*),
                         int32 (*position)(TaskHandle, uInt64*)) {
        uInt64 t = 99, p = 99;
        uInt32 r = 99;
        EXPECT_EQ(total(task_, &t), 0);
        EXPECT_EQ(ready(task_, &r), 0);
        EXPECT_EQ(position(task_, &p), 0);
        return {t, r, p};
    }
    tStatusRead reader() {
        return statusOf(OrvelGetReadTotalSampPerChanAcquired, OrvelGetReadAvailSampPerChan, OrvelGetReadCurrReadPos);
    }
    tStatusRead writer() {
        return statusOf(OrvelGetWriteTotalSampPerChanGenerated, OrvelGetWriteSpaceAvail, OrvelGetWriteCurrWritePos);
    }
    void run(const std::vector<tStep>& steps, bool writing) {
        for (const tStep& s : steps) {
            SCOPED_TRACE(s.what);
            if (s.act) s.act();
            EXPECT_EQ(writing ? writer() : reader(), s.after);
        }
    }
    void input(int32 mode, uInt64 samples) {
        ASSERT_EQ(OrvelCreateAIVoltageChan(task_, "Dev1/ai0:1", "", Orvel_Val_Cfg_Default, -10, 10, Orvel_Val_Volts,
                                           nullptr),
                  0);
        if (mode != Orvel_Val_OnDemand) {
            ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, mode, samples), 0);
        }
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    }
    void output(int32 mode, uInt64 samples) {
        ASSERT_EQ(OrvelCreateAOVoltageChan(task_, "Dev1/ao0", "", -10, 10, Orvel_Val_Volts, nullptr), 0);
        if (mode != Orvel_Val_OnDemand) {
            ASSERT_EQ(OrvelCfgSampClkTiming(task_, "", 1000.0, Orvel_Val_Rising, mode, samples), 0);
        }
        ASSERT_EQ(vqsimTaskManualClock(task_, 1), 0);
    }
    std::function<void()> read(int32 n, int32 expected) {
        return [this, n, expected] {
            std::vector<float64> data(4000, 0.0);
            int32 got = -1;
            EXPECT_EQ(OrvelReadAnalogF64(task_, n, 0.0, Orvel_Val_GroupByChannel, data.data(), uInt32(data.size()),
                                         &got, nullptr),
                      0);
            EXPECT_EQ(got, expected);
        };
    }
    std::function<void()> write(int32 n, int32 expected, int32 code = 0) {
        return [this, n, expected, code] {
            std::vector<float64> data(size_t(n), 1.0);
            int32 written = -1;
            EXPECT_EQ(OrvelWriteAnalogF64(task_, n, 0, 0.0, Orvel_Val_GroupByChannel, data.data(), &written, nullptr),
                      code);
            EXPECT_EQ(written, expected);
        };
    }
    std::function<void()> step(float64 seconds) {
        return [this, seconds] { ASSERT_EQ(vqsimTaskStepClock(task_, seconds), 0); };
    }
    std::function<void()> start() {
        return [this] { ASSERT_EQ(OrvelStartTask(task_), 0); };
    }
    std::function<void()> stop() {
        return [this] { ASSERT_EQ(OrvelStopTask(task_), 0); };
    }
};

// A continuous acquisition: what the clock acquired, less what was read, from
// the read position on; a stop keeps the run's total and leaves nothing to
// read; the next start counts from 0 again.
TEST_F(StreamStatus, AContinuousReaderFollowsTheClockAndTheReads) {
    input(Orvel_Val_ContSamps, 1000);
    run({{"before the start", nullptr, {0, 0, 0}},
         {"started", start(), {0, 0, 0}},
         {"half a second", step(0.5), {500, 500, 0}},
         {"200 read", read(200, 200), {500, 300, 200}},
         {"the rest read", read(-1, 300), {500, 0, 500}},
         {"1.3 s more", step(1.3), {1800, 1300, 500}},
         {"1,000 more read", read(1000, 1000), {1800, 300, 1500}},
         {"stopped", stop(), {1800, 0, 1500}},
         {"the clock goes on", step(1.0), {1800, 0, 1500}},
         {"started again", start(), {0, 0, 0}},
         {"a tenth of a second", step(0.1), {100, 100, 0}}},
        false);
}

// A finite acquisition ends at its samples per channel, also when the clock
// runs on; the total stays after the last read and after the stop.
TEST_F(StreamStatus, AFiniteReaderStopsCountingAtItsSamples) {
    input(Orvel_Val_FiniteSamps, 2000);
    run({{"started", start(), {0, 0, 0}},
         {"1.5 s", step(1.5), {1500, 1500, 0}},
         {"past the end", step(3.0), {2000, 2000, 0}},
         {"all read", read(-1, 2000), {2000, 0, 2000}},
         {"stopped", stop(), {2000, 0, 2000}}},
        false);
}

// Without a sample clock each read acquires its sample: nothing waits to be read.
TEST_F(StreamStatus, AnOnDemandReaderAcquiresWhatItReads) {
    input(Orvel_Val_OnDemand, 0);
    run({{"started", start(), {0, 0, 0}},
         {"one read", read(1, 1), {1, 0, 1}},
         {"another", read(1, 1), {2, 0, 2}},
         {"stopped", stop(), {2, 0, 2}}},
        false);
}

// A continuous generation on a buffer of 1,000 samples: written samples wait
// in it until the clock generates them; a write takes no more than the room
// left; a stop keeps the total and empties the buffer for the next run.
TEST_F(StreamStatus, AContinuousWriterFollowsTheClockAndTheWrites) {
    output(Orvel_Val_ContSamps, 1000);
    ASSERT_EQ(OrvelSetBufOutputBufSize(task_, 1000), 0);
    run({{"before any write", nullptr, {0, 1000, 0}},
         {"600 written before the start", write(600, 600), {0, 400, 600}},
         {"started", start(), {0, 400, 600}},
         {"a quarter second", step(0.25), {250, 650, 600}},
         {"300 more", write(300, 300), {250, 350, 900}},
         // takes the room left and times out (this family stores no count then)
         {"a write larger than the room", write(400, -1, kVQFrameErrorWriteTimeout), {250, 0, 1250}},
         {"the clock past what was written", step(2.0), {1250, 1000, 1250}},
         {"stopped", stop(), {1250, 1000, 0}},
         {"written for the next run", write(10, 10), {1250, 990, 10}},
         {"started again", start(), {0, 990, 10}},
         {"a second", step(1.0), {10, 1000, 10}}},
        true);
}

// A finite generation keeps its total after it ended and after the stop; a
// writer without a buffer size has no bound on its room.
TEST_F(StreamStatus, AFiniteWriterKeepsItsTotalAfterTheEnd) {
    output(Orvel_Val_FiniteSamps, 500);
    run({{"before any write", nullptr, {0, kNoBound, 0}},
         {"written", write(500, 500), {0, kNoBound, 500}},
         {"started", start(), {0, kNoBound, 500}},
         {"0.2 s", step(0.2), {200, kNoBound, 500}},
         {"ended", step(1.0), {500, kNoBound, 500}},
         {"stopped", stop(), {500, kNoBound, 0}}},
        true);
}

// Without a sample clock every sample written is generated at once.
TEST_F(StreamStatus, AnOnDemandWriterGeneratesWhatItWrites) {
    output(Orvel_Val_OnDemand, 0);
    run({{"started", start(), {0, kNoBound, 0}},
         {"one written", write(1, 1), {1, kNoBound, 1}},
         {"another", write(1, 1), {2, kNoBound, 2}},
         {"stopped", stop(), {2, kNoBound, 0}}},
        true);
}

// A run's status is not a setting: a task saved after a run holds none of it.
TEST_F(StreamStatus, ARunsStatusIsNotSavedWithTheTask) {
    input(Orvel_Val_ContSamps, 1000);
    ASSERT_EQ(OrvelStartTask(task_), 0);
    ASSERT_EQ(vqsimTaskStepClock(task_, 0.5), 0);
    read(100, 100)();
    EXPECT_EQ(reader(), (tStatusRead{500, 400, 100}));
    wchar_t text[8192] = {};
    ASSERT_EQ(OrvelGetTaskAsINI(L"", &task_, text, 8192), 0);
    const std::wstring ini(text);
    for (const wchar_t* key : {L"Reader.Attr.1221", L"Reader.Attr.1223", L"Reader.Attr.192A"})
        EXPECT_EQ(ini.find(key), std::wstring::npos) << "saved: " << std::string(key, key + wcslen(key));
}

}  // namespace
