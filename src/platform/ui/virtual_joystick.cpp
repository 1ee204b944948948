/*
 * Follows one pointer from press to release and turns its screen position into a direction. While
 * nothing holds the stick, Update looks for a new holder, touches before the mouse; in the same
 * pass it then follows or releases whichever holds it. The pointer is measured in screen
 * coordinates, but the handle is moved in the element's own layout units. The element is located
 * afresh each time, so a moved or resized stick keeps working while held.
 */
#include "platform/ui/virtual_joystick.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace engine {
namespace {

const TouchPoint* FindTouch(const InputState& state, int id) {
  for (const TouchPoint& touch : state.touches) {
    if (touch.id == id) return &touch;
  }
  return nullptr;
}

}  // namespace

void VirtualJoystick::Update() {
  const auto* input = engine().GetService<InputService>();
  if (!input) return;
  const InputState& state = input->state();
  if (holder_ == Holder::None) {
    for (const TouchPoint& touch : state.touches) {
      if (touch.phase != TouchPhase::Began || !Grab(touch.position)) continue;
      holder_ = Holder::Touch;
      touchId_ = touch.id;
      break;
    }
  }
  if (holder_ == Holder::None && input->GetMouseButtonDown(0) && Grab(input->mousePosition())) holder_ = Holder::Mouse;
  if (holder_ == Holder::Mouse) {
    if (input->GetMouseButton(0)) {
      Follow(input->mousePosition());
    } else {
      Release();
    }
  } else if (holder_ == Holder::Touch) {
    // A touch that has vanished from the list counts as ended, so the stick cannot stay held by an
    // id that is gone.
    const TouchPoint* touch = FindTouch(state, touchId_);
    if (touch && touch->phase != TouchPhase::Ended) {
      Follow(touch->position);
    } else {
      Release();
    }
  }
}

// Keeps hold only of a pointer that starts inside the stick's rectangle.
bool VirtualJoystick::Grab(Vector2 screen) {
  const auto located = LocateElement(gameObject());
  if (!located || !located->canvas.onScreen || !RectContains(located->canvas.ToScreen(located->element.canvasRect), screen)) {
    return false;
  }
  Follow(screen);
  return true;
}

void VirtualJoystick::Follow(Vector2 screen) {
  const auto located = LocateElement(gameObject());
  if (!located || !located->canvas.onScreen) {
    // The canvas may be disabled while the stick is held; without letting go, the last direction
    // would stay in force.
    Release();
    return;
  }
  const Rect area = located->canvas.ToScreen(located->element.canvasRect);
  const float range = handleRange > 0.0f ? handleRange : 1.0f;
  const Vector2 centre = RectCenter(area);
  // The distance at which an axis reads 1: a width of 200 and a range of 0.5 give 50, so a pointer
  // 25 right of the centre reads 0.5. An axis without size reads 0 instead of dividing by zero.
  const float halfWidth = area.width * 0.5f * range, halfHeight = area.height * 0.5f * range;
  Vector2 d{halfWidth > 0.0f ? (screen.x - centre.x) / halfWidth : 0.0f, halfHeight > 0.0f ? (screen.y - centre.y) / halfHeight : 0.0f};
  d = {std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f)};
  // The dead zone tests the length of both axes together and does not rescale what lies beyond it:
  // at 0.2, an offset of 0.19 reads 0 while 0.21 stays 0.21.
  if (d.Magnitude() < deadZone) d = {};
  direction_ = d;
  if (RectTransform* knob = handle.get()) {
    const Rect own = located->element.layoutRect;
    knob->anchoredPosition = {d.x * own.width * 0.5f * range, d.y * own.height * 0.5f * range};
  }
}

void VirtualJoystick::Release() {
  holder_ = Holder::None;
  direction_ = {};
  if (RectTransform* knob = handle.get()) knob->anchoredPosition = {};
}

void VirtualJoystick::OnDisable() { Release(); }

}  // namespace engine
