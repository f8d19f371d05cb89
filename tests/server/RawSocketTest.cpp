#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "server/ServerTesting.h"

namespace server::testing {
namespace {

// A plain TCP connection to the server, for bytes no HTTP client would send.
class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }
    // False once the server has closed its side.
    bool Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    void EndSending() { ::shutdown(fd_, SHUT_WR); }
    // Everything until the server closes; `closed` tells whether it did within the receive timeout.
    std::string ReceiveAll(bool* closed = nullptr) {
        std::string received;
        char buffer[4096];
        while (received.size() < (1u << 20)) {
            const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET)) {
                if (closed) *closed = true;
                return received;
            }
            if (n < 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        if (closed) *closed = false;
        return received;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// Few workers and short limits, so that slow clients would starve the server quickly if they could.
ServerOptions Tight() {
    ServerOptions options = InProcessServer::Unlimited();
    options.threads = 4;
    options.connections.readTimeout = std::chrono::milliseconds(1000);
    options.connections.requestDeadline = std::chrono::milliseconds(1500);
    options.connections.keepAliveIdle = std::chrono::milliseconds(500);
    return options;
}

const std::string kHealth = "GET /v1/health HTTP/1.1\r\nHost: records\r\n\r\n";

bool StartsWithStatusLine(const std::string& response) {
    return response.empty() || response.rfind("HTTP/1.1 ", 0) == 0;
}

class RawSocket : public ::testing::Test {
protected:
    RawSocket() : server_(folder_.File("records.sqlite"), Tight()) {}
    TempFolder folder_;
    InProcessServer server_;
};

TEST_F(RawSocket, GarbageAndTruncatedRequestsNeverStopTheServer) {
    auto client = server_.Client();
    const std::string secret = Register(client, "raw");
    ASSERT_FALSE(secret.empty());
    const std::string post =
        "POST /v1/tables/2Leaderboard_Level_2/scores HTTP/1.1\r\nHost: records\r\n"
        "Authorization: Bearer " +
        secret +
        "\r\nContent-Type: application/json\r\n"
        "Content-Length: 13\r\n\r\n{\"score\": 77}";
    const std::string seeds[] = {kHealth, post};
    std::mt19937 random(99);
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        switch (i % 3) {
            case 0:  // noise
                bytes.resize(1 + random() % 2048);
                for (char& c : bytes) c = static_cast<char>(random());
                break;
            case 1:  // a valid request cut short
                bytes = seeds[random() % 2];
                bytes.resize(random() % bytes.size());
                break;
            case 2:  // a valid request with a few bytes changed
                bytes = seeds[random() % 2];
                for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
                break;
        }
        RawConnection connection(server_.Port());
        ASSERT_TRUE(connection.Connected());
        connection.Send(bytes);
        connection.EndSending();
        bool closed = false;
        const std::string response = connection.ReceiveAll(&closed);
        EXPECT_TRUE(closed) << "case " << i;
        EXPECT_TRUE(StartsWithStatusLine(response)) << "case " << i << ": " << response.substr(0, 80);
        if (i % 25 == 0) {
            ASSERT_TRUE(Healthy(server_.Port())) << "after case " << i;
        }
    }
    EXPECT_TRUE(Healthy(server_.Port()));
    EXPECT_EQ(Call(client, "POST", "/v1/tables/2Leaderboard_Level_2/scores", ScoreBody(5), secret).status, 200);
}

TEST_F(RawSocket, OversizedHeadsAreRefused) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* status;  // how the answer starts
    } cases[] = {
        {"one header of 100 KiB", "GET /v1/health HTTP/1.1\r\nX-Big: " + std::string(100 * 1024, 'a') + "\r\n\r\n",
         "HTTP/1.1 400"},
        {"3000 small headers",
         [] {
             std::string head = "GET /v1/health HTTP/1.1\r\n";
             for (int i = 0; i < 3000; ++i) head += "X-H" + std::to_string(i) + ": value\r\n";
             return head + "\r\n";
         }(),
         "HTTP/1.1 400"},
        {"request line of 9 KiB", "GET /v1/" + std::string(9 * 1024, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414"},
        {"Content-Length of a terabyte", "POST /v1/players HTTP/1.1\r\nContent-Length: 1099511627776\r\n\r\n{}",
         "HTTP/1.1 413"},
    };
    for (const Case& c : cases) {
        RawConnection connection(server_.Port());
        connection.Send(c.bytes);
        bool closed = false;
        const std::string response = connection.ReceiveAll(&closed);
        EXPECT_TRUE(closed) << c.what;
        EXPECT_EQ(response.rfind(c.status, 0), 0u) << c.what << ": " << response.substr(0, 80);
        EXPECT_TRUE(Healthy(server_.Port())) << c.what;
    }
}

TEST_F(RawSocket, SlowClientsAreCutOffWhileOthersAreServed) {
    // Stalled requests: a head that never ends and a body that never comes; the read timeout ends them.
    for (const char* stall : {"GET /v1/health HTTP/1.1\r\nHost: rec",
                              "POST /v1/players HTTP/1.1\r\nHost: records\r\nContent-Length: 100\r\n\r\n{"}) {
        RawConnection connection(server_.Port());
        connection.Send(stall);
        bool closed = false;
        connection.ReceiveAll(&closed);
        EXPECT_TRUE(closed) << stall;
    }
    // Twice as many clients as workers, each dripping a head one byte at a time, always within the read timeout:
    // only the request deadline ends them, and the health check must be answered while they still drip.
    const std::string head = "GET /v1/health HTTP/1.1\r\nHost: records\r\nX-Slow: ";
    std::vector<std::unique_ptr<RawConnection>> drips;
    for (int i = 0; i < 8; ++i) drips.push_back(std::make_unique<RawConnection>(server_.Port()));
    std::vector<bool> cut(drips.size(), false);
    std::atomic<bool> answered{false};
    std::thread health;
    constexpr int kRounds = 80;  // 8 s of dripping, far past the 1.5 s deadline
    int round = 0;
    for (; round < kRounds; ++round) {
        for (std::size_t d = 0; d < drips.size(); ++d)
            if (!cut[d]) cut[d] = !drips[d]->Send(std::string(1, head[std::min<std::size_t>(round, head.size() - 1)]));
        if (round == 1) health = std::thread([&] { answered = Healthy(server_.Port()); });
        if (answered && std::all_of(cut.begin(), cut.end(), [](bool c) { return c; })) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    health.join();
    EXPECT_LT(round, kRounds) << "the dripping clients were never cut off";
    EXPECT_TRUE(answered);
    EXPECT_TRUE(Healthy(server_.Port()));
}

TEST_F(RawSocket, PipelinedRequestsAreAnsweredAndUnreadBodiesCloseTheConnection) {
    RawConnection pipelined(server_.Port());
    pipelined.Send(kHealth + kHealth + "GET /v1/health HTTP/1.1\r\nHost: records\r\nConnection: close\r\n\r\n");
    const std::string answers = pipelined.ReceiveAll();
    int count = 0;
    for (std::size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 3) << answers;

    RawConnection chunked(server_.Port());
    chunked.Send(
        "POST /v1/players HTTP/1.1\r\nHost: records\r\nTransfer-Encoding: chunked\r\n\r\n"
        "10\r\n{\"name\": \"chunk\"}\r\n0\r\n\r\n" +
        kHealth);
    bool closed = false;
    const std::string refused = chunked.ReceiveAll(&closed);
    EXPECT_EQ(refused.rfind("HTTP/1.1 411", 0), 0u) << refused;
    EXPECT_EQ(refused.find("HTTP/1.1 200"), std::string::npos) << refused;
    EXPECT_TRUE(closed);

    // Without a Content-Length a POST has no body: it is answered at once, not after waiting for more.
    RawConnection bodiless(server_.Port());
    bodiless.Send("POST /v1/achievements/Level%203 HTTP/1.1\r\nHost: records\r\n\r\n" + kHealth);
    bodiless.EndSending();
    const std::string both = bodiless.ReceiveAll();
    EXPECT_EQ(both.rfind("HTTP/1.1 401", 0), 0u) << both;
    EXPECT_NE(both.find("HTTP/1.1 200"), std::string::npos) << both;

    // A body on a GET is not read, so nothing after it is taken as a request.
    RawConnection smuggled(server_.Port());
    smuggled.Send(
        "GET /v1/health HTTP/1.1\r\nHost: records\r\nContent-Length: 41\r\n\r\n"
        "GET /v1/nothing HTTP/1.1\r\nHost: records\r\n\r\n");
    const std::string once = smuggled.ReceiveAll(&closed);
    EXPECT_EQ(once.rfind("HTTP/1.1 200", 0), 0u) << once;
    EXPECT_EQ(once.find("404"), std::string::npos) << once;
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace server::testing
