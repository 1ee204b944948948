/*
 * Pins down how outside text is made printable before it is logged. Readable UTF-8 passes through,
 * while control bytes, backslashes, hidden or direction-changing characters and malformed UTF-8
 * turn into one \x escape per byte. The last test goes through Log itself and reads the finished
 * lines from a capture.
 */
#include "platform/log/log_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log/log.h"
#include "support/log_capture.h"

namespace engine {
namespace {

TEST(EscapeForLog, KeepsReadableTextAndEscapesWhatCouldForgeOrHideALine) {
  const struct {
    std::string outside;
    std::string logged;
  } cases[] = {
      {"Player 1", "Player 1"},
      {"J\xC3\xB6rg \xF0\x9F\x9A\x81", "J\xC3\xB6rg \xF0\x9F\x9A\x81"},
      {"a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"back\\slash", "back\\x5cslash"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xC2\x9B", "c1 \\xc2\\x9b"},
      {"evil\xE2\x80\xAEtxt.exe", "evil\\xe2\\x80\\xaetxt.exe"},  // right-to-left override
      {"line\xE2\x80\xA8sep", "line\\xe2\\x80\\xa8sep"},
      {"zero\xE2\x80\x8Bwidth", "zero\\xe2\\x80\\x8bwidth"},
      {"\xEF\xBB\xBF" "bom", "\\xef\\xbb\\xbf" "bom"},
      {"bad\xFF\xC3", "bad\\xff\\xc3"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeForLog(c.outside), c.logged) << c.logged;
}

TEST(EscapeForLog, CutsLongTextAndSaysHowMuchWasLeftOut) {
  EXPECT_EQ(EscapeForLog(std::string(10, 'x'), 4), "xxxx... (6 more bytes)");
  EXPECT_EQ(EscapeForLog(std::string(4, 'x'), 4), "xxxx");
  // The limit counts input bytes, not output: 5000 - 4744 = 256 newlines are kept, and they grow
  // to 1024 characters.
  EXPECT_EQ(EscapeForLog(std::string(5000, '\n')).size(), kLogTextLimit * 4 + std::string("... (4744 more bytes)").size());
}

TEST(EscapeForLog, ALineThatStillCarriesRawControlsIsEscapedWhole) {
  testsupport::LogCapture log;
  Log::Error("name \"" + EscapeForLog("a\nb") + "\" refused");
  Log::Error("forgot to escape \"a\nb\x1b\" and C:\\dir");
  ASSERT_EQ(log.lines().size(), 2u);
  // No raw control is left in the first line, so its backslash is not escaped twice. The second
  // still has some, so even its path's backslash becomes \x5c.
  EXPECT_EQ(log.lines()[0].text, "name \"a\\x0ab\" refused");
  EXPECT_EQ(log.lines()[1].text, "forgot to escape \"a\\x0ab\\x1b\" and C:\\x5cdir");
}

}  // namespace
}  // namespace engine
