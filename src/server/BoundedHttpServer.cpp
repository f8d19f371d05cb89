#include "server/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// How often a blocked read or write looks whether the server is stopping.
constexpr std::chrono::milliseconds kStopPoll{100};

std::string AddressText(const sockaddr_storage& address) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        if (inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size())) return text.data();
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        if (inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size())) return text.data();
    }
    return {};
}

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// The socket of one connection, buffered for httplib's byte-at-a-time line reader.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, const ConnectionLimits& limits, const std::atomic<socket_t>& listening)
        : sock_(sock), limits_(limits), listening_(listening) {}

    // Waits up to `idle` for the first byte of the next request; false when none came or the server stops.
    bool WaitForRequest(std::chrono::milliseconds idle) {
        if (begin_ < end_) return true;
        return Wait(POLLIN, Clock::now() + idle, true);
    }

    void StartRequest() {
        deadline_ = Clock::now() + limits_.requestDeadline;
        headLeft_ = limits_.headBytes;
        headRead_ = false;
        closeAfter_ = false;
    }
    void HeadRead() { headRead_ = true; }
    void CloseAfterResponse() { closeAfter_ = true; }
    bool ClosesAfterResponse() const { return closeAfter_; }

    bool is_readable() const override {
        return begin_ < end_ || Wait(POLLIN, std::min(deadline_, Clock::now() + limits_.readTimeout), true);
    }
    // A stopping server still answers the requests it is handling.
    bool is_writable() const override { return Wait(POLLOUT, Clock::now() + limits_.writeTimeout, false); }

    ssize_t read(char* ptr, size_t size) override {
        if (size == 0) return 0;
        if (begin_ == end_) {
            if (!is_readable()) return -1;
            const ssize_t got = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
            if (got <= 0) return got;
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        std::size_t taken = std::min(size, end_ - begin_);
        if (!headRead_) {
            if (headLeft_ == 0) return -1;
            taken = std::min(taken, headLeft_);
            headLeft_ -= taken;
        }
        std::memcpy(ptr, buffer_.data() + begin_, taken);
        begin_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t sent = 0;
        while (sent < size) {
            if (!is_writable()) return sent > 0 ? static_cast<ssize_t>(sent) : -1;
            const ssize_t n = ::send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return sent > 0 ? static_cast<ssize_t>(sent) : -1;
            sent += static_cast<std::size_t>(n);
        }
        return static_cast<ssize_t>(sent);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = AddressText(address);
            port = PortOf(address);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof(address);
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            ip = AddressText(address);
            port = PortOf(address);
        }
    }
    socket_t socket() const override { return sock_; }

private:
    // Polls in short slices so that a stopping server is noticed; false at `until`, on a dead socket, or, when
    // `stopAware`, once the server stops.
    bool Wait(short events, Clock::time_point until, bool stopAware) const {
        while (!stopAware || listening_.load() != INVALID_SOCKET) {
            const auto now = Clock::now();
            if (now >= until) return false;
            const auto slice = std::min<Clock::duration>(until - now, kStopPoll);
            pollfd entry{sock_, events, 0};
            const int ready =
                ::poll(&entry, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) return (entry.revents & (events | POLLHUP | POLLERR)) != 0;
        }
        return false;
    }

    socket_t sock_;
    const ConnectionLimits& limits_;
    const std::atomic<socket_t>& listening_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    Clock::time_point deadline_ = Clock::time_point::max();
    std::size_t headLeft_ = 0;
    bool headRead_ = false;
    bool closeAfter_ = false;
};

thread_local ConnectionStream* tConnection = nullptr;

}  // namespace

BoundedHttpServer::BoundedHttpServer(ConnectionLimits limits) : limits_(limits) {}

void BoundedHttpServer::HeadRead() {
    if (tConnection) tConnection->HeadRead();
}

void BoundedHttpServer::CloseAfterResponse() {
    if (tConnection) tConnection->CloseAfterResponse();
}

bool BoundedHttpServer::WidenBacklog(int backlog) {
    // Listening again on a listening socket only changes its backlog.
    return ::listen(svr_sock_, backlog) == 0;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    const int on = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    bool ok = true;
    {
        ConnectionStream stream(sock, limits_, svr_sock_);
        tConnection = &stream;
        for (std::size_t served = 0; served < limits_.keepAliveRequests; ++served) {
            if (!stream.WaitForRequest(served == 0 ? limits_.readTimeout : limits_.keepAliveIdle)) break;
            stream.StartRequest();
            bool closed = false;
            const bool last = served + 1 == limits_.keepAliveRequests;
            ok = process_request(stream, last, closed, nullptr);
            if (!ok || closed || stream.ClosesAfterResponse()) break;
        }
        tConnection = nullptr;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

}  // namespace server
