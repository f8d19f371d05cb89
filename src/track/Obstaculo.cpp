/*
 * Fills one track module with enemies from the pools of the segment that owns it. Awake finds that
 * segment and gathers the module's marked places. PonerEnemigosEnPosicion clears the segment,
 * picks a kind of enemy from the player's level and a random draw, and calls the matching Poner
 * method. These share Repartir, which walks the places and asks Probabilidad for the chance at
 * each one. Enemies are switched on rather than created, so the size of a pool also limits how
 * many appear.
 */
#include "track/Obstaculo.h"

#include <array>

#include "enemies/ControladorDron.h"
#include "enemies/ControladorMortero.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "score/Puntos.h"
#include "track/Tramo.h"

namespace game {

using platform::GameObject;
using platform::Random;
using platform::Ref;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

// Clears first, so a repeated call adds no duplicates; a missing parent leaves the list empty, and
// then nothing is placed there.
void Hijos(const Transform* padre, std::vector<Ref<Transform>>& destino) {
    destino.clear();
    if (!padre) return;
    for (int i = 0; i < padre->childCount(); ++i) destino.emplace_back(padre->GetChild(i));
}

// The shield that floor mortars show and wall mortars hide.
GameObject* Escudo(GameObject& mortero) {
    const ControladorMortero* c = mortero.GetComponent<ControladorMortero>();
    // Null when the object has no mortar component or no shield is set, so callers test it.
    return c ? c->escudo.get() : nullptr;
}

// Without a score object this is 0, which gives the lowest chances.
float TramosCompletados() { return Puntos::instance ? Puntos::instance->tramosCompletados : 0.0f; }

// What placement switches on: the pooled object itself, or the object of a pooled component.
GameObject& Objeto(GameObject& enemigo) { return enemigo; }
GameObject& Objeto(const platform::Component& enemigo) { return enemigo.gameObject(); }

// Walks the places in order and, place by place, gives one the next enemy of `pool` when a percent draw falls
// under the kind's chance; stops when the pool is used up.
template <class TipoEnemigo, class Probabilidad, class Colocar>
void Repartir(const std::vector<Ref<Transform>>& lugares, const std::vector<Ref<TipoEnemigo>>& pool,
              Probabilidad probabilidad, Colocar colocar) {
    // colocados counts enemies really placed and drives the chance; siguiente counts pool entries
    // used. They differ when an entry or a place is null, which uses up the entry without
    // counting.
    int colocados = 0;
    std::size_t siguiente = 0;
    for (const auto& lugar : lugares) {
        const int d = Random::Range(0, 99);
        // The comparison is strict, so a chance of 0 never passes, while 100 passes on any draw up
        // to 99.
        if (!(probabilidad(colocados) > static_cast<float>(d))) continue;
        if (siguiente >= pool.size()) return;
        TipoEnemigo* enemigo = pool[siguiente++];
        if (!enemigo || !lugar) continue;
        // Switched on before colocar runs, so the position and angles set there come last.
        Objeto(*enemigo).SetActive(true);
        colocar(*enemigo, *lugar);
        ++colocados;
    }
}

}  // namespace

// The type number is the index into the table, so the order of the names must follow the
// numbering. A number outside it gives an empty view.
std::string_view Obstaculo::NombreTipo(int tipo) {
    static constexpr std::array<std::string_view, kNumeroDeTipos> nombres = {"Basico",
                                                                             "Dianas",
                                                                             "Martillos",
                                                                             "GusanosBolasSimple",
                                                                             "GusanosCuadrosSimple",
                                                                             "GusanosBolasCabeza",
                                                                             "GusanosCuadrosCabeza",
                                                                             "FlechasVelocidad",
                                                                             "FlechasLaterales",
                                                                             "PuertasPulsaSuelo",
                                                                             "PuertasPulsaTrampa",
                                                                             "PuertasDianas",
                                                                             "OjoGigante",
                                                                             "Laser",
                                                                             "SinGravedad"};
    if (tipo < 0 || tipo >= kNumeroDeTipos) return {};
    return nombres[static_cast<std::size_t>(tipo)];
}

void Obstaculo::Awake() {
    // The segment is expected two levels up, as the parent of the module's parent. If it is not
    // there, m_tramo stays null and the placing methods do nothing.
    Transform* padre = transform().parent();
    Transform* abuelo = padre ? padre->parent() : nullptr;
    m_tramo = abuelo ? abuelo->gameObject().GetComponent<Tramo>() : nullptr;
    Hijos(transform().Find("PosicionesDrones"), posicionesDrones);
    Hijos(transform().Find("PosicionesTorretas"), posicionesTorretas);
}

void Obstaculo::OnEnable() {
    // Switches on the first child of each sphere in the group, then the listed objects, so that
    // parts hidden during an earlier use of the module are back.
    if (Transform* grupo = transform().Find("GrupoBonus")) {
        for (int i = 0; i < grupo->childCount(); ++i) {
            Transform* esfera = grupo->GetChild(i);
            if (esfera->childCount() > 0) esfera->GetChild(0)->gameObject().SetActive(true);
        }
    }
    for (const auto& esfera : esferasBonusGO)
        if (esfera) esfera->SetActive(true);
}

// Percent chance that the next place gets an enemy, from the segments completed and the enemies
// already placed in this pass. A mortar at t = 25 falls in band 2 and starts at 60; with three
// already placed it drops to 60 × 0.5 = 30, with four to 60 × 0.3 = 18, and with five it is 0.
float Obstaculo::Probabilidad(Clase clase, float t, int colocados) {
    // Upper edges belong to the lower band: t = 10 is still band 0, and anything above 40 is band
    // 4.
    const int banda = t <= 10 ? 0 : t <= 20 ? 1 : t <= 30 ? 2 : t <= 40 ? 3 : 4;
    static constexpr float drones[] = {50, 70, 80, 90, 100};
    static constexpr float torretas[] = {40, 50, 60, 70, 100};
    static constexpr float morteros[] = {35, 50, 60, 70, 90};
    const auto b = static_cast<std::size_t>(banda);
    // Mines have no table of their own and use the drones' figures.
    float p = clase == Clase::torreta ? torretas[b] : clase == Clase::mortero ? morteros[b] : drones[b];
    const int tope = t <= 10 ? 2 : t <= 20 ? 3 : 4;
    // More than the cap already placed: none more. So a module can receive one enemy over the cap.
    if (colocados > tope) return 0;
    if (clase == Clase::mortero) {
        if (colocados == 3)
            p *= 0.5f;
        else if (colocados == 4)
            p *= 0.3f;
        else if (colocados > 4)
            p *= 0.2f;
    }
    return p;
}

void Obstaculo::PonerEnemigosEnPosicion() {
    if (!m_tramo) return;
    // Repartir hands out each pool from its first entry at every call, so what an earlier pass
    // placed has to be cleared before a new one begins.
    m_tramo->eliminarTodosLosEnemigos();
    const int nivel = PlayerVR::instance ? PlayerVR::instance->nivelActual : 1;
    if (nivel <= 1) {
        PonerDrones();
        return;
    }
    // tipo starts as floor mortars, so a draw above a level's last bound ends there. At level 6, 1
    // to 39 gives turrets, 40 to 69 drones and 70 upwards floor mortars.
    const int r = Random::Range(1, 99);
    enum { drones, torretas, minas, morterosPared, morterosSuelo } tipo = morterosSuelo;
    if (nivel == 2) {
        if (r <= 29) tipo = drones;
    } else if (nivel <= 5) {
        if (r <= 49) tipo = drones;
    } else if (nivel == 6) {
        if (r <= 39)
            tipo = torretas;
        else if (r <= 69)
            tipo = drones;
    } else if (nivel <= 9) {
        if (r <= 32)
            tipo = torretas;
        else if (r <= 65)
            tipo = drones;
    } else if (nivel == 10) {
        if (r <= 39)
            tipo = morterosPared;
        else if (r <= 59)
            tipo = drones;
        else if (r <= 79)
            tipo = torretas;
    } else if (nivel <= 15) {
        if (r <= 24)
            tipo = morterosPared;
        else if (r <= 49)
            tipo = drones;
        else if (r <= 74)
            tipo = torretas;
    } else if (nivel == 16) {
        if (r <= 39)
            tipo = minas;
        else if (r <= 54)
            tipo = drones;
        else if (r <= 69)
            tipo = torretas;
        else if (r <= 84)
            tipo = morterosPared;
    } else {
        if (r <= 19)
            tipo = minas;
        else if (r <= 39)
            tipo = drones;
        else if (r <= 59)
            tipo = torretas;
        else if (r <= 79)
            tipo = morterosPared;
    }
    // One kind is chosen per pass. If the module's flag for it is off, the module stays empty, as
    // no other kind is tried.
    switch (tipo) {
        case drones: PonerDrones(); break;
        case torretas: PonerTorretas(); break;
        case minas: PonerMinas(); break;
        case morterosPared: PonerMorteros(true); break;
        case morterosSuelo: PonerMorteros(false); break;
    }
}

void Obstaculo::PonerDrones() {
    if (!tengoDrones || !m_tramo) return;
    const float t = TramosCompletados();
    Repartir(
        posicionesDrones, m_tramo->drones, [t](int n) { return Probabilidad(Clase::dron, t, n); },
        [](ControladorDron& dron, Transform& lugar) {
            // The place is only a holder: the drone gets its first child and, where there is one,
            // the second; null tells ColocarDron that there is no second.
            if (lugar.childCount() > 1)
                dron.ColocarDron(*lugar.GetChild(0), lugar.GetChild(1));
            else if (lugar.childCount() == 1)
                dron.ColocarDron(*lugar.GetChild(0), nullptr);
        });
}

void Obstaculo::PonerTorretas() {
    if (!tengoTorretas || !m_tramo) return;
    const float t = TramosCompletados();
    Repartir(
        posicionesTorretas, m_tramo->torretas, [t](int n) { return Probabilidad(Clase::torreta, t, n); },
        [](GameObject& torreta, Transform& lugar) {
            // Only x and z come from the place; the height is fixed at 0.5. Local coordinates are
            // copied as they are, so the parents of turret and place need matching frames.
            const Vector3 p = lugar.localPosition();
            torreta.transform().setLocalPosition(Vector3(p.x, 0.5f, p.z));
        });
}

void Obstaculo::PonerMinas() {
    // Mines share the drones' places, and so their flag as well.
    if (!tengoDrones || !m_tramo) return;
    const float t = TramosCompletados();
    Repartir(
        posicionesDrones, m_tramo->minas, [t](int n) { return Probabilidad(Clase::mina, t, n); },
        [](GameObject& mina, Transform& lugar) {
            // A world position, so mine and place may hang from different parents.
            if (lugar.childCount() > 0) mina.transform().setPosition(lugar.GetChild(0)->position());
        });
}

void Obstaculo::PonerMorteros(bool enPared) {
    if (!tengoTorretas || !m_tramo) return;
    // Wall mortars need a plain wall on at least one side; with neither, the whole call falls back
    // to the floor.
    if (!tengoParedNormalDondeColocaraMorterosDerecha)
        enPared = enPared && tengoParedNormalDondeColocaraMorterosIzquierda;
    const int nivel = PlayerVR::instance ? PlayerVR::instance->nivelActual : 1;
    // From level 13 drones join the mortars. They come from their own pool and are counted
    // separately, so they take nothing from the mortars' cap.
    if (nivel >= 13) PonerDrones();

    // Wall spots (height, z) used in this call; a module never gets more than cap + 1 = 5 mortars.
    std::array<Vector2, 8> usados{};
    std::size_t cuantosUsados = 0;
    const float t = TramosCompletados();
    Repartir(
        posicionesTorretas, m_tramo->morteros, [t](int n) { return Probabilidad(Clase::mortero, t, n); },
        [&](GameObject& mortero, Transform& lugar) {
            Transform& tm = mortero.transform();
            GameObject* escudo = Escudo(mortero);
            if (!enPared) {
                const Vector3 p = lugar.localPosition();
                tm.setLocalPosition(Vector3(p.x, 0.5f, p.z));
                // A pooled mortar may still carry the angles and hidden shield of an earlier wall
                // spot, so both are set again here.
                tm.setLocalEulerAngles(Vector3(0, 0, 0));
                if (escudo) escudo->SetActive(true);
                return;
            }
            Vector2 sitio{};
            // Draws spots until one is far enough from those used. If no try succeeds the last
            // draw is kept, so the spacing is a preference and the loop always ends.
            for (int intento = 0; intento < kIntentosMorteroPared; ++intento) {
                sitio = Vector2(Random::Range(kAlturaMinimaMorteroPared, kAlturaMaximaMorteroPared),
                                Random::Range(-kZMaximaMorteroPared, kZMaximaMorteroPared));
                bool libre = true;
                // The side is not part of a spot, so mortars on opposite walls keep this distance
                // in height and z too.
                for (std::size_t i = 0; i < cuantosUsados; ++i)
                    if (glm::distance(sitio, usados[i]) < kSeparacionMorterosPared) libre = false;
                if (libre) break;
            }
            if (cuantosUsados < usados.size()) usados[cuantosUsados++] = sitio;
            const bool derecha = tengoParedNormalDondeColocaraMorterosDerecha;
            const bool izquierda = tengoParedNormalDondeColocaraMorterosIzquierda;
            // With both walls present each mortar draws its own side, so one module can have them
            // on both.
            bool ladoIzquierdo;
            if (derecha && !izquierda)
                ladoIzquierdo = false;
            else if (izquierda && !derecha)
                ladoIzquierdo = true;
            else
                ladoIzquierdo = Random::value() < 0.5f;
            if (ladoIzquierdo) {
                // sitio holds height and z in its x and y, so they go to y and z here; the local x
                // of 9.3 either way puts the mortar at the wall, and the angles mirror each other.
                tm.setLocalPosition(Vector3(-9.3f, sitio.x, sitio.y));
                tm.setLocalEulerAngles(Vector3(-90, 0, -90));
            } else {
                tm.setLocalPosition(Vector3(9.3f, sitio.x, sitio.y));
                tm.setLocalEulerAngles(Vector3(90, 0, 90));
            }
            if (escudo) escudo->SetActive(false);
        });
}

}  // namespace game
