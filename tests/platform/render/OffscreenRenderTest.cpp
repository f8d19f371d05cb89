/*
 * Renders small scenes off screen and compares pixels, colour counts and draw statistics with
 * values worked out from the scene. The Pictures fixture owns the world and the renderer; a test
 * fills the world, calls Shot to draw it, and queries the ImageStats it gets back. Tests that need
 * a world point's place on screen use ToPixel, which relies on the fixture's camera pointer having
 * been set. The last two tests draw a pair of eye views side by side instead and compare them with
 * the single view or with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/Mathf.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Image.h"
#include "platform/render/ImageStats.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GLRenderer.h"
#include "platform/render/gl/OffscreenRenderer.h"
#include "platform/render/gl/TextLayout.h"

using namespace platform;

namespace {

constexpr int kWidth = 320, kHeight = 180;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;
constexpr float kByte = 2.5f / 255;  // rounding to 8 bits, and a little rasteriser slack

const Color kFloor{0.6f, 0.25f, 0.1f, 1};
const Color kSkyTop{0.1f, 0.1f, 0.6f, 1};
const Color kSkyHorizon{0.9f, 0.5f, 0.7f, 1};
const Color kAmbient{0.2f, 0.2f, 0.2f, 1};
const Color kMagenta{1, 0, 1, 1};

// Returns the largest difference among red, green and blue, so a tolerance holds for each channel
// separately. Alpha is ignored.
float Distance(const Color& a, const Color& b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Gives a at t = 0 and b at t = 1. The result is opaque whatever the inputs' alpha, and t is not
// clamped.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

MaterialPtr Make(const char* shader, const Color& c, Material::RenderMode mode = Material::RenderMode::Opaque) {
    auto m = std::make_shared<Material>(shader, shader);
    m->setColor(c);
    m->renderMode = mode;
    return m;
}

// GoogleTest builds a new fixture for each test, so worlds and settings do not carry over. Fog is
// off and the ambient light is fixed, which lets tests compute expected colours; a test that wants
// fog turns it on itself.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A skip in SetUp also keeps the test body from running, so no test draws with a renderer
        // that was not created.
        if (!offscreen.Create(kWidth, kHeight, error))
            GTEST_SKIP() << "no off-screen OpenGL on this machine: " << error;
        RenderSettings& s = world.GetOrCreate<RenderSettings>();
        s.fog = false;
        s.ambientLight = kAmbient;
        s.skybox = std::make_shared<Material>("Cielo", "Skybox");
        s.skybox->SetColor("_SkyTint", kSkyTop);
        s.skybox->SetColor("_GroundColor", kSkyHorizon);
    }

    // Does not set the fixture's camera pointer. Callers that need ToPixel or change the main
    // camera later assign the result themselves.
    Camera& AddCamera(const Vector3& position, float pitchDown = 0, float fov = 60) {
        GameObject& go = world.CreateGameObject("Camera");
        go.transform().SetPositionAndRotation(position, Quaternions::Euler(pitchDown, 0, 0));
        auto& cam = go.AddComponent<Camera>();
        cam.fieldOfView = fov;
        return cam;
    }

    MeshRenderer& AddMesh(const MeshPtr& mesh, const MaterialPtr& material, const Vector3& position,
                          const Vector3& scale = {1, 1, 1}, const Vector3& euler = {0, 0, 0}) {
        GameObject& go = world.CreateGameObject(mesh->name);
        go.transform().SetPositionAndRotation(position, Quaternions::Euler(euler));
        go.transform().setLocalScale(scale);
        return go.AddComponent<MeshRenderer>(mesh, material);
    }

    // A lit floor with a few boxes on it under one sun; returns the floor colour the light must give.
    Color BuildRoom() {
        camera = &AddCamera({0, 1.6f, 0}, 10);
        GameObject& sun = world.CreateGameObject("Sun");
        sun.transform().setRotation(Quaternions::Euler(60, 30, 0));
        sun.AddComponent<Light>().intensity = 1;
        AddMesh(Mesh::Plane(), Make("Standard", kFloor), {0, 0, 10}, {3, 1, 3});
        auto boxes = Make("Standard", {0.2f, 0.4f, 0.9f, 1});
        boxes->SetColor("_SpecColor", {0.5f, 0.5f, 0.5f, 1});
        AddMesh(Mesh::Cube(), boxes, {-1.5f, 0.5f, 6}, {1, 1, 1}, {0, 35, 0});
        AddMesh(Mesh::Cube(), boxes, {1.8f, 0.75f, 8}, {1.5f, 1.5f, 1.5f}, {0, -20, 0});
        AddMesh(Mesh::Sphere(), Make("Standard", {0.9f, 0.9f, 0.2f, 1}), {0.2f, 0.5f, 5});
        auto glow = Make("Standard", {0.1f, 0.1f, 0.1f, 1});
        glow->SetColor("_EmissionColor", {0, 0.9f, 0.8f, 1});
        AddMesh(Mesh::Cube(), glow, {0, 0.15f, 9}, {6, 0.3f, 0.1f});
        // The floor faces straight up, so the cosine between its normal and the direction to the
        // sun is the downward part of the sun's forward vector. With a pitch of 60 degrees that is
        // about 0.87, which with the ambient 0.2 turns the floor's red of 0.6 into about 0.64.
        float ndl = -sun.transform().forward().y;
        return {kFloor.r * (kAmbient.r + ndl), kFloor.g * (kAmbient.g + ndl), kFloor.b * (kAmbient.b + ndl), 1};
    }

    // Draws the world as it stands now, so changes made between two calls show up in the second.
    // The name becomes the file name of the PNG, and reusing one overwrites the earlier picture. A
    // failed save is reported as a test failure, but the statistics are still returned.
    ImageStats Shot(const std::string& name) {
        offscreen.Render(world);
        std::filesystem::path dir = std::filesystem::path(VR_TEST_OUTPUT_DIR) / "render";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(offscreen.SavePNG(dir / (name + ".png"), error)) << error;
        return ImageStats(offscreen.ReadRGBA(), kWidth, kHeight);
    }

    // Pixel position of a world point for `camera`.
    void ToPixel(const Vector3& p, int& x, int& y) const {
        // Viewport y grows upwards while pixel rows count down from the top, hence 1 - y. The
        // result is not clamped, so a point outside the view gives a pixel outside the image.
        Vector3 v = camera->WorldToViewportPoint(p, kAspect);
        x = static_cast<int>(v.x * kWidth);
        y = static_cast<int>((1 - v.y) * kHeight);
    }

    World world;
    OffscreenRenderer offscreen;
    Camera* camera = nullptr;
};

TEST_F(Pictures, LitFloorBoxesAndSkyGradient) {
    const Color floor = BuildRoom();
    ImageStats img = Shot("room");

    EXPECT_GT(img.DistinctColors(), 200) << "a flat or empty frame";
    EXPECT_GT(img.LumaVariance(), 0.005);
    EXPECT_GT(img.FractionNear(floor, kByte, {0, kHeight * 3 / 4, kWidth, kHeight / 4}), 0.5)
        << "the floor must show in its lit colour across the bottom of the view";

    // The sky: at the top edge the view looks 20 degrees up, where the gradient is sqrt(sin 20°) of the way up.
    Color top = img.At(kWidth / 2, 0);
    // The 20 degrees are half the 60 degree field of view less the camera's 10 degree pitch. The
    // square root of sin 20° is about 0.58, so the expected colour is a little past halfway to the
    // sky's top colour.
    EXPECT_LT(Distance(top, Mix(kSkyHorizon, kSkyTop, std::sqrt(std::sin(20 * Mathf::Deg2Rad)))), 0.03f);
    int hx, hy;
    // A far point at the camera's own height, so it projects onto the horizon line.
    ToPixel({0, 1.6f, 1000}, hx, hy);  // the horizon
    // The square root climbs fast near the horizon: two rows up it is already about 0.11, which
    // shifts red by about 0.09. That is why this tolerance is so much wider than the one above.
    EXPECT_LT(Distance(img.At(kWidth / 2, hy - 2), kSkyHorizon), 0.15f);

    // A box turned 35 degrees shows two faces lit differently.
    int bx, by;
    ToPixel({-1.5f, 0.5f, 6}, bx, by);
    Color left = img.At(bx - 6, by), right = img.At(bx + 6, by);
    EXPECT_GT(left.b, left.r) << "the blue box is where the camera says";
    EXPECT_GT(Distance(left, right), 0.05f) << "faces at different angles to the sun";
    // The emissive strip glows over a dark base.
    int gx, gy;
    // The strip is centred at z = 9 and 0.1 deep, so 8.95 is on the face turned to the camera.
    ToPixel({0, 0.15f, 8.95f}, gx, gy);
    EXPECT_GT(img.At(gx, gy).g, 0.8f);
}

TEST_F(Pictures, CullingMaskHidesLayers) {
    const Color floor = BuildRoom();
    GameObject& marker = AddMesh(Mesh::Cube(), Make("Unlit", kMagenta), {0, 1.2f, 4}).gameObject();
    marker.layer = 8;
    struct Case {
        const char* name;
        // One bit per layer: -1 sets them all, ~(1 << 8) clears only layer 8, and 1 << 8 leaves
        // only the marker's layer.
        int mask;
        bool marker, floor;
    };
    const Case cases[] = {
        {"mask-all", -1, true, true},
        {"mask-without-8", ~(1 << 8), false, true},
        {"mask-only-8", 1 << 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->cullingMask = c.mask;
        ImageStats img = Shot(c.name);
        // The marker is about 44 pixels wide and high, some 3% of the frame, so 2% tells drawn
        // from hidden. Comparing the outcome with a bool checks that it disappears as well as that
        // it shows.
        EXPECT_EQ(img.FractionNear(kMagenta, kByte) > 0.02, c.marker);
        EXPECT_EQ(img.FractionNear(floor, kByte, {0, kHeight * 3 / 4, kWidth, kHeight / 4}) > 0.5, c.floor);
    }
}

TEST_F(Pictures, HigherDepthCamerasDrawLast) {
    BuildRoom();
    Camera& cover = AddCamera({0, 0, 0});
    cover.clearFlags = Camera::ClearFlags::SolidColor;
    cover.backgroundColor = {0, 1, 0, 1};
    // With an empty mask this camera draws no objects but still clears the frame to green.
    // Whichever camera draws last therefore decides the picture: green at depth 1, the room at
    // depth -1.
    cover.cullingMask = 0;
    for (int depth : {1, -1}) {
        cover.depth = depth;
        ImageStats img = Shot("depth" + std::to_string(depth));
        EXPECT_EQ(img.FractionNear({0, 1, 0, 1}, kByte) > 0.99, depth > 0) << depth;
    }
    cover.depth = 1;
    // Depth 1 would put it on top again, so the room can only show if disabled cameras are passed
    // over.
    cover.setEnabled(false);
    EXPECT_LT(Shot("depth-disabled").FractionNear({0, 1, 0, 1}, kByte), 0.01);
}

TEST_F(Pictures, OverlayAlphaBlendsTheWholeFrame) {
    BuildRoom();
    ImageStats scene = Shot("overlay-none");
    // Blending is linear, so the mean of a blended frame equals the blend of the means. That lets
    // one colour stand for the whole frame at any alpha.
    const Color sceneMean = scene.Mean();
    auto& fade = world.CreateGameObject("Fade").AddComponent<CanvasGroup>();
    fade.color = kMagenta;
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(alpha);
        fade.alpha = alpha;
        ImageStats img = Shot("overlay-" + std::to_string(static_cast<int>(alpha * 100)));
        EXPECT_LT(Distance(img.Mean(), Mix(sceneMean, kMagenta, alpha)), 0.01f);
        if (alpha == 1) {
            EXPECT_EQ(img.FractionNear(kMagenta, kByte), 1.0);
        }
        // Confirms that the room itself has nothing close to magenta, without which the full count
        // at alpha 1 would prove less.
        if (alpha == 0) {
            EXPECT_EQ(img.FractionNear(kMagenta, 0.1f), 0.0);
        }
    }
    // Overlays draw in creation order: a half-filled bar made later lies on the opaque fade.
    auto& bar = world.CreateGameObject("Bar").AddComponent<Image>();
    bar.color = {1, 0, 0, 1};
    bar.fillAmount = 0.5f;
    ImageStats img = Shot("overlay-bar");
    // The fill grows from the left: half of it covers exactly the left 160 columns, and the rest
    // still shows the fade.
    EXPECT_EQ(img.FractionNear({1, 0, 0, 1}, kByte, {0, 0, kWidth / 2, kHeight}), 1.0);
    EXPECT_EQ(img.FractionNear(kMagenta, kByte, {kWidth / 2, 0, kWidth / 2, kHeight}), 1.0);
}

TEST_F(Pictures, FogTakesFarSurfacesToTheFogColour) {
    camera = &AddCamera({0, 0, 0});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    RenderSettings& s = world.GetOrCreate<RenderSettings>();
    s.fog = true;
    s.fogColor = {0.2f, 0.6f, 0.9f, 1};
    s.fogStartDistance = 10;
    s.fogEndDistance = 50;
    const Color wall{1, 0.2f, 0.1f, 1};
    MeshRenderer& quad = AddMesh(Mesh::Quad(), Make("Unlit", wall), {0, 0, 1});
    for (float d : {5.0f, 20.0f, 30.0f, 45.0f, 80.0f}) {
        SCOPED_TRACE(d);
        quad.transform().setPosition({0, 0, d});
        // The size grows with the distance, so the quad stays about 31 pixels wide and covers the
        // centre pixel at every step.
        quad.transform().setLocalScale({d * 0.2f, d * 0.2f, 1});
        ImageStats img = Shot("fog-" + std::to_string(static_cast<int>(d)));
        // With fog from 10 to 50, the distances 5, 20, 30, 45 and 80 leave 1, 0.75, 0.5, 0.125 and
        // 0 of the wall's colour. The first and last of them exercise the clamp at both ends.
        float visible = std::clamp((s.fogEndDistance - d) / (s.fogEndDistance - s.fogStartDistance), 0.0f, 1.0f);
        EXPECT_LT(Distance(img.At(kWidth / 2, kHeight / 2), Mix(s.fogColor, wall, visible)), kByte);
    }
}

TEST_F(Pictures, TransparentSurfacesBlendBackToFront) {
    camera = &AddCamera({0, 0, 0});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    // The near one is made first, so drawing in creation order would come out wrong.
    AddMesh(Mesh::Quad(), Make("Unlit", {0, 0, 1, 0.5f}, Material::RenderMode::Transparent), {0, 0, 3});
    AddMesh(Mesh::Quad(), Make("Unlit", {1, 0, 0, 0.5f}, Material::RenderMode::Transparent), {0, 0, 6}, {3, 3, 1});
    AddMesh(Mesh::Quad(), Make("Unlit", {0, 0.5f, 0, 1}, Material::RenderMode::Additive), {0, 0, 2}, {0.1f, 0.1f, 1});
    ImageStats img = Shot("transparent");
    // Measured from the centre, the green quad reaches about 4 pixels, the blue one 26 and the red
    // one 39, so 15 lies on blue over red and 32 on red alone. Red at half over black gives 0.5,
    // and blue at half over that gives (0.25, 0, 0.5). The wrong order would give (0.5, 0, 0.25).
    EXPECT_LT(Distance(img.At(kWidth / 2 + 15, kHeight / 2), {0.25f, 0, 0.5f, 1}), kByte);
    EXPECT_LT(Distance(img.At(kWidth / 2, kHeight / 2), {0.25f, 0.5f, 0.5f, 1}), kByte) << "additive adds on top";
    EXPECT_LT(Distance(img.At(kWidth / 2 + 32, kHeight / 2), {0.5f, 0, 0, 1}), kByte) << "only the far one there";
}

TEST_F(Pictures, RepeatedMeshesDrawInstancedAndOffscreenOnesAreCulled) {
    camera = &AddCamera({0, 10, -20}, 20);
    auto a = Make("Standard", {0.8f, 0.2f, 0.2f, 1});
    auto b = Make("Standard", {0.2f, 0.8f, 0.2f, 1});
    GameObject& sun = world.CreateGameObject("Sun");
    sun.transform().setRotation(Quaternions::Euler(50, -30, 0));
    sun.AddComponent<Light>();
    // Fills a grid of 20 columns by 15 rows, since i / 20 is an integer division. The row length
    // is even, so the two materials alternate by column and both span the full width, which the
    // bounds checks below depend on.
    for (int i = 0; i < 300; ++i)
        AddMesh(Mesh::Cube(), i % 2 ? a : b, {static_cast<float>(i % 20) - 10, 0, static_cast<float>(i / 20) * 2});
    // These stand at z = -40, behind the camera at z = -20 that looks the other way, so all 100
    // must be culled.
    for (int i = 0; i < 100; ++i) AddMesh(Mesh::Cube(), a, {static_cast<float>(i), 0, -40});
    ImageStats img = Shot("instanced");
    RenderStats stats = offscreen.stats();
    EXPECT_EQ(stats.instances, 300);
    EXPECT_EQ(stats.culled, 100);
    EXPECT_LE(stats.drawCalls, 2) << "one sky, one instanced draw for every cube of both materials";
    // A cube has 12 triangles, and the remaining one is the sky's.
    EXPECT_EQ(stats.triangles, 300 * 12 + 1);
    EXPECT_GT(img.BoundsOfNear({0.8f, 0.2f, 0.2f, 1}, 0.35f).width, kWidth / 3);
    EXPECT_GT(img.BoundsOfNear({0.2f, 0.8f, 0.2f, 1}, 0.35f).width, kWidth / 3);
}

TEST_F(Pictures, TextInEveryScriptPutsGlyphsOnScreen) {
    camera = &AddCamera({0, 0, 0});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    camera->backgroundColor = {0.05f, 0.05f, 0.1f, 1};
    auto& label = world.CreateGameObject("Label").AddComponent<TextMesh>();
    label.transform().setPosition({0, 0, 2});
    label.characterSize = 0.4f;
    label.color = {1, 1, 0.3f, 1};
    label.anchor = TextMesh::Anchor::MiddleCenter;
    FontAtlas* fonts = offscreen.renderer().fonts();
    // The assertion leaves the test at once, because the loop below calls through this pointer.
    ASSERT_NE(fonts, nullptr) << "no font found through fontconfig";
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"latin", "Nivel 3"}, {"cyrillic", "Уровень"}, {"chinese", "关卡"}, {"japanese", "レベル"}, {"korean", "레벨"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string_view text = c.text;
        std::size_t pos = 0;
        char32_t cp;
        // NextCodepoint moves pos forward through the UTF-8 text and returns false at its end.
        // Checking the characters one by one names the missing one, which the pixel counts could
        // not do.
        while (TextLayout::NextCodepoint(text, pos, cp))
            EXPECT_NE(fonts->Find(cp), nullptr) << "U+" << std::hex << static_cast<std::uint32_t>(cp);
        label.text = c.text;
        ImageStats img = Shot(std::string("text-") + c.name);
        ImageStats::Rect box = img.BoundsOfNear(label.color, 0.15f);
        int glyphPixels = img.CountNear(label.color, 0.15f);
        EXPECT_GT(glyphPixels, 120);
        // At distance 2 a unit spans about 78 pixels, so a character size of 0.4 comes to about
        // 31.
        EXPECT_GT(box.height, 16) << "an em is about 31 pixels here";
        EXPECT_LT(glyphPixels, box.width * box.height * 0.7) << "strokes, not a filled block";
        EXPECT_NEAR(box.x + box.width / 2, kWidth / 2, 12) << "centred on the anchor";
        EXPECT_NEAR(box.y + box.height / 2, kHeight / 2, 12);
    }
    // Lines of a block line up by the alignment: the short second line starts where the first does.
    label.text = "Nivel 30\nOK";
    label.alignment = TextMesh::Alignment::Left;
    ImageStats left = Shot("text-lines-left");
    label.alignment = TextMesh::Alignment::Right;
    ImageStats right = Shot("text-lines-right");
    // The block is centred on the anchor, so the second line falls below the middle row. Starting
    // two rows under it keeps the longer first line out of the bounds.
    ImageStats::Rect lower = {0, kHeight / 2 + 2, kWidth, kHeight / 2 - 2};
    EXPECT_LT(left.BoundsOfNear(label.color, 0.15f, lower).x + 20, right.BoundsOfNear(label.color, 0.15f, lower).x);
}

TEST_F(Pictures, ParticlesAndTrailsFaceTheCamera) {
    camera = &AddCamera({0, 0, 0});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    GameObject& cloud = world.CreateGameObject("Cloud");
    cloud.transform().setPosition({0, 1, 6});
    auto& ps = cloud.AddComponent<ParticleSystem>();
    // Without speed the particles stay where they were born, and with the emission rate at 0 the
    // burst is their only source. The cloud thus keeps its place and radius while the trail is
    // drawn.
    ps.startSpeed = 0;
    ps.shapeRadius = 1;
    ps.startSize = 0.3f;
    ps.emissionRate = 0;
    ps.bursts = {{0, 200}};
    ps.Play();
    GameObject& blade = world.CreateGameObject("Blade");
    auto& trail = blade.AddComponent<TrailRenderer>();
    trail.time = 2;
    trail.startWidth = trail.endWidth = 0.3f;
    trail.startColor = trail.endColor = {1, 0.5f, 0, 1};
    // Moves the blade from x = -2 to 2 in 41 steps, about 0.57 seconds in all. That is well within
    // the trail's time of 2, so its beginning is still there when the picture is taken. Four units
    // at distance 6 make about 104 pixels.
    for (int i = 0; i <= 40; ++i) {
        blade.transform().setPosition({-2 + 0.1f * static_cast<float>(i), -1, 6});
        world.Step(1.0 / 72);
    }
    ImageStats img = Shot("sprites");
    int px, py;
    ToPixel({0, 1, 6}, px, py);
    EXPECT_GT(img.Mean({px - 20, py - 20, 40, 40}).r, 0.3f) << "an additive cloud of white particles";
    ImageStats::Rect ribbon = img.BoundsOfNear({1, 0.5f, 0, 1}, 0.3f);
    EXPECT_GT(ribbon.width, 100) << "the trail spans the 4 units the blade moved";
    EXPECT_GE(ribbon.height, 3) << "a ribbon turned toward the camera has width on screen";
    EXPECT_GT(trail.positionCount(), 20);
}

TEST_F(Pictures, MenuLikeScene) {
    BuildRoom();
    RenderSettings& s = world.GetOrCreate<RenderSettings>();
    s.fog = true;
    s.fogColor = {0.1f, 0.05f, 0.2f, 1};
    s.fogStartDistance = 4;
    s.fogEndDistance = 16;
    const char* lines[] = {"Nivel 3  Level 3", "Уровень 3", "关卡 3  レベル 3  레벨 3"};
    for (int i = 0; i < 3; ++i) {
        auto& t = world.CreateGameObject("Line").AddComponent<TextMesh>();
        // The lines hang where the fog begins, so they should stay close to white while the room
        // behind them fades.
        t.transform().setPosition({0, 2.4f - 0.35f * static_cast<float>(i), 4});
        t.text = lines[i];
        t.characterSize = 0.35f;
        t.color = {1, 1, 1, 1};
    }
    ImageStats img = Shot("menu");
    // The lowest line is at 1.7, above the camera's height of 1.6, and the camera looks down, so
    // the text falls in the upper half.
    EXPECT_GT(img.CountNear({1, 1, 1, 1}, 0.3f, {0, 0, kWidth, kHeight / 2}), 300);
}

}  // namespace

namespace {

TEST_F(Pictures, AnAlwaysOnTopSurfaceShowsThroughAWallCloserThanItIs) {
    camera = &AddCamera({0, 0, 0});
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    // The wall is only 0.2 away and the quad behind it 0.3, so the near plane has to lie closer
    // than both.
    camera->nearClipPlane = 0.05f;
    const Color wall{0.2f, 0.2f, 0.9f, 1};
    AddMesh(Mesh::Quad(), Make("Unlit", wall), {0, 0, 0.2f}, {2, 2, 1});
    auto cracks = Make("Unlit", {1, 1, 1, 0.5f}, Material::RenderMode::Transparent);
    AddMesh(Mesh::Quad(), cracks, {0, 0, 0.3f}, {0.05f, 0.05f, 1});
    EXPECT_LT(Distance(Shot("on-top-hidden").At(kWidth / 2, kHeight / 2), wall), kByte) << "depth-tested: hidden";
    cracks->alwaysOnTop = true;
    // Nothing but the flag has changed since the first picture. Half white over the wall gives
    // (0.6, 0.6, 0.95), so the surface still blends with what it shows through.
    EXPECT_LT(Distance(Shot("on-top").At(kWidth / 2, kHeight / 2), Mix(wall, {1, 1, 1, 1}, 0.5f)), kByte);
}

}  // namespace

// Two eyes at the camera, each the left or right half of its field of view, must tile the one-view picture: the
// off-centre projections, the shared draw list and the side-by-side placement all line up.
TEST_F(Pictures, TwoHalfEyesTileTheOneViewPicture) {
    BuildRoom();
    offscreen.Render(world);
    const ImageStats mono(offscreen.ReadRGBA(), kWidth, kHeight);
    const float halfHeight = camera->fieldOfView * 0.5f * Mathf::Deg2Rad;
    // Aspect scales the tangent, not the angle: tan 30° times 1.78 is about 1.03, a half width of
    // some 46 degrees. Multiplying the angle itself would give 53 and the halves would not match
    // the single view.
    const float halfWidth = std::atan(std::tan(halfHeight) * kAspect);
    EyeView eyes[2];
    // Angles left of and below the view axis are negative. The two eyes meet at 0, the middle
    // column of the single picture, and keep their default position so that no parallax arises.
    eyes[0].angleLeft = -halfWidth;
    eyes[0].angleRight = 0;
    eyes[1].angleLeft = 0;
    eyes[1].angleRight = halfWidth;
    for (EyeView& e : eyes) {
        e.angleUp = halfHeight;
        e.angleDown = -halfHeight;
    }
    offscreen.RenderEyes(world, eyes);
    const ImageStats pair(offscreen.ReadRGBA(), kWidth, kHeight);
    EXPECT_EQ(offscreen.stats().cameras, 1) << "one camera, gathered once for both eyes";
    int same = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) same += Distance(mono.At(x, y), pair.At(x, y)) <= kByte;
    // Allows 2% of the pixels to differ, as edges may be rasterised slightly differently in the
    // two halves.
    EXPECT_GT(same, kWidth * kHeight * 98 / 100);
}

// Eyes 6.4 cm apart see a near object at different places: further right for the left eye.
TEST_F(Pictures, EyesApartSeeANearObjectWithParallax) {
    BuildRoom();
    // The camera is at height 1.6 and tilted 10 degrees down, so its axis passes through about
    // 1.46 at z = 0.8. The cube thus sits near the centre, clear of the edges of both views.
    AddMesh(Mesh::Cube(), Make("Unlit", kMagenta), {0, 1.45f, 0.8f}, {0.1f, 0.1f, 0.1f});
    EyeView eyes[2];
    eyes[0].position = {-0.032f, 0, 0};
    eyes[1].position = {0.032f, 0, 0};
    for (EyeView& e : eyes) {
        e.angleLeft = -0.6f;
        e.angleRight = 0.6f;
        e.angleUp = 0.6f;
        e.angleDown = -0.6f;
    }
    offscreen.RenderEyes(world, eyes);
    const ImageStats pair(offscreen.ReadRGBA(), kWidth, kHeight);
    const int half = kWidth / 2;
    const ImageStats::Rect left = pair.BoundsOfNear(kMagenta, kByte, {0, 0, half, kHeight});
    const ImageStats::Rect right = pair.BoundsOfNear(kMagenta, kByte, {half, 0, half, kHeight});
    // An eye that shows no magenta has no meaningful centre, so the test stops before computing
    // one.
    ASSERT_GT(left.width, 0);
    ASSERT_GT(right.width, 0);
    const float leftCentre = static_cast<float>(left.x) + static_cast<float>(left.width) / 2;
    // The bounds are in pixels of the whole picture, so the right eye's are moved back by half the
    // width to compare both eyes in their own view.
    const float rightCentre = static_cast<float>(right.x - half) + static_cast<float>(right.width) / 2;
    // x / z = 0.032 / 0.8 on each side of centre, in a half-width of tan(0.6) over 80 pixels.
    const float expected = 2 * 0.032f / 0.8f / std::tan(0.6f) * static_cast<float>(half) / 2;
    // The expected shift is about 9.4 pixels, so the tolerance of 2 still rejects eyes that share
    // a position or are swapped.
    EXPECT_NEAR(leftCentre - rightCentre, expected, 2.0f);
}
