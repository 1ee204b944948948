/*
 * Pins down how loud and how far to one side a placed sound is heard. DistanceGain is checked
 * first against worked values, then for never rising with distance. The Spatialise tests then use
 * DistanceGain for their expected gains, so a fault in the curve can show up in both tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/spatial_audio.h"

namespace engine {
namespace {

struct FalloffCase {
  const char* name;
  float distance;
  float minDistance;
  float maxDistance;
  float gain;
};

TEST(SpatialAudio, FullUpCloseThenFallingToSilenceAtTheMaximumDistance) {
  const FalloffCase cases[] = {
      {"at the source", 0, 2, 40, 1},
      {"at the minimum distance", 2, 2, 40, 1},
      {"twice the minimum", 4, 2, 40, 0.5f * 36 / 38},
      {"ten times the minimum", 20, 2, 40, 0.1f * 20 / 38},
      {"at the maximum distance", 40, 2, 40, 0},
      {"beyond it", 400, 2, 40, 0},
      {"no room between the two", 3, 5, 5, 1},
      {"beyond both when they meet", 6, 5, 5, 0},
      {"no minimum distance", 1, 0, 40, 0.01f * 39 / 39.99f},
      {"a position gone wrong", NAN, 2, 40, 0},
      {"infinitely far", INFINITY, 2, 40, 0},
  };
  for (const FalloffCase& c : cases) EXPECT_NEAR(DistanceGain(c.distance, c.minDistance, c.maxDistance), c.gain, 1e-5f) << c.name;

  float last = 1.0f;
  for (float d = 2.0f; d <= 40.0f; d += 0.5f) {
    const float gain = DistanceGain(d, 2, 40);
    EXPECT_LE(gain, last) << "never louder further away, at " << d;
    last = gain;
  }
}

TEST(SpatialAudio, HeardFromTheNearestEarAndPannedOnlyForASingleOne) {
  const SpatialSettings placed{1.0f, 2.0f, 40.0f};
  const Ear player1{{0, 0, 0}, {1, 0, 0}};
  const Ear player2{{30, 0, 0}, {1, 0, 0}};
  const std::vector<Ear> one{player1};
  const std::vector<Ear> two{player1, player2};

  const SpatialMix right = Spatialise({10, 0, 0}, one, placed);
  EXPECT_NEAR(right.gain, DistanceGain(10, 2, 40), 1e-6f);
  EXPECT_GT(right.pan, 0.5f);
  EXPECT_LT(right.pan, 1.0f) << "never gone from the other ear";
  EXPECT_LT(Spatialise({-10, 0, 0}, one, placed).pan, -0.5f);
  EXPECT_NEAR(Spatialise({0, 0, 10}, one, placed).pan, 0.0f, 1e-6f) << "straight ahead";
  EXPECT_LT(std::fabs(Spatialise({0.5f, 0, 0}, one, placed).pan), std::fabs(right.pan)) << "close by it surrounds";

  // The source is 28 from player 1 but 2 from player 2, which is the minimum distance, so the
  // nearer ear gives full gain.
  const SpatialMix shared = Spatialise({28, 0, 0}, two, placed);
  EXPECT_NEAR(shared.gain, 1.0f, 1e-6f) << "player 2 is right beside it";
  EXPECT_EQ(shared.pan, 0.0f);
  EXPECT_NEAR(Spatialise({-10, 0, 0}, two, placed).gain, DistanceGain(10, 2, 40), 1e-6f);

  const SpatialMix flat = Spatialise({300, 0, 0}, one, {0.0f, 2.0f, 40.0f});
  EXPECT_EQ(flat.gain, 1.0f);
  EXPECT_EQ(flat.pan, 0.0f);
  // The first setting blends flat and placed sound: 0.5 + 0.5 * 0.0526 is about 0.526.
  EXPECT_NEAR(Spatialise({20, 0, 0}, one, {0.5f, 2.0f, 40.0f}).gain, 0.5f + 0.5f * DistanceGain(20, 2, 40), 1e-6f);
  EXPECT_EQ(Spatialise({300, 0, 0}, {}, placed).gain, 1.0f) << "no one listening: not placed";
}

}  // namespace
}  // namespace engine
