#pragma once

#include <unordered_set>

#include "platform/render/renderer.h"

namespace engine {

// Draws nothing. One that keeps frames holds the last one for inspection and counts what a GPU
// renderer would draw (only when asked for); one that does not is handed no frames at all, as
// in a headless run.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(bool keepFrames = true) : keepFrames_(keepFrames) {}

  void Render(const RenderFrame& frame) override;
  void Present() override { ++presented_; }
  Image ReadPixels() override { return {}; }
  ImageId CreateImage(const Image& image) override;
  void DestroyImage(ImageId id) override { images_.erase(id); }
  bool NeedsPixels() const override { return false; }
  bool WantsFrames() const override { return keepFrames_; }
  const RenderStats& stats() const override;

  const RenderFrame& lastFrame() const { return last_frame_; }
  int framesRendered() const { return rendered_; }
  int framesPresented() const { return presented_; }
  bool HasImage(ImageId id) const { return images_.count(id) != 0; }
  // Screen size the culling assumes.
  void SetScreenSize(int width, int height) { width_ = width, height_ = height; }

 private:
  RenderStats Count() const;

  bool keepFrames_;
  RenderFrame last_frame_;
  mutable RenderStats stats_;
  mutable bool counted_ = true;
  std::unordered_set<ImageId> images_;
  ImageId next_image_ = 1;
  int rendered_ = 0;
  int presented_ = 0;
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace engine
