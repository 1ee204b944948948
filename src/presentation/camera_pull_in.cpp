#include "presentation/camera_pull_in.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"

namespace game {
namespace {

// The camera faces its drone from where it was: a boom of no length would leave it no way to
// tell which way that is.
constexpr float kShortestBoom = 0.01f;

}  // namespace

// A ray rather than a sphere: the drone's own hull lets its centre come closer to a ceiling
// than the sphere's radius, and a sphere that starts touching would see nothing.
float CameraPullIn::Headroom(engine::PhysicsWorld& world, const engine::Vector3& drone, float height,
                             const CameraClearance& clearance) {
  const float reach = std::fabs(height);
  if (!(reach > 0.0f)) return 0.0f;
  const engine::Vector3 direction = height > 0.0f ? engine::Vector3::Up() : engine::Vector3::Down();
  engine::RaycastHit hit;
  if (!world.Raycast(drone, direction, reach + clearance.radius + clearance.margin, &hit, clearance.mask)) return height;
  return std::copysign(std::max(hit.distance - clearance.radius - clearance.margin, 0.0f), height);
}

float CameraPullIn::Room(engine::PhysicsWorld& world, const engine::Vector3& pivot, const engine::Vector3& wanted,
                         const CameraClearance& clearance) {
  const engine::Vector3 line = wanted - pivot;
  const float length = line.Magnitude();
  if (!(length > 0.0f)) return 0.0f;
  engine::RaycastHit hit;
  if (!world.SphereCast(pivot, clearance.radius, line, length + clearance.margin, &hit, clearance.mask)) return length;
  return std::clamp(hit.distance - clearance.margin, 0.0f, length);
}

float CameraPullIn::Follow(float room, float pullOutRate, float dt) {
  if (room <= length_) {
    length_ = room;
  } else {
    length_ += (room - length_) * (1.0f - std::exp(-pullOutRate * dt));
  }
  return length_;
}

engine::Vector3 CameraPullIn::Place(engine::PhysicsWorld& world, const engine::Vector3& drone,
                                    const engine::Vector3& wanted, const CameraClearance& clearance, float dt) {
  const float height = Headroom(world, drone, wanted.y - drone.y, clearance);
  const engine::Vector3 pivot{drone.x, drone.y + height, drone.z};
  const engine::Vector3 boom = engine::Vector3{wanted.x, pivot.y, wanted.z} - pivot;
  const float full = boom.Magnitude();
  if (!(full > kShortestBoom)) return pivot + boom;
  const float length = std::clamp(Follow(Room(world, pivot, pivot + boom, clearance), clearance.pullOutRate, dt),
                                  kShortestBoom, full);
  return pivot + boom * (length / full);
}

}  // namespace game
