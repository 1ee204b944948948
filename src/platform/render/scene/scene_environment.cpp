#include "platform/render/scene/scene_environment.h"

#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
#include "platform/render/scene/render_service.h"

namespace engine {

void SceneEnvironment::OnEnable() {
  if (auto* service = engine().GetService<RenderService>()) service->AddEnvironment(*this);
}

void SceneEnvironment::OnDisable() {
  if (auto* service = engine().GetService<RenderService>()) service->RemoveEnvironment(*this);
}

void RegisterEnvironmentComponent(ComponentRegistry& registry) {
  registry.RegisterEnum<FogMode>({{{"None", 0}, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}}});
  registry.Register<SceneEnvironment>("Environment", [](RecordFields<SceneEnvironment>& f) {
    f.Add("sunDirection", &Environment::sunDirection)
        .Add("sunColor", &Environment::sunColor)
        .Add("sunIntensity", &Environment::sunIntensity)
        .Add("ambientSky", &Environment::ambientSky)
        .Add("ambientGround", &Environment::ambientGround)
        .Add("skyTop", &Environment::skyTop)
        .Add("skyHorizon", &Environment::skyHorizon)
        .Add("skyBottom", &Environment::skyBottom)
        .Add("fog", &Environment::fog)
        .Add("fogColor", &Environment::fogColor)
        .Add("fogStart", &Environment::fogStart)
        .Add("fogEnd", &Environment::fogEnd)
        .Add("fogDensity", &Environment::fogDensity);
  });
}

}  // namespace engine
