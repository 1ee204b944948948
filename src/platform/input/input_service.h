#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/service.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_state.h"
#include "platform/input/key_code.h"

namespace engine {

// Reports nothing: keys up, sticks centred, no pads. Headless runs use it.
class NullInputBackend : public InputBackend {
 public:
  void Poll(InputState& state) override { state.typedText.clear(); }
};

// The input devices as the game sees them, consistent for a whole frame: keys, mouse buttons
// and gamepad buttons held, pressed and released this frame, by key code or key name; named
// axes raw and smoothed; the accelerometer; whether this is the phone build; the system
// language.
class InputService : public Service {
 public:
  // Without a backend, the null one.
  explicit InputService(std::unique_ptr<InputBackend> backend = nullptr);

  void SetAxes(std::vector<AxisDefinition> axes);
  // The keys of the axis's key sources (the player's own movement keys).
  void SetAxisKeys(std::string_view name, KeyCode negative, KeyCode positive);
  InputBackend& backend() { return *backend_; }
  void BeginFrame(Engine& engine) override;
  // The frame step without an engine (for tools and tests of the service alone).
  void Advance(float realDeltaSeconds);

  bool GetKey(KeyCode key) const { return current_.Key(key); }
  bool GetKeyDown(KeyCode key) const { return current_.Key(key) && !previous_.Key(key); }
  bool GetKeyUp(KeyCode key) const { return !current_.Key(key) && previous_.Key(key); }
  // By key name, such as "space" or "joystick 2 button 5"; an unknown name reads as up.
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  // Pad 1 … 4, or 0 for any pad.
  bool GetGamepadButton(int pad, int button) const { return Button(current_, pad, button); }
  bool GetGamepadButtonDown(int pad, int button) const {
    return Button(current_, pad, button) && !Button(previous_, pad, button);
  }
  bool GetGamepadButtonUp(int pad, int button) const {
    return !Button(current_, pad, button) && Button(previous_, pad, button);
  }
  bool GetMouseButton(int button) const { return Mouse(current_, button); }
  bool GetMouseButtonDown(int button) const { return Mouse(current_, button) && !Mouse(previous_, button); }
  bool GetMouseButtonUp(int button) const { return !Mouse(current_, button) && Mouse(previous_, button); }

  // Frames are counted from 1 as the service advances. The frame in which a control last went
  // down, 0 if it never did: a screen that reads releases takes only those whose press came
  // after it was shown, so a press made on the screen before does not act on it.
  std::uint64_t frame() const { return frame_; }
  std::uint64_t KeyPressFrame(KeyCode key) const;
  std::uint64_t GamepadButtonPressFrame(int pad, int button) const;
  // Released this frame, having been pressed after `frame`; a pad of 0 means any pad.
  bool GetKeyUpPressedAfter(KeyCode key, std::uint64_t frame) const {
    return GetKeyUp(key) && KeyPressFrame(key) > frame;
  }
  bool GetGamepadButtonUpPressedAfter(int pad, int button, std::uint64_t frame) const;

  // Smoothed and raw values of a named axis, −1 … 1; 0 for an axis nobody defined.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  bool HasAxis(std::string_view name) const { return axes_.count(std::string(name)) != 0; }

  const InputState& state() const { return current_; }
  const InputState& previousState() const { return previous_; }
  Vector2 mousePosition() const { return current_.mousePosition; }
  bool hasAccelerometer() const { return current_.hasAccelerometer; }
  Vector3 acceleration() const { return current_.acceleration; }
  bool isMobilePlatform() const { return mobile_; }
  void SetMobilePlatform(bool mobile) { mobile_ = mobile; }
  const std::string& systemLanguage() const { return language_; }
  void SetSystemLanguage(std::string language) { language_ = std::move(language); }

 private:
  struct AxisSource {
    AxisDefinition definition;
    float smoothed = 0.0f;
  };

  static bool Button(const InputState& state, int pad, int button);
  static bool Mouse(const InputState& state, int button);
  // The key, mouse button or pad button a name stands for; an unknown name is logged once.
  std::optional<KeyNameTarget> KeyNamed(std::string_view name) const;
  static bool Held(const InputState& state, const KeyNameTarget& target);
  float SourceRaw(const AxisSource& source) const;
  void Smooth(AxisSource& source, float seconds) const;

  void RecordPresses();

  std::unique_ptr<InputBackend> backend_;
  InputState current_;
  InputState previous_;
  std::uint64_t frame_ = 0;
  std::array<std::uint64_t, kKeyCodeLimit> keyPressFrames_{};
  std::array<std::array<std::uint64_t, kMaxGamepadButtons>, kMaxGamepads> padPressFrames_{};
  std::unordered_map<std::string, std::vector<AxisSource>> axes_;
  bool mobile_ = false;
  std::string language_;
  mutable std::set<std::string, std::less<>> reportedNames_;
  // What each name asked for stands for, worked out once: the same few names are asked for
  // every frame. An unknown name is logged when it is first met.
  mutable std::map<std::string, std::optional<KeyNameTarget>, std::less<>> namedKeys_;
  // Whether any pad was there at the last poll; axes of pads read nothing otherwise.
  bool anyPadConnected_ = false;
};

// The device's language as an English name ("English", "German", "French", …), from the
// locale environment; "English" when nothing is set.
std::string DetectSystemLanguage();
// The English name of a locale's language: "de_DE.UTF-8" and "de" give "German"; "Unknown"
// for a language the game has no name for.
std::string LanguageNameFromLocale(std::string_view locale);

}  // namespace engine
