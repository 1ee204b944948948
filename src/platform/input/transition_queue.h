#pragma once

#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "platform/input/input_state.h"

namespace engine {

// A digital control of InputState: a key, a mouse button, or a button of pad 1 … 4.
struct DigitalControl {
  enum class Kind { Key, MouseButton, GamepadButton };
  Kind kind = Kind::Key;
  int index = 0;  // key code, mouse button or pad button
  int pad = 0;

  static DigitalControl Key(KeyCode key) { return {Kind::Key, static_cast<int>(key), 0}; }
  static DigitalControl Mouse(int button) { return {Kind::MouseButton, button, 0}; }
  static DigitalControl PadButton(int pad, int button) { return {Kind::GamepadButton, button, pad}; }

  bool Read(const InputState& state) const;
  void Write(InputState& state, bool down) const;
  auto operator<=>(const DigitalControl& other) const {
    return std::tie(kind, index, pad) <=> std::tie(other.kind, other.index, other.pad);
  }
  bool operator==(const DigitalControl&) const = default;
};

// Lets every frame see each press and release, however quickly they follow each other.
//
// The game compares a frame's state with the one before to find what went down or up; a key
// pressed and released between two frames would leave no trace. Here a frame takes at most one
// change per control, and any further change waits for the frames after: a press and release
// inside one frame read as pressed in that frame and released in the next.
class TransitionQueue {
 public:
  // At the start of a frame's polling: the next waiting change of each control takes effect.
  void BeginFrame(InputState& state);
  // A change that a device reports while the frame's events are read.
  void Report(InputState& state, const DigitalControl& control, bool down);
  // A level that a device reads directly (a polled pad button): taken as the control's state
  // unless this frame already changed it or changes still wait, so a reading never hides a tap
  // and a lost event is mended.
  void Settle(InputState& state, const DigitalControl& control, bool down);
  // Forgets the changes of a device that went away.
  void ForgetPad(int pad);

  bool HasWaiting() const { return !waiting_.empty(); }

 private:
  // More changes than this, waiting for one control, are a pressed-and-released pair too many:
  // it is dropped so that a burst cannot lag the control behind the player.
  static constexpr std::size_t kMostWaiting = 3;

  std::set<DigitalControl> changedThisFrame_;
  std::map<DigitalControl, std::deque<bool>> waiting_;
};

}  // namespace engine
