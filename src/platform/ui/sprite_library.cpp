/*
 * Turns sprite descriptions on disk and pictures made at run time into renderer images, doing the
 * costly steps as late as possible. An entry goes from description to pixels to renderer id, and
 * `pending_` holds the names whose `uploaded` flag is false. Replacing a picture moves its old id
 * to `retired_`, which is emptied the next time a caller brings a release callback. The const
 * lookups can still rasterise or upload, because entries sit behind pointers and the upload state
 * is mutable.
 */
#include "platform/ui/sprite_library.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/content/asset_library.h"
#include "platform/log/log.h"
#include "platform/ui/sprite_description.h"
#include "platform/ui/sprite_rasterizer.h"

namespace engine {

int SpriteLibrary::LoadAll(const AssetLibrary& assets, const FontSet* fonts) {
  const std::filesystem::path folder = assets.root() / "sprites";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return 0;
  std::vector<std::string> names;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    // The path below the folder without its extension becomes the name, with forward slashes on
    // each platform: sprites/hud/ok.json is "hud/ok".
    std::string name = std::filesystem::relative(it->path(), folder, error).replace_extension().generic_string();
    if (!error) names.push_back(std::move(name));
  }
  // Directory iteration has no set order; sorting makes the load and upload order repeatable.
  std::sort(names.begin(), names.end());
  int loaded = 0;
  for (const std::string& name : names) {
    try {
      // Parsing comes before Add, so a file that throws leaves no half-filled entry behind.
      auto description = std::make_shared<const SpriteDescription>(LoadSpriteDescription(assets, name));
      Add(name, Image{}, description->size);
      SpriteEntry& entry = *entries_[name];
      // Must follow Add, which clears the description. The font pointer is kept until the picture
      // is drawn, so the fonts have to live that long.
      entry.description = std::move(description);
      entry.fonts = fonts;
      ++loaded;
    } catch (const ContentError& problem) {
      Log::Error(std::string("Sprite left out: ") + problem.what());
    }
  }
  return loaded;
}

void SpriteLibrary::Add(const std::string& name, Image pixels, Vector2 size) {
  auto& entry = entries_[name];
  if (!entry) entry = std::make_unique<SpriteEntry>();
  entry->name = name;
  entry->pixels = std::move(pixels);
  entry->description.reset();
  entry->size = size;
  // No release callback is at hand here, so the old id waits in `retired_`.
  if (entry->image != 0) retired_.push_back(entry->image);
  entry->image = 0;
  entry->uploaded = false;
  if (std::find(pending_.begin(), pending_.end(), name) == pending_.end()) pending_.push_back(name);
}

// The description doubles as the "not drawn yet" mark: dropping it after drawing makes later calls
// do nothing, and pictures added with ready pixels pass straight through.
void SpriteLibrary::DrawIfNeeded(SpriteEntry& entry) {
  if (!entry.description) return;
  entry.pixels = RasterizeSprite(*entry.description, entry.fonts);
  entry.description.reset();
}

SpriteEntry* SpriteLibrary::Lookup(const std::string& name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : found->second.get();
}

const SpriteEntry* SpriteLibrary::Find(const std::string& name) const {
  const auto found = entries_.find(name);
  if (found == entries_.end()) return nullptr;
  DrawIfNeeded(*found->second);
  return found->second.get();
}

std::optional<Vector2> SpriteLibrary::SizeOf(const Sprite& sprite) const {
  const SpriteEntry* entry = sprite ? Lookup(sprite.name()) : nullptr;
  return entry ? std::optional<Vector2>(entry->size) : std::nullopt;
}

ImageId SpriteLibrary::ImageIdOf(const Sprite& sprite) const {
  if (!sprite) return 0;
  if (SpriteEntry* entry = Lookup(sprite.name())) {
    if (!entry->uploaded && upload_) {
      UploadEntry(*entry, upload_, uploadPixels_);
      // Keeps `pending_` in step with `uploaded`, or a later UploadPending would upload the
      // picture a second time.
      std::erase(pending_, entry->name);
    }
    return entry->image;
  }
  if (reportedMissing_.insert(sprite.name()).second) Log::Warning("Sprite \"" + sprite.name() + "\" not found");
  return 0;
}

std::vector<std::string> SpriteLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : entries_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

void SpriteLibrary::ReleaseRetired(const Release& release) {
  if (release) {
    for (const ImageId id : retired_) release(id);
  }
  retired_.clear();
}

void SpriteLibrary::UploadEntry(SpriteEntry& entry, const Upload& upload, Pixels pixels) const {
  if (pixels == Pixels::Drawn) DrawIfNeeded(entry);
  // An undrawn entry keeps its description, so Find can still rasterise it later.
  entry.image = upload(pixels == Pixels::Drawn ? entry.pixels : Image{});
  // Set even when the renderer returned 0, so such a picture is not handed over again at each
  // request.
  entry.uploaded = true;
}

void SpriteLibrary::UploadPending(const Upload& upload, const Release& release, Pixels pixels) {
  ReleaseRetired(release);
  for (const std::string& name : pending_) UploadEntry(*entries_.at(name), upload, pixels);
  pending_.clear();
}

// The callback is stored beyond this call, so whatever it captures must stay valid until
// StopUploading.
void SpriteLibrary::UploadWhenShown(Upload upload, const Release& release, Pixels pixels) {
  ReleaseRetired(release);
  upload_ = std::move(upload);
  uploadPixels_ = pixels;
}

void SpriteLibrary::ReleaseAll(const Release& release) {
  for (auto& [name, entry] : entries_) {
    if (!entry->uploaded) continue;
    if (entry->image != 0) release(entry->image);
    entry->image = 0;
    entry->uploaded = false;
    // Uploaded names are absent from `pending_`, so this adds no duplicate. The pixels stay in the
    // entry, ready for an upload to another renderer.
    pending_.push_back(name);
  }
  for (const ImageId id : retired_) release(id);
  retired_.clear();
}

}  // namespace engine
