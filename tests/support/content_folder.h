#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "support/temp_dir.h"

namespace testsupport {

// A content folder of a few files in a fresh temporary directory, read by a real asset library.
class ContentFolder {
 public:
  ContentFolder() = default;

  ContentFolder& Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = dir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return *this;
  }

  // Every file of `source` (a whole content folder), to be changed one file at a time.
  ContentFolder& CopyOf(const std::filesystem::path& source) {
    std::filesystem::copy(source, dir_.path(), std::filesystem::copy_options::recursive);
    return *this;
  }

  std::string Read(const std::string& relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  engine::AssetLibrary& assets() { return assets_; }

 private:
  TempDir dir_;
  engine::ComponentRegistry registry_;
  engine::AssetLibrary assets_{dir_.path(), registry_};
};

}  // namespace testsupport
