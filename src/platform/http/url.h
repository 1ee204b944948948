#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace engine::http {

// An http:// address: "http://host[:port][/path]". The path is a prefix for every request
// made to it, without its trailing slash.
struct Url {
  std::string host;
  uint16_t port = 80;
  std::string basePath;

  std::string ToString() const;
};

// Anything else (another scheme, a bad port, user info, a query) is an Error saying why.
Result<Url> ParseUrl(std::string_view text);

// A request target split into its path and its decoded query values ("+" is a space).
struct Target {
  std::string path;
  std::map<std::string, std::string> query;
};

// Nothing for a broken percent escape, a target that is not a path, or a name given twice.
std::optional<Target> ParseTarget(std::string_view target);

// Percent-encodes every byte but the unreserved ones, for a query value.
std::string EncodeQueryValue(std::string_view value);

}  // namespace engine::http
