/*
 * Checks the matrix type against results worked out another way: quaternion arithmetic,
 * hand-computed points, and the corners of a view volume. Matrices act on column vectors, so the
 * right-hand factor of a product applies first. Floats are compared within a tolerance, apart from
 * the singular inverse, which must match exactly.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

TEST(Matrix4x4Test, TrsAppliesScaleThenRotationThenTranslation) {
  const Vector3 t{1.0f, 2.0f, 3.0f};
  const Quaternion q = Quaternion::Euler(10.0f, 70.0f, -25.0f);
  const Vector3 s{2.0f, 0.5f, 3.0f};
  const Matrix4x4 m = Matrix4x4::TRS(t, q, s);
  for (const Vector3& p : {Vector3{1, 0, 0}, Vector3{0.3f, -2.0f, 5.0f}, Vector3{-4, 1, 0.5f}}) {
    ExpectNear(m.MultiplyPoint3x4(p), t + q * Scale(s, p));
    ExpectNear(m.MultiplyPoint(p), t + q * Scale(s, p));
    // A direction is scaled and turned but not moved, so t is missing from the expected value.
    ExpectNear(m.MultiplyVector(p), q * Scale(s, p));
  }
  ExpectNear(m.GetPosition(), t);
  ExpectNear(m.GetScale(), s);
}

TEST(Matrix4x4Test, ProductComposesRightToLeft) {
  const Matrix4x4 move = Matrix4x4::Translate({5.0f, 0.0f, 0.0f});
  const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::AngleAxis(90.0f, Vector3::Up()));
  // Turning right by 90° takes forward onto right; the move comes after.
  ExpectNear((move * turn).MultiplyPoint(Vector3::Forward()), {6.0f, 0.0f, 0.0f});
  // Moving first puts forward at (5, 0, 1); the right turn then takes x onto -z and z onto x,
  // giving (1, 0, -5).
  ExpectNear((turn * move).MultiplyPoint(Vector3::Forward()), {1.0f, 0.0f, -5.0f});
}

TEST(Matrix4x4Test, InverseUndoesTrsAndProjection) {
  const Matrix4x4 trs = Matrix4x4::TRS({3, -1, 7}, Quaternion::Euler(30, 200, 15), {1.5f, 2.0f, 0.25f});
  const Matrix4x4 projection = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 500.0f);
  // A projection's bottom row is not 0, 0, 0, 1, so an inverse that handles just scale, rotation
  // and translation would fail on the last two.
  for (const Matrix4x4& m : {trs, projection, projection * trs}) {
    const Matrix4x4 product = m * m.Inverse();
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_NEAR(product.At(row, column), row == column ? 1.0f : 0.0f, 1e-4f);
      }
    }
  }
  // Flattening y leaves nothing to invert; the answer for a singular matrix is the zero matrix,
  // not infinities or NaN.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4Test, PerspectiveMapsClipPlanesToTheDepthRangeLookingAlongPlusZ) {
  const Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
  // MultiplyPoint divides by w, so the near plane comes out at -1 and the far plane at 1.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.0f, 1e-4f);
  // At 90° vertical, the top edge at distance d is d up; the right edge is aspect × d across.
  ExpectNear(p.MultiplyPoint({0, 10, 10}), {0.0f, 1.0f, p.MultiplyPoint({0, 0, 10}).z});
  // At distance 10 the half height is 10, and aspect 2 makes the half width 20.
  EXPECT_NEAR(p.MultiplyPoint({20, 0, 10}).x, 1.0f, 1e-5f);
  // Points behind the eye get a negative w.
  EXPECT_LT((p * Vector4{0, 0, -5, 1}).w, 0.0f);
}

TEST(Matrix4x4Test, OrthographicMapsTheBoxToTheClipCube) {
  const Matrix4x4 o = Matrix4x4::Orthographic(-2, 6, 0, 4, -10, 10);
  ExpectNear(o.MultiplyPoint({-2, 0, -10}), {-1, -1, -1});
  ExpectNear(o.MultiplyPoint({6, 4, 10}), {1, 1, 1});
  // The box's centre: x is (-2 + 6) / 2 = 2, y is (0 + 4) / 2 = 2, z is 0.
  ExpectNear(o.MultiplyPoint({2, 2, 0}), {0, 0, 0});
}

}  // namespace
}  // namespace engine
