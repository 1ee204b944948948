#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/content/blueprint.h"

namespace engine {

struct SceneListEntry {
  std::string name;
  std::string file;  // relative to scenes/
};

// The game's content folder: the scene list, scene and template files, and the render layer
// names. Templates are compiled once and shared.
class AssetLibrary {
 public:
  AssetLibrary(std::filesystem::path root, ComponentRegistry& registry);

  const std::filesystem::path& root() const { return root_; }
  ComponentRegistry& registry() const { return registry_; }

  // Reads layers.json and scenes/scenes.json; a missing or bad file is logged and leaves the
  // defaults (the built-in layer names, an empty scene list). Returns false on any problem.
  bool LoadIndex();

  const std::vector<SceneListEntry>& sceneList() const { return sceneList_; }
  const SceneListEntry* FindScene(std::string_view name) const;
  const SceneListEntry* FindScene(int buildIndex) const;
  int BuildIndexOf(std::string_view name) const;

  // Throws ContentError for a bad file; `name` must be a template name such as "drones/fast".
  std::shared_ptr<const Blueprint> LoadTemplate(const std::string& name);
  // The same for a template the game builds while it runs, which must have a single root.
  std::shared_ptr<const Blueprint> LoadInstantiableTemplate(const std::string& name);
  Template GetTemplate(const std::string& name);  // logs and returns none on failure
  // Throws ContentError.
  std::shared_ptr<const Blueprint> CompileScene(const SceneListEntry& entry);

  int LayerFromName(std::string_view name) const;
  std::string LayerName(int layer) const;
  void SetLayerNames(std::vector<std::string> names) { layers_ = std::move(names); }

  // Reads a file below the content folder; `relative` must not leave it.
  std::optional<std::string> ReadText(const std::filesystem::path& relative, std::string* error) const;
  static bool IsSafeRelativePath(std::string_view path);

 private:
  Json ReadJson(const std::filesystem::path& relative, const std::string& label) const;

  std::filesystem::path root_;
  ComponentRegistry& registry_;
  std::vector<SceneListEntry> sceneList_;
  std::vector<std::string> layers_;
  std::unordered_map<std::string, std::shared_ptr<const Blueprint>> templates_;
  std::set<std::string> compiling_;
};

}  // namespace engine
