/*
 * Holds the fonts and sprites, and the lists of canvases and event systems from which each frame
 * picks those that count. Both lists keep plain pointers, so an entry must be unregistered before
 * it is destroyed. In a frame, UploadImages comes first and gives the sprite library its
 * callbacks; AddToFrame then fills the frame and stops the uploading. That order matters because
 * the callbacks capture the renderer by reference and must not outlive it.
 */
#include "platform/ui/ui_service.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_drawer.h"
#include "platform/ui/event_system.h"

namespace engine {

UiService::UiService() { LoadFonts(); }

UiService::UiService(const AssetLibrary& assets) {
  // Fonts come first because the sprite library is handed the font set, which is null when loading
  // it failed.
  LoadFonts();
  sprites_.LoadAll(assets, fonts_.get());
}

UiService::~UiService() = default;

void UiService::LoadFonts() {
  auto fonts = FontSet::LoadDefault();
  if (!fonts) {
    Log::Error("UI text cannot be laid out: " + fonts.error().message());
    return;
  }
  fonts_ = std::move(*fonts);
}

void UiService::RegisterCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
  // Numbers are not reused: a canvas that is unregistered and registered again gets a higher one,
  // and so draws after the others with its sortingOrder. The early return above keeps a repeated
  // call from changing the order.
  canvas.registrationOrder_ = nextRegistration_++;
  canvases_.push_back(&canvas);
}

void UiService::UnregisterCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> UiService::CanvasesInDrawOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : canvases_) {
    if (canvas->isActiveAndEnabled() && !canvas->destroyPending() && canvas->isRootCanvas()) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->registrationOrder() < b->registrationOrder();
  });
  return roots;
}

void UiService::RegisterEventSystem(EventSystem& events) {
  if (std::find(eventSystems_.begin(), eventSystems_.end(), &events) == eventSystems_.end()) eventSystems_.push_back(&events);
}

void UiService::UnregisterEventSystem(EventSystem& events) { std::erase(eventSystems_, &events); }

EventSystem* UiService::CurrentEventSystem(Engine& engine) const {
  EventSystem* first = nullptr;
  for (EventSystem* events : eventSystems_) {
    if (!events->isActiveAndEnabled() || events->destroyPending()) continue;
    // An event system of the kept scene wins at once, even over one registered earlier; `first` is
    // only the fallback once the whole list has been searched.
    if (&events->scene() == &engine.keptScene()) return events;
    if (!first) first = events;
  }
  return first;
}

void UiService::FillFrame(const Engine& engine, RenderFrame& frame, const std::vector<const Camera*>& frameCameras) const {
  DrawCanvases(CanvasesInDrawOrder(), CurrentScreenSize(engine), {&sprites_, fonts_.get()}, frameCameras, frame);
}

void UiService::UploadImages(Renderer& renderer) {
  sprites_.UploadWhenShown([&renderer](const Image& image) { return renderer.CreateImage(image); },
                         [&renderer](ImageId id) { renderer.DestroyImage(id); },
                         renderer.NeedsPixels() ? SpriteLibrary::Pixels::Drawn : SpriteLibrary::Pixels::Undrawn);
}

// The last renderer keeps or drops its own pictures; none of them is released here.
void UiService::ForgetImages() {
  sprites_.ReleaseAll([](ImageId) {});
}

}  // namespace engine
