#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace engine {

// An RGBA8 picture, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool Empty() const { return width <= 0 || height <= 0; }
  // Mismatched sizes are a caller's bug that must not reach the GPU.
  bool IsValid() const {
    return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  }
};

// Writes the picture as a PNG; fails when the picture is invalid or the file cannot be written.
Result<void> WritePng(const std::string& path, const Image& image);
// Reads a PNG file as RGBA8; fails when the file is missing or not a PNG.
Result<Image> ReadPng(const std::string& path);

}  // namespace engine
