/*
 * Computes pixels per canvas unit, falling back to 1 for sizes or factors that are not positive.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(float pixelWidth, float pixelHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || pixelWidth <= 0.0f || pixelHeight <= 0.0f) {
    return 1.0f;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(pixelWidth / referenceResolution.x);
  const float logHeight = std::log2(pixelHeight / referenceResolution.y);
  // For 1600 by 600 pixels against 800 by 600 and match 0.5, the logarithms 1 and 0 blend to 0.5,
  // giving 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
