/*
 * Restarts the pop-out animation of a group of targets on each enable: Awake pairs the targets
 * with the animators on their parents, and OnEnable runs one delayed sequence per target, matched
 * by index.
 */
#include "track/ObstaculosConTarget.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace game {

namespace {
const int kEmpezar = platform::Animator::StringToHash("Empezar");
}

void ObstaculosConTarget::Awake() {
    animators.clear();
    for (const auto& target : targets) {
        platform::Transform* padre = target ? target->parent() : nullptr;
        // A null is stored too, so animators[i] still belongs to targets[i].
        animators.emplace_back(padre ? padre->gameObject().GetComponent<platform::Animator>() : nullptr);
    }
}

void ObstaculosConTarget::OnEnable() {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!targets[i]) continue;
        targets[i]->gameObject().SetActive(true);
        StartSequence(EmpezarTarget(i));
    }
}

platform::Sequence ObstaculosConTarget::EmpezarTarget(std::size_t indice) {
    // Clearing the flag before the wait makes the later true a change again, even if an earlier
    // activation left it set.
    if (indice < animators.size() && animators[indice]) animators[indice]->SetBool(kEmpezar, false);
    // Whole seconds, 0 or 1, so the targets of a module do not all pop out together.
    co_await platform::WaitForSeconds(static_cast<float>(platform::Random::Range(0, 1)));
    if (indice < animators.size() && animators[indice]) animators[indice]->SetBool(kEmpezar, true);
}

}  // namespace game
