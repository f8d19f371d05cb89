/*
 * Checks score records in a played run, in the option parser and in the whole program.
 * RecordsSession plays a seeded run in the fixture and compares its events log with the summary.
 * The RecordsOptions tests feed arguments to CommandLine::Parse directly, or start the program
 * through RunVrRunner and read its output. TempPath gives them fresh folders, so no best score or
 * stored setting left by one run reaches another.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "score/LogrosRecords.h"
#include "score/LogrosRecordsLocal.h"
#include "support/GameFixture.h"
#include "support/JsonLines.h"
#include "support/VrRunner.h"

using namespace game;
using game::testing::GameFixture;
using game::testing::RunVrRunner;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// Answers a path in a folder of its own: the counter changes at each call, so the same name asked
// twice gives two folders. Only the folder is created, not the file.
fs::path TempPath(const std::string& name) {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::path(::testing::TempDir()) / "vrrunner-records-session" /
                         (std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir / name;
}

// Text that ends in a newline gives no extra empty entry, which the line counts further down rely
// on.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Plays the run that the test performs twice; the game stays up afterwards, so its summary can
// still be read.
class RecordsSession : public GameFixture {
protected:
    // A run of level 1 that ends by a death after ten seconds, with its events log; answers the log's lines.
    std::vector<json> RunThatSetsABest(const fs::path& events, const fs::path& data) {
        RunOptions o;
        o.level = 1;
        o.start = true;
        o.seed = 4;
        o.eventsFile = events.string();
        o.dataDir = data.string();
        Launch(o);
        Seconds(10);
        player().Morir();
        Seconds(2);
        // Requested only after the death has had two seconds to play out, so that the new score
        // can be on the board that answers.
        LogrosRecords::instance->ObtenerResultadosAlrededorMioConTop("2Leaderboard_Level_1", 13);
        Frames(2);
        return game::testing::ReadJsonLines(events);
    }
};

TEST_F(RecordsSession, ANewBestIsPostedLoggedAndCountedAndTheRunStaysTheSameEveryTime) {
    const fs::path events = TempPath("events.jsonl");
    const auto lines = RunThatSetsABest(events, TempPath("data"));
    const json summary = json::parse(game->SummaryJson());
    const int score = summary["score"].get<int>();
    ASSERT_GT(score, 0);
    // Both stay null unless a matching line is found, which the ASSERTs below catch before fields
    // are compared. The last match wins.
    json posted, board;
    for (const auto& j : lines) {
        if (j["type"] == "recordPosted") posted = j;
        // One entry: the data folder began empty, so the board can hold just this run's score.
        if (j["type"] == "leaderboard" && j["entries"] == 1) board = j;
    }
    ASSERT_FALSE(posted.is_null());
    EXPECT_EQ(posted["table"], "2Leaderboard_Level_1");
    EXPECT_EQ(posted["score"], score);
    EXPECT_EQ(posted["best"], score);
    EXPECT_EQ(posted["queued"], false);
    ASSERT_FALSE(board.is_null());
    EXPECT_EQ(board["table"], "2Leaderboard_Level_1");
    EXPECT_EQ(board["combined"], false);
    EXPECT_EQ(board["saved"], false);
    const json& records = summary["records"];
    EXPECT_EQ(records["service"], "local");
    EXPECT_EQ(records["name"], LogrosRecords::instance->DameMiNombre());
    EXPECT_EQ(records["posted"], 1);
    EXPECT_EQ(records["queued"], 0);
    EXPECT_GE(records["leaderboards"].get<int>(), 1);

    // The same seed on a fresh folder: the same lines, frame for frame.
    const auto again = RunThatSetsABest(TempPath("events.jsonl"), TempPath("data"));
    // Comparing as JSON arrays checks number, order and content of the lines. The folders differ
    // between the two runs, so a path written to the log would break the equality.
    EXPECT_EQ(json(again), json(lines));
}

// Parses each argument list in-process. Accepted rows compare the options, where an empty string
// means left at its default; refused rows need exit code 2 and a one-line message.
TEST(RecordsOptions, TheCommandLineChecksTheServiceTheNameAndTheFolder) {
    const std::string file = TempPath("a-file").string();
    // The temporary stream closes at the end of this statement, so the file exists before the last
    // row names it as a folder.
    std::ofstream(file) << "x";
    // Accepted URLs come out normalised: host in lower case, closing slash dropped, and the
    // scheme's port filled in, 80 for http and 443 for https. Refused rows quote just the telling
    // part of the message, as it is searched for as a substring.
    const struct {
        std::vector<std::string> args;
        const char* message;  // null: accepted
        std::string records, name, data;
    } cases[] = {
        {{}, nullptr, "", "", ""},
        {{"--records", "local"}, nullptr, "local", "", ""},
        {{"--records", "off"}, nullptr, "off", "", ""},
        {{"--records", "http://Records.Example.org:8470/"}, nullptr, "http://records.example.org:8470", "", ""},
        {{"--records", "https://[::1]"}, nullptr, "https://[::1]:443", "", ""},
        {{"--records", "http://10.0.0.2"}, nullptr, "http://10.0.0.2:80", "", ""},
        {{"--records-name", "Zoë", "--data", "/tmp/somewhere/new"}, nullptr, "", "Zoë", "/tmp/somewhere/new"},
        {{"--records", "ftp://host:1"},
         "--records must be local, off or a server URL such as http://host:port: a server URL starts with http:// "
         "or https:// (got 'ftp://host:1')", "", "", ""},
        {{"--records", "Local"}, "--records must be local, off or a server URL", "", "", ""},
        {{"--records", ""}, "--records must be local, off or a server URL", "", "", ""},
        {{"--records", "http://host:99999"}, "the port must be a number from 1 to 65535", "", "", ""},
        {{"--records", "http://host:"}, "the port is missing after ':'", "", "", ""},
        {{"--records", "http://host/v1"}, "a server URL has no path, query or fragment", "", "", ""},
        {{"--records", "http://me:pw@host:1"}, "a server URL holds no user name or password", "", "", ""},
        {{"--records", "http://ho st:1"}, "the host must be a name or an address", "", "", ""},
        {{"--records-name", ""}, "--records-name: the name is empty", "", "", ""},
        {{"--records-name", std::string(25, 'x')}, "--records-name: the name is too long", "", "", ""},
        {{"--records-name", "a\tb"}, "--records-name: the name holds a control character (got 'a\\x09b')", "", "", ""},
        {{"--data", ""}, "--data needs a folder", "", "", ""},
        {{"--data", file}, "is not a folder", "", "", ""},
    };
    for (const auto& c : cases) {
        std::vector<const char*> argv{"vrrunner"};
        std::string shown;
        for (const auto& a : c.args) {
            // argv only borrows these strings; they live in cases, which outlasts the call.
            argv.push_back(a.c_str());
            shown += " " + a;
        }
        SCOPED_TRACE(shown);
        RunOptions o;
        int exitCode = -1;
        std::string message;
        const auto result = CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), o, exitCode, message);
        if (!c.message) {
            ASSERT_EQ(result, CommandLine::Result::Run) << message;
            EXPECT_EQ(o.records, c.records);
            EXPECT_EQ(o.recordsName, c.name);
            EXPECT_EQ(o.dataDir, c.data);
            continue;
        }
        EXPECT_EQ(result, CommandLine::Result::Exit);
        EXPECT_EQ(exitCode, 2);
        EXPECT_EQ(message.rfind("vrrunner: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Starts the program for ten frames per row and reads the chosen service from its summary. A given
// option beats the stored setting, and a stored value that makes no sense falls back to local with
// a complaint instead of ending the run.
TEST(RecordsOptions, TheServiceComesFromTheOptionElseFromTheStoredSetting) {
    const struct {
        const char* name;
        std::string args;
        const char* stored;  // "recordsServidor" in the preferences; null: absent
        const char* service;
        const char* said;  // a line the run writes to stderr; null: none
    } cases[] = {
        {"default", "", nullptr, "local", nullptr},
        {"off", "--records off", nullptr, "off", nullptr},
        {"stored off", "", "off", "off", nullptr},
        {"the option wins", "--records local", "off", "local", nullptr},
        {"stored nonsense", "", "gopher://x", "local", "the stored \"recordsServidor\" must be local, off or a server URL"},
        // Nothing listens on the discard port: the run goes on with the service answering from nothing.
        {"unreachable server", "--records http://127.0.0.1:9 --records-name Tester", nullptr, "server",
         "records: http://127.0.0.1:9 is unavailable to register 'Tester' (cannot connect)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path prefs = TempPath("prefs.json");
        // With a null stored value no file is written, so the run is given a preferences path that
        // doesn't exist.
        if (c.stored) std::ofstream(prefs) << json{{"recordsServidor", c.stored}}.dump();
        const fs::path data = prefs.parent_path() / "data";
        const auto r = RunVrRunner("--headless --frames 10 --prefs " + prefs.string() + " --data " + data.string() + " " +
                                       c.args,
                                   true);
        ASSERT_EQ(r.status, 0) << r.out;
        const auto lines = LinesOf(r.out);
        ASSERT_FALSE(lines.empty());
        // The summary is the last line; a complaint, when there is one, comes before it, hence the
        // count of 2 or 1 below.
        const json records = json::parse(lines.back())["records"];
        EXPECT_EQ(records["service"], c.service) << r.out;
        // The folder is new for each row, so the local store's file can only come from this run,
        // and must be absent for the other services.
        EXPECT_EQ(fs::exists(data / LogrosRecordsLocal::kArchivo), std::string(c.service) == "local");
        EXPECT_EQ(lines.size(), c.said ? 2u : 1u) << r.out;
        if (c.said) {
            EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        }
        if (std::string(c.service) == "server") {
            EXPECT_EQ(records["name"], "Tester");
            EXPECT_EQ(records["queued"], 0);
        }
    }
}

}  // namespace
