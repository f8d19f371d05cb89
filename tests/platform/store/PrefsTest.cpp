/*
 * Exercises the Prefs key-value store against real files, folders, links and processes. Prefs and
 * Log hold process-wide state, so the fixture resets both around each test. A typical test opens a
 * path in a temporary folder, sets values, saves, and then looks at the bytes on disk as well as
 * at what a second Open loads. Log lines are counted too, because ordinary use must stay silent
 * and a problem must be reported a fixed number of times. Forked children play the processes that
 * die during a save.
 */
#include "platform/store/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// proves that the file exists. Binary mode keeps the bytes exact.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces any old content but creates no parent folder, so callers make that first. The stream is
// a temporary that closes at the end of the statement, which means the bytes are in the file
// before the next line runs.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Counts lines, not occurrences: a message that holds the fragment twice still counts once.
std::size_t LinesWith(std::string_view fragment) {
    const auto lines = Log::Recent();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

// Appends to the file name itself, so "prefs.json" with ".corrupt-1" gives "prefs.json.corrupt-1".
// The / operator would name a child of the file instead.
fs::path Suffixed(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

class PrefsTest : public ::testing::Test {
protected:
    // The tests compare exact log counts and expect an empty store, so lines, values or a hook
    // left by an earlier test would make them fail.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Prefs::UseMemoryOnly();
        Prefs::SetBeforeRenameHookForTests(nullptr);
    }
    // Runs even when an ASSERT ended the test early. It detaches the store from this test's
    // folder, so that no later Save writes there.
    void TearDown() override {
        Prefs::SetBeforeRenameHookForTests(nullptr);
        Prefs::UseMemoryOnly();
        Log::SetEcho(true);
    }

    test::TempDir dir;
    // Must be declared after dir, which its initializer uses. The "config" folder does not exist
    // at first: tests that write the file by hand create it, the others leave that to Save.
    fs::path file = dir / "config" / "prefs.json";
};

TEST_F(PrefsTest, RoundTripsThroughAFileWrittenSortedAndPretty) {
    Prefs::Open(file);
    EXPECT_EQ(Prefs::CurrentPath(), file);
    EXPECT_FALSE(Prefs::HasKey("zeta"));
    EXPECT_TRUE(Log::Recent().empty()) << "a missing file is simply an empty store";

    // Mixes a two-byte UTF-8 character with a quote, newline, tab and backslash, which JSON has to
    // escape.
    const std::string awkward = "l\xC3\xADnea \"1\"\n\ttab \\ end";
    // The keys are set out of alphabetical order, so the position checks below prove sorting and
    // not just insertion order.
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
    // Finds a key only when it starts a line with a two-space indent and is followed by a colon
    // and a space, so the search checks the layout as well as the order.
    const auto at = [&](const char* key) { return text.find(std::string("\n  \"") + key + "\": "); };
    ASSERT_NE(at("alpha"), std::string::npos) << text;
    EXPECT_LT(at("alpha"), at("digits"));
    EXPECT_LT(at("digits"), at("empty"));
    EXPECT_LT(at("empty"), at("max"));
    EXPECT_LT(at("max"), at("min"));
    EXPECT_LT(at("min"), at("zeta"));
    // The distance between the iterators is the number of entries in the folder, and the only one
    // allowed is prefs.json.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";

    // Leaving the file empties the store, so the values found after the second Open can only have
    // come from disk.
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

// A key has one value of one type. A setter replaces both, and a getter of the other type returns
// its default without converting: after SetString("n", "8"), GetInt("n", 3) gives 3, not 8.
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

    // No test step has opened a file, so the store is still memory-only from SetUp. Save then
    // reports success and must leave the temporary folder empty.
    Prefs::SetInt("n", 1);
    EXPECT_TRUE(Prefs::CurrentPath().empty());
    EXPECT_TRUE(Prefs::Save()) << "memory only: nothing to write, nothing failed";
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideReportedOnceAndReplacedByTheNextSave) {
    // Each input is not JSON, not a single document, not an object at the top level, or too large.
    // In "two objects" the first object would parse on its own, so the text after it must be
    // noticed. The garbage string passes its length because it begins with a zero byte, which
    // would otherwise end it at once. The last case is valid JSON that fails only on size.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage bytes", std::string("\x00\xff\xfe{garbage\x01", 11)},
        {"empty file", ""},
        {"truncated", "{\"a\": 1,"},
        {"array", "[1, 2]"},
        {"bare number", "42"},
        {"bare string", "\"a\""},
        {"two objects", "{\"a\": 1}{\"good\": 2}"},
        {"larger than the cap", "{\"good\": 1, \"a\": \"" + std::string(Prefs::kMaxFileBytes, 'x') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the number of the set-aside file at 1.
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
        // The set-aside name begins with the original path, so the closing quote is needed to
        // match the original path itself.
        EXPECT_EQ(LinesWith(path.string() + "'"), 1u);
        EXPECT_EQ(LinesWith(aside.string()), 1u);

        // The bad file was moved away, which leaves its path free for a normal save. The log is
        // not cleared here, so a total of one shows that neither the save nor the second Open
        // added a line.
        Prefs::SetInt("a", 6);
        ASSERT_TRUE(Prefs::Save());
        Prefs::Open(path);
        EXPECT_EQ(Prefs::GetInt("a"), 6);
        EXPECT_EQ(Log::Recent().size(), 1u) << "the new file loads without complaint";
    }
}

// With 1 and 3 taken, the gap at 2 must be used; counting on from the highest number would give 4.
// The files already set aside must not be overwritten.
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
    // A regular file in the place of the parent folder makes every attempt to create something
    // below it fail, even for root, which permission bits would not achieve.
    WriteBytes(dir / "blocker", "a file where a folder should be");
    const fs::path blocked = dir / "blocker" / "prefs.json";
    Prefs::Open(blocked);
    Prefs::SetInt("n", 4);

    EXPECT_FALSE(Prefs::Save());
    // The log was last cleared in SetUp, so a total of one also shows that Open said nothing about
    // a path that does not exist.
    EXPECT_EQ(Log::Recent().size(), 1u);
    EXPECT_EQ(LinesWith("error: "), 1u);
    EXPECT_EQ(LinesWith(blocked.string()), 1u);
    EXPECT_EQ(Prefs::GetInt("n"), 4);
}

TEST_F(PrefsTest, DefaultPathFollowsXdgConfigHomeThenHome) {
    // Restores one environment variable when it goes out of scope, also after an early exit from
    // the test. The optional tells a variable that was unset from one that was empty, so each goes
    // back to its own state.
    struct Env {
        const char* name;
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            // The value is copied because the pointer from getenv may become invalid once setenv
            // changes the variable.
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
        void Set(const char* value) const { value ? ::setenv(name, value, 1) : ::unsetenv(name); }
    };
    const Env xdg("XDG_CONFIG_HOME");
    const Env home("HOME");
    // An empty or relative XDG_CONFIG_HOME counts as unset: "relative/cfg" with HOME "/home/ana"
    // still gives "/home/ana/.config/vrrunner/prefs.json".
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
    // The child starts with a copy of the parent's store and log. It leaves through _exit, which
    // runs no destructors or exit handlers, so the test framework and the fixture are torn down
    // only in the parent.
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

    // These changes stay in memory here. The child inherits them through fork and tries to save
    // them, while the file still holds the old values.
    Prefs::SetString("state", "new");
    Prefs::SetInt("n", 2);
    Prefs::SetInt("extra", 3);
    pid_t child = 0;
    const pid_t parentPid = ::getpid();
    const int status = InChild([] {
        // The hook runs after the temporary file is written and before it is renamed. SIGKILL
        // cannot be caught, so no cleanup code gets a chance to run.
        Prefs::SetBeforeRenameHookForTests([] { ::raise(SIGKILL); });
        Prefs::Save();
    });
    // If Save had returned without reaching the hook, the child would have exited with 0 and the
    // checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the hook must have run";

    EXPECT_EQ(ReadBytes(file), oldText);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const auto name = entry.path().filename().string();
        if (name.starts_with("prefs.json.tmp-")) {
            // The prefix "prefs.json.tmp-" is 15 characters long, so the rest is the process id:
            // "prefs.json.tmp-4321" gives 4321.
            child = static_cast<pid_t>(std::stoi(name.substr(15)));
            const auto written = nlohmann::json::parse(ReadBytes(entry.path()));
            EXPECT_EQ(written["state"], "new") << "the temporary file was complete when the process died";
        }
    }
    // The value is still 0 if the loop met no temporary file.
    EXPECT_NE(child, 0) << "the temporary file is named after the saving process";
    EXPECT_NE(child, parentPid);

    // The child has been waited for, so its id no longer belongs to a running process and Open may
    // remove its leftover. The parent's unsaved values are replaced by the old ones from the file.
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("state"), "old");
    EXPECT_FALSE(Prefs::HasKey("extra"));
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_FALSE(fs::exists(Suffixed(file, ".tmp-" + std::to_string(child)))) << "the next open removes it";
}

// Children save in an endless loop and are killed at varying moments. After each kill the file
// must equal one of two complete texts byte for byte.
TEST_F(PrefsTest, KillAtRandomInstantsLeavesOldOrNewNeverBroken) {
    constexpr int kKeys = 300;
    // Writes 300 values of 200 letters, about 60,000 bytes, so that a save takes measurable time.
    // Both variants produce texts of equal length, so a mixture of the two could not be told by
    // its size, only by comparing the content.
    const auto fill = [](char letter, int generation) {
        for (int i = 0; i < kKeys; ++i)
            Prefs::SetString("key" + std::to_string(1000 + i), std::string(200, letter));
        Prefs::SetInt("generation", generation);
    };
    Prefs::Open(file);
    fill('n', 2);
    ASSERT_TRUE(Prefs::Save());
    const std::string newText = ReadBytes(file);
    // The old variant is saved last, so the file holds it when the rounds begin. This save is also
    // the one that is timed.
    fill('o', 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Prefs::Save());
    const auto saveTime = std::chrono::steady_clock::now() - start;
    const std::string oldText = ReadBytes(file);
    ASSERT_NE(oldText, newText);

    // Kill instants spread over about two saves, so they land in writes, flushes and renames alike.
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 2 + 50;
    // A fixed seed repeats the same random sequence, though the range still follows the measured
    // time: a save of 1000 microseconds gives delays from 0 to 2050.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<long> delay(0, spread);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 40; ++round) {
        // Through this pipe the child reports that its first save is done, so the delay starts
        // while it is saving repeatedly and not while it is still starting up.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            // Has no normal end; the parent's SIGKILL stops it. Alternating the variants means
            // that each save changes the content, so both outcomes are possible.
            for (int k = 0;; ++k) {
                k % 2 == 0 ? fill('n', 2) : fill('o', 1);
                Prefs::Save();
                if (k == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(3);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies early, read returns 0
        // instead of blocking for ever.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Checked only after the kill and the wait, so a failure here leaves no child behind that
        // keeps on writing.
        ASSERT_TRUE(started) << "the child died before its first save";

        const std::string text = ReadBytes(file);
        ASSERT_TRUE(text == oldText || text == newText) << "round " << round << ": broken file of " << text.size()
                                                        << " bytes";
        (text == oldText ? sawOld : sawNew)++;
    }
    // The counts are recorded but not compared with anything, because how often each variant is
    // seen depends on the timing of the machine.
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);

    // Killed children may have left temporary files here. Open must still load a complete file
    // without a message, and in both variants the value has 200 letters.
    Prefs::Open(file);
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_EQ(Prefs::GetString("key1000").size(), 200u);
}

// The names in `folder`, sorted, with what each one is; for checking that nothing was created, moved or changed.
std::string Listing(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code the iterator does not throw when the folder cannot be opened; the listing
    // is then empty.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Uses the type of the entry itself and not of a link's target, so a link replaced by a
        // regular file shows up as a change.
        std::string line = entry.path().filename().string() + ":" +
                           std::to_string(static_cast<int>(entry.symlink_status().type()));
        if (entry.is_symlink()) line += "->" + fs::read_symlink(entry.path()).string();
        // Only regular files are read. Opening a FIFO that has no writer would block.
        if (entry.symlink_status().type() == fs::file_type::regular) line += "=" + ReadBytes(entry.path());
        names.push_back(line);
    }
    // Directory iteration has no guaranteed order, so two listings can be compared only after
    // sorting.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + "\n";
    return all;
}

// What `path` is and, for a folder, what it holds.
std::string Describe(const fs::path& path) {
    std::error_code ec;
    // Does not follow links, which lets even a link loop be described. A missing path gives the
    // type for "not found" instead of an exception.
    const auto status = fs::symlink_status(path, ec);
    std::string text = std::to_string(static_cast<int>(status.type()));
    if (status.type() == fs::file_type::symlink) text += "->" + fs::read_symlink(path, ec).string();
    if (status.type() == fs::file_type::directory) text += "\n" + Listing(path);
    return text;
}

// bind creates the socket's entry in the folder, and closing the descriptor does not remove it, so
// the path stays a socket for the test.
void MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. A longer path would be cut off and the socket would appear
    // under another name; the strict comparison also leaves room for the final zero.
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);
}

TEST_F(PrefsTest, PathThatIsNoFileIsRefusedOnceLeftAloneAndEverySaveFails) {
    // The last field is a fragment that must appear in the message. For a link it names what the
    // link leads to, so a link to /dev/null is "a device". The trailing slash case ends in an
    // empty file name and therefore names no file at all.
    const struct {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;
        const char* why;
    } cases[] = {
        {"empty folder", [](const fs::path& d) { fs::create_directory(d / "prefs.json"); return d / "prefs.json"; },
         "a folder"},
        {"folder with files",
         [](const fs::path& d) {
             fs::create_directory(d / "prefs.json");
             WriteBytes(d / "prefs.json" / "keep.txt", "keep me");
             return d / "prefs.json";
         },
         "a folder"},
        {"/dev/null", [](const fs::path&) { return fs::path("/dev/null"); }, "a device"},
        {"/dev/zero", [](const fs::path&) { return fs::path("/dev/zero"); }, "a device"},
        {"FIFO",
         [](const fs::path& d) {
             // A blocking open for reading would wait here for a writer, so the kind of the path
             // has to be known before its content is read.
             EXPECT_EQ(::mkfifo((d / "prefs.json").c_str(), 0600), 0);
             return d / "prefs.json";
         },
         "a FIFO"},
        {"socket", [](const fs::path& d) { MakeSocket(d / "prefs.json"); return d / "prefs.json"; }, "a socket"},
        {"link to a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "real");
             fs::create_symlink("real", d / "prefs.json");
             return d / "prefs.json";
         },
         "a folder"},
        {"link to /dev/null",
         [](const fs::path& d) {
             fs::create_symlink("/dev/null", d / "prefs.json");
             return d / "prefs.json";
         },
         "a device"},
        {"link loop",
         [](const fs::path& d) {
             // The two links point at each other, so following them never reaches a file.
             fs::create_symlink("b.json", d / "prefs.json");
             fs::create_symlink("prefs.json", d / "b.json");
             return d / "prefs.json";
         },
         "loops"},
        {"trailing slash", [](const fs::path& d) { return d / "sub" / ""; }, "does not name a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const fs::path path = c.make(caseDir.path());
        // Both snapshots are taken after the case is built and before Open. The first covers paths
        // outside the case folder, such as /dev/null; the second would reveal new or renamed
        // neighbours.
        const std::string pathBefore = Describe(path);
        const std::string folderBefore = Listing(caseDir.path());
        Log::Clear();

        Prefs::Open(path);
        ASSERT_EQ(Log::Recent().size(), 1u) << "one clear message";
        EXPECT_EQ(LinesWith("warning: "), 1u);
        EXPECT_EQ(LinesWith(path.string()), 1u);
        EXPECT_EQ(LinesWith(c.why), 1u) << Log::Recent()[0];
        EXPECT_FALSE(Prefs::HasKey("n"));
        EXPECT_EQ(Describe(path), pathBefore);
        EXPECT_EQ(Listing(caseDir.path()), folderBefore) << "nothing set aside, nothing created";

        Prefs::SetInt("n", 4);
        EXPECT_EQ(Prefs::GetInt("n"), 4) << "the game runs on from memory";
        // Clears the warning from Open, so the counts below belong to the two saves alone. Unlike
        // the single warning, the error is repeated for each failed save.
        Log::Clear();
        EXPECT_FALSE(Prefs::Save());
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(Prefs::SaveErrorCount(), 2);
        EXPECT_EQ(LinesWith("error: "), 2u);
        EXPECT_EQ(LinesWith(c.why), 2u);
        EXPECT_EQ(Describe(path), pathBefore);
        EXPECT_EQ(Listing(caseDir.path()), folderBefore);
    }
    // With enough rights, a save that renamed its temporary file over the path would have turned
    // these devices into regular files.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(PrefsTest, SymbolicLinkIsFollowedAndStaysALinkWhenItsTargetIsReplaced) {
    // A leading "@" stands for the case folder, whose path is known only at run time. Targets
    // without it stay relative and are resolved from the folder that holds the link.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link (under the folder) and what it points to
        std::string real;                                        // the file behind them, under the folder
        bool realExists;
    } cases[] = {
        {"relative", {{"prefs.json", "real.json"}}, "real.json", true},
        {"absolute into another folder", {{"prefs.json", "@/elsewhere/real.json"}}, "elsewhere/real.json", true},
        {"chain of two", {{"prefs.json", "mid.json"}, {"mid.json", "deeper/real.json"}}, "deeper/real.json", true},
        {"dangling", {{"prefs.json", "absent/real.json"}}, "absent/real.json", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const fs::path real = caseDir / c.real;
        if (c.realExists) {
            fs::create_directories(real.parent_path());
            WriteBytes(real, "{\"n\": 1, \"keep\": \"x\"}");
        }
        const auto pointsTo = [&](const std::string& to) {
            // For "@/elsewhere/real.json" the "@" is dropped and the rest is appended to the case
            // folder, giving an absolute target.
            return to.starts_with("@") ? fs::path(caseDir.path().string() + to.substr(1)) : fs::path(to);
        };
        for (const auto& [link, to] : c.links) fs::create_symlink(pointsTo(to), caseDir / link);
        const fs::path path = caseDir / "prefs.json";
        Log::Clear();

        Prefs::Open(path);
        // The dangling link has nothing to load, so the default 0 comes back; the others read 1
        // from the real file.
        EXPECT_EQ(Prefs::GetInt("n", 0), c.realExists ? 1 : 0);
        Prefs::SetInt("n", 2);
        ASSERT_TRUE(Prefs::Save());
        // Renaming a temporary file onto the link would replace the link itself, so Save has to
        // rename onto the file at the end of the chain.
        for (const auto& [link, to] : c.links) {
            ASSERT_TRUE(fs::is_symlink(caseDir / link)) << link;
            EXPECT_EQ(fs::read_symlink(caseDir / link), pointsTo(to));
        }
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(real)));
        const auto doc = nlohmann::json::parse(ReadBytes(real));
        EXPECT_EQ(doc["n"], 2);
        EXPECT_EQ(doc.contains("keep"), c.realExists);
        // Searches all subfolders, because the temporary file may have been written next to the
        // real file instead of next to the link.
        for (const auto& entry : fs::recursive_directory_iterator(caseDir.path()))
            EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
        EXPECT_TRUE(Log::Recent().empty());
    }
}

// The set-aside copy is named after the target, "real.json.corrupt-1", and lies beside it. The
// link then dangles until the next Save creates real.json again.
TEST_F(PrefsTest, UnreadableTargetOfALinkIsSetAsideAndTheLinkKept) {
    fs::create_directories(file.parent_path());
    const fs::path real = file.parent_path() / "real.json";
    WriteBytes(real, "not json");
    fs::create_symlink("real.json", file);

    Prefs::Open(file);
    EXPECT_EQ(ReadBytes(Suffixed(real, ".corrupt-1")), "not json");
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(LinesWith("warning: "), 1u);
    Prefs::SetInt("n", 3);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(real))["n"], 3);
}

TEST_F(PrefsTest, SaveKeepsThePermissionsOfTheOldFile) {
    fs::create_directories(file.parent_path());
    WriteBytes(file, "{}");
    // Save puts a new file in place of the old one, and a new file would normally get its
    // permissions from the process defaults. Restricting the old file to its owner first shows
    // that they are carried over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    Prefs::Open(file);
    Prefs::SetInt("n", 1);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(PrefsTest, OpenRemovesOnlyTheTemporariesOfSavesThatDied) {
    // Waiting for the child releases its id, so the number stands for a process that no longer
    // exists.
    const auto deadPid = [] {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(0);
        ::waitpid(pid, nullptr, 0);
        return pid;
    };
    const pid_t dead = deadPid();
    const pid_t deadToo = deadPid();
    fs::create_directories(file.parent_path());
    const auto temp = [&](const std::string& name) { return file.parent_path() / name; };
    const std::string deadTemp = "prefs.json.tmp-" + std::to_string(dead);
    // A leftover with this process's own id may go as well: no save is running in this process
    // while it calls Open.
    const std::string ownTemp = "prefs.json.tmp-" + std::to_string(::getpid());
    WriteBytes(temp(deadTemp), "{\"half\": ");
    WriteBytes(temp(ownTemp), "{\"half\": ");
    // The parent process is alive and may be saving into its own temporary right now.
    const std::string liveTemp = "prefs.json.tmp-" + std::to_string(::getppid());
    WriteBytes(temp(liveTemp), "live");
    WriteBytes(temp("prefs.json.tmp-abc"), "not a pid");
    WriteBytes(temp("other.json.tmp-" + std::to_string(dead)), "another file's");
    // Needs a second dead id, because the name with the first one is already taken by a file. The
    // id alone would allow removal, so only being a folder protects this entry.
    fs::create_directory(temp("prefs.json.tmp-" + std::to_string(deadToo)));
    WriteBytes(file, "{\"n\": 5}");

    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("n"), 5);
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_FALSE(fs::exists(temp(deadTemp)));
    EXPECT_FALSE(fs::exists(temp(ownTemp)));
    EXPECT_TRUE(fs::exists(temp(liveTemp)));
    EXPECT_TRUE(fs::exists(temp("prefs.json.tmp-abc")));
    EXPECT_TRUE(fs::exists(temp("other.json.tmp-" + std::to_string(dead))));
    EXPECT_TRUE(fs::is_directory(temp("prefs.json.tmp-" + std::to_string(deadToo)))) << "only files are removed";
}

TEST_F(PrefsTest, ValueOfAnotherTypeIsKeptAsReadButNeverReadAsIntOrString) {
    // The whole numbers lie just outside the int range, by one on either side, or at the top of
    // the unsigned 64-bit range. "3.0" has a whole value but is written as a real, so it does not
    // count as an int either.
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"real", "1.5"},
        {"integral real", "3.0"},
        {"bool", "true"},
        {"null", "null"},
        {"array", "[1, \"x\"]"},
        {"object", "{\"b\": 1}"},
        {"above int", "2147483648"},
        {"below int", "-2147483649"},
        {"largest unsigned", "18446744073709551615"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir caseDir;
        const fs::path path = caseDir / "prefs.json";
        // Ordinary keys stand before and after the odd one, to show that it does not disturb its
        // neighbours.
        WriteBytes(path, std::string("{\"good\": 1, \"a\": ") + c.json + ", \"text\": \"s\"}");
        Log::Clear();

        Prefs::Open(path);
        EXPECT_TRUE(Log::Recent().empty()) << "a key a later version wrote is no damage";
        EXPECT_FALSE(fs::exists(Suffixed(path, ".corrupt-1")));
        EXPECT_EQ(Prefs::GetInt("good"), 1);
        EXPECT_EQ(Prefs::GetString("text"), "s");
        EXPECT_TRUE(Prefs::HasKey("a"));
        EXPECT_EQ(Prefs::TypeOf("a"), Prefs::Type::Other);
        EXPECT_EQ(Prefs::GetInt("a", 5), 5);
        EXPECT_EQ(Prefs::GetString("a", "d"), "d");
        ASSERT_TRUE(Prefs::Save());
        EXPECT_EQ(nlohmann::json::parse(ReadBytes(path))["a"], nlohmann::json::parse(c.json)) << "kept as it was";

        Prefs::DropKey("a", "the reason");
        ASSERT_EQ(Log::Recent().size(), 1u);
        EXPECT_EQ(LinesWith("warning: "), 1u);
        // The message must carry the lost value in compact JSON form, so the array appears as 'a'
        // = [1,"x"] without the space it had in the file.
        EXPECT_EQ(LinesWith("'a' = " + nlohmann::json::parse(c.json).dump()), 1u) << Log::Recent()[0];
        EXPECT_EQ(LinesWith("the reason"), 1u);
        EXPECT_EQ(Prefs::TypeOf("a"), Prefs::Type::Missing);
        ASSERT_TRUE(Prefs::Save());
        const auto doc = nlohmann::json::parse(ReadBytes(path));
        EXPECT_FALSE(doc.contains("a"));
        EXPECT_EQ(doc["good"], 1);
    }
}

TEST_F(PrefsTest, SizeCapSetsAsideOnlyWhatIsLarger) {
    // Builds valid JSON of exactly the given size. The head has 7 characters and the tail 2, so
    // the value is 9 shorter than the file; size must be at least 9.
    const auto withSize = [](std::size_t size) {
        const std::string head = "{\"a\": \"", tail = "\"}";
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };
    fs::create_directories(file.parent_path());
    WriteBytes(file, withSize(Prefs::kMaxFileBytes));
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetString("a").size(), Prefs::kMaxFileBytes - 9);
    EXPECT_TRUE(Log::Recent().empty());

    // One byte more in the same valid form, so size is the only possible reason for setting the
    // file aside.
    WriteBytes(file, withSize(Prefs::kMaxFileBytes + 1));
    Prefs::Open(file);
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(fs::file_size(Suffixed(file, ".corrupt-1")), Prefs::kMaxFileBytes + 1);
    EXPECT_EQ(LinesWith("larger than"), 1u);
}

TEST_F(PrefsTest, FailedSavesAreCountedUntilTheStoreIsOpenedAgain) {
    const struct {
        const char* name;
        std::function<fs::path(const fs::path& dir)> make;
    } cases[] = {
        {"parent is a file",
         [](const fs::path& d) {
             WriteBytes(d / "blocker", "x");
             return d / "blocker" / "prefs.json";
         }},
        {"read-only folder",
         [](const fs::path& d) {
             fs::create_directory(d / "ro");
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             return d / "ro" / "prefs.json";
         }},
        {"becomes a folder after opening", [](const fs::path& d) { return d / "prefs.json"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped before the case folder is made, since permission bits do not stop root and the
        // save would succeed.
        if (std::string_view(c.name) == "read-only folder" && ::geteuid() == 0) continue;  // root writes anyway
        test::TempDir caseDir;
        const fs::path path = c.make(caseDir.path());
        Prefs::Open(path);
        // Open saw a path with no file yet, so Save must look at the path again and not rely on
        // what Open found.
        if (std::string_view(c.name) == "becomes a folder after opening") fs::create_directory(path);
        EXPECT_EQ(Prefs::SaveErrorCount(), 0);
        Prefs::SetInt("n", 1);
        Log::Clear();
        EXPECT_FALSE(Prefs::Save());
        EXPECT_FALSE(Prefs::Save());
        EXPECT_EQ(Prefs::SaveErrorCount(), 2);
        EXPECT_EQ(LinesWith("error: "), 2u);
        if (fs::is_directory(path)) {
            EXPECT_TRUE(fs::is_empty(path)) << "the folder is left alone";
        }

        // Opening another path sets the count back to 0, and a successful save leaves it there.
        Prefs::Open(caseDir / "good.json");
        EXPECT_EQ(Prefs::SaveErrorCount(), 0);
        EXPECT_TRUE(Prefs::Save());
        EXPECT_EQ(Prefs::SaveErrorCount(), 0);
        fs::permissions(caseDir.path(), fs::perms::all);
        // Only one case has a "ro" folder, so the error code absorbs the failure in the others.
        std::error_code ec;
        fs::permissions(caseDir / "ro", fs::perms::all, ec);
    }
}

}  // namespace
}  // namespace platform
