#pragma once
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace game::testing {

// A private Xvfb on a free display, stopped with the object. Xvfb picks the number itself and writes it to a pipe
// once it listens; one that lost a race for that number with another test program's server is replaced.
class XvfbServer {
public:
    explicit XvfbServer(const char* screen = "64x64x24") {
        for (int attempt = 0; attempt < 5; ++attempt) {
            Start(screen);
            if (display_.empty() || Answers()) return;
            Stop();
            display_.clear();
        }
        error_ = "Xvfb started but never answered on its display";
    }
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when it did not start (then `error` says why).
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    void Start(const char* screen) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error_ = "no pipe for Xvfb";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", screen,
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            error_ = "cannot start Xvfb";
            return;
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            Stop();
            error_ = "Xvfb did not start (is it installed?)";
            return;
        }
        display_ = ":" + number;
    }
    // Whether a client can open the display, twice over: a server that is going away still answers once.
    bool Answers() const {
        for (int i = 0; i < 2; ++i) {
            Display* d = XOpenDisplay(display_.c_str());
            if (!d) return false;
            XCloseDisplay(d);
            if (i == 0) ::usleep(20000);
        }
        return true;
    }
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_, error_;
};

}  // namespace game::testing
