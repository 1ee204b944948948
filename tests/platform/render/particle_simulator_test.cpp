/*
 * Steps the particle simulator by fixed amounts of time and compares particle counts, colours and
 * positions with values worked out by hand. Tests start from one shared set of settings and
 * override what they study, often with a rate of zero so that bursts or direct Emit calls are the
 * sole source of particles. Time then passes through Update, and Batch shows the outcome.
 */
#include "platform/render/particle_simulator.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// With lifetimes of 0.5 to 1.5 s, 100 particles a second settle at between 50 and 150 alive, far
// below the cap of 10000.
ParticleEmitterSettings Steady() {
  ParticleEmitterSettings s;
  s.rate = 100.0f;
  s.lifetimeMin = 0.5f;
  s.lifetimeMax = 1.5f;
  s.speedMin = s.speedMax = 2.0f;
  s.maxParticles = 10000;
  return s;
}

void Simulate(ParticleSimulator& simulator, float seconds, float step = 1.0f / 60.0f) {
  // The 1e-6 slack keeps small rounding in the running sum from adding a step past the asked time.
  for (float t = 0.0f; t < seconds - 1e-6f; t += step) simulator.Update(step);
}

TEST(ParticleSimulatorTest, StoppingEmissionLetsParticlesFadeAndDieWithinTheLongestLifetime) {
  ParticleSimulator smoke(Steady());
  smoke.Play();
  Simulate(smoke, 2.0f);
  const size_t running = smoke.ParticleCount();
  EXPECT_GT(running, 60u);
  EXPECT_LT(running, 160u);

  smoke.Stop();
  EXPECT_FALSE(smoke.IsEmitting());
  EXPECT_TRUE(smoke.IsAlive());
  Simulate(smoke, 0.25f);
  EXPECT_GT(smoke.ParticleCount(), 0u);
  EXPECT_LT(smoke.ParticleCount(), running);
  // This makes 0.25 + 1.3 = 1.55 s after Stop, just past the longest lifetime of 1.5 s.
  Simulate(smoke, 1.3f);
  EXPECT_EQ(smoke.ParticleCount(), 0u);
  EXPECT_FALSE(smoke.IsAlive());
  EXPECT_TRUE(smoke.Batch().particles.empty());
}

TEST(ParticleSimulatorTest, BurstsFireOnceAtTheirTimeAndDurationEndsEmission) {
  ParticleEmitterSettings s = Steady();
  s.rate = 0.0f;
  s.bursts = {{0.0f, 30}, {0.5f, 20}};
  s.duration = 1.0f;
  s.lifetimeMin = s.lifetimeMax = 5.0f;
  ParticleSimulator explosion(s);
  explosion.Play();
  EXPECT_EQ(explosion.ParticleCount(), 30u);
  Simulate(explosion, 0.4f);
  EXPECT_EQ(explosion.ParticleCount(), 30u);
  Simulate(explosion, 0.2f);
  EXPECT_EQ(explosion.ParticleCount(), 50u);
  Simulate(explosion, 0.5f);
  EXPECT_FALSE(explosion.IsEmitting());
  EXPECT_EQ(explosion.ParticleCount(), 50u);
  // Play starts the bursts over.
  explosion.Play();
  // The 50 older particles live 5 s and Play does not clear them, so the burst at time 0 makes 50
  // + 30 = 80.
  EXPECT_EQ(explosion.ParticleCount(), 80u);
  explosion.Clear();
  EXPECT_EQ(explosion.ParticleCount(), 0u);
}

TEST(ParticleSimulatorTest, CountNeverPassesTheCapAndEmissionScaleThinsIt) {
  ParticleEmitterSettings s = Steady();
  s.maxParticles = 40;
  s.lifetimeMin = s.lifetimeMax = 10.0f;
  ParticleSimulator capped(s);
  capped.Play();
  Simulate(capped, 2.0f);
  EXPECT_EQ(capped.ParticleCount(), 40u);

  ParticleSimulator half(Steady());
  half.SetEmissionScale(0.5f);
  half.Play();
  Simulate(half, 0.4f);
  // 100 · 0.5 · 0.4 s = 20, counted before the shortest lifetime of 0.5 s lets any die.
  EXPECT_NEAR(static_cast<float>(half.ParticleCount()), 20.0f, 2.0f);
}

TEST(ParticleSimulatorTest, ColourAndSizeRunFromStartToEndOverLife) {
  ParticleEmitterSettings s = Steady();
  s.rate = 0.0f;
  s.lifetimeMin = s.lifetimeMax = 1.0f;
  s.sizeStart = 1.0f;
  s.sizeEnd = 0.0f;
  s.colorStart = {1, 0, 0, 1};
  s.colorMid = {0, 1, 0, 1};
  s.colorEnd = {0, 0, 1, 0};
  ParticleSimulator p(s);
  p.Emit(1);
  EXPECT_EQ(p.Batch().particles[0].color, (Color{1, 0, 0, 1}));
  p.Update(0.5f);
  EXPECT_NEAR(p.Batch().particles[0].color.g, 1.0f, 1e-5f);
  EXPECT_NEAR(p.Batch().particles[0].size, 0.5f, 1e-5f);
  p.Update(0.4f);
  // At 0.9 of its life the particle is 0.8 of the way from the middle colour to the end, so alpha
  // is about 1 − 0.8 = 0.2.
  EXPECT_LT(p.Batch().particles[0].color.a, 0.25f);
}

TEST(ParticleSimulatorTest, GravityPullsAndLocalParticlesFollowTheEmitter) {
  ParticleEmitterSettings s = Steady();
  s.rate = 0.0f;
  s.speedMin = s.speedMax = 0.0f;
  s.lifetimeMin = s.lifetimeMax = 10.0f;
  s.gravity = {0.0f, -10.0f, 0.0f};
  ParticleSimulator world(s);
  world.SetPlacement({0, 5, 0}, Quaternion::Identity());
  world.Emit(1);
  // Moving the emitter after the emission must not drag a world-space particle along, so x stays
  // 0.
  world.SetPlacement({100, 0, 0}, Quaternion::Identity());
  Simulate(world, 1.0f, 0.01f);
  const Vector3 fallen = world.Batch().particles[0].position;
  EXPECT_NEAR(fallen.x, 0.0f, 1e-4f);
  EXPECT_NEAR(fallen.y, 0.0f, 0.1f);  // 5 − ½·10·1²

  s.gravity = {};
  s.worldSpace = false;
  ParticleSimulator local(s);
  local.SetPlacement({0, 0, 0}, Quaternion::Identity());
  local.Emit(1);
  local.SetPlacement({7, 1, 2}, Quaternion::AngleAxis(90, Vector3::Up()));
  EXPECT_LT(Distance(local.Batch().particles[0].position, {7, 1, 2}), 1e-4f);
  EXPECT_EQ(local.Batch().layer, 0);
}

TEST(ParticleSimulatorTest, ParticlesLeaveWithinTheSpreadCone) {
  ParticleEmitterSettings s = Steady();
  s.rate = 0.0f;
  s.spreadAngle = 20.0f;
  ParticleSimulator jet(s, 7);
  // Turns the emitter's forward axis to world up, which makes up the axis of the cone.
  const Quaternion up = Quaternion::LookRotation(Vector3::Up(), Vector3::Forward());
  jet.SetPlacement({0, 0, 0}, up);
  jet.Emit(200);
  jet.Update(0.1f);
  for (const Particle& p : jet.Batch().particles) EXPECT_LE(Angle(p.position, Vector3::Up()), 20.01f);
}

}  // namespace
}  // namespace engine
