#pragma once

#include "platform/core/content/component_registry.h"

namespace game {

void RegisterPresentation(engine::ComponentRegistry& registry);

}  // namespace game
