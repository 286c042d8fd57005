// Tests that run this test program again in a child process: the parent test
// starts it for the child tests it names, with variables of its own, and
// judges its exit code or what it left behind.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct tChildRun {
    bool started;
    DWORD exitCode;
};

// Runs this program for the tests that `filter` names, with the variables of
// `environment` set for the child alone, and waits for it to end.
inline tChildRun runThisProgram(const std::string& filter,
                                const std::vector<std::pair<const char*, const char*>>& environment) {
    char self[MAX_PATH];
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return {false, 1};
    std::vector<std::pair<bool, std::string>> previous;
    for (const auto& variable : environment) {
        char value[1024];
        const DWORD length = GetEnvironmentVariableA(variable.first, value, sizeof value);
        previous.emplace_back(length > 0 && length < sizeof value, length > 0 && length < sizeof value ? value : "");
        SetEnvironmentVariableA(variable.first, variable.second);
    }
    std::string command = std::string("\"") + self + "\" --gtest_filter=" + filter;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    for (size_t i = 0; i < environment.size(); ++i)
        SetEnvironmentVariableA(environment[i].first, previous[i].first ? previous[i].second.c_str() : nullptr);
    if (!started) return {false, 1};
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {true, exitCode};
}

// A test that exists only in the child process, where the variable `marker`
// is set: elsewhere it is not registered, so that test discovery and a plain
// run list only its parent, which runs it.
//   VQ_CHILD_TEST(TraceFileChild, MakeCalls, "VQTAP_TEST_CHILD") { ... }
#define VQ_CHILD_TEST(suite, name, marker)                                                        \
    void suite##_##name##_ChildBody();                                                            \
    [[maybe_unused]] const bool suite##_##name##_ChildRegistered =                                \
        registerChildTest(#suite, #name, marker, __FILE__, __LINE__, suite##_##name##_ChildBody); \
    void suite##_##name##_ChildBody()

class tChildTest : public ::testing::Test {
public:
    explicit tChildTest(std::function<void()> body) : body_(std::move(body)) {}
    void TestBody() override { body_(); }

private:
    std::function<void()> body_;
};

inline bool registerChildTest(const char* suite, const char* name, const char* marker, const char* file, int line,
                              void (*body)()) {
    if (GetEnvironmentVariableA(marker, nullptr, 0) == 0) return false;
    ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line,
                            [body]() -> tChildTest* { return new tChildTest(body); });
    return true;
}
