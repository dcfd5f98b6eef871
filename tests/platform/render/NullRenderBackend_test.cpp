/*
 * Checks how the render system gathers a world into batches, using a backend that counts draw
 * calls, instances, triangles and texts and keeps the last frame, with no window open. A test
 * fills the world, calls DrawFrame, which steps the world once and then renders, and reads stats()
 * or the kept frame. The counts describe the latest render only, so they are compared frame by
 * frame. Screen items are added in DrawFrame's callback, after the step and before the render.
 */
#include "platform/render/NullRenderBackend.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/DecalProjector.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/ScreenDrawList.h"
#include "platform/render/TextureLibrary.h"

using namespace engine;

namespace {
class NullRenderBackendTest : public test_support::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Scene shapes draw only through a main camera, so each test starts with one. It stands at z =
    // -20 looking toward +z and 20 degrees down.
    AddCamera(Vec3(0, 10, -20), Vec3(20, 0, 0));
  }
  // Lays the boxes in rows of 40, so box 41 stands at (1, 0, 1). Every call starts again at the
  // origin; boxes of a later call may overlap earlier ones, which does not change the counts.
  void AddBoxes(int count, Material* material) {
    for (int i = 0; i < count; ++i)
      AddShape(PrimitiveType::Box, material, Vec3(static_cast<float>(i % 40), 0, static_cast<float>(i / 40)));
  }
};
}  // namespace

TEST_F(NullRenderBackendTest, DrawCallsDoNotGrowWithTheNumberOfObjects) {
  Material& stone = AddMaterial("Stone", Color{0.5f, 0.5f, 0.5f, 1});
  AddBoxes(10, &stone);
  DrawFrame();
  // A copy, because stats() returns a reference to counts that the next frame replaces.
  const RenderStats ten = stats();
  AddBoxes(990, &stone);
  DrawFrame();
  EXPECT_EQ(stats().drawCalls, ten.drawCalls);
  EXPECT_EQ(stats().drawCalls, 1);
  EXPECT_EQ(ten.instances, 10);
  EXPECT_EQ(stats().instances, 1000);
  EXPECT_EQ(stats().triangles, 1000 * PrimitiveMeshes::Get(PrimitiveType::Box).triangleCount());
}

// The first two cases put an odd shape between two equal ones and still expect 2 calls, not 3:
// opaque shapes are grouped by mesh and material, whatever order they were made in.
TEST_F(NullRenderBackendTest, BatchesSplitByMeshAndMaterialOnly) {
  Material& red = AddMaterial("Red", Color{1, 0, 0, 1});
  Material& blue = AddMaterial("Blue", Color{0, 0, 1, 1});
  const struct {
    const char* label;
    std::vector<std::pair<PrimitiveType, Material*>> shapes;
    int drawCalls;
  } cases[] = {
      {"two materials", {{PrimitiveType::Box, &red}, {PrimitiveType::Box, &blue}, {PrimitiveType::Box, &red}}, 2},
      {"two meshes", {{PrimitiveType::Box, &red}, {PrimitiveType::Sphere, &red}, {PrimitiveType::Box, &red}}, 2},
      {"no material draws the default one", {{PrimitiveType::Capsule, nullptr}, {PrimitiveType::Capsule, nullptr}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<MeshRenderer*> made;
    for (const auto& [mesh, material] : c.shapes) made.push_back(&AddShape(mesh, material, Vec3(0)));
    DrawFrame();
    EXPECT_EQ(stats().drawCalls, c.drawCalls);
    EXPECT_EQ(stats().instances, static_cast<int>(c.shapes.size()));
    // The counts cover the whole scene, so a case's shapes must be gone before the next one draws.
    for (MeshRenderer* renderer : made) scene().Destroy(renderer->sceneObject());
    Frames(1);
  }
}

TEST_F(NullRenderBackendTest, OwnMaterialCopiesKeepTheirBatchAndTheirColour) {
  Material& enemy = AddMaterial("Enemy", Color{0, 1, 0, 1});
  AddBoxes(5, &enemy);
  MeshRenderer& hit = AddShape(PrimitiveType::Box, &enemy, Vec3(0, 3, 0));
  // Asking for material() gives this renderer a copy of its own, which sharedMaterial() then
  // returns. The colour travels with each instance, so the copy can stay in the batch of the
  // material it came from.
  hit.material().SetColor(Color{1, 0, 0, 1});
  EXPECT_EQ(enemy.color(), (Color{0, 1, 0, 1})) << "the shared material is untouched";
  EXPECT_EQ(hit.sharedMaterial()->name(), "Enemy (Instance)");
  DrawFrame();
  EXPECT_EQ(stats().drawCalls, 1);
  int red = 0;
  // Counts the red ones among the 6 instances; exactly one shows that the new colour did not
  // spread to the rest of the batch.
  for (const MeshInstance& instance : backend_.lastFrame().instances) red += instance.color == Color{1, 0, 0, 1};
  EXPECT_EQ(red, 1);
  hit.SetSharedMaterial(&enemy);
  EXPECT_EQ(hit.sharedMaterial(), &enemy) << "sharing again drops the own copy";
}

TEST_F(NullRenderBackendTest, TransparentShapesDrawAfterOpaqueOnesBackToFront) {
  Material& glass = AddMaterial("Glass", Color{0.6f, 0.8f, 1, 0.4f});
  Material& stone = AddMaterial("Stone", Color{0.5f, 0.5f, 0.5f, 1});
  // Opaque by its alpha, so only the render mode set below makes it transparent; the glass is
  // transparent through its alpha of 0.4.
  Material& pane = AddMaterial("Pane", Color{1, 1, 1, 1});
  pane.SetRenderMode(RenderMode::Transparent);
  AddShape(PrimitiveType::Box, &glass, Vec3(0, 0, 5));  // near the camera
  AddShape(PrimitiveType::Box, &stone, Vec3(0, 0, 10));
  AddShape(PrimitiveType::Box, &glass, Vec3(0, 0, 30));  // far
  AddShape(PrimitiveType::Box, &pane, Vec3(0, 0, 20));
  DrawFrame();
  const RenderFrame& frame = backend_.lastFrame();
  ASSERT_EQ(frame.batches.size(), 4u) << "glass at 30, pane at 20 and glass at 5 cannot merge";
  EXPECT_FALSE(frame.batches[0].transparent);
  // Larger than any z in the scene, so the first transparent batch always passes.
  float previous = 1e9f;
  for (std::size_t b = 1; b < frame.batches.size(); ++b) {
    ASSERT_TRUE(frame.batches[b].transparent);
    // first indexes the batch's first instance, and column 3 of its matrix is the position. The z
    // values run 30, 20, 5; had the two glass boxes merged, the pane could not be drawn between
    // them.
    const float z = frame.instances[frame.batches[b].first].model[3].z;
    EXPECT_LT(z, previous) << "farther first";
    previous = z;
  }
}

TEST_F(NullRenderBackendTest, OnlyEnabledRenderersOfActiveObjectsDraw) {
  Material& stone = AddMaterial("Stone", Color{0.5f, 0.5f, 0.5f, 1});
  MeshRenderer& disabled = AddShape(PrimitiveType::Box, &stone, Vec3(0));
  MeshRenderer& hidden = AddShape(PrimitiveType::Box, &stone, Vec3(1, 0, 0));
  MeshRenderer& destroyed = AddShape(PrimitiveType::Box, &stone, Vec3(2, 0, 0));
  AddShape(PrimitiveType::Box, &stone, Vec3(3, 0, 0));
  disabled.SetEnabled(false);
  hidden.sceneObject().SetActive(false);
  scene().Destroy(destroyed.sceneObject());
  render_->Render();  // what the last drawing phase gathered: nothing yet
  EXPECT_EQ(stats().instances, 0);
  DrawFrame();
  EXPECT_EQ(stats().instances, 1);
  hidden.sceneObject().SetActive(true);
  DrawFrame();
  // The fourth box and the one made active again; the disabled renderer and the destroyed object
  // stay out.
  EXPECT_EQ(stats().instances, 2);
}

TEST_F(NullRenderBackendTest, NoMainCameraDrawsNoScene) {
  AddBoxes(3, nullptr);
  // The main camera is found by its tag, so changing the tag leaves the scene without one although
  // the camera still exists.
  Camera::main()->sceneObject().SetTag("Untagged");
  DrawFrame();
  EXPECT_EQ(stats().drawCalls, 0);
  EXPECT_FALSE(backend_.lastFrame().camera.present);
}

TEST_F(NullRenderBackendTest, ShadowPassDrawsTheOpaqueCasters) {
  Material& stone = AddMaterial("Stone", Color{0.5f, 0.5f, 0.5f, 1});
  Material& glass = AddMaterial("Glass", Color{1, 1, 1, 0.5f});
  AddBoxes(4, &stone);
  AddShape(PrimitiveType::Sphere, &stone, Vec3(0)).SetCastShadows(false);
  AddShape(PrimitiveType::Box, &glass, Vec3(0));
  SceneObject& sun = scene().CreateObject("Sun");
  sun.node().SetEulerAngles(Vec3(50, -30, 0));
  Light& light = sun.AddComponent<Light>();
  DrawFrame();
  // Boxes of stone, the stone sphere and the glass box. Only the first reaches the shadow pass:
  // the sphere has casting switched off and the glass is transparent.
  EXPECT_EQ(stats().drawCalls, 3);
  EXPECT_EQ(stats().shadowDrawCalls, 1);
  EXPECT_TRUE(backend_.lastFrame().light.shadows);
  light.SetShadows(false);
  DrawFrame();
  EXPECT_EQ(stats().shadowDrawCalls, 0);
}

TEST_F(NullRenderBackendTest, ParticlesAndDecalsDrawInstancedByTexture) {
  for (int i = 0; i < 2; ++i) {
    auto& effect = scene().CreateObject("Sparks").AddComponent<ParticleEffect>();
    // Particles emitted by hand draw without Play having been called.
    effect.Emit(30);
  }
  for (const char* texture : {"Crack", "Crack", "Circle", "NoSuchPicture"}) {
    auto& decal = scene().CreateObject("Mark").AddComponent<DecalProjector>();
    decal.SetTexture(texture);
  }
  DrawFrame();
  EXPECT_EQ(stats().drawCalls, 1 + 2) << "one call for all particles, one per decal texture";
  EXPECT_EQ(stats().instances, 60 + 3) << "a decal of an unknown picture is not drawn";
}

// The items form four batches: the two plain quads differ only in colour and share one, then come
// the text, the circle and the text on the world canvas. The quad without width and the empty text
// add nothing, which leaves 3 quads and 2 texts.
TEST_F(NullRenderBackendTest, ScreenItemsBatchInOrderAndTheListIsClearedOnceDrawn) {
  const std::uint32_t circle = TextureLibrary::Find("Circle");
  DrawFrame([circle](ScreenDrawList& list) {
    list.AddQuad({.rect = {0, 0, 100, 50}});
    list.AddQuad({.rect = {0, 60, 100, 50}, .color = Color{1, 0, 0, 1}});  // same plain picture
    list.AddQuad({.rect = {0, 0, 0, 50}, .texture = circle});              // no area: shows nothing
    list.AddText("Wave 3", {.rect = {10, 10, 200, 40}});
    list.AddText("", {});
    list.AddQuad({.rect = {0, 0, 32, 32}, .texture = circle, .fill = FillKind::Radial360, .fillAmount = 0.5f});
    list.BeginWorldCanvas(Mat4(1.0f));
    list.AddText("Zone", {.rect = {0, 0, 100, 20}});
    list.EndWorldCanvas();
  });
  EXPECT_EQ(stats().drawCalls, 4) << "plain quads, text, circle, world text";
  EXPECT_EQ(stats().screenQuads, 3);
  ASSERT_EQ(backend_.texts().size(), 2u);
  EXPECT_EQ(backend_.texts()[0], "Wave 3");
  EXPECT_EQ(backend_.texts()[1], "Zone");
  EXPECT_TRUE(ScreenDrawList::Main().empty());
  // The list was emptied by the frame before, so a second frame without new items shows no text.
  DrawFrame();
  EXPECT_EQ(stats().texts, 0);

  // With its camera disabled the frame drops the world canvas text, so "Coins" becomes the first
  // and only text.
  Camera::main()->SetEnabled(false);
  DrawFrame([](ScreenDrawList& list) {
    list.BeginWorldCanvas(Mat4(1.0f));
    list.AddText("Zone", {.rect = {0, 0, 100, 20}});
    list.EndWorldCanvas();
    list.AddText("Coins", {.rect = {0, 0, 100, 20}});
  });
  EXPECT_EQ(stats().drawCalls, 1) << "a world canvas needs a camera; the screen does not";
  EXPECT_EQ(backend_.texts()[0], "Coins");
}
