#pragma once

#include "platform/core/component.h"
#include "platform/math/color.h"
#include "platform/render/render_frame.h"

namespace engine {

class SpriteLibrary;
struct FontSet;

// What a graphic needs to add itself to a draw list.
struct UiDrawContext {
  UiDrawList& list;
  float scale = 1.0f;   // draw-list units per canvas unit
  float alpha = 1.0f;   // from the canvas groups above
  const SpriteLibrary* sprites = nullptr;
  const FontSet* fonts = nullptr;
};

// Something a canvas draws in its element's rectangle. A control's colour tint multiplies
// `color` when it is drawn, so code and tint never overwrite each other.
class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether pointer presses land on this graphic (and on the control it belongs to).
  bool raycastTarget = true;

  const Color& tint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  Color DrawColor(float groupAlpha) const;

  // `rect` is in draw-list units.
  virtual void Draw(UiDrawContext& context, const Rect& rect) const = 0;

 private:
  Color tint_ = Color::White();
};

}  // namespace engine
