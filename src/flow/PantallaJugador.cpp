/*
 * Runs the two view-covering sequences on behalf of PlayerVR. Both advance on unscaled time, so
 * the death effect can play with the world frozen. EfectoMuerte is started after the run has been
 * closed and hands control back through PlayerVR::ReiniciarPartida. References are tested again
 * after each wait, since frames pass in between.
 */
#include "flow/PantallaJugador.h"

#include "flow/PlayerVR.h"
#include "menu/ControladorMenu.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/MeshRenderer.h"
#include "track/TramosInicialFinal.h"

namespace game {

using platform::Time;

platform::Sequence PantallaJugador::AnimacionFade(PlayerVR& player, bool activarPantallaNegra) {
    platform::Camera* camara = player.camaraFade.get();
    if (camara) {
        camara->clearFlags = platform::Camera::ClearFlags::SolidColor;
        camara->setEnabled(true);
    }
    co_await platform::WaitForSeconds(2);
    // Clearing depth alone lets the scene behind show through as the canvas fades.
    if (player.camaraFade) player.camaraFade->clearFlags = platform::Camera::ClearFlags::Depth;
    float t = 0;
    while (t < 1) {
        if (player.fadeCanvas) player.fadeCanvas->alpha = activarPantallaNegra ? t : 1 - t;
        t += Time::unscaledDeltaTime();
        co_await platform::NextFrame{};
    }
    // The loop's last drawn alpha falls short of the end: with frames of 0.4 s it draws 0, 0.4 and
    // 0.8. The exact final value is therefore set here.
    if (activarPantallaNegra) {
        if (player.fadeCanvas) player.fadeCanvas->alpha = 1;
    } else {
        if (player.camaraFade) player.camaraFade->setEnabled(false);
        if (player.fadeCanvas) player.fadeCanvas->alpha = 0;
    }
}

platform::Sequence PantallaJugador::EfectoMuerte(PlayerVR& player) {
    float t = 0;
    platform::MeshRenderer* grieta = nullptr;
    platform::Color colorGrietas{1, 1, 1, 0};
    if (player.grietas) {
        player.grietas->SetActive(true);
        // Every shard of the overlay shares one material, so the whole crack fades in together.
        grieta = player.grietas->GetComponent<platform::MeshRenderer>();
        if (grieta && grieta->sharedMaterial()) {
            colorGrietas = grieta->sharedMaterial()->color();
            // The shared material keeps its alpha from the previous death, so it is cleared before
            // the overlay is drawn.
            colorGrietas.a = 0;
            grieta->sharedMaterial()->setColor(colorGrietas);
        }
    }
    platform::AudioSource* musica = player.audioSourceMusica.get();
    float volumenInicial = musica ? musica->volume : 0;
    if (player.tramoInicial) player.tramoInicial->ReiniciarRobotsYa();
    if (ControladorMenu::instance) ControladorMenu::instance->ponerFXaCero();
    platform::AudioMixer::Current().TransitionTo("Muerto", 0.01f);
    player.eventoPartidaFinalizada.Invoke();
    if (ManagerSonidos::instance)
        ManagerSonidos::instance->SuenaAqui(player.transform().position(), ManagerSonidos::muerte);
    if (player.audioSourceVozGameOver) player.audioSourceVozGameOver->Play();
    // The world stands still from here; the player's state is already muerto, so outside the lab
    // mode the motion code does not put the time scale back.
    Time::setTimeScale(0);
    while (t < 1) {
        if (player.audioSourceMusica) {
            player.audioSourceMusica->volume = volumenInicial * (1 - t);
            player.audioSourceMusica->pitch = 1 - t;
        }
        if (grieta && grieta->sharedMaterial()) {
            colorGrietas.a = t;
            grieta->sharedMaterial()->setColor(colorGrietas);
        }
        // Half of real time per second, so t takes 2 s to reach 1.
        t += Time::unscaledDeltaTime() * 0.5f;
        co_await platform::NextFrame{};
    }
    // Has to be the real-time wait: with a time scale of 0, one in game time would not end.
    co_await platform::WaitForSecondsRealtime(0.8f);
    if (player.audioSourceMusica) player.audioSourceMusica->pitch = 1;
    Time::setTimeScale(1);
    player.eventoRestaurar.Invoke();
    // The world is restored while the cracks still cover it; they are removed one frame later.
    co_await platform::NextFrame{};
    if (player.grietas) player.grietas->SetActive(false);
    player.ReiniciarPartida(false);
}

}  // namespace game
