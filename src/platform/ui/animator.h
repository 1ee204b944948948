#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content/events.h"
#include "platform/core/handle.h"
#include "platform/math/vector3.h"

namespace engine {

// A screen of an animator: the objects shown and hidden when it is entered, and how the
// change looks. With `fade`, shown objects fade in and hidden ones out (through a canvas
// group, added when missing); with a `slide` offset (canvas units), shown objects slide in from
// it and hidden ones slide out the opposite way. `onEnter` runs when a transition into the
// state has ended.
struct AnimatorState {
  std::string name;
  std::vector<Handle<GameObject>> show;
  std::vector<Handle<GameObject>> hide;
  float duration = 0.0f;  // seconds of real time
  bool fade = false;
  Vector2 slide{0.0f, 0.0f};
  Event<> onEnter;
};

// A trigger leads from a state (or from "Any") to another state.
struct AnimatorTransition {
  std::string trigger;
  std::string from = "Any";
  std::string to;
};

// Switches between named states (screens) when triggers are set. Transitions run in real time,
// so menus animate while the game is paused. At start the default state (the first when none
// is named) is entered at once, with its callbacks.
//
// Triggers: a trigger that matches a transition from the current state starts it at once; one
// that matches nothing is dropped, so a "Return" on the first screen does not fire later. A
// trigger set during a transition is kept (the latest one) and tried when the transition ends.
// A transition into the state that is already current is skipped.
class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;
  // Runs with the state's name when a transition (or the entry of the default state) ends.
  Event<std::string> onTransitionEnd;

  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  // Enters a state at once, without animation; an unknown name is logged and changes nothing.
  void Play(const std::string& state);

  const std::string& currentState() const { return current_; }
  bool isInTransition() const { return target_ >= 0; }
  // The state a running transition leads to (the current state otherwise).
  const std::string& targetState() const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  int FindState(const std::string& name) const;
  const AnimatorTransition* FindTransition(const std::string& trigger) const;
  void Begin(int state);
  void Apply(float progress);
  void Finish();
  Vector2 HomeOf(GameObject& object);

  std::string current_;
  int target_ = -1;
  float elapsed_ = 0.0f;
  std::string pendingTrigger_;
  std::vector<Handle<GameObject>> entering_;
  std::vector<Handle<GameObject>> leaving_;
  std::unordered_map<int64_t, Vector2> homes_;
};

}  // namespace engine
