#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "score/LogrosRecords.h"

namespace game::testing {

// A records service whose operations do nothing; a test probe overrides the ones it watches.
template <class Derived>
class ServicioDeRecordsDePrueba : public platform::ComponentOf<Derived, LogrosRecords> {
public:
    void GuardarLogros() override {}
    void InicializarLogros() override {}
    void InicializarTablas(const std::vector<LogrosRecords::InfoTabla>&) override {}
    void ObtenerResultadosAlrededorMioConTop(const std::string&, int) override {}
    void SubirRecord(const std::string&, int) override {}
    void MarcarLogroCompletado(const std::string&) override {}
    std::string DameMiNombre() override { return "yo"; }
    void MostrarTienda() override {}
};

// A records service that notes every call and answers nothing by itself: the test raises its events.
class ServicioDeRecordsAnotado final : public ServicioDeRecordsDePrueba<ServicioDeRecordsAnotado> {
public:
    using Resultados = std::vector<LogrosRecords::Resultado>;

    int logrosInicializados = 0;
    std::vector<std::vector<LogrosRecords::InfoTabla>> tablasDeclaradas;  // one entry per InicializarTablas call
    std::vector<std::pair<std::string, int>> pedidas;                     // (table, results wanted)
    std::vector<std::pair<std::string, int>> subidos;                     // (table, score)
    std::string miNombre = "yo";
    bool guardados = false;  // what ResultadosGuardados() answers

    void InicializarLogros() override { ++logrosInicializados; }
    void InicializarTablas(const std::vector<LogrosRecords::InfoTabla>& tablas) override {
        tablasDeclaradas.push_back(tablas);
    }
    void ObtenerResultadosAlrededorMioConTop(const std::string& tabla, int n) override { pedidas.emplace_back(tabla, n); }
    void SubirRecord(const std::string& tabla, int record) override { subidos.emplace_back(tabla, record); }
    std::string DameMiNombre() override { return miNombre; }
    bool ResultadosGuardados() const override { return guardados; }

    void Responder(const Resultados& resultados, bool dosListados, const std::string& tabla) {
        OnResultadosObtenidos(this, resultados, dosListados, tabla);
    }
    void Encontrada(const std::string& tabla) { OnTablaEncontrada(this, tabla); }
    void Subido(int miMejorResultado, const std::string& tabla) { OnRecordSubido(this, miMejorResultado, tabla); }
};

}  // namespace game::testing
