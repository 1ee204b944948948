#pragma once

#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/math/vector3.h"

namespace game {

// What a phone's controls do at one moment: the stick's direction and which controls are held.
struct PhoneControls {
  engine::Vector2 stick{0.0f, 0.0f};
  bool liftUp = false;
  bool liftDown = false;
  bool fire = false;       // the primary fire button held
  bool secondary = false;  // the secondary fire switch on
  bool operator==(const PhoneControls&) const = default;
};

// Scripted input for a phone without a person (a headless copy standing in for one): steps,
// each held for some seconds, the last one for good. Written as
//   SECONDS:CONTROLS,SECONDS:CONTROLS,...
// where CONTROLS joins with '+' any of stick=X/Y (each from −1 to 1), up, down, fire,
// secondary, or is "idle". "1:idle,0.2:fire,0.5:idle,4:stick=0.3/1+secondary" waits a second,
// presses primary fire once, then flies forward, turning a little, with the machine gun on.
class PhoneInputScript {
 public:
  struct Step {
    float seconds = 0.0f;
    PhoneControls controls;
  };

  static engine::Result<PhoneInputScript> Parse(const std::string& text);

  // The controls `seconds` after the script began.
  PhoneControls At(float seconds) const;
  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

}  // namespace game
