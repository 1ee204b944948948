/*
 * Gives the physics tests a running engine with a physics world, short helpers for building
 * objects, and components that record contacts or drive bodies. PhysicsFixture builds the engine,
 * adds the world and loads an empty scene through its member initialisers, so it is ready once
 * constructed. Tests then add objects through its helpers and advance time with Steps. Log ties a
 * ContactLog to the fixture's frame counter, so each recorded collision carries the time it
 * happened.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine::testing {

// What a ContactLog heard of one collision, copied while the notification lasted.
struct SeenCollision {
  std::string other;
  std::string otherCollider;
  // Not owned, and valid only while that body exists; the names and contacts are copies.
  Rigidbody* rigidbody = nullptr;
  std::vector<ContactPoint> contacts;
  Vector3 relativeVelocity;
  // Steps raises the counter after the frame has run, so a collision in the first frame is
  // recorded as 0.
  int step = 0;
};

// Records the physics notifications its object receives.
class ContactLog : public Component {
 public:
  std::vector<SeenCollision> collisions;
  std::vector<std::string> triggers;  // names of the other colliders' objects
  // Both callbacks are optional and run after the entry is stored, so they can already read it
  // from the log.
  std::function<void(ContactLog&, Collider&)> onTrigger;
  std::function<void(ContactLog&, const Collision&)> onCollision;
  // Points at the fixture's counter when set by PhysicsFixture::Log; while it is null, collisions
  // are recorded with step 0.
  int* stepCounter = nullptr;

  void OnCollisionEnter(const Collision& collision) override {
    collisions.push_back({collision.gameObject->name(), collision.collider->gameObject().name(), collision.rigidbody,
                          collision.contacts, collision.relativeVelocity, stepCounter ? *stepCounter : 0});
    if (onCollision) onCollision(*this, collision);
  }
  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.gameObject().name());
    if (onTrigger) onTrigger(*this, other);
  }
};

// Calls a function in every FixedUpdate, the way game code drives bodies.
class FixedDriver : public Component {
 public:
  std::function<void(FixedDriver&)> step;

 protected:
  void FixedUpdate() override {
    if (step) step(*this);
  }
};

inline EngineOptions PhysicsFixtureOptions() {
  EngineOptions options;
  // The build has to define the macro as a string with the path of the tests directory.
  options.assetsDirectory = std::string(ROTORBRAWL_SOURCE_TESTS) + "/platform/physics/fixtures/assets";
  return options;
}

// An engine with the physics service, its components registered and an empty scene loaded.
// Each frame is exactly one physics step.
struct PhysicsFixture {
  // The order of these members matters: they are initialised from top to bottom, and
  // LoadEmptyScene already uses engine. The engine owns the world and the scene, which are held
  // here by reference.
  Engine engine{PhysicsFixtureOptions()};
  PhysicsWorld& world = engine.AddService(std::make_unique<PhysicsWorld>());
  Scene& scene = LoadEmptyScene();
  int steps = 0;

  Scene& LoadEmptyScene() {
    RegisterPhysicsComponents(engine.components());
    const Result<void> index = engine.assets().LoadIndex();
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed index is reported
    // and loading goes on.
    EXPECT_TRUE(index) << index.error().message();
    engine.scenes().LoadSceneNow("Empty");
    return *engine.scenes().activeScene();
  }
  float dt() const { return engine.time().fixedDeltaTime(); }
  // Counts frames, so the counter also rises while the time scale is 0 and no physics step runs.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(dt());
      ++steps;
    }
  }

  GameObject& Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
    GameObject& object = scene.CreateGameObject(name, parent);
    // Set after the parent is attached and in world space, so a child's position is not given
    // relative to its parent.
    object.transform().SetPosition(position);
    return object;
  }
  Rigidbody& Body(GameObject& object, bool gravity = true) {
    Rigidbody& body = object.AddComponent<Rigidbody>();
    // Set after the component is added; field changes like this one are taken up by the next step.
    body.useGravity = gravity;
    return body;
  }
  BoxCollider& Box(GameObject& object, const Vector3& size = Vector3::One()) {
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  SphereCollider& Sphere(GameObject& object, float radius = 0.5f) {
    SphereCollider& sphere = object.AddComponent<SphereCollider>();
    sphere.radius = radius;
    return sphere;
  }
  // A static slab whose top face lies at y = 0.
  GameObject& Ground(float width = 50.0f) {
    GameObject& ground = Object("Ground", {0, -0.5f, 0});
    Box(ground, {width, 1, width});
    return ground;
  }
  ContactLog& Log(GameObject& object) {
    ContactLog& log = object.AddComponent<ContactLog>();
    log.stepCounter = &steps;
    return log;
  }
};

}  // namespace engine::testing
