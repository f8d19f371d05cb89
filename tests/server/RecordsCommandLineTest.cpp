#include <gtest/gtest.h>

#include <filesystem>

#include "server/ChildServer.h"
#include "server/ServerTesting.h"

namespace server::testing {
namespace {

struct Finished {
    int status;
    std::string output;
    std::string errors;
};

Finished RunToEnd(const TempFolder& folder, std::vector<std::string> arguments) {
    static int runs = 0;
    const std::string log = folder.File("run-" + std::to_string(++runs) + ".log");
    ChildServer child({std::move(arguments), log});
    Finished finished;
    finished.output = child.AllOutput();
    finished.status = child.Wait();
    finished.errors = child.ErrorLog();
    return finished;
}

TEST(RecordsCommandLine, BadOptionsExitWith2AndUnopenableDatabasesWith1) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    } cases[] = {
        {{"--port", "abc"}, 2, "--port must be a whole number from 0 to 65535"},
        {{"--port", "70000"}, 2, "--port must be a whole number from 0 to 65535"},
        {{"--port"}, 2, "--port"},
        {{"--threads", "0"}, 2, "--threads"},
        {{"--rate-limit", "-1"}, 2, "--rate-limit"},
        {{"--bogus"}, 2, "--bogus"},
        {{"--port", "0", "--host", "0.0.0.0"}, 2, "players' secrets would travel in clear"},
        {{"--port", "0", "--host", "records.example"}, 2, "--allow-remote-plain-http"},
        {{"--port", "0", "--database", "/proc/no/such/folder/records.sqlite"}, 1, "cannot open the database"},
        {{"--port", "0", "--database", "postgresql://someone:hunter2@127.0.0.1:1/records"},
         1,
         "cannot open the database PostgreSQL postgresql://someone:***@127.0.0.1:1/records"},
    };
    for (const Case& c : cases) {
        const Finished finished = RunToEnd(folder, c.arguments);
        EXPECT_EQ(finished.status, c.status) << c.arguments[0] << "\n" << finished.errors;
        EXPECT_NE(finished.errors.find(c.says), std::string::npos) << finished.errors;
        EXPECT_EQ(finished.errors.find("hunter2"), std::string::npos) << finished.errors;
        EXPECT_EQ(finished.output.find("listening"), std::string::npos);
    }
    // A port already taken.
    InProcessServer taken(folder.File("taken.sqlite"));
    const Finished busy =
        RunToEnd(folder, {"--port", std::to_string(taken.Port()), "--database", folder.File("b.sqlite")});
    EXPECT_EQ(busy.status, 1);
    EXPECT_NE(busy.errors.find("cannot listen on 127.0.0.1:" + std::to_string(taken.Port())), std::string::npos)
        << busy.errors;
    const Finished help = RunToEnd(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--database"), std::string::npos);
}

TEST(RecordsCommandLine, TheDefaultDatabaseFollowsXdgDataHomeThenHome) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> environment;
        std::string database;
    } cases[] = {
        {{"XDG_DATA_HOME=" + folder.File("data"), "HOME=" + folder.File("home")},
         folder.File("data") + "/vrrunner-records/records.sqlite"},
        {{"HOME=" + folder.File("home")}, folder.File("home") + "/.local/share/vrrunner-records/records.sqlite"},
    };
    for (const Case& c : cases) {
        ChildServer child({{"--port", "0"}, folder.File("default.log"), std::nullopt, c.environment});
        const int port = child.WaitUntilListening();
        ASSERT_NE(port, 0) << child.ErrorLog();
        EXPECT_EQ(child.output, "vrrunner-records: listening on http://127.0.0.1:" + std::to_string(port) +
                                    " (SQLite " + c.database + ")\n");
        EXPECT_TRUE(std::filesystem::exists(c.database));
        EXPECT_TRUE(Healthy(port));
        EXPECT_EQ(child.Terminate(), 0);
    }
}

TEST(RecordsCommandLine, APostgresPasswordNeverShows) {
    VR_SHARED_POSTGRES_OR_SKIP(cluster);
    TempFolder folder;
    std::string uri = cluster->CreateDatabase();
    const std::size_t at = uri.find('@');
    ASSERT_NE(at, std::string::npos) << uri;
    uri.insert(at, ":hunter2");
    ChildServer child({{"--port", "0", "--database", uri}, folder.File("pg.log")});
    const int port = child.WaitUntilListening();
    ASSERT_NE(port, 0) << child.ErrorLog();
    std::string masked = uri;
    masked.replace(at + 1, 7, "***");
    EXPECT_NE(child.output.find("(PostgreSQL " + masked + ")"), std::string::npos) << child.output;
    EXPECT_TRUE(Healthy(port));
    EXPECT_EQ(child.Terminate(), 0);
    EXPECT_EQ(child.output.find("hunter2"), std::string::npos);
    EXPECT_EQ(child.ErrorLog().find("hunter2"), std::string::npos);
}

}  // namespace
}  // namespace server::testing
