#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/lobby_status.h"
#include "frontend/map_object.h"
#include "match/enums.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/ui/sprite.h"

namespace engine {
class Animator;
class AsyncOperation;
class InputField;
class Selectable;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class WiFiGameDiscovery;

// The scene the phone build starts in and comes back to.
inline constexpr const char* kMobileMainMenuScene = "MobileMainMenu";

// The phone build's main menu, driven by touch alone: one local player picks a map in a
// carousel, a drone, the game type and difficulty and plays; or goes into multiplayer, where
// the phone hosts a local-network game, joins one it hears of, or goes online.
class MobileMainMenuEngine : public engine::Component {
 public:
  static MobileMainMenuEngine* Instance;

  std::vector<MapObject> maps;
  engine::Handle<engine::UiImage> DecorationBG, DecorationFG;
  engine::Sprite FastDrone, BalancedDrone, HeavyDrone;
  engine::Handle<engine::UiImage> CurrentDroneImage, CurrentDroneImageNetwork;
  engine::Handle<engine::UiImage> CurrentMapPreviewImage;
  std::vector<engine::Handle<engine::Text>> CurrentMapTexts;
  engine::Handle<engine::UiImage> LoadingScreen;
  // The bar under the loading screen that follows the load's progress.
  engine::Handle<engine::UiImage> LoadingProgress;
  engine::Handle<engine::Selectable> OptionsButton;
  engine::Handle<engine::Text> GametypeText, AIDifficultyText;
  std::vector<engine::Handle<engine::UiImage>> OnlinePlayersDrones;
  std::vector<engine::Handle<engine::Text>> OnlineUsernames;
  engine::Handle<engine::InputField> PlayerName;
  engine::Handle<engine::Animator> anim;
  engine::Handle<engine::GameObject> WiFiServerStart;
  // The local-network discovery of the scene: announces a hosted game, or joins the first one
  // it hears.
  engine::Handle<WiFiGameDiscovery> Discovery;
  // Where the menu says what the lobby is doing, why a button does nothing yet, and the
  // picked drone's name; each may be left out.
  engine::Handle<engine::Text> LobbyStatus, MultiplayerNote, DroneNameText, NetworkDroneNameText, LobbyPlayerName;
  // The start control's button: usable once a guest is in.
  engine::Handle<engine::Selectable> StartButton;

  MapObject CurrentMap;
  int index = 0;
  bool IsInLobby = false;
  engine::Color ogcolor = engine::Color::White();
  float Timer = 1.0f;
  float Timer2 = 1.0f;

  static Drone MoveLeft(Drone previous);
  static Drone MoveRight(Drone previous);
  const engine::Sprite& DroneSprite(Drone drone) const;

  void SelectRightMap();
  void SelectLeftMap();
  void SetNewMap();
  void DroneLeft();
  void DroneRight();
  void ChangeGametype();
  void ChangeAIDifficulty();
  void SetGametypeText();
  void SetAIDifficultyText();
  void StartGame();
  void MultiplayerButton();
  void WiFiHost();
  void WiFiClient();
  void WiFiHostStart();
  void GoOnline();
  void UpdatePlayersList();
  // The map a network game is about to load, on the loading screen.
  void ShowNetworkMap(const std::string& sceneName);
  // The phone becomes a controller for a game on a big screen (the controller app).
  void RemoteJoystick();
  void OpenOptions();
  void Return();
  void ExitGame();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetDrone(Drone drone);
  void ShowDrone();
  void ShowMap(const MapObject& map);
  void EnterLobby(LobbyKind kind);
  bool HostLocalGame();
  void ListenForLocalGame();
  void AnnounceDroneOnceLoggedIn();
  void ShowLobbyStatus();
  void ShowLoadingProgress();
  void SetNote(const std::string& id);

  std::shared_ptr<const engine::AsyncOperation> loading_;
  LobbyKind lobbyKind_ = LobbyKind::LocalGuest;
  LobbyStatusLine lobbyStatus_;
  // A joining phone tells the host its drone once the host has let it in.
  bool droneAnnounced_ = false;
};

}  // namespace game
