#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/gl_renderer.h"
#include "platform/render/sdl_window.h"

namespace bench {

// One hidden window with its GL renderer for the whole benchmark program; without a display
// it falls back to SDL's offscreen driver. `renderer` is empty (and `error` says why) where no
// OpenGL 3.3 core context can be made.
struct GlContext {
  std::unique_ptr<engine::SdlWindow> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  std::string error;
};

inline GlContext& SharedContext(int width, int height) {
  static GlContext context = [width, height] {
    GlContext c;
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    // Shown, as a player's window is: the picture goes straight into it.
    options.hidden = false;
    options.vsync = false;
    options.resizable = false;
    auto window = engine::SdlWindow::Create(options);
    if (!window) {
      c.error = window.error().message();
      return c;
    }
    c.window = std::move(*window);
    auto renderer = engine::GlRenderer::Create(*c.window);
    if (!renderer) {
      c.error = renderer.error().message();
      return c;
    }
    c.renderer = std::move(*renderer);
    return c;
  }();
  return context;
}

}  // namespace bench
