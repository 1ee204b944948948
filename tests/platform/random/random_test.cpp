/*
 * Pins down the random generator: its exact sequence for a seed, the bounds of its float and
 * integer ranges, and the statistics of its fractions and of its points in a unit ball. Apart from
 * the tests of clock seeding and the shared generator, the draws start from fixed seeds, so a
 * result repeats from run to run. The statistical tolerances are several standard deviations wide,
 * so they catch a wrong distribution rather than ordinary scatter. Float ranges include both ends,
 * while integer ranges leave out the upper one.
 */
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {
namespace {

TEST(RandomSequence, MatchesThePublishedPcg32Outputs) {
  // Reference outputs of PCG32 for seed 42 on stream 54: pins the algorithm, so a seed means
  // the same match on every machine.
  Random random(42);
  const std::array<std::uint32_t, 6> expected{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                              0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
  for (const std::uint32_t value : expected) EXPECT_EQ(random.NextUInt32(), value);
}

TEST(RandomSequence, SameSeedRepeatsAndOtherSeedDiffers) {
  Random random(0);
  // Captures the generator by reference, so each call carries on where the last one stopped; two
  // calls match only if the generator is reseeded in between.
  const auto draw = [&random] {
    std::vector<float> values;
    for (int i = 0; i < 64; ++i) values.push_back(random.Range(-10.0f, 10.0f));
    return values;
  };
  random.Seed(7);
  const std::vector<float> first = draw();
  random.Seed(7);
  EXPECT_EQ(draw(), first);
  random.Seed(8);
  EXPECT_NE(draw(), first);
}

TEST(RandomSequence, ClockSeedsDifferEvenWhenTakenTogether) {
  Random a;
  Random b;
  std::vector<std::uint32_t> fromA;
  std::vector<std::uint32_t> fromB;
  // Four draws rather than one, since two different sequences may still share a single value.
  for (int i = 0; i < 4; ++i) {
    fromA.push_back(a.NextUInt32());
    fromB.push_back(b.NextUInt32());
  }
  EXPECT_NE(fromA, fromB);
}

TEST(RandomSequence, SharedIsOneGenerator) {
  Random& shared = Random::Shared();
  EXPECT_EQ(&shared, &Random::Shared());
  // The new seed outlives this test, so a later user of the shared generator carries on from here.
  shared.Seed(99);
  Random local(99);
  EXPECT_EQ(shared.Value(), local.Value());
}

// Draws run from 0 to kUnitSteps inclusive, which is why 1.0 can be reached exactly.
TEST(RandomRange, MappingReachesBothEnds) {
  EXPECT_EQ(Random::UnitFromDraw(0), 0.0f);
  EXPECT_EQ(Random::UnitFromDraw(Random::kUnitSteps), 1.0f);
  EXPECT_EQ(Random::UnitFromDraw(Random::kUnitSteps / 2), 0.5f);
}

TEST(RandomRange, BothEndsOfATinySpanComeUp) {
  // Between two neighbouring floats every draw rounds to one end: a half-open range would
  // never give the upper one.
  const float low = 1.0f;
  // The next float after 1.0 is about 1.00000012. An even split gives about 500 each, so a floor
  // of 300 leaves wide room for chance.
  const float high = std::nextafter(low, 2.0f);
  Random random(3);
  int lows = 0;
  int highs = 0;
  for (int i = 0; i < 1000; ++i) {
    const float value = random.Range(low, high);
    ASSERT_TRUE(value == low || value == high) << value;
    (value == low ? lows : highs)++;
  }
  EXPECT_GT(lows, 300);
  EXPECT_GT(highs, 300);
}

TEST(RandomRange, StaysInsideTheBoundsInEitherOrder) {
  struct Case {
    float a;
    float b;
  };
  // The rows include a reversed pair, a span of zero width and one of 2e30, where rounding while
  // scaling could step past a bound.
  const std::array<Case, 5> cases{{{-0.1f, 0.3f}, {0.3f, -0.1f}, {5.0f, 5.0f}, {-1e30f, 1e30f}, {0.0f, 360.0f}}};
  Random random(11);
  for (const Case& c : cases) {
    const float low = std::min(c.a, c.b);
    const float high = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      const float value = random.Range(c.a, c.b);
      ASSERT_GE(value, low) << c.a << ' ' << c.b;
      ASSERT_LE(value, high) << c.a << ' ' << c.b;
    }
  }
}

TEST(RandomValue, MeanSpreadAndBinsFitAUniformFraction) {
  constexpr int kDraws = 200000;
  constexpr int kBins = 10;
  Random random(2024);
  std::array<int, kBins> bins{};
  double sum = 0.0;
  double sumOfSquares = 0.0;
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < kDraws; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    sum += value;
    sumOfSquares += static_cast<double>(value) * value;
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    // Value can return exactly 1.0, which would index bin 10 of 10; the min puts it in the last
    // bin.
    bins[std::min(kBins - 1, static_cast<int>(value * kBins))]++;
  }
  const double mean = sum / kDraws;
  const double variance = sumOfSquares / kDraws - mean * mean;
  EXPECT_NEAR(mean, 0.5, 0.005);
  EXPECT_NEAR(variance, 1.0 / 12.0, 0.002);
  EXPECT_LT(lowest, 0.0005f);
  EXPECT_GT(highest, 0.9995f);
  // A bin expects 20000 draws and may be off by 1000, about seven standard deviations of
  // sqrt(200000 * 0.1 * 0.9) = 134.
  for (const int count : bins) EXPECT_NEAR(count, kDraws / kBins, kDraws / kBins * 0.05);
}

TEST(RandomRangeInt, CoversEveryValueEvenlyAndNeverTheUpperBound) {
  Random random(5);
  std::array<int, 7> counts{};
  constexpr int kDraws = 70000;
  for (int i = 0; i < kDraws; ++i) {
    const int value = random.RangeInt(-3, 4);
    ASSERT_GE(value, -3);
    ASSERT_LT(value, 4);
    counts[static_cast<std::size_t>(value + 3)]++;
  }
  for (const int count : counts) EXPECT_NEAR(count, kDraws / 7, kDraws / 7 * 0.05);
}

TEST(RandomRangeInt, HandlesEmptyAndFullRanges) {
  Random random(6);
  EXPECT_EQ(random.RangeInt(4, 4), 4);
  // An empty or reversed range gives back the first bound, unlike Range, which takes its bounds in
  // either order.
  EXPECT_EQ(random.RangeInt(9, 2), 9);
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  bool sawNegative = false;
  bool sawPositive = false;
  for (int i = 0; i < 100; ++i) {
    // This span, 2^32 - 1, does not fit in an int, so its width has to be worked out in unsigned
    // or wider arithmetic.
    const int value = random.RangeInt(kMin, kMax);
    ASSERT_LT(value, kMax);
    sawNegative |= value < 0;
    sawPositive |= value > 0;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_TRUE(sawPositive);
}

class InsideUnitSphereTest : public testing::Test {
 protected:
  static constexpr int kDraws = 200000;

  // Runs before each test with the same seed, so the tests all judge the same points.
  void SetUp() override {
    Random random(77);
    points_.reserve(kDraws);
    for (int i = 0; i < kDraws; ++i) points_.push_back(random.InsideUnitSphere());
  }

  // Takes a plain function pointer, so a lambda passed here must capture nothing.
  double FractionWhere(bool (*predicate)(const Vector3&)) const {
    int count = 0;
    for (const Vector3& p : points_) count += predicate(p) ? 1 : 0;
    return static_cast<double>(count) / kDraws;
  }

  std::vector<Vector3> points_;
};

TEST_F(InsideUnitSphereTest, NeverLeavesTheBall) {
  for (const Vector3& p : points_) ASSERT_LE(p.Magnitude(), 1.0f) << p;
}

TEST_F(InsideUnitSphereTest, RadiusFollowsTheVolume) {
  // In a uniform ball P(r <= x) = x^3; a point pushed out to the surface or squeezed in from
  // the cube shows up here.
  EXPECT_NEAR(FractionWhere([](const Vector3& p) { return p.Magnitude() <= 0.5f; }), 0.125, 0.005);
  EXPECT_NEAR(FractionWhere([](const Vector3& p) { return p.Magnitude() <= 0.8f; }), 0.512, 0.01);
  EXPECT_NEAR(FractionWhere([](const Vector3& p) { return p.Magnitude() > 0.99f; }), 1.0 - 0.970299, 0.003);
}

TEST_F(InsideUnitSphereTest, DirectionsFavourNeitherAxesNorCubeCorners) {
  // Equal cones around an axis and around a cube diagonal hold equal shares of a uniform ball.
  const auto inCone = [](const Vector3& p, const Vector3& axis) {
    const float length = p.Magnitude();
    // The quotient is the cosine of the angle only if axis has unit length. The length check keeps
    // a point at the origin from dividing by zero.
    return length > 0.0f && Dot(p, axis) / length > std::cos(20.0f * kDeg2Rad);
  };
  int axisCount = 0;
  int cornerCount = 0;
  const Vector3 diagonal = Vector3{1, 1, 1}.Normalized();
  for (const Vector3& p : points_) {
    axisCount += inCone(p, Vector3::Right()) ? 1 : 0;
    cornerCount += inCone(p, diagonal) ? 1 : 0;
  }
  // A cone of half-angle 20° covers (1 - cos 20°) / 2 = 3.015% of all directions, about 6031
  // points. Points taken from a whole cube would crowd the diagonal.
  const double expected = kDraws * (1.0 - std::cos(20.0 * 3.14159265358979 / 180.0)) / 2.0;
  EXPECT_NEAR(axisCount, expected, expected * 0.06);
  EXPECT_NEAR(cornerCount, expected, expected * 0.06);
}

TEST_F(InsideUnitSphereTest, CentredOnTheOrigin) {
  double sumX = 0.0;
  double sumY = 0.0;
  double sumZ = 0.0;
  for (const Vector3& p : points_) {
    sumX += p.x;
    sumY += p.y;
    sumZ += p.z;
  }
  EXPECT_NEAR(sumX / kDraws, 0.0, 0.005);
  EXPECT_NEAR(sumY / kDraws, 0.0, 0.005);
  EXPECT_NEAR(sumZ / kDraws, 0.0, 0.005);
}

}  // namespace
}  // namespace engine
