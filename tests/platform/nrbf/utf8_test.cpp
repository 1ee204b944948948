#include "platform/nrbf/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::nrbf {
namespace {

TEST(Utf8, TellsWellFormedTextFromBrokenBytes) {
  const std::string ascii16 = "sixteen bytes!!!";
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {ascii16, true},
      {ascii16 + "Jürgen ドローン 🚁", true},
      {"\xF4\x8F\xBF\xBF", true},               // U+10FFFF
      {ascii16 + "\x80", false},               // stray continuation after a run of ASCII
      {"abcdefg\xC3", false},                  // cut-off sequence at the end
      {"\xC3\x28", false},                     // lead without continuation
      {"\xC0\xAF", false},                     // overlong "/"
      {"\xE0\x80\xAF", false},                 // overlong, three bytes
      {"\xED\xA0\x80", false},                 // surrogate half
      {"\xF4\x90\x80\x80", false},             // above U+10FFFF
      {"\xFF", false},
      {std::string(7, 'a') + "\xE2\x98\x83" + std::string(9, 'b'), true},  // a snowman across the 8-byte step
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace engine::nrbf
