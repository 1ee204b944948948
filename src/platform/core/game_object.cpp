/*
 * Keeps a game object's effective active state in step with its own flag and its parent's, and
 * passes changes to its components and then down the tree. Parents settle before children, which
 * read the parent's cached state. Until SetLive runs, state changes are recorded but no component
 * is told.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Component& GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component& attached = *component;
  attached.owner_ = this;
  components_.push_back(std::move(component));
  // Registration gives the component its scene slot, which the enable sync needs to mark it
  // runnable, so the sync comes last.
  scene_->RegisterComponent(attached);
  attached.SyncEnableState();
  return attached;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivation();
}

void GameObject::OnParentChanged(bool wasActiveInHierarchy) {
  (void)wasActiveInHierarchy;
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  const Transform* parent = transform_.parent();
  // A child of an inactive parent gets false here but keeps its own activeSelf_, so it comes back
  // with the parent.
  const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  NotifyComponentsOfActivation(now);
  if (transform_.children().empty()) return;
  // Copied: a hook may re-parent children while we walk them.
  const std::vector<Transform*> children = transform_.children();
  // Each child recomputes from this object's current flag, so a hook that flipped it back is
  // respected.
  for (Transform* child : children) child->gameObject().RefreshActivation();
}

void GameObject::NotifyComponentsOfActivation(bool active) {
  if (!live_) return;
  Scheduler& scheduler = scene_->engine().scheduler();
  // By index: a hook may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (!active) scheduler.CancelAllOf(component);
    component.SyncEnableState();
    if (activeInHierarchy_ != active) return;  // a hook flipped the object back
  }
}

void GameObject::SetLive() {
  live_ = true;
  for (size_t i = 0; i < components_.size(); ++i) {
    components_[i]->SyncEnableState();
    if (destroyPending_) return;
  }
}

}  // namespace engine
