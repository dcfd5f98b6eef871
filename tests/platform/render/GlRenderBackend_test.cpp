/*
 * Draws small scenes through the OpenGL backend into an offscreen window, then checks the pixels
 * read back, the draw counts and the saved screenshot. The fixture attaches the GL backend to the
 * world, BuildScene fills the scene, Shoot steps and draws one frame and reads it back, and
 * PixelAt projects a world point to the pixel that shows it. With no light in the scene a
 * material's colour reaches the image unchanged, so colours can be compared exactly. Image rows
 * count from the bottom up, as screen rects do.
 */
#include "platform/render/GlRenderBackend.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <set>

#include "GraphicsLeakGuard.h"
#include "RenderFixture.h"
#include "platform/app/Window.h"
#include "platform/render/Light.h"
#include "platform/render/TextureLibrary.h"

using namespace engine;

namespace {
// The screen item test writes 160 and 120 out in its rects and loops, so those numbers must change
// together with these.
constexpr int kShotWidth = 160, kShotHeight = 120;

// A small offscreen window drawn by the GL backend; skipped where no GL context can be made.
class GlRenderBackendTest : public test_support::RenderFixture {
 protected:
  // The drivers are pinned before the first window opens, as the guard requires. The base SetUp
  // points render_ at a renderer on the null backend; it is repointed here so that the inherited
  // DrawFrame and stats() work on GL.
  void SetUp() override {
    test_support::KeepGraphicsDriversLoaded();
    RenderFixture::SetUp();
    std::string error;
    window_ = Window::Open({.width = kShotWidth, .height = kShotHeight, .offscreen = true}, error);
    if (window_) gl_ = GlRenderBackend::Create(error);
    // Covers both failures, since gl_ also stays null when no window opened. TearDown still runs
    // after a skip, with the null backend attached and both pointers empty.
    if (!gl_) GTEST_SKIP() << "No OpenGL 3.3 context can be made here: " << error;
    render_ = &world().AttachRenderer(*gl_);
  }
  // The renderer is detached while its backend still lives, and the backend goes before the window
  // whose context it draws with. The base TearDown detaches once more, so that call has to bear
  // having nothing attached.
  void TearDown() override {
    world().DetachRenderer();
    render_ = nullptr;
    gl_.reset();
    window_.reset();
    RenderFixture::TearDown();
  }
  // A green floor and a red box seen from above and behind, with no light: flat colours.
  void BuildScene() {
    AddCamera(Vec3(0, 3, -6), Vec3(20, 0, 0)).SetBackgroundColor(Color{0, 0, 1, 1});
    AddShape(PrimitiveType::Plane, &AddMaterial("Floor", Color{0, 1, 0, 1}), Vec3(0));
    // A box of height 1 centred at 0.5 stands on the floor, with its near face at z = -0.5.
    AddShape(PrimitiveType::Box, &AddMaterial("Crate", Color{1, 0, 0, 1}), Vec3(0, 0.5f, 0));
  }
  // EXPECT is used because ASSERT cannot return from a function with a result. After a failed read
  // the caller still gets the image as it stands.
  Image Shoot(const std::function<void(ScreenDrawList&)>& addScreenItems = {}) {
    DrawFrame(addScreenItems);
    Image image;
    EXPECT_TRUE(gl_->ReadPixels(image));
    return image;
  }
  // Needs the main camera, so BuildScene comes first. The point has to project into the 160 by 120
  // window, not the 540 by 1200 the base fixture sets.
  Color32 PixelAt(const Image& image, const Vec3& world) const {
    const Vec3 p = Camera::main()->WorldToScreenPoint(world);
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderBackend> gl_;
};

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
}  // namespace

TEST_F(GlRenderBackendTest, DrawsTheSceneWhereTheCameraSeesIt) {
  BuildScene();
  const Image image = Shoot();
  ASSERT_EQ(image.width, kShotWidth);
  ASSERT_EQ(image.height, kShotHeight);
  EXPECT_EQ(PixelAt(image, Vec3(0, 0.5f, -0.5f)), kRed) << "the box's near face";
  EXPECT_EQ(PixelAt(image, Vec3(2.5f, 0, -1)), kGreen) << "the floor beside it";
  EXPECT_EQ(image.At(kShotWidth / 2, kShotHeight - 2), kBlue) << "the background above the horizon";
  EXPECT_EQ(PixelAt(image, Vec3(-4.5f, 0, 3)), kGreen) << "the floor's far left: +x is right on screen";
  // Floor and box differ in mesh and material, so each takes a draw call of its own.
  EXPECT_EQ(stats().drawCalls, 2);
}

TEST_F(GlRenderBackendTest, TheLightShadesFacesAndCastsAShadow) {
  BuildScene();
  SceneObject& sun = scene().CreateObject("Sun");
  sun.node().SetEulerAngles(Vec3(50, 200, 0));  // from behind the box, toward the camera
  Light& light = sun.AddComponent<Light>();
  light.SetColor(Color::White());
  light.SetAmbientColor(Color{0.2f, 0.2f, 0.2f, 1});
  light.SetShadowStrength(1.0f);
  const Image image = Shoot();
  // The shadow of the top's centre falls onto the floor in front of the box.
  const Vec3 direction = light.direction();
  // Follows the light from the top's centre, at height 1, down to the floor. The direction is
  // about (-0.22, -0.77, -0.60), so the ray travels 1 / 0.77 = 1.3 lengths and lands near z =
  // -0.79.
  const Vec3 shadow = Vec3(0, 1, 0) + direction * (1 / -direction.y);
  ASSERT_LT(shadow.z, -0.55f) << "in sight, before the box's near face";
  const Color32 shaded = PixelAt(image, shadow), lit = PixelAt(image, Vec3(-3, 0, 1));
  EXPECT_GT(lit.g, 150);
  EXPECT_LT(shaded.g, lit.g / 2) << "the floor in the box's shadow";
  // No red at all means the pixel shows the floor and not the red box.
  EXPECT_EQ(shaded.r, 0);
  EXPECT_EQ(stats().shadowDrawCalls, 2);
}

TEST_F(GlRenderBackendTest, ScreenItemsDrawOverTheSceneWithFills) {
  BuildScene();
  const Image image = Shoot([](ScreenDrawList& list) {
    list.AddQuad({.rect = {10, 10, 40, 40}, .color = Color{1, 1, 0, 1}});
    // Filled from the bottom to half its height: the upper half stays unpainted.
    list.AddQuad(
        {.rect = {100, 10, 40, 40}, .color = Color{1, 1, 1, 1}, .fill = FillKind::Vertical, .fillAmount = 0.5f});
    list.AddText("HUD", {.rect = {0, 80, 160, 40}, .fontSize = 30, .color = Color{1, 1, 1, 1}});
  });
  EXPECT_EQ(image.At(30, 30), (Color32{255, 255, 0, 255}));
  // The quad spans rows 10 to 50, so half a fill paints rows 10 to 30: row 20 is white and row 45
  // is not.
  EXPECT_EQ(image.At(120, 20), (Color32{255, 255, 255, 255}));
  EXPECT_NE(image.At(120, 45), (Color32{255, 255, 255, 255}));
  int white = 0;
  // Scans only the text's rect. Both quads end at row 50, so white up here can come only from the
  // text.
  for (int y = 80; y < 120; ++y)
    for (int x = 0; x < 160; ++x) white += image.At(x, y) == Color32{255, 255, 255, 255};
  EXPECT_GT(white, 30) << "the text's strokes";
  EXPECT_EQ(stats().texts, 1);
}

TEST_F(GlRenderBackendTest, ScreenshotWritesTheBackBufferAsPng) {
  BuildScene();
  DrawFrame();
  const std::string path = data_->File("shot.png");
  ASSERT_TRUE(render_->Screenshot(path));
  Image drawn;
  ASSERT_TRUE(gl_->ReadPixels(drawn));
  int width = 0, height = 0, channels = 0;
  // The last argument asks for four bytes a pixel whatever the file holds; the offsets below rely
  // on it.
  unsigned char* png = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(width, kShotWidth);
  EXPECT_EQ(height, kShotHeight);
  // The file's first row is the picture's top row.
  std::set<std::uint32_t> colours;
  bool same = true;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Flips the rows: y = 0, the bottom of the drawn image, is compared with row 119 of the
      // file.
      const unsigned char* p = png + ((height - 1 - y) * width + x) * 4;
      const Color32 c = drawn.At(x, y);
      same = same && p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == 255;
      colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
  stbi_image_free(png);
  EXPECT_TRUE(same);
  EXPECT_GE(colours.size(), 3u) << "not blank: sky, floor and box";
}

TEST_F(GlRenderBackendTest, CountsLikeTheNullBackend) {
  BuildScene();
  Material& stone = AddMaterial("Stone", Color{0.5f, 0.5f, 0.5f, 1});
  // Lays the spheres out in ten rows of twenty; i = 45 lands at x = 5, z = 2. They share one mesh
  // and one material, so they add a single draw call to the two of the scene.
  for (int i = 0; i < 200; ++i) AddShape(PrimitiveType::Sphere, &stone, Vec3(i % 20, 0, i / 20), Vec3(0.3f));
  DrawFrame();
  const RenderStats gl = stats();
  NullRenderBackend null;
  // Hands the very frame GL has just drawn to a separate null backend, so that both count the same
  // input.
  null.Draw(render_->frame(), ScreenDrawList::Main());
  EXPECT_EQ(gl.drawCalls, null.stats().drawCalls);
  EXPECT_EQ(gl.instances, null.stats().instances);
  EXPECT_EQ(gl.triangles, null.stats().triangles);
  EXPECT_EQ(gl.drawCalls, 3);
}
