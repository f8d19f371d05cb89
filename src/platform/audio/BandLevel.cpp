/*
 * Gives readers a band's level, an override winning over the BandAnalyzer's value, and ties the
 * component to the world's analyzer, created at first need, while it is enabled.
 */
#include "platform/audio/BandLevel.h"

#include "platform/audio/BandAnalyzer.h"
#include "platform/core/World.h"

namespace platform {

float BandLevel::level() const { return overridden_ ? override_ : value_; }

void BandLevel::SetOverride(float value) {
    override_ = value;
    overridden_ = true;
}

void BandLevel::ClearOverride() { overridden_ = false; }

void BandLevel::OnEnable() { world().GetOrCreate<BandAnalyzer>().Register(*this); }

void BandLevel::OnDisable() {
    value_ = 0;
    if (auto* a = world().Get<BandAnalyzer>()) a->Unregister(*this);
}

}  // namespace platform
