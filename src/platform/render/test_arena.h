#pragma once

#include <memory>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/particle_simulator.h"
#include "platform/render/render_frame.h"

namespace engine {

struct TestArenaOptions {
  int viewports = 4;  // 1 or 4 chase cameras
  int drones = 8;
  bool particles = true;
  bool hud = true;
  float particleShare = 1.0f;
};

// A stand-alone arena with flying drones built from primitives, effects and HUDs: the picture
// the render demo shows, and the load the render benchmark and smoke test put on a renderer.
class TestArena {
 public:
  // Layers of the arena: world geometry, and one HUD layer per player camera.
  static constexpr int kWorldLayer = 0;
  static constexpr int kFirstHudLayer = 8;

  explicit TestArena(const TestArenaOptions& options = {});
  ~TestArena();

  void Update(float dt);
  // Replaces the frame's contents. `fonts` (may be null) centres the HUD texts.
  void Fill(RenderFrame& frame, int screen_width, int screen_height, const FontSet* fonts) const;
  float time() const { return time_; }

 private:
  struct DroneState {
    Vector3 position;
    Quaternion rotation;
    Color color;
    float health = 1.0f;
    float trail = 1.0f;
  };
  struct Effect {
    std::unique_ptr<ParticleSimulator> simulator;
    float interval = 0.0f;  // restarts every so many seconds; 0 runs for good
    float next = 0.0f;
  };

  DroneState DroneAt(int index, float time) const;
  RenderCamera ChaseCamera(int index, int screen_width, int screen_height) const;
  void AddStatic(RenderFrame& frame) const;
  void AddDrone(RenderFrame& frame, const DroneState& drone) const;
  void AddHud(RenderFrame& frame, int camera, const RenderCamera& view, int screen_width, int screen_height,
              const FontSet* fonts) const;
  void AddMarkers(RenderFrame& frame, int camera, const RenderCamera& view) const;
  void AddEffects();

  TestArenaOptions options_;
  float time_ = 0.0f;
  std::vector<DroneState> drones_;
  std::vector<Effect> effects_;
  std::vector<MeshInstance> static_meshes_;
};

}  // namespace engine
