/*
 * Reads and checks the JSON values whose codecs are not templates, and implements the lookups of
 * the component registry. The small forwarding functions at the top give the header's templates
 * access to the registry and the asset library without their definitions. Readers return plain
 * values that the codecs wrap as constants to be set later. Bad input ends in context.Fail, which
 * does not return, so the code after a check can rely on it.
 */
#include "platform/core/content/field_codec.h"

#include <charconv>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/log/log_text.h"

namespace engine {

// The pointer has lost its type: the caller casts it to RecordFields<T>, which holds because the
// registry files each entry under the typeid of the same T.
const void* FindRecordFields(const ComponentRegistry& registry, std::type_index type) {
  return registry.FindRecord(type);
}

const EnumNames* FindEnumNames(const ComponentRegistry& registry, std::type_index type) {
  return registry.FindEnum(type);
}

std::shared_ptr<const Blueprint> LoadTemplateForField(AssetLibrary& assets, const std::string& name,
                                                      const FieldContext& context) {
  // A load error is raised again through the context, so the message names the field that asked
  // for the template as well as the cause.
  auto blueprint = assets.LoadTemplate(name);
  if (!blueprint) context.Fail("template \"" + EscapeForLog(name) + "\": " + blueprint.error().message());
  return std::move(*blueprint);
}

std::shared_ptr<const Blueprint> LoadInstantiableTemplate(AssetLibrary& assets, const std::string& name,
                                                          const FieldContext& context) {
  auto blueprint = assets.LoadInstantiableTemplate(name);
  if (!blueprint) context.Fail("template \"" + EscapeForLog(name) + "\": " + blueprint.error().message());
  return std::move(*blueprint);
}

int LayerFromName(const AssetLibrary& assets, const std::string& name) { return assets.LayerFromName(name); }

// The test runs on the prototype, so with a dynamic_cast a type derived from the wanted one passes
// too.
bool ComponentTypeIs(const ComponentType& type, const std::function<bool(const Component*)>& test) {
  return test(type.prototype.get());
}

namespace {

// A bound as it was written in the code: 0.01f shows as 0.01, not as the double nearest to it.
std::string NumberText(double number) {
  char text[64];
  const auto asFloat = static_cast<float>(number);
  // When the number survives a round trip through float, the shortest float text is used.
  // 2147483647 does not, as the nearest float is 2147483648, so it is written as a double and
  // keeps its digits. Fixed notation shows 1000000 rather than 1e+06.
  const auto written = static_cast<double>(asFloat) == number
                           ? std::to_chars(text, text + sizeof text, asFloat, std::chars_format::fixed)
                           : std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
  return std::string(text, written.ptr);
}

}  // namespace

float ReadFloat(const Json& value, const FieldContext& context) {
  if (!value.is_number()) context.Fail("expected a number");
  // The range is checked on the double, before narrowing, and both ends are allowed.
  CheckRange(value, context, -kLargestContentNumber, kLargestContentNumber);
  return static_cast<float>(value.get<double>());
}

// The value must already be known to be a number, since get<double> throws a JSON error of its own
// for other types, not a ContentError.
void CheckRange(const Json& value, const FieldContext& context, double lowest, double highest) {
  const double number = value.get<double>();
  if (number >= lowest && number <= highest) return;  // NaN and infinities fail here
  context.Fail("expected a number from " + NumberText(lowest) + " to " + NumberText(highest) + ", got " + EscapeForLog(value.dump()));
}

std::vector<float> ReadNumbers(const Json& value, const FieldContext& context, size_t minCount, size_t maxCount) {
  const std::string expected = minCount == maxCount ? std::to_string(minCount)
                                                    : std::to_string(minCount) + " to " + std::to_string(maxCount);
  if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
    context.Fail("expected a list of " + expected + " numbers");
  }
  std::vector<float> numbers;
  for (const Json& element : value) {
    // Checked here although ReadFloat checks it too, so that the message describes the whole list
    // and not a single number.
    if (!element.is_number()) context.Fail("expected a list of " + expected + " numbers");
    numbers.push_back(ReadFloat(element, context));
  }
  return numbers;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color ReadColor(const Json& value, const FieldContext& context) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') context.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
    float channels[4] = {1, 1, 1, 1};
    // Each step reads the two digits after position i: "#ff8000" gives ff, 80 and 00, so 1,
    // 128/255 (about 0.5) and 0. With seven characters the loop ends at i = 4 and alpha keeps its
    // 1; nine characters add a step at i = 6.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) context.Fail("expected \"#rrggbb\" or \"#rrggbbaa\"");
      channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
  }
  const auto n = ReadNumbers(value, context, 3, 4);
  return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

Apply<LayerMask> FieldCodec<LayerMask>::Compile(const Json& value, const FieldContext& context) {
  if (value.is_number_unsigned() || value.is_number_integer()) {
    // The number is the mask itself: 5 means layers 0 and 2, and -1 becomes all 32 bits.
    return Constant(LayerMask{static_cast<uint32_t>(value.get<int64_t>())});
  }
  if (!value.is_array()) context.Fail("expected a list of layer names or a number");
  // Starts from no bits because a default LayerMask has them all; an empty list therefore selects
  // no layer. Layers 0 and 3 give 1 | 8 = 9.
  LayerMask mask{0};
  for (const Json& name : value) {
    if (!name.is_string()) context.Fail("expected a list of layer names");
    const int layer = context.assets->LayerFromName(name.get<std::string>());
    // Has to come before the shift, which is undefined for a negative count.
    if (layer < 0) context.Fail("unknown layer \"" + EscapeForLog(name.get<std::string>()) + "\"");
    mask.bits |= 1u << layer;
  }
  return Constant(mask);
}

int32_t ReadEnumValue(const Json& value, const FieldContext& context, const EnumNames* names) {
  if (value.is_number_integer()) {
    const auto number = value.get<int64_t>();
    // With registered names a number must be one of their values. It is compared as 64 bits, so
    // 4294967297 is not mistaken for 1. Without names there is nothing to compare with, and a text
    // is refused below.
    if (names) {
      for (const auto& [name, known] : names->values) {
        if (known == number) return known;
      }
      context.Fail("no such value: " + std::to_string(number));
    }
    return static_cast<int32_t>(number);
  }
  if (value.is_string() && names) {
    for (const auto& [name, known] : names->values) {
      if (name == value.get<std::string>()) return known;
    }
    context.Fail("unknown name \"" + EscapeForLog(value.get<std::string>()) + "\"");
  }
  context.Fail(names ? "expected a name or a number" : "expected a number");
}

// The result refers into the context's map and lasts only as long as that map, so callers copy the
// id into what they compile.
const ReferenceTarget& FindReference(const Json& value, const FieldContext& context) {
  if (!value.is_string()) context.Fail("expected the id of an object in this file");
  const auto found = context.references->find(value.get<std::string>());
  if (found == context.references->end()) context.Fail("no object with the id \"" + EscapeForLog(value.get<std::string>()) + "\"");
  return found->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  // The map is keyed by std::string without transparent lookup, hence the temporary. The entry is
  // held by unique_ptr, so the returned pointer survives later registrations, except one under the
  // same name, which replaces the entry.
  const auto found = types_.find(std::string(name));
  return found == types_.end() ? nullptr : found->second.get();
}

ComponentType* ComponentRegistry::FindMutable(std::string_view name) {
  const auto found = types_.find(std::string(name));
  return found == types_.end() ? nullptr : found->second.get();
}

void ComponentRegistry::Add(const std::string& typeName, ComponentMethod method) {
  ComponentType* type = FindMutable(typeName);
  // A wrong order of registration is a mistake in the program, not in a file, so it is not a
  // ContentError and the data file readers do not catch it.
  if (!type) throw std::logic_error("RegisterMethod before Register for \"" + typeName + "\"");
  type->methods.push_back(std::move(method));
}

const void* ComponentRegistry::FindRecord(std::type_index type) const {
  const auto found = records_.find(type);
  return found == records_.end() ? nullptr : found->second.get();
}

// Null tells ReadEnumValue that the enumeration has no names and only numbers can be read.
const EnumNames* ComponentRegistry::FindEnum(std::type_index type) const {
  const auto found = enums_.find(type);
  return found == enums_.end() ? nullptr : &found->second;
}

std::vector<std::string> ComponentRegistry::typeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : types_) names.push_back(name);
  // The map has no fixed order; sorting makes the list the same on every run.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
