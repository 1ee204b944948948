#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/service.h"
#include "platform/core/time.h"

namespace engine {

class AssetLibrary;
class ComponentRegistry;
class SceneManager;

struct EngineOptions {
  std::filesystem::path assetsDirectory;
  float fixedDeltaTime = 0.02f;
};

// The frame loop and everything it drives: time, the loaded scenes, continuations and the
// platform services. One per program.
class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  ComponentRegistry& components() { return *components_; }
  AssetLibrary& assets() { return *assets_; }
  SceneManager& scenes() { return *scenes_; }
  // Holds the objects kept across scene loads.
  Scene& keptScene() { return *keptScene_; }

  // Runs one frame: game time and physics follow the simulated step, real-time continuations
  // and the real clock the real time that passed. Programs run frames through a FrameDriver.
  void RunFrame(FrameTimes frame);
  // A frame in which both clocks move alike, as in tests that stand in for the driver.
  void RunFrame(float seconds) { RunFrame(FrameTimes{seconds, seconds}); }

  template <class S>
  S& AddService(std::unique_ptr<S> service) {
    S& added = *service;
    services_.push_back(std::move(service));
    serviceCache_.clear();
    return added;
  }
  // The first service that is an S, or nullptr.
  template <class S>
  S* GetService() const {
    // Components ask many times a frame: a short list searched by an address per type. Two
    // type_info objects may be compared by their mangled names, which costs a string compare
    // for every entry passed on the way.
    const void* key = &ServiceKey<S>::id;
    for (const CachedService& cached : serviceCache_) {
      if (cached.type == key) return static_cast<S*>(cached.service);
    }
    S* found = nullptr;
    for (const auto& service : services_) {
      if ((found = dynamic_cast<S*>(service.get()))) break;
    }
    serviceCache_.push_back({key, found});
    return found;
  }

  // Moves the root of `object`'s tree into the kept scene.
  void DontDestroyOnLoad(GameObject& object);

  // Loaded scenes in the order they run: the kept scene first, then the active scene.
  std::vector<Scene*> loadedScenes() const;
  // Active objects with this tag, in scene order, then creation order.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  template <class T>
  T* FindObjectOfType() const {
    const auto all = FindObjectsOfType<T>();
    return all.empty() ? nullptr : all.front();
  }

  // Tells the services that the active scene is about to go (called by the scene manager).
  void NotifySceneUnloading();

  // Whether this frame is drawn; the render service says so at the start of each frame.
  // Components that run only in drawn frames skip their hooks in the others.
  bool framesDrawn() const { return framesDrawn_; }
  void SetFramesDrawn(bool drawn) { framesDrawn_ = drawn; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  void RunPhysicsSteps();
  template <class Phase>
  void ForEachScene(Phase phase);

  Time time_;
  Scheduler scheduler_;
  std::unique_ptr<ComponentRegistry> components_;
  std::unique_ptr<AssetLibrary> assets_;
  std::unique_ptr<Scene> keptScene_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<Service>> services_;
  template <class S>
  struct ServiceKey {
    static inline char id = 0;
  };
  struct CachedService {
    const void* type;
    void* service;
  };
  mutable std::vector<CachedService> serviceCache_;
  bool quitRequested_ = false;
  bool framesDrawn_ = true;
};

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
  std::vector<T*> found;
  for (Scene* scene : loadedScenes()) {
    for (const auto& object : scene->objects()) {
      if (!object->activeInHierarchy() || object->destroyPending()) continue;
      for (T* component : object->GetComponents<T>()) found.push_back(component);
    }
  }
  return found;
}

// Makes `self` the single instance behind `instance` and keeps its object across scene loads;
// a later copy destroys its own object instead and returns false.
template <class T>
bool ClaimKeptSingleton(T*& instance, T& self) {
  if (instance && instance != &self) {
    self.scene().Destroy(self.gameObject());
    return false;
  }
  instance = &self;
  self.engine().DontDestroyOnLoad(self.gameObject());
  return true;
}

}  // namespace engine
