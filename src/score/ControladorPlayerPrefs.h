#pragma once
#include <string_view>

namespace game {

// Front of the preferences store for writers that want their unsaved writes counted. Not a scene component: one
// object, made on first use.
class ControladorPlayerPrefs {
public:
    static ControladorPlayerPrefs& Instance();

    // Writes made through this object since its last save.
    int playerPrefsSinSalvar = 0;

    void SetString(std::string_view id, std::string_view value);
    void SetInt(std::string_view id, int value);
    // Saves the store whatever the count, then clears it.
    void ComprobarPlayerPrefSinGuardar();

    // The key table: names and defaults when absent.
    static constexpr int kNivelActualPorDefecto = 1;
    static constexpr int kSiguienteNivelPorDefecto = 1;
    static constexpr int kVolumenMusicaPorDefecto = 90;
    static constexpr int kVolumenFXPorDefecto = 50;
    static constexpr int kSensibilidadAlArrancar = 50;
    static constexpr int kDosArmasPorDefecto = 1;
    static constexpr int kControlPorDefecto = 0;
    static constexpr const char* kRecordNivel = "RecordNivel";
    static constexpr const char* kRecordPorcentajeNivel = "RecordPorcentajeNivel";
};

}  // namespace game
