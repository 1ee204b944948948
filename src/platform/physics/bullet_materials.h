#pragma once

#include "platform/physics/physics_types.h"

namespace engine {

// Combines the friction or bounciness of two colliders: the rule of the side whose rule comes
// later in PhysicMaterialCombine wins.
float CombineMaterialValues(float a, PhysicMaterialCombine ruleA, float b, PhysicMaterialCombine ruleB);

// Makes Bullet combine friction and bounciness per collider by those rules. Bullet holds the
// hooks process-wide; ours keep no state, so every world may install them.
void InstallMaterialCombiners();

}  // namespace engine
