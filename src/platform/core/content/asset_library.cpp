#include "platform/core/content/asset_library.h"

#include <fstream>
#include <sstream>

#include "platform/log/log.h"

namespace engine {
namespace {

const std::vector<std::string> kDefaultLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

}  // namespace

AssetLibrary::AssetLibrary(std::filesystem::path root, ComponentRegistry& registry)
    : root_(std::move(root)), registry_(registry), layers_(kDefaultLayers) {}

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

std::optional<std::string> AssetLibrary::ReadText(const std::filesystem::path& relative, std::string* error) const {
  if (!IsSafeRelativePath(relative.generic_string())) {
    if (error) *error = "refusing the path \"" + relative.generic_string() + "\"";
    return std::nullopt;
  }
  std::ifstream in(root_ / relative, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + (root_ / relative).string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Json AssetLibrary::ReadJson(const std::filesystem::path& relative, const std::string& label) const {
  std::string error;
  const auto text = ReadText(relative, &error);
  if (!text) throw ContentError(label + ": " + error);
  Json document = Json::parse(*text, nullptr, false);
  if (document.is_discarded()) throw ContentError(label + ": not valid JSON");
  return document;
}

bool AssetLibrary::LoadIndex() {
  bool ok = true;
  if (std::filesystem::exists(root_ / "layers.json")) {
    try {
      const Json document = ReadJson("layers.json", "layers.json");
      const auto names = document.find("layers");
      if (names == document.end() || !names->is_array() || names->size() > 32) {
        throw ContentError("layers.json: expected \"layers\": a list of at most 32 names");
      }
      std::vector<std::string> layers;
      for (const Json& name : *names) {
        if (!name.is_string()) throw ContentError("layers.json: every layer name must be a text");
        layers.push_back(name.get<std::string>());
      }
      layers_ = std::move(layers);
    } catch (const ContentError& error) {
      Log::Error(error.what());
      ok = false;
    }
  }
  try {
    const Json document = ReadJson("scenes/scenes.json", "scenes/scenes.json");
    const auto scenes = document.find("scenes");
    if (scenes == document.end() || !scenes->is_array()) {
      throw ContentError("scenes/scenes.json: expected \"scenes\": a list");
    }
    std::vector<SceneListEntry> list;
    for (const Json& entry : *scenes) {
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("file") ||
          !entry["file"].is_string()) {
        throw ContentError("scenes/scenes.json: every scene needs a \"name\" and a \"file\"");
      }
      const std::string file = entry["file"].get<std::string>();
      if (!IsSafeRelativePath(file)) throw ContentError("scenes/scenes.json: refusing the file name \"" + file + "\"");
      list.push_back({entry["name"].get<std::string>(), file});
    }
    sceneList_ = std::move(list);
  } catch (const ContentError& error) {
    Log::Error(error.what());
    ok = false;
  }
  return ok;
}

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

int AssetLibrary::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < sceneList_.size(); ++i) {
    if (sceneList_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<const Blueprint> AssetLibrary::LoadTemplate(const std::string& name) {
  if (const auto cached = templates_.find(name); cached != templates_.end()) return cached->second;
  if (!IsSafeRelativePath(name)) throw ContentError("refusing the template name \"" + name + "\"");
  if (compiling_.count(name)) throw ContentError("template \"" + name + "\" contains itself");
  const std::string file = "templates/" + name + ".json";
  compiling_.insert(name);
  try {
    auto blueprint = CompileBlueprint(ReadJson(file, file), file, BlueprintKind::Template, *this, registry_);
    compiling_.erase(name);
    templates_[name] = blueprint;
    return blueprint;
  } catch (...) {
    compiling_.erase(name);
    throw;
  }
}

std::shared_ptr<const Blueprint> AssetLibrary::LoadInstantiableTemplate(const std::string& name) {
  auto blueprint = LoadTemplate(name);
  if (blueprint->roots().size() != 1) {
    throw ContentError(blueprint->file() + ": a template with several roots is placed only by a scene or template file");
  }
  return blueprint;
}

Template AssetLibrary::GetTemplate(const std::string& name) {
  try {
    return Template(LoadInstantiableTemplate(name));
  } catch (const ContentError& error) {
    Log::Error(error.what());
    return Template();
  }
}

std::shared_ptr<const Blueprint> AssetLibrary::CompileScene(const SceneListEntry& entry) {
  const std::string file = "scenes/" + entry.file;
  return CompileBlueprint(ReadJson(file, file), file, BlueprintKind::Scene, *this, registry_);
}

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
