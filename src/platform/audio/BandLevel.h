#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

class AudioClip;
class AudioSource;

// The loudness of one frequency band of what `source` plays, from the clip's samples around its playhead,
// updated at the audio stage (the BandAnalyzer does the work). A slow automatic gain follows each band's peak, so
// quiet and loud tracks both use the whole range. A stopped source, or none, reads 0; a paused one holds its
// last value.
class BandLevel final : public ComponentOf<BandLevel> {
public:
    Ref<AudioSource> source;   // the music source it listens to (null: reads 0)
    int band = 0;              // 0 = lowest
    int bandCount = 8;         // log-spaced bands between minHz and maxHz
    float minHz = 40, maxHz = 12000;
    float level() const;       // 0 (silence) .. 1, this frame's value
    void SetOverride(float value);  // tests and scenes without music: level() returns value until ClearOverride()
    void ClearOverride();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BandAnalyzer;
    float value_ = 0;
    float override_ = 0;
    bool overridden_ = false;
    float peak_ = 0;                       // the band's decaying peak (mean square) at the later hop
    float atHop_ = 0, atNextHop_ = 0;      // values at the hops at or before and after the playhead
    std::uint64_t hopSerial_ = 0;          // the analyzer's number of the later hop read; 0: none
    int slot_ = -1;                        // the analyzer's spectrum slot this frame; -1: none
    int firstBin_ = 0, lastBin_ = -1;      // the band's spectrum bins this frame; none when last < first
    const AudioClip* peakClip_ = nullptr;  // the clip `peak_` was measured on
    bool warned_ = false;                  // a bad band layout has been reported
};

}  // namespace platform
