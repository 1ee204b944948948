/*
 * Decides what a camera draws and in which order cameras run. Meshes are reduced to bounding
 * spheres and tested against six planes taken from the camera's combined matrix, after a cheaper
 * layer test. Results are indexes into the caller's lists, so they go stale if those lists are
 * reordered.
 */
#include "platform/render/visibility.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

// Half diagonals of the unscaled shapes, rounded up so the sphere doesn't fall short: a unit box
// needs 0.86603 and gets 0.8661.
float PrimitiveBoundingRadius(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box: return 0.8661f;
    case PrimitiveShape::Sphere: return 0.5f;
    case PrimitiveShape::Cylinder: return 1.1181f;
    case PrimitiveShape::Capsule: return 1.0f;
    case PrimitiveShape::Cone: return 0.7072f;
    case PrimitiveShape::Plane: return 7.0711f;
    case PrimitiveShape::Quad: return 0.7072f;
  }
  return 1.0f;
}

BoundingSphere MeshBounds(const MeshInstance& mesh) {
  const Vector3 scale = mesh.model.GetScale();
  // The largest axis covers any rotation but is generous for flat shapes: a 6 by 0.5 by 4 box gets
  // radius 5.2.
  const float largest = std::max({scale.x, scale.y, scale.z});
  return {mesh.model.GetPosition(), PrimitiveBoundingRadius(mesh.shape) * largest};
}

ViewFrustum::ViewFrustum(const Matrix4x4& m) {
  // Gribb–Hartmann: each plane is the last row plus or minus one of the others.
  const auto row = [&m](int r) { return Vector4{m.At(r, 0), m.At(r, 1), m.At(r, 2), m.At(r, 3)}; };
  const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const auto add = [](const Vector4& a, const Vector4& b, float s) {
    return Vector4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
  };
  planes_[0] = add(r3, r0, 1.0f);
  planes_[1] = add(r3, r0, -1.0f);
  planes_[2] = add(r3, r1, 1.0f);
  planes_[3] = add(r3, r1, -1.0f);
  planes_[4] = add(r3, r2, 1.0f);
  planes_[5] = add(r3, r2, -1.0f);
  // Unit normals turn the plane equation into a true distance, which Intersects compares with a
  // radius. A zero normal is left alone to avoid dividing by zero.
  for (Vector4& p : planes_) {
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (length > 0.0f) p = {p.x / length, p.y / length, p.z / length, p.w / length};
  }
}

bool ViewFrustum::Intersects(const BoundingSphere& sphere) const {
  for (const Vector4& p : planes_) {
    const float distance = p.x * sphere.center.x + p.y * sphere.center.y + p.z * sphere.center.z + p.w;
    // Normals point inwards, so only a sphere wholly behind one plane is rejected. One near a
    // corner may pass while outside, which costs a draw but loses nothing visible.
    if (distance < -sphere.radius) return false;
  }
  return true;
}

void SelectVisibleMeshes(const std::vector<MeshInstance>& meshes, const RenderCamera& camera, float aspect,
                         std::vector<uint32_t>& out) {
  out.clear();
  const ViewFrustum frustum(ProjectionMatrix(camera.view, aspect) * ViewMatrix(camera.view));
  for (size_t i = 0; i < meshes.size(); ++i) {
    const MeshInstance& mesh = meshes[i];
    if (!LayerInMask(camera.cullingMask, mesh.layer)) continue;
    if (!frustum.Intersects(MeshBounds(mesh))) continue;
    out.push_back(static_cast<uint32_t>(i));
  }
}

std::vector<uint32_t> SelectVisibleMeshes(const std::vector<MeshInstance>& meshes, const RenderCamera& camera,
                                          float aspect) {
  std::vector<uint32_t> out;
  SelectVisibleMeshes(meshes, camera, aspect, out);
  return out;
}

std::vector<uint32_t> CameraDrawOrder(const std::vector<RenderCamera>& cameras) {
  std::vector<uint32_t> order(cameras.size());
  std::iota(order.begin(), order.end(), 0u);
  // Stability keeps cameras of equal depth in list order: depths 2, 0, 0 give 1, 2, 0.
  std::stable_sort(order.begin(), order.end(),
                   [&cameras](uint32_t a, uint32_t b) { return cameras[a].depth < cameras[b].depth; });
  return order;
}

}  // namespace engine
