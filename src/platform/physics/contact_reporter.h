#pragma once

#include <cstdint>
#include <set>
#include <utility>

class btCollisionDispatcher;

namespace engine {

// Turns the contacts Bullet keeps after a step into collision and trigger notifications:
// a collision enter once per start of contact between two bodies (or a body and static
// geometry), a trigger enter once per entry of a body or collider into a trigger volume.
class ContactReporter {
 public:
  void Report(btCollisionDispatcher& dispatcher);
  // Forgets every pair of this body or collider, so that its next contact is a new one.
  void Forget(int64_t id);

 private:
  using Pair = std::pair<int64_t, int64_t>;
  // Bodies and static colliders in contact, lower id first.
  std::set<Pair> touching_;
  // (trigger collider, body or static collider inside it).
  std::set<Pair> inside_;
};

}  // namespace engine
