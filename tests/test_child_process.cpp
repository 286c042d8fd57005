// The tests' own way of running this executable as a child process: a child
// that started is never run again, whatever its end, and a child that did
// not say it started is run again, up to three times in all.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>

#include "child_process.h"

namespace {

const char kRunsChildMarker[] = "VQ_CHILD_RUNS_CHILD";
const char kRunsFileVariable[] = "VQ_CHILD_RUNS_FILE";

std::string variable(const char* name) {
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// Each run of a child appends a line to the file the parent names.
void countRun() {
    std::ofstream(variable(kRunsFileVariable), std::ios::app) << "run\n";
}

int runsIn(const std::string& path) {
    std::ifstream file(path);
    int runs = 0;
    for (std::string line; std::getline(file, line);) runs += line == "run";
    return runs;
}

// A variable taken away for the life of the object.
class tWithout {
public:
    explicit tWithout(const char* name) : name_(name), value_(variable(name)) {
        SetEnvironmentVariableA(name, nullptr);
    }
    ~tWithout() {
        if (!value_.empty()) SetEnvironmentVariableA(name_, value_.c_str());
    }

private:
    const char* name_;
    std::string value_;
};

}  // namespace

VQ_CHILD_TEST(ChildRunsChild, FailsAfterItStarted, kRunsChildMarker) {
    countRun();
    ExitProcess(7);  // a child that fails after its start, without a test's failure in the log
}

VQ_CHILD_TEST(ChildRunsChild, TakesBackItsStart, kRunsChildMarker) {
    countRun();
    emptyStartFile(variable(kChildStartedVariable).c_str());
}

TEST(ChildProcesses, AChildIsRunAgainOnlyWhenItDidNotSayItStarted) {
    char directory[MAX_PATH], path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "vqr", 0, path), 0u);
    const struct {
        const char* child;
        DWORD exitCode;
        int runs;
    } cases[] = {
        {"ChildRunsChild.FailsAfterItStarted", 7, 1},  // started, then failed: its failure stands
        {"ChildRunsChild.TakesBackItsStart", 0, 3},    // as a child that never started
    };
    // The retries of the second case are this test's own, not the machine's.
    tWithout noRetryLog("VQ_WINE_RETRY_LOG");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        std::ofstream(path, std::ios::trunc);  // emptied, not deleted: the name stays this test's
        EXPECT_EQ(runSelfAsChild(c.child, {{kRunsChildMarker, "1"}, {kRunsFileVariable, path}}), c.exitCode);
        EXPECT_EQ(runsIn(path), c.runs);
    }
    DeleteFileA(path);
}
