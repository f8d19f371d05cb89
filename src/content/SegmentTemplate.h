#pragma once
#include "content/TrackContent.h"

namespace game {

class Tramo;
struct ModuleMaterials;
struct SceneMaterials;

// The content of the segment template Tramo1: its shell variants and corner strips, the checkpoint module with
// the time arch, the reverb zone, the enemy pools and the whole module library. The ring copies it.
class SegmentTemplate {
public:
    static void Build(Tramo& tramo, const SceneMaterials& escena, const ModuleMaterials& modulos);

    static constexpr int kDronesPorTramo = 5, kTorretasPorTramo = 5, kMorterosPorTramo = 5, kMinasPorTramo = 5;
    // Side walls reach the ceiling, which is high enough for wall mortars (heights 7.5 to 15) under it.
    static constexpr float kAltoPared = TrackContent::kHeight;

private:
    static void Carcasa(Tramo& tramo, const SceneMaterials& escena, const ModuleMaterials& modulos);
    static void CheckPoint(Tramo& tramo, const ModuleMaterials& modulos);
    static void Enemigos(Tramo& tramo, const ModuleMaterials& modulos);
};

}  // namespace game
