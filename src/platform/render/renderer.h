#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/render/image.h"
#include "platform/render/render_frame.h"

namespace engine {

// The stages of a frame, in the order they run.
enum class RenderPass : uint8_t { Shadows, Clear, Opaque, Sky, Transparent, Resolve, Bloom, Composite, Upscale, Ui };
inline constexpr int kRenderPassCount = 10;
const char* RenderPassName(RenderPass pass);

// What the last Render call drew.
struct RenderStats {
  int drawCalls = 0;      // every draw issued to the GPU (or that would be), post effects included
  int cameras = 0;        // cameras drawn
  int meshesDrawn = 0;    // mesh instances after culling, summed over cameras
  int particlesDrawn = 0; // particles, summed over cameras
  int uiCommands = 0;     // 2D rectangles and text runs, world canvases counted per camera
  // Processor milliseconds of each stage (every thread of the process, a software
  // rasteriser's included), measured only while pass timing is on: the renderer then waits
  // for the GPU after every stage, which makes the whole frame a little slower.
  std::array<double, kRenderPassCount> passMilliseconds{};
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void Render(const RenderFrame& frame) = 0;
  // Shows the rendered frame on the window.
  virtual void Present() = 0;
  // The last rendered frame as RGBA8, top row first; empty when nothing was rendered. A window
  // on the screen is drawn into directly: read it before the frame is presented.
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
