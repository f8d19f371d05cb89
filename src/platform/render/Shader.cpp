/*
 * Maps shader names to lighting models through a fixed table, so several names can share one
 * model. ModelOf builds on Find and turns its null into Lit.
 */
#include "platform/render/Shader.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<Shader, 12> kShaders = {{
    {"Standard", Shader::Model::Lit},
    {"Lit", Shader::Model::Lit},
    {"Legacy Shaders/Diffuse", Shader::Model::Lit},
    {"Legacy Shaders/Specular", Shader::Model::Lit},
    {"Universal Render Pipeline/Lit", Shader::Model::Lit},
    {"Unlit", Shader::Model::Unlit},
    {"Unlit/Color", Shader::Model::Unlit},
    {"Universal Render Pipeline/Unlit", Shader::Model::Unlit},
    {"Skybox", Shader::Model::Skybox},
    {"Skybox/Procedural", Shader::Model::Skybox},
    {"Particles", Shader::Model::Particles},
    {"Particles/Additive", Shader::Model::Particles},
}};

}  // namespace

const Shader* Shader::Find(std::string_view name) {
    // The match is exact and case-sensitive: "standard" finds nothing. The returned pointer refers
    // to the static table, so it stays valid and must not be freed.
    for (const Shader& s : kShaders)
        if (s.name == name) return &s;
    return nullptr;
}

Shader::Model Shader::ModelOf(std::string_view name) {
    const Shader* s = Find(name);
    return s ? s->model : Model::Lit;
}

}  // namespace platform
