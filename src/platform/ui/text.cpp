/*
 * Turns a text element into draw-list entries, one per non-empty line plus its effect copies. Draw
 * breaks the string into lines, places the block in the element's rectangle by the anchor, then
 * steps downwards line by line. Here y grows upwards, so a rectangle's top is `y + height`. Font
 * size and effect distance are scaled for the screen in Draw, while PreferredWidth stays in canvas
 * units.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/font.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/ui_service.h"

namespace engine {

TextAlign HorizontalAlignOf(TextAnchor anchor) {
  // Relies on TextAnchor listing three rows of three, top row first: LowerCenter is 7, so 7 % 3 =
  // 1 is the centre column and 7 / 3 = 2 the bottom row.
  switch (static_cast<int>(anchor) % 3) {
    case 0: return TextAlign::Left;
    case 1: return TextAlign::Center;
    default: return TextAlign::Right;
  }
}

TextVerticalAlign VerticalAlignOf(TextAnchor anchor) {
  switch (static_cast<int>(anchor) / 3) {
    case 0: return TextVerticalAlign::Top;
    case 1: return TextVerticalAlign::Middle;
    default: return TextVerticalAlign::Bottom;
  }
}

namespace {

float BlockTop(const Rect& rect, float blockHeight, TextVerticalAlign align) {
  const float top = rect.y + rect.height;
  if (align == TextVerticalAlign::Top) return top;
  if (align == TextVerticalAlign::Bottom) return rect.y + blockHeight;
  // With y = 10, height 100 and a block of 40, the top is 110 - 30 = 80. A block taller than the
  // rectangle sticks out equally above and below.
  return top - (rect.height - blockHeight) * 0.5f;
}

std::vector<Vector2> EffectOffsets(TextEffect effect, Vector2 d) {
  if (effect == TextEffect::Shadow) return {d};
  if (effect == TextEffect::Outline) return {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
  return {};
}

}  // namespace

void Text::Draw(UiDrawContext& context, const Rect& rect) const {
  const Color drawn = DrawColor(context.alpha);
  if (text.empty() || drawn.a <= 0.0f || fontSize <= 0.0f) return;
  const float size = fontSize * context.scale;
  const Font* font = context.fonts ? &context.fonts->Get(bold) : nullptr;
  const auto lines = BreakLines(font, text, size, rect.width, horizontalOverflow == HorizontalWrapMode::Wrap);
  const float lineHeight = size * std::max(lineSpacing, 0.0f);
  const float top = BlockTop(rect, lineHeight * static_cast<float>(lines.size()), VerticalAlignOf(alignment));
  Color shade = effectColor;
  // Fades the effect along with the text: 0.5 on half-transparent text becomes 0.25.
  shade.a *= drawn.a;
  const auto offsets = EffectOffsets(effect, {effectDistance.x * context.scale, effectDistance.y * context.scale});
  for (size_t i = 0; i < lines.size(); ++i) {
    // A blank line adds nothing to the list but keeps its slot, since positions come from the
    // index.
    if (lines[i].empty()) continue;
    UiText line;
    line.text = lines[i];
    line.rect = {rect.x, top - lineHeight * static_cast<float>(i + 1), rect.width, lineHeight};
    line.fontSize = size;
    line.align = HorizontalAlignOf(alignment);
    line.verticalAlign = TextVerticalAlign::Middle;
    line.bold = bold;
    if (shade.a > 0.0f) {
      for (const Vector2& offset : offsets) {
        UiText copy = line;
        copy.rect = OffsetRect(line.rect, offset);
        copy.color = shade;
        // Copies are listed ahead of the line itself, so in list order the text follows its shadow
        // or outline.
        context.list.Add(std::move(copy));
      }
    }
    line.color = drawn;
    context.list.Add(std::move(line));
  }
}

float Text::PreferredWidth() const {
  const auto* service = engine().GetService<UiService>();
  const FontSet* fonts = service ? service->fonts() : nullptr;
  if (!fonts) return 0.0f;
  float widest = 0.0f;
  // Passing no font and no wrapping makes BreakLines split at line breaks only.
  for (const std::string& line : BreakLines(nullptr, text, fontSize, 0.0f, false)) {
    widest = std::max(widest, fonts->Get(bold).MeasureWidth(line, fontSize));
  }
  return widest;
}

}  // namespace engine
