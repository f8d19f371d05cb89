#include "content/PlayerRig.h"

#include "content/BlasterModel.h"
#include "content/CapasDelJuego.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/VignetteModel.h"
#include "flow/ConfortVR.h"
#include "flow/ControladorPlayerPC.h"
#include "flow/ControladorSinDisco.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "flow/PlayerVR.h"
#include "menu/TraducirEsteTexto.h"
#include "mechanisms/actualizarLabelEstado.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/XR.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRateText.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/TextMesh.h"
#include "weapons/CrossbowShoot.h"
#include "weapons/PoolBalasExplosiones.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {

// The seated mode lifts a sitting player to where the rig's head stands.
static_assert(PlayerRig::kHeadHeight == ConfortVR::kAlturaCabezaDePie);

// Where the blasters' idle bullets wait, metres below the rig's origin: under the floor and its windows' pit.
constexpr float kAlturaAlmacenBalas = -8;

// A PC rig template: two tracked hands, each empty until the weapons are handed over. The headsets the PC build
// knows by name ("PlayerSteam") and every other one ("PlayerPCGenerico") share it; the rig sets the weapon offsets
// by model.
GameObject& PcRigTemplate(const char* name) {
    auto& world = platform::World::Current();
    GameObject& rig = SceneBuilder::Node(name, &world.TemplatesRoot());
    auto& pc = rig.AddComponent<ControladorPlayerPC>();
    pc.manoDerecha = &SceneBuilder::Node("ManoDerecha", rig).transform();
    pc.manoIzquierda = &SceneBuilder::Node("ManoIzquierda", rig).transform();
    return rig;
}

// Score, song percentage and checkpoint seconds in a row low in the view, 1.5 ahead of the eyes, each under a
// caption whose text is a localisation key. On the head rather than a blaster: the left one is off with one
// weapon, and a hand is not always in view.
void StatusLabels(GameObject& head) {
    struct Label {
        const char* kind;
        const char* key;
        actualizarLabelEstado::LabelEstado informacion;
        float x;
    };
    // Within the menu's middle panel and left of the centre, clear of the right-hand blaster low on the right.
    constexpr Label labels[] = {{"Score", "#score", actualizarLabelEstado::score, -0.5f},
                                {"Song", "#song", actualizarLabelEstado::porcentaje, -0.1f},
                                {"Time", "#time", actualizarLabelEstado::tiempo, 0.25f}};
    // Low in the view (26 degrees down), below the menu's start button and above its help panel.
    GameObject& row = SceneBuilder::Node("EstadoPartida", head, {0, -0.72f, 1.5f});
    for (const Label& l : labels) {
        // About 24 pixels an em in a 720-line window (90 degrees high); 4 degrees an em in a headset.
        auto& value = SceneBuilder::Text(std::string("Label") + l.kind, row, {l.x, 0, 0}, "", 0.1f);
        value.gameObject().AddComponent<actualizarLabelEstado>().informacion = l.informacion;
        SceneBuilder::Text(std::string("Caption") + l.kind, value.gameObject(), {0, 0.09f, 0}, l.key, 0.055f,
                           {0.6f, 0.85f, 1, 1})
            .gameObject()
            .AddComponent<TraducirEsteTexto>();
    }
}

}  // namespace

GameObject& PlayerRig::Build(platform::Transform& startSegment, const SceneMaterials& materials) {
    GameObject& desired = SceneBuilder::Node("PosicionDeseadaCabeza", &startSegment, {0, kHeadHeight, -4});

    // At the start spot from the first frame, where the score measures the run's distance from.
    GameObject& player = SceneBuilder::Node("Player", nullptr, {0, 0, desired.transform().localPosition().z});
    player.tag = "Player";
    player.layer = platform::Layers::NameToLayer("Player");
    auto& vr = player.AddComponent<PlayerVR>();
    auto& motion = player.AddComponent<ControladorSinDisco>();
    player.AddComponent<ConfortVR>();
    auto& voice = player.AddComponent<platform::AudioSource>();
    voice.outputGroup = "Voices";
    auto& body = player.AddComponent<platform::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    // The player's volume: from knee height to just above the head, narrow enough to pass a one-metre gap.
    auto& volume = player.AddComponent<platform::CapsuleCollider>();
    volume.isTrigger = true;
    volume.radius = 0.3f;
    volume.height = 1.5f;
    volume.center = Vector3(0, 1.15f, 0);

    // What drones aim at: a wall across the whole corridor at the player, found only by rays (its layer meets
    // nothing) and passed through by enemy shots. Its own body keeps it out of the player's contacts.
    GameObject& salvador = SceneBuilder::Node("Salvador", player, {0, kAlturaSalvador / 2, 0});
    salvador.tag = "salvador";
    salvador.layer = platform::Layers::NameToLayer("Salvador");
    auto& salvadorBody = salvador.AddComponent<platform::Rigidbody>();
    salvadorBody.isKinematic = true;
    salvadorBody.useGravity = false;
    SceneBuilder::Box(salvador, {kAnchoSalvador, kAlturaSalvador, 0.5f}, true);

    GameObject& head = SceneBuilder::Node("Cabeza", player, {0, kHeadHeight, 0});
    auto& camera = head.AddComponent<platform::Camera>();
    head.AddComponent<platform::AudioListener>();
    camera.cullingMask = ~(1 << platform::Layers::NameToLayer("UI")) & ~(1 << CapasDelJuego::kFotos);
    GameObject& base = SceneBuilder::Node("PosicionBase", player, {0, kHeadHeight, 0});
    motion.cabeza = &head.transform();
    motion.posicionBase = &base.transform();

    // Without a headset the weapon hand hangs from the head so it follows the view; with one, tracked hand poses
    // are relative to the rig's origin.
    GameObject& holder = SceneBuilder::Node("Instanciador", platform::XR::enabled() ? player : head);
    auto& instanciador = holder.AddComponent<InstanciadorPlayerSegunPlataforma>();
    instanciador.playerPCGenerico = &PcRigTemplate("PlayerPCGenerico");
    instanciador.playerSteam = &PcRigTemplate("PlayerSteam");
    // Both rings of bullets wait there, where no volume of the track reaches them.
    GameObject& almacen = SceneBuilder::Node("AlmacenBalas", player, {0, kAlturaAlmacenBalas, 0});
    const PoolBalasExplosiones& plantillas = BlasterModel::Plantillas(almacen);
    GameObject& right = BlasterModel::Build(SceneBuilder::Node("ArmaDerecha", holder), materials, plantillas,
                                            almacen.transform(), true);
    BlasterModel::Build(SceneBuilder::Node("ArmaIzquierda", holder), materials, plantillas, almacen.transform(), false);

    GameObject& wind = SceneBuilder::Node("Viento", player, {0, kHeadHeight, 3});
    auto& windSource = wind.AddComponent<platform::AudioSource>();
    windSource.loop = true;
    windSource.playOnAwake = true;  // always running; the player sets its volume from the speed
    windSource.volume = 0;
    windSource.spatialBlend = 1;
    windSource.outputGroup = "FX";

    GameObject& pause = SceneBuilder::Hidden(SceneBuilder::Node("TextoPause", nullptr));
    pause.layer = platform::Layers::NameToLayer("UI");
    pause.AddComponent<platform::TextMesh>().text = "#pause";
    pause.AddComponent<TraducirEsteTexto>();
    GameObject& noController = SceneBuilder::Hidden(SceneBuilder::Node("TextoMandoConectado", head, {0, 0, 1.5f}));
    noController.AddComponent<platform::TextMesh>().text = "#noController";
    noController.AddComponent<TraducirEsteTexto>();
    GameObject& fps = SceneBuilder::Hidden(SceneBuilder::Node("FpsCounter", head, {0.5f, 0.4f, 1.5f}));
    fps.AddComponent<platform::TextMesh>();
    fps.AddComponent<platform::FrameRateText>();
    GameObject& face = SceneBuilder::Hidden(SceneBuilder::Node("InmortalFace", head, {-0.5f, 0.4f, 1.5f}));
    face.AddComponent<platform::TextMesh>().text = "INMORTAL";
    GameObject& device = SceneBuilder::Node("DeviceText", &startSegment, {0, 0.2f, 9.5f});
    // The floor platform: a thin glowing disc under the player.
    GameObject& disc = SceneBuilder::Node("Disco", player, {0, kHeadHeight - 1.020341f, 0.45348f});
    GameObject& discMesh = SceneBuilder::Node("Plataforma", disc, {0, 0.01f, -0.45348f});
    discMesh.transform().setLocalScale({1.4f, 0.01f, 1.4f});
    discMesh.AddComponent<platform::MeshRenderer>(platform::Mesh::Cylinder(), materials.bordes);
    // Speed streaks flying at the player from ahead.
    GameObject& particles = SceneBuilder::Node("ParticulasVelocidad", nullptr, {0, kHeadHeight, 13});
    auto& streaks = particles.AddComponent<platform::ParticleSystem>();
    streaks.startSpeed = 25;
    streaks.startLifetime = 0.5f;
    streaks.startSize = 0.04f;
    streaks.emissionRate = 40;
    streaks.shapeRadius = 4;
    streaks.shapeAngle = 5;
    streaks.material = materials.chispas;
    // The cracked screen: shards radiating from a point in front of the eyes, on one fading material.
    GameObject& cracks = SceneBuilder::Hidden(SceneBuilder::Node("Grietas", head, {0.05f, -0.02f, 0.3f}));
    cracks.AddComponent<platform::MeshRenderer>();  // no mesh: it holds the overlay's material for the fade
    cracks.GetComponent<platform::MeshRenderer>()->setSharedMaterial(materials.grietas);
    GameObject& impact = SceneBuilder::Node("Impacto", cracks, {0, 0, -0.001f});
    impact.transform().setLocalScale({0.03f, 0.03f, 1});
    impact.AddComponent<platform::MeshRenderer>(platform::Mesh::Quad(), materials.grietas);
    for (int i = 0; i < 9; ++i) {
        float angle = 40.0f * static_cast<float>(i) + 7.0f * static_cast<float>(i % 3);
        float length = 0.3f + 0.08f * static_cast<float>(i % 4);
        GameObject& shard = SceneBuilder::Node("Grieta" + std::to_string(i), cracks, {0, 0, 0}, {0, 0, angle});
        GameObject& line = SceneBuilder::Node("Linea", shard, {length / 2, 0, -0.001f});
        line.transform().setLocalScale({length, 0.006f, 1});
        line.AddComponent<platform::MeshRenderer>(platform::Mesh::Quad(), materials.grietas);
        // A branch off each crack, a third of the way out.
        GameObject& branch = SceneBuilder::Node("Rama", shard, {length * 0.45f, 0.03f, -0.001f}, {0, 0, 35});
        branch.transform().setLocalScale({length * 0.4f, 0.004f, 1});
        branch.AddComponent<platform::MeshRenderer>(platform::Mesh::Quad(), materials.grietas);
    }
    VignetteModel::Build(head);
    GameObject& fade = SceneBuilder::Node("CamaraFade", head);
    auto& fadeCamera = fade.AddComponent<platform::Camera>();
    fadeCamera.depth = 10;
    fadeCamera.cullingMask = 0;  // it only carries the overlay
    fadeCamera.clearFlags = platform::Camera::ClearFlags::SolidColor;
    auto& overlay = fade.AddComponent<platform::CanvasGroup>();
    StatusLabels(head);

    vr.cabeza = &head.transform();
    vr.posicionDeseadaCabeza = &desired.transform();
    vr.arma = right.GetComponent<CrossbowShoot>();
    vr.viento = &windSource;
    vr.textoPause = &pause;
    vr.textoMandoConectado = &noController;
    vr.fpsCounter = &fps;
    vr.inmortalFace = &face;
    vr.deviceTM = &device.AddComponent<platform::TextMesh>();
    vr.tDisco = &disc.transform();
    vr.particulasVelocidad = &particles;
    vr.grietas = &cracks;
    vr.camaraFade = &fadeCamera;
    vr.fadeCanvas = &overlay;
    (void)voice;
    return player;
}

}  // namespace game
