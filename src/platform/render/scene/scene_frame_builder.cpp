/*
 * Translates the components listed by the render service into the plain data of a RenderFrame.
 * BuildSceneFrame empties the old lists, then adds cameras, meshes and particles and picks one
 * environment, passing over components that are inactive or about to be destroyed. World matrices
 * come from walking up the parents of a transform.
 */
#include "platform/render/scene/scene_frame_builder.h"

#include "platform/core/game_object.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/post_processing_behaviour.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/scene_environment.h"

namespace engine {
namespace {

struct Placement {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

Placement WorldPlacement(const Transform& transform) {
  // A root's local values are its world values, which ends the recursion.
  if (!transform.parent()) return {transform.localPosition(), transform.localRotation(), transform.localScale()};
  const Placement parent = WorldPlacement(*transform.parent());
  // With an unrotated parent at (10,0,0) of scale 2, a child at local (1,0,0) of scale 3 lands at
  // (12,0,0) with scale 6. Scales are multiplied per axis and not as matrices, so a rotated child
  // under an unevenly scaled parent is not sheared.
  return {parent.position + parent.rotation * Scale(parent.scale, transform.localPosition()),
          parent.rotation * transform.localRotation(), Scale(parent.scale, transform.localScale())};
}

template <class C>
bool Shown(const C& component) {
  // A component can still be in the service's list while its own or its object's destruction is
  // pending, so both are checked.
  return component.isActiveAndEnabled() && !component.destroyPending() && !component.gameObject().destroyPending();
}

void AddCameras(const RenderService& service, RenderFrame& frame, std::vector<const Camera*>& frameCameras) {
  for (const Camera* camera : service.cameras()) {
    if (!Shown(*camera)) continue;
    // Both lists grow together, which keeps a camera and its component at the same index.
    frame.cameras.push_back(ToRenderCamera(*camera));
    frameCameras.push_back(camera);
  }
}

void AddMeshes(const RenderService& service, RenderFrame& frame) {
  for (const MeshRenderer* mesh : service.meshRenderers()) {
    if (!Shown(*mesh)) continue;
    frame.meshes.push_back(
        {mesh->shape, LocalToWorldMatrix(mesh->transform()), mesh->material, mesh->gameObject().layer(), mesh->castShadows});
  }
}

// Batches are reused in place so that their particle storage survives from frame to frame.
void AddParticles(const RenderService& service, RenderFrame& frame) {
  size_t used = 0;
  for (const ParticleSystem* system : service.particleSystems()) {
    if (!Shown(*system) || system->particleCount() == 0) continue;
    if (used == frame.particles.size()) frame.particles.emplace_back();
    ParticleBatch& batch = frame.particles[used++];
    batch.particles.clear();
    system->AppendTo(batch);
    batch.layer = system->gameObject().layer();
  }
  // Drops batches left from a fuller frame: with five last time and three effects now, `used` is 3
  // and the last two go.
  frame.particles.resize(used);
}

Environment ChooseEnvironment(const RenderService& service) {
  for (const SceneEnvironment* environment : service.environments()) {
    if (Shown(*environment)) return environment->settings();
  }
  // With no shown environment the frame gets the default values, not those of the previous frame.
  return Environment{};
}

}  // namespace

Matrix4x4 LocalToWorldMatrix(const Transform& transform) {
  const Placement world = WorldPlacement(transform);
  return Matrix4x4::TRS(world.position, world.rotation, world.scale);
}

RenderCamera ToRenderCamera(const Camera& camera) {
  RenderCamera out;
  out.view = camera.view();
  out.cullingMask = camera.cullingMask.bits;
  out.depth = camera.depth;
  out.clear = camera.clearFlags;
  out.clearColor = camera.backgroundColor;
  // A missing or disabled behaviour leaves the profile that RenderCamera starts with.
  if (const auto* post = camera.GetComponent<PostProcessingBehaviour>(); post && post->enabled()) {
    out.postProcess = post->profile;
  }
  return out;
}

void BuildSceneFrame(const RenderService& service, RenderFrame& frame, std::vector<const Camera*>& frameCameras) {
  // The particle batches are not cleared here, since AddParticles reuses their storage and trims
  // the list itself.
  frame.cameras.clear();
  frame.meshes.clear();
  frame.screenCanvases.clear();
  frame.worldCanvases.clear();
  frameCameras.clear();
  AddCameras(service, frame, frameCameras);
  AddMeshes(service, frame);
  AddParticles(service, frame);
  frame.environment = ChooseEnvironment(service);
}

}  // namespace engine
