#pragma once
#include "flow/PlayerVR.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

// The comfort options a headset player may turn on, both off unless chosen: the vignette that darkens the edges
// of the view during fast sideways motion and slow motion, and the seated mode that lifts a sitting player's
// tracked head and hands to standing height. Read from the preferences at creation and saved on every change;
// sits on the player's object.
class ConfortVR final : public platform::ComponentOf<ConfortVR> {
public:
    static inline platform::Ref<ConfortVR> instance;

    // Eye height of a standing player above the rig's origin, metres: where the rig's head stands.
    static constexpr float kAlturaCabezaDePie = 1.7f;

    bool vineta = false;
    bool sentado = false;
    // Metres the seated mode lifts head and hands by; valid once `alturaMedida`.
    float alturaExtra = 0;
    // False until a tracked height is seen after the mode was switched on or recalibrated.
    bool alturaMedida = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Each stores its option and saves the preferences at once, so a choice sticks even without starting a level.
    void CambiarVineta(bool encender);
    void CambiarSentado(bool encender);
    // The next tracked height measures the seated lift again. Runs by itself whenever a run starts.
    void RecalibrarSentado();
    // Both options into the store, unsaved.
    void GrabarEnPreferencias() const;

    // How much to raise the tracked head and hands this frame, metres, for the head's tracked height above the
    // rig's origin before any lift; 0 without the seated mode (or without a player). The lift is measured once,
    // from the first usable height after the mode is switched on or a run starts, then held: a seated player who
    // leans or ducks still sees the view move.
    static float AlturaExtraSentado(float alturaCabezaSeguida);
    // The lift that brings a head tracked at `alturaCabezaSeguida` to standing height; 0 at or above it, and for a
    // height that is not a number.
    static float AlturaExtraPara(float alturaCabezaSeguida);

private:
    void CambioDeEstado(PlayerVR::estadosDelJuego anterior, PlayerVR::estadosDelJuego nuevo);
};

}  // namespace game
