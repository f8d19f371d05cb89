/*
 * Plays controller vibration for a shot, a death or an overheat, choosing on each call between a
 * prebuilt amplitude buffer and plain impulses according to what the device reports.
 * ConstruirBuffers has to fill the vectors before Vibra reads them through the pointers in
 * Buffers. On impulse-only devices an overheat becomes a timed sequence run by the owner, and its
 * handle stays with the caller so that a later death or overheat can stop it.
 */
#include "flow/Vibracion.h"

#include <span>

#include "flow/PlayerVR.h"

namespace game {

using platform::XR;
using platform::XRNode;

void Vibracion::ConstruirBuffers(std::vector<std::uint8_t>& disparo, std::vector<std::uint8_t>& muerte,
                                 std::vector<std::uint8_t>& recalentamiento) {
    // Spikes sit at samples 0, 8, ... 296 with zeros between, so 38 of the 300 carry power.
    muerte.assign(300, 0);
    for (std::size_t i = 0; i < muerte.size(); i += 8) muerte[i] = PlayerVR::potenciaVibracionMuerte;
    disparo.assign(5, PlayerVR::potenciaVibracionDisparoRecalientamiento);
    recalentamiento.assign(400, 0);
    for (std::size_t i = 0; i < recalentamiento.size(); i += 5)
        recalentamiento[i] = PlayerVR::potenciaVibracionDisparoRecalientamiento;
}

void Vibracion::Vibra(platform::Component& owner, XRNode node, int tipo, const Buffers& b,
                      platform::SequenceHandle& vibrando) {
    XR::HapticCapabilities caps;
    if (!XR::hapticCapabilities(node, caps)) return;
    XR::HapticCapabilities left;
    bool leftHas = XR::hapticCapabilities(XRNode::LeftHand, left);
    if (caps.supportsBuffer) {
        switch (tipo) {
            case PlayerVR::disparo: XR::SendHapticBuffer(node, b.channel, std::span(*b.disparo)); break;
            case PlayerVR::recalentado: XR::SendHapticBuffer(node, b.channel, std::span(*b.recalentamiento)); break;
            case PlayerVR::muerte:
                XR::SendHapticBuffer(node, b.channel, std::span(*b.muerte));
                if (leftHas) XR::SendHapticBuffer(XRNode::LeftHand, b.channel, std::span(*b.muerte));
                break;
            default: break;
        }
        return;
    }
    if (!caps.supportsImpulse) return;
    switch (tipo) {
        case PlayerVR::disparo: XR::SendHapticImpulse(node, b.channel, 0.8f, 0.05f); break;
        case PlayerVR::muerte:
            owner.StopSequence(vibrando);
            XR::SendHapticImpulse(node, b.channel, 1.0f, 0.1f);
            if (leftHas && left.supportsImpulse) XR::SendHapticImpulse(XRNode::LeftHand, b.channel, 1.0f, 0.1f);
            break;
        case PlayerVR::recalentado:
            // Stop the old train before its handle is overwritten; otherwise both would pulse
            // together and the first could no longer be stopped through it.
            owner.StopSequence(vibrando);
            vibrando = owner.StartSequence(VibracionParaImpulsos(0.8f, 0.8f, node, tipo, b.channel));
            break;
        default: break;
    }
}

platform::Sequence Vibracion::VibracionParaImpulsos(float duracion, float potencia, XRNode device, int tipo,
                                                    unsigned channel) {
    const bool recalentado = tipo == PlayerVR::recalentado;
    const float pulso = recalentado ? 0.05f : 0.01f;
    const float paso = recalentado ? 0.04f : 0.015f;
    float t = 0;
    int i = 0;
    while (t < duracion) {
        // Only even steps pulse: an overheat fires 0.05 s every 0.08 s, about ten times in 0.8 s.
        if (i % 2 == 0) XR::SendHapticImpulse(device, channel, potencia, pulso);
        ++i;
        t += paso;
        co_await platform::WaitForSecondsRealtime(paso);
    }
}

}  // namespace game
