#pragma once

namespace engine {
class ComponentRegistry;
}  // namespace engine

namespace game {

// Lets scene and template files use "ObjectPool", "Bullet", "Explosion", "Homming",
// "Flyswatter", "WeaponDroneLink" and "EffectLifetime".
void RegisterProjectileComponents(engine::ComponentRegistry& registry);

}  // namespace game
