/*
 * Builds rotations from angles, axes and directions, reads them back as Euler angles, and measures
 * and blends them. Matrices are a stepping stone in two places: LookRotation assembles three axes
 * for FromMatrix, and EulerAngles reads its angles out of ToMatrix. A quaternion and its negation
 * mean the same rotation, so Angle, Slerp and Lerp each allow for a negative dot product.
 */
#include "platform/math/quaternion.h"

#include <cmath>

namespace engine {
namespace {

// Indexed row first, unlike the flat column-by-column array of Matrix4x4.
struct Matrix3 {
  float m[3][3];
};

// Holds only for a unit quaternion, which is why EulerAngles normalizes before calling.
Matrix3 ToMatrix(const Quaternion& q) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
           {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
           {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Columns are the rotated x, y and z axes.
Quaternion FromMatrix(const Matrix3& r) {
  const float trace = r.m[0][0] + r.m[1][1] + r.m[2][2];
  Quaternion q;
  // Each branch takes the root for a component that is large enough to divide by, with s being
  // four times that component. The identity has trace 3, so s = 4 and w = 1; a half turn about x
  // has diagonal (1, -1, -1) and trace -1, so w is 0 and the second branch gives s = 4, x = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(r.m[2][1] - r.m[1][2]) / s, (r.m[0][2] - r.m[2][0]) / s, (r.m[1][0] - r.m[0][1]) / s, 0.25f * s};
  } else if (r.m[0][0] > r.m[1][1] && r.m[0][0] > r.m[2][2]) {
    const float s = std::sqrt(1.0f + r.m[0][0] - r.m[1][1] - r.m[2][2]) * 2.0f;
    q = {0.25f * s, (r.m[0][1] + r.m[1][0]) / s, (r.m[0][2] + r.m[2][0]) / s, (r.m[2][1] - r.m[1][2]) / s};
  } else if (r.m[1][1] > r.m[2][2]) {
    const float s = std::sqrt(1.0f + r.m[1][1] - r.m[0][0] - r.m[2][2]) * 2.0f;
    q = {(r.m[0][1] + r.m[1][0]) / s, 0.25f * s, (r.m[1][2] + r.m[2][1]) / s, (r.m[0][2] - r.m[2][0]) / s};
  } else {
    const float s = std::sqrt(1.0f + r.m[2][2] - r.m[0][0] - r.m[1][1]) * 2.0f;
    q = {(r.m[0][2] + r.m[2][0]) / s, (r.m[1][2] + r.m[2][1]) / s, 0.25f * s, (r.m[1][0] - r.m[0][1]) / s};
  }
  return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
  // Roll about z first, then pitch about x, then yaw about y: q = yaw * pitch * roll.
  auto about = [](float degrees, const Vector3& axis) {
    if (degrees == 0.0f) return Identity();
    // Quaternions store half the angle: a yaw of 90 gives (0, 0.707, 0, 0.707).
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
  };
  return about(yaw, Vector3::Up()) * about(pitch, Vector3::Right()) * about(roll, Vector3::Forward());
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 unit = axis.Normalized();
  // Normalized returns exactly zero for a too-short axis, so comparing with 0 is enough.
  if (unit.SqrMagnitude() == 0.0f) return Identity();
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Looking along the up reference: any right axis perpendicular to forward will do.
    r = Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), f);
  }
  r = r.Normalized();
  // Already unit length, since f and r are perpendicular unit vectors; this order of factors gives
  // +y for f = +z and r = +x.
  const Vector3 u = Cross(f, r);
  const Matrix3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
  return FromMatrix(m);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  const float d = Dot(a, b);
  // For opposite directions the cross product and 1 + d both vanish, leaving no axis to normalize.
  // Any axis perpendicular to a serves for the half turn; the second choice covers a lying along
  // x.
  if (d < -0.999999f) {
    Vector3 axis = Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Cross(a, b);
  // Normalizing (a × b, 1 + a·b) yields the half angle without trigonometry: from x to y it is (0,
  // 0, 1, 1), which becomes a 90 degree turn about z.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Vector3 Quaternion::EulerAngles() const {
  const Matrix3 r = ToMatrix(Normalized());
  // Rounding can push the element just past 1, where asin would return NaN.
  const float sin_pitch = Clamp(-r.m[1][2], -1.0f, 1.0f);
  float pitch = std::asin(sin_pitch);
  float yaw;
  float roll;
  // The elements read here all carry a factor cos(pitch), so near ±90 degrees they fade to noise
  // and atan2 would return arbitrary angles.
  if (std::fabs(sin_pitch) < 0.9999999f) {
    yaw = std::atan2(r.m[0][2], r.m[2][2]);
    roll = std::atan2(r.m[1][0], r.m[1][1]);
  } else {
    // Gimbal lock: put the whole turn into yaw.
    yaw = std::atan2(-r.m[2][0], r.m[0][0]);
    roll = 0.0f;
  }
  return {WrapDegrees360(pitch * kRad2Deg), WrapDegrees360(yaw * kRad2Deg), WrapDegrees360(roll * kRad2Deg)};
}

float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // Close to 1 acos magnifies rounding error, so rotations less than about 0.16 degrees apart
  // count as equal.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  Quaternion end = b;
  float cosine = Dot(a, b);
  // Flipping the end's sign keeps its rotation but takes the shorter way round.
  if (cosine < 0.0f) {
    cosine = -cosine;
    end = {-b.x, -b.y, -b.z, -b.w};
  }
  // The weights below divide by sin(theta), which nears 0 here; over so small an arc Lerp is
  // nearly identical.
  if (cosine > 0.9995f) return Lerp(a, end, t);
  const float theta = std::acos(cosine);
  const float sin_theta = std::sin(theta);
  const float wa = std::sin((1.0f - t) * theta) / sin_theta;
  const float wb = std::sin(t * theta) / sin_theta;
  return Quaternion{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb}
      .Normalized();
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  // Same shorter-way flip as in Slerp, but the blend cuts straight across the arc, so turning
  // speed varies slightly with t.
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Quaternion{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                    a.w + (b.w * sign - a.w) * t}
      .Normalized();
}

}  // namespace engine
