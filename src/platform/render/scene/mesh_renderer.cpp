#include "platform/render/scene/mesh_renderer.h"

#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
#include "platform/render/scene/render_service.h"

namespace engine {

void MeshRenderer::OnEnable() {
  if (auto* service = engine().GetService<RenderService>()) service->AddMeshRenderer(*this);
}

void MeshRenderer::OnDisable() {
  if (auto* service = engine().GetService<RenderService>()) service->RemoveMeshRenderer(*this);
}

void RegisterMeshRendererComponent(ComponentRegistry& registry) {
  registry.RegisterEnum<PrimitiveShape>(
      {{{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3}, {"Cone", 4}, {"Plane", 5}, {"Quad", 6}}});
  registry.RegisterRecord<Material>([](RecordFields<Material>& f) {
    f.Add("baseColor", &Material::baseColor)
        .Add("emission", &Material::emission)
        .Add("smoothness", &Material::smoothness)
        .Add("unlit", &Material::unlit)
        .Add("transparent", &Material::transparent);
  });
  registry.Register<MeshRenderer>("MeshRenderer", [](RecordFields<MeshRenderer>& f) {
    f.Add("shape", &MeshRenderer::shape).Add("material", &MeshRenderer::material).Add("castShadows", &MeshRenderer::castShadows);
  });
}

}  // namespace engine
