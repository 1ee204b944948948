#pragma once

#include "platform/core/content/component_registry.h"

namespace game {

// Every component type, record and enumeration of the game that scene and template files use.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game
