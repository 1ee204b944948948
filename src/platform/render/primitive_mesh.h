#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/render/render_frame.h"

namespace engine {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

// Triangles wind so that Cross(b - a, c - a) points along the outward normal.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
};

// The unit shapes described with PrimitiveShape. `detail` scales the number of segments of
// round shapes (1 is the default tessellation).
MeshData BuildPrimitiveMesh(PrimitiveShape shape, int detail = 1);

}  // namespace engine
