#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "drones/drone_records.h"
#include "match/enums.h"
#include "net/wire/messages.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/ui/sprite.h"

namespace engine {
class Animator;
class Camera;
class Selectable;
class Text;
}  // namespace engine

namespace game {

class CineCamera;
class DroneController;
class InGameUIManager;
class GamestateMsg;
class ObjectPool;
class SpawnDronesMsg;

// The match controller of a map scene, and the match settings the menus write before a map is
// loaded (one copy per process).
class GameEngine : public engine::Component {
 public:
  static constexpr float ITEMBOX_RESPAWN = 4.0f;
  static constexpr float ITEMBOX2_RESPAWN = 40.0f;
  static constexpr float ITEMBOX3_RESPAWN = 75.0f;
  static constexpr int DroneCount = 8;
  static constexpr float FlyswatterDuration = 5.0f;

  static GameEngine* Instance;
  // The running match's pool; nullptr outside a match.
  static ObjectPool* MatchPool();
  static game::Gamemode Gamemode;
  static game::Gametype Gametype;
  static AIDifficulty aidifficulty;
  static Drone P1Drone, P2Drone, P3Drone, P4Drone;
  static Owner P1Owner, P2Owner, P3Owner, P4Owner;
  static std::vector<engine::Handle<engine::GameObject>> ItemBoxes;
  static std::vector<engine::Handle<engine::GameObject>> Briefcases;
  static std::vector<engine::Handle<engine::GameObject>> GoldenBriefcases;
  static float DamageMultiplier;
  static std::vector<SpawnDronesMsg> spawnQueue;
  static const std::array<Drone, 3> Drones;

  static void GametypeRight();
  static void GametypeLeft();
  static void AIDifficultyRight();
  static void AIDifficultyLeft();
  // Puts the match settings back to the values the program starts with.
  static void ResetMatchSettings();
  static void ResetInputDefaults();

  engine::AudioMixerSnapshot DefaultSnapshot{"Default"};
  engine::AudioMixerSnapshot PausedSnapshot{"Paused"};
  engine::Handle<ObjectPool> pool;
  engine::Handle<engine::GameObject> PauseMenu;
  engine::Handle<engine::Text> Clock;
  engine::Handle<engine::Animator> guiAnim;
  engine::Handle<engine::Camera> pcamera1, pcamera2, pcamera3, pcamera4;
  engine::Handle<InGameUIManager> gui1, gui2, gui3, gui4;
  engine::Handle<engine::GameObject> Listener;
  engine::Sprite Bullet, BouncyBullet, Rocket, Homming, Glove, Flyswatter, TeslaCoil, Ricochet;
  engine::Template BalanceDroneTemplate, FastDroneTemplate, HeavyDroneTemplate;
  engine::Sprite FastDrone, BalancedDrone, HeavyDrone;
  engine::Template ResultsTableItemTemplate;
  engine::Handle<engine::GameObject> ResultsTable;
  engine::Color firstPlaceColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  engine::Color secondPlaceColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color thirdPlaceColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
  engine::Color otherPlaceColor{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color CPUColor{1.0f, 0.0f, 0.0f, 1.0f};
  engine::Color HumanColor{0.0f, 1.0f, 1.0f, 1.0f};
  // The colour of each local player's slot, on their drone's band and on their HUD; a slot
  // without one leaves both as they are.
  std::vector<engine::Color> PlayerColors;
  engine::Handle<CineCamera> cineCamera;
  engine::Handle<engine::Selectable> FirstSelected;
  engine::Handle<engine::Selectable> OptionsButton;
  engine::Handle<engine::Selectable> ContinueButton;
  engine::Handle<engine::GameObject> WaitForServer;
  bool IsPaused = false;
  bool HasEnded = false;
  float Timer = 180.0f;
  float TimeToNextGamestateSync = 0.0f;

  // The name a drone goes by in the results and the fight's messages; `human` tells whether
  // someone at this screen flies it.
  std::string ResultsName(const DroneController& drone, bool& human) const;

  // Weapon mappings.
  std::string WeaponToString(Weapon weapon) const;
  engine::GameObject* SpawnWeaponObject(Weapon weapon);
  const engine::Sprite* WeaponToSprite(Weapon weapon) const;

  // Set-up and the network client's queue.
  void SpawnFromInstructions();

  // The host's game state, applied on a client: the end of the match and the clock.
  static void SyncGamestate(const GamestateMsg& state);

  // Pause menu and leaving.
  void TooglePause();
  void PauseGame();
  void ResumeGame();
  void OpenOptions();
  void ReturnToMainMenu();
  void ExitGame();

  // Timed continuations of the match.
  void Respawn(float seconds, DroneController& drone);
  void Reactivate(engine::GameObject& object, float when);
  void TurnOffFlyswatter(DroneController& drone);

  void EndGame();

  // The clock's text and colour for a value of Timer; also raises DamageMultiplier near the end.
  void ShowClock(float timer);
  static std::string ClockText(float timer);

  int localPlayerSlots() const { return localPlayerSlots_; }

  // The rows of the results table as they were filled, for the headless runner.
  struct ResultRow {
    int place;
    std::string name;
    Drone model;
    long long points;
    bool human;
    ScoreData scores;
    int lives;
    int shotsFired;
    int specialsFired;
    int pickupsTaken;
  };
  const std::vector<ResultRow>& results() const { return results_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void ApplySplitScreenLayout();
  void SpawnLocalDrones();
  void MarkPlayerSlot(DroneController& drone, int slot) const;
  void DetachPlayerCameras();
  // Network play (game_engine_network.cpp).
  void StartNetworkMatch();
  void SpawnParticipantDrones();
  DroneController* SpawnPlayerDrone(Drone model, const engine::Vector3& position, const engine::Quaternion& rotation,
                                    const std::string& id, const std::string& name);
  void MakeThisPlayersDrone(DroneController& drone);
  bool RunNetworkFrame();
  void SendGamestateWhenDue();
  void CloseSession();
  void DisconnectDroneHandOver();
  DroneController* CreateDrone(Drone model, const engine::Vector3& position, const engine::Quaternion& rotation);
  const engine::Template& TemplateFor(Drone model) const;
  // A heading drawn at random, level: where a drone looks when it is placed.
  static engine::Quaternion RandomYaw();
  void RunLivesRule();
  void RunClock();
  void CountDown(float seconds);
  void SortRegistries();
  void PlaceListener();
  void FillResultsTable();

  int localPlayerSlots_ = 1;
  bool handsOverDrones_ = false;
  std::vector<ResultRow> results_;
  // The seconds behind Timer, counted without the rounding of a float, and the Timer they last
  // gave; a Timer that differs from it was set from outside and starts the count afresh.
  double secondsLeft_ = 0.0;
  float timerCounted_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace game
