#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/content/field_context.h"
#include "platform/log/log_text.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace engine {

using Json = nlohmann::json;

class Blueprint;
class GameObject;
class Component;

// Sets one compiled value into a field of a freshly built object.
template <class T>
using Apply = std::function<void(T&, InstanceContext&)>;

// A bit per render layer.
struct LayerMask {
  uint32_t bits = 0xffffffffu;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0; }
  constexpr bool operator==(const LayerMask&) const = default;
};

// A template file, compiled once and instantiated any number of times.
class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const Blueprint> blueprint) : blueprint_(std::move(blueprint)) {}
  const Blueprint* get() const { return blueprint_.get(); }
  explicit operator bool() const { return blueprint_ != nullptr; }
  const std::shared_ptr<const Blueprint>& shared() const { return blueprint_; }

 private:
  std::shared_ptr<const Blueprint> blueprint_;
};

struct EnumNames {
  std::vector<std::pair<std::string, int32_t>> values;
};

// Lookups the codecs need from the registry and the asset library, kept out of line so the
// templates below do not need their full definitions.
const void* FindRecordFields(const ComponentRegistry& registry, std::type_index type);
const EnumNames* FindEnumNames(const ComponentRegistry& registry, std::type_index type);
std::shared_ptr<const Blueprint> LoadTemplateForField(AssetLibrary& assets, const std::string& name,
                                                      const FieldContext& context);
// The same for a template the game instantiates while it runs: one with a single root.
std::shared_ptr<const Blueprint> LoadInstantiableTemplate(AssetLibrary& assets, const std::string& name,
                                                          const FieldContext& context);
int LayerFromName(const AssetLibrary& assets, const std::string& name);
bool ComponentTypeIs(const ComponentType& type, const std::function<bool(const Component*)>& test);

// How one kind of value is read from JSON. The primary template handles records (plain
// structs) whose fields were registered with ComponentRegistry::RegisterRecord.
template <class T, class Enable = void>
struct FieldCodec {
  static Apply<T> Compile(const Json& value, const FieldContext& context);
};

// The fields of a component type or a record, by name.
// The values a number field of a file may take, both ends included: sizes, counts and times
// that the game would take however absurd (a pool of a hundred million objects, a negative
// lifetime) are refused where they are read.
template <class F>
struct Range {
  F lowest;
  F highest;
};

// Durations: none up to an hour (the longest of the game's content is 7 s).
inline constexpr Range<float> kDurationRange{0.0f, 3600.0f};
// How many times a second something happens, for values the game divides by.
inline constexpr Range<float> kPerSecondRange{0.01f, 1000.0f};

// Refuses a number of `value` outside [lowest, highest].
void CheckRange(const Json& value, const FieldContext& context, double lowest, double highest);

template <class S>
class RecordFields {
 public:
  using FieldCompiler = std::function<Apply<S>(const Json&, const FieldContext&)>;

  template <class F, class Owner>
  RecordFields& Add(std::string name, F Owner::*member) {
    static_assert(std::is_base_of_v<Owner, S>, "the field must belong to the type or one of its bases");
    fields_.emplace_back(std::move(name), [member](const Json& value, const FieldContext& context) -> Apply<S> {
      Apply<F> apply = FieldCodec<F>::Compile(value, context);
      return [member, apply = std::move(apply)](S& target, InstanceContext& instance) {
        apply(target.*member, instance);
      };
    });
    return *this;
  }

  // A number field whose value must lie in `range`.
  template <class F, class Owner>
  RecordFields& Add(std::string name, F Owner::*member, Range<F> range) {
    static_assert(std::is_arithmetic_v<F>, "only numbers have a range");
    Add(name, member);
    FieldCompiler unchecked = std::move(fields_.back().second);
    fields_.back().second = [unchecked = std::move(unchecked), range](const Json& value, const FieldContext& context) {
      if (value.is_number()) CheckRange(value, context, static_cast<double>(range.lowest), static_cast<double>(range.highest));
      return unchecked(value, context);
    };
    return *this;
  }

  // A field written through a setter, for values that are properties rather than members.
  template <class F>
  RecordFields& AddSetter(std::string name, std::function<void(S&, const F&)> set) {
    fields_.emplace_back(std::move(name), [set](const Json& value, const FieldContext& context) -> Apply<S> {
      Apply<F> apply = FieldCodec<F>::Compile(value, context);
      return [set, apply = std::move(apply)](S& target, InstanceContext& instance) {
        F temporary{};
        apply(temporary, instance);
        set(target, temporary);
      };
    });
    return *this;
  }

  // A field read by a compiler of its own, for a form of value that only one file uses.
  RecordFields& AddCompiled(std::string name, FieldCompiler compile) {
    fields_.emplace_back(std::move(name), std::move(compile));
    return *this;
  }

  const FieldCompiler* Find(const std::string& name) const {
    for (const auto& [fieldName, compiler] : fields_) {
      if (fieldName == name) return &compiler;
    }
    return nullptr;
  }

  // Compiles every key of a JSON object; unknown keys are refused.
  Apply<S> CompileObject(const Json& value, const FieldContext& context, const std::vector<std::string>& skip = {}) const {
    if (!value.is_object()) context.Fail("expected an object with named fields");
    std::vector<Apply<S>> applies;
    for (const auto& [key, fieldValue] : value.items()) {
      if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
      FieldContext fieldContext = context.Nested(key);
      const FieldCompiler* compiler = Find(key);
      if (!compiler) fieldContext.Fail("unknown field");
      applies.push_back((*compiler)(fieldValue, fieldContext));
    }
    return [applies = std::move(applies)](S& target, InstanceContext& instance) {
      for (const auto& apply : applies) apply(target, instance);
    };
  }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& field : fields_) out.push_back(field.first);
    return out;
  }

 private:
  std::vector<std::pair<std::string, FieldCompiler>> fields_;
};

template <class T, class Enable>
Apply<T> FieldCodec<T, Enable>::Compile(const Json& value, const FieldContext& context) {
  const auto* fields = static_cast<const RecordFields<T>*>(FindRecordFields(*context.registry, typeid(T)));
  if (!fields) context.Fail("this kind of value cannot be read from a file");
  return fields->CompileObject(value, context);
}

template <class T>
Apply<T> Constant(T value) {
  return [value = std::move(value)](T& target, InstanceContext&) { target = value; };
}

template <>
struct FieldCodec<bool> {
  static Apply<bool> Compile(const Json& value, const FieldContext& context) {
    if (!value.is_boolean()) context.Fail("expected true or false");
    return Constant(value.get<bool>());
  }
};

template <>
struct FieldCodec<int> {
  static Apply<int> Compile(const Json& value, const FieldContext& context) {
    if (!value.is_number_integer()) context.Fail("expected a whole number");
    const auto number = value.get<int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) context.Fail("number out of range");
    return Constant(static_cast<int>(number));
  }
};

// No number of the game's content comes near this (the largest is under 2000); anything
// beyond is a typing error or an attempt to overflow what is computed from it.
inline constexpr double kLargestContentNumber = 1e6;

// A finite number within kLargestContentNumber either side of 0.
float ReadFloat(const Json& value, const FieldContext& context);

template <>
struct FieldCodec<float> {
  static Apply<float> Compile(const Json& value, const FieldContext& context) { return Constant(ReadFloat(value, context)); }
};

template <>
struct FieldCodec<std::string> {
  static Apply<std::string> Compile(const Json& value, const FieldContext& context) {
    if (!value.is_string()) context.Fail("expected a text");
    return Constant(value.get<std::string>());
  }
};

std::vector<float> ReadNumbers(const Json& value, const FieldContext& context, size_t minCount, size_t maxCount);

template <>
struct FieldCodec<Vector3> {
  static Apply<Vector3> Compile(const Json& value, const FieldContext& context) {
    const auto n = ReadNumbers(value, context, 3, 3);
    return Constant(Vector3{n[0], n[1], n[2]});
  }
};

template <>
struct FieldCodec<Vector2> {
  static Apply<Vector2> Compile(const Json& value, const FieldContext& context) {
    const auto n = ReadNumbers(value, context, 2, 2);
    return Constant(Vector2{n[0], n[1]});
  }
};

// Three numbers are Euler angles in degrees; four are a quaternion (x, y, z, w).
template <>
struct FieldCodec<Quaternion> {
  static Apply<Quaternion> Compile(const Json& value, const FieldContext& context) {
    const auto n = ReadNumbers(value, context, 3, 4);
    return Constant(n.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion{n[0], n[1], n[2], n[3]}.Normalized());
  }
};

Color ReadColor(const Json& value, const FieldContext& context);

// [r, g, b], [r, g, b, a] in 0 … 1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static Apply<Color> Compile(const Json& value, const FieldContext& context) { return Constant(ReadColor(value, context)); }
};

template <>
struct FieldCodec<Rect> {
  static Apply<Rect> Compile(const Json& value, const FieldContext& context) {
    const auto n = ReadNumbers(value, context, 4, 4);
    return Constant(Rect{n[0], n[1], n[2], n[3]});
  }
};

// A number, or an array of layer names.
template <>
struct FieldCodec<LayerMask> {
  static Apply<LayerMask> Compile(const Json& value, const FieldContext& context);
};

int32_t ReadEnumValue(const Json& value, const FieldContext& context, const EnumNames* names);

// A registered name or the number.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static Apply<E> Compile(const Json& value, const FieldContext& context) {
    const int32_t number = ReadEnumValue(value, context, FindEnumNames(*context.registry, typeid(E)));
    return Constant(static_cast<E>(number));
  }
};

template <>
struct FieldCodec<Template> {
  static Apply<Template> Compile(const Json& value, const FieldContext& context) {
    if (value.is_null()) return Constant(Template());
    if (!value.is_string()) context.Fail("expected the name of a template");
    return Constant(Template(LoadInstantiableTemplate(*context.assets, value.get<std::string>(), context)));
  }
};

const ReferenceTarget& FindReference(const Json& value, const FieldContext& context);

// The id of another object of the same file, or null.
template <>
struct FieldCodec<Handle<GameObject>> {
  static Apply<Handle<GameObject>> Compile(const Json& value, const FieldContext& context) {
    if (value.is_null()) return Constant(Handle<GameObject>());
    const std::string id = FindReference(value, context).id;
    return [id](Handle<GameObject>& target, InstanceContext& instance) { target = instance.Find(id); };
  }
};

// The id of an object of the same file that carries a component of this type, or null.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Apply<Handle<T>> Compile(const Json& value, const FieldContext& context) {
    if (value.is_null()) return Constant(Handle<T>());
    const ReferenceTarget& target = FindReference(value, context);
    const auto isT = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    bool found = false;
    for (const ComponentType* type : target.componentTypes) found = found || ComponentTypeIs(*type, isT);
    if (!found) context.Fail("the object \"" + EscapeForLog(value.get<std::string>()) + "\" has no component of the needed type");
    const std::string id = target.id;
    return [id](Handle<T>& handle, InstanceContext& instance) {
      GameObject* object = instance.Find(id);
      handle = object ? object->template GetComponent<T>() : nullptr;
    };
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static Apply<std::vector<T>> Compile(const Json& value, const FieldContext& context) {
    if (!value.is_array()) context.Fail("expected a list");
    std::vector<Apply<T>> elements;
    for (size_t i = 0; i < value.size(); ++i) {
      elements.push_back(FieldCodec<T>::Compile(value[i], context.Nested("[" + std::to_string(i) + "]")));
    }
    return [elements = std::move(elements)](std::vector<T>& target, InstanceContext& instance) {
      target.clear();
      target.resize(elements.size());
      for (size_t i = 0; i < elements.size(); ++i) elements[i](target[i], instance);
    };
  }
};

}  // namespace engine
