#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/math/color.h"
#include "platform/render/image.h"

namespace engine::web {

// A QR code: `size` × `size` modules, row by row, true for a dark one.
struct QrCode {
  int size = 0;
  std::vector<bool> modules;

  bool Dark(int x, int y) const { return modules[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)]; }
};

// `text` as a QR code with medium error correction (a screen seen at an angle, a glare).
Result<QrCode> EncodeQr(std::string_view text);

// The code as a picture: `pixelsPerModule` pixels a module, with the quiet zone of four modules
// around it that readers need.
Image QrPicture(const QrCode& code, int pixelsPerModule, Color dark, Color light);

}  // namespace engine::web
