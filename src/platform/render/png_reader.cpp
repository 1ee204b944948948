/*
 * Decodes a PNG file into an RGBA Image through stb_image, which is compiled here with internal
 * linkage.
 */
#include "platform/render/image.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

Result<Image> ReadPng(const std::string& path) {
  int width = 0, height = 0, channels = 0;
  // The final 4 forces RGBA output whatever channels the file has, which the byte count below
  // relies on.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) return Error("Cannot read PNG file " + path + ": " + stbi_failure_reason());
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace engine
