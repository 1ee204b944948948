#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The platform's JSON value. Game code builds and reads it through this name only.
using Json = nlohmann::json;

// Parses one JSON document. On failure returns nothing and, when `error` is given, puts a
// readable reason (with the byte position) into it. Never throws.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Compact text of `value`. Never throws: bytes of a string that are not UTF-8 come out as
// U+FFFD.
std::string WriteJson(const Json& value);

// Indented text for files a person may open.
std::string WriteJsonIndented(const Json& value);

bool IsValidUtf8(std::string_view text);

}  // namespace engine
