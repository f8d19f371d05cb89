/*
 * Checks the side of rendering that needs no picture: materials, primitive meshes, the renderer
 * registry, camera projection, particles, trails, overlay images, quality levels and UTF-8
 * decoding. Tests that need a scene build their own World, add components to its objects and read
 * the results back, so one test's objects do not reach another's. QualitySettings and Time keep
 * static state that outlives a test, so a test that changes either must put it back. Particles
 * advance through Simulate() with given seconds or through World::Step(), while trails are handed
 * their time stamps directly in Record().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Quaternions.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/gl/TextLayout.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 72;

// Compares each axis apart, so a failure shows which component is off. The failure is reported at
// these lines and not at the caller's, which is why looping callers add a SCOPED_TRACE.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MaterialInstance, FirstUseCopiesOnceAndDetachesFromTheSharedMaterial) {
    World world;
    auto shared = std::make_shared<Material>("Suelo");
    shared->SetColor("_Color", {1, 0, 0, 1});
    auto& a = world.CreateGameObject("a").AddComponent<MeshRenderer>(Mesh::Cube(), shared);
    auto& b = world.CreateGameObject("b").AddComponent<MeshRenderer>(Mesh::Cube(), shared);

    const MaterialPtr& instance = a.material();
    EXPECT_NE(instance, shared);
    EXPECT_EQ(a.material(), instance) << "a second call must return the same instance";
    EXPECT_EQ(instance->color(), (Color{1, 0, 0, 1}));

    // The edits go both ways after the split: green on the shared material must miss the instance,
    // which stays red, and the emission colour on the instance must miss the shared material.
    shared->SetColor("_Color", {0, 1, 0, 1});
    instance->SetColor("_EmissionColor", {0, 0, 1, 1});
    EXPECT_EQ(a.material()->color(), (Color{1, 0, 0, 1})) << "a level recolour must not reach an instance";
    EXPECT_EQ(b.sharedMaterial()->color(), (Color{0, 1, 0, 1}));
    EXPECT_FALSE(b.sharedMaterial()->HasColor("_EmissionColor"));

    // A copy of the renderer gets its own copy of the instance as it is made: the same look, not shared, and its
    // material() hands it back without making another.
    GameObject& copy = world.Instantiate(a.gameObject());
    auto& c = *copy.GetComponent<MeshRenderer>();
    EXPECT_TRUE(c.hasMaterialInstance());
    // Taken through sharedMaterial() before material() is called on the copy, so the comparison
    // below would catch a second instance being made.
    const MaterialPtr copied = c.sharedMaterial();
    EXPECT_NE(copied, instance);
    EXPECT_EQ(copied->GetColor("_EmissionColor"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(c.material(), copied);
    // A copy of a renderer without an instance shares the original's material.
    EXPECT_EQ(world.Instantiate(b.gameObject()).GetComponent<MeshRenderer>()->sharedMaterial(), shared);

    // Assigning the same shared material again still drops the instance. The next material()
    // copies the shared one as it is now, green, and not the red of the first copy.
    a.setSharedMaterial(shared);
    EXPECT_EQ(a.material()->color(), (Color{0, 1, 0, 1})) << "a new shared material gives a fresh instance";
}

TEST(MaterialProperties, TexturesFloatsAndAlbedo) {
    Material m("Paredes");
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
    // Only the offset is set on _MainTex and only the scale on _BaseMap, so the half left unset on
    // each must read as its default: scale (1, 1), offset (0, 0).
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    m.SetTextureScale("_BaseMap", {2, 3});
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.25f, 0.5f));
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1)) << "setting the offset keeps the scale";
    EXPECT_EQ(m.GetTextureOffset("_BaseMap"), Vector2(0, 0));
    EXPECT_EQ(m.GetTextureScale("_BaseMap"), Vector2(2, 3));
    EXPECT_FALSE(m.HasFloat("_Level"));
    m.SetFloat("_Level", 0.7f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 0.7f);
    // With no _BaseColor set, albedo() falls back to the main colour; the later SetColor() then
    // overrides it.
    m.setColor({0.1f, 0.2f, 0.3f, 1});
    EXPECT_EQ(m.albedo(), (Color{0.1f, 0.2f, 0.3f, 1}));
    m.SetColor("_BaseColor", {0.9f, 0.8f, 0.7f, 1});
    EXPECT_EQ(m.albedo(), (Color{0.9f, 0.8f, 0.7f, 1})) << "_BaseColor wins once set";
}

TEST(Primitives, SizesAndOutwardClockwiseFaces) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vector3 min, max;
        // False for the plane and the quad, whose faces contain the centre and would give a dot
        // product of zero, and for the torus, whose inner faces look towards the centre.
        bool closed;  // every face looks away from the centre
    };
    const Case cases[] = {
        {"cube", Mesh::Cube(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"sphere", Mesh::Sphere(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"cylinder", Mesh::Cylinder(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"capsule", Mesh::Capsule(), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"cone", Mesh::Cone(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"plane", Mesh::Plane(), {-5, 0, -5}, {5, 0, 5}, false},
        {"quad", Mesh::Quad(), {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
        {"torus", Mesh::Torus(), {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ExpectNear(m.bounds().min(), c.min, 2e-3f);
        ExpectNear(m.bounds().max(), c.max, 2e-3f);
        // These are ASSERTs because the loop below uses one index for both positions and normals;
        // going on after a mismatch could read past the end of an array.
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        ASSERT_GT(m.triangleCount(), 0);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int wrong = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i], m.positions.size());
            ASSERT_LT(m.indices[i + 1], m.positions.size());
            ASSERT_LT(m.indices[i + 2], m.positions.size());
            const Vector3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]],
                          &d = m.positions[m.indices[i + 2]];
            // With clockwise winding in left-handed axes this points to the viewer's side. Seen
            // along +z, a = (0,0,0), b = (0,1,0), d = (1,0,0) run clockwise, and the cross product
            // is (0,0,-1), back towards the viewer.
            Vector3 face = glm::cross(b - a, d - a);
            Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            // Only the sign matters, so neither vector is normalised. Counting zero as wrong also
            // catches degenerate triangles, whose cross product vanishes.
            if (glm::dot(face, n) <= 0) ++wrong;
            // Compares the face direction with the line from the bounds' centre to the triangle's
            // centroid. This catches a triangle whose winding and normals are both flipped, which
            // agree with each other and pass the check above.
            if (c.closed && glm::dot(face, (a + b + d) / 3.0f - m.bounds().center) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "triangles that would be culled from the outside";
        for (const Vector3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    }
    EXPECT_EQ(Mesh::Cube(), Mesh::Cube()) << "primitives are built once";
    EXPECT_GT(Mesh::Plane()->normals[0].y, 0.99f);
    EXPECT_LT(Mesh::Quad()->normals[0].z, -0.99f) << "the quad faces a camera looking along +z";
}

TEST(Primitives, CopiesAreNewMeshesAndEditsMoveTheBounds) {
    Mesh copy = *Mesh::Cube();
    EXPECT_NE(copy.id(), Mesh::Cube()->id());
    std::uint32_t before = copy.version();
    // Scaling by 4 takes the cube's half size from 0.5 to 2, the extents expected below. The edit
    // is made on a copy because the cube from Mesh::Cube() is shared by all its users.
    for (Vector3& p : copy.positions) p *= 4.0f;
    copy.MarkModified();
    EXPECT_GT(copy.version(), before);
    ExpectNear(copy.bounds().extents, {2, 2, 2});
}

TEST(MeshRendererBounds, FollowTheWorldPose) {
    World world;
    GameObject& parent = world.CreateGameObject("parent");
    parent.transform().setPosition({10, 0, 0});
    GameObject& child = world.CreateGameObject("child", &parent.transform());
    // The unit cube's half sizes become (1, 0.5, 2) here, before the turn. The child has no local
    // position, so the centre of its bounds is the parent's.
    child.transform().setLocalScale({2, 1, 4});
    child.transform().setLocalRotation(Quaternions::Euler(0, 90, 0));
    auto& r = child.AddComponent<MeshRenderer>(Mesh::Cube());
    Bounds b = r.bounds();
    ExpectNear(b.center, {10, 0, 0});
    // A quarter turn about y swaps the x and z sizes.
    ExpectNear(b.extents, {2, 0.5f, 1});
}

TEST(Registry, ListsOnlyEnabledActiveRenderers) {
    World world;
    GameObject& a = world.CreateGameObject("a");
    auto& ra = a.AddComponent<MeshRenderer>(Mesh::Cube());
    GameObject& b = world.CreateGameObject("b");
    b.AddComponent<MeshRenderer>(Mesh::Cube());
    GameObject& t = world.CreateGameObject("template", &world.TemplatesRoot());
    t.AddComponent<MeshRenderer>(Mesh::Cube());
    // Held by reference, so each later check sees the registry's current list without fetching it
    // again.
    auto& list = RenderRegistry::Of(world).meshRenderers;
    EXPECT_EQ(list.size(), 2u) << "templates are never listed";
    ra.setEnabled(false);
    EXPECT_EQ(list.size(), 1u);
    b.SetActive(false);
    EXPECT_TRUE(list.empty());
    ra.setEnabled(true);
    // The null parent puts the copy outside the templates root, so unlike its original it is
    // listed. With the re-enabled renderer of a, that makes two.
    world.Instantiate(t, nullptr);
    EXPECT_EQ(list.size(), 2u);
    // The count is read after a Step() because Destroy(), unlike DestroyImmediate(), need not take
    // effect at once.
    world.Destroy(a);
    world.Step(kFrame);
    EXPECT_EQ(list.size(), 1u);
}

TEST(CameraProjection, ViewportPointsFollowTheLeftHandedView) {
    World world;
    auto& cam = world.CreateGameObject("cam").AddComponent<Camera>();
    cam.fieldOfView = 90;
    cam.transform().setPosition({0, 1, 0});
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // At 90 degrees the view reaches as far up as it is deep. The point (0, 6, 5) is 5 above the
    // camera at depth 5, so y = 0.5 + 5 / (2 * 5) = 1. The third component is the depth in world
    // units, not a 0 to 1 value.
    const Case cases[] = {
        {{0, 1, 5}, {0.5f, 0.5f, 5}},
        {{10, 1, 10}, {1, 0.5f, 10}},  // aspect 1, 90 degrees: x = z is the right edge
        {{0, 6, 5}, {0.5f, 1, 5}},
        {{-5, 1, 5}, {0, 0.5f, 5}},
    };
    for (const Case& c : cases) ExpectNear(cam.WorldToViewportPoint(c.world, 1), c.viewport);
    cam.transform().setRotation(Quaternions::Euler(0, 90, 0));  // now looking along +x
    ExpectNear(cam.WorldToViewportPoint({5, 1, 0}, 1), {0.5f, 0.5f, 5});
    ExpectNear(cam.WorldToViewportPoint({5, 1, -5}, 1), {1, 0.5f, 5});  // right of +x is -z
    EXPECT_TRUE(cam.Sees(0));
    // Clears the bit of layer 5 alone. Layer 31 is checked as well because it uses the top bit of
    // a 32-bit mask, the sign bit of an int.
    cam.cullingMask = ~(1 << 5);
    EXPECT_FALSE(cam.Sees(5));
    EXPECT_TRUE(cam.Sees(31));
}

// Shares one emitter set-up among the particle tests: no steady rate, a lifetime of one second,
// room for 100, and bursts of 30 at 0 s and 1000 at 0.5 s.
class Particles : public ::testing::Test {
protected:
    // The quality level is static. Resetting it here also covers a test that ends early on a
    // failed assertion.
    void TearDown() override { QualitySettings::Reset(); }
    World world;
    ParticleSystem& Make() {
        // The settings are made between BeginBuild() and EndBuild() so they are in place when the
        // component starts to play. The tests rely on the burst at time 0 having already left when
        // Make() returns.
        world.BeginBuild();
        auto& ps = world.CreateGameObject("ps").AddComponent<ParticleSystem>();
        ps.emissionRate = 0;
        ps.startLifetime = 1;
        ps.maxParticles = 100;
        ps.bursts = {{0, 30}, {0.5f, 1000}};
        world.EndBuild();
        return ps;
    }
};

// Timeline: 30 at 0 s; by 0.6 s the second burst has filled the 70 free places; at 1.1 s the first
// 30 are past their second; at 1.7 s the other 70, born at 0.5 s, are gone too.
TEST_F(Particles, BurstsFillThePoolUpToItsLimitAndDieAfterTheirLifetime) {
    ParticleSystem& ps = Make();
    EXPECT_TRUE(ps.isPlaying()) << "plays on enable";
    EXPECT_EQ(ps.particleCount(), 30) << "a burst at time 0 leaves at once";
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 100) << "the second burst stops at maxParticles";
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.particleCount(), 70) << "the first burst's particles lived one second";
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(Particles, SteadyRateAndLifetimeGiveTheirProduct) {
    ParticleSystem& ps = Make();
    // Make() has already let out 30 particles, so both the bursts and the living particles must go
    // before the steady rate can be measured.
    ps.bursts.clear();
    ps.Clear();
    ps.emissionRate = 50;
    ps.startLifetime = 0.5f;
    // Two seconds are four lifetimes, long enough to settle at 50 per second * 0.5 s = 25. The
    // tolerance of one allows for a particle right at its birth or death.
    for (int i = 0; i < 200; ++i) ps.Simulate(0.01f);
    EXPECT_NEAR(ps.particleCount(), 25, 1);
}

TEST_F(Particles, StopClearAndTheQualityBudget) {
    ParticleSystem& ps = Make();
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 30) << "stopping lets living particles finish";
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 30) << "no burst after a stop";
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);

    QualitySettings::SetQualityLevel(0);
    ps.Play();
    // Either burst alone is larger than the reduced limit of 25, so the count shows the limit and
    // not the burst size.
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.particleCount(), 25) << "the lowest level keeps a quarter of maxParticles";
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0) << "deactivation clears";
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(Particles, NonLoopingRunEndsWhenTheLastParticleDies) {
    ParticleSystem& ps = Make();
    ps.loop = false;
    ps.duration = 1;
    // At 1.2 s emission is over, but the burst from 0.5 s lives until 1.5 s, so the system still
    // plays. The next call reaches 2.3 s, when nothing is left.
    ps.Simulate(1.2f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    ps.Simulate(1.1f);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, GameTimeDrivesThemAndAPauseFreezesThem) {
    ParticleSystem& ps = Make();
    ps.startSpeed = 2;
    ps.shapeAngle = 0;
    // Drops the burst that left before the speed and angle were set, then starts again so that the
    // particles read below move straight along z at 2 units per second.
    ps.Clear();
    ps.Play();
    world.Step(kFrame);  // Start runs
    world.Step(kFrame);
    float z = ps.particles()[0].position.z;
    EXPECT_GT(z, 0);
    Time::setTimeScale(0);
    for (int i = 0; i < 10; ++i) world.Step(kFrame);
    EXPECT_FLOAT_EQ(ps.particles()[0].position.z, z);
    // The time scale is static and TearDown() does not restore it, so the test sets it back
    // itself. The last step then moves the particle by 2 / 72, about 0.028.
    Time::setTimeScale(1);
    world.Step(kFrame);
    EXPECT_NEAR(ps.particles()[0].position.z - z, 2 * kFrame, 1e-4);
}

class Trails : public ::testing::Test {
protected:
    void TearDown() override { QualitySettings::Reset(); }
    World world;
    // Its initialiser uses world, so world must stay declared above it: members are initialised in
    // the order of their declaration.
    TrailRenderer& trail = world.CreateGameObject("t").AddComponent<TrailRenderer>();
};

TEST_F(Trails, RingKeepsTheNewestPointsWithinItsBudget) {
    // Far longer than the 9.99 s the samples span, so no point expires and only the budget limits
    // the ring.
    trail.time = 1000;
    trail.minVertexDistance = 0.5f;
    // Samples lie 0.25 apart and points need 0.5, so those with an even i are kept, the last being
    // 998. With N points held, the oldest is number 998 - 2 * (N - 1); a budget of 100 would leave
    // 800, at z = 200.
    for (int i = 0; i < 1000; ++i) trail.Record({0, 0, i * 0.25f}, i * 0.01f);
    ASSERT_EQ(trail.positionCount(), QualitySettings::trailPointBudget());
    EXPECT_EQ(trail.GetPosition(trail.positionCount() - 1), Vector3(0, 0, 998 * 0.25f))
        << "every other sample is too close";
    EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, (998 - 2 * (trail.positionCount() - 1)) * 0.25f));
    QualitySettings::SetQualityLevel(0);
    trail.Record({0, 0, 1000}, 20);
    EXPECT_EQ(trail.positionCount(), QualitySettings::trailPointBudget());
}

TEST_F(Trails, PointsExpireAndStopWhenNotEmitting) {
    // Halfway between two sample ages, so float rounding cannot decide which points survive.
    trail.time = 0.55f;
    trail.minVertexDistance = 0;
    for (int i = 0; i < 10; ++i) trail.Record({static_cast<float>(i), 0, 0}, i * 0.1f);
    EXPECT_EQ(trail.positionCount(), 6) << "points from 0.4 s to 0.9 s are at most 0.55 s old";
    trail.emitting = false;
    // Still has to expire old points while adding none. At 1.2 s only those from 0.7, 0.8 and 0.9
    // s are young enough, so the newest remains x = 9.
    trail.Record({50, 0, 0}, 1.2f);
    EXPECT_EQ(trail.positionCount(), 3);
    EXPECT_EQ(trail.GetPosition(2), Vector3(9, 0, 0));
    trail.Record({50, 0, 0}, 5);
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(Overlays, ImageFillGrowsFromItsOrigin) {
    World world;
    auto& img = world.CreateGameObject("bar").AddComponent<Image>();
    img.anchorMin = {0.2f, 0.1f};
    img.anchorMax = {0.6f, 0.2f};
    struct Case {
        float fill;
        Image::FillOrigin origin;
        float minX, maxX;
    };
    // The bar is 0.4 wide. A quarter filled from the right covers 0.1, from 0.5 to 0.6; a fill of
    // 0 leaves an empty rectangle at the origin's edge, and 2 is clamped to a full bar.
    const Case cases[] = {{1, Image::FillOrigin::Left, 0.2f, 0.6f},
                          {0.5f, Image::FillOrigin::Left, 0.2f, 0.4f},
                          {0.25f, Image::FillOrigin::Right, 0.5f, 0.6f},
                          {0, Image::FillOrigin::Left, 0.2f, 0.2f},
                          {2, Image::FillOrigin::Left, 0.2f, 0.6f}};
    for (const Case& c : cases) {
        img.fillAmount = c.fill;
        img.fillOrigin = c.origin;
        Vector2 lo, hi;
        img.FilledRect(lo, hi);
        EXPECT_NEAR(lo.x, c.minX, 1e-6f) << c.fill;
        EXPECT_NEAR(hi.x, c.maxX, 1e-6f) << c.fill;
        EXPECT_EQ(lo.y, 0.1f);
        EXPECT_EQ(hi.y, 0.2f);
    }
}

TEST(Quality, LevelsClampAndHaveNames) {
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kLevelCount - 1);
    QualitySettings::SetQualityLevel(-3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    for (int i = 1; i < QualitySettings::kLevelCount; ++i) {
        EXPECT_FALSE(QualitySettings::LevelName(i).empty());
        QualitySettings::SetQualityLevel(i - 1);
        float lower = QualitySettings::particleBudget();
        QualitySettings::SetQualityLevel(i);
        EXPECT_GE(QualitySettings::particleBudget(), lower) << "a higher level never draws less";
    }
    // A plain TEST has no fixture to restore the static level, so it is done here.
    QualitySettings::Reset();
}

TEST(Utf8, DecodesEveryScriptTheMenuUsesAndSurvivesBadBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // The last two cases are malformed. 0xFF cannot occur in UTF-8, so it becomes one U+FFFD and
    // decoding resumes at b. E4 B8 is a three-byte sequence cut short, and each of its bytes gives
    // its own U+FFFD. The literal before b is split because a hex escape would otherwise take in
    // the b as a digit.
    const Case cases[] = {
        {"Nivel 3", U"Nivel 3"},
        {"Уровень", U"Уровень"},
        {"关卡", U"关卡"},
        {"レベル", U"レベル"},
        {"레벨", U"레벨"},
        {"ñ\xF0\x9F\x8E\xAE", U"ñ\U0001F3AE"},
        {"a\xFF"
         "b",
         U"a\uFFFDb"},
        {"\xE4\xB8", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        // NextCodepoint() moves pos forward itself and returns false at the end of the text. It
        // has to advance on bad bytes too, or this loop would not end.
        std::size_t pos = 0;
        char32_t cp;
        while (TextLayout::NextCodepoint(c.text, pos, cp)) decoded += cp;
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

}  // namespace
