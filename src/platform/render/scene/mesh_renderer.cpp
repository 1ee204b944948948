/*
 * Keeps the render service's mesh list in step with enabling and disabling, and does nothing when
 * the engine has no such service.
 */
#include "platform/render/scene/mesh_renderer.h"

#include "platform/core/engine.h"
#include "platform/render/scene/render_service.h"

namespace engine {

void MeshRenderer::OnEnable() {
  if (auto* service = engine().GetService<RenderService>()) service->AddMeshRenderer(*this);
}

void MeshRenderer::OnDisable() {
  if (auto* service = engine().GetService<RenderService>()) service->RemoveMeshRenderer(*this);
}

}  // namespace engine
