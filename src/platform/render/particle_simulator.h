#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/render/render_frame.h"

namespace engine {

struct ParticleBurst {
  float time = 0.0f;  // seconds after Play
  int count = 0;
};

struct ParticleEmitterSettings {
  float rate = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  float duration = 0.0f;  // seconds of emission after Play; 0 emits until Stop
  int maxParticles = 500;
  float lifetimeMin = 1.0f;
  float lifetimeMax = 1.0f;
  float speedMin = 1.0f;
  float speedMax = 1.0f;
  float spreadAngle = 25.0f;  // half-angle in degrees of the cone around the emitter's forward
  float emitRadius = 0.0f;    // particles start anywhere within this sphere
  Vector3 gravity{0.0f, 0.0f, 0.0f};
  float drag = 0.0f;  // fraction of speed lost per second
  float sizeStart = 0.2f;
  float sizeEnd = 0.0f;
  Color colorStart = Color::White();
  Color colorMid = Color::White();
  Color colorEnd = Color::Clear();
  float spinSpeed = 0.0f;  // radians per second, random sign
  bool worldSpace = true;  // false: particles move with the emitter
  ParticleBlend blend = ParticleBlend::Additive;
  int layer = 0;
};

// Emits and moves particles for one effect. Stop() ends emission while live particles play
// out their lifetimes and fade, so an effect dies away instead of vanishing.
class ParticleSimulator {
 public:
  explicit ParticleSimulator(ParticleEmitterSettings settings, uint32_t seed = 1);

  void SetPlacement(const Vector3& position, const Quaternion& rotation);
  // Rate and bursts are multiplied by this (the quality level's particle share).
  void SetEmissionScale(float scale) { emission_scale_ = scale; }

  void Play();
  // Play for an effect nobody sees: the emission clock starts, no particles are made.
  void PlayUnseen();
  void Stop();
  void Clear();
  void Emit(int count);
  void Update(float dt);
  // For an effect that nobody sees: its emission clock runs (so it stops when its duration
  // is over) but it makes and moves no particles.
  void UpdateUnseen(float dt);

  bool IsEmitting() const { return emitting_; }
  // Emitting, or still showing particles.
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }
  const ParticleEmitterSettings& settings() const { return settings_; }

  void AppendTo(ParticleBatch& batch) const;
  ParticleBatch Batch() const;

 private:
  struct Live {
    Vector3 position;  // in world space, or in the emitter's space for local effects
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
  };

  float NextFraction();
  float Range(float low, float high) { return low + (high - low) * NextFraction(); }
  Vector3 RandomDirectionInCone();
  void Spawn();
  void Advance(float dt);
  void EmitDue(float previous_time, float dt);

  ParticleEmitterSettings settings_;
  uint64_t state_;
  std::vector<Live> particles_;
  Vector3 position_;
  Quaternion rotation_;
  float emission_scale_ = 1.0f;
  float time_ = 0.0f;
  float carry_ = 0.0f;
  bool emitting_ = false;
};

}  // namespace engine
