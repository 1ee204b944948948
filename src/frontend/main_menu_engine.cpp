/*
 * Runs the main menu frame by frame: it seats players on this machine, lets them choose drones,
 * and takes part in a network lobby. A joining device leaves its owner in target and raises
 * UpdateGamemode; the seating step turns the two into a slot in GameEngine's static fields. The
 * three ways into a lobby share one path that installs the list listener, fires the transition and
 * resets the status line, after which Update keeps the lobby current. A local game loads its scene
 * from here, while a lobby host hands the scene name to the network session.
 */
#include "frontend/main_menu_engine.h"

#include "frontend/menu_lobby.h"
#include "frontend/menu_shared.h"
#include "frontend/options_manager.h"
#include "frontend/saved_data.h"
#include "input/input_manager.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "net/brantel_network_discovery.h"
#include "net/brantel_network_manager.h"
#include "net/online_matchmaking.h"
#include "net/wifi_game_discovery.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_service.h"
#include "platform/input/key_code.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "remote/remote_joystick_server.h"
#include "remote/web_controller_link.h"

namespace game {

MainMenuEngine* MainMenuEngine::Instance = nullptr;

namespace {

constexpr float kStickPush = 0.5f;

// The device that flies a slot, as its player knows it; nothing for a computer pilot.
std::string DeviceName(Owner owner) {
  const auto value = static_cast<int>(owner);
  if (owner == Owner::Keyboard) return Translate("device_keyboard");
  if (owner == Owner::KeyboardAndJoystick) return Translate("device_keyboard_or_pad");
  if (owner >= Owner::Joystick1 && owner <= Owner::Joystick4) {
    // The number is the distance from the first pad plus one, so Joystick3 reads as pad 3. This
    // relies on the four owners having consecutive values, as the phones below do.
    return Translate("device_pad", {std::to_string(value - static_cast<int>(Owner::Joystick1) + 1)});
  }
  if (owner >= Owner::Mobile1 && owner <= Owner::Mobile4) {
    return Translate("device_phone", {std::to_string(value - static_cast<int>(Owner::Mobile1) + 1)});
  }
  return {};
}

}  // namespace

// Goes round Balanced, Fast, Heavy and back to Balanced. MoveRight is the exact reverse, so a step
// each way returns to the same drone; a new drone type has to be added to both.
Drone MainMenuEngine::MoveLeft(Drone previous) {
  switch (previous) {
    case Drone::Balanced: return Drone::Fast;
    case Drone::Fast: return Drone::Heavy;
    default: return Drone::Balanced;
  }
}

Drone MainMenuEngine::MoveRight(Drone previous) {
  switch (previous) {
    case Drone::Balanced: return Drone::Heavy;
    case Drone::Heavy: return Drone::Fast;
    default: return Drone::Balanced;
  }
}

const engine::Sprite& MainMenuEngine::DroneSprite(Drone drone) const {
  return DroneSprites{FastDrone, BalancedDrone, HeavyDrone}.Of(drone);
}

// A later menu replaces an earlier one, which is why OnDestroy compares Instance with this before
// clearing it: the old menu may go after the new one has come.
void MainMenuEngine::Awake() { Instance = this; }

void MainMenuEngine::OnDestroy() {
  // Only someone who sees the menu's room code joins from a browser.
  if (Instance == this && WebControllerLink::Instance) WebControllerLink::Instance->CloseRoom();
  if (Instance == this) Instance = nullptr;
  // The listener set in EnterLobby holds a bare pointer to this menu, so it must not outlive it.
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) session->listeners.lobbyListChanged = nullptr;
}

const engine::InputService* MainMenuEngine::Devices() const { return engine().GetService<engine::InputService>(); }

const MapObject& MainMenuEngine::RandomMap() const { return Extensions::Random(Maps); }

void MainMenuEngine::Start() {
  GameEngine::Gamemode = Gamemode::Singleplayer;
  ShowRandomBackgrounds(DecorationBG.get(), DecorationFG.get(), ogcolor, Maps);
  // Gives StartGame a scene to load even if no map is ever picked. A map that is already set
  // stays.
  if (!Maps.empty() && CurrentMap.SceneName.empty()) CurrentMap = Maps.front();
  // Filling in the saved name is not an edit by the player, so the field's change listeners are
  // not told.
  if (PlayerName) PlayerName->SetTextWithoutNotify(SavedData::PlayerName());
  GameEngine::Gamemode = Gamemode::Singleplayer;
  GameEngine::Gametype = Gametype::Time;
  SetGametypeText();
  SetAIDifficultyText();
  AnnounceToPhones();
  OpenControllerLink();
}

void MainMenuEngine::AnnounceToPhones() { StartAnnouncing(ControllerDiscovery.get(), SavedData::PlayerName()); }

void MainMenuEngine::OpenControllerLink() {
  if (RemoteJoystickServer* link = RemoteJoystickServer::Instance) link->OpenForMenu();
  if (WebControllerLink* browsers = WebControllerLink::Instance) browsers->OpenRoom();
}

void MainMenuEngine::StopAnnouncing() { StopDiscovery(ControllerDiscovery.get()); }

void MainMenuEngine::Update() {
  SavePlayerName();
  CrossFadeBackground();
  ShowLoadingProgress();
  // Going back ends the frame's work, so a lobby that was just left is not run once more. Player
  // selection, when shown, takes precedence over the lobby.
  if (HandleBack()) return;
  if (IsInPlayersSelections) RunPlayerSelection();
  if (IsInLobby && !IsInPlayersSelections) RunLobby();
}

void MainMenuEngine::SavePlayerName() {
  if (!PlayerName) return;
  SavedData::SetPlayerName(PlayerName->text());
  // The label shows the name cut to the allowed length, while the field keeps what was typed.
  if (PlayerNameText) PlayerNameText->text = SavedData::LimitPlayerName(PlayerName->text());
}

void MainMenuEngine::CrossFadeBackground() {
  // The namespace is spelled out because this method hides the free function of the same name.
  game::CrossFadeBackground(DecorationBG.get(), DecorationFG.get(), ogcolor, Timer, Timer2, time().deltaTime(), Maps);
}

bool MainMenuEngine::HandleBack() {
  const engine::InputService* devices = Devices();
  if (!devices) return false;
  const bool back = devices->GetKeyUpPressedAfter(engine::KeyCode::Escape, screenShownFrame_) ||
                    devices->GetGamepadButtonUpPressedAfter(0, 1, screenShownFrame_);
  if (!back) return false;
  Return();
  return true;
}

void MainMenuEngine::Return() {
  // While the options panel is open the menu stays where it is, so one press of back does not also
  // leave the screen behind the panel.
  if (OptionsPanelIsOpen()) return;
  if (anim) anim->SetTrigger("Return");
  if (IsInLobby) LeaveLobby();
}

void MainMenuEngine::RunPlayerSelection() {
  const engine::InputService* devices = Devices();
  if (devices && anim &&
      (devices->GetKeyUpPressedAfter(engine::KeyCode::Return, screenShownFrame_) ||
       devices->GetGamepadButtonUpPressedAfter(0, 3, screenShownFrame_))) {
    anim->SetTrigger("LevelSelector");
  }
  // The order matters. Drones are chosen before anyone new is seated, so a device that joins now
  // starts choosing in the next frame. JoinDevices leaves its result in target, which
  // SeatJoinedPlayer must use up before the waiting phones write to it. The device labels come
  // last and so include whoever was seated in this frame.
  JoinDevices();
  ChooseDrones();
  ShowChosenDrones();
  SeatJoinedPlayer();
  SeatWaitingPhones();
  ShowSlotDevices();
}

void MainMenuEngine::JoinDevices() {
  const engine::InputService* devices = Devices();
  if (!devices) return;
  bool* listening[4] = {&ListenToJoystick1, &ListenToJoystick2, &ListenToJoystick3, &ListenToJoystick4};
  for (int pad = 1; pad <= 4; ++pad) {
    // The flag is cleared as the pad joins, so pressing the button again does not take a second
    // slot.
    if (*listening[pad - 1] && devices->GetGamepadButtonDown(pad, 0)) {
      *listening[pad - 1] = false;
      ++CurrentPlayers;
      // Pads count from 1, so pad 3 becomes Joystick1 + 2, which is Joystick3.
      target = static_cast<Owner>(static_cast<int>(Owner::Joystick1) + pad - 1);
      UpdateGamemode = true;
    }
  }
  if (ListenToKeyboard && devices->GetKeyDown(engine::KeyCode::Space)) {
    ListenToKeyboard = false;
    ++CurrentPlayers;
    target = Owner::Keyboard;
    UpdateGamemode = true;
  }
}

void MainMenuEngine::ChooseDrones() {
  const engine::InputService* devices = Devices();
  Owner* owners[4] = {&GameEngine::P1Owner, &GameEngine::P2Owner, &GameEngine::P3Owner, &GameEngine::P4Owner};
  Drone* drones[4] = {&GameEngine::P1Drone, &GameEngine::P2Drone, &GameEngine::P3Drone, &GameEngine::P4Drone};
  bool* armed[4] = {&P1DroneSwitch, &P2DroneSwitch, &P3DroneSwitch, &P4DroneSwitch};
  for (int slot = 0; slot < 4; ++slot) {
    const Owner owner = *owners[slot];
    // A computer pilot has nobody to choose for it, and a slot still held by KeyboardAndJoystick,
    // the value target falls back to, is not steered here either.
    if (owner == Owner::CPU || owner == Owner::KeyboardAndJoystick) continue;
    Drone& drone = *drones[slot];
    if (owner == Owner::Keyboard) {
      if (!devices) continue;
      // The keyboard steps once per release, so it needs no arming flag; if both arrows are
      // released in one frame, left wins.
      if (devices->GetKeyUpPressedAfter(engine::KeyCode::LeftArrow, screenShownFrame_)) {
        drone = MoveLeft(drone);
      } else if (devices->GetKeyUpPressedAfter(engine::KeyCode::RightArrow, screenShownFrame_)) {
        drone = MoveRight(drone);
      }
      continue;
    }
    // Movement takes no device of its own, so Context has to name this slot's owner before the
    // read. It stays at the last slot read when the loop ends.
    InputManager::Context = owner;
    const float x = InputManager::Movement().x;
    // One push gives one step. A stick held at 0.8 steps once and disarms the slot; it steps again
    // only after coming back inside the range between -0.5 and 0.5, for example to 0.3.
    if (*armed[slot]) {
      if (x >= kStickPush) {
        *armed[slot] = false;
        drone = MoveRight(drone);
      } else if (x <= -kStickPush) {
        *armed[slot] = false;
        drone = MoveLeft(drone);
      }
    } else if (x > -kStickPush && x < kStickPush) {
      *armed[slot] = true;
    }
  }
}

void MainMenuEngine::ShowChosenDrones() {
  const engine::Handle<engine::UiImage> images[4] = {P1Drone, P2Drone, P3Drone, P4Drone};
  const Drone drones[4] = {GameEngine::P1Drone, GameEngine::P2Drone, GameEngine::P3Drone, GameEngine::P4Drone};
  for (int slot = 0; slot < 4; ++slot) {
    if (images[slot]) images[slot]->sprite = DroneSprite(drones[slot]);
  }
}

void MainMenuEngine::SeatJoinedPlayer() {
  if (!UpdateGamemode) return;
  UpdateGamemode = false;
  const engine::Handle<engine::GameObject> locks[4] = {LockScreen1, LockScreen2, LockScreen3, LockScreen4};
  // Lock screens are numbered from 1 here: showLocksFrom(3) hides 1 and 2 and shows 3 and 4, and
  // showLocksFrom(5) hides all four.
  auto showLocksFrom = [&locks](int first) {
    for (int i = 0; i < 4; ++i) {
      if (locks[i]) locks[i]->SetActive(i + 1 >= first);
    }
  };
  // Whoever joined has already been counted, so the count is also the number of the slot to fill.
  // At 2 the mode becomes TwoPlayers, P2Owner takes target, and locks 3 and 4 stay up.
  switch (CurrentPlayers) {
    case 0: GameEngine::Gamemode = Gamemode::Singleplayer; showLocksFrom(1); break;
    case 1: GameEngine::Gamemode = Gamemode::Singleplayer; showLocksFrom(2); GameEngine::P1Owner = target; break;
    case 2: GameEngine::Gamemode = Gamemode::TwoPlayers; showLocksFrom(3); GameEngine::P2Owner = target; break;
    case 3: GameEngine::Gamemode = Gamemode::ThreePlayers; showLocksFrom(4); GameEngine::P3Owner = target; break;
    case 4: GameEngine::Gamemode = Gamemode::FourPlayers; showLocksFrom(5); GameEngine::P4Owner = target; break;
    default: break;
  }
  // The owner has been used up; resetting it keeps the next seating from repeating this device.
  target = Owner::KeyboardAndJoystick;
}

void MainMenuEngine::SeatPhone(Owner owner) { waitingPhones_.push_back(owner); }

// Each phone is seated on its own, so that phones which logged in together, or while the
// selection was not shown, all get a slot; a device joining in the same frame keeps its own.
void MainMenuEngine::SeatWaitingPhones() {
  for (const Owner owner : waitingPhones_) {
    ++CurrentPlayers;
    target = owner;
    UpdateGamemode = true;
    // Seating inside the loop uses up target and UpdateGamemode at once, before the next phone
    // overwrites them.
    SeatJoinedPlayer();
  }
  waitingPhones_.clear();
}

void MainMenuEngine::ShowSlotDevices() {
  const Owner owners[4] = {GameEngine::P1Owner, GameEngine::P2Owner, GameEngine::P3Owner, GameEngine::P4Owner};
  // The scene may supply fewer than four labels. A slot flown by the computer gets an empty text,
  // which also wipes a name shown earlier.
  for (size_t slot = 0; slot < SlotDeviceTexts.size() && slot < 4; ++slot) {
    if (engine::Text* label = SlotDeviceTexts[slot].get()) label->text = DeviceName(owners[slot]);
  }
}

void MainMenuEngine::ShowPhoneJoinHint() {
  if (PhoneJoinHint) PhoneJoinHint->text = Translate("phones_join_hint", {SavedData::LimitPlayerName(SavedData::PlayerName())});
}

void MainMenuEngine::ChangeGametype() {
  GameEngine::GametypeRight();
  SetGametypeText();
}

void MainMenuEngine::ChangeAIDifficulty() {
  GameEngine::AIDifficultyRight();
  SetAIDifficultyText();
}

void MainMenuEngine::SetGametypeText() {
  if (GametypeText) GametypeText->text = GametypeName();
}

void MainMenuEngine::SetAIDifficultyText() {
  if (AIDifficultyText) AIDifficultyText->text = AIDifficultyName();
}

void MainMenuEngine::OpenOptions() { OpenOptionsFor(OptionsButton.get()); }

void MainMenuEngine::ExitGame() { engine().Quit(); }

void MainMenuEngine::StartGame() {
  // The pending load doubles as the guard, so a second press neither loads the scene twice nor
  // shows the loading screen again.
  if (loading_) return;
  StopAnnouncing();
  ShowLoadingScreen(LoadingScreen.get(), CurrentMap);
  loading_ = engine().scenes().LoadSceneAsync(CurrentMap.SceneName);
}

void MainMenuEngine::ShowLoadingProgress() {
  if (loading_ && LoadingProgress) LoadingProgress->fillAmount = loading_->progress();
}

void MainMenuEngine::AnimatorEventSelectLocalGame() { engine::EventSystem::Select(engine(), LocalGameButton.get()); }
void MainMenuEngine::AnimatorEventSelectOnlineGame() { engine::EventSystem::Select(engine(), OnlineGameButton.get()); }
void MainMenuEngine::AnimatorEventSelectFirstMap() { engine::EventSystem::Select(engine(), FirstMap.get()); }
void MainMenuEngine::AnimatorEventSelectLocalNetwork() { engine::EventSystem::Select(engine(), HostButton.get()); }

void MainMenuEngine::AnimatorEventSelectLobby() {
  // Whether the start object is shown serves as the record of hosting. WiFiHost hides it again
  // when hosting fails, and the selection then goes to the back button, as it does for guests and
  // online players.
  const bool hosting = WiFiServerStart && WiFiServerStart->activeSelf();
  engine::EventSystem::Select(engine(), hosting ? StartButton.get() : LobbyBackButton.get());
}

void MainMenuEngine::SetInPlayersSelections(bool shown) {
  IsInPlayersSelections = shown;
  // Every screen calls this as it is entered; releases of presses made before belong to the
  // screen that was left.
  if (const engine::InputService* devices = Devices()) screenShownFrame_ = devices->frame();
  // Pads press button 0 to join here; no control may take that press as a click.
  if (shown) engine::EventSystem::Select(engine(), nullptr);
  if (shown) ShowPhoneJoinHint();
}

void MainMenuEngine::GoOnline() {
  if (!BrantelNetworkManager::Instance || !OnlineMatchmaking::Instance || IsInLobby) return;
  if (WiFiServerStart) WiFiServerStart->SetActive(false);
  // The lobby is entered before matchmaking begins, so the list listener is already in place for
  // the first players.
  EnterLobby(LobbyKind::Online, "OnlineLobby");
  OnlineMatchmaking::Instance->GoOnline();
  ShowLobbyState();
}

void MainMenuEngine::WiFiHost() {
  if (!BrantelNetworkManager::Instance || IsInLobby) return;
  if (WiFiServerStart) WiFiServerStart->SetActive(true);
  EnterLobby(LobbyKind::LocalHost, "LanLobby");
  const bool hosting = HostLocalGame(*BrantelNetworkManager::Instance, Discovery.get());
  // If hosting fails the lobby stays open: the start object goes, and the status line tells the
  // player that the host could not be opened.
  if (!hosting && WiFiServerStart) WiFiServerStart->SetActive(false);
  ShowLobbyState();
}

void MainMenuEngine::WiFiClient() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session || IsInLobby) return;
  if (WiFiServerStart) WiFiServerStart->SetActive(false);
  EnterLobby(LobbyKind::LocalGuest, "LanLobby");
  // A guest that loses its host in the lobby looks for a game on this network again.
  session->listeners.search = [menu = engine::Handle<MainMenuEngine>(this)] {
    // OnDestroy leaves this listener in place, so it may be called after the menu is gone; the
    // handle is then null and nothing happens.
    if (MainMenuEngine* shown = menu.get()) shown->ListenForLocalGame();
  };
  ListenForLocalGame();
  ShowLobbyState();
}

void MainMenuEngine::ListenForLocalGame() { game::ListenForLocalGame(Discovery.get()); }

void MainMenuEngine::EnterLobby(LobbyKind kind, const char* trigger) {
  // The session is used without a test, so a caller must have checked it, as all three do.
  BrantelNetworkManager::Instance->listeners.lobbyListChanged = [this] { UpdatePlayersList(); };
  // Starting from the drone in this player's record means nothing is sent until the player picks
  // another one.
  networkDrone_ = BrantelNetworkManager::ThisPlayer.drone;
  lobbyKind_ = kind;
  lobbyStatus_.Reset();
  const bool online = kind == LobbyKind::Online;
  if (LobbyTitle) LobbyTitle->text = Translate(online ? "online_lobby" : "local_network");
  if (LobbyHint) LobbyHint->text = Translate(online ? "online_hint" : kind == LobbyKind::LocalHost ? "lan_host_hint" : "lan_guest_hint");
  if (anim) anim->SetTrigger(trigger);
  IsInLobby = true;
  UpdatePlayersList();
}

void MainMenuEngine::WiFiHostStart() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  // A match needs at least two entries in serverPlayers and a map to draw from. The pending load
  // is tested too, so a lobby match cannot begin while a local one is loading.
  if (!session || !BrantelNetworkManager::IsServer || session->serverPlayers.size() < 2 || Maps.empty() || loading_) return;
  StopDiscovery(Discovery.get());
  StopAnnouncing();
  // The map is drawn before anything is shown, because the labels, the loading screen and the
  // scene name given to StartMatch must all come from the same draw.
  CurrentMap = RandomMap();
  for (const auto& label : MapName) {
    if (label) label->text = CurrentMap.MapName;
  }
  ShowLoadingScreen(LoadingScreen.get(), CurrentMap);
  session->StartMatch(CurrentMap.SceneName);
}

void MainMenuEngine::LeaveLobby() {
  IsInLobby = false;
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  // The search listener goes before the session is left; if it were still set, losing the host on
  // the way out could start the search for a game again.
  if (session && lobbyKind_ == LobbyKind::LocalGuest) session->listeners.search = nullptr;
  LeaveNetworkLobby(lobbyKind_, Discovery.get());
  UpdatePlayersList();
}

void MainMenuEngine::UpdatePlayersList() {
  ShowLobbyPlayers(OnlinePlayersDrones, OnlineUsernames, DroneSprites{FastDrone, BalancedDrone, HeavyDrone});
}

void MainMenuEngine::RunLobby() {
  // The pick is made before it is announced, so a change goes out in the same frame.
  ChooseNetworkDrone();
  AnnounceNetworkDrone();
  ShowLobbyState();
}

void MainMenuEngine::ChooseNetworkDrone() {
  const engine::InputService* devices = Devices();
  const Drone before = networkDrone_;
  if (devices && devices->GetKeyUp(engine::KeyCode::LeftArrow)) {
    networkDrone_ = MoveLeft(networkDrone_);
  } else if (devices && devices->GetKeyUp(engine::KeyCode::RightArrow)) {
    networkDrone_ = MoveRight(networkDrone_);
  } else {
    // The stick is read only when neither arrow was released, so one frame cannot move the pick
    // twice. NetworkSwitch arms it as in ChooseDrones: one step per push, then back to the middle.
    InputManager::Context = Owner::KeyboardAndJoystick;
    const float x = InputManager::Movement().x;
    if (NetworkSwitch) {
      if (x >= kStickPush) {
        NetworkSwitch = false;
        networkDrone_ = MoveRight(networkDrone_);
      } else if (x <= -kStickPush) {
        NetworkSwitch = false;
        networkDrone_ = MoveLeft(networkDrone_);
      }
    } else if (x > -kStickPush && x < kStickPush) {
      NetworkSwitch = true;
    }
  }
  if (networkDrone_ != before && NetworkDrone) NetworkDrone->sprite = DroneSprite(networkDrone_);
}

// Sends the pick whenever this player's record does not carry it yet: after a change, and
// once a new session has given this player an ID.
void MainMenuEngine::AnnounceNetworkDrone() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  Player& self = BrantelNetworkManager::ThisPlayer;
  // An empty ID means the session does not know this player yet, so the pick waits. Storing it in
  // the record below makes this test stop the sending, so a change goes out once and not in each
  // frame.
  if (!session || self.ID.empty() || self.drone == networkDrone_) return;
  self.drone = networkDrone_;
  if (BrantelNetworkManager::IsServer) {
    // The host's list holds its own copy of this player's record, so the entry with the same ID
    // has to be changed as well.
    for (Player& player : session->serverPlayers) {
      if (player.ID == self.ID) player.drone = networkDrone_;
    }
  }
  session->SendToAll(SelectedDroneMsg::Create(networkDrone_), BrantelNetworkManager::reliableChannel);
}

void MainMenuEngine::ShowLobbyState() {
  if (NetworkDrone) NetworkDrone->sprite = DroneSprite(networkDrone_);
  if (NetworkName) NetworkName->text = SavedData::PlayerName();
  const bool listening = Discovery && Discovery->running();
  // Describe also takes deltaTime off its countdown estimate, so calling this more often than once
  // a frame makes an online guest's countdown run fast.
  if (OnlineStatus) OnlineStatus->text = lobbyStatus_.Describe(lobbyKind_, listening, time().deltaTime());
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  // Without an open host the count is 0, and the text below is emptied instead of showing the last
  // lobby's number.
  const int participants = session && session->hostId != engine::net::kNoHost ? session->ParticipantCount() : 0;
  if (OnlinePlayerCount) {
    OnlinePlayerCount->text =
        participants > 0 ? Translate("online_players", {std::to_string(participants), std::to_string(OnlineMatchmaking::MatchSize)})
                         : std::string();
  }
  const bool hosting = BrantelNetworkManager::IsServer && session && session->hostId != engine::net::kNoHost;
  // Follows the same rule of two players as WiFiHostStart, which tests it again when pressed. The
  // list is read only while hosting, which already implies that there is a session.
  if (StartButton) StartButton->interactable = hosting && session->serverPlayers.size() >= 2;
}

}  // namespace game
