#pragma once

#include <string>

#include "platform/render/image.h"
#include "platform/render/render_frame.h"

namespace engine {

// What the last Render call drew.
struct RenderStats {
  int drawCalls = 0;      // every draw issued to the GPU (or that would be), post effects included
  int cameras = 0;        // cameras drawn
  int meshesDrawn = 0;    // mesh instances after culling, summed over cameras
  int particlesDrawn = 0; // particles, summed over cameras
  int uiCommands = 0;     // 2D rectangles and text runs, world canvases counted per camera
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void Render(const RenderFrame& frame) = 0;
  // Shows the rendered frame on the window.
  virtual void Present() = 0;
  // The last rendered frame as RGBA8, top row first; empty when nothing was rendered.
  virtual Image ReadPixels() = 0;
  // Writes ReadPixels() as a PNG; false (and a log line) when there is nothing to write.
  bool SaveScreenshot(const std::string& path);

  // Pictures for UI rectangles; an invalid picture gets 0, the plain white one.
  virtual ImageId CreateImage(const Image& image) = 0;
  // False for a renderer that shows nothing: it is handed its pictures undrawn, so nothing
  // is rasterised for it.
  virtual bool NeedsPixels() const { return true; }
  // False for a renderer whose frames nobody looks at: the scene's frame is then not built
  // at all, which is most of what a headless run would otherwise spend on rendering.
  virtual bool WantsFrames() const { return true; }
  virtual void DestroyImage(ImageId id) = 0;

  virtual const RenderStats& stats() const = 0;
};

}  // namespace engine
