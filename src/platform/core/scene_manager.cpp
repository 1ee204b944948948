/*
 * Takes a scene load from request to active scene through a single pending slot. A listed name or
 * position becomes a PendingLoad, which is compiled to a blueprint, built as a dormant scene and
 * then activated. ProcessPendingLoad does all of this in one call for a plain load and one stage
 * per call for an asynchronous one; LoadSceneNow does it without waiting for the frame loop. The
 * active scene stays in place until Activate, so a failed compile leaves it untouched.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/content/asset_library.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() = default;

const SceneListEntry* SceneManager::Find(std::string_view name) const {
  const SceneListEntry* entry = engine_.assets().FindScene(name);
  if (!entry) Log::Error("Scene \"" + EscapeForLog(name) + "\" is not in the scene list");
  return entry;
}

const SceneListEntry* SceneManager::Find(int buildIndex) const {
  const SceneListEntry* entry = engine_.assets().FindScene(buildIndex);
  if (!entry) Log::Error("There is no scene at position " + std::to_string(buildIndex) + " of the scene list");
  return entry;
}

bool SceneManager::Request(const SceneListEntry* entry, std::shared_ptr<AsyncOperation> operation) {
  // An unlisted scene leaves an earlier request in place.
  if (!entry) return false;
  // Only one load can wait, so a newer request replaces it. Marking the old operation done as well
  // as failed ends any polling on isDone().
  if (pending_ && pending_->operation) pending_->operation->failed_ = pending_->operation->done_ = true;
  pending_ = std::make_unique<PendingLoad>();
  pending_->entry = entry;
  pending_->operation = std::move(operation);
  return true;
}

bool SceneManager::LoadScene(std::string_view name) { return Request(Find(name), nullptr); }

bool SceneManager::LoadScene(int buildIndex) { return Request(Find(buildIndex), nullptr); }

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto operation = std::make_shared<AsyncOperation>();
  return Request(Find(name), operation) ? operation : nullptr;
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto operation = std::make_shared<AsyncOperation>();
  return Request(Find(buildIndex), operation) ? operation : nullptr;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  if (!Request(Find(name), nullptr)) return false;
  PendingLoad& load = *pending_;
  if (!Compile(load)) {
    Fail(load);
    return false;
  }
  Build(load);
  Activate(load);
  return true;
}

bool SceneManager::Compile(PendingLoad& load) {
  auto blueprint = engine_.assets().CompileScene(*load.entry);
  if (!blueprint) {
    Log::Error("Cannot load scene \"" + EscapeForLog(load.entry->name) + "\": " + blueprint.error().message());
    return false;
  }
  load.blueprint = std::move(*blueprint);
  return true;
}

void SceneManager::Build(PendingLoad& load) {
  load.scene = std::make_unique<Scene>(engine_, load.entry->name, engine_.assets().BuildIndexOf(load.entry->name));
  // Indexed by blueprint node, so roots() picks out the objects that Activate will wake.
  const auto objects = BuildDormant(*load.blueprint, *load.scene, nullptr).nodes;
  for (int root : load.blueprint->roots()) load.roots.push_back(objects[root]);
}

void SceneManager::Activate(PendingLoad& load) {
  UnloadActive();
  // Set before MakeLive, so hooks it runs get the new scene from activeScene().
  active_ = std::move(load.scene);
  for (GameObject* root : load.roots) active_->MakeLive(*root);
  if (load.operation) {
    load.operation->progress_ = 1.0f;
    load.operation->done_ = true;
  }
  Log::Info("Loaded scene \"" + active_->name() + "\"");
  pending_.reset();
}

void SceneManager::Fail(PendingLoad& load) {
  // Progress stays where it stopped. The reset frees load, so callers return straight after.
  if (load.operation) load.operation->failed_ = load.operation->done_ = true;
  pending_.reset();
}

void SceneManager::UnloadActive() {
  if (!active_) return;
  // The engine is told while the scene's objects still exist.
  engine_.NotifySceneUnloading();
  active_->Unload();
  active_.reset();
}

void SceneManager::ProcessPendingLoad() {
  if (!pending_) return;
  PendingLoad& load = *pending_;
  if (!load.operation) {
    if (!Compile(load)) return Fail(load);
    Build(load);
    return Activate(load);
  }
  // An asynchronous load spreads its stages over frames so a loading screen can show progress.
  switch (load.stage++) {
    // The stage advances before the work: the first call leaves progress at 0.4, the second at
    // 0.9, and the third activates the scene and sets 1.0.
    case 0:
      if (!Compile(load)) return Fail(load);
      load.operation->progress_ = 0.4f;
      return;
    case 1:
      Build(load);
      load.operation->progress_ = 0.9f;
      return;
    default:
      return Activate(load);
  }
}

}  // namespace engine
