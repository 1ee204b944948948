/*
 * Tests writing JSON as compact text and reading it back, the failures ParseJson reports for
 * malformed text, and the check for valid UTF-8.
 */
#include "platform/storage/json.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Json, WritesCompactTextThatReadsBack) {
  const Json value = {{"name", "Jörg \"the\" pilot"}, {"keys", {32, 101}}, {"scale", 0.5}, {"on", true}};
  const std::string text = WriteJson(value);
  // No string in the value holds a line break or a colon with a space, so either one could come
  // only from formatting.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(": "), std::string::npos);
  const Result<Json> back = ParseJson(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, value);
}

TEST(Json, MalformedTextGivesAReasonAndNoException) {
  for (const std::string_view text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} trailing", "\"\xff\""}) {
    const Result<Json> parsed = ParseJson(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_FALSE(parsed.error().message().empty()) << text;
  }
}

TEST(Json, WritingTextThatIsNotUtf8DoesNotThrow) {
  const Json value = std::string("ok\xff");
  std::string text;
  ASSERT_NO_THROW(text = WriteJson(value));
  // The library's dump throws on invalid UTF-8 by default. Here the stray byte has to come out as
  // EF BF BD, the replacement character U+FFFD, with the text around it kept.
  EXPECT_EQ(text, "\"ok\xEF\xBF\xBD\"");
}

TEST(Json, RecognisesUtf8) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"Player", true},
      {"J\xC3\xB6rg", true},
      {"\xF0\x9F\x9A\x81", true},          // a four-byte character
      {"\xEF\xBF\xBD", true},
      {"\xFF", false},
      {"\xC3", false},                     // cut short
      {"\xC0\xAF", false},                 // overlong slash
      {"\xED\xA0\x80", false},             // UTF-16 surrogate
      {"\xF4\x90\x80\x80", false},         // beyond U+10FFFF
      {"a\x80", false},                    // stray continuation byte
  };
  // PrintToString escapes the invalid bytes, so a failure stays readable.
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
}

}  // namespace
}  // namespace engine
