#pragma once

#include <string_view>

namespace engine::nrbf {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF. Strings of the stream are UTF-8 on both sides.
bool IsValidUtf8(std::string_view text);

}  // namespace engine::nrbf
