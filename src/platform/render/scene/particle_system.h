#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/render/particle_simulator.h"

namespace engine {

class RenderService;

// A particle effect on a scene object. Play and Stop reach the effects on child objects too
// unless told otherwise; a stopped effect lets its live particles fade out.
class ParticleSystem : public Component {
 public:
  ParticleEmitterSettings settings;
  bool playOnAwake = true;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  bool isPlaying() const { return simulator_ && simulator_->IsEmitting(); }
  bool isAlive() const { return simulator_ && simulator_->IsAlive(); }
  size_t particleCount() const { return simulator_ ? simulator_->ParticleCount() : 0; }
  void AppendTo(ParticleBatch& batch) const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  ParticleSimulator& Simulator();
  // Plays `simulator`, making particles only where frames are drawn.
  void PlayWhereSeen(ParticleSimulator& simulator) const;
  std::unique_ptr<ParticleSimulator> simulator_;
  RenderService* service_ = nullptr;  // the engine's, while enabled
};

}  // namespace engine
