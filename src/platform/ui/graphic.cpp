/*
 * Combines a graphic's own colour, tint and group alpha for drawing.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/ui_space.h"

namespace engine {

Color Graphic::DrawColor(float groupAlpha) const {
  Color c = MultiplyColors(color, tint_);
  c.a *= groupAlpha;
  return c;
}

}  // namespace engine
