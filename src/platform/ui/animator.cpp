/*
 * Moves UI objects between named states. SetTrigger or Play picks a state, Begin collects the
 * objects that enter and leave, Update advances the time, Apply poses them, and Finish settles
 * them and runs the callbacks. target_ is the index of the state being entered and -1 at rest, so
 * Begin has to come before Apply and Finish, which index the states with it. Slides are offsets
 * from the rest positions kept in homes_.
 */
#include "platform/ui/animator.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

constexpr const char* kAnyState = "Any";

float Ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

CanvasGroup& GroupOf(GameObject& object) {
  if (auto* group = object.GetComponent<CanvasGroup>()) return *group;
  return object.AddComponent<CanvasGroup>();
}

bool Contains(const std::vector<Handle<GameObject>>& list, const GameObject* object) {
  return std::any_of(list.begin(), list.end(), [&](const Handle<GameObject>& h) { return h.get() == object; });
}

}  // namespace

int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Animator::targetState() const {
  return target_ >= 0 ? states[static_cast<size_t>(target_)].name : current_;
}

void Animator::Awake() {
  for (const AnimatorTransition& t : transitions) {
    if (FindState(t.to) < 0 || (t.from != kAnyState && FindState(t.from) < 0)) {
      Log::Error("Animator on \"" + gameObject().name() + "\": the transition for \"" + t.trigger +
                 "\" names an unknown state; it is ignored");
    }
  }
  if (!defaultState.empty() && FindState(defaultState) < 0) {
    Log::Error("Animator on \"" + gameObject().name() + "\": unknown default state \"" + defaultState + "\"");
  }
  // Where each screen rests, before any slide moves it.
  for (AnimatorState& state : states) {
    for (auto* list : {&state.show, &state.hide}) {
      for (const Handle<GameObject>& object : *list) {
        if (object) HomeOf(*object);
      }
    }
  }
}

void Animator::Start() {
  // A state already entered, for instance through Play, is kept.
  if (!current_.empty() || states.empty()) return;
  const int state = defaultState.empty() ? 0 : FindState(defaultState);
  if (state < 0) return;
  Begin(state);
  Finish();
}

// The first call for an object records its position, and later calls return that record even while
// the object is mid-slide. It must therefore run before the first offset is applied.
Vector2 Animator::HomeOf(GameObject& object) {
  const auto found = homes_.find(object.GetInstanceID());
  if (found != homes_.end()) return found->second;
  const auto* rect = object.GetComponent<RectTransform>();
  const Vector2 home = rect ? rect->anchoredPosition : Vector2{};
  homes_[object.GetInstanceID()] = home;
  return home;
}

const AnimatorTransition* Animator::FindTransition(const std::string& trigger) const {
  for (const AnimatorTransition& t : transitions) {
    if (t.trigger != trigger || (t.from != kAnyState && t.from != current_)) continue;
    const int to = FindState(t.to);
    // Skipped entries do not end the search, so a later transition for the same trigger can still
    // match.
    if (to < 0 || t.to == current_) continue;
    return &t;
  }
  return nullptr;
}

void Animator::SetTrigger(const std::string& trigger) {
  if (isInTransition()) {
    pendingTrigger_ = trigger;
    return;
  }
  if (const AnimatorTransition* transition = FindTransition(trigger)) Begin(FindState(transition->to));
}

void Animator::ResetTrigger(const std::string& trigger) {
  if (pendingTrigger_ == trigger) pendingTrigger_.clear();
}

void Animator::Play(const std::string& name) {
  const int state = FindState(name);
  if (state < 0) {
    Log::Error("Animator on \"" + gameObject().name() + "\": no state \"" + name + "\"");
    return;
  }
  // Cleared before the running transition is finished, or Finish would set the waiting trigger
  // off.
  pendingTrigger_.clear();
  if (isInTransition()) Finish();
  Begin(state);
  Finish();
}

void Animator::Begin(int state) {
  const AnimatorState& to = states[static_cast<size_t>(state)];
  target_ = state;
  elapsed_ = 0.0f;
  entering_.clear();
  leaving_.clear();
  for (const Handle<GameObject>& object : to.show) {
    if (!object) continue;
    HomeOf(*object);
    object->SetActive(true);
    entering_.push_back(object);
  }
  for (const Handle<GameObject>& object : to.hide) {
    // An object listed in both show and hide counts as shown. Leaving objects stay active until
    // Finish so that their way out is visible.
    if (!object || Contains(to.show, object.get())) continue;
    HomeOf(*object);
    leaving_.push_back(object);
  }
  // Puts the entering objects in their starting pose at once rather than at the next Update.
  Apply(0.0f);
}

// With a slide of (100, 0) and progress 0.25, p is 0.156: entering objects stand 84.4 units right
// of home and leaving ones 15.6 units left of it.
void Animator::Apply(float progress) {
  const AnimatorState& to = states[static_cast<size_t>(target_)];
  const float p = Ease(progress);
  const bool slides = to.slide.x != 0.0f || to.slide.y != 0.0f;
  const auto place = [&](GameObject& object, float alpha, Vector2 offset) {
    if (to.fade) GroupOf(object).alpha = alpha;
    if (!slides) return;
    if (auto* rect = object.GetComponent<RectTransform>()) rect->anchoredPosition = HomeOf(object) + offset;
  };
  for (const Handle<GameObject>& object : entering_) {
    if (object) place(*object, p, to.slide * (1.0f - p));
  }
  for (const Handle<GameObject>& object : leaving_) {
    if (object) place(*object, 1.0f - p, to.slide * -p);
  }
}

void Animator::Update() {
  if (!isInTransition()) return;
  const float duration = states[static_cast<size_t>(target_)].duration;
  elapsed_ += time().unscaledDeltaTime();
  // A duration of zero goes straight to Finish, which also avoids dividing by it.
  if (duration > 0.0f && elapsed_ < duration) {
    Apply(elapsed_ / duration);
    return;
  }
  Finish();
}

// Leaves every screen at rest (shown ones in place and opaque, hidden ones put back for the
// next time they are shown), then runs the callbacks and any trigger that waited.
void Animator::Finish() {
  Apply(1.0f);
  AnimatorState& entered = states[static_cast<size_t>(target_)];
  for (const Handle<GameObject>& object : leaving_) {
    if (!object) continue;
    object->SetActive(false);
    // Apply has just faded this object to 0; its alpha is restored now that it is inactive.
    if (entered.fade) GroupOf(*object).alpha = 1.0f;
    if (auto* rect = object->GetComponent<RectTransform>()) rect->anchoredPosition = HomeOf(*object);
  }
  entering_.clear();
  leaving_.clear();
  current_ = entered.name;
  // Reset before the callbacks, so that a trigger set inside one starts its transition instead of
  // waiting.
  target_ = -1;
  const std::string name = current_;
  entered.onEnter.Invoke();
  onTransitionEnd.Invoke(name);
  // If a callback has started another transition, the waiting trigger stays for the end of that
  // one.
  if (!pendingTrigger_.empty() && !isInTransition()) {
    const std::string trigger = std::move(pendingTrigger_);
    pendingTrigger_.clear();
    SetTrigger(trigger);
  }
}

}  // namespace engine
