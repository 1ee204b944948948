/*
 * Turns an image element into one rectangle on the frame's draw list, and can size the element to
 * its sprite. Draw gives up early when nothing would be visible, then asks the context's sprite
 * library, which may be absent, for the sprite's size and picture id. Lengths in canvas units are
 * multiplied by the context's scale on the way out.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_service.h"

namespace engine {
namespace {

// Shortens one side and centres the result. For a 100 x 50 rectangle and a square sprite, 2 > 1,
// so the width becomes 50 and x moves right by 25. An empty size or rectangle comes back
// unchanged, which avoids dividing by zero.
Rect FitAspect(const Rect& rect, Vector2 size) {
  if (size.x <= 0.0f || size.y <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return rect;
  const float aspect = size.x / size.y;
  if (rect.width / rect.height > aspect) {
    const float width = rect.height * aspect;
    return {rect.x + (rect.width - width) * 0.5f, rect.y, width, rect.height};
  }
  const float height = rect.width / aspect;
  return {rect.x, rect.y + (rect.height - height) * 0.5f, rect.width, height};
}

}  // namespace

void UiImage::Draw(UiDrawContext& context, const Rect& rect) const {
  const Color drawn = DrawColor(context.alpha);
  const float fill = type == ImageType::Filled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (drawn.a <= 0.0f || fill <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  const std::optional<Vector2> size = context.sprites ? context.sprites->SizeOf(sprite) : std::nullopt;
  UiRect out;
  out.rect = preserveAspect && size ? FitAspect(rect, *size) : rect;
  out.color = drawn;
  out.image = context.sprites ? context.sprites->ImageIdOf(sprite) : 0;
  out.fillAmount = fill;
  out.fillOrigin = fillOrigin;
  out.cornerRadius = cornerRadius * context.scale;
  out.outlineWidth = outlineWidth * context.scale;
  context.list.Add(out);
}

void UiImage::SetNativeSize() {
  const auto* service = engine().GetService<UiService>();
  const std::optional<Vector2> size = service ? service->sprites().SizeOf(sprite) : std::nullopt;
  auto* rect = GetComponent<RectTransform>();
  if (!size || !rect) return;
  rect->sizeDelta = *size;
}

}  // namespace engine
