#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Scene;
class Time;
class Transform;
struct Collision;

using ContinuationId = uint64_t;

// Behaviour attached to a game object. The engine calls the lifecycle hooks in the order
// documented in engine.cpp. Hooks never run on a component whose object is inactive, whose
// `enabled` flag is off (except Awake and OnDestroy), or that waits for destruction.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyPending() const { return destroyPending_; }

  // Timed continuations. Each belongs to this component: it is dropped when the component is
  // destroyed, when its object is deactivated, and when its scene unloads.
  ContinuationId After(float gameSeconds, std::function<void()> continuation);
  ContinuationId AfterRealtime(float realSeconds, std::function<void()> continuation);
  ContinuationId AtEndOfFrame(std::function<void()> continuation);
  void CancelContinuation(ContinuationId id);
  void CancelAllContinuations();

  // Physics notifications: the first contact of this object's body with another, and this
  // object's body (or trigger) overlapping a trigger volume for the first time.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // Components that do not override these are left out of the per-frame walks after the
  // first call.
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // For components whose per-frame work only shows on screen (spinning parts, faces turned
  // to the camera, HUD read-outs): their Update, LateUpdate and FixedUpdate are left out of
  // frames that are not drawn. Called from the constructor.
  void RunHooksOnlyInDrawnFrames() { onlyInDrawnFrames_ = true; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Scheduler;

  // Brings the enable state in line with activeInHierarchy and the enabled flag, firing
  // Awake, OnEnable and OnDisable as needed (each exactly once per change).
  void SyncEnableState();
  void RunStart();
  void RunDestroy();

  // The per-frame hooks this component's type leaves empty, as bits of Scene::HookBit.
  void MarkHookUnused(uint8_t hookBit);

  GameObject* owner_ = nullptr;
  uint8_t unusedHooks_ = 0;
  bool onlyInDrawnFrames_ = false;
  // Where the scene keeps this component in its per-frame list.
  size_t sceneIndex_ = static_cast<size_t>(-1);
  bool enabled_ = true;
  bool awake_ = false;
  bool enableState_ = false;
  bool started_ = false;
  bool destroyPending_ = false;
  int scheduledContinuations_ = 0;
};

}  // namespace engine

#include "platform/core/game_object.h"

namespace engine {

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace engine
