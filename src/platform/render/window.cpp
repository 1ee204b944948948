/*
 * Formats display modes as text and puts a list of them into ascending order without repeats.
 */
#include "platform/render/window.h"

#include <algorithm>
#include <tuple>

namespace engine {

std::string DisplayMode::ToString() const {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  return refreshRate > 0 ? size + " @ " + std::to_string(refreshRate) + "Hz" : size;
}

std::vector<DisplayMode> NormalizeDisplayModes(std::vector<DisplayMode> modes) {
  const auto key = [](const DisplayMode& m) { return std::tie(m.width, m.height, m.refreshRate); };
  std::sort(modes.begin(), modes.end(), [&key](const DisplayMode& a, const DisplayMode& b) { return key(a) < key(b); });
  // std::unique drops only neighbouring repeats, so the sort has to come first and compare the
  // same three fields as operator==.
  modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
  return modes;
}

}  // namespace engine
