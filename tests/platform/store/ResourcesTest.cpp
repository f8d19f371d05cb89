#include "platform/store/Resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "platform/core/Log.h"
#include "platform/store/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Resources::SetRoot(dir.path());
    }
    void TearDown() override {
        Resources::SetRoot({});
        Log::SetEcho(true);
    }
    void Write(const fs::path& name, std::string_view bytes) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    test::TempDir dir;
};

TEST_F(ResourcesTest, LoadsNamedTextFromUnderTheRoot) {
    Write("Language/English.txt", "Play=Play\r\nQuit=Quit\n\xC3\xB1\n");
    Write("Language/Espanol.txt", "\xEF\xBB\xBFJugar=Jugar\n");
    Write("top.txt", "");

    EXPECT_EQ(Resources::LoadText("Language/English"), "Play=Play\r\nQuit=Quit\n\xC3\xB1\n");
    EXPECT_EQ(Resources::LoadText("Language/Espanol"), "Jugar=Jugar\n") << "a UTF-8 byte order mark is dropped";
    EXPECT_EQ(Resources::LoadText("top"), "");
    EXPECT_TRUE(Log::Recent().empty()) << "an empty resource is not a missing one";
}

TEST_F(ResourcesTest, MissingResourceIsEmptyWithOneWarning) {
    Write("Language/English.txt", "x");
    for (const char* name : {"Language/Klingon", "Language/English.txt", "Language", "nowhere/at/all"}) {
        SCOPED_TRACE(name);
        Log::Clear();
        EXPECT_EQ(Resources::LoadText(name), "");
        ASSERT_EQ(Log::Recent().size(), 1u);
        EXPECT_TRUE(Log::Contains("warning: resource not found: '" + std::string(name) + "'"));
    }
}

TEST_F(ResourcesTest, RefusesNamesThatCouldLeaveTheRoot) {
    Write("inside/secret.txt", "inside");
    fs::create_directories(dir / "root");
    Resources::SetRoot(dir / "root");
    for (const char* name : {"../inside/secret", "a/../../inside/secret", "..", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        Log::Clear();
        EXPECT_EQ(Resources::LoadText(name), "");
        ASSERT_EQ(Log::Recent().size(), 1u);
        EXPECT_TRUE(Log::Contains("resource name refused"));
    }
    Write("root/a..b.txt", "dots inside a name are fine");
    EXPECT_EQ(Resources::LoadText("a..b"), "dots inside a name are fine");
}

TEST_F(ResourcesTest, RootComesFromSetRootThenEnvironmentThenBuild) {
    std::optional<std::string> saved;
    if (const char* v = std::getenv("VRRUNNER_ASSETS")) saved = v;

    ::setenv("VRRUNNER_ASSETS", "/from/env", 1);
    EXPECT_EQ(Resources::Root(), dir.path());
    Resources::SetRoot({});
    EXPECT_EQ(Resources::Root(), fs::path("/from/env"));
    ::unsetenv("VRRUNNER_ASSETS");
    EXPECT_EQ(Resources::Root().filename(), "assets");

    saved ? ::setenv("VRRUNNER_ASSETS", saved->c_str(), 1) : ::unsetenv("VRRUNNER_ASSETS");
}

}  // namespace
}  // namespace platform
