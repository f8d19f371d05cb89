/*
 * Turns the POSIX locale environment variables into an English language name through a fixed table
 * of two-letter codes. Name picks the variable; NameOfLocale cuts its value down to the language
 * part, lowercases it and scans the table. Nothing is cached, so each call to Name reads the
 * environment again.
 */
#include "platform/store/DeviceLanguage.h"

#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// ISO 639-1 codes, plus the withdrawn ones some systems still report (iw, in, ji).
constexpr std::pair<std::string_view, std::string_view> kCodes[] = {
    {"af", "Afrikaans"},   {"am", "Amharic"},    {"ar", "Arabic"},      {"az", "Azerbaijani"}, {"be", "Belarusian"},
    {"bg", "Bulgarian"},   {"bn", "Bengali"},    {"bs", "Bosnian"},     {"ca", "Catalan"},     {"cs", "Czech"},
    {"cy", "Welsh"},       {"da", "Danish"},     {"de", "German"},      {"el", "Greek"},       {"en", "English"},
    {"eo", "Esperanto"},   {"es", "Spanish"},    {"et", "Estonian"},    {"eu", "Basque"},      {"fa", "Persian"},
    {"fi", "Finnish"},     {"fo", "Faroese"},    {"fr", "French"},      {"ga", "Irish"},       {"gl", "Galician"},
    {"gu", "Gujarati"},    {"he", "Hebrew"},     {"hi", "Hindi"},       {"hr", "Croatian"},    {"hu", "Hungarian"},
    {"hy", "Armenian"},    {"id", "Indonesian"}, {"in", "Indonesian"},  {"is", "Icelandic"},   {"it", "Italian"},
    {"iw", "Hebrew"},      {"ja", "Japanese"},   {"ji", "Yiddish"},     {"ka", "Georgian"},    {"kk", "Kazakh"},
    {"km", "Khmer"},       {"kn", "Kannada"},    {"ko", "Korean"},      {"lt", "Lithuanian"},  {"lv", "Latvian"},
    {"mk", "Macedonian"},  {"ml", "Malayalam"},  {"mn", "Mongolian"},   {"mr", "Marathi"},     {"ms", "Malay"},
    {"nb", "Norwegian"},   {"ne", "Nepali"},     {"nl", "Dutch"},       {"nn", "Norwegian"},   {"no", "Norwegian"},
    {"pa", "Punjabi"},     {"pl", "Polish"},     {"pt", "Portuguese"},  {"ro", "Romanian"},    {"ru", "Russian"},
    {"sk", "Slovak"},      {"sl", "Slovenian"},  {"sq", "Albanian"},    {"sr", "Serbian"},     {"sv", "Swedish"},
    {"sw", "Swahili"},     {"ta", "Tamil"},      {"te", "Telugu"},      {"th", "Thai"},        {"tr", "Turkish"},
    {"uk", "Ukrainian"},   {"ur", "Urdu"},       {"vi", "Vietnamese"},  {"zh", "Chinese"},
};

}  // namespace

std::string DeviceLanguage::Name() {
    // The order is the POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. The
    // first non-empty value decides alone: if it gives "Unknown", the later variables are not
    // tried.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return NameOfLocale(value);
    return "English";
}

std::string DeviceLanguage::NameOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    // Must come before the length check below, which would turn both names into "Unknown".
    if (base == "C" || base == "POSIX") return "English";
    // "pt_BR.UTF-8" is "pt_BR" by now and gives "pt"; "pt-BR" gives "pt" too. With neither
    // separator the search returns npos and substr keeps the whole text.
    const std::string_view language = base.substr(0, base.find_first_of("_-"));
    if (language.size() != 2) return "Unknown";
    std::string code;
    for (char c : language) {
        // ASCII arithmetic, independent of the C locale: "PT" becomes "pt", while a digit or a
        // byte above 0x7F fails the next check.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "Unknown";
        code += c;
    }
    for (const auto& [iso, name] : kCodes)
        if (iso == code) return std::string(name);
    return "Unknown";
}

}  // namespace platform
