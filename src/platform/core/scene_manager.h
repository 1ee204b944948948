#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/content/blueprint.h"

namespace engine {

class Engine;
class Scene;
struct SceneListEntry;

// Progress of an asynchronous scene load, from 0 to 1.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }

 private:
  friend class SceneManager;
  float progress_ = 0.0f;
  bool done_ = false;
  bool failed_ = false;
};

// The scene list and the active scene. Only names found in the list are ever loaded; a scene
// name is never turned into a path. Loads take effect at the end of the frame.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  Scene* activeScene() const { return active_.get(); }

  // False (with a log line) when the scene is not in the list.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Loads over the next frames; nullptr (with a log line) when the scene is not in the list.
  std::shared_ptr<const AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<const AsyncOperation> LoadSceneAsync(int buildIndex);
  // Loads at once, outside the frame loop (start-up and tests). False when it fails.
  bool LoadSceneNow(std::string_view name);

  // The frame loop's side: carries out or advances a requested load.
  void ProcessPendingLoad();
  // Unloads the active scene (at shutdown).
  void UnloadActive();

 private:
  struct PendingLoad {
    const SceneListEntry* entry = nullptr;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<const Blueprint> blueprint;
    std::unique_ptr<Scene> scene;
    std::vector<GameObject*> roots;
    int stage = 0;
  };

  const SceneListEntry* Find(std::string_view name) const;
  const SceneListEntry* Find(int buildIndex) const;
  bool Request(const SceneListEntry* entry, std::shared_ptr<AsyncOperation> operation);
  bool Compile(PendingLoad& load);
  void Build(PendingLoad& load);
  void Activate(PendingLoad& load);
  void Fail(PendingLoad& load);

  Engine& engine_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<PendingLoad> pending_;
};

}  // namespace engine
