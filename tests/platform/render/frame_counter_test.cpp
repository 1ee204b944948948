/*
 * Feeds made-up frame times to the frame counter and checks its averages, its text and the canvas
 * it draws, then checks the parsing of quality level names.
 */
#include "platform/render/scene/frame_counter.h"

#include <gtest/gtest.h>

#include "platform/render/quality.h"

namespace engine {
namespace {

TEST(FrameCounterTest, ReportsFramesPerSecondAndMillisecondsOverHalfASecond) {
  FrameCounter counter;
  for (int i = 0; i < 31; ++i) counter.Count(1.0 / 60.0);  // just past half a second
  EXPECT_NEAR(counter.framesPerSecond(), 60.0, 0.01);
  EXPECT_NEAR(counter.millisecondsPerFrame(), 16.667, 0.01);
  EXPECT_EQ(counter.Text(), "60 fps  16.7 ms");
  counter.Count(-1.0);  // a clock going back is no frame
  // 11 * 0.05 = 0.55 s fills another half second. Averaging all 42 valid frames over 1.067 s would
  // give about 39 fps, so 20 shows that the earlier frames no longer count.
  for (int i = 0; i < 11; ++i) counter.Count(0.05);
  EXPECT_EQ(counter.Text(), "20 fps  50.0 ms");
}

TEST(FrameCounterTest, DrawsOverEverythingOnlyWhenSwitchedOn) {
  FrameCounter counter;
  RenderFrame frame;
  counter.AddTo(frame, 1280, 720);
  EXPECT_TRUE(frame.screenCanvases.empty());
  counter.SetVisible(true);
  counter.AddTo(frame, 1280, 720);
  ASSERT_EQ(frame.screenCanvases.size(), 1u);
  const ScreenCanvas& canvas = frame.screenCanvases.front();
  EXPECT_EQ(canvas.camera, kFullScreen);
  ASSERT_EQ(canvas.list.commands.size(), 2u);
  // std::get throws if the second command is not a UiText, so the order of the two commands
  // matters here.
  const auto& text = std::get<UiText>(canvas.list.commands[1]);
  EXPECT_LT(text.rect.y, 20.0f) << "at the bottom of the screen, clear of a match's clock at the top";
  EXPECT_GT(text.rect.x, 1280.0f / 2) << "in the right corner, clear of the health bar";
}

TEST(QualityNamesTest, NamesReadInAnyCaseAndOthersAreRefused) {
  EXPECT_EQ(QualityLevelFromName("low"), QualityLevel::Low);
  EXPECT_EQ(QualityLevelFromName("MEDIUM"), QualityLevel::Medium);
  EXPECT_EQ(QualityLevelFromName("Ultra"), QualityLevel::Ultra);
  // Only case is ignored; a trailing space is enough to refuse the name.
  EXPECT_EQ(QualityLevelFromName("ultra "), std::nullopt);
  EXPECT_EQ(QualityLevelFromName(""), std::nullopt);
  EXPECT_EQ(QualityLevelFromName("epic"), std::nullopt);
}

}  // namespace
}  // namespace engine
