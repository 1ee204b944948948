#include <cstdint>
#include <limits>
#include <optional>

#include "input/multi_input.h"
#include "platform/log/log.h"
#include "platform/storage/json.h"
#include "platform/storage/preference_store.h"

namespace game {

namespace {

using InputSource = MultiInput::InputSource;
using InputType = MultiInput::InputType;
using engine::Json;

constexpr std::string_view kSourcesSuffix = "is";
constexpr std::string_view kFakeAxisSuffix = "fa";

Json SourceToJson(const InputSource& source) {
  return Json{{"inputType", static_cast<int32_t>(source.inputType)},
              {"keyCode", static_cast<int32_t>(source.keyCode)},
              {"inputName", source.inputName},
              {"mouseButton", source.mouseButton}};
}

Json SourcesToJson(const MultiInput::SourceMap& sources) {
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

std::optional<int32_t> Int32Field(const Json& object, const char* field) {
  const auto found = object.find(field);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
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

std::optional<InputSource> SourceFromJson(const Json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "a control is not an object";
    return std::nullopt;
  }
  const auto type = Int32Field(entry, "inputType");
  const auto keyCode = Int32Field(entry, "keyCode");
  auto inputName = StringField(entry, "inputName");
  const auto mouseButton = Int32Field(entry, "mouseButton");
  if (!type || !keyCode || !inputName || !mouseButton) {
    problem = "a control lacks inputType, keyCode, inputName or mouseButton, or one has the wrong type";
    return std::nullopt;
  }
  if (*type < static_cast<int32_t>(InputType::KeyCode) || *type > static_cast<int32_t>(InputType::MouseButton)) {
    problem = "unknown inputType " + std::to_string(*type);
    return std::nullopt;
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

std::optional<MultiInput::SourceMap> SourcesFromJson(const Json& document, std::string& problem) {
  if (!document.is_object()) {
    problem = "not a JSON object";
    return std::nullopt;
  }
  MultiInput::SourceMap sources;
  for (const auto& [name, entries] : document.items()) {
    if (!entries.is_array()) {
      problem = "the controls of \"" + name + "\" are not a list";
      return std::nullopt;
    }
    std::vector<InputSource>& list = sources[name];
    for (const Json& entry : entries) {
      auto source = SourceFromJson(entry, problem);
      if (!source) {
        problem = "\"" + name + "\": " + problem;
        return std::nullopt;
      }
      // Binding keeps one control per kind; a list with two would break that for good.
      if (HasKind(list, source->inputType)) {
        problem = "\"" + name + "\" has two controls of one kind";
        return std::nullopt;
      }
      list.push_back(std::move(*source));
    }
  }
  return sources;
}

std::optional<MultiInput::FakeAxisMap> FakeAxesFromJson(const Json& document, std::string& problem) {
  if (!document.is_object()) {
    problem = "not a JSON object";
    return std::nullopt;
  }
  MultiInput::FakeAxisMap axes;
  for (const auto& [name, entry] : document.items()) {
    auto negative = entry.is_object() ? StringField(entry, "NegativeValue") : std::nullopt;
    auto positive = entry.is_object() ? StringField(entry, "PositiveValue") : std::nullopt;
    if (!negative || !positive) {
      problem = "the fake axis \"" + name + "\" lacks a NegativeValue or PositiveValue text";
      return std::nullopt;
    }
    axes[name] = MultiInput::FakeAxis{std::move(*negative), std::move(*positive)};
  }
  return axes;
}

template <class Map>
std::optional<Map> ParseStored(const std::string& key, const std::string& text,
                               std::optional<Map> (*read)(const Json&, std::string&)) {
  std::string problem;
  std::optional<Map> result;
  if (const auto document = engine::ParseJson(text, &problem)) result = read(*document, problem);
  if (!result) engine::Log::Warning("Input bindings under \"" + key + "\" not loaded: " + problem);
  return result;
}

}  // namespace

void MultiInput::Save(std::string_view id, engine::PreferenceStore& store) {
  const std::string prefix(id);
  store.SetString(prefix + std::string(kSourcesSuffix), engine::WriteJson(SourcesToJson(inputSources_)));
  store.SetString(prefix + std::string(kFakeAxisSuffix), engine::WriteJson(FakeAxesToJson(fakeAxis_)));
}

bool MultiInput::Load(std::string_view id, engine::PreferenceStore& store) {
  const std::string sourcesKey = std::string(id) + std::string(kSourcesSuffix);
  const std::string fakeAxisKey = std::string(id) + std::string(kFakeAxisSuffix);
  const std::string sourcesText = store.GetString(sourcesKey);
  const std::string fakeAxisText = store.GetString(fakeAxisKey);
  if (sourcesText.empty()) return false;

  auto sources = ParseStored<SourceMap>(sourcesKey, sourcesText, SourcesFromJson);
  if (!sources) return false;
  std::optional<FakeAxisMap> axes;
  if (!fakeAxisText.empty()) {
    axes = ParseStored<FakeAxisMap>(fakeAxisKey, fakeAxisText, FakeAxesFromJson);
    if (!axes) return false;
  }
  inputSources_ = std::move(*sources);
  if (axes) fakeAxis_ = std::move(*axes);
  return true;
}

}  // namespace game
