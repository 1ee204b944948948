#pragma once

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

// Where a camera stands and what it sees; enough to project without any GPU.
struct CameraView {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Rect viewport{0.0f, 0.0f, 1.0f, 1.0f};  // fractions of the screen, y = 0 at the bottom

  Vector3 Forward() const { return rotation * Vector3::Forward(); }
  Vector3 Up() const { return rotation * Vector3::Up(); }
  Vector3 Right() const { return rotation * Vector3::Right(); }
};

// A viewport in whole pixels, y = 0 at the bottom row.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

// x and y are pixels from the bottom-left corner of the screen; depth is the distance in front
// of the camera along its forward axis, negative for points behind it (whose x and y then come
// out mirrored, as a projection through the eye does).
struct ScreenPoint {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;

  bool IsBehindCamera() const { return depth <= 0.0f; }
};

struct ScreenRay {
  Vector3 origin;
  Vector3 direction;  // unit length

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The viewport clamped to the screen; fractions outside [0, 1] are cut off.
PixelRect ViewportPixels(const Rect& viewport, int screen_width, int screen_height);
float ViewportAspect(const Rect& viewport, int screen_width, int screen_height);

Matrix4x4 ViewMatrix(const CameraView& camera);
Matrix4x4 ProjectionMatrix(const CameraView& camera, float aspect);
Matrix4x4 ViewProjectionMatrix(const CameraView& camera, int screen_width, int screen_height);

ScreenPoint WorldToScreenPoint(const CameraView& camera, const Vector3& world, int screen_width, int screen_height);
// `screen` is in pixels from the bottom-left corner; the ray starts on the near plane.
ScreenRay ScreenPointToRay(const CameraView& camera, const Vector2& screen, int screen_width, int screen_height);

}  // namespace engine
