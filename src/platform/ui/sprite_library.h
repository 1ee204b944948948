#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/vector3.h"
#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/render/render_frame.h"
#include "platform/ui/sprite.h"
#include "platform/ui/sprite_description.h"

namespace engine {

class AssetLibrary;

// One picture of the library.
struct SpriteEntry {
  std::string name;
  Image pixels;
  // A description not drawn yet: pictures are rasterised when first needed, so runs that show
  // nothing never pay for them.
  std::shared_ptr<const SpriteDescription> description;
  const FontSet* fonts = nullptr;
  Vector2 size;         // picture units, for aspect and native size
  ImageId image = 0;    // the renderer's id once uploaded; 0 (plain white) until then
  bool uploaded = false;  // handed to the renderer, which may have given 0 for it
};

// Every picture the UI can show, by name. The descriptions under sprites/ are read when the
// library loads and rasterised when a picture's pixels are first looked at or uploaded; the
// game may add pictures it makes at run time. The renderer gets them through UploadPending,
// which hands over each picture not uploaded yet, or UploadWhenShown, which hands each over
// when a frame first shows it; the library keeps the id the renderer gives back, and draw
// lists carry that id.
class SpriteLibrary {
 public:
  using Upload = std::function<ImageId(const Image&)>;
  using Release = std::function<void(ImageId)>;

  // Rasterises every sprites/**/*.json below the content folder; a bad file is logged and left
  // out. Returns the number of pictures loaded.
  int LoadAll(const AssetLibrary& assets, const FontSet* fonts);
  // Adds or replaces a picture; a replaced one is uploaded again.
  void Add(const std::string& name, Image pixels, Vector2 size);

  // With its pixels drawn.
  const SpriteEntry* Find(const std::string& name) const;
  const SpriteEntry* Find(const Sprite& sprite) const { return sprite ? Find(sprite.name()) : nullptr; }
  // What drawing the UI needs, neither of which rasterises the picture: its size in picture
  // units (none for an unknown sprite), and the renderer's id (0 for none; an unknown name is
  // logged once and shows as 0).
  std::optional<Vector2> SizeOf(const Sprite& sprite) const;
  ImageId ImageIdOf(const Sprite& sprite) const;
  std::vector<std::string> names() const;

  // Hands every picture that has no renderer id yet to `upload`, after giving the ids of
  // replaced pictures back to `release`. Undrawn, `upload` gets empty pictures and nothing
  // is rasterised: for a renderer that shows nothing.
  enum class Pixels { Drawn, Undrawn };
  void UploadPending(const Upload& upload, const Release& release = {}, Pixels pixels = Pixels::Drawn);
  // The same for a frame being built: the ids of replaced pictures go back to `release` now,
  // and each picture not uploaded yet goes to `upload` when a draw list first asks for its id
  // (ImageIdOf), until StopUploading. A picture no frame shows (the map previews, in a match)
  // is then never drawn nor uploaded.
  void UploadWhenShown(Upload upload, const Release& release = {}, Pixels pixels = Pixels::Drawn);
  void StopUploading() const { upload_ = nullptr; }
  // Gives every uploaded picture back to `release` (before the renderer goes away).
  void ReleaseAll(const Release& release);
  bool HasPendingUploads() const { return !pending_.empty(); }

 private:
  static void DrawIfNeeded(SpriteEntry& entry);
  SpriteEntry* Lookup(const std::string& name) const;
  void ReleaseRetired(const Release& release);
  void UploadEntry(SpriteEntry& entry, const Upload& upload, Pixels pixels) const;

  std::unordered_map<std::string, std::unique_ptr<SpriteEntry>> entries_;
  mutable std::vector<std::string> pending_;
  // Set between UploadWhenShown and StopUploading.
  mutable Upload upload_;
  Pixels uploadPixels_ = Pixels::Drawn;
  std::vector<ImageId> retired_;
  mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine
