/*
 * Holds two comfort options, loaded from the preferences when the component wakes and written back
 * on each change. The seated lift is measured lazily: AlturaExtraSentado takes the first usable
 * head height it is given, stores the lift and returns that value until RecalibrarSentado clears
 * it. A change of the player's state into a new run triggers that clearing, so each run measures
 * again.
 */
#include "flow/ConfortVR.h"

#include <algorithm>
#include <cmath>

#include "platform/store/Prefs.h"
#include "score/ControladorPlayerPrefs.h"

namespace game {

using platform::Prefs;

void ConfortVR::Awake() {
    instance = this;
    vineta = Prefs::GetInt(ControladorPlayerPrefs::kConfortVineta, ControladorPlayerPrefs::kConfortPorDefecto) == 1;
    sentado = Prefs::GetInt(ControladorPlayerPrefs::kModoSentado, ControladorPlayerPrefs::kConfortPorDefecto) == 1;
}

void ConfortVR::Start() {
    // The subscription waits for Start because PlayerVR sets its instance in its own Awake.
    if (PlayerVR* p = PlayerVR::instance) p->eventoCambioEstado.Subscribe(this, &ConfortVR::CambioDeEstado);
}

void ConfortVR::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void ConfortVR::CambioDeEstado(PlayerVR::estadosDelJuego anterior, PlayerVR::estadosDelJuego nuevo) {
    // Back from a pause the player is still where the run began: only a new run measures again.
    if (nuevo == PlayerVR::jugando && anterior != PlayerVR::pausa) RecalibrarSentado();
}

void ConfortVR::CambiarVineta(bool encender) {
    vineta = encender;
    GrabarEnPreferencias();
    Prefs::Save();
}

void ConfortVR::CambiarSentado(bool encender) {
    sentado = encender;
    // Clearing the old measurement makes the next tracked height set the lift, so a value from an
    // earlier sitting is not reused.
    RecalibrarSentado();
    GrabarEnPreferencias();
    Prefs::Save();
}

void ConfortVR::RecalibrarSentado() {
    alturaMedida = false;
    // Zeroed along with the flag: until a usable height arrives, AlturaExtraSentado returns this
    // field as it stands.
    alturaExtra = 0;
}

void ConfortVR::GrabarEnPreferencias() const {
    Prefs::SetInt(ControladorPlayerPrefs::kConfortVineta, vineta ? 1 : 0);
    Prefs::SetInt(ControladorPlayerPrefs::kModoSentado, sentado ? 1 : 0);
}

float ConfortVR::AlturaExtraPara(float alturaCabezaSeguida) {
    if (!std::isfinite(alturaCabezaSeguida)) return 0;
    // A head tracked at 1.2 m gets 1.7 - 1.2 = 0.5 m; one at 1.8 m would give -0.1 and is held at
    // 0, so nobody is lowered.
    return std::max(0.0f, kAlturaCabezaDePie - alturaCabezaSeguida);
}

float ConfortVR::AlturaExtraSentado(float alturaCabezaSeguida) {
    ConfortVR* c = instance;
    if (!c || !c->sentado) return 0;
    // A head at or below the floor is a pose not tracked yet, never a seated player.
    if (!c->alturaMedida && std::isfinite(alturaCabezaSeguida) && alturaCabezaSeguida > 0) {
        c->alturaExtra = AlturaExtraPara(alturaCabezaSeguida);
        c->alturaMedida = true;
    }
    return c->alturaExtra;
}

}  // namespace game
