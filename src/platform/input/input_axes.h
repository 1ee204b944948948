#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/input/input_state.h"
#include "platform/storage/json.h"

namespace engine {

class AssetLibrary;

inline constexpr const char* kAxesFile = "input/axes.json";

// One source of a named axis. Several definitions may share a name; the axis then reads the
// source that is furthest from rest.
struct AxisDefinition {
  std::string name;
  // Keys: the axis moves towards −1 / +1 while they are held, at `sensitivity` per second, and
  // falls back at `gravity` per second; with `snap`, pressing the opposite key starts from 0.
  KeyCode negativeKey = KeyCode::None;
  KeyCode positiveKey = KeyCode::None;
  float sensitivity = 3.0f;
  float gravity = 3.0f;
  bool snap = true;
  // A gamepad axis: of pad 1 … 4, or of whichever pad is pushed furthest (0).
  std::optional<GamepadAxis> gamepadAxis;
  int gamepad = 0;
  float deadZone = 0.19f;
  bool invert = false;
};

// Reads {"axes": [{"name": …, "negative": "left", "positive": "right"} or
// {"name": …, "gamepad": 0, "axis": "LeftX"}, …]} the way the content loader reads its data
// files. One bad entry refuses the whole list; the error names the file, the axis and the field.
Result<std::vector<AxisDefinition>> ParseAxisDefinitions(const Json& document, const std::string& file = kAxesFile);
// The axes of the content folder's input/axes.json.
Result<std::vector<AxisDefinition>> LoadAxisDefinitions(AssetLibrary& assets);

// A stick value with the dead zone cut out and the rest stretched back to −1 … 1.
float ApplyDeadZone(float value, float deadZone);

}  // namespace engine
