/*
 * Measures angles between vectors of any length; SignedAngle takes its size from Angle and its
 * sign from the cross product.
 */
#include "platform/math/vector3.h"

namespace engine {

float Angle(const Vector3& from, const Vector3& to) {
  const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can carry the quotient past ±1, where acos returns NaN.
  const float cosine = Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  const float unsigned_angle = Angle(from, to);
  // With axis up, forward to right crosses to +y and gives +90; a perpendicular or zero cross
  // product counts as positive.
  const float sign = Dot(axis, Cross(from, to)) < 0.0f ? -1.0f : 1.0f;
  return unsigned_angle * sign;
}

}  // namespace engine
