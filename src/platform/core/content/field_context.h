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

// What a field's value can refer to inside the file being compiled.
struct ReferenceTarget {
  int node = -1;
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

// Objects created for one instantiation, by node index; references resolve through it.
struct InstanceContext {
  std::vector<GameObject*> nodes;
};

}  // namespace engine
