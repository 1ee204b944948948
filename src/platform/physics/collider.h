#pragma once

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderEntry;

// A solid or a trigger volume. Placed by its object's transform (scale included) and offset
// by `center` in the object's own axes.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center;
  float friction = 0.6f;
  float bounciness = 0.0f;
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  // The nearest Rigidbody on this object or above it; none for static geometry.
  Rigidbody* attachedRigidbody() const;

 protected:
  // Only the shaped kinds below exist.
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class BulletWorld;

  PhysicsWorld* world_ = nullptr;
  ColliderEntry* entry_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::One();
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// Two half spheres joined by a cylinder; `height` is the whole length, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  // The long axis: 0 = x, 1 = y, 2 = z.
  int direction = 1;
};

}  // namespace engine
