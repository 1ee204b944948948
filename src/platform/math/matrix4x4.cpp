/*
 * Builds, combines and applies 4×4 transforms for column vectors, so in a product the right-hand
 * matrix acts first and translation sits in column 3. Most builders start from a default
 * Matrix4x4, which they count on being the identity, and set only the entries that differ;
 * Perspective starts from Zero instead. Elements are stored by column, and apart from Zero and
 * Inverse the code reaches them through At(row, column).
 */
#include "platform/math/matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::Zero() {
  Matrix4x4 r;
  r.m.fill(0.0f);
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
  Matrix4x4 r;
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

// The formula holds only for unit quaternions, hence the Normalized call. For a quarter turn about
// z (z = w = 0.7071), zz and wz are 0.5, so column 0 becomes (0, 1, 0): the x axis turns onto y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  const Quaternion n = q.Normalized();
  const float xx = n.x * n.x, yy = n.y * n.y, zz = n.z * n.z;
  const float xy = n.x * n.y, xz = n.x * n.z, yz = n.y * n.z;
  const float wx = n.w * n.x, wy = n.w * n.y, wz = n.w * n.z;
  Matrix4x4 r;
  r.At(0, 0) = 1 - 2 * (yy + zz);
  r.At(0, 1) = 2 * (xy - wz);
  r.At(0, 2) = 2 * (xz + wy);
  r.At(1, 0) = 2 * (xy + wz);
  r.At(1, 1) = 1 - 2 * (xx + zz);
  r.At(1, 2) = 2 * (yz - wx);
  r.At(2, 0) = 2 * (xz - wy);
  r.At(2, 1) = 2 * (yz + wx);
  r.At(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
  Matrix4x4 r;
  r.At(0, 0) = s.x;
  r.At(1, 1) = s.y;
  r.At(2, 2) = s.z;
  return r;
}

// Gives Translate * Rotate * Scale without the two multiplications, by scaling the rotation's
// columns. With scale 2, a quarter turn about z and translation (5, 0, 0), the point (1, 0, 0)
// goes to (2, 0, 0), (0, 2, 0) and then (5, 2, 0).
Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
  Matrix4x4 r = Rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.At(row, 0) *= s.x;
    r.At(row, 1) *= s.y;
    r.At(row, 2) *= s.z;
  }
  r.At(0, 3) = t.x;
  r.At(1, 3) = t.y;
  r.At(2, 3) = t.z;
  return r;
}

// Looks along +z and maps near_clip to depth -1 and far_clip to 1. For near 1 and far 3 the depth
// row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. The aspect must not be zero
// and the clip distances must differ.
Matrix4x4 Matrix4x4::Perspective(float fov_degrees, float aspect, float near_clip, float far_clip) {
  // The angle is the full vertical one: 90 degrees gives tan(45°) = 1 and so f = 1.
  const float f = 1.0f / std::tan(fov_degrees * kDeg2Rad * 0.5f);
  const float depth = far_clip - near_clip;
  Matrix4x4 r = Zero();
  r.At(0, 0) = f / aspect;
  r.At(1, 1) = f;
  r.At(2, 2) = (far_clip + near_clip) / depth;
  r.At(2, 3) = -2.0f * far_clip * near_clip / depth;
  // Copies z into w, so that the later division by w shrinks things with distance.
  r.At(3, 2) = 1.0f;
  return r;
}

// Maps the given box to -1 … 1 on each axis, with w left at 1. For left 0 and right 800, x = 200
// gives 200 * 2 / 800 - 1 = -0.5. Opposite bounds must differ, as their distance is a divisor.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float near_clip,
                                  float far_clip) {
  Matrix4x4 r;
  r.At(0, 0) = 2.0f / (right - left);
  r.At(1, 1) = 2.0f / (top - bottom);
  r.At(2, 2) = 2.0f / (far_clip - near_clip);
  r.At(0, 3) = -(right + left) / (right - left);
  r.At(1, 3) = -(top + bottom) / (top - bottom);
  r.At(2, 3) = -(far_clip + near_clip) / (far_clip - near_clip);
  return r;
}

Vector4 Matrix4x4::Column(int column) const {
  return {At(0, column), At(1, column), At(2, column), At(3, column)};
}

// Measures the lengths of the first three columns, so signs are lost: a scale of -2 reads as 2.
Vector3 Matrix4x4::GetScale() const {
  const auto length = [this](int c) {
    return std::sqrt(At(0, c) * At(0, c) + At(1, c) * At(1, c) + At(2, c) * At(2, c));
  };
  return {length(0), length(1), length(2)};
}

// Sums into a separate matrix, so both operands stay intact while they are read, even when they
// are the same object.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r = Zero();
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, column);
      r.At(row, column) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
          At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
          At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

// Each inv entry is a signed 3×3 determinant, already in its transposed place, so dividing by the
// determinant finishes the inverse. A matrix that cannot be inverted gives Zero, which callers
// have to expect.
Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion; m is column-major, which only transposes the intermediate naming.
  const auto& a = m;
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first stored column, reusing the four cofactors that belong to it.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7 has
  // determinant 1e-21 and gives Zero, while 1e-6 (1e-18) is still inverted.
  if (std::fabs(det) < 1e-20f) return Zero();
  Matrix4x4 r;
  for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

// For a pure rotation this is also the inverse, at far less cost.
Matrix4x4 Matrix4x4::Transposed() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) r.At(row, column) = At(column, row);
  }
  return r;
}

// Takes the point with w = 1, so translation applies, and divides by the resulting w as
// projections require.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 h = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // Under Perspective a point with z = 0 lands here; it is returned undivided.
  if (h.w == 0.0f) return {h.x, h.y, h.z};
  return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// Leaves out the bottom row and the division, so it matches MultiplyPoint only when that row is 0
// 0 0 1, as after TRS but not after Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
          At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
          At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// For directions: translation is ignored, but scale still applies, so the length can change.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

// Prints row by row, not in storage order; the identity reads [1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 0
// 1].
std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix) {
  out << '[';
  for (int row = 0; row < 4; ++row) {
    out << (row ? "; " : "");
    for (int column = 0; column < 4; ++column) out << (column ? " " : "") << matrix.At(row, column);
  }
  return out << ']';
}

}  // namespace engine
