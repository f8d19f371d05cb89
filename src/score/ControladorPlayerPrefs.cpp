#include "score/ControladorPlayerPrefs.h"

#include "platform/store/Prefs.h"

namespace game {

ControladorPlayerPrefs& ControladorPlayerPrefs::Instance() {
    static ControladorPlayerPrefs instance;
    return instance;
}

void ControladorPlayerPrefs::SetString(std::string_view id, std::string_view value) {
    platform::Prefs::SetString(id, value);
    ++playerPrefsSinSalvar;
}

void ControladorPlayerPrefs::SetInt(std::string_view id, int value) {
    platform::Prefs::SetInt(id, value);
    ++playerPrefsSinSalvar;
}

void ControladorPlayerPrefs::ComprobarPlayerPrefSinGuardar() {
    platform::Prefs::Save();
    playerPrefsSinSalvar = 0;
}

}  // namespace game
