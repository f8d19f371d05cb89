#pragma once
#include "platform/render/Material.h"

namespace platform {
class AudioSource;
class GameObject;
}  // namespace platform

namespace game {

// The music-driven scenery of one scene build: the loudness singleton with its band sources, and the pieces that
// turn, sink, change colour and scroll with the music. The colour-cycling materials are shared scene-wide and each
// is driven by one animator, so build one MusicScenery per scene and dress every segment with it.
class MusicScenery {
public:
    static constexpr int kBandas = 8;

    // ValoresDeMusicaParaObjetos under `music`'s object, with its main source (the whole spectrum) on the same
    // object and one source per band of kBandas in levelsBarras.
    static platform::GameObject& BuildMusicLevels(platform::AudioSource& music);
    // BuildMusicLevels plus the colour animators of the shared materials, on that object.
    static MusicScenery Build(platform::AudioSource& music);

    // Ring segment (before the ring copies it): band-driven blades along both walls, ceiling fans spinning with the
    // music and diamonds over the lane turning with the smoothed level. Only local rotations change, so the pieces
    // follow the segment when it moves.
    void AddToSegment(platform::GameObject& segment) const;
    // Start/end segment: the same pieces, a screen over the lane whose texture breathes in the menu, and pillars
    // along the walls that sink with the music.
    void AddToStartSegment(platform::GameObject& segment) const;
    // Pillars along both walls that rise and sink with the music. They hold world positions, so `parent` must
    // stand still or be switched on again wherever it is placed.
    void AddRisingPillars(platform::GameObject& parent) const;

    // Emission cycles with the music: blades and pillar caps.
    platform::MaterialPtr aspas;
    // Colour cycles with the music: diamonds.
    platform::MaterialPtr diamantes;
    platform::MaterialPtr metal;
    platform::MaterialPtr pilares;
};

}  // namespace game
