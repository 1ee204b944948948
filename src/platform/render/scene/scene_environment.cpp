/*
 * Enters the scene's light, sky and fog in the render service's list while enabled; without that
 * service nothing happens.
 */
#include "platform/render/scene/scene_environment.h"

#include "platform/core/engine.h"
#include "platform/render/scene/render_service.h"

namespace engine {

void SceneEnvironment::OnEnable() {
  if (auto* service = engine().GetService<RenderService>()) service->AddEnvironment(*this);
}

void SceneEnvironment::OnDisable() {
  if (auto* service = engine().GetService<RenderService>()) service->RemoveEnvironment(*this);
}

}  // namespace engine
