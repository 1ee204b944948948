/*
 * Feeds invented frame times to AutoQuality and checks when it proposes a lower level, when it
 * settles and when it stays idle. Each test acts as the caller and passes the level in use with
 * every frame, so no real clock or renderer is involved.
 */
#include "frontend/auto_quality.h"

#include <gtest/gtest.h>

#include <optional>

namespace game {
namespace {

using engine::QualityLevel;

// Feeds frames of one duration until the measurer decides or a second's worth has gone by
// beyond its window; returns what it decided.
std::optional<QualityLevel> Play(AutoQuality& measurer, double seconds, QualityLevel level) {
  for (int i = 0; i < AutoQuality::kSettlingFrames + AutoQuality::kMeasuredFrames; ++i) {
    if (auto lower = measurer.Observe(seconds, level)) return lower;
    // Checked after Observe, so even an idle measurer is given one frame and must answer it with
    // nothing.
    if (!measurer.active()) break;
  }
  return std::nullopt;
}

TEST(AutoQualityTest, StepsDownOneLevelAtATimeUntilFramesFitThenSettles) {
  AutoQuality measurer(true);
  EXPECT_EQ(Play(measurer, 0.040, QualityLevel::Ultra), QualityLevel::High);
  // The level just proposed is passed back as the current one, and the measurer must still be
  // active to judge it.
  EXPECT_EQ(Play(measurer, 0.030, QualityLevel::High), QualityLevel::Medium);
  EXPECT_TRUE(measurer.active());
  EXPECT_EQ(Play(measurer, 0.012, QualityLevel::Medium), std::nullopt);
  EXPECT_TRUE(measurer.settled());
  EXPECT_FALSE(measurer.active());
  // Settled is settled: slow frames later change nothing.
  EXPECT_EQ(Play(measurer, 0.100, QualityLevel::Medium), std::nullopt);
}

TEST(AutoQualityTest, NeverGoesBelowLowNorUpNorRunsWhenNotAsked) {
  AutoQuality atLow(true);
  EXPECT_EQ(Play(atLow, 0.100, QualityLevel::Low), std::nullopt);
  EXPECT_TRUE(atLow.settled());

  AutoQuality fast(true);
  EXPECT_EQ(Play(fast, 0.005, QualityLevel::Low), std::nullopt) << "fast frames never raise the level";

  AutoQuality chosen(false);
  EXPECT_EQ(Play(chosen, 0.100, QualityLevel::Ultra), std::nullopt);
  AutoQuality stopped(true);
  stopped.Stop();
  EXPECT_EQ(Play(stopped, 0.100, QualityLevel::Ultra), std::nullopt);
  EXPECT_FALSE(stopped.settled());
}

TEST(AutoQualityTest, TheMedianDecidesSoAFewHitchesDoNotCount) {
  AutoQuality measurer(true);
  std::optional<QualityLevel> decided;
  for (int i = 0; i < AutoQuality::kSettlingFrames + AutoQuality::kMeasuredFrames && !decided && measurer.active(); ++i) {
    // Every tenth frame takes 250 ms and the rest 15 ms. The mean is 38.5 ms, which looks slow,
    // but the median is 15 ms.
    decided = measurer.Observe(i % 10 == 0 ? 0.25 : 0.015, QualityLevel::High);
  }
  EXPECT_EQ(decided, std::nullopt);
  EXPECT_TRUE(measurer.settled());
}

}  // namespace
}  // namespace game
