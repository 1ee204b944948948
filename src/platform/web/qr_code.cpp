/*
 * Turns text into a grid of dark and light modules with libqrencode, then paints such a grid as an
 * RGBA picture. EncodeQr copies the library's result into a QrCode that owns its modules, so
 * QrPicture can run later and as often as needed without the library.
 */
#include "platform/web/qr_code.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace engine::web {
namespace {

constexpr int kQuietModules = 4;

// Clamps first, so a value outside 0 to 1 cannot wrap round in the byte: 1.2 gives 255, 0.5 gives
// 128.
uint8_t Channel(float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Result<QrCode> EncodeQr(std::string_view text) {
  // A string_view need not end in a zero byte, which the C library relies on; a zero byte inside
  // the text ends it early.
  const std::string terminated(text);
  // Version 0 leaves the size to the library, which takes the smallest that fits the text.
  const std::unique_ptr<QRcode, void (*)(QRcode*)> encoded(
      QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!encoded) return Error(std::string("cannot draw the QR code: ") + std::strerror(errno));
  QrCode code;
  code.size = encoded->width;
  code.modules.resize(static_cast<size_t>(code.size) * static_cast<size_t>(code.size));
  // Only the lowest bit of a library byte says dark or light; the others describe the module's
  // role.
  for (size_t i = 0; i < code.modules.size(); ++i) code.modules[i] = (encoded->data[i] & 1) != 0;
  return code;
}

Image QrPicture(const QrCode& code, int pixelsPerModule, Color dark, Color light) {
  const int modules = code.size + 2 * kQuietModules;
  Image picture;
  picture.width = picture.height = modules * pixelsPerModule;
  picture.rgba.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // With 4 pixels a module, x from 0 to 15 gives -4 to -1, the quiet zone, and x = 16 starts
      // module 0.
      const int mx = x / pixelsPerModule - kQuietModules;
      const int my = y / pixelsPerModule - kQuietModules;
      const bool inside = mx >= 0 && my >= 0 && mx < code.size && my < code.size;
      // `inside` has to be tested first, because Dark does not check its coordinates.
      const Color& color = inside && code.Dark(mx, my) ? dark : light;
      uint8_t* pixel = &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4];
      pixel[0] = Channel(color.r);
      pixel[1] = Channel(color.g);
      pixel[2] = Channel(color.b);
      pixel[3] = Channel(color.a);
    }
  }
  return picture;
}

}  // namespace engine::web
