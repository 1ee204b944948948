/*
 * Forwards a component's shortcuts to its owner object and drives its lifecycle hooks. A change of
 * the enabled flag passes through SyncEnableState, which compares the wanted state with the last
 * one reported, tells the scene and then fires the hook. Continuations go to the engine's
 * scheduler with this component as their owner, which lets RunDestroy drop them together.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enableState_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  SyncEnableState();
}

// awake_ and enableState_ are written before their hooks run, so a hook that calls SetEnabled
// re-enters here without repeating itself. If Awake turns the component off, for example,
// shouldBeEnabled and enableState_ are both false and OnEnable is skipped.
void Component::SyncEnableState() {
  if (!owner_ || !owner_->live() || destroyPending_) return;
  const bool objectActive = owner_->activeInHierarchy();
  if (objectActive && !awake_) {
    awake_ = true;
    Awake();
    // Awake may have deactivated or destroyed the object.
    if (destroyPending_ || !owner_->activeInHierarchy()) return;
  }
  const bool shouldBeEnabled = objectActive && enabled_;
  if (shouldBeEnabled == enableState_) return;
  enableState_ = shouldBeEnabled;
  owner_->scene().OnEnableStateChanged(*this);
  if (shouldBeEnabled) {
    OnEnable();
  } else {
    OnDisable();
  }
}

// An override must not call this base version, or it would mark its own hook as unused.
void Component::Update() { MarkHookUnused(Scene::kUpdateHook); }
void Component::LateUpdate() { MarkHookUnused(Scene::kLateUpdateHook); }
void Component::FixedUpdate() { MarkHookUnused(Scene::kFixedUpdateHook); }

void Component::MarkHookUnused(uint8_t hookBit) {
  unusedHooks_ |= hookBit;
  owner_->scene().OnEnableStateChanged(*this);
}

void Component::RunStart() {
  started_ = true;
  Start();
}

// OnDisable comes before the cancelling, so continuations it schedules are dropped as well.
// OnDestroy is skipped for a component whose Awake has not run.
void Component::RunDestroy() {
  if (enableState_) {
    enableState_ = false;
    owner_->scene().OnEnableStateChanged(*this);
    OnDisable();
  }
  engine().scheduler().CancelAllOf(*this);
  if (awake_) OnDestroy();
  EndLife();
}

ContinuationId Component::After(float gameSeconds, std::function<void()> continuation) {
  return engine().scheduler().Schedule(*this, ContinuationClock::GameTime, time().timeAsDouble() + gameSeconds,
                                       std::move(continuation));
}

ContinuationId Component::AfterRealtime(float realSeconds, std::function<void()> continuation) {
  return engine().scheduler().Schedule(*this, ContinuationClock::RealTime,
                                       time().unscaledTimeAsDouble() + realSeconds, std::move(continuation));
}

ContinuationId Component::AtEndOfFrame(std::function<void()> continuation) {
  return engine().scheduler().Schedule(*this, ContinuationClock::EndOfFrame, 0.0, std::move(continuation));
}

void Component::CancelContinuation(ContinuationId id) { engine().scheduler().Cancel(id); }

void Component::CancelAllContinuations() { engine().scheduler().CancelAllOf(*this); }

}  // namespace engine
