#include "menu/TraducirEsteTexto.h"

#include "menu/LanguageManager.h"
#include "platform/core/Log.h"

namespace game {

void TraducirEsteTexto::OnEnable() {
    LanguageManager::instance().eventoCambioIdioma.Subscribe(this, &TraducirEsteTexto::TraducemeEsto);
    // A change made while this was disabled was not heard: catch up (before the first frame there is no key yet).
    if (texto && !textoOriginal.empty()) TraducemeEsto();
}

void TraducirEsteTexto::Start() {
    texto = GetComponent<platform::TextMesh>();
    if (!texto) {
        platform::Log::Warning("TraducirEsteTexto on '", gameObject().name, "' has no TextMesh to translate");
        return;
    }
    if (textoOriginal.empty()) textoOriginal = texto->text;
    TraducemeEsto();
}

void TraducirEsteTexto::OnDisable() {
    // Never creates the manager: one dropped meanwhile took its subscribers with it.
    if (LanguageManager::sharedinstance) LanguageManager::sharedinstance->eventoCambioIdioma.UnsubscribeAll(this);
}

void TraducirEsteTexto::TraducemeEsto() {
    if (texto) texto->text = LanguageManager::instance().DameTexto(textoOriginal);
}

}  // namespace game
