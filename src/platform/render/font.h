#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/result.h"

namespace engine {

enum class FontStyle : uint8_t { Regular, Bold };

// Where the game's font lives: $ROTORBRAWL_FONT (and $ROTORBRAWL_FONT_BOLD for bold, falling back
// to $ROTORBRAWL_FONT), else DejaVu Sans from Debian's fonts-dejavu-core. When none exists the
// error says where it looked and what to install.
Result<std::string> FindFontFile(FontStyle style);

// One glyph of a laid-out line: pen position and advance in the size's units.
struct GlyphPlacement {
  uint32_t codepoint = 0;
  float x = 0.0f;
  float advance = 0.0f;
};

struct AtlasGlyph {
  // Quad corners relative to the pen on the baseline, pixels, y growing downwards.
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

// Coverage bitmap of the glyphs the game writes (Latin-1 and a few symbols) at one pixel size.
struct GlyphAtlas {
  int pixelSize = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // one byte per pixel, top row first
  std::unordered_map<uint32_t, AtlasGlyph> glyphs;

  // The glyph for a codepoint, or the replacement glyph when the atlas lacks it.
  const AtlasGlyph* Find(uint32_t codepoint) const;
};

// A TrueType font read once; measuring and laying out text needs no GPU. Sizes are the height
// from the lowest descender to the highest ascender, in whatever unit the caller draws in.
class Font {
 public:
  static Result<std::unique_ptr<Font>> LoadFile(const std::string& path);
  static Result<std::unique_ptr<Font>> LoadDefault(FontStyle style);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& path() const { return path_; }
  float Ascent(float size) const;
  float Descent(float size) const;  // negative: below the baseline
  float MeasureWidth(std::string_view utf8, float size) const;
  std::vector<GlyphPlacement> Layout(std::string_view utf8, float size) const;
  GlyphAtlas BakeAtlas(int pixel_size) const;

 private:
  struct Face;
  Font(std::string path, std::unique_ptr<Face> face);

  std::string path_;
  std::unique_ptr<Face> face_;
};

// The regular and bold faces used for all game text.
struct FontSet {
  std::unique_ptr<Font> regular;
  std::unique_ptr<Font> bold;

  // Needs the regular face; bold falls back to regular when only that is found.
  static Result<std::unique_ptr<FontSet>> LoadDefault();
  const Font& Get(bool want_bold) const { return want_bold && bold ? *bold : *regular; }
};

// Decodes UTF-8; malformed sequences come out as U+FFFD, one per bad byte.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine
