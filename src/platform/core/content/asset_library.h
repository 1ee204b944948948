#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"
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

  // Reads layers.json and scenes/scenes.json. A missing or bad file leaves the defaults (the
  // built-in layer names, an empty scene list) and its problem goes into the error, which then
  // names every file that failed.
  Result<void> LoadIndex();

  const std::vector<SceneListEntry>& sceneList() const { return sceneList_; }
  const SceneListEntry* FindScene(std::string_view name) const;
  const SceneListEntry* FindScene(int buildIndex) const;
  int BuildIndexOf(std::string_view name) const;
  // A build that starts in another scene of the list (the phone build's own main menu) puts
  // it at build position 0; the others keep their order. False when the list has no such
  // scene.
  bool PutSceneFirst(std::string_view name);

  // `name` must be a template name such as "drones/fast".
  Result<std::shared_ptr<const Blueprint>> LoadTemplate(const std::string& name);
  // The same for a template the game builds while it runs, which must have a single root.
  Result<std::shared_ptr<const Blueprint>> LoadInstantiableTemplate(const std::string& name);
  Template GetTemplate(const std::string& name);  // logs and returns none on failure
  Result<std::shared_ptr<const Blueprint>> CompileScene(const SceneListEntry& entry);

  int LayerFromName(std::string_view name) const;
  std::string LayerName(int layer) const;
  void SetLayerNames(std::vector<std::string> names) { layers_ = std::move(names); }

  // Reads a file below the content folder; `relative` must not leave it. Errors start with the
  // file's name.
  Result<std::string> ReadText(const std::filesystem::path& relative) const;
  Result<Json> ReadJson(const std::filesystem::path& relative) const;
  static bool IsSafeRelativePath(std::string_view path);

 private:
  Result<void> LoadLayers();
  Result<void> LoadSceneList();

  std::filesystem::path root_;
  ComponentRegistry& registry_;
  std::vector<SceneListEntry> sceneList_;
  std::vector<std::string> layers_;
  std::unordered_map<std::string, std::shared_ptr<const Blueprint>> templates_;
  std::set<std::string> compiling_;
};

}  // namespace engine
