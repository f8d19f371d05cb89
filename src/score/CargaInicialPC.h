#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace platform {
class Image;
}

namespace game {

class LogrosRecords;

// The loading scene of the desktop build: resets the bests once, has the records service prepare the tables of
// the levels around the player's own while a bar shows how many are ready, then loads the main scene.
class CargaInicialPC final : public platform::ComponentOf<CargaInicialPC> {
public:
    int tablasCargadas = 0;
    bool cargandoEscena = false;
    // Its fill amount, 0..1, is the progress shown.
    platform::Ref<platform::Image> loadingImage;
    int cantidadTablasACargar = 0;
    float fillDeseado = 0;
    // Game time at which the tables were asked for.
    float inicioCarga = 0;

    static constexpr const char* kEscenaSiguiente = "MainScene";
    // Fill amount at which the main scene is loaded.
    static constexpr float kFillSuficiente = 0.9f;
    // Seconds after the request: with no table yet, and in any case.
    static constexpr float kEsperaSinTablas = 10, kEsperaMaxima = 60;
    // Seconds since the game started after which a build without records service moves on.
    static constexpr float kEsperaSinServicio = 10;
    // Seconds the full bar stays before the scene changes.
    static constexpr float kPausaFinal = 0.5f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnTablaEncontrada(LogrosRecords* sender, const std::string& tabla);

private:
    platform::Sequence CargarEscena();
    platform::Sequence SinServicio();
    void PonerFill(float fill);

    float fill_ = 0;  // the bar's fill amount, kept here when the scene gives no bar
    bool conServicio_ = false;
    platform::Ref<LogrosRecords> servicio_;
    std::uint64_t idTabla_ = 0;
};

}  // namespace game
