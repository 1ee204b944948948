/*
 * Keeps the bindings from logical names to physical controls and answers queries by polling the
 * devices at the moment of the call. Each Bind overload fills one InputSource and hands it to
 * BindSource, which holds a name to one control per kind. Value goes through ValueOf, which tries
 * the real controls first and then a fake axis, whose two sides are themselves names that ValueOf
 * looks up. IsDown and IsUp look at real controls alone.
 */
#include "input/multi_input.h"

#include <algorithm>

#include "platform/input/input_service.h"

namespace game {

namespace {

// Re-binding changes only the field the kind reads; the others keep what they held.
void TakeBoundField(MultiInput::InputSource& target, const MultiInput::InputSource& bound) {
  switch (bound.inputType) {
    case MultiInput::InputType::KeyCode: target.keyCode = bound.keyCode; break;
    case MultiInput::InputType::JoystickButton:
    case MultiInput::InputType::Axis: target.inputName = bound.inputName; break;
    case MultiInput::InputType::MouseButton: target.mouseButton = bound.mouseButton; break;
  }
}

}  // namespace

// The order of a list is the order in which its kinds were first bound, and ValueOf reads it in
// that order. Re-binding a kind keeps its place, so it does not change which control wins when
// several are in use.
void MultiInput::BindSource(std::string_view name, const InputSource& source) {
  auto list = inputSources_.find(name);
  if (list == inputSources_.end()) list = inputSources_.emplace(std::string(name), std::vector<InputSource>{}).first;
  bool replaced = false;
  for (InputSource& existing : list->second) {
    if (existing.inputType != source.inputType) continue;
    TakeBoundField(existing, source);
    replaced = true;
  }
  if (!replaced) list->second.push_back(source);
}

void MultiInput::Bind(std::string_view name, engine::KeyCode keyCode) {
  InputSource source;
  source.inputType = InputType::KeyCode;
  source.keyCode = keyCode;
  BindSource(name, source);
}

void MultiInput::Bind(std::string_view name, std::string_view keyName) {
  InputSource source;
  source.inputType = InputType::JoystickButton;
  source.inputName = std::string(keyName);
  BindSource(name, source);
}

void MultiInput::Bind(std::string_view name, int mouseButton) {
  InputSource source;
  source.inputType = InputType::MouseButton;
  source.mouseButton = mouseButton;
  BindSource(name, source);
}

void MultiInput::BindAxis(std::string_view name, std::string_view axisName) {
  InputSource source;
  source.inputType = InputType::Axis;
  source.inputName = std::string(axisName);
  BindSource(name, source);
}

void MultiInput::CreateFakeAxis(std::string_view axisName, std::string_view negativeName, std::string_view positiveName) {
  // Creating an axis again replaces both sides. The two names need no bindings yet, because they
  // are looked up at each query.
  FakeAxis& axis = fakeAxis_[std::string(axisName)];
  axis.NegativeValue = std::string(negativeName);
  axis.PositiveValue = std::string(positiveName);
}

float MultiInput::SourceValue(const InputSource& source) {
  if (devices_ == nullptr) return 0.0f;
  switch (source.inputType) {
    case InputType::KeyCode: return devices_->GetKey(source.keyCode) ? 1.0f : 0.0f;
    case InputType::JoystickButton: return devices_->GetKey(source.inputName) ? 1.0f : 0.0f;
    // An axis keeps its sign, so a reading of -1 does not count as pressed in Button, which asks
    // for at least 0.5.
    case InputType::Axis: return devices_->GetAxisRaw(source.inputName);
    case InputType::MouseButton: return devices_->GetMouseButton(source.mouseButton) ? 1.0f : 0.0f;
  }
  return 0.0f;
}

bool MultiInput::SourceWentDown(const InputSource& source) {
  if (devices_ == nullptr) return false;
  switch (source.inputType) {
    case InputType::KeyCode: return devices_->GetKeyDown(source.keyCode);
    case InputType::JoystickButton: return devices_->GetKeyDown(source.inputName);
    // An axis has no press or release edge here: a name bound only to an axis can satisfy Button
    // but not IsDown or IsUp.
    case InputType::Axis: return false;
    case InputType::MouseButton: return devices_->GetMouseButtonDown(source.mouseButton);
  }
  return false;
}

bool MultiInput::SourceWentUp(const InputSource& source) {
  if (devices_ == nullptr) return false;
  switch (source.inputType) {
    case InputType::KeyCode: return devices_->GetKeyUp(source.keyCode);
    case InputType::JoystickButton: return devices_->GetKeyUp(source.inputName);
    case InputType::Axis: return false;
    case InputType::MouseButton: return devices_->GetMouseButtonUp(source.mouseButton);
  }
  return false;
}

float MultiInput::ValueOf(std::string_view name, std::vector<std::string_view>& evaluating) {
  const auto list = inputSources_.find(name);
  // A name without an entry stops here, before the fake axes. An entry with an empty list, which
  // Load accepts, does go on to them.
  if (list == inputSources_.end()) return 0.0f;
  for (const InputSource& source : list->second) {
    const float value = SourceValue(source);
    // The comparison is with exactly zero, so an axis reading of 0.02 already decides and hides
    // the controls after it.
    if (value != 0.0f) return value;
  }
  const auto axis = fakeAxis_.find(name);
  if (axis == fakeAxis_.end()) return 0.0f;
  // If the fake axis "A" has "A" as its negative side, the inner call finds "A" in `evaluating`
  // and answers 0, and the outer call goes on to the positive side.
  if (std::find(evaluating.begin(), evaluating.end(), name) != evaluating.end()) return 0.0f;
  evaluating.push_back(name);
  const float value = FakeAxisValue(axis->second, evaluating);
  // The name must come off again, or a name reached through both sides of an axis would be taken
  // for a loop the second time.
  evaluating.pop_back();
  return value;
}

float MultiInput::FakeAxisValue(const FakeAxis& axis, std::vector<std::string_view>& evaluating) {
  // The negative side is asked first, so holding both sides gives -1 rather than 0. A side that
  // reads 0.4 counts as resting.
  if (ValueOf(axis.NegativeValue, evaluating) >= 0.5f) return -1.0f;
  if (ValueOf(axis.PositiveValue, evaluating) >= 0.5f) return 1.0f;
  return 0.0f;
}

float MultiInput::Value(std::string_view name) {
  std::vector<std::string_view> evaluating;
  return ValueOf(name, evaluating);
}

engine::Vector2 MultiInput::Value2D(std::string_view xName, std::string_view yName) {
  return {Value(xName), Value(yName)};
}

bool MultiInput::IsDown(std::string_view name) {
  const auto list = inputSources_.find(name);
  if (list == inputSources_.end()) return false;
  // One control's edge is enough, even while another control of the same name is already held.
  return std::any_of(list->second.begin(), list->second.end(), SourceWentDown);
}

bool MultiInput::IsUp(std::string_view name) {
  const auto list = inputSources_.find(name);
  if (list == inputSources_.end()) return false;
  return std::any_of(list->second.begin(), list->second.end(), SourceWentUp);
}

void MultiInput::Reset() {
  inputSources_.clear();
  fakeAxis_.clear();
}

void MultiInput::AddMissing(const SourceMap& sources, const FakeAxisMap& axes) {
  // Merging goes by whole names: a name that exists keeps its list as it is, even if `sources` has
  // further kinds for it.
  for (const auto& [name, list] : sources) inputSources_.try_emplace(name, list);
  for (const auto& [name, axis] : axes) fakeAxis_.try_emplace(name, axis);
}

}  // namespace game
