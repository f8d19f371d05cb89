#pragma once

namespace game {

class ModuleBuilder;

// Every obstacle module design of a segment, by kind: the basic walls, pillars, bars, gates and crates, and the
// designs of each kind a level introduces. Each kind has several designs so random picks vary.
class ModuleLibrary {
public:
    static void Build(ModuleBuilder& b);

private:
    static void Basicos(ModuleBuilder& b);
    static void Dianas(ModuleBuilder& b);
    static void Martillos(ModuleBuilder& b);
    static void Gusanos(ModuleBuilder& b);
    static void Flechas(ModuleBuilder& b);
    static void Puertas(ModuleBuilder& b);
    static void OjoGigante(ModuleBuilder& b);
    static void Laser(ModuleBuilder& b);
    static void SinGravedad(ModuleBuilder& b);
};

}  // namespace game
