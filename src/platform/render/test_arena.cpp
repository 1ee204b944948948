/*
 * Builds a moving test scene out of primitives and hands it over as a RenderFrame. The constructor
 * normalises the options, places the drones, caches the unmoving meshes and then creates the
 * particle effects, which need the drone positions. Update advances the clock, recomputes the
 * drones from it and steps the effects; Fill changes none of that state and turns it into meshes,
 * particle batches, cameras and canvases. Drone motion depends on time alone, while the particle
 * simulators carry state from one Update to the next. Canvases refer to cameras by index and
 * layer, so Fill adds a camera before its HUD.
 */
#include "platform/render/test_arena.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/camera_view.h"

namespace engine {
namespace {

// Half the side of the square floor: tiles run from -40 to 40 and the walls are centred on those
// edges.
constexpr float kArenaHalf = 40.0f;
// Camera offset from the drone. ChaseCamera turns x and z with the drone's heading but adds y
// along world up.
constexpr Vector3 kChaseOffset{0.0f, 0.175f, -0.75f};

// Eight entries match the constructor's upper limit on drones; AddEffects indexes this table with
// no wrap of its own.
const Color kTeamColors[8] = {{0.85f, 0.06f, 0.03f}, {0.03f, 0.22f, 0.9f},  {0.12f, 0.65f, 0.05f},
                              {0.95f, 0.62f, 0.02f}, {0.5f, 0.08f, 0.75f}, {0.95f, 0.3f, 0.02f},
                              {0.02f, 0.6f, 0.7f},   {0.8f, 0.8f, 0.82f}};
const char* const kDroneNames[8] = {"Player 1", "Player 2", "Player 3", "Player 4", "CPU 5", "CPU 6", "CPU 7", "CPU 8"};

Material Matte(const Color& color, float smoothness = 0.25f) {
  Material m;
  m.baseColor = color;
  m.smoothness = smoothness;
  return m;
}

// Emission may go above 1: {1, 0.35, 0.05} at strength 3 emits {3, 1.05, 0.15}. The base colour
// stays unscaled.
Material Glowing(const Color& color, float strength) {
  Material m;
  m.baseColor = color;
  m.emission = {color.r * strength, color.g * strength, color.b * strength};
  m.smoothness = 0.5f;
  return m;
}

// Puts the mesh on the world layer, which CameraMask leaves visible to the four cameras. Shadow
// casting keeps its default, so callers that don't want it must clear the flag afterwards.
MeshInstance Mesh(PrimitiveShape shape, const Vector3& position, const Quaternion& rotation, const Vector3& scale,
                  const Material& material) {
  MeshInstance mesh;
  mesh.shape = shape;
  mesh.model = Matrix4x4::TRS(position, rotation, scale);
  mesh.material = material;
  mesh.layer = TestArena::kWorldLayer;
  return mesh;
}

// Hides the other players' HUD layers. Camera 1 clears bits 8 to 11 and then sets bit 9 again, so
// it draws its own markers but not those of cameras 0, 2 and 3. The index must be 0 to 3.
uint32_t CameraMask(int camera) {
  uint32_t mask = kAllLayers;
  for (int k = 0; k < 4; ++k) mask &= ~(1u << (TestArena::kFirstHudLayer + k));
  return mask | (1u << (TestArena::kFirstHudLayer + camera));
}

// With several views, index 0 gets corner (0, 0.5), 1 gets (0.5, 0.5), 2 gets (0, 0) and 3 gets
// (0.5, 0).
Rect QuarterViewport(int index, int count) {
  if (count <= 1) return {0.0f, 0.0f, 1.0f, 1.0f};
  const float x = (index % 2) * 0.5f;
  const float y = index < 2 ? 0.5f : 0.0f;
  return {x, y, 0.5f, 0.5f};
}

// A single burst of 30 with no steady rate, so it shows again only when Update calls Play for the
// next interval. The positive y gravity makes the fire rise.
ParticleEmitterSettings Fireball() {
  ParticleEmitterSettings s;
  s.rate = 0.0f;
  s.bursts = {{0.0f, 30}};
  s.duration = 0.1f;
  s.lifetimeMin = 0.5f, s.lifetimeMax = 1.0f;
  s.speedMin = 0.5f, s.speedMax = 3.5f;
  s.spreadAngle = 180.0f;
  s.emitRadius = 0.4f;
  s.drag = 2.0f;
  s.sizeStart = 0.9f, s.sizeEnd = 2.6f;
  s.colorStart = {1.4f, 0.5f, 0.1f, 0.8f};
  s.colorMid = {0.9f, 0.2f, 0.04f, 0.5f};
  s.colorEnd = {0.3f, 0.05f, 0.02f, 0.0f};
  s.gravity = {0.0f, 1.5f, 0.0f};
  return s;
}

// Serves two uses. Sparks(0, 70) is a short burst in all directions, lasting 0.1; Sparks(60, 0) is
// a steady 50 degree spray whose duration of 0 goes with being played just once.
ParticleEmitterSettings Sparks(float rate, int burst) {
  ParticleEmitterSettings s;
  s.rate = rate;
  if (burst > 0) s.bursts = {{0.0f, burst}};
  s.duration = rate > 0.0f ? 0.0f : 0.1f;
  s.lifetimeMin = 0.4f, s.lifetimeMax = 1.1f;
  s.speedMin = 4.0f, s.speedMax = 11.0f;
  s.spreadAngle = burst > 0 ? 180.0f : 50.0f;
  s.gravity = {0.0f, -9.81f, 0.0f};
  s.drag = 0.6f;
  s.sizeStart = 0.05f, s.sizeEnd = 0.015f;
  s.colorStart = {9.0f, 6.0f, 2.5f, 1.0f};
  s.colorMid = {5.0f, 2.2f, 0.5f, 1.0f};
  s.colorEnd = {1.5f, 0.3f, 0.05f, 0.0f};
  return s;
}

// A burst gives a puff that also emits at its rate for 0.8 seconds; without a burst the duration
// is 0 and the smoke is a steady, narrow column.
ParticleEmitterSettings Smoke(float rate, int burst, float darkness) {
  ParticleEmitterSettings s;
  s.rate = rate;
  if (burst > 0) s.bursts = {{0.0f, burst}};
  s.duration = burst > 0 ? 0.8f : 0.0f;
  s.lifetimeMin = 2.0f, s.lifetimeMax = 3.8f;
  s.speedMin = 0.4f, s.speedMax = 1.6f;
  s.spreadAngle = burst > 0 ? 180.0f : 20.0f;
  s.emitRadius = 0.5f;
  s.gravity = {0.4f, 0.9f, 0.2f};
  s.drag = 0.8f;
  s.sizeStart = 0.8f, s.sizeEnd = 4.0f;
  s.spinSpeed = 0.6f;
  // The 0.03 floor keeps smoke from turning fully black at darkness 1. Darkness 0.6 gives 0.078
  // and 0.8 gives 0.054.
  const float g = 0.12f * (1.0f - darkness) + 0.03f;
  // Alpha goes from 0 to 0.55 and back to 0, so puffs fade in as well as out instead of popping
  // into view.
  s.colorStart = {g, g, g * 1.05f, 0.0f};
  s.colorMid = {g * 1.3f, g * 1.3f, g * 1.35f, 0.55f};
  s.colorEnd = {g * 1.8f, g * 1.8f, g * 1.85f, 0.0f};
  // Dark grey has to cover what lies behind it, which blending by alpha can do and adding light
  // cannot.
  s.blend = ParticleBlend::Alpha;
  return s;
}

ParticleEmitterSettings Trail(const Color& color) {
  ParticleEmitterSettings s;
  s.rate = 90.0f;
  s.lifetimeMin = 0.25f, s.lifetimeMax = 0.4f;
  s.speedMin = 0.0f, s.speedMax = 0.15f;
  s.spreadAngle = 180.0f;
  s.sizeStart = 0.016f, s.sizeEnd = 0.0f;
  // The 0.3 offset lifts weak channels, so a 0.03 component still starts at 0.39 and the trail has
  // a pale, hot head before it settles to the team colour.
  s.colorStart = {color.r * 3.0f + 0.3f, color.g * 3.0f + 0.3f, color.b * 3.0f + 0.3f, 0.9f};
  s.colorMid = {color.r * 2.0f, color.g * 2.0f, color.b * 2.0f, 0.5f};
  s.colorEnd = {color.r, color.g, color.b, 0.0f};
  return s;
}

ParticleEmitterSettings Sparkle() {
  ParticleEmitterSettings s;
  s.rate = 8.0f;
  s.lifetimeMin = 0.8f, s.lifetimeMax = 1.6f;
  s.speedMin = 0.2f, s.speedMax = 0.6f;
  s.spreadAngle = 40.0f;
  s.emitRadius = 0.5f;
  s.sizeStart = 0.12f, s.sizeEnd = 0.0f;
  s.colorStart = {0.6f, 3.0f, 3.5f, 1.0f};
  s.colorMid = {0.4f, 2.0f, 2.5f, 0.8f};
  s.colorEnd = {0.2f, 0.6f, 1.0f, 0.0f};
  return s;
}

// The modulo wraps indexes from 3 upwards; a negative index would fall outside the array.
Vector3 ExplosionSpot(int index) {
  const Vector3 spots[3] = {{3.0f, 1.2f, 9.0f}, {-9.0f, 1.5f, -2.0f}, {7.0f, 2.0f, -10.0f}};
  return spots[index % 3];
}

}  // namespace

TestArena::TestArena(const TestArenaOptions& options) : options_(options) {
  // Only one or four views exist, so 2 and 3 fall back to 1, and anything above 4 becomes 4.
  options_.viewports = options.viewports >= 4 ? 4 : 1;
  options_.drones = std::clamp(options.drones, 1, 8);
  drones_.resize(static_cast<size_t>(options_.drones));
  // Drones must be placed before AddEffects runs, because their trail emitters start at these
  // positions.
  for (int i = 0; i < options_.drones; ++i) drones_[static_cast<size_t>(i)] = DroneAt(i, 0.0f);
  // A temporary frame lets AddStatic append meshes as the other builders do; only its mesh list is
  // kept, for Fill to copy.
  RenderFrame statics;
  AddStatic(statics);
  static_meshes_ = std::move(statics.meshes);
  if (options_.particles) AddEffects();
}

TestArena::~TestArena() = default;

void TestArena::AddEffects() {
  // Counting up from a fixed number gives each emitter its own seed, so emitters with equal
  // settings don't share one.
  uint32_t seed = 11;
  const auto add = [&](ParticleEmitterSettings settings, const Vector3& at, const Quaternion& facing, float interval,
                       float first) {
    Effect e;
    e.simulator = std::make_unique<ParticleSimulator>(std::move(settings), seed++);
    e.simulator->SetPlacement(at, facing);
    e.simulator->SetEmissionScale(options_.particleShare);
    e.interval = interval;
    e.next = first;
    // Steady effects start here. Those with an interval wait until Update reaches their first
    // start time.
    if (interval == 0.0f) e.simulator->Play();
    effects_.push_back(std::move(e));
  };
  // Points the emitters' forward axis at the sky. Forward serves as the up hint because the world
  // up would be parallel to the direction looked along.
  const Quaternion up = Quaternion::LookRotation(Vector3::Up(), Vector3::Forward());
  for (int k = 0; k < 3; ++k) {
    // First starts at 0.3, 1.5 and 2.7 seconds with a period of 3.6 put the explosions 1.2 seconds
    // apart, also across the wrap: 0.3 + 3.6 is 3.9, which is 2.7 + 1.2.
    const float first = 0.3f + 1.2f * static_cast<float>(k);
    add(Fireball(), ExplosionSpot(k), up, 3.6f, first);
    add(Sparks(0.0f, 70), ExplosionSpot(k), up, 3.6f, first);
    add(Smoke(10.0f, 18, 0.6f), ExplosionSpot(k), up, 3.6f, first + 0.05f);
  }
  add(Smoke(9.0f, 0, 0.8f), {-14.0f, 0.5f, 12.0f}, up, 0.0f, 0.0f);
  add(Sparks(60.0f, 0), {12.0f, 3.0f, 4.0f}, Quaternion::LookRotation({-0.6f, 0.6f, 0.2f}), 0.0f, 0.0f);
  for (int b = 0; b < 6; ++b) {
    const float angle = static_cast<float>(b) * kPi / 3.0f + 0.5f;
    add(Sparkle(), {std::cos(angle) * 13.0f, 1.1f, std::sin(angle) * 13.0f}, up, 0.0f, 0.0f);
  }
  // Trails must be added last, one per drone in drone order, since Update finds them by counting
  // back from the end of the list.
  for (int i = 0; i < options_.drones; ++i) add(Trail(kTeamColors[i]), drones_[static_cast<size_t>(i)].position, up, 0.0f, 0.0f);
}

// Computes the state from index and time alone, so nothing accumulates and the path doesn't depend
// on the step size. Base radii are 7, 9.5, 12 and 14.5 for the first four drones and 1.5 more for
// the rest; odd drones circle the other way.
TestArena::DroneState TestArena::DroneAt(int index, float t) const {
  const float fi = static_cast<float>(index);
  const float radius = 7.0f + 2.5f * static_cast<float>(index % 4) + (index >= 4 ? 1.5f : 0.0f);
  const float speed = (0.16f + 0.015f * fi) * (index % 2 ? -1.0f : 1.0f);
  const float phase = fi * 2.1f;
  // A circle squashed to 85% in z, with slow drifts in z and height added. Drone 0 moves between
  // heights 0.6 and 3.8, and each later drone 0.3 higher.
  const auto at = [&](float time) {
    const float a = speed * time + phase;
    return Vector3{std::cos(a) * radius, 2.2f + 1.6f * std::sin(0.45f * time + fi) + 0.3f * fi,
                   std::sin(a) * radius * 0.85f + 2.0f * std::sin(0.3f * time + fi)};
  };
  DroneState d;
  d.position = at(t);
  // A forward difference over 0.05 seconds gives the direction of travel, so changes to the path
  // formula above carry over to the heading without a separate derivative.
  const Vector3 velocity = (at(t + 0.05f) - d.position) / 0.05f;
  const float bank = speed > 0.0f ? 14.0f : -14.0f;
  // Only 30% of the climb goes into the heading, which keeps the nose flatter than the path. The
  // bank is multiplied on the right, so it rolls the drone about its own forward axis.
  d.rotation = Quaternion::LookRotation(Vector3{velocity.x, velocity.y * 0.3f, velocity.z}) *
               Quaternion::AngleAxis(bank, Vector3::Forward());
  d.color = kTeamColors[index % 8];
  // Health swings between 0.35 and 0.95. The trail stays 0.12 ahead but stops at 1, so at 0.95 it
  // is 1 and not 1.07.
  d.health = 0.35f + 0.6f * (0.5f + 0.5f * std::sin(0.7f * t + fi * 1.3f));
  d.trail = std::min(1.0f, d.health + 0.12f);
  return d;
}

// The clock moves first, then the drones, then the effects, so trails are emitted from this step's
// positions.
void TestArena::Update(float dt) {
  time_ += dt;
  for (int i = 0; i < options_.drones; ++i) drones_[static_cast<size_t>(i)] = DroneAt(i, time_);
  // The drones' trails are the last effects.
  const size_t trail = effects_.size() >= drones_.size() ? effects_.size() - drones_.size() : effects_.size();
  for (size_t e = 0; e < effects_.size(); ++e) {
    Effect& effect = effects_[e];
    if (e >= trail) {
      const DroneState& d = drones_[e - trail];
      // Emits 0.13 behind the centre, just past the end of the body, which is 0.24 long. The
      // offset turns with the drone.
      effect.simulator->SetPlacement(d.position + d.rotation * Vector3{0.0f, 0.0f, -0.13f}, d.rotation);
    }
    // Adding the interval to the planned time, not to the current one, keeps the explosions in
    // step with each other. After a very long step an effect restarts once per Update until it has
    // caught up.
    if (effect.interval > 0.0f && time_ >= effect.next) {
      effect.simulator->Play();
      effect.next += effect.interval;
    }
    effect.simulator->Update(dt);
  }
}

// Called once by the constructor; anything that changes with time belongs in Fill instead.
void TestArena::AddStatic(RenderFrame& frame) const {
  const Quaternion none = Quaternion::Identity();
  auto& m = frame.meshes;
  // Far ground beyond the walls, and paving tiles inside them.
  MeshInstance ground = Mesh(PrimitiveShape::Plane, {0.0f, -0.05f, 0.0f}, none, {40.0f, 1.0f, 40.0f},
                             Matte({0.09f, 0.14f, 0.06f}, 0.05f));
  // The ground lies at -0.05, below the slab tops at 0, so it shows in the gaps between tiles
  // without overlapping their surface.
  ground.castShadows = false;
  m.push_back(ground);
  constexpr int kTiles = 10;
  // 80 / 10 gives 8 units a tile. Slabs are 7.88 wide, leaving gaps of 0.12, and the first is
  // centred at -36.
  const float tile = 2.0f * kArenaHalf / kTiles;
  for (int z = 0; z < kTiles; ++z) {
    for (int x = 0; x < kTiles; ++x) {
      const bool dark = (x + z) % 2 == 0;
      const float shade = dark ? 0.16f : 0.2f;
      const Color tone = dark ? Color{shade * 0.94f, shade, shade * 1.06f} : Color{shade, shade * 0.97f, shade * 0.9f};
      MeshInstance slab = Mesh(PrimitiveShape::Box,
                               {-kArenaHalf + tile * (static_cast<float>(x) + 0.5f), -0.1f,
                                -kArenaHalf + tile * (static_cast<float>(z) + 0.5f)},
                               none, {tile - 0.12f, 0.2f, tile - 0.12f},
                               Matte(tone, 0.35f));
      slab.castShadows = false;
      m.push_back(slab);
    }
  }
  // Perimeter walls with a glowing band along the top.
  for (int side = 0; side < 4; ++side) {
    // Sides 0 and 1 are the walls at z = 40 and -40, sides 2 and 3 those at x = 40 and -40. The
    // extra unit of length closes the corners, as walls are 1 thick and centred on the edge.
    const bool along_x = side < 2;
    const float sign = side % 2 ? -1.0f : 1.0f;
    const Vector3 centre = along_x ? Vector3{0.0f, 3.0f, sign * kArenaHalf} : Vector3{sign * kArenaHalf, 3.0f, 0.0f};
    const Vector3 size = along_x ? Vector3{2 * kArenaHalf + 1.0f, 6.0f, 1.0f} : Vector3{1.0f, 6.0f, 2 * kArenaHalf + 1.0f};
    m.push_back(Mesh(PrimitiveShape::Box, centre, none, size, Matte({0.3f, 0.27f, 0.24f}, 0.2f)));
    // The wall ends at height 6; the band is centred at 6.1 and 0.2 high, so it rests on top, and
    // it overhangs by 0.1 on each side.
    m.push_back(Mesh(PrimitiveShape::Box, centre + Vector3{0.0f, 3.1f, 0.0f}, none,
                     Vector3{size.x + 0.2f, 0.2f, size.z + 0.2f}, Glowing({0.05f, 0.7f, 0.9f}, 2.5f)));
  }
  // Pillars in two rings.
  for (int p = 0; p < 12; ++p) {
    // Pillars stand 30 degrees apart, alternating between radius 18 and 24, and every third one is
    // 12 high instead of 8.
    const float angle = static_cast<float>(p) * kPi / 6.0f;
    const float radius = p % 2 ? 24.0f : 18.0f;
    const float height = p % 3 == 0 ? 12.0f : 8.0f;
    const Vector3 base{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
    m.push_back(Mesh(PrimitiveShape::Box, base + Vector3{0.0f, 0.4f, 0.0f}, none, {3.0f, 0.8f, 3.0f},
                     Matte({0.22f, 0.21f, 0.2f}, 0.3f)));
    // The cylinder primitive is 2 units high, so half the height is the right scale: for height
    // 12, scale 6 centred at 6 spans 0 to 12, where the cap begins.
    m.push_back(Mesh(PrimitiveShape::Cylinder, base + Vector3{0.0f, height * 0.5f, 0.0f}, none,
                     {2.0f, height * 0.5f, 2.0f}, Matte({0.55f, 0.12f, 0.04f}, 0.35f)));
    m.push_back(Mesh(PrimitiveShape::Box, base + Vector3{0.0f, height + 0.25f, 0.0f}, none, {2.6f, 0.5f, 2.6f},
                     Matte({0.22f, 0.21f, 0.2f}, 0.3f)));
  }
  // Floating platforms and ring gates the drones weave through.
  for (int k = 0; k < 6; ++k) {
    const float angle = static_cast<float>(k) * kPi / 3.0f + 0.2f;
    const Vector3 centre{std::cos(angle) * 30.0f, 5.0f + static_cast<float>(k % 3) * 2.0f, std::sin(angle) * 30.0f};
    m.push_back(Mesh(PrimitiveShape::Box, centre, Quaternion::AngleAxis(static_cast<float>(k) * 25.0f, Vector3::Up()),
                     {6.0f, 0.5f, 4.0f}, Matte({0.08f, 0.3f, 0.4f}, 0.5f)));
  }
  for (int g = 0; g < 4; ++g) {
    const float angle = static_cast<float>(g) * kPi * 0.5f + kPi * 0.25f;
    const Vector3 centre{std::cos(angle) * 10.0f, 3.0f, std::sin(angle) * 10.0f};
    // The negated angle turns local x to point away from the arena centre, so the opening faces
    // along the circle the gates stand on.
    const Quaternion facing = Quaternion::AngleAxis(-angle * kRad2Deg, Vector3::Up());
    const Material frame_material = Matte({0.12f, 0.12f, 0.14f}, 0.6f);
    const Material glow = Glowing({1.0f, 0.35f, 0.05f}, 3.0f);
    m.push_back(Mesh(PrimitiveShape::Box, centre + facing * Vector3{0.0f, 2.0f, 0.0f}, facing, {4.4f, 0.4f, 0.4f}, frame_material));
    m.push_back(Mesh(PrimitiveShape::Box, centre + facing * Vector3{0.0f, -2.0f, 0.0f}, facing, {4.4f, 0.4f, 0.4f}, frame_material));
    m.push_back(Mesh(PrimitiveShape::Box, centre + facing * Vector3{2.0f, 0.0f, 0.0f}, facing, {0.4f, 4.4f, 0.4f}, frame_material));
    m.push_back(Mesh(PrimitiveShape::Box, centre + facing * Vector3{-2.0f, 0.0f, 0.0f}, facing, {0.4f, 4.4f, 0.4f}, frame_material));
    // The strip fills 1.7 to 1.8 from the centre, flush with the inner edge of the bar, and is
    // 0.05 deeper so it stands out in front and behind.
    m.push_back(Mesh(PrimitiveShape::Box, centre + facing * Vector3{0.0f, 1.75f, 0.0f}, facing, {3.6f, 0.1f, 0.45f}, glow));
    m.push_back(Mesh(PrimitiveShape::Box, centre + facing * Vector3{0.0f, -1.75f, 0.0f}, facing, {3.6f, 0.1f, 0.45f}, glow));
    m.push_back(Mesh(PrimitiveShape::Cylinder, centre + Vector3{0.0f, -3.5f, 0.0f}, none, {0.3f, 0.5f, 0.3f}, frame_material));
  }
  // Pines around the outside give the horizon some shape.
  for (int t = 0; t < 28; ++t) {
    const float angle = static_cast<float>(t) * 2.0f * kPi / 28.0f;
    const float radius = 52.0f + 9.0f * std::sin(static_cast<float>(t) * 2.3f);
    const float height = 7.0f + 4.0f * (0.5f + 0.5f * std::sin(static_cast<float>(t) * 1.7f));
    const Vector3 base{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
    m.push_back(Mesh(PrimitiveShape::Cylinder, base + Vector3{0.0f, 1.0f, 0.0f}, none, {0.6f, 1.0f, 0.6f},
                     Matte({0.22f, 0.12f, 0.06f})));
    // The cone starts at height 1.5 while the trunk reaches 2, so the overlap hides the join.
    // Unlike the cylinder, the cone is 1 unit high and takes the full height as scale.
    m.push_back(Mesh(PrimitiveShape::Cone, base + Vector3{0.0f, 1.5f + height * 0.5f, 0.0f}, none,
                     {height * 0.45f, height, height * 0.45f}, Matte({0.04f, 0.2f, 0.07f}, 0.1f)));
  }
  // Pads under the item boxes.
  for (int b = 0; b < 6; ++b) {
    // The same angle and radius are used for the sparkles in AddEffects and the boxes in Fill;
    // change the three together or they drift apart.
    const float angle = static_cast<float>(b) * kPi / 3.0f + 0.5f;
    m.push_back(Mesh(PrimitiveShape::Cylinder, {std::cos(angle) * 13.0f, 0.05f, std::sin(angle) * 13.0f}, none,
                     {1.6f, 0.05f, 1.6f}, Glowing({0.05f, 0.5f, 0.6f}, 0.8f)));
  }
}

// Parts are given in the drone's own space: the offset is rotated and then moved to the drone, and
// the part's rotation is applied inside the drone's.
void TestArena::AddDrone(RenderFrame& frame, const DroneState& d) const {
  const auto part = [&](PrimitiveShape shape, const Vector3& local, const Quaternion& rotation, const Vector3& scale,
                        const Material& material, bool shadows = true) {
    MeshInstance mesh = Mesh(shape, d.position + d.rotation * local, d.rotation * rotation, scale, material);
    mesh.castShadows = shadows;
    frame.meshes.push_back(mesh);
  };
  const Quaternion none = Quaternion::Identity();
  part(PrimitiveShape::Box, {0.0f, 0.0f, 0.0f}, none, {0.16f, 0.05f, 0.24f}, Matte(d.color, 0.65f));
  part(PrimitiveShape::Sphere, {0.0f, 0.03f, 0.03f}, none, {0.11f, 0.06f, 0.14f}, Matte({0.02f, 0.02f, 0.03f}, 0.92f));
  Material rotor = Matte({0.25f, 0.27f, 0.3f, 0.18f}, 0.6f);
  // The low alpha of 0.18 goes with this flag to make the rotors see-through discs; they also cast
  // no shadow.
  rotor.transparent = true;
  for (int arm = 0; arm < 4; ++arm) {
    const float sx = arm % 2 ? 1.0f : -1.0f;
    const float sz = arm < 2 ? 1.0f : -1.0f;
    // Arms reach to the corners, and opposite arms lie on one diagonal, so two angles are enough:
    // the corners (1, 1) and (-1, -1) both use 45 degrees.
    const Quaternion yaw = Quaternion::AngleAxis(sx * sz * 45.0f, Vector3::Up());
    part(PrimitiveShape::Box, {sx * 0.07f, 0.0f, sz * 0.07f}, yaw, {0.025f, 0.018f, 0.2f}, Matte({0.06f, 0.06f, 0.07f}, 0.4f));
    part(PrimitiveShape::Cylinder, {sx * 0.14f, 0.012f, sz * 0.14f}, none, {0.035f, 0.02f, 0.035f},
         Matte({0.12f, 0.12f, 0.13f}, 0.7f));
    part(PrimitiveShape::Cylinder, {sx * 0.14f, 0.035f, sz * 0.14f}, none, {0.14f, 0.002f, 0.14f}, rotor, false);
  }
  part(PrimitiveShape::Sphere, {-0.05f, 0.0f, 0.12f}, none, {0.025f, 0.025f, 0.025f}, Glowing(d.color, 5.0f), false);
  part(PrimitiveShape::Sphere, {0.05f, 0.0f, 0.12f}, none, {0.025f, 0.025f, 0.025f}, Glowing(d.color, 5.0f), false);
  part(PrimitiveShape::Sphere, {0.0f, 0.0f, -0.125f}, none, {0.03f, 0.02f, 0.02f}, Glowing({1.0f, 0.05f, 0.02f}, 5.0f), false);
}

// Follows the heading but not the bank or pitch, so the horizon stays level while the drone rolls.
// The index must be below the drone count, which Fill ensures.
RenderCamera TestArena::ChaseCamera(int index, int, int) const {
  const DroneState& d = drones_[static_cast<size_t>(index)];
  const Vector3 heading = d.rotation * Vector3::Forward();
  const Quaternion yaw = Quaternion::LookRotation({heading.x, 0.0f, heading.z});
  RenderCamera camera;
  const Vector3 behind = yaw * Vector3{kChaseOffset.x, 0.0f, kChaseOffset.z};
  camera.view.position = d.position + behind + Vector3{0.0f, kChaseOffset.y, 0.0f};
  const Quaternion look = Quaternion::LookRotation(d.position - camera.view.position);
  // Pitch comes from looking at the drone, about 13 degrees down for 0.175 above and 0.75 behind;
  // yaw comes from the heading, and roll is fixed at 0.
  camera.view.rotation = Quaternion::Euler(look.EulerAngles().x, yaw.EulerAngles().y, 0.0f);
  camera.view.fieldOfView = 60.0f;
  // The drone is only about 0.77 away, so a larger near distance could cut into it.
  camera.view.nearClip = 0.05f;
  camera.view.farClip = 400.0f;
  camera.view.viewport = QuarterViewport(index, options_.viewports);
  camera.cullingMask = CameraMask(index);
  camera.depth = index;
  camera.postProcess.saturation = 1.15f;
  camera.postProcess.vignette = 0.35f;
  return camera;
}

void TestArena::AddMarkers(RenderFrame& frame, int camera, const RenderCamera& view) const {
  for (int j = 0; j < options_.drones; ++j) {
    if (j == camera) continue;
    const DroneState& d = drones_[static_cast<size_t>(j)];
    const Vector3 at = d.position + Vector3{0.0f, 0.22f, 0.0f};
    // Scaling by distance cancels perspective and keeps markers about the same size on screen. At
    // rank 1 a marker 10 units away is scaled by 0.24, one 20 away by 0.48.
    const float distance = Distance(view.view.position, at);
    const float rank = j == 0 ? 1.618f : (j == 1 ? 1.382f : 1.0f);
    WorldCanvas marker;
    // This layer is the one CameraMask leaves on for this camera alone, and without the depth test
    // the marker shows through walls.
    marker.layer = kFirstHudLayer + camera;
    marker.depthTest = false;
    marker.model = Matrix4x4::TRS(at, view.view.rotation, Vector3::One() * (distance * 0.04f * rank * 0.6f));
    const Color color = j < 4 ? Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 0.95f} : Color{0.95f, 0.25f, 0.2f, 0.9f};
    // A corner radius of half the width turns the square into a disc; the next one does the same
    // with a 0.12 border, giving a ring around it.
    marker.list.Add(UiRect{{-0.3f, -0.3f, 0.6f, 0.6f}, color, 0, 1.0f, FillOrigin::Left, 0.3f, 0.0f});
    marker.list.Add(UiRect{{-0.5f, -0.5f, 1.0f, 1.0f}, color, 0, 1.0f, FillOrigin::Left, 0.5f, 0.12f});
    UiText name;
    name.text = kDroneNames[j];
    name.rect = {-3.0f, 0.6f, 6.0f, 0.8f};
    name.fontSize = 0.8f;
    name.color = {1.0f, 1.0f, 1.0f, 0.9f};
    name.align = TextAlign::Center;
    name.bold = true;
    marker.list.Add(name);
    frame.worldCanvases.push_back(std::move(marker));
  }
  // The crosshair floats ahead of the player's own drone.
  const DroneState& own = drones_[static_cast<size_t>(camera)];
  // The aim point lies 6 units along the drone's own forward axis, so the crosshair moves with its
  // pitch although the camera's yaw ignores it.
  const Vector3 aim = own.position + own.rotation * Vector3{0.0f, 0.0f, 6.0f};
  WorldCanvas crosshair;
  crosshair.layer = kFirstHudLayer + camera;
  crosshair.depthTest = false;
  crosshair.model = Matrix4x4::TRS(aim, view.view.rotation, Vector3::One() * (Distance(view.view.position, aim) * 0.05f));
  const Color white{1.0f, 1.0f, 1.0f, 0.85f};
  crosshair.list.Add(UiRect{{-0.5f, -0.5f, 1.0f, 1.0f}, white, 0, 1.0f, FillOrigin::Left, 0.5f, 0.08f});
  crosshair.list.Add(UiRect{{-0.06f, -0.06f, 0.12f, 0.12f}, white, 0, 1.0f, FillOrigin::Left, 0.06f, 0.0f});
  for (const float side : {-1.0f, 1.0f}) {
    // The ticks span -0.92 to -0.62 and 0.62 to 0.92, mirrored about the centre and just outside
    // the ring of radius 0.5.
    crosshair.list.Add(UiRect{{side > 0 ? 0.62f : -0.92f, -0.03f, 0.3f, 0.06f}, white, 0, 1.0f, FillOrigin::Left, 0.03f, 0.0f});
  }
  frame.worldCanvases.push_back(std::move(crosshair));
}

void TestArena::AddHud(RenderFrame& frame, int camera, const RenderCamera& view, int screen_width, int screen_height,
                       const FontSet* fonts) const {
  const PixelRect area = ViewportPixels(view.view.viewport, screen_width, screen_height);
  // A view 720 pixels high has scale 1. The split-screen factor comes after the clamp: a 360 pixel
  // quarter gets 0.5 * 1.5 = 0.75, so its text shrinks less than the view.
  const float scale = std::clamp(static_cast<float>(area.height) / 720.0f, 0.5f, 2.0f) * (options_.viewports > 1 ? 1.5f : 1.0f);
  const float w = static_cast<float>(area.width), h = static_cast<float>(area.height);
  const DroneState& d = drones_[static_cast<size_t>(camera)];
  ScreenCanvas canvas;
  // Ties the canvas to the camera added last, so the matching camera must be in the frame before
  // this call.
  canvas.camera = static_cast<int>(frame.cameras.size()) - 1;
  auto& list = canvas.list;
  const float m = 14.0f * scale;
  // Health: dark track, trailing damage, health, rim.
  const Rect bar{m, m, 210.0f * scale, 18.0f * scale};
  const float r = bar.height * 0.5f;
  list.Add(UiRect{{bar.x - 3 * scale, bar.y - 3 * scale, bar.width + 6 * scale, bar.height + 6 * scale},
                  {0.0f, 0.0f, 0.0f, 0.45f}, 0, 1.0f, FillOrigin::Left, r + 3 * scale, 0.0f});
  // Order matters here: the green bar covers the red one, leaving only the part by which trail
  // exceeds health. That is 0.12 of 210, about 25 pixels at scale 1.
  list.Add(UiRect{bar, {0.9f, 0.18f, 0.05f, 0.95f}, 0, d.trail, FillOrigin::Left, r, 0.0f});
  list.Add(UiRect{bar, {0.15f, 0.85f, 0.25f, 1.0f}, 0, d.health, FillOrigin::Left, r, 0.0f});
  list.Add(UiRect{bar, {1.0f, 1.0f, 1.0f, 0.55f}, 0, 1.0f, FillOrigin::Left, r, 1.5f * scale});
  UiText hp;
  hp.text = std::to_string(static_cast<int>(std::lround(d.health * 100.0f)));
  hp.rect = {bar.x + bar.width + 8.0f * scale, bar.y - 4 * scale, 60.0f * scale, bar.height + 8 * scale};
  hp.fontSize = 20.0f * scale;
  hp.bold = true;
  list.Add(hp);
  // Place and score, top left.
  UiText place;
  place.text = std::to_string(camera + 1);
  place.rect = {m, h - m - 52.0f * scale, 60.0f * scale, 52.0f * scale};
  place.fontSize = 52.0f * scale;
  place.bold = true;
  const Color places[4] = {{1.0f, 0.72f, 0.05f}, {0.75f, 0.78f, 0.82f}, {0.8f, 0.42f, 0.15f}, {1.0f, 1.0f, 1.0f}};
  place.color = places[std::min(camera, 3)];
  list.Add(place);
  UiText score;
  score.text = "Score " + std::to_string(120 - camera * 25);
  // The score starts after the measured place number; without fonts a fixed 30 scaled pixels
  // stands in for that width.
  score.rect = {m + (fonts ? fonts->Get(true).MeasureWidth(place.text, place.fontSize) : 30.0f * scale) + 10.0f * scale,
                h - m - 46.0f * scale, 200.0f * scale, 30.0f * scale};
  score.fontSize = 22.0f * scale;
  list.Add(score);
  // Weapon slot and ammunition, top right.
  const float slot = 54.0f * scale;
  const Rect slot_rect{w - m - slot, h - m - slot, slot, slot};
  list.Add(UiRect{slot_rect, {0.0f, 0.0f, 0.0f, 0.45f}, 0, 1.0f, FillOrigin::Left, 10.0f * scale, 0.0f});
  list.Add(UiRect{slot_rect, {1.0f, 1.0f, 1.0f, 0.6f}, 0, 1.0f, FillOrigin::Left, 10.0f * scale, 1.5f * scale});
  list.Add(UiRect{{slot_rect.x + slot * 0.42f, slot_rect.y + slot * 0.18f, slot * 0.16f, slot * 0.56f},
                  {0.95f, 0.35f, 0.05f}, 0, 1.0f, FillOrigin::Left, slot * 0.08f, 0.0f});
  UiText ammo;
  ammo.text = "x" + std::to_string(50 - camera * 7);
  // The text box ends 10 scaled pixels before the slot, and right alignment keeps that gap
  // whatever the number of digits.
  ammo.rect = {w - m - slot - 110.0f * scale, h - m - slot, 100.0f * scale, slot};
  ammo.fontSize = 24.0f * scale;
  ammo.align = TextAlign::Right;
  ammo.bold = true;
  list.Add(ammo);
  frame.screenCanvases.push_back(std::move(canvas));
}

// Rebuilds the whole frame from the current state, so it can be called repeatedly between Updates
// with the same result.
void TestArena::Fill(RenderFrame& frame, int screen_width, int screen_height, const FontSet* fonts) const {
  frame.Clear();
  Environment& e = frame.environment;
  e = Environment{};
  e.sunDirection = Vector3{0.45f, -0.7f, 0.55f}.Normalized();
  e.sunColor = {1.0f, 0.9f, 0.75f};
  e.sunIntensity = 1.9f;
  e.ambientSky = {0.2f, 0.26f, 0.38f};
  e.ambientGround = {0.12f, 0.1f, 0.08f};
  e.skyTop = {0.04f, 0.14f, 0.48f};
  e.skyHorizon = {0.42f, 0.52f, 0.66f};
  e.skyBottom = {0.3f, 0.32f, 0.3f};
  // Matching the fog to the horizon lets distant ground melt into the sky. Fog is complete at 160,
  // short of the ground's edge 200 units out.
  e.fogColor = e.skyHorizon;
  e.fog = FogMode::Linear;
  e.fogStart = 25.0f;
  e.fogEnd = 160.0f;

  // Assignment replaces the list, so it has to come before the moving meshes are appended.
  frame.meshes = static_meshes_;
  // Item boxes turn and bob.
  for (int b = 0; b < 6; ++b) {
    const float angle = static_cast<float>(b) * kPi / 3.0f + 0.5f;
    const Vector3 at{std::cos(angle) * 13.0f, 1.2f + 0.15f * std::sin(time_ * 2.0f + static_cast<float>(b)), std::sin(angle) * 13.0f};
    // A turn takes 6 seconds at 60 degrees per second, and the 30 degree stagger keeps
    // neighbouring boxes from turning in unison.
    const Quaternion spin = Quaternion::Euler(20.0f, time_ * 60.0f + static_cast<float>(b) * 30.0f, 10.0f);
    Material crate = Glowing({0.1f, 0.75f, 0.9f}, 0.45f);
    crate.smoothness = 0.8f;
    frame.meshes.push_back(Mesh(PrimitiveShape::Box, at, spin, {0.9f, 0.9f, 0.9f}, crate));
  }
  for (const DroneState& d : drones_) AddDrone(frame, d);
  for (const Effect& effect : effects_) {
    if (effect.simulator->ParticleCount() == 0) continue;
    frame.particles.push_back(effect.simulator->Batch());
  }
  // A camera needs a drone to follow: four views with two drones give two cameras, which keeps the
  // indexes into drones_ in range.
  const int cameras = std::min(options_.viewports, options_.drones);
  for (int c = 0; c < cameras; ++c) {
    frame.cameras.push_back(ChaseCamera(c, screen_width, screen_height));
    if (!options_.hud) continue;
    // The reference to the last camera stays valid through both calls because neither adds to the
    // camera list.
    AddMarkers(frame, c, frame.cameras.back());
    AddHud(frame, c, frame.cameras.back(), screen_width, screen_height, fonts);
  }
  if (!options_.hud) return;
  // Clock and split lines over the whole screen.
  ScreenCanvas overlay;
  overlay.sortOrder = 10;
  const float sw = static_cast<float>(screen_width), sh = static_cast<float>(screen_height);
  if (cameras > 1) {
    overlay.list.Add(UiRect{{sw * 0.5f - 2.0f, 0.0f, 4.0f, sh}, {0.02f, 0.02f, 0.03f, 1.0f}});
    overlay.list.Add(UiRect{{0.0f, sh * 0.5f - 2.0f, sw, 4.0f}, {0.02f, 0.02f, 0.03f, 1.0f}});
  }
  const float scale = std::clamp(sh / 720.0f, 0.5f, 2.0f);
  // Counts down from three minutes and stops at zero. At 65.4 seconds the cast gives 65, leaving
  // 115, shown as 1:55.
  const int seconds = std::max(0, 180 - static_cast<int>(time_));
  // With several views the clock sits centred where the split lines cross; with one it hangs 12
  // scaled pixels below the top edge.
  const Rect clock_rect{sw * 0.5f - 56.0f * scale, cameras > 1 ? sh * 0.5f - 20.0f * scale : sh - 52.0f * scale,
                        112.0f * scale, 40.0f * scale};
  overlay.list.Add(UiRect{clock_rect, {0.02f, 0.02f, 0.03f, 0.75f}, 0, 1.0f, FillOrigin::Left, 12.0f * scale, 0.0f});
  UiText clock;
  clock.text = std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
  clock.rect = clock_rect;
  clock.fontSize = 28.0f * scale;
  clock.align = TextAlign::Center;
  clock.bold = true;
  overlay.list.Add(clock);
  frame.screenCanvases.push_back(std::move(overlay));
}

}  // namespace engine
