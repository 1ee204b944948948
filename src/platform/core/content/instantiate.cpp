/*
 * Turns a blueprint into dormant game objects in a scene, then wakes them. BuildDormant walks the
 * nodes in order, calling itself for nodes that stand for another blueprint, while SetValues
 * places each object, attaches its components and queues their field values. The queue is applied
 * only after the blueprint's objects exist. Instantiate then positions the first object and makes
 * it live.
 */
#include "platform/core/content/instantiate.h"

#include "platform/core/scene.h"

namespace engine {
namespace {

using PendingValues = std::vector<std::pair<Component*, const BlueprintComponent*>>;

// Unset values are skipped, so overrides on an instance leave the template's other settings as
// they were.
void ApplyPlacement(const ObjectValues& values, GameObject& object) {
  if (values.name) object.SetName(*values.name);
  if (values.tag) object.SetTag(*values.tag);
  if (values.layer) object.SetLayer(*values.layer);
  if (values.active) object.SetActive(*values.active);
  Transform& transform = object.transform();
  if (values.position) transform.SetLocalPosition(*values.position);
  if (values.rotation) transform.SetLocalRotation(*values.rotation);
  if (values.scale) transform.SetLocalScale(*values.scale);
}

// An override on an instance goes to the first component of the prototype's exact type; a derived
// type does not match. Without a match a new component is attached.
Component& ComponentFor(const BlueprintComponent& spec, GameObject& object, bool reuseExisting) {
  if (reuseExisting) {
    for (const auto& existing : object.components()) {
      if (&typeid(*existing) == &typeid(*spec.type->prototype)) return *existing;
    }
  }
  return object.AttachComponent(spec.type->create());
}

// Places the object and adds its components now; their field values wait in `pending`.
void SetValues(const ObjectValues& values, GameObject& object, bool onInstance, PendingValues& pending) {
  ApplyPlacement(values, object);
  for (const BlueprintComponent& spec : values.components) {
    Component& component = ComponentFor(spec, object, onInstance);
    if (spec.enabled) component.SetEnabled(*spec.enabled);
    pending.emplace_back(&component, &spec);
  }
}

}  // namespace

DormantTree BuildDormant(const Blueprint& blueprint, Scene& scene, Transform* parent) {
  const auto& nodes = blueprint.nodes();
  DormantTree tree;
  std::vector<GameObject*>& objects = tree.nodes;
  objects.assign(nodes.size(), nullptr);
  PendingValues pending;
  // The roots of the last instance built, for the nodes that stand for its further roots.
  std::vector<GameObject*> instanceRoots;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const BlueprintNode& node = nodes[i];
    // Root 0 belongs to the instance node itself. For an instance with three roots, later nodes
    // numbered 1 and 2 pick up the other two, before another instance replaces the list.
    if (node.instanceRoot > 0) {
      objects[i] = instanceRoots[node.instanceRoot];
      continue;
    }
    // Parents must precede their children in the node list, or this entry would still be null.
    Transform* nodeParent = node.parent >= 0 ? &objects[node.parent]->transform() : parent;
    GameObject* object;
    bool severalRoots = false;
    if (node.instanceOf) {
      // The inner build applies its own field values before returning, so overrides queued here
      // are written later and win.
      DormantTree inner = BuildDormant(*node.instanceOf, scene, nodeParent);
      instanceRoots.clear();
      for (int root : node.instanceOf->roots()) instanceRoots.push_back(inner.nodes[root]);
      object = instanceRoots.front();
      severalRoots = instanceRoots.size() > 1;
      SetValues(node.values, *object, true, pending);
      for (const InnerValues& values : node.inner) SetValues(values.values, *inner.context.Find(values.id), true, pending);
      if (!node.id.empty()) {
        // Ids gain a prefix per level: "handle" inside "door" becomes "door/handle".
        for (const auto& [innerId, innerObject] : inner.context.ids) tree.context.ids[node.id + "/" + innerId] = innerObject;
      }
    } else {
      object = &scene.CreateDormantGameObject(node.values.name.value_or("GameObject"), nodeParent);
      SetValues(node.values, *object, false, pending);
    }
    objects[i] = object;
    // With several roots the instance id alone names no single object, so it is not registered.
    if (!node.id.empty() && !severalRoots) tree.context.ids[node.id] = object;
  }
  // Values last: references may point at any object of the file.
  for (auto& [component, spec] : pending) spec->apply(*component, tree.context);
  return tree;
}

GameObject* Instantiate(const Template& source, Scene& scene, Transform* parent, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation) {
  if (!source) return nullptr;
  GameObject* root = BuildDormant(*source.get(), scene, parent).nodes.front();
  // Placement comes before MakeLive, so code run on waking sees the final position and rotation.
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  scene.MakeLive(*root);
  return root;
}

GameObject* Instantiate(const Template& source, Scene& scene, const Vector3& position, const Quaternion& rotation) {
  return Instantiate(source, scene, nullptr, position, rotation);
}

}  // namespace engine
