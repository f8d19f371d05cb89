/*
 * Keeps two quality levels, one for the game and one for the TV cameras, and turns them into
 * render settings, muzzle variants and camera visibility. Awake reads both from the store by name,
 * and Start writes them back and applies them before choosing a level for the device. The two
 * adjusting methods read the fields calidad and calidadTV, so a field has to be set before its
 * method is called.
 */
#include "menu/ManagerCalidad.h"

#include <string>

#include "flow/Debugs.h"
#include "menu/encenderSegunCalidad.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/Prefs.h"

namespace game {

namespace {
// The index of a name is its Calidad value, and the name is what goes into the store. Reordering
// or renaming entries changes how settings already saved are read.
constexpr std::string_view kNombres[] = {"muyBaja", "baja", "normal", "alta", "ultra"};
constexpr std::string_view kNombresTV[] = {"off", "on", "ultra"};
}  // namespace

// Out-of-range levels get the name of the default that Awake falls back to, so 7 gives "ultra"
// here and "on" for the TV.
std::string_view ManagerCalidad::NombreCalidad(int c) { return c >= 0 && c < 5 ? kNombres[c] : "ultra"; }
std::string_view ManagerCalidad::NombreCalidadTV(int c) { return c >= 0 && c < 3 ? kNombresTV[c] : "on"; }

int ManagerCalidad::CalidadDeNombre(std::string_view name) {
    for (int i = 0; i < 5; ++i)
        if (kNombres[i] == name) return i;
    return -1;
}

int ManagerCalidad::CalidadTVDeNombre(std::string_view name) {
    for (int i = 0; i < 3; ++i)
        if (kNombresTV[i] == name) return i;
    return -1;
}

void ManagerCalidad::Awake() {
    instance = this;
    // A stored name that is no member name falls back to the default, as an absent one does.
    int c = platform::Prefs::HasKey("calidadGrafica") ? CalidadDeNombre(platform::Prefs::GetString("calidadGrafica")) : -1;
    calidad = c >= 0 ? c : ultra;
    int tv = platform::Prefs::HasKey("calidadGraficaTV") ? CalidadTVDeNombre(platform::Prefs::GetString("calidadGraficaTV")) : -1;
    calidadTV = tv >= 0 ? tv : on;
}

void ManagerCalidad::Start() {
    simpleLit = "Simple Lit";
    lit = "Lit";
    ponerYGrabarEstaCalidad(calidad);
    ponerYGrabarEstaCalidadTV(calidadTV);
    // Runs after the stored level has been saved and applied, so the device's choice changes the
    // level that gameplay reads without touching the store.
    if (Debugs::instance && Debugs::instance->isQuest) {
        if (atlasApagado) atlasApagado->shader = lit;
        calidad = alta;
        multiplicadorDistanciaEnFuncionDeCalidad = 1.5f;
    } else {
        if (atlasApagado) atlasApagado->shader = simpleLit;
        calidad = muyBaja;
        multiplicadorDistanciaEnFuncionDeCalidad = 1;
    }
    // The range test rejects -1, the value for no choice. Calling the adjusting method directly
    // applies the level without writing it to the store.
    if (calidadDeArranque >= muyBaja && calidadDeArranque <= ultra) {
        calidad = calidadDeArranque;
        AjustarCalidadDelJuegoSegunCalidadActual();
    }
}

void ManagerCalidad::Update() {
    // Lets other code set calidad and then this flag. Clearing the flag first makes it one save
    // and one adjustment per request.
    if (forzarCambioDeCalidadAhora) {
        forzarCambioDeCalidadAhora = false;
        ponerYGrabarEstaCalidad(calidad);
    }
    if (flechas) flechas->SetTextureOffset("_BaseMap", {0, offset});
    offset -= platform::Time::deltaTime();
}

void ManagerCalidad::ponerYGrabarEstaCalidad(int nuevaCalidad) {
    platform::Prefs::SetString("calidadGrafica", NombreCalidad(nuevaCalidad));
    platform::Prefs::Save();
    AjustarCalidadDelJuegoSegunCalidadActual();
}

void ManagerCalidad::ponerYGrabarEstaCalidadTV(int nuevaCalidad) {
    platform::Prefs::SetString("calidadGraficaTV", NombreCalidadTV(nuevaCalidad));
    AjustarCalidadTVactual();
}

void ManagerCalidad::AjustarCalidadDelJuegoSegunCalidadActual() {
    if (Debugs::Logging()) platform::Log::Info("Calidad: ", calidad);
    platform::QualitySettings::SetQualityLevel(calidad);
    if (calidad == alta || calidad == ultra) reflectionProbeCadaFrame = true;
    platform::QualitySettings::renderScale = 1;
    platform::QualitySettings::vSyncCount = 0;
    platform::QualitySettings::targetFrameRate = 60;
    // The muzzles read calidad back through instance, so they follow the field.
    if (muzzleDerecha) muzzleDerecha->PonerMuzzleSegunCalidad();
    if (muzzleIzquierda) muzzleIzquierda->PonerMuzzleSegunCalidad();
    if (Debugs::Logging()) platform::Log::Info("Render scale: ", platform::QualitySettings::renderScale);
}

void ManagerCalidad::AjustarCalidadTVactual() {
    // At the level on, both objects are inactive.
    if (cameraTvOptimizada) cameraTvOptimizada->SetActive(calidadTV == ultraTV);
    if (cameraTvOff) cameraTvOff->SetActive(calidadTV == off);
}

}  // namespace game
