#include "content/MainMenu.h"

#include <string>
#include <vector>

#include "content/CapasDelJuego.h"
#include "content/DroneModel.h"
#include "content/EnemyEffects.h"
#include "content/ModuleMaterials.h"
#include "content/PlayerRig.h"
#include "content/SceneBuilder.h"
#include "content/SceneMaterials.h"
#include "content/Soundtrack.h"
#include "flow/PlayerVR.h"
#include "menu/BotonMenu.h"
#include "menu/ControladorMenu.h"
#include "menu/TraducirEsteTexto.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "score/ManagerLeaderboard.h"
#include "score/Puntos.h"
#include "score/TablaLeaderboard.h"

namespace game {

using platform::Color;
using platform::GameObject;
using platform::MaterialPtr;
using platform::MeshPtr;
using platform::TextMesh;
using platform::Vector3;

namespace {

using Anchor = TextMesh::Anchor;

constexpr Color kCian{0.1f, 0.9f, 1, 1};
constexpr Color kBlanco{0.92f, 0.95f, 1, 1};
constexpr Color kTenue{0.55f, 0.65f, 0.8f, 1};
constexpr Color kAmbar{1, 0.75f, 0.2f, 1};
constexpr Color kVerde{0.3f, 1, 0.45f, 1};

// Text heights in em, for a panel 1.7 units from the eye: readable in a 1280x720 window and in a headset.
constexpr float kTitulo = 0.16f, kGrande = 0.11f, kValor = 0.075f, kEtiqueta = 0.058f, kBoton = 0.062f,
                kPequeno = 0.045f;

// A w x h quad in the xy plane, its face towards -z (towards the player), or towards +z when `haciaAtras`.
MeshPtr Rectangulo(float w, float h, bool haciaAtras = false) {
    auto mesh = std::make_shared<platform::Mesh>(*platform::Mesh::Quad());
    mesh->name = "Rectangulo";
    for (auto& p : mesh->positions) p = Vector3(p.x * w, p.y * h, 0);
    if (haciaAtras) {
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        for (auto& n : mesh->normals) n = -n;
    }
    mesh->MarkModified();
    return mesh;
}

// Boxes in one mesh (each a centre and a size), for small models that one renderer shows or hides whole.
MeshPtr Cajas(std::initializer_list<std::pair<Vector3, Vector3>> cajas) {
    const platform::Mesh& cubo = *platform::Mesh::Cube();
    auto mesh = std::make_shared<platform::Mesh>("Cajas");
    for (const auto& [centro, tam] : cajas) {
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (std::size_t i = 0; i < cubo.positions.size(); ++i) {
            mesh->positions.push_back(centro + cubo.positions[i] * tam);
            mesh->normals.push_back(cubo.normals[i]);
            if (!cubo.uvs.empty()) mesh->uvs.push_back(cubo.uvs[i]);
        }
        for (std::uint32_t idx : cubo.indices) mesh->indices.push_back(base + idx);
    }
    mesh->MarkModified();
    return mesh;
}

// A padlock: body and shackle, centred on `centro`.
MeshPtr Candado(const Vector3& c) {
    return Cajas({{c + Vector3(0, -0.03f, 0), {0.14f, 0.11f, 0.03f}},
                  {c + Vector3(-0.045f, 0.055f, 0), {0.022f, 0.07f, 0.02f}},
                  {c + Vector3(0.045f, 0.055f, 0), {0.022f, 0.07f, 0.02f}},
                  {c + Vector3(0, 0.09f, 0), {0.112f, 0.02f, 0.02f}}});
}

MaterialPtr Unlit(const char* nombre, Color color, platform::Material::RenderMode modo) {
    auto m = std::make_shared<platform::Material>(nombre, "Unlit");
    m->SetColor("_Color", color);
    m->SetColor("_BaseColor", color);
    m->renderMode = modo;
    return m;
}

struct Constructor {
    ControladorMenu& menu;
    const SceneMaterials& m;
    MaterialPtr cara, marco, marcoEncendido, pieza, riel, perilla;

    TextMesh& Texto(GameObject& padre, const std::string& nombre, const Vector3& pos, const std::string& texto,
                    float em, Color color = kBlanco, Anchor anchor = Anchor::MiddleCenter) {
        TextMesh& t = SceneBuilder::Text(nombre, padre, pos, texto, em, color);
        t.anchor = anchor;
        if (anchor == Anchor::MiddleLeft) t.alignment = TextMesh::Alignment::Left;
        if (anchor == Anchor::MiddleRight) t.alignment = TextMesh::Alignment::Right;
        return t;
    }
    // A text whose key is translated and follows language changes.
    TextMesh& Clave(GameObject& padre, const std::string& nombre, const Vector3& pos, const std::string& clave,
                    float em, Color color = kTenue, Anchor anchor = Anchor::MiddleCenter) {
        TextMesh& t = Texto(padre, nombre, pos, clave, em, color, anchor);
        t.gameObject().AddComponent<TraducirEsteTexto>();
        return t;
    }

    GameObject& Panel(GameObject& padre, const std::string& nombre, const Vector3& pos, float w, float h,
                      const Vector3& euler = {0, 0, 0}) {
        GameObject& panel = SceneBuilder::Node(nombre, padre, pos, euler);
        SceneBuilder::Cube("Fondo", panel, {0, 0, 0.03f}, {w, h, 0.03f}, m.panel, false);
        SceneBuilder::Cube("Borde", panel, {0, h / 2, 0.02f}, {w, 0.012f, 0.02f}, m.bordes, false);
        SceneBuilder::Cube("BordeInferior", panel, {0, -h / 2, 0.02f}, {w, 0.012f, 0.02f}, m.bordes, false);
        return panel;
    }

    // A shootable button `w` x `h` with `texto` on it (a key to translate unless `traducir` is false).
    BotonMenu& Boton(GameObject& padre, const std::string& nombre, const Vector3& pos, float w, float h,
                     const std::string& texto, bool destructible, bool traducir = true, TextMesh** etiqueta = nullptr) {
        GameObject& go = SceneBuilder::Node(nombre, padre, pos);
        go.tag = "boton";
        go.layer = CapasDelJuego::kBotonesMenu;
        SceneBuilder::Box(go, {w, h, 0.06f}, true);
        auto& boton = go.AddComponent<BotonMenu>();
        boton.soyDestruible = destructible;
        GameObject& sinRomper = SceneBuilder::Node("SinRomper", go);
        SceneBuilder::Cube("Marco", sinRomper, {0, 0, 0.008f}, {w + 0.016f, h + 0.016f, 0.012f}, marco, false);
        SceneBuilder::Cube("Cara", sinRomper, {0, 0, 0}, {w, h, 0.02f}, cara, false);
        TextMesh& t = traducir ? Clave(sinRomper, "Texto", {0, 0, -0.012f}, texto, kBoton, kBlanco)
                               : Texto(sinRomper, "Texto", {0, 0, -0.012f}, texto, kBoton, kBlanco);
        if (etiqueta) *etiqueta = &t;
        boton.botonSinRomper = &sinRomper;
        if (destructible) {
            // Four quarters of the face that fly apart; debris never meets the player.
            GameObject& roto = SceneBuilder::Hidden(SceneBuilder::Node("Roto", go));
            for (int i = 0; i < 4; ++i) {
                const float x = (i % 2 == 0 ? -0.25f : 0.25f) * w, y = (i < 2 ? -0.25f : 0.25f) * h;
                GameObject& trozo = SceneBuilder::Cube("Trozo" + std::to_string(i), roto, {x, y, 0},
                                                       {w / 2 - 0.004f, h / 2 - 0.004f, 0.02f}, pieza, true);
                trozo.layer = CapasDelJuego::kPiezas;
                auto& cuerpo = trozo.AddComponent<platform::Rigidbody>();
                cuerpo.isKinematic = true;
                cuerpo.mass = 0.2f;
            }
            boton.botonRoto = &roto;
        }
        boton.explosion = &SceneBuilder::Hidden(EnemyEffects::Burst("Explosion", go, kCian, 12, 0.25f));
        return boton;
    }

    // A button that also shows, by its frame, whether the option it stands for is on.
    BotonConDosEstados Indicador(BotonMenu& boton) {
        GameObject& sinRomper = *boton.botonSinRomper;
        const platform::Transform& caraT = *sinRomper.transform().Find("Cara");
        const Vector3 s = caraT.localScale();
        BotonConDosEstados estados;
        estados.botonApagado = &SceneBuilder::Cube("Apagado", sinRomper, {0, -s.y / 2 + 0.012f, -0.011f},
                                                   {s.x, 0.006f, 0.001f}, marco, false);
        estados.botonEncendido =
            &SceneBuilder::Cube("Encendido", sinRomper, {0, -s.y / 2 + 0.012f, -0.011f}, {s.x, 0.012f, 0.001f},
                                marcoEncendido, false);
        return estados;
    }

    // "- [====o====] +": returns the knob, whose local x places the value.
    platform::Transform& Deslizador(GameObject& padre, const std::string& nombre, float y, const std::string& clave,
                                    void (ControladorMenu::*cambiar)(bool)) {
        Clave(padre, "Etiqueta" + nombre, {-0.5f, y + 0.075f, -0.01f}, clave, kEtiqueta, kTenue, Anchor::MiddleLeft);
        BotonMenu& menos = Boton(padre, "Boton" + nombre + "Menos", {-0.42f, y, 0}, 0.12f, 0.1f, "-", false, false);
        BotonMenu& mas = Boton(padre, "Boton" + nombre + "Mas", {0.42f, y, 0}, 0.12f, 0.1f, "+", false, false);
        platform::Ref<ControladorMenu> c(&menu);
        menos.accionBoton.Subscribe([c, cambiar] { if (c) (c.get()->*cambiar)(false); }, &menu);
        mas.accionBoton.Subscribe([c, cambiar] { if (c) (c.get()->*cambiar)(true); }, &menu);
        // The knob's x runs from +0.0366 (0) to -0.0366 (100): the rail is turned to face the player, so
        // its -x is the player's right, and scaled so that the run spans the rail.
        GameObject& carril = SceneBuilder::Node("Slider" + nombre, padre, {0, y, -0.005f}, {0, 180, 0});
        carril.transform().setLocalScale({8, 8, 8});
        SceneBuilder::Cube("Riel", carril, {0, 0, 0}, {0.0732f + 0.006f, 0.0025f, 0.001f}, riel, false);
        GameObject& perillaGo = SceneBuilder::Cube("Perilla", carril, {0.0366f, 0, 0.001f}, {0.004f, 0.009f, 0.002f},
                                                   perilla, false);
        return perillaGo.transform();
    }
};

// The settings that each layout has its own copy of: volumes, sensitivity, language (and the quit button and help
// text where the layout has them).
void Disposicion(Constructor& k, GameObject& raiz, const std::string& nombre, bool quest) {
    ControladorMenu& menu = k.menu;
    GameObject& capa = SceneBuilder::Node(nombre, raiz);
    GameObject& panel = k.Panel(capa, "PanelSonido", {-1.42f, 2.25f, 0.05f}, 1.1f, 0.8f, {0, -12, 0});
    k.Clave(panel, "Titulo", {0, 0.33f, -0.01f}, "#settings", kEtiqueta, kCian);
    platform::Transform& musica = k.Deslizador(panel, "Musica", 0.14f, "#music", &ControladorMenu::CambiarVolumenMusica);
    platform::Transform& fx = k.Deslizador(panel, "FX", -0.07f, "#effects", &ControladorMenu::CambiarVolumenFX);
    platform::Transform& sens = k.Deslizador(panel, "Sensibilidad", -0.28f, "#sensitivity",
                                             &ControladorMenu::CambiarSensibilidadMovimiento);
    (quest ? menu.sliderMusica : menu.sliderMusicaGo) = &musica;
    (quest ? menu.sliderFX : menu.sliderFXGo) = &fx;
    (quest ? menu.sliderSensibilidad : menu.sliderSensibilidadGo) = &sens;

    GameObject& idioma = k.Panel(capa, "PanelIdioma", {-1.42f, 0.72f, 0.05f}, 1.1f, 0.26f, {0, -12, 0});
    k.Clave(idioma, "Etiqueta", {-0.5f, 0, -0.01f}, "#language", kEtiqueta, kTenue, Anchor::MiddleLeft);
    TextMesh* nombreIdioma = nullptr;
    BotonMenu& botonIdioma = k.Boton(idioma, "BotonIdioma", {0.22f, 0, 0}, 0.52f, 0.13f, "English", true, false,
                                     &nombreIdioma);
    botonIdioma.accionBoton.Subscribe(&menu, &ControladorMenu::CambiarIdioma);
    (quest ? menu.textoIdioma : menu.textoIdiomaGo) = nombreIdioma;

    GameObject& ayuda = k.Panel(capa, "PanelAyuda", {0.15f, 0.5f, -0.25f}, 1.3f, 0.3f, {25, 0, 0});
    k.Clave(ayuda, "Disparar", {0, 0.09f, -0.01f}, "#shootToPress", kEtiqueta, kCian);
    k.Clave(ayuda, "Teclas", {0, -0.04f, -0.01f}, quest ? "#helpHeadset" : "#helpDesktop", kPequeno, kTenue);
    if (!quest) {
        GameObject& salir = k.Panel(capa, "PanelSalir", {1.42f, 0.87f, 0.05f}, 1.1f, 0.26f, {0, 12, 0});
        k.Boton(salir, "BotonSalir", {0, 0, 0}, 0.4f, 0.13f, "#quit", true)
            .accionBoton.Subscribe(&menu, &ControladorMenu::CerrarJuego);
    }
}

// The level panel in the middle: caption, picture with its badge and padlock, goal, bests, selection and start.
void PanelNivel(Constructor& k, GameObject& sinRomper, Puntos* puntos) {
    ControladorMenu& menu = k.menu;
    GameObject& panel = k.Panel(sinRomper, "PanelNivel", {0, 1.75f, 0}, 1.56f, 1.62f);
    k.Texto(panel, "TituloJuego", {0, 0.98f, -0.01f}, "VR RUNNER", kTitulo, kCian);
    menu.textoNivel = &k.Texto(panel, "TextoNivel", {0, 0.68f, -0.01f}, "", kGrande, kBlanco);

    // The picture and its padlock share a parent, so the unlock animation can move them together.
    GameObject& fotoGo = SceneBuilder::Node("ImagenNivel", panel, {0, 0.3f, -0.012f});
    menu.materialFoto = std::make_shared<platform::Material>("FotoNivel", "Unlit");
    menu.materialFoto->SetColor("_BaseColor", Color::White());
    fotoGo.AddComponent<platform::MeshRenderer>(Rectangulo(0.96f, 0.54f), menu.materialFoto);
    menu.imagenNivel = &fotoGo.transform();

    GameObject& completado = SceneBuilder::Node("NivelCompletado", panel, {0, 0.07f, -0.02f});
    SceneBuilder::Cube("Banda", completado, {0, 0, 0}, {0.96f, 0.08f, 0.004f},
                       Unlit("Completado", {0.05f, 0.35f, 0.12f, 0.85f}, platform::Material::RenderMode::Transparent),
                       false);
    k.Clave(completado, "Texto", {0, 0, -0.005f}, "#completed", kEtiqueta, kVerde);
    menu.nivelCompletado = &completado;

    // Turned to face away, so that the padlock's flight towards +z comes at the player. Its own renderer draws the
    // padlock that the flying piece replaces; a dark veil and the texts hang below it.
    GameObject& lock = SceneBuilder::Node("NivelLock", panel, {0, 0.3f, -0.016f}, {0, 180, 0});
    const Vector3 sitioCandado{0, 0.05f, 0.01f};
    const MaterialPtr oro =
        SceneMaterials::Lit("Candado", {0.9f, 0.65f, 0.15f, 1}, {1, 1, 0.8f, 1}, {0.5f, 0.32f, 0.05f, 1});
    lock.AddComponent<platform::MeshRenderer>(Candado(sitioCandado), oro);
    GameObject& velo = SceneBuilder::Node("Velo", lock);
    velo.AddComponent<platform::MeshRenderer>(
        Rectangulo(0.96f, 0.54f, true),
        Unlit("VeloCandado", {0.02f, 0.02f, 0.05f, 0.72f}, platform::Material::RenderMode::Transparent));
    GameObject& lockTextos = SceneBuilder::Node("Textos", lock, {0, 0, 0.004f}, {0, 180, 0});
    k.Clave(lockTextos, "Bloqueado", {0, -0.12f, 0}, "#locked", kValor, kAmbar);
    k.Clave(lockTextos, "Pista", {0, -0.21f, 0}, "#lockedHint", kPequeno, kBlanco);
    menu.nivelLock = &lock;
    // The same padlock in one piece, with a burst as its child 0.
    GameObject& candado = SceneBuilder::Node("CandadoPieza", lock, sitioCandado);
    candado.AddComponent<platform::MeshRenderer>(Candado({0, 0, 0}), oro);
    SceneBuilder::Hidden(EnemyEffects::Burst("Estallido", candado, kAmbar, 24, 0.4f));
    menu.candado = &SceneBuilder::Hidden(candado);
    menu.AnimationCurveDesbloquearNivel = platform::AnimationCurve::EaseInOut(0, 0, 1, 1);

    BotonMenu& anterior = k.Boton(panel, "BotonAnterior", {-0.66f, 0.3f, 0}, 0.13f, 0.3f, "<", true, false);
    anterior.accionBoton.Subscribe(&menu, &ControladorMenu::Anterior);
    BotonMenu& siguiente = k.Boton(panel, "BotonSiguiente", {0.66f, 0.3f, 0}, 0.13f, 0.3f, ">", true, false);
    siguiente.accionBoton.Subscribe(&menu, &ControladorMenu::Siguiente);

    k.Clave(panel, "Meta", {-0.02f, -0.06f, -0.01f}, "#goal", kEtiqueta, kTenue, Anchor::MiddleRight);
    menu.textoNivelMeta = &k.Texto(panel, "TextoNivelMeta", {0.02f, -0.06f, -0.01f}, "", kEtiqueta, kBlanco,
                                   Anchor::MiddleLeft);
    k.Clave(panel, "EtiquetaMejorPuntos", {-0.36f, -0.2f, -0.01f}, "#bestScore", kPequeno);
    k.Clave(panel, "EtiquetaMejorPorcentaje", {0.36f, -0.2f, -0.01f}, "#bestSong", kPequeno);
    TextMesh& mejor = k.Texto(panel, "MejorPuntos", {-0.36f, -0.3f, -0.01f}, "00000", kValor, kAmbar);
    TextMesh& mejorPorcentaje = k.Texto(panel, "MejorPorcentaje", {0.36f, -0.3f, -0.01f}, "0%", kValor, kAmbar);
    if (puntos) {
        puntos->puntosMaximosEnNivelActualTextMesh = &mejor;
        puntos->porcentajeMaximoEnNivelActualTextMesh = &mejorPorcentaje;
    }
    k.Boton(panel, "BotonIniciar", {0, -0.58f, 0}, 0.62f, 0.2f, "#start", true)
        .accionBoton.Subscribe(&menu, &ControladorMenu::Iniciar);
}

// Weapons, movement, quality and comfort: one copy, shared by both layouts.
void PanelControles(Constructor& k, GameObject& sinRomper) {
    ControladorMenu& menu = k.menu;
    GameObject& panel = k.Panel(sinRomper, "PanelControles", {-1.42f, 1.365f, 0.05f}, 1.1f, 0.93f, {0, -12, 0});
    platform::Ref<ControladorMenu> c(&menu);
    k.Clave(panel, "EtiquetaArmas", {-0.5f, 0.365f, -0.01f}, "#weapons", kEtiqueta, kTenue, Anchor::MiddleLeft);
    BotonMenu& una = k.Boton(panel, "BotonUnArma", {0.02f, 0.365f, 0}, 0.3f, 0.11f, "#oneWeapon", true);
    BotonMenu& dos = k.Boton(panel, "BotonDosArmas", {0.37f, 0.365f, 0}, 0.3f, 0.11f, "#twoWeapons", true);
    dos.dosArmas = true;
    for (BotonMenu* b : {&una, &dos}) {
        platform::Ref<BotonMenu> boton(b);
        b->accionBoton.Subscribe([c, boton] { if (c && boton) c->CambiarEstadoArmas(*boton); }, &menu);
    }
    menu.botonUnArma = k.Indicador(una);
    menu.botonDosArmas = k.Indicador(dos);

    k.Clave(panel, "EtiquetaMovimiento", {-0.5f, 0.225f, -0.01f}, "#movement", kEtiqueta, kTenue, Anchor::MiddleLeft);
    const char* claves[] = {"#headPosition", "#controller", "#headTilt"};
    const char* nombres[] = {"BotonMovimientoCabeza", "BotonMovimientoMando", "BotonRotacionCabeza"};
    BotonConDosEstados* estados[] = {&menu.botonMovimientoCabeza, &menu.botonMovimientoMando, &menu.botonRotacionCabeza};
    for (int i = 0; i < 3; ++i) {
        BotonMenu& b = k.Boton(panel, nombres[i], {-0.36f + 0.36f * static_cast<float>(i), 0.105f, 0}, 0.33f, 0.11f,
                               claves[i], true);
        b.accionBoton.Subscribe([c, i] { if (c) c->CambiarEstadoControles(i); }, &menu);
        *estados[i] = k.Indicador(b);
    }

    k.Clave(panel, "EtiquetaGraficos", {-0.5f, -0.065f, -0.01f}, "#graphics", kEtiqueta, kTenue, Anchor::MiddleLeft);
    TextMesh* calidad = nullptr;
    k.Boton(panel, "BotonCalidad", {0.02f, -0.065f, 0}, 0.34f, 0.11f, "", true, false, &calidad)
        .accionBoton.Subscribe(&menu, &ControladorMenu::CambiarCalidadGrafica);
    // Quality names run long in some languages ("Очень низкое"): smaller than the other captions.
    calidad->characterSize = kEtiqueta * 0.85f;
    menu.textoGraphics = calidad;
    BotonMenu& aplicar = k.Boton(panel, "BotonAplicarCalidad", {0.37f, -0.065f, 0}, 0.3f, 0.11f, "#apply", true);
    aplicar.accionBoton.Subscribe(&menu, &ControladorMenu::AjustarCalidadDelJuegoSegunCalidadActual);
    // Its child 0 is its face (made first); the menu shows both when a new quality waits to be applied.
    menu.botonAplicarCalidad = &SceneBuilder::Hidden(aplicar.gameObject());

    k.Clave(panel, "EtiquetaEspectador", {-0.5f, -0.215f, -0.01f}, "#spectator", kPequeno, kTenue, Anchor::MiddleLeft);
    TextMesh* tv = nullptr;
    k.Boton(panel, "BotonCalidadTV", {0.37f, -0.215f, 0}, 0.3f, 0.1f, "", true, false, &tv)
        .accionBoton.Subscribe(&menu, &ControladorMenu::CambiarCalidadTV);
    tv->characterSize = kEtiqueta * 0.85f;
    menu.textoGraphicsTV = tv;

    k.Clave(panel, "EtiquetaConfort", {-0.5f, -0.385f, -0.01f}, "#comfort", kEtiqueta, kTenue, Anchor::MiddleLeft);
    BotonMenu& vineta =
        k.Boton(panel, "BotonVinetaConfort", {0.02f, -0.385f, 0}, 0.3f, 0.11f, "#comfortVignette", true);
    vineta.accionBoton.Subscribe(&menu, &ControladorMenu::CambiarVinetaConfort);
    menu.botonVineta = k.Indicador(vineta);
    BotonMenu& sentado = k.Boton(panel, "BotonModoSentado", {0.37f, -0.385f, 0}, 0.3f, 0.11f, "#seatedMode", true);
    sentado.accionBoton.Subscribe(&menu, &ControladorMenu::CambiarModoSentado);
    menu.botonSentado = k.Indicador(sentado);
}

// The leaderboard panel: title, level pager, and the display with its looks. Each layout has 13 rows of rank
// (right-aligned), name (left-aligned) and score (right-aligned), so the columns line up in any font.
void Leaderboard(Constructor& k, GameObject& sinRomper, Puntos* puntos) {
    ControladorMenu& menu = k.menu;
    GameObject& tabla = k.Panel(sinRomper, "PanelLeaderboard", {1.42f, 1.465f, 0.05f}, 1.1f, 0.87f, {0, 12, 0});
    k.Clave(tabla, "Titulo", {0, 0.385f, -0.01f}, "#leaderboard", kEtiqueta, kCian);
    k.Boton(tabla, "BotonLeaderboardAnterior", {-0.44f, 0.305f, 0}, 0.11f, 0.07f, "<", false, false)
        .accionBoton.Subscribe([c = platform::Ref<ControladorMenu>(&menu)] { if (c) c->CambiarLeaderboard(-1); }, &menu);
    k.Boton(tabla, "BotonLeaderboardSiguiente", {0.44f, 0.305f, 0}, 0.11f, 0.07f, ">", false, false)
        .accionBoton.Subscribe([c = platform::Ref<ControladorMenu>(&menu)] { if (c) c->CambiarLeaderboard(1); }, &menu);
    menu.textoNivelLeaderboard =
        &k.Texto(tabla, "TextoNivelLeaderboard", {0, 0.305f, -0.01f}, "", kEtiqueta, kBlanco);

    auto& referencias = tabla.AddComponent<TablaLeaderboard>();
    GameObject& tablas = SceneBuilder::Hidden(SceneBuilder::Node("Tablas", tabla));
    referencias.tablas = &tablas;
    constexpr float kFila = 0.041f, kPrimeraFila = 0.225f, kPaso = 0.047f;
    const auto Filas = [&](const char* nombre, bool rangosFijos, std::vector<platform::Ref<platform::Transform>>& filas) {
        GameObject& contenedor = SceneBuilder::Node(nombre, tablas);
        for (int i = 0; i < ManagerLeaderboard::kFilas; ++i) {
            GameObject& fila = SceneBuilder::Node("Fila" + std::to_string(i), contenedor,
                                                  {0, kPrimeraFila - kPaso * static_cast<float>(i), -0.01f});
            // White, as the display paints every row but the player's.
            k.Texto(fila, "Posicion", {-0.37f, 0, 0}, rangosFijos ? std::to_string(i + 1) : "", kFila,
                    Color::White(), Anchor::MiddleRight);
            k.Texto(fila, "Nombre", {-0.33f, 0, 0}, "", kFila, Color::White(), Anchor::MiddleLeft);
            k.Texto(fila, "Puntos", {0.47f, 0, 0}, "", kFila, Color::White(), Anchor::MiddleRight);
            filas.emplace_back(&fila.transform());
        }
        return &contenedor;
    };
    Filas("Top13", true, referencias.jugadores13primeros);
    SceneBuilder::Hidden(*Filas("Alrededor", false, referencias.jugadoresNo13primeros));
    // The marker's parent is turned a quarter about x: its local y runs into the panel (the marker sits just in
    // front of the panel's face, behind the row's texts) and its local z runs down the rows.
    GameObject& sitio = SceneBuilder::Node("SitioSeleccion", tablas, {0, 0, -0.01f}, {90, 0, 0});
    GameObject& seleccion = SceneBuilder::Cube(
        "Seleccion", sitio, {0, ManagerLeaderboard::kAlturaSeleccion, 0}, {1.02f, 0.002f, kPaso * 0.92f},
        Unlit("SeleccionLeaderboard", {1, 0.75f, 0.2f, 0.28f}, platform::Material::RenderMode::Transparent), false);
    referencias.seleccion = &SceneBuilder::Hidden(seleccion).transform();
    referencias.avisoResultadosGuardados = &SceneBuilder::Hidden(
        k.Clave(tablas, "AvisoGuardados", {0, -0.395f, -0.01f}, "#leaderboardSaved", kPequeno * 0.85f, kAmbar)
            .gameObject());
    referencias.sinServicio = &SceneBuilder::Hidden(
        k.Clave(tablas, "SinServicio", {0, -0.05f, -0.01f}, "#leaderboardEmpty", kPequeno, kTenue).gameObject());

    GameObject& cargando = SceneBuilder::Node("Loading", tabla);
    k.Clave(cargando, "Texto", {0, -0.05f, -0.01f}, "#loadingTable", kPequeno, kTenue);
    referencias.loading = &cargando;

    auto& display = tabla.AddComponent<ManagerLeaderboard>();
    display.leaderboardMenu = &referencias;
    menu.managerLeaderboard = &display;
    if (puntos) puntos->managerLeaderboard = &display;
}

// The last run's counters and, below them, the leaderboard with its level pager.
void PanelPartida(Constructor& k, GameObject& sinRomper, Puntos* puntos) {
    GameObject& panel = k.Panel(sinRomper, "PanelPartida", {1.42f, 2.29f, 0.05f}, 1.1f, 0.72f, {0, 12, 0});
    k.Clave(panel, "Titulo", {0, 0.3f, -0.01f}, "#lastRun", kEtiqueta, kCian);
    const char* claves[] = {"#score", "#song", "#segments", "#arches", "#spheres", "#enemies", "#targets"};
    platform::Ref<TextMesh>* destinos[7] = {};
    if (puntos) {
        destinos[0] = &puntos->puntosUltimaPartidaTextMesh;
        destinos[1] = &puntos->porcentajeCompletadoUltimaPartidaTextMesh;
        destinos[2] = &puntos->tramosCompletadosTextMesh;
        destinos[3] = &puntos->arcosBonusObtenidosTextMesh;
        destinos[4] = &puntos->esferaBonusObtenidasTextMesh;
        destinos[5] = &puntos->dronesDestruidosTextMesh;
        destinos[6] = &puntos->targetsDestridosTextMesh;
    }
    const char* iniciales[] = {"00000", "0%", "x0", "x0", "x0", "x0", "x0"};
    constexpr float kContador = 0.055f;
    for (int i = 0; i < 7; ++i) {
        const float y = 0.2f - 0.078f * static_cast<float>(i);
        k.Clave(panel, std::string("Etiqueta") + claves[i], {-0.5f, y, -0.01f}, claves[i], kContador, kTenue,
                Anchor::MiddleLeft);
        TextMesh& valor = k.Texto(panel, std::string("Valor") + claves[i], {0.5f, y, -0.01f}, iniciales[i],
                                  kContador, i == 0 ? kAmbar : kBlanco, Anchor::MiddleRight);
        if (destinos[i]) *destinos[i] = &valor;
    }
    Leaderboard(k, sinRomper, puntos);
}

// Small controller models for the help panel: one for each family the menu tells apart.
void ModelosMandos(Constructor& k, GameObject& sinRomper) {
    GameObject& panel = SceneBuilder::Node("PanelMandos", sinRomper, {-0.67f, 0.5f, -0.28f}, {25, 0, 0});
    k.Clave(panel, "Titulo", {0, 0.1f, -0.01f}, "#controls", kPequeno, kTenue);
    const MaterialPtr cuerpo =
        SceneMaterials::Lit("Mando", {0.25f, 0.28f, 0.35f, 1}, {0.8f, 0.8f, 0.9f, 1}, {0.05f, 0.2f, 0.3f, 1});
    struct Modelo {
        const char* nombre;
        std::initializer_list<std::pair<Vector3, Vector3>> cajas;
    };
    // Oculus: a ring over a grip; VIVE: a wand with a round head; others: a plain grip with a pad; foot
    // controller: two pedals on a base.
    const MeshPtr mallas[] = {
        Cajas({{{0, -0.03f, 0}, {0.03f, 0.07f, 0.03f}}, {{0, 0.025f, 0}, {0.07f, 0.012f, 0.07f}}}),
        Cajas({{{0, -0.04f, 0}, {0.025f, 0.09f, 0.025f}}, {{0, 0.03f, 0}, {0.06f, 0.04f, 0.02f}}}),
        Cajas({{{0, -0.03f, 0}, {0.03f, 0.08f, 0.03f}}, {{0, 0.02f, -0.01f}, {0.04f, 0.03f, 0.01f}}}),
        Cajas({{{0, -0.04f, 0}, {0.12f, 0.015f, 0.06f}}, {{-0.03f, -0.02f, 0}, {0.035f, 0.02f, 0.05f}},
               {{0.03f, -0.02f, 0}, {0.035f, 0.02f, 0.05f}}}),
    };
    const char* nombres[] = {"MandoOculus", "MandoVive", "MandoGenerico", "Rudder"};
    for (int i = 0; i < 4; ++i) {
        GameObject& modelo = SceneBuilder::Node(nombres[i], panel, {0, -0.03f, -0.02f}, {-20, 30, 0});
        modelo.transform().setLocalScale({1.6f, 1.6f, 1.6f});
        modelo.AddComponent<platform::MeshRenderer>(mallas[i], cuerpo);
        k.menu.modelosMandos[static_cast<std::size_t>(i)] = &modelo;
    }
}

// The broken menu: the three back panels in pieces that fall when a run starts, kept where they stand.
void MenuRoto(Constructor& k, GameObject& raiz) {
    ControladorMenu& menu = k.menu;
    GameObject& roto = SceneBuilder::Hidden(SceneBuilder::Node("MenuRoto", raiz));
    menu.menuRoto = &roto;
    // The level panel's face, 4 by 4.
    constexpr float x0 = -0.78f, x1 = 0.78f, y0 = 0.94f, y1 = 2.56f;
    constexpr int kColumnas = 4, kFilas = 4;
    const float w = (x1 - x0) / kColumnas, h = (y1 - y0) / kFilas;
    for (int i = 0; i < kColumnas; ++i)
        for (int j = 0; j < kFilas; ++j) {
            const Vector3 pos(x0 + w * (static_cast<float>(i) + 0.5f), y0 + h * (static_cast<float>(j) + 0.5f), 0.03f);
            // Standing pieces lie at 90 degrees about x, as the restore puts them back.
            GameObject& trozo = SceneBuilder::Node("Pieza" + std::to_string(i) + "_" + std::to_string(j), roto, pos,
                                                   {90, 0, 0});
            trozo.transform().setLocalScale({w - 0.01f, 0.03f, h - 0.01f});
            trozo.AddComponent<platform::MeshRenderer>(platform::Mesh::Cube(), k.m.panel);
            SceneBuilder::Box(trozo, {1, 1, 1});
            trozo.layer = CapasDelJuego::kPiezas;
            auto& cuerpo = trozo.AddComponent<platform::Rigidbody>();
            cuerpo.isKinematic = true;
            cuerpo.mass = 1;
            menu.piezasMenuRoto.emplace_back(&cuerpo);
        }
}

}  // namespace

GameObject& MainMenu::Build(GameObject& startSegment, Puntos& marcador, const SceneMaterials& materials) {
    GameObject& raiz = SceneBuilder::Node("MenuInicial", startSegment, {0, 0, -4 + kDistancia});
    auto& click = raiz.AddComponent<platform::AudioSource>();
    click.outputGroup = "FX";
    click.clip = Soundtrack::RenderEffect(SoundEffect::MenuClick);
    auto& menu = raiz.AddComponent<ControladorMenu>();
    Puntos* puntos = &marcador;

    Constructor k{
        .menu = menu,
        .m = materials,
        .cara = SceneMaterials::Lit("BotonCara", {0.05f, 0.08f, 0.14f, 1}, {0.4f, 0.5f, 0.7f, 1}, {0.02f, 0.06f, 0.12f, 1}),
        .marco = SceneMaterials::Lit("BotonMarco", {0.05f, 0.3f, 0.4f, 1}, {1, 1, 1, 1}, {0.03f, 0.25f, 0.35f, 1}),
        .marcoEncendido = SceneMaterials::Lit("BotonEncendido", kCian, {1, 1, 1, 1}, kCian),
        .pieza = SceneMaterials::Lit("BotonPieza", {0.08f, 0.3f, 0.45f, 1}, {1, 1, 1, 1}, {0.05f, 0.3f, 0.45f, 1}),
        .riel = SceneMaterials::Lit("Riel", {0.1f, 0.2f, 0.3f, 1}, {0.5f, 0.5f, 0.6f, 1}, {0.05f, 0.15f, 0.25f, 1}),
        .perilla = SceneMaterials::Lit("Perilla", kAmbar, {1, 1, 1, 1}, {0.8f, 0.55f, 0.1f, 1}),
    };

    GameObject& sinRomper = SceneBuilder::Node("MenuSinRomper", raiz);
    auto& desbloqueo = sinRomper.AddComponent<platform::AudioSource>();
    desbloqueo.outputGroup = "FX";
    desbloqueo.clip = Soundtrack::RenderEffect(SoundEffect::Unlock);
    menu.menuSinRomper = &sinRomper;
    PanelNivel(k, sinRomper, puntos);
    PanelControles(k, sinRomper);
    PanelPartida(k, sinRomper, puntos);
    ModelosMandos(k, sinRomper);
    menu.menuQuest = &SceneBuilder::Node("MenuQuest", sinRomper);
    menu.menuGo = &SceneBuilder::Node("MenuGo", sinRomper);
    Disposicion(k, *menu.menuQuest, "Disposicion", true);
    Disposicion(k, *menu.menuGo, "Disposicion", false);
    MenuRoto(k, raiz);

    // A white flash hidden behind the level panel: turned about, so that its forward points at the player and
    // the restore's place (-0.0717 along it) is behind the panel; it shows, fades and rises as a run starts.
    // Its holder stands at the panel's centre: the restore places the veil relative to it.
    GameObject& sitioVelo = SceneBuilder::Node("SitioGoPlane", raiz, {0, 1.75f, 0});
    GameObject& velo = SceneBuilder::Node("GoPlane", sitioVelo, {0, 0, 0.0717f}, {0, 180, 0});
    auto materialVelo = Unlit("GoPlane", Color::White(), platform::Material::RenderMode::Additive);
    velo.AddComponent<platform::MeshRenderer>(Rectangulo(1.56f, 1.62f, true), materialVelo);
    menu.goPlane = &velo.transform();

    // Drones keep the menu company beside and above the panels, well over the player's head.
    ModuleMaterials enemigos = ModuleMaterials::Create();
    enemigos.acentoEnemigo = materials.acentos;
    DroneModel::Menu(raiz, "DronMenuIzquierdo", {-3.0f, 3.3f, 2.5f}, enemigos);
    DroneModel::Menu(raiz, "DronMenuDerecho", {3.2f, 3.6f, 3.2f}, enemigos);
    DroneModel::Menu(raiz, "DronMenuAlto", {0.8f, 4.6f, 6.5f}, enemigos);
    return raiz;
}

}  // namespace game
