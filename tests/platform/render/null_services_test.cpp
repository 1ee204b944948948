/*
 * Runs the null renderer and null window through the work a real GPU and display would get, then
 * reads back what they recorded. A filled arena frame goes through Render and Present and comes
 * out as counters and a kept frame. Image and resolution requests are judged by their return
 * values and by the state left after a refusal. The display mode list and the quality table are
 * checked here too, since the window works with both.
 */
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/render/null_renderer.h"
#include "platform/render/null_window.h"
#include "platform/render/test_arena.h"
#include "support/log_capture.h"

namespace engine {
namespace {

TEST(NullRendererTest, KeepsTheFrameAndCountsWhatAGpuWouldDraw) {
  TestArena arena(TestArenaOptions{4});
  arena.Update(0.5f);
  RenderFrame frame;
  arena.Fill(frame, 1280, 720, nullptr);
  NullRenderer renderer;
  renderer.Render(frame);
  renderer.Present();
  EXPECT_EQ(renderer.framesRendered(), 1);
  EXPECT_EQ(renderer.framesPresented(), 1);
  EXPECT_EQ(renderer.lastFrame().meshes.size(), frame.meshes.size());
  EXPECT_EQ(renderer.stats().cameras, 4);
  EXPECT_GT(renderer.stats().meshesDrawn, 4 * 50);
  // The count is summed over the four cameras, so 4 × meshes.size() would mean that nothing was
  // culled; staying below it shows that some meshes were left out of some views.
  EXPECT_LT(renderer.stats().meshesDrawn, 4 * static_cast<int>(frame.meshes.size()));
  EXPECT_GT(renderer.stats().particlesDrawn, 0);
  // Instancing: a handful of draws per camera, not one per mesh.
  EXPECT_LT(renderer.stats().drawCalls, 4 * 20);
  EXPECT_GT(renderer.stats().uiCommands, 0);
}

TEST(NullRendererTest, HasNoPixelsToSave) {
  NullRenderer renderer;
  {
    testsupport::LogCapture log;
    EXPECT_FALSE(renderer.SaveScreenshot("/tmp/never-written.png"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Screenshot not saved"));
  }
  // A 2 x 2 picture needs 2 · 2 · 4 = 16 bytes, so three are refused with id 0, the value that
  // stands for no image.
  EXPECT_EQ(renderer.CreateImage(Image{2, 2, std::vector<uint8_t>(3)}), 0u);
  const ImageId id = renderer.CreateImage(Image{1, 1, {1, 2, 3, 4}});
  EXPECT_NE(id, 0u);
  EXPECT_TRUE(renderer.HasImage(id));
  renderer.DestroyImage(id);
  EXPECT_FALSE(renderer.HasImage(id));
}

TEST(DisplayModeTest, ListIsSortedWithoutRepeatsAndPrintsReadably) {
  const std::vector<DisplayMode> modes =
      NormalizeDisplayModes({{1920, 1080, 60}, {1280, 720, 60}, {1920, 1080, 144}, {1920, 1080, 60}, {800, 600, 75}});
  // Order goes by size and then by rate, and the second 1920 x 1080 at 60 is dropped, so five
  // modes go in and four come out.
  EXPECT_EQ(modes, (std::vector<DisplayMode>{{800, 600, 75}, {1280, 720, 60}, {1920, 1080, 60}, {1920, 1080, 144}}));
  EXPECT_EQ(modes[3].ToString(), "1920 x 1080 @ 144Hz");
  EXPECT_EQ((DisplayMode{1280, 720, 0}).ToString(), "1280 x 720");  // a display that does not give its rate
}

TEST(NullWindowTest, ResolutionAndFullScreenBehaveLikeADisplay) {
  NullWindow window;
  window.SetDisplayModes({{1920, 1080, 60}, {1280, 720, 60}, {1920, 1080, 144}});
  EXPECT_TRUE(window.SetResolution({1920, 1080, 144}, true));
  EXPECT_TRUE(window.IsFullscreen());
  EXPECT_EQ(window.CurrentMode(), (DisplayMode{1920, 1080, 144}));
  // Full screen only takes modes the display has; a window takes any size.
  EXPECT_FALSE(window.SetResolution({1000, 700, 60}, true));
  // The refused mode leaves the earlier 1920 x 1080 in force.
  EXPECT_EQ(window.DrawableSize(), (WindowSize{1920, 1080}));
  EXPECT_TRUE(window.SetResolution({1000, 700, 60}, false));
  EXPECT_FALSE(window.IsFullscreen());
  // A zero width is refused even for a window, and the 1000 x 700 from before stays.
  EXPECT_FALSE(window.SetResolution({0, 700, 60}, false));
  EXPECT_EQ(window.Size(), (WindowSize{1000, 700}));
}

TEST(QualityTest, LevelsRiseInCostAndOutOfRangeIndicesClamp) {
  EXPECT_EQ(QualityLevelNames(), (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
  // Each level draws at least as much as the one below on every count, and more on some.
  for (int i = 1; i < kQualityLevelCount; ++i) {
    const QualitySettings low = SettingsForQuality(static_cast<QualityLevel>(i - 1));
    const QualitySettings high = SettingsForQuality(static_cast<QualityLevel>(i));
    EXPECT_GE(high.msaaSamples, low.msaaSamples) << i;
    // Shadow map size has to rise strictly at each step, while the other settings may stay equal
    // between neighbours.
    EXPECT_GT(high.shadowMapSize, low.shadowMapSize) << i;
    EXPECT_GE(high.shadowTaps, low.shadowTaps) << i;
    EXPECT_GE(high.bloom, low.bloom) << i;
    EXPECT_GE(high.wideBloom, low.wideBloom) << i;
    EXPECT_GE(high.reflections, low.reflections) << i;
    EXPECT_GE(high.particleShare, low.particleShare) << i;
    EXPECT_GE(high.renderScale, low.renderScale) << i;
    EXPECT_GE(high.splitScreenScale, low.splitScreenScale) << i;
    EXPECT_LE(high.renderScale, 1.0f) << i;
    // Split screen may not render finer than a single view at the same level.
    EXPECT_LE(high.splitScreenScale, high.renderScale) << i;
  }
  EXPECT_LT(SettingsForQuality(kDefaultQualityLevel).renderScale, 1.0f)
      << "a new install draws its 3D view smaller than the window, to keep 60 frames a second on slow machines";
  EXPECT_EQ(QualityLevelFromIndex(-3), QualityLevel::Low);
  EXPECT_EQ(QualityLevelFromIndex(9), QualityLevel::Ultra);
  NullWindow window;
  window.SetQualityLevel(QualityLevel::Low);
  EXPECT_EQ(window.qualitySettings().shadowMapSize, 0);
}

}  // namespace
}  // namespace engine
