#include "platform/core/engine.h"

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/scene_manager.h"

namespace engine {

Engine::Engine(EngineOptions options)
    : components_(std::make_unique<ComponentRegistry>()),
      assets_(std::make_unique<AssetLibrary>(options.assetsDirectory, *components_)),
      keptScene_(std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1)),
      scenes_(std::make_unique<SceneManager>(*this)) {
  time_.SetFixedDeltaTime(options.fixedDeltaTime);
}

Engine::~Engine() {
  scenes_->UnloadActive();
  keptScene_->Unload();
  // Services go last: components talk to them while they are torn down.
  scenes_.reset();
  keptScene_.reset();
  while (!services_.empty()) services_.pop_back();
}

// The order of one frame. Everything runs on this one thread.
//
//  1. Clocks advance: real time by the real time that passed, game time by the frame's
//     simulated step scaled by the time scale (capped by the maximum frame time).
//  2. Services' BeginFrame: devices and sockets are polled.
//  3. Start of every enabled component that has not started yet (those created by a Start
//     start in the same pass).
//  4. Physics steps, as many as fit into the game time that passed (none at time scale 0):
//     each runs FixedUpdate of every started component, then the services' FixedStep
//     (the physics world steps and reports collisions and trigger entries).
//  5. Update of every started component.
//  6. Due continuations: game time first, then real time.
//  7. LateUpdate of every started component.
//  8. Services' Render: drawing and mixing.
//  9. End-of-frame continuations.
// 10. Destruction requested during the frame is carried out (OnDisable, then OnDestroy).
// 11. A requested scene load is carried out or advanced.
// 12. Services' EndFrame.
//
// Within each phase the kept scene runs before the active scene, and in each scene
// components run in the order they were created. A component created during a phase gets
// its Start at the next Start phase and runs from then on.
void Engine::RunFrame(FrameTimes frame) {
  time_.BeginFrame(frame);
  for (auto& service : services_) service->BeginFrame(*this);
  ForEachScene([](Scene& scene) { scene.RunStarts(); });
  RunPhysicsSteps();
  ForEachScene([](Scene& scene) { scene.RunUpdates(); });
  scheduler_.RunDue(ContinuationClock::GameTime, time_.timeAsDouble());
  scheduler_.RunDue(ContinuationClock::RealTime, time_.unscaledTimeAsDouble());
  ForEachScene([](Scene& scene) { scene.RunLateUpdates(); });
  for (auto& service : services_) service->Render(*this);
  scheduler_.RunEndOfFrame();
  ForEachScene([](Scene& scene) { scene.DestroyPending(); });
  scenes_->ProcessPendingLoad();
  for (auto& service : services_) service->EndFrame(*this);
}

void Engine::RunPhysicsSteps() {
  while (time_.HasPendingFixedStep()) {
    time_.BeginFixedStep();
    ForEachScene([](Scene& scene) { scene.RunFixedUpdates(); });
    for (auto& service : services_) service->FixedStep(*this, time_.fixedDeltaTime());
    time_.EndFixedStep();
  }
}

template <class Phase>
void Engine::ForEachScene(Phase phase) {
  phase(*keptScene_);
  if (Scene* active = scenes_->activeScene()) phase(*active);
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> scenes{keptScene_.get()};
  if (Scene* active = scenes_->activeScene()) scenes.push_back(active);
  return scenes;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root()->gameObject();
  root.scene().MoveTreeTo(root, *keptScene_);
}

void Engine::NotifySceneUnloading() {
  for (auto& service : services_) service->SceneUnloading(*this);
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (Scene* scene : loadedScenes()) {
    for (const auto& object : scene->objects()) {
      if (object->activeInHierarchy() && !object->destroyPending() && object->CompareTag(tag)) {
        found.push_back(object.get());
      }
    }
  }
  return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  const auto found = FindGameObjectsWithTag(tag);
  return found.empty() ? nullptr : found.front();
}

}  // namespace engine
