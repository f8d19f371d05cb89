#pragma once
#include "flow/PlayerVR.h"
#include <array>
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

    // Drops every stored value that breaks the key table (wrong type, out of range, unknown name), one warning per
    // key, so that game code only ever reads values in range or the defaults. Keys outside the table are kept.
    // Run right after the store is opened.
    static void ValidarValoresGuardados();
    // Zeroes every level's best once per installation: when "RollBackPuntos" reads 0 it becomes 1 and both bests
    // of levels 1..30 become 0. Nothing is saved here. True when it ran.
    static bool ReinicioUnicoDeRecords();

    // The key table: names and defaults when absent.
    static constexpr int kNivelActualPorDefecto = 1;
    static constexpr int kSiguienteNivelPorDefecto = 1;
    static constexpr int kVolumenMusicaPorDefecto = 90;
    static constexpr int kVolumenFXPorDefecto = 50;
    static constexpr int kSensibilidadAlArrancar = 50;
    static constexpr int kDosArmasPorDefecto = 1;
    static constexpr int kControlPorDefecto = 0;
    // The comfort options, 1 on and 0 off; off when absent.
    static constexpr const char* kConfortVineta = "confortVineta";
    static constexpr const char* kModoSentado = "modoSentado";
    static constexpr int kConfortPorDefecto = 0;
    static constexpr const char* kRecordNivel = "RecordNivel";
    static constexpr const char* kRecordPorcentajeNivel = "RecordPorcentajeNivel";
    static constexpr const char* kRollBackPuntos = "RollBackPuntos";
    static constexpr int kNiveles = PlayerVR::cantidadMaximaNiveles;
    // Stored under "Language"; entry 0 is the fallback.
    static constexpr std::array<std::string_view, 11> kIdiomas = {"English", "Spanish",  "Catalan",    "Chinese",
                                                                  "French",  "German",   "Italian",    "Japanese",
                                                                  "Korean",  "Portuguese", "Russian"};
};

}  // namespace game
