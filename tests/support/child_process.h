// This test program started again as a child, for what needs a program of
// its own (an environment that holds from its start, a fresh process).
#pragma once
#include <windows.h>

#include <string>

// Runs this executable with the tests that filter names (a gtest filter) and
// waits for it to end; its exit code, or DWORD(-1) when it could not start.
// The child inherits the environment as it is at the call.
inline DWORD runThisProgramAgain(const char* filter) {
    char self[MAX_PATH];
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0) return DWORD(-1);
    std::string command = std::string("\"") + self + "\" --gtest_filter=" + filter;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return DWORD(-1);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}
