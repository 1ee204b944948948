/*
 * Tests how fonts are found, loaded, measured, laid out and baked into an atlas, and how UTF-8
 * text is decoded. FontTest loads the default fonts afresh for each test, with the override
 * variable cleared so that the caller's environment does not change the choice. The file lookup
 * tests set the same variables through ScopedEnv, which puts the old values back at the end of its
 * scope. Expected widths are loose bounds or ratios rather than exact pixels.
 */
#include "platform/render/font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied before the change below, because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that did not exist is removed again rather than set to empty, since the two states
  // differ to getenv.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lasts until SetUp returns, which is enough because the fonts are loaded within it.
    ScopedEnv no_override("ROTORBRAWL_FONT", nullptr);
    auto fonts = FontSet::LoadDefault();
    ASSERT_TRUE(fonts) << fonts.error().message();
    fonts_ = std::move(*fonts);
  }
  // Relies on SetUp having succeeded; its fatal check keeps the test body from running without
  // fonts.
  const Font& regular() const { return *fonts_->regular; }
  std::unique_ptr<FontSet> fonts_;
};

TEST_F(FontTest, WidthGrowsWithTextAndScalesWithSize) {
  EXPECT_EQ(regular().MeasureWidth("", 20.0f), 0.0f);
  const float one = regular().MeasureWidth("Score 120", 20.0f);
  EXPECT_GT(one, 40.0f);
  EXPECT_LT(one, 140.0f);
  EXPECT_NEAR(regular().MeasureWidth("Score 120", 40.0f), 2.0f * one, 0.01f * one);
  EXPECT_GT(regular().MeasureWidth("WWWW", 20.0f), regular().MeasureWidth("iiii", 20.0f) * 2.0f);
  EXPECT_GT(regular().MeasureWidth("Score 1200", 20.0f), one);
  ASSERT_TRUE(fonts_->bold);
  EXPECT_GT(fonts_->bold->MeasureWidth("Score 120", 20.0f), one);
}

TEST_F(FontTest, LayoutPlacesGlyphsLeftToRightEndingAtTheMeasuredWidth) {
  const std::vector<GlyphPlacement> glyphs = regular().Layout("x50 é€", 24.0f);
  // Six characters from nine bytes: é takes two bytes and € three, and the space gets a placement
  // too.
  ASSERT_EQ(glyphs.size(), 6u);
  EXPECT_EQ(glyphs[4].codepoint, 0xE9u);
  EXPECT_EQ(glyphs[5].codepoint, 0x20ACu);
  for (size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].x, glyphs[i - 1].x);
  EXPECT_FLOAT_EQ(glyphs.back().x + glyphs.back().advance, regular().MeasureWidth("x50 é€", 24.0f));
  EXPECT_GT(regular().Ascent(24.0f), 0.0f);
  EXPECT_LT(regular().Descent(24.0f), 0.0f);
  // Descent is negative, below the baseline, so subtracting it gives the full line height, which
  // equals the font size.
  EXPECT_NEAR(regular().Ascent(24.0f) - regular().Descent(24.0f), 24.0f, 0.01f);
}

TEST_F(FontTest, AtlasHoldsLatinGlyphsAndFallsBackForOthers) {
  const GlyphAtlas atlas = regular().BakeAtlas(32);
  ASSERT_GT(atlas.width, 0);
  ASSERT_EQ(atlas.pixels.size(), static_cast<size_t>(atlas.width * atlas.height));
  const AtlasGlyph* a = atlas.Find('A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->x1 - a->x0, 10.0f);
  EXPECT_LT(a->y0, 0.0f);  // above the baseline
  EXPECT_GT(a->u1, a->u0);
  int covered = 0;
  for (const uint8_t p : atlas.pixels) covered += p > 128;
  EXPECT_GT(covered, 1000);
  // Compares pointers: a character missing from the atlas must return the very entry of '?'.
  EXPECT_EQ(atlas.Find(0x4E2D), atlas.Find('?'));
}

TEST(FontFileTest, OverrideVariablePicksTheFontAndBadFilesGiveClearErrors) {
  const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!std::filesystem::exists(mono)) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
  {
    ScopedEnv override_font("ROTORBRAWL_FONT", mono.c_str());
    // With no bold override set, the bold style must fall back to the regular override.
    ScopedEnv no_bold("ROTORBRAWL_FONT_BOLD", nullptr);
    EXPECT_EQ(FindFontFile(FontStyle::Regular).value_or(""), mono);
    EXPECT_EQ(FindFontFile(FontStyle::Bold).value_or(""), mono);
    const auto font = Font::LoadDefault(FontStyle::Regular);
    ASSERT_TRUE(font);
    // Equal widths prove that the monospaced file was loaded; in the default font WWWW is more
    // than twice as wide as iiii.
    EXPECT_NEAR((*font)->MeasureWidth("iiii", 20.0f), (*font)->MeasureWidth("WWWW", 20.0f), 0.01f);
  }
  const auto dir = std::filesystem::temp_directory_path() / "rotorbrawl_font_test";
  std::filesystem::create_directories(dir);
  const std::string junk = (dir / "junk.ttf").string();
  // The temporary stream is destroyed at the end of this statement, so the text is on disk before
  // LoadFile reads it.
  std::ofstream(junk) << "not a font at all";
  const auto notAFont = Font::LoadFile(junk);
  ASSERT_FALSE(notAFont);
  EXPECT_NE(notAFont.error().message().find("Not a TrueType font"), std::string::npos) << notAFont.error().message();
  const auto missing = Font::LoadFile((dir / "missing.ttf").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message().find("Cannot open font file"), std::string::npos) << missing.error().message();
  std::filesystem::remove_all(dir);
}

TEST(FontFileTest, MissingFontsNameWhereTheyWereLookedFor) {
  ScopedEnv override_font("ROTORBRAWL_FONT", "/nonexistent/font.ttf");
  const auto found = FindFontFile(FontStyle::Regular);
  // Both outcomes are valid, depending on whether the DejaVu font is installed.
  if (found) {
    // The override is missing, so the DejaVu file serves.
    EXPECT_EQ(*found, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  } else {
    const std::string& error = found.error().message();
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
  }
}

struct Utf8Case {
  const char* bytes;
  std::vector<uint32_t> codepoints;
};

TEST(DecodeUtf8Test, WellFormedAndMalformedInput) {
  // The good rows cover one to four bytes. In the malformed ones each bad byte gives its own
  // U+FFFD, so the three bytes of a surrogate give three. The literal "a\xFF" "b" is split because
  // b would otherwise be read as another hex digit.
  const Utf8Case cases[] = {
      {"ab", {'a', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x9A\x81", {0x1F681}},
      {"a\xFF" "b", {'a', 0xFFFD, 'b'}},
      {"\xE2\x82", {0xFFFD, 0xFFFD}},        // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},        // overlong '/'
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.codepoints) << c.bytes;
}

}  // namespace
}  // namespace engine
