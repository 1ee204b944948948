#pragma once

#include <vector>

#include "platform/render/render_frame.h"

namespace engine {

class Camera;
class Engine;
class Renderer;

// A service of a module above rendering (the UI) that adds its own drawing to the frame the
// scene builds. The render service finds it among the engine's services, so rendering never
// depends on the module that draws.
class FrameContributor {
 public:
  virtual ~FrameContributor() = default;

  // Hands new pictures to the renderer and lets go of dropped ones, before the frame is drawn.
  virtual void UploadImages(Renderer& renderer) = 0;
  // The renderer was replaced: what the last one was given means nothing to the next, so
  // everything is handed over again at the next upload.
  virtual void ForgetImages() = 0;
  // Appends to `frame`, whose cameras are already in; frameCameras[i] is the Camera component
  // drawn as frame.cameras[i].
  virtual void AddToFrame(const Engine& engine, RenderFrame& frame,
                          const std::vector<const Camera*>& frameCameras) const = 0;
};

}  // namespace engine
