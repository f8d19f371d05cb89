/*
 * Links a switch to its door and plays its click. Start climbs two parents and searches there,
 * giving up quietly at a missing link; reproduceSonidoActivacion only makes the sound and leaves
 * verde as it is.
 */
#include "mechanisms/interruptorDisparableParaPuerta.h"

#include "mechanisms/sorteraPulsadorQueMeAbre.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace game {

void interruptorDisparableParaPuerta::Start() {
    miAudio = GetComponent<platform::AudioSource>();
    const platform::Transform* panel = transform().parent();
    const platform::Transform* conjunto = panel ? panel->parent() : nullptr;
    const platform::Transform* puerta = conjunto ? conjunto->Find("Puerta") : nullptr;
    // A "Puerta" object without the door component also leaves the reference untouched.
    if (auto* door = puerta ? puerta->gameObject().GetComponent<sorteraPulsadorQueMeAbre>() : nullptr)
        quienEsMiPuertaSorteadora = door;
}

void interruptorDisparableParaPuerta::reproduceSonidoActivacion() {
    // Shot before its first frame, it still clicks.
    platform::AudioSource* sonido = miAudio ? miAudio.get() : GetComponent<platform::AudioSource>();
    if (sonido) sonido->Play();
}

}  // namespace game
