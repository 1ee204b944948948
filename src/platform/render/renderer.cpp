#include "platform/render/renderer.h"

#include "platform/log/log.h"

namespace engine {

bool Renderer::SaveScreenshot(const std::string& path) {
  std::string error;
  if (!WritePng(path, ReadPixels(), &error)) {
    Log::Error("Screenshot not saved: " + error);
    return false;
  }
  Log::Info("Screenshot saved to " + path);
  return true;
}

}  // namespace engine
