/*
 * Simulates one emitter's particles on the processor. Update moves and retires the living first,
 * then emits what bursts and the steady rate owe for the step, and AppendTo turns the survivors
 * into world-space particles for drawing. The unseen variants keep the emitter's clock running but
 * hold no particles.
 */
#include "platform/render/particle_simulator.h"

#include <algorithm>
#include <cmath>

namespace engine {

ParticleSimulator::ParticleSimulator(ParticleEmitterSettings settings, uint32_t seed)
    : settings_(std::move(settings)), state_(0x9E3779B97F4A7C15ull ^ seed) {
  particles_.reserve(static_cast<size_t>(std::max(0, settings_.maxParticles)));
}

void ParticleSimulator::SetPlacement(const Vector3& position, const Quaternion& rotation) {
  position_ = position;
  rotation_ = rotation;
}

void ParticleSimulator::Play() {
  emitting_ = true;
  time_ = 0.0f;
  carry_ = 0.0f;
  // The earlier time of -1 lets bursts set at 0 fire at once, and the zero step adds nothing from
  // the steady rate.
  EmitDue(-1.0f, 0.0f);
}

void ParticleSimulator::PlayUnseen() {
  emitting_ = true;
  time_ = 0.0f;
  carry_ = 0.0f;
  particles_.clear();
}

// Living particles carry on until they expire; Clear removes them.
void ParticleSimulator::Stop() { emitting_ = false; }

void ParticleSimulator::Clear() {
  particles_.clear();
  carry_ = 0.0f;
}

void ParticleSimulator::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSimulator::Update(float dt) {
  if (dt <= 0.0f) return;
  // Runs before emission, so new particles start at age zero and are not moved in the step that
  // creates them.
  Advance(dt);
  if (!emitting_) return;
  const float previous = time_;
  time_ += dt;
  EmitDue(previous, dt);
  // Tested after emission, so bursts due in the final step still fire. A duration of zero or less
  // never ends by itself.
  if (settings_.duration > 0.0f && time_ >= settings_.duration) emitting_ = false;
}

void ParticleSimulator::UpdateUnseen(float dt) {
  particles_.clear();
  if (dt <= 0.0f || !emitting_) return;
  time_ += dt;
  if (settings_.duration > 0.0f && time_ >= settings_.duration) emitting_ = false;
}

void ParticleSimulator::EmitDue(float previous_time, float dt) {
  for (const ParticleBurst& burst : settings_.bursts) {
    // The start is excluded and the end included, so a burst at 0.5 fires in the step from 0.25 to
    // 0.5 and not again in the next.
    if (burst.time > previous_time && burst.time <= time_) {
      Emit(static_cast<int>(std::lround(static_cast<float>(burst.count) * emission_scale_)));
    }
  }
  // The fraction is carried over so that slow rates are not lost: 10 per second over 0.25 s gives
  // 2.5, so 2 are emitted now and 0.5 waits; the next step reaches 3.
  carry_ += settings_.rate * emission_scale_ * dt;
  const int due = static_cast<int>(carry_);
  carry_ -= static_cast<float>(due);
  Emit(due);
}

void ParticleSimulator::Advance(float dt) {
  // Held at zero because a large step would otherwise reverse the motion: drag 5 over 0.25 s gives
  // 1 - 1.25.
  const float keep = std::max(0.0f, 1.0f - settings_.drag * dt);
  // In local space, world gravity has to be turned into the emitter's axes.
  const Vector3 gravity = settings_.worldSpace ? settings_.gravity : rotation_.Inverse() * settings_.gravity;
  for (Live& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Live& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

float ParticleSimulator::NextFraction() {
  // splitmix64: visual noise only, kept apart from the game's shared generator so that
  // effects never change the course of a match.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

Vector3 ParticleSimulator::RandomDirectionInCone() {
  const float cos_max = std::cos(Clamp(settings_.spreadAngle, 0.0f, 180.0f) * kDeg2Rad);
  // Picking the cosine evenly spreads directions evenly over the cone around +z, without crowding
  // its axis. A spread of 90 degrees gives a hemisphere, 180 the whole sphere.
  const float cos_theta = 1.0f - NextFraction() * (1.0f - cos_max);
  const float sin_theta = std::sqrt(std::max(0.0f, 1.0f - cos_theta * cos_theta));
  const float phi = NextFraction() * 2.0f * kPi;
  return {sin_theta * std::cos(phi), sin_theta * std::sin(phi), cos_theta};
}

void ParticleSimulator::Spawn() {
  // At the limit new particles are dropped; old ones are not replaced.
  if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
  Live p;
  const Vector3 local_direction = RandomDirectionInCone();
  // The cube root fills the volume evenly: a fraction of 0.125 lands at half the radius.
  const Vector3 local_offset = RandomDirectionInCone() * (settings_.emitRadius * std::cbrt(NextFraction()));
  const float speed = Range(settings_.speedMin, settings_.speedMax);
  if (settings_.worldSpace) {
    p.position = position_ + rotation_ * local_offset;
    p.velocity = rotation_ * local_direction * speed;
  } else {
    p.position = local_offset;
    p.velocity = local_direction * speed;
  }
  // The lower bound keeps AppendTo from dividing by zero.
  p.lifetime = std::max(1e-3f, Range(settings_.lifetimeMin, settings_.lifetimeMax));
  p.rotation = NextFraction() * 2.0f * kPi;
  p.spin = settings_.spinSpeed * (NextFraction() < 0.5f ? -1.0f : 1.0f);
  particles_.push_back(p);
}

void ParticleSimulator::AppendTo(ParticleBatch& batch) const {
  batch.blend = settings_.blend;
  batch.layer = settings_.layer;
  for (const Live& p : particles_) {
    const float t = Clamp01(p.age / p.lifetime);
    // Two blends meet at mid-life: t = 0.25 is halfway from start to mid colour, t = 0.75 halfway
    // from mid to end.
    const Color color = t < 0.5f ? Lerp(settings_.colorStart, settings_.colorMid, t * 2.0f)
                                 : Lerp(settings_.colorMid, settings_.colorEnd, t * 2.0f - 1.0f);
    // Local particles take the emitter's current placement, so they move along with it.
    const Vector3 world = settings_.worldSpace ? p.position : position_ + rotation_ * p.position;
    batch.particles.push_back({world, Lerp(settings_.sizeStart, settings_.sizeEnd, t), color, p.rotation});
  }
}

ParticleBatch ParticleSimulator::Batch() const {
  ParticleBatch batch;
  batch.particles.reserve(particles_.size());
  AppendTo(batch);
  return batch;
}

}  // namespace engine
