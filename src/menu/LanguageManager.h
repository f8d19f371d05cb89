#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace game {

// The current language and its texts. Not a scene component: one object, made on first read of instance().
class LanguageManager {
public:
    // Null until the first instance(); Reiniciar() drops it.
    static inline std::unique_ptr<LanguageManager> sharedinstance;
    // Made on first read: picks the language from the device and the store, stores and saves it, loads its texts.
    static LanguageManager& instance();
    // Drops the manager and its subscribers, so a new scene (or test) starts from the device and the store again.
    static void Reiniciar();

    // The eleven language names in button order; entry 0 is the fallback. Each names its text resource.
    std::vector<std::string> idiomas;
    // Key to text in the current language, as written in its resource.
    std::map<std::string, std::string, std::less<>> Idioma;
    // May be a stored name outside idiomas: it is kept, and English texts are shown for it.
    std::string idiomaActual;
    // Raised after every language change.
    platform::Event<> eventoCambioIdioma;

    // The text of `key`, or `key` itself when missing; "~" becomes a line break and "∫" is removed.
    std::string DameTexto(std::string_view key) const;
    // The next language of idiomas after the current one (wrapping, or the first when the current is not listed);
    // stored, saved, loaded, then announced.
    void CambiarIdioma();
    // Replaces Idioma with the entries of "Language/<idioma>". A name outside idiomas loads the first language's
    // texts instead, so a stored value never becomes a path.
    void CargarIdioma(std::string_view idioma);
    bool ComprobarSiExisteIdioma(std::string_view idioma) const;

    // Adds the entries of one resource's text to `tabla`, first occurrence of a key winning; malformed entry lines
    // are skipped with one warning each naming `origen` and the line number.
    static void LeerEntradas(std::string_view texto, std::string_view origen,
                             std::map<std::string, std::string, std::less<>>& tabla);

private:
    LanguageManager();
};

}  // namespace game
