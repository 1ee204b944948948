#include "frontend/main_menu_engine.h"

#include <algorithm>
#include <cmath>

#include "frontend/options_manager.h"
#include "frontend/saved_data.h"
#include "frontend/translation_manager.h"
#include "input/input_manager.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "net/brantel_network_discovery.h"
#include "net/brantel_network_manager.h"
#include "net/online_matchmaking.h"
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

namespace game {

MainMenuEngine* MainMenuEngine::Instance = nullptr;

namespace {

constexpr float kFadeRate = 1.0f / 3.1415927f;
constexpr float kGrowth = 0.618f;
constexpr float kStickPush = 0.5f;

std::string Translate(const std::string& id) {
  return TranslationManager::Instance ? TranslationManager::Instance->GetString(id) : id;
}

}  // namespace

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
  if (drone == Drone::Heavy) return HeavyDrone;
  if (drone == Drone::Fast) return FastDrone;
  return BalancedDrone;
}

void MainMenuEngine::Awake() { Instance = this; }

void MainMenuEngine::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  if (BrantelNetworkManager* session = BrantelNetworkManager::Instance) session->listeners.lobbyListChanged = nullptr;
}

const engine::InputService* MainMenuEngine::Devices() const { return engine().GetService<engine::InputService>(); }

const MapObject& MainMenuEngine::RandomMap() const { return Extensions::Random(Maps); }

void MainMenuEngine::Start() {
  GameEngine::Gamemode = Gamemode::Singleplayer;
  if (!Maps.empty()) {
    if (DecorationBG) DecorationBG->sprite = RandomMap().Preview;
    if (DecorationFG) {
      DecorationFG->sprite = RandomMap().Preview;
      ogcolor = DecorationFG->color;
    }
    if (CurrentMap.SceneName.empty()) CurrentMap = Maps.front();
  }
  if (PlayerName) PlayerName->SetTextWithoutNotify(SavedData::PlayerName());
  GameEngine::Gamemode = Gamemode::Singleplayer;
  GameEngine::Gametype = Gametype::Time;
  SetGametypeText();
  SetAIDifficultyText();
  AnnounceToPhones();
}

void MainMenuEngine::AnnounceToPhones() {
  BrantelNetworkDiscovery* discovery = ControllerDiscovery.get();
  if (!discovery) return;
  discovery->broadcastData(SavedData::PlayerName());
  discovery->Initialize();
  discovery->StartAsServer();
}

// The discovery says so when it is stopped while idle; only what runs is stopped.
void MainMenuEngine::StopAnnouncing() {
  if (BrantelNetworkDiscovery* discovery = ControllerDiscovery.get(); discovery && discovery->running()) {
    discovery->StopBroadcast();
  }
}

void MainMenuEngine::Update() {
  SavePlayerName();
  CrossFadeBackground();
  ShowLoadingProgress();
  if (HandleBack()) return;
  if (IsInPlayersSelections) RunPlayerSelection();
  if (IsInLobby && !IsInPlayersSelections) RunOnlineLobby();
}

void MainMenuEngine::SavePlayerName() {
  if (!PlayerName) return;
  SavedData::SetPlayerName(PlayerName->text());
  if (PlayerNameText) PlayerNameText->text = SavedData::LimitPlayerName(PlayerName->text());
}

void MainMenuEngine::CrossFadeBackground() {
  const float step = time().deltaTime() * kFadeRate;
  if (Timer2 > 0.0f) {
    Timer2 -= step;
  } else {
    Timer -= step;
  }
  if (Timer <= 0.0f) {
    Timer = Timer2 = 1.0f;
    if (DecorationFG && DecorationBG) DecorationFG->sprite = DecorationBG->sprite;
    if (DecorationBG && !Maps.empty()) DecorationBG->sprite = RandomMap().Preview;
  }
  if (engine::UiImage* foreground = DecorationFG.get()) {
    foreground->color = {ogcolor.r, ogcolor.g, ogcolor.b, Timer};
    foreground->transform().SetLocalScale(engine::Vector3::One() * (1.0f + kGrowth * (1.0f - Timer)));
  }
}

bool MainMenuEngine::HandleBack() {
  const engine::InputService* devices = Devices();
  if (!devices) return false;
  const bool back = devices->GetKeyUpPressedAfter(engine::KeyCode::Escape, screenShownFrame_) ||
                    devices->GetGamepadButtonUpPressedAfter(0, 1, screenShownFrame_);
  if (!back) return false;
  if (OptionsPanelIsOpen()) return true;
  if (anim) anim->SetTrigger("Return");
  if (IsInLobby) LeaveOnlineLobby();
  return true;
}

void MainMenuEngine::RunPlayerSelection() {
  const engine::InputService* devices = Devices();
  if (devices && anim &&
      (devices->GetKeyUpPressedAfter(engine::KeyCode::Return, screenShownFrame_) ||
       devices->GetGamepadButtonUpPressedAfter(0, 3, screenShownFrame_))) {
    anim->SetTrigger("LevelSelector");
  }
  JoinDevices();
  ChooseDrones();
  ShowChosenDrones();
  SeatJoinedPlayer();
}

void MainMenuEngine::JoinDevices() {
  const engine::InputService* devices = Devices();
  if (!devices) return;
  bool* listening[4] = {&ListenToJoystick1, &ListenToJoystick2, &ListenToJoystick3, &ListenToJoystick4};
  for (int pad = 1; pad <= 4; ++pad) {
    if (*listening[pad - 1] && devices->GetGamepadButtonDown(pad, 0)) {
      *listening[pad - 1] = false;
      ++CurrentPlayers;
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
    if (owner == Owner::CPU || owner == Owner::KeyboardAndJoystick) continue;
    Drone& drone = *drones[slot];
    if (owner == Owner::Keyboard) {
      if (!devices) continue;
      if (devices->GetKeyUpPressedAfter(engine::KeyCode::LeftArrow, screenShownFrame_)) {
        drone = MoveLeft(drone);
      } else if (devices->GetKeyUpPressedAfter(engine::KeyCode::RightArrow, screenShownFrame_)) {
        drone = MoveRight(drone);
      }
      continue;
    }
    InputManager::Context = owner;
    const float x = InputManager::Movement().x;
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
  auto showLocksFrom = [&locks](int first) {
    for (int i = 0; i < 4; ++i) {
      if (locks[i]) locks[i]->SetActive(i + 1 >= first);
    }
  };
  switch (CurrentPlayers) {
    case 0: GameEngine::Gamemode = Gamemode::Singleplayer; showLocksFrom(1); break;
    case 1: GameEngine::Gamemode = Gamemode::Singleplayer; showLocksFrom(2); GameEngine::P1Owner = target; break;
    case 2: GameEngine::Gamemode = Gamemode::TwoPlayers; showLocksFrom(3); GameEngine::P2Owner = target; break;
    case 3: GameEngine::Gamemode = Gamemode::ThreePlayers; showLocksFrom(4); GameEngine::P3Owner = target; break;
    case 4: GameEngine::Gamemode = Gamemode::FourPlayers; showLocksFrom(5); GameEngine::P4Owner = target; break;
    default: break;
  }
  target = Owner::KeyboardAndJoystick;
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
  if (GametypeText) GametypeText->text = Translate(GameEngine::Gametype == Gametype::Lives ? "lives" : "time");
}

void MainMenuEngine::SetAIDifficultyText() {
  if (!AIDifficultyText) return;
  switch (GameEngine::aidifficulty) {
    case AIDifficulty::None: AIDifficultyText->text = Translate("none"); break;
    case AIDifficulty::Easy: AIDifficultyText->text = Translate("easy"); break;
    case AIDifficulty::Hard: AIDifficultyText->text = Translate("hard"); break;
    case AIDifficulty::Imposible: AIDifficultyText->text = Translate("imposible"); break;
    default: AIDifficultyText->text = Translate("normal"); break;
  }
}

void MainMenuEngine::OpenOptions() { OpenOptionsFor(OptionsButton.get()); }

void MainMenuEngine::ExitGame() { engine().Quit(); }

void MainMenuEngine::StartGame() {
  if (loading_) return;
  StopAnnouncing();
  if (LoadingScreen) {
    LoadingScreen->sprite = CurrentMap.Preview;
    LoadingScreen->gameObject().SetActive(true);
  }
  loading_ = engine().scenes().LoadSceneAsync(CurrentMap.SceneName);
}

void MainMenuEngine::ShowLoadingProgress() {
  if (loading_ && LoadingProgress) LoadingProgress->fillAmount = loading_->progress();
}

void MainMenuEngine::AnimatorEventSelectLocalGame() { engine::EventSystem::Select(engine(), LocalGameButton.get()); }
void MainMenuEngine::AnimatorEventSelectOnlineGame() { engine::EventSystem::Select(engine(), OnlineGameButton.get()); }
void MainMenuEngine::AnimatorEventSelectFirstMap() { engine::EventSystem::Select(engine(), FirstMap.get()); }

void MainMenuEngine::SetInPlayersSelections(bool shown) {
  IsInPlayersSelections = shown;
  // Every screen calls this as it is entered; releases of presses made before belong to the
  // screen that was left.
  if (const engine::InputService* devices = Devices()) screenShownFrame_ = devices->frame();
  // Pads press button 0 to join here; no control may take that press as a click.
  if (shown) engine::EventSystem::Select(engine(), nullptr);
}

void MainMenuEngine::GoOnline() {
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session || !OnlineMatchmaking::Instance || IsInLobby) return;
  session->listeners.lobbyListChanged = [this] { UpdatePlayersList(); };
  networkDrone_ = BrantelNetworkManager::ThisPlayer.drone;
  lastParticipants_ = 0;
  OnlineMatchmaking::Instance->GoOnline();
  if (anim) anim->SetTrigger("OnlineLobby");
  IsInLobby = true;
  UpdatePlayersList();
  ShowOnlineLobbyState();
}

void MainMenuEngine::LeaveOnlineLobby() {
  IsInLobby = false;
  if (OnlineMatchmaking::Instance) OnlineMatchmaking::Instance->Leave();
  if (BrantelNetworkManager::Instance) BrantelNetworkManager::Instance->Shutdown();
}

void MainMenuEngine::UpdatePlayersList() {
  for (const auto& image : OnlinePlayersDrones) {
    if (!image) continue;
    image->sprite = engine::Sprite{};
    image->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
  }
  for (const auto& name : OnlineUsernames) {
    if (name) name->text.clear();
  }
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  size_t slot = 0;
  for (const Player& player : session->clientPlayers()) {
    // A connection that has not logged in yet is nobody to show.
    if (player.ID.empty() || player.ID == BrantelNetworkManager::ThisPlayer.ID) continue;
    if (slot < OnlinePlayersDrones.size() && OnlinePlayersDrones[slot]) {
      OnlinePlayersDrones[slot]->sprite = DroneSprite(player.drone);
      OnlinePlayersDrones[slot]->color = engine::Color::White();
    }
    if (slot < OnlineUsernames.size() && OnlineUsernames[slot]) OnlineUsernames[slot]->text = player.PlayerName;
    ++slot;
  }
}

void MainMenuEngine::RunOnlineLobby() {
  ChooseNetworkDrone();
  AnnounceNetworkDrone();
  ShowOnlineLobbyState();
}

void MainMenuEngine::ChooseNetworkDrone() {
  const engine::InputService* devices = Devices();
  const Drone before = networkDrone_;
  if (devices && devices->GetKeyUp(engine::KeyCode::LeftArrow)) {
    networkDrone_ = MoveLeft(networkDrone_);
  } else if (devices && devices->GetKeyUp(engine::KeyCode::RightArrow)) {
    networkDrone_ = MoveRight(networkDrone_);
  } else {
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
  if (!session || self.ID.empty() || self.drone == networkDrone_) return;
  self.drone = networkDrone_;
  if (BrantelNetworkManager::IsServer) {
    for (Player& player : session->serverPlayers) {
      if (player.ID == self.ID) player.drone = networkDrone_;
    }
  }
  session->SendToAll(SelectedDroneMsg::Create(networkDrone_), BrantelNetworkManager::reliableChannel);
}

void MainMenuEngine::ShowOnlineLobbyState() {
  if (NetworkDrone) NetworkDrone->sprite = DroneSprite(networkDrone_);
  if (NetworkName) NetworkName->text = SavedData::PlayerName();
  if (OnlineStatus) OnlineStatus->text = OnlineLobbyStatus();
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  const int participants = session ? session->ParticipantCount() : 0;
  if (OnlinePlayerCount) {
    OnlinePlayerCount->text =
        participants > 0 && TranslationManager::Instance
            ? TranslationManager::Instance->GetString(
                  "online_players", {std::to_string(participants), std::to_string(OnlineMatchmaking::MatchSize)})
            : std::string();
  }
}

std::string MainMenuEngine::OnlineLobbyStatus() {
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  const OnlineMatchmaking* matchmaking = OnlineMatchmaking::Instance;
  const auto filled = [](const std::string& id, int number) {
    return TranslationManager::Instance ? TranslationManager::Instance->GetString(id, {std::to_string(number)}) : id;
  };
  if (!session || session->hostId == engine::net::kNoHost) {
    if (matchmaking && matchmaking->LookingForService()) {
      return filled("online_looking_for_service", static_cast<int>(std::ceil(matchmaking->SecondsToRetry())));
    }
    return Translate("online_searching");
  }
  if (!BrantelNetworkManager::IsServer && BrantelNetworkManager::ThisPlayer.ID.empty()) return Translate("online_joining");
  const int participants = session->ParticipantCount();
  if (participants != lastParticipants_) {
    lastParticipants_ = participants;
    countdownEstimate_ = participants >= OnlineMatchmaking::MatchSize ? BrantelNetworkManager::MaxPlayerTimeout / 3.1415927f
                                                                      : BrantelNetworkManager::MaxPlayerTimeout;
  }
  countdownEstimate_ = std::max(0.0f, countdownEstimate_ - time().deltaTime());
  if (participants <= 1) return Translate("online_waiting");
  const float left = BrantelNetworkManager::IsServer ? session->playerTimeout : countdownEstimate_;
  if (BrantelNetworkManager::IsServer && !BrantelNetworkManager::Listening) return Translate("online_starting");
  if (left <= 0.0f) return Translate("online_starting");
  return filled("online_starts_in", static_cast<int>(std::ceil(left)));
}

}  // namespace game

#include "frontend/console_map_button.h"
#include "frontend/post_processing_quality.h"

namespace game {

}  // namespace game
