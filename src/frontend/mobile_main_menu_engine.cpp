/*
 * Drives a main menu for one local player, who steps through maps, drones, game types and
 * difficulties with buttons. Drone, game type and difficulty are kept in GameEngine's statics and
 * the map in CurrentMap, and the widgets are refreshed after a change. A single game loads
 * CurrentMap directly; network games pass through EnterLobby, which sets IsInLobby. While that
 * flag is set, Update announces the drone and refreshes the lobby's status each frame, until
 * Return clears it and closes the session. Widget handles are tested before they are written to,
 * so a layout may leave widgets out.
 */
#include "frontend/mobile_main_menu_engine.h"

#include "frontend/main_menu_engine.h"
#include "frontend/menu_lobby.h"
#include "frontend/menu_shared.h"
#include "frontend/options_manager.h"
#include "frontend/saved_data.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "net/online_matchmaking.h"
#include "net/wifi_game_discovery.h"
#include "net/wire/messages.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/animator.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "remote/remote_joystick_server.h"

namespace game {

MobileMainMenuEngine* MobileMainMenuEngine::Instance = nullptr;

namespace {

std::string DroneNameId(Drone drone) {
  switch (drone) {
    case Drone::Fast: return "drone_fast";
    case Drone::Heavy: return "drone_heavy";
    default: return "drone_balanced";
  }
}

}  // namespace

Drone MobileMainMenuEngine::MoveLeft(Drone previous) { return MainMenuEngine::MoveLeft(previous); }
Drone MobileMainMenuEngine::MoveRight(Drone previous) { return MainMenuEngine::MoveRight(previous); }

const engine::Sprite& MobileMainMenuEngine::DroneSprite(Drone drone) const {
  return DroneSprites{FastDrone, BalancedDrone, HeavyDrone}.Of(drone);
}

// The window keeps the screen from dimming for the whole run, so waking needs no more.
void MobileMainMenuEngine::Awake() { Instance = this; }

void MobileMainMenuEngine::OnDestroy() {
  // Another menu may have registered itself before this one is destroyed; its pointer must then
  // stay.
  if (Instance == this) Instance = nullptr;
}

// The match settings are statics that outlive a scene, so the ones set here are reset on entry.
// They come before the calls that display them: ShowDrone reads P1Drone and SetGametypeText reads
// Gametype. The difficulty is not reset, so its last value is shown.
void MobileMainMenuEngine::Start() {
  GameEngine::P1Drone = Drone::Balanced;
  GameEngine::P1Owner = Owner::KeyboardAndJoystick;
  GameEngine::Gamemode = Gamemode::Singleplayer;
  GameEngine::Gametype = Gametype::Time;
  index = 0;
  SetNewMap();
  SetGametypeText();
  SetAIDifficultyText();
  if (PlayerName) PlayerName->SetTextWithoutNotify(SavedData::PlayerName());
  ShowRandomBackgrounds(DecorationBG.get(), DecorationFG.get(), ogcolor, maps);
  ShowDrone();
}

void MobileMainMenuEngine::Update() {
  // The name is stored on each frame, so other code that reads it from SavedData, such as the
  // host's announcement, gets what the field holds without a confirm step.
  if (PlayerName) SavedData::SetPlayerName(PlayerName->text());
  CrossFadeBackground(DecorationBG.get(), DecorationFG.get(), ogcolor, Timer, Timer2, time().deltaTime(), maps);
  ShowLoadingProgress();
  if (IsInLobby) {
    AnnounceDroneOnceLoggedIn();
    ShowLobbyStatus();
  }
}

void MobileMainMenuEngine::SelectRightMap() {
  if (maps.empty()) return;
  // Wraps past the end: with three maps, index 2 goes to 0.
  index = index + 1 >= static_cast<int>(maps.size()) ? 0 : index + 1;
  SetNewMap();
}

void MobileMainMenuEngine::SelectLeftMap() {
  if (maps.empty()) return;
  // Wraps before the start: with three maps, index 0 goes to 2. The check for an empty list above
  // matters here, as the index would otherwise become -1.
  index = index - 1 < 0 ? static_cast<int>(maps.size()) - 1 : index - 1;
  SetNewMap();
}

void MobileMainMenuEngine::SetNewMap() {
  // With no maps, index 0 is already out of range, and CurrentMap stays as it was.
  if (index < 0 || index >= static_cast<int>(maps.size())) return;
  CurrentMap = maps[static_cast<size_t>(index)];
  ShowMap(CurrentMap);
}

void MobileMainMenuEngine::ShowMap(const MapObject& map) {
  for (const auto& label : CurrentMapTexts) {
    if (label) label->text = map.MapName;
  }
  if (CurrentMapPreviewImage) CurrentMapPreviewImage->sprite = map.Preview;
  // The loading screen gets its picture along with the preview, so that showing it later only
  // takes activating it.
  if (LoadingScreen) LoadingScreen->sprite = map.Preview;
}

void MobileMainMenuEngine::DroneLeft() { SetDrone(MoveLeft(GameEngine::P1Drone)); }
void MobileMainMenuEngine::DroneRight() { SetDrone(MoveRight(GameEngine::P1Drone)); }

// Outside a lobby the pick only changes the local setting. In a lobby it must also reach this
// player's record and the other machines. A guest not yet logged in loses nothing, because
// AnnounceDroneOnceLoggedIn later sends whatever P1Drone holds by then.
void MobileMainMenuEngine::SetDrone(Drone drone) {
  GameEngine::P1Drone = drone;
  ShowDrone();
  if (!IsInLobby) return;
  BrantelNetworkManager::ThisPlayer.drone = drone;
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  // The host's own entry is the first of its list; its guests learn of the change by message.
  if (BrantelNetworkManager::IsServer && !session->serverPlayers.empty()) session->serverPlayers.front().drone = drone;
  session->SendToAll(SelectedDroneMsg::Create(drone), BrantelNetworkManager::reliableChannel);
}

void MobileMainMenuEngine::ShowDrone() {
  const engine::Sprite& picture = DroneSprite(GameEngine::P1Drone);
  if (CurrentDroneImage) CurrentDroneImage->sprite = picture;
  if (CurrentDroneImageNetwork) CurrentDroneImageNetwork->sprite = picture;
  const std::string name = Translate(DroneNameId(GameEngine::P1Drone));
  if (DroneNameText) DroneNameText->text = name;
  if (NetworkDroneNameText) NetworkDroneNameText->text = name;
}

void MobileMainMenuEngine::ChangeGametype() {
  GameEngine::GametypeRight();
  SetGametypeText();
}

void MobileMainMenuEngine::ChangeAIDifficulty() {
  GameEngine::AIDifficultyRight();
  SetAIDifficultyText();
}

void MobileMainMenuEngine::SetGametypeText() {
  if (GametypeText) GametypeText->text = GametypeName();
}

void MobileMainMenuEngine::SetAIDifficultyText() {
  if (AIDifficultyText) AIDifficultyText->text = AIDifficultyName();
}

void MobileMainMenuEngine::StartGame() {
  // The load runs over several frames with the menu still active, so a second press must not start
  // another one.
  if (loading_) return;
  ShowLoadingScreen(LoadingScreen.get(), CurrentMap);
  loading_ = engine().scenes().LoadSceneAsync(CurrentMap.SceneName);
}

void MobileMainMenuEngine::ShowLoadingProgress() {
  if (loading_ && LoadingProgress) LoadingProgress->fillAmount = loading_->progress();
}

void MobileMainMenuEngine::MultiplayerButton() {
  SetNote("");
  if (anim) anim->SetTrigger("MultiplayerMenu");
}

void MobileMainMenuEngine::WiFiHost() {
  if (WiFiServerStart) WiFiServerStart->SetActive(true);
  // The lobby is entered before the host is opened, so its status line and player slots start
  // afresh. If opening fails, the lobby stays on screen but the start control is hidden again.
  EnterLobby(LobbyKind::LocalHost);
  if (!HostLocalGame() && WiFiServerStart) WiFiServerStart->SetActive(false);
}

// The host's own entry, the first of its list, carries the drone already picked.
bool MobileMainMenuEngine::HostLocalGame() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  // The `game::` is needed: inside the class the plain name finds this member, which takes no
  // arguments.
  if (!session || !game::HostLocalGame(*session, Discovery.get())) return false;
  BrantelNetworkManager::ThisPlayer.drone = GameEngine::P1Drone;
  if (!session->serverPlayers.empty()) session->serverPlayers.front().drone = GameEngine::P1Drone;
  return true;
}

void MobileMainMenuEngine::WiFiClient() {
  if (WiFiServerStart) WiFiServerStart->SetActive(false);
  EnterLobby(LobbyKind::LocalGuest);
  // A guest that loses its host in the lobby looks for a game on this network again.
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) {
    // The session keeps this callback, so it holds a handle instead of a bare `this` and does
    // nothing once the handle gives null. Return removes it when the player leaves the lobby.
    session->listeners.search = [menu = engine::Handle<MobileMainMenuEngine>(this)] {
      if (MobileMainMenuEngine* shown = menu.get()) shown->ListenForLocalGame();
    };
  }
  ListenForLocalGame();
}

void MobileMainMenuEngine::ListenForLocalGame() { game::ListenForLocalGame(Discovery.get()); }

void MobileMainMenuEngine::GoOnline() {
  // Without matchmaking there is nothing to search with, so the lobby is not entered at all.
  if (!OnlineMatchmaking::Instance) return;
  if (WiFiServerStart) WiFiServerStart->SetActive(false);
  EnterLobby(LobbyKind::Online);
  OnlineMatchmaking::Instance->GoOnline();
}

void MobileMainMenuEngine::EnterLobby(LobbyKind kind) {
  SetNote("");
  if (anim) anim->SetTrigger("MultiplayerLobby");
  IsInLobby = true;
  lobbyKind_ = kind;
  lobbyStatus_.Reset();
  // A local host writes its drone straight into its own list entry, so it counts as announced. A
  // guest or online player starts at false and is announced once logged in.
  droneAnnounced_ = kind == LobbyKind::LocalHost;
  UpdatePlayersList();
}

void MobileMainMenuEngine::WiFiHostStart() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  // The host's own entry counts, so two entries mean at least one guest.
  if (!session || session->serverPlayers.size() < 2 || maps.empty() || loading_) return;
  // The announcement ends before the match starts, so that no further guests are drawn to a game
  // that is leaving its lobby. The map is then drawn at random, replacing the one picked in the
  // menu.
  StopDiscovery(Discovery.get());
  CurrentMap = Extensions::Random(maps);
  ShowMap(CurrentMap);
  if (LoadingScreen) LoadingScreen->gameObject().SetActive(true);
  session->StartMatch(CurrentMap.SceneName);
}

// Every new session starts this player's record as Balanced: the pick goes to the host once
// it knows the player (an online search may go through several sessions).
void MobileMainMenuEngine::AnnounceDroneOnceLoggedIn() {
  if (BrantelNetworkManager::IsServer) return;
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  Player& self = BrantelNetworkManager::ThisPlayer;
  if (!session || !session->connectionEstabilished || self.ID.empty()) {
    // Losing the connection rearms the announcement: a login sends the drone once, a drop clears
    // the flag, and the next login sends it again.
    droneAnnounced_ = false;
    return;
  }
  if (droneAnnounced_) return;
  droneAnnounced_ = true;
  self.drone = GameEngine::P1Drone;
  session->SendToAll(SelectedDroneMsg::Create(GameEngine::P1Drone), BrantelNetworkManager::reliableChannel);
}

void MobileMainMenuEngine::ShowLobbyStatus() {
  if (LobbyPlayerName) LobbyPlayerName->text = SavedData::LimitPlayerName(SavedData::PlayerName());
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  // Being the server is not enough: the host must also have opened. The session is tested first,
  // which also protects the player count read on the next line.
  const bool hosting = session && BrantelNetworkManager::IsServer && session->hostId != engine::net::kNoHost;
  if (StartButton) StartButton->interactable = hosting && session->serverPlayers.size() >= 2;
  const bool listening = Discovery && Discovery->running();
  if (LobbyStatus) LobbyStatus->text = lobbyStatus_.Describe(lobbyKind_, listening, time().deltaTime());
}

void MobileMainMenuEngine::UpdatePlayersList() {
  ShowLobbyPlayers(OnlinePlayersDrones, OnlineUsernames, DroneSprites{FastDrone, BalancedDrone, HeavyDrone});
}

void MobileMainMenuEngine::ShowNetworkMap(const std::string& sceneName) {
  // A scene that matches no map leaves CurrentMap unchanged, and its picture is shown instead.
  for (const MapObject& map : maps) {
    if (map.SceneName == sceneName) CurrentMap = map;
  }
  ShowMap(CurrentMap);
  if (LoadingScreen) LoadingScreen->gameObject().SetActive(true);
}

void MobileMainMenuEngine::RemoteJoystick() { engine().scenes().LoadScene(kControllerAppScene); }

void MobileMainMenuEngine::SetNote(const std::string& id) {
  // An empty id clears the note and is not looked up as a translation.
  if (MultiplayerNote) MultiplayerNote->text = id.empty() ? std::string() : Translate(id);
}

void MobileMainMenuEngine::OpenOptions() { OpenOptionsFor(OptionsButton.get()); }

void MobileMainMenuEngine::Return() {
  if (anim) anim->SetTrigger("Return");
  SetNote("");
  // Outside a lobby, going back only plays the animation and clears the note; no network activity
  // is touched.
  if (!IsInLobby) return;
  IsInLobby = false;
  // The search callback is removed before the session closes, so that nothing during the closing
  // can make this menu listen for a game again.
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) session->listeners.search = nullptr;
  LeaveNetworkLobby(lobbyKind_, Discovery.get());
  // Runs after the session has been shut down, so the slots are redrawn from what remains of its
  // player list.
  UpdatePlayersList();
}

void MobileMainMenuEngine::ExitGame() { engine().Quit(); }

}  // namespace game
