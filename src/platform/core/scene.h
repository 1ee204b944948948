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

  // Called by GameObject when a component is attached.
  void RegisterComponent(Component& component);

 private:
  template <class Hook>
  void ForEachRunnable(Hook hook);
  void MarkTreeForDestruction(GameObject& object);
  void CollectTree(GameObject& root, std::vector<GameObject*>& out) const;

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Every component of the scene in creation order; compacted when destruction happens.
  std::vector<Component*> components_;
  std::vector<GameObject*> pendingObjectDestruction_;
  std::vector<Component*> pendingComponentDestruction_;
  bool unloading_ = false;
};

}  // namespace engine
