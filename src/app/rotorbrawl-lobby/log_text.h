#pragma once

#include <string>
#include <string_view>

namespace lobby {

// Text from a client, quoted for the log: control bytes, quotes and backslashes escaped, cut
// after `limit` bytes.
std::string QuotedForLog(std::string_view text, size_t limit = 80);

}  // namespace lobby
