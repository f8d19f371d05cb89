#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "records/Store.h"
#include "server/ConnectionLimits.h"
#include "server/RecordsApi.h"

namespace server {

inline constexpr int kDefaultPort = 8470;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = kDefaultPort;              // 0: any free port
    std::string database;                 // as records::OpenStore takes it
    bool quiet = false;                   // no line per request (trouble is still reported)
    std::size_t threads = 32;             // workers; each keeps one connection and its own store
    std::size_t queuedConnections = 256;  // accepted connections waiting for a worker
    ApiOptions api;
    ConnectionLimits connections;
    // Where log lines go; null: standard error.
    std::function<void(const std::string&)> log;
};

// The records API served over HTTP by httplib. Each worker thread opens its own store on first use.
class RecordsServer {
public:
    explicit RecordsServer(ServerOptions options);
    ~RecordsServer();
    RecordsServer(const RecordsServer&) = delete;
    RecordsServer& operator=(const RecordsServer&) = delete;

    // Opens the database once (its migrations run then), binds, and serves on a thread of its own. Answers the
    // port it listens on, or why it could not start.
    records::Result<int> Start();
    // Stops accepting, lets the requests being handled finish, and returns when every worker is done.
    void Stop();
    int Port() const;

private:
    struct Running;
    ServerOptions options_;
    std::unique_ptr<Running> running_;
};

}  // namespace server
