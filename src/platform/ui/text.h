#pragma once

#include <string>

#include "platform/math/vector3.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class TextEffect { None, Shadow, Outline };

// A text element: UTF-8 in the game's font, broken into lines at line breaks and (when
// wrapping) between words to fit the element's width. A shadow or an outline in
// `effectColor` keeps it legible over the 3D view.
class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 14.0f;  // canvas units from one line to the next
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  float lineSpacing = 1.0f;
  TextEffect effect = TextEffect::None;
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 effectDistance{1.0f, -1.0f};  // canvas units

  void Draw(UiDrawContext& context, const Rect& rect) const override;
  // The width of the widest line without wrapping, in canvas units (0 without a font).
  float PreferredWidth() const;
};

TextAlign HorizontalAlignOf(TextAnchor anchor);
TextVerticalAlign VerticalAlignOf(TextAnchor anchor);

}  // namespace engine
