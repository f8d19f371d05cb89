#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "menu/LanguageManager.h"
#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "platform/store/Resources.h"
#include "platform/store/TempDir.h"
#include "support/ScopedEnv.h"

namespace game::testing {

// A temporary assets folder for language resources, an in-memory store, an English device and no manager yet.
class LanguageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetEcho(false);
        platform::Log::Clear();
        platform::Prefs::UseMemoryOnly();
        platform::Resources::SetRoot(assets.path());
        LanguageManager::Reiniciar();
    }
    void TearDown() override {
        LanguageManager::Reiniciar();
        platform::Resources::SetRoot({});
        platform::Prefs::UseMemoryOnly();
        platform::Log::SetEcho(true);
    }

    // Writes <assets>/<relative>.txt, making folders as needed.
    void WriteResource(const std::filesystem::path& relative, std::string_view text) {
        std::filesystem::path file = assets / relative;
        file += ".txt";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void WriteLanguage(std::string_view name, std::string_view text) {
        WriteResource(std::filesystem::path("Language") / name, text);
    }
    // Every language says its own name for "#level", so a test can tell which table is loaded.
    void WriteEveryLanguage() {
        for (std::string_view name : kIdiomas)
            WriteLanguage(name, "\"#level\" = \"level-" + std::string(name) + "\";\n");
    }
    static void Device(const char* locale) { ::setenv("LC_ALL", locale, 1); }

    static constexpr std::string_view kIdiomas[] = {"English", "Spanish",  "Catalan", "Chinese",    "French", "German",
                                                    "Italian", "Japanese", "Korean",  "Portuguese", "Russian"};

    platform::test::TempDir assets;
    ScopedEnv lcAll{"LC_ALL", "en_GB.UTF-8"};
    ScopedEnv lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv lang{"LANG", nullptr};
};

}  // namespace game::testing
