#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "track/Obstaculo.h"

namespace platform {
class GameObject;
}

namespace game {

class ControladorDron;

// One 20-unit segment of the ring (pivot at its centre): a shell in plain and window variants, corner strips,
// a checkpoint module, a reverb zone, pools of enemies and every module that may appear in it. Each refill picks
// one module, a shell around it, or makes it a checkpoint segment.
class Tramo final : public platform::ComponentOf<Tramo> {
public:
    using Lista = std::vector<platform::Ref<Obstaculo>>;

    // Levels above this repeat the exclusive modules of the level this many below.
    static constexpr int numeroDeNivelesConNovedadesReales = 15;

    std::vector<platform::Ref<ControladorDron>> drones;
    std::vector<platform::Ref<platform::GameObject>> torretas, morteros, minas;
    std::vector<platform::Ref<platform::GameObject>> obstaculosGO;
    Lista obstaculos;
    platform::Ref<platform::GameObject> techoNormal, paredDerechaNormal, paredIzquierdaNormal, sueloNormal;
    platform::Ref<platform::GameObject> techoVentana, paredDerechaVentana, paredIzquierdaVentana, sueloVentana,
        sueloVentanaAlternativo;
    platform::Ref<platform::GameObject> esquinaSuperiorDercha, esquinaSuperiorIzquierda, esquinaInferiorDerecha,
        esquinaInferiorIzquierda;
    platform::Ref<platform::GameObject> obstaculoCheckPoint;
    Lista modulosBasicos, modulosDianas, modulosMartillos, modulosGusanosBolasSimple, modulosGusanosCuadrosSimple,
        modulosGusanosBolasCabeza, modulosGusanosCuadrosCabeza, modulosFlechasVelocidad, modulosFlechasLaterales,
        modulosPuertasPulsaSuelo, modulosOjoGigante, modulosLaser, modulosSinGravedad, modulosPuertasDiana;
    platform::Ref<platform::GameObject> reverb;

    // Times this segment was filled, and modules switched on by kind (the run summary reads them).
    int vecesColocado = 0;
    std::array<int, Obstaculo::kNumeroDeTipos> modulosColocadosPorTipo{};

    void calcularTramos();
    void ReiniciarTramo();
    void ColocarObstaculos();
    void PonerModuloDeCheckPoint();
    void eliminarTodosLosEnemigos();
    // Weighted: a module listed twice is picked twice as often. A new list each call.
    Lista obstaculosPermitidoPorElNivelActual(bool soloDeLosQueTapan);
    bool esteNivelTieneModulosExclusivos(int nivel);
    // The list the level introduces, which is also its exclusive list; null when it has none.
    const Lista* dimeLosModulosExclusivosDeEsteNivel(int nivel);
    Obstaculo* dameUnModuloExclusivoDelNivelActual();

private:
    // The list that level 1..15 introduces, or null.
    Lista* listaQueIntroduceElNivel(int nivel);
    void LlenarCandidatos(bool soloDeLosQueTapan, Lista& candidatos);
    // Kept between refills so that a refill allocates nothing once warm.
    Lista candidatosTodos_, candidatosQueTapan_;
};

}  // namespace game
