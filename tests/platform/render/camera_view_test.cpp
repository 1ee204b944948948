/*
 * Checks the mapping from world points to screen pixels and back to rays, for a 60° camera on a
 * 1280 by 720 screen. Viewports are fractions of the screen, and screen y grows upwards from the
 * bottom. WorldToScreenPoint is tested for side, depth and the edges of the view; ScreenPointToRay
 * is then held against it by sending projected points back out as rays. Most cameras are turned
 * and given a part of the screen, so a missed rotation or viewport offset shows.
 */
#include "platform/render/camera_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

CameraView CameraAt(const Vector3& position, const Quaternion& rotation = Quaternion::Identity(),
                    const Rect& viewport = {0, 0, 1, 1}) {
  CameraView camera;
  camera.position = position;
  camera.rotation = rotation;
  camera.fieldOfView = 60.0f;
  camera.nearClip = 0.3f;
  camera.farClip = 1000.0f;
  camera.viewport = viewport;
  return camera;
}

// For a point behind the camera only the behind flag is checked, so dx and dy are left at 0 there.
struct ProjectionCase {
  const char* name;
  Vector3 offset;  // in the camera's own axes
  int dx;          // sign of x relative to the viewport centre
  int dy;
  bool behind;
};

// Empty: it only ties the parameter type to the suite. The instantiated tests run under
// Cases/WorldToScreenTest, apart from the plain TEST that shares the name.
class WorldToScreenTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(WorldToScreenTest, PointsLandWhereTheCameraSeesThem) {
  const ProjectionCase& c = GetParam();
  // A camera turned and placed away from the origin, in the top-right quarter of the screen.
  const Quaternion rotation = Quaternion::Euler(0.0f, 90.0f, 0.0f);
  const CameraView camera = CameraAt({5.0f, 2.0f, -3.0f}, rotation, {0.5f, 0.5f, 0.5f, 0.5f});
  const Vector3 world = camera.position + rotation * c.offset;
  const ScreenPoint p = WorldToScreenPoint(camera, world, kWidth, kHeight);
  // Centre of the top-right quarter: 640 + 640 / 2 = 960 and 360 + 360 / 2 = 540.
  const float cx = 960.0f, cy = 540.0f;
  // Offsets under a hundredth of a pixel count as centred, so float rounding does not turn an
  // expected 0 into 1 or -1.
  const auto sign = [](float v) { return std::fabs(v) < 1e-2f ? 0 : (v > 0 ? 1 : -1); };
  EXPECT_EQ(p.IsBehindCamera(), c.behind) << c.name;
  if (!c.behind) {
    EXPECT_EQ(sign(p.x - cx), c.dx) << c.name << " x=" << p.x;
    EXPECT_EQ(sign(p.y - cy), c.dy) << c.name << " y=" << p.y;
    // Depth is measured along the camera's forward axis, not as straight distance: "down right"
    // expects 4, though the point is sqrt(18) = 4.24 away.
    EXPECT_NEAR(p.depth, c.offset.z, 1e-3f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorldToScreenTest,
                         ::testing::Values(ProjectionCase{"ahead", {0, 0, 10}, 0, 0, false},
                                           ProjectionCase{"right", {2, 0, 10}, 1, 0, false},
                                           ProjectionCase{"left", {-2, 0, 10}, -1, 0, false},
                                           ProjectionCase{"up", {0, 3, 10}, 0, 1, false},
                                           ProjectionCase{"down right", {1, -1, 4}, 1, -1, false},
                                           ProjectionCase{"behind", {0, 0, -10}, 0, 0, true},
                                           ProjectionCase{"behind right", {4, 0, -0.5f}, 0, 0, true}),
                         [](const ::testing::TestParamInfo<ProjectionCase>& param_info) {
                           std::string name = param_info.param.name;
                           // Test names may hold only letters, digits and underscores, so "down
                           // right" becomes "down_right".
                           for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                           return name;
                         });

TEST(WorldToScreenTest, FieldOfViewEdgesMeetTheViewportEdges) {
  // 60° vertical: the top edge at distance d lies d·tan 30° above the axis.
  const CameraView camera = CameraAt({0, 0, 0});
  const float d = 10.0f, half = d * std::tan(30.0f * kDeg2Rad);
  const ScreenPoint top = WorldToScreenPoint(camera, {0, half, d}, kWidth, kHeight);
  // The horizontal half-extent is the vertical one times the aspect ratio, 5.774 * 1280 / 720 =
  // 10.264. half comes first in the product, so the division is done in floats and not as 1280 /
  // 720 = 1.
  const ScreenPoint right = WorldToScreenPoint(camera, {half * kWidth / kHeight, 0, d}, kWidth, kHeight);
  EXPECT_NEAR(top.y, kHeight, 0.05f);
  EXPECT_NEAR(top.x, kWidth / 2.0f, 0.05f);
  EXPECT_NEAR(right.x, kWidth, 0.05f);
}

TEST(ScreenPointToRayTest, RayThroughAProjectedPointPassesThroughIt) {
  const CameraView camera = CameraAt({1, 4, -2}, Quaternion::Euler(20.0f, 135.0f, 0.0f), {0.0f, 0.0f, 0.5f, 0.5f});
  for (const Vector3& local : {Vector3{1.0f, -0.5f, 6.0f}, Vector3{-2.0f, 1.0f, 9.0f}, Vector3{3.0f, 2.0f, 20.0f}}) {
    // The local points have positive z, so they lie in front of the camera; a point behind it has
    // no screen position to send back.
    const Vector3 world = camera.position + camera.rotation * local;
    const ScreenPoint p = WorldToScreenPoint(camera, world, kWidth, kHeight);
    ASSERT_FALSE(p.IsBehindCamera());
    const ScreenRay ray = ScreenPointToRay(camera, {p.x, p.y}, kWidth, kHeight);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    // The closest point of the ray to the target is the target itself.
    const float along = Dot(world - ray.origin, ray.direction);
    EXPECT_LT(Distance(ray.GetPoint(along), world), 1e-3f) << world;
    // The ray starts on the near plane.
    EXPECT_NEAR(Dot(ray.origin - camera.position, camera.Forward()), camera.nearClip, 1e-5f);
  }
}

TEST(ScreenPointToRayTest, ViewportCentreLooksAlongTheCameraForward) {
  const CameraView camera = CameraAt({0, 0, 0}, Quaternion::Euler(-30.0f, 45.0f, 0.0f), {0.5f, 0.0f, 0.5f, 0.5f});
  // The viewport is the bottom-right quarter, centred at 640 + 320 = 960 and 0 + 180 = 180.
  const ScreenRay ray = ScreenPointToRay(camera, {960.0f, 180.0f}, kWidth, kHeight);
  EXPECT_NEAR(Dot(ray.direction, camera.Forward()), 1.0f, 1e-5f);
}

TEST(ViewportPixelsTest, FractionsBecomeWholePixelsClampedToTheScreen) {
  EXPECT_EQ(ViewportPixels({0.5f, 0.5f, 0.5f, 0.5f}, kWidth, kHeight), (PixelRect{640, 360, 640, 360}));
  EXPECT_EQ(ViewportPixels({0.0f, 0.0f, 1.0f, 1.0f}, kWidth, kHeight), (PixelRect{0, 0, kWidth, kHeight}));
  // Clipped on two sides: x runs from 960 to 1600 and is cut at 1280, leaving 320; y runs from
  // -360 to 360 and is cut at 0, leaving 360.
  EXPECT_EQ(ViewportPixels({0.75f, -0.5f, 0.5f, 1.0f}, kWidth, kHeight), (PixelRect{960, 0, 320, 360}));
  // A viewport wholly off the screen gets width 0, not a negative one.
  EXPECT_EQ(ViewportPixels({2.0f, 0.0f, 1.0f, 1.0f}, kWidth, kHeight).width, 0);
}

}  // namespace
}  // namespace engine
