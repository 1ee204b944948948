#pragma once

#include <memory>
#include <vector>

#include "platform/core/service.h"
#include "platform/render/font.h"
#include "platform/render/render_frame.h"
#include "platform/render/scene/frame_contributor.h"
#include "platform/ui/sprite_library.h"

namespace engine {

class AssetLibrary;
class Camera;
class Canvas;
class Engine;
class EventSystem;

// The UI's part of the platform: the game's font for laying out text, the sprite library, and
// the enabled canvases and event systems of the loaded scenes. Add it to the engine before
// scenes load. It needs no device, so headless runs use it as it is; without a font, texts
// are still drawn by the renderer's own font but lines are not wrapped.
//
// The render service calls, every frame before drawing (as a FrameContributor):
//   ui.sprites().UploadWhenShown([&](const Image& i) { return renderer.CreateImage(i); },
//                                [&](ImageId id) { renderer.DestroyImage(id); });
//   ui.FillFrame(engine, frame, frameCameras);
//   ui.sprites().StopUploading();
// where frameCameras[i] is the Camera component drawn as frame.cameras[i]: a picture is
// drawn and uploaded in the first frame that shows it.
class UiService : public Service, public FrameContributor {
 public:
  // Fonts only, no sprites.
  UiService();
  // Fonts, and the sprites described under the content folder's sprites/.
  explicit UiService(const AssetLibrary& assets);
  ~UiService() override;

  SpriteLibrary& sprites() { return sprites_; }
  const SpriteLibrary& sprites() const { return sprites_; }
  // Nullptr when no font was found (the log says where it looked).
  const FontSet* fonts() const { return fonts_.get(); }

  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  // Enabled root canvases in drawing order: by sorting order, then by when they were enabled.
  std::vector<Canvas*> CanvasesInDrawOrder() const;

  void RegisterEventSystem(EventSystem& events);
  void UnregisterEventSystem(EventSystem& events);
  // The first enabled event system, those of the kept scene first.
  EventSystem* CurrentEventSystem(Engine& engine) const;

  // Adds a ScreenCanvas per shown screen canvas (in drawing order) and a WorldCanvas per world
  // canvas to the frame.
  void FillFrame(const Engine& engine, RenderFrame& frame, const std::vector<const Camera*>& frameCameras) const;

  void UploadImages(Renderer& renderer) override;
  void ForgetImages() override;
  void AddToFrame(const Engine& engine, RenderFrame& frame,
                  const std::vector<const Camera*>& frameCameras) const override {
    FillFrame(engine, frame, frameCameras);
    sprites_.StopUploading();
  }

 private:
  void LoadFonts();

  std::unique_ptr<FontSet> fonts_;
  SpriteLibrary sprites_;
  std::vector<Canvas*> canvases_;
  std::vector<EventSystem*> eventSystems_;
  uint64_t nextRegistration_ = 1;
};

}  // namespace engine
