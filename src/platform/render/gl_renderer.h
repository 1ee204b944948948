#pragma once

#include <memory>
#include <string>

#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/base/result.h"

namespace engine {

class SdlWindow;

// The OpenGL 3.3 core renderer. Each frame: one shadow map for the arena, then per camera the
// lit meshes, the sky behind them, transparent meshes, particles and world canvases into an
// HDR target at the quality's share of the window's size, bloom and tone mapping into the
// composed picture, stretched over the window's when smaller, and the screen canvases on top
// at the window's own resolution.
class GlRenderer final : public Renderer {
 public:
  // Fails when the window's context lacks what the renderer needs. Text is left out (with an
  // error logged once) when no font can be found.
  static Result<std::unique_ptr<GlRenderer>> Create(SdlWindow& window);
  ~GlRenderer() override;

  void Render(const RenderFrame& frame) override;
  void Present() override;
  Image ReadPixels() override;
  ImageId CreateImage(const Image& image) override;
  void DestroyImage(ImageId id) override;
  const RenderStats& stats() const override;

  // Blocks until the GPU has finished every command given so far (for timing).
  void WaitForGpu();
  // Times every stage of the frame into stats().passMilliseconds (for benchmarks: it waits
  // for the GPU between stages).
  void SetPassTiming(bool on);

  // The faces text is drawn with (null when none was found); UI layout measures with these.
  const FontSet* fonts() const;

 private:
  struct State;
  explicit GlRenderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
