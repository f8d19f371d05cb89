#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace game::testing {

struct VrRunnerResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;
};

// Runs a shell command line; its stdout is captured.
inline VrRunnerResult RunCommand(const std::string& cmd) {
    VrRunnerResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Runs the built vrrunner with `args`; stdout is captured, stderr is folded into it when `withErrors`.
inline VrRunnerResult RunVrRunner(const std::string& args, bool withErrors = false) {
    return RunCommand(std::string(VRRUNNER_EXE) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null"));
}

}  // namespace game::testing
