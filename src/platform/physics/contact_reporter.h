#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class btCollisionDispatcher;

namespace engine {

// Turns the contacts Bullet keeps after a step into collision and trigger notifications:
// a collision enter once per start of contact between two bodies (or a body and static
// geometry), a trigger enter once per entry of a body or collider into a trigger volume.
class ContactReporter {
 public:
  ContactReporter();
  ~ContactReporter();

  void Report(btCollisionDispatcher& dispatcher);
  // Forgets every pair of this body or collider, so that its next contact is a new one.
  void Forget(int64_t id);


 private:
  // One contact point of a step, or one collider found inside a trigger, under its pair.
  struct PairedContact;
  struct PairedVisit;
  using Pair = std::pair<int64_t, int64_t>;
  // Bodies and static colliders in contact, lower id first; sorted.
  std::vector<Pair> touching_;
  // (trigger collider, body or static collider inside it); sorted.
  std::vector<Pair> inside_;
  // What one report gathers, kept from step to step so a step allocates nothing.
  std::vector<PairedContact> contacts_;
  std::vector<PairedVisit> visits_;
  std::vector<Pair> nowTouching_;
  std::vector<Pair> nowInside_;
};

}  // namespace engine
