#include "platform/render/scene/post_processing_behaviour.h"

#include "platform/core/content/component_registry.h"

namespace engine {

void RegisterPostProcessingBehaviourComponent(ComponentRegistry& registry) {
  registry.RegisterRecord<PostProcessProfile>([](RecordFields<PostProcessProfile>& f) {
    f.Add("bloomStrength", &PostProcessProfile::bloomStrength)
        .Add("exposure", &PostProcessProfile::exposure)
        .Add("saturation", &PostProcessProfile::saturation)
        .Add("vignette", &PostProcessProfile::vignette);
  });
  registry.Register<PostProcessingBehaviour>("PostProcessingBehaviour", [](RecordFields<PostProcessingBehaviour>& f) {
    f.Add("profile", &PostProcessingBehaviour::profile);
  });
}

}  // namespace engine
