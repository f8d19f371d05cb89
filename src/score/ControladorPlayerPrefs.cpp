/*
 * Checks the stored preferences against a key table, counts the writes made through one shared
 * object, and zeroes the level bests once. The checks run first, straight on Prefs: a value of the
 * wrong type or outside its limits is dropped, so later reads fall back to defaults. The one-time
 * reset reads its flag from the same store and so relies on that pass. The counter knows the
 * writes of SetString and SetInt; the checks and the reset go past it.
 */
#include "score/ControladorPlayerPrefs.h"

#include <algorithm>
#include <climits>
#include <string>

#include "menu/ManagerCalidad.h"
#include "platform/store/Prefs.h"

namespace game {

using platform::Prefs;

namespace {

// A missing key is valid, since readers supply their own default. INT_MAX as maximum means no
// upper limit and changes the reason given: a stored 120 for 0..100 is dropped as "outside
// 0..100", a record of -5 as "below 0".
void ComprobarEntero(const std::string& clave, int minimo, int maximo) {
    switch (Prefs::TypeOf(clave)) {
        case Prefs::Type::Missing: return;
        case Prefs::Type::Int: {
            const int valor = Prefs::GetInt(clave);
            if (valor < minimo || valor > maximo)
                Prefs::DropKey(clave, maximo == INT_MAX ? "below " + std::to_string(minimo)
                                                        : "outside " + std::to_string(minimo) + ".." +
                                                              std::to_string(maximo));
            return;
        }
        case Prefs::Type::String:
        case Prefs::Type::Other: Prefs::DropKey(clave, "not an int"); return;
    }
}

// The type is looked at first, so esNombre runs on real strings only; a number stored under a name
// key is dropped without being read.
template <class EsNombre>
void ComprobarNombre(const std::string& clave, EsNombre esNombre) {
    switch (Prefs::TypeOf(clave)) {
        case Prefs::Type::Missing: return;
        case Prefs::Type::String:
            if (!esNombre(Prefs::GetString(clave))) Prefs::DropKey(clave, "not one of the known names");
            return;
        case Prefs::Type::Int:
        case Prefs::Type::Other: Prefs::DropKey(clave, "not a string"); return;
    }
}

}  // namespace

ControladorPlayerPrefs& ControladorPlayerPrefs::Instance() {
    // Built at the first call; the language makes that initialisation happen once even if two
    // threads arrive together.
    static ControladorPlayerPrefs instance;
    return instance;
}

void ControladorPlayerPrefs::SetString(std::string_view id, std::string_view value) {
    platform::Prefs::SetString(id, value);
    // Counts writes, not keys: setting the same key twice adds two.
    ++playerPrefsSinSalvar;
}

void ControladorPlayerPrefs::SetInt(std::string_view id, int value) {
    platform::Prefs::SetInt(id, value);
    ++playerPrefsSinSalvar;
}

void ControladorPlayerPrefs::ComprobarPlayerPrefSinGuardar() {
    platform::Prefs::Save();
    playerPrefsSinSalvar = 0;
}

void ControladorPlayerPrefs::ValidarValoresGuardados() {
    struct Rango {
        const char* clave;
        int minimo, maximo;
    };
    // Completing the last level stores one past it.
    const Rango rangos[] = {{"nivelActual", 1, kNiveles},           {"siguienteNivelACompletar", 1, kNiveles + 1},
                            {"porcentajeVolumenMusica", 0, 100},    {"porcentajeVolumenFX", 0, 100},
                            {"porcentajeSensibilidad", 0, 100},     {"dosArmas", 0, 1},
                            {"controlConCabeza", 0, 3},             {kRollBackPuntos, 0, 1},
                            {kConfortVineta, 0, 1},                 {kModoSentado, 0, 1}};
    for (const auto& r : rangos) ComprobarEntero(r.clave, r.minimo, r.maximo);
    // Records are stored under the name plus the level number without padding, as in
    // "RecordNivel7".
    for (int n = 1; n <= kNiveles; ++n) {
        ComprobarEntero(kRecordNivel + std::to_string(n), 0, INT_MAX);
        ComprobarEntero(kRecordPorcentajeNivel + std::to_string(n), 0, 100);
    }
    // The quality lookups answer with an index, negative for an unknown name, so 0 is a valid
    // result here.
    ComprobarNombre("calidadGrafica", [](const std::string& s) { return ManagerCalidad::CalidadDeNombre(s) >= 0; });
    ComprobarNombre("calidadGraficaTV", [](const std::string& s) { return ManagerCalidad::CalidadTVDeNombre(s) >= 0; });
    ComprobarNombre("Language", [](const std::string& s) {
        return std::find(kIdiomas.begin(), kIdiomas.end(), s) != kIdiomas.end();
    });
}

bool ControladorPlayerPrefs::ReinicioUnicoDeRecords() {
    // ValidarValoresGuardados should have run before: it drops a stray 7 under this key, which
    // then reads 0 and lets the reset run, while an unchecked 7 would count as already done.
    if (Prefs::GetInt(kRollBackPuntos, 0) != 0) return false;
    Prefs::SetInt(kRollBackPuntos, 1);
    for (int n = 1; n <= kNiveles; ++n) {
        // These zeros live in the open store until somebody calls Save; the caller has to do so,
        // or the next start repeats the reset.
        Prefs::SetInt(kRecordPorcentajeNivel + std::to_string(n), 0);
        Prefs::SetInt(kRecordNivel + std::to_string(n), 0);
    }
    return true;
}

}  // namespace game
