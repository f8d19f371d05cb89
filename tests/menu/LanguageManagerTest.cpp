/*
 * Checks how the language manager picks, stores, loads and cycles languages, and whether the
 * shipped language files agree with one another. The Idiomas tests use small tables in a temporary
 * folder; the manager decides its language when instance() first creates it, so files, device and
 * store are prepared before that call and Reiniciar makes it decide afresh. The Recursos tests
 * read the real files and feed them to the static parser LeerEntradas without creating a manager.
 */
#include "menu/LanguageManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "flow/Debugs.h"
#include "menu/LanguageFixture.h"
#include "platform/core/World.h"
#include "platform/render/gl/TextLayout.h"

using namespace game;
using game::testing::LanguageFixture;
using platform::Log;
using platform::Prefs;

namespace {

using Tabla = std::map<std::string, std::string, std::less<>>;

// Returns the matching lines in log order, so tests can count repeats and look at single messages,
// which a plain Contains can't do.
std::vector<std::string> LinesWith(std::string_view fragment) {
    std::vector<std::string> out;
    for (const auto& line : Log::Recent())
        if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
}

class Idiomas : public LanguageFixture {};

TEST_F(Idiomas, TheDeviceLanguageDecidesWhetherTheStoredChoiceCounts) {
    WriteEveryLanguage();
    struct Caso {
        const char* dispositivo;
        const char* guardado;  // null: no stored choice
        const char* elegido;
        const char* textos;  // whose table is loaded
    };
    // The rows work as pairs: a stored French wins on a Spanish device but loses on a Dutch one.
    // The plain C locale lets a stored Japanese stand, so it doesn't count as a device outside the
    // list.
    const Caso casos[] = {
        {"nl_NL.UTF-8", "French", "English", "English"},  // a device outside the list ignores the store
        {"es_ES.UTF-8", nullptr, "Spanish", "Spanish"},
        {"es_ES.UTF-8", "French", "French", "French"},
        {"ca_ES@valencia", nullptr, "Catalan", "Catalan"},
        {"zh_CN.UTF-8", nullptr, "Chinese", "Chinese"},
        {"C", "Japanese", "Japanese", "Japanese"},
        {"xx_XX", nullptr, "English", "English"},
        {"de_DE", "Klingon", "Klingon", "English"},  // a stored name is kept as it is, with English texts
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.dispositivo) + " / " + (c.guardado ? c.guardado : "(none)"));
        // Both resets are needed: creating a manager writes its choice to the store, and the next
        // case would take that for a choice already made.
        LanguageManager::Reiniciar();
        Prefs::UseMemoryOnly();
        Device(c.dispositivo);
        if (c.guardado) Prefs::SetString("Language", c.guardado);

        LanguageManager& m = LanguageManager::instance();
        EXPECT_EQ(m.idiomaActual, c.elegido);
        // The decision is written back, so for the Dutch device the stored French is replaced by
        // English.
        EXPECT_EQ(Prefs::GetString("Language"), c.elegido);
        EXPECT_EQ(m.DameTexto("#level"), "level-" + std::string(c.textos));
        EXPECT_EQ(&LanguageManager::instance(), &m) << "one object";
    }
    EXPECT_EQ(LanguageManager::instance().idiomas, std::vector<std::string>(std::begin(kIdiomas), std::end(kIdiomas)));
}

TEST_F(Idiomas, AStoredValueOfAnotherTypeCountsAsNoChoice) {
    WriteEveryLanguage();
    Device("ru_RU.UTF-8");
    // The number is neither converted nor used as an index into the list; the device decides, and
    // the string then replaces it under the same key.
    Prefs::SetInt("Language", 4);
    EXPECT_EQ(LanguageManager::instance().idiomaActual, "Russian");
    EXPECT_EQ(Prefs::GetString("Language"), "Russian");
}

TEST_F(Idiomas, TheChoiceReachesDiskAtCreationAndAtEveryChange) {
    WriteEveryLanguage();
    const auto file = assets / "prefs.json";
    // Parses the file itself instead of asking Prefs, so a value that is held in memory but not
    // yet written would fail.
    auto stored = [&] {
        std::ifstream in(file);
        return nlohmann::json::parse(in).at("Language").get<std::string>();
    };
    // Replaces the in-memory store from SetUp, and has to come before instance(), because the
    // first save happens during creation.
    Prefs::Open(file);
    Device("es_ES.UTF-8");
    LanguageManager& m = LanguageManager::instance();
    EXPECT_EQ(stored(), "Spanish");
    m.CambiarIdioma();
    EXPECT_EQ(stored(), "Catalan");
}

TEST_F(Idiomas, AnUnlistedDeviceIsLoggedOnlyWhenTheGameLogs) {
    WriteEveryLanguage();
    Device("nl_NL.UTF-8");
    const char* linea = "El idioma del dispositivo no se encuentra en la lista. Estableciendo 'English' como idioma "
                        "por defecto";
    // No Debugs component exists yet, so this creation must stay silent. The message belongs to
    // creation, which is why the manager is dropped before the second try.
    LanguageManager::instance();
    EXPECT_FALSE(Log::Contains(linea));

    LanguageManager::Reiniciar();
    platform::World world;
    world.CreateGameObject("Debugs").AddComponent<Debugs>().logs = true;
    LanguageManager::instance();
    EXPECT_EQ(LinesWith(linea).size(), 1u);
}

TEST_F(Idiomas, EntriesFollowTheLineFormat) {
    WriteLanguage("English",
                  "Texts for a test.\n"
                  "\"spaced key\" = \"two  inner  spaces\";\n"
                  "\"first\" = \"wins\";\n"
                  "\"first\" = \"loses\";\n"
                  "\"cut\" = \"before the semicolon\"; a remark\n"
                  "\"second\" = \"stops at = the second equals\";\n"
                  "\"tight\"=\"Xdrops one character\";\n"
                  "\"wide\"=\"\xC3\xB1u\";\n"  // the dropped character is a whole one, never half of it
                  "\"blank\" = \"\";\n"
                  "\"windows\" = \"line end\";\r\n"
                  " \"indented\" = \"not an entry\";\n"
                  "\n"
                  "\"no semicolon\" = \"skipped\"\n"
                  "\"no equals\";\n"
                  "\"nothing after\" =;\n"
                  "\"last\" = \"no final newline\";");
    LanguageManager& m = LanguageManager::instance();
    // After the equals sign two characters go, normally the space and the opening quote. With no
    // space, as in "tight", the quote and the X go instead, and in "wide" the quote and the
    // two-byte letter. Spaces vanish from keys but stay in texts, the first of two equal keys
    // wins, and a second equals sign ends the text.
    const Tabla esperada = {{"spacedkey", "two  inner  spaces"},
                            {"first", "wins"},
                            {"cut", "before the semicolon"},
                            {"second", "stops at "},
                            {"tight", "drops one character"},
                            {"wide", "u"},
                            {"blank", ""},
                            {"windows", "line end"},
                            {"last", "no final newline"}};
    EXPECT_EQ(m.Idioma, esperada);
    const auto avisos = LinesWith("not an entry (expected");
    ASSERT_EQ(avisos.size(), 3u);
    EXPECT_NE(avisos[0].find("Language/English line 13:"), std::string::npos) << avisos[0];
    EXPECT_NE(avisos[2].find("Language/English line 15:"), std::string::npos) << avisos[2];
}

TEST_F(Idiomas, DameTextoBreaksLinesAndDropsTheHiddenMarkEvenForMissingKeys) {
    // The bytes E2 88 AB are one character, the hidden mark. The literal is split after them
    // because the following b is a hex digit and would be read as part of the escape.
    WriteLanguage("English",
                  "\"#lockedHint\" = \"Complete the level before~to unlock this one\";\n"
                  "\"#hidden\" = \"a\xE2\x88\xAB" "b~~c\xE2\x88\xAB\";\n");
    LanguageManager& m = LanguageManager::instance();
    EXPECT_EQ(m.DameTexto("#lockedHint"), "Complete the level before\nto unlock this one");
    EXPECT_EQ(m.DameTexto("#hidden"), "ab\n\nc");
    // A missing key comes back as its own text and goes through the same replacements, as the next
    // check shows with a literal that is no key at all.
    EXPECT_EQ(m.DameTexto("#nowhere"), "#nowhere");
    EXPECT_EQ(m.DameTexto("Press~\xE2\x88\xAB" "fire"), "Press\nfire");
    EXPECT_EQ(m.DameTexto(""), "");
}

TEST_F(Idiomas, ElevenPressesVisitEveryLanguageOnceAndComeBack) {
    WriteEveryLanguage();
    Device("es_ES.UTF-8");
    LanguageManager& m = LanguageManager::instance();
    std::vector<std::string> vistos;
    // The table is read inside the handler, so the recorded text tells which language was loaded
    // at the moment of the event.
    m.eventoCambioIdioma.Subscribe([&] { vistos.push_back(m.DameTexto("#level")); });
    std::vector<std::string> guardados;
    for (int i = 0; i < 11; ++i) {
        m.CambiarIdioma();
        guardados.push_back(Prefs::GetString("Language"));
    }
    EXPECT_EQ(m.idiomaActual, "Spanish");
    std::vector<std::string> esperados, textos;
    // Spanish has index 1, so the first press gives index 2, Catalan. The index wraps at 11 to
    // English and ends at 12 % 11 = 1, Spanish again.
    for (std::size_t i = 2; i < 13; ++i) {
        esperados.emplace_back(kIdiomas[i % 11]);
        textos.push_back("level-" + std::string(kIdiomas[i % 11]));
    }
    EXPECT_EQ(guardados, esperados);
    EXPECT_EQ(vistos, textos) << "the event comes after the new table is loaded";

    // From a name that isn't in the list, the next press goes to the first language.
    m.idiomaActual = "Klingon";
    m.CambiarIdioma();
    EXPECT_EQ(m.idiomaActual, "English");
}

TEST_F(Idiomas, AStoredNameNeverBecomesAPath) {
    WriteEveryLanguage();
    // Files a path built from the stored value could reach.
    WriteLanguage("Secret", "\"#level\" = \"secret\";\n");
    WriteLanguage("sub/Spanish", "\"#level\" = \"nested\";\n");
    // This is the file that "../x" would reach from the Language folder, and the next one is what
    // "English/x" would name. Distinct texts show which file was read if one ever is.
    WriteResource("x", "\"#level\" = \"beside\";\n");
    WriteResource("Language/English/x", "\"#level\" = \"below\";\n");
    // Besides paths, the list has near misses: "Secret" has a file but is no known language, while
    // "english" and "Spanish " show that case and trailing spaces count in the comparison.
    const std::string valores[] = {"../../etc/passwd", "English/../x", "../x", "English/x", "Secret", "sub/Spanish",
                                   "/etc/passwd", "english", "Spanish ", "Engl\x1B[2Jish", ""};
    // French is a listed device language, so the stored value isn't ignored, and getting
    // level-English shows that the fallback is English and not the device's language.
    Device("fr_FR.UTF-8");
    for (const std::string& valor : valores) {
        SCOPED_TRACE(valor);
        LanguageManager::Reiniciar();
        Prefs::UseMemoryOnly();
        Prefs::SetString("Language", valor);
        // Cleared just before creation so that the count of one below covers nothing but what
        // creating the manager logs.
        Log::Clear();

        LanguageManager& m = LanguageManager::instance();
        EXPECT_EQ(m.idiomaActual, valor) << "kept as stored";
        EXPECT_EQ(m.DameTexto("#level"), "level-English");
        const auto lineas = Log::Recent();
        ASSERT_EQ(lineas.size(), 1u) << "one line about the name, and no resource was looked for";
        EXPECT_NE(lineas[0].find("is not one of the known languages; showing English texts"), std::string::npos);
        EXPECT_EQ(lineas[0].find('\x1B'), std::string::npos) << "control bytes are escaped in the log";
    }
}

TEST_F(Idiomas, AMissingResourceLeavesAnEmptyTableAndShowsKeys) {
    WriteEveryLanguage();
    LanguageManager& m = LanguageManager::instance();
    // Removed after the manager has loaded English, so the press moves on to a language without a
    // file. The old table must not survive, and English isn't used as a substitute here.
    std::filesystem::remove(assets / "Language" / "Spanish.txt");
    m.CambiarIdioma();
    EXPECT_EQ(m.idiomaActual, "Spanish");
    EXPECT_TRUE(m.Idioma.empty());
    EXPECT_EQ(m.DameTexto("#level"), "#level");
    EXPECT_TRUE(Log::Contains("resource not found: 'Language/Spanish'"));
}

TEST_F(Idiomas, ReiniciarDropsTheManagerAndItsSubscribers) {
    WriteEveryLanguage();
    LanguageManager::instance().eventoCambioIdioma.Subscribe([] {});
    LanguageManager::Reiniciar();
    // Reads the pointer directly, because calling instance() would create a new manager.
    EXPECT_EQ(LanguageManager::sharedinstance, nullptr);
    Device("it_IT.UTF-8");
    // The first manager stored English, which would count as the choice on a listed Italian
    // device. Reiniciar alone doesn't undo that.
    Prefs::UseMemoryOnly();
    LanguageManager& m = LanguageManager::instance();
    EXPECT_EQ(m.idiomaActual, "Italian") << "a new manager decides again";
    EXPECT_EQ(m.eventoCambioIdioma.size(), 0u);
}

// The shipped resources, read from the real assets folder.
class Recursos : public ::testing::Test {
protected:
    void SetUp() override { platform::Resources::SetRoot({}); }
    static std::vector<std::string> Lineas(const std::string& texto) {
        std::vector<std::string> out;
        std::istringstream in(texto);
        for (std::string linea; std::getline(in, linea);) out.push_back(linea);
        return out;
    }
    static Tabla Leer(std::string_view idioma) {
        Tabla t;
        const std::string nombre = "Language/" + std::string(idioma);
        LanguageManager::LeerEntradas(platform::Resources::LoadText(nombre), nombre, t);
        return t;
    }
    static constexpr std::string_view kIdiomas[] = {"English", "Spanish",  "Catalan", "Chinese",    "French", "German",
                                                    "Italian", "Japanese", "Korean",  "Portuguese", "Russian"};
};

TEST_F(Recursos, EveryLanguageHasExactlyTheEnglishKeysInWellFormedLines) {
    // "key" = "text"; with no spaces in the key and no quote, semicolon or equals sign in the text.
    const std::regex entrada(R"re(^"([^" =;]+)" = "([^"=;]+)";$)re");
    std::vector<std::string> orden;
    // For a line starting with "#level" in quotes, the closing quote is at index 7, so substr(1,
    // 6) gives #level. Other lines are treated as remarks.
    for (const auto& linea : Lineas(platform::Resources::LoadText("Language/English")))
        if (!linea.empty() && linea[0] == '"') orden.push_back(linea.substr(1, linea.find('"', 1) - 1));
    ASSERT_FALSE(orden.empty());
    const std::set<std::string> claves(orden.begin(), orden.end());
    ASSERT_EQ(claves.size(), orden.size()) << "English defines each key once";

    for (std::string_view idioma : kIdiomas) {
        SCOPED_TRACE(std::string(idioma));
        const std::string texto = platform::Resources::LoadText("Language/" + std::string(idioma));
        ASSERT_FALSE(texto.empty());
        std::vector<std::string> suyas;
        for (const auto& linea : Lineas(texto)) {
            if (linea.empty() || linea[0] != '"') continue;
            std::smatch m;
            EXPECT_TRUE(std::regex_match(linea, m, entrada)) << "malformed entry: " << linea;
            // A failed match leaves m empty and the loop goes on, so the key is left out and the
            // comparison of lists below fails too.
            if (!m.empty()) suyas.push_back(m[1]);
        }
        // Compared as lists because a table would hide repeated keys and their order.
        EXPECT_EQ(suyas, orden) << "the English keys, once each, in the English order";

        const Tabla t = Leer(idioma);
        for (const std::string& clave : orden) EXPECT_TRUE(t.contains(clave)) << "missing " << clave;
        for (const auto& [clave, valor] : t) {
            EXPECT_TRUE(claves.contains(clave)) << "not an English key: " << clave;
            EXPECT_FALSE(valor.empty()) << "empty text for " << clave;
            std::size_t pos = 0;
            char32_t cp = 0;
            // The decoder is expected to yield the replacement character for bytes that don't
            // decode, so a text that really contained it would fail as well.
            while (platform::TextLayout::NextCodepoint(valor, pos, cp))
                EXPECT_NE(cp, U'\uFFFD') << "not UTF-8 in " << clave;
        }
    }
}

TEST_F(Recursos, TheKeysTheCodeAsksForAreEverywhereWithTheEnglishLineBreaks) {
    // The language names appended next are keys too: their texts are the names shown on the
    // language button.
    std::vector<std::string> pedidas = {"#level", "muyBaja", "baja", "normal", "alta", "ultra", "off", "on"};
    pedidas.insert(pedidas.end(), std::begin(kIdiomas), std::end(kIdiomas));
    const Tabla ingles = Leer("English");
    // DameTexto turns each tilde into a line break, so equal counts mean a translation fills as
    // many lines as the English text.
    auto tildes = [](const std::string& s) { return std::count(s.begin(), s.end(), '~'); };
    for (std::string_view idioma : kIdiomas) {
        SCOPED_TRACE(std::string(idioma));
        const Tabla t = Leer(idioma);
        for (const auto& clave : pedidas) EXPECT_TRUE(t.contains(clave)) << clave;
        // English is left out because its native name is the same as its key.
        if (idioma != "English") {
            EXPECT_NE(t.at(std::string(idioma)), idioma) << "the language button shows the native name";
        }
        for (const auto& [clave, valor] : t) {
            // Keys unknown to English are reported by the test above; looking them up with at()
            // here would throw.
            if (ingles.contains(clave)) {
                EXPECT_EQ(tildes(valor), tildes(ingles.at(clave))) << clave;
            }
        }
    }
}

}  // namespace
