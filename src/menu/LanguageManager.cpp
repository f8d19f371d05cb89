/*
 * Keeps the table of interface texts for one language and hands out texts by key. The first call
 * to the singleton accessor picks a language from the device name and the stored preference, saves
 * it and fills the table; later calls return the same object. Switching moves to the next listed
 * language, saves it, reloads the table and only then raises the change event. Lookups read that
 * table and clean each text as it is returned, so the table holds texts as parsed.
 */
#include "menu/LanguageManager.h"

#include <algorithm>

#include "flow/Debugs.h"
#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/store/DeviceLanguage.h"
#include "platform/store/Prefs.h"
#include "platform/store/Resources.h"
#include "score/ControladorPlayerPrefs.h"

namespace game {

using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kClave = "Language";
constexpr std::string_view kSinImprimir = "\xE2\x88\xAB";  // "∫", removed from every shown text

// Bytes of the UTF-8 character that starts `s` (1 for a stray continuation byte).
std::size_t LargoDelPrimerCaracter(std::string_view s) {
    // Reads the first byte unchecked, so `s` must not be empty.
    const auto c = static_cast<unsigned char>(s.front());
    const std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // A character cut off by the end of the text yields only the bytes left, which keeps
    // `remove_prefix` within bounds.
    return std::min(n, s.size());
}

}  // namespace

LanguageManager& LanguageManager::instance() {
    if (!sharedinstance) {
        // Published before it loads, so whatever the load triggers sees this object and not a second one.
        sharedinstance.reset(new LanguageManager());
        LanguageManager& m = *sharedinstance;
        const std::string dispositivo = platform::DeviceLanguage::Name();
        std::string eleccion;
        if (!m.ComprobarSiExisteIdioma(dispositivo)) {
            if (Debugs::Logging())
                Log::Info("El idioma del dispositivo no se encuentra en la lista. Estableciendo 'English' como idioma "
                          "por defecto");
            eleccion = m.idiomas.front();
        } else if (Prefs::TypeOf(kClave) == Prefs::Type::String) {
            // Not checked against the list here: an unknown stored name stays current, and
            // CargarIdioma loads the first language's texts for it.
            eleccion = Prefs::GetString(kClave);
        } else {
            eleccion = dispositivo;
        }
        m.idiomaActual = eleccion;
        // Writing the result back means that the next load finds a string, which then outranks the
        // device language as long as that one is listed.
        Prefs::SetString(kClave, m.idiomaActual);
        Prefs::Save();
        m.CargarIdioma(m.idiomaActual);
    }
    return *sharedinstance;
}

// References obtained earlier from instance() dangle after this; the next call builds a new object
// and reads the preferences again.
void LanguageManager::Reiniciar() { sharedinstance.reset(); }

LanguageManager::LanguageManager()
    : idiomas(ControladorPlayerPrefs::kIdiomas.begin(), ControladorPlayerPrefs::kIdiomas.end()) {}

bool LanguageManager::ComprobarSiExisteIdioma(std::string_view idioma) const {
    return std::find(idiomas.begin(), idiomas.end(), idioma) != idiomas.end();
}

std::string LanguageManager::DameTexto(std::string_view key) const {
    const auto it = Idioma.find(key);
    // A key without an entry serves as its own text and goes through the same cleaning.
    const std::string_view fuente = it != Idioma.end() ? std::string_view(it->second) : key;
    std::string texto;
    texto.reserve(fuente.size());
    for (std::size_t i = 0; i < fuente.size();) {
        if (fuente.substr(i, kSinImprimir.size()) == kSinImprimir) {
            i += kSinImprimir.size();
            continue;
        }
        // Copying byte by byte is fine for UTF-8, since '~' never occurs inside a multibyte
        // character.
        texto += fuente[i] == '~' ? '\n' : fuente[i];
        ++i;
    }
    return texto;
}

void LanguageManager::CambiarIdioma() {
    const auto it = std::find(idiomas.begin(), idiomas.end(), idiomaActual);
    // Wraps from the last language to the first; a current language that is not listed also leads
    // to the first.
    const std::size_t siguiente =
        it == idiomas.end() ? 0 : (static_cast<std::size_t>(it - idiomas.begin()) + 1) % idiomas.size();
    idiomaActual = idiomas[siguiente];
    Prefs::SetString(kClave, idiomaActual);
    Prefs::Save();
    CargarIdioma(idiomaActual);
    eventoCambioIdioma.Invoke();
}

void LanguageManager::CargarIdioma(std::string_view idioma) {
    std::string_view recurso = idioma;
    if (!ComprobarSiExisteIdioma(idioma)) {
        Log::Warning("language '", platform::Printable::Excerpt(idioma), "' is not one of the known languages; showing ", idiomas.front(),
                     " texts");
        recurso = idiomas.front();
    }
    const std::string nombre = "Language/" + std::string(recurso);
    const std::string texto = platform::Resources::LoadText(nombre);
    // LeerEntradas keeps entries already present, so without clearing, the old language's texts
    // would win.
    Idioma.clear();
    LeerEntradas(texto, nombre, Idioma);
}

void LanguageManager::LeerEntradas(std::string_view texto, std::string_view origen,
                                   std::map<std::string, std::string, std::less<>>& tabla) {
    int numero = 0;
    for (std::size_t inicio = 0; inicio < texto.size();) {
        std::size_t fin = texto.find('\n', inicio);
        if (fin == std::string_view::npos) fin = texto.size();
        std::string_view linea = texto.substr(inicio, fin - inicio);
        inicio = fin + 1;
        // Counts skipped lines too, so warnings give the position in the resource.
        ++numero;
        if (linea.empty() || linea.front() != '"') continue;

        std::string sinComillas;
        for (char c : linea)
            if (c != '"') sinComillas += c;
        std::string_view resto = sinComillas;
        const std::size_t puntoYComa = resto.find(';');
        // Only an '=' before the semicolon counts; at least one byte must stand between the two.
        const std::size_t igual = resto.substr(0, puntoYComa).find('=');
        if (puntoYComa == std::string_view::npos || igual == std::string_view::npos || igual + 1 >= puntoYComa) {
            Log::Warning(origen, " line ", numero, ": not an entry (expected \"key\" = \"text\";), skipped");
            continue;
        }
        resto = resto.substr(0, puntoYComa);

        std::string clave;
        for (char c : resto.substr(0, igual))
            if (c != ' ') clave += c;
        std::string_view valor = resto.substr(igual + 1);
        valor = valor.substr(0, valor.find('='));
        // Drops the character after '=', normally the space: `"Play" = "Jugar";` becomes `Play =
        // Jugar;`, giving key `Play` and text `Jugar`. Without that space the text would lose its
        // first letter.
        if (!valor.empty()) valor.remove_prefix(LargoDelPrimerCaracter(valor));
        // For a repeated key the first entry stays.
        tabla.try_emplace(std::move(clave), valor);
    }
}

}  // namespace game
