/*
 * Finds out whether a graphical display named in the environment can be reached, by opening a
 * stream connection to its server's socket and closing it at once. Each variable goes to a parser
 * of its own, and both parsers end in a Unix or a TCP connect whose success is the answer. An X
 * name in a form the parser does not handle counts as reachable, which leaves the verdict to the
 * window code. No state is kept, so the environment is read afresh on each call.
 */
#include "app/DisplayProbe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace game {

namespace {

// A variable set to the empty string counts as unset.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

// A connect to a Unix socket at `path`; `abstract` for Linux's abstract namespace (a leading NUL).
bool ConnectsUnix(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // One byte stays spare for the terminating zero of a file path. With Linux's 108-byte
    // sun_path, a file path may have 107 bytes and an abstract name 106.
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    // The exact length matters for abstract names: every byte it covers belongs to the name, so
    // passing the full structure size would name a different socket.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return ok;
}

// A connect to `host`:`port` that gives up after kTcpTimeoutMs.
bool ConnectsTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    // The timeout applies to each address in turn, so a host that resolves to two silent addresses
    // can take twice kTcpTimeoutMs.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            // A socket also polls as ready when its connect has failed, so SO_ERROR tells the two
            // apart. A timeout makes poll return 0, which counts as no answer.
            ok = ::poll(&p, 1, DisplayProbe::kTcpTimeoutMs) == 1 &&
                 ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

// DISPLAY is [host]:number[.screen]; no host (or "unix") is the local socket of that number.
bool XAnswers(std::string_view name) {
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos) return true;
    std::string_view host = name.substr(0, colon);
    std::string_view number = name.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    // At most five digits keeps std::stoi below within range. For "localhost:10.0" the number is
    // "10" and the port 6010.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos || number.size() > 5)
        return true;
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
        return ConnectsUnix(socket, true) || ConnectsUnix(socket, false);
    }
    if (host.find('/') != std::string_view::npos) return true;  // a launcher's socket path: not ours to judge
    return ConnectsTcp(std::string(host), 6000 + std::stoi(std::string(number)));
}

// WAYLAND_DISPLAY is a socket name in XDG_RUNTIME_DIR, or an absolute path.
bool WaylandAnswers(const std::string& name) {
    if (!name.empty() && name.front() == '/') return ConnectsUnix(name, false);
    const auto runtime = Env("XDG_RUNTIME_DIR");
    return runtime && ConnectsUnix(*runtime + "/" + name, false);
}

}  // namespace

bool DisplayProbe::Answers(std::string& why) {
    const auto x = Env("DISPLAY");
    const auto wayland = Env("WAYLAND_DISPLAY");
    if (!x && !wayland) {
        why = "no display found";
        return false;
    }
    if ((x && XAnswers(*x)) || (wayland && WaylandAnswers(*wayland))) return true;
    // When both names were tried and failed, only DISPLAY is reported.
    why = x ? "DISPLAY=" + *x + " does not answer" : "WAYLAND_DISPLAY=" + *wayland + " does not answer";
    return false;
}

std::string DisplayProbe::NamedDrivers() {
    // With neither variable set this yields "wayland", so the result means something only when a
    // display is named.
    const bool x = Env("DISPLAY").has_value(), wayland = Env("WAYLAND_DISPLAY").has_value();
    return x && wayland ? "x11,wayland" : x ? "x11" : "wayland";
}

}  // namespace game
