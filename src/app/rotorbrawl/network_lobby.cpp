/*
 * Puts a lobby object into the engine's kept scene, opens a network session as host or client, and
 * waits there for a match. Open fills the component from the options and the UI template;
 * OpenSession then hosts at once or leaves a callback that connects to the given address. From
 * then on Update does the work: it starts the match on a host, announces the drone on a client,
 * refreshes the player list, and removes the lobby once GameEngine::Instance exists.
 */
#include "network_lobby.h"

#include <charconv>

#include "frontend/map_object.h"
#include "frontend/saved_data.h"
#include "match/enum_names.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "net/network_text.h"
#include "platform/core/content/asset_library.h"
#include "platform/core/content/data_file.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/input/key_code.h"
#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace app {
namespace {

using game::BrantelNetworkManager;

constexpr float kJoinTimeout = 8.0f;
constexpr int kPadButtonA = 0;

// "address" or "address:port"; the port, when given, is the one every host of this run uses.
std::string AddressOf(const std::string& join) {
  // The last colon splits the text: "myhost:7777" sets the port to 7777 and returns "myhost".
  const size_t colon = join.rfind(':');
  if (colon == std::string::npos) return join;
  uint16_t port = 0;
  const char* first = join.data() + colon + 1;
  const char* last = join.data() + join.size();
  const auto [end, problem] = std::from_chars(first, last, port);
  // The part after the colon must be a whole number from 1 to 65535. With "myhost:", "myhost:70x",
  // "myhost:0" or "myhost:70000" the text is returned unchanged and the port stays as it was.
  if (problem != std::errc() || end != last || port == 0) return join;
  BrantelNetworkManager::Port = port;
  return join.substr(0, colon);
}

// Null means either that the path leads nowhere or that the object there has no T, so callers need
// a single check.
template <class T>
T* Child(engine::GameObject& root, std::string_view path) {
  engine::Transform* found = root.transform().Find(path);
  return found ? found->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

bool NetworkLobby::Open(engine::Engine& engine, const ProgramOptions& options, const std::string& sceneName) {
  if (!BrantelNetworkManager::Instance) {
    engine::Log::Error("This program has no network session");
    return false;
  }
  engine::GameObject* root = engine::Instantiate(engine.assets().GetTemplate("app/network_lobby"), engine.keptScene());
  // Without the template a bare object carries the lobby. Its panel parts are then not found and
  // their pointers stay null, which the later code allows for, so the session works without a
  // display.
  if (!root) root = &engine.keptScene().CreateGameObject("Network Lobby");
  NetworkLobby& lobby = root->AddComponent<NetworkLobby>();
  lobby.options_ = options;
  lobby.sceneName_ = sceneName;
  lobby.drone_ = options.drone.value_or(game::Drone::Balanced);
  // RunNetworkGame passes an empty scene name for a client, so mapName_ stays empty and the
  // preview is hidden below.
  for (const game::MapObject& map : engine::GoodEntriesLogged(game::LoadMapList(engine.assets()))) {
    if (map.SceneName == sceneName) {
      lobby.mapName_ = map.MapName;
      if (auto* preview = Child<engine::UiImage>(*root, "Panel/Preview")) preview->sprite = map.Preview;
    }
  }
  // A client learns the map only when the match starts.
  if (engine::Transform* preview = root->transform().Find("Panel/Preview"); preview && lobby.mapName_.empty()) {
    preview->gameObject().SetActive(false);
  }
  lobby.address_ = Child<engine::Text>(*root, "Panel/Address");
  lobby.map_ = Child<engine::Text>(*root, "Panel/Map");
  lobby.players_ = Child<engine::Text>(*root, "Panel/Players");
  if (engine::Transform* hint = root->transform().Find("Panel/Host Hint")) lobby.hostHint_ = &hint->gameObject();
  if (engine::Transform* hint = root->transform().Find("Panel/Client Hint")) lobby.clientHint_ = &hint->gameObject();
  return lobby.OpenSession();
}

bool NetworkLobby::OpenSession() {
  BrantelNetworkManager& session = *BrantelNetworkManager::Instance;
  // The port and bind address are set before either branch opens the session. On a client,
  // AddressOf may replace this port afterwards, so the two must keep this order.
  BrantelNetworkManager::Port = options_.netPort;
  BrantelNetworkManager::BindAddress = options_.netBind.value_or("");
  // A headless host has nobody at its controls.
  BrantelNetworkManager::ComputerFliesThisPlayer = options_.computerPilot || (options_.headless && options_.host);
  if (options_.name) game::SavedData::SetPlayerName(*options_.name);
  if (hostHint_) hostHint_->SetActive(options_.host);
  if (clientHint_) clientHint_->SetActive(!options_.host);
  if (options_.host) {
    session.SetupHost(true);
    // SetupHost's outcome is read from hostId: kNoHost after the call means that hosting failed.
    if (session.hostId == engine::net::kNoHost) {
      engine::Log::Error("Cannot host a game on port " + std::to_string(BrantelNetworkManager::Port));
      return false;
    }
    // A host reached directly starts its match by hand, not by the online countdown.
    BrantelNetworkManager::Listening = false;
    BrantelNetworkManager::ThisPlayer.drone = drone_;
    // The host's player list is drawn from serverPlayers, not ThisPlayer, so the drone goes into
    // both. This relies on SetupHost having put the host's own entry first.
    session.serverPlayers.front().drone = drone_;
    engine::Log::Info("Hosting a game on port " + std::to_string(BrantelNetworkManager::Port) + " on " + mapName_ +
                      " as " + engine::EscapeForLog(BrantelNetworkManager::ThisPlayer.ID) +
                      (options_.startWhen ? "; the match starts when " + std::to_string(*options_.startWhen) + " players are in"
                                          : "; press Enter to start the match"));
    if (address_) address_->text = "Port " + std::to_string(BrantelNetworkManager::Port);
    if (map_) map_->text = mapName_;
    return true;
  }
  const std::string address = AddressOf(*options_.join);
  // Installed before Init, so that it is in place when the session begins to search. It holds its
  // own copy of the address because it may run after this method has returned.
  session.listeners.search = [address] {
    BrantelNetworkManager& manager = *BrantelNetworkManager::Instance;
    manager.SetupHost(false);
    manager.Connect(address);
    manager.StartConnectionTimeout(kJoinTimeout);
  };
  engine::Log::Info("Joining the game at " + engine::EscapeForLog(address) + ":" + std::to_string(BrantelNetworkManager::Port));
  if (address_) address_->text = address + ":" + std::to_string(BrantelNetworkManager::Port);
  session.Init();
  // True means that the local session opened, not that the host has answered; Update notices the
  // login later by the player's ID.
  return session.hostId != engine::net::kNoHost;
}

void NetworkLobby::Start() { ShowPlayers(); }

void NetworkLobby::Update() {
  // Tested first, on host and client alike: once a match exists the lobby must neither start
  // another nor touch the list again.
  if (game::GameEngine::Instance) return Close();
  BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  if (options_.host && !starting_ && (EnoughPlayersToStart() || StartRequested())) {
    engine::Log::Info("Starting the match on " + mapName_ + " with " + std::to_string(session->ParticipantCount()) +
                      (session->ParticipantCount() == 1 ? " player" : " players"));
    // Keeping the result stops a second start once one has succeeded. After a failure the flag
    // stays false: a reached player count tries again next frame, while a key start needs another
    // press.
    starting_ = session->StartMatch(sceneName_);
  }
  if (!options_.host) AnnounceDroneOnceLoggedIn();
  ShowPlayers();
}

void NetworkLobby::AnnounceDroneOnceLoggedIn() {
  const bool loggedIn = !BrantelNetworkManager::ThisPlayer.ID.empty();
  // An empty ID means not logged in. Clearing the flag makes a client that loses its login and
  // gets a new one announce its drone again, while a steady login sends it just once.
  if (!loggedIn) announced_ = false;
  if (!loggedIn || announced_) return;
  announced_ = true;
  // The own copy feeds this machine's player list; the message below tells the others.
  BrantelNetworkManager::ThisPlayer.drone = drone_;
  BrantelNetworkManager::Instance->SendToAll(game::SelectedDroneMsg::Create(drone_), BrantelNetworkManager::reliableChannel);
}

bool NetworkLobby::EnoughPlayersToStart() const {
  // At least, not exactly: with 3 asked for, a jump from 2 to 4 between two frames still starts
  // the match. Without startWhen this is never true.
  return options_.startWhen && BrantelNetworkManager::Instance->ParticipantCount() >= *options_.startWhen;
}

bool NetworkLobby::StartRequested() const {
  // With no input service the answer is false, and only the player count can start the match.
  const auto* input = engine().GetService<engine::InputService>();
  return input && (input->GetKeyDown(engine::KeyCode::Return) || input->GetKeyDown(engine::KeyCode::KeypadEnter) ||
                   input->GetGamepadButtonDown(0, kPadButtonA));
}

void NetworkLobby::ShowPlayers() {
  engine::Text* list = players_.get();
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!list || !session) return;
  std::string text;
  const auto line = [&text](const game::Player& player) {
    // Entries without an ID are left out, so a client that has not logged in yet does not list
    // itself.
    if (!player.ID.empty()) text += player.ID + "  ·  " + std::string(game::NameOf(player.drone)) + "\n";
  };
  if (options_.host) {
    for (const game::Player& player : session->serverPlayers) line(player);
  } else {
    // A client puts itself first and then adds the others it knows of; the host's list above
    // already holds its own entry.
    line(BrantelNetworkManager::ThisPlayer);
    for (const game::Player& player : session->clientPlayers()) line(player);
  }
  list->text = text;
}

// This removes the whole lobby object, this component included, so Update returns straight after
// calling it.
void NetworkLobby::Close() { scene().Destroy(gameObject()); }

}  // namespace app
