/*
 * Names the render passes and saves screenshots for every renderer, using the pixels that the
 * concrete class returns from its virtual ReadPixels.
 */
#include "platform/render/renderer.h"

#include "platform/log/log.h"

namespace engine {

const char* RenderPassName(RenderPass pass) {
  switch (pass) {
    case RenderPass::Shadows: return "shadows";
    case RenderPass::Clear: return "clear";
    case RenderPass::Opaque: return "opaque";
    case RenderPass::Sky: return "sky";
    case RenderPass::Transparent: return "transparent";
    case RenderPass::Resolve: return "resolve";
    case RenderPass::Bloom: return "bloom";
    case RenderPass::Composite: return "composite";
    case RenderPass::Upscale: return "upscale";
    case RenderPass::Ui: return "ui";
  }
  return "?";
}

bool Renderer::SaveScreenshot(const std::string& path) {
  // The result lives only inside this `if`; a failed write is logged and reported as false, not
  // thrown.
  if (const Result<void> written = WritePng(path, ReadPixels()); !written) {
    Log::Error("Screenshot not saved: " + written.error().message());
    return false;
  }
  Log::Info("Screenshot saved to " + path);
  return true;
}

}  // namespace engine
