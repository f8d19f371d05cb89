// Off-screen frames of a corridor of track segments at 640x360: draw calls, frame time against an empty frame, and
// heap allocations of a steady frame. On a software rasteriser only the ratios mean much.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Quaternions.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/render/gl/OffscreenRenderer.h"

#include "CountingAllocator.h"

namespace {

using namespace platform;

// The renderer is created at this size for both benchmarks, so the empty frame and the corridor
// cover the same number of pixels.
constexpr int kWidth = 640, kHeight = 360;
constexpr int kSegments = 6;
constexpr float kSegmentLength = 20;

// The alpha of `emission` acts as a switch: at zero the emission colour is not set on the material
// at all.
MaterialPtr Lit(const Color& c, const Color& emission = Color::Clear()) {
    auto m = std::make_shared<Material>("m", "Standard");
    m->setColor(c);
    if (emission.a > 0) m->SetColor("_EmissionColor", emission);
    return m;
}

// Adds one unit of drawing work: a cube scaled to `s` and centred on `p`. Boxes of one kind are
// given the same material pointer, so the corridor has many objects but only four box materials.
void Box(World& w, const MaterialPtr& m, const Vector3& p, const Vector3& s) {
    GameObject& go = w.CreateGameObject("box");
    go.transform().setPosition(p);
    go.transform().setLocalScale(s);
    go.AddComponent<MeshRenderer>(Mesh::Cube(), m);
}

// Six segments: floor, two walls, ceiling, four glowing edge strips, and twenty scenery boxes each.
void BuildCorridor(World& w) {
    RenderSettings& rs = w.GetOrCreate<RenderSettings>();
    rs.skybox = std::make_shared<Material>("Cielo", "Skybox");
    rs.skybox->SetColor("_SkyTint", {0.02f, 0.02f, 0.08f, 1});
    rs.skybox->SetColor("_GroundColor", {0.25f, 0.05f, 0.4f, 1});
    auto floor = Lit({0.1f, 0.1f, 0.2f, 1}), walls = Lit({0.12f, 0.1f, 0.22f, 1});
    auto edges = Lit({0.1f, 0.1f, 0.1f, 1}, {0.6f, 0.2f, 1, 1});
    auto scenery = Lit({0.5f, 0.5f, 0.6f, 1});
    for (int s = 0; s < kSegments; ++s) {
        // Centre of the segment: the first lies at z = 10 and spans 0 to 20, the last at 110 and
        // ends at 120. Each holds 28 boxes, 168 in all.
        float z = kSegmentLength * (static_cast<float>(s) + 0.5f);
        Box(w, floor, {0, -0.05f, z}, {6, 0.1f, kSegmentLength});
        Box(w, walls, {-3, 2, z}, {0.1f, 4, kSegmentLength});
        Box(w, walls, {3, 2, z}, {0.1f, 4, kSegmentLength});
        Box(w, walls, {0, 4, z}, {6, 0.1f, kSegmentLength});
        for (float x : {-2.9f, 2.9f})
            for (float y : {0.05f, 3.95f}) Box(w, edges, {x, y, z}, {0.08f, 0.08f, kSegmentLength});
        for (int i = 0; i < 20; ++i) {
            // Scenery stands one unit apart, from the segment's start to 19 units in, on alternate
            // sides and at four heights from 0.3 to 0.6.
            float t = static_cast<float>(i) / 20.0f;
            Box(w, scenery,
                {(i % 2 ? -2.0f : 2.0f), 0.3f + 0.1f * static_cast<float>(i % 4),
                 z - kSegmentLength / 2 + t * kSegmentLength},
                {0.5f, 0.6f, 0.5f});
        }
    }
    GameObject& sun = w.CreateGameObject("Sun");
    sun.transform().setRotation(Quaternions::Euler(50, 20, 0));
    sun.AddComponent<Light>().intensity = 0.6f;
    for (int i = 0; i < 4; ++i) {
        GameObject& lamp = w.CreateGameObject("Lamp");
        // Lamps at z = 10, 35, 60 and 85. With a range of 12 their reaches stop one unit short of
        // each other.
        lamp.transform().setPosition({0, 3.5f, 10.0f + 25.0f * static_cast<float>(i)});
        auto& l = lamp.AddComponent<Light>();
        l.type = Light::Type::Point;
        l.color = {0.6f, 0.3f, 1, 1};
        l.range = 12;
    }
    GameObject& label = w.CreateGameObject("Label");
    label.transform().setPosition({0, 2.5f, 12});
    auto& text = label.AddComponent<TextMesh>();
    // Latin, Cyrillic and Chinese text together, so the label needs glyphs from three scripts.
    text.text = "Nivel 3  Уровень  关卡";
    text.characterSize = 0.5f;
    GameObject& dust = w.CreateGameObject("Dust");
    dust.transform().setPosition({0, 1.6f, 8});
    auto& ps = dust.AddComponent<ParticleSystem>();
    ps.emissionRate = 200;
    ps.maxParticles = 300;
    ps.startSize = 0.05f;
}

// Puts the eye at the corridor's near end, 1.6 above the floor. Both worlds use it, so the empty
// frame is seen from the same place.
Camera& AddCamera(World& w) {
    GameObject& head = w.CreateGameObject("Cabeza");
    head.transform().setPosition({0, 1.6f, 0});
    auto& cam = head.AddComponent<Camera>();
    cam.fieldOfView = 70;
    return cam;
}

// Returns null after marking the benchmark as skipped; the caller must then return without
// entering its loop.
std::unique_ptr<OffscreenRenderer> Offscreen(benchmark::State& state) {
    auto r = std::make_unique<OffscreenRenderer>();
    std::string error;
    if (!r->Create(kWidth, kHeight, error)) {
        state.SkipWithError(("no off-screen OpenGL: " + error).c_str());
        return nullptr;
    }
    return r;
}

// Average wall-clock time of drawing and reading back a World that is not stepped between frames.
// `frames` must be above zero, as it is the divisor.
double SecondsPerFrame(OffscreenRenderer& r, World& w, int frames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        r.Render(w);
        r.ReadRGBA();  // waits for the frame to finish
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_EmptyFrame(benchmark::State& state) {
    auto r = Offscreen(state);
    if (!r) return;
    World w;
    AddCamera(w);
    // Handed to the read-back on each frame, so one buffer serves the whole loop.
    std::vector<std::uint8_t> pixels;
    for (auto _ : state) {
        r->Render(w);
        r->ReadRGBA(pixels);
    }
    state.counters["draw_calls"] = r->stats().drawCalls;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_CorridorFrame(benchmark::State& state) {
    auto r = Offscreen(state);
    if (!r) return;
    World empty;
    AddCamera(empty);
    // The baseline comes from the same renderer just before the corridor is built, so both halves
    // of the ratio share one context and one machine state.
    double emptySeconds = SecondsPerFrame(*r, empty, 20);
    World w;
    BuildCorridor(w);
    AddCamera(w);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 30; ++i) {  // particles reach their steady count, caches and buffers warm up
        w.Step(1.0 / 72);
        r->Render(w);
        r->ReadRGBA(pixels);
    }
    std::size_t allocations = 0;
    std::int64_t frames = 0;
    double drawing = 0;  // seconds spent in Render and the read-back, without the simulation step
    for (auto _ : state) {
        // The step moves the particles on but is kept out of the benchmark's time, as it is
        // simulation and not drawing.
        state.PauseTiming();
        w.Step(1.0 / 72);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        // Read right before and right after Render, so allocations of the step and of the
        // read-back are left out.
        std::size_t before = gAllocations.load();
        r->Render(w);
        allocations += gAllocations.load() - before;
        r->ReadRGBA(pixels);
        // Timed by hand as well, because the ratio needs the seconds inside this function.
        drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    double seconds = drawing / static_cast<double>(frames);
    // Statistics of the last frame drawn, not an average, unlike the allocations and times beside
    // them.
    RenderStats s = r->stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["empty_frame_ms"] = emptySeconds * 1000;
    // A corridor frame of 8 ms against an empty one of 2 ms gives 4.
    state.counters["ratio_to_empty"] = seconds / emptySeconds;
    state.counters["render_allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // When the variable is set, the last frame is saved to that path for a look at what was
    // measured. A failed save only logs a warning, and the figures stand.
    if (const char* path = std::getenv("VR_RENDER_BENCH_PNG")) {
        std::string error;
        if (!r->SavePNG(path, error)) Log::Warning(error);
    }
}
BENCHMARK(BM_CorridorFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
