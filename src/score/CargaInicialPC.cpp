/*
 * Runs a loading screen that asks the records service for the leaderboards around the player's
 * current level, then loads the next scene. Each table found raises the bar's target, and Update
 * eases the bar towards it until it is full enough or a time limit passes. Without the service, a
 * separate sequence just waits and changes scene.
 */
#include "score/CargaInicialPC.h"

#include <algorithm>
#include <vector>

#include "flow/Debugs.h"
#include "flow/PlayerVR.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Image.h"
#include "platform/store/Prefs.h"
#include "platform/store/SceneManager.h"
#include "score/ControladorPlayerPrefs.h"
#include "score/LogrosRecords.h"
#include "score/Puntos.h"

namespace game {

using platform::Log;
using platform::Time;

void CargaInicialPC::Start() {
    ControladorPlayerPrefs::ReinicioUnicoDeRecords();
    LogrosRecords* records = LogrosRecords::instance;
    if (!records) {
        StartSequence(SinServicio());
        return;
    }
    conServicio_ = true;
    // The tables it prepares are for the main scene: the service outlives this one.
    records->transform().root().gameObject().keepAcrossScenes = true;
    tablasCargadas = 0;
    servicio_ = records;
    // Subscribed before the tables are requested, so an answer arriving during the request is
    // counted.
    idTabla_ = records->TablaEncontrada.Subscribe(this, &CargaInicialPC::OnTablaEncontrada);
    PonerFill(0);
    records->InicializarLogros();

    const int n = std::clamp(platform::Prefs::GetInt("nivelActual", ControladorPlayerPrefs::kNivelActualPorDefecto), 1,
                             PlayerVR::cantidadMaximaNiveles);
    // Up to two levels either side of the current one: level 1 asks for 1 to 3, three tables, if
    // that many levels exist. The count must be set before the request, as the handler divides by
    // it.
    const int minimo = std::max(1, n - 2);
    const int maximo = std::min(n + 2, PlayerVR::cantidadMaximaNiveles);
    cantidadTablasACargar = maximo - minimo + 1;
    if (Debugs::Logging())
        Log::Info("inicial: ", n, " min: ", minimo, " max: ", maximo, " cantidad: ", cantidadTablasACargar);
    std::vector<LogrosRecords::InfoTabla> tablas;
    for (int nivel = minimo; nivel <= maximo; ++nivel)
        tablas.push_back({Puntos::nombreTablas + std::to_string(nivel), LogrosRecords::OrdenTabla::descendente});
    records->InicializarTablas(tablas);
    inicioCarga = Time::time();
}

void CargaInicialPC::OnTablaEncontrada(LogrosRecords*, const std::string& tabla) {
    ++tablasCargadas;
    // With 2 of 5 tables in, the target is 0.4.
    fillDeseado = static_cast<float>(tablasCargadas) / static_cast<float>(std::max(1, cantidadTablasACargar));
    if (Debugs::Logging()) Log::Info(tablasCargadas, " Tabla ", tabla, " cargada");
}

void CargaInicialPC::Update() {
    if (!conServicio_ || cargandoEscena) return;
    // Each frame covers only part of the remaining gap, so the bar nears its target gradually;
    // hence the test against a threshold below.
    PonerFill(platform::Mathf::Lerp(fill_, fillDeseado, 5 * Time::deltaTime()));
    const float espera = Time::time() - inicioCarga;
    // Three ways out: the bar is nearly full, no table at all came within the shorter wait, or the
    // longest wait ran out with some still pending.
    const bool seguir = fill_ >= kFillSuficiente || (tablasCargadas == 0 && espera > kEsperaSinTablas) ||
                        espera > kEsperaMaxima;
    if (!seguir) return;
    // Makes later Updates return early, so the scene change is started once.
    cargandoEscena = true;
    PonerFill(1);
    StartSequence(CargarEscena());
}

platform::Sequence CargaInicialPC::CargarEscena() {
    co_await platform::WaitForSeconds(kPausaFinal);
    // The change clears this scene, this component included, at the end of the frame.
    platform::SceneManager::LoadScene(kEscenaSiguiente);
}

platform::Sequence CargaInicialPC::SinServicio() {
    // Game time counts from the game's start, so this waits out what is left of the 10 s.
    do {
        co_await platform::NextFrame{};
    } while (Time::time() < kEsperaSinServicio);
    cargandoEscena = true;
    platform::SceneManager::LoadScene(kEscenaSiguiente);
}

void CargaInicialPC::OnDestroy() {
    // The service outlives this scene and would otherwise keep a subscription to a destroyed
    // component. The pointer is null when Start found no service.
    if (LogrosRecords* records = servicio_.get()) records->TablaEncontrada.Unsubscribe(idTabla_);
    servicio_ = nullptr;
}

void CargaInicialPC::PonerFill(float fill) {
    fill_ = fill;
    // The value is kept even without an image, so loading still finishes when no bar is assigned.
    if (platform::Image* barra = loadingImage.get()) barra->fillAmount = fill;
}

}  // namespace game
