#include "platform/render/visibility.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

MeshInstance BoxAt(const Vector3& position, int layer, float size = 1.0f) {
  MeshInstance mesh;
  mesh.shape = PrimitiveShape::Box;
  mesh.model = Matrix4x4::TRS(position, Quaternion::Identity(), Vector3::One() * size);
  mesh.layer = layer;
  return mesh;
}

RenderCamera CameraWithMask(uint32_t mask) {
  RenderCamera camera;
  camera.view.position = {0, 0, 0};
  camera.cullingMask = mask;
  return camera;
}

TEST(LayerMaskTest, OnlyLayersZeroToThirtyOneCanBeInAMask) {
  EXPECT_TRUE(LayerInMask(1u << 9, 9));
  EXPECT_FALSE(LayerInMask(1u << 9, 8));
  EXPECT_TRUE(LayerInMask(kAllLayers, 31));
  EXPECT_FALSE(LayerInMask(kAllLayers, 32));
  EXPECT_FALSE(LayerInMask(kAllLayers, -1));
}

TEST(SelectVisibleMeshesTest, EachCameraSeesOnlyTheLayersOfItsMask) {
  // Four player HUD layers, as in split screen: every camera sees the world and its own HUD.
  std::vector<MeshInstance> meshes = {BoxAt({0, 0, 5}, 0)};
  for (int k = 0; k < 4; ++k) meshes.push_back(BoxAt({0, 0, 6}, 8 + k));
  for (int k = 0; k < 4; ++k) {
    const uint32_t mask = 1u | (1u << (8 + k));
    EXPECT_EQ(SelectVisibleMeshes(meshes, CameraWithMask(mask), 16.0f / 9.0f),
              (std::vector<uint32_t>{0u, static_cast<uint32_t>(1 + k)}))
        << "camera " << k;
  }
  EXPECT_TRUE(SelectVisibleMeshes(meshes, CameraWithMask(0), 1.0f).empty());
}

TEST(SelectVisibleMeshesTest, MeshesOutsideTheViewAreLeftOut) {
  const std::vector<MeshInstance> meshes = {
      BoxAt({0, 0, 10}, 0),          // ahead
      BoxAt({0, 0, -10}, 0),         // behind
      BoxAt({100, 0, 10}, 0),        // far to the right
      BoxAt({0, 0, 2000}, 0),        // beyond the far plane
      BoxAt({0, 0, -1.2f}, 0, 4.0f), // behind, but large enough to reach into view
      BoxAt({12, 0, 10}, 0, 6.0f),   // centre outside, edge inside
  };
  EXPECT_EQ(SelectVisibleMeshes(meshes, CameraWithMask(kAllLayers), 16.0f / 9.0f), (std::vector<uint32_t>{0, 4, 5}));
}

TEST(SelectVisibleMeshesTest, BoundsFollowTheLargestScaleOfTheShape) {
  MeshInstance pole;
  pole.shape = PrimitiveShape::Cylinder;  // 2 units tall before scaling
  pole.model = Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {0.5f, 20.0f, 0.5f});
  EXPECT_GE(MeshBounds(pole).radius, 20.0f);
  // Its middle is behind the camera but the top reaches in front of it.
  RenderCamera camera = CameraWithMask(kAllLayers);
  camera.view.position = {0, 15, -3};
  camera.view.rotation = Quaternion::Euler(0, 0, 0);
  EXPECT_EQ(SelectVisibleMeshes({pole}, camera, 1.0f).size(), 1u);
}

TEST(CameraDrawOrderTest, LowerDepthFirstAndTiesInListOrder) {
  std::vector<RenderCamera> cameras(4);
  cameras[0].depth = 2;
  cameras[1].depth = -1;
  cameras[2].depth = 2;
  cameras[3].depth = 0;
  EXPECT_EQ(CameraDrawOrder(cameras), (std::vector<uint32_t>{1, 3, 0, 2}));
}

}  // namespace
}  // namespace engine
