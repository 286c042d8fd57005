// Tests that run this test executable again as a child process.
//
// runSelfAsChild runs it with a gtest filter and environment settings of its
// own, which are put back once the child has started. Answers the child's
// exit code, or ~0u when it could not start.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct tChildSetting {
    const char* name;
    const char* value;  // NULL removes the variable for the child
};

inline DWORD runSelfAsChild(const char* filter, std::initializer_list<tChildSetting> settings) {
    char self[MAX_PATH];
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return ~0u;
    struct tSaved {
        std::string name, value;
        bool was;
    };
    std::vector<tSaved> saved;
    for (const tChildSetting& s : settings) {
        char previous[1024] = "";
        const DWORD n = GetEnvironmentVariableA(s.name, previous, sizeof previous);
        saved.push_back({s.name, previous, n > 0 && n < sizeof previous});
        SetEnvironmentVariableA(s.name, s.value);
    }
    std::string command = std::string("\"") + self + "\" --gtest_filter=" + filter;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    for (const tSaved& s : saved) SetEnvironmentVariableA(s.name.c_str(), s.was ? s.value.c_str() : nullptr);
    if (!started) return ~0u;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = ~0u;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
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
