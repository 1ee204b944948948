#pragma once

namespace engine {

class ComponentRegistry;

// Lets scene and template files use "Camera", "PostProcessingBehaviour", "MeshRenderer",
// "ParticleSystem" and "Environment" with their records and enumerations.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
