#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"

namespace engine {

// A component type as files name it: how to create one and how to read its fields.
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  // Compiles the JSON object of one component entry (all keys but "type" and "enabled").
  std::function<Apply<Component>(const Json&, const FieldContext&)> compileFields;
  // A never-woken instance, so that references can be checked against the component's type.
  std::shared_ptr<Component> prototype;
};

// The one registry of component types, record types and enumerations that scene and template
// files may use.
class ComponentRegistry {
 public:
  template <class T>
  void Register(std::string name, std::function<void(RecordFields<T>&)> describe = {}) {
    auto fields = std::make_shared<RecordFields<T>>();
    if (describe) describe(*fields);
    ComponentType type;
    type.name = name;
    type.create = [] { return std::make_unique<T>(); };
    type.compileFields = [fields](const Json& value, const FieldContext& context) -> Apply<Component> {
      Apply<T> apply = fields->CompileObject(value, context, {"type", "enabled"});
      return [apply = std::move(apply)](Component& component, InstanceContext& instance) {
        apply(static_cast<T&>(component), instance);
      };
    };
    type.prototype = std::make_shared<T>();
    records_[std::type_index(typeid(T))] = fields;
    types_[name] = std::make_unique<ComponentType>(std::move(type));
  }

  // A plain struct used as a field value (for example a component's stats).
  template <class S>
  void RegisterRecord(std::function<void(RecordFields<S>&)> describe) {
    auto fields = std::make_shared<RecordFields<S>>();
    describe(*fields);
    records_[std::type_index(typeid(S))] = fields;
  }

  template <class E>
  void RegisterEnum(EnumNames names) {
    enums_[std::type_index(typeid(E))] = std::move(names);
  }

  const ComponentType* Find(std::string_view name) const;
  const void* FindRecord(std::type_index type) const;
  const EnumNames* FindEnum(std::type_index type) const;
  std::vector<std::string> typeNames() const;

 private:
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> records_;
  std::unordered_map<std::type_index, EnumNames> enums_;
};

}  // namespace engine
