/*
 * Connects a scene camera to rendering. While enabled, the component is registered with the
 * RenderService, and its fields and transform are copied into a plain CameraView when asked for.
 * The service is optional, so each use checks for it.
 */
#include "platform/render/scene/camera.h"

#include "platform/core/engine.h"
#include "platform/render/scene/post_processing_behaviour.h"
#include "platform/render/scene/render_service.h"

namespace engine {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

}  // namespace

// Built afresh on each call, so a result does not follow later changes to the transform or fields.
CameraView Camera::view() const {
  CameraView view;
  view.position = transform().position();
  view.rotation = transform().rotation();
  view.fieldOfView = fieldOfView;
  view.nearClip = nearClipPlane;
  view.farClip = farClipPlane;
  view.viewport = rect;
  return view;
}

// Width of the whole screen, not of this camera's `rect`, which the conversions receive through
// view(). The default size keeps them usable without a service.
int Camera::pixelWidth() const {
  const RenderService* service = engine().GetService<RenderService>();
  return service ? service->screenWidth() : kDefaultWidth;
}

int Camera::pixelHeight() const {
  const RenderService* service = engine().GetService<RenderService>();
  return service ? service->screenHeight() : kDefaultHeight;
}

ScreenPoint Camera::WorldToScreenPoint(const Vector3& world) const {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  return engine::WorldToScreenPoint(view(), world, pixelWidth(), pixelHeight());
}

ScreenRay Camera::ScreenPointToRay(const Vector2& screen) const {
  return engine::ScreenPointToRay(view(), screen, pixelWidth(), pixelHeight());
}

void Camera::OnEnable() {
  if (auto* service = engine().GetService<RenderService>()) service->AddCamera(*this);
}

void Camera::OnDisable() {
  if (auto* service = engine().GetService<RenderService>()) service->RemoveCamera(*this);
}

Camera* Camera::Main(Engine& engine) {
  const RenderService* service = engine.GetService<RenderService>();
  if (!service) {
    for (Camera* camera : engine.FindObjectsOfType<Camera>()) {
      if (camera->isActiveAndEnabled()) return camera;
    }
    return nullptr;
  }
  for (Camera* camera : service->cameras()) {
    if (camera->CompareTag("MainCamera")) return camera;
  }
  // No registered camera has the tag, so the first in the service's list stands in.
  return service->cameras().empty() ? nullptr : service->cameras().front();
}

}  // namespace engine
