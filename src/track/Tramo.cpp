/*
 * Fills one segment of the ring with a random shell, module and enemies, steered by the level and
 * by counters kept on the player. calcularTramos must run first, since it sorts the modules into
 * the per-kind lists that the picks draw from. ColocarObstaculos then clears the segment and
 * either makes it a checkpoint or picks a weighted module, lets periodic rules replace that pick,
 * dresses the shell to suit it and finally switches the module on. Because the counters live on
 * PlayerVR, segments share the spacing between checkpoints, exclusives and view-blocking modules.
 */
#include "track/Tramo.h"

#include <algorithm>

#include "enemies/ControladorDron.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace game {

using platform::GameObject;
using platform::Random;
using platform::Ref;

namespace {

void Activar(const Ref<GameObject>& go, bool activo) {
    if (go) go->SetActive(activo);
}
bool Encendido(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// A uniformly random entry, or null from an empty list.
Obstaculo* AlAzar(const Tramo::Lista& lista) {
    // An empty list has no valid index; with 3 entries the exclusive bound yields 0, 1 or 2.
    if (lista.empty()) return nullptr;
    return lista[static_cast<std::size_t>(Random::RangeExclusive(0, static_cast<int>(lista.size())))];
}

enum class Pieza { normal, ventana, ninguna };
// Ceilings and side walls: a third plain, a third window, a third none.
Pieza PiezaAlAzar() {
    float r = Random::value();
    if (r < 0.333f) return Pieza::normal;
    if (r < 0.666f) return Pieza::ventana;
    return Pieza::ninguna;
}

}  // namespace

// Rebuilds the lists from obstaculosGO, so a second call does not double the entries. An object
// that is null or has no Obstaculo stays in obstaculos as null but is kept out of the per-kind
// lists.
void Tramo::calcularTramos() {
    obstaculos.clear();
    for (const auto& go : obstaculosGO) obstaculos.emplace_back(go ? go->GetComponent<Obstaculo>() : nullptr);
    for (Lista* l :
         {&modulosBasicos, &modulosDianas, &modulosMartillos, &modulosGusanosBolasSimple, &modulosGusanosCuadrosSimple,
          &modulosGusanosBolasCabeza, &modulosGusanosCuadrosCabeza, &modulosFlechasVelocidad, &modulosFlechasLaterales,
          &modulosPuertasPulsaSuelo, &modulosOjoGigante, &modulosLaser, &modulosSinGravedad, &modulosPuertasDiana})
        *l = Lista();
    for (const auto& o : obstaculos) {
        if (!o) continue;
        switch (o->tipoTramo) {
            case Obstaculo::Basico: modulosBasicos.push_back(o); break;
            case Obstaculo::Dianas: modulosDianas.push_back(o); break;
            case Obstaculo::Martillos: modulosMartillos.push_back(o); break;
            case Obstaculo::GusanosBolasSimple: modulosGusanosBolasSimple.push_back(o); break;
            case Obstaculo::GusanosCuadrosSimple: modulosGusanosCuadrosSimple.push_back(o); break;
            case Obstaculo::GusanosBolasCabeza: modulosGusanosBolasCabeza.push_back(o); break;
            case Obstaculo::GusanosCuadrosCabeza: modulosGusanosCuadrosCabeza.push_back(o); break;
            case Obstaculo::FlechasVelocidad: modulosFlechasVelocidad.push_back(o); break;
            case Obstaculo::FlechasLaterales: modulosFlechasLaterales.push_back(o); break;
            // Floor-switch doors come up twice as often as trap doors.
            case Obstaculo::PuertasPulsaSuelo:
                modulosPuertasPulsaSuelo.push_back(o);
                modulosPuertasPulsaSuelo.push_back(o);
                break;
            case Obstaculo::PuertasPulsaTrampa: modulosPuertasPulsaSuelo.push_back(o); break;
            case Obstaculo::PuertasDianas: modulosPuertasDiana.push_back(o); break;
            case Obstaculo::OjoGigante: modulosOjoGigante.push_back(o); break;
            case Obstaculo::Laser: modulosLaser.push_back(o); break;
            case Obstaculo::SinGravedad: modulosSinGravedad.push_back(o); break;
            default: break;
        }
    }
    // Both candidate lists hold at most every entry twice plus the padding of each novelty list.
    const std::size_t maximo = 2 * obstaculos.size() + 5 * numeroDeNivelesConNovedadesReales;
    candidatosTodos_.reserve(maximo);
    candidatosQueTapan_.reserve(maximo);
}

// Switches off shell, checkpoint, reverb and modules, but neither corners nor enemies:
// ColocarObstaculos recomputes the corners, and eliminarTodosLosEnemigos clears the pools.
void Tramo::ReiniciarTramo() {
    for (const auto* go :
         {&techoNormal, &techoVentana, &obstaculoCheckPoint, &sueloNormal, &sueloVentana, &sueloVentanaAlternativo,
          &paredDerechaNormal, &paredIzquierdaNormal, &paredDerechaVentana, &paredIzquierdaVentana, &reverb})
        Activar(*go, false);
    for (const auto& go : obstaculosGO) Activar(go, false);
}

// Levels 1, 2, 6 and 10 introduce nothing. LlenarCandidatos and the exclusive lookup both read
// this table, so moving a case changes both when a module starts to appear and which level favours
// it.
Tramo::Lista* Tramo::listaQueIntroduceElNivel(int nivel) {
    switch (nivel) {
        case 3: return &modulosGusanosBolasSimple;
        case 4: return &modulosMartillos;
        case 5: return &modulosPuertasPulsaSuelo;
        case 7: return &modulosPuertasDiana;
        case 8: return &modulosLaser;
        case 9: return &modulosFlechasLaterales;
        case 11: return &modulosGusanosCuadrosSimple;
        case 12: return &modulosSinGravedad;
        case 13: return &modulosGusanosBolasCabeza;
        case 14: return &modulosFlechasVelocidad;
        case 15: return &modulosOjoGigante;
        default: return nullptr;
    }
}

const Tramo::Lista* Tramo::dimeLosModulosExclusivosDeEsteNivel(int nivel) {
    // Subtracted once: level 18 becomes 3 and gets that level's exclusive list again.
    if (nivel > numeroDeNivelesConNovedadesReales) nivel -= numeroDeNivelesConNovedadesReales;
    return listaQueIntroduceElNivel(nivel);
}

bool Tramo::esteNivelTieneModulosExclusivos(int nivel) { return dimeLosModulosExclusivosDeEsteNivel(nivel) != nullptr; }

Obstaculo* Tramo::dameUnModuloExclusivoDelNivelActual() {
    if (!PlayerVR::instance) return nullptr;
    const Lista* exclusivos = dimeLosModulosExclusivosDeEsteNivel(PlayerVR::instance->nivelActual);
    return exclusivos ? AlAzar(*exclusivos) : nullptr;
}

void Tramo::LlenarCandidatos(bool soloDeLosQueTapan, Lista& candidatos) {
    candidatos.clear();
    auto pasa = [soloDeLosQueTapan](const Obstaculo* o) {
        return o && (!soloDeLosQueTapan || o->tapoLaVisionBastante);
    };
    for (const auto& o : modulosBasicos) {
        if (!pasa(o)) continue;
        candidatos.push_back(o);
        if (o->dificultad == 0) candidatos.push_back(o);
    }
    for (const auto& o : modulosDianas)
        if (pasa(o)) candidatos.push_back(o);
    const int nivel = PlayerVR::instance ? PlayerVR::instance->nivelActual : 1;
    // Novelties accumulate: level 7 draws on those of levels 3, 4, 5 and 7, and from level 15 on
    // all are in. Without a player, level 1 leaves only basic and target modules.
    const int n = std::min(nivel, numeroDeNivelesConNovedadesReales);
    for (int i = 1; i <= n; ++i) {
        const Lista* novedad = listaQueIntroduceElNivel(i);
        if (!novedad) continue;
        for (const auto& o : *novedad)
            if (pasa(o)) candidatos.push_back(o);
        // A short list is padded with random repeats so that every novelty weighs five entries.
        const int cuantos = static_cast<int>(novedad->size());
        // A list of 2 gets 3 extra picks. Padding is skipped for view-blocking candidates because
        // AlAzar ignores the filter and could add a module that does not pass it.
        if (!soloDeLosQueTapan && cuantos >= 1 && cuantos <= 4)
            for (int k = 0; k < 5 - cuantos; ++k) candidatos.push_back(AlAzar(*novedad));
    }
}

Tramo::Lista Tramo::obstaculosPermitidoPorElNivelActual(bool soloDeLosQueTapan) {
    Lista candidatos;
    LlenarCandidatos(soloDeLosQueTapan, candidatos);
    return candidatos;
}

void Tramo::eliminarTodosLosEnemigos() {
    for (const auto& dron : drones)
        if (dron) dron->gameObject().SetActive(false);
    for (const auto* pool : {&torretas, &morteros, &minas})
        for (const auto& go : *pool) Activar(go, false);
}

void Tramo::PonerModuloDeCheckPoint() {
    // Relies on ReiniciarTramo having switched off ceiling and walls; the corners and enemies it
    // leaves alone are therefore hidden here.
    Activar(sueloNormal, false);
    Activar(sueloVentana, true);
    for (const auto* esquina :
         {&esquinaSuperiorDercha, &esquinaSuperiorIzquierda, &esquinaInferiorDerecha, &esquinaInferiorIzquierda})
        Activar(*esquina, false);
    Activar(obstaculoCheckPoint, true);
    Activar(reverb, false);
    eliminarTodosLosEnemigos();
}

void Tramo::ColocarObstaculos() {
    ReiniciarTramo();
    ++vecesColocado;
    PlayerVR* player = PlayerVR::instance;
    // Without a player there is no level to fill for: the segment stays empty.
    if (!player) return;

    // Five ordinary fills raise the counter to 5, so the next one becomes a checkpoint and returns
    // before the other counters or tramoVacioColocado change.
    if (player->numBloquesColocadosSinCheckPoint >= 5) {
        player->numBloquesColocadosSinCheckPoint = 0;
        PonerModuloDeCheckPoint();
        return;
    }
    player->numBloquesColocadosSinCheckPoint += 1;

    const Lista* exclusivos = dimeLosModulosExclusivosDeEsteNivel(player->nivelActual);
    LlenarCandidatos(false, candidatosTodos_);
    LlenarCandidatos(true, candidatosQueTapan_);
    Obstaculo* m = AlAzar(candidatosTodos_);

    if (exclusivos) {
        player->numBloquesSinPonerUnExclusivoDelNivel += 1;
        // On a level with exclusives the count reaches 6 on the sixth fill, which forces one. It
        // restarts even if the list is empty and m is kept.
        if (player->numBloquesSinPonerUnExclusivoDelNivel > 5) {
            if (Obstaculo* e = dameUnModuloExclusivoDelNivelActual()) m = e;
            player->numBloquesSinPonerUnExclusivoDelNivel = 0;
        }
    }

    const bool tapa = m && m->tapoLaVisionBastante;
    // Judged on m after any exclusive swap. The fifth clear module in a row is replaced by a
    // view-blocking one, so this rule can override a forced exclusive; with no such candidate m
    // stays.
    player->numeroDeTramosSeguidosSinTapar = tapa ? 0 : player->numeroDeTramosSeguidosSinTapar + 1;
    if (player->numeroDeTramosSeguidosSinTapar > 4) {
        player->numeroDeTramosSeguidosSinTapar = 0;
        if (Obstaculo* b = AlAzar(candidatosQueTapan_)) m = b;
    }

    auto ponerAlAzar = [](const Ref<GameObject>& normal, const Ref<GameObject>& ventana) {
        switch (PiezaAlAzar()) {
            case Pieza::normal: Activar(normal, true); break;
            case Pieza::ventana: Activar(ventana, true); break;
            case Pieza::ninguna: break;
        }
    };
    // Clearing paredObligatoria here also sends the walls below to chance. The flags are changed
    // on the module itself, so they stay false after this fill.
    if (m && m->enElEspacio) {
        m->techoObligatorio = false;
        m->paredObligatoria = false;
        ponerAlAzar(techoNormal, techoVentana);
    } else if (m && m->techoObligatorio) {
        Activar(techoNormal, true);
    } else {
        ponerAlAzar(techoNormal, techoVentana);
    }

    if (m && m->paredObligatoria) {
        Activar(paredDerechaNormal, true);
        Activar(paredIzquierdaNormal, true);
    } else {
        ponerAlAzar(paredDerechaNormal, paredDerechaVentana);
        ponerAlAzar(paredIzquierdaNormal, paredIzquierdaVentana);
    }

    // One roll decides the floor, so exactly one variant is chosen: 0.2 gives plain, 0.5 the
    // window and 0.8 the alternative window, unless the module demands plain.
    const float r = Random::value();
    if ((m && m->sueloObligatorio) || r < 0.3f) {
        Activar(sueloNormal, true);
    } else if (r < 0.7f) {
        Activar(sueloVentana, true);
    } else {
        Activar(sueloVentanaAlternativo, true);
    }

    // The flags describe the walls just chosen, so they are set after them and before
    // PonerEnemigosEnPosicion runs. A window or a missing wall gives false.
    if (m) {
        m->tengoParedNormalDondeColocaraMorterosDerecha = Encendido(paredDerechaNormal) && m->puedoTenerMorterosEnPared;
        m->tengoParedNormalDondeColocaraMorterosIzquierda =
            Encendido(paredIzquierdaNormal) && m->puedoTenerMorterosEnPared;
    }

    const bool techo = Encendido(techoNormal) || Encendido(techoVentana);
    const bool paredDerecha = Encendido(paredDerechaNormal) || Encendido(paredDerechaVentana);
    const bool paredIzquierda = Encendido(paredIzquierdaNormal) || Encendido(paredIzquierdaVentana);
    const bool suelo = Encendido(sueloNormal) || Encendido(sueloVentana) || Encendido(sueloVentanaAlternativo);
    // A corner strip shows when either face it joins is present: with a right wall but no ceiling
    // or left wall, the upper right strip is on and the upper left off.
    Activar(esquinaSuperiorDercha, techo || paredDerecha);
    Activar(esquinaSuperiorIzquierda, techo || paredIzquierda);
    Activar(esquinaInferiorDerecha, suelo || paredDerecha);
    Activar(esquinaInferiorIzquierda, suelo || paredIzquierda);

    Activar(reverb, Encendido(sueloNormal) && m && m->tapoLaVisionBastante && !Encendido(obstaculoCheckPoint));

    // While tramoVacioColocado is false, the first ordinary fill keeps its shell but gets no
    // module or enemies; the counters above have advanced all the same. Later fills switch the
    // chosen module on.
    if (player->tramoVacioColocado) {
        if (m) {
            m->gameObject().SetActive(true);
            if (m->tipoTramo >= 0 && m->tipoTramo < Obstaculo::kNumeroDeTipos)
                ++modulosColocadosPorTipo[static_cast<std::size_t>(m->tipoTramo)];
            m->PonerEnemigosEnPosicion();
        }
    } else {
        player->tramoVacioColocado = true;
        eliminarTodosLosEnemigos();
    }
}

}  // namespace game
