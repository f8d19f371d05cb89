/*
 * Runs the main menu: settings, level choice, leaderboard page and the start of a run. Start loads
 * the settings, applies them to mixer, player and buttons, and subscribes to the player's events.
 * Choosing a level writes the player's nivelActual and refreshes the panel. Iniciar checks the
 * lock, saves, and either calls Empezar or sets esperandoPista for Update to finish the job.
 * Empezar breaks the menu into pieces, and a sequence later repairs and hides it. A change of
 * leaderboard page is first only noted; Update requests it after a pause.
 */
#include "menu/ControladorMenu.h"

#include <algorithm>
#include <string>

#include "flow/ConfortVR.h"
#include "flow/Debugs.h"
#include "flow/InstanciadorPlayerSegunPlataforma.h"
#include "flow/PlayerVR.h"
#include "menu/BotonMenu.h"
#include "menu/LanguageManager.h"
#include "menu/ManagerCalidad.h"
#include "menu/ManagerSonidos.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/store/Prefs.h"
#include "score/ControladorPlayerPrefs.h"
#include "score/LogrosRecords.h"
#include "score/ManagerLeaderboard.h"
#include "score/Puntos.h"

namespace game {

using platform::Input;
using platform::Key;
using platform::Mathf;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr int kNiveles = 30;
// Results asked for per leaderboard page.
constexpr int kResultadosPorTabla = 13;
// The picture's face normal, pointing away from the player: the unlock animation lifts it the other way.
const Vector3 kDetrasDeLaFoto{0, 0, 1};

void SetActive(const platform::Ref<platform::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void SetText(const platform::Ref<platform::TextMesh>& t, std::string text) {
    if (t) t->text = std::move(text);
}

std::string Texto(std::string_view key) { return LanguageManager::instance().DameTexto(key); }

}  // namespace

void ControladorMenu::Awake() { instance = this; }

void ControladorMenu::OnDestroy() {
    // Cleared only if it still points here, so a newer menu that has taken the place keeps it.
    if (instance.get() == this) instance = nullptr;
}

std::string ControladorMenu::TextoNivel(int n) { return Texto("#level") + " " + std::to_string(n); }

// 0 gives x = 0.0366, 50 gives 0 and 100 gives -0.0366, so a higher value sits further towards
// negative x.
float ControladorMenu::PosicionSlider(int valor) {
    return Mathf::Lerp(0.0366f, -0.0366f, static_cast<float>(valor) / 100.0f);
}

void ControladorMenu::Start() {
    const bool quest = Debugs::instance && Debugs::instance->isQuest;
    SetActive(menuQuest, quest);
    SetActive(menuGo, !quest);
    // From here on the shared references point at the other panel's widgets, so the later code
    // need not know which panel is up. This has to come before AplicarAjustes and
    // MostrarTextosDeAjustes, which write to them.
    if (!quest) {
        textoIdioma = textoIdiomaGo;
        sliderFX = sliderFXGo;
        sliderMusica = sliderMusicaGo;
        sliderSensibilidad = sliderSensibilidadGo;
    }
    CargarAjustes();
    m_audioSource = GetComponent<platform::AudioSource>();
    if (platform::Transform* sinRomper = transform().Find("MenuSinRomper"))
        sndDesbloquearCandado = sinRomper->gameObject().GetComponent<platform::AudioSource>();
    AplicarAjustes();
    PlayerVR* player = PlayerVR::instance;
    if (player) {
        player->eventoRestaurar.Subscribe(this, &ControladorMenu::RefrescarNivel);
        player->personalizarSueloYParedSegunNivel();
    }
    posicionInicialpPezasMenuRoto.clear();
    // Rest positions, taken before the pieces are ever thrown. A missing piece still adds a zero
    // entry, so that index i in RestaurarMenu means the same piece in both lists.
    for (const auto& pieza : piezasMenuRoto)
        posicionInicialpPezasMenuRoto.push_back(pieza ? pieza->transform().localPosition() : Vector3(0));
    esperaParaRestaurarMenu = platform::WaitForSeconds(3);
    if (goPlane)
        if (auto* r = goPlane->gameObject().GetComponent<platform::MeshRenderer>()) materialGoPlane = r->sharedMaterial();
    ActualizarPanelNivelActual();
    if (player) {
        player->eventoPartidaFinalizada.Subscribe(this, &ControladorMenu::ActualizarPanelNivelActual);
        player->eventoPartidaFinalizada.Subscribe(this, &ControladorMenu::PonerLeaderboardAlFinalizarNivel);
        // The two start equal, so Update requests no page until one of them changes.
        nivelMostradoEnLaTabla = ultimoNivelQuePediTabla = player->nivelActual;
    }
    ultimaVezQueCambieDeLeaderboard = platform::Time::time();
    MostrarTextosDeAjustes();
    SetText(textoNivelLeaderboard, TextoNivel(nivelMostradoEnLaTabla));
}

void ControladorMenu::CargarAjustes() {
    porcentajeVolumenMusica = Prefs::GetInt("porcentajeVolumenMusica", ControladorPlayerPrefs::kVolumenMusicaPorDefecto);
    porcentajeVolumenFX = Prefs::GetInt("porcentajeVolumenFX", ControladorPlayerPrefs::kVolumenFXPorDefecto);
    (void)Prefs::HasKey("porcentajeSensibilidad");  // asked, never used: every launch starts at 50
    porcentajeSensibilidad = ControladorPlayerPrefs::kSensibilidadAlArrancar;
}

// Needs CargarAjustes first. The volumes and sliders are set even without a player; the weapon,
// control, comfort and controller-model steps need one.
void ControladorMenu::AplicarAjustes() {
    ponerFXyMusicaSegunPreferenciasDelJugador();
    PlayerVR* p = PlayerVR::instance;
    if (p) p->sensibilidadMovimiento = static_cast<float>(porcentajeSensibilidad);
    SetSliderValue(sliderMusica.get(), porcentajeVolumenMusica);
    SetSliderValue(sliderFX.get(), porcentajeVolumenFX);
    SetSliderValue(sliderSensibilidad.get(), porcentajeSensibilidad);
    if (!p) return;
    (void)Prefs::GetInt("dosArmas", ControladorPlayerPrefs::kDosArmasPorDefecto);  // read, then overridden
    p->CambiarEstadoDeArmas(false, true);
    // Read back from the player after the change, so the two indicators show the mode it really
    // holds.
    botonUnArma.CambiarEstadoActual(!p->dosArmas);
    botonDosArmas.CambiarEstadoActual(p->dosArmas);
    // A connected rudder overrides the stored control scheme.
    p->controlDelJuego = p->rudderConectado ? PlayerVR::rudder3D
                                            : Prefs::GetInt("controlConCabeza", ControladorPlayerPrefs::kControlPorDefecto);
    MostrarControles(p->controlDelJuego);
    if (const ConfortVR* confort = ConfortVR::instance) {
        botonVineta.CambiarEstadoActual(confort->vineta);
        botonSentado.CambiarEstadoActual(confort->sentado);
    }
    // All models are hidden first and one is shown: 3 for a rudder, else 0 or 1 by the headset's
    // name, and 2 for any other name. The list therefore needs at least four entries.
    for (const auto& m : modelosMandos) SetActive(m, false);
    const int modelo = p->rudderConectado                                 ? 3
                       : p->modeloHMD.find("Oculus") != std::string::npos ? 0
                       : p->modeloHMD.find("VIVE") != std::string::npos   ? 1
                                                                          : 2;
    SetActive(modelosMandos[static_cast<std::size_t>(modelo)], true);
}

// Stick and rudder share one indicator, so at most one of the three is lit.
void ControladorMenu::MostrarControles(int control) {
    botonMovimientoCabeza.CambiarEstadoActual(control == PlayerVR::cabezaPosicion);
    botonMovimientoMando.CambiarEstadoActual(control == PlayerVR::teclasOMando || control == PlayerVR::rudder3D);
    botonRotacionCabeza.CambiarEstadoActual(control == PlayerVR::cabezaInclinacion);
}

void ControladorMenu::MostrarTextosDeAjustes() {
    SetText(textoIdioma, Texto(LanguageManager::instance().idiomaActual));
    if (ManagerCalidad* q = ManagerCalidad::instance) {
        SetText(textoGraphics, Texto(ManagerCalidad::NombreCalidad(q->calidad)));
        SetText(textoGraphicsTV, Texto(ManagerCalidad::NombreCalidadTV(q->calidadTV)));
    }
}

void ControladorMenu::Update() {
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    // A page is requested only after 1.5 s without a change, so stepping quickly from level 3 to 8
    // asks for level 8 alone. PonerLeaderboardDeNivel makes both numbers equal, which stops the
    // request from repeating.
    if (ultimoNivelQuePediTabla != nivelMostradoEnLaTabla &&
        platform::Time::time() - ultimaVezQueCambieDeLeaderboard > 1.5f)
        PonerLeaderboardDeNivel(ultimoNivelQuePediTabla);
    if (player->debugsActivos) {
        if (Input::GetKeyDown(Key::RightArrow)) Siguiente();
        if (Input::GetKeyDown(Key::LeftArrow)) Anterior();
        if (Input::GetKeyDown(Key::D)) CambiarLeaderboard(1);
        if (Input::GetKeyDown(Key::A)) CambiarLeaderboard(-1);
        // F1 to F10 jump to levels 1 to 10; the sum relies on the key values being consecutive.
        for (int i = 0; i < 10; ++i)
            if (Input::GetKeyDown(static_cast<Key>(static_cast<int>(Key::F1) + i))) ponerNivelTrucado(i + 1);
        if (Input::GetKeyDown(Key::F12)) ponerNivelTrucado(18);
    }
    ManagerSonidos* sonidos = ManagerSonidos::instance;
    if (!sonidos) return;
    // The selected level's track (after a completion, the next level's) is made while the player is still choosing.
    sonidos->PrepararPista(player->nivelActual);
    if (!esperandoPista) return;
    // The player has left the menu during the wait, so the pending start is dropped.
    if (player->estadoActual != PlayerVR::enMenu) return MostrarEspera(false);
    if (!sonidos->PistaDeNivelLista(player->nivelActual)) return;
    // Clears esperandoPista before the start, so the next frame does not start the run again.
    MostrarEspera(false);
    Empezar();
}

// Returns true when the start has to wait for the level's track, and sets the flag and the loading
// text to match. Without a sound manager there is nothing to wait for and the run starts at once.
bool ControladorMenu::EsperarPista(int nivel) {
    ManagerSonidos* sonidos = ManagerSonidos::instance;
    const bool esperar = sonidos && !sonidos->PistaDeNivelLista(nivel);
    MostrarEspera(esperar);
    return esperar;
}

void ControladorMenu::MostrarEspera(bool esperar) {
    esperandoPista = esperar;
    SetActive(textoCargando, esperar);
}

void ControladorMenu::ReproducirSonidoMenu() {
    if (m_audioSource) m_audioSource->Play();
}

// The click sounds even at the last level, where the selection stays as it is.
void ControladorMenu::Siguiente() {
    ReproducirSonidoMenu();
    PlayerVR* p = PlayerVR::instance;
    if (!p || p->nivelActual >= kNiveles) return;
    SeleccionarNivel(p->nivelActual + 1);
}

void ControladorMenu::Anterior() {
    ReproducirSonidoMenu();
    PlayerVR* p = PlayerVR::instance;
    if (!p || p->nivelActual <= 1) return;
    SeleccionarNivel(p->nivelActual - 1);
}

// Needs a live PlayerVR instance; Siguiente and Anterior check for it, and keep the level within 1
// to kNiveles, before they call.
void ControladorMenu::SeleccionarNivel(int nivel) {
    PlayerVR& p = *PlayerVR::instance;
    p.nivelActual = nivel;
    if (nivelMostradoEnLaTabla != nivel) {
        // Restarts the pause that Update waits for. Here only the caption, the loading state and
        // the wanted level change; the results are requested later.
        ultimaVezQueCambieDeLeaderboard = platform::Time::time();
        if (managerLeaderboard && LogrosRecords::instance) {
            managerLeaderboard->PonerTablaCargando();
            ultimoNivelQuePediTabla = nivel;
            SetText(textoNivelLeaderboard, TextoNivel(nivel));
        }
    }
    p.personalizarEscenarioSegunNivel();
    ActualizarPanelNivelActual();
    eventoNivelSeleccionado.Invoke(nivel);
}

void ControladorMenu::ActualizarPanelNivelActual() {
    PlayerVR* p = PlayerVR::instance;
    if (!p) return;
    const int n = p->nivelActual, s = p->siguienteNivelACompletar;
    SetText(textoNivel, TextoNivel(n));
    SetText(textoNivelMeta, TextoNivel(n + 1));
    // Levels count from 1 and pictures from 0, so level 1 takes picture 0. A level without a
    // picture keeps the last one shown.
    if (materialFoto && n >= 1 && n <= static_cast<int>(imagenesNiveles.size()))
        materialFoto->SetTexture("_BaseMap", imagenesNiveles[static_cast<std::size_t>(n - 1)]);
    if (Puntos::instance) Puntos::instance->ActualizarTextosEnMenu(n);
    // With s = 5, level 3 shows the completed mark, level 5 shows neither mark because it is the
    // one to play next, and level 7 shows the lock.
    if (n < s) {
        SetActive(nivelCompletado, true);
        SetActive(nivelLock, false);
    } else {
        SetActive(nivelCompletado, false);
        SetActive(nivelLock, s < n);
    }
}

// Does nothing during a run. An unlocked level, or any level once modoDios is set, is saved and
// started; a locked one blinks its lock instead.
void ControladorMenu::Iniciar() {
    PlayerVR* player = PlayerVR::instance;
    if (!player || player->estadoActual == PlayerVR::jugando) return;
    if (player->siguienteNivelACompletar >= player->nivelActual || modoDios) {
        GrabarDatosPlayerPrefs();
        if (player->estadoActual != PlayerVR::enMenu) {
            // A celebration that cannot be interrupted yet refuses the start; the settings have
            // been saved by then.
            if (!player->puedoInterrumpirCelebracion) return;
            player->InterrumpirFinDeNivel();
        }
        // A window's run waits in the menu for its track, with the menu whole; Update starts it once it is ready.
        if (EsperarPista(player->nivelActual)) return;
        Empezar();
        return;
    }
    // While one blink is running further shots are ignored, so blinks do not pile up and the event
    // is sent once per blink.
    if (!efectoCandado.running()) {
        efectoCandado = StartSequence(Candado());
        eventoNivelBloqueado.Invoke(player->nivelActual);
    }
}

// Needs a live PlayerVR, which both Iniciar and Update have checked. The whole menu gives way to
// the loose pieces, and boolMenuRoto tells RefrescarNivel that they have to be put back.
void ControladorMenu::Empezar() {
    SetActive(menuSinRomper, false);
    SoltarPiezas();
    boolMenuRoto = true;
    StartSequence(EsperaYRestaurarMenu());
    PlayerVR::instance->Empezar();
}

void ControladorMenu::SoltarPiezas() {
    if (!menuRoto) return;
    menuRoto->SetActive(true);
    // From just in front of the panel, so the pieces tumble away from the player.
    const Vector3 centro = transform().TransformPoint(Vector3(0, 1.5f, -0.6f));
    for (const auto& pieza : piezasMenuRoto) {
        if (!pieza) continue;
        // Released first, since a kinematic body ignores the impulse.
        pieza->isKinematic = false;
        pieza->AddExplosionForce(platform::Random::Range(1.5f, 3.0f), centro, 3, 0.3f, platform::ForceMode::Impulse);
    }
}

// Blinks three times and ends with the lock showing, which suits the locked level it was started
// for.
platform::Sequence ControladorMenu::Candado() {
    for (int i = 0; i < 3; ++i) {
        ReproducirSonidoMenu();
        SetActive(nivelLock, false);
        co_await espera005;
        SetActive(nivelLock, true);
        co_await espera02;
    }
    efectoCandado = {};
}

// Fades the plane out while it drifts along its own Y axis. t gains 2 a second, so this takes
// about 0.5 s and moves it about half a unit; 3 s later the menu is repaired and hidden.
platform::Sequence ControladorMenu::EsperaYRestaurarMenu() {
    float t = 0;
    platform::Color color = platform::Color::White();
    while (t < 1) {
        color.a = Mathf::Lerp(1, 0, t);
        if (materialGoPlane) materialGoPlane->SetColor("_BaseColor", color);
        if (goPlane)
            goPlane->setLocalPosition(goPlane->localPosition() +
                                      goPlane->localRotation() * Vector3(0, 1, 0) * platform::Time::deltaTime());
        t += 2 * platform::Time::deltaTime();
        co_await platform::NextFrame{};
    }
    // The loop ends without drawing t = 1, so full transparency is set here.
    color.a = 0;
    if (materialGoPlane) materialGoPlane->SetColor("_BaseColor", color);
    co_await esperaParaRestaurarMenu;
    RestaurarMenu();
    // Comes last, so that the menu is already whole when it is shown again.
    gameObject().SetActive(false);
}

// Undoes SoltarPiezas and the plane's fade. Pieces become kinematic before they are placed, so
// that physics no longer moves them from their rest positions.
void ControladorMenu::RestaurarMenu() {
    for (std::size_t i = 0; i < piezasMenuRoto.size(); ++i) {
        platform::Rigidbody* pieza = piezasMenuRoto[i].get();
        if (!pieza) continue;
        pieza->isKinematic = true;
        if (i < posicionInicialpPezasMenuRoto.size()) pieza->transform().setLocalPosition(posicionInicialpPezasMenuRoto[i]);
        pieza->transform().setLocalRotation(platform::Quaternions::Euler(90, 0, 0));
    }
    if (goPlane) goPlane->setLocalPosition(goPlane->localRotation() * Vector3(0, 0, 1) * -0.0717f);
    if (materialGoPlane) materialGoPlane->SetColor("_BaseColor", platform::Color::White());
    SetActive(menuSinRomper, true);
    SetActive(menuRoto, false);
    boolMenuRoto = false;
}

// Stopping the sequences also stops a pending EsperaYRestaurarMenu, so a broken menu is repaired
// here at once. The blink handle is emptied so that Iniciar can start a new blink.
void ControladorMenu::RefrescarNivel() {
    StopAllSequences();
    efectoCandado = {};
    if (boolMenuRoto) RestaurarMenu();
}

void ControladorMenu::IniciarAnimacionDesbloqueo() {
    ++animacionesDesbloqueo;
    StartSequence(AnimacionDesbloqueo());
    if (sndDesbloquearCandado) sndDesbloquearCandado->Play();
    if (PlayerVR* p = PlayerVR::instance) eventoDesbloqueo.Invoke(p->siguienteNivelACompletar);
}

// Plays the unlock in steps: the picture comes forward with its frame, the lock slides away and
// bursts, and the picture goes back. Without the picture, the frame or the lock it ends at once.
platform::Sequence ControladorMenu::AnimacionDesbloqueo() {
    if (!imagenNivel || !nivelLock || !candado) co_return;
    const platform::AnimationCurve& curva = AnimationCurveDesbloquearNivel;
    platform::Transform& foto = *imagenNivel;
    platform::Transform& marco = nivelLock->transform();
    const Vector3 p0 = foto.localPosition(), s0 = foto.localScale();
    // The raised pose is 0.15 nearer the player along Z and 0.3 larger on each axis, so a scale of
    // 1 becomes 1.3.
    const Vector3 p1 = p0 - 0.15f * kDetrasDeLaFoto, s1 = s0 + 0.3f * Vector3(1, 1, 1);
    // Puts the picture at fraction k between two poses. The frame copies its scale and stays 0.004
    // in front of it, so the two move as one.
    auto colocar = [&](const Vector3& desde, const Vector3& hasta, const Vector3& escalaDesde,
                       const Vector3& escalaHasta, float k) {
        foto.setLocalPosition(Mathf::Lerp(desde, hasta, k));
        marco.setLocalPosition(foto.localPosition() - 0.004f * kDetrasDeLaFoto);
        foto.setLocalScale(Mathf::Lerp(escalaDesde, escalaHasta, k));
        marco.setLocalScale(foto.localScale());
    };
    nivelLock->SetActive(true);
    candado->SetActive(false);
    // t gains 0.8 a second, so the picture takes about 1.25 s to come forward.
    for (float t = 0; t < 1; t += 0.8f * platform::Time::deltaTime()) {
        colocar(p0, p1, s0, s1, curva.Evaluate(t));
        co_await platform::NextFrame{};
    }
    candado->SetActive(true);
    platform::Transform& pieza = candado->transform();
    const Vector3 c0 = pieza.localPosition(), c1(c0.x, c0.y, 0.09f);
    co_await espera02;
    auto* marcoVisible = nivelLock->GetComponent<platform::MeshRenderer>();
    for (float t = 0; t < 1; t += 2 * platform::Time::deltaTime()) {
        // Only the frame's renderer goes off, about 0.15 s into the slide; turning off its object
        // would hide the lock, which is its child.
        if (t > 0.3f && marcoVisible) marcoVisible->setEnabled(false);
        pieza.setLocalPosition(Mathf::Lerp(c0, c1, curva.Evaluate(t)));
        co_await platform::NextFrame{};
    }
    co_await platform::WaitForSeconds(0.5f);
    auto* piezaVisible = candado->GetComponent<platform::MeshRenderer>();
    if (piezaVisible) piezaVisible->setEnabled(false);
    // Taken out of the frame before the frame is turned off, or the lock's child burst could not
    // be seen.
    pieza.SetParent(marco.parent(), true);
    nivelLock->SetActive(false);
    if (marcoVisible) marcoVisible->setEnabled(true);
    platform::Transform* estallido = pieza.childCount() > 0 ? pieza.GetChild(0) : nullptr;
    if (estallido) estallido->gameObject().SetActive(true);
    co_await platform::WaitForSeconds(1);
    // From here the lock is made ready for another unlock: visible, back under the frame and with
    // its burst off.
    if (piezaVisible) piezaVisible->setEnabled(true);
    pieza.SetParent(&marco, true);
    if (estallido) estallido->gameObject().SetActive(false);
    // c0 is local to the frame, so it is set once the lock is the frame's child again.
    pieza.setLocalPosition(c0);
    candado->SetActive(false);
    for (float t = 0; t < 1; t += 2 * platform::Time::deltaTime()) {
        colocar(p1, p0, s1, s0, curva.Evaluate(t));
        co_await platform::NextFrame{};
    }
    // The loop stops short of the end, so the resting pose is set exactly.
    colocar(p1, p0, s1, s0, 1);
}

// Changes the leaderboard page without touching the selected level. The result stays within 1 to
// 30: from 29 a step gives 30, and a further step stays there. Update requests a page that differs
// from the shown one after the pause.
void ControladorMenu::CambiarLeaderboard(int siguiente) {
    ultimoNivelQuePediTabla = std::clamp(ultimoNivelQuePediTabla + siguiente, 1, kNiveles);
    SetText(textoNivelLeaderboard, TextoNivel(ultimoNivelQuePediTabla));
    ultimaVezQueCambieDeLeaderboard = platform::Time::time();
    if (managerLeaderboard) managerLeaderboard->PonerTablaCargando();
    ReproducirSonidoMenu();
}

// Requests a page at once, from a table named by the common prefix followed by the level number.
// Without the leaderboard or the records object nothing changes.
void ControladorMenu::PonerLeaderboardDeNivel(int nivel) {
    LogrosRecords* records = LogrosRecords::instance;
    if (!managerLeaderboard || !records) return;
    nivelMostradoEnLaTabla = ultimoNivelQuePediTabla = nivel;
    ultimaVezQueCambieDeLeaderboard = platform::Time::time();
    managerLeaderboard->PonerTablaCargando();
    records->ObtenerResultadosAlrededorMioConTop(Puntos::nombreTablas + std::to_string(nivel), kResultadosPorTabla);
    SetText(textoNivelLeaderboard, TextoNivel(nivel));
}

void ControladorMenu::PonerLeaderboardAlFinalizarNivel() {
    PlayerVR* p = PlayerVR::instance;
    if (!p) return;
    // In finDeNivel the player's nivelActual is already the next level, so 6 there means that the
    // table of level 5 is wanted.
    PonerLeaderboardDeNivel(p->estadoActual == PlayerVR::finDeNivel ? p->nivelActual - 1 : p->nivelActual);
}

// Jumps to a level even if it is locked. modoDios stays set afterwards, and it is what lets
// Iniciar pass the lock.
void ControladorMenu::ponerNivelTrucado(int nivel) {
    modoDios = true;
    PlayerVR* player = PlayerVR::instance;
    if (!player) return;
    player->nivelActual = nivel;
    player->personalizarSueloYParedSegunNivel();
    ActualizarPanelNivelActual();
    eventoNivelSeleccionado.Invoke(nivel);
}

void ControladorMenu::CerrarJuego() { platform::Application::Quit(); }

// Moves the knob along local X only; its other two coordinates are kept.
void ControladorMenu::SetSliderValue(platform::Transform* slider, int value) {
    if (!slider) return;
    Vector3 p = slider->localPosition();
    p.x = PosicionSlider(value);
    slider->setLocalPosition(p);
}

void ControladorMenu::CambiarVolumenMusica(bool subirVolumen) {
    // Steps of 5 held within 0 to 100: 98 goes up to 100, and 3 goes down to 0. The new value is
    // heard at once but stored only by GrabarDatosPlayerPrefs, which Iniciar calls.
    porcentajeVolumenMusica = std::clamp(porcentajeVolumenMusica + (subirVolumen ? 5 : -5), 0, 100);
    SetVolumenMusicaSegunPorcentaje();
    SetSliderValue(sliderMusica.get(), porcentajeVolumenMusica);
    ReproducirSonidoMenu();
}

void ControladorMenu::CambiarVolumenFX(bool subirVolumen) {
    porcentajeVolumenFX = std::clamp(porcentajeVolumenFX + (subirVolumen ? 5 : -5), 0, 100);
    // Sets the voices too, as they have no percentage of their own.
    SetVolumenFxSegunPorcentaje();
    SetSliderValue(sliderFX.get(), porcentajeVolumenFX);
    ReproducirSonidoMenu();
}

void ControladorMenu::CambiarSensibilidadMovimiento(bool subirSensibilidad) {
    porcentajeSensibilidad = std::clamp(porcentajeSensibilidad + (subirSensibilidad ? 5 : -5), 0, 100);
    if (PlayerVR* p = PlayerVR::instance) p->sensibilidadMovimiento = static_cast<float>(porcentajeSensibilidad);
    SetSliderValue(sliderSensibilidad.get(), porcentajeSensibilidad);
    ReproducirSonidoMenu();
}

// Settings are refused during a run and during a celebration that cannot be interrupted yet. A
// true answer also means that the player exists, which CambiarEstadoArmas and
// CambiarEstadoControles rely on.
bool ControladorMenu::PuedoCambiarAjustes() const {
    PlayerVR* p = PlayerVR::instance;
    if (!p || p->estadoActual == PlayerVR::jugando) return false;
    return p->estadoActual != PlayerVR::finDeNivel || p->puedoInterrumpirCelebracion;
}

void ControladorMenu::CambiarEstadoArmas(BotonMenu& botonArmas) {
    if (!PuedoCambiarAjustes()) return;
    PlayerVR& p = *PlayerVR::instance;
    // Shooting the mode that is already on changes nothing and makes no sound.
    if (p.dosArmas == botonArmas.dosArmas) return;
    p.CambiarEstadoDeArmas(botonArmas.dosArmas, botonArmas.manoDerechaMeDisparo);
    botonUnArma.CambiarEstadoActual(!botonArmas.dosArmas);
    botonDosArmas.CambiarEstadoActual(botonArmas.dosArmas);
    ReproducirSonidoMenu();
}

void ControladorMenu::CambiarEstadoControles(int control) {
    if (!PuedoCambiarAjustes()) return;
    PlayerVR& p = *PlayerVR::instance;
    // With a rudder connected, the stick choice means the rudder; MostrarControles lights the same
    // indicator for both.
    p.controlDelJuego = control == PlayerVR::teclasOMando && p.rudderConectado ? PlayerVR::rudder3D : control;
    MostrarControles(control);
    ReproducirSonidoMenu();
}

void ControladorMenu::CambiarVinetaConfort() {
    ConfortVR* confort = ConfortVR::instance;
    if (!confort || !PuedoCambiarAjustes()) return;
    confort->CambiarVineta(!confort->vineta);
    // Read back after the change, so the indicator shows the state that ConfortVR holds.
    botonVineta.CambiarEstadoActual(confort->vineta);
    ReproducirSonidoMenu();
}

void ControladorMenu::CambiarModoSentado() {
    ConfortVR* confort = ConfortVR::instance;
    if (!confort || !PuedoCambiarAjustes()) return;
    confort->CambiarSentado(!confort->sentado);
    botonSentado.CambiarEstadoActual(confort->sentado);
    ReproducirSonidoMenu();
}

// Steps normal, alta, ultra and back to normal; any other quality stays as it is. Only the choice
// and its caption change here, and the apply button is shown so that
// AjustarCalidadDelJuegoSegunCalidadActual can carry it out.
void ControladorMenu::CambiarCalidadGrafica() {
    ManagerCalidad* q = ManagerCalidad::instance;
    if (!q) return;
    int siguiente = q->calidad;
    if (siguiente == ManagerCalidad::normal)
        siguiente = ManagerCalidad::alta;
    else if (siguiente == ManagerCalidad::alta)
        siguiente = ManagerCalidad::ultra;
    else if (siguiente == ManagerCalidad::ultra)
        siguiente = ManagerCalidad::normal;
    SetActive(botonAplicarCalidad, true);
    if (botonAplicarCalidad && botonAplicarCalidad->transform().childCount() > 0)
        botonAplicarCalidad->transform().GetChild(0)->gameObject().SetActive(true);
    SetText(textoGraphics, Texto(ManagerCalidad::NombreCalidad(siguiente)));
    q->calidad = siguiente;
}

void ControladorMenu::AjustarCalidadDelJuegoSegunCalidadActual() {
    ManagerCalidad* q = ManagerCalidad::instance;
    if (!q) return;
    // Stored by name rather than by number, and saved before the new quality is applied.
    Prefs::SetString("calidadGrafica", std::string(ManagerCalidad::NombreCalidad(q->calidad)));
    Prefs::Save();
    q->AjustarCalidadDelJuegoSegunCalidadActual();
    SetActive(botonAplicarCalidad, false);
}

// Steps off, on and back to off, with ultraTV between on and off on Steam. Unlike the graphics
// quality, the choice is applied and stored at once.
void ControladorMenu::CambiarCalidadTV() {
    ManagerCalidad* q = ManagerCalidad::instance;
    if (!q) return;
    int siguiente = ManagerCalidad::off;
    if (q->calidadTV == ManagerCalidad::off)
        siguiente = ManagerCalidad::on;
    else if (q->calidadTV == ManagerCalidad::on)
        siguiente = InstanciadorPlayerSegunPlataforma::plataformaActual == InstanciadorPlayerSegunPlataforma::Steam
                        ? ManagerCalidad::ultraTV
                        : ManagerCalidad::off;
    SetText(textoGraphicsTV, Texto(ManagerCalidad::NombreCalidadTV(siguiente)));
    q->calidadTV = siguiente;
    q->AjustarCalidadTVactual();
    q->ponerYGrabarEstaCalidadTV(siguiente);
}

void ControladorMenu::CambiarIdioma() {
    LanguageManager& idiomas = LanguageManager::instance();
    idiomas.CambiarIdioma();
    // The whole panel, so that the goal caption beside the level's follows the language too.
    ActualizarPanelNivelActual();
    // Repeated after the language change, because captions keep the text they were given until
    // they are set again.
    SetText(textoNivelLeaderboard, TextoNivel(nivelMostradoEnLaTabla));
    MostrarTextosDeAjustes();
}

float ControladorMenu::DecibelesMusica(int p) { return Decibeles(p, 10); }

float ControladorMenu::DecibelesFX(int p) { return Decibeles(p, 4); }

// Maps a percentage to decibels in two straight parts that meet at 50 = 0 dB. 25 gives -10, and 75
// gives half the maximum, 5 for music or 2 for effects. 1 gives -19.6, while 0 drops straight to
// -80.
float ControladorMenu::Decibeles(int p, float maximo) {
    if (p <= 0) return -80;
    if (p >= 50) return Mathf::Lerp(0, maximo, static_cast<float>(p - 50) / 50.0f);
    return Mathf::Lerp(0, -20, static_cast<float>(50 - p) / 50.0f);
}

void ControladorMenu::SetVolumenMusicaSegunPorcentaje() {
    platform::AudioMixer::Current().SetFloat("VolumenMusica", DecibelesMusica(porcentajeVolumenMusica));
}

void ControladorMenu::SetVolumenFxSegunPorcentaje() {
    auto& mixer = platform::AudioMixer::Current();
    mixer.SetFloat("VolumenFX", DecibelesFX(porcentajeVolumenFX));
    mixer.SetFloat("VolumenVoces", DecibelesFX(porcentajeVolumenFX));
}

void ControladorMenu::ponerFXyMusicaSegunPreferenciasDelJugador() {
    SetVolumenMusicaSegunPorcentaje();
    SetVolumenFxSegunPorcentaje();
}

// Without a player the volumes, sensitivity and comfort options are still stored; the weapon mode,
// control scheme and level are left as they were.
void ControladorMenu::GrabarDatosPlayerPrefs() {
    PlayerVR* p = PlayerVR::instance;
    Prefs::SetInt("porcentajeVolumenMusica", porcentajeVolumenMusica);
    Prefs::SetInt("porcentajeVolumenFX", porcentajeVolumenFX);
    Prefs::SetInt("porcentajeSensibilidad", porcentajeSensibilidad);
    if (p) {
        Prefs::SetInt("dosArmas", p->dosArmas ? 1 : 0);
        Prefs::SetInt("controlConCabeza", p->controlDelJuego);
        // A locked level reached by a debug jump is played, never stored: the next launch must open on a playable one.
        if (p->nivelActual <= p->siguienteNivelACompletar) Prefs::SetInt("nivelActual", p->nivelActual);
    }
    if (const ConfortVR* confort = ConfortVR::instance) confort->GrabarEnPreferencias();
    Prefs::Save();
}

// Writes to the mixer without touching the percentages. Master is not set by the volume methods of
// this class, so calling those alone does not bring the sound back.
void ControladorMenu::todoMuteadoYa() {
    auto& mixer = platform::AudioMixer::Current();
    for (const char* p : {"Master", "VolumenFX", "VolumenVoces", "VolumenMusica"}) mixer.SetFloat(p, -80);
    if (m_audioSource) m_audioSource->Stop();
}

// Leaves voices and music as they are; SetVolumenFxSegunPorcentaje brings the effects back from
// the kept percentage.
void ControladorMenu::ponerFXaCero() { platform::AudioMixer::Current().SetFloat("VolumenFX", -80); }

}  // namespace game
