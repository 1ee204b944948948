#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// Writes the picture as a PNG; false with `error` set when the picture is invalid or the file
// cannot be written.
bool WritePng(const std::string& path, const Image& image, std::string* error = nullptr);
// Reads a PNG file as RGBA8; nothing, with `error` set, when the file is missing or not a PNG.
std::optional<Image> ReadPng(const std::string& path, std::string* error = nullptr);

}  // namespace engine
