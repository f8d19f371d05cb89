#pragma once
#include <string>
#include <string_view>

namespace platform {

// The language the user's system is set to, as an English language name ("English", "Spanish", "Chinese", ...).
class DeviceLanguage {
public:
    // From the first non-empty of LC_ALL, LC_MESSAGES and LANG; none set is the "C" locale, which is English.
    static std::string Name();
    // The name for one locale value such as "pt_BR", "es_ES.UTF-8" or "ca_ES@valencia": "C" and "POSIX" are
    // English, a language code not in the table is "Unknown".
    static std::string NameOfLocale(std::string_view locale);
};

}  // namespace platform
