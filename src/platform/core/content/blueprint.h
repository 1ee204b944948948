#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"
#include "platform/core/content/component_registry.h"

namespace engine {

class AssetLibrary;

// One compiled component entry of a file.
struct BlueprintComponent {
  const ComponentType* type = nullptr;
  std::optional<bool> enabled;
  Apply<Component> apply;
};

// The values a file entry sets on one object; each one left out keeps what the object has.
struct ObjectValues {
  std::optional<std::string> name;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<bool> active;
  std::optional<Vector3> position;
  std::optional<Quaternion> rotation;
  std::optional<Vector3> scale;
  std::vector<BlueprintComponent> components;
};

// Values an entry that names a template sets on an object inside it, named by its inner id.
struct InnerValues {
  std::string id;
  ObjectValues values;
};

// One object entry of a file. Nodes are stored parents first; an entry that names a template
// builds that template's tree and then applies its own values on top of the template's root,
// and its "inner" values on the inner objects they name.
struct BlueprintNode {
  int parent = -1;
  std::string id;
  ObjectValues values;
  std::shared_ptr<const Blueprint> instanceOf;
  // A template with several roots fills one node per root, in order: the node of root 0
  // builds the whole instance, the others stand for its further roots.
  int instanceRoot = 0;
  std::vector<InnerValues> inner;
};

// A scene or template file, checked and compiled: building objects from it needs no parsing.
class Blueprint {
 public:
  Blueprint(std::string file, std::vector<BlueprintNode> nodes, std::unordered_map<std::string, ReferenceTarget> ids)
      : file_(std::move(file)), nodes_(std::move(nodes)), ids_(std::move(ids)) {}

  const std::string& file() const { return file_; }
  const std::vector<BlueprintNode>& nodes() const { return nodes_; }
  std::vector<int> roots() const;
  // Every id an outside file may refer to through an instance of this one.
  const std::unordered_map<std::string, ReferenceTarget>& ids() const { return ids_; }

 private:
  std::string file_;
  std::vector<BlueprintNode> nodes_;
  std::unordered_map<std::string, ReferenceTarget> ids_;
};

enum class BlueprintKind { Scene, Template };

// The error names the file, the object and the field of the first problem found.
Result<std::shared_ptr<const Blueprint>> CompileBlueprint(const Json& document, const std::string& file, BlueprintKind kind,
                                                  AssetLibrary& assets, ComponentRegistry& registry);

}  // namespace engine
