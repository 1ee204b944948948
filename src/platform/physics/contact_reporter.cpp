#include "platform/physics/contact_reporter.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <map>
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

void AddCollisionEvents(const std::vector<RawContact>& points, std::vector<CollisionEvent>& events) {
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

}  // namespace

void ContactReporter::Report(btCollisionDispatcher& dispatcher) {
  std::map<Pair, std::vector<RawContact>> touching;
  std::map<Pair, std::pair<ColliderEntry*, ColliderEntry*>> inside;  // trigger, first collider found inside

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
        auto [slot, added] = inside.try_emplace(Pair{trigger->id, visitor->entityId()}, trigger, visitor);
        if (!added && visitor->id < slot->second.second->id) slot->second.second = visitor;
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
      touching[{contact.low->entityId(), contact.high->entityId()}].push_back(contact);
    }
  }

  std::vector<CollisionEvent> collisions;
  std::set<Pair> nowTouching;
  for (const auto& [pair, points] : touching) {
    nowTouching.insert(pair);
    if (!touching_.contains(pair)) AddCollisionEvents(points, collisions);
  }
  std::vector<TriggerEvent> entries;
  std::set<Pair> nowInside;
  for (const auto& [pair, sides] : inside) {
    nowInside.insert(pair);
    if (inside_.contains(pair)) continue;
    const auto [trigger, visitor] = sides;
    // The entering body hears first: it is the one that picks things up.
    entries.push_back({&visitor->receiver(), visitor->collider, trigger->collider});
    entries.push_back({&trigger->collider->gameObject(), trigger->collider, visitor->collider});
  }
  // Swapped in before anyone hears of them: a handler that switches a body off makes the
  // world forget its pairs, and that must stick.
  touching_.swap(nowTouching);
  inside_.swap(nowInside);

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
