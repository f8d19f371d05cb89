/*
 * Supplies the parts from which a track module is put together. Modulo makes the switched-off
 * object with its flags, and the other methods hang walls, pads, targets, spheres, crates or
 * marker nodes under it, so it has to come first. Positions are local to the parent: x runs across
 * from -kAncho to kAncho, y rises from the floor at 0 to kAlto, and the player arrives from -z.
 * Several methods also enter what they build in the lists of the module's components, where the
 * order of the entries follows the order of the arguments.
 */
#include "content/ModuleBuilder.h"

#include "content/CapasDelJuego.h"
#include "content/ModuleMaterials.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/TargetModel.h"
#include "content/WindLoop.h"
#include "enemies/DisparadorTargets.h"
#include "mechanisms/sortearDireccionDeFlechas.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "track/ColocarBonus.h"
#include "track/Obstaculo.h"
#include "track/ObstaculosConTarget.h"
#include "track/RestaurarRotura.h"

namespace game {

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

}  // namespace

// The lists a module's components collect when they wake are filled here as well: every copy then carries their
// storage, and a copy woken for the first time during play refills it without allocating.
ModuleBuilder::ModuleBuilder(GameObject& obstaculos, const SceneMaterials& escena, const ModuleMaterials& modulos)
    : obstaculos_(obstaculos), escena_(escena), modulos_(modulos) {}

// Returns the component rather than the object, because the other methods both fill its lists and
// reach the object through it. The drone and turret flags are not taken from `b`; Drones and
// Torretas raise them when they add places.
Obstaculo& ModuleBuilder::Modulo(const std::string& nombre, int tipo, Banderas b) {
    // Built switched off, as the segment keeps every module until it picks one.
    GameObject& go = SceneBuilder::Hidden(SceneBuilder::Node(nombre, obstaculos_));
    auto& m = go.AddComponent<Obstaculo>();
    m.tipoTramo = tipo;
    m.dificultad = b.dificultad;
    m.tapoLaVisionBastante = b.tapa;
    m.enElEspacio = b.espacio;
    m.techoObligatorio = b.techo;
    m.paredObligatoria = b.pared;
    m.sueloObligatorio = b.suelo;
    m.puedoTenerMorterosEnPared = b.morterosEnPared;
    return m;
}

// Takes the centre and the full size, not a corner: a block 2 high that stands on the floor needs
// a centre y of 1.
GameObject& ModuleBuilder::Bloque(Obstaculo& m, const std::string& nombre, const Vector3& centro,
                                  const Vector3& tamano) {
    return SceneBuilder::Cube(nombre, m.gameObject(), centro, tamano, modulos_.obstaculo);
}

// Square in plan and as tall as the corridor; the centre at half of kAlto puts its foot on the
// floor.
GameObject& ModuleBuilder::Pilar(Obstaculo& m, const std::string& nombre, float x, float z, float ancho) {
    GameObject& pilar = Bloque(m, nombre, {x, kAlto / 2, z}, {ancho, kAlto, ancho});
    return pilar;
}

// Builds a wall across the corridor by walking from left to right and laying solid pieces around
// the holes. Holes start at the floor and must be listed by rising x without overlapping: a hole
// listed after one further right would be walled over by the strip laid before it. A hole from -2
// to 2 and 3 high gives a strip from -kAncho to -2, a piece above the hole from 3 to kAlto, and a
// strip from 2 to kAncho. An empty list gives one unbroken wall.
GameObject& ModuleBuilder::Muro(Obstaculo& m, const std::string& nombre, float z, std::initializer_list<Hueco> huecos,
                                float fondo) {
    GameObject& muro = SceneBuilder::Node(nombre, m.gameObject(), {0, 0, z});
    int partes = 0;
    auto parte = [&](float x0, float x1, float y0, float y1) {
        // Drops pieces with no real width or height, which arise when a hole touches the side of
        // the corridor, touches its neighbour or reaches the ceiling. The counter does not move
        // for them, so the part names stay consecutive.
        if (x1 - x0 < 0.01f || y1 - y0 < 0.01f) return;
        SceneBuilder::Cube("Parte" + std::to_string(partes++), muro, {(x0 + x1) / 2, (y0 + y1) / 2, 0},
                           {x1 - x0, y1 - y0, fondo}, modulos_.obstaculo);
    };
    // The edge of every hole glows on the side the player comes from.
    auto marco = [&](const Hueco& h) {
        // Places the strips just off the wall's front face so the two surfaces do not flicker
        // against each other. With a depth of 1 the face is at -0.5 and a strip spans -0.53 to
        // -0.51, leaving a gap of 0.01.
        const float f = -fondo / 2 - 0.02f, t = 0.12f;
        Adorno(muro, "MarcoIzquierdo" + std::to_string(partes), {h.x0 - t / 2, h.arriba / 2, f}, {t, h.arriba, 0.02f},
               modulos_.bordeObstaculo);
        Adorno(muro, "MarcoDerecho" + std::to_string(partes), {h.x1 + t / 2, h.arriba / 2, f}, {t, h.arriba, 0.02f},
               modulos_.bordeObstaculo);
        // Longer than the hole by one strip width at each end, so it also caps the two uprights: a
        // hole 4 wide gets a bar of 4.24.
        Adorno(muro, "MarcoSuperior" + std::to_string(partes), {(h.x0 + h.x1) / 2, h.arriba + t / 2, f},
               {h.x1 - h.x0 + 2 * t, t, 0.02f}, modulos_.bordeObstaculo);
    };
    float x = -kAncho;
    for (const Hueco& h : huecos) {
        parte(x, h.x0, 0, kAlto);
        parte(h.x0, h.x1, h.arriba, kAlto);
        marco(h);
        // The next strip starts where this hole ends, so this has to come after the pieces that
        // still use the old x.
        x = h.x1;
    }
    parte(x, kAncho, 0, kAlto);
    return muro;
}

// `ancho` and `alto` measure the clear opening; the frame is added outside it. For 4 by 3 the
// posts stand centred at -2.4 and 2.4 and are 3.8 high, the lintel is centred at 3.4, and the
// whole gate is 5.6 wide.
GameObject& ModuleBuilder::Portico(Obstaculo& m, const std::string& nombre, float x, float z, float ancho, float alto) {
    GameObject& p = SceneBuilder::Node(nombre, m.gameObject(), {x, 0, z});
    const float poste = 0.8f, dintel = 0.8f, fondo = 1.2f;
    SceneBuilder::Cube("PosteIzquierdo", p, {-ancho / 2 - poste / 2, (alto + dintel) / 2, 0},
                       {poste, alto + dintel, fondo}, modulos_.obstaculo);
    SceneBuilder::Cube("PosteDerecho", p, {ancho / 2 + poste / 2, (alto + dintel) / 2, 0},
                       {poste, alto + dintel, fondo}, modulos_.obstaculo);
    // Exactly as wide as the opening, so it fits between the posts and shares no overlapping faces
    // with them.
    SceneBuilder::Cube("Dintel", p, {0, alto + dintel / 2, 0}, {ancho, dintel, fondo}, modulos_.obstaculo);
    Adorno(p, "Brillo", {0, alto + 0.02f, -fondo / 2 - 0.02f}, {ancho, 0.1f, 0.02f}, modulos_.bordeObstaculo);
    return p;
}

// The final false is what sets an ornament apart from the cubes the obstacles are made of.
GameObject& ModuleBuilder::Adorno(GameObject& padre, const std::string& nombre, const Vector3& centro,
                                  const Vector3& tamano, const platform::MaterialPtr& material) {
    return SceneBuilder::Cube(nombre, padre, centro, tamano, material, false);
}

GameObject& ModuleBuilder::Adorno(Obstaculo& m, const std::string& nombre, const Vector3& centro, const Vector3& tamano,
                                  const platform::MaterialPtr& material) {
    return Adorno(m.gameObject(), nombre, centro, tamano, material);
}

GameObject& ModuleBuilder::Madriguera(Obstaculo& m, float x, float z) {
    GameObject& madriguera = SceneBuilder::Node("Madriguera", m.gameObject(), {x, 0, z});
    // A dark hole ringed with warm light, which the worm's body goes down through.
    SceneBuilder::Shape("Agujero", madriguera, platform::Mesh::Cylinder(), {0, 0.015f, 0}, {2.3f, 0.005f, 2.3f},
                        SceneMaterials::Lit("Agujero", {0.01f, 0.01f, 0.01f, 1}, {0, 0, 0, 1}));
    SceneBuilder::Shape("Borde", madriguera, platform::Mesh::Torus(), {0, 0.03f, 0}, {3, 0.5f, 3}, escena_.bordesCalidos);
    return madriguera;
}

GameObject& ModuleBuilder::Flechas(Obstaculo& m, std::initializer_list<Vector2> lugares,
                                   std::initializer_list<PisandoFlechas::DireccionFlechas> posibles) {
    GameObject& grupo = SceneBuilder::Node("Flechas", m.gameObject());
    auto& sorteo = grupo.AddComponent<sortearDireccionDeFlechas>();
    // Copied into the component, since the initializer list does not outlive the call.
    sorteo.posiblesDirecciones.assign(posibles.begin(), posibles.end());
    // The rush of air while the player rides an arrow.
    static const std::shared_ptr<const platform::AudioClip> zumbido = WindLoop::Render();
    // One source on the group serves all its pads, so adding pads adds no sounds.
    auto& sonido = grupo.AddComponent<platform::AudioSource>();
    sonido.clip = zumbido;
    sonido.loop = true;
    sonido.pitch = 1.8f;
    sonido.volume = 0.5f;
    sonido.spatialBlend = 1;
    sonido.outputGroup = "FX";
    // The places are seen from above: the second coordinate of each is z along the track, not
    // height.
    for (const Vector2& p : lugares) {
        // The pad's volume reaches up through the player's, and its chevrons point and scroll along its -z.
        GameObject& f = SceneBuilder::Node("Flecha", grupo, {p.x, 0.02f, p.y});
        f.tag = "FlechaDesplazadora";
        f.layer = CapasDelJuego::kVolumenesDePaso;
        SceneBuilder::Box(f, {1.8f, 2.4f, 1.8f}, true, {0, 1.2f, 0});
        f.AddComponent<PisandoFlechas>();
        // The plane's +v runs along its +z: turned round, the texture's scroll runs the way the pad points.
        SceneBuilder::Shape("Cinta", f, platform::Mesh::Plane(), {0, 0.01f, 0}, {0.17f, 1, 0.17f},
                            modulos_.flechaCinta, {0, 180, 0});
        sorteo.objetosFlecha.emplace_back(&f);
    }
    return grupo;
}

GameObject& ModuleBuilder::Diana(GameObject& padre, const std::string& nombre, const Vector3& centro) {
    // On a side wall the disc pops out at 45 degrees, into the corridor and towards the oncoming player.
    constexpr float lateral = 9;
    // The side is chosen from the centre's x, limits included: -9 gives 135 degrees, 9 gives -135,
    // and -8.9 still faces straight back at 180. The x is local to `padre`, so the choice only
    // fits a parent that stands on the corridor's middle line.
    const float yaw = centro.x <= -lateral ? 135.0f : centro.x >= lateral ? -135.0f : 180.0f;
    return TargetModel::Build(padre, nombre, centro, yaw, modulos_, escena_).gameObject();
}

GameObject& ModuleBuilder::Esfera(GameObject& padre, const std::string& nombre, const Vector3& centro) {
    GameObject& esfera = SceneBuilder::Node(nombre, padre, centro);
    esfera.tag = "esferaBonus";
    esfera.layer = CapasDelJuego::kVolumenesDePaso;
    auto& volumen = esfera.AddComponent<platform::SphereCollider>();
    // A trigger, so the sphere is touched without stopping anything. Its radius of 0.45 reaches
    // 0.2 beyond the visible ball, whose radius is 0.25.
    volumen.isTrigger = true;
    volumen.radius = 0.45f;
    SceneBuilder::Shape("Cuerpo", esfera, platform::Mesh::Sphere(), {0, 0, 0}, {0.5f, 0.5f, 0.5f}, modulos_.esferaBonus);
    // Added after "Cuerpo" on purpose: EsferasFijas takes the first child as the ball's body, so
    // putting the effect first would list the wrong object.
    GameObject& efecto = SceneBuilder::Hidden(SceneBuilder::Node("Efecto", esfera));
    auto& chispas = efecto.AddComponent<platform::ParticleSystem>();
    chispas.loop = false;
    chispas.duration = 0.5f;
    chispas.emissionRate = 0;
    // The whole effect is this single burst, as the steady rate is 0. Its 16 particles fill
    // maxParticles exactly, so a larger burst needs both numbers raised.
    chispas.bursts = {{0, 16}};
    chispas.shapeAngle = 180;
    chispas.startSpeed = 3;
    chispas.startLifetime = 0.5f;
    chispas.startSize = 0.12f;
    chispas.startColor = {1, 0.85f, 0.3f, 1};
    chispas.maxParticles = 16;
    chispas.material = modulos_.efectoBonus;
    return esfera;
}

void ModuleBuilder::Drones(Obstaculo& m, std::initializer_list<LugarDron> lugares) {
    GameObject& posiciones = SceneBuilder::Node("PosicionesDrones", m.gameObject());
    int i = 0;
    for (const LugarDron& l : lugares) {
        // The first point becomes the place's own position and the points are stored relative to
        // it. Points (2, 4, 0) and (6, 4, 0) give a place at (2, 4, 0) with children at (0, 0, 0)
        // and (4, 0, 0). Without points the place stands at (0, 4, 0) and has no children.
        const Vector3 origen = l.puntos.empty() ? Vector3(0, 4, 0) : l.puntos.front();
        GameObject& lugar = SceneBuilder::Node("LugarDron" + std::to_string(++i), posiciones, origen);
        m.posicionesDrones.emplace_back(&lugar.transform());
        int k = 0;
        for (const Vector3& p : l.puntos) SceneBuilder::Node("Punto" + std::to_string(++k), lugar, p - origen);
    }
    // Raised whatever the length of the list, so pass at least one place to keep flag and list in
    // agreement.
    m.tengoDrones = true;
}

void ModuleBuilder::Torretas(Obstaculo& m, std::initializer_list<Vector2> lugares) {
    GameObject& posiciones = SceneBuilder::Node("PosicionesTorretas", m.gameObject());
    int i = 0;
    for (const Vector2& l : lugares)
        m.posicionesTorretas.emplace_back(
            &SceneBuilder::Node("LugarTorreta" + std::to_string(++i), posiciones, {l.x, 0, l.y}).transform());
    m.tengoTorretas = true;
}

void ModuleBuilder::GrupoBonus(Obstaculo& m, std::initializer_list<Vector3> esferas) {
    GameObject& grupo = SceneBuilder::Node("GrupoBonus", m.gameObject());
    int i = 0;
    for (const Vector3& p : esferas) Esfera(grupo, "Esfera" + std::to_string(++i), p);
    // Goes on the module's own object, not on the group, and is added once the group and its
    // spheres exist. These spheres are not entered in esferasBonusGO, unlike those of
    // EsferasFijas.
    m.gameObject().AddComponent<ColocarBonus>();
}

void ModuleBuilder::EsferasFijas(Obstaculo& m, std::initializer_list<Vector3> esferas) {
    GameObject& fijas = SceneBuilder::Node("EsferasFijas", m.gameObject());
    int i = 0;
    for (const Vector3& p : esferas) {
        GameObject& esfera = Esfera(fijas, "Esfera" + std::to_string(++i), p);
        // Lists the visible body, the first child that Esfera adds, and not the sphere object that
        // carries the trigger and the tag.
        m.esferasBonusGO.emplace_back(&esfera.transform().GetChild(0)->gameObject());
    }
}

void ModuleBuilder::Dianas(Obstaculo& m, std::initializer_list<Vector3> caras) {
    // Each call adds another starter component, so pass all the targets of a module in one call.
    auto& starter = m.gameObject().AddComponent<ObstaculosConTarget>();
    int i = 0;
    for (const Vector3& p : caras) {
        platform::Transform& diana = Diana(m.gameObject(), "Diana" + std::to_string(++i), p).transform();
        starter.targets.emplace_back(&diana);
        // The animator is read from the target's parent, so the object TargetModel returns must
        // stay directly under the one that carries it. Targets and animators are added in pairs
        // and share an index.
        starter.animators.emplace_back(diana.parent()->gameObject().GetComponent<platform::Animator>());
    }
}

GameObject& ModuleBuilder::Cajas(Obstaculo& m, const std::string& nombre, float lado,
                                 std::initializer_list<Vector3> cajas) {
    GameObject& pila = SceneBuilder::Node(nombre, m.gameObject());
    int i = 0;
    for (const Vector3& p : cajas) {
        GameObject& caja = SceneBuilder::Cube("Caja" + std::to_string(++i), pila, p, {lado, lado, lado}, modulos_.caja);
        caja.tag = "piezaRota";
        auto& cuerpo = caja.AddComponent<platform::Rigidbody>();
        // Kinematic and without gravity, the crates hold their places in the pile instead of being
        // moved by the physics step.
        cuerpo.isKinematic = true;
        cuerpo.useGravity = false;
    }
    auto& restaurar = pila.AddComponent<RestaurarRotura>();
    // Reads the pieces back from the pile, so it has to run after the crates are made and while
    // they are its only children. Entry k of both lists belongs to the same crate, and the
    // positions are local, so they stay right wherever the module is moved.
    for (int k = 0; k < pila.transform().childCount(); ++k) {
        restaurar.Ttrozos.emplace_back(pila.transform().GetChild(k));
        restaurar.posicionesIniciales.push_back(pila.transform().GetChild(k)->localPosition());
    }
    return pila;
}

}  // namespace game
