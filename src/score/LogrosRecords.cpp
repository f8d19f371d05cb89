#include "score/LogrosRecords.h"

namespace game {

// The sender a subclass passes is not forwarded: subscribers always see the service itself.
void LogrosRecords::OnResultadosObtenidos(LogrosRecords*, const std::vector<Resultado>& resultados, bool dosListados,
                                          const std::string& tabla) {
    ResultadosObtenidos.Invoke(this, resultados, dosListados, tabla);
}

void LogrosRecords::OnTablaEncontrada(LogrosRecords*, const std::string& tabla) { TablaEncontrada.Invoke(this, tabla); }

void LogrosRecords::OnRecordSubido(LogrosRecords*, int miMejorResultado, const std::string& tabla) {
    RecordSubido.Invoke(this, miMejorResultado, tabla);
}

}  // namespace game
