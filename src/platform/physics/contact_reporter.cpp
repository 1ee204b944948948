#include "platform/physics/contact_reporter.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

struct RawContact {
  Vector3 point;
  Vector3 normalTowardsLow;  // from the higher-id side's surface towards the lower-id side
  ColliderEntry* low = nullptr;
  ColliderEntry* high = nullptr;
  float separation = 0.0f;
};

struct CollisionEvent {
  GameObject* receiver = nullptr;
  Collider* thisCollider = nullptr;
  Collision collision;
};

struct TriggerEvent {
  GameObject* receiver = nullptr;
  Collider* own = nullptr;
  Collider* other = nullptr;
};

bool Alive(const GameObject* object) { return object && object->activeInHierarchy() && !object->destroyPending(); }

bool Live(const Collider* collider) {
  return collider && collider->isActiveAndEnabled() && !collider->destroyPending() &&
         !collider->gameObject().destroyPending();
}

Vector3 VelocityBeforeStep(const ColliderEntry& entry) {
  return entry.owner ? entry.owner->velocityBeforeStep : Vector3::Zero();
}

Rigidbody* BodyOf(const ColliderEntry& entry) { return entry.owner ? entry.owner->rigidbody : nullptr; }

// Bullet keeps a point while the shapes are within a small distance that scales with their
// size; that margin is what makes touching stable for resting bodies. Points further out
// come from the sweep of a fast body and count only when the solver acted on them.
bool Touching(const btPersistentManifold& manifold, const btManifoldPoint& point) {
  return point.getDistance() <= manifold.getContactBreakingThreshold() || point.m_appliedImpulse > 0.0f;
}

bool IsTrigger(const WorldEntry* entry) {
  return entry && entry->kind == WorldEntry::Kind::Collider &&
         static_cast<const ColliderEntry*>(entry)->fields.isTrigger;
}

// Calls `notify` on every enabled component of `receiver` present when the delivery starts,
// as long as both sides stay active.
template <class Notify>
void Deliver(GameObject& receiver, const GameObject& other, Notify notify) {
  const size_t count = receiver.components().size();
  for (size_t i = 0; i < count && i < receiver.components().size(); ++i) {
    if (!Alive(&receiver) || !Alive(&other)) return;
    Component& component = *receiver.components()[i];
    if (component.isActiveAndEnabled() && !component.destroyPending()) notify(component);
  }
}

Collision Describe(const ColliderEntry& other, const ColliderEntry& self) {
  Collision collision;
  collision.gameObject = &other.receiver();
  collision.collider = other.collider;
  collision.rigidbody = BodyOf(other);
  collision.relativeVelocity = VelocityBeforeStep(other) - VelocityBeforeStep(self);
  return collision;
}

void AddCollisionEvents(std::span<const RawContact> points, std::vector<CollisionEvent>& events) {
  const RawContact& first = points.front();
  CollisionEvent forLow{&first.low->receiver(), first.low->collider, Describe(*first.high, *first.low)};
  CollisionEvent forHigh{&first.high->receiver(), first.high->collider, Describe(*first.low, *first.high)};
  for (const RawContact& p : points) {
    forLow.collision.contacts.push_back({p.point, p.normalTowardsLow, p.low->collider, p.high->collider, p.separation});
    forHigh.collision.contacts.push_back({p.point, -p.normalTowardsLow, p.high->collider, p.low->collider, p.separation});
  }
  events.push_back(std::move(forLow));
  events.push_back(std::move(forHigh));
}

template <class Paired>
bool ByPair(const Paired& a, const Paired& b) {
  return a.pair < b.pair;
}

}  // namespace

struct ContactReporter::PairedContact {
  Pair pair;
  RawContact contact;
};

struct ContactReporter::PairedVisit {
  Pair pair;
  ColliderEntry* trigger = nullptr;
  ColliderEntry* visitor = nullptr;
};

ContactReporter::ContactReporter() = default;
ContactReporter::~ContactReporter() = default;

void ContactReporter::Report(btCollisionDispatcher& dispatcher) {
  contacts_.clear();
  visits_.clear();

  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* object0 = manifold.getBody0();
    const btCollisionObject* object1 = manifold.getBody1();
    const bool trigger0 = IsTrigger(BulletWorld::EntryOfObject(object0));
    const bool trigger1 = IsTrigger(BulletWorld::EntryOfObject(object1));
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
      const btManifoldPoint& point = manifold.getContactPoint(i);
      ColliderEntry* collider0 = BulletWorld::ColliderAt(object0, point.m_index0);
      ColliderEntry* collider1 = BulletWorld::ColliderAt(object1, point.m_index1);
      if (!collider0 || !collider1) continue;
      if (trigger0 || trigger1) {
        if (point.getDistance() > 0.0f) continue;
        ColliderEntry* trigger = trigger0 ? collider0 : collider1;
        ColliderEntry* visitor = trigger0 ? collider1 : collider0;
        visits_.push_back({Pair{trigger->id, visitor->entityId()}, trigger, visitor});
        continue;
      }
      if (!Touching(manifold, point)) continue;
      const bool zeroIsLow = collider0->entityId() < collider1->entityId();
      const Vector3 normalOnOne = FromBullet(point.m_normalWorldOnB);
      RawContact contact;
      // A swept contact of a fast body lies ahead of it: the place it will strike is on the
      // surface it sweeps into, which Bullet makes the second object.
      const bool swept = point.getDistance() > manifold.getContactBreakingThreshold();
      contact.point = swept ? FromBullet(point.getPositionWorldOnB())
                            : (FromBullet(point.getPositionWorldOnA()) + FromBullet(point.getPositionWorldOnB())) * 0.5f;
      contact.normalTowardsLow = zeroIsLow ? normalOnOne : -normalOnOne;
      contact.low = zeroIsLow ? collider0 : collider1;
      contact.high = zeroIsLow ? collider1 : collider0;
      contact.separation = point.getDistance();
      contacts_.push_back({{contact.low->entityId(), contact.high->entityId()}, contact});
    }
  }
  // Pairs in order, the points of a pair in the order Bullet holds them.
  std::stable_sort(contacts_.begin(), contacts_.end(), ByPair<PairedContact>);
  std::stable_sort(visits_.begin(), visits_.end(), ByPair<PairedVisit>);

  std::vector<CollisionEvent> collisions;
  nowTouching_.clear();
  std::vector<RawContact> points;
  for (auto first = contacts_.begin(); first != contacts_.end();) {
    const Pair pair = first->pair;
    auto last = first;
    for (; last != contacts_.end() && last->pair == pair; ++last) {}
    nowTouching_.push_back(pair);
    if (!std::binary_search(touching_.begin(), touching_.end(), pair)) {
      points.clear();
      for (auto it = first; it != last; ++it) points.push_back(it->contact);
      AddCollisionEvents(points, collisions);
    }
    first = last;
  }
  std::vector<TriggerEvent> entries;
  nowInside_.clear();
  for (auto first = visits_.begin(); first != visits_.end();) {
    const Pair pair = first->pair;
    ColliderEntry* const trigger = first->trigger;
    // Of a body's colliders inside the trigger, the one made first speaks for it.
    ColliderEntry* visitor = first->visitor;
    for (++first; first != visits_.end() && first->pair == pair; ++first) {
      if (first->visitor->id < visitor->id) visitor = first->visitor;
    }
    nowInside_.push_back(pair);
    if (std::binary_search(inside_.begin(), inside_.end(), pair)) continue;
    // The entering body hears first: it is the one that picks things up.
    entries.push_back({&visitor->receiver(), visitor->collider, trigger->collider});
    entries.push_back({&trigger->collider->gameObject(), trigger->collider, visitor->collider});
  }
  // Swapped in before anyone hears of them: a handler that switches a body off makes the
  // world forget its pairs, and that must stick.
  touching_.swap(nowTouching_);
  inside_.swap(nowInside_);

  for (const CollisionEvent& event : collisions) {
    if (!Live(event.thisCollider) || !Live(event.collision.collider)) continue;
    Deliver(*event.receiver, *event.collision.gameObject,
            [&event](Component& component) { component.OnCollisionEnter(event.collision); });
  }
  for (const TriggerEvent& event : entries) {
    if (!Live(event.own) || !Live(event.other)) continue;
    GameObject& otherObject = event.other->gameObject();
    Deliver(*event.receiver, otherObject, [&event](Component& component) { component.OnTriggerEnter(*event.other); });
  }
}

void ContactReporter::Forget(int64_t id) {
  auto involves = [id](const Pair& pair) { return pair.first == id || pair.second == id; };
  std::erase_if(touching_, involves);
  std::erase_if(inside_, involves);
}

}  // namespace engine
