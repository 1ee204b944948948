#pragma once

#include <memory>

#include "platform/core/service.h"
#include "platform/render/null_window.h"
#include "platform/render/window.h"

namespace engine {

// The game's window as the options see it: display modes, full screen, quality level. Without
// a real window (headless) a null window answers, so settings still read and change.
class WindowService : public Service {
 public:
  WindowService() : owned_(std::make_unique<NullWindow>()), window_(owned_.get()) {}
  explicit WindowService(Window& window) : window_(&window) {}

  Window& window() { return *window_; }
  const Window& window() const { return *window_; }

 private:
  std::unique_ptr<Window> owned_;
  Window* window_;
};

}  // namespace engine
