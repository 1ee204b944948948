/*
 * Owns a scene's objects and runs the frame hooks of their components from a flat list with bit
 * masks beside it. Attaching a component gives it a slot; enabling it sets its hook bits and
 * queues its Start. RunStarts works off that queue, and the update walks skip a component until it
 * has started. Destroy only marks and queues; DestroyPending runs the destroy hooks, frees the
 * targets and closes the gaps. A component's sceneIndex_ must match its slot in components_, which
 * SetRunnable checks before it writes bits.
 */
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
  // Copied because hooks run by MakeLive may re-parent objects. If one destroyed the root, the
  // children still below it are marked too and their calls return at once.
  const std::vector<Transform*> children = root.transform().children();
  for (Transform* child : children) MakeLive(child->gameObject());
}

void Scene::RegisterComponent(Component& component) {
  component.sceneIndex_ = components_.size();
  components_.push_back(&component);
  // No hook runs until OnEnableStateChanged sets the bits. Word counts round up: 64 components
  // need one word, 65 need two.
  runnable_.push_back(0);
  for (auto& words : hookWords_) words.resize((components_.size() + 63) / 64, 0);
  drawnOnlyWords_.resize(hookWords_[0].size(), 0);
  MarkDrawnOnly(component.sceneIndex_, component);
}

void Scene::MarkDrawnOnly(size_t index, const Component& component) {
  // Component 70 is bit 6 of word 1.
  const uint64_t bit = uint64_t{1} << (index % 64);
  uint64_t& word = drawnOnlyWords_[index / 64];
  word = component.onlyInDrawnFrames_ ? (word | bit) : (word & ~bit);
}

void Scene::SetHookBits(size_t index, uint8_t hooks) {
  runnable_[index] = hooks;
  const uint64_t bit = uint64_t{1} << (index % 64);
  for (uint8_t hook : {kUpdateHook, kLateUpdateHook, kFixedUpdateHook}) {
    uint64_t& word = hookWords_[HookSlot(hook)][index / 64];
    word = (hooks & hook) ? (word | bit) : (word & ~bit);
  }
}

void Scene::SetRunnable(const Component& component, bool runnable) {
  if (component.sceneIndex_ < runnable_.size() && components_[component.sceneIndex_] == &component) {
    const uint8_t all = kUpdateHook | kLateUpdateHook | kFixedUpdateHook;
    // With unusedHooks_ at 2 the mask is 7 & ~2 = 5: Update and FixedUpdate run, LateUpdate does
    // not.
    SetHookBits(component.sceneIndex_, runnable ? static_cast<uint8_t>(all & ~component.unusedHooks_) : 0);
  }
}

void Scene::OnEnableStateChanged(Component& component) {
  const bool runs = component.enableState_ && !component.destroyPending_;
  SetRunnable(component, runs);
  // A component switched off and on again before its Start is listed twice, so RunStarts tests
  // started_ for each entry.
  if (runs && !component.started_) waitingForStart_.push_back(&component);
}

void Scene::CompactComponents() {
  size_t kept = 0;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* component = components_[i];
    if (!component || component->lifeToken().expired()) continue;
    // kept never passes i, so slots move down in place and the list order holds.
    component->sceneIndex_ = kept;
    components_[kept] = component;
    runnable_[kept] = runnable_[i];
    ++kept;
  }
  components_.resize(kept);
  runnable_.resize(kept);
  for (auto& words : hookWords_) words.assign((kept + 63) / 64, 0);
  drawnOnlyWords_.assign(hookWords_[0].size(), 0);
  for (size_t i = 0; i < kept; ++i) {
    SetHookBits(i, runnable_[i]);
    MarkDrawnOnly(i, *components_[i]);
  }
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& object : objects_) {
    if (!object->transform().parent()) roots.push_back(object.get());
  }
  return roots;
}

void Scene::MarkTreeForDestruction(GameObject& object) {
  object.destroyPending_ = true;
  // The bits go at once, so a walk already under way skips these components, though their memory
  // stays until DestroyPending.
  for (const auto& component : object.components_) SetRunnable(*component, false);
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
  SetRunnable(component, false);
}

template <class Hook>
void Scene::ForEachRunnable(uint8_t hookBit, Hook hook) {
  // By index and up to the size at the start: components added by a hook wait for the next
  // frame, and none is removed before the end of the frame.
  const size_t count = components_.size();
  const std::vector<uint64_t>& words = hookWords_[HookSlot(hookBit)];
  const bool drawn = engine_.framesDrawn();
  for (size_t w = 0; w * 64 < count; ++w) {
    // Each word is copied before its hooks run, and pending &= pending - 1 drops the lowest set
    // bit: 0b10100 visits slots 2 and 4 of the word. When the frame is not drawn, components that
    // run only in drawn frames are masked out.
    for (uint64_t pending = drawn ? words[w] : words[w] & ~drawnOnlyWords_[w]; pending != 0; pending &= pending - 1) {
      // The bound matters in the last word: with 70 components at the start, one added at index 70
      // sets bit 6 of word 1, which may not have been read yet.
      const size_t i = w * 64 + static_cast<size_t>(__builtin_ctzll(pending));
      // Checked again: an earlier hook of this walk may have stopped this one.
      if (i < count && (runnable_[i] & hookBit)) hook(*components_[i]);
    }
  }
}

void Scene::RunStarts() {
  // In the order they were enabled; components enabled by a Start get theirs in the same pass.
  // One that stopped running before its turn waits for its next enabling.
  for (size_t i = 0; i < waitingForStart_.size(); ++i) {
    Component* component = waitingForStart_[i];
    const bool runs = component->sceneIndex_ < runnable_.size() && components_[component->sceneIndex_] == component &&
                      component->enableState_ && !component->destroyPending_ && !component->gameObject().destroyPending();
    if (runs && !component->started_) component->RunStart();
  }
  waitingForStart_.clear();
}

void Scene::RunFixedUpdates() {
  // Hook bits are set on enabling, before Start, so a component enabled during a walk is held back
  // by started_ until RunStarts reaches it.
  ForEachRunnable(kFixedUpdateHook, [](Component& c) {
    if (c.started_) c.FixedUpdate();
  });
}

void Scene::RunUpdates() {
  ForEachRunnable(kUpdateHook, [](Component& c) {
    if (c.started_) c.Update();
  });
}

void Scene::RunLateUpdates() {
  ForEachRunnable(kLateUpdateHook, [](Component& c) {
    if (c.started_) c.LateUpdate();
  });
}

void Scene::CollectTree(GameObject& root, std::vector<GameObject*>& out) const {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectTree(child->gameObject(), out);
}

void Scene::DestroyPending() {
  // Hooks run while destroying may ask for more destruction; keep going until none is left.
  while (!pendingObjectDestruction_.empty() || !pendingComponentDestruction_.empty()) {
    // The queue holds raw pointers, so doomed components must leave it before they are freed.
    std::erase_if(waitingForStart_, [](const Component* c) { return c->destroyPending_ || c->gameObject().destroyPending(); });
    std::vector<Component*> components;
    components.swap(pendingComponentDestruction_);
    for (Component* component : components) {
      component->RunDestroy();
      // The slot is emptied before the erase below frees the component, so CompactComponents does
      // not read a dead pointer.
      if (component->sceneIndex_ < components_.size() && components_[component->sceneIndex_] == component) {
        SetHookBits(component->sceneIndex_, 0);
        components_[component->sceneIndex_] = nullptr;
      }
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
    // Takes each doomed root out from under its parent, since the parent may survive.
    for (GameObject* root : roots) root->transform().SetParent(nullptr, true);
    // Only what has really been destroyed goes; objects marked by hooks meanwhile are next.
    CompactComponents();
    // Must follow CompactComponents, which still reads the components these objects own.
    std::erase_if(objects_, [](const auto& o) { return o->lifeToken().expired(); });
  }
}

void Scene::Unload() {
  if (unloading_) return;
  // Stops a hook run by DestroyPending from starting a second unload inside this one.
  unloading_ = true;
  for (const auto& object : objects_) {
    if (!object->transform().parent()) Destroy(*object);
  }
  DestroyPending();
  components_.clear();
  runnable_.clear();
  for (auto& words : hookWords_) words.clear();
  waitingForStart_.clear();
  objects_.clear();
  unloading_ = false;
}

void Scene::MoveTreeTo(GameObject& root, Scene& destination) {
  if (&destination == this) return;
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  for (GameObject* object : tree) {
    auto owned = std::find_if(objects_.begin(), objects_.end(), [object](const auto& o) { return o.get() == object; });
    // Only ownership moves; the object stays at its address, so pointers and handles to it still
    // hold.
    destination.objects_.push_back(std::move(*owned));
    objects_.erase(owned);
    object->scene_ = &destination;
    for (auto& component : object->components_) {
      // Left as a hole, not erased: this scene may be walking its list right now.
      if (component->sceneIndex_ < components_.size() && components_[component->sceneIndex_] == component.get()) {
        // Done before RegisterComponent overwrites sceneIndex_, the component's only record of its
        // old slot.
        SetHookBits(component->sceneIndex_, 0);
        components_[component->sceneIndex_] = nullptr;
      }
      std::erase(waitingForStart_, component.get());
      destination.RegisterComponent(*component);
      // Registration leaves the hook bits at zero; this restores them and requeues a Start that is
      // still owed.
      destination.OnEnableStateChanged(*component);
    }
  }
}

}  // namespace engine
