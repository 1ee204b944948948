#include "platform/core/content/instantiate.h"

#include "platform/core/scene.h"

namespace engine {
namespace {

void ApplyPlacement(const BlueprintNode& node, GameObject& object) {
  if (node.name) object.SetName(*node.name);
  if (node.tag) object.SetTag(*node.tag);
  if (node.layer) object.SetLayer(*node.layer);
  if (node.active) object.SetActive(*node.active);
  Transform& transform = object.transform();
  if (node.position) transform.SetLocalPosition(*node.position);
  if (node.rotation) transform.SetLocalRotation(*node.rotation);
  if (node.scale) transform.SetLocalScale(*node.scale);
}

Component& ComponentFor(const BlueprintComponent& spec, GameObject& object, bool reuseExisting) {
  if (reuseExisting) {
    for (const auto& existing : object.components()) {
      if (&typeid(*existing) == &typeid(*spec.type->prototype)) return *existing;
    }
  }
  return object.AttachComponent(spec.type->create());
}

}  // namespace

DormantTree BuildDormant(const Blueprint& blueprint, Scene& scene, Transform* parent) {
  const auto& nodes = blueprint.nodes();
  DormantTree tree;
  std::vector<GameObject*>& objects = tree.nodes;
  objects.assign(nodes.size(), nullptr);
  std::vector<std::pair<Component*, const BlueprintComponent*>> pending;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const BlueprintNode& node = nodes[i];
    Transform* nodeParent = node.parent >= 0 ? &objects[node.parent]->transform() : parent;
    GameObject* object;
    if (node.instanceOf) {
      DormantTree inner = BuildDormant(*node.instanceOf, scene, nodeParent);
      object = inner.nodes.front();
      if (!node.id.empty()) {
        for (const auto& [innerId, innerObject] : inner.context.ids) tree.context.ids[node.id + "/" + innerId] = innerObject;
      }
    } else {
      object = &scene.CreateDormantGameObject(node.name.value_or("GameObject"), nodeParent);
    }
    ApplyPlacement(node, *object);
    for (const BlueprintComponent& spec : node.components) {
      Component& component = ComponentFor(spec, *object, node.instanceOf != nullptr);
      if (spec.enabled) component.SetEnabled(*spec.enabled);
      pending.emplace_back(&component, &spec);
    }
    objects[i] = object;
    if (!node.id.empty()) tree.context.ids[node.id] = object;
  }
  // Values last: references may point at any object of the file.
  for (auto& [component, spec] : pending) spec->apply(*component, tree.context);
  return tree;
}

GameObject* Instantiate(const Template& source, Scene& scene, Transform* parent, std::optional<Vector3> position,
                        std::optional<Quaternion> rotation) {
  if (!source) return nullptr;
  GameObject* root = BuildDormant(*source.get(), scene, parent).nodes.front();
  if (position) root->transform().SetPosition(*position);
  if (rotation) root->transform().SetRotation(*rotation);
  scene.MakeLive(*root);
  return root;
}

GameObject* Instantiate(const Template& source, Scene& scene, const Vector3& position, const Quaternion& rotation) {
  return Instantiate(source, scene, nullptr, position, rotation);
}

}  // namespace engine
