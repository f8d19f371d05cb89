/*
 * Blends a material from one listed colour to the next, wrapping at the end of the list. Start
 * disables the component when the material or colours are lacking, so Update can use both
 * unchecked.
 */
#include "mechanisms/AnimadorColorBarras.h"

#include "mechanisms/ValoresDeMusicaParaObjetos.h"
#include "platform/audio/BandLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace game {

void AnimadorColorBarras::Start() {
    if (!colorBarras || coloresBarras.size() < 2) {
        platform::Log::Error("AnimadorColorBarras on '", name(), "' needs a material and at least 2 colours; it stays off");
        setEnabled(false);
        return;
    }
    indexColor = 0;
    colorInicial = coloresBarras[0];
    colorFinal = coloresBarras[1];
}

void AnimadorColorBarras::Update() {
    if (t < 1) {
        const platform::Color color = platform::Mathf::Lerp(colorInicial, colorFinal, t);
        if (cambiarEmission)
            colorBarras->SetColor(emissionColor, color);
        else
            colorBarras->setColor(color);
        const ValoresDeMusicaParaObjetos* musica = ValoresDeMusicaParaObjetos::instance;
        const float nivel = musica && musica->m_level ? musica->m_level->level() : 0.0f;
        // With velocidadCambio 1 and a level of 0.5, t grows by 5 per second and a blend takes 0.2
        // s. Without a music source the level is 0 and the colour holds.
        t += platform::Time::deltaTime() * velocidadCambio * nivel * 10;
        return;
    }
    indexColor += 1;
    if (indexColor == static_cast<int>(coloresBarras.size())) indexColor = 0;
    // Starting from the previous target avoids a jump in colour.
    colorInicial = colorFinal;
    colorFinal = coloresBarras[indexColor];
    t = 0;
}

}  // namespace game
