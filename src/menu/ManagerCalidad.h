#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"

namespace platform {
class GameObject;
}

namespace game {

class encenderSegunCalidad;

// Graphics quality: the renderer preset and frame-rate settings, the effect level gameplay reads before costly
// effects, the proximity-gate distance factor, the muzzle variants and the scrolling floor arrows.
class ManagerCalidad final : public platform::ComponentOf<ManagerCalidad> {
public:
    enum Calidad { muyBaja = 0, baja = 1, normal = 2, alta = 3, ultra = 4 };
    enum CalidadTV { off = 0, on = 1, ultraTV = 2 };

    static inline platform::Ref<ManagerCalidad> instance;

    platform::Ref<encenderSegunCalidad> muzzleDerecha, muzzleIzquierda;
    platform::Ref<platform::GameObject> cameraTvOptimizada, cameraTvOff;
    float multiplicadorDistanciaEnFuncionDeCalidad = 0.8f;
    // Refreshes every frame at alta and ultra; the renderer has no probes, so only the flag is kept.
    bool reflectionProbeCadaFrame = false;
    int calidad = alta;
    int calidadTV = ultraTV;
    bool forzarCambioDeCalidadAhora = false;
    // An effect level chosen for this launch only (the command line), applied after the device's choice at the
    // first frame and never stored; -1 for none.
    int calidadDeArranque = -1;
    platform::MaterialPtr atlasApagado;
    std::string simpleLit, lit;  // shader names found at the first frame
    platform::MaterialPtr flechas;
    float offset = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ponerYGrabarEstaCalidad(int nuevaCalidad);
    void ponerYGrabarEstaCalidadTV(int nuevaCalidad);
    void AjustarCalidadDelJuegoSegunCalidadActual();
    void AjustarCalidadTVactual();

    static std::string_view NombreCalidad(int c);
    static std::string_view NombreCalidadTV(int c);
    // -1 when the name is not a member name.
    static int CalidadDeNombre(std::string_view name);
    static int CalidadTVDeNombre(std::string_view name);
};

}  // namespace game
