/*
 * Renders a magenta quad off screen at several dissolve levels and checks how much of it is left.
 * The test walks a table of cases, passes CoveredFraction a pointer to the level, or null to leave
 * the property unset, and compares the result with the case's range. Renderer and world are built
 * anew in each call, so no case affects the next. A negative result means that no renderer could
 * be created, and the test is then skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageStats.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/OffscreenRenderer.h"

using namespace platform;

namespace {

constexpr int kWidth = 160, kHeight = 120;

// A magenta quad filling the middle of a black view, its material dissolved to `level` (none: no "_Level").
double CoveredFraction(const float* level) {
    OffscreenRenderer offscreen;
    std::string error;
    if (!offscreen.Create(kWidth, kHeight, error)) return -1;
    World world;
    world.GetOrCreate<RenderSettings>().fog = false;
    GameObject& eye = world.CreateGameObject("Camera");
    auto& camera = eye.AddComponent<Camera>();
    camera.clearFlags = Camera::ClearFlags::SolidColor;
    camera.backgroundColor = Color::Black();
    camera.fieldOfView = 60;
    auto material = std::make_shared<Material>("Disuelto", "Unlit");
    material->setColor({1, 0, 1, 1});
    if (level) material->SetFloat("_Level", *level);
    GameObject& quad = world.CreateGameObject("Quad");
    quad.transform().setPosition({0, 0, 2});
    quad.transform().setLocalScale({2, 2, 1});
    quad.AddComponent<MeshRenderer>(Mesh::Quad(), material);
    offscreen.Render(world);
    const ImageStats img(offscreen.ReadRGBA(), kWidth, kHeight);
    // At distance 2 the view is about 1.15 units high on either side of the centre and the quad
    // reaches 1, so this middle window lies wholly inside it. Pixels that are not magenta there
    // were dissolved.
    return img.FractionNear({1, 0, 1, 1}, 0.02f, {kWidth / 4, kHeight / 4, kWidth / 2, kHeight / 2});
}

TEST(DissolveLevel, ZeroDrawsAllOfASurfaceHalfDrawsAboutHalfAndOneDrawsNothing) {
    const struct {
        bool conLevel;
        float level;
        double min, max;
    } casos[] = {{false, 0, 0.99, 1}, {true, 0, 0.99, 1}, {true, 0.5f, 0.4, 0.6}, {true, 0.25f, 0.65, 0.85},
                 {true, 1, 0, 0.001}};
    for (const auto& c : casos) {
        const double cubierto = CoveredFraction(c.conLevel ? &c.level : nullptr);
        if (cubierto < 0) GTEST_SKIP() << "no off-screen OpenGL on this machine";
        EXPECT_GE(cubierto, c.min) << "level " << c.level;
        EXPECT_LE(cubierto, c.max) << "level " << c.level;
    }
}

}  // namespace
