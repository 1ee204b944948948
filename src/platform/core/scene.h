#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"

namespace engine {

class Engine;

// One loaded scene: it owns its game objects and runs their components' per-frame hooks in
// the order the objects and components were created.
class Scene {
 public:
  // Which per-frame hooks a component takes part in.
  static constexpr uint8_t kUpdateHook = 1;
  static constexpr uint8_t kLateUpdateHook = 2;
  static constexpr uint8_t kFixedUpdateHook = 4;

  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }
  const std::string& name() const { return name_; }
  // Position in the scene list; -1 for scenes that are not in it.
  int buildIndex() const { return buildIndex_; }

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // For the loader: an object that runs no hooks until MakeLive is called on its tree.
  GameObject& CreateDormantGameObject(std::string name, Transform* parent = nullptr);
  // Wakes and enables every object of the tree below `root` that is active in the hierarchy.
  void MakeLive(GameObject& root);

  std::vector<GameObject*> rootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Marks for destruction at the end of the frame, with all children.
  void Destroy(GameObject& object);
  void Destroy(Component& component);

  // Frame phases, called by the engine in the order engine.cpp documents.
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void DestroyPending();
  // Destroys every object now, with OnDisable and OnDestroy.
  void Unload();

  // Moves a root object and its tree into `destination` (objects kept across loads).
  void MoveTreeTo(GameObject& root, Scene& destination);

  // Called by GameObject when a component is attached, and by Component when it starts or
  // stops running.
  void RegisterComponent(Component& component);
  void OnEnableStateChanged(Component& component);

 private:
  template <class Hook>
  void ForEachRunnable(uint8_t hookBit, Hook hook);
  void MarkTreeForDestruction(GameObject& object);
  void CollectTree(GameObject& root, std::vector<GameObject*>& out) const;

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  void SetRunnable(const Component& component, bool runnable);
  void SetHookBits(size_t index, uint8_t hooks);
  void MarkDrawnOnly(size_t index, const Component& component);
  static int HookSlot(uint8_t hookBit) { return hookBit == kUpdateHook ? 0 : (hookBit == kLateUpdateHook ? 1 : 2); }
  void CompactComponents();

  // Every component of the scene in creation order, and beside it which of its per-frame hooks
  // run now (none unless it is enabled, on an active object and not doomed), so the walks skip
  // the rest without touching them. Compacted when destruction happens.
  std::vector<Component*> components_;
  std::vector<uint8_t> runnable_;
  // The same per hook, 64 components to a word, so a walk skips idle stretches a word at a time.
  std::vector<uint64_t> hookWords_[3];
  // The components that run only in drawn frames, laid out as the hook words.
  std::vector<uint64_t> drawnOnlyWords_;
  // Enabled components whose Start has not run yet.
  std::vector<Component*> waitingForStart_;
  std::vector<GameObject*> pendingObjectDestruction_;
  std::vector<Component*> pendingComponentDestruction_;
  bool unloading_ = false;
};

}  // namespace engine
