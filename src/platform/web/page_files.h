#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/base/result.h"
#include "platform/http/http_message.h"

namespace engine::web {

// The files a page is made of, read into memory once: a request can only ever name one of
// them, never a path on the disk.
class PageFiles {
 public:
  // Every file of `folder` (not its subfolders) of a kind a page uses, served under
  // "/<name>", with "index.html" also under "/"; and the game's own fonts under
  // "/fonts/game.ttf" and "/fonts/game-bold.ttf".
  static Result<PageFiles> Load(const std::filesystem::path& folder);

  // GET of a file; 404 for any other path, 405 for any other method.
  http::Response Answer(const http::Request& request) const;
  size_t size() const { return files_.size(); }

 private:
  struct File {
    std::string body;
    std::string contentType;
  };
  std::map<std::string, File> files_;
};

}  // namespace engine::web
