/*
 * Checks and records window settings without opening a real window.
 */
#include "platform/render/null_window.h"

#include <algorithm>

namespace engine {

NullWindow::NullWindow(const WindowOptions& options)
    : size_{options.width, options.height}, fullscreen_(options.fullscreen) {
  quality_ = options.quality;
  keepMode_ = options.keepMode;
  keepQuality_ = options.keepQuality;
  // The starting size joins the list so that full screen can be chosen at it.
  modes_ = NormalizeDisplayModes({{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}, {options.width, options.height, 60}});
}

bool NullWindow::SetResolution(const DisplayMode& mode, bool fullscreen) {
  // Refused requests return before anything is changed. Full screen needs a listed mode, while a
  // window may take any positive size.
  if (mode.width <= 0 || mode.height <= 0) return false;
  if (fullscreen && std::find(modes_.begin(), modes_.end(), mode) == modes_.end()) return false;
  size_ = {mode.width, mode.height};
  // A rate of zero or less keeps the current one.
  refresh_ = mode.refreshRate > 0 ? mode.refreshRate : refresh_;
  fullscreen_ = fullscreen;
  return true;
}

}  // namespace engine
