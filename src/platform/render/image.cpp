#include "platform/render/image.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (!image.IsValid()) {
    if (error) *error = "No picture to write to " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = "Cannot write PNG file " + path;
    return false;
  }
  return true;
}

}  // namespace engine
