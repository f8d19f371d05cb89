#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioSource;
}

namespace game {

class sorteraPulsadorQueMeAbre;

// A shootable switch on a switch door's side panel (tag "Interruptor"); a shot toggles it. The panel hangs under
// the object that also holds the door "Puerta".
class interruptorDisparableParaPuerta final : public platform::ComponentOf<interruptorDisparableParaPuerta> {
public:
    bool verde = false;
    // Found on the first frame on the child "Puerta" of the panel's parent; a door set beforehand stays when
    // there is none there.
    platform::Ref<sorteraPulsadorQueMeAbre> quienEsMiPuertaSorteadora;
    // Its own click, taken on the first frame.
    platform::Ref<platform::AudioSource> miAudio;

    void Start() override;
    void reproduceSonidoActivacion();
};

}  // namespace game
