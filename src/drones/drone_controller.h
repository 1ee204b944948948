#pragma once

#include <array>
#include <string>
#include <vector>

#include "drones/drone_records.h"
#include "match/enums.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Animator;
class AudioSource;
class Camera;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class CameraFacingBillboard;
class DroneSyncMsg;
class InGameUIManager;
class Rotator;

// A drone: its whole record, the registries through which drones find each other, and the
// dispatch of each frame and each physics step to the drone's behaviour. Behaviour lives in
// class-level operations that take the drone, so network and HUD code can run them for any
// drone.
class DroneController : public engine::Component {
 public:
  static constexpr float TESLACOIL_RADIUS = 16.0f;
  static constexpr float TESLACOIL_DAMAGE = 24.0f;
  static constexpr float AimFOV = 16.0f;
  static constexpr float SeekRate = 15.0f;
  // From death to respawn.
  static constexpr float RespawnSeconds = 3.0f;

  // Drones whose objects are active: every live, flying drone.
  static std::vector<engine::Handle<DroneController>> drones;
  // Every drone of the match, dead ones included; sorted best-first by the match loop. A drone
  // whose object is destroyed reads as none here until the match loop repairs the list.
  static std::vector<engine::Handle<DroneController>> allDrones;
  static const std::array<Weapon, 7> weapons;
  static const std::array<Weapon, 3> weapons2;

  Stats stats;
  float rotSpeedX = 45.0f;
  float rotSpeedY = 45.0f;
  float RateOfFire = 3.0f;
  Owner owner = Owner::KeyboardAndJoystick;
  Weapon weapon = Weapon::None;
  ScoreData scores;
  engine::Handle<engine::GameObject> MachineGunMuzzle;
  engine::Handle<engine::GameObject> MainWeaponMuzzle;
  engine::Handle<engine::GameObject> Flyswatter;
  std::vector<engine::Handle<Rotator>> Engines;
  engine::Handle<engine::GameObject> HUD;
  engine::Handle<engine::GameObject> Crosshair;
  engine::Handle<engine::ParticleSystem> teslaCoilParticles;
  engine::Handle<engine::ParticleSystem> Electrified;
  engine::Handle<engine::AudioSource> EngineSound;
  engine::Handle<engine::AudioSource> MachineGunSound;
  engine::Handle<engine::AudioSource> Tesla;
  engine::Handle<InGameUIManager> gui;
  engine::Handle<engine::Camera> playerCamera;
  std::vector<engine::Handle<CameraFacingBillboard>> billboards;
  engine::Handle<engine::Animator> anim;
  std::string ID;
  std::string PlayerName;
  engine::Vector3 input;
  bool CanUsePrimary = true;
  int BouncyBullets = 0;
  Drone type = Drone::Balanced;
  engine::Handle<engine::Rigidbody> rb;
  float Lift = 1.0f;
  float TimeToNextSecondaryFire = 0.0f;
  float TimeToNextRaycast = 0.0f;
  // The HUD canvas's transform: its local plane holds the crosshair.
  engine::Handle<engine::GameObject> HUDRect;
  engine::Vector3 targetCrosshairPosition;
  engine::Handle<DroneController> finalTarget;
  AIData aidata;
  float TimeToNextDroneSync = 0.0f;

  // Counted for the match summary of headless runs; no rule reads them.
  int shotsFired = 0;
  int specialsFired = 0;
  int pickupsTaken = 0;

  int Lives() const { return lives_; }
  void SetLives(int lives) { lives_ = lives; }

  // Drone ordering: see ranking.cpp.
  float Score() const;
  int CompareTo(const DroneController* other) const;

  static bool FindById(const std::string& id, DroneController*& drone);
  // Where the drone's body is this physics step: its rigidbody's position, else its transform's.
  static engine::Vector3 BodyPosition(const DroneController& drone);

  // Behaviour, run for any drone: flight (flight.cpp), firing (weapons.cpp), damage and pickups
  // (damage.cpp), the targeting scan and the computer pilot (ai_pilot.cpp).
  static void StaticUpdate(DroneController& drone);
  static void GetInput(DroneController& drone);
  static void SetEnginePitch(DroneController& drone);
  static void StaticFixedUpdate(DroneController& drone);
  static void ShootSecondary(DroneController& drone);
  static void ShootPrimary(DroneController& drone);
  static void UseTeslaCoil(DroneController& drone);
  static void UseFlyswatter(DroneController& drone);
  static void ApplyDamage(DroneController& drone, float ammount, DroneController& sender, bool vibrate);
  static void LookForTarget(DroneController& drone);
  static void AICycle(DroneController& drone);

  // Network play (replication.cpp): the per-frame step that replaces StaticUpdate, and the
  // state records of drones that other machines fly.
  static void NetworkUpdate(DroneController& drone);
  static void Sync(const DroneSyncMsg& msg);
  // The host's final word on a drone at the end of the match, this machine's own included:
  // every machine's table then shows the host's.
  static void SyncFinal(const DroneSyncMsg& msg);
  // On the host: the drones of a player who left the match are flown by the computer pilot
  // (and reported by the host) until that player comes back.
  static void HandToComputerPilot(const std::string& id);
  static void HandBackToPlayer(const std::string& id);
  // Whether this machine flies the drone and so decides its fate: always in a local match
  // and after the end; in a network match its own player's drone, and on the host the drones
  // of the computer pilot.
  bool IsFlownHere() const;
  // The state record of a drone flown here that has just died: every other machine shows
  // the death at once instead of seeing the drone fly on until it comes back.
  static void ReportDeath(const DroneController& drone);

  // What every machine shows of a death (damage.cpp): the drone stops, leaves its wreck and
  // is gone until it respawns.
  static void FallOutOfTheMatch(DroneController& drone);

  // The drone model's animator trigger for a held weapon; nullptr for none.
  static const char* WeaponTrigger(Weapon weapon);

  // Rumble hook; nothing rumbles.
  void Vibrate(float left, float right, float time);

  // Fires an animator trigger on the drone model, if it has one.
  void SetAnimatorTrigger(const std::string& trigger);

  // Index in allDrones, or −1.
  int Rank() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  int lives_ = 3;
};

}  // namespace game
