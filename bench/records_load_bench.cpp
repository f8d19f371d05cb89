// Load on the records server: many players' games at once, each a client with its own kept-alive connection,
// against a server in this process on 127.0.0.1 with rate limits off. Four posts for every leaderboard read, over
// the 30 tables and a thousand registered players. Reports requests per second and the median and 99th percentile
// latency, for SQLite (a file on disk, every post synced) and PostgreSQL (a throwaway durable cluster).
//
// Arguments: storage (0 SQLite, 1 PostgreSQL), concurrent clients.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/RecordsServer.h"
#include "support/records/PostgresCluster.h"

namespace {

using Clock = std::chrono::steady_clock;

// RegisterPlayers fills one secret per player, and the load picks a secret by a random number
// modulo this, so the list must hold exactly this many.
constexpr int kPlayers = 1000;
constexpr int kRequestsPerClient = 400;

// Gives each calling thread a client of its own, and with it its own connection. Without
// TCP_NODELAY small requests could be held back to be merged, which would show up as latency. An
// answer that takes over 30 seconds comes back as an empty result.
httplib::Client ClientOf(int port) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(std::chrono::seconds(30));
    return client;
}

std::string Table(int level) { return "/v1/tables/2Leaderboard_Level_" + std::to_string(level); }

// One storage with its server and registered players, kept for every benchmark on that storage.
struct Setup {
    std::string folder;
    // Declared before `server`, so it is destroyed after it: the database cluster outlives the
    // server that uses it.
    std::unique_ptr<records::testing::PostgresCluster> cluster;
    std::unique_ptr<server::RecordsServer> server;
    std::vector<std::string> secrets;
    // Empty means ready for use. The constructor reports failures here instead of throwing for
    // them, and the benchmark skips itself with this text.
    std::string problem;
    int port = 0;

    explicit Setup(int storage) {
        std::string database;
        if (storage == 0) {
            folder = (std::filesystem::temp_directory_path() / "vrrunner-records-bench-XXXXXX").string();
            // mkdtemp replaces the XXXXXX inside the string itself, so `folder` holds the real
            // name afterwards.
            if (!::mkdtemp(folder.data())) {
                problem = "cannot make a temporary folder";
                return;
            }
            database = folder + "/records.sqlite";
        } else {
            try {
                cluster = std::make_unique<records::testing::PostgresCluster>(/*durable=*/true);
                database = cluster->CreateDatabase();
            } catch (const std::exception& e) {
                problem = std::string("PostgreSQL: ") + e.what();
                return;
            }
        }
        server::ServerOptions options;
        // Port 0 lets the system choose a free one; the number really bound comes back from
        // Start().
        options.port = 0;
        options.database = database;
        options.quiet = true;
        options.threads = 80;  // above the most clients: a kept-alive connection holds its worker
        options.api.requests = {0, 0};
        options.api.registrations = {0, 0};
        server = std::make_unique<server::RecordsServer>(options);
        const auto started = server->Start();
        if (!started) {
            problem = started.message;
            return;
        }
        port = *started.value;
        RegisterPlayers();
    }

    // The server stops before the folder holding its database file is removed. After an early
    // return from the constructor `server` is null, and with PostgreSQL `folder` is empty, hence
    // both checks.
    ~Setup() {
        if (server) server->Stop();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    void RegisterPlayers() {
        // Sized before the threads start: each thread then writes only its own elements, so no
        // lock is needed, and the vector must not grow meanwhile.
        secrets.resize(kPlayers);
        std::vector<std::thread> threads;
        constexpr int kThreads = 16;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([this, t] {
                auto client = ClientOf(port);
                // Players are dealt out in strides of 16: thread 3 registers 3, 19, 35 and so on
                // up to 995.
                for (int p = t; p < kPlayers; p += kThreads) {
                    const std::string body = nlohmann::json{{"name", "bench player " + std::to_string(p)}}.dump();
                    const auto answer = client.Post("/v1/players", body, "application/json");
                    if (answer && answer->status == 201)
                        secrets[static_cast<std::size_t>(p)] = nlohmann::json::parse(answer->body)["secret"];
                }
            });
        }
        for (auto& thread : threads) thread.join();
        // A registration that was refused or got no answer left its secret empty; one such player
        // makes the whole setup unusable.
        for (const auto& secret : secrets)
            if (secret.empty()) problem = "registration failed";
    }
};

// Builds each storage on first use and keeps it until the program ends. The 64-client run
// therefore meets the scores the 16-client run posted, and a setup that failed is not tried again.
// `storage` must be 0 or 1, as it indexes the array.
Setup& SetupFor(int storage) {
    static std::unique_ptr<Setup> setups[2];
    if (!setups[storage]) setups[storage] = std::make_unique<Setup>(storage);
    return *setups[storage];
}

// Takes the sample at the rank rounded down, without interpolating; the input must be in ascending
// order. With 6,400 samples, 0.99 * 6399 = 6335.01 picks index 6335.
double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

void BM_RecordsLoad(benchmark::State& state) {
    const int storage = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    Setup& setup = SetupFor(storage);
    if (!setup.problem.empty()) {
        state.SkipWithError(setup.problem.c_str());
        return;
    }
    std::vector<double> latencies;
    std::atomic<long long> failures{0};
    double seconds = 0;
    for (auto _ : state) {
        // One list per client lets the threads record without locking; the lists are merged only
        // after the joins.
        std::vector<std::vector<double>> perClient(static_cast<std::size_t>(clients));
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                auto client = ClientOf(setup.port);
                // The first request opens this connection's worker store; it is not measured.
                client.Get("/v1/health");
                // Seeded by client number, so client c draws the same sequence of players, levels
                // and requests in each run.
                std::mt19937 random(static_cast<unsigned>(1234 + c));
                auto& mine = perClient[static_cast<std::size_t>(c)];
                mine.reserve(kRequestsPerClient);
                // Announced only once the connection is open and the list reserved, so that no
                // client is still connecting when `go` is set.
                ++ready;
                while (!go.load()) std::this_thread::yield();
                for (int i = 0; i < kRequestsPerClient; ++i) {
                    const std::string& secret = setup.secrets[random() % kPlayers];
                    const int level = 1 + static_cast<int>(random() % 30);
                    const httplib::Headers auth = {{"Authorization", "Bearer " + secret}};
                    const auto start = Clock::now();
                    // Remainders 1 to 4 of 5 post and 0 reads. The score below is drawn for reads
                    // too, so each request uses up four random numbers whichever kind it is.
                    const bool post = random() % 5 != 0;
                    const std::string body = nlohmann::json{{"score", random() % 100'000}}.dump();
                    const httplib::Result answer =
                        post ? client.Post(Table(level) + "/scores", auth, body, "application/json")
                             : client.Get(Table(level) + "?count=13", auth);
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    // Failed requests keep their latency sample as well. An empty result has no
                    // status, so it is tested first.
                    if (!answer || answer->status != 200) ++failures;
                }
            });
        }
        while (ready.load() < clients) std::this_thread::yield();
        // Throughput uses this clock, which starts when all clients are waiting; the benchmark's
        // own time also covers starting threads and connecting.
        const auto started = Clock::now();
        go = true;
        for (auto& thread : threads) thread.join();
        seconds += std::chrono::duration<double>(Clock::now() - started).count();
        for (auto& mine : perClient) latencies.insert(latencies.end(), mine.begin(), mine.end());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["requests_per_s"] = static_cast<double>(latencies.size()) / seconds;
    state.counters["p50_ms"] = Percentile(latencies, 0.50);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["failures"] = static_cast<double>(failures.load());
    state.SetLabel(storage == 0 ? "SQLite" : "PostgreSQL");
}

// One iteration is already a whole load: 16 clients make 6,400 requests and 64 make 25,600. Real
// time is used because the work happens in other threads, which the main thread's CPU time would
// miss.
BENCHMARK(BM_RecordsLoad)
    ->ArgNames({"storage", "clients"})
    ->Args({0, 16})
    ->Args({0, 64})
    ->Args({1, 16})
    ->Args({1, 64})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
