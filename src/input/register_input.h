#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files use "MobileControls", the touch layer, and call its methods.
void RegisterInputComponents(engine::ComponentRegistry& registry);

}  // namespace game
