#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace game {

// Front of a records service (per-level leaderboards and achievements). Abstract: a subclass talks to a store
// (the local file or a shared server). With none, `instance` stays null and every caller skips its records work.
// Every event is raised on the frame thread, in the order of the requests that caused it.
class LogrosRecords : public platform::Component {
public:
    // One leaderboard entry; a negative `posicion` marks an entry the display leaves out.
    struct Resultado {
        std::string usuario;
        int record = 0;
        int posicion = 0;
    };
    enum class OrdenTabla { ascendente = 0, descendente = 1, ninguno = 2 };
    struct InfoTabla {
        std::string nombre;
        OrdenTabla orden = OrdenTabla::descendente;
    };

    static inline platform::Ref<LogrosRecords> instance;

    // (sender, resultados, dosListados, tabla): `dosListados` is false for a single top list, true for the top of
    // the table together with the entries around the player.
    platform::Event<LogrosRecords*, const std::vector<Resultado>&, bool, const std::string&> ResultadosObtenidos;
    // (sender, tabla): a table declared with InicializarTablas is ready.
    platform::Event<LogrosRecords*, const std::string&> TablaEncontrada;
    // (sender, miMejorResultado, tabla): a post finished; the player's best in that table.
    platform::Event<LogrosRecords*, int, const std::string&> RecordSubido;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    virtual void OnResultadosObtenidos(LogrosRecords* sender, const std::vector<Resultado>& resultados,
                                       bool dosListados, const std::string& tabla);
    virtual void OnTablaEncontrada(LogrosRecords* sender, const std::string& tabla);
    virtual void OnRecordSubido(LogrosRecords* sender, int miMejorResultado, const std::string& tabla);
    virtual void GuardarLogros() = 0;
    virtual void InicializarLogros() = 0;
    // Raises TablaEncontrada once per table found.
    virtual void InicializarTablas(const std::vector<InfoTabla>& tablas) = 0;
    // Answers with ResultadosObtenidos: the top of `tabla` with the entries around the player.
    virtual void ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int resultadosQueQuiero) = 0;
    // Answers with RecordSubido.
    virtual void SubirRecord(const std::string& tabla, int record) = 0;
    virtual void MarcarLogroCompletado(const std::string& idLogro) = 0;
    // The player's display name, spelt as in `Resultado::usuario`.
    virtual std::string DameMiNombre() = 0;
    virtual void MostrarTienda() = 0;

    // True when the last results raised are a copy kept from an earlier answer, because the service cannot be
    // reached now; the display marks them as such.
    virtual bool ResultadosGuardados() const { return false; }

protected:
    LogrosRecords() = default;
    LogrosRecords(const LogrosRecords&) = default;
};

}  // namespace game
