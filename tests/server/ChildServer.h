#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace server::testing {

// The real vrrunner-records as a child process, its standard output read until it says where it listens and its
// standard error kept in a file.
class ChildServer {
public:
    struct Launch {
        Launch(std::vector<std::string> arguments, std::string errorLog, std::optional<rlim_t> fileSizeLimit = {},
               std::vector<std::string> environment = {})
            : arguments(std::move(arguments)),
              errorLog(std::move(errorLog)),
              fileSizeLimit(fileSizeLimit),
              environment(std::move(environment)) {}
        std::vector<std::string> arguments;    // after the program's name
        std::string errorLog;                  // file for the child's standard error
        std::optional<rlim_t> fileSizeLimit;   // RLIMIT_FSIZE of the child, with SIGXFSZ ignored
        std::vector<std::string> environment;  // replaces ours when not empty
    };

    explicit ChildServer(Launch launch) : errorLog_(launch.errorLog) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        std::vector<char*> argv;
        std::string program = VRRUNNER_RECORDS_EXE;
        argv.push_back(program.data());
        for (std::string& argument : launch.arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& variable : launch.environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        char** env = launch.environment.empty() ? environ : envp.data();
        const int err = ::open(launch.errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (err < 0) throw std::runtime_error("cannot open " + launch.errorLog);
        if (launch.fileSizeLimit) {
            // posix_spawn cannot set a limit on the child alone: fork, and only async-signal-safe calls before exec.
            const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
            pid_ = ::fork();
            if (pid_ == 0) {
                ::dup2(out[1], STDOUT_FILENO);
                ::dup2(err, STDERR_FILENO);
                ::signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::execve(argv[0], argv.data(), env);
                ::_exit(127);
            }
        } else {
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
            if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env) != 0) pid_ = -1;
            posix_spawn_file_actions_destroy(&actions);
        }
        ::close(out[1]);
        ::close(err);
        output_ = out[0];
        if (pid_ <= 0) throw std::runtime_error("cannot start " + program);
    }

    ~ChildServer() {
        if (pid_ > 0) Kill();
        if (output_ >= 0) ::close(output_);
    }
    ChildServer(const ChildServer&) = delete;
    ChildServer& operator=(const ChildServer&) = delete;

    // Reads standard output until the listening line; answers the port, or 0 when the child exits or stays silent.
    int WaitUntilListening(std::chrono::seconds patience = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            const std::size_t newline = output.find('\n');
            if (newline != std::string::npos) {
                const std::string line = output.substr(0, newline);
                const std::size_t at = line.find("listening on http://");
                const std::size_t colon = at == std::string::npos ? std::string::npos : line.find(':', at + 20);
                if (colon != std::string::npos) return std::stoi(line.substr(colon + 1));
                return 0;
            }
            if (!ReadSome(until)) return 0;
        }
        return 0;
    }

    // Standard output read so far.
    std::string output;

    std::string ErrorLog() const {
        std::ifstream in(errorLog_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Kill() { End(SIGKILL); }
    // SIGTERM, then waits; answers the exit status (-1 when it had to be killed).
    int Terminate() { return End(SIGTERM); }
    // Waits for the child to exit by itself; answers its exit status (-1 when it had to be killed).
    int Wait(std::chrono::seconds patience = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ > 0) End(SIGKILL);
        return -1;
    }
    // Everything the child wrote on standard output until it closed it.
    std::string AllOutput(std::chrono::seconds patience = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (ReadSome(until)) {
        }
        return output;
    }

private:
    bool ReadSome(std::chrono::steady_clock::time_point until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{output_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t got = ::read(output_, buffer, sizeof(buffer));
        if (got <= 0) return false;
        output.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    int End(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        int status = 0;
        if (signal == SIGKILL) {
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        return Wait(std::chrono::seconds(15));
    }

    std::string errorLog_;
    pid_t pid_ = -1;
    int output_ = -1;
};

}  // namespace server::testing
