#include "platform/render/image.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

Result<void> WritePng(const std::string& path, const Image& image) {
  if (!image.IsValid()) return Error("No picture to write to " + path);
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    return Error("Cannot write PNG file " + path);
  }
  return {};
}

}  // namespace engine
