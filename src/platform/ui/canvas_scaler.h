#pragma once

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// Scales a screen canvas: by a constant factor, or so that a layout made for
// `referenceResolution` fills the canvas's pixel size. With a mismatched aspect,
// `matchWidthOrHeight` chooses between following the width (0), the height (1) or between the
// two (a blend of the logarithms, so that halving one side and doubling the other cancels).
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.0f;
  Vector2 referenceResolution{800.0f, 600.0f};
  float matchWidthOrHeight = 0.0f;

  // Canvas pixels per canvas unit for a canvas of this many pixels; always above 0.
  float ScaleFactorFor(float pixelWidth, float pixelHeight) const;
};

}  // namespace engine
