/*
 * Converts between world space, clip space and screen pixels for a camera. The view and projection
 * matrices combine into one, which WorldToScreenPoint applies before dividing by w;
 * ScreenPointToRay undoes the same mapping with the field of view's tangent instead of inverting a
 * matrix. Both use the unclamped viewport area, while ViewportPixels gives the clamped whole-pixel
 * rectangle.
 */
#include "platform/render/camera_view.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Unclamped, so that projection stays exact for viewports hanging off the screen.
struct ViewportArea {
  float x, y, width, height;
};

ViewportArea ViewportInPixels(const Rect& viewport, int screen_width, int screen_height) {
  return {viewport.x * static_cast<float>(screen_width), viewport.y * static_cast<float>(screen_height),
          viewport.width * static_cast<float>(screen_width), viewport.height * static_cast<float>(screen_height)};
}

}  // namespace

PixelRect ViewportPixels(const Rect& viewport, int screen_width, int screen_height) {
  const float left = Clamp01(viewport.x);
  const float bottom = Clamp01(viewport.y);
  const float right = Clamp01(viewport.x + viewport.width);
  const float top = Clamp01(viewport.y + viewport.height);
  const auto px = [](float fraction, int size) { return static_cast<int>(std::lround(fraction * static_cast<float>(size))); };
  const int x0 = px(left, screen_width);
  const int y0 = px(bottom, screen_height);
  // Sizes are differences of rounded edges, not rounded sizes, so neighbouring viewports meet
  // without a gap or overlap. On a screen 101 pixels wide, the left half covers 0 to 51 and the
  // right half starts at 51 with width 50.
  return {x0, y0, std::max(0, px(right, screen_width) - x0), std::max(0, px(top, screen_height) - y0)};
}

float ViewportAspect(const Rect& viewport, int screen_width, int screen_height) {
  const ViewportArea area = ViewportInPixels(viewport, screen_width, screen_height);
  // An empty viewport has no aspect; 1 avoids a division by zero and keeps the projection finite.
  if (area.width <= 0.0f || area.height <= 0.0f) return 1.0f;
  return area.width / area.height;
}

Matrix4x4 ViewMatrix(const CameraView& camera) {
  // The camera looks along its own +z, and so does view space: no axis flip.
  const Quaternion inverse = camera.rotation.Normalized().Inverse();
  // The right-hand factor applies first: the world is moved so that the camera sits at the origin,
  // then turned by the inverse rotation.
  return Matrix4x4::Rotate(inverse) * Matrix4x4::Translate(-camera.position);
}

Matrix4x4 ProjectionMatrix(const CameraView& camera, float aspect) {
  return Matrix4x4::Perspective(camera.fieldOfView, aspect, camera.nearClip, camera.farClip);
}

Matrix4x4 ViewProjectionMatrix(const CameraView& camera, int screen_width, int screen_height) {
  return ProjectionMatrix(camera, ViewportAspect(camera.viewport, screen_width, screen_height)) * ViewMatrix(camera);
}

ScreenPoint WorldToScreenPoint(const CameraView& camera, const Vector3& world, int screen_width, int screen_height) {
  const Vector4 clip = ViewProjectionMatrix(camera, screen_width, screen_height) * Vector4{world.x, world.y, world.z, 1.0f};
  // For this projection clip w is the view-space z: the distance along the camera's forward.
  const float depth = clip.w;
  // Only the divisor is replaced near the camera plane; the returned depth stays as computed.
  const float w = std::fabs(depth) < 1e-12f ? 1e-12f : depth;
  const ViewportArea area = ViewportInPixels(camera.viewport, screen_width, screen_height);
  // Maps -1..1 to the viewport: with area.x 0 and width 800, a ratio of 0.5 gives 0.75 * 800 =
  // 600.
  return {area.x + (clip.x / w * 0.5f + 0.5f) * area.width, area.y + (clip.y / w * 0.5f + 0.5f) * area.height, depth};
}

ScreenRay ScreenPointToRay(const CameraView& camera, const Vector2& screen, int screen_width, int screen_height) {
  const ViewportArea area = ViewportInPixels(camera.viewport, screen_width, screen_height);
  const float aspect = ViewportAspect(camera.viewport, screen_width, screen_height);
  // The reverse mapping: pixel 600 of 800 gives 0.5. An empty area falls back to the centre, 0.
  const float ndc_x = area.width > 0.0f ? (screen.x - area.x) / area.width * 2.0f - 1.0f : 0.0f;
  const float ndc_y = area.height > 0.0f ? (screen.y - area.y) / area.height * 2.0f - 1.0f : 0.0f;
  const float tan_half = std::tan(camera.fieldOfView * kDeg2Rad * 0.5f);
  // A point on the plane z = 1, where the visible half height is tan_half, about 0.577 for 60
  // degrees.
  const Vector3 local{ndc_x * tan_half * aspect, ndc_y * tan_half, 1.0f};
  const Vector3 direction = (camera.rotation * local).Normalized();
  // Start on the near plane, which lies at view z = near, not at distance near.
  return {camera.position + camera.rotation * (local * camera.nearClip), direction};
}

}  // namespace engine
