/*
 * Reads the content folder's JSON files and turns them into layer names, a scene list and compiled
 * blueprints. File contents are read through ReadText, which checks the relative path first.
 * Compiling is recursive: LoadTemplate and CompileScene hand a document to CompileBlueprint
 * together with this library, which is asked in turn for the templates the document names.
 * templates_ holds the finished ones and compiling_ those under way. Scenes can be found by name
 * or position once LoadIndex has filled the list.
 */
#include "platform/core/content/asset_library.h"

#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/storage/json.h"

namespace engine {
namespace {

// The position in the list is the layer number, so "Water" is 4 and "UI" is 5; inserting a name
// would renumber those after it.
const std::vector<std::string> kDefaultLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path root, ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry), layers_(kDefaultLayers) {}

// Walks the path part by part between slashes. "drones/fast" passes; "a//b" fails on its empty
// part, "../a" on the "..", and a backslash, colon or space on the character check.
bool AssetLibrary::IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (!IsNameCharacter(c)) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

Result<std::string> AssetLibrary::ReadText(const std::filesystem::path& relative) const {
  if (!IsSafeRelativePath(relative.generic_string())) {
    return Error("refusing the path \"" + EscapeForLog(relative.generic_string()) + "\"");
  }
  // Binary mode keeps the bytes as they are on disk, line endings included.
  std::ifstream in(root_ / relative, std::ios::binary);
  if (!in) return Error("cannot read " + (root_ / relative).string()).Within(relative.generic_string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Result<Json> AssetLibrary::ReadJson(const std::filesystem::path& relative) const {
  Result<std::string> text = ReadText(relative);
  if (!text) return text.error();
  Result<Json> document = ParseJson(*text);
  if (!document) return Error("not valid JSON (" + EscapeForLog(document.error().message()) + ")").Within(relative.generic_string());
  return document;
}

// Both loaders run whatever the other returns, so one bad file does not keep the other from
// loading and both problems can be reported together.
Result<void> AssetLibrary::LoadIndex() {
  const Result<void> layers = LoadLayers();
  const Result<void> scenes = LoadSceneList();
  if (layers && scenes) return {};
  if (!layers && !scenes) return Error(layers.error().message() + "; " + scenes.error().message());
  return layers ? scenes : layers;
}

// An absent layers.json counts as success and keeps the current names. The new list is built aside
// and moved in only after every name has passed, so a bad file changes nothing. The limit of 32
// matches the layer numbers 0 to 31 that blueprints accept.
Result<void> AssetLibrary::LoadLayers() {
  if (!std::filesystem::exists(root_ / "layers.json")) return {};
  const Result<Json> document = ReadJson("layers.json");
  if (!document) return document.error();
  const auto names = document->find("layers");
  if (!document->is_object() || names == document->end() || !names->is_array() || names->size() > 32) {
    return Error("layers.json: expected \"layers\": a list of at most 32 names");
  }
  std::vector<std::string> layers;
  for (const Json& name : *names) {
    if (!name.is_string()) return Error("layers.json: every layer name must be a text");
    layers.push_back(name.get<std::string>());
  }
  layers_ = std::move(layers);
  return {};
}

Result<void> AssetLibrary::LoadSceneList() {
  const Result<Json> document = ReadJson("scenes/scenes.json");
  if (!document) return document.error();
  const auto scenes = document->is_object() ? document->find("scenes") : document->end();
  if (scenes == document->end() || !scenes->is_array()) {
    return Error("scenes/scenes.json: expected \"scenes\": a list");
  }
  std::vector<SceneListEntry> list;
  for (const Json& entry : *scenes) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
        !entry["file"].is_string()) {
      return Error("scenes/scenes.json: every scene needs a \"name\" and a \"file\"");
    }
    const std::string file = entry["file"].get<std::string>();
    // CompileScene later puts "scenes/" in front of this name, so it is checked here on its own,
    // before it enters the list.
    if (!IsSafeRelativePath(file)) return Error("scenes/scenes.json: refusing the file name \"" + EscapeForLog(file) + "\"");
    list.push_back({entry["name"].get<std::string>(), file});
  }
  sceneList_ = std::move(list);
  return {};
}

// The pointer leads into sceneList_ and is void once LoadIndex replaces the list.
const SceneListEntry* AssetLibrary::FindScene(std::string_view name) const {
  for (const auto& entry : sceneList_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const SceneListEntry* AssetLibrary::FindScene(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size())) return nullptr;
  return &sceneList_[buildIndex];
}

// The build index is the position in the list; of two scenes with the same name the first wins.
int AssetLibrary::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < sceneList_.size(); ++i) {
    if (sceneList_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Result<std::shared_ptr<const Blueprint>> AssetLibrary::LoadTemplate(const std::string& name) {
  if (const auto cached = templates_.find(name); cached != templates_.end()) return cached->second;
  if (!IsSafeRelativePath(name)) return Error("refusing the template name \"" + EscapeForLog(name) + "\"");
  // If template "a" holds "b" and "b" holds "a", the inner request for "a" finds it still in
  // compiling_ and fails here instead of recursing without end.
  if (compiling_.count(name)) return Error("template \"" + EscapeForLog(name) + "\" contains itself");
  const std::string file = "templates/" + name + ".json";
  const Result<Json> document = ReadJson(file);
  if (!document) return document.error();
  compiling_.insert(name);
  auto blueprint = CompileBlueprint(*document, file, BlueprintKind::Template, *this, registry_);
  compiling_.erase(name);
  // Only successes are cached, so a template that failed is read and compiled again on the next
  // request.
  if (blueprint) templates_[name] = *blueprint;
  return blueprint;
}

Result<std::shared_ptr<const Blueprint>> AssetLibrary::LoadInstantiableTemplate(const std::string& name) {
  auto blueprint = LoadTemplate(name);
  if (blueprint && (*blueprint)->roots().size() != 1) {
    return Error((*blueprint)->file() + ": a template with several roots is placed only by a scene or template file");
  }
  return blueprint;
}

Template AssetLibrary::GetTemplate(const std::string& name) {
  auto blueprint = LoadInstantiableTemplate(name);
  if (!blueprint) {
    Log::Error(blueprint.error().message());
    return Template();
  }
  return Template(std::move(*blueprint));
}

// Scenes are not cached: each call reads and compiles the file anew, though the templates it uses
// may come from the cache.
Result<std::shared_ptr<const Blueprint>> AssetLibrary::CompileScene(const SceneListEntry& entry) {
  const std::string file = "scenes/" + entry.file;
  const Result<Json> document = ReadJson(file);
  if (!document) return document.error();
  return CompileBlueprint(*document, file, BlueprintKind::Scene, *this, registry_);
}

// An entry without a name cannot be looked up: asking for an empty name gives -1.
int AssetLibrary::LayerFromName(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string AssetLibrary::LayerName(int layer) const {
  return layer >= 0 && layer < static_cast<int>(layers_.size()) ? layers_[layer] : std::string();
}

}  // namespace engine
