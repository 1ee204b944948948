/*
 * Checks the built-in shapes vertex by vertex. One parameterised suite runs over the seven shapes
 * listed at its instantiation and tests winding, normals and the bounding radius that culling
 * relies on; a separate test measures the lowest and highest corner of each shape. A shape left
 * out of that list is not tested by the suite.
 */
#include "platform/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include "platform/render/visibility.h"

namespace engine {
namespace {

class PrimitiveMeshTest : public ::testing::TestWithParam<PrimitiveShape> {};

TEST_P(PrimitiveMeshTest, TrianglesFaceOutwardAlongUnitNormals) {
  const MeshData mesh = BuildPrimitiveMesh(GetParam());
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  // Checked with ASSERT because the loops below index the vertices without a check of their own.
  for (const uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
  for (const MeshVertex& v : mesh.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f);
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    const Vector3 face = Cross(b.position - a.position, c.position - a.position);
    // A triangle with almost no area, such as one with two corners in the same place, has no
    // usable direction.
    if (face.Magnitude() < 1e-7f) continue;
    EXPECT_GT(Dot(face, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    // On closed shapes an outward face also points away from the centre.
    if (GetParam() != PrimitiveShape::Plane && GetParam() != PrimitiveShape::Quad) {
      // This holds for shapes that are convex around the origin; a flat shape through the origin
      // would give a product of 0.
      EXPECT_GT(Dot(face, (a.position + b.position + c.position) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST_P(PrimitiveMeshTest, CullingBoundsHoldEveryVertexAtEveryDetail) {
  for (const int detail : {1, 2}) {
    const MeshData mesh = BuildPrimitiveMesh(GetParam(), detail);
    for (const MeshVertex& v : mesh.vertices) {
      // A radius that is too small would let culling drop a shape still in view. A corner of the
      // box lies √0.75 ≈ 0.866 from the centre, so 0.5 would not do.
      EXPECT_LE(v.position.Magnitude(), PrimitiveBoundingRadius(GetParam()) + 1e-4f) << v.position;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest,
                         ::testing::Values(PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Cylinder,
                                           PrimitiveShape::Capsule, PrimitiveShape::Cone, PrimitiveShape::Plane,
                                           PrimitiveShape::Quad));

TEST(PrimitiveMeshSizeTest, UnitShapesHaveTheirDocumentedExtent) {
  const auto extent = [](PrimitiveShape shape) {
    // Starting beyond any vertex on the wrong side lets the first vertex replace both bounds.
    Vector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : BuildPrimitiveMesh(shape).vertices) {
      low = Min(low, v.position);
      high = Max(high, v.position);
    }
    return std::make_pair(low, high);
  };
  const auto expect = [&](PrimitiveShape shape, const Vector3& low, const Vector3& high) {
    const auto [l, h] = extent(shape);
    EXPECT_LT(Distance(l, low), 1e-3f) << static_cast<int>(shape) << ' ' << l;
    EXPECT_LT(Distance(h, high), 1e-3f) << static_cast<int>(shape) << ' ' << h;
  };
  expect(PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  expect(PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  expect(PrimitiveShape::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f});
  expect(PrimitiveShape::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f});
  expect(PrimitiveShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  expect(PrimitiveShape::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f});
  expect(PrimitiveShape::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f});
}

}  // namespace
}  // namespace engine
