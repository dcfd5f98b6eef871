// Draw calls per frame for 10 and 1000 boxes of one material: instancing keeps the count the
// same. Drawn with the null backend, and with OpenGL where an offscreen context can be made.
// Also reports the allocations a steady frame makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/app/Window.h"
#include "platform/app/World.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Every box is given the same material pointer, which is what lets them be drawn as instances of
// one another. The const_cast is there only because the setter takes a non-const pointer. The
// material belongs to the caller and must outlive the world.
void BuildBoxes(World& world, const Material& material, int count) {
  Scene& scene = world.scene();
  SceneObject& camera = scene.CreateObject("Main Camera");
  camera.SetTag(Camera::kMainCameraTag);
  camera.node().SetPosition(Vec3(20, 25, -20));
  camera.node().SetEulerAngles(Vec3(40, 0, 0));
  camera.AddComponent<Camera>();
  SceneObject& sun = scene.CreateObject("Sun");
  sun.node().SetEulerAngles(Vec3(50, -30, 0));
  sun.AddComponent<Light>();
  for (int i = 0; i < count; ++i) {
    SceneObject& box = scene.CreateObject("Box");
    // Rows of 40 along x, one unit apart, with further rows along z: box 85 lands at x 5, z 2. So
    // 10 boxes fill part of one row and 1000 fill 25.
    box.node().SetPosition(Vec3(static_cast<float>(i % 40), 0.5f, static_cast<float>(i / 40)));
    box.node().SetLocalScale(Vec3(0.8f));
    box.AddComponent<MeshRenderer>().SetSharedMaterial(const_cast<Material*>(&material));
  }
}

// The material is declared before the world, so it is destroyed after the renderers that point to
// it. The backend is the caller's and must outlive this call.
void Run(benchmark::State& state, RenderBackend& backend) {
  const int boxes = static_cast<int>(state.range(0));
  Material material("Enemy");
  material.SetColor(Color{0.8f, 0.2f, 0.2f, 1.0f});
  World world;
  RenderSystem& render = world.AttachRenderer(backend);
  BuildBoxes(world, material, boxes);
  for (int i = 0; i < 3; ++i) {  // warm up: storage reaches its steady size
    world.Step(kFrame);
    render.Render();
  }
  // Taken after scene building and warm-up, so their allocations stay out of the figure.
  const std::uint64_t before = allocation_counter::Count();
  std::int64_t frames = 0;
  for (auto _ : state) {
    world.Step(kFrame);
    render.Render();
    ++frames;
  }
  // Read before the counters below are filled in, since adding entries to that map allocates too.
  const auto allocations = allocation_counter::Count() - before;
  state.counters["drawCalls"] = render.stats().drawCalls;
  state.counters["shadowDrawCalls"] = render.stats().shadowDrawCalls;
  state.counters["instances"] = render.stats().instances;
  // Divided as doubles so that rare allocations still show: 30 over 600 frames gives 0.05, not 0.
  state.counters["allocsPerFrame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

void BM_DrawCallsNull(benchmark::State& state) {
  Screen::SetSize(540, 1200);
  NullRenderBackend backend;
  Run(state, backend);
}
BENCHMARK(BM_DrawCallsNull)->Arg(10)->Arg(1000);

void BM_DrawCallsGl(benchmark::State& state) {
  std::string error;
  // The window is declared before the backend, so the backend is destroyed first, while the window
  // still exists.
  std::unique_ptr<Window> window = Window::Open({.width = 270, .height = 600, .offscreen = true}, error);
  std::unique_ptr<GlRenderBackend> backend = window ? GlRenderBackend::Create(error) : nullptr;
  // A null backend covers both failures, no window or no backend on it. The return is needed
  // because SkipWithError does not leave the function.
  if (!backend) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  Run(state, *backend);
}
BENCHMARK(BM_DrawCallsGl)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
