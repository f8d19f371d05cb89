#include "content/ModuleLibrary.h"

#include <initializer_list>

#include "content/DoorModel.h"
#include "content/EyeModel.h"
#include "content/HammerModel.h"
#include "content/LaserModel.h"
#include "content/ModuleBuilder.h"
#include "content/ModuleMaterials.h"
#include "content/MovingObstacleModels.h"
#include "content/SceneMaterials.h"
#include "content/WormModel.h"
#include "mechanisms/PisandoFlechas.h"
#include "track/Obstaculo.h"

namespace game {

using T = Obstaculo::TipoTramo;
using platform::Vector3;

namespace {
// A drone place with one fixed point, or the two ends of a path.
ModuleBuilder::LugarDron Fijo(const Vector3& p) { return {{p}}; }
ModuleBuilder::LugarDron Ruta(const Vector3& a, const Vector3& b) { return {{a, b}}; }
}  // namespace

void ModuleLibrary::Build(ModuleBuilder& b) {
    Basicos(b);
    Dianas(b);
    Martillos(b);
    Gusanos(b);
    Flechas(b);
    Puertas(b);
    OjoGigante(b);
    Laser(b);
    SinGravedad(b);
}

void ModuleLibrary::Basicos(ModuleBuilder& b) {
    {
        Obstaculo& m =
            b.Modulo("MuroAgujeroCentral", T::Basico, {.dificultad = 0, .tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 0, {{-2.5f, 2.5f, 3.5f}});
        b.Drones(m, {Fijo({-5, 4, -6}), Ruta({5, 3.5f, -6}, {-5, 3.5f, -6}), Fijo({0, 5, 5})});
        b.Torretas(m, {{-6, -4}, {6, -4}, {-5, 5}, {5, 5}});
        b.GrupoBonus(m, {{0, 1.2f, -4}, {0, 1.2f, 0}, {0, 1.2f, 4}});
    }
    {
        Obstaculo& m =
            b.Modulo("MuroAgujeroDerecha", T::Basico, {.dificultad = 1, .tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 1, {{3.5f, 10, 3.5f}});
        b.Drones(m, {Fijo({-4, 4, -5}), Fijo({6, 3, 5})});
        b.Torretas(m, {{-7, -5}, {-3, -5}, {0, 5}});
        b.GrupoBonus(m, {{6, 1.2f, -2}, {6, 1.2f, 1}, {6, 1.2f, 4}});
    }
    {
        Obstaculo& m =
            b.Modulo("MuroAgujeroIzquierda", T::Basico, {.dificultad = 1, .tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 1, {{-10, -3.5f, 3.5f}});
        b.Drones(m, {Fijo({4, 4, -5}), Fijo({-6, 3, 5})});
        b.Torretas(m, {{7, -5}, {3, -5}, {0, 5}});
        b.GrupoBonus(m, {{-6, 1.2f, -2}, {-6, 1.2f, 1}, {-6, 1.2f, 4}});
    }
    {
        Obstaculo& m = b.Modulo("Pilares", T::Basico, {.dificultad = 0, .espacio = true});
        for (float x : {-6.0f, 0.0f, 6.0f}) b.Pilar(m, "PilarFondo", x, 6);
        for (float x : {-3.0f, 3.0f}) b.Pilar(m, "PilarCentro", x, 0);
        for (float x : {-6.0f, 0.0f, 6.0f}) b.Pilar(m, "PilarEntrada", x, -6);
        // Above the pillar tops' gaps, clear of the centre pair.
        b.Drones(m, {Fijo({-3, 4, -6}), Ruta({3, 4, -3}, {-3, 4, -3}), Fijo({0, 4.5f, 3})});
        b.Torretas(m, {{-8, -2}, {8, 2}, {0, 3}});
        b.GrupoBonus(m, {{-3, 1.2f, -3}, {0, 1.2f, 0}, {3, 1.2f, 3}});
    }
    {
        Obstaculo& m = b.Modulo("DobleMuro", T::Basico, {.dificultad = 2, .tapa = true, .techo = true, .pared = true});
        b.Muro(m, "MuroEntrada", -4, {{-10, -4, 3.5f}});
        b.Muro(m, "MuroSalida", 4, {{4, 10, 3.5f}});
        b.Drones(m, {Fijo({0, 4, 0}), Fijo({-7, 3, -8})});
        // None between the walls: the way from hole to hole leaves no room to dodge or to pass one.
        b.Torretas(m, {{0, -8}, {-8, 8}, {8, -8}});
    }
    {
        Obstaculo& m = b.Modulo("Porticos", T::Basico, {.dificultad = 1, .suelo = true});
        b.Portico(m, "PorticoEntrada", -4, -5, 3.4f, 3.2f);
        b.Portico(m, "PorticoCentro", 3, 0, 3.4f, 3.2f);
        b.Portico(m, "PorticoSalida", -1, 5, 3.4f, 3.2f);
        b.Drones(m, {Fijo({4, 4, -5}), Ruta({-5, 5, 0}, {5, 5, 0})});  // over the centre portico's lintel
        b.Torretas(m, {{6, -6}, {-6, 2}, {4, 6}});
        b.EsferasFijas(m, {{-4, 1.2f, -5}, {3, 1.2f, 0}, {-1, 1.2f, 5}});
    }
    {
        Obstaculo& m = b.Modulo("Barras", T::Basico, {.dificultad = 1, .pared = true});
        for (float x : {-8.0f, -5.0f, -2.0f, 1.0f, 4.0f, 7.0f}) b.Bloque(m, "BarraEntrada", {x, 4, -4}, {0.6f, 8, 1});
        for (float x : {-6.5f, -3.5f, -0.5f, 2.5f, 5.5f, 8.5f}) b.Bloque(m, "BarraSalida", {x, 4, 3}, {0.6f, 8, 1});
        b.Adorno(m, "TravesanoEntrada", {0, 2.6f, -4}, {20, 0.4f, 0.4f}, b.escena().metal);
        b.Adorno(m, "TravesanoSalida", {0, 2.6f, 3}, {20, 0.4f, 0.4f}, b.escena().metal);
        b.Drones(m, {Ruta({0, 4, 0}, {-6, 4, 0}), Fijo({6, 4.5f, -7})});
        b.Torretas(m, {{-3.5f, -7}, {3, 0}});
        b.GrupoBonus(m, {{-3.5f, 1.2f, -4}, {-2, 1.2f, 3}});
    }
    {
        Obstaculo& m = b.Modulo("Rendija", T::Basico, {.dificultad = 2, .tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 2, {{4.1f, 5.9f, 3}});
        b.Drones(m, {Fijo({0, 4, -4}), Fijo({5, 3.5f, 6})});
    }
    {
        Obstaculo& m = b.Modulo("Cajas", T::Basico, {.dificultad = 0, .suelo = true});
        b.Cajas(m, "PilaIzquierda", 1.2f,
                {{-7, 0.6f, 0}, {-5.8f, 0.6f, 0}, {-4.6f, 0.6f, 0}, {-6.4f, 1.8f, 0}, {-5.2f, 1.8f, 0}, {-5.8f, 3, 0}});
        b.Cajas(m, "PilaDerecha", 1.2f,
                {{5, 0.6f, 5}, {6.2f, 0.6f, 5}, {7.4f, 0.6f, 5}, {5.6f, 1.8f, 5}, {6.8f, 1.8f, 5}});
        b.Drones(m, {Fijo({0, 4, 0}), Ruta({-6, 4.5f, 5}, {6, 4.5f, -5})});
        b.Torretas(m, {{0, -6}, {-2, 6}});
        b.GrupoBonus(m, {{-5.8f, 1.2f, -3}, {0, 1.2f, 2}, {6.2f, 1.2f, 7}});
    }
    {
        // A cube, a pyramid and a cylinder scattered afresh every time, under an arch that stays put.
        Obstaculo& m = b.Modulo("PiezasAlAzar", T::Basico, {.dificultad = 1});
        MovingObstacleModels::PiezasAlAzar(m.gameObject(), 0, b.materiales());
        b.Drones(m, {Fijo({0, 5, -3}), Ruta({-5, 5.5f, 5}, {5, 5.5f, 5})});
    }
}

void ModuleLibrary::Dianas(ModuleBuilder& b) {
    {
        // Targets on both side walls, popping out over the lanes beside a central pillar.
        Obstaculo& m = b.Modulo("DianasLaterales", T::Dianas, {.pared = true});
        b.Pilar(m, "PilarCentro", 0, 0, 1.6f);
        b.Dianas(m, {{-9.7f, 3.4f, -6}, {9.7f, 4.2f, -3}, {-9.7f, 4.6f, 1}, {9.7f, 3.4f, 4}, {-9.7f, 3.2f, 7}});
        b.Drones(m, {Ruta({-4, 4, -6}, {4, 4, -6}), Fijo({0, 4.5f, 5})});
        b.Torretas(m, {{-5, 3}, {5, -4}});
        b.GrupoBonus(m, {{-3, 1.2f, 0}, {3, 1.2f, 0}});
    }
    {
        // A wall of targets facing the player, over and beside its one wide hole.
        Obstaculo& m = b.Modulo("DianasMuro", T::Dianas, {.tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 3, {{-4, 4, 4}});
        b.Dianas(m, {{-2.5f, 5.6f, 2.4f}, {2.5f, 5.6f, 2.4f}, {0, 7.6f, 2.4f}, {-7, 3.2f, 2.4f}, {7, 3.2f, 2.4f}});
        b.Drones(m, {Fijo({0, 5, -5}), Ruta({-5, 3, 7}, {5, 3, 7})});
        b.Torretas(m, {{-7, -5}, {7, -6}, {0, 7}});
    }
}

void ModuleLibrary::Martillos(ModuleBuilder& b) {
    const auto& mat = b.materiales();
    {
        // Three hammers swinging a third of a period apart, each sweeping one side and the middle: the way through
        // zigzags past their free sides, or waits for a head to swing clear.
        Obstaculo& m = b.Modulo("MartillosTriples", T::Martillos, {.techo = true});
        HammerModel::Build(m.gameObject(), "Martillo1", {-3.5f, 7.5f, -5}, {.amplitud = 45, .periodo = 2.4f}, mat);
        HammerModel::Build(m.gameObject(), "Martillo2", {3.5f, 7.5f, 0},
                           {.amplitud = 45, .periodo = 2.4f, .fase = 1.0f / 3}, mat);
        HammerModel::Build(m.gameObject(), "Martillo3", {-3.5f, 7.5f, 5},
                           {.amplitud = 45, .periodo = 2.4f, .fase = 2.0f / 3}, mat);
        b.Pilar(m, "PilarIzquierdo", -7, 2.5f);
        b.Pilar(m, "PilarDerecho", 7, -2.5f);
        b.Drones(m, {Fijo({0, 4, -7}), Ruta({-4, 4.5f, 2.5f}, {4, 4.5f, 2.5f})});
        b.Torretas(m, {{0, -8}, {-7, -3}, {7, 3}});
        b.GrupoBonus(m, {{-3.5f, 1.2f, -5}, {3.5f, 1.2f, 0}, {-3.5f, 1.2f, 5}});
    }
    {
        // One hammer swinging across the wall's hole just in front of it; its head never fills the whole hole.
        Obstaculo& m = b.Modulo("MartillosMuro", T::Martillos, {.tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 2, {{-3, 3, 4.5f}});
        HammerModel::Build(m.gameObject(), "Martillo", {0, 7.5f, 0.3f}, {.amplitud = 40, .periodo = 2}, mat);
        b.Drones(m, {Fijo({-6, 4, -4}), Fijo({6, 4, -4}), Fijo({0, 3.5f, 7})});
        b.Torretas(m, {{-6, -6}, {6, -6}});
    }
    {
        // Two fans turning in the wall's wide holes, each to its own band: the way through is between the blades
        // or by the hole's edges, which no blade reaches.
        Obstaculo& m = b.Modulo("Ventiladores", T::Martillos, {.tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 2, {{-8.6f, -0.6f, 6.5f}, {0.6f, 8.6f, 6.5f}}, 1.2f);
        MovingObstacleModels::Ventiladores(m.gameObject(), {{-4.6f, 3.4f, 2}, {4.6f, 3.4f, 2}}, 2.4f, mat);
        b.Drones(m, {Fijo({0, 4, -6}), Ruta({-5, 4, 7}, {5, 4, 7})});
        b.Torretas(m, {{-6, -6}, {6, -7}, {0, 7}});
    }
    {
        // A row of weights hanging down the middle, swaying across in a wave; the outer lanes stay clear.
        Obstaculo& m = b.Modulo("Pendulos", T::Martillos, {.dificultad = 1, .techo = true});
        MovingObstacleModels::Pendulos(m.gameObject(), {-6, -3, 0, 3, 6}, {}, mat);
        b.Drones(m, {Fijo({-7, 4, -8}), Fijo({7, 4, 8})});
        b.Torretas(m, {{-4, -8.5f}, {4, 8.5f}});
        b.GrupoBonus(m, {{0, 1.2f, -4.5f}, {0, 1.2f, -1.5f}, {0, 1.2f, 1.5f}, {0, 1.2f, 4.5f}});
    }
    {
        // Three cubes that slide across with the middle band: two rest on the right and one on the left in silence.
        Obstaculo& m = b.Modulo("CubosDeslizantes", T::Martillos, {.pared = true});
        MovingObstacleModels::CubosDeslizantes(m.gameObject(), -5, 0, 5, mat);
        b.Drones(m, {Fijo({0, 5, -2.5f}), Ruta({-5, 4.5f, 7.5f}, {5, 4.5f, 7.5f})});
        b.Torretas(m, {{0, -8}, {-3, 2.5f}});
        b.GrupoBonus(m, {{0, 1.2f, -2.5f}, {0, 1.2f, 2.5f}});
    }
}

void ModuleLibrary::Gusanos(ModuleBuilder& b) {
    const WormModel gusanos(b.materiales());
    using Diseno = WormModel::Diseno;
    // Each stands with its head over the player's, looking down the corridor, until the player comes near.
    // Balls standing straight up out of the burrow, towering to the music.
    const Diseno columnaBolas{.alturaReposo = 2.6f, .alturaMinima = 2, .alturaMaxima = 8.5f, .tamanoCabeza = 1.3f};
    // Balls leaning over towards the player from the foot of a wall.
    const Diseno bolasInclinadas{.partes = 7, .inclinacion = 50, .alturaReposo = 2.4f, .alturaMinima = 2,
                                 .alturaMaxima = 5, .tamanoCabeza = 1.2f};
    // Boxes lying low along a lane, sliding out of the burrow at the player.
    const Diseno serpienteCuadros{.cuadros = true, .inclinacion = 30, .alturaReposo = 2.2f, .alturaMinima = 2,
                                  .alturaMaxima = 4.5f, .radio = 1.5f, .alcance = 3, .tamanoCabeza = 1.2f};
    // Boxes standing straight up, flattening to the music.
    const Diseno columnaCuadros{.cuadros = true, .alturaReposo = 2.6f, .alturaMinima = 2, .alturaMaxima = 9,
                                .tamanoCabeza = 1.2f};
    // A head that creeps after the player as it rises.
    const Diseno cazadora{.cabeza = true, .alturaReposo = 2.6f, .alturaMinima = 2.2f, .alturaMaxima = 7.5f,
                          .radio = 0.8f, .alcance = 0.5f, .tamanoCabeza = 1.6f};
    // A head leaning out over its burrow and reaching across the middle of the corridor.
    const Diseno guardiana{.cabeza = true, .inclinacion = 60, .alturaReposo = 2.4f, .alturaMinima = 2,
                           .alturaMaxima = 5.5f, .radio = 1.2f, .alcance = 0.6f, .tamanoCabeza = 1.6f};
    const Diseno cabezaCuadrosInclinada{.cuadros = true, .cabeza = true, .partes = 7, .inclinacion = 40,
                                        .alturaReposo = 2.4f, .alturaMinima = 2, .alturaMaxima = 5,
                                        .radio = 0.8f, .alcance = 0.5f, .tamanoCabeza = 1.5f};
    const Diseno cabezaCuadrosColumna{.cuadros = true, .cabeza = true, .alturaReposo = 2.6f, .alturaMinima = 2,
                                      .alturaMaxima = 8, .radio = 1, .alcance = 0.8f, .tamanoCabeza = 1.5f};
    {
        Obstaculo& m = b.Modulo("GusanosBolasPilares", T::GusanosBolasSimple, {.suelo = true});
        gusanos.Build(b.Madriguera(m, -4, -3), columnaBolas);
        gusanos.Build(b.Madriguera(m, 4, 3), columnaBolas);
        b.Pilar(m, "PilarEntrada", 0, -6);
        b.Pilar(m, "PilarIzquierdo", -7, 5);
        b.Pilar(m, "PilarDerecho", 7, 5);
        b.Drones(m, {Fijo({-7, 4, -3}), Fijo({7, 4, 1}), Fijo({0, 5, 6})});
        b.Torretas(m, {{-6, -7}, {6, -2}});
        b.GrupoBonus(m, {{0, 1.2f, 0}, {0, 1.2f, 4}});
    }
    {
        Obstaculo& m = b.Modulo("GusanosBolasMuro", T::GusanosBolasSimple,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 3, {{-7, -3, 3.5f}, {3, 7, 3.5f}});
        gusanos.Build(b.Madriguera(m, -8.6f, 1.2f), bolasInclinadas);
        gusanos.Build(b.Madriguera(m, 8.6f, 1.2f), bolasInclinadas);
        gusanos.Build(b.Madriguera(m, 0, 8.5f), columnaBolas);
        b.Drones(m, {Fijo({0, 6, -3}), Ruta({-5, 3.5f, 7}, {5, 3.5f, 7})});
        b.Torretas(m, {{-5, -7}, {5, -7}});
    }
    {
        // The worms run along a middle lane fenced by low walls and spit over them at the side lanes.
        Obstaculo& m = b.Modulo("GusanosCuadrosPasillo", T::GusanosCuadrosSimple, {.pared = true, .suelo = true});
        b.Bloque(m, "MuroLateralIzquierdo", {-4, 0.9f, -1}, {1, 1.8f, 14});
        b.Bloque(m, "MuroLateralDerecho", {4, 0.9f, -1}, {1, 1.8f, 14});
        b.Bloque(m, "MuroDelantero", {0, 0.9f, -7.5f}, {7, 1.8f, 1});
        gusanos.Build(b.Madriguera(m, 0, -1), serpienteCuadros);
        gusanos.Build(b.Madriguera(m, 0, 4.5f), serpienteCuadros);
        b.Drones(m, {Ruta({0, 6, -6}, {0, 6, 6}), Fijo({-7.5f, 4, 0})});
        b.Torretas(m, {{-6.5f, -8}, {2, 8}});
        b.GrupoBonus(m, {{-7.2f, 1.2f, -3}, {-7.2f, 1.2f, 0}, {-7.2f, 1.2f, 3}});
    }
    {
        Obstaculo& m = b.Modulo("GusanosCuadrosMuro", T::GusanosCuadrosSimple,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        // Two towers flank the way to the hole.
        b.Muro(m, "Muro", -2, {{-2, 2, 4}});
        gusanos.Build(b.Madriguera(m, -6.5f, -7), columnaCuadros);
        gusanos.Build(b.Madriguera(m, 6.5f, -7), columnaCuadros);
        b.Drones(m, {Fijo({-5, 4, -6}), Fijo({0, 5, 6})});
        // Two turrets in front of the wall, in sight on the way to the hole; one past it.
        b.Torretas(m, {{-3.5f, -7}, {3.5f, -7}, {0, 7}});
    }
    {
        Obstaculo& m = b.Modulo("GusanosCabezaPilares", T::GusanosBolasCabeza, {.espacio = true, .suelo = true});
        for (float x : {-5.0f, 5.0f}) b.Pilar(m, "PilarEntrada", x, -5);
        b.Pilar(m, "PilarCentro", 0, 0);
        for (float x : {-5.0f, 5.0f}) b.Pilar(m, "PilarSalida", x, 5);
        gusanos.Build(b.Madriguera(m, -8.5f, -2), cazadora);
        gusanos.Build(b.Madriguera(m, 8.5f, 2), cazadora);
        gusanos.Build(b.Madriguera(m, 0, 6.5f), cazadora);
        b.Drones(m, {Fijo({0, 8, -5}), Ruta({-5, 4, 2.5f}, {5, 4, 2.5f}), Fijo({-2.5f, 4.5f, 5})});
        b.Torretas(m, {{-2.5f, -2.5f}, {2.5f, 2.5f}});
    }
    {
        Obstaculo& m = b.Modulo("GusanosCabezaMuro", T::GusanosBolasCabeza,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 0, {{-10, -5, 3.5f}, {5, 10, 3.5f}});
        gusanos.Build(b.Madriguera(m, 0, -4), guardiana);
        gusanos.Build(b.Madriguera(m, 0, 6), cazadora);
        b.Drones(m, {Fijo({0, 7, -6}), Ruta({-7, 3.5f, 5}, {7, 3.5f, 5})});
        b.Torretas(m, {{-7, -7}, {7, 7}});
    }
    {
        Obstaculo& m = b.Modulo("GusanosCuadrosCabezaPasillo", T::GusanosCuadrosCabeza, {.pared = true, .suelo = true});
        b.Bloque(m, "MuroLateralIzquierdo", {-6.5f, 4, 0}, {1, 8, 10});
        b.Bloque(m, "MuroLateralDerecho", {6.5f, 4, 0}, {1, 8, 10});
        gusanos.Build(b.Madriguera(m, -3, -2), cabezaCuadrosInclinada);
        gusanos.Build(b.Madriguera(m, 3, 2), cabezaCuadrosInclinada);
        b.Drones(m, {Ruta({0, 6, -5}, {0, 6, 5})});
        b.Torretas(m, {{-3, 7}, {3, -7}});
    }
    {
        Obstaculo& m = b.Modulo("GusanosCuadrosCabezaTrio", T::GusanosCuadrosCabeza, {.espacio = true, .suelo = true});
        gusanos.Build(b.Madriguera(m, -6, -5), cabezaCuadrosColumna);
        gusanos.Build(b.Madriguera(m, 0, 0), cabezaCuadrosColumna);
        gusanos.Build(b.Madriguera(m, 6, 5), cabezaCuadrosColumna);
        b.Pilar(m, "PilarIzquierdo", -3, 6);
        b.Pilar(m, "PilarDerecho", 3, -6);
        b.Drones(m, {Fijo({-6, 7, 2}), Fijo({6, 7, -2})});
        b.Torretas(m, {{-7, 5}, {7, -5}});
    }
}

void ModuleLibrary::Flechas(ModuleBuilder& b) {
    using F = PisandoFlechas;
    {
        // A runway of forward arrows between two pillars.
        Obstaculo& m = b.Modulo("FlechasVelocidadCentro", T::FlechasVelocidad, {.suelo = true});
        b.Flechas(m, {{0, -6}, {0, -3}, {0, 0}, {0, 3}, {0, 6}}, {F::adelante});
        b.Pilar(m, "PilarIzquierdo", -5, 0);
        b.Pilar(m, "PilarDerecho", 5, 0);
        b.Drones(m, {Fijo({-5, 4, -5}), Fijo({5, 4, 5})});
        b.Torretas(m, {{-7, 6}, {7, -6}});
        b.GrupoBonus(m, {{0, 1.2f, -4}, {0, 1.2f, 0}, {0, 1.2f, 4}});
    }
    {
        // Arrows up to the wall's hole that speed the player up or hold it back, drawn each time.
        Obstaculo& m = b.Modulo("FlechasVelocidadMuro", T::FlechasVelocidad,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Flechas(m, {{0, -7}, {0, -4}, {0, -1}}, {F::adelante, F::atras});
        b.Muro(m, "Muro", 4, {{-4, 4, 4}});
        b.Drones(m, {Fijo({0, 4.5f, -6}), Ruta({-6, 3.5f, 7}, {6, 3.5f, 7})});
        b.Torretas(m, {{-7, -2}, {7, -2}});
    }
    {
        // A field of sideways arrows before a barrier on the left.
        Obstaculo& m = b.Modulo("FlechasLateralesDerecha", T::FlechasLaterales, {.suelo = true});
        b.Flechas(m, {{-6, -3}, {-3, -3}, {-6, 1}, {-3, 1}}, {F::derecha, F::izquierda});
        b.Bloque(m, "Barrera", {-6, 4, 5.5f}, {8, 8, 1.2f});
        b.Drones(m, {Fijo({3, 4, -5}), Ruta({-5, 4, -7}, {5, 4, -7})});
        b.Torretas(m, {{6, -6}, {4, 7}});
        b.GrupoBonus(m, {{0, 1.2f, 3}, {2, 1.2f, 6}});
    }
    {
        // Arrows on both sides pushing towards the wall's hole in the middle.
        Obstaculo& m = b.Modulo("FlechasLateralesZigzag", T::FlechasLaterales,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Flechas(m, {{-4, -6}, {-4, -2}}, {F::derecha});
        b.Flechas(m, {{4, -6}, {4, -2}}, {F::izquierda});
        b.Muro(m, "Muro", 4, {{-3, 3, 4}});
        b.Drones(m, {Fijo({0, 4.5f, -4}), Fijo({0, 3.5f, 7})});
        b.Torretas(m, {{-7, 7}, {7, 7}});
    }
}

void ModuleLibrary::Puertas(ModuleBuilder& b) {
    const DoorModel puertas(b.materiales());
    const auto hueco = [](float x) { return ModuleBuilder::Hueco{x - DoorModel::kAncho / 2, x + DoorModel::kAncho / 2,
                                                                  DoorModel::kAlto}; };
    {
        // A door in the middle of a full wall and one of three pads across the corridor well before it.
        Obstaculo& m = b.Modulo("PuertaPulsadorCentro", T::PuertasPulsaSuelo,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 5, {hueco(0)});
        puertas.PuertaTresPulsadores(m.gameObject(), 0, 5, -7, 4);
        b.Drones(m, {Fijo({-5, 4, -5}), Fijo({5, 4, -5}), Fijo({0, 4, 8})});
        b.Torretas(m, {{-7.5f, -2}, {7.5f, -2}});
    }
    {
        // A door near the right wall opened by a pad left of the way to it.
        Obstaculo& m = b.Modulo("PuertaPulsadorLateral", T::PuertasPulsaSuelo,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 4, {hueco(5.5f)});
        puertas.PuertaPulsador(m.gameObject(), 5.5f, 4, {1.5f, -6});
        b.Drones(m, {Fijo({-6, 4, -3}), Fijo({6, 3.5f, 7})});
        b.Torretas(m, {{-5, -6}, {-2, 7}});
    }
    {
        // A trap pad in front of the passage: the cubes land on both sides of whoever runs straight on.
        Obstaculo& m = b.Modulo("PuertaTrampaCentro", T::PuertasPulsaTrampa,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true, .morterosEnPared = false});
        b.Muro(m, "Muro", 5, {{-2, 2, 4}});
        puertas.Trampa(m.gameObject(), "Trampa", 0.27f, -4);
        b.Drones(m, {Fijo({0, 5, -7}), Ruta({-4, 3.5f, 7}, {4, 3.5f, 7})});
        b.Torretas(m, {{-6, -7}, {6, -7}});
    }
    {
        // A trap pad before each of two side passages.
        Obstaculo& m = b.Modulo("PuertaTrampaDoble", T::PuertasPulsaTrampa,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true, .morterosEnPared = false});
        b.Muro(m, "Muro", 3, {{-7, -3, 4}, {3, 7, 4}});
        puertas.Trampa(m.gameObject(), "TrampaIzquierda", -5, -5);
        puertas.Trampa(m.gameObject(), "TrampaDerecha", 5, -5);
        b.Drones(m, {Fijo({0, 4, -8}), Fijo({0, 4, 7})});
        b.Torretas(m, {{0, -7}, {0, 7}});
    }
    {
        // A wall with one narrow passage in the middle, ringed by targets on both sides and over it.
        Obstaculo& m = b.Modulo("PuertaDianaCentro", T::PuertasDianas,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 3, {{-2, 2, 4}});
        b.Dianas(m, {{-3.4f, 2.8f, 2.4f}, {3.4f, 2.8f, 2.4f}, {-2.2f, 5.6f, 2.4f}, {2.2f, 5.6f, 2.4f}});
        b.Drones(m, {Ruta({-5, 4, -5}, {5, 4, -5}), Fijo({0, 4, 7})});
        b.Torretas(m, {{-6, -7}, {6, -7}});
    }
    {
        // A wall with a passage near each side; targets over both and across the solid middle between them.
        Obstaculo& m = b.Modulo("PuertaDianasLaterales", T::PuertasDianas,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 3, {{-8.5f, -4.5f, 4}, {4.5f, 8.5f, 4}});
        b.Dianas(m, {{-6.5f, 5.6f, 2.4f}, {6.5f, 5.6f, 2.4f}, {-2, 3, 2.4f}, {2, 3, 2.4f}, {0, 6, 2.4f}});
        b.Drones(m, {Fijo({0, 4, -5}), Ruta({-6.5f, 3.5f, 7}, {6.5f, 3.5f, 7})});
        b.Torretas(m, {{0, -7}, {0, 7}});
    }
    {
        // A full wall whose door opens once every switch on its face either side is shot green; targets below
        // the switches and over the door.
        Obstaculo& m = b.Modulo("PuertaInterruptores", T::PuertasDianas,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 5, {hueco(0)});
        puertas.PuertaInterruptores(m.gameObject(), 5);
        b.Dianas(m, {{-6, 3, 4.4f}, {6, 3, 4.4f}, {0, 6.8f, 4.4f}});
        b.Drones(m, {Ruta({-4, 3, -6}, {4, 3, -6}), Fijo({0, 4, 8})});
        b.Torretas(m, {{-6, -6}, {6, -6}});
    }
    {
        // A door that slides open as the player comes near, in a wall of targets.
        Obstaculo& m = b.Modulo("PuertaProximidadDianas", T::PuertasDianas,
                                {.tapa = true, .techo = true, .pared = true, .suelo = true});
        b.Muro(m, "Muro", 4, {hueco(0)});
        puertas.PuertaProximidad(m.gameObject(), 0, 4, 9);
        b.Dianas(m, {{-4.5f, 2.8f, 3.4f}, {4.5f, 2.8f, 3.4f}, {-3, 6, 3.4f}, {3, 6, 3.4f}, {0, 6.6f, 3.4f}});
        b.Drones(m, {Fijo({0, 5, -5}), Ruta({-5, 3, 8}, {5, 3, 8})});
        b.Torretas(m, {{-6, -7}, {6, -7}});
    }
}

void ModuleLibrary::OjoGigante(ModuleBuilder& b) {
    const auto& borde = b.materiales().bordeObstaculo;
    {
        // A giant eye hovering in the open corridor just past the gap between two pillars: through the gap,
        // then round the eye on either side.
        Obstaculo& m = b.Modulo("OjoGiganteFondo", T::OjoGigante, {});
        b.Pilar(m, "PilarIzquierdo", -4, -3);
        b.Pilar(m, "PilarDerecho", 4, -3);
        EyeModel::Build(m.gameObject(), "OjoAsesino", 0, 2.1f, 3.5f, 4.2f, b.materiales(), b.escena());
        b.Drones(m, {Fijo({-6, 4, 0}), Fijo({6, 4, 0})});
        b.Torretas(m, {{0, -7}, {-7, 5}, {7, 5}});
        b.GrupoBonus(m, {{0, 1.2f, -3}, {-3.6f, 1.2f, 3.5f}});
    }
    {
        // An eye that guards the middle of a wide hole: the way through is beside it, at one end of the hole or
        // the other.
        Obstaculo& m = b.Modulo("OjoGiganteMuro", T::OjoGigante, {.tapa = true, .techo = true, .pared = true});
        b.Muro(m, "Muro", 6, {{-5, 5, 3.5f}});
        b.Adorno(m, "Ceja", {0, 4.3f, 5.36f}, {7, 0.2f, 0.04f}, borde);
        EyeModel::Build(m.gameObject(), "OjoAsesino", 0, 1.6f, 3, 3.2f, b.materiales(), b.escena());
        b.Drones(m, {Fijo({0, 4, -4})});
        b.Torretas(m, {{-7, -4}, {7, -4}});
    }
}

void ModuleLibrary::Laser(ModuleBuilder& b) {
    {
        // Floor-to-ceiling beams sweeping the two outer thirds of the corridor, one after the other; the way past
        // both is beside the central pillar, or where each beam is not.
        Obstaculo& m = b.Modulo("LaserEmisores", T::Laser, {.pared = true, .morterosEnPared = false});
        LaserModel::Build(m.gameObject(), "LaserIzquierdo", -6.5f, -4, 3, ModuleBuilder::kAlto, b.materiales(),
                          b.escena());
        LaserModel::Build(m.gameObject(), "LaserDerecho", 6.5f, 4, 3, ModuleBuilder::kAlto, b.materiales(),
                          b.escena());
        b.Pilar(m, "PilarCentro", 0, 2, 1.6f);
        b.Drones(m, {Ruta({-5, 4, -6}, {5, 4, -6}), Fijo({0, 4.5f, 6})});
        b.Torretas(m, {{-5, 6}, {5, -2}});
    }
    {
        // A beam that rests at one end of the wall's hole and crosses it when its band is loud; a narrow side
        // passage has no beam.
        Obstaculo& m =
            b.Modulo("LaserMuro", T::Laser, {.tapa = true, .techo = true, .pared = true, .morterosEnPared = false});
        b.Muro(m, "Muro", 3, {{-3, 3, 4}, {7, 8.6f, 3.5f}});
        LaserModel::Build(m.gameObject(), "LaserHueco", 0, 3, 2.5f, 4, b.materiales(), b.escena());
        b.Drones(m, {Fijo({0, 4.5f, -5}), Fijo({0, 3.5f, 7})});
        b.Torretas(m, {{-6, -6}, {6, -6}});
    }
}

void ModuleLibrary::SinGravedad(ModuleBuilder& b) {
    const auto& mat = b.materiales();
    using F = MovingObstacleModels::Flotante;
    {
        // Weightless blocks drifting about the segment and glancing off its walls, faster as the music swells.
        Obstaculo& m = b.Modulo("BloquesFlotantes", T::SinGravedad, {.espacio = true});
        MovingObstacleModels::Flotantes(m.gameObject(),
                                        {F{{-5, 1.2f, -6}, 1.5f, 35}, F{{3, 3.6f, -5}, 1.5f, -70},
                                         F{{5, 1.0f, -1}, 1.5f, -120}, F{{-2, 1.5f, 1}, 1.5f, 80},
                                         F{{1, 4.8f, 3}, 1.5f, 150}, F{{-6, 3.2f, 5}, 1.5f, 110},
                                         F{{6, 1.6f, 6}, 1.5f, -40}},
                                        false, true, mat);
        b.Drones(m, {Fijo({0, 4, -3}), Ruta({-4, 5, 7}, {4, 5, 7})});
        b.Torretas(m, {{-7, 0}, {2, -7.5f}});
        b.GrupoBonus(m, {{0, 1.2f, -4}, {2, 1.2f, 2}, {-3, 1.2f, 6}});
    }
    {
        // A spine of bars twisting down its length, each turn of the head passed on with a lag, the whole chain
        // trailing a guide that drifts from side to side; the outer lanes stay clear.
        Obstaculo& m = b.Modulo("CadenaGiratoria", T::SinGravedad, {.espacio = true});
        MovingObstacleModels::Cadena(m.gameObject(), {0, 3.6f, 5}, 8, 7, 3, 7, mat);
        b.Drones(m, {Fijo({-7, 4.5f, -7}), Fijo({7, 5, 8})});
        b.Torretas(m, {{-8, 7}, {8, -7}});
        b.EsferasFijas(m, {{-7.5f, 1.2f, 0}, {7.5f, 1.2f, 3}});
    }
    {
        // Spheres of every size from a ball to a boulder, drifting and pushed along their way.
        Obstaculo& m = b.Modulo("EsferasFlotantes", T::SinGravedad, {.espacio = true, .techo = true});
        MovingObstacleModels::Flotantes(m.gameObject(),
                                        {F{{-5, 2.6f, -6}, 1, 60}, F{{5, 2.6f, -1}, 1, -120}, F{{-4, 2.6f, 4}, 1, 100},
                                         F{{4, 5.5f, 7}, 1, -80}},
                                        true, false, mat);
        b.Drones(m, {Fijo({0, 6, -8}), Fijo({0, 6, 8})});
        b.GrupoBonus(m, {{0, 1.2f, -3}, {0, 1.2f, 3}});
    }
}

}  // namespace game
