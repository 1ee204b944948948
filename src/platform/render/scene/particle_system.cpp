/*
 * Ties a particle simulator to a scene object: it is made on first need, placed at the object's
 * transform, advanced in LateUpdate and read through AppendTo when a frame is built. The render
 * service found in OnEnable is kept for the later calls. Whether frames are drawn decides between
 * the normal and the unseen way of playing and updating.
 */
#include "platform/render/scene/particle_system.h"

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/scene/render_service.h"

namespace engine {

ParticleSimulator& ParticleSystem::Simulator() {
  if (!simulator_) {
    // Seeded by identity: effects must not draw from the game's shared generator.
    simulator_ = std::make_unique<ParticleSimulator>(settings, static_cast<uint32_t>(GetInstanceID() * 2654435761u));
  }
  return *simulator_;
}

void ParticleSystem::Awake() { Simulator(); }

void ParticleSystem::OnEnable() {
  service_ = engine().GetService<RenderService>();
  if (service_) service_->AddParticleSystem(*this);
  Simulator().SetPlacement(transform().position(), transform().rotation());
  if (playOnAwake) PlayWhereSeen(Simulator());
}

void ParticleSystem::PlayWhereSeen(ParticleSimulator& simulator) const {
  if (FramesAreDrawn(engine())) {
    simulator.Play();
  } else {
    simulator.PlayUnseen();
  }
}

void ParticleSystem::OnDisable() {
  if (service_) service_->RemoveParticleSystem(*this);
}

void ParticleSystem::Play(bool withChildren) {
  Simulator().SetPlacement(transform().position(), transform().rotation());
  PlayWhereSeen(Simulator());
  if (!withChildren) return;
  // The list may hold this component, which has just been played, so it is skipped. Children get
  // false so that they do not search in turn and play a nested effect again.
  for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>()) {
    if (child != this) child->Play(false);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  Simulator().Stop();
  if (!withChildren) return;
  for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
    if (child != this) child->Stop(false);
  }
}

void ParticleSystem::Clear(bool withChildren) {
  Simulator().Clear();
  if (!withChildren) return;
  for (ParticleSystem* child : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
    if (child != this) child->Clear(false);
  }
}

void ParticleSystem::LateUpdate() {
  ParticleSimulator& simulator = Simulator();
  // Without a renderer (headless runs) no frame is built, and nobody would see the particles.
  if (!service_ || !service_->renderer().WantsFrames()) {
    // Time still passes for an unseen effect, but its placement is not refreshed here.
    simulator.UpdateUnseen(time().deltaTime());
    return;
  }
  simulator.SetPlacement(transform().position(), transform().rotation());
  simulator.Update(time().deltaTime());
}

void ParticleSystem::AppendTo(ParticleBatch& batch) const {
  // A const method cannot create the simulator, so an effect without one adds nothing.
  if (simulator_) simulator_->AppendTo(batch);
}

}  // namespace engine
