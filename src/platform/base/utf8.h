#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

// The length of the well-formed UTF-8 sequence at the front of `text` (shortest form, no
// surrogates, nothing past U+10FFFF) and its code point; 0 when the front is no such sequence
// or `text` is empty, `codePoint` then left as it was.
std::size_t DecodeUtf8Sequence(std::string_view text, char32_t& codePoint);

}  // namespace engine
