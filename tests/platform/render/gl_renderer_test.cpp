// Renders real frames through OpenGL (on Mesa's software rasteriser where there is no GPU) and
// reads the pixels back.

#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/render/sdl_window.h"
#include "platform/render/test_arena.h"

namespace engine {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Tries the desktop's own video driver first and falls back to the offscreen one. If
// SDL_VIDEODRIVER is set, by the caller or by the first branch, a failure is final, since a second
// try would use the same driver.
Result<std::unique_ptr<SdlWindow>> OpenHiddenWindow() {
  // Without a display server, SDL's offscreen driver still gives a GL context (through EGL).
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    // SDL reads this variable when its video part starts, so it has to be set before the window is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  auto window = SdlWindow::Create(options);
  if (!window && !std::getenv("SDL_VIDEODRIVER")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return SdlWindow::Create(options);
  }
  return window;
}

// Ints rather than bytes, so that sums and margins such as right.r + 40 cannot wrap at 255.
struct Rgb {
  int r, g, b;
};

// One window and renderer for the whole program: contexts are costly to make, and a context
// that lives until exit keeps the driver's own allocations reachable for the leak checker.
struct SharedGl {
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<GlRenderer> renderer;
  std::string error;
};

SharedGl& Gl() {
  // The lambda runs on the first call only; later calls get the same object, even after a failure,
  // so a setup that failed is not tried again for each test.
  static SharedGl* shared = [] {
    auto* gl = new SharedGl();
    auto window = OpenHiddenWindow();
    if (!window) {
      gl->error = window.error().message();
      return gl;
    }
    gl->window = std::move(*window);
    auto renderer = GlRenderer::Create(*gl->window);
    if (!renderer) {
      gl->error = renderer.error().message();
      return gl;
    }
    gl->renderer = std::move(*renderer);
    return gl;
  }();
  return *shared;
}

class GlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SharedGl& gl = Gl();
    // A machine without OpenGL skips the tests, but a renderer that fails on a working window is a
    // real failure.
    if (!gl.window) GTEST_SKIP() << "No OpenGL 3.3 core context can be created here: " << gl.error;
    ASSERT_TRUE(gl.renderer) << gl.error;
    window_ = gl.window.get();
    renderer_ = gl.renderer.get();
    // The window is shared and some tests change its quality or size, so both are put back here;
    // this keeps the tests independent of their order.
    window_->SetQualityLevel(QualityLevel::High);
    if (window_->DrawableSize() != WindowSize{kWidth, kHeight}) window_->SetResolution({kWidth, kHeight, 0}, false);
  }

  Image RenderAndRead(const RenderFrame& frame) {
    renderer_->Render(frame);
    // Read before Present, because OpenGL leaves the back buffer undefined after a swap.
    Image image = renderer_->ReadPixels();
    renderer_->Present();
    return image;
  }

  // y counts from the bottom, as screen points do.
  static Rgb PixelAt(const Image& image, float x, float y_from_bottom) {
    const int px = std::clamp(static_cast<int>(x), 0, image.width - 1);
    // Image rows run from the top, so y is flipped: on a 360-pixel image, y 0 reads row 359.
    // Positions outside the image clamp to its edge, so a caller that needs a point on the screen
    // must check that itself.
    const int py = std::clamp(image.height - 1 - static_cast<int>(y_from_bottom), 0, image.height - 1);
    const size_t i = (static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
  }

  // Bloom is off so that bright pixels do not spill into their neighbours and upset the colour
  // checks.
  static RenderCamera SolidCamera(const Color& clear, const Rect& viewport = {0, 0, 1, 1}) {
    RenderCamera camera;
    camera.clear = CameraClear::SolidColor;
    camera.clearColor = clear;
    camera.view.viewport = viewport;
    camera.view.nearClip = 0.1f;
    camera.view.farClip = 100.0f;
    camera.postProcess.bloomStrength = 0.0f;
    return camera;
  }

  static MeshInstance UnlitBox(const Vector3& at, float size, const Color& color, int layer = 0) {
    MeshInstance box;
    box.shape = PrimitiveShape::Box;
    box.model = Matrix4x4::TRS(at, Quaternion::Identity(), Vector3::One() * size);
    box.material.baseColor = color;
    // Unlit, so the colour on the screen does not depend on the lights in the frame.
    box.material.unlit = true;
    box.layer = layer;
    return box;
  }

  // Fog would blend distant colours towards its own, so tests that compare plain colours begin
  // from this frame.
  static RenderFrame NoFog() {
    RenderFrame frame;
    frame.environment.fog = FogMode::None;
    return frame;
  }

  // Borrowed from the shared setup, which owns both objects for the life of the program.
  SdlWindow* window_ = nullptr;
  GlRenderer* renderer_ = nullptr;
};

// Compares two blocks of w by h pixels whose top-left corners are (ax, ay) and (bx, by), with rows
// counted from the top. The result is the mean difference per colour channel, from 0 to 255, with
// alpha left out. Both blocks must lie inside the image, and w and h must be above 0.
double MeanAbsoluteDifference(const Image& image, int ax, int ay, int bx, int by, int w, int h) {
  double sum = 0.0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        const auto at = [&](int px, int py) {
          return image.rgba[(static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px)) * 4 +
                            static_cast<size_t>(c)];
        };
        sum += std::abs(at(ax + x, ay + y) - at(bx + x, by + y));
      }
    }
  }
  return sum / (3.0 * w * h);
}

TEST_F(GlRendererTest, ArenaInFourViewportsIsAPictureAndEachViewportShowsItsOwnCamera) {
  TestArena arena(TestArenaOptions{4});
  RenderFrame frame;
  for (int i = 0; i < 30; ++i) arena.Update(1.0f / 60.0f);
  arena.Fill(frame, kWidth, kHeight, renderer_->fonts());
  const Image image = RenderAndRead(frame);
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);

  std::set<uint32_t> colours;
  double sum = 0.0, sum_sq = 0.0;
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    // Keeps the top 5 bits of each channel and packs them into 15, so shades that differ only
    // slightly count as one colour. Shifts bind tighter than |, so no brackets are needed.
    colours.insert(static_cast<uint32_t>(image.rgba[i] >> 3 << 10 | image.rgba[i + 1] >> 3 << 5 | image.rgba[i + 2] >> 3));
    const double luminance = 0.2126 * image.rgba[i] + 0.7152 * image.rgba[i + 1] + 0.0722 * image.rgba[i + 2];
    sum += luminance;
    sum_sq += luminance * luminance;
  }
  const double n = static_cast<double>(image.rgba.size() / 4);
  const double mean = sum / n;
  EXPECT_GT(colours.size(), 400u) << "a flat picture";
  // Standard deviation of the luminance, as the root of the mean square minus the squared mean.
  EXPECT_GT(std::sqrt(sum_sq / n - mean * mean), 20.0) << "no contrast";
  EXPECT_GT(mean, 40.0) << "too dark";
  EXPECT_LT(mean, 215.0) << "washed out";

  // The blocks are 316 by 176 and the right and lower ones start at 322 and 182, so a few pixels
  // along the split between viewports stay out of the comparison.
  const int qw = kWidth / 2 - 4, qh = kHeight / 2 - 4;
  const int corners[4][2] = {{0, 0}, {kWidth / 2 + 2, 0}, {0, kHeight / 2 + 2}, {kWidth / 2 + 2, kHeight / 2 + 2}};
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      EXPECT_GT(MeanAbsoluteDifference(image, corners[a][0], corners[a][1], corners[b][0], corners[b][1], qw, qh), 10.0)
          << "viewports " << a << " and " << b << " look alike";
    }
  }
  // The statistics belong to the one frame rendered above, so four viewports must count as four
  // cameras.
  EXPECT_EQ(renderer_->stats().cameras, 4);
  EXPECT_GT(renderer_->stats().meshesDrawn, 200);
  EXPECT_GT(renderer_->stats().drawCalls, 8);

  const auto dir = std::filesystem::temp_directory_path() / "rotorbrawl_render_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "arena.png").string();
  ASSERT_TRUE(renderer_->SaveScreenshot(path));
  std::ifstream png(path, std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  // A PNG file starts with one non-text byte and then the letters PNG, so the comparison skips the
  // first byte.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(path), 20000u);
  std::filesystem::remove_all(dir);
}

TEST_F(GlRendererTest, ProjectedPointsLandOnTheDrawnPixels) {
  // The CPU projection used for crosshairs and markers must agree with what the GPU draws.
  struct Case {
    Vector3 position;
    Quaternion rotation;
    Vector3 target;
  };
  const Case cases[] = {
      {{0, 0, 0}, Quaternion::Identity(), {2.0f, 1.0f, 8.0f}},
      {{0, 0, 0}, Quaternion::Identity(), {-3.0f, -1.5f, 9.0f}},
      {{1, 2, 3}, Quaternion::Euler(20.0f, 90.0f, 0.0f), {9.0f, 0.5f, 1.0f}},
      {{-4, 1, 0}, Quaternion::Euler(-10.0f, -135.0f, 0.0f), {-8.0f, 1.5f, -5.0f}},
  };
  for (const Case& c : cases) {
    RenderFrame frame = NoFog();
    RenderCamera camera = SolidCamera(Color::Black());
    camera.view.position = c.position;
    camera.view.rotation = c.rotation;
    frame.cameras.push_back(camera);
    frame.meshes.push_back(UnlitBox(c.target, 0.3f, {1.0f, 0.0f, 0.0f}));
    const Image image = RenderAndRead(frame);
    const ScreenPoint p = WorldToScreenPoint(camera.view, c.target, kWidth, kHeight);
    ASSERT_FALSE(p.IsBehindCamera());
    // PixelAt clamps to the image, so a point off the side would read an edge pixel instead of
    // showing the error.
    ASSERT_GT(p.x, 10.0f);
    ASSERT_LT(p.x, kWidth - 10.0f);
    const Rgb at = PixelAt(image, p.x, p.y);
    EXPECT_GT(at.r, 150) << "box not at " << p.x << ", " << p.y << " for target " << c.target;
    EXPECT_LT(at.g, 60);
    // And nowhere near the mirror position, which a handedness slip would give.
    const Rgb mirrored = PixelAt(image, kWidth - p.x, p.y);
    // Near the middle the mirrored point falls on or close to the box itself, so it is checked
    // only when the two are more than 20 pixels apart.
    if (std::fabs(kWidth - 2 * p.x) > 20.0f) {
      EXPECT_LT(mirrored.r, 60) << "mirrored";
    }
  }
}

TEST_F(GlRendererTest, CullingMaskHidesLayersTheCameraDoesNotShow) {
  for (const bool shows_layer : {true, false}) {
    RenderFrame frame = NoFog();
    RenderCamera camera = SolidCamera(Color::Black());
    // One bit per layer: clearing bit 9 hides the box below, which is on layer 9, and leaves the
    // other layers visible.
    camera.cullingMask = shows_layer ? kAllLayers : ~(1u << 9);
    frame.cameras.push_back(camera);
    frame.meshes.push_back(UnlitBox({0, 0, 5}, 1.0f, {0.0f, 1.0f, 0.0f}, 9));
    const Rgb centre = PixelAt(RenderAndRead(frame), kWidth / 2.0f, kHeight / 2.0f);
    if (shows_layer) {
      EXPECT_GT(centre.g, 150);
    } else {
      EXPECT_LT(centre.g, 10);
    }
    // The hidden box must be left out of the drawing altogether, not merely end up invisible.
    EXPECT_EQ(renderer_->stats().meshesDrawn, shows_layer ? 1 : 0);
  }
}

TEST_F(GlRendererTest, ViewportRectanglesPlaceEachCameraAndLeaveTheRestBlack) {
  RenderFrame frame = NoFog();
  frame.cameras.push_back(SolidCamera({0.0f, 0.6f, 0.0f}, {0.0f, 0.0f, 0.5f, 1.0f}));
  frame.cameras.push_back(SolidCamera({0.0f, 0.0f, 0.6f}, {0.5f, 0.5f, 0.5f, 0.5f}));
  const Image image = RenderAndRead(frame);
  const Rgb left = PixelAt(image, kWidth * 0.25f, kHeight * 0.5f);
  const Rgb top_right = PixelAt(image, kWidth * 0.75f, kHeight * 0.75f);
  // y counts from the bottom, so 0.25 is the lower right quarter, which neither camera covers.
  const Rgb bottom_right = PixelAt(image, kWidth * 0.75f, kHeight * 0.25f);
  EXPECT_GT(left.g, 100);
  EXPECT_LT(left.b, 20);
  EXPECT_GT(top_right.b, 100);
  EXPECT_LT(top_right.g, 20);
  EXPECT_LT(bottom_right.r + bottom_right.g + bottom_right.b, 10);
}

TEST_F(GlRendererTest, EachViewportIsFinishedWithItsOwnCamerasProfile) {
  RenderFrame frame = NoFog();
  RenderCamera grey = SolidCamera({0.8f, 0.05f, 0.05f}, {0.0f, 0.0f, 0.5f, 1.0f});
  grey.postProcess.saturation = 0.0f;
  RenderCamera dark = SolidCamera({0.8f, 0.05f, 0.05f}, {0.5f, 0.0f, 0.5f, 1.0f});
  dark.postProcess.exposure = 0.25f;
  // The cameras are copied into the frame, so the later change of exposure has to go through
  // frame.cameras[1]; changing dark would do nothing.
  frame.cameras = {grey, dark};
  const Image image = RenderAndRead(frame);
  const Rgb left = PixelAt(image, kWidth * 0.25f, kHeight * 0.5f);
  const Rgb right = PixelAt(image, kWidth * 0.75f, kHeight * 0.5f);
  // With saturation at 0 the reddish clear colour must come out grey, its three channels within 3
  // of each other.
  EXPECT_NEAR(left.r, left.g, 3);
  EXPECT_NEAR(left.g, left.b, 3);
  EXPECT_GT(right.r, 60);
  EXPECT_LT(right.g, 30);
  frame.cameras[1].postProcess.exposure = 1.0f;
  // Only the exposure has changed, so the brighter red shows that 0.25 really darkened this
  // viewport.
  EXPECT_GT(PixelAt(RenderAndRead(frame), kWidth * 0.75f, kHeight * 0.5f).r, right.r + 40);
}

TEST_F(GlRendererTest, ScreenCanvasesDrawOverTheirViewportWithFillAmountAndText) {
  RenderFrame frame = NoFog();
  frame.cameras.push_back(SolidCamera(Color::Black(), {0.0f, 0.0f, 0.5f, 1.0f}));
  frame.cameras.push_back(SolidCamera(Color::Black(), {0.5f, 0.0f, 0.5f, 1.0f}));
  ScreenCanvas bar;
  // Index into frame.cameras. The rectangles below are relative to that camera's viewport, so x =
  // 0 lands at screen x = 320.
  bar.camera = 1;
  const float vw = kWidth / 2.0f;
  // The closing 0.5 fills the left half of the bar: screen x 400 is red, while 560 stays black.
  bar.list.Add(UiRect{{0.0f, 0.0f, vw, 40.0f}, {1.0f, 0.0f, 0.0f, 1.0f}, 0, 0.5f});
  UiText label;
  label.text = "WWWW";
  label.rect = {0.0f, 100.0f, vw, 80.0f};
  label.fontSize = 64.0f;
  label.align = TextAlign::Center;
  bar.list.Add(label);
  frame.screenCanvases.push_back(bar);
  const Image image = RenderAndRead(frame);
  EXPECT_GT(PixelAt(image, vw + vw * 0.25f, 20.0f).r, 200);  // filled half
  EXPECT_LT(PixelAt(image, vw + vw * 0.75f, 20.0f).r, 10);   // empty half
  EXPECT_LT(PixelAt(image, vw * 0.25f, 20.0f).r, 10);        // the other viewport
  int lit = 0, stray = 0;
  for (int x = 0; x < kWidth; ++x) {
    // y = 140 is the middle of the label's rectangle, which runs from 100 to 180; y = 260 lies
    // above everything drawn.
    const Rgb inside = PixelAt(image, static_cast<float>(x), 140.0f);
    const Rgb above = PixelAt(image, static_cast<float>(x), 260.0f);
    // White text needs both red and green high, which the red bar would not satisfy. Bright pixels
    // in the left half belong to the other viewport and count as stray.
    if (inside.r > 200 && inside.g > 200) x < kWidth / 2 ? ++stray : ++lit;
    if (above.r > 50) ++stray;
  }
  EXPECT_GT(lit, 40) << "no text drawn";
  EXPECT_EQ(stray, 0);
}

TEST_F(GlRendererTest, TheFrameFollowsTheWindowSize) {
  ASSERT_TRUE(window_->SetResolution({400, 300, 0}, false));
  RenderFrame frame = NoFog();
  frame.cameras.push_back(SolidCamera({0.5f, 0.5f, 0.5f}));
  // Asks the window for its size instead of assuming 400 by 300, since the drawable area may
  // differ from the size requested.
  const WindowSize size = window_->DrawableSize();
  const Image image = RenderAndRead(frame);
  EXPECT_EQ(image.width, size.width);
  EXPECT_EQ(image.height, size.height);
  EXPECT_FALSE(window_->DisplayModes().empty());
  window_->SetFullscreen(true);
  EXPECT_TRUE(window_->IsFullscreen());
  // Leaves fullscreen again because the later tests use the same window.
  window_->SetFullscreen(false);
  EXPECT_FALSE(window_->IsFullscreen());
  // A resolution of zero size must be refused.
  EXPECT_FALSE(window_->SetResolution({0, 0, 60}, true));
}

// The frame is filled once and drawn at each level, so the quality setting is all that changes
// between pictures. The check only asks that the centre is not black.
TEST_F(GlRendererTest, EveryQualityLevelRendersTheArena) {
  TestArena arena(TestArenaOptions{1});
  RenderFrame frame;
  arena.Update(0.5f);
  arena.Fill(frame, kWidth, kHeight, renderer_->fonts());
  for (int level = 0; level < kQualityLevelCount; ++level) {
    // The cast relies on the levels being numbered from 0 to kQualityLevelCount - 1 without gaps.
    window_->SetQualityLevel(static_cast<QualityLevel>(level));
    const Image image = RenderAndRead(frame);
    const Rgb centre = PixelAt(image, kWidth / 2.0f, kHeight / 2.0f);
    EXPECT_GT(centre.r + centre.g + centre.b, 30) << QualityLevelName(static_cast<QualityLevel>(level));
  }
}

}  // namespace
}  // namespace engine
