#pragma once

#include <vector>

#include "platform/core/service.h"

namespace engine {

class Camera;

// What the scene's cameras and canvases need to know about the screen, and the list of enabled
// cameras. Headless runs keep the default screen size.
class RenderService : public Service {
 public:
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : width_;
    height_ = height > 0 ? height : height_;
  }

  const std::vector<Camera*>& cameras() const { return cameras_; }
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);

 private:
  int width_ = 1280;
  int height_ = 720;
  std::vector<Camera*> cameras_;
};

}  // namespace engine
