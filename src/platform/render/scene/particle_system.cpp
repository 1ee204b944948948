#include "platform/render/scene/particle_system.h"

#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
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
  if (auto* service = engine().GetService<RenderService>()) service->AddParticleSystem(*this);
  Simulator().SetPlacement(transform().position(), transform().rotation());
  if (playOnAwake) Simulator().Play();
}

void ParticleSystem::OnDisable() {
  if (auto* service = engine().GetService<RenderService>()) service->RemoveParticleSystem(*this);
}

void ParticleSystem::Play(bool withChildren) {
  Simulator().SetPlacement(transform().position(), transform().rotation());
  Simulator().Play();
  if (!withChildren) return;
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
  simulator.SetPlacement(transform().position(), transform().rotation());
  simulator.Update(time().deltaTime());
}

void ParticleSystem::AppendTo(ParticleBatch& batch) const {
  if (simulator_) simulator_->AppendTo(batch);
}

void RegisterParticleSystemComponent(ComponentRegistry& registry) {
  registry.RegisterEnum<ParticleBlend>({{{"Additive", 0}, {"Alpha", 1}}});
  registry.RegisterRecord<ParticleBurst>([](RecordFields<ParticleBurst>& f) {
    f.Add("time", &ParticleBurst::time).Add("count", &ParticleBurst::count);
  });
  registry.RegisterRecord<ParticleEmitterSettings>([](RecordFields<ParticleEmitterSettings>& f) {
    using S = ParticleEmitterSettings;
    f.Add("rate", &S::rate)
        .Add("bursts", &S::bursts)
        .Add("duration", &S::duration)
        .Add("maxParticles", &S::maxParticles)
        .Add("lifetimeMin", &S::lifetimeMin)
        .Add("lifetimeMax", &S::lifetimeMax)
        .Add("speedMin", &S::speedMin)
        .Add("speedMax", &S::speedMax)
        .Add("spreadAngle", &S::spreadAngle)
        .Add("emitRadius", &S::emitRadius)
        .Add("gravity", &S::gravity)
        .Add("drag", &S::drag)
        .Add("sizeStart", &S::sizeStart)
        .Add("sizeEnd", &S::sizeEnd)
        .Add("colorStart", &S::colorStart)
        .Add("colorMid", &S::colorMid)
        .Add("colorEnd", &S::colorEnd)
        .Add("spinSpeed", &S::spinSpeed)
        .Add("worldSpace", &S::worldSpace)
        .Add("blend", &S::blend)
        .Add("layer", &S::layer);
  });
  registry.Register<ParticleSystem>("ParticleSystem", [](RecordFields<ParticleSystem>& f) {
    f.Add("settings", &ParticleSystem::settings).Add("playOnAwake", &ParticleSystem::playOnAwake);
  });
}

}  // namespace engine
