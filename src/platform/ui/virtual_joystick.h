#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/vector3.h"

namespace engine {

class RectTransform;

// An on-screen stick. A touch (or the mouse) that starts inside its rectangle takes hold of it;
// while held, `direction` is the pointer's offset from the centre as a fraction of the half
// size (times `handleRange`), clamped to [−1, 1] on each axis, and `handle` follows it. On
// release the direction returns to (0, 0).
class VirtualJoystick : public Component {
 public:
  Handle<RectTransform> handle;
  // How far the handle travels, as a fraction of the half size.
  float handleRange = 1.0f;
  // Offsets shorter than this (as a fraction) read as 0.
  float deadZone = 0.0f;

  Vector2 direction() const { return direction_; }
  bool isHeld() const { return holder_ != Holder::None; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  enum class Holder { None, Mouse, Touch };

  bool Grab(Vector2 screen);
  void Follow(Vector2 screen);
  void Release();

  Vector2 direction_;
  Holder holder_ = Holder::None;
  int touchId_ = 0;
};

}  // namespace engine
