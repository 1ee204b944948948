/*
 * Keeps a copy of the latest frame and estimates what drawing it would cost without touching a
 * GPU. Render merely marks the statistics stale; the first stats call after it walks the frame and
 * caches the totals for later calls. Images exist as a set of ids without pixels.
 */
#include "platform/render/null_renderer.h"

#include <bitset>

#include "platform/render/visibility.h"

namespace engine {

void NullRenderer::Render(const RenderFrame& frame) {
  last_frame_ = frame;
  ++rendered_;
  counted_ = false;
}

// The cached totals are mutable so that this const call can fill them in.
const RenderStats& NullRenderer::stats() const {
  if (!counted_) stats_ = Count();
  counted_ = true;
  return stats_;
}

RenderStats NullRenderer::Count() const {
  const RenderFrame& frame = last_frame_;
  RenderStats stats;
  std::vector<uint32_t> visible;
  for (const RenderCamera& camera : frame.cameras) {
    const PixelRect pixels = ViewportPixels(camera.view.viewport, width_, height_);
    if (pixels.width <= 0 || pixels.height <= 0) continue;
    ++stats.cameras;
    SelectVisibleMeshes(frame.meshes, camera, ViewportAspect(camera.view.viewport, width_, height_), visible);
    // One instanced draw per shape that appears, as the GPU renderer batches them.
    std::bitset<kPrimitiveShapeCount> shapes;
    // Three visible meshes, two of one shape and one of another, set two bits: three meshes drawn
    // in two calls.
    for (const uint32_t index : visible) shapes.set(static_cast<size_t>(frame.meshes[index].shape));
    stats.meshesDrawn += static_cast<int>(visible.size());
    stats.drawCalls += static_cast<int>(shapes.count());
    bool any_particles = false;
    for (const ParticleBatch& batch : frame.particles) {
      if (!LayerInMask(camera.cullingMask, batch.layer) || batch.particles.empty()) continue;
      stats.particlesDrawn += static_cast<int>(batch.particles.size());
      any_particles = true;
    }
    // All particle batches a camera sees count as one draw together.
    stats.drawCalls += any_particles ? 1 : 0;
    for (const WorldCanvas& canvas : frame.worldCanvases) {
      if (!LayerInMask(camera.cullingMask, canvas.layer) || canvas.list.Empty()) continue;
      stats.uiCommands += static_cast<int>(canvas.list.commands.size());
      ++stats.drawCalls;
    }
  }
  // Screen canvases are counted once per frame, outside the camera loop.
  for (const ScreenCanvas& canvas : frame.screenCanvases) {
    if (canvas.list.Empty()) continue;
    stats.uiCommands += static_cast<int>(canvas.list.commands.size());
    ++stats.drawCalls;
  }
  return stats;
}

ImageId NullRenderer::CreateImage(const Image& image) {
  // Zero marks a refused image; real ids start at 1.
  if (!image.IsValid()) return 0;
  const ImageId id = next_image_++;
  images_.insert(id);
  return id;
}

}  // namespace engine
