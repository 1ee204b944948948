#pragma once

#include "platform/core/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/physics_types.h"

namespace engine {

class PhysicsWorld;
struct BodyEntry;

// A body moved by the physics world: every collider on its object and on children without a
// Rigidbody of their own makes up its shape. The body keeps its velocities and the forces
// added since the last step itself, so without a PhysicsWorld service it is plain data.
class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Moved only by setting its transform; pushes dynamic bodies but is not pushed back.
  bool isKinematic = false;
  // Radians per second.
  float maxAngularVelocity = 7.0f;
  // Sweeps the body's motion within each step when it moves further than half its own size,
  // so small fast bodies do not pass through thin walls. Applies to bodies made of one
  // collider centred on the body (projectiles); compound bodies are stepped discretely.
  bool continuousCollision = true;

  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  Vector3 velocity() const { return velocity_; }
  void SetVelocity(const Vector3& velocity) { velocity_ = velocity; }
  // World axes, radians per second.
  Vector3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const Vector3& angularVelocity) { angularVelocity_ = angularVelocity; }
  // Diagonal of the inertia tensor in the body's own axes, as the physics world computed it
  // from the body's shape.
  Vector3 inertiaTensor() const { return inertia_; }

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // `force` is taken in the body's own axes.
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Pushes away from `center` (moved down by `upwardsModifier`), with the full `force` at the
  // centre falling linearly to nothing at `radius`; nothing beyond it.
  void AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class BulletWorld;

  float SafeMass() const;
  Vector3 ApplyInverseInertia(const Vector3& worldVector) const;

  Vector3 velocity_;
  Vector3 angularVelocity_;
  // Accumulated until the next physics step, in world axes.
  Vector3 force_;
  Vector3 acceleration_;
  Vector3 torque_;
  Vector3 angularAcceleration_;
  Vector3 inertia_ = Vector3::One();
  PhysicsWorld* world_ = nullptr;
  BodyEntry* entry_ = nullptr;
};

}  // namespace engine
