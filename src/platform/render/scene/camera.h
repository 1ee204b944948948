#pragma once

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/render/camera_view.h"
#include "platform/render/render_frame.h"

namespace engine {

// A camera of the scene: where it looks from (its transform), what it shows (culling mask by
// render layer) and where on the screen (viewport rectangle in fractions, y = 0 at the bottom).
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
  LayerMask cullingMask;
  int depth = 0;
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor = Color::Black();

  CameraView view() const;
  // Pixels from the bottom-left corner of the screen, depth along the camera's forward axis.
  ScreenPoint WorldToScreenPoint(const Vector3& world) const;
  ScreenRay ScreenPointToRay(const Vector2& screen) const;
  int pixelWidth() const;
  int pixelHeight() const;

  // The camera tagged "MainCamera", else the first enabled one; nullptr when none is enabled.
  static Camera* Main(Engine& engine);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
