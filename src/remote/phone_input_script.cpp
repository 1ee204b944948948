/*
 * Turns a written input script into timed steps and answers which controls are held at a given
 * time. Parse splits the text at commas, each step at its first colon and the controls at plus
 * signs; the first error ends parsing and is returned in place of a script. At then walks the
 * steps, adding up their lengths.
 */
#include "remote/phone_input_script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace game {
namespace {

constexpr float kLongestStep = 86400.0f;

// Accepts a number only if it fills the whole text, so "0.5x" fails. The finite check is needed
// because from_chars also reads "inf" and "nan", and nan would slip through both range
// comparisons. On failure out keeps its old value.
bool ParseFloat(const std::string& text, float& out, float minimum, float maximum) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto [rest, problem] = std::from_chars(text.data(), end, value);
  if (text.empty() || problem != std::errc() || rest != end || !std::isfinite(value) || value < minimum ||
      value > maximum) {
    return false;
  }
  out = value;
  return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  // getline yields no empty part after a final separator. Adding it here makes "1:idle," two
  // parts, and the empty second one is then rejected as a step.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

engine::Result<engine::Vector2> ParseStick(const std::string& value) {
  const std::vector<std::string> axes = Split(value, '/');
  engine::Vector2 stick;
  if (axes.size() != 2 || !ParseFloat(axes[0], stick.x, -1.0f, 1.0f) || !ParseFloat(axes[1], stick.y, -1.0f, 1.0f)) {
    return engine::Error("stick=X/Y needs two numbers from -1 to 1, got \"" + value + "\"");
  }
  return stick;
}

engine::Result<PhoneControls> ParseControls(const std::string& text) {
  PhoneControls controls;
  if (text == "idle") return controls;
  // Controls add up in any order; if stick is given twice, the later one wins.
  for (const std::string& control : Split(text, '+')) {
    if (control.starts_with("stick=")) {
      const auto stick = ParseStick(control.substr(6));
      if (!stick) return stick.error();
      controls.stick = *stick;
    } else if (control == "up") {
      controls.liftUp = true;
    } else if (control == "down") {
      controls.liftDown = true;
    } else if (control == "fire") {
      controls.fire = true;
    } else if (control == "secondary") {
      controls.secondary = true;
    } else {
      return engine::Error("unknown control \"" + control + "\" (stick=X/Y, up, down, fire, secondary or idle)");
    }
  }
  return controls;
}

}  // namespace

engine::Result<PhoneInputScript> PhoneInputScript::Parse(const std::string& text) {
  PhoneInputScript script;
  for (const std::string& step : Split(text, ',')) {
    const size_t colon = step.find(':');
    Step parsed;
    if (colon == std::string::npos || !ParseFloat(step.substr(0, colon), parsed.seconds, 0.0f, kLongestStep)) {
      return engine::Error("a step is SECONDS:CONTROLS, got \"" + step + "\"");
    }
    const auto controls = ParseControls(step.substr(colon + 1));
    if (!controls) return controls.error();
    parsed.controls = *controls;
    script.steps_.push_back(parsed);
  }
  if (script.steps_.empty()) return engine::Error("the script has no step");
  return script;
}

// With "1:idle,0.2:fire,0.5:idle", 1.1 seconds is past the first end at 1 but before the second at
// 1.2, so fire is held. A time exactly on an end belongs to the following step.
PhoneControls PhoneInputScript::At(float seconds) const {
  float stepEnds = 0.0f;
  for (const Step& step : steps_) {
    stepEnds += step.seconds;
    if (seconds < stepEnds) return step.controls;
  }
  // Needs at least one step, which Parse ensures by refusing an empty script.
  return steps_.back().controls;
}

}  // namespace game
