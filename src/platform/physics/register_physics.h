#pragma once

namespace engine {

class ComponentRegistry;

// Lets scene and template files use Rigidbody, BoxCollider, SphereCollider and
// CapsuleCollider with their fields.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
