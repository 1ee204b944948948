#include "platform/render/image.h"

#include "platform/storage/atomic_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

namespace {

void AppendTo(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

// Encoded in memory first: the encoder's own file writing does not notice a full disk, and
// would leave a cut picture behind.
Result<void> WritePng(const std::string& path, const Image& image) {
  if (!image.IsValid()) return Error("No picture to write to " + path);
  std::string encoded;
  if (!stbi_write_png_to_func(AppendTo, &encoded, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    return Error("Cannot encode the PNG picture for " + path);
  }
  if (const Result<void> written = WriteFileAtomically(path, encoded); !written) {
    return Error("Cannot write PNG file " + path + ": " + written.error().message());
  }
  return {};
}

}  // namespace engine
