#include "score/ServicioDeRecords.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/store/Prefs.h"
#include "records/Validation.h"

namespace game {

ServicioDeRecords::ServicioDeRecords(const ServicioDeRecords& original)
    : LogrosRecords(original),
      carpetaDeDatos(original.carpetaDeDatos),
      nombreDeEstaSesion(original.nombreDeEstaSesion),
      entrega(original.entrega) {}

void ServicioDeRecords::Awake() {
    LogrosRecords::Awake();
    carpeta_ = carpetaDeDatos.empty() ? CarpetaDeDatosPorDefecto() : carpetaDeDatos;
    // Absolute, so no folder name can turn the file's path into something else (a database URL).
    std::error_code ec;
    if (!carpeta_.empty()) carpeta_ = std::filesystem::absolute(carpeta_, ec).lexically_normal();
    nombre_ = nombreDeEstaSesion;
    if (!records::NameProblem(nombre_).empty()) nombre_.clear();
    if (nombre_.empty() && platform::Prefs::HasKey(kClaveNombre)) {
        const std::string stored = platform::Prefs::GetString(kClaveNombre);
        if (const std::string problem = records::NameProblem(stored); problem.empty())
            nombre_ = stored;
        else
            platform::Log::Warning("records: the stored name in \"", kClaveNombre, "\" is not used: ", problem);
    }
    if (nombre_.empty()) nombre_ = NombreDelSistema();
    trabajador_ = std::make_unique<platform::WorkerThread>(entrega, EsperaMaxima());
}

void ServicioDeRecords::Update() {
    if (trabajador_) trabajador_->Deliver();
}

void ServicioDeRecords::OnDestroy() {
    // Joins the worker: what was asked is done (posts are written down), its answers are dropped.
    trabajador_.reset();
    LogrosRecords::OnDestroy();
}

void ServicioDeRecords::AnunciarRecord(Envio envio) {
    ultimoEnvio_ = std::move(envio);
    OnRecordSubido(this, ultimoEnvio_.mejor, ultimoEnvio_.tabla);
}

std::filesystem::path ServicioDeRecords::CarpetaDeDatosPorDefecto() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && std::filesystem::path(data).is_absolute())
        return std::filesystem::path(data) / "vrrunner";
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) return {};
    return home / ".local" / "share" / "vrrunner";
}

std::string ServicioDeRecords::NombreValido(std::string_view name) {
    std::string kept;
    int characters = 0;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        // A lead byte starts the next character: stop before the one that would not fit.
        if ((byte & 0xC0) != 0x80 && ++characters > records::kMaxNameCharacters) break;
        kept += c;
    }
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    return records::NameProblem(kept).empty() ? kept : std::string();
}

std::string ServicioDeRecords::NombreDelSistema() {
    std::string login;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) login = pw->pw_name;
    for (const char* variable : {"USER", "LOGNAME"})
        if (login.empty())
            if (const char* value = std::getenv(variable)) login = value;
    std::string name = NombreValido(login);
    return name.empty() ? kNombrePorDefecto : name;
}

bool ServicioDeRecords::CrearCarpeta(const std::filesystem::path& folder, std::string& error) {
    if (folder.empty()) {
        error = "there is no data folder (no home folder, and XDG_DATA_HOME is not set)";
        return false;
    }
    std::filesystem::path built;
    for (const auto& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create the folder '" + built.string() + "': " + std::strerror(errno);
            return false;
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = "'" + folder.string() + "' is not a folder";
        return false;
    }
    return true;
}

}  // namespace game
