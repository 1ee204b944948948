// GameEngine: waking, and the match set-up on its first frame.
#include "drones/drone_controller.h"
#include "input/mobile_controls.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "match/spawn_point.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/engine.h"
#include "platform/random/random.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "presentation/camera_rig.h"
#include "presentation/in_game_ui_manager.h"
#include "presentation/player_marking.h"
#include "platform/ui/selectable.h"
#include "platform/ui/animator.h"

namespace game {
namespace {

// How the screen is divided for a mode. The rects are x, y, width and height as fractions of the
// screen, with y counted from the bottom; only the first camerasShown entries are applied.
struct Viewports {
  int camerasShown;
  int hudsShown;
  engine::Rect rects[4];
};

Viewports LayoutFor(game::Gamemode mode) {
  const engine::Rect topLeft{0, 0.5f, 0.5f, 0.5f}, topRight{0.5f, 0.5f, 0.5f, 0.5f};
  const engine::Rect bottomLeft{0, 0, 0.5f, 0.5f}, bottomRight{0.5f, 0, 0.5f, 0.5f};
  switch (mode) {
    case Gamemode::FourPlayers: return {4, 4, {topLeft, topRight, bottomLeft, bottomRight}};
    // Three players still fill four quarters: the fourth camera is shown without a HUD. Since the
    // number of HUDs also sets the number of local slots, the fourth drone goes to the computer.
    case Gamemode::ThreePlayers: return {4, 3, {topLeft, topRight, bottomLeft, bottomRight}};
    case Gamemode::TwoPlayers: return {2, 2, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}, {}, {}}};
    default: return {1, 1, {{0, 0, 1, 1}, {}, {}, {}}};
  }
}

}  // namespace

// A turn about the vertical axis only, so drones start level; a random value of 0.25 gives 90
// degrees.
engine::Quaternion GameEngine::RandomYaw() { return engine::Quaternion::Euler(0, engine::Random::Shared().Value() * 360.0f, 0); }

void GameEngine::Awake() { Instance = this; }

void GameEngine::OnDestroy() {
  DisconnectDroneHandOver();
  // Clears the pointer only if it is still this object's, so that an engine that woke in the
  // meantime stays registered.
  if (Instance == this) Instance = nullptr;
}

// The layout has to come before the spawning, because SpawnLocalDrones reads the localPlayerSlots_
// it sets. In a network match a client whose spawn queue is still empty gets no drones here;
// RunNetworkFrame tries the queue again each frame.
void GameEngine::Start() {
  ResetInputDefaults();
  auto collect = [this](const char* tag) {
    std::vector<engine::Handle<engine::GameObject>> found;
    for (engine::GameObject* object : engine().FindGameObjectsWithTag(tag)) found.emplace_back(object);
    return found;
  };
  ItemBoxes = collect("ItemBox");
  Briefcases = collect("ItemBox2");
  GoldenBriefcases = collect("ItemBox3");
  ApplySplitScreenLayout();
  if (Gamemode == Gamemode::Network) {
    StartNetworkMatch();
  } else {
    SpawnLocalDrones();
    // A local match has nobody to wait for, so the notice goes at once. In a network match the
    // spawning code removes it instead, on a client only when instructions have arrived.
    if (WaitForServer) scene().Destroy(*WaitForServer);
  }
  DetachPlayerCameras();
}

void GameEngine::DetachPlayerCameras() {
  for (const auto& camera : {pcamera1, pcamera2, pcamera3, pcamera4}) {
    if (camera) camera->transform().SetParent(nullptr, true);
  }
}

void GameEngine::ApplySplitScreenLayout() {
  const Viewports layout = LayoutFor(Gamemode);
  const engine::Handle<engine::Camera> cameras[4] = {pcamera1, pcamera2, pcamera3, pcamera4};
  const engine::Handle<InGameUIManager> huds[4] = {gui1, gui2, gui3, gui4};
  for (int i = 0; i < 4; ++i) {
    if (engine::Camera* camera = cameras[i].get()) {
      camera->gameObject().SetActive(i < layout.camerasShown);
      if (i < layout.camerasShown) camera->rect = layout.rects[i];
    }
    if (InGameUIManager* hud = huds[i].get()) hud->gameObject().SetActive(i < layout.hudsShown);
  }
  // Slots below this number belong to players at this machine; SpawnLocalDrones gives the rest to
  // the computer.
  localPlayerSlots_ = layout.hudsShown;
  // With a single full-screen view the clock moves to the bottom edge: pivot and both anchors at y
  // = 0 make the offset of 16 count upwards from there. The horizontal anchors stay as they were.
  if (layout.camerasShown == 1 && Clock) {
    if (auto* rect = Clock->GetComponent<engine::RectTransform>()) {
      rect->pivot.y = 0;
      rect->anchorMin.y = 0;
      rect->anchorMax.y = 0;
      rect->anchoredPosition = {0, 16};
    }
  }
}

const engine::Template& GameEngine::TemplateFor(Drone model) const {
  switch (model) {
    case Drone::Fast: return FastDroneTemplate;
    case Drone::Heavy: return HeavyDroneTemplate;
    default: return BalanceDroneTemplate;
  }
}

// Returns null when nothing was instantiated or the object carries no DroneController, so callers
// must check before filling in the drone.
DroneController* GameEngine::CreateDrone(Drone model, const engine::Vector3& position, const engine::Quaternion& rotation) {
  engine::GameObject* object = engine::Instantiate(TemplateFor(model), scene(), position, rotation);
  return object ? object->GetComponent<DroneController>() : nullptr;
}

// Fills DroneCount slots, players first. With two players and six drones, slots 0 and 1 are local
// and 2 to 5 are the computer's. The four-element arrays are read only for local slots, of which
// LayoutFor allows at most four, so DroneCount may be larger.
void GameEngine::SpawnLocalDrones() {
  const Drone models[4] = {P1Drone, P2Drone, P3Drone, P4Drone};
  const Owner owners[4] = {P1Owner, P2Owner, P3Owner, P4Owner};
  const engine::Handle<engine::Camera> cameras[4] = {pcamera1, pcamera2, pcamera3, pcamera4};
  const engine::Handle<InGameUIManager> huds[4] = {gui1, gui2, gui3, gui4};
  for (int slot = 0; slot < DroneCount; ++slot) {
    // Drawn for every slot, though only the computer's drones use it; a player keeps the model
    // chosen for the slot.
    const Drone randomModel = Extensions::Random(Drones);
    const bool local = slot < localPlayerSlots_;
    const Owner owner = local ? owners[slot] : Owner::CPU;
    // This also skips a local slot whose owner is set to CPU, not just the slots after the
    // players.
    if (owner == Owner::CPU && aidifficulty == AIDifficulty::None) continue;
    const Drone model = local ? models[slot] : randomModel;
    const engine::Vector3 position = SpawnPoint::RandomPoint();
    DroneController* drone = CreateDrone(model, position, RandomYaw());
    if (!drone) continue;
    drone->owner = owner;
    drone->type = model;
    drone->gui = local ? huds[slot] : engine::Handle<InGameUIManager>();
    // Layer names count from 1, so slot 2 uses "HUD3"; the computer's drones all share "HUD1". If
    // the name is unknown the index is negative and the HUD keeps its layer.
    const std::string layerName = "HUD" + std::to_string(local ? slot + 1 : 1);
    const int hudLayer = engine().assets().LayerFromName(layerName);
    if (drone->HUD && hudLayer >= 0) drone->HUD->SetLayer(hudLayer);
    if (InGameUIManager* hud = drone->gui.get()) hud->player = drone;
    // Needs drone->gui to be set already, since the HUD is coloured through it.
    if (local) MarkPlayerSlot(*drone, slot);
    drone->playerCamera = local ? cameras[slot] : engine::Handle<engine::Camera>();
    if (engine::Camera* camera = drone->playerCamera.get()) {
      if (auto* rig = camera->GetComponent<CameraRig>()) rig->target = drone;
    }
    if (slot == 0 && MobileControls::Instance) MobileControls::Instance->player = drone;
  }
}

// Slots count from 0. One without an entry in PlayerColors is left unmarked, so a short colour
// list does no harm.
void GameEngine::MarkPlayerSlot(DroneController& drone, int slot) const {
  if (slot < 0 || slot >= static_cast<int>(PlayerColors.size())) return;
  const engine::Color& color = PlayerColors[static_cast<size_t>(slot)];
  if (auto* marking = drone.GetComponent<PlayerMarking>()) marking->Show(color);
  if (InGameUIManager* hud = drone.gui.get()) hud->SetPlayerColor(color);
}

}  // namespace game

namespace game {

}  // namespace game
