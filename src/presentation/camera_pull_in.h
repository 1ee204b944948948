#pragma once

#include <limits>

#include "platform/core/content/field_codec.h"
#include "platform/math/vector3.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

// What a chase camera keeps clear of, and how.
struct CameraClearance {
  engine::LayerMask mask;
  // Room kept round the eye.
  float radius = 0.12f;
  // Kept from the surface on top of the radius.
  float margin = 0.04f;
  // How fast the camera goes back out, as the share of the way left per second.
  float pullOutRate = 4.0f;
};

// Keeps a chase camera out of the walls round its drone. The camera hangs on a boom: up from
// the drone to the camera's height, then back to where it wants to be. A ceiling lowers the
// boom; a wall behind shortens it, at once, so the view never shows the inside of a wall, and
// it grows back gently, so a drone skimming past a corner does not shake the view. Fully
// shortened, the camera looks on over the top of its drone rather than from inside it.
class CameraPullIn {
 public:
  // Where the camera goes this physics step, for a drone at `drone` and a camera that wants to
  // be at `wanted`.
  engine::Vector3 Place(engine::PhysicsWorld& world, const engine::Vector3& drone, const engine::Vector3& wanted,
                        const CameraClearance& clearance, float dt);
  // How far up (or down, for a negative `height`) from the drone the boom may start.
  static float Headroom(engine::PhysicsWorld& world, const engine::Vector3& drone, float height,
                        const CameraClearance& clearance);
  // How far from `pivot` the camera may sit towards `wanted`: the whole way when nothing is
  // in between.
  static float Room(engine::PhysicsWorld& world, const engine::Vector3& pivot, const engine::Vector3& wanted,
                    const CameraClearance& clearance);
  // The boom's length after one step towards `room`.
  float Follow(float room, float pullOutRate, float dt);
  // Forgets the length, so the next placement takes the room it finds at once (after a
  // respawn the camera starts over somewhere else).
  void Reset() { length_ = std::numeric_limits<float>::infinity(); }
  float length() const { return length_; }

 private:
  float length_ = std::numeric_limits<float>::infinity();
};

}  // namespace game
