/*
 * Fixes the rotation conventions that the quaternion code must keep: axis directions, Euler order,
 * angle ranges and the order of composition. Expected values are mostly axis vectors, so a flipped
 * sign or swapped order lands on a different axis instead of hiding in rounding. Interpolation and
 * the angle helpers are held to the same frame.
 */
#include <gtest/gtest.h>

#include "platform/math/quaternion.h"

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// One turn: the vector `input`, rotated by `euler` in degrees, must land on `expected`.
struct EulerCase {
  Vector3 euler;
  Vector3 input;
  Vector3 expected;
};

// The game's frame: y up, z forward, x right, left-handed; roll, then pitch, then yaw.
TEST(Rotation, EulerAnglesTurnVectorsAsTheGameExpects) {
  // The combined cases tell the order apart. With {90, 90, 0}, pitch takes up onto forward and yaw
  // then takes forward onto right; yaw first would leave up alone, and pitch would end at forward.
  const EulerCase cases[] = {
      {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},   // positive yaw turns right
      {{0, -90, 0}, Vector3::Forward(), Vector3::Left()},
      {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},    // positive pitch tips the nose down
      {{-90, 0, 0}, Vector3::Forward(), Vector3::Up()},
      {{0, 0, 90}, Vector3::Right(), Vector3::Up()},        // roll about the nose turns right onto up
      {{0, 180, 0}, Vector3::Forward(), Vector3::Back()},
      {{45, 0, 0}, Vector3::Forward(), Vector3(0, -0.70710677f, 0.70710677f)},
      // Roll is applied first, then pitch, then yaw.
      {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
      {{90, 90, 0}, Vector3::Up(), Vector3::Right()},
      {{0, 90, 90}, Vector3::Right(), Vector3::Up()},
      {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
  };
  for (const EulerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << c.euler << " on " << c.input);
    ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
  }
}

TEST(Rotation, EulerAnglesReadBackInTheirRanges) {
  // Pairs of angles given and angles read back. Negative ones wrap by 360, so -30 reads as 330,
  // and a full turn reads as 0.
  const Vector3 cases[][2] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 0, 0}, {30, 0, 0}},
      {{-30, 0, 0}, {330, 0, 0}},
      {{0, -10, 0}, {0, 350, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 200, 300}, {350, 200, 300}},
      {{90, 0, 0}, {90, 0, 0}},
      {{120, 0, 0}, {60, 180, 180}},  // the same rotation, pitch brought into [0, 90]
      {{0, 360, 0}, {0, 0, 0}},
  };
  for (const auto& [given, expected] : cases) {
    SCOPED_TRACE(::testing::Message() << "euler " << given);
    const Vector3 read = Quaternion::Euler(given).EulerAngles();
    // The comparison is plain, without wrapping: a yaw of 359.999 where 0 is expected would fail,
    // although the rotation is nearly the same.
    ExpectNear(read, expected, 2e-3f);
    // Pitch covers just the half turn from straight up (270) to straight down (90); steeper input
    // moves into yaw and roll. The extra 0.001 leaves room for rounding at 90.
    EXPECT_TRUE((read.x >= 0 && read.x <= 90.001f) || (read.x >= 270 && read.x < 360)) << read;
    EXPECT_GE(read.y, 0);
    EXPECT_LT(read.y, 360);
    EXPECT_GE(read.z, 0);
    EXPECT_LT(read.z, 360);
  }
}

TEST(Rotation, ComposingAppliesTheRightHandSideFirstInLocalAxes) {
  const Quaternion yawRight = Quaternion::Euler(0, 90, 0);
  const Quaternion noseDown = Quaternion::Euler(30, 0, 0);
  // r × E: the increment E is taken in the drone's own axes.
  ExpectNear((yawRight * noseDown).EulerAngles(), {30, 90, 0}, 1e-3f);
  // Nose down by 30° makes forward (0, -0.5, 0.866); the yaw then carries the forward part onto
  // right and leaves the drop alone.
  ExpectNear((yawRight * noseDown) * Vector3::Forward(), Vector3(0.8660254f, -0.5f, 0));
}

TEST(Rotation, LookRotationAndFromTo) {
  ExpectNear(Quaternion::LookRotation(Vector3::Right()) * Vector3::Forward(), Vector3::Right());
  ExpectNear(Quaternion::LookRotation(Vector3::Right()) * Vector3::Up(), Vector3::Up());
  ExpectNear(Quaternion::LookRotation(Vector3(0, 0, 1)).EulerAngles(), {0, 0, 0});
  // Down lies along the vertical axis, where the roll about the line of sight is ambiguous, so
  // just the forward direction is checked.
  ExpectNear(Quaternion::LookRotation(Vector3::Down()) * Vector3::Forward(), Vector3::Down());
  ExpectNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Right()) * Vector3::Up(), Vector3::Right());
  // Opposite vectors have a zero cross product and so give no axis; some perpendicular one must be
  // picked, and the half turn must still arrive.
  ExpectNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Down()) * Vector3::Up(), Vector3::Down());
}

TEST(Rotation, SlerpAndLerpClampTheirFraction) {
  const Quaternion a = Quaternion::Identity();
  const Quaternion b = Quaternion::Euler(0, 90, 0);
  ExpectNear(Slerp(a, b, 0.5f).EulerAngles(), {0, 45, 0}, 1e-3f);
  // Fractions outside 0 to 1 stop at the ends: 2.0 gives b, not 180°, and -1.0 gives a.
  ExpectNear(Slerp(a, b, 2.0f).EulerAngles(), {0, 90, 0}, 1e-3f);
  ExpectNear(Slerp(a, b, -1.0f).EulerAngles(), {0, 0, 0}, 1e-3f);
  EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, -0.5f), 0.0f);
  ExpectNear(Lerp(Vector3(0, 0, 0), Vector3(2, 4, 6), 3.0f), {2, 4, 6});
}

TEST(Rotation, AnglesBetweenVectors) {
  EXPECT_NEAR(Angle(Vector3::Forward(), Vector3::Right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(Vector3::Forward(), Vector3(0, 0, 5)), 0.0f, 1e-3f);
  // A zero vector has no direction; the angle is defined as 0 instead of NaN from a division by
  // zero length.
  EXPECT_EQ(Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
  EXPECT_NEAR(SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, 1e-4f);
  // The sign comes from the axis: about up, a turn to the right counts as positive and one to the
  // left as negative.
  EXPECT_NEAR(SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f, 1e-4f);
  EXPECT_NEAR(Angle(Quaternion::Identity(), Quaternion::Euler(0, 30, 0)), 30.0f, 1e-2f);
}

}  // namespace
}  // namespace engine
