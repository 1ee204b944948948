/*
 * Holds ParseJson against Json::parse, which serves as the yardstick. Most texts go through
 * ExpectReadAsTheLibraryReadsIt, which runs both parsers and compares the values when they
 * succeed, or the place and the cleaned wording when they fail. The tables put well-formed texts
 * first and malformed ones after them. Where the library gives no guide, as with the nesting
 * limit, the expected message is spelled out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/json.h"
#include "platform/storage/same_json.h"

// ParseJson must read every text exactly as the library's own parser does: the same values with
// the same number kinds, and a failure at the same line and column wherever that one fails.

namespace engine {
namespace {

using testsupport::IsSameJson;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Look at ok first: value is filled only on success and message only on failure.
struct LibraryResult {
  bool ok = false;
  Json value;
  std::string message;
};

// The library throws on malformed text; catching it here turns both outcomes into data that can be
// set beside a Result. Parsing from iterators takes the whole view, zero bytes included.
LibraryResult ParseWithLibrary(std::string_view text) {
  LibraryResult result;
  try {
    result.value = Json::parse(text.begin(), text.end());
    result.ok = true;
  } catch (const std::exception& failure) {
    result.message = failure.what();
  }
  return result;
}

// "line 3, column 7" out of a message, or "" when it names no place.
std::string Place(const std::string& message) {
  // Static, so the pattern is compiled once and not again for each text of the tables.
  static const std::regex kPlace("line [0-9]+, column [0-9]+");
  std::smatch match;
  return std::regex_search(message, match, kPlace) ? match.str() : std::string();
}

// The message without the library's exception tag and the quoted token, which the library
// gathers in its own way (it may hold text from before the token). The library loses the
// column of a number followed by a line break and says 0; ours is taken for it then.
std::string Gist(std::string message, const std::string& ours) {
  message = std::regex_replace(message, std::regex(R"(^\[json\.exception\.[a-z_]+\.[0-9]+\] )"), "");
  message = std::regex_replace(message, std::regex("; last read: '[^']*'"), "");
  const std::string place = Place(message);
  const std::string line = place.substr(0, place.find(','));
  if (place == line + ", column 0" && Place(ours).rfind(line + ",", 0) == 0) {
    message.replace(message.find(place), place.size(), Place(ours));
  }
  return message;
}

// A failed ASSERT leaves only this function, so the caller's loop still goes on to its next text.
void ExpectReadAsTheLibraryReadsIt(std::string_view text) {
  const std::string shown = testing::PrintToString(std::string(text));
  const LibraryResult expected = ParseWithLibrary(text);
  const Result<Json> parsed = ParseJson(text);
  ASSERT_EQ(parsed.ok(), expected.ok) << shown << "\nlibrary: " << expected.message
                                      << "\nours: " << (parsed.ok() ? std::string() : parsed.error().message());
  if (expected.ok) {
    EXPECT_TRUE(IsSameJson(*parsed, expected.value)) << shown << ": " << parsed->dump() << " vs " << expected.value.dump();
    // Json's == takes 1 and 1.0 for equal. The written text tells them apart, as "1" and "1.0".
    EXPECT_EQ(parsed->dump(), expected.value.dump()) << shown;
    return;
  }
  const std::string& ours = parsed.error().message();
  // Our failure must name a place for every text. The library names none for some, such as a
  // number overflow, and then there is no wording to compare.
  EXPECT_FALSE(Place(ours).empty()) << shown << ": " << ours;
  if (!Place(expected.message).empty()) {
    EXPECT_EQ(Gist(ours, ours), Gist(expected.message, ours)) << shown;
  }
}

TEST(JsonParser, ReadsEveryContentFileAsTheLibraryDoes) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ROTORBRAWL_ASSETS_DIR)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // With no files found the loop would pass without having checked anything.
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string text = ReadFile(file);
    const Result<Json> parsed = ParseJson(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    const Json expected = Json::parse(text);
    EXPECT_TRUE(*parsed == expected);
    EXPECT_TRUE(IsSameJson(*parsed, expected));
    EXPECT_EQ(parsed->dump(), expected.dump());
  }
}

TEST(JsonParser, ReadsNumbersAsTheLibraryDoes) {
  const std::string manyDigits(400, '0');
  // The values sit on both sides of a limit. 18446744073709551615 is the largest unsigned 64-bit
  // integer, so one more has to become a float. 2.4703282292062328e-324 lies just above half the
  // smallest double and rounds up to it, while the text ending in 7 rounds to zero. "1" with 400
  // zeros overflows, but with e-100 it is 1e300 and fits; "0." with 400 zeros and a 1 is 1e-401
  // and vanishes, but with e100 it is 1e-301.
  for (const std::string& text : std::vector<std::string>{
           "0", "-0", "0.1", "-0.0", "1E+2", "1e-2", "1.5E-0", "7", "-7", "1e308", "1.7976931348623157e308",
           "1.7976931348623159e308", "1e309", "-1e309", "1e-400", "-1e-400", "4.9e-324", "2.4703282292062328e-324",
           "2.4703282292062327e-324", "18446744073709551615", "18446744073709551616", "99999999999999999999",
           "-9223372036854775808", "-9223372036854775809", "9223372036854775808", "123456789012345678901234567890",
           "1" + manyDigits, "1" + manyDigits + "e-100", "0." + manyDigits + "1", "0." + manyDigits + "1e100",
           "1e99999999999999999999", "1e-99999999999999999999", "[1.0, 2, -3, 0.5e1]",
           // malformed
           "01", "-01", "-", "-a", "--1", "+1", ".5", "1.", "1.e5", "1e", "1e+", "1ee", "1E-x", "0x10", "1.5.2",
           "[1.]", "[-]", "1 2"}) {
    ExpectReadAsTheLibraryReadsIt(text);
  }
}

TEST(JsonParser, ReadsStringsAsTheLibraryDoes) {
  for (const std::string_view text : {
           R"("")", R"("plain text")", R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u20AC\uFFFF")", R"("\u0000")",
           R"("\uD83D\uDE81")", R"("\ud83d\ude81 and more")", "\"J\xC3\xB6rg \xF0\x9F\x9A\x81 \xE2\x82\xAC\"",
           "\"\x7F\"", "\"\xEF\xBF\xBD\"", R"("a string longer than a word, with \"quotes\" and \\ inside")",
           "\"0123456789abcde\xC3\xB6 and so on\"",
           // malformed
           R"("\uD83D")", R"("\uD83Dx")", R"("\uD83D\n")", R"("\uD83D\u0041")", R"("\uD83D\uD83D")", R"("\uDE81")",
           R"("\u12G4")", R"("\u12")", R"("\u)", R"("\x")", "\"\\", R"("abc)", "\"a\tb\"", "\"a\nb\"", "\"\x1F\"",
           "\"\xFF\"", "\"\x80\"", "\"\xC3\"", "\"\xC3(\"", "\"\xC1\xBF\"", "\"\xC0\xAF\"", "\"\xE0\x80\x80\"",
           "\"\xE2\x82\"", "\"\xED\xA0\x80\"", "\"\xF0\x80\x80\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"",
           R"({"k\u00": 1})", "{\"a\":1, \"b\x01\": 2}", "\"01234567\x01\"", "\"0123456789\xFF\"", "\"012345678901234"}) {
    ExpectReadAsTheLibraryReadsIt(text);
  }
}

TEST(JsonParser, ReadsStructureAsTheLibraryDoes) {
  using namespace std::string_literals;
  // The s suffix keeps what follows a zero byte, where a plain literal would end. Outside a string
  // the library takes that byte for the end of the text, so "1\0 x" reads as 1 but "[1,\0]" is an
  // array cut short. A byte order mark counts only when whole and at the very start. "\xBF" and
  // "1" are separate literals because the hex escape would otherwise swallow the digit.
  for (const std::string& text : std::vector<std::string>{
           "null", "true", "false", "[]", "{}", " \n\t\r[ 1 , {\"k\" : [ ] }, \"s\", null ]\r\n",
           R"({"a": 1, "a": [2]})", R"({"b": 1, "a": 2, "b": {"c": 3}})", R"({"z": 1, "y": {"x": [true, false, null]}})",
           "\xEF\xBB\xBF[1]", "1\0 x"s, "[1] \0 ]"s,
           // malformed
           "", " ", "\xEF\xBB\xBF", "{", "}", "[", "]", ":", ",", "[1,2", "[1,]", "[,1]", "[1 2]", "[1:2]", R"({"a":})",
           R"({"a" 1})", R"({"a":1,})", "{,}", "{1:2}", "{true:1}", R"({"a":1 "b":2})", R"({"a" "b"})", R"(["a" "b"])",
           "[true false]", "nul", "tru", "truex", "True", "fals", "nulx", "null null", R"({"a":1} trailing)", "[1]]",
           "{\"a\":1}{", "[1,\n", "\n\n  [1,\n  x]", "[\"a\",\n\"b\nc\"]", "/* c */ 1", "// c\n1", "1 // c", "#",
           "'a'", "\xEF\xBB[1]", "\xEF", "\xEF\xBB", " \xEF\xBB\xBF" "1", "\0"s, "[1,\0]"s, "\"a\0\""s, "tr\0e"s,
           R"({"a":[1,{"b":tx}]})", R"([1, 2, "\u00"])", "[-x]", "{\"a\":1}\n\n  x", "[1 2\n]", "{\"a\": \"\"4\n}", "[\n1e999\n]"}) {
    ExpectReadAsTheLibraryReadsIt(text);
  }
}

TEST(JsonParser, FailureNamesLineColumnAndWhatWasWrong) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // Columns count from 1 and name the character at which reading stopped. After "{" that is column
  // 2, one past the end; in the second text it is the x of "trux", the 11th character of its line;
  // in the third the last digit of 1e309.
  const Case cases[] = {
      {"{", "parse error at line 1, column 2: syntax error while parsing object key - unexpected end of input; "
            "expected string literal"},
      {"{\n  \"a\": trux\n}", "parse error at line 2, column 11: syntax error while parsing value - invalid literal; "
                               "last read: 'trux'"},
      {"[1e309]", "parse error at line 1, column 6: number overflow parsing '1e309'"},
  };
  for (const Case& c : cases) {
    const Result<Json> parsed = ParseJson(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.error().message(), c.message);
  }
}

// Nested(2, "[", "1", "]") gives "[[1]]". The close text is repeated as it stands, so an open text
// of two brackets needs its closing pair already reversed: "{\"a\":[" goes with "]}".
std::string Nested(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  text += inner;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(JsonParser, NestingIsBoundedWithAClearFailure) {
  ExpectReadAsTheLibraryReadsIt(Nested(kJsonMaxDepth, "[", "1", "]"));
  // Each repetition adds two levels: 255 of them make 510, and the inner object with its own empty
  // object brings that to exactly 512, the deepest still allowed.
  ExpectReadAsTheLibraryReadsIt(Nested(kJsonMaxDepth / 2 - 1, "{\"a\":[", R"({"b":{}})", "]}"));

  const Result<Json> tooDeep = ParseJson(Nested(kJsonMaxDepth + 1, "[", "", "]"));
  ASSERT_FALSE(tooDeep.ok());
  EXPECT_EQ(tooDeep.error().message(), "parse error at line 1, column 513: syntax error while parsing value - arrays "
                                       "and objects nested deeper than 512 levels");
  // Far deeper than any stack would take, whether the text ends or not.
  for (const std::string& hostile : {std::string(1'000'000, '['), Nested(200'000, "{\"a\":", "0", "}")}) {
    // The second text is well-formed JSON, so depth is the only ground for refusing it.
    const Result<Json> parsed = ParseJson(hostile);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().message().find("nested deeper than 512 levels"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine
