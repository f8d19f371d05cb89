#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int status;
    std::string out;
};

// Runs vrrunner with `args`; stdout is captured, stderr is folded into it when `withErrors`.
Result RunVrRunner(const std::string& args, bool withErrors = false) {
    std::string cmd = std::string(VRRUNNER_EXE) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    Result r{-1, {}};
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string TempPath(const std::string& name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "vrrunner-cli";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(CommandLine, BadOptionsAndUnreadableInputExitWithStatus2AndOneMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"--headless --bogus", "bogus"},
        {"--headless --level 31", "level"},
        {"--headless --frames abc", "frames"},
        {"--headless --seconds 2 --frames 3", "excludes"},
        {"--headless --input /nonexistent/input.txt", "cannot read input file"},
    };
    for (auto [args, fragment] : cases) {
        SCOPED_TRACE(args);
        Result r = RunVrRunner(args, true);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find(fragment), std::string::npos) << r.out;
    }
    std::string bad = TempPath("bad-input.txt");
    std::ofstream(bad) << "0 axis Vertical -1\n1 key NoSuchKey 1\n";
    Result r = RunVrRunner("--headless --input " + bad, true);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find(":2:"), std::string::npos) << r.out;
}

TEST(CommandLine, AHeadlessRunPrintsOneJsonSummary) {
    std::string prefs = TempPath("summary-prefs.json");
    std::filesystem::remove(prefs);
    std::string input = TempPath("forward.txt");
    std::ofstream(input) << "# hold forward from half a second\n0.5 axis Vertical 1\n";
    Result r = RunVrRunner("--headless --level 2 --start --frames 144 --seed 3 --input " + input + " --prefs " + prefs);
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    for (const char* key : {"frames", "state", "level", "position", "speed", "timeScale", "countdown", "recycled",
                            "deaths", "completions"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["frames"], 144);  // two seconds: still in the empty first segment of the run
    EXPECT_EQ(j["state"], "jugando");
    EXPECT_EQ(j["level"], 2);
    EXPECT_GT(j["position"][2].get<double>(), 5);
    EXPECT_NEAR(j["countdown"].get<double>(), 18, 0.1);
    EXPECT_EQ(j["bands"].size(), 8u);
    EXPECT_GT(j["musicLength"].get<double>(), 100);
}

}  // namespace
