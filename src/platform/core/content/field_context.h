#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/content/content_error.h"

namespace engine {

class AssetLibrary;
class ComponentRegistry;
class GameObject;
struct ComponentType;

// What a field's value can refer to inside the file being compiled: an object by its id, or
// an object inside a template instance by "instance id/inner id".
struct ReferenceTarget {
  std::string id;
  std::vector<const ComponentType*> componentTypes;
};

// Where in a file a value is being read, for error messages, and what it may refer to.
struct FieldContext {
  std::string file;
  std::string object;
  std::string component;
  std::string field;
  AssetLibrary* assets = nullptr;
  ComponentRegistry* registry = nullptr;
  const std::unordered_map<std::string, ReferenceTarget>* references = nullptr;

  [[noreturn]] void Fail(std::string_view problem) const;
  std::string Where() const;
  // The same place, one level deeper (an element of a list or a field of a record).
  FieldContext Nested(std::string_view part) const;
};

// Objects created for one instantiation by their ids (inner ones of template instances as
// "instance id/inner id"); references resolve through it.
struct InstanceContext {
  std::unordered_map<std::string, GameObject*> ids;

  GameObject* Find(const std::string& id) const {
    const auto found = ids.find(id);
    return found == ids.end() ? nullptr : found->second;
  }
};

}  // namespace engine
