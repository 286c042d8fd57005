// Cost of a property get with the users' trace on (VQTAP_LOG naming a file)
// against the same get with it off. The trace is switched on by the
// environment when the libraries load, so the traced half runs in a child
// process that this program starts and whose result it reads back.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

const char kChildArgument[] = "--traced-child";

bench::tResult measureGet(const char* name, bool countLocked) {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("", &task) != 0 ||
        OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr) != 0)
        exit(1);
    float64 value = 0;
    bench::tResult result = bench::measure(name, [&] { OrvelGetAIMax(task, "", &value); }, 15, countLocked);
    OrvelClearTask(task);
    return result;
}

// Starts this program again with VQTAP_LOG naming a fresh file in the temporary
// folder; returns the child's median in ns, or a negative value.
double tracedMedian() {
    char folder[MAX_PATH], file[MAX_PATH], self[MAX_PATH];
    if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "vqb", 0, file) ||
        !GetModuleFileNameA(nullptr, self, sizeof self))
        return -1;
    SetEnvironmentVariableA("VQTAP_LOG", file);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::string command = std::string("\"") + self + "\" " + kChildArgument;
    PROCESS_INFORMATION child = {};
    BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA("VQTAP_LOG", nullptr);
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char chunk[512];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got) output.append(chunk, got);
        WaitForSingleObject(child.hProcess, INFINITE);
        CloseHandle(child.hProcess);
        CloseHandle(child.hThread);
    }
    CloseHandle(readEnd);
    DeleteFileA(file);
    fputs(output.c_str(), stdout);
    const char* key = strstr(output.c_str(), "median-ns=");
    return key ? atof(key + strlen("median-ns=")) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], kChildArgument) == 0) {
        bench::tResult traced = measureGet("OrvelGetAIMax, trace on", false);
        printf("median-ns=%.1f\n", traced.medianNs);
        return 0;
    }
    vqsimTapSetCapture(0);
    bench::tResult plain = measureGet("OrvelGetAIMax, trace off", true);
    const double traced = tracedMedian();
    if (traced < 0) {
        printf("the traced child gave no result\n");
        return 1;
    }
    printf("traced get / untraced get: %.2f (medians)\n", traced / plain.medianNs);
    return 0;
}
