#pragma once

#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "platform/input/key_code.h"
#include "platform/math/vector3.h"

namespace engine {

// Gamepad axes in the common order; sticks read +1 to the right and +1 pushed up.
enum class GamepadAxis { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, DpadX, DpadY, Count };

struct GamepadState {
  bool connected = false;
  std::string name;
  std::array<bool, kMaxGamepadButtons> buttons{};
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};

  float Axis(GamepadAxis axis) const { return axes[static_cast<size_t>(axis)]; }
};

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct TouchPoint {
  int id = 0;
  Vector2 position;  // pixels from the bottom-left corner
  TouchPhase phase = TouchPhase::Began;
};

// Everything the devices report at one moment. Backends write it; the input service keeps the
// previous frame's copy to find what went down or up.
struct InputState {
  std::bitset<kKeyCodeLimit> keys;
  std::array<bool, 7> mouseButtons{};
  Vector2 mousePosition;  // pixels from the bottom-left corner
  float mouseScroll = 0.0f;
  std::array<GamepadState, kMaxGamepads> gamepads{};  // pad k is gamepads[k - 1]
  bool hasAccelerometer = false;
  Vector3 acceleration;
  std::vector<TouchPoint> touches;
  std::string typedText;  // text entered since the last frame

  bool Key(KeyCode key) const {
    const int code = static_cast<int>(key);
    return code > 0 && code < kKeyCodeLimit && keys[code];
  }
  void SetKey(KeyCode key, bool down) {
    const int code = static_cast<int>(key);
    if (code > 0 && code < kKeyCodeLimit) keys[code] = down;
  }
};

// Where input comes from: the real devices, or a script in tests.
class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Brings `state` up to the present; called once at the start of every frame.
  virtual void Poll(InputState& state) = 0;
};

}  // namespace engine
