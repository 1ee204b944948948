#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace engine {

// The platform's JSON value. Game code builds and reads it through this name only.
using Json = nlohmann::json;

// Deepest nesting of arrays and objects ParseJson reads, so that a hostile text cannot exhaust
// the stack.
inline constexpr std::size_t kJsonMaxDepth = 512;

// Parses one JSON document into the value the library's own parser makes of it; a failure's
// reason names the line and column. Never throws.
Result<Json> ParseJson(std::string_view text);

// Compact text of `value`. Never throws: bytes of a string that are not UTF-8 come out as
// U+FFFD.
std::string WriteJson(const Json& value);

// Indented text for files a person may open.
std::string WriteJsonIndented(const Json& value);

bool IsValidUtf8(std::string_view text);

}  // namespace engine
