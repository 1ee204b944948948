#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/render_frame.h"

namespace engine {

// Radius of the sphere around the origin that holds the unit shape.
float PrimitiveBoundingRadius(PrimitiveShape shape);

struct BoundingSphere {
  Vector3 center;
  float radius = 0.0f;
};

BoundingSphere MeshBounds(const MeshInstance& mesh);

// The six planes of a camera's view volume, normals pointing inwards.
class ViewFrustum {
 public:
  explicit ViewFrustum(const Matrix4x4& view_projection);
  bool Intersects(const BoundingSphere& sphere) const;

 private:
  Vector4 planes_[6];
};

// Indices of the meshes a camera draws: on a layer of its culling mask and inside its view.
void SelectVisibleMeshes(const std::vector<MeshInstance>& meshes, const RenderCamera& camera, float aspect,
                         std::vector<uint32_t>& out);
std::vector<uint32_t> SelectVisibleMeshes(const std::vector<MeshInstance>& meshes, const RenderCamera& camera,
                                          float aspect);

// Cameras in drawing order: by depth, ties kept in list order.
std::vector<uint32_t> CameraDrawOrder(const std::vector<RenderCamera>& cameras);

}  // namespace engine
