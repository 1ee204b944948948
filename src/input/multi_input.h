#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/input/key_code.h"
#include "platform/math/vector3.h"

namespace engine {
class InputService;
class PreferenceStore;
}  // namespace engine

namespace game {

// The process-wide registry of logical input names ("PrimaryFire", "LiftUpk", "Pause", …) and
// the physical controls bound to them. Player separation lives in the names themselves.
//
// It reads the devices that start-up hands to SetDevices; with none set every query answers
// 0 or false, as an unbound name does.
class MultiInput {
 public:
  enum class InputType : int32_t { KeyCode = 0, JoystickButton = 1, Axis = 2, MouseButton = 3 };

  struct InputSource {
    InputType inputType = InputType::KeyCode;
    engine::KeyCode keyCode = engine::KeyCode::Space;
    // Key name for JoystickButton, axis name for Axis.
    std::string inputName = "joystick button 0";
    int mouseButton = 0;

    bool operator==(const InputSource&) const = default;
  };

  struct FakeAxis {
    std::string NegativeValue;
    std::string PositiveValue;

    bool operator==(const FakeAxis&) const = default;
  };

  using SourceMap = std::map<std::string, std::vector<InputSource>, std::less<>>;
  using FakeAxisMap = std::map<std::string, FakeAxis, std::less<>>;

  // The devices of the running engine, or nullptr when it goes away.
  static void SetDevices(engine::InputService* devices) { devices_ = devices; }
  static engine::InputService* devices() { return devices_; }

  // Binding again with the same kind replaces that kind's control; a new kind is appended.
  static void Bind(std::string_view name, engine::KeyCode keyCode);
  static void Bind(std::string_view name, std::string_view keyName);
  static void Bind(std::string_view name, int mouseButton);
  static void BindAxis(std::string_view name, std::string_view axisName);
  static void CreateFakeAxis(std::string_view axisName, std::string_view negativeName, std::string_view positiveName);

  // The first bound control that is off its rest value decides; only when all rest does a
  // fake axis of the name speak. A name without controls is 0 even if it is a fake axis.
  static float Value(std::string_view name);
  static engine::Vector2 Value2D(std::string_view xName, std::string_view yName);
  static bool Button(std::string_view name) { return Value(name) >= 0.5f; }
  static bool IsDown(std::string_view name);
  static bool IsUp(std::string_view name);
  static bool IsEmpty() { return inputSources_.empty(); }

  // Writes the controls under id + "is" and the fake axes under id + "fa".
  static void Save(std::string_view id, engine::PreferenceStore& store);
  // Fails, changing nothing, when nothing is stored under id + "is" or what is stored there or
  // under id + "fa" is not a registry this game wrote; the latter is also logged.
  static engine::Result<void> Load(std::string_view id, engine::PreferenceStore& store);

  static const SourceMap& inputSources() { return inputSources_; }
  static const FakeAxisMap& fakeAxis() { return fakeAxis_; }

  // Gives names the registry lacks the controls they have in `sources` and `axes` (bindings
  // saved before those names existed).
  static void AddMissing(const SourceMap& sources, const FakeAxisMap& axes);

  // Forgets every binding and fake axis, as at program start. The devices stay set.
  static void Reset();

 private:
  static void BindSource(std::string_view name, const InputSource& source);
  static float SourceValue(const InputSource& source);
  static bool SourceWentDown(const InputSource& source);
  static bool SourceWentUp(const InputSource& source);
  // `evaluating` holds the names whose value is being worked out further up the call chain, so
  // that a fake axis leading back to itself reads as resting instead of recursing forever.
  static float ValueOf(std::string_view name, std::vector<std::string_view>& evaluating);
  static float FakeAxisValue(const FakeAxis& axis, std::vector<std::string_view>& evaluating);

  static inline engine::InputService* devices_ = nullptr;
  static inline SourceMap inputSources_;
  static inline FakeAxisMap fakeAxis_;
};

}  // namespace game
