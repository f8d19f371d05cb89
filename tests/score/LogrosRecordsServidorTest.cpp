/*
 * Drives the game's records component against a live server in the same process, through
 * registration, posting, outages and restarts. The fixture holds the world, the server and
 * `heard`, the list of answers that the tests compare with an expected one. A test starts the
 * server first, since the component takes its address from the port, then starts the component and
 * steps frames to let requests and answers through. The address also keys the kept secret and the
 * waiting posts, so a restart reuses the port. What the server holds is read back by a separate
 * client, apart from what the game believes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/Prefs.h"
#include "records/Client.h"
#include "records/Outbox.h"
#include "score/LogrosRecordsServidor.h"
#include "server/RecordsServer.h"

using namespace game;
using platform::Log;
using platform::Time;

namespace {

namespace fs = std::filesystem;

const std::string kT1 = "2Leaderboard_Level_1", kT2 = "2Leaderboard_Level_2";

// Process id plus counter keep the folders of parallel test processes and of repeated calls apart,
// as in "4711-0-Name". Anything an earlier process with the same id left there is removed first.
fs::path FreshFolder(const std::string& name) {
    static int counter = 0;
    const fs::path dir = fs::path(::testing::TempDir()) / "vrrunner-records-server" /
                         (std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Gives the permission bits alone, without the file type. When stat fails the result is 0, which
// can't pass for 0600.
unsigned Mode(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A real records server on a loopback port, the game's server service in a headless World (each answer in the
// frame after its request), and the answers it raises written down.
class RecordsServidor : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::UseMemoryOnly();
        Log::SetEcho(false);
        Log::Clear();
        world = std::make_unique<platform::World>();
        root = FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = root / "data";
        database = root / "server.sqlite";
    }
    void TearDown() override {
        // The world goes first, so the component is torn down while the server and `heard` still
        // exist. The server may already be gone, because StopServer leaves a null pointer.
        world.reset();
        if (server) server->Stop();
        Log::SetEcho(true);
    }

    // On `port`, or on a free one the first time.
    void StartServer(const fs::path& db, int onPort = 0) {
        server::ServerOptions o;
        o.port = onPort;
        o.database = db.string();
        o.quiet = true;
        o.threads = 4;
        o.api.requests = {1000, 1000};
        o.api.registrations = {1000, 1000};
        o.log = [](const std::string&) {};
        server = std::make_unique<server::RecordsServer>(o);
        auto started = server->Start();
        ASSERT_TRUE(started) << started.message;
        port = *started.value;
    }
    void StopServer() {
        server->Stop();
        server.reset();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    LogrosRecordsServidor& Start(const std::string& name = "Ana") {
        platform::GameObject& holder = world->CreateGameObject("LogrosRecords");
        world->BeginBuild();
        auto& s = holder.AddComponent<LogrosRecordsServidor>();
        // The settings go in between BeginBuild and EndBuild, before the component runs. The
        // subscriptions can wait until after EndBuild because answers come with a later frame.
        s.servidor = Url();
        s.carpetaDeDatos = data;
        s.nombreDeEstaSesion = name;
        s.entrega = ServicioDeRecords::Entrega::nextFrame;
        world->EndBuild();
        // A post reads like "best 2Leaderboard_Level_1 250 queued"; the last word is there when
        // the component reports its latest post as waiting instead of delivered.
        s.RecordSubido.Subscribe([this, &s](LogrosRecords*, int best, const std::string& table) {
            heard.push_back("best " + table + " " + std::to_string(best) + (s.ultimoEnvio().enEspera ? " queued" : ""));
        });
        s.ResultadosObtenidos.Subscribe([this, &s](LogrosRecords*, const std::vector<LogrosRecords::Resultado>& rows,
                                                   bool, const std::string& table) {
            std::string line = "results " + table + (s.ResultadosGuardados() ? " saved" : "");
            for (const auto& r : rows) line += " " + r.usuario + "=" + std::to_string(r.record);
            heard.push_back(line);
        });
        s.TablaEncontrada.Subscribe([this](LogrosRecords*, const std::string& table) { heard.push_back("table " + table); });
        return s;
    }
    // The extra frame lets the destruction take effect before a test starts a second component on
    // the same folder; `s` must not be used afterwards.
    void Stop(LogrosRecordsServidor& s) {
        platform::Destroy(s.gameObject());
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0 / 72);
    }
    // Steps frames until `done` holds, for at most `seconds` of the World's real time.
    bool FramesUntil(const std::function<bool()>& done, double seconds) {
        const double end = Time::unscaledTimeAsDouble() + seconds;
        while (!done() && Time::unscaledTimeAsDouble() < end) Frames(1);
        return done();
    }
    // What the server itself holds, read by a client of its own.
    std::string ServerTable(const std::string& table) {
        records::Client client(Url());
        auto r = client.Table(table, 13);
        if (!r) return "unavailable: " + r.message;
        std::string out;
        for (const auto& e : r.value.entries) out += (out.empty() ? "" : " ") + e.name + "=" + std::to_string(e.score);
        return out;
    }
    std::string Secret(const std::string& url) {
        std::ifstream in(data / LogrosRecordsServidor::kArchivoSecreto);
        // Parsing without exceptions turns a missing or broken file into a discarded value, and
        // the caller gets an empty string.
        const auto j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded() || !j["servers"].contains(url)) return {};
        return j["servers"][url]["secret"].get<std::string>();
    }
    void ExpectSecretNeverLogged(const std::string& secret) {
        // An empty secret would be found at the start of every line; the length check stops there
        // first and shows that a real secret was read.
        ASSERT_EQ(secret.size(), 64u);
        for (const auto& line : Log::Recent()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }

    std::unique_ptr<platform::World> world;
    std::unique_ptr<server::RecordsServer> server;
    int port = 0;
    fs::path root, data, database;
    std::vector<std::string> heard;
};

TEST_F(RecordsServidor, RegistersOnceKeepsTheSecretOwnerOnlyAndPostsReachTheServer) {
    StartServer(database);
    auto& s = Start();
    Frames(1);
    const fs::path secretFile = data / LogrosRecordsServidor::kArchivoSecreto;
    ASSERT_TRUE(fs::exists(secretFile));
    EXPECT_EQ(Mode(secretFile), 0600u);
    const std::string secret = Secret(Url());
    s.SubirRecord(kT1, 500);
    // The lower score is posted in the same frame. Its answer still reports 500, since the server
    // keeps the best score, and the table asked for last already holds it.
    s.SubirRecord(kT1, 200);
    s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"best " + kT1 + " 500", "best " + kT1 + " 500",
                                               "results " + kT1 + " Ana=500"}));
    EXPECT_EQ(ServerTable(kT1), "Ana=500");
    EXPECT_EQ(s.enviosEnEspera(), 0);
    Stop(s);

    // The next game signs with the kept secret instead of registering again (which the taken name would refuse).
    auto& again = Start();
    again.SubirRecord(kT1, 650);
    Frames(1);
    EXPECT_EQ(again.DameMiNombre(), "Ana");
    EXPECT_EQ(Secret(Url()), secret);
    EXPECT_EQ(ServerTable(kT1), "Ana=650");
    ExpectSecretNeverLogged(secret);
}

TEST_F(RecordsServidor, WhileTheServerIsDownPostsWaitDurablyAndLeaderboardsShowTheKeptCopy) {
    StartServer(database);
    auto& s = Start();
    s.SubirRecord(kT1, 100);
    s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
    Frames(1);
    // The restart has to use this port, because the waiting post is filed under the old address.
    const int onPort = port;
    StopServer();
    heard.clear();

    // The first table was fetched while the server was up and shows its copy with the old 100, not
    // the new 250. The second was never fetched, so its answer has no rows. Both are still
    // announced as found.
    s.SubirRecord(kT1, 250);
    s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
    s.ObtenerResultadosAlrededorMioConTop(kT2, 13);
    s.InicializarTablas({{kT1}, {kT2}});
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"best " + kT1 + " 250 queued", "results " + kT1 + " saved Ana=100",
                                               "results " + kT2 + " saved", "table " + kT1, "table " + kT2}));
    EXPECT_TRUE(s.servidorCaido());
    // Of the four calls just the post waits; table reads and declarations are answered on the
    // spot.
    EXPECT_EQ(s.enviosEnEspera(), 1);
    {
        // On the disk, not only in the game's memory.
        auto outbox = records::Outbox::Open(data / LogrosRecordsServidor::kArchivoEnvios);
        ASSERT_TRUE(outbox) << outbox.message;
        EXPECT_EQ(*(*outbox.value)->Count(Url()).value, 1);
    }
    // Retries keep failing quietly while it is down: one line said so.
    Frames(72 * 5);
    int said = 0;
    for (const auto& line : Log::Recent()) said += line.find(" is unavailable to ") != std::string::npos;
    EXPECT_EQ(said, 1);

    StartServer(database, onPort);
    // A retry can be some way off when the server returns, so the limit is twice kEsperaMaxima;
    // the loop ends as soon as nothing waits.
    EXPECT_TRUE(FramesUntil([&] { return s.enviosEnEspera() == 0; }, 2 * LogrosRecordsServidor::kEsperaMaxima));
    EXPECT_EQ(ServerTable(kT1), "Ana=250");
    EXPECT_FALSE(s.servidorCaido());
    heard.clear();
    s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"results " + kT1 + " Ana=250"});
    ExpectSecretNeverLogged(Secret(Url()));
}

TEST_F(RecordsServidor, TheNextGameSendsWhatTheLastOneLeftWaiting) {
    StartServer(database);
    const int onPort = port;
    {
        auto& s = Start();
        // This frame registers the player while the server is up, so the posts made after the stop
        // already have a secret to be signed with.
        Frames(1);
        StopServer();
        s.SubirRecord(kT2, 77);
        s.MarcarLogroCompletado("Level 2");
        Frames(1);
        EXPECT_EQ(heard, std::vector<std::string>{"best " + kT2 + " 77 queued"});
        // The achievement waits like the score but raises none of the events the fixture writes
        // down: two posts wait, one line was heard.
        EXPECT_EQ(s.enviosEnEspera(), 2);
        Stop(s);
    }
    StartServer(database, onPort);
    auto& next = Start();
    Frames(1);
    EXPECT_EQ(next.enviosEnEspera(), 0);
    EXPECT_EQ(ServerTable(kT2), "Ana=77");
}

TEST_F(RecordsServidor, ATakenNamePlaysUnderAVariantAndAForgottenSecretIsReplaced) {
    StartServer(database);
    records::Client other(Url());
    // Takes the name before the game asks for it, so the game's own registration is refused and it
    // has to pick a variant.
    ASSERT_TRUE(other.Register("Ana"));
    auto& s = Start();
    Frames(1);
    const std::string name = s.DameMiNombre();
    EXPECT_EQ(name.rfind("Ana-", 0), 0u) << name;
    // Four characters of "Ana-" plus a four-character ending make 8.
    EXPECT_EQ(name.size(), 8u);
    EXPECT_TRUE(Log::Contains("the name 'Ana' is taken on " + Url() + "; playing there as '" + name + "'"));
    s.SubirRecord(kT1, 40);
    Frames(1);
    EXPECT_EQ(ServerTable(kT1), name + "=40");

    // The server starts again on a new database: it knows no secret, and the name is free again.
    const int onPort = port;
    StopServer();
    // Same address, different database: the component still sends the secret it keeps for this
    // address, and the server can't know it.
    StartServer(root / "replaced.sqlite", onPort);
    s.SubirRecord(kT1, 60);
    // Within this frame the post is refused, the player is registered anew and the post goes out
    // again. The name asked for is the original "Ana", not the variant, and the earlier 40 stays
    // behind in the old database.
    Frames(1);
    EXPECT_TRUE(Log::Contains("no longer knows this player's secret"));
    EXPECT_EQ(ServerTable(kT1), "Ana=60");
    EXPECT_EQ(s.DameMiNombre(), "Ana");
    EXPECT_EQ(s.enviosEnEspera(), 0);
    ExpectSecretNeverLogged(Secret(Url()));
}

TEST_F(RecordsServidor, ASecretFileOthersCanReadIsMadeOwnerOnlyBeforeUse) {
    StartServer(database);
    records::Client client(Url());
    auto registered = client.Register("Bea");
    ASSERT_TRUE(registered);
    fs::create_directories(data);
    const fs::path secretFile = data / LogrosRecordsServidor::kArchivoSecreto;
    // "Bea" is already taken on the server, so playing as plain "Bea" below is possible just with
    // this secret; a fresh registration would end in a variant.
    std::ofstream(secretFile) << nlohmann::json{{"version", 1},
                                                {"servers",
                                                 {{Url(),
                                                   {{"name", "Bea"},
                                                    {"secret", registered.value.secret},
                                                    {"requested", "Bea"}}}}}}
                                     .dump();
    // Set outright to 0644, because the mode of a newly written file depends on the umask.
    fs::permissions(secretFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
    auto& s = Start("Bea");
    s.SubirRecord(kT1, 9);
    s.SubirRecord(kT2, 9);
    Frames(1);
    EXPECT_EQ(Mode(secretFile), 0600u);
    EXPECT_EQ(s.DameMiNombre(), "Bea");
    EXPECT_EQ(ServerTable(kT1), "Bea=9");
    int said = 0;
    for (const auto& line : Log::Recent()) said += line.find("could be read by other users") != std::string::npos;
    EXPECT_EQ(said, 1);
    ExpectSecretNeverLogged(registered.value.secret);
}

}  // namespace
