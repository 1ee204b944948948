#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace engine {

enum class ImageType { Simple, Filled };

// A picture element (named "Image" in content files): a sprite or a plain rectangle in `color`,
// optionally rounded or outlined; a filled image shows only `fillAmount` of its width, from
// the left or from the right.
class UiImage : public Graphic {
 public:
  Sprite sprite;
  // "imageType" in content files, where "type" names the component.
  ImageType type = ImageType::Simple;
  float fillAmount = 1.0f;
  FillOrigin fillOrigin = FillOrigin::Left;
  // Fits the sprite's aspect inside the rectangle, centred.
  bool preserveAspect = false;
  float cornerRadius = 0.0f;   // canvas units
  float outlineWidth = 0.0f;   // canvas units; 0 fills

  void Draw(UiDrawContext& context, const Rect& rect) const override;
  // Sizes the element to the sprite's own size.
  void SetNativeSize();
};

}  // namespace engine
