// Cost of a property get with the users' trace on (VQTAP_LOG naming a file)
// against the same get with it off. The trace is switched on by the
// environment when the libraries load, so the traced half runs in a child
// process that this program starts; the untraced half runs here, in a process
// without VQTAP_LOG, as a user's program without the trace runs. The two
// halves are timed in alternating slices in lockstep: this program times a
// slice of a round, then has the child time one, and so on, each round's
// time per call sent back at its end, so that a change in the machine's
// state falls on both alike; and both
// run on one processor (they never run at once), so that neither half is
// measured on a processor faster or slower than the other's.
#include <stdlib.h>
#include <string.h>

#include <string>

#include "benchHarness.h"
#include "vqcbind.h"
#include "vqsim.h"

namespace {

constexpr int kRounds = 21;
const char kChildArgument[] = "--traced-child";

TaskHandle newTask() {
    TaskHandle task = nullptr;
    if (OrvelCreateTask("", &task) != 0 ||
        OrvelCreateAIVoltageChan(task, "Dev1/ai0", "", Orvel_Val_Cfg_Default, -5.0, 5.0, Orvel_Val_Volts, nullptr) != 0)
        exit(1);
    return task;
}

// Both halves' timed body: one get.
struct tGet {
    TaskHandle task;
    float64* value;
    void operator()() const { OrvelGetAIMax(task, "", value); }
};

// The traced child: calibrates, says "ready", then times one slice of a
// round at each "s" on its standard input and answers "sliced", ends the
// round at each "r" and answers its time per call; at "e" it answers its
// locked instructions per call and ends.
int tracedChild(const char* processor) {
    SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR(1) << atoi(processor));
    TaskHandle task = newTask();
    float64 value = 0;
    auto traced = bench::timer("OrvelGetAIMax, trace on", tGet{task, &value});
    traced.enabled = true;  // the pair is measured whole, or not at all
    traced.calibrate();
    printf("ready\n");
    fflush(stdout);
    for (int command; (command = getchar()) != EOF;) {
        if (command == 's') {
            traced.slice();
            printf("sliced\n");
        } else if (command == 'r') {
            traced.endRound();
            printf("round-ns=%.3f\n", traced.perCall.back());
        } else if (command == 'e') {
            printf("locked=%.1f\n", bench::lockedPerCall(traced.body));
            fflush(stdout);
            break;
        } else {
            continue;
        }
        fflush(stdout);
    }
    OrvelClearTask(task);
    return 0;
}

// This program again, with VQTAP_LOG naming a fresh file in the temporary
// folder, its standard input and output on pipes.
class tTracedChild {
public:
    bool start(DWORD processor) {
        char folder[MAX_PATH], self[MAX_PATH];
        if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "vqb", 0, file_) ||
            !GetModuleFileNameA(nullptr, self, sizeof self))
            return false;
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &toChild_, &inherit, 0)) return false;
        if (!CreatePipe(&fromChild_, &childOut, &inherit, 0)) return false;
        SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = childIn;
        std::string command = std::string("\"") + self + "\" " + kChildArgument + " " + std::to_string(processor);
        SetEnvironmentVariableA("VQTAP_LOG", file_);
        const BOOL started =
            CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child_);
        SetEnvironmentVariableA("VQTAP_LOG", nullptr);
        CloseHandle(childIn);
        CloseHandle(childOut);
        return started && answer() == "ready";
    }
    // Sends a command and answers the child's line, "" when it is gone.
    std::string ask(char command) {
        DWORD wrote = 0;
        if (!WriteFile(toChild_, &command, 1, &wrote, nullptr) || wrote != 1) return "";
        return answer();
    }
    // The number after key= in the child's answer to command, or a negative value.
    double number(char command, const char* key) {
        const std::string line = ask(command);
        const size_t n = strlen(key);
        return line.compare(0, n, key) == 0 && line.size() > n && line[n] == '=' ? atof(line.c_str() + n + 1) : -1;
    }
    ~tTracedChild() {
        if (toChild_) CloseHandle(toChild_);
        if (fromChild_) CloseHandle(fromChild_);
        if (child_.hProcess) {
            WaitForSingleObject(child_.hProcess, INFINITE);
            CloseHandle(child_.hProcess);
            CloseHandle(child_.hThread);
        }
        if (file_[0]) DeleteFileA(file_);
    }

private:
    // The child's next line, without its line end.
    std::string answer() {
        std::string line;
        char c;
        DWORD got = 0;
        while (ReadFile(fromChild_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            if (c != '\r') line += c;
        return line;
    }

    char file_[MAX_PATH] = "";
    HANDLE toChild_ = nullptr, fromChild_ = nullptr;
    PROCESS_INFORMATION child_ = {};
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && strcmp(argv[1], kChildArgument) == 0) return tracedChild(argv[2]);
    if (bench::only() && !strstr("OrvelGetAIMax, trace off / on", bench::only())) return 0;
    vqsimTapSetCapture(0);
    const DWORD processor = GetCurrentProcessorNumber();
    SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR(1) << processor);
    TaskHandle task = newTask();
    float64 value = 0;
    auto plain = bench::timer("OrvelGetAIMax, trace off", tGet{task, &value});
    plain.enabled = true;
    plain.calibrate();
    bench::tResult traced = {"OrvelGetAIMax, trace on (child)", 0, 0, -1};
    std::vector<double> tracedPerCall;
    {
        tTracedChild child;
        if (!child.start(processor)) {
            printf("the traced child did not start\n");
            return 1;
        }
        for (int r = 0; r < kRounds; ++r) {
            for (int slice = 0; slice < bench::kSlices; ++slice) {
                plain.slice();
                if (child.ask('s') != "sliced") {
                    printf("the traced child gave no result\n");
                    return 1;
                }
            }
            plain.endRound();
            const double ns = child.number('r', "round-ns");
            if (ns <= 0) {
                printf("the traced child gave no result\n");
                return 1;
            }
            tracedPerCall.push_back(ns);
        }
        traced.locked = child.number('e', "locked");
    }
    std::sort(tracedPerCall.begin(), tracedPerCall.end());
    traced.minNs = tracedPerCall.front();
    traced.medianNs = tracedPerCall[tracedPerCall.size() / 2];
    const bench::tResult untraced = plain.finish(true);
    printf("%-52s min %10.1f ns  median %10.1f ns", traced.name, traced.minNs, traced.medianNs);
    if (traced.locked >= 0) printf("  locked %5.1f/call", traced.locked);
    printf("\n");
    bench::compare(traced, untraced);
    OrvelClearTask(task);
    return 0;
}
