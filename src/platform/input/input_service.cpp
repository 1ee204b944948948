/*
 * Polls the input backend once per Advance and answers questions about keys, buttons and named
 * axes from two snapshots, the current and the previous one. Comparing the two yields presses and
 * releases, and the frame number of each press is kept for later questions. Key axes are smoothed
 * during Advance, so GetAxis returns a stored value, while GetAxisRaw computes its value from the
 * current snapshot. Names of keys are resolved once and remembered, and an unknown name is logged
 * once.
 */
#include "platform/input/input_service.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace engine {

// A null backend is replaced by NullInputBackend, so Advance can poll without a check.
InputService::InputService(std::unique_ptr<InputBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullInputBackend>()), language_(DetectSystemLanguage()) {}

void InputService::SetAxes(std::vector<AxisDefinition> axes) {
  axes_.clear();
  for (AxisDefinition& axis : axes) {
    // Copied first because the next line moves the definition away. Definitions with the same name
    // collect in one vector, each with its own smoothed value starting at rest.
    const std::string name = axis.name;
    axes_[name].push_back({std::move(axis), 0.0f});
  }
}

void InputService::SetAxisKeys(std::string_view name, KeyCode negative, KeyCode positive) {
  const auto found = axes_.find(std::string(name));
  if (found == axes_.end()) return;
  for (AxisSource& source : found->second) {
    // Sources that read a gamepad keep their settings, so rebinding keys leaves the stick of the
    // same axis working. The smoothed value is kept too and moves on from where it was.
    if (source.definition.gamepadAxis) continue;
    source.definition.negativeKey = negative;
    source.definition.positiveKey = positive;
  }
}

void InputService::BeginFrame(Engine& engine) { Advance(engine.time().unscaledDeltaTime()); }

void InputService::Advance(float realDeltaSeconds) {
  // The order matters here. The old snapshot must be saved before Poll overwrites it, and frame_
  // must advance before RecordPresses stamps it. Smoothing comes last because it reads both the
  // new snapshot and anyPadConnected_.
  previous_ = current_;
  backend_->Poll(current_);
  anyPadConnected_ = std::any_of(current_.gamepads.begin(), current_.gamepads.end(),
                                 [](const GamepadState& pad) { return pad.connected; });
  ++frame_;
  RecordPresses();
  for (auto& [name, sources] : axes_) {
    for (AxisSource& source : sources) Smooth(source, realDeltaSeconds);
  }
}

void InputService::RecordPresses() {
  // Bits set now but not before: a key held during frames 5 to 7 is stamped with 5 only.
  const std::bitset<kKeyCodeLimit> pressed = current_.keys & ~previous_.keys;
  if (pressed.any()) {
    for (int code = 0; code < kKeyCodeLimit; ++code) {
      if (pressed[static_cast<std::size_t>(code)]) keyPressFrames_[static_cast<std::size_t>(code)] = frame_;
    }
  }
  for (int pad = 1; pad <= kMaxGamepads; ++pad) {
    const auto& now = current_.gamepads[static_cast<std::size_t>(pad - 1)].buttons;
    const auto& before = previous_.gamepads[static_cast<std::size_t>(pad - 1)].buttons;
    if (now == before) continue;  // as nearly every frame: no button went down
    for (int button = 0; button < kMaxGamepadButtons; ++button) {
      if (GetGamepadButtonDown(pad, button)) padPressFrames_[static_cast<std::size_t>(pad - 1)][static_cast<std::size_t>(button)] = frame_;
    }
  }
}

std::uint64_t InputService::KeyPressFrame(KeyCode key) const {
  const int code = static_cast<int>(key);
  // The result 0 stands for no recorded press, and is also the answer for KeyCode::None or a code
  // out of range.
  return code > 0 && code < kKeyCodeLimit ? keyPressFrames_[static_cast<std::size_t>(code)] : 0;
}

std::uint64_t InputService::GamepadButtonPressFrame(int pad, int button) const {
  if (pad < 1 || pad > kMaxGamepads || button < 0 || button >= kMaxGamepadButtons) return 0;
  return padPressFrames_[static_cast<std::size_t>(pad - 1)][static_cast<std::size_t>(button)];
}

bool InputService::GetGamepadButtonUpPressedAfter(int pad, int button, std::uint64_t frame) const {
  // A release counts only if its press came after `frame`. With `frame` 10, a button pressed in 8
  // and released in 12 is ignored, while one pressed in 11 and released in 12 counts.
  if (pad != 0) return GetGamepadButtonUp(pad, button) && GamepadButtonPressFrame(pad, button) > frame;
  // For pad 0 the pads are asked one by one, so that the release and the press belong to the same
  // pad.
  for (int each = 1; each <= kMaxGamepads; ++each) {
    if (GetGamepadButtonUpPressedAfter(each, button, frame)) return true;
  }
  return false;
}

bool InputService::Button(const InputState& state, int pad, int button) {
  if (button < 0 || button >= kMaxGamepadButtons) return false;
  // Pads are numbered from 1 but stored from 0. Pad 0 means any pad, and other numbers read as not
  // pressed.
  if (pad >= 1 && pad <= kMaxGamepads) return state.gamepads[pad - 1].buttons[button];
  if (pad != 0) return false;
  return std::any_of(state.gamepads.begin(), state.gamepads.end(), [button](const GamepadState& g) { return g.buttons[button]; });
}

bool InputService::Mouse(const InputState& state, int button) {
  return button >= 0 && button < static_cast<int>(state.mouseButtons.size()) && state.mouseButtons[button];
}

std::optional<KeyNameTarget> InputService::KeyNamed(std::string_view name) const {
  if (const auto known = namedKeys_.find(name); known != namedKeys_.end()) return known->second;
  const auto target = ParseKeyName(name);
  if (!target && reportedNames_.insert(std::string(name)).second) {
    Log::Warning("Unknown key name \"" + EscapeForLog(name) + "\"");
  }
  // Failures are stored as well, so an unknown name is not parsed again on each query.
  namedKeys_.emplace(std::string(name), target);
  return target;
}

bool InputService::Held(const InputState& state, const KeyNameTarget& target) {
  switch (target.kind) {
    case KeyNameTarget::Kind::Key: return state.Key(target.key);
    case KeyNameTarget::Kind::MouseButton: return Mouse(state, target.mouseButton);
    case KeyNameTarget::Kind::GamepadButton: return Button(state, target.gamepad, target.button);
  }
  return false;
}

bool InputService::GetKey(std::string_view name) const {
  const auto target = KeyNamed(name);
  return target && Held(current_, *target);
}
bool InputService::GetKeyDown(std::string_view name) const {
  const auto target = KeyNamed(name);
  // The comparison is between whole targets. For one that means any pad, pressing the button on a
  // second pad while the first still holds it is not a new press.
  return target && Held(current_, *target) && !Held(previous_, *target);
}
bool InputService::GetKeyUp(std::string_view name) const {
  const auto target = KeyNamed(name);
  return target && !Held(current_, *target) && Held(previous_, *target);
}

float InputService::SourceRaw(const AxisSource& source) const {
  const AxisDefinition& axis = source.definition;
  if (!axis.gamepadAxis) {
    // Holding both keys cancels out to 0, which Smooth then treats as released.
    return (current_.Key(axis.positiveKey) ? 1.0f : 0.0f) - (current_.Key(axis.negativeKey) ? 1.0f : 0.0f);
  }
  if (!anyPadConnected_) return 0.0f;
  float best = 0.0f;
  for (int pad = 1; pad <= kMaxGamepads; ++pad) {
    if (axis.gamepad != 0 && axis.gamepad != pad) continue;
    const GamepadState& state = current_.gamepads[pad - 1];
    if (!state.connected) continue;
    const float value = ApplyDeadZone(state.Axis(*axis.gamepadAxis), axis.deadZone) * (axis.invert ? -1.0f : 1.0f);
    // The strict comparison leaves the lower-numbered pad in charge on a tie, such as one at 1 and
    // another at -1.
    if (std::fabs(value) > std::fabs(best)) best = value;
  }
  return best;
}

void InputService::Smooth(AxisSource& source, float seconds) const {
  const AxisDefinition& axis = source.definition;
  const float target = SourceRaw(source);
  if (axis.gamepadAxis) {
    // Sticks and triggers are analogue already, so they follow the pad without sensitivity or
    // gravity.
    source.smoothed = target;
    return;
  }
  float& value = source.smoothed;
  if (target == 0.0f) {
    const float fall = axis.gravity * seconds;
    // The last step lands exactly on 0 instead of swinging past it. With gravity 3 and 0.1 seconds
    // the fall is 0.3, so 0.5 becomes 0.2 and then 0.
    value = std::fabs(value) <= fall ? 0.0f : value - std::copysign(fall, value);
    return;
  }
  // With sensitivity 3 and 0.1 seconds, pressing positive at -0.6 gives 0.3 with snap, and -0.3
  // without it.
  if (axis.snap && value * target < 0.0f) value = 0.0f;
  value = std::clamp(value + target * axis.sensitivity * seconds, -1.0f, 1.0f);
}

namespace {

// The value furthest from rest among what `read` gives for each source.
template <class Source, class Read>
float Furthest(const std::vector<Source>& sources, Read read) {
  // An axis whose sources are all at rest reads 0, and on a tie the source defined first wins.
  float best = 0.0f;
  for (const Source& source : sources) {
    const float value = read(source);
    if (std::fabs(value) > std::fabs(best)) best = value;
  }
  return best;
}

}  // namespace

float InputService::GetAxis(std::string_view name) const {
  const auto found = axes_.find(std::string(name));
  if (found == axes_.end()) {
    if (reportedNames_.insert(std::string(name)).second) Log::Warning("Unknown input axis \"" + EscapeForLog(name) + "\"");
    return 0.0f;
  }
  // This value dates from the last Advance, so a change made by SetAxisKeys shows here a frame
  // later than in GetAxisRaw.
  return Furthest(found->second, [](const AxisSource& source) { return source.smoothed; });
}

float InputService::GetAxisRaw(std::string_view name) const {
  const auto found = axes_.find(std::string(name));
  if (found == axes_.end()) {
    if (reportedNames_.insert(std::string(name)).second) Log::Warning("Unknown input axis \"" + EscapeForLog(name) + "\"");
    return 0.0f;
  }
  return Furthest(found->second, [this](const AxisSource& source) { return SourceRaw(source); });
}

std::string LanguageNameFromLocale(std::string_view locale) {
  static const std::pair<const char*, const char*> languages[] = {
      {"en", "English"}, {"de", "German"},  {"fr", "French"},    {"es", "Spanish"}, {"it", "Italian"},
      {"pt", "Portuguese"}, {"nl", "Dutch"}, {"ru", "Russian"},  {"ja", "Japanese"}, {"zh", "Chinese"},
      {"ko", "Korean"},  {"pl", "Polish"},  {"sv", "Swedish"},   {"da", "Danish"},  {"fi", "Finnish"},
      {"no", "Norwegian"}, {"nb", "Norwegian"}, {"cs", "Czech"}, {"tr", "Turkish"}, {"el", "Greek"},
      {"hu", "Hungarian"}, {"ca", "Catalan"}, {"eu", "Basque"},  {"ro", "Romanian"}, {"uk", "Ukrainian"},
  };
  // Tested before the table, because the first two characters of "C.UTF-8" are no language code. A
  // locale such as "de_DE.UTF-8" is cut to "de" and gives German.
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "English";
  const std::string_view code = locale.substr(0, 2);
  for (const auto& [iso, name] : languages) {
    if (code == iso) return name;
  }
  return "Unknown";
}

std::string DetectSystemLanguage() {
  // The order follows POSIX, where LC_ALL overrides LC_MESSAGES and both override LANG. An empty
  // variable counts as unset. The first one with a value decides, even if its language turns out
  // to be "Unknown".
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageNameFromLocale(value);
  }
  return "English";
}

}  // namespace engine
