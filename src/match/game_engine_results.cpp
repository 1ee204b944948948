// GameEngine: the end of the match and the results table.
#include <algorithm>
#include <cmath>

#include "drones/drone_controller.h"
#include "frontend/saved_data.h"
#include "input/mobile_controls.h"
#include "match/game_engine.h"
#include "match/network_play.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/engine.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/text.h"
#include "presentation/cine_camera.h"
#include "presentation/in_game_ui_manager.h"
#include "presentation/results_table_item.h"

namespace game {

// Gives the name for a results row and, through human, which background colour the row gets. In a
// network match only the drone flown on this machine counts as human, so the other participants'
// rows take CPUColor. In a local match the answer depends on drone.owner, so it must be asked
// before FillResultsTable overwrites that field.
std::string GameEngine::ResultsName(const DroneController& drone, bool& human) const {
  if (Gamemode == Gamemode::Network) {
    human = NetworkPlay::IsThisPlayer(drone.ID);
    return drone.PlayerName;
  }
  human = true;
  const std::string saved = SavedData::PlayerName();
  if (drone.owner != Owner::CPU) {
    // The owners are tried in slot order and the first match wins. With "Ace" as the saved name, a
    // single player is listed as "Ace", while two players on one machine become "Ace (1)" and "Ace
    // (2)". An owner that matches none of the four falls through to "CPU".
    if (drone.owner == P1Owner) return Gamemode == Gamemode::Singleplayer ? saved : saved + " (1)";
    if (drone.owner == P2Owner) return saved + " (2)";
    if (drone.owner == P3Owner) return saved + " (3)";
    if (drone.owner == P4Owner) return saved + " (4)";
  }
  human = false;
  return "CPU";
}

// There is no guard in here: the callers test HasEnded first, because a second run would add every
// row and every results_ entry again. Setting the flag at the top also stops PlaceListener, which
// would otherwise keep moving the listener away from the spectator camera.
void GameEngine::EndGame() {
  HasEnded = true;
  if (guiAnim) guiAnim->SetTrigger("End");
  // The sort below and FillResultsTable both dereference each handle unchecked, so empty ones must
  // be gone before either runs.
  std::erase_if(DroneController::allDrones, [](const auto& d) { return !d; });
  // The order made here decides the places. Being stable, the sort leaves drones that compare
  // equal in the order they already had.
  std::stable_sort(DroneController::allDrones.begin(), DroneController::allDrones.end(),
                   [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
  FillResultsTable();
  for (const auto& hud : {gui1, gui2, gui3, gui4}) {
    if (hud) hud->gameObject().SetActive(false);
  }
  for (const auto& camera : {pcamera1, pcamera2, pcamera3, pcamera4}) {
    if (camera) camera->gameObject().SetActive(false);
  }
  if (MobileControls::Instance) MobileControls::Instance->gameObject().SetActive(false);
  if (CineCamera* spectator = cineCamera.get()) {
    spectator->gameObject().SetActive(true);
    if (auto* camera = spectator->GetComponent<engine::Camera>()) {
      camera->SetEnabled(true);
      camera->rect = {0, 0, 1, 1};
    }
    if (Listener) {
      // The local position and rotation are cleared after the parenting, so the listener sits
      // exactly on the spectator camera and travels with it.
      Listener->transform().SetParent(&spectator->transform(), true);
      Listener->transform().SetLocalPosition({0, 0, 0});
      Listener->transform().SetLocalRotation(engine::Quaternion::Identity());
    }
  }
  engine::EventSystem::Select(engine(), ContinueButton.get());
  // The session is closed last, when results_ and the table have already been filled from the
  // drones.
  CloseSession();
}

// Expects allDrones sorted and free of empty handles, as EndGame leaves it. Places simply count
// up, so two drones with equal scores still get different places, such as 1 and 2.
void GameEngine::FillResultsTable() {
  int place = 0;
  for (const auto& handle : DroneController::allDrones) {
    DroneController& drone = *handle;
    ++place;
    if (place == 1) {
      if (CineCamera* spectator = cineCamera.get()) {
        spectator->target = &drone;
        spectator->SwitchTarget = false;
      }
    }
    // Without a ResultsTable there is no row and item stays null, but the loop goes on: the entry
    // in results_ and the changes to the drone do not depend on the display.
    engine::GameObject* row = ResultsTable ? engine::Instantiate(ResultsTableItemTemplate, scene(), &ResultsTable->transform())
                                           : nullptr;
    ResultsTableItem* item = row ? row->GetComponent<ResultsTableItem>() : nullptr;
    const engine::Color placeColor = place == 1   ? firstPlaceColor
                                     : place == 2 ? secondPlaceColor
                                     : place == 3 ? thirdPlaceColor
                                                  : otherPlaceColor;
    bool human = true;
    const std::string name = ResultsName(drone, human);
    // In the default rounding mode halves go to the even neighbour: 2.5 points show as 2 and 3.5
    // as 4. The table and results_ both use this rounded value.
    const float points = std::nearbyint(drone.Score());
    if (item) {
      if (item->Place) {
        item->Place->text = std::to_string(place);
        item->Place->color = placeColor;
      }
      if (item->PlayerName) item->PlayerName->text = name;
      if (item->BG) item->BG->color = human ? HumanColor : CPUColor;
      if (item->Drone) {
        item->Drone->sprite = drone.type == Drone::Fast ? FastDrone : drone.type == Drone::Heavy ? HeavyDrone : BalancedDrone;
      }
      if (item->Points) item->Points->text = std::to_string(static_cast<long long>(points));
    }
    results_.push_back({place, name, drone.type, static_cast<long long>(points), human, drone.scores, drone.Lives(),
                        drone.shotsFired, drone.specialsFired, drone.pickupsTaken});
    // Every drone belongs to the computer from here on, the players' own included. This has to
    // follow the ResultsName call, which would otherwise report each local player as "CPU".
    drone.owner = Owner::CPU;
    if (engine::AudioSource* sound = drone.EngineSound.get()) sound->volume = 0.618f;
    if (drone.HUD) scene().Destroy(*drone.HUD);
  }
}

}  // namespace game
