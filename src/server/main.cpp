/*
 * Starts the records server from the command line and runs it until SIGINT or SIGTERM. Numeric
 * options arrive as text, are checked in one chain that keeps the first problem found, and are
 * then converted into ServerOptions. The stop signals are blocked before the server starts its
 * threads, and the main thread sleeps in sigwait until one comes. Exit codes: 2 for bad options, 1
 * when the server cannot start, 0 after help or a stop by signal.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "server/DatabaseDescription.h"
#include "server/RecordsServer.h"

namespace {

// A whole number in [low, high] written plainly, or nothing.
template <typename T>
std::optional<T> Number(const std::string& text, T low, T high) {
    T value{};
    // from_chars skips no spaces and takes no plus sign, and end must reach the last character, so
    // " 80", "+80" and "80x" are refused, as is a number too large for T. With an unsigned T a
    // minus sign fails too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// $XDG_DATA_HOME/vrrunner-records/records.sqlite, or the same under ~/.local/share; empty when neither is known.
std::string DefaultDatabase() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative path counts as unset, so the database never depends on the directory the server
    // is started from.
    if (data && data[0] == '/') return std::string(data) + "/vrrunner-records/records.sqlite";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/vrrunner-records/records.sqlite";
    return {};
}

// An IPv6 address needs brackets in a URL, or its colons would be mistaken for the one before the
// port: "::1" becomes "[::1]".
std::string UrlHost(const std::string& host) { return host.find(':') != std::string::npos ? "[" + host + "]" : host; }

// Whether only this machine can reach `host`: then the bearer secrets, which travel in clear, never leave it.
bool Loopback(const std::string& host) {
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    // Names are not resolved: one other than "localhost" counts as remote, even if it maps to this
    // machine.
    return host == "localhost";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vrrunner-records: the shared leaderboards and achievements server of VR Runner.", "vrrunner-records"};
    server::ServerOptions options;
    // Kept as text so that Number applies the same strict rules and ranges to each of them.
    std::string port = std::to_string(server::kDefaultPort), threads = std::to_string(options.threads);
    std::string rateLimit = "20", registerLimit = "1";
    app.add_option("--port", port, "Port to listen on (0: any free port, printed when listening)")->type_name("N");
    app.add_option("--host", options.host, "Address to listen on (default 127.0.0.1)")->type_name("ADDR");
    app.add_option("--database", options.database,
                   "SQLite file, or a postgresql:// URI (default $XDG_DATA_HOME/vrrunner-records/records.sqlite)")
        ->type_name("FILE|URI");
    app.add_option("--threads", threads, "Worker threads, each with its own database connection (1-1024)")
        ->type_name("N");
    app.add_option("--rate-limit", rateLimit,
                   "Requests per second per client address, in bursts of four times that "
                   "(0: no limit)")
        ->type_name("R");
    app.add_option("--register-limit", registerLimit,
                   "Registrations per minute per client address, in bursts of at least 5 (0: no limit)")
        ->type_name("N");
    app.add_flag("--quiet", options.quiet, "No log line per request");
    bool plainHttpOnNetwork = false;
    app.add_flag("--allow-remote-plain-http", plainHttpOnNetwork,
                 "Listen on an address other machines reach, though secrets then travel in clear: only behind a "
                 "TLS-terminating proxy on a trusted network");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "vrrunner-records: " << e.what() << " (see --help)\n";
        return 2;
    }

    std::string problem;
    const auto portNumber = Number(port, 0, 65535);
    const auto threadCount = Number<std::size_t>(threads, 1, 1024);
    const auto rate = Number(rateLimit, 0, 1'000'000);
    const auto registrations = Number(registerLimit, 0, 1'000'000);
    if (!portNumber)
        problem = "--port must be a whole number from 0 to 65535 (got '" + port.substr(0, 40) + "')";
    else if (!threadCount)
        problem = "--threads must be a whole number from 1 to 1024";
    else if (!rate)
        problem = "--rate-limit must be a whole number from 0 to 1000000";
    else if (!registrations)
        problem = "--register-limit must be a whole number from 0 to 1000000";
    else if (options.host.empty())
        problem = "--host must name an address";
    else if (!Loopback(options.host) && !plainHttpOnNetwork)
        problem = "--host " + options.host.substr(0, 60) +
                  " reaches beyond this machine, where players' secrets would travel in clear; put a TLS-terminating "
                  "proxy in front and listen on 127.0.0.1, or pass --allow-remote-plain-http if the network is trusted";
    // Looked up only when nothing else is wrong, so an earlier problem keeps its message.
    if (options.database.empty() && problem.empty()) {
        options.database = DefaultDatabase();
        if (options.database.empty()) problem = "no --database given, and neither XDG_DATA_HOME nor HOME is set";
    }
    if (!problem.empty()) {
        std::cerr << "vrrunner-records: " << problem << '\n';
        return 2;
    }
    // The optionals all hold a value here, since an empty one would have set problem and ended the
    // program above.
    options.port = *portNumber;
    options.threads = *threadCount;
    // The default of 20 gives 20 requests per second and bursts of 80.
    options.api.requests = {static_cast<double>(*rate), 4.0 * *rate};
    // Per minute becomes per second: 30 gives a rate of 0.5 and bursts of 30, while the default 1
    // gives about 0.017 and the minimum burst of 5.
    options.api.registrations = {*registrations / 60.0, std::max(5.0, static_cast<double>(*registrations))};

    // Workers inherit this mask, so the signals reach only the sigwait below; a client that hangs up never kills us.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    server::RecordsServer records(options);
    const auto started = records.Start();
    if (!started) {
        std::cerr << "vrrunner-records: " << started.message << '\n';
        return 1;
    }
    // The port comes from Start, because with --port 0 the system picks it; endl flushes, so a
    // script waiting for this line sees it at once.
    std::cout << "vrrunner-records: listening on http://" << UrlHost(options.host) << ':' << *started.value << " ("
              << server::DescribeDatabase(options.database) << ")" << std::endl;
    int received = 0;
    // sigwait needs the signals blocked, as they are above. One that arrived during startup is
    // still pending and ends the wait immediately.
    sigwait(&stopSignals, &received);
    std::cerr << "vrrunner-records: stopping (" << (received == SIGINT ? "SIGINT" : "SIGTERM") << ")\n";
    records.Stop();
    return 0;
}
