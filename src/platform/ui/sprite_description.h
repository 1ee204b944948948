#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content/field_codec.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"
#include "platform/render/render_frame.h"

namespace engine {

class AssetLibrary;

enum class SpriteShapeKind { Rect, Ellipse, Polygon, Line, Text };

// One shape of a picture, in the picture's units: x to the right and y downwards from the
// top-left corner, as drawing programs count.
struct SpriteShape {
  SpriteShapeKind kind = SpriteShapeKind::Rect;
  Color color = Color::White();
  // 0 fills the shape; otherwise only a band this wide inside its edge is drawn.
  float stroke = 0.0f;
  Rect rect;           // Rect
  float radius = 0.0f; // Rect: corner radius
  Vector2 center;      // Ellipse
  Vector2 radii;       // Ellipse
  std::vector<Vector2> points;  // Polygon corners; Line end points
  float width = 1.0f;           // Line
  std::string text;             // Text: laid on the baseline through `center`
  float size = 10.0f;           // Text: font size
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

struct SpriteDescription {
  Vector2 size;  // picture units
  float pixelsPerUnit = 2.0f;
  std::vector<SpriteShape> shapes;

  int pixelWidth() const;
  int pixelHeight() const;
};

inline constexpr int kMaxSpritePixels = 1024;

// Reads {"size": [w, h], "pixelsPerUnit": n, "shapes": [...]}; throws ContentError naming the
// file and the shape at the first problem.
SpriteDescription ParseSpriteDescription(const Json& document, const std::string& file);
// Reads and parses sprites/<name>.json below the content folder; throws ContentError.
SpriteDescription LoadSpriteDescription(const AssetLibrary& assets, const std::string& name);
std::string SpriteFileOf(const std::string& name);

}  // namespace engine
