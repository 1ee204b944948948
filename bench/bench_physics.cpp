// One physics step of an arena: 64 moving bodies among 200 static boxes, and the queries the
// game makes against such a scene.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

constexpr int kMovingBodies = 64;
constexpr int kStaticBoxes = 200;
constexpr float kArena = 60.0f;

// Counts collision enters, so the figures show that the bodies do meet things.
class Bump : public engine::Component {
 public:
  static inline int count = 0;
  void OnCollisionEnter(const engine::Collision&) override { ++count; }
};

// Keeps a body hovering and moving, the way the flight model does, so the scene stays busy.
class Hover : public engine::Component {
 public:
  engine::Rigidbody* body = nullptr;
  engine::Vector3 cruise;
  bool turnBack = true;

 protected:
  void FixedUpdate() override {
    body->AddForce(engine::Vector3{0, 9.81f, 0}, engine::ForceMode::Acceleration);
    // Steers towards the cruise velocity, level flight included, as the flight model's brakes do.
    body->AddForce((cruise - body->velocity()) * 2.0f, engine::ForceMode::Acceleration);
    body->SetAngularVelocity(engine::Vector3::Zero());
  }

 public:
  // Turns back from whatever it hits, so bodies keep flying instead of piling up on walls.
  void OnCollisionEnter(const engine::Collision&) override {
    if (turnBack) cruise = -cruise;
  }
};

struct Arena {
  engine::Engine engine{engine::EngineOptions{}};
  engine::PhysicsWorld& world = engine.AddService(std::make_unique<engine::PhysicsWorld>());
  std::mt19937 random{7};

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

  engine::GameObject& Make(const char* name, const engine::Vector3& position) {
    engine::GameObject& object = engine.keptScene().CreateGameObject(name);
    object.transform().SetPosition(position);
    return object;
  }

  void AddStatic(const engine::Vector3& position, const engine::Vector3& size) {
    engine::GameObject& box = Make("Static", position);
    box.AddComponent<engine::BoxCollider>().size = size;
    box.AddComponent<Bump>();
  }

  explicit Arena(bool turnBack = true) : turnBack_(turnBack) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    AddStatic({0, -0.5f, 0}, {2 * kArena, 1, 2 * kArena});
    AddStatic({kArena, 10, 0}, {1, 20, 2 * kArena});
    AddStatic({-kArena, 10, 0}, {1, 20, 2 * kArena});
    AddStatic({0, 10, kArena}, {2 * kArena, 20, 1});
    AddStatic({0, 10, -kArena}, {2 * kArena, 20, 1});
    for (int i = 5; i < kStaticBoxes; ++i) {
      AddStatic({Uniform(-kArena, kArena), Uniform(0, 15), Uniform(-kArena, kArena)},
                {Uniform(0.5f, 4), Uniform(0.5f, 6), Uniform(0.5f, 4)});
    }
    for (int i = 0; i < kMovingBodies; ++i) AddDrone();
  }

  // A hull with two rotor guards: a compound body like the game's drones.
  void AddDrone() {
    engine::GameObject& drone = Make("Drone", {Uniform(-50, 50), Uniform(2, 12), Uniform(-50, 50)});
    drone.AddComponent<engine::BoxCollider>().size = {1, 0.3f, 1};
    for (const float side : {-0.7f, 0.7f}) {
      engine::GameObject& guard = engine.keptScene().CreateGameObject("Guard", &drone.transform());
      guard.transform().SetLocalPosition({side, 0, 0});
      guard.AddComponent<engine::SphereCollider>().radius = 0.3f;
    }
    engine::Rigidbody& body = drone.AddComponent<engine::Rigidbody>();
    Hover& hover = drone.AddComponent<Hover>();
    hover.body = &body;
    hover.cruise = {Uniform(-8, 8), 0, Uniform(-8, 8)};
    hover.turnBack = turnBack_;
    drone.AddComponent<Bump>();
  }

  void Step() { engine.RunFrame(engine.time().fixedDeltaTime()); }

 private:
  bool turnBack_;
};

// Argument 1: bodies turn back from what they hit (ordinary flight, a few contacts at a time).
// Argument 0: they keep pushing, so nearly every body ends up pressed against geometry.
void BM_PhysicsStep(benchmark::State& state) {
  Arena arena(state.range(0) != 0);
  for (int i = 0; i < 50; ++i) arena.Step();  // settle, so the pairs and contacts exist
  Bump::count = 0;
  for (auto _ : state) arena.Step();
  state.counters["moving"] = kMovingBodies;
  state.counters["static"] = kStaticBoxes;
  state.counters["enters_per_step"] = static_cast<double>(Bump::count) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  Arena arena;
  for (int i = 0; i < 10; ++i) arena.Step();
  int hits = 0;
  for (auto _ : state) {
    const engine::Vector3 origin{arena.Uniform(-50, 50), 5, arena.Uniform(-50, 50)};
    const engine::Vector3 direction{arena.Uniform(-1, 1), arena.Uniform(-0.2f, 0.2f), arena.Uniform(-1, 1)};
    engine::RaycastHit hit;
    hits += arena.world.Raycast(origin, direction, 500, &hit) ? 1 : 0;
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_OverlapSphere16(benchmark::State& state) {
  Arena arena;
  for (int i = 0; i < 10; ++i) arena.Step();
  size_t found = 0;
  for (auto _ : state) {
    found += arena.world.OverlapSphere({arena.Uniform(-50, 50), 5, arena.Uniform(-50, 50)}, 16).size();
  }
  state.counters["colliders_found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphere16);

}  // namespace
