#include "platform/input/input_axes.h"

#include <cmath>

namespace engine {
namespace {

std::optional<GamepadAxis> ParseGamepadAxis(const std::string& name) {
  static const char* const names[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger", "DpadX", "DpadY"};
  for (size_t i = 0; i < std::size(names); ++i) {
    if (name == names[i]) return static_cast<GamepadAxis>(i);
  }
  return std::nullopt;
}

std::optional<KeyCode> ParseKey(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const auto target = ParseKeyName(value.get<std::string>());
  if (!target || target->kind != KeyNameTarget::Kind::Key) return std::nullopt;
  return target->key;
}

bool ReadNumber(const Json& entry, const char* key, float& out) {
  const auto found = entry.find(key);
  if (found == entry.end()) return true;
  if (!found->is_number()) return false;
  out = found->get<float>();
  return true;
}

std::optional<AxisDefinition> ParseOne(const Json& entry, std::string& problem) {
  AxisDefinition axis;
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
    problem = "every axis needs a \"name\"";
    return std::nullopt;
  }
  axis.name = entry["name"].get<std::string>();
  const std::string where = "axis \"" + axis.name + "\": ";
  if (entry.contains("axis")) {
    const Json& name = entry["axis"];
    axis.gamepadAxis = name.is_string() ? ParseGamepadAxis(name.get<std::string>()) : std::nullopt;
    if (!axis.gamepadAxis) {
      problem = where + "unknown gamepad axis";
      return std::nullopt;
    }
    const Json pad = entry.value("gamepad", Json(0));
    if (!pad.is_number_integer() || pad.get<int>() < 0 || pad.get<int>() > kMaxGamepads) {
      problem = where + "\"gamepad\" is 0 (any) or 1 to 4";
      return std::nullopt;
    }
    axis.gamepad = pad.get<int>();
    axis.invert = entry.value("invert", false);
  } else {
    const auto negative = entry.contains("negative") ? ParseKey(entry["negative"]) : std::optional(KeyCode::None);
    const auto positive = entry.contains("positive") ? ParseKey(entry["positive"]) : std::optional(KeyCode::None);
    if (!negative || !positive || (*negative == KeyCode::None && *positive == KeyCode::None)) {
      problem = where + "needs known \"negative\"/\"positive\" keys or a gamepad \"axis\"";
      return std::nullopt;
    }
    axis.negativeKey = *negative;
    axis.positiveKey = *positive;
    axis.snap = entry.value("snap", true);
  }
  if (!ReadNumber(entry, "sensitivity", axis.sensitivity) || !ReadNumber(entry, "gravity", axis.gravity) ||
      !ReadNumber(entry, "dead", axis.deadZone)) {
    problem = where + "\"sensitivity\", \"gravity\" and \"dead\" are numbers";
    return std::nullopt;
  }
  return axis;
}

}  // namespace

std::optional<std::vector<AxisDefinition>> ParseAxisDefinitions(const Json& document, std::string* error) {
  std::string problem;
  std::vector<AxisDefinition> axes;
  const auto list = document.is_object() ? document.find("axes") : document.end();
  if (!document.is_object() || list == document.end() || !list->is_array()) {
    problem = "expected {\"axes\": [...]}";
  } else {
    for (const Json& entry : *list) {
      auto axis = ParseOne(entry, problem);
      if (!axis) break;
      axes.push_back(std::move(*axis));
    }
  }
  if (!problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  return axes;
}

float ApplyDeadZone(float value, float deadZone) {
  const float magnitude = std::fabs(value);
  if (magnitude <= deadZone || deadZone >= 1.0f) return 0.0f;
  const float stretched = std::fmin((magnitude - deadZone) / (1.0f - deadZone), 1.0f);
  return value < 0.0f ? -stretched : stretched;
}

}  // namespace engine
