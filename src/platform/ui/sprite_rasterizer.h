#pragma once

#include "platform/render/font.h"
#include "platform/render/image.h"
#include "platform/ui/sprite_description.h"

namespace engine {

// Draws a picture description into RGBA8 pixels (straight alpha, top row first), each pixel
// from 4 × 4 samples so edges come out smooth. Text shapes need `fonts`; without them they are
// left out.
Image RasterizeSprite(const SpriteDescription& sprite, const FontSet* fonts);

}  // namespace engine
