/*
 * Runs a RecordsServer inside the test process and talks to it over real HTTP on the loopback
 * interface. InProcessServer starts the server on a port the system picks and collects its log
 * lines. Its Client() comes from ClientOf, and Call sends one request through such a client and
 * flattens the reply into an Answer. Register and Healthy are short exchanges built on Call.
 */
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "server/RecordsServer.h"
#include "support/records/PostgresCluster.h"
#include "support/records/TempFolder.h"

namespace server::testing {

using records::testing::TempFolder;

enum class Storage { sqlite, postgres };

inline const char* NameOf(Storage storage) { return storage == Storage::sqlite ? "SQLite" : "PostgreSQL"; }
// GoogleTest finds PrintTo by looking in the enum's own namespace, so it has to stay beside
// Storage for failures to show the name.
inline void PrintTo(Storage storage, std::ostream* out) { *out << NameOf(storage); }

// What one HTTP exchange answered; status -1 when no answer came.
struct Answer {
    int status = -1;
    std::string body;
    nlohmann::json json;  // discarded when the body is not JSON
    httplib::Headers headers;
    // An absent header and one sent empty both give an empty string.
    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
    // The contains check must come first, because the const operator[] may not be used with a
    // missing key. An "error" that is not a string makes get throw.
    std::string Error() const {
        return json.is_object() && json.contains("error") ? json["error"].get<std::string>() : "";
    }
};

inline Answer Call(httplib::Client& client, const std::string& method, const std::string& path,
                   const std::string& body = {}, const std::string& secret = {}, httplib::Headers headers = {}) {
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.headers = std::move(headers);
    if (!secret.empty()) request.headers.emplace("Authorization", "Bearer " + secret);
    // A Content-Type passed in `headers` wins over the JSON default, and a request without a body
    // gets none.
    if (!body.empty() && !request.has_header("Content-Type"))
        request.headers.emplace("Content-Type", "application/json");
    request.body = body;
    Answer answer;
    const auto result = client.send(request);
    // Without a reply `json` stays null rather than discarded; Error() gives an empty string for
    // both.
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.headers = result->headers;
    // The false turns a parse error into a discarded value instead of an exception.
    answer.json = nlohmann::json::parse(answer.body, nullptr, false);
    return answer;
}

inline httplib::Client ClientOf(int port) {
    httplib::Client client("127.0.0.1", port);
    // Paths go out as the test wrote them, so any percent-encoding is up to the caller.
    client.set_url_encode(false);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(10));
    client.set_write_timeout(std::chrono::seconds(10));
    return client;
}

inline std::string Table(int level) { return "2Leaderboard_Level_" + std::to_string(level); }

inline std::string ScoreBody(long long score) { return nlohmann::json{{"score", score}}.dump(); }

// Registers `name`; answers its secret (empty when refused).
inline std::string Register(httplib::Client& client, const std::string& name) {
    const Answer answer = Call(client, "POST", "/v1/players", nlohmann::json{{"name", name}}.dump());
    if (answer.status != 201) return {};
    // A 201 whose body is not a JSON object makes value() throw, which fails the test loudly.
    return answer.json.value("secret", "");
}

// A server on a free 127.0.0.1 port inside the test process, without rate limits unless asked, keeping its log
// lines for the test to read.
class InProcessServer {
public:
    explicit InProcessServer(std::string database, ServerOptions options = Unlimited()) {
        // Port, database and log are overwritten here, whatever the caller put in `options`.
        options.port = 0;
        options.database = std::move(database);
        // The lock lets the server log from any thread while Log() copies the lines.
        options.log = [this](const std::string& line) {
            const std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
        server_ = std::make_unique<RecordsServer>(std::move(options));
        const auto started = server_->Start();
        if (!started) throw std::runtime_error(started.message);
        port_ = *started.value;
    }
    ~InProcessServer() { server_->Stop(); }

    static ServerOptions Unlimited() {
        ServerOptions options;
        options.threads = 8;
        options.api.requests = {0, 0};
        options.api.registrations = {0, 0};
        return options;
    }

    int Port() const { return port_; }
    httplib::Client Client() const { return ClientOf(port_); }
    std::vector<std::string> Log() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    // Declared after the mutex and the lines so that it is destroyed before them: its log callback
    // writes to both.
    std::unique_ptr<RecordsServer> server_;
    int port_ = 0;
};

// True when the server answers its health check as it should.
inline bool Healthy(int port) {
    auto client = ClientOf(port);
    const Answer answer = Call(client, "GET", "/v1/health");
    return answer.status == 200 && answer.json.is_object() && answer.json.value("ok", false);
}

}  // namespace server::testing
