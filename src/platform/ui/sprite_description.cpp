/*
 * Turns a sprite's JSON into a checked SpriteDescription. Loading tests the name, reads the file
 * and hands the document to ParseSpriteDescription, which reads the size and then each shape
 * through ReadShape, keeping the file's order. Each level passes on a FieldContext nested by key
 * or index, so a failure can name its place, such as one point of a polygon. Code after a call to
 * Fail counts on it not returning: values are used right after the test that rejects bad ones.
 */
#include "platform/ui/sprite_description.h"

#include <algorithm>
#include <cmath>

#include "platform/core/content/asset_library.h"
#include "platform/log/log_text.h"

namespace engine {
namespace {

// Bounds on what one file can ask for. The text limit counts bytes, so fewer characters fit when
// they take several bytes each in UTF-8.
constexpr size_t kMaxShapes = 512;
constexpr size_t kMaxPoints = 256;
constexpr size_t kMaxTextLength = 64;

// A new kind goes into both lists and needs a branch in ReadShape, whose last `else` takes
// whatever is left over as text.
const char* const kKinds[] = {"rect", "circle", "ellipse", "polygon", "line", "text"};
const char* const kShapeKeys[] = {"rect", "circle", "ellipse", "polygon", "line", "text",
                                  "color", "stroke", "radius", "width", "at", "size", "align", "bold"};

float ReadPositive(const Json& value, const FieldContext& context) {
  // Written as !(x > 0) and not x <= 0 so that NaN fails as well; infinity needs the separate
  // test.
  if (!value.is_number() || !(value.get<float>() > 0.0f) || !std::isfinite(value.get<float>())) {
    context.Fail("expected a number above 0");
  }
  return value.get<float>();
}

float ReadNonNegative(const Json& value, const FieldContext& context) {
  if (!value.is_number() || !(value.get<float>() >= 0.0f) || !std::isfinite(value.get<float>())) {
    context.Fail("expected a number of 0 or more");
  }
  return value.get<float>();
}

// `count` serves as both the lower and the upper bound on the length, because callers index the
// result without checking its size.
std::vector<float> ReadFinite(const Json& value, const FieldContext& context, size_t count) {
  std::vector<float> numbers = ReadNumbers(value, context, count, count);
  for (float n : numbers) {
    if (!std::isfinite(n)) context.Fail("expected finite numbers");
  }
  return numbers;
}

// Goes on through the list after a match, so a shape with both "rect" and "line" fails instead of
// the first one winning.
std::string KindOf(const Json& shape, const FieldContext& context) {
  std::string kind;
  for (const char* name : kKinds) {
    if (!shape.contains(name)) continue;
    if (!kind.empty()) context.Fail("a shape is one of rect, circle, ellipse, polygon, line or text, not several");
    kind = name;
  }
  if (kind.empty()) context.Fail("a shape needs one of rect, circle, ellipse, polygon, line or text");
  return kind;
}

void ReadPolygon(const Json& value, const FieldContext& context, SpriteShape& shape) {
  if (!value.is_array() || value.size() < 3 || value.size() > kMaxPoints) {
    context.Fail("expected a list of 3 to " + std::to_string(kMaxPoints) + " points [x, y]");
  }
  for (size_t i = 0; i < value.size(); ++i) {
    const auto n = ReadFinite(value[i], context.Nested("[" + std::to_string(i) + "]"), 2);
    shape.points.push_back({n[0], n[1]});
  }
}

void ReadText(const Json& shape, const FieldContext& context, SpriteShape& out) {
  const Json& text = shape["text"];
  if (!text.is_string() || text.get<std::string>().empty() || text.get<std::string>().size() > kMaxTextLength) {
    context.Nested("text").Fail("expected a text of 1 to " + std::to_string(kMaxTextLength) + " bytes");
  }
  out.kind = SpriteShapeKind::Text;
  out.text = text.get<std::string>();
  if (!shape.contains("at")) context.Fail("a text needs \"at\": [x, y], a point of its baseline");
  const auto at = ReadFinite(shape["at"], context.Nested("at"), 2);
  out.center = {at[0], at[1]};
  if (shape.contains("size")) out.size = ReadPositive(shape["size"], context.Nested("size"));
  if (shape.contains("bold")) {
    if (!shape["bold"].is_boolean()) context.Nested("bold").Fail("expected true or false");
    out.bold = shape["bold"].get<bool>();
  }
  if (shape.contains("align")) {
    const Json& align = shape["align"];
    // A value that is not a string matches none of the three names and fails like an unknown one.
    const std::string name = align.is_string() ? align.get<std::string>() : "";
    if (name == "left") out.align = TextAlign::Left;
    else if (name == "center") out.align = TextAlign::Center;
    else if (name == "right") out.align = TextAlign::Right;
    else context.Nested("align").Fail("expected \"left\", \"center\" or \"right\"");
  }
}

SpriteShape ReadShape(const Json& shape, const FieldContext& context) {
  if (!shape.is_object()) context.Fail("expected a shape object");
  // Unknown keys fail before anything is read, so a misspelt optional key is reported and not
  // quietly passed over.
  for (const auto& [key, value] : shape.items()) {
    if (std::find(std::begin(kShapeKeys), std::end(kShapeKeys), key) == std::end(kShapeKeys)) {
      context.Fail("unknown key \"" + EscapeForLog(key) + "\"");
    }
  }
  SpriteShape out;
  const std::string kind = KindOf(shape, context);
  const FieldContext where = context.Nested(kind);
  if (kind == "rect") {
    const auto n = ReadFinite(shape["rect"], where, 4);
    // ReadFinite lets zero and negative numbers through, so the size gets its own test; x and y
    // may be negative.
    if (n[2] <= 0.0f || n[3] <= 0.0f) where.Fail("width and height must be above 0");
    out.kind = SpriteShapeKind::Rect;
    out.rect = {n[0], n[1], n[2], n[3]};
    if (shape.contains("radius")) out.radius = ReadNonNegative(shape["radius"], context.Nested("radius"));
  } else if (kind == "circle" || kind == "ellipse") {
    const auto n = ReadFinite(shape[kind], where, kind == "circle" ? 3 : 4);
    out.kind = SpriteShapeKind::Ellipse;
    out.center = {n[0], n[1]};
    // A circle is stored as an ellipse with equal radii: [5, 6, 2] gives centre (5, 6) and radii
    // (2, 2).
    out.radii = kind == "circle" ? Vector2{n[2], n[2]} : Vector2{n[2], n[3]};
    if (out.radii.x <= 0.0f || out.radii.y <= 0.0f) where.Fail("radii must be above 0");
  } else if (kind == "polygon") {
    out.kind = SpriteShapeKind::Polygon;
    ReadPolygon(shape["polygon"], where, out);
  } else if (kind == "line") {
    const auto n = ReadFinite(shape["line"], where, 4);
    out.kind = SpriteShapeKind::Line;
    out.points = {{n[0], n[1]}, {n[2], n[3]}};
    if (shape.contains("width")) out.width = ReadPositive(shape["width"], context.Nested("width"));
  } else {
    // Gets the shape's own context, not `where`, because it also reads keys that stand beside
    // "text".
    ReadText(shape, context, out);
  }
  // Colour and stroke are accepted for every kind, so they are read once after the branches.
  if (shape.contains("color")) out.color = ReadColor(shape["color"], context.Nested("color"));
  if (shape.contains("stroke")) out.stroke = ReadNonNegative(shape["stroke"], context.Nested("stroke"));
  return out;
}

}  // namespace

// Rounds to the nearest pixel, halves upwards: 1.5 units at 33 pixels per unit make 49.5, so 50.
int SpriteDescription::pixelWidth() const { return static_cast<int>(std::lround(size.x * pixelsPerUnit)); }
int SpriteDescription::pixelHeight() const { return static_cast<int>(std::lround(size.y * pixelsPerUnit)); }

SpriteDescription ParseSpriteDescription(const Json& document, const std::string& file) {
  FieldContext context;
  context.file = file;
  if (!document.is_object()) context.Fail("expected a JSON object");
  for (const auto& [key, value] : document.items()) {
    if (key != "size" && key != "pixelsPerUnit" && key != "shapes") context.Fail("unknown key \"" + EscapeForLog(key) + "\"");
  }
  SpriteDescription sprite;
  if (!document.contains("size")) context.Fail("expected \"size\": [width, height]");
  const auto size = ReadFinite(document["size"], context.Nested("size"), 2);
  sprite.size = {size[0], size[1]};
  if (document.contains("pixelsPerUnit")) {
    sprite.pixelsPerUnit = ReadPositive(document["pixelsPerUnit"], context.Nested("pixelsPerUnit"));
  }
  // Comes after pixelsPerUnit is read because the pixel size depends on it. It also catches a zero
  // size: [0, 1] comes out 0 pixels wide and fails.
  if (sprite.pixelWidth() < 1 || sprite.pixelHeight() < 1 || sprite.pixelWidth() > kMaxSpritePixels ||
      sprite.pixelHeight() > kMaxSpritePixels) {
    context.Nested("size").Fail("the picture must come out between 1 and " + std::to_string(kMaxSpritePixels) +
                                " pixels on each side (size times pixelsPerUnit)");
  }
  const auto shapes = document.find("shapes");
  // The list has to be there, but it may be empty.
  if (shapes == document.end() || !shapes->is_array() || shapes->size() > kMaxShapes) {
    context.Fail("expected \"shapes\": a list of at most " + std::to_string(kMaxShapes) + " shapes");
  }
  for (size_t i = 0; i < shapes->size(); ++i) {
    sprite.shapes.push_back(ReadShape((*shapes)[i], context.Nested("shapes[" + std::to_string(i) + "]")));
  }
  return sprite;
}

std::string SpriteFileOf(const std::string& name) { return "sprites/" + name + ".json"; }

SpriteDescription LoadSpriteDescription(const AssetLibrary& assets, const std::string& name) {
  const std::string file = SpriteFileOf(name);
  // Tested before ReadJson so that a refused name never leads to a read; building `file` above
  // only joins strings.
  if (!AssetLibrary::IsSafeRelativePath(name)) throw ContentError("refusing the sprite name \"" + name + "\"");
  const Result<Json> document = assets.ReadJson(file);
  // A read error becomes a ContentError, the type CheckSpriteFile catches.
  if (!document) throw ContentError(document.error().message());
  return ParseSpriteDescription(*document, file);
}

}  // namespace engine
