#pragma once
#include <string>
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

}  // namespace game::testing
