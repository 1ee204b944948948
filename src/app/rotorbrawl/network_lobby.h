#pragma once

#include <string>

#include "command_line.h"
#include "match/enums.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Text;
}  // namespace engine

namespace app {

// The direct way into a network game: hosts one or joins one at an address, shows who is in,
// and on the host starts the match on Enter or once enough players are in. Lives on the
// lobby's own screen in the kept scene and goes with it when the match scene arrives.
class NetworkLobby : public engine::Component {
 public:
  // Opens the lobby screen for these options and this map (the host's; empty on a client).
  // False, with a log line, when the session cannot be opened.
  static bool Open(engine::Engine& engine, const ProgramOptions& options, const std::string& sceneName);

 protected:
  void Start() override;
  void Update() override;

 private:
  bool OpenSession();
  void Join();
  void AnnounceDroneOnceLoggedIn();
  bool EnoughPlayersToStart() const;
  bool StartRequested() const;
  void ShowPlayers();
  void Close();

  ProgramOptions options_;
  std::string sceneName_;
  std::string mapName_;
  game::Drone drone_ = game::Drone::Balanced;
  bool announced_ = false;
  bool starting_ = false;
  engine::Handle<engine::Text> address_, map_, players_;
  engine::Handle<engine::GameObject> hostHint_, clientHint_;
};

}  // namespace app
