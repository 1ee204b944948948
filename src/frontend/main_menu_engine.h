#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/lobby_status.h"
#include "frontend/map_object.h"
#include "match/enums.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"

namespace engine {
class Animator;
class AsyncOperation;
class InputField;
class InputService;
class Selectable;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class BrantelNetworkDiscovery;
class WiFiGameDiscovery;

// The console main menu: up to four local players join with their own device, choose their
// drones, the game type and difficulty, and a map; the menu writes the match settings and loads
// the map.
class MainMenuEngine : public engine::Component {
 public:
  static MainMenuEngine* Instance;

  std::vector<MapObject> Maps;
  engine::Handle<engine::UiImage> DecorationBG, DecorationFG;
  engine::Handle<engine::Text> GametypeText, AIDifficultyText;
  std::vector<engine::Handle<engine::Text>> MapName;
  engine::Handle<engine::UiImage> LoadingScreen;
  // The bar under the loading screen that follows the load's progress.
  engine::Handle<engine::UiImage> LoadingProgress;
  engine::Handle<engine::Animator> anim;
  bool IsInPlayersSelections = false;
  engine::Handle<engine::GameObject> LockScreen1, LockScreen2, LockScreen3, LockScreen4;
  engine::Handle<engine::UiImage> P1Drone, P2Drone, P3Drone, P4Drone, NetworkDrone;
  engine::Sprite FastDrone, BalancedDrone, HeavyDrone;
  engine::Handle<engine::InputField> PlayerName;
  engine::Handle<engine::Text> PlayerNameText;
  // The online lobby: how the search stands or when the match starts, how many are in, and
  // this player's name under its drone (NetworkDrone).
  engine::Handle<engine::Text> OnlineStatus, OnlinePlayerCount, NetworkName;
  engine::Handle<engine::Selectable> LocalGameButton, OnlineGameButton, OptionsButton, FirstMap;
  std::vector<engine::Handle<engine::UiImage>> OnlinePlayersDrones;
  std::vector<engine::Handle<engine::Text>> OnlineUsernames;
  MapObject CurrentMap;
  // Announces this machine on the local network while the menu is shown, so that phones
  // running the controller app find it.
  engine::Handle<BrantelNetworkDiscovery> ControllerDiscovery;
  // The local-network game: the discovery that announces a hosted game or joins the first one
  // heard; the host's start control on the lobby screen (shown only to a local-network host)
  // and its button; the lobby's back button; the lobby's title and key hint, which say which
  // lobby it is; the title screen's button to the local-network screen and that screen's first.
  engine::Handle<WiFiGameDiscovery> Discovery;
  engine::Handle<engine::GameObject> WiFiServerStart;
  engine::Handle<engine::Selectable> StartButton, LobbyBackButton, LocalNetworkButton, HostButton;
  engine::Handle<engine::Text> LobbyTitle, LobbyHint;
  // Under each slot's name: the device that flies it (keyboard, pad, phone); and the line
  // that tells phone owners how to join. Each may be left out.
  std::vector<engine::Handle<engine::Text>> SlotDeviceTexts;
  engine::Handle<engine::Text> PhoneJoinHint;

  int CurrentPlayers = 0;
  bool UpdateGamemode = false;
  Owner target = Owner::KeyboardAndJoystick;
  bool ListenToKeyboard = true;
  bool ListenToJoystick1 = true, ListenToJoystick2 = true, ListenToJoystick3 = true, ListenToJoystick4 = true;
  bool P1DroneSwitch = true, P2DroneSwitch = true, P3DroneSwitch = true, P4DroneSwitch = true;
  bool NetworkSwitch = true;
  engine::Color ogcolor = engine::Color::White();
  float Timer = 1.0f;
  float Timer2 = 1.0f;
  bool IsInLobby = false;

  static Drone MoveLeft(Drone previous);
  static Drone MoveRight(Drone previous);
  const engine::Sprite& DroneSprite(Drone drone) const;

  void ChangeGametype();
  void ChangeAIDifficulty();
  void SetGametypeText();
  void SetAIDifficultyText();
  void OpenOptions();
  void ExitGame();
  void StartGame();
  void AnimatorEventSelectLocalGame();
  void AnimatorEventSelectOnlineGame();
  void AnimatorEventSelectFirstMap();
  // Wired to the screens' animation: true on entering the player selection, false on leaving.
  void SetInPlayersSelections(bool shown);
  // Starts the online search and shows the online lobby.
  void GoOnline();
  // The local-network screen: host a game that others on the network find by themselves, or
  // join the first one heard; the host starts it by hand.
  void WiFiHost();
  void WiFiClient();
  void WiFiHostStart();
  // Goes back one screen, leaving a lobby and ending its network activity (Back buttons).
  void Return();
  void AnimatorEventSelectLocalNetwork();
  void AnimatorEventSelectLobby();
  // Shows the other players of the online lobby; the session manager calls it whenever its
  // player list changes.
  void UpdatePlayersList();

  // The controller link's side: a phone has logged in as `owner`. It is seated in the next
  // frame of the player selection, after any other phone that came before it.
  void SeatPhone(Owner owner);
  int WaitingPhoneSeats() const { return static_cast<int>(waitingPhones_.size()); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SavePlayerName();
  void CrossFadeBackground();
  bool HandleBack();
  void RunPlayerSelection();
  void JoinDevices();
  void ChooseDrones();
  void ShowChosenDrones();
  void SeatJoinedPlayer();
  void SeatWaitingPhones();
  void ShowSlotDevices();
  void ShowPhoneJoinHint();
  void ShowLoadingProgress();
  void EnterLobby(LobbyKind kind, const char* trigger);
  void ListenForLocalGame();
  void LeaveLobby();
  void RunLobby();
  void ChooseNetworkDrone();
  void AnnounceNetworkDrone();
  void ShowLobbyState();
  const engine::InputService* Devices() const;
  const MapObject& RandomMap() const;
  void AnnounceToPhones();
  void StopAnnouncing();
  void OpenControllerLink();

  std::shared_ptr<const engine::AsyncOperation> loading_;
  // The drone this player picked in the online lobby; a new session (each search) starts
  // its record as Balanced, so the pick is announced again once the host knows the player.
  Drone networkDrone_ = Drone::Balanced;
  LobbyKind lobbyKind_ = LobbyKind::Online;
  LobbyStatusLine lobbyStatus_;
  // The input frame in which the screen now shown was entered.
  std::uint64_t screenShownFrame_ = 0;
  std::vector<Owner> waitingPhones_;
};

}  // namespace game
