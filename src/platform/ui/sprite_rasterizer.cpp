/*
 * Paints a sprite description onto a float canvas, shape by shape in list order, so later shapes
 * cover earlier ones. Geometric shapes go through FillShape, which tests sample points with Inside
 * and blends the share that hit. Text goes through DrawText, which copies coverage from a baked
 * glyph atlas instead. Shapes are measured in picture units with y downwards, and `pixelsPerUnit`
 * links those to pixels. Colours stay premultiplied until ToImage converts them to bytes.
 */
#include "platform/ui/sprite_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

constexpr int kSamples = 4;

// Premultiplied RGBA in floats while shapes are laid on top of each other.
class Canvas4f {
 public:
  Canvas4f(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height) * 4, 0.0f) {}

  int width() const { return width_; }
  int height() const { return height_; }

  // Source-over blending on premultiplied values. White at coverage 0.5 on an empty pixel gives
  // 0.5 in all four channels; the same again gives 0.5 + 0.5 × 0.5 = 0.75.
  void Blend(int x, int y, const Color& color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    float* p = &pixels_[static_cast<size_t>(y * width_ + x) * 4];
    p[0] = color.r * a + p[0] * (1.0f - a);
    p[1] = color.g * a + p[1] * (1.0f - a);
    p[2] = color.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
  }

  Image ToImage() const {
    Image image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      const float a = pixels_[i + 3];
      for (size_t c = 0; c < 3; ++c) {
        // Undoes the premultiplication. A white pixel stored as 0.75 throughout becomes colour 1.0
        // (255) with alpha 191; an untouched pixel has alpha 0 and must skip the division.
        const float straight = a > 0.0f ? pixels_[i + c] / a : 0.0f;
        image.rgba[i + c] = static_cast<uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255.0f));
      }
      image.rgba[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    }
    return image;
  }

 private:
  int width_;
  int height_;
  std::vector<float> pixels_;
};

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a, ap = p - a;
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  // The nearest point is clamped to the segment's ends, which gives lines round caps. For a = (0,
  // 0), b = (10, 0), p = (13, 4), t is 1.3 cut to 1, and the distance is 5. A segment of no length
  // counts as the point `a`.
  const float t = length2 > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / length2, 0.0f, 1.0f) : 0.0f;
  return (ap - ab * t).Magnitude();
}

// Signed distance to a rounded rectangle: negative inside.
float RoundedRectDistance(Vector2 p, const Rect& r, float radius) {
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // A radius beyond half the shorter side would turn the inner box inside out; capped, it gives
  // fully rounded ends.
  radius = std::min({radius, hw, hh});
  // Symmetry folds the point into one quadrant and measures it against the box shrunk by the
  // radius. In a 10 × 6 rectangle with radius 2, the corner point gives qx = qy = 2, so the
  // distance is 2.83 - 2 = 0.83 and the corner is cut off.
  const float qx = std::fabs(p.x - (r.x + hw)) - (hw - radius);
  const float qy = std::fabs(p.y - (r.y + hh)) - (hh - radius);
  const float outside = Vector2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Magnitude();
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

bool InsideEllipse(Vector2 p, Vector2 c, Vector2 radii) {
  // Also serves strokes: once the stroke reaches either radius there is no inner ellipse to leave
  // out, and the shape is filled whole.
  if (radii.x <= 0.0f || radii.y <= 0.0f) return false;
  const float dx = (p.x - c.x) / radii.x, dy = (p.y - c.y) / radii.y;
  return dx * dx + dy * dy <= 1.0f;
}

// Even-odd rule: each edge crossed by a ray towards larger x flips the answer, so doubly covered
// areas of a self-crossing outline are holes.
bool InsidePolygon(Vector2 p, const std::vector<Vector2>& points) {
  bool inside = false;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const Vector2 a = points[i], b = points[j];
    // The uneven comparison counts a corner shared by two edges consistently and skips horizontal
    // edges, which keeps the divisor from being zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

float PolygonEdgeDistance(Vector2 p, const std::vector<Vector2>& points) {
  float best = INFINITY;
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) best = std::min(best, SegmentDistance(p, points[j], points[i]));
  return best;
}

bool Inside(const SpriteShape& shape, Vector2 p) {
  const float s = shape.stroke;
  switch (shape.kind) {
    case SpriteShapeKind::Rect: {
      const float d = RoundedRectDistance(p, shape.rect, shape.radius);
      return d <= 0.0f && (s <= 0.0f || d > -s);
    }
    case SpriteShapeKind::Ellipse:
      return InsideEllipse(p, shape.center, shape.radii) &&
             (s <= 0.0f || !InsideEllipse(p, shape.center, {shape.radii.x - s, shape.radii.y - s}));
    case SpriteShapeKind::Polygon:
      return InsidePolygon(p, shape.points) && (s <= 0.0f || PolygonEdgeDistance(p, shape.points) <= s);
    // Needs at least two points, which are read unchecked. `stroke` plays no part for lines.
    case SpriteShapeKind::Line: return SegmentDistance(p, shape.points[0], shape.points[1]) <= shape.width * 0.5f;
    case SpriteShapeKind::Text: return false;
  }
  return false;
}

Rect BoundsOf(const SpriteShape& shape) {
  switch (shape.kind) {
    case SpriteShapeKind::Rect: return shape.rect;
    case SpriteShapeKind::Ellipse:
      return {shape.center.x - shape.radii.x, shape.center.y - shape.radii.y, shape.radii.x * 2, shape.radii.y * 2};
    case SpriteShapeKind::Polygon:
    case SpriteShapeKind::Line: {
      float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
      for (const Vector2& p : shape.points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
      // Strokes lie within the outline, so other shapes need no margin; a line spreads half its
      // width to both sides and past its ends.
      const float grow = shape.kind == SpriteShapeKind::Line ? shape.width * 0.5f : 0.0f;
      return {x0 - grow, y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow};
    }
    case SpriteShapeKind::Text: return {};
  }
  return {};
}

void FillShape(Canvas4f& canvas, const SpriteShape& shape, float ppu) {
  const Rect bounds = BoundsOf(shape);
  // One spare pixel on each side absorbs rounding, and clamping to the canvas spares pixels that
  // Blend would reject anyway.
  const int px0 = std::max(0, static_cast<int>(std::floor(bounds.x * ppu)) - 1);
  const int py0 = std::max(0, static_cast<int>(std::floor(bounds.y * ppu)) - 1);
  const int px1 = std::min(canvas.width() - 1, static_cast<int>(std::ceil((bounds.x + bounds.width) * ppu)) + 1);
  const int py1 = std::min(canvas.height() - 1, static_cast<int>(std::ceil((bounds.y + bounds.height) * ppu)) + 1);
  const float step = 1.0f / kSamples;
  for (int py = py0; py <= py1; ++py) {
    for (int px = px0; px <= px1; ++px) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 × 4 grid in the pixel and are converted back to
          // picture units. At 2 pixels per unit, the first sample of pixel 3 is (3 + 0.125) / 2 =
          // 1.5625. If 8 of the 16 hit, coverage is 0.5.
          const Vector2 p{(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) * step) / ppu,
                          (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) * step) / ppu};
          hits += Inside(shape, p) ? 1 : 0;
        }
      }
      canvas.Blend(px, py, shape.color, static_cast<float>(hits) / (kSamples * kSamples));
    }
  }
}

float AtlasCoverage(const GlyphAtlas& atlas, float u, float v) {
  // Takes the nearest texel. The clamp matters at u = 1, which in an atlas 256 wide would give
  // column 256, one past the last.
  const int x = std::clamp(static_cast<int>(u * static_cast<float>(atlas.width)), 0, atlas.width - 1);
  const int y = std::clamp(static_cast<int>(v * static_cast<float>(atlas.height)), 0, atlas.height - 1);
  return static_cast<float>(atlas.pixels[static_cast<size_t>(y * atlas.width + x)]) / 255.0f;
}

void DrawText(Canvas4f& canvas, const SpriteShape& shape, float ppu, const Font& font, const GlyphAtlas& atlas) {
  // Layout uses the atlas's own pixel size, so advances match the baked glyphs.
  const float size = static_cast<float>(atlas.pixelSize);
  const std::vector<GlyphPlacement> glyphs = font.Layout(shape.text, size);
  const float width = glyphs.empty() ? 0.0f : glyphs.back().x + glyphs.back().advance;
  float penX = shape.center.x * ppu;
  if (shape.align == TextAlign::Center) penX -= width * 0.5f;
  if (shape.align == TextAlign::Right) penX -= width;
  const float baseline = shape.center.y * ppu;
  for (const GlyphPlacement& g : glyphs) {
    const AtlasGlyph* a = atlas.Find(g.codepoint);
    // Besides skipping glyphs with nothing to draw, this keeps the divisions by the box size below
    // from dividing by zero.
    if (!a || a->x1 <= a->x0 || a->y1 <= a->y0) continue;
    const float gx0 = penX + g.x + a->x0, gx1 = penX + g.x + a->x1;
    const float gy0 = baseline + a->y0, gy1 = baseline + a->y1;
    for (int py = std::max(0, static_cast<int>(std::floor(gy0))); py < std::min(canvas.height(), static_cast<int>(std::ceil(gy1))); ++py) {
      for (int px = std::max(0, static_cast<int>(std::floor(gx0))); px < std::min(canvas.width(), static_cast<int>(std::ceil(gx1))); ++px) {
        const float fu = (static_cast<float>(px) + 0.5f - gx0) / (gx1 - gx0);
        const float fv = (static_cast<float>(py) + 0.5f - gy0) / (gy1 - gy0);
        // The loops round outwards, so a border pixel's centre can miss the box: with gx0 = 3.7
        // the loop starts at pixel 3, whose centre 3.5 lies outside.
        if (fu < 0.0f || fu > 1.0f || fv < 0.0f || fv > 1.0f) continue;
        canvas.Blend(px, py, shape.color, AtlasCoverage(atlas, a->u0 + (a->u1 - a->u0) * fu, a->v0 + (a->v1 - a->v0) * fv));
      }
    }
  }
}

}  // namespace

Image RasterizeSprite(const SpriteDescription& sprite, const FontSet* fonts) {
  Canvas4f canvas(sprite.pixelWidth(), sprite.pixelHeight());
  // Shared by the text shapes of this one picture, so texts of equal weight and pixel size bake a
  // single atlas.
  std::map<std::pair<bool, int>, GlyphAtlas> atlases;
  for (const SpriteShape& shape : sprite.shapes) {
    if (shape.kind != SpriteShapeKind::Text) {
      FillShape(canvas, shape, sprite.pixelsPerUnit);
      continue;
    }
    if (!fonts) continue;
    // Size 10 at 2 pixels per unit bakes at 20 pixels. The limits keep tiny text from vanishing
    // and bound the atlas glyph size.
    const int pixels = std::clamp(static_cast<int>(std::lround(shape.size * sprite.pixelsPerUnit)), 4, kMaxSpritePixels);
    const Font& font = fonts->Get(shape.bold);
    auto atlas = atlases.find({shape.bold, pixels});
    if (atlas == atlases.end()) atlas = atlases.emplace(std::make_pair(shape.bold, pixels), font.BakeAtlas(pixels)).first;
    DrawText(canvas, shape, sprite.pixelsPerUnit, font, atlas->second);
  }
  return canvas.ToImage();
}

}  // namespace engine
