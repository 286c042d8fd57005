// Tests that run this test executable again as a child process.
//
// runSelfAsChild runs it with a gtest filter and environment settings of its
// own, which are put back once the child has started. Answers the child's
// exit code, or ~0u when it could not start.
//
// Under heavy load a Wine process now and then fails to start at all. The
// child says it started by writing into a file that the parent names, as
// soon as it is loaded and before any test runs; a child that ended without
// writing it is started again, up to three times in all, and each retry is
// noted in the file named by VQ_WINE_RETRY_LOG, as tests/support/wine-test
// does for the test executables themselves. A child that started and then
// failed is never run again.
//
// The file stays in place from the parent's first start to its end, emptied
// before each start: a temporary name that is deleted can be handed to
// another process at once (the system makes such names from its millisecond
// tick), and a parent that shared it with another would take the other's
// child for its own, or its own for one that never started.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <stdio.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

struct tChildSetting {
    const char* name;
    const char* value;  // NULL removes the variable for the child
};

// The variable that names the child's file of its start.
constexpr char kChildStartedVariable[] = "VQ_CHILD_STARTED_FILE";

// In a child: writes into the file of its start, once, when the program
// loads. The parent made the file: a child never makes it.
inline bool noteChildStarted() {
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(kChildStartedVariable, path, sizeof path);
    if (n == 0 || n >= sizeof path) return false;
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool noted = WriteFile(file, "1", 1, &written, nullptr) && written == 1;
    CloseHandle(file);
    return noted;
}

// In the parent: empties the file of a child's start; false when it is gone.
inline bool emptyStartFile(const char* path) {
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// Whether a child wrote into the file of its start.
inline bool startNoted(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path, GetFileExInfoStandard, &data) && (data.nFileSizeLow || data.nFileSizeHigh);
}
[[maybe_unused]] inline const bool gChildStartNoted = noteChildStarted();

// One start of the child; *started: whether it wrote into the file of its start.
inline DWORD runChildOnce(const char* self, const char* filter, std::initializer_list<tChildSetting> settings,
                          const char* startedFile, bool* started) {
    *started = false;
    if (!emptyStartFile(startedFile)) return ~0u;
    struct tSaved {
        std::string name, value;
        bool was;
    };
    std::vector<tSaved> saved;
    std::vector<tChildSetting> all(settings);
    all.push_back({kChildStartedVariable, startedFile});
    for (const tChildSetting& s : all) {
        char previous[1024] = "";
        const DWORD n = GetEnvironmentVariableA(s.name, previous, sizeof previous);
        saved.push_back({s.name, previous, n > 0 && n < sizeof previous});
        SetEnvironmentVariableA(s.name, s.value);
    }
    std::string command = std::string("\"") + self + "\" --gtest_filter=" + filter;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL created =
        CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    for (const tSaved& s : saved) SetEnvironmentVariableA(s.name.c_str(), s.was ? s.value.c_str() : nullptr);
    if (!created) return ~0u;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = ~0u;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    *started = startNoted(startedFile);
    return exitCode;
}

inline DWORD runSelfAsChild(const char* filter, std::initializer_list<tChildSetting> settings) {
    char self[MAX_PATH], directory[MAX_PATH], startedFile[MAX_PATH];
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return ~0u;
    if (GetTempPathA(MAX_PATH, directory) == 0 || GetTempFileNameA(directory, "vqs", 0, startedFile) == 0)
        return ~0u;
    const int kTries = 3;
    DWORD exitCode = ~0u;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        bool started = false;
        exitCode = runChildOnce(self, filter, settings, startedFile, &started);
        if (started || attempt == kTries) break;
        char log[MAX_PATH];
        const DWORD n = GetEnvironmentVariableA("VQ_WINE_RETRY_LOG", log, sizeof log);
        if (n > 0 && n < sizeof log) {
            // The log is a Linux path: reached through Wine's drive of the root.
            const std::string path = std::string("Z:") + log;
            if (FILE* f = fopen(path.c_str(), "a")) {
                fprintf(f, "child: retry %d: the child process did not start (exit %lu): %s\n", attempt,
                        static_cast<unsigned long>(exitCode), filter);
                fclose(f);
            }
        }
    }
    DeleteFileA(startedFile);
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
