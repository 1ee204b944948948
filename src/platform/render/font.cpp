/*
 * Finds and reads a TrueType file, measures and lays out text with it, and bakes its glyphs into a
 * bitmap, using stb_truetype. LoadDefault goes through FindFontFile to LoadFile, which builds the
 * Face that the other Font methods read. Layout and BakeAtlas both scale by the ascent-to-descent
 * height, so pen positions and baked quads agree at the same size. The stb implementations are
 * compiled in here as static functions, private to this translation unit.
 */
#include "platform/render/font.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/base/utf8.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kFallback = '?';
constexpr const char* kDejaVuDir = "/usr/share/fonts/truetype/dejavu/";

bool FileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// Leaves out the control codes 0 to 31 and 127 to 159. The '?' that GlyphAtlas::Find falls back on
// lies within the first range and must stay in the set.
std::vector<uint32_t> AtlasCodepoints() {
  std::vector<uint32_t> points;
  for (uint32_t c = 32; c < 127; ++c) points.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) points.push_back(c);
  for (const uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x2190u, 0x2191u,
                           0x2192u, 0x2193u, 0x25B2u, 0x25B6u, 0x25BCu, 0x25C0u, 0x25CFu, 0x2605u, 0x20ACu, kReplacement}) {
    points.push_back(c);
  }
  return points;
}

}  // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  // A code point takes at least one byte, so the byte count is an upper limit.
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t code = 0;
    const std::size_t length = DecodeUtf8Sequence(text, code);
    out.push_back(length == 0 ? kReplacement : static_cast<uint32_t>(code));
    // Skipping one byte after a malformed sequence keeps the loop moving and lets decoding resume
    // at the next valid character.
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

// The order of the candidates is the order of preference. Bold can have three: its own override,
// the general override, then the DejaVu bold file. A variable set to an empty string counts as
// unset.
Result<std::string> FindFontFile(FontStyle style) {
  std::vector<std::string> candidates;
  const char* bold_override = std::getenv("ROTORBRAWL_FONT_BOLD");
  const char* override_path = std::getenv("ROTORBRAWL_FONT");
  if (style == FontStyle::Bold && bold_override && *bold_override) candidates.emplace_back(bold_override);
  if (override_path && *override_path) candidates.emplace_back(override_path);
  candidates.push_back(std::string(kDejaVuDir) + (style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"));
  for (const std::string& path : candidates) {
    if (FileExists(path)) return path;
    // The last candidate is the built-in path, not an override, so it gets no warning. Comparing
    // addresses works because the loop variable is a reference into the vector.
    if (&path != &candidates.back()) Log::Warning("Font override " + EscapeForLog(path) + " cannot be read; trying the next font");
  }
  std::string looked;
  for (const std::string& path : candidates) looked += (looked.empty() ? "" : ", ") + path;
  return Error("No font file found (looked for " + looked +
               "); install the Debian package fonts-dejavu-core or set ROTORBRAWL_FONT to a TrueType file");
}

// Keeps the file's bytes beside the parsed info because stbtt_fontinfo points into them: data must
// not be resized or freed while info is in use. The vertical metrics are in unscaled font units.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, line_gap = 0;

  float Scale(float size) const { return stbtt_ScaleForPixelHeight(&info, size); }
  int GlyphOf(uint32_t codepoint) const {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
    // Glyph 0 means that the font lacks the character, so '?' is tried instead; the result is
    // still 0 if that is missing too.
    return glyph != 0 ? glyph : stbtt_FindGlyphIndex(&info, static_cast<int>(kFallback));
  }
};

Font::Font(std::string path, std::unique_ptr<Face> face) : path_(std::move(path)), face_(std::move(face)) {}
// Defined here, where Face is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

Result<std::unique_ptr<Font>> Font::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Error("Cannot open font file " + path);
  auto face = std::make_unique<Face>();
  // In one read: a font is several hundred kilobytes, and byte by byte it took milliseconds.
  const std::streamoff size = in.tellg();
  // The file was opened at its end, so the position is its size. An empty file, a failed tellg
  // (-1) or a short read leaves data empty, which ends in the "Not a TrueType font" error below.
  if (size > 0) {
    face->data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(face->data.data()), size)) face->data.clear();
  }
  const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return Error("Not a TrueType font: " + path);
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->line_gap);
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<Font>(new Font(path, std::move(face)));
}

Result<std::unique_ptr<Font>> Font::LoadDefault(FontStyle style) {
  const Result<std::string> path = FindFontFile(style);
  if (!path) return path.error();
  return LoadFile(*path);
}

// For example, an ascent of 1900 and a descent of -500 at size 24 give a scale of 24 / 2400 =
// 0.01, hence 19 above the baseline and -5 below.
float Font::Ascent(float size) const { return static_cast<float>(face_->ascent) * face_->Scale(size); }
float Font::Descent(float size) const { return static_cast<float>(face_->descent) * face_->Scale(size); }

std::vector<GlyphPlacement> Font::Layout(std::string_view utf8, float size) const {
  const std::vector<uint32_t> codepoints = DecodeUtf8(utf8);
  std::vector<GlyphPlacement> out;
  out.reserve(codepoints.size());
  const float scale = face_->Scale(size);
  float pen = 0.0f;
  int previous = 0;
  for (const uint32_t codepoint : codepoints) {
    const int glyph = face_->GlyphOf(codepoint);
    // Kerning moves the pen before the glyph is placed, so it shifts this glyph and all later
    // ones. Previous is 0 for the first glyph, which has no left neighbour.
    if (previous) pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&face_->info, previous, glyph));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &bearing);
    // Keeps the requested code point even where the metrics are those of '?'.
    out.push_back({codepoint, pen, scale * static_cast<float>(advance)});
    pen += scale * static_cast<float>(advance);
    previous = glyph;
  }
  return out;
}

float Font::MeasureWidth(std::string_view utf8, float size) const {
  const std::vector<GlyphPlacement> glyphs = Layout(utf8, size);
  // Measures to the end of the last advance, not to the last inked pixel, so trailing spaces
  // count.
  return glyphs.empty() ? 0.0f : glyphs.back().x + glyphs.back().advance;
}

GlyphAtlas Font::BakeAtlas(int pixel_size) const {
  GlyphAtlas atlas;
  atlas.pixelSize = pixel_size;
  const std::vector<uint32_t> codepoints = AtlasCodepoints();
  // Small sizes are rendered at twice the resolution in each direction, for smoother edges and
  // placement between pixels.
  const int oversample = pixel_size < 28 ? 2 : 1;
  std::vector<int> wanted(codepoints.begin(), codepoints.end());
  std::vector<stbtt_packedchar> packed(wanted.size());
  stbtt_pack_range range{};
  range.font_size = static_cast<float>(pixel_size);
  range.array_of_unicode_codepoints = wanted.data();
  range.num_chars = static_cast<int>(wanted.size());
  range.chardata_for_range = packed.data();

  atlas.width = 512;
  // Tries heights of 128, 256 and so on at a fixed width until every glyph fits. Each try clears
  // the bitmap, since a failed one may have left glyphs in it.
  for (atlas.height = 128; atlas.height <= 4096; atlas.height *= 2) {
    atlas.pixels.assign(static_cast<size_t>(atlas.width * atlas.height), 0);
    stbtt_pack_context context;
    // Stride 0 means tightly packed rows; the padding of 1 keeps a pixel between glyphs so that
    // filtering does not pick up a neighbour.
    if (!stbtt_PackBegin(&context, atlas.pixels.data(), atlas.width, atlas.height, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&context, static_cast<unsigned>(oversample), static_cast<unsigned>(oversample));
    const int ok = stbtt_PackFontRanges(&context, face_->data.data(), 0, &range, 1);
    stbtt_PackEnd(&context);
    if (ok) break;
  }
  const float inv_w = 1.0f / static_cast<float>(atlas.width), inv_h = 1.0f / static_cast<float>(atlas.height);
  for (size_t i = 0; i < codepoints.size(); ++i) {
    const stbtt_packedchar& c = packed[i];
    // The offsets are already relative to the pen; only the bitmap positions become fractions, so
    // x0 = 128 in a width of 512 gives u = 0.25.
    atlas.glyphs[codepoints[i]] = {c.xoff, c.yoff, c.xoff2, c.yoff2, c.x0 * inv_w, c.y0 * inv_h, c.x1 * inv_w, c.y1 * inv_h};
  }
  return atlas;
}

const AtlasGlyph* GlyphAtlas::Find(uint32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it == glyphs.end()) it = glyphs.find(kFallback);
  // The pointer refers into the map and is valid only while that entry exists; it is null when
  // even '?' is absent, as in an atlas that was never baked.
  return it == glyphs.end() ? nullptr : &it->second;
}

Result<std::unique_ptr<FontSet>> FontSet::LoadDefault() {
  auto regular = Font::LoadDefault(FontStyle::Regular);
  if (!regular) return regular.error();
  auto set = std::make_unique<FontSet>();
  set->regular = std::move(*regular);
  // A failure to load bold is dropped and leaves a null pointer, which Get answers with the
  // regular face.
  set->bold = std::move(Font::LoadDefault(FontStyle::Bold)).value_or(nullptr);
  return set;
}

}  // namespace engine
