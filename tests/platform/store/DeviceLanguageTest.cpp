/*
 * Checks how a locale string becomes an English language name, and which environment variable
 * supplies that string. The first test hands strings straight to NameOfLocale. The second sets
 * three variables and calls Name(), so it covers the choice of variable together with the mapping.
 */
#include "platform/store/DeviceLanguage.h"

#include <gtest/gtest.h>

#include "support/ScopedEnv.h"

namespace platform {
namespace {

using game::testing::ScopedEnv;

TEST(DeviceLanguage, LocaleValuesNameTheirLanguage) {
    // "PT-br" shows that letter case and a hyphen are accepted in a language code, while "C" must
    // match exactly: "c" gives Unknown. Codes that are not two ASCII letters, such as "eng" or an
    // empty one, give Unknown too.
    const std::pair<const char*, const char*> casos[] = {
        {"en_US.UTF-8", "English"},  {"es_ES.UTF-8", "Spanish"},     {"ca_ES@valencia", "Catalan"},
        {"zh_CN.UTF-8@x", "Chinese"}, {"zh_TW", "Chinese"},          {"fr_CA", "French"},
        {"de_AT.ISO-8859-1", "German"}, {"it", "Italian"},           {"ja_JP.eucJP", "Japanese"},
        {"ko_KR.UTF-8", "Korean"},   {"pt_BR", "Portuguese"},        {"ru_RU.KOI8-R", "Russian"},
        {"nl_NL.UTF-8", "Dutch"},    {"nb_NO", "Norwegian"},         {"iw_IL", "Hebrew"},
        {"PT-br", "Portuguese"},     {"C", "English"},               {"C.UTF-8", "English"},
        {"POSIX", "English"},        {"xx_XX.UTF-8", "Unknown"},     {"c", "Unknown"},
        {"eng_US", "Unknown"},       {"e", "Unknown"},               {"../../etc", "Unknown"},
        {"é_FR", "Unknown"},         {"@euro", "Unknown"},           {"_ES", "Unknown"},
    };
    for (const auto& [locale, nombre] : casos) EXPECT_EQ(DeviceLanguage::NameOfLocale(locale), nombre) << locale;
}

TEST(DeviceLanguage, TheFirstSetVariableOfLcAllLcMessagesLangWins) {
    struct Caso {
        const char *lcAll, *lcMessages, *lang, *nombre;
    };
    // A null pointer stands for an unset variable, which the failure text prints differently from
    // an empty value.
    const Caso casos[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "es_ES.UTF-8", "French"},
        {nullptr, "de_DE.UTF-8", "es_ES.UTF-8", "German"},
        {"", "de_DE.UTF-8", "es_ES.UTF-8", "German"},  // empty counts as unset
        {"", "", "es_ES.UTF-8", "Spanish"},
        {nullptr, nullptr, "ko_KR", "Korean"},
        {"xx_YY", nullptr, "es_ES.UTF-8", "Unknown"},  // the first set one decides, even when unknown
        {"C", "ja_JP", nullptr, "English"},
        {nullptr, nullptr, nullptr, "English"},  // no locale at all is the C locale
    };
    for (const Caso& c : casos) {
        ScopedEnv a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        auto o = [](const char* v) { return v ? v : "(unset)"; };
        EXPECT_EQ(DeviceLanguage::Name(), c.nombre) << o(c.lcAll) << " " << o(c.lcMessages) << " " << o(c.lang);
    }
}

}  // namespace
}  // namespace platform
