/*
 * Turns pushes on a body into velocity changes made at once (Impulse, VelocityChange) or sums kept
 * for the next step (Force, Acceleration). The relative and explosion variants only work out a
 * world-axis vector and pass it to AddForce or AddTorque, which hold the kinematic check and the
 * handling of modes. The pose lives in the transform, not here.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace engine {

Vector3 Rigidbody::position() const { return transform().position(); }
void Rigidbody::SetPosition(const Vector3& position) { transform().SetPosition(position); }
Quaternion Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetRotation(const Quaternion& rotation) { transform().SetRotation(rotation); }

// `mass` is a public field, so zero, negative, infinite and NaN values are read as 1 to keep the
// division in AddForce finite.
float Rigidbody::SafeMass() const { return std::isfinite(mass) && mass > 0.0f ? mass : 1.0f; }

// The inertia is a diagonal in the body's axes, so the vector is turned into them, divided per
// axis and turned back. An axis without positive inertia gives 0: unrotated, (4, 5, 8) over (2, 0,
// 4) becomes (2, 0, 2).
Vector3 Rigidbody::ApplyInverseInertia(const Vector3& worldVector) const {
  const Quaternion turn = rotation();
  const Vector3 local = turn.Inverse() * worldVector;
  auto divide = [](float value, float by) { return by > 0.0f ? value / by : 0.0f; };
  return turn * Vector3{divide(local.x, inertia_.x), divide(local.y, inertia_.y), divide(local.z, inertia_.z)};
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: velocity_ += force / SafeMass(); break;
    case ForceMode::VelocityChange: velocity_ += force; break;
  }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularVelocity_ += ApplyInverseInertia(torque); break;
    case ForceMode::VelocityChange: angularVelocity_ += torque; break;
  }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddExplosionForce(float force, const Vector3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  // Written as a negation so that a NaN radius is refused as well; it also keeps the division by
  // `radius` below valid.
  if (!(radius > 0.0f)) return;
  const Vector3 here = position();
  const float distance = Distance(here, center);
  if (distance > radius) return;
  // The lowered centre only tilts the push upwards; the fall-off uses the true distance.
  Vector3 direction = (here - (center - Vector3::Up() * upwardsModifier)).Normalized();
  if (direction == Vector3::Zero()) direction = Vector3::Up();
  // With force 100, radius 10 and distance 4 the push is 100 * (1 - 0.4) = 60.
  AddForce(direction * (force * (1.0f - distance / radius)), mode);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* world = engine().GetService<PhysicsWorld>()) world->Register(*this);
}

void Rigidbody::OnDisable() {
  // Uses the world kept on the body, so one that has no world is skipped.
  if (world_) world_->Unregister(*this);
}

}  // namespace engine
