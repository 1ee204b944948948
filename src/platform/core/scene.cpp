#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { Unload(); }

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
  GameObject& object = CreateDormantGameObject(std::move(name), parent);
  object.SetLive();
  return object;
}

GameObject& Scene::CreateDormantGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& object = *objects_.back();
  object.live_ = false;
  if (parent) object.transform().SetParent(parent, false);
  return object;
}

void Scene::MakeLive(GameObject& root) {
  if (root.destroyPending_) return;
  root.SetLive();
  const std::vector<Transform*> children = root.transform().children();
  for (Transform* child : children) MakeLive(child->gameObject());
}

void Scene::RegisterComponent(Component& component) { components_.push_back(&component); }

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& object : objects_) {
    if (!object->transform().parent()) roots.push_back(object.get());
  }
  return roots;
}

void Scene::MarkTreeForDestruction(GameObject& object) {
  object.destroyPending_ = true;
  for (Transform* child : object.transform().children()) MarkTreeForDestruction(child->gameObject());
}

void Scene::Destroy(GameObject& object) {
  if (object.destroyPending_) return;
  if (&object.scene() != this) return object.scene().Destroy(object);
  MarkTreeForDestruction(object);
  pendingObjectDestruction_.push_back(&object);
}

void Scene::Destroy(Component& component) {
  if (component.destroyPending_) return;
  if (&component.scene() != this) return component.scene().Destroy(component);
  pendingComponentDestruction_.push_back(&component);
  // Marked only after the list holds it, so GetComponent stops finding it at once.
  component.destroyPending_ = true;
}

template <class Hook>
void Scene::ForEachRunnable(Hook hook) {
  // By index and up to the size at the start: components added by a hook wait for the next
  // frame, and none is removed before the end of the frame.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (component && component->enableState_ && !component->destroyPending_ &&
        !component->gameObject().destroyPending()) {
      hook(*component);
    }
  }
}

void Scene::RunStarts() {
  // Components created by a Start get theirs in the same pass.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* component = components_[i];
    if (component && component->enableState_ && !component->started_ && !component->destroyPending_) {
      component->RunStart();
    }
  }
}

void Scene::RunFixedUpdates() {
  ForEachRunnable([](Component& c) {
    if (c.started_) c.FixedUpdate();
  });
}

void Scene::RunUpdates() {
  ForEachRunnable([](Component& c) {
    if (c.started_) c.Update();
  });
}

void Scene::RunLateUpdates() {
  ForEachRunnable([](Component& c) {
    if (c.started_) c.LateUpdate();
  });
}

void Scene::CollectTree(GameObject& root, std::vector<GameObject*>& out) const {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}

void Scene::DestroyPending() {
  std::erase(components_, nullptr);
  // Hooks run while destroying may ask for more destruction; keep going until none is left.
  while (!pendingObjectDestruction_.empty() || !pendingComponentDestruction_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingComponentDestruction_);
    for (Component* component : components) {
      component->RunDestroy();
      std::erase(components_, component);
      std::erase_if(component->gameObject().components_, [component](const auto& c) { return c.get() == component; });
    }

    std::vector<GameObject*> roots;
    roots.swap(pendingObjectDestruction_);
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots) CollectTree(*root, doomed);
    for (GameObject* object : doomed) {
      for (size_t i = 0; i < object->components_.size(); ++i) {
        Component& component = *object->components_[i];
        component.destroyPending_ = true;
        component.RunDestroy();
      }
      object->EndLife();
    }
    for (GameObject* root : roots) root->transform().SetParent(nullptr, true);
    // Only what has really been destroyed goes; objects marked by hooks meanwhile are next.
    std::erase_if(components_, [](const Component* c) { return !c || c->lifeToken().expired(); });
    std::erase_if(objects_, [](const auto& o) { return o->lifeToken().expired(); });
  }
}

void Scene::Unload() {
  if (unloading_) return;
  unloading_ = true;
  for (const auto& object : objects_) {
    if (!object->transform().parent()) Destroy(*object);
  }
  DestroyPending();
  components_.clear();
  objects_.clear();
  unloading_ = false;
}

void Scene::MoveTreeTo(GameObject& root, Scene& destination) {
  if (&destination == this) return;
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* object : tree) {
    auto owned = std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
    destination.objects_.push_back(std::move(*owned));
    objects_.erase(owned);
    object->scene_ = &destination;
    for (auto& component : object->components_) {
      // Left as a hole, not erased: this scene may be walking its list right now.
      std::replace(components_.begin(), components_.end(), component.get(), static_cast<Component*>(nullptr));
      destination.components_.push_back(component.get());
    }
  }
}

}  // namespace engine
