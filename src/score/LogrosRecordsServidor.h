#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "score/ServicioDeRecords.h"

namespace game {

// The records service of a shared server. The player's name is registered on first contact and its secret kept in
// records-secret.json in the data folder. Every post is written to a durable outbox (records-outbox.sqlite) before it
// is sent and leaves it once the server took it; while the server cannot be reached, posts wait and are sent again
// with a growing delay (and at the next start), and leaderboards answer from the last copy the server sent.
class LogrosRecordsServidor final : public platform::ComponentOf<LogrosRecordsServidor, ServicioDeRecords> {
public:
    LogrosRecordsServidor() = default;
    LogrosRecordsServidor(const LogrosRecordsServidor& original)
        : ComponentOf(original), servidor(original.servidor) {}

    // The server's URL as records::Client::NormalizeUrl gives it; set before the object wakes up.
    std::string servidor;

    static constexpr const char* kArchivoSecreto = "records-secret.json";
    static constexpr const char* kArchivoEnvios = "records-outbox.sqlite";
    // The first wait before sending again to a server that did not answer, and the longest (seconds of real time).
    static constexpr double kPrimeraEspera = 1, kEsperaMaxima = 60;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    const char* tipo() const override { return "server"; }
    int enviosEnEspera() const override { return enEspera_; }
    bool ResultadosGuardados() const override { return guardados_; }

    void GuardarLogros() override;
    void InicializarLogros() override;
    void InicializarTablas(const std::vector<InfoTabla>& tablas) override;
    void ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int resultadosQueQuiero) override;
    void SubirRecord(const std::string& tabla, int record) override;
    void MarcarLogroCompletado(const std::string& idLogro) override;

    // The server did not answer the last exchange: requests answer from the kept copies until a retry reaches it.
    bool servidorCaido() const { return caido_; }

    struct Conexion;

protected:
    std::chrono::milliseconds EsperaMaxima() const override { return std::chrono::seconds(30); }

private:
    // What a job found out, for the frame thread.
    struct Informe;
    void Recibir(const Informe& informe);
    void Reintentar();
    void FinDeReintento(const Informe& informe);

    std::shared_ptr<Conexion> conexion_;  // touched by the worker only
    int enEspera_ = 0;
    bool caido_ = false;
    bool detenido_ = false;  // posting stopped for good (the name could not be registered)
    bool guardados_ = false;
    bool reintentando_ = false;  // a retry is queued
    double reintentoEn_ = 0;     // real time of the next retry
    double espera_ = kPrimeraEspera;
};

}  // namespace game
