#include "platform/render/renderer.h"

#include "platform/log/log.h"

namespace engine {

bool Renderer::SaveScreenshot(const std::string& path) {
  if (const Result<void> written = WritePng(path, ReadPixels()); !written) {
    Log::Error("Screenshot not saved: " + written.error().message());
    return false;
  }
  Log::Info("Screenshot saved to " + path);
  return true;
}

}  // namespace engine
