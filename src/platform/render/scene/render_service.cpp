/*
 * Collects the enabled scene components, which add and remove themselves, and turns them into one
 * frame per Render call: scene first, then the contributor's part, then the counter, then the
 * renderer. The lists hold plain pointers and own nothing. An owned null renderer steps in when no
 * other is set, so `renderer_` is never null.
 */
#include "platform/render/scene/render_service.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/null_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/scene/frame_contributor.h"
#include "platform/render/scene/scene_frame_builder.h"

namespace engine {
namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  // A repeated add keeps the item's first place; order matters, since the first shown environment
  // is the one drawn.
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

}  // namespace

RenderService::RenderService() : nullRenderer_(std::make_unique<NullRenderer>(/*keepFrames=*/false)), renderer_(nullRenderer_.get()) {}

// Defined here because deleting through the unique_ptr needs the complete Renderer type, which the
// header only declares.
RenderService::~RenderService() = default;

void RenderService::SetRenderer(Renderer* renderer) {
  Renderer* const next = renderer ? renderer : nullRenderer_.get();
  // Once set, the flag stays until a frame is rendered, even if the first renderer comes back
  // before then. Before the first frame there are no images to go stale.
  imagesStale_ = imagesStale_ || (next != renderer_ && framesRendered_);
  renderer_ = next;
}

void RenderService::AddCamera(Camera& camera) { AddOnce(cameras_, camera); }
void RenderService::RemoveCamera(Camera& camera) { std::erase(cameras_, &camera); }
void RenderService::AddMeshRenderer(MeshRenderer& mesh) { AddOnce(meshes_, mesh); }
void RenderService::RemoveMeshRenderer(MeshRenderer& mesh) { std::erase(meshes_, &mesh); }
void RenderService::AddParticleSystem(ParticleSystem& particles) { AddOnce(particles_, particles); }
void RenderService::RemoveParticleSystem(ParticleSystem& particles) { std::erase(particles_, &particles); }
void RenderService::AddEnvironment(SceneEnvironment& environment) { AddOnce(environments_, environment); }
void RenderService::RemoveEnvironment(SceneEnvironment& environment) { std::erase(environments_, &environment); }

bool FramesAreDrawn(const Engine& engine) {
  const RenderService* service = engine.GetService<RenderService>();
  return service && service->renderer().WantsFrames();
}

void RenderService::BeginFrame(Engine& engine) { engine.SetFramesDrawn(renderer_->WantsFrames()); }

void RenderService::Render(Engine& engine) {
  if (!renderer_->WantsFrames()) return;
  BuildSceneFrame(*this, frame_, frameCameras_);
  if (FrameContributor* contributor = engine.GetService<FrameContributor>()) {
    // Forgetting comes before uploading, so that the new renderer is given the images its
    // predecessor held.
    if (imagesStale_) contributor->ForgetImages();
    contributor->UploadImages(*renderer_);
    contributor->AddToFrame(engine, frame_, frameCameras_);
  }
  imagesStale_ = false;
  framesRendered_ = true;
  counter_.Count(engine.time().unscaledDeltaTime());
  // Added after the contributor's part so that the counter comes on top of it.
  counter_.AddTo(frame_, width_, height_);
  renderer_->Render(frame_);
}

}  // namespace engine
