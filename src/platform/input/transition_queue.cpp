/*
 * Feeds button changes into an InputState, at most one per control and frame. changedThisFrame_
 * holds the controls that have used their turn, and waiting_ holds later changes in order.
 * BeginFrame has to run before the frame's Report and Settle calls, because it empties the first
 * and plays the oldest change out of the second.
 */
#include "platform/input/transition_queue.h"

#include <iterator>

namespace engine {

// A mouse button, pad or pad button out of range reads as up. Pads count from 1, their array from
// 0.
bool DigitalControl::Read(const InputState& state) const {
  switch (kind) {
    case Kind::Key: return state.Key(static_cast<KeyCode>(index));
    case Kind::MouseButton:
      return index >= 0 && index < static_cast<int>(state.mouseButtons.size()) && state.mouseButtons[static_cast<std::size_t>(index)];
    case Kind::GamepadButton:
      return pad >= 1 && pad <= kMaxGamepads && index >= 0 && index < kMaxGamepadButtons &&
             state.gamepads[static_cast<std::size_t>(pad - 1)].buttons[static_cast<std::size_t>(index)];
  }
  return false;
}

void DigitalControl::Write(InputState& state, bool down) const {
  switch (kind) {
    case Kind::Key: state.SetKey(static_cast<KeyCode>(index), down); return;
    case Kind::MouseButton:
      if (index < 0 || index >= static_cast<int>(state.mouseButtons.size())) return;
      state.mouseButtons[static_cast<std::size_t>(index)] = down;
      // Mouse buttons answer to their key codes too.
      state.SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + index), down);
      return;
    case Kind::GamepadButton:
      if (pad < 1 || pad > kMaxGamepads || index < 0 || index >= kMaxGamepadButtons) return;
      state.gamepads[static_cast<std::size_t>(pad - 1)].buttons[static_cast<std::size_t>(index)] = down;
      return;
  }
}

void TransitionQueue::BeginFrame(InputState& state) {
  changedThisFrame_.clear();
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    it->first.Write(state, it->second.front());
    // A played-out change uses up the turn, so a new report in this frame queues behind it.
    changedThisFrame_.insert(it->first);
    it->second.pop_front();
    // Emptied entries are erased at once: being in waiting_ must mean that a change is waiting, as
    // HasWaiting, Report and Settle assume.
    it = it->second.empty() ? waiting_.erase(it) : std::next(it);
  }
}

void TransitionQueue::Report(InputState& state, const DigitalControl& control, bool down) {
  const auto waiting = waiting_.find(control);
  if (waiting == waiting_.end() && !changedThisFrame_.contains(control)) {
    // A repeat of the present level does not use up the frame's turn.
    if (control.Read(state) == down) return;
    control.Write(state, down);
    changedThisFrame_.insert(control);
    return;
  }
  // The control already changed this frame: this change waits its turn.
  if (waiting == waiting_.end()) {
    if (control.Read(state) != down) waiting_[control].push_back(down);
    return;
  }
  std::deque<bool>& changes = waiting->second;
  // The last waiting change, not the present state, is the level the control will end at, so
  // repeats are judged against it. This keeps the queue alternating.
  if (changes.back() == down) return;
  changes.push_back(down);
  if (changes.size() > kMostWaiting) {
    // With up, down, up waiting, another down makes four. Dropping the last two leaves up, down,
    // which still ends at the level just reported; dropping one would not.
    changes.pop_back();
    changes.pop_back();
  }
}

void TransitionQueue::Settle(InputState& state, const DigitalControl& control, bool down) {
  if (changedThisFrame_.contains(control) || waiting_.contains(control)) return;
  // The control is not marked as changed, so a Report later in this frame still takes effect at
  // once.
  control.Write(state, down);
}

void TransitionQueue::ForgetPad(int pad) {
  std::erase_if(waiting_, [pad](const auto& entry) {
    return entry.first.kind == DigitalControl::Kind::GamepadButton && entry.first.pad == pad;
  });
}

}  // namespace engine
