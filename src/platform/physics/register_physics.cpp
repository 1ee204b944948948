/*
 * Registers the physics components by name, pairing each field's stored name with a pointer to the
 * member it fills. Every component comes with a callback that lists its fields. The three collider
 * types first add the fields common to Collider through one shared helper and then their own
 * dimensions.
 */
#include "platform/physics/register_physics.h"

#include "platform/core/content/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// A template because each collider type brings its own RecordFields<T>, while the member pointers
// name Collider, so a field added here appears in all three collider types.
template <class T>
void AddColliderFields(RecordFields<T>& f) {
  f.Add("isTrigger", &Collider::isTrigger)
      .Add("center", &Collider::center)
      .Add("friction", &Collider::friction)
      .Add("bounciness", &Collider::bounciness)
      .Add("frictionCombine", &Collider::frictionCombine)
      .Add("bounceCombine", &Collider::bounceCombine);
}

}  // namespace

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  // The pairs spell out the numbers by hand, so renumbering PhysicMaterialCombine means changing
  // this table too.
  registry.RegisterEnum<PhysicMaterialCombine>(
      {{{"Average", 0}, {"Minimum", 1}, {"Multiply", 2}, {"Maximum", 3}}});
  registry.Register<Rigidbody>("Rigidbody", [](RecordFields<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass)
        .Add("drag", &Rigidbody::drag)
        .Add("angularDrag", &Rigidbody::angularDrag)
        .Add("useGravity", &Rigidbody::useGravity)
        .Add("isKinematic", &Rigidbody::isKinematic)
        .Add("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Add("continuousCollision", &Rigidbody::continuousCollision);
  });
  registry.Register<BoxCollider>("BoxCollider", [](RecordFields<BoxCollider>& f) {
    AddColliderFields(f);
    f.Add("size", &BoxCollider::size);
  });
  registry.Register<SphereCollider>("SphereCollider", [](RecordFields<SphereCollider>& f) {
    AddColliderFields(f);
    f.Add("radius", &SphereCollider::radius);
  });
  registry.Register<CapsuleCollider>("CapsuleCollider", [](RecordFields<CapsuleCollider>& f) {
    AddColliderFields(f);
    f.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height).Add("direction", &CapsuleCollider::direction);
  });
}

}  // namespace engine
