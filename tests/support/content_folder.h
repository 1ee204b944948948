#pragma once

#include <filesystem>
#include <fstream>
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

  engine::AssetLibrary& assets() { return assets_; }

 private:
  TempDir dir_;
  engine::ComponentRegistry registry_;
  engine::AssetLibrary assets_{dir_.path(), registry_};
};

}  // namespace testsupport
