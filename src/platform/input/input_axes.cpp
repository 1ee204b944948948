/*
 * Turns the JSON list of input axes into AxisDefinition values and offers the dead zone
 * calculation for sticks. Format describes the fields to the content loader, with KeyField and
 * CompileGamepadAxis translating names into codes and CheckAxis judging each finished entry.
 * LoadAxisDefinitions reads the file and passes it to ParseAxisDefinitions, which returns either
 * the full list or one error.
 */
#include "platform/input/input_axes.h"

#include <cmath>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/data_file.h"
#include "platform/log/log_text.h"

namespace engine {
namespace {

std::optional<GamepadAxis> ParseGamepadAxis(const std::string& name) {
  // The position in this list is cast to GamepadAxis, so the order must match the enumerators.
  static const char* const names[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger", "DpadX", "DpadY"};
  for (size_t i = 0; i < std::size(names); ++i) {
    if (name == names[i]) return static_cast<GamepadAxis>(i);
  }
  return std::nullopt;
}

KeyCode ReadKey(const Json& value, const FieldContext& context) {
  if (!value.is_string()) context.Fail("expected a key name such as \"left\"");
  const auto target = ParseKeyName(value.get<std::string>());
  // ParseKeyName also recognises mouse and gamepad buttons, which a KeyCode cannot hold. The
  // return below dereferences `target`, so it relies on Fail leaving the function.
  if (!target || target->kind != KeyNameTarget::Kind::Key) context.Fail("unknown key \"" + EscapeForLog(value.get<std::string>()) + "\"");
  return target->key;
}

RecordFields<AxisDefinition>::FieldCompiler KeyField(KeyCode AxisDefinition::*member) {
  return [member](const Json& value, const FieldContext& context) -> Apply<AxisDefinition> {
    // The name is looked up once, while the file is compiled, so a bad one is reported with its
    // context. The returned function only stores the result.
    const KeyCode key = ReadKey(value, context);
    return [member, key](AxisDefinition& axis, InstanceContext&) { axis.*member = key; };
  };
}

Apply<AxisDefinition> CompileGamepadAxis(const Json& value, const FieldContext& context) {
  const auto axis = value.is_string() ? ParseGamepadAxis(value.get<std::string>()) : std::nullopt;
  if (!axis) context.Fail("unknown gamepad axis " + EscapeForLog(value.dump()));
  return [axis](AxisDefinition& definition, InstanceContext&) { definition.gamepadAxis = axis; };
}

void CheckAxis(const AxisDefinition& axis, const FieldContext& context) {
  const bool keys = axis.negativeKey != KeyCode::None || axis.positiveKey != KeyCode::None;
  // Keys and a gamepad axis are separate fields, each valid alone, so their combination can only
  // be judged on the whole entry. One key without the other is enough.
  if (axis.gamepadAxis && keys) context.Fail("an axis reads either keys or a gamepad \"axis\", not both");
  if (!axis.gamepadAxis && !keys) context.Fail("needs \"negative\"/\"positive\" keys or a gamepad \"axis\"");
  if (axis.gamepad < 0 || axis.gamepad > kMaxGamepads) context.Nested("gamepad").Fail("expected 0 (any pad) or 1 to 4");
}

DataFormat<AxisDefinition> Format() {
  DataFormat<AxisDefinition> format;
  format.listKey = "axes";
  format.labelKey = "name";
  format.required = {"name"};
  format.fields.Add("name", &AxisDefinition::name)
      .AddCompiled("negative", KeyField(&AxisDefinition::negativeKey))
      .AddCompiled("positive", KeyField(&AxisDefinition::positiveKey))
      .Add("sensitivity", &AxisDefinition::sensitivity)
      .Add("gravity", &AxisDefinition::gravity)
      .Add("snap", &AxisDefinition::snap)
      .AddCompiled("axis", CompileGamepadAxis)
      .Add("gamepad", &AxisDefinition::gamepad)
      .Add("dead", &AxisDefinition::deadZone)
      .Add("invert", &AxisDefinition::invert);
  format.check = CheckAxis;
  return format;
}

}  // namespace

Result<std::vector<AxisDefinition>> ParseAxisDefinitions(const Json& document, const std::string& file) {
  Result<EntryList<AxisDefinition>> list = CompileListFile(document, DataFileContext(file), Format());
  // This error concerns the list as a whole; entries refused one by one are gathered in `refused`.
  if (!list) return list.error();
  // A half-read set would steer oddly: one bad entry refuses them all.
  if (!list->refused.empty()) return list->refused.front();
  return std::move(list->entries);
}

Result<std::vector<AxisDefinition>> LoadAxisDefinitions(AssetLibrary& assets) {
  const Result<Json> document = assets.ReadJson(kAxesFile);
  if (!document) return document.error();
  return ParseAxisDefinitions(*document, kAxesFile);
}

float ApplyDeadZone(float value, float deadZone) {
  const float magnitude = std::fabs(value);
  // A dead zone of 1 or more leaves no range to stretch and would make the divisor below zero or
  // negative.
  if (magnitude <= deadZone || deadZone >= 1.0f) return 0.0f;
  // With a dead zone of 0.19, a value of 0.595 gives 0.405 / 0.81 = 0.5, and -0.595 gives -0.5.
  // Output therefore starts from 0 at the edge of the zone instead of jumping to 0.19. The cap
  // handles values beyond 1.
  const float stretched = std::fmin((magnitude - deadZone) / (1.0f - deadZone), 1.0f);
  return value < 0.0f ? -stretched : stretched;
}

}  // namespace engine
