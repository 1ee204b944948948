/*
 * Writes MultiInput's two maps as JSON text to a preference store and reads them back. Save turns
 * each map into a document under its own key. Load parses and checks what is stored before it
 * assigns anything, so a failure leaves the live registry as it was. Failures travel up from the
 * field readers as empty optionals and then as Results, until ParseStored puts the key in front of
 * the message and Damaged logs it.
 */
#include <cstdint>
#include <limits>
#include <optional>

#include "input/multi_input.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/storage/json.h"
#include "platform/storage/preference_store.h"

namespace game {

namespace {

using InputSource = MultiInput::InputSource;
using InputType = MultiInput::InputType;
using engine::Json;

// Both suffixes are part of the stored keys, so changing one cuts off bindings saved earlier. The
// id "p1" gives "p1is" and "p1fa".
constexpr std::string_view kSourcesSuffix = "is";
constexpr std::string_view kFakeAxisSuffix = "fa";

Json SourceToJson(const InputSource& source) {
  // All four fields are written whatever the kind, because SourceFromJson refuses a control that
  // lacks one. The kind and the key are stored as numbers, so renumbering either enumeration would
  // change the meaning of saved bindings.
  return Json{{"inputType", static_cast<int32_t>(source.inputType)},
              {"keyCode", static_cast<int32_t>(source.keyCode)},
              {"inputName", source.inputName},
              {"mouseButton", source.mouseButton}};
}

Json SourcesToJson(const MultiInput::SourceMap& sources) {
  // Starting from an explicit object lets an empty registry save as an object, which
  // SourcesFromJson demands.
  Json document = Json::object();
  for (const auto& [name, list] : sources) {
    Json entries = Json::array();
    for (const InputSource& source : list) entries.push_back(SourceToJson(source));
    document[name] = std::move(entries);
  }
  return document;
}

Json FakeAxesToJson(const MultiInput::FakeAxisMap& axes) {
  Json document = Json::object();
  for (const auto& [name, axis] : axes) {
    document[name] = Json{{"NegativeValue", axis.NegativeValue}, {"PositiveValue", axis.PositiveValue}};
  }
  return document;
}

// Empty when the field is missing, is not an integer or does not fit 32 bits: 2147483647 passes,
// 2147483648 is refused. The caller cannot tell these cases apart.
std::optional<int32_t> Int32Field(const Json& object, const char* field) {
  const auto found = object.find(field);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // Unsigned numbers are read as such first, since one above the signed 64-bit range would turn
  // negative if read as int64_t and could slip past the limits below.
  if (found->is_number_unsigned()) {
    const auto value = found->get<uint64_t>();
    if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(value);
  }
  const auto value = found->get<int64_t>();
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<std::string> StringField(const Json& object, const char* field) {
  const auto found = object.find(field);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

engine::Result<InputSource> SourceFromJson(const Json& entry) {
  if (!entry.is_object()) return engine::Error("a control is not an object");
  const auto type = Int32Field(entry, "inputType");
  const auto keyCode = Int32Field(entry, "keyCode");
  auto inputName = StringField(entry, "inputName");
  const auto mouseButton = Int32Field(entry, "mouseButton");
  if (!type || !keyCode || !inputName || !mouseButton) {
    return engine::Error("a control lacks inputType, keyCode, inputName or mouseButton, or one has the wrong type");
  }
  // The kinds are numbered 0 to 3 without a gap, so two comparisons cover them. A 4 let through
  // would be a kind that no switch in MultiInput handles. A new kind at the end needs the upper
  // bound moved.
  if (*type < static_cast<int32_t>(InputType::KeyCode) || *type > static_cast<int32_t>(InputType::MouseButton)) {
    return engine::Error("unknown inputType " + std::to_string(*type));
  }
  return InputSource{static_cast<InputType>(*type), static_cast<engine::KeyCode>(*keyCode), std::move(*inputName),
                     *mouseButton};
}

bool HasKind(const std::vector<InputSource>& list, InputType kind) {
  for (const InputSource& source : list) {
    if (source.inputType == kind) return true;
  }
  return false;
}

engine::Result<MultiInput::SourceMap> SourcesFromJson(const Json& document) {
  if (!document.is_object()) return engine::Error("not a JSON object");
  MultiInput::SourceMap sources;
  for (const auto& [name, entries] : document.items()) {
    if (!entries.is_array()) return engine::Error("the controls of \"" + engine::EscapeForLog(name) + "\" are not a list");
    // The name gets its entry before any control is read, so an empty array is accepted and leaves
    // a name with an empty list.
    std::vector<InputSource>& list = sources[name];
    for (const Json& entry : entries) {
      auto source = SourceFromJson(entry);
      if (!source) return source.error().Within("\"" + name + "\"");
      // Binding keeps one control per kind; a list with two would break that for good.
      if (HasKind(list, source->inputType)) return engine::Error("\"" + engine::EscapeForLog(name) + "\" has two controls of one kind");
      list.push_back(std::move(*source));
    }
  }
  return sources;
}

engine::Result<MultiInput::FakeAxisMap> FakeAxesFromJson(const Json& document) {
  if (!document.is_object()) return engine::Error("not a JSON object");
  MultiInput::FakeAxisMap axes;
  for (const auto& [name, entry] : document.items()) {
    // An entry that is not an object gives two empty optionals and so fails with the same message
    // as one that lacks a side.
    auto negative = entry.is_object() ? StringField(entry, "NegativeValue") : std::nullopt;
    auto positive = entry.is_object() ? StringField(entry, "PositiveValue") : std::nullopt;
    if (!negative || !positive) {
      return engine::Error("the fake axis \"" + engine::EscapeForLog(name) + "\" lacks a NegativeValue or PositiveValue text");
    }
    axes[name] = MultiInput::FakeAxis{std::move(*negative), std::move(*positive)};
  }
  return axes;
}

template <class Map>
engine::Result<Map> ParseStored(const std::string& key, const std::string& text,
                                engine::Result<Map> (*read)(const Json&)) {
  // The reader runs only if the text parses. Either failure ends in `stored`, so one line below
  // can add the key to both. The second branch spells out its Result type because both sides of
  // the conditional need a common one.
  const engine::Result<Json> document = engine::ParseJson(text);
  engine::Result<Map> stored =
      document ? read(*document) : engine::Result<Map>(engine::Error(engine::EscapeForLog(document.error().message())));
  if (!stored) return engine::Error("Input bindings under \"" + engine::EscapeForLog(key) + "\" not loaded: " + stored.error().message());
  return stored;
}

// Damaged saved data is logged where it is found, whatever the caller does next.
engine::Error Damaged(const engine::Error& error) {
  engine::Log::Warning(error.message());
  return error;
}

}  // namespace

void MultiInput::Save(std::string_view id, engine::PreferenceStore& store) {
  // Both keys are written even when a map is empty, so fake axes from an earlier save under the
  // same id do not come back on the next Load.
  const std::string prefix(id);
  store.SetString(prefix + std::string(kSourcesSuffix), engine::WriteJson(SourcesToJson(inputSources_)));
  store.SetString(prefix + std::string(kFakeAxisSuffix), engine::WriteJson(FakeAxesToJson(fakeAxis_)));
}

engine::Result<void> MultiInput::Load(std::string_view id, engine::PreferenceStore& store) {
  const std::string sourcesKey = std::string(id) + std::string(kSourcesSuffix);
  const std::string fakeAxisKey = std::string(id) + std::string(kFakeAxisSuffix);
  const std::string sourcesText = store.GetString(sourcesKey);
  const std::string fakeAxisText = store.GetString(fakeAxisKey);
  // Empty text is taken as nothing stored. This error goes back without passing through Damaged,
  // so it leaves no warning in the log.
  if (sourcesText.empty()) return engine::Error("no input bindings stored under \"" + sourcesKey + "\"");

  auto sources = ParseStored<SourceMap>(sourcesKey, sourcesText, SourcesFromJson);
  if (!sources) return Damaged(sources.error());
  std::optional<FakeAxisMap> axes;
  // Missing fake axes are no failure; only text that is present has to be readable.
  if (!fakeAxisText.empty()) {
    auto stored = ParseStored<FakeAxisMap>(fakeAxisKey, fakeAxisText, FakeAxesFromJson);
    if (!stored) return Damaged(stored.error());
    axes = std::move(*stored);
  }
  inputSources_ = std::move(*sources);
  // Without stored fake axes the current ones stay, and then work with the newly loaded controls.
  // A caller that wants only stored data calls Reset first.
  if (axes) fakeAxis_ = std::move(*axes);
  return {};
}

}  // namespace game
