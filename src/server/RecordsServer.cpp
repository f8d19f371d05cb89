#include "server/RecordsServer.h"

#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/BoundedHttpServer.h"
#include "server/DatabaseDescription.h"
#include "server/SerialWriteStore.h"
#include "server/WorkerPool.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// Connections the kernel holds for the accepting thread (capped by net.core.somaxconn).
constexpr int kListenBacklog = 1024;

// A log line keeps to one line of visible text whatever a message holds.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

// What a log line may show of a method that httplib already checked against the known ones.
std::string MethodText(const std::string& method) {
    if (method.empty() || method.size() > 10) return "?";
    for (const char c : method)
        if (c < 'A' || c > 'Z') return "?";
    return method;
}

// The store of each worker thread, kept in the thread itself and closed when the thread ends.
struct ThreadStore {
    const void* owner = nullptr;
    std::unique_ptr<records::Store> store;
};
thread_local ThreadStore tStore;

class WorkerStores : public StoreAccess {
public:
    explicit WorkerStores(std::string database)
        : database_(std::move(database)),
          sqliteWrites_(IsPostgresUri(database_) ? nullptr : std::make_shared<std::mutex>()) {}

    records::Result<records::Store*> Acquire() override {
        if (tStore.owner != this) {
            tStore.store.reset();
            tStore.owner = this;
        }
        if (!tStore.store) {
            auto opened = records::OpenStore(database_);
            if (!opened) {
                const auto error = opened.error == records::StoreError::full ? records::StoreError::full
                                                                             : records::StoreError::unavailable;
                return records::Result<records::Store*>::Fail(error, opened.message);
            }
            tStore.store = std::move(*opened.value);
            if (sqliteWrites_)
                tStore.store = std::make_unique<SerialWriteStore>(std::move(tStore.store), sqliteWrites_);
        }
        return records::Result<records::Store*>::Ok(tStore.store.get());
    }

    void Discard() override {
        if (tStore.owner == this) tStore.store.reset();
    }

private:
    std::string database_;
    std::shared_ptr<std::mutex> sqliteWrites_;  // null for PostgreSQL, whose writers do not sleep to take turns
};

std::string ErrorText(int status) {
    switch (status) {
        case 400:
            return "malformed request";
        case 404:
            return "no such route";
        case 413:
            return "the body is larger than 4096 bytes";
        case 414:
            return "the request line is too long";
        case 416:
            return "ranges are not served";
        default:
            return "the request could not be served";
    }
}

using Log = std::function<void(const std::string&)>;

// Every request goes to the API; httplib's own routing, which would run std::regex on the path, is kept out of it.
void WireRoutes(BoundedHttpServer& http, RecordsApi& api, const Log& log, bool quiet) {
    const auto dispatch = [&api, log, quiet](const httplib::Request& request, httplib::Response& response) {
        const auto started = Clock::now();
        Request call;
        call.method = request.method;
        call.path = request.target.substr(0, request.target.find('?'));
        for (const auto& [key, value] : request.params) call.query.emplace_back(key, value);
        // Two Authorization headers are ambiguous: neither is taken.
        if (request.get_header_value_count("Authorization") == 1)
            call.authorization = request.get_header_value("Authorization");
        else if (request.has_header("Authorization"))
            call.authorization = "ambiguous";
        call.body = request.body;
        call.client = request.remote_addr;
        const Response answer = api.Handle(call);
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) response.set_header(name, value);
        response.set_content(answer.body, "application/json");
        if (!quiet) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            char duration[32];
            std::snprintf(duration, sizeof(duration), "%.2f ms", ms);
            log(MethodText(request.method) + " " + answer.route + " " + std::to_string(answer.status) + " " + duration);
        }
    };
    // Refuses on the spot, before any body is read, and closes the connection behind the answer.
    const auto refuse = [log, quiet](const httplib::Request& request, httplib::Response& response, int status,
                                     const char* message) {
        response.status = status;
        response.set_header("Connection", "close");
        response.set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
        BoundedHttpServer::CloseAfterResponse();
        if (!quiet) log(MethodText(request.method) + " (refused) " + std::to_string(status));
        return httplib::Server::HandlerResponse::Handled;
    };

    http.set_pre_routing_handler([dispatch, refuse](const httplib::Request& request, httplib::Response& response) {
        BoundedHttpServer::HeadRead();
        // httplib would read these bodies without bound (chunked), inflate them (compressed) or parse them
        // (multipart); the API takes none of them.
        if (request.has_header("Transfer-Encoding"))
            return refuse(request, response, 411, "send the body with a Content-Length");
        if (request.has_header("Content-Encoding") && request.get_header_value("Content-Encoding") != "identity")
            return refuse(request, response, 415, "compressed bodies are not accepted");
        if (request.get_header_value("Content-Type").rfind("multipart/", 0) == 0)
            return refuse(request, response, 415, "the body must be JSON");
        const std::string& method = request.method;
        const bool readsBodies = method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
        const std::string length = request.get_header_value("Content-Length");
        if (readsBodies && !length.empty()) {
            // httplib reads the body, then routes on the path with std::regex, whose recursion a long hostile
            // path could take to the bottom of the stack; the API routes on the raw target instead.
            const_cast<httplib::Request&>(request).path = "/";
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // The rest have no body: without a Content-Length a request's body is empty, though httplib would wait for
        // the connection to close. Any body a GET brought is left unread, so its connection goes after the answer.
        if (!readsBodies && !length.empty() && length != "0") {
            response.set_header("Connection", "close");
            BoundedHttpServer::CloseAfterResponse();
        }
        dispatch(request, response);
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Post("/", dispatch);
    http.Put("/", dispatch);
    http.Patch("/", dispatch);
    http.Delete("/", dispatch);
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [log, quiet](const httplib::Request& request, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            // httplib answered by itself: the stream may hold the rest of a broken request, so the connection goes.
            response.set_content(nlohmann::json{{"error", ErrorText(response.status)}}.dump(), "application/json");
            response.set_header("Connection", "close");
            BoundedHttpServer::CloseAfterResponse();
            if (!quiet) log(MethodText(request.method) + " (malformed) " + std::to_string(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(R"({"error":"internal error"})", "application/json");
    });
}

}  // namespace

struct RecordsServer::Running {
    explicit Running(const ServerOptions& options) : stores(options.database), http(options.connections) {}

    WorkerStores stores;
    std::unique_ptr<RecordsApi> api;
    BoundedHttpServer http;
    std::thread listener;
    int port = 0;
};

RecordsServer::RecordsServer(ServerOptions options) : options_(std::move(options)) {}

RecordsServer::~RecordsServer() { Stop(); }

int RecordsServer::Port() const { return running_ ? running_->port : 0; }

records::Result<int> RecordsServer::Start() {
    using Started = records::Result<int>;
    if (running_) return Started::Ok(running_->port);
    {
        // Opening once here runs the migrations before any worker races to, and fails early on a bad database.
        auto store = records::OpenStore(options_.database);
        if (!store)
            return Started::Fail(
                store.error, "cannot open the database " + DescribeDatabase(options_.database) + ": " + store.message);
    }
    Log log = options_.log;
    if (!log) {
        auto mutex = std::make_shared<std::mutex>();
        log = [mutex](const std::string& line) {
            const std::lock_guard lock(*mutex);
            std::fprintf(stderr, "%s\n", line.c_str());
        };
    }
    auto running = std::make_unique<Running>(options_);
    ApiOptions apiOptions = options_.api;
    apiOptions.warn = [log](const std::string& message) { log(OneLine(message)); };
    running->api = std::make_unique<RecordsApi>(running->stores, std::move(apiOptions));

    BoundedHttpServer& http = running->http;
    RecordsApi& api = *running->api;
    const std::size_t threads = options_.threads;
    const std::size_t queued = options_.queuedConnections;
    http.new_task_queue = [threads, queued] { return new WorkerPool(threads, queued); };
    http.set_payload_max_length(kMaxBody);
    http.set_keep_alive_max_count(options_.connections.keepAliveRequests);
    http.set_tcp_nodelay(true);
    // httplib's default adds SO_REUSEPORT, with which a second server, or any program of the same user, could bind
    // the same port and take a share of the connections. Only a quick restart over old connections is wanted.
    http.set_socket_options([](socket_t sock) {
        const int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    });

    WireRoutes(http, api, log, options_.quiet);

    int port = options_.port;
    if (port == 0) {
        port = http.bind_to_any_port(options_.host);
        if (port <= 0) return Started::Fail(records::StoreError::internal, "cannot listen on " + options_.host);
    } else if (!http.bind_to_port(options_.host, port)) {
        return Started::Fail(records::StoreError::internal,
                             "cannot listen on " + options_.host + ":" + std::to_string(port));
    }
    if (!http.WidenBacklog(kListenBacklog))
        return Started::Fail(records::StoreError::internal, "cannot listen on " + options_.host);
    running->port = port;
    running->listener = std::thread([&http] { http.listen_after_bind(); });
    // stop() only acts on a running server, so Start returns once it runs.
    for (int i = 0; i < 5000 && !http.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    running_ = std::move(running);
    return Started::Ok(port);
}

void RecordsServer::Stop() {
    if (!running_) return;
    running_->http.stop();
    if (running_->listener.joinable()) running_->listener.join();
    running_.reset();
}

}  // namespace server
