/*
 * Drives the local records service through its public calls and checks the answers it raises, what
 * it keeps on disk and which player name it uses. The fixture subscribes to the service's three
 * events and writes each one down as a line of text ending in its frame number, so one comparison
 * covers content, order and timing. Requests are answered when the World is next stepped, so a
 * test makes its calls, steps a frame and then reads the list. Starting a second service on the
 * same folder stands for a new launch.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/Prefs.h"
#include "records/Store.h"
#include "records/Validation.h"
#include "score/LogrosRecordsLocal.h"

using namespace game;
using platform::Log;
using platform::Time;

namespace {

namespace fs = std::filesystem;

const std::string kT1 = "2Leaderboard_Level_1", kT2 = "2Leaderboard_Level_2";

// The process id and the counter keep folders apart between runs and between calls. The folder
// itself is not created: tests that put files in it do that, and the others hand the service a
// path that does not exist yet.
fs::path FreshFolder(const std::string& name) {
    static int counter = 0;
    const fs::path dir = fs::path(::testing::TempDir()) / "vrrunner-records-local" /
                         (std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name);
    fs::remove_all(dir);
    return dir;
}

// A headless World with the local service in it; every answer it raises is written down with its frame.
class RecordsLocal : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Prefs::UseMemoryOnly();
        world = std::make_unique<platform::World>();
    }
    // Several tests switch the log's echo off; this turns it back on even when one of them stops
    // at a failed assertion.
    void TearDown() override { Log::SetEcho(true); }

    // The folder, name and delivery mode are set before EndBuild, so the service is fully
    // configured when the build ends. The handlers write into the fixture.
    LogrosRecordsLocal& Start(const fs::path& folder, const std::string& name = "Ana") {
        platform::GameObject& holder = world->CreateGameObject("LogrosRecords");
        world->BeginBuild();
        auto& s = holder.AddComponent<LogrosRecordsLocal>();
        s.carpetaDeDatos = folder;
        s.nombreDeEstaSesion = name;
        s.entrega = ServicioDeRecords::Entrega::nextFrame;
        world->EndBuild();
        s.RecordSubido.Subscribe([this](LogrosRecords*, int best, const std::string& table) {
            heard.push_back("best " + table + " " + std::to_string(best) + At());
        });
        s.ResultadosObtenidos.Subscribe(
            [this](LogrosRecords*, const std::vector<LogrosRecords::Resultado>& rows, bool combined, const std::string& table) {
                // One entry per row as position:name=score, for example " 1:Ana=100"; an answer
                // without rows leaves only the table's name.
                std::string line = "results " + table + (combined ? " combined" : "");
                for (const auto& r : rows) line += " " + std::to_string(r.posicion) + ":" + r.usuario + "=" + std::to_string(r.record);
                heard.push_back(line + At());
                lastRows = rows;
                lastCombined = combined;
            });
        s.TablaEncontrada.Subscribe([this](LogrosRecords*, const std::string& table) { heard.push_back("table " + table + At()); });
        return s;
    }
    // The extra frame lets the destruction finish before another service is started on the same
    // folder.
    void Stop(LogrosRecordsLocal& s) {
        platform::Destroy(s.gameObject());
        Frames(1);
    }
    std::string At() const { return " @" + std::to_string(Time::frameCount()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0 / 72);
    }
    // The suffix an answer will carry after one more step, so it has to be taken before stepping:
    // at frame 2 it gives " @3".
    std::string Next() const { return " @" + std::to_string(Time::frameCount() + 1); }

    std::unique_ptr<platform::World> world;
    std::vector<std::string> heard;
    std::vector<LogrosRecords::Resultado> lastRows;
    bool lastCombined = false;
};

TEST_F(RecordsLocal, EveryAnswerArrivesOneFrameLaterInRequestOrderAndTheBestIsKept) {
    Log::SetEcho(false);
    Log::Clear();
    auto& s = Start(FreshFolder("order"));
    EXPECT_EQ(LogrosRecords::instance.get(), &s);
    Frames(2);
    s.SubirRecord(kT1, 100);
    s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
    s.SubirRecord(kT1, 50);
    // The middle name is not a known table: it gets a log line and no answer, so three names lead
    // to two "table" entries.
    s.InicializarTablas({{kT1}, {"Leaderboard_1"}, {kT2}});
    s.SubirRecord(kT2, 7);
    s.ObtenerResultadosAlrededorMioConTop(kT2, 13);
    const std::string at = Next();
    // Nothing is answered from inside the calls themselves.
    EXPECT_TRUE(heard.empty());
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "best " + kT1 + " 100" + at,
                         "results " + kT1 + " 1:Ana=100" + at,
                         "best " + kT1 + " 100" + at,  // 50 posted: the best stays
                         "table " + kT1 + at,
                         "table " + kT2 + at,
                         "best " + kT2 + " 7" + at,
                         "results " + kT2 + " 1:Ana=7" + at,
                     }));
    EXPECT_TRUE(Log::Contains("no leaderboard is named 'Leaderboard_1'"));
    EXPECT_EQ(s.ultimoEnvio().record, 7);
    EXPECT_FALSE(s.ultimoEnvio().enEspera);
    EXPECT_FALSE(s.ResultadosGuardados());
    EXPECT_EQ(s.DameMiNombre(), "Ana");
}

TEST_F(RecordsLocal, AroundMeCombinesTheTopWithThePlayersNeighbours) {
    const fs::path folder = FreshFolder("around");
    {
        fs::create_directories(folder);
        // The inner block closes this store before the service opens the same file.
        auto store = records::OpenStore((folder / LogrosRecordsLocal::kArchivo).string());
        ASSERT_TRUE(store) << store.message;
        // Nineteen rivals from 2000 down to 200 in steps of 100, so the player makes twenty.
        for (int i = 0; i < 19; ++i) {
            // The last two letters differ for each player, giving distinct 64-character hashes: 7
            // ends in "bb", 18 in "da".
            const std::string hash = std::string(62, 'a') + char('a' + i / 6) + char('a' + i % 6);
            auto p = (*store.value)->AddPlayer("P" + std::to_string(i), hash);
            ASSERT_TRUE(p) << p.message;
            ASSERT_TRUE((*store.value)->PostScore(kT1, *p.value, 2000 - 100 * i));
        }
    }
    const struct {
        int posted;
        bool combined;
        int myPosition;
    } cases[] = {
        {150, true, 20},     // last of twenty: the top six, then the seven at the bottom
        {1850, false, 3},    // inside the top: a single list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        auto& s = Start(folder);
        s.SubirRecord(kT1, c.posted);
        s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
        Frames(1);
        ASSERT_EQ(lastRows.size(), 13u);
        EXPECT_EQ(lastCombined, c.combined);
        EXPECT_EQ(lastRows.front().posicion, 1);
        EXPECT_EQ(lastRows.front().record, c.posted > 2000 ? c.posted : 2000);
        // Stays 0 if the player is not among the rows, which matches neither expected position.
        int mine = 0;
        for (std::size_t i = 0; i < lastRows.size(); ++i) {
            if (lastRows[i].usuario == "Ana") mine = lastRows[i].posicion;
            if (i > 0) {
                // Strictly rising positions also show that no row is repeated where the top and
                // the neighbours are joined.
                EXPECT_GT(lastRows[i].posicion, lastRows[i - 1].posicion);
            }
        }
        EXPECT_EQ(mine, c.myPosition);
        Stop(s);
    }
}

TEST_F(RecordsLocal, BestsAndAchievementsOutliveTheServiceObject) {
    Log::SetEcho(false);
    const fs::path folder = FreshFolder("restart");
    {
        auto& s = Start(folder);
        s.SubirRecord(kT1, 300);
        s.MarcarLogroCompletado("Level 3");
        // Marking the same achievement again adds nothing: the list read back later holds it once.
        s.MarcarLogroCompletado("Level 3");
        s.MarcarLogroCompletado("Nivel 4");
        Frames(1);
        Stop(s);
    }
    EXPECT_TRUE(Log::Contains("no achievement is named 'Nivel 4'"));
    // Drops the first service's answers, so the final comparison sees only the second one's.
    heard.clear();
    auto& again = Start(folder);
    again.InicializarLogros();
    again.SubirRecord(kT1, 120);
    Frames(1);
    EXPECT_EQ(again.logros(), std::vector<std::string>{"Level 3"});
    // 120 is below the 300 stored by the first service, so the answer repeats the old best.
    EXPECT_EQ(heard, std::vector<std::string>{"best " + kT1 + " 300" + At()});
}

TEST_F(RecordsLocal, AStoreThatCannotBeOpenedSaysSoOnceAndStillAnswersEverything) {
    Log::SetEcho(false);
    const fs::path blocker = FreshFolder("blocker");
    fs::create_directories(blocker);
    // A plain file stands where a parent folder would be needed, so the data folder cannot be
    // created.
    std::ofstream(blocker / "file") << "not a folder";
    const fs::path corrupt = FreshFolder("corrupt");
    fs::create_directories(corrupt);
    std::ofstream(corrupt / LogrosRecordsLocal::kArchivo, std::ios::binary) << std::string(8192, '\x7f');
    const struct {
        const char* name;
        fs::path folder;
    } cases[] = {{"folder under a file", blocker / "file" / "data"}, {"corrupt file", corrupt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        heard.clear();
        auto& s = Start(c.folder);
        s.SubirRecord(kT1, 120);
        s.ObtenerResultadosAlrededorMioConTop(kT1, 13);
        s.InicializarTablas({{kT2}});
        // Achievements raise no event, so this call adds nothing to `heard`; it does give the
        // service one more chance to log the problem again.
        s.MarcarLogroCompletado("Level 1");
        Frames(1);
        s.SubirRecord(kT1, 90);
        Frames(1);
        // Five calls, four answers: two bests, one empty result list and one table.
        EXPECT_EQ(heard.size(), 4u);
        if (heard.size() == 4u) {
            EXPECT_EQ(heard[0].substr(0, heard[0].find(" @")), "best " + kT1 + " 120");
            EXPECT_EQ(heard[1].substr(0, heard[1].find(" @")), "results " + kT1);
            EXPECT_EQ(heard[2].substr(0, heard[2].find(" @")), "table " + kT2);
            // Without a store no best is remembered: 90 is answered as 90, although 120 was posted
            // before.
            EXPECT_EQ(heard[3].substr(0, heard[3].find(" @")), "best " + kT1 + " 90");
        }
        int lines = 0;
        // Counts the log lines about records; one is expected however many requests were made.
        for (const auto& line : Log::Recent()) lines += line.find("records:") != std::string::npos;
        EXPECT_EQ(lines, 1) << testing::PrintToString(Log::Recent());
        Stop(s);
    }
    if (::geteuid() != 0) {
        // Read-only folder (root writes anywhere, so only checked as another user).
        const fs::path locked = FreshFolder("read-only");
        fs::create_directories(locked);
        // Read and enter but not write, so no store file can be created inside.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        Log::Clear();
        heard.clear();
        auto& s = Start(locked);
        s.SubirRecord(kT1, 40);
        Frames(1);
        EXPECT_EQ(heard, std::vector<std::string>{"best " + kT1 + " 40" + At()});
        EXPECT_TRUE(Log::Contains("records:"));
        Stop(s);
        // Gives the rights back, so that the folder can be cleared later.
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST_F(RecordsLocal, TheNameIsThisLaunchsThenTheStoredSettingThenTheLoginName) {
    Log::SetEcho(false);
    const std::string login = ServicioDeRecords::NombreDelSistema();
    // The login name is the last resort, so it has to pass the name rules itself.
    EXPECT_TRUE(records::NameProblem(login).empty()) << login;
    const struct {
        const char* launch;
        const char* stored;  // null: not stored
        std::string expected;
    } cases[] = {
        {"Zoë", "Stored", "Zoë"},
        {"", "Stored", "Stored"},
        {"", "bad\tname", login},
        {"", nullptr, login},
    };
    const fs::path folder = FreshFolder("names");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Clears the name stored by the case before, which the null case would otherwise pick up.
        platform::Prefs::DeleteAll();
        if (c.stored) platform::Prefs::SetString(ServicioDeRecords::kClaveNombre, c.stored);
        auto& s = Start(folder, c.launch);
        EXPECT_EQ(s.DameMiNombre(), c.expected);
        Stop(s);
    }
    // Control characters are dropped and the rest is cut to 24 characters. The cut counts
    // characters and not bytes, as the row of ñ shows, each being two bytes in UTF-8. Blank names
    // and bytes that are not UTF-8 come out empty.
    const struct {
        std::string given, valid;
    } names[] = {
        {"ana", "ana"},
        {"a\tb\x7f", "ab"},
        {std::string(30, 'x'), std::string(24, 'x')},
        {"ñññññññññññññññññññññññññ", "ññññññññññññññññññññññññ"},
        {"   ", ""},
        {"", ""},
        {"\xff\xfe", ""},
    };
    for (const auto& n : names) EXPECT_EQ(ServicioDeRecords::NombreValido(n.given), n.valid) << n.given;
}

}  // namespace
