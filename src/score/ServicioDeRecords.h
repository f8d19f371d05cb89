#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/WorkerThread.h"
#include "score/LogrosRecords.h"

namespace game {

// What the game's records services share: the settings they start with, the background worker that runs every
// operation off the frame thread (its answers are raised from Update, in request order), the player's name, and what
// the session summary reports about them.
class ServicioDeRecords : public LogrosRecords {
public:
    using Entrega = platform::WorkerThread::Delivery;

    // Set before the object wakes up (inside a build scope); a copy takes them and nothing else.
    std::filesystem::path carpetaDeDatos;  // empty: CarpetaDeDatosPorDefecto()
    std::string nombreDeEstaSesion;        // this launch's name; empty: the stored setting, else the login name
    Entrega entrega = Entrega::whenReady;

    // The stored settings: the player's name on the leaderboards, and the service ("local", "off" or a server URL).
    static constexpr const char* kClaveNombre = "recordsNombre";
    static constexpr const char* kClaveServidor = "recordsServidor";

    // The post whose RecordSubido is raised now, or was raised last.
    struct Envio {
        std::string tabla;
        int record = 0;  // the score posted
        int mejor = 0;   // the best raised with it
        bool enEspera = false;  // the post waits to be sent
    };
    const Envio& ultimoEnvio() const { return ultimoEnvio_; }
    // "local" or "server".
    virtual const char* tipo() const = 0;
    // Posts written down and not yet accepted where they go.
    virtual int enviosEnEspera() const { return 0; }

    std::string DameMiNombre() override { return nombre_; }
    void MostrarTienda() override {}
    void Update() override;

    // $XDG_DATA_HOME/vrrunner, else ~/.local/share/vrrunner; empty when there is no home folder.
    static std::filesystem::path CarpetaDeDatosPorDefecto();
    // The login name made into a valid display name, else "Player".
    static std::string NombreDelSistema();
    // `name` cut to the longest valid display name it starts with (control characters dropped); empty when none.
    static std::string NombreValido(std::string_view name);
    static constexpr const char* kNombrePorDefecto = "Player";

protected:
    ServicioDeRecords() = default;
    ServicioDeRecords(const ServicioDeRecords& original);

    void Awake() override;
    void OnDestroy() override;
    // The longest a headless frame waits for one answer before giving it up.
    virtual std::chrono::milliseconds EsperaMaxima() const { return std::chrono::seconds(10); }

    platform::WorkerThread& trabajador() { return *trabajador_; }
    // The data folder in use (created on first use by the worker).
    const std::filesystem::path& carpeta() const { return carpeta_; }
    // Sets the post details that subscribers read, then raises RecordSubido.
    void AnunciarRecord(Envio envio);
    // Creates `folder` and its missing parents, owner-only; false with `error`.
    static bool CrearCarpeta(const std::filesystem::path& folder, std::string& error);

    std::string nombre_;

private:
    std::unique_ptr<platform::WorkerThread> trabajador_;
    std::filesystem::path carpeta_;
    Envio ultimoEnvio_;
};

}  // namespace game
