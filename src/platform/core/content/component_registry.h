#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content/events.h"
#include "platform/core/content/field_codec.h"

namespace engine {

// A method of a component that files may wire to an event, taking no value or one.
struct ComponentMethod {
  std::string name;
  // The kind of value it takes: std::monostate when none.
  EventArgument parameter;
  std::function<void(Component&, const EventArgument&)> call;
};

// A component type as files name it: how to create one and how to read its fields.
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  // Compiles the JSON object of one component entry (all keys but "type" and "enabled").
  std::function<Apply<Component>(const Json&, const FieldContext&)> compileFields;
  // A never-woken instance, so that references can be checked against the component's type.
  std::shared_ptr<Component> prototype;
  std::vector<ComponentMethod> methods;

  const ComponentMethod* FindMethod(const std::string& method) const {
    for (const auto& m : methods) {
      if (m.name == method) return &m;
    }
    return nullptr;
  }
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

  // Makes `method` callable from events in files, as "<TypeName>.<name>".
  template <class T>
  void RegisterMethod(const std::string& typeName, std::string name, void (T::*method)()) {
    Add(typeName, {std::move(name), std::monostate{}, [method](Component& c, const EventArgument&) {
                     (static_cast<T&>(c).*method)();
                   }});
  }
  template <class T, class Arg>
  void RegisterMethod(const std::string& typeName, std::string name, void (T::*method)(Arg)) {
    using Value = std::decay_t<Arg>;
    Add(typeName, {std::move(name), Value{}, [method](Component& c, const EventArgument& argument) {
                     if (const Value* value = std::get_if<Value>(&argument)) (static_cast<T&>(c).*method)(*value);
                   }});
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
  ComponentType* FindMutable(std::string_view name);
  const void* FindRecord(std::type_index type) const;
  const EnumNames* FindEnum(std::type_index type) const;
  std::vector<std::string> typeNames() const;

 private:
  void Add(const std::string& typeName, ComponentMethod method);

  std::unordered_map<std::string, std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> records_;
  std::unordered_map<std::type_index, EnumNames> enums_;
};

}  // namespace engine

#include "platform/core/content/event_codec.h"
