#pragma once

#include <array>
#include <ostream>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

// A 4×4 matrix for column vectors, stored column by column so it uploads to GL unchanged.
// Transforms compose right to left: (a * b) applies b first.
struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 Zero();
  static Matrix4x4 Translate(const Vector3& t);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& s);
  // Scale first, then rotation, then translation: a scene object's local-to-world matrix.
  static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
  // Left-handed view space (the camera looks along +z) to GL clip space, depth -1 at `near`
  // and +1 at `far`. `fov_degrees` is the vertical field of view.
  static Matrix4x4 Perspective(float fov_degrees, float aspect, float near_clip, float far_clip);
  // Maps the box [left, right] × [bottom, top] × [near, far] to the clip cube, z forward.
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float near_clip, float far_clip);

  float& At(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }
  Vector4 Column(int column) const;
  Vector3 GetPosition() const { return {At(0, 3), At(1, 3), At(2, 3)}; }
  // Length of each basis column: the scale of a TRS matrix.
  Vector3 GetScale() const;

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  // General inverse; a singular matrix yields the zero matrix.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transposed() const;
  // Full projective transform, divided by w (a w of 0 leaves the point undivided).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform, ignoring the bottom row: faster for TRS matrices.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  // Directions: no translation.
  Vector3 MultiplyVector(const Vector3& v) const;

  bool operator==(const Matrix4x4& o) const { return m == o.m; }
};

std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix);

}  // namespace engine
