#pragma once

#include <vector>

#include "platform/core/content/field_codec.h"
#include "platform/math/vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// How AddForce and its relatives read their vector.
enum class ForceMode {
  Force,           // mass × distance / s², spread over the next physics step
  Acceleration,    // distance / s², over the next step, whatever the mass
  Impulse,         // mass × distance / s, at once
  VelocityChange,  // distance / s, at once, whatever the mass
};

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// How the friction or bounciness of two touching colliders is combined. When the two sides
// ask for different rules, the later one in this list wins.
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct ContactPoint {
  Vector3 point;
  // Points from the other surface towards the receiving body.
  Vector3 normal;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  // Negative while the two shapes overlap.
  float separation = 0.0f;
};

// What a body touched, as seen by the receiving side: every field describes the OTHER side.
// The pointers are valid for the duration of the notification.
struct Collision {
  // The other body's object, or the other collider's object for static geometry.
  GameObject* gameObject = nullptr;
  // The other side's collider at the first contact point.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::vector<ContactPoint> contacts;
  // Velocity of the other side relative to the receiver, as it was before the step.
  Vector3 relativeVelocity;
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  // The collider's own object.
  GameObject* gameObject = nullptr;
  // The body the collider belongs to, if any.
  Rigidbody* rigidbody = nullptr;
};

inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayersMask{0xffffffffu};
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};

}  // namespace engine
