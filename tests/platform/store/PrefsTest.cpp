#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t LinesWith(std::string_view fragment) {
    const auto lines = Log::Recent();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

fs::path Suffixed(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Prefs::UseMemoryOnly();
        Prefs::SetBeforeRenameHookForTests(nullptr);
    }
    void TearDown() override {
        Prefs::SetBeforeRenameHookForTests(nullptr);
        Prefs::UseMemoryOnly();
        Log::SetEcho(true);
    }

    test::TempDir dir;
    fs::path file = dir / "config" / "prefs.json";
};

TEST_F(PrefsTest, RoundTripsThroughAFileWrittenSortedAndPretty) {
    Prefs::Open(file);
    EXPECT_EQ(Prefs::CurrentPath(), file);
    EXPECT_FALSE(Prefs::HasKey("zeta"));
    EXPECT_TRUE(Log::Recent().empty()) << "a missing file is simply an empty store";

    const std::string awkward = "l\xC3\xADnea \"1\"\n\ttab \\ end";
    Prefs::SetInt("zeta", -42);
    Prefs::SetInt("max", INT_MAX);
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetString("alpha", awkward);
    Prefs::SetString("digits", "7");
    Prefs::SetString("empty", "");
    ASSERT_TRUE(Prefs::Save());

    const std::string text = ReadBytes(file);
    const auto doc = nlohmann::json::parse(text);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc.size(), 6u);
    EXPECT_EQ(doc["digits"], "7");
    EXPECT_EQ(doc["zeta"], -42);
    const auto at = [&](const char* key) { return text.find(std::string("\n  \"") + key + "\": "); };
    ASSERT_NE(at("alpha"), std::string::npos) << text;
    EXPECT_LT(at("alpha"), at("digits"));
    EXPECT_LT(at("digits"), at("empty"));
    EXPECT_LT(at("empty"), at("max"));
    EXPECT_LT(at("max"), at("min"));
    EXPECT_LT(at("min"), at("zeta"));
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";

    Prefs::UseMemoryOnly();
    EXPECT_FALSE(Prefs::HasKey("alpha"));
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("zeta"), -42);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetString("alpha"), awkward);
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetInt("digits", -1), -1) << "a string of digits stays a string";
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(ReadBytes(file), text) << "saving what was loaded gives the same bytes";
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(PrefsTest, KeepsTypesApartAndDeletes) {
    EXPECT_EQ(Prefs::GetInt("n", 3), 3);
    EXPECT_EQ(Prefs::GetString("n", "d"), "d");

    Prefs::SetInt("n", 7);
    EXPECT_TRUE(Prefs::HasKey("n"));
    EXPECT_EQ(Prefs::GetInt("n", 3), 7);
    EXPECT_EQ(Prefs::GetString("n", "d"), "d");

    Prefs::SetString("n", "8");
    EXPECT_EQ(Prefs::GetInt("n", 3), 3);
    EXPECT_EQ(Prefs::GetString("n", "d"), "8");

    Prefs::SetInt("n", 9);
    EXPECT_EQ(Prefs::GetInt("n"), 9);
    EXPECT_EQ(Prefs::GetString("n"), "");

    Prefs::SetString("s", "x");
    Prefs::DeleteKey("n");
    Prefs::DeleteKey("never set");
    EXPECT_FALSE(Prefs::HasKey("n"));
    EXPECT_EQ(Prefs::GetString("s"), "x");
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("s"));

    Prefs::SetInt("n", 1);
    EXPECT_TRUE(Prefs::CurrentPath().empty());
    EXPECT_TRUE(Prefs::Save()) << "memory only: nothing to write, nothing failed";
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideReportedOnceAndReplacedByTheNextSave) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage bytes", std::string("\x00\xff\xfe{garbage\x01", 11)},
        {"empty file", ""},
        {"truncated", "{\"a\": 1,"},
        {"array", "[1, 2]"},
        {"bare number", "42"},
        {"float value", "{\"a\": 1.5}"},
        {"bool value", "{\"a\": true}"},
        {"null value", "{\"a\": null}"},
        {"nested object", "{\"a\": {\"b\": 1}}"},
        {"int out of range", "{\"a\": 4294967296}"},
        {"negative out of range", "{\"a\": -2147483649}"},
        {"one bad value among good", "{\"good\": 1, \"a\": [1]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const fs::path path = caseDir / "prefs.json";
        const fs::path aside = Suffixed(path, ".corrupt-1");
        WriteBytes(path, c.bytes);
        Log::Clear();

        Prefs::Open(path);
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_FALSE(Prefs::HasKey("good")) << "nothing of a bad file is half-loaded";
        EXPECT_EQ(Prefs::GetInt("a", 5), 5);
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(ReadBytes(aside), c.bytes) << "the bad file is kept as it was";
        ASSERT_EQ(Log::Recent().size(), 1u);
        EXPECT_EQ(LinesWith("warning: "), 1u);
        EXPECT_EQ(LinesWith(path.string() + "'"), 1u);
        EXPECT_EQ(LinesWith(aside.string()), 1u);

        Prefs::SetInt("a", 6);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Open(path);
        EXPECT_EQ(Prefs::GetInt("a"), 6);
        EXPECT_EQ(Log::Recent().size(), 1u) << "the new file loads without complaint";
    }
}

TEST_F(PrefsTest, SetsAsideUnderTheFirstFreeNumber) {
    fs::create_directories(file.parent_path());
    WriteBytes(Suffixed(file, ".corrupt-1"), "first");
    WriteBytes(Suffixed(file, ".corrupt-3"), "third");
    WriteBytes(file, "not json");

    Prefs::Open(file);
    EXPECT_EQ(ReadBytes(Suffixed(file, ".corrupt-1")), "first");
    EXPECT_EQ(ReadBytes(Suffixed(file, ".corrupt-2")), "not json");
    EXPECT_EQ(ReadBytes(Suffixed(file, ".corrupt-3")), "third");
    EXPECT_EQ(LinesWith(".corrupt-2"), 1u);
}

TEST_F(PrefsTest, FailedSaveReturnsFalseWithOneErrorAndKeepsTheValues) {
    WriteBytes(dir / "blocker", "a file where a folder should be");
    const fs::path blocked = dir / "blocker" / "prefs.json";
    Prefs::Open(blocked);
    Prefs::SetInt("n", 4);

    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Log::Recent().size(), 1u);
    EXPECT_EQ(LinesWith("error: "), 1u);
    EXPECT_EQ(LinesWith(blocked.string()), 1u);
    EXPECT_EQ(Prefs::GetInt("n"), 4);
}

TEST_F(PrefsTest, DefaultPathFollowsXdgConfigHomeThenHome) {
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
        void Set(const char* value) const { value ? ::setenv(name, value, 1) : ::unsetenv(name); }
    };
    const Env xdg("XDG_CONFIG_HOME");
    const Env home("HOME");
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/cfg", "/home/ana", "/xdg/cfg/vrrunner/prefs.json"},
        {nullptr, "/home/ana", "/home/ana/.config/vrrunner/prefs.json"},
        {"", "/home/ana", "/home/ana/.config/vrrunner/prefs.json"},
        {"relative/cfg", "/home/ana", "/home/ana/.config/vrrunner/prefs.json"},
    };
    for (const auto& c : cases) {
        xdg.Set(c.xdg);
        home.Set(c.home);
        EXPECT_EQ(Prefs::DefaultPath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

// Runs `body` in a child process and returns its wait status.
template <class F>
int InChild(F body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(PrefsTest, CrashBetweenWriteAndRenameLeavesTheOldFile) {
    Prefs::Open(file);
    Prefs::SetString("state", "old");
    Prefs::SetInt("n", 1);
    ASSERT_TRUE(Prefs::Save());
    const std::string oldText = ReadBytes(file);

    Prefs::SetString("state", "new");
    Prefs::SetInt("n", 2);
    Prefs::SetInt("extra", 3);
    pid_t child = 0;
    const pid_t parentPid = ::getpid();
    const int status = InChild([] {
        Prefs::SetBeforeRenameHookForTests([] { ::raise(SIGKILL); });
        Prefs::Save();
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the hook must have run";

    EXPECT_EQ(ReadBytes(file), oldText);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("prefs.json.tmp-")) {
            child = static_cast<pid_t>(std::stoi(name.substr(15)));
            const auto written = nlohmann::json::parse(ReadBytes(entry.path()));
            EXPECT_EQ(written["state"], "new") << "the temporary file was complete when the process died";
        }
    }
    EXPECT_NE(child, 0) << "the temporary file is named after the saving process";
    EXPECT_NE(child, parentPid);

    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("state"), "old");
    EXPECT_FALSE(Prefs::HasKey("extra"));
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(PrefsTest, KillAtRandomInstantsLeavesOldOrNewNeverBroken) {
    constexpr int kKeys = 300;
    const auto fill = [](char letter, int generation) {
        for (int i = 0; i < kKeys; ++i)
            Prefs::SetString("key" + std::to_string(1000 + i), std::string(200, letter));
        Prefs::SetInt("generation", generation);
    };
    Prefs::Open(file);
    fill('n', 2);
    ASSERT_TRUE(Prefs::Save());
    const std::string newText = ReadBytes(file);
    fill('o', 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Prefs::Save());
    const auto saveTime = std::chrono::steady_clock::now() - start;
    const std::string oldText = ReadBytes(file);
    ASSERT_NE(oldText, newText);

    // Kill instants spread over about two saves, so they land in writes, flushes and renames alike.
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 2 + 50;
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<long> delay(0, spread);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            for (int k = 0;; ++k) {
                k % 2 == 0 ? fill('n', 2) : fill('o', 1);
                Prefs::Save();
                if (k == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(3);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(started) << "the child died before its first save";

        const std::string text = ReadBytes(file);
        ASSERT_TRUE(text == oldText || text == newText) << "round " << round << ": broken file of " << text.size()
                                                        << " bytes";
        (text == oldText ? sawOld : sawNew)++;
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);

    Prefs::Open(file);
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_EQ(Prefs::GetString("key1000").size(), 200u);
}

}  // namespace
}  // namespace platform
